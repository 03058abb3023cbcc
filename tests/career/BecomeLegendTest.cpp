// The single-player career: its five competitions, the first season's team draws for every league and
// nation, the match-day walk, the calendar rows, the hooks that book the hero's matches, match comments
// and weather, the created footballer's record, and the competition tool's season.
#include "tests/support/BuildPaths.h"
#include "tests/career/CareerTestSupport.h"

#include "career/BecomeLegend.h"
#include "career/CareerRulers.h"
#include "data/DataBase.h"
#include "data/TeamGroup.h"
#include "data/rulers/ChampionRuler.h"
#include "data/rulers/CupRuler.h"
#include "data/rulers/FriendlyRuler.h"
#include "data/rulers/LeagueCupRuler.h"
#include "data/rulers/LeagueRuler.h"
#include "tools/competition/HeroRun.h"
#include "data/ResultGoals.h"

#include <algorithm>
#include <fstream>
#include <set>
#include <string>

namespace {

// Club 83 opens the first division of league choice 5. League types are numbered one above the
// choices, so careers with this club are started with type 6.
constexpr unsigned short kLegendClub = 83;
constexpr int kLegendNation = 5;

// A career whose date and season a test can place.
class CDatedHero : public CBecomeLegend {
public:
    // Moves the calendar position and nothing else: no day is played, no round advances and no
    // record is booked. Tests can therefore jump to a day, or back to one, with the records left
    // as they were.
    void SetDate(MatchDate d) {
        m_week = d.week;
        m_matchDay = d.matchDay;
    }
    // Changes only the season number. No record is added for the seasons skipped, which the
    // kept-window test relies on.
    void SetSeason(int s) { m_year = s; }
};

// A hero of the nation, registered as the creation screens would, and his career in league type t.
void StartCareer(CBecomeLegend& c, int nation, int leagueType, unsigned short club) {
    // Init takes a league type and a club but no nation, so the hero has to be registered first;
    // the national side and its player list are built from his nation.
    HeroRun::RegisterHero(c, nation);
    // A failed ASSERT leaves only this helper, not the calling test, so the caller's own checks
    // still run and fail after it.
    ASSERT_TRUE(c.Init(leagueType, club)) << leagueType << " " << club << " " << nation;
}

} // namespace

TEST_F(CareerTest, TheRegistryMakesTheCareerOfFiveCompetitions) {
    // The makers must be in the registry before the tournament is entered, because NewTournament
    // can only build a career whose type is registered.
    RegisterCareerRulers();
    m_t.EnterTournament(19);
    ASSERT_TRUE(m_t.NewTournament());
    CBecomeLegend* c = GetBecomeLegend();
    ASSERT_NE(c, nullptr);
    // The tournament holds one kind of career at a time, so the other accessor answers null while
    // this one is running.
    EXPECT_EQ(GetMasterLeague(), nullptr);
    EXPECT_EQ(+c->GetCLType(), 19);
    EXPECT_NE(dynamic_cast<CLeagueRuler*>(c->GetTypeRuler(CCalendar::MATCH_LEAGUE)), nullptr);
    EXPECT_NE(dynamic_cast<CLeagueCupRuler*>(c->GetTypeRuler(CCalendar::MATCH_LEAGUE_CUP)), nullptr);
    EXPECT_NE(dynamic_cast<CChampionRuler*>(c->GetTypeRuler(CCalendar::MATCH_CHAMPIONS_CUP)), nullptr);
    EXPECT_NE(dynamic_cast<CFriendlyRuler*>(c->GetTypeRuler(CCalendar::MATCH_FRIENDLY)), nullptr);
    EXPECT_NE(dynamic_cast<CCupRuler*>(c->GetTypeRuler(CCalendar::MATCH_NATIONAL_CUP)), nullptr);
    EXPECT_EQ(+c->GetTypeRuler(CCalendar::MATCH_NONE), nullptr);
    // Week 51 day 1 is the last slot of the calendar (51 * 2 + 1 = 103). As national rows count
    // only after the call-up slot, a new hero takes part in none of them.
    EXPECT_EQ(+c->GetCallUpDate().week, 51);
    EXPECT_EQ(+c->GetCallUpDate().matchDay, 1);
    // A new career saves automatically; the setting answers what it was set to.
    EXPECT_TRUE(c->GetAutoSave());
    c->SetAutoSave(false);
    EXPECT_FALSE(c->GetAutoSave());
    c->SetAutoSave(true);
    EXPECT_TRUE(c->GetAutoSave());
    HeroRun::RegisterHero(*c, kLegendNation);
    // Only the club is passed here. The league type comes from the club's id, 83 giving type 6,
    // and the hero's league choice is that type less one, 5.
    m_t.InitTournament(kLegendClub);
    EXPECT_EQ(+c->GetMyTeamId(), kLegendClub);
    EXPECT_EQ(+c->GetLeagueType(), 6);
    EXPECT_EQ(+c->GetHero().GetLeagueChoice(), 5);
    // Leaving the tournament takes the career away from GetBecomeLegend, so c is not used after
    // this call.
    m_t.ExitTournament();
    EXPECT_EQ(GetBecomeLegend(), nullptr);
    // The registry is static and outlives the test fixture's objects, so both entries are emptied
    // by hand; otherwise later tests would start with makers left over from this one.
    RulerRegistry::Set(18, nullptr);
    RulerRegistry::Set(19, nullptr);
}

