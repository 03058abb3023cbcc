// The online league screens' rules: items, scrolling, the picker and the table's request stages.
#include "menus/ZQLeagueRules.h"

namespace ZQLeague {

int VisibleItems(int round) {
    int items = 3;
    if (round >= 1)
        ++items;
    if (round > 0 && round % 5 == 0)
        ++items;
    return items;
}

int RulesScrollStep(int scroll, int lines) {
    --scroll;
    if (scroll < -16 * lines)
        scroll += 16 * lines + 128;
    return scroll;
}

bool ResultsRestart(int offset, int fixtures) {
    // Once the last row has gone above the zone's top the list comes back from below; a drag that
    // threw it further up brings it back as well.
    const int height = 32 * (fixtures + 1);
    return offset + height + 126 <= 274;
}

int CycleStart(int round) { return round < 0 ? 0 : round - round % kCycle; }

int ClampCalendar(int scroll, int rows, bool& clamped) {
    clamped = false;
    if (rows <= 0)
        return 215;
    const int bottom = 215 - 35 * rows;
    if (scroll > kCalendarTop) {
        clamped = true;
        return kCalendarTop;
    }
    if (scroll < bottom) {
        clamped = true;
        return bottom;
    }
    return scroll;
}

int CalendarThumb(int scroll, int rows) {
    if (rows <= 5)
        return -1;
    const int u = (3240 - 81 * scroll) / (35 * rows - 175);
    return u < 0 ? 0 : u > 81 ? 81 : u;
}

int NextMarquee(int offset, int width) {
    ++offset;
    return offset > width + 210 ? 0 : offset;
}

int PickerPageForward(int first) { return first + kPickerRows > kPickerLast ? first : first + kPickerRows; }

int PickerPageBack(int first) { return first < 6 ? first : first - kPickerRows; }

PickerAction PickerChoice(int first, int focus, int& clubId, int& textId) {
    if (focus == kPickerRows)
        return kPickerClose;
    const int k = first + focus;
    if (k > kPickerLast || k < -1)
        return kPickerNothing;
    clubId = k < 0 ? -1 : kFirstClub + k;
    textId = k < 0 ? kAllClubsText : 500 + kFirstClub + k;
    return kPickerChoose;
}

int FilterClub(int textId) { return textId == kAllClubsText ? -1 : textId - 500; }

Stage AfterRequest(Stage stage, Ending ending, bool& credit) {
    credit = false;
    if (stage != kWaitPage && stage != kWaitSubmit)
        return stage;
    if (ending != kEndDone)
        return kError;
    credit = stage == kWaitSubmit;
    return kShown;
}

} // namespace ZQLeague
