// Long careers: seeded careers played for 25 seasons, with the user's results steered towards
// promotion, relegation or a season in the middle, never put a club twice in a division, keep the
// season records within their window and save within the career's room.
#include "tests/career/CareerTestSupport.h"

#include "data/DataBase.h"
#include "data/SaveFileLayout.h"
#include "data/TeamGroup.h"
#include "engine/math/Random.h"
#include "tools/competition/CareerRun.h"

#include <algorithm>
#include <set>
#include <string>

namespace {

// Plays careers from fixed seeds through as many as 25 seasons and checks each season before it is
// played, so the checks see either a fresh start or the division that the last season end built.
// The test body may then queue a transfer or save and reload the block, plays the season towards
// its aim and ends it. The seed is set before a career is built, so a failing one can be played
// again.
std::vector<uint16_t> SortedIds(const std::vector<TeamSortItem>& rows) {
    std::vector<uint16_t> ids = Ids(rows);
    // CheckDivisions passes these lists to binary_search and includes, which both need ascending
    // order.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The user's result: a win, a loss or the computer's by the season's aim.
enum Aim { kWinAll, kLoseAll, kComputer };

// Goes from date to date until GoToNextMatchDay answers false on the season's last day. While a
// match of the user's is unplayed, that call answers true and keeps the date, so the limit of 400
// steps, well above the calendar's 104 dates, turns a stuck season into a failure instead of an
// endless loop.
void PlaySteeredSeason(CMasterLeague& c, Aim aim) {
    for (int day = 0; day < 400; ++day) {
        if (c.HasMatch() && c.HasMyMatch()) {
            MatchResult r = CareerRun::ComputerResult(c);
            if (aim != kComputer) {
                const bool home = c.IsHomeTeam();
                const bool win = aim == kWinAll;
                // Away matches turn the score round: away with kWinAll gives 0-3, and away with
                // kLoseAll makes both flags false, so the home side gets the 3.
                r.homeGoals = static_cast<int16_t>(home == win ? 3 : 0);
                r.awayGoals = static_cast<int16_t>(home == win ? 0 : 3);
            }
            CareerRun::BookMyMatch(c, r);
        } else if (c.HasMatch()) {
            c.GotoNextRound();
        }
        if (!c.GoToNextMatchDay())
            return;
    }
    ADD_FAILURE() << "the season did not end";
}

void CheckDivisions(CMasterLeague& c, const std::string& where) {
    std::vector<uint16_t> league = SortedIds(c.GetTeamSorted(CCalendar::MATCH_LEAGUE));
    std::vector<uint16_t> cup = SortedIds(c.GetTeamSorted(CCalendar::MATCH_LEAGUE_CUP));
    std::vector<uint16_t> champions = SortedIds(c.GetTeamSorted(CCalendar::MATCH_CHAMPIONS_CUP));
    ASSERT_EQ(league.size(), c.IsGradeB() ? 12u : 20u) << where;
    ASSERT_TRUE(std::binary_search(league.begin(), league.end(), c.GetMyTeamId())) << where;
    ASSERT_TRUE(Distinct(league)) << where;
    ASSERT_EQ(cup.size(), 32u) << where;
    ASSERT_TRUE(Distinct(cup)) << where;
    ASSERT_TRUE(std::includes(cup.begin(), cup.end(), league.begin(), league.end())) << where;
    ASSERT_EQ(champions.size(), 32u) << where;
    ASSERT_TRUE(Distinct(champions)) << where;
    ASSERT_EQ(c.InChampionsCup(), std::binary_search(champions.begin(), champions.end(), c.GetMyTeamId())) << where;
}

void CheckRecords(const CMasterLeague& c, const std::string& where) {
    const int s = c.GetSeason(), f = c.FirstKeptSeason();
    ASSERT_EQ(f, std::max(0, s - 19)) << where;
    // Two seasons beyond each end of the window are asked for as well. In season 24 the window is
    // 5 to 24 and the loop runs from 3 to 26, so 3, 4, 25 and 26 must answer the padding club and
    // an empty list, not null.
    for (int k = f - 2; k <= s + 2; ++k) {
        const bool kept = k >= f && k <= s;
        EXPECT_EQ(+c.GetYearRecrods(k).row.teamId, kept ? c.GetMyTeamId() : kNoTeam) << where << " season " << k;
        const std::vector<PlayerGoalAssist>* players = c.GetPlayerYearRecord(k);
        ASSERT_NE(players, nullptr);
        EXPECT_LE(players->size(), 30u) << where << " season " << k;
        if (!kept) {
            EXPECT_TRUE(players->empty()) << where << " season " << k;
        }
    }
}

} // namespace

TEST_F(CareerTest, FiftySeededCareersOfTwentyFiveSeasonsKeepTheirDivisionsAndRecords) {
    const int kTypes[] = {6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    int longest = 0;
    for (unsigned seed = 1; seed <= 50; ++seed) {
        srand(seed);
        const int type = kTypes[seed % 10];
        const std::vector<uint16_t> clubs = [&] {
            std::set<uint16_t> a = CTeamGroup::GetCLTypeGradeATeamSet(type);
            return std::vector<uint16_t>(a.begin(), a.end());
        }();
        const uint16_t club = clubs[seed % clubs.size()];
        // The tournament's database is the pack's again for every career: transfers do not pile up.
        m_t.LoadDBFromPak(true);
        CMasterLeague c;
        ASSERT_TRUE(c.Init(type, club)) << seed;
        for (int season = 0; season < 25; ++season) {
            const std::string where = "seed " + std::to_string(seed) + " season " + std::to_string(season);
            CheckDivisions(c, where);
            // A failed ASSERT in CheckDivisions returns from that function only, so the test has
            // to stop itself here.
            if (HasFatalFailure())
                return;
            CheckRecords(c, where);
            // A purchase now and then, and a save and load every fifth season.
            std::vector<uint16_t> others;
            CDataBase::GetTeamPlayIDs(c.GetTypeRuler(CCalendar::MATCH_LEAGUE)->GetTeamSorted()[0].teamId, others);
            if (!others.empty() && season % 3 == 0)
                c.AddTodoTransfer(others.back());
            if (season % 5 == 4) {
                std::vector<uint8_t> block = CareerBlock(c);
                ASSERT_LE(block.size(), static_cast<size_t>(SaveLayout::kRulerRegions[18].room)) << where;
                CMasterLeague loaded;
                ASSERT_TRUE(LoadCareerBlock(loaded, block)) << where;
                ASSERT_EQ(CareerBlock(loaded), block) << where;
            }
            const int pick = Math::Random(2);
            // Grade B is never steered to defeat, since its last two places end the career. Grade
            // A is steered down or left to the computer.
            const Aim aim = c.IsGradeB() ? (pick == 0 ? kWinAll : kComputer) : (pick == 0 ? kLoseAll : kComputer);
            PlaySteeredSeason(c, aim);
            const int verdict = CareerRun::EndSeason(c);
            longest = std::max(longest, c.GetSeason());
            if (verdict == CMasterLeague::kGameOver) {
                EXPECT_TRUE(c.IsGameOver());
                break;
            }
            EXPECT_EQ(c.GetSeason(), season + 1) << where;
        }
    }
    // At least one career must come through all 25 seasons; otherwise early game overs could leave
    // the later seasons unchecked.
    EXPECT_EQ(longest, 25);
}