// Every league choice and every nation: a league of 20 with the club, a league cup of those 20 and 12
// more, a champions' cup of 32 with the club in which no group holds two clubs of one league, 8
// friendly opponents before the nation, one record of each kind and the first season's player lists.
TEST_F(CareerTest, InitDrawsTheFirstSeasonForEveryLeagueAndNation) {
    // The first divisions of the league choices 5-14: first id and size.
    const int kGroups[10][2] = {{83, 20},  {127, 20}, {169, 20}, {211, 20}, {251, 18},
                                {287, 16}, {303, 20}, {323, 20}, {343, 16}, {359, 18}};
    // The table's row is the choice less 5, and further down the league type less 6, since type is
    // choice plus one.
    for (int choice = 5; choice <= 14; ++choice) {
        EXPECT_EQ(ITeamGroup::GetGradeAGroupStart(choice), kGroups[choice - 5][0]) << choice;
        EXPECT_EQ(ITeamGroup::GetGradeAGroupCount(choice), kGroups[choice - 5][1]) << choice;
    }
    for (int nation = 0; nation < CBecomeLegend::kNationCount; ++nation) {
        // Types cycle through 6 to 15 while the club moves up to six places into its division,
        // which stays inside even the smallest division of 16. Nation 23 gives type 6 + 3 = 9 and
        // club 211 + 2 = 213.
        const int type = 6 + nation % 10;
        const unsigned short club = static_cast<unsigned short>(kGroups[type - 6][0] + nation % 7);
        const std::string where = "nation " + std::to_string(nation) + " type " + std::to_string(type);
        // A new career for each nation, so nothing drawn for one can leak into the next.
        CBecomeLegend c;
        StartCareer(c, nation, type, club);
        ASSERT_EQ(CTeamGroup::GetLeagueTypeFromeId(club), type) << where;

        std::vector<uint16_t> league = Ids(c.GetTeamSorted(CCalendar::MATCH_LEAGUE));
        // The size is 20 even where the first division is smaller. League choice 10 has 16 clubs,
        // so at least four of its league come from outside that division.
        EXPECT_EQ(league.size(), 20u) << where;
        EXPECT_TRUE(Distinct(league)) << where;
        EXPECT_TRUE(Has(league, club)) << where;
        std::vector<uint16_t> cup = Ids(c.GetTeamSorted(CCalendar::MATCH_LEAGUE_CUP));
        EXPECT_EQ(cup.size(), 32u) << where;
        EXPECT_TRUE(Distinct(cup)) << where;
        for (uint16_t id : league)
            EXPECT_TRUE(Has(cup, id)) << where << " club " << id;
        // The cup ruler answers its own competition type, not the career's 19.
        EXPECT_EQ(+c.GetTypeRuler(CCalendar::MATCH_LEAGUE_CUP)->GetCLType(), 27);

        std::vector<uint16_t> champions = Ids(c.GetTeamSorted(CCalendar::MATCH_CHAMPIONS_CUP));
        ASSERT_EQ(champions.size(), 32u) << where;
        EXPECT_TRUE(Distinct(champions)) << where;
        EXPECT_TRUE(Has(champions, club)) << where;
        std::set<int> leagues;
        // The sorted list is read as eight groups of four in a row: group g holds entries 4g to 4g
        // + 3, so group 2 is entries 8 to 11. Four different league types in a group mean no two
        // of its clubs share a league.
        for (size_t g = 0; g < 8; ++g) {
            std::set<int> inGroup;
            for (size_t k = 0; k < 4; ++k)
                inGroup.insert(CTeamGroup::GetLeagueTypeFromeId(champions[4 * g + k]));
            EXPECT_EQ(inGroup.size(), 4u) << where << " group " << g;
            leagues.insert(inGroup.begin(), inGroup.end());
        }
        // The 32 places are shared by exactly eight leagues, and the hero's own league has to be
        // one of them.
        EXPECT_EQ(leagues.size(), 8u) << where;
        EXPECT_TRUE(leagues.count(type)) << where;

        std::vector<uint16_t> friendlies = Ids(c.GetTeamSorted(CCalendar::MATCH_FRIENDLY));
        ASSERT_EQ(friendlies.size(), 9u) << where;
        EXPECT_TRUE(Distinct(friendlies)) << where;
        // The hero's nation is stored last, after its eight opponents. Being distinct as well, the
        // list cannot contain the nation as its own opponent.
        EXPECT_EQ(friendlies.back(), nation) << where;
        for (uint16_t id : friendlies)
            EXPECT_LT(+id, 74) << where;
        EXPECT_EQ(+c.GetTypeRuler(CCalendar::MATCH_NATIONAL_CUP)->GetMyTeamId(), nation) << where;

        EXPECT_EQ(+c.GetSeason(), 0);
        EXPECT_EQ(+c.GetCurDate().week, 0);
        EXPECT_EQ(+c.GetCurDate().matchDay, 0);
        EXPECT_EQ(+c.GetYearRecrods(0).row.teamId, club) << where;
        EXPECT_EQ(+c.GetYearRecrodsNational(0).row.teamId, nation) << where;
        EXPECT_EQ(+c.GetYearRecrods(0).leagueType, type) << where;
        EXPECT_EQ(+c.GetAllHeroRecrodsClub().size(), 1u);
        EXPECT_EQ(+c.GetAllHeroRecrodsNational().size(), 1u);
        // The club record carries the club in both id fields. The national record keeps the club
        // in clubId and puts the nation in nationalId, so code telling the two apart must look at
        // nationalId.
        EXPECT_EQ(+c.GetYearHeroRecrodsClub(0).clubId, club);
        EXPECT_EQ(+c.GetYearHeroRecrodsClub(0).nationalId, club);
        EXPECT_EQ(+c.GetYearHeroRecrodsNational(0).clubId, club);
        EXPECT_EQ(+c.GetYearHeroRecrodsNational(0).nationalId, nation);
        // The club list begins without the hero, just the squad of the database. The national list
        // below has one entry more: the hero, placed at the back with a starting rating of 550.
        EXPECT_EQ(+c.GetClubPlayers().size(), static_cast<size_t>(CDataBase::GetTeamPlayerCount(club))) << where;
        const std::vector<PlayerGoalAssist>& national = c.GetNationalPlayers();
        ASSERT_EQ(national.size(), static_cast<size_t>(CDataBase::GetTeamPlayerCount(nation)) + 1) << where;
        EXPECT_EQ(+national.back().playerId, kCreatedPlayerId);
        EXPECT_EQ(+national.back().rating, 550);
        EXPECT_EQ(+c.GetPlayerYearRecordNational(0).size(), national.size());
    }
}

