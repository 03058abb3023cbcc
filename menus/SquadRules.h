// The squad screens' decisions as pure functions of plain facts: whether a swap made during match
// play is a legal substitution, the colour band of an ability value, the moves of the list cursor
// and the check of a squad order. Used by the line-up (7) and takers (8) menus; tested by tables.
#pragma once

#include <cstdint>

namespace SquadRules {

constexpr int kSquad = 30;
constexpr int kPitchRows = 11;

// What the substitution check reads of one side, rows as the list shows them (0-10 on the pitch).
struct SubstitutionFacts {
    int order[kSquad] = {};           // squad slot at each list row before the swap
    bool played[kSquad] = {};         // line-up record k: its player has taken part in this match
    int current[kSquad] = {};         // line-up record k: the squad slot the match has there now
    bool sentOff[kSquad] = {};        // by squad slot
    int limit = 3;                    // substitutions allowed
    bool inMatch = false;             // the menu was opened from inside the match
};

// Why a swap was refused: the limit reached, a sent-off rule, a substituted player coming back.
enum Refusal { kAllowed = -1, kLimit = 0, kSentOff = 1, kCannotReturn = 2 };

// Whether swapping list rows a (the second pick) and b (the first) stands; kAllowed when it does.
// A row outside 0-29 is refused as kSentOff (nothing to swap).
int VerifySubstitution(const SubstitutionFacts& f, int a, int b);

// The ARGB colour an ability value is shown in: 95 and more dark red, 90-94 red, 80-89 orange,
// 70-79 green, below 70 white.
uint32_t AbilityColour(int value);

// Whether order holds every value 0-29 exactly once.
bool IsPermutation(const int* order, int n);

// The order an editor squad screen starts from for a team of n players (clamped to 0-30): the values
// below n of the set-up's order (30 entries, from the last match of any team) in their order, each
// once, then the missing ones rising; rows n to 29 hold n to 29. Rows 0 to n - 1 so name each of the
// team's roster slots exactly once, whatever the set-up holds.
void EditorEntryOrder(const int* setUp, int n, int out[kSquad]);

// The list window: top row, cursor inside the window (-1 none), the rows it shows, the squad size
// and a row the cursor skips (-1 none).
struct ListWindow {
    int top = 0;
    int cursor = 0;
    int visible = 11;
    int count = 0;
    int skip = -1; // list index skipped by the cursor (an open first pick)
};
// One step down or up; true when something changed. The top never exceeds count - visible and never
// goes below 0 (a squad shorter than the window keeps the top at 0); the cursor stays on rows that
// hold a player.
bool MoveDown(ListWindow& w);
bool MoveUp(ListWindow& w);

} // namespace SquadRules
