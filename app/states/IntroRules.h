// The walk-out's television intro as pure functions: which window each walk-out step opens, which card
// a moment of the window shows, the versus panel's name scroll and the line-up card's substitutes.
// GSMatchHud.cpp draws them; the tests check them case by case.
#pragma once

#include <cstddef>

class CTeam;

namespace MatchIntro {

constexpr int kNoStep = 41;
constexpr int kCaptionUnits = 60;   // the stadium caption, versus and weather panels at a window's start
constexpr int kIntroUnits = 720;    // steps 36-40: caption, then the home cards, then the away cards
constexpr int kFeaturedUnits = 270; // step 33: the featured players' name tags
constexpr int kNameBox = 160;       // the versus panel's name box, design units

// The ground the stadium caption names (its name and the place line under it): stadiums 0-15 their
// own; any other value, the random stadium's 16 included, the last of them, so that the caption never
// reads past its table and its two lines name one ground.
int CaptionStadium(int stadium);
// The text id of the ground's name in the caption (32-44 for stadiums 0-12, then 2278-2280).
int StadiumNameText(int stadium);

// The window a walk-out step opens: 2 the intro (36-40), 3 the featured players (33), 1 a step that only
// closes the open window (11-15, 34, 35), -1 none (every other step, and any value outside 0-41).
int WindowKind(int step);

// The open window, kept from frame to frame.
struct Window {
    int lastStep = kNoStep;
    int start = -1, end = -1; // step-timer units; -1 none open
    int kind = -1;
};
// One frame: a change of step closes the window; a step with a window opens one at timer t when none
// is open.
void Advance(Window& w, int step, int t);

// What a moment of an intro window shows.
enum class Card { None, Caption, LineUp, Formation, Featured };
struct Shown {
    Card card = Card::None;
    int team = 0; // 0 home, 1 away; the featured players' window shows the home one, then the away one
    int time = 0; // units since the card's start
};
Shown At(const Window& w, int t);

// The next scroll offset of a versus-panel name: a name no wider than the box rests at 0; a wider one
// moves 1 a frame and, once past half the box and name together, comes back from the other side.
int NameScroll(int offset, int nameWidth, int boxWidth);

// The line-up card's substitutes column for a squad of squadSize: no rows at 11 or fewer, the squad's
// places 11 and up otherwise; a squad of exactly 22 rests, any other scrolls.
struct Substitutes {
    int rows = 0;
    bool scrolls = false;
};
Substitutes SubstitutesOf(int squadSize);
// The scrolled list's offset in design rows' units at card time t (it wraps at 330).
int SubstitutesOffset(int t);

// What the line-up and formation cards print for a squad member of side: the shirt number he wears
// (the one his name tag, plate and kit show), blank when his record has none; with withName, the
// number right-aligned in two places, two spaces and his name. out is always terminated.
void CardRowText(const CTeam& side, int member, bool withName, char* out, std::size_t size);

// The formation card's pitch (design units inside the card, attack upward) and where a footballer's
// dot goes on it: depth is his formation cell along the pitch (-16 his own goal line .. 17 the one he
// attacks), side his cell across it (-10 .. 10). Cells outside those ranges are kept on the pitch.
struct Pitch {
    int x = 16, y = 64, w = 448, h = 448;
};
void FormationDot(const Pitch& pitch, int depth, int side, int& x, int& y);

// Whose name tag or team card a cut-scene shows.
enum class Featured {
    None,
    SceneActor,     // the stoppage cut-scene's footballer, or its coach
    FreeKickTaker,  // the free kick's taker
    CornerTaker,    // the corner's taker
    GoalKickTaker,  // the goal kick's taker
    ThrowInTaker,   // the thrower
    CameraFocus,    // the footballer the close-up camera follows
};
// By the match state and the placement step (11: the set piece's cut-scene), then by the camera's
// mode; None while a saved replay is watched.
Featured FeaturedOf(int matchState, int placementStep, int cameraMode, bool savedReplay);

// The line under a footballer's name tag: his goals in this match when he has scored, else his
// assists when he has made any, else nothing (text 0).
struct TagStat {
    int text = 0; // 1713 goals, 1714 assists
    int count = 0;
};
TagStat TagStatOf(int goals, int assists);
// How far the line has slid out from under the tag at step timer t: half a unit a tick, up to its
// height.
int TagStatSlide(int t, int height);

} // namespace MatchIntro
