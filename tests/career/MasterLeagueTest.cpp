// The club-management career: a new career and its club draws, the save block, the season flow, the
// season end and the money and transfer market, on the generated database.
#include "tests/career/CareerTestSupport.h"

#include "career/CareerRulers.h"
#include "data/DataBase.h"
#include "data/MatchRulerBase.h"
#include "data/SaveFileLayout.h"
#include "data/TeamGroup.h"
#include "engine/math/Random.h"
#include "tools/competition/CareerRun.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr unsigned short kMasterClub = 103; // the first English second-division club

// The clubs of the career's other division: the league cup's that are not in the league.
std::vector<uint16_t> OtherDivision(CMasterLeague& c) {
    std::vector<uint16_t> league = Ids(c.GetTeamSorted(CCalendar::MATCH_LEAGUE)), other;
    for (uint16_t id : Ids(c.GetTeamSorted(CCalendar::MATCH_LEAGUE_CUP)))
        if (!Has(league, id))
            other.push_back(id);
    return other;
}

// Puts the user's club at 0-based place p of the league table by points.
void PlaceUser(CMasterLeague& c, int p) {
    std::vector<TeamSortItem>& rows = c.GetTeamSorted(CCalendar::MATCH_LEAGUE);
    int points = 1000, k = 0;
    for (TeamSortItem& r : rows)
        if (r.teamId != c.GetMyTeamId())
            r.points = points - 10 * (k < p ? k : k + 1), ++k;
    for (TeamSortItem& r : rows)
        if (r.teamId == c.GetMyTeamId())
            r.points = points - 10 * p;
}

} // namespace

TEST_F(CareerTest, ANewCareerStartsInGradeB) {
    CMasterLeague c;
    c.InitTeams(kMasterClub, 18);
    EXPECT_EQ(c.GetCLType(), 18);
    EXPECT_EQ(c.GetTypeRuler(CCalendar::MATCH_LEAGUE_CUP)->GetCLType(), 27);
    EXPECT_TRUE(c.IsGradeB());
    EXPECT_EQ(c.GetMoney(), 500);
    EXPECT_EQ(c.GetCurDate().week, 0);
    EXPECT_EQ(c.GetCurDate().matchDay, 0);
    EXPECT_EQ(c.GetSeason(), 0);
    EXPECT_FALSE(c.IsGameOver());
    std::vector<uint16_t> league = Ids(c.GetTeamSorted(CCalendar::MATCH_LEAGUE));
    EXPECT_EQ(league.size(), 12u);
    EXPECT_TRUE(Has(league, kMasterClub));
    EXPECT_EQ(c.GetTeamSorted(CCalendar::MATCH_LEAGUE_CUP).size(), 32u);
    std::vector<uint16_t> champions = Ids(c.GetTeamSorted(CCalendar::MATCH_CHAMPIONS_CUP));
    EXPECT_EQ(champions.size(), 32u);
    EXPECT_TRUE(Distinct(champions));
    EXPECT_FALSE(Has(champions, kMasterClub));
    EXPECT_FALSE(c.InChampionsCup());
    TeamSortItemEx record = c.GetYearRecrods(0);
    EXPECT_EQ(+record.row.teamId, kMasterClub);
    EXPECT_EQ(+record.gradeB, 1);
    EXPECT_EQ(+record.leagueType, 6);
    EXPECT_EQ(+record.championsCupRound, 0xFF);
    EXPECT_EQ(c.GetPlayerYearRecord(0)->size(), static_cast<size_t>(CDataBase::GetTeamPlayerCount(kMasterClub)));
    for (const PlayerGoalAssist& p : c.GetPlayerRecords())
        EXPECT_EQ(+p.rating, 550);
    // Seasons not reached yet and seasons before the first answer a padding record and an empty list.
    for (int season : {-1, 1, 19, 20}) {
        EXPECT_EQ(+c.GetYearRecrods(season).row.teamId, kNoTeam) << season;
        EXPECT_TRUE(c.GetPlayerYearRecord(season)->empty()) << season;
    }
}

// Every club of league types 6-15 gets a career: a grade-B league of 12 with the user, and 20 other
// grade-A clubs, all distinct.
TEST_F(CareerTest, EveryClubOfTheCareerLeaguesDrawsTwoDistinctDivisions) {
    for (int type = 6; type <= 15; ++type) {
        std::set<uint16_t> clubs = CTeamGroup::GetCLTypeGradeATeamSet(type);
        for (uint16_t id : CTeamGroup::GetCLTypeGradeBTeamSet(type))
            clubs.insert(id);
        for (uint16_t club : clubs) {
            CMasterLeague c;
            ASSERT_TRUE(c.Init(type, club)) << type << " " << club;
            std::vector<uint16_t> league = Ids(c.GetTeamSorted(CCalendar::MATCH_LEAGUE));
            std::vector<uint16_t> gradeA = OtherDivision(c);
            std::vector<uint16_t> all = league;
            all.insert(all.end(), gradeA.begin(), gradeA.end());
            EXPECT_EQ(league.size(), 12u) << club;
            EXPECT_EQ(gradeA.size(), 20u) << club;
            EXPECT_TRUE(Distinct(all)) << club;
            EXPECT_TRUE(Has(league, club)) << club;
        }
    }
    // Types 12 and 13 take their fixed second division whatever the draw.
    for (int type : {12, 13}) {
        uint16_t club = *CTeamGroup::GetCLTypeGradeATeamSet(type).begin();
        std::set<uint16_t> first;
        for (unsigned seed : {1u, 2u, 3u}) {
            srand(seed);
            CMasterLeague c;
            ASSERT_TRUE(c.Init(type, club));
            std::vector<uint16_t> league = Ids(c.GetTeamSorted(CCalendar::MATCH_LEAGUE));
            std::set<uint16_t> ids(league.begin(), league.end());
            if (first.empty())
                first = ids;
            EXPECT_EQ(ids, first) << type << " seed " << seed;
            std::vector<uint16_t> table = CTeamGroup::GetCareerGradeBTeamList(type);
            for (size_t i = 0; i < 11; ++i)
                EXPECT_TRUE(ids.count(table[i])) << table[i];
        }
    }
    // No career outside the league types 6-15.
    CMasterLeague c;
    EXPECT_FALSE(c.Init(5, kMasterClub));
    EXPECT_FALSE(c.Init(16, 0));
    EXPECT_FALSE(c.Init(6, 406));
    c.InitTeams(0, 18); // a nation: no league a career can run
    EXPECT_TRUE(c.GetTeamSorted(CCalendar::MATCH_LEAGUE).empty());
}