// Dates are compared as one slot number, week * 2 + matchDay, so week 10 day 1 is slot 21. This
// makes "the next day" a plain plus one, also across the end of a week.
TEST_F(CareerTest, TheWalkVisitsEveryDayStopsOnUnplayedHeroMatchesAndEnds) {
    CDatedHero c;
    StartCareer(c, kLegendNation, 6, kLegendClub);
    const MatchDate day = FirstDateOf(c, CCalendar::MATCH_LEAGUE);
    c.SetDate(day);
    ASSERT_TRUE(c.HasMyMatch());
    // The call answers true without moving, because the hero's match of this day is still
    // unplayed. True therefore means that the season goes on, not that the date has changed.
    EXPECT_TRUE(c.GoToNextMatchDay());
    EXPECT_EQ(+c.GetCurDate().week * 2 + c.GetCurDate().matchDay, day.week * 2 + day.matchDay);
    HeroRun::PlayHeroMatch(c);
    // With the match played, the same call moves on by exactly one slot, even if that slot holds
    // no match for the hero.
    EXPECT_TRUE(c.GoToNextMatchDay());
    EXPECT_EQ(+c.GetCurDate().week * 2 + c.GetCurDate().matchDay, day.week * 2 + day.matchDay + 1);

    // From the first day every day is visited once, in order, up to week 51 day 1.
    c.SetDate(MatchDate{0, 0});
    int expected = 0, days = 0;
    // The bound of 400 only keeps a walk that never ends from hanging the test; a season has 104
    // slots.
    for (; days < 400; ++days) {
        ASSERT_EQ(c.GetCurDate().week * 2 + c.GetCurDate().matchDay, expected);
        // PlayDay answers false on the last slot, before expected is raised, so expected stays at
        // the slot where the walk stopped.
        if (!HeroRun::PlayDay(c))
            break;
        ++expected;
    }
    EXPECT_EQ(expected, 103);
    // At the end of the season the walk answers false and leaves the date where it is.
    EXPECT_FALSE(c.GoToNextMatchDay());
    EXPECT_EQ(+c.GetCurDate().week, 51);
    EXPECT_EQ(+c.GetCurDate().matchDay, 1);
    // The hero played every league round.
    EXPECT_EQ(+c.CurrentHeroRecord(false).appearances, c.MatchTimeCount());
    const TeamSortItemEx r = c.GetYearRecrods(0);
    // Twenty clubs meeting home and away give 19 * 2 = 38 league matches. The comparison is "at
    // least" because the club's row also takes in its cup matches.
    EXPECT_GE(+r.row.won + r.row.drawn + r.row.lost, 38);
}

TEST_F(CareerTest, CalendarRowsAndNationalDaysFollowTheCallUp) {
    CDatedHero c;
    StartCareer(c, kLegendNation, 7, 127);
    std::vector<CalendarItem> rows = c.GetCalendarItems();
    // Fifty-two weeks of two match days each, with a row for every slot whether or not it has a
    // match.
    ASSERT_EQ(rows.size(), 104u);
    int national = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Undoes the slot number: row 41 is week 41 / 2 = 20, day 41 % 2 = 1.
        const MatchDate d{static_cast<int>(i / 2), static_cast<int>(i % 2)};
        EXPECT_EQ(+rows[i].matchType, c.GetCalendarType(d)) << i;
        if (rows[i].matchType == CCalendar::MATCH_FRIENDLY || rows[i].matchType == CCalendar::MATCH_NATIONAL_CUP) {
            ++national;
            // The call-up date still stands at the calendar's last slot, so national days are
            // listed with their competition but the hero has no part in them.
            EXPECT_EQ(+rows[i].takingPart, 0) << i;
            c.SetDate(d);
            EXPECT_FALSE(c.HasMyMatch()) << i;
        }
        if (rows[i].matchType == CCalendar::MATCH_LEAGUE) {
            EXPECT_EQ(+rows[i].takingPart, 1);
            EXPECT_NE(+rows[i].opponent, 0);
            EXPECT_TRUE(rows[i].myMatch.home == 127 || rows[i].myMatch.away == 127) << i;
        }
    }
    // Without this check the loop above would pass on a calendar that had no national days at all.
    ASSERT_GT(national, 0);
    // Called up after week 20 day 1: national rows of slots above 41 take part.
    c.SetCallUpDate(MatchDate{20, 1});
    // The rows are fetched again because the first vector is a copy made before the call-up date
    // changed.
    rows = c.GetCalendarItems();
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].matchType == CCalendar::MATCH_FRIENDLY || rows[i].matchType == CCalendar::MATCH_NATIONAL_CUP) {
            // The comparison is strict. Week 20 day 1 is slot 20 * 2 + 1 = 41, and a national
            // match on that very slot would still not be his.
            EXPECT_EQ(+rows[i].takingPart, i > 41 ? 1 : 0) << i;
        }
    }
    // The rows above needed only the call-up date. The hero also joins the side here, before a
    // national day is expected to be his match.
    c.GetHero().JoinNationalTeam();
    c.SetDate(FirstDateOf(c, CCalendar::MATCH_FRIENDLY));
    EXPECT_TRUE(c.HasMyMatch());
    // A day without a match answers as an empty competition and changes nothing.
    c.SetDate(FirstDateOf(c, CCalendar::MATCH_NONE));
    EXPECT_FALSE(c.HasMatch());
    EXPECT_FALSE(c.HasMyMatch());
    // A match is packed as two 16-bit team ids, so all bits set means neither half names a team.
    EXPECT_EQ(+c.GetCurMatch(), 0xFFFFFFFFu);
    EXPECT_TRUE(c.GetCurRoundMatchResults().empty());
    EXPECT_TRUE(c.GetMyMoraleEnergy().empty());
    const TeamSortItemEx before = c.GetYearRecrods(0);
    // The arguments are chosen so that they would leave a mark if booked: a 3-0 win for the hero's
    // own club, then a rating list of the full length of 60. Only the empty day can be the reason
    // nothing changes.
    c.SetCurMatchRecord(MatchResult{127, 128, 3, 0});
    c.SetPlayerScore(std::vector<unsigned short>(60, 900), false);
    c.GotoNextRound();
    c.IncRound();
    EXPECT_EQ(+c.GetYearRecrods(0).row.won, before.row.won);
    EXPECT_EQ(+c.GetRatedMatchCount(false), 0);
}

