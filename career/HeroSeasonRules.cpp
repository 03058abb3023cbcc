// The created footballer's season screens' rules: spending growth points, committing them with the
// call-up and new skills, the club history's totals and the record steps.
#include "career/HeroSeasonRules.h"

#include "career/BecomeLegend.h"
#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/MatchRulerBase.h"
#include "data/SquadOperations.h"
#include "data/Tournament.h"
#include "menus/StandingsRules.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace HeroSeasonRules {

namespace {

// Growth is edited on a copy: ReadSheet takes the hero's figures, AddPoint and TakeBackPoint move
// points within the sheet, and the hero changes only when CommitGrowth writes it back.
// CommitGrowth then runs the call-up and skill tests and returns the mode word, from which
// PopupSkills decides whether there are skills to list. The other functions step, average or
// format the values they are given and keep nothing between calls. This bounds test comes before
// each indexed access by the two point functions.
bool InRange(int i) { return i >= 0 && i < kAbilities; }

} // namespace

// The spent counts stay zero, which marks the entry state as the floor for TakeBackPoint.
GrowthSheet ReadSheet(CBecomeLegendPlayer& hero) {
    GrowthSheet s;
    s.remaining = hero.GetGrowthPoints();
    s.progress = hero.GrowthCounters();
    s.values = hero.GrowthValues();
    return s;
}

int AddPoint(GrowthSheet& s, int i) {
    if (!InRange(i) || s.values[static_cast<size_t>(i)] >= kTopAbility || s.remaining <= 0)
        return 0;
    const size_t k = static_cast<size_t>(i);
    --s.remaining;
    ++s.spent[k];
    // A hundred points make one step: at value 70 and progress 99, one more point gives value 71
    // and progress 0.
    if (++s.progress[k] < 100)
        return kPointSound;
    s.progress[k] = 0;
    ++s.values[k];
    return kRiseSound;
}

int TakeBackPoint(GrowthSheet& s, int i) {
    if (!InRange(i))
        return 0;
    const size_t k = static_cast<size_t>(i);
    // The spent count limits what can be returned, and the test for 0 keeps the unsigned value
    // from wrapping round to 255.
    if (s.values[k] == 0 || s.spent[k] <= 0)
        return 0;
    --s.spent[k];
    ++s.remaining;
    // This exactly reverses a rise: value 71 with progress 0 goes back to value 70 with progress
    // 99.
    if (--s.progress[k] < 0) {
        s.progress[k] = 99;
        --s.values[k];
    }
    return kPointSound;
}

int SlideListTop(int top, int dir) { return std::clamp(top + dir, 0, kLastListTop); }

int CommitGrowth(CBecomeLegend& career, const GrowthSheet& s) {
    CBecomeLegendPlayer& hero = career.GetHero();
    // The grown figures are stored before the tests below, so those are asked of the hero as he is
    // after the visit.
    hero.SetGrowthPoints(s.remaining);
    hero.GrowthValues() = s.values;
    hero.GrowthCounters() = s.progress;
    hero.AssignAbilityFromArray();

    bool calledUp = false;
    // The date is kept so that a call-up refused for lack of room can put it back.
    const MatchDate before = career.GetCallUpDate();
    if (career.JoinNationalTeamTest()) {
        CTournament* t = CTournament::GetTournament();
        const int slot =
            t ? CSquadOperations::ForTournament(*t).InsertBaLHeroToTeam(hero.GetNationalTeamId(), false, true) : -1;
        if (slot < 0 || slot == CSquadOperations::kTeamFull) {
            // A national squad without room keeps him out: no half-made member without a roster slot.
            appDebugLog("CAREER", ("national team " + std::to_string(hero.GetNationalTeamId()) +
                                   " has no room for the hero; no call-up this time")
                                      .c_str());
            career.SetCallUpDate(before);
        } else {
            hero.SetSquadSlot(true, slot & 0xFF);
            // The cast gives null for a missing ruler or one of another kind, and that competition
            // is then skipped.
            for (CCalendar::MATCH_TYPE type : {CCalendar::MATCH_FRIENDLY, CCalendar::MATCH_NATIONAL_CUP})
                if (auto* ruler = dynamic_cast<CMatchRuler*>(career.GetTypeRuler(type)))
                    ruler->AddPlayer(kCreatedPlayerId);
            hero.JoinNationalTeam();
            calledUp = true;
        }
    }
    const bool newSkill = career.GetNewSPTest();
    if (newSkill)
        hero.AssignSPFromArray();
    if (calledUp && newSkill)
        return kPopupBoth;
    return calledUp ? kPopupCallUp : newSkill ? kPopupSkill : 0;
}

std::vector<int> PopupSkills(const CBecomeLegendPlayer& hero, int mode) {
    std::vector<int> skills;
    if (mode != kPopupSkill && mode != kPopupBoth)
        return skills;
    for (int k = 0; k < CBecomeLegendPlayer::kSkills; ++k)
        if (hero.NewSkills()[static_cast<size_t>(k)])
            skills.push_back(k);
    return skills;
}

HistoryTotals Totals(const std::vector<BaLHeroStatistic>& records) {
    HistoryTotals t;
    int n = 0;
    for (const BaLHeroStatistic& r : records) {
        t.goals += r.goals;
        t.assists += r.assists;
        t.redCards += r.redCards;
        t.yellowCards += r.yellowCards;
        t.manOfMatch += r.manOfMatch;
        // The order and the truncation at each step matter: 65, 70 and 72 give 65, 67 and then 206
        // / 3 = 68, while dividing the full sum would give 69.
        t.rating = (n * t.rating + r.rating) / (n + 1);
        ++n;
    }
    return t;
}

int SlideFirstRow(int row, int dir) { return std::clamp(row + dir, 0, kLastFirstRow); }

int StartRecord(int season, int firstKept, int count) {
    // An empty list is answered first because std::clamp needs an upper bound no lower than its
    // lower one.
    if (count <= 0)
        return 0;
    // With first kept season 3 and four records, season 5 opens record 2 and season 7 the last
    // one, 3.
    return std::clamp(season - firstKept, 0, count - 1);
}

int StepRecord(int position, int dir, int count) { return count <= 0 ? 0 : std::clamp(position + dir, 0, count - 1); }

std::string SeasonLabel(int season, int language, bool spaced) {
    char text[32];
    // Season 4 reads "2014-2015", or "2014 / 2015" when spaced in language 3.
    const char* format = language == 3 ? (spaced ? "%d / %d" : "%d/%d") : (spaced ? "%d - %d" : "%d-%d");
    std::snprintf(text, sizeof text, format, 2010 + season, 2011 + season);
    return text;
}

std::string Tenths(int rating, int language) {
    const char* sign = StringInGame::IsWideLanguage(language) ? "." : StringInGame::GetText(1865);
    char text[32];
    StandingsRules::FormatRating(rating, sign && sign[0] ? sign : ".", text, sizeof text);
    return text;
}

} // namespace HeroSeasonRules