TEST_F(CareerTest, TheSaveBlockKeepsItsLayoutAndRoundTrips) {
    // With seed 5 the career lasts both seasons (the club never ends in grade B's last two places); a
    // change to the season's draws that ends it fails here: choose a seed that reaches the checks below.
    srand(5);
    CTestableCareer c;
    ASSERT_TRUE(c.Init(6, kMasterClub));
    // Two seasons played: three year records.
    for (int s = 0; s < 2; ++s) {
        ASSERT_TRUE(CareerRun::PlaySeason(c));
        ASSERT_NE(CareerRun::EndSeason(c), CMasterLeague::kGameOver) << "season " << s << ": the career ended";
    }
    ASSERT_TRUE(c.AddTodoTransfer(500));
    ASSERT_TRUE(c.AddTodoTransfer(501));
    ASSERT_TRUE(c.AddTodoTransfer(502));
    // A league day with the user's match, rated 200 times.
    MatchDate day = FirstDateOf(c, CCalendar::MATCH_LEAGUE, 0);
    c.SetDate(day.week, day.matchDay);
    ASSERT_TRUE(c.HasMyMatch());
    for (int i = 0; i < 200; ++i)
        c.SetPlayerScore(std::vector<unsigned short>(60, 600), false);

    std::vector<uint8_t> block = CareerBlock(c);
    ASSERT_LE(block.size(), static_cast<size_t>(SaveLayout::kRulerRegions[18].room));
    EXPECT_EQ(block[0], 6);
    EXPECT_EQ(block[1], day.week);
    EXPECT_EQ(block[5], day.matchDay);
    EXPECT_EQ(block[9] << 8 | block[10], kMasterClub);
    EXPECT_EQ(block[11], c.IsGradeB() ? 1 : 0);
    const int money = block[14] << 24 | block[15] << 16 | block[16] << 8 | block[17];
    EXPECT_EQ(money, c.GetMoney());
    EXPECT_EQ(block[21], 2); // season, big-endian
    EXPECT_EQ(block[24], 127);
    const size_t n = c.GetPlayerRecords().size();
    const size_t tail = 4 + 13 * n + 20 + 1000 + 7800;
    ASSERT_GT(block.size(), tail);
    const uint8_t* t = block.data() + block.size() - tail;
    EXPECT_EQ(static_cast<size_t>(t[3]), n);
    const uint8_t* queue = t + 4 + 13 * n;
    EXPECT_EQ(queue[0] | queue[1] << 8, 500);
    for (int i = 3; i < 10; ++i)
        EXPECT_EQ(queue[2 * i] | queue[2 * i + 1] << 8, 0xFFFF) << i;
    const uint8_t* years = queue + 20;
    for (int i = 0; i < 20; ++i) {
        uint16_t id = static_cast<uint16_t>(years[50 * i] | years[50 * i + 1] << 8);
        EXPECT_EQ(id, i < 3 ? kMasterClub : kNoTeam) << i;
        EXPECT_EQ(years[50 * i + 2] | years[50 * i + 3] | years[50 * i + 11], 0) << i;
    }

    // Load into a new object, save again: the same bytes; queue, year records and seasons restored.
    CMasterLeague loaded;
    ASSERT_TRUE(LoadCareerBlock(loaded, block));
    EXPECT_EQ(CareerBlock(loaded), block);
    EXPECT_EQ(loaded.GetTodoTransfers().size(), 3u);
    EXPECT_EQ(+loaded.GetYearRecrods(2).row.teamId, kMasterClub);
    EXPECT_EQ(+loaded.GetYearRecrods(3).row.teamId, kNoTeam);
    EXPECT_EQ(loaded.GetPlayerYearRecord(0)->size(), 30u);
    EXPECT_EQ(+loaded.GetPlayerYearRecord(1)->back().playerId, kNoPlayer);
    EXPECT_EQ(loaded.GetPlayerYearRecord(2)->size(), n);
    EXPECT_EQ(loaded.GetRatedMatchCount(), 127);
    EXPECT_EQ(loaded.IsGradeB(), c.IsGradeB());
    EXPECT_EQ(loaded.GetCurMatchType(), CCalendar::MATCH_LEAGUE);

    // Negative money round-trips.
    std::vector<uint8_t> poor = block;
    poor[14] = 0xFF, poor[15] = 0xFF, poor[16] = 0xFE, poor[17] = 0x0C; // -500
    CMasterLeague indebted;
    ASSERT_TRUE(LoadCareerBlock(indebted, poor));
    EXPECT_EQ(indebted.GetMoney(), -500);
    EXPECT_EQ(CareerBlock(indebted), poor);
}