// The match reads the hero of the day's side: his club's rating, place and line-up on a club day, his
// national side's on a national day. A ban keeps him out and stops the computer's changes for him. The
// match's start begins the career's note of it afresh and counts a match for a hero who starts; coming on
// later counts it then.
TEST_F(CareerTest, TheMatchReadsTheHeroOfTheDaysSide) {
    CDatedHero c;
    StartCareer(c, kLegendNation, 6, kLegendClub);
    c.GetHero().JoinNationalTeam();
    // Each club value differs from its national counterpart: 58 and 70, 12 and 4, benched and
    // starting. Reading the wrong side therefore fails on every one of them.
    c.SetSeasonRating(false, 58);
    c.SetSeasonRating(true, 70);
    c.SetHeroSquadSlot(false, 12);
    c.SetHeroSquadSlot(true, 4);
    c.SetInLineup(false, false);
    c.SetInLineup(true, true);
    const struct {
        CCalendar::MATCH_TYPE type;
        bool national;
        int standing, member;
        bool starts;
    } days[] = {
        {CCalendar::MATCH_LEAGUE, false, 58, 12, false},
        {CCalendar::MATCH_CHAMPIONS_CUP, false, 58, 12, false},
        {CCalendar::MATCH_FRIENDLY, true, 70, 4, true},
    };
    for (const auto& d : days) {
        SCOPED_TRACE(d.type);
        c.SetDate(FirstDateOf(c, d.type));
        ASSERT_EQ(c.GetCurMatchType(), d.type);
        // The checks go through the interface that the match uses, so they cover what it sees
        // rather than the career's own accessors.
        IMatchCareerHero& hero = c;
        EXPECT_EQ(hero.HeroStanding(), d.standing);
        EXPECT_EQ(hero.HeroSquadMember(), d.member);
        EXPECT_EQ(hero.HeroStarts(), d.starts);
        EXPECT_FALSE(hero.HeroSubstitutionsStopped());
        const int up = hero.HeroUpSlot();
        EXPECT_TRUE(up >= 1 && up <= 10) << up;
        // The ban overrides the line-up flag without changing it: once it is lifted below, the
        // friendly's hero starts again.
        c.SetHeroBenched(true);
        EXPECT_FALSE(hero.HeroStarts()) << "banned";
        EXPECT_TRUE(hero.HeroSubstitutionsStopped()) << "banned";
        c.SetHeroBenched(false);

        // The counters run on through the whole loop, so each day is measured against the values
        // it began with.
        const int matches = c.MatchTimeCount();
        const int own = +c.CurrentHeroRecord(d.national).appearances;
        const int other = +c.CurrentHeroRecord(!d.national).appearances;
        // A note left over from an earlier match, there to be wiped by BeginHeroMatch.
        c.GetMatchCommentData().goals = 2;
        hero.BeginHeroMatch(hero.HeroStarts());
        EXPECT_EQ(+c.GetMatchCommentData().goals, 0);
        EXPECT_EQ(+c.GetMatchCommentData().benched, d.starts ? 0 : 1);
        EXPECT_EQ(c.MatchTimeCount(), matches + (d.starts ? 1 : 0));
        EXPECT_EQ(+c.CurrentHeroRecord(d.national).appearances, own + (d.starts ? 1 : 0));
        // This adds one each time it is called, with no check whether the start was already
        // counted. A hero who started ends two up here, so the caller must call it only for a hero
        // who comes on later.
        hero.CountHeroAppearance();
        EXPECT_EQ(c.MatchTimeCount(), matches + (d.starts ? 2 : 1));
        EXPECT_EQ(+c.CurrentHeroRecord(d.national).appearances, own + (d.starts ? 2 : 1));
        // The match counter is shared by both sides, but the appearance goes to the record of the
        // day's side alone.
        EXPECT_EQ(+c.CurrentHeroRecord(!d.national).appearances, other);
    }
}

