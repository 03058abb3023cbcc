// The rules behind the created footballer's season screens: the growth sheet a visit of the growth
// screen spends on, its commit into the hero with the call-up and new skills, the club history's totals
// and the season steps of the records. Used by career/HeroGrowthMenus, HeroClubMenus and HeroStatsMenus.
#pragma once

#include "career/BecomeLegendPlayer.h"
#include "data/CreatedPlayer.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CBecomeLegend;

namespace HeroSeasonRules {

constexpr int kAbilities = CBecomeLegendPlayer::kAbilities;
// An ability rises no further than this by growth.
constexpr int kTopAbility = 99;
// The growth screen shows four abilities at once; its list top stays within 0..kLastListTop.
constexpr int kGrowthRows = 4;
constexpr int kLastListTop = kAbilities - kGrowthRows;
// The sounds of the growth screen: a point moved, an ability rose.
constexpr int kPointSound = 377;
constexpr int kRiseSound = 376;
// What the growth popup is told (the factory's mode word): call-up, new skill, both.
constexpr int kPopupCallUp = 31;
constexpr int kPopupSkill = 32;
constexpr int kPopupBoth = 33;

// The working copy one visit of the growth screen spends on. Only points spent in this visit can be
// taken back, so no ability falls below its value on entry.
struct GrowthSheet {
    int remaining = 0;
    std::array<int, kAbilities> spent{};
    std::array<int, kAbilities> progress{};
    std::array<uint8_t, kAbilities> values{};
};
GrowthSheet ReadSheet(CBecomeLegendPlayer& hero);
// One point into ability i: refused (0) at kTopAbility or above, or with no point left; else the
// sound to play (kRiseSound when the counter passed 99 and the ability rose).
int AddPoint(GrowthSheet& s, int i);
// One point of this visit taken back from ability i: 0 when none was spent on it (or the ability is 0),
// else kPointSound; a counter below 0 becomes 99 and the ability falls by one.
int TakeBackPoint(GrowthSheet& s, int i);
// The list top after one slide (+1 down the list, -1 up), within 0..kLastListTop.
int SlideListTop(int top, int dir);

// Commits the sheet into the hero (points, values, counters, abilities), then asks the career for the
// national call-up (the hero joins his nation's squad and the friendlies' and national cup's scorer
// lists, then becomes a member) and for new special skills, in that order. Returns the popup's mode
// word, or 0 when neither happened (the hub follows).
int CommitGrowth(CBecomeLegend& career, const GrowthSheet& s);
// The new special skills (0-6, ascending) the popup lists for its mode word: none for the call-up alone.
std::vector<int> PopupSkills(const CBecomeLegendPlayer& hero, int mode);

// The club history's totals over its records in order: plain sums, and the career rating as a running
// mean truncated at every step (65 then 70 gives 67).
struct HistoryTotals {
    int goals = 0, assists = 0, rating = 0, redCards = 0, yellowCards = 0, manOfMatch = 0;
};
HistoryTotals Totals(const std::vector<BaLHeroStatistic>& records);
// The club history's first shown season row after a slide (+1 later, -1 earlier) within 0..kLastFirstRow.
constexpr int kHistoryRows = 5;
constexpr int kLastFirstRow = 15;
int SlideFirstRow(int row, int dir);

// The record a statistics screen opens at: the current season's, which lies at season - first kept
// season, or the last record kept; 0 without records.
int StartRecord(int season, int firstKept, int count);
// A record position one step on (dir +1 / -1) within 0..count - 1.
int StepRecord(int position, int dir, int count);

// "2010-2011" of a season index ("2010/2011" in language 3); spaced gives "2010 - 2011".
std::string SeasonLabel(int season, int language, bool spaced);
// A rating in tenths as "6.7" with the language's decimal sign (text 1865; "." for 16-bit languages).
std::string Tenths(int rating, int language);

} // namespace HeroSeasonRules