TEST_F(CareerTest, TheOlderLayoutLeavesTheLineUpOrderUnset) {
    CMasterLeague c;
    ASSERT_TRUE(c.Init(6, kMasterClub));
    c.GetStrateygItemForComposeRule()[50] = 7;
    std::vector<uint8_t> head = CareerBlock(c, true);
    // The older layout's strategy records are 176 bytes: the career's and each competition's head.
    std::vector<uint8_t> old(head.begin(), head.begin() + 26 + 176);
    size_t at = 26 + 296;
    for (size_t pre : {3u, 0u, 0u}) {
        size_t strategy = at + pre + 11;
        old.insert(old.end(), head.begin() + static_cast<long>(at), head.begin() + static_cast<long>(strategy + 176));
        at = strategy + 296;
    }
    ASSERT_EQ(at, head.size());
    CMasterLeague loaded;
    ASSERT_TRUE(LoadCareerBlock(loaded, old, true, true));
    for (int w = 44; w < 74; ++w)
        EXPECT_EQ(loaded.GetStrateygItemForComposeRule()[w], -1) << w;
    EXPECT_EQ(loaded.GetStrateygItemForComposeRule()[0], -1);
}

TEST_F(CareerTest, ADamagedBlockIsRefused) {
    CMasterLeague c;
    ASSERT_TRUE(c.Init(6, kMasterClub));
    const std::vector<uint8_t> block = CareerBlock(c);
    const size_t n = c.GetPlayerRecords().size();
    const size_t countAt = block.size() - (4 + 13 * n + 20 + 1000 + 7800);
    struct Case {
        const char* name;
        size_t offset;
        std::vector<uint8_t> bytes;
    };
    const Case cases[] = {
        {"league type 5", 0, {5}},
        {"league type 16", 0, {16}},
        {"week 52", 1, {52, 0, 0, 0}},
        {"day 2", 5, {2, 0, 0, 0}},
        {"club 406", 9, {0x01, 0x96}},
        {"negative season", 18, {0xFF, 0xFF, 0xFF, 0xFF}},
        {"31 squad records", countAt, {0, 0, 0, 31}},
        {"negative squad count", countAt, {0xFF, 0xFF, 0xFF, 0xFF}},
    };
    for (const Case& k : cases) {
        std::vector<uint8_t> bad = block;
        std::copy(k.bytes.begin(), k.bytes.end(), bad.begin() + static_cast<long>(k.offset));
        CMasterLeague loaded;
        EXPECT_FALSE(LoadCareerBlock(loaded, bad)) << k.name;
    }
    for (size_t cut : {size_t{10}, size_t{400}, countAt + 2, block.size() - 1}) {
        CMasterLeague loaded;
        EXPECT_FALSE(LoadCareerBlock(loaded, std::vector<uint8_t>(block.begin(), block.begin() + static_cast<long>(cut))))
            << cut;
    }
}

TEST_F(CareerTest, TheDateStopsAtAnUnplayedMatchAndAtTheSeasonsLastDay) {
    CTestableCareer c;
    ASSERT_TRUE(c.Init(6, kMasterClub));
    MatchDate day = FirstDateOf(c, CCalendar::MATCH_LEAGUE, 0);
    c.SetDate(day.week, day.matchDay);
    ASSERT_TRUE(c.HasMatch());
    ASSERT_TRUE(c.HasMyMatch());
    EXPECT_TRUE(c.GoToNextMatchDay());
    EXPECT_EQ(c.GetCurDate().week, day.week);
    EXPECT_EQ(c.GetCurDate().matchDay, day.matchDay);
    CareerRun::BookMyMatch(c, CareerRun::ComputerResult(c));
    EXPECT_TRUE(c.GoToNextMatchDay());
    EXPECT_NE(c.GetCurDate().week * 2 + c.GetCurDate().matchDay, day.week * 2 + day.matchDay);

    // Friendly and national-team days read as no match.
    CCalendar raw;
    raw.SetGradeB();
    int friendlies = 0;
    std::vector<CalendarItem> items = c.GetCalendarItems();
    ASSERT_EQ(items.size(), 104u);
    for (int w = 0; w < CCalendar::kWeeks; ++w)
        for (int d = 0; d < 2; ++d) {
            CCalendar::MATCH_TYPE type = raw.GetMatch(MatchDate{w, d});
            if (type == CCalendar::MATCH_FRIENDLY || type == CCalendar::MATCH_NATIONAL_CUP) {
                ++friendlies;
                EXPECT_EQ(c.GetCalendarType(MatchDate{w, d}), CCalendar::MATCH_NONE);
                EXPECT_EQ(items[static_cast<size_t>(w * 2 + d)].matchType, CCalendar::MATCH_NONE);
                c.SetDate(w, d);
                EXPECT_FALSE(c.HasMatch());
            }
        }
    EXPECT_GT(friendlies, 0);
    // Champions' cup days of a season without it: no match of the user's, not eliminated.
    for (const CalendarItem& item : items)
        if (item.matchType == CCalendar::MATCH_CHAMPIONS_CUP) {
            EXPECT_EQ(item.myMatch.homeGoals, -1);
            EXPECT_EQ(item.myMatch.home, kNoTeam);
            EXPECT_EQ(item.eliminated, 0);
        }

    // The last day: false, the date kept, the queue run all the same.
    c.SetDate(0, 0);
    ASSERT_TRUE(CareerRun::PlaySeason(c));
    EXPECT_EQ(c.GetCurDate().week, 51);
    EXPECT_EQ(c.GetCurDate().matchDay, 1);
    ASSERT_TRUE(c.AddTodoTransfer(600));
    EXPECT_FALSE(c.GoToNextMatchDay());
    EXPECT_TRUE(c.GetTodoTransfers().empty());
    EXPECT_EQ(c.GetCurDate().week, 51);
}