TEST_F(CareerTest, TheHooksBookTheHerosMatchesOnTheirSide) {
    CDatedHero c;
    StartCareer(c, kLegendNation, 6, kLegendClub);
    c.SetDate(FirstDateOf(c, CCalendar::MATCH_LEAGUE));
    // The low 16 bits are the home team and the high 16 bits the away team. Home 83 against away
    // 90 would be 90 * 65536 + 83 = 5898323.
    const uint32_t pair = c.GetCurMatch();
    const uint16_t home = static_cast<uint16_t>(pair & 0xFFFF), away = static_cast<uint16_t>(pair >> 16);
    // The draw decides who is at home, so scores, goals and ratings below are placed by this flag
    // and the expected numbers hold either way.
    const bool clubHome = home == kLegendClub;
    // Cards: the club record sums the club's rows of its three competitions.
    c.GetTypeRuler(CCalendar::MATCH_LEAGUE)->GetMyTeamItem().yellowCards = 2;
    c.GetTypeRuler(CCalendar::MATCH_LEAGUE_CUP)->GetMyTeamItem().yellowCards = 3;
    c.GetTypeRuler(CCalendar::MATCH_CHAMPIONS_CUP)->GetMyTeamItem().redCards = 1;
    // A 2-0 win for the club, at home or away. The cards are set beforehand so that the record
    // read afterwards can include them: 2 + 3 yellow and 1 red.
    c.SetCurMatchRecord(MatchResult{home, away, static_cast<int16_t>(clubHome ? 2 : 0),
                                    static_cast<int16_t>(clubHome ? 0 : 2)});
    TeamSortItemEx club = c.GetYearRecrods(0);
    EXPECT_EQ(+club.row.won, 1);
    EXPECT_EQ(+club.row.goalsFor, 2);
    EXPECT_EQ(+club.row.goalsAgainst, 0);
    EXPECT_GE(+club.row.yellowCards, 5);
    EXPECT_EQ(+club.row.redCards, 1);
    EXPECT_EQ(+c.GetYearRecrodsNational(0).row.won + c.GetYearRecrodsNational(0).row.lost, 0);

    // The hero scores twice and sets one up on his side; the other side's entries are not his.
    MatchStatisticsInfo info;
    // Each entry is scorer, then assistant, with index 0 for the home side and 1 for the away
    // side. The hero has two goals without an assistant, and the third goal gives him his one
    // assist.
    info.goals[clubHome ? 0 : 1] = {{kCreatedPlayerId, kNoPlayer}, {kCreatedPlayerId, kNoPlayer},
                                    {c.GetClubPlayers()[0].playerId, kCreatedPlayerId}};
    // Had the other side's entry been counted too, the hero would stand at 3 goals and 2 assists.
    info.goals[clubHome ? 1 : 0] = {{kCreatedPlayerId, kCreatedPlayerId}};
    c.SetCurMatchStatisticsInfo(info);
    EXPECT_EQ(+c.CurrentHeroRecord(false).goals, 2);
    EXPECT_EQ(+c.CurrentHeroRecord(false).assists, 1);
    EXPECT_EQ(+c.CurrentHeroRecord(true).goals, 0);
    EXPECT_EQ(+c.GetMatchCommentData().goals, 2);
    EXPECT_EQ(+c.GetMatchCommentData().assists, 1);
    EXPECT_EQ(+c.GetClubPlayers()[0].goals, 1);

    // Ratings: the first match's stored as given, the second's the integer mean.
    std::vector<unsigned short> ratings(60, 0);
    // The 60 ratings are two halves of 30, home first and away second. Only the half of the hero's
    // club is filled, so reading the wrong half would give 0.
    for (size_t i = 0; i < 30; ++i)
        ratings[clubHome ? i : 30 + i] = 701;
    c.SetPlayerScore(ratings, false);
    EXPECT_EQ(+c.GetClubPlayers()[0].rating, 701);
    for (size_t i = 0; i < 30; ++i)
        ratings[clubHome ? i : 30 + i] = 600;
    c.SetPlayerScore(ratings, false);
    // (701 + 600) / 2 is 650.5, and the half is dropped. The number of rated matches is what tells
    // a first rating from one to be averaged.
    EXPECT_EQ(+c.GetClubPlayers()[0].rating, 650);
    EXPECT_EQ(+c.GetRatedMatchCount(false), 2);
    EXPECT_EQ(+c.GetNationalPlayers()[0].rating, 550);
    // A list shorter than both squads is refused.
    c.SetPlayerScore(std::vector<unsigned short>(59, 900), false);
    EXPECT_EQ(+c.GetClubPlayers()[0].rating, 650);
    EXPECT_EQ(+c.GetRatedMatchCount(false), 2);

    // A result between two other clubs changes no record.
    c.SetCurMatchRecord(MatchResult{300, 301, 5, 0});
    EXPECT_EQ(+c.GetYearRecrods(0).row.won, 1);
    EXPECT_EQ(+c.GetYearRecrods(0).row.goalsFor, 2);

    // A 1-1 draw the club wins on penalties 4-3 counts as won, with one goal each way: the shoot-out's
    // kicks are no goals of the record.
    c.SetCurMatchRecord(MatchResult{home, away, ResultGoals::Stored(1, clubHome ? 4 : 3),
                                    ResultGoals::Stored(1, clubHome ? 3 : 4)});
    EXPECT_EQ(+c.GetYearRecrods(0).row.won, 2);
    EXPECT_EQ(+c.GetYearRecrods(0).row.goalsFor, 3);
    EXPECT_EQ(+c.GetYearRecrods(0).row.goalsAgainst, 1);

    // Man of the match: trophy 24 once, with the club.
    ASSERT_FALSE(m_t.HasTrophy(24));
    c.SetManOfMatch(true);
    // The flag is set for each match, while the trophy is given once and keeps the team it was
    // first won with.
    EXPECT_TRUE(c.CheckManOfMatch());
    ASSERT_TRUE(m_t.HasTrophy(24));
    EXPECT_EQ(m_t.GetTrophyInfo(24).TeamId(), kLegendClub);
    c.GetHero().JoinNationalTeam();
    c.SetDate(FirstDateOf(c, CCalendar::MATCH_FRIENDLY));
    // Winning it again on a national day must not replace the club on the trophy with the nation.
    c.SetManOfMatch(true);
    EXPECT_EQ(m_t.GetTrophyInfo(24).TeamId(), kLegendClub);
    c.SetManOfMatch(false);
    EXPECT_FALSE(c.CheckManOfMatch());

    // A national result: only the national record.
    c.SetCurMatchRecord(MatchResult{kLegendNation, static_cast<uint16_t>(c.GetCurMatch() >> 16), 1, 1});
    EXPECT_EQ(+c.GetYearRecrodsNational(0).row.drawn, 1);
    EXPECT_EQ(+c.GetYearRecrods(0).row.drawn, 0);
}

// A nation of 30 carries the hero as a 31st entry: only the 30 rated places change.
TEST_F(CareerTest, ANationOfThirtyRatesItsThirtyPlaces) {
    SDataBase& db = m_t.GetDataBase();
    std::vector<uint16_t> donors;
    CDataBase::GetTeamPlayIDs(200, donors);
    // The nation's empty roster slots are filled with players of team 200, so that the squad
    // reaches the full 30. This has to happen before the career starts, because Init takes the
    // national list from the database.
    for (size_t slot = 0; slot < kRosterSlots && !donors.empty(); ++slot)
        if (db.rosters[kLegendNation][slot] == kNobodyId) {
            db.rosters[kLegendNation][slot] = donors.back();
            donors.pop_back();
        }
    // The player count is stored apart from the slots and does not follow from filling them.
    db.teams[kLegendNation].SetPlayerCount(kRosterSlots);
    ASSERT_EQ(CDataBase::GetTeamPlayerCount(kLegendNation), 30);
    CDatedHero c;
    StartCareer(c, kLegendNation, 6, kLegendClub);
    ASSERT_EQ(c.GetNationalPlayers().size(), 31u);
    c.GetHero().JoinNationalTeam();
    c.SetDate(FirstDateOf(c, CCalendar::MATCH_FRIENDLY));
    ASSERT_TRUE(c.HasMyMatch());
    // All 60 ratings are equal, so the outcome is the same whether the nation plays at home or
    // away.
    c.SetPlayerScore(std::vector<unsigned short>(60, 800), true);
    for (size_t i = 0; i < 30; ++i)
        EXPECT_EQ(+c.GetNationalPlayers()[i].rating, 800) << i;
    // The hero's index 30 lies past his side's 30 ratings. At home it would read the opponent's
    // first rating, and away it would read element 60, beyond the end of the list, so his entry
    // has to be left out.
    EXPECT_EQ(+c.GetNationalPlayers()[30].rating, 550);
    EXPECT_EQ(+c.GetRatedMatchCount(true), 1);
    EXPECT_EQ(+c.GetRatedMatchCount(false), 0);
}

