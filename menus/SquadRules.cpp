// The squad screens' pure rules: the substitution check, the ability colour bands, the squad order
// check and the list window's moves.
#include "menus/SquadRules.h"

namespace SquadRules {

namespace {
// Answers questions about squad order and list position from the values passed in, keeping no
// state between calls. VerifySubstitution tries a swap of two rows on a copy and returns a
// verdict, leaving the caller to make the swap. EditorEntryOrder builds a valid order from a
// doubtful one, while IsPermutation only tests one. MoveDown and MoveUp change the caller's window
// and report whether anything moved.
bool Pitch(int row) { return row < kPitchRows; }
bool Red(const SubstitutionFacts& f, int row) {
    const int s = f.order[row];
    return s >= 0 && s < kSquad && f.sentOff[s];
}
} // namespace

int VerifySubstitution(const SubstitutionFacts& f, int a, int b) {
    if (a < 0 || a >= kSquad || b < 0 || b >= kSquad)
        return kSentOff;
    // The sent-off tests read the player each row held before the swap.
    const bool redA = Red(f, a);
    const bool redB = Red(f, b);
    // Within the eleven, a sent-off player blocks the swap only when he holds row 0.
    if (Pitch(a) && Pitch(b))
        return (redA && a == 0) || (redB && b == 0) ? kSentOff : kAllowed;
    if (Pitch(a) && !Pitch(b) && redA)
        return kSentOff;
    if (!Pitch(a) && Pitch(b) && redB)
        return kSentOff;
    if (!Pitch(a) && !Pitch(b) && (f.played[a] || f.played[b]))
        return kSentOff;
    // The cases left here are a sent-off player coming on from the bench, which is refused only
    // during a match.
    if (f.inMatch && ((Pitch(b) && redA) || (Pitch(a) && redB)))
        return kSentOff;

    // The trial order is compared with the players now on the pitch, not with f.order, so changes
    // already waiting in f.order count together with this swap.
    int after[kSquad];
    for (int r = 0; r < kSquad; ++r)
        after[r] = f.order[r];
    after[a] = f.order[b];
    after[b] = f.order[a];
    // Players now in rows 0-10 who were not among the eleven on the pitch are coming on; one who has
    // played and gone off cannot come back.
    for (int r = 0; r < kPitchRows; ++r) {
        bool wasOn = false;
        for (int k = 0; k < kPitchRows; ++k)
            wasOn = wasOn || f.current[k] == after[r];
        if (wasOn)
            continue;
        for (int k = 0; k < kSquad; ++k)
            if (f.current[k] == after[r] && f.played[k])
                return kCannotReturn;
    }
    int goingOff = 0;
    for (int k = 0; k < kPitchRows; ++k) {
        bool stays = false;
        for (int r = 0; r < kPitchRows; ++r)
            stays = stays || after[r] == f.current[k];
        goingOff += stays ? 0 : 1;
    }
    int played = 0;
    for (bool p : f.played)
        played += p ? 1 : 0;
    // With a limit of 3 the sum may reach 14: 13 players marked as played and one going off pass,
    // while 14 and one do not.
    return goingOff + played > f.limit + kPitchRows ? kLimit : kAllowed;
}

uint32_t AbilityColour(int value) {
    if (value >= 95)
        return 0xFFB10000u;
    if (value >= 90)
        return 0xFFEB3434u;
    if (value >= 80)
        return 0xFFE76B11u;
    if (value >= 70)
        return 0xFF00A000u;
    return 0xFFFFFFFFu;
}

bool IsPermutation(const int* order, int n) {
    bool seen[kSquad] = {};
    if (n != kSquad)
        return false;
    for (int i = 0; i < n; ++i) {
        if (order[i] < 0 || order[i] >= kSquad || seen[order[i]])
            return false;
        seen[order[i]] = true;
    }
    return true;
}

namespace {
int Rows(const ListWindow& w) { return w.count < w.visible ? w.count : w.visible; }
int MaxTop(const ListWindow& w) { return w.count > w.visible ? w.count - w.visible : 0; }
} // namespace

void EditorEntryOrder(const int* setUp, int n, int out[kSquad]) {
    // Valid values keep their order, missing ones follow in ascending order, and rows from n on
    // hold their own number. For n = 4, a set-up of 2, 9, 2, 0 with only larger values after it
    // gives 2, 0, 1, 3.
    n = n < 0 ? 0 : n > kSquad ? kSquad : n;
    bool used[kSquad] = {};
    int row = 0;
    for (int i = 0; i < kSquad && row < n; ++i) {
        const int v = setUp[i];
        if (v >= 0 && v < n && !used[v]) {
            used[v] = true;
            out[row++] = v;
        }
    }
    for (int v = 0; v < n; ++v)
        if (!used[v])
            out[row++] = v;
    for (; row < kSquad; ++row)
        out[row] = row;
}

bool MoveDown(ListWindow& w) {
    const int rows = Rows(w);
    if (rows <= 0)
        return false;
    const int top = w.top, cursor = w.cursor;
    int c = w.cursor + 1;
    if (w.top + c == w.skip)
        ++c;
    // Here c is a row in the window, while skip is an entry of the list. With 10 entries, 5
    // visible, the cursor in row 4 and skip 5, the first call scrolls to top 1 and falls back to
    // row 3, still entry 4; the next reaches entry 6.
    if (c >= rows) {
        c = rows - 1;
        if (w.top < MaxTop(w))
            ++w.top;
        if (w.top + c == w.skip)
            --c;
    }
    if (w.top + c >= w.count)
        c = w.count - 1 - w.top;
    w.cursor = c < 0 ? 0 : c;
    return w.top != top || w.cursor != cursor;
}

bool MoveUp(ListWindow& w) {
    if (Rows(w) <= 0)
        return false;
    const int top = w.top, cursor = w.cursor;
    int c = w.cursor - 1;
    if (c >= 0 && w.top + c == w.skip)
        --c;
    if (c < 0) {
        c = 0;
        if (w.top > 0)
            --w.top;
        // If the skipped entry is at the top, the cursor rests on row 1. From row 1 with top 0 and
        // skip 0 nothing changes, and the result is false.
        if (w.top + c == w.skip)
            c = 1;
    }
    w.cursor = c;
    return w.top != top || w.cursor != cursor;
}

} // namespace SquadRules