TEST_F(CareerTest, BookingRatingsTopPlayersAndHonours) {
    CTestableCareer c;
    ASSERT_TRUE(c.Init(6, kMasterClub));
    MatchDate day = FirstDateOf(c, CCalendar::MATCH_LEAGUE, 0);
    c.SetDate(day.week, day.matchDay);
    c.SetPlayerScore(std::vector<unsigned short>(60, 700), false);
    for (const PlayerGoalAssist& p : c.GetPlayerRecords())
        EXPECT_EQ(+p.rating, 700);
    c.SetPlayerScore(std::vector<unsigned short>(60, 601), false);
    for (const PlayerGoalAssist& p : c.GetPlayerRecords())
        EXPECT_EQ(+p.rating, 650);

    // An away win books goals from the away count; a 0-0 adds to drawn only.
    const bool home = c.IsHomeTeam();
    const uint32_t pair = c.GetCurMatch();
    MatchResult r{static_cast<uint16_t>(pair & 0xFFFF), static_cast<uint16_t>(pair >> 16), 0, 0};
    (home ? r.homeGoals : r.awayGoals) = 4;
    (home ? r.awayGoals : r.homeGoals) = 1;
    CareerRun::BookMyMatch(c, r);
    TeamSortItemEx rec = c.GetYearRecrods(0);
    EXPECT_EQ(+rec.row.won, 1);
    EXPECT_EQ(+rec.row.goalsFor, 4);
    EXPECT_EQ(+rec.row.goalsAgainst, 1);
    EXPECT_EQ(+rec.winRatio, 10000);
    MatchDate next = FirstDateOf(c, CCalendar::MATCH_LEAGUE, 1);
    c.SetDate(next.week, next.matchDay);
    const uint32_t pair2 = c.GetCurMatch();
    CareerRun::BookMyMatch(c, MatchResult{static_cast<uint16_t>(pair2 & 0xFFFF), static_cast<uint16_t>(pair2 >> 16), 0, 0});
    rec = c.GetYearRecrods(0);
    EXPECT_EQ(+rec.row.drawn, 1);
    EXPECT_EQ(+rec.row.goalsFor, 4);
    EXPECT_EQ(+rec.winRatio, 5000);

    // Top players: appended to what the list holds, at most 20.
    std::vector<_OnePlayerScore> out(1);
    c.GetPlayerSorted(out, CCalendar::MATCH_LEAGUE, SORT_GOALS);
    EXPECT_EQ(out.size(), 21u);
    c.GetPlayerSorted(out, CCalendar::MATCH_NONE, SORT_GOALS);
    EXPECT_EQ(out.size(), 21u);

    // A season whose user wins every match 6-0 brings honours, stamped with the season.
    c.SetDate(0, 0);
    ASSERT_TRUE(CareerRun::PlaySeason(c));
    ASSERT_NE(CareerRun::EndSeason(c), CMasterLeague::kGameOver);
    for (int day = 0; day < 400; ++day) {
        if (c.HasMatch() && c.HasMyMatch()) {
            const uint32_t p = c.GetCurMatch();
            const bool atHome = c.IsHomeTeam();
            CareerRun::BookMyMatch(c, MatchResult{static_cast<uint16_t>(p & 0xFFFF), static_cast<uint16_t>(p >> 16),
                                                  static_cast<int16_t>(atHome ? 6 : 0), static_cast<int16_t>(atHome ? 0 : 6)});
        } else if (c.HasMatch()) {
            c.GotoNextRound();
        }
        if (!c.GoToNextMatchDay())
            break;
    }
    EXPECT_TRUE(c.HasWinTrophy());
    std::vector<SeasonResultInfo> infos = c.GetResultInfos();
    ASSERT_FALSE(infos.empty());
    for (const SeasonResultInfo& info : infos)
        EXPECT_EQ(info.season, 1);
    EXPECT_EQ(c.GetGameRanked(), CMasterLeague::kPromotion);
}

// The weather pair by match type, league type and week band, checked against the draw it makes.
TEST_F(CareerTest, WeatherAndDayNightFollowTheMatchLeagueAndWeek) {
    struct Case {
        CCalendar::MATCH_TYPE type;
        int league;
        int week;
        int fine, rain;
    };
    const Case cases[] = {
        {CCalendar::MATCH_LEAGUE, 6, 16, 70, 25},     {CCalendar::MATCH_LEAGUE, 6, 17, 50, 40},
        {CCalendar::MATCH_LEAGUE, 6, 30, 60, 35},     {CCalendar::MATCH_LEAGUE_CUP, 7, 20, 50, 45},
        {CCalendar::MATCH_LEAGUE, 8, 40, 70, 30},     {CCalendar::MATCH_LEAGUE, 9, 20, 65, 30},
        {CCalendar::MATCH_LEAGUE, 11, 20, 60, 25},    {CCalendar::MATCH_LEAGUE_CUP, 12, 20, 80, 20},
        {CCalendar::MATCH_LEAGUE, 13, 40, 60, 40},    {CCalendar::MATCH_LEAGUE, 14, 5, 60, 40},
        {CCalendar::MATCH_LEAGUE, 15, 20, 60, 30},    {CCalendar::MATCH_CHAMPIONS_CUP, 12, 20, 60, 30},
        {CCalendar::MATCH_CHAMPIONS_CUP, 6, 10, 70, 25}, {CCalendar::MATCH_NONE, 6, 20, 60, 35},
    };
    for (const Case& k : cases) {
        CTestableCareer c;
        uint16_t club = *CTeamGroup::GetCLTypeGradeATeamSet(k.league).begin();
        ASSERT_TRUE(c.Init(k.league, club));
        // A date of the type within the week's band.
        MatchDate date{-1, -1};
        const int lo = k.week <= 16 ? 0 : k.week <= 29 ? 17 : 30, hi = k.week <= 16 ? 16 : k.week <= 29 ? 29 : 51;
        for (int w = lo; w <= hi && date.week < 0; ++w)
            for (int d = 0; d < 2 && date.week < 0; ++d)
                if (c.GetCalendarType(MatchDate{w, d}) == k.type)
                    date = MatchDate{w, d};
        ASSERT_GE(date.week, 0) << k.type << " " << k.week;
        c.SetDate(date.week, date.matchDay);
        for (unsigned seed = 0; seed < 200; ++seed) {
            srand(seed);
            const int r = Math::Random(99);
            srand(seed);
            const int expected = r < k.fine ? 0 : r < k.fine + k.rain ? 1 : 2;
            ASSERT_EQ(c.GetWeather(), expected) << k.type << " " << k.league << " " << k.week << " r " << r;
            srand(seed);
            const int t = k.type == CCalendar::MATCH_LEAGUE_CUP || k.type == CCalendar::MATCH_CHAMPIONS_CUP ? 5 : 40;
            ASSERT_EQ(c.GetDayNight(), r >= t ? 1 : 0);
        }
    }
}