TEST_F(CareerTest, MatchCommentsByGoalsBenchAndResult) {
    struct Case {
        int goals, assists, benched, notWon, index, storedGoals, storedAssists;
    };
    // The index is 6 * goals + 2 * benched + notWon, with goals capped at 3: four goals from the
    // bench in a win give 18 + 2 + 0 = 20. Assists have no part in it. In the last row benched 9
    // counts as 1 and notWon -3 as 0, giving 6 + 2 = 8.
    const Case kCases[] = {
        {0, 0, 0, 0, 0, 0, 0},  {0, 2, 0, 1, 1, 0, 2},  {0, 0, 1, 0, 2, 0, 0},  {1, 0, 0, 0, 6, 1, 0},
        {1, 0, 1, 1, 9, 1, 0},  {2, 1, 0, 0, 12, 2, 1}, {3, 0, 0, 1, 19, 3, 0}, {4, 5, 1, 0, 20, 3, 3},
        {7, 0, 1, 1, 21, 3, 0}, {1, 0, 9, -3, 8, 1, 0},
    };
    CBecomeLegend c;
    for (const Case& k : kCases) {
        c.GetMatchCommentData() = MatchCommentData{0, k.goals, k.assists, k.benched, k.notWon};
        // This call also writes the capped goals and assists back into the data, so it has to come
        // before the two checks below: 4 goals and 5 assists are both stored as 3.
        EXPECT_EQ(+c.GetMatchCommentIndex(), k.index) << k.goals << " " << k.benched << " " << k.notWon;
        EXPECT_EQ(+c.GetMatchCommentData().goals, k.storedGoals);
        EXPECT_EQ(+c.GetMatchCommentData().assists, k.storedAssists);
    }
    // Every comment has its wording in all seven languages.
    const std::string textDir = std::string(ELEVEN_DB_SOURCES) + "/../text/";
    for (const char* lang : {"en", "br", "cn", "de", "fr", "it", "sp"}) {
        std::ifstream in(textDir + lang + ".txt");
        ASSERT_TRUE(in) << lang;
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        for (int i = 0; i < CBecomeLegend::kCommentCount; ++i) {
            // A text's id is both its line in the file, counted from 0, and the number that opens
            // that line before a tab. A line inserted or lost in one language therefore shifts
            // every later text and is caught here.
            const int id = CBecomeLegend::kCommentTextBase + i;
            ASSERT_LT(static_cast<size_t>(id), lines.size());
            const std::string prefix = std::to_string(id) + "\t";
            EXPECT_EQ(lines[static_cast<size_t>(id)].rfind(prefix, 0), 0u) << lang << " " << id;
            // More than eight bytes must follow the tab, so an entry with its number but no real
            // wording fails.
            EXPECT_GT(lines[static_cast<size_t>(id)].size(), prefix.size() + 8) << lang << " " << id;
        }
    }
}

TEST_F(CareerTest, WeatherAndDayNightPickTheirOddsByCompetitionLeagueAndWeek) {
    using T = CCalendar;
    struct Case {
        T::MATCH_TYPE type;
        int league, week, fine, rain;
    };
    // Fine and rain need not add up to 100; the first row leaves 5. The odds change with the week
    // inside one league: type 7 has 50 and 45 in week 29, then 65 and 35 from week 30.
    const Case kCases[] = {
        {T::MATCH_LEAGUE, 6, 0, 70, 25},         {T::MATCH_LEAGUE, 6, 17, 50, 40},
        {T::MATCH_LEAGUE_CUP, 7, 29, 50, 45},    {T::MATCH_LEAGUE, 7, 30, 65, 35},
        {T::MATCH_LEAGUE, 8, 51, 70, 30},        {T::MATCH_LEAGUE_CUP, 9, 16, 75, 25},
        {T::MATCH_LEAGUE, 10, 20, 60, 25},       {T::MATCH_LEAGUE, 11, 40, 60, 35},
        {T::MATCH_LEAGUE, 12, 20, 80, 20},       {T::MATCH_LEAGUE, 13, 0, 60, 40},
        {T::MATCH_LEAGUE_CUP, 15, 45, 60, 40},   {T::MATCH_LEAGUE, 16, 10, 75, 25},
        {T::MATCH_LEAGUE, 17, 10, 70, 25},       {T::MATCH_CHAMPIONS_CUP, 12, 20, 60, 30},
        {T::MATCH_CHAMPIONS_CUP, 6, 40, 60, 35}, {T::MATCH_FRIENDLY, 8, 5, 50, 30},
        {T::MATCH_NATIONAL_CUP, 8, 25, 80, 20},  {T::MATCH_NONE, 6, 45, 80, 20},
    };
    for (const Case& k : kCases) {
        CBecomeLegend::WeatherOdds odds = CBecomeLegend::GetWeatherOdds(k.type, k.league, k.week);
        EXPECT_EQ(+odds.fine, k.fine) << k.type << " " << k.league << " " << k.week;
        EXPECT_EQ(+odds.rain, k.rain) << k.type << " " << k.league << " " << k.week;
    }
    EXPECT_EQ(CBecomeLegend::GetDayNightThreshold(T::MATCH_LEAGUE), 40);
    EXPECT_EQ(CBecomeLegend::GetDayNightThreshold(T::MATCH_LEAGUE_CUP), 5);
    EXPECT_EQ(CBecomeLegend::GetDayNightThreshold(T::MATCH_CHAMPIONS_CUP), 5);
    EXPECT_EQ(CBecomeLegend::GetDayNightThreshold(T::MATCH_FRIENDLY), 50);
    EXPECT_EQ(CBecomeLegend::GetDayNightThreshold(T::MATCH_NATIONAL_CUP), 65);
    // A day without a match has no case of its own here and answers like the national cup; its
    // weather row above likewise has odds of 80 and 20.
    EXPECT_EQ(CBecomeLegend::GetDayNightThreshold(T::MATCH_NONE), 65);

    // The draws use the odds of the current day.
    CDatedHero c;
    StartCareer(c, kLegendNation, 12, 303);
    for (T::MATCH_TYPE type : {T::MATCH_LEAGUE, T::MATCH_CHAMPIONS_CUP, T::MATCH_FRIENDLY}) {
        const MatchDate d = FirstDateOf(c, type);
        c.SetDate(d);
        const CBecomeLegend::WeatherOdds odds = CBecomeLegend::GetWeatherOdds(type, 12, d.week);
        for (unsigned seed = 1; seed <= 40; ++seed) {
            // The expected values are drawn from the same seed and in the same order, weather
            // first and then day or night. Since both use the one rand sequence, swapping the
            // calls or adding a draw between them would break the match.
            srand(seed);
            const int expected = GetWeatherRandom(static_cast<unsigned char>(odds.fine), static_cast<unsigned char>(odds.rain));
            const int expectedNight = GetDayNightRandom(static_cast<unsigned char>(CBecomeLegend::GetDayNightThreshold(type)));
            srand(seed);
            EXPECT_EQ(+c.GetWeather(), expected) << type << " " << seed;
            EXPECT_EQ(+c.GetDayNight(), expectedNight) << type << " " << seed;
        }
    }
}

