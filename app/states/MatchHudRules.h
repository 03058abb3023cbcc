// The match screen's decisions as pure functions of plain numbers: the shown clock, the added-time
// board, radar points and dot colours, the power gauge's fill and the attack-and-defence bar's touch.
// The match state (GSMatchHud.cpp) gathers the facts and draws; the tests check these row by row.
#pragma once

#include <cstdint>

class CTextLine;

namespace MatchHud {

// The horizontal and vertical factors from the 480 x 320 design space to the 1024 x 600 screen.
constexpr float kSx = 1024.0f / 480.0f;
constexpr float kSy = 600.0f / 320.0f;

constexpr int kClockPerMinute = 12000;
constexpr int kClockPerSecond = 200;

// ---- Clock -----------------------------------------------------------------------------------

// The minute a period (1-4) ends at; 0 for any other period.
int PeriodEndMinute(int period);
// The clock the panel shows: the clock held at its period's end minute (periods 1-4), else 0.
uint32_t ShownClock(int period, uint32_t clock);
// The panel's minutes and seconds of a shown clock; from period 3 on the minutes count from 0 again
// (modulo 90).
void ClockFigures(int period, uint32_t shown, int& minutes, int& seconds);
// Whether the added-time board is due: match state 1 (play) and the shown clock within 180 ticks of
// rate clock units from minute 42 or from minute 87. A rate of 0 or below shows no board.
bool ExtraTimeBoardDue(int matchState, uint32_t shown, int rate);
// Ticks since minute 42 (period 1) or 87 (any other period); 0 for a rate of 0 or below.
int ExtraTimeTicks(int period, uint32_t clock, int rate);
// The board's vertical offset after a ticks for a board h high: it slides down in 20 ticks, stays,
// and slides back up in the last 20 of 180.
int ExtraTimeBoardOffset(int a, int h);
// The added minutes shown: the stoppage rounded to the nearest minute, held to 0-9.
int AddedMinutes(int stoppage);
// The board's figure frame for 0-9 added minutes (outside: the frame of 9 or 0).
int AddedMinutesFrame(int minutes);
// The spoken announcement of m added minutes into ids (room for 3): 4828 alone for one minute, else
// 4826, the count clip 380 + 2m (m held to 40) and 4827. The number of ids; 0 for m <= 0.
int AddedTimeSpeech(int minutes, int ids[3]);

// ---- End-of-period scorers ------------------------------------------------------------------------

// One goal as the scorers board reads it: the clock of the goal, the scorer's id (-1 none) and the
// side byte of the record.
struct GoalFact {
    int32_t clock = 0;
    int scorer = -1;
    int sideByte = 0;
};
constexpr int kMaxScorerLines = 17; // lines drawn per side
constexpr int kMaxScorerGoals = 12; // minutes kept per line
struct ScorerLine {
    int scorer = -1;
    int goals = 0;
    int minutes[kMaxScorerGoals] = {};
    bool ownGoal = false;
};
// The scorer lines of one side (0 home, 1 away) from its goal records in order: a scorer already
// listed gets the minute appended, a new one is appended with the own-goal flag of that record (a
// home record whose side byte is not 0, an away record whose side byte is not 1). A side whose count
// is 3 with no scorer on its third record lists nobody. At most kMaxScorerLines lines; the number.
int BuildScorerLines(const GoalFact* goals, int count, int side, ScorerLine lines[kMaxScorerLines]);
// A line's minutes as the board writes them into out: "M' M' " with "(TAG)" for an own goal (home),
// or "M', M' " (away, commas between goals). suffixText: the text id after a minute; tagText: the
// own-goal tag's. Composed as the fonts draw the table's texts, so glyph codes in some languages.
void ScorerMinutesText(const ScorerLine& line, bool away, int suffixText, int tagText, CTextLine& out);
// The next marquee offset of a line of text w wide in a box boxW wide: 0 when it fits; otherwise one
// pixel further each frame (up for home, down for away) and back to 0 once past the text's width.
int ScorerMarquee(int offset, int w, int boxW, bool away);

// ---- Penalty shoot-out board ---------------------------------------------------------------------

// The x of the shoot-out column of kick pair j (0-4): 17 design units apart, 80 to the left when the
// board is shifted.
int ShootOutColumnX(int pair, bool shifted);
// Whether the home (away: false) mark of pair j shows after kicks taken: the marks start again after
// ten kicks.
bool ShootOutMarkShown(int pair, int kicks, bool home);

// ---- Radar ------------------------------------------------------------------------------------

// The radar's mapping rectangle on a screen of w x h pixels.
struct RadarFrame {
    int left = 0, top = 0, right = 0, bottom = 0;
    int centreX = 0, centreY = 0;
    int quarter1 = 0, quarter3 = 0; // midpoints of the left and right halves
};
constexpr int kRadarWidth = 182;
constexpr int kRadarHeight = 118;
RadarFrame RadarGeometry(int screenW, int screenH);
// x and y of a simulation position (x along the pitch, z across) before any nudge or clamp.
void RadarMap(const RadarFrame& f, int32_t simX, int32_t simZ, int& x, int& y);
// A player's column nudge: +1 left of the first quarter point, -1 between it and the centre, +3
// between the centre and the third quarter point; on a quarter point or beyond the third, none.
int RadarNudge(const RadarFrame& f, int x);
// A footballer of side teamId (0 home, 1 away): mapped, moved by his team id, nudged, held inside
// the rectangle, then one to the right.
void RadarPlayerPoint(const RadarFrame& f, int32_t simX, int32_t simZ, int teamId, int& x, int& y);
// The ball: mapped, moved right by 1 (centre) or 2 (third quarter), up by 1 when its raw z lies
// past the centre row, held inside the rectangle, then one to the right.
void RadarBallPoint(const RadarFrame& f, int32_t simX, int32_t simZ, int& x, int& y);
// A marked footballer (the controlled one): mapped and nudged, without clamps.
void RadarFreePoint(const RadarFrame& f, int32_t simX, int32_t simZ, int& x, int& y);
// The two sides' dot frames (33 + colour) from each side's first and second kit colours: a clash
// tries the away side's second colour, then the home side's, then gives 38 and 37. marker: the
// controlled player's marker frame, 32 over home dots 41 or 44 (no full clash), else 45. Colours
// beyond the dot frames (outside 1-14) count as a full clash.
void RadarDotFrames(int home1, int home2, int away1, int away2, int& home, int& away, int& marker);

// ---- Markers over footballers ------------------------------------------------------------------

// The anchor point over a footballer from his projection (flags: 0x10 not visible, 1 off the left
// edge, 2 off the right, 4 off the top, 8 off the bottom; camera-space x and y and the depth) on the
// 1024 x 600 screen; side 0 on screen, 1 right, 2 top, 3 left. At match state 6 (corner) the
// horizontal spread differs. A depth of 0 counts as not visible.
void ArrowAnchor(unsigned long flags, float cx, float cy, float depth, int matchState, int& side, int& x, int& y);
// Where an arrow of width w and height h over anchor (x, y) on side goes: its base frame (71 on
// screen and at the top, 66 at the left and right edges), top-left corner and flip flags (1 x, 2 y).
// An arrow that would leave the top is turned over and drawn below the anchor.
void ArrowPlace(int side, int x, int y, int w, int h, int& base, int& px, int& py, int& flags);

// ---- Name over the ball holder and the name plate ------------------------------------------------

constexpr int kNameOnHeadFrames = 40; // frames a new ball holder's name stands over his head
constexpr int kNameCallCooldown = 50; // frames from one name call to the next at the soonest
// The name over the ball holder: whose name (an opaque identity), the frames it has shown and the
// frames before the next name call.
struct NameOnHead {
    const void* player = nullptr;
    int frames = 0;
    int cooldown = 0;
};
// One frame's bookkeeping before drawing: a candidate (not null) other than the one shown takes the
// name's place from its first frame; a new candidate in play (inPlay) with the cooldown run out is
// due for his name call (true), which restarts the cooldown; otherwise the cooldown runs down.
bool NameOnHeadStep(NameOnHead& s, const void* candidate, bool inPlay);
// Whether the name shows this frame (counts the frame when it does).
bool NameOnHeadShown(NameOnHead& s);
// The stamina bar's width on the name plate in design units (66 full) from the footballer's fatigue.
int PlateStaminaWidth(int fatigue);
// The next offset of a name w pixels wide on the plate: 0 while it fits (below 120); else one pixel
// to the left each frame, starting again at 120 once the name has gone by.
int PlateNameScroll(int offset, int w);
// The shirt number's digit frames (107 + digit): tens (-1 when the number is below 10) and units; a
// number over 99 shows its last two digits, a negative one nothing (both -1).
void ShirtDigitFrames(int number, int& tens, int& units);

// ---- Power gauge ------------------------------------------------------------------------------

// The fill of a charging power 0-100: 4 below 5, else int(power) x 90 / 100 (90 full); power
// beyond 100 counts as 100, below 0 as 0.
int GaugeFill(float power);

// ---- Attack-and-defence bar -------------------------------------------------------------------

constexpr int kBarCellWidth = 32;
constexpr int kBarCellHeight = 29;
constexpr int kBarWidth = 156;
constexpr int kBarLevels = 5;

// The bar's touch state; positions in design units, the displacement in design units too.
struct BarState {
    int level = 2;
    int dragStartLevel = 2;
    bool dragging = false;
    int dragStartX = 0, dragStartY = 0;
    int dragDX = 0;
};
// One frame of the bar at pixel corner (barX, barY): pressed: the finger came down this frame;
// down: it is on the screen, at design point (x, y); moved: the touch position changed since the
// last frame. A tap on a cell jumps to its level; a touch on the current level's cell starts a drag
// that steps the level each time the finger crosses the middle of a neighbouring cell, never past
// 0 or 4; lifting ends the drag.
void BarTouch(BarState& s, int barX, int barY, bool pressed, bool down, int x, int y, bool moved);
// The cell (0-4) of the bar at pixel corner (barX, barY) under design point (x, y); -1 outside.
int BarCellAt(int barX, int barY, int x, int y);

// The arrow style drawn over a two-device match's footballer: style 100 (the host's) draws the plain
// arrow (0), style 101 (the joining device's) the second colour, frame 65 over the head (base 71, -6)
// or 69 at an edge (base 66, +3). Other styles are kept.
int MultiplayerArrowStyle(int style, int base);

// The free-kick switch button's touch box in the 480 x 320 landscape touch frame (edges included).
bool FreeKickSwitchHit(int lx, int ly);

// Whether the other device's waiting badge shows at the state's frame counter: the first five of every
// ten two-frame periods.
bool WaitingBadgeShown(int frameCounter);

// A penalty kicker's heart rate. In: the clock's minute (taken modulo 90 from period 3), home goals
// minus away goals, the kicker's largest calming drop, and the calming counter (raised by 1 while its
// tenth is below the drop). Out: the drop this call, the zone (0 below 125, 1 below 150, 2 below 175,
// else 3) and whether he is still calming. Returns the beats a minute, at least 100.
struct Heartbeat {
    int bpm = 100;
    int drop = 0;
    int zone = 0;
    bool calming = false;
};
Heartbeat PlayerHeartbeat(int period, uint32_t clock, int goalDifference, int maxDrop, int& counter);

// The information box a comment of the match opens over its replay: whom it names, and the match state
// and placement step (the replay's) it waits for. The goal's comments (3, 34) name the scorer at the
// goal's replay (2, 1); the free kick's (6) the footballer caught offside at its replay (7, 1); the
// cards' (10, 13, 28-33) the booked footballer with his card at the card's replay (11, 1); the goal
// kick's (15) the last passer at its replay (5, 1). A replay's own comment (26) draws the name tag of
// the scorer (in state 2) or the last passer while it lasts, and waits for nothing. Others open none.
struct FocusInfo {
    enum class Kind { None, Scorer, OffsidePlayer, Booked, LastPasser, Caption };
    Kind kind = Kind::None;
    int state = -1;
    int step = -1;
};
FocusInfo FocusInfoFor(int comment);
// Whether a pending box is over: once its state is left (shown or not, so that a restart without a
// replay drops it) or, after it was shown, once the step changes.
bool FocusInfoOver(const FocusInfo& box, bool shown, int state, int step);

} // namespace MatchHud