TEST_F(CareerTest, SeasonVerdictsAndTheNextSeasonsDivisions) {
    CTestableCareer c;
    ASSERT_TRUE(c.Init(6, kMasterClub));
    // The table orders by points once the league has played a round.
    while (c.GetTypeRuler(CCalendar::MATCH_LEAGUE)->GetCurRound() == 0)
        ASSERT_TRUE(CareerRun::PlayDay(c));
    // Grade B by the user's 0-based place.
    const int gradeB[12] = {0, 0, 2, 2, 2, 2, 2, 2, 2, 2, 3, 3};
    for (int p = 0; p < 12; ++p) {
        PlaceUser(c, p);
        EXPECT_EQ(c.GetGameRanked(), gradeB[p]) << p;
    }
    EXPECT_TRUE(c.IsGameOver());
    ASSERT_TRUE(CareerRun::PlaySeason(c));
    PlaceUser(c, 0);
    ASSERT_EQ(c.GetGameRanked(), CMasterLeague::kPromotion);
    std::vector<uint16_t> gradeA = OtherDivision(c);
    std::sort(gradeA.begin(), gradeA.end());
    std::vector<GradeItem> items = *c.GetUpDownGradeItems();
    ASSERT_EQ(items.size(), 4u);
    for (int k = 0; k < 2; ++k)
        EXPECT_GE(items[static_cast<size_t>(k)].teamId, gradeA[14]) << k;
    c.Upgrade();
    std::vector<uint16_t> league = Ids(c.GetTeamSorted(CCalendar::MATCH_LEAGUE));
    EXPECT_EQ(league.size(), 20u);
    EXPECT_TRUE(Has(league, kMasterClub));
    EXPECT_FALSE(c.IsGradeB());
    EXPECT_EQ(c.GetSeason(), 1);
    EXPECT_EQ(+c.GetYearRecrods(1).gradeB, 0);

    // Grade A: the last two go down; no verdict ends the career.
    while (c.GetTypeRuler(CCalendar::MATCH_LEAGUE)->GetCurRound() == 0)
        ASSERT_TRUE(CareerRun::PlayDay(c));
    const int checks[][2] = {{0, 2}, {17, 2}, {18, 1}, {19, 1}};
    for (const auto& k : checks) {
        PlaceUser(c, k[0]);
        EXPECT_EQ(c.GetGameRanked(), k[1]) << k[0];
    }
    ASSERT_TRUE(CareerRun::PlaySeason(c));
    PlaceUser(c, 19);
    ASSERT_EQ(c.GetGameRanked(), CMasterLeague::kRelegation);
    std::vector<uint16_t> gradeBClubs = OtherDivision(c);
    std::sort(gradeBClubs.begin(), gradeBClubs.end());
    items = *c.GetUpDownGradeItems();
    for (int k = 2; k < 4; ++k)
        EXPECT_LE(items[static_cast<size_t>(k)].teamId, gradeBClubs[3]) << k;
    c.Degrade();
    league = Ids(c.GetTeamSorted(CCalendar::MATCH_LEAGUE));
    EXPECT_EQ(league.size(), 12u);
    EXPECT_TRUE(Has(league, kMasterClub));
    EXPECT_TRUE(c.IsGradeB());
}

// Prize money by competition, venue and result.
TEST_F(CareerTest, MatchesEarnTheirAwards) {
    struct Case {
        const char* name;
        CCalendar::MATCH_TYPE type;
        bool home;
        int mine, theirs;
        int earned;
    };
    const Case cases[] = {
        {"league-cup away win 3-1", CCalendar::MATCH_LEAGUE_CUP, false, 3, 1, 85},
        {"league-cup home win 3-1", CCalendar::MATCH_LEAGUE_CUP, true, 3, 1, 340},
        {"grade-B home draw 0-0", CCalendar::MATCH_LEAGUE, true, 0, 0, 10},
        {"grade-B away defeat 1-2", CCalendar::MATCH_LEAGUE, false, 1, 2, 10},
        {"grade-B home defeat 0-2", CCalendar::MATCH_LEAGUE, true, 0, 2, 0},
    };
    for (const Case& k : cases) {
        bool found = false;
        for (unsigned seed = 1; seed < 40 && !found; ++seed) {
            srand(seed);
            CTestableCareer c;
            ASSERT_TRUE(c.Init(6, kMasterClub));
            for (int round = 0; round < 22 && !found; ++round) {
                MatchDate d = FirstDateOf(c, k.type, round);
                if (d.week < 0)
                    break;
                c.SetDate(d.week, d.matchDay);
                if (!c.HasMyMatch() || c.IsHomeTeam() != k.home)
                    continue;
                found = true;
                const uint32_t p = c.GetCurMatch();
                MatchResult r{static_cast<uint16_t>(p & 0xFFFF), static_cast<uint16_t>(p >> 16),
                              static_cast<int16_t>(k.home ? k.mine : k.theirs),
                              static_cast<int16_t>(k.home ? k.theirs : k.mine)};
                const int before = c.GetMoney();
                c.SetCurMatchRecord(r);
                EXPECT_EQ(c.GetMoney() - before, k.earned) << k.name;
            }
        }
        EXPECT_TRUE(found) << k.name;
    }
}