TEST_F(CareerTest, TheCreatedFootballersTablesAndRecord) {
    // A single position bit becomes a table index, and not in bit order: 4096 gives 9 while 1024
    // gives 10. Bits 8 and 16384, no bit, and a mix such as 3 all give 0, the same answer as bit
    // 1, so 0 alone does not tell them apart.
    const int kRows[][2] = {{1, 0},    {2, 1},     {4, 2},     {16, 3},  {32, 4},   {64, 5},   {128, 6},
                            {256, 7},  {512, 8},   {4096, 9},  {1024, 10}, {2048, 11}, {8192, 12}, {32768, 12},
                            {8, 0},    {16384, 0}, {0, 0},     {3, 0}};
    for (const auto& r : kRows)
        EXPECT_EQ(CBecomeLegendPlayer::ConvertPosInDifferentTable(r[0]), r[1]) << r[0];
    // The columns are slot, ability and base ability. Slots 14 and 21 keep their own number as the
    // ability, and -1 marks a slot with no base ability, which must not be used as an index.
    const int kSlots[][3] = {{0, 0, 0}, {1, 1, 1}, {2, 6, 5},  {3, 8, -1},  {7, 5, 2},   {9, 2, 6},
                             {10, 4, 4}, {12, 3, 3}, {13, 7, 7}, {14, 14, -1}, {21, 21, -1}};
    for (const auto& s : kSlots) {
        EXPECT_EQ(CBecomeLegendPlayer::AbilityOfSlot(s[0]), s[1]) << s[0];
        EXPECT_EQ(CBecomeLegendPlayer::BaseAbilityOfSlot(s[0]), s[2]) << s[0];
    }

    CBecomeLegendPlayer hero;
    EXPECT_EQ(+hero.Record().Id(), kNobodyId);
    hero.RegistPlayerName("Oskel Varrandi");
    hero.RegistPlayerNation(12);
    // Bit 3 of this byte is set before registration to show that writing the other details leaves
    // it in place.
    const_cast<uint8_t&>(hero.Record().b[25]) = 0x08;
    hero.RegistPlayerOtherInfo(180, 74, 0xF3, 0x2A, 1024, 0x97, 0x15, 9, 4);
    // Looks 3 to 6 keep only the low four bits of what was passed: 0xF3 gives 3 and 0x2A gives
    // 0xA. Those two share byte 21 of the record, the second in the high half, which makes 0xA3.
    EXPECT_EQ(+hero.GetLook(3), 3);
    EXPECT_EQ(+hero.GetLook(4), 0xA);
    EXPECT_EQ(+hero.GetLook(5), 7);
    EXPECT_EQ(+hero.GetLook(6), 5);
    EXPECT_EQ(+hero.GetLook(7), 9);
    EXPECT_EQ(+hero.GetAge(), 16);
    const SPlayerExDatabase& rec = hero.Record();
    EXPECT_EQ(rec.b[8], 196);
    EXPECT_EQ(rec.b[9], 68);
    EXPECT_EQ(rec.Nationality(), 12);
    EXPECT_EQ(rec.Positions(), 1024u);
    EXPECT_EQ(rec.b[21], 0xA3);
    EXPECT_STREQ(rec.Name(), "Oskel Varrandi");
    EXPECT_EQ(rec.b[25], 0x08);
    for (uint8_t b : hero.Reserved())
        EXPECT_EQ(b, 0xD0);
    // Earned skills reach bits 0-2 and 4-7; bit 3 stays as it was.
    for (int clearBit3 = 0; clearBit3 < 2; ++clearBit3) {
        // Starting from all bits set also shows that unearned skills are cleared, not just earned
        // ones added: 0xFF ends as 0x9D, and 0x00 as 0x95.
        const_cast<uint8_t&>(hero.Record().b[25]) = clearBit3 ? 0x00 : 0xFF;
        // The seven entries go to bits 0, 1, 2, 4, 5, 6 and 7. The fourth entry therefore lands on
        // bit 4 (0x10) and the last on bit 7 (0x80).
        hero.EarnedSkills() = {1, 0, 1, 1, 0, 0, 1};
        hero.AssignSPFromArray();
        EXPECT_EQ(+hero.Record().b[25], (clearBit3 ? 0x00 : 0x08) | 0x01 | 0x04 | 0x10 | 0x80) << clearBit3;
    }
    // Each slot gets its own value, 40 plus its number, so a result shows which slot it came from.
    for (int k = 0; k < 22; ++k)
        hero.GrowthValues()[static_cast<size_t>(k)] = static_cast<uint8_t>(40 + k);
    hero.AssignAbilityFromArray();
    // Slot 2 holds 42 and feeds ability 6 as well as base ability 5, which the record keeps at
    // byte 13 + 5. Slot 13 holds 53 and is base ability 7, at byte 13 + 7.
    EXPECT_EQ(+hero.Abilities()[6], 42);
    EXPECT_EQ(+hero.Abilities()[13], 51);
    EXPECT_EQ(+hero.Record().b[13 + 5], 42);
    EXPECT_EQ(+hero.Record().b[13 + 7], 53);
}

