// The online lobby screens' decisions: option cycling, the hub's lines and presses, the paging of the
// rank list and the match history, and the profile name's cut and scroll.
#include "menus/OnlineLobbyRules.h"

#include <cstring>

namespace OnlineLobby {

int CycleOption(int value, int count, int direction) {
    if (count <= 0 || direction == 0)
        return value;
    // A left step goes forward by count - 1, which wraps without going negative: with count 3,
    // value 0 moves to (0 + 2) % 3 = 2.
    const int step = direction > 0 ? 1 : count - 1;
    // The second modulo brings a negative value back into range: -5 stepped right with count 3
    // gives -1, then 2.
    return ((value + step) % count + count) % count;
}

int HubLines(int page, int lines[6]) {
    static constexpr int kMain[6] = {1989, 1990, 1997, 2007, 2014, 2015};
    static constexpr int kMatch[3] = {1991, 1992, 1993};
    static constexpr int kRanking[6] = {2008, 2009, 2010, 2011, 2012, 2013};
    const int* table = page == kHubRanking ? kRanking : page == kHubMain ? kMain : kMatch;
    // The match pages fill only lines[0] to lines[2], so the caller must read no further than the
    // returned count.
    const int count = page == kHubFriendMatch || page == kHubRankingMatch ? 3 : 6;
    for (int i = 0; i < count; ++i)
        lines[i] = table[i];
    // The main page's item count is 7: the line at count - 2 shows the history's text.
    if (page == kHubMain)
        lines[5] = 2036;
    return count;
}

HubAction HubPress(int page, int item) {
    if (page != kHubMain)
        return kHubNothing;
    switch (item) {
    case 2:
        return kHubProfile;
    case 3:
        return kHubRankingPage;
    case 4:
        return kHubFriends;
    default:
        return kHubNothing;
    }
}

PageStep RankPageDown(int firstRank, bool listEmpty) {
    if (firstRank <= 0 || listEmpty)
        return {firstRank, kSilent};
    const int next = firstRank - 7;
    // A short last step is clamped but still sounds: from rank 5, 5 - 7 = -2 becomes 0.
    return {next < 0 ? 0 : next, kStepSound};
}

PageStep RankPageUp(int firstRank) { return {firstRank + 7, kStepSound}; }

int RankListTitle(int focus) {
    static constexpr int kTitles[5] = {2031, 2030, 2029, 2028, 2027};
    return focus >= 0 && focus < 5 ? kTitles[focus] : 2372;
}

PageStep HistoryPageUp(int page) {
    if (page - 1 < 0)
        return {0, kSilent};
    return {page - 1, kStepSound};
}

PageStep HistoryPageDown(int page, const bool (&secondValid)[kHistoryPages]) {
    // This bound must come before the lookup below, since next indexes secondValid.
    if (page + 1 > kHistoryPages - 1)
        return {kHistoryPages - 1, kSilent};
    const int next = page + 1;
    if (!secondValid[next])
        return {next - 1, kSilent};
    return {next, kStepSound};
}

bool CutProfileName(char* name) {
    if (!name || std::strlen(name) <= kProfileNameMax)
        return false;
    // A name of exactly 31 keeps its length; from 32 on, the terminator lands at index 31.
    name[kProfileNameMax] = 0;
    return true;
}

NameScroll ProfileNameScroll(int textWidth, int fieldWidth, int centreX, int scroll) {
    if (textWidth <= fieldWidth)
        return {centreX - textWidth / 2, 0, true};
    // The offset runs from 0 through textWidth: at width 100, 99 gives 100 and 100 gives 0.
    const int next = scroll + 1 > textWidth ? 0 : scroll + 1;
    // x uses the current offset, so the caller must pass nextScroll back in for the name to move.
    return {centreX - scroll, next, false};
}

} // namespace OnlineLobby