TEST_F(CareerTest, TheTransferQueueAndReleases) {
    CMasterLeague c;
    ASSERT_TRUE(c.Init(6, kMasterClub));
    std::vector<uint16_t> squad;
    CDataBase::GetTeamPlayIDs(kMasterClub, squad);
    ASSERT_GE(squad.size(), 17u);
    std::vector<uint16_t> others;
    CDataBase::GetTeamPlayIDs(83, others);

    // Ten places; a queued player is not queued twice.
    EXPECT_TRUE(c.AddTodoTransfer(others[0]));
    EXPECT_FALSE(c.AddTodoTransfer(others[0]));
    EXPECT_TRUE(c.IsInTodoTransfer(others[0]));
    for (size_t i = 1; i < 10; ++i)
        EXPECT_TRUE(c.AddTodoTransfer(others[i])) << i;
    EXPECT_TRUE(c.IsTodoTransferTeamFull());
    EXPECT_FALSE(c.AddTodoTransfer(others[10]));
    int used = 0;
    for (size_t i = 0; i < 10; ++i)
        used += CMasterLeague::PlayerValue(others[i]);
    EXPECT_EQ(c.GetUsedMoney(), used);
    EXPECT_EQ(c.GetLeftMoney(), 500 - used);

    // Two purchases of which only the first can succeed (the second player is the user's already).
    CMasterLeague d;
    ASSERT_TRUE(d.Init(6, kMasterClub));
    // The club can pay for him (a purchase never spends money that is not there).
    const int start = 500 + CMasterLeague::PlayerValue(others[0]);
    d.AddMoney(start - 500);
    bool bought = false;
    for (unsigned seed = 1; seed < 50 && !bought; ++seed) {
        srand(seed);
        ASSERT_TRUE(d.AddTodoTransfer(others[0]));
        ASSERT_TRUE(d.AddTodoTransfer(squad[5]));
        EXPECT_EQ(d.GetLeftMoney(), start - CMasterLeague::PlayerValue(others[0]) - CMasterLeague::PlayerValue(squad[5]));
        d.DoTransfer();
        EXPECT_TRUE(d.GetTodoTransfers().empty());
        bought = !d.GetTransferResults().empty();
        EXPECT_EQ(d.GetMoney(), bought ? start - CMasterLeague::PlayerValue(others[0]) : start);
    }
    ASSERT_TRUE(bought);
    ASSERT_EQ(d.GetTransferResults().size(), 1u);
    EXPECT_EQ(d.GetTransferResults()[0].playerId, others[0]);
    EXPECT_EQ(d.GetPlayerRecords().size(), squad.size() + 1);
    EXPECT_EQ(+d.GetPlayerRecords().back().playerId, others[0]);
    // An empty queue leaves the last results.
    d.DoTransfer();
    EXPECT_EQ(d.GetTransferResults().size(), 1u);

    // Releasing costs half the value, the remainder dropped.
    const int before = d.GetMoney();
    uint16_t leaving = squad[16];
    for (uint16_t id : squad)
        if (CMasterLeague::PlayerValue(id) % 2)
            leaving = id;
    d.ReleasePlayer(leaving);
    EXPECT_EQ(d.GetMoney(), before - CMasterLeague::PlayerValue(leaving) / 2);
    EXPECT_EQ(d.GetPlayerRecords().size(), squad.size());
    for (const PlayerGoalAssist& p : d.GetPlayerRecords())
        EXPECT_NE(+p.playerId, leaving);

    // Squad and queue at 30.
    CMasterLeague e;
    ASSERT_TRUE(e.Init(6, kMasterClub));
    const int room = 30 - CDataBase::GetTeamPlayerCount(kMasterClub);
    ASSERT_GT(room, 1);
    ASSERT_LE(room, 10);
    for (int i = 0; i < room - 1; ++i)
        e.AddTodoTransfer(others[static_cast<size_t>(i)]);
    EXPECT_FALSE(e.IsTodoTransferTeamFull());
    e.AddTodoTransfer(others[static_cast<size_t>(room - 1)]);
    EXPECT_TRUE(e.IsTodoTransferTeamFull());
}

TEST_F(CareerTest, TheRegistryMakesTheCareerForTheTournament) {
    RegisterCareerRulers();
    m_t.EnterTournament(18);
    ASSERT_TRUE(m_t.NewTournament());
    m_t.InitTournament(kMasterClub);
    CMasterLeague* c = GetMasterLeague();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetMyTeamId(), kMasterClub);
    EXPECT_TRUE(m_t.SaveTournament());
    ASSERT_TRUE(m_t.LoadTournament());
    ASSERT_NE(GetMasterLeague(), nullptr);
    EXPECT_EQ(GetMasterLeague()->GetMyTeamId(), kMasterClub);
    m_t.ExitTournament();
    EXPECT_EQ(GetMasterLeague(), nullptr);
    RulerRegistry::Set(18, nullptr);
}

namespace {

// The bytes a grade-A season's block lacks against every club of its three competitions at a full
// squad of 30 (or, with onlyUser, the user's club alone): a 13-byte record for each footballer a club
// lacks, in each competition's footballer list and, for the user's club, in the squad records. Fails
// the test when a list does not hold the rosters.
int MissingSquadBytes(CMasterLeague& c, bool onlyUser) {
    const int record = static_cast<int>(sizeof(PlayerGoalAssist));
    const int mine = CMasterLeague::kSquadLimit - CDataBase::GetTeamPlayerCount(c.GetMyTeamId());
    int missing = mine;
    for (int k = 0; k < 3; ++k) {
        auto* ruler = dynamic_cast<CMatchRuler*>(c.GetTypeRuler(k));
        EXPECT_NE(ruler, nullptr) << k;
        if (!ruler)
            return 0;
        int listed = 0;
        for (const TeamSortItem& row : ruler->GetTeamSorted()) {
            const int count = CDataBase::GetTeamPlayerCount(row.teamId);
            listed += count;
            if (row.teamId == c.GetMyTeamId() || !onlyUser)
                missing += CMasterLeague::kSquadLimit - count;
        }
        EXPECT_EQ(static_cast<int>(ruler->GetPlayerList().size()), listed) << k;
    }
    return missing * record;
}

} // namespace

