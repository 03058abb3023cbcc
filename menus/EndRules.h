// The rules of the screens that close a match or a competition, apart from any screen: the end-match
// question's answers, the after-shoot-out menu's two-step confirm, the game-over footballer's size,
// pieces and clip clock, and the result sheet's scroll, headline and way on.
// Used by the end screens (menus/EndScreens.cpp) and their tests.
#pragma once

namespace EndRules {

// Menus and game states these screens lead to.
enum : int {
    kMenuTitle = 0,
    kMenuPause = 1,
    kMenuCupHub = 19,
    kMenuStatistics = 26,
    kMenuEndMatch = 28,
    kMenuGameOver = 32,
    kMenuShootOut = 35,
    kMenuMasterHub = 81,
    kMenuLegendHub = 95,
    kMenuSeasonGrades = 121,
    kMenuResultSheet = 122,
    kStateMenus = 2,
    kStateMatch = 3,
    kModeFromMatch = 3,
    kMasterLeague = 18,
    kLegend = 19,
};

// What an answer of the end-match question does: the game state requested first (-1 none), the menu
// opened (-1 none) and whether the mode word goes back to -1.
struct Step {
    int gameState = -1;
    int menu = -1;
    bool clearMode = false;
    bool operator==(const Step&) const = default;
};

// The end-match question (28): textOffset 0 in a competition, 2 outside one; focus 0 (yes) or 1 (no);
// fromMatch when the mode word is 3. Any other focus does nothing.
Step EndMatchAnswer(int textOffset, int focus, bool fromMatch);

// The after-shoot-out menu (35): the first confirm after entering only arms it (armed becomes true);
// then focus 0 resumes the match-playing state, focus 1 leaves to the title menu, no focus nothing.
Step ShootOutAnswer(bool& armed, int focus);

// The game-over footballer's size from his height in centimetres: 3248 below 160, 3831 from 197,
// between them 3248 + (583 x height - 93280) / 36.
int BodySize(int heightCm);
// Whether the skin piece (0-4) and the hair piece (0-4, not with hair style 2) are drawn.
bool DrawsSkin(int skin);
bool DrawsHair(int hair, int hairStyle);

// The clip clock of the game-over footballer at frame counter frame (negative while the gesture plays):
// which clip runs and its time in the clips' units (1024 a frame). The gesture plays once from its
// start; from frame 0 the pose loops over its period (a period of 0 holds time 0).
struct ClipTime {
    bool gesture = false;
    int time = 0;
};
ClipTime GameOverClip(int frame, int gesturePeriod, int posePeriod);
// The frame counter's start on entry: minus the gesture's length in frames.
int GameOverStartFrame(int gesturePeriod);
// Where confirming the game-over screen leads: nothing (-1) outside a competition, else the hub of the
// competition type (81 club career, 95 footballer's career, else the cup and league hub).
int GameOverNext(bool inCompetition, int type);

// The result sheet (122) holds still this many frames after it opens before it creeps: its headline,
// how far the team got, stands a few units below the window's top and would otherwise pass out of it
// before it could be read. A finger ends the hold.
constexpr int kSheetHoldFrames = 150;
// The result sheet (122): its lowest scroll offset for rows sheet rows (standings rows x 30 in a
// league, the user's matches x 32 in a cup) and the leaders kept, in screen units at vertical scale vs.
int SheetScrollLimit(int rowUnits, int leaders, float vs);
// One frame of the sheet's scroll: without a finger it creeps up one unit; a finger that moved inside
// the sheet area drags it by dy, kept within [limit / vs - 100, 0]; a resting finger or one outside
// holds it. Past -680 it starts again at 120.
int SheetScroll(int scroll, bool down, bool inside, int dy, int limit, float vs);
// Whether a layout point (u, v) lies in the sheet's drag area.
bool InSheetArea(int u, int v);
// The sheet's rows of the league standings (30 a team) or of the user's cup matches (32 a match).
int SheetRowUnits(bool league, int count);

// The headline's second part: won, a league's place, the round a cup ended in, or out in a cup's
// group stage (types 0-2 that ended at their last group round).
enum class Headline { kWon, kPlace, kRound, kGroupStage };
Headline ChooseHeadline(bool won, bool league, int type, bool endedInGroups);
int HeadlineText(Headline h); // 1622, 113, 2111, 2110

// Where confirming the result sheet leads, by the ruler's competition type, the running type (18 and
// 19 the careers) and the result: 121 for the leagues with promotion and relegation (6-10); for 0-5
// and 11-16 the hub when won (81, 95 or 19), else the game-over screen; -1 for any other type.
int ResultSheetNext(int rulerType, int runningType, bool won);

// The competition's name text by type (0-27; the ladder and the careers as the game modes name them);
// -1 outside.
int CompetitionNameText(int type);

} // namespace EndRules