// The database answers player 9999 with the hero while his career is the tournament's.
TEST_F(CareerTest, TheDatabaseReadsTheHeroThroughTheCareer) {
    RegisterCareerRulers();
    m_t.EnterTournament(19);
    ASSERT_TRUE(m_t.NewTournament());
    CBecomeLegend* c = GetBecomeLegend();
    ASSERT_NE(c, nullptr);
    HeroRun::RegisterHero(*c, kLegendNation);
    c->GetHero().JoinClub(kLegendClub);
    // Zeroed first, so the team id checked below can only have come from the load.
    _PlayerDataBase p{};
    m_t.LoadPlayerDataBase(kCreatedPlayerId, &p, -1);
    // The whole record is compared byte by byte: the database must hand out the career's own
    // footballer, including the club he has just joined.
    EXPECT_EQ(std::memcmp(m_t.GetPlayerInfo(kCreatedPlayerId)->b, c->GetHero().Record().b, SPlayerExDatabase::kSize), 0);
    EXPECT_EQ(m_t.GetPlayerInfo(kCreatedPlayerId)->Id(), kCreatedPlayerId);
    EXPECT_EQ(m_t.GetPlayerInfo(kCreatedPlayerId)->CurrentTeam(), kLegendClub);
    EXPECT_EQ(p.teamId, kLegendClub);
    m_t.ExitTournament();
    RulerRegistry::Set(18, nullptr);
    RulerRegistry::Set(19, nullptr);
}

// Kept seasons: with season s the records of seasons max(0, s - 19) .. s live at positions 0 ...; any
// other season answers an unused record and an empty list.
TEST_F(CareerTest, SeasonsOutsideTheKeptWindowAnswerEmptyRecords) {
    CDatedHero c;
    StartCareer(c, kLegendNation, 6, kLegendClub);
    // In season 0 only season 0 is kept: -1 lies before it, and 1 and 20 have not been played.
    for (int season : {-1, 1, 20}) {
        EXPECT_EQ(+c.GetYearRecrods(season).row.teamId, kNoTeam) << season;
        EXPECT_EQ(+c.GetYearRecrodsNational(season).row.teamId, kNoTeam) << season;
        EXPECT_EQ(+c.GetYearHeroRecrodsClub(season).clubId, -1) << season;
        EXPECT_EQ(+c.GetYearHeroRecrodsNational(season).clubId, -1) << season;
        EXPECT_TRUE(c.GetPlayerYearRecordClub(season).empty()) << season;
        EXPECT_TRUE(c.GetPlayerYearRecordNational(season).empty()) << season;
    }
    // In season 25 the first kept season is 6, at position 0.
    c.SetSeason(25);
    EXPECT_EQ(+c.FirstKeptSeason(), 6);
    EXPECT_EQ(+c.GetYearRecrods(6).row.teamId, kLegendClub);
    EXPECT_EQ(+c.GetYearHeroRecrodsClub(6).clubId, kLegendClub);
    EXPECT_EQ(+c.GetYearRecrods(5).row.teamId, kNoTeam);
    EXPECT_EQ(+c.GetYearRecrods(0).row.teamId, kNoTeam);
    // The current season still answers a list as long as the club's live one, although the jump in
    // seasons stored nothing.
    EXPECT_EQ(+c.GetPlayerYearRecordClub(25).size(), c.GetClubPlayers().size());
    EXPECT_TRUE(c.GetPlayerYearRecordClub(0).empty());
    // A write to a season that is not kept reaches no kept record.
    c.GetYearHeroRecrodsClub(3).goals = 99;
    EXPECT_EQ(+c.GetYearHeroRecrodsClub(6).goals, 0);
    EXPECT_EQ(+c.GetYearHeroRecrodsClub(3).goals, 0);
}

TEST_F(CareerTest, TheToolPlaysTheHerosFirstSeasonTheSameWayForASeed) {
    std::string first, second;
    ASSERT_EQ(HeroRun::Run(m_t, 7, kLegendClub, kLegendNation, first), CompetitionRun::kDone) << first;
    // The second run uses the same tournament object as the first, so equal output also shows that
    // the first run left nothing behind that changes the second.
    ASSERT_EQ(HeroRun::Run(m_t, 7, kLegendClub, kLegendNation, second), CompetitionRun::kDone) << second;
    EXPECT_EQ(first, second);
    // The calendar's 104 slots account for all but four of the lines.
    EXPECT_EQ(std::count(first.begin(), first.end(), '\n'), 104 + 4);
    EXPECT_NE(first.find("hero club club 83"), std::string::npos);
    std::string out;
    // Team 12 lies in the range of the nations and cannot be the hero's club, and 74 is one past
    // the last nation. Both are turned down with a result code instead of a season being played.
    EXPECT_EQ(HeroRun::Run(m_t, 7, 12, kLegendNation, out), CompetitionRun::kUnavailable);
    EXPECT_EQ(HeroRun::Run(m_t, 7, kLegendClub, 74, out), CompetitionRun::kUnavailable);
    RulerRegistry::Set(18, nullptr);
    RulerRegistry::Set(19, nullptr);
}