// The next season replaces the finished one only when its block fits the save's room for the career.
// Rooms: the save file's; a room squeezed below the next season's block; and the save's room less the
// bytes the largest grade-A season (every club at 30 footballers, the 20 seasons' records always
// written whole) would add, measured on the generated database, which overflows; the user's club at 30
// with the other clubs as generated still fits.
TEST_F(CareerTest, TheNextSeasonIsBuiltOnlyWhenItFitsTheSave) {
    const int room = SaveLayout::kRulerRegions[CMasterLeague::kType].room;
    EXPECT_EQ(CMasterLeague().GetSaveRoom(), room);
    EXPECT_EQ(room, 43515);

    enum Room { kSaveRoom, kSqueezed, kOneByteShort, kAllClubsFull, kUserClubFull };
    struct Case {
        const char* name;
        bool gradeA; // start from a grade-A season
        Room room;
        int verdict;
        bool built;
    };
    const Case cases[] = {
        {"promotion into the save's room", false, kSaveRoom, CMasterLeague::kPromotion, true},
        {"same division into the save's room", false, kSaveRoom, CMasterLeague::kSameGrade, true},
        {"relegation into the save's room", true, kSaveRoom, CMasterLeague::kRelegation, true},
        {"promotion into the finished season's size", false, kSqueezed, CMasterLeague::kPromotion, false},
        {"same division one byte short", true, kOneByteShort, CMasterLeague::kSameGrade, false},
        {"grade A with every club at 30 footballers", true, kAllClubsFull, CMasterLeague::kSameGrade, false},
        {"grade A with the user's club at 30 footballers", true, kUserClubFull, CMasterLeague::kSameGrade, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CMasterLeague c;
        ASSERT_TRUE(c.Init(6, kMasterClub));
        if (k.gradeA) {
            ASSERT_TRUE(c.Upgrade());
        }
        // A table in the verdict's places: the table orders by points once a round is played.
        while (c.GetTypeRuler(CCalendar::MATCH_LEAGUE)->GetCurRound() == 0)
            ASSERT_TRUE(CareerRun::PlayDay(c));
        const int last = c.IsGradeB() ? 11 : 19;
        PlaceUser(c, k.verdict == CMasterLeague::kPromotion ? 0 : k.verdict == CMasterLeague::kRelegation ? last : 5);
        ASSERT_EQ(c.GetGameRanked(), k.verdict);
        const std::vector<uint8_t> before = CareerBlock(c);
        const int season = c.GetSeason();
        const bool gradeB = c.IsGradeB();
        if (k.room == kSqueezed) {
            c.SetSaveRoom(static_cast<int>(before.size()));
        } else if (k.room == kOneByteShort) {
            // The same draws as the career's own next season below.
            CMasterLeague probe;
            ASSERT_TRUE(LoadCareerBlock(probe, before));
            srand(11);
            ASSERT_TRUE(probe.SameGrade());
            c.SetSaveRoom(probe.BlockSize() - 1);
        } else if (k.room == kAllClubsFull || k.room == kUserClubFull) {
            const int missing = MissingSquadBytes(c, k.room == kUserClubFull);
            RecordProperty(k.room == kAllClubsFull ? "all_clubs_full" : "user_club_full", c.BlockSize() + missing);
            c.SetSaveRoom(room - missing);
        }
        srand(11);
        const bool built = k.verdict == CMasterLeague::kPromotion    ? c.Upgrade()
                           : k.verdict == CMasterLeague::kRelegation ? c.Degrade()
                                                                     : c.SameGrade();
        EXPECT_EQ(built, k.built);
        if (built) {
            EXPECT_EQ(c.GetSeason(), season + 1);
            EXPECT_LE(c.BlockSize(), c.GetSaveRoom());
            EXPECT_EQ(c.IsGradeB(), k.verdict == CMasterLeague::kRelegation || (gradeB && k.verdict != CMasterLeague::kPromotion));
            // No club is lost or counted twice: the two divisions make the league cup's 32.
            std::vector<uint16_t> all = Ids(c.GetTeamSorted(CCalendar::MATCH_LEAGUE));
            EXPECT_EQ(all.size(), c.IsGradeB() ? 12u : 20u);
            const std::vector<uint16_t> other = OtherDivision(c);
            all.insert(all.end(), other.begin(), other.end());
            EXPECT_EQ(all.size(), 32u);
            EXPECT_TRUE(Distinct(all));
            EXPECT_TRUE(Has(all, kMasterClub));
            // No footballer lost or doubled: the squad records are the club's roster.
            std::vector<uint16_t> squad;
            for (const PlayerGoalAssist& p : c.GetPlayerRecords())
                squad.push_back(static_cast<uint16_t>(+p.playerId));
            EXPECT_EQ(static_cast<int>(squad.size()), CDataBase::GetTeamPlayerCount(kMasterClub));
            EXPECT_TRUE(Distinct(squad));
        } else {
            // The finished season whole: the same block, season, division and date.
            EXPECT_EQ(CareerBlock(c), before);
            EXPECT_EQ(c.GetSeason(), season);
            EXPECT_EQ(c.IsGradeB(), gradeB);
        }
    }
}

// The season end writes nothing until the hub's entry save, which writes the database copy and the
// career's block together: a process killed after the next season was built, before or during that
// save, leaves on file either the finished season (its end replays) or the whole next season.
TEST_F(CareerTest, AKilledSeasonEndLeavesTheFinishedSeasonOrTheWholeNextOne) {
    RegisterCareerRulers();
    m_t.EnterTournament(18);
    ASSERT_TRUE(m_t.NewTournament());
    m_t.InitTournament(kMasterClub);
    CMasterLeague* c = GetMasterLeague();
    ASSERT_NE(c, nullptr);
    // The season's last day (the block's date at offset 1), as a played season ends.
    std::vector<uint8_t> block = CareerBlock(*c);
    const int32_t lastDay[2] = {CCalendar::kWeeks - 1, 1};
    std::memcpy(block.data() + 1, lastDay, sizeof lastDay);
    ASSERT_TRUE(LoadCareerBlock(*c, block));
    ASSERT_TRUE(m_t.SaveTournament());

    // A kill right after the build (the file keeps the finished season, read back for the next round),
    // then one a moment into the save that follows.
    const int delays[] = {-1, 5000};
    int sawOld = 0, sawNew = 0;
    for (int delay : delays) {
        SCOPED_TRACE(delay);
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(pipeFds[0]);
            CMasterLeague* career = GetMasterLeague();
            if (!career || career->GoToNextMatchDay())
                _exit(3);
            const int verdict = career->GetGameRanked();
            career->GetUpDownGradeItems();
            const bool built = verdict == CMasterLeague::kPromotion    ? career->Upgrade()
                               : verdict == CMasterLeague::kRelegation ? career->Degrade()
                                                                       : career->SameGrade();
            char mark = built ? 'b' : 'x';
            if (write(pipeFds[1], &mark, 1) != 1)
                _exit(4);
            if (delay >= 0)
                m_t.AutoSaveTournament();
            pause();
            _exit(0);
        }
        close(pipeFds[1]);
        char mark = 0;
        ASSERT_EQ(read(pipeFds[0], &mark, 1), 1);
        EXPECT_EQ(mark, 'b');
        if (delay > 0)
            usleep(static_cast<useconds_t>(delay));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        close(pipeFds[0]);
        ASSERT_TRUE(WIFSIGNALED(status));

        // What the file holds now, read as the game reads it at start-up.
        m_t.ExitTournament();
        ASSERT_EQ(m_t.SaveStartUpCheck(), CTournament::kSaveLoaded);
        m_t.EnterTournament(18);
        ASSERT_TRUE(m_t.LoadTournament());
        CMasterLeague* after = GetMasterLeague();
        ASSERT_NE(after, nullptr);
        if (delay < 0) {
            EXPECT_EQ(after->GetSeason(), 0) << "the season end wrote to the save";
        }
        if (after->GetSeason() == 0) {
            ++sawOld;
            EXPECT_TRUE(after->IsGradeB());
            // The finished season whole: its last day, whose play item ends the season again.
            EXPECT_FALSE(after->GoToNextMatchDay());
        } else {
            ++sawNew;
            EXPECT_EQ(after->GetSeason(), 1);
            EXPECT_EQ(after->GetCurDate().week, 0);
            std::vector<uint16_t> all = Ids(after->GetTeamSorted(CCalendar::MATCH_LEAGUE));
            const std::vector<uint16_t> other = OtherDivision(*after);
            all.insert(all.end(), other.begin(), other.end());
            EXPECT_EQ(all.size(), 32u);
            EXPECT_TRUE(Distinct(all));
        }
    }
    // The kill before the save found the finished season.
    EXPECT_GT(sawOld, 0);
    RecordProperty("next_season_found", sawNew);
    RulerRegistry::Set(18, nullptr);
}

