// The walk-out's television intro as pure functions: which window each walk-out step opens, which card
// a moment of the window shows, the versus panel's name scroll and the line-up card's substitutes.
// GSMatchHud.cpp draws them; the tests check them case by case.
#pragma once

namespace MatchIntro {

constexpr int kNoStep = 41;
constexpr int kCaptionUnits = 60;   // the stadium caption, versus and weather panels at a window's start
constexpr int kIntroUnits = 720;    // steps 36-40: caption, then the home cards, then the away cards
constexpr int kFeaturedUnits = 270; // step 33: the featured players' name tags
constexpr int kNameBox = 160;       // the versus panel's name box, design units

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
    int team = 0; // 0 home, 1 away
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

} // namespace MatchIntro