// A release changes the career in memory only; the hub's entry save writes it together with the
// database copy. A process killed after releasing, before that save, leaves on file the footballer in
// the squad and the money as they were.
TEST_F(CareerTest, AReleaseKilledBeforeTheHubsSaveLeavesTheSquadAndTheMoney) {
    RegisterCareerRulers();
    m_t.EnterTournament(18);
    ASSERT_TRUE(m_t.NewTournament());
    m_t.InitTournament(kMasterClub);
    CMasterLeague* c = GetMasterLeague();
    ASSERT_NE(c, nullptr);
    c->AddMoney(5000);
    ASSERT_TRUE(m_t.SaveTournament());
    std::vector<uint16_t> squad;
    CDataBase::GetTeamPlayIDs(kMasterClub, squad);
    ASSERT_GT(squad.size(), 16u);
    const uint16_t id = squad.back();
    const int money = c->GetMoney();
    ASSERT_EQ(c->CheckRelease(id), CMasterLeague::kTransferAllowed);

    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeFds[0]);
        CMasterLeague* career = GetMasterLeague();
        char mark = career && career->ReleasePlayer(id) ? 'r' : 'x';
        if (write(pipeFds[1], &mark, 1) != 1)
            _exit(4);
        pause();
        _exit(0);
    }
    close(pipeFds[1]);
    char mark = 0;
    ASSERT_EQ(read(pipeFds[0], &mark, 1), 1);
    EXPECT_EQ(mark, 'r');
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    ASSERT_TRUE(WIFSIGNALED(status));

    // What the file holds now, read as the game reads it at start-up.
    m_t.ExitTournament();
    ASSERT_EQ(m_t.SaveStartUpCheck(), CTournament::kSaveLoaded);
    m_t.EnterTournament(18);
    ASSERT_TRUE(m_t.LoadTournament());
    CMasterLeague* after = GetMasterLeague();
    ASSERT_NE(after, nullptr);
    std::vector<uint16_t> kept;
    CDataBase::GetTeamPlayIDs(kMasterClub, kept);
    EXPECT_EQ(kept, squad);
    EXPECT_FALSE(Has(m_t.GetDataBase().freePlayers, id));
    EXPECT_EQ(after->GetMoney(), money);
    RulerRegistry::Set(18, nullptr);
}
