// The league ruler: a season of every league type played out with computer results, the step into the
// next season, a mid-season reload, the save block and its room, and the rules a player sees (table
// order, outcomes, honours, prize money, weather, simulated cards).
#include "tests/rulers/LeagueTestSupport.h"
#include "tests/rulers/RulerTestSupport.h"

#include "core/MemoryStream.h"
#include "data/SaveFileLayout.h"
#include "data/TeamGroup.h"
#include "data/rulers/BuiltInRulers.h"
#include "data/rulers/LeagueRuler.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>

namespace {

// The using-declarations make inherited members public, so a case can set the round or rearrange
// the table directly instead of playing a season until the wanted situation happens to come up.
class LeagueProbe : public CLeagueRuler {
public:
    using CMatchRuler::m_curRound;
    using CMatchRuler::m_rounds;
    using CMatchRuler::m_teamSorted;
};

// The last two fields are expectations, not input. Start hands the ruler only the user's team and
// the type, so the ruler has to work out the division and its size by itself.
struct LeagueRulerSeason {
    const char* name;
    int type;
    unsigned short user;
    size_t teams;
    bool gradeB;
};

// One season of every league type; the two-division types in both divisions.
const LeagueRulerSeason kSeasons[] = {
    {"English A", 6, 83, 20, false},   {"English B", 6, 110, 24, true},    {"Italian A", 7, 127, 20, false},
    {"Italian B", 7, 150, 22, true},   {"Spanish A", 8, 170, 20, false},   {"Spanish B", 8, 195, 22, true},
    {"French A", 9, 211, 20, false},   {"French B", 9, 240, 20, true},     {"German A", 10, 251, 18, false},
    {"German B", 10, 275, 18, true},   {"Portuguese", 11, 290, 16, false}, {"Argentine", 12, 305, 20, false},
    {"Brazilian", 13, 330, 20, false}, {"Japanese", 15, 360, 18, false},   {"nations", 16, 5, 20, false},
};

// The user comes first and the lowest other ids follow in rising order, so user 5 gives 5, 0, 1,
// 2, 3, 4, 6 and so on up to 19. The length is tested before each id, so skipping the user's own
// id costs no place and the list still ends at twenty.
std::vector<unsigned short> NationsAround(unsigned short user) {
    std::vector<unsigned short> teams{user};
    for (unsigned short id = 0; teams.size() < 20; ++id)
        if (id != user)
            teams.push_back(id);
    return teams;
}

// Type 16 needs its list of teams handed in, while the other types find their teams from the
// user's club and the type.
void Start(CLeagueRuler& r, const LeagueRulerSeason& s) {
    if (s.type == 16) {
        std::vector<unsigned short> teams = NationsAround(s.user);
        r.InitTeams(teams, s.user, 16);
    } else {
        r.InitTeams(s.user, s.type);
    }
}

// A set drops the table order, so two seasons can be compared by membership alone. A team listed
// twice would shrink the set, so the size checks made on it catch duplicates too.
std::set<unsigned short> TeamsOf(CLeagueRuler& r) {
    std::set<unsigned short> ids;
    for (const TeamSortItem& row : r.GetTeamSorted())
        ids.insert(row.teamId);
    return ids;
}

// Every team plays every other once at home and once away, once a round; the table adds up.
void ExpectCompleteSeason(CLeagueRuler& r, size_t n) {
    // With 20 teams this is 38 rounds. A failed ASSERT leaves only this helper, so the caller has
    // to look at HasFatalFailure before it goes on.
    ASSERT_EQ(r.GetTotalRound(), 2 * (n - 1));
    ASSERT_TRUE(r.IsLastRound());
    // The pairs are ordered as home then away, so 83-101 and 101-83 are two entries and a repeated
    // venue shows up as a failed insert. Twenty teams must fill 20 * 19 = 380 of them.
    std::set<std::pair<unsigned short, unsigned short>> pairs;
    std::map<unsigned short, TeamSortItem> expected;
    int decisive = 0, drawn = 0;
    for (int round = 0; round < r.GetTotalRound(); ++round) {
        std::set<unsigned short> playing;
        for (const MatchResult& m : r.GetRoundMatchResults(round)) {
            // A fixture not yet played holds -1 goals, so this proves that the round was played
            // before its goals are counted.
            ASSERT_GE(+m.homeGoals, 0);
            ASSERT_GE(+m.awayGoals, 0);
            EXPECT_TRUE(pairs.insert({m.home, m.away}).second);
            EXPECT_TRUE(playing.insert(m.home).second && playing.insert(m.away).second) << "round " << round;
            // A second table is built from the bare results, so the ruler's own rows are checked
            // against something it did not add up itself.
            CountFixture(expected, m);
            ++(m.homeGoals == m.awayGoals ? drawn : decisive);
        }
        // Together with the insert check above, this means that nobody plays twice in a round and
        // nobody sits one out.
        EXPECT_EQ(playing, TeamsOf(r)) << "round " << round;
    }
    EXPECT_EQ(pairs.size(), n * (n - 1));
    const std::vector<TeamSortItem>& table = r.GetTeamSorted();
    ASSERT_EQ(table.size(), n);
    int points = 0, goalsFor = 0, goalsAgainst = 0;
    for (size_t i = 0; i < table.size(); ++i) {
        const TeamSortItem& row = table[i];
        const TeamSortItem& want = expected[row.teamId];
        EXPECT_EQ(+row.points, +want.points) << row.teamId;
        EXPECT_EQ(row.won + row.drawn + row.lost, static_cast<int>(2 * (n - 1))) << row.teamId;
        EXPECT_EQ(+row.won, +want.won);
        EXPECT_EQ(+row.drawn, +want.drawn);
        EXPECT_EQ(+row.goalsFor, +want.goalsFor);
        EXPECT_EQ(+row.goalsAgainst, +want.goalsAgainst);
        if (i > 0) {
            // Only a row strictly better than the one before it is an error. Rows that compare as
            // equal may stand in either order.
            EXPECT_FALSE(TeamSortItem::ValueComp(row, table[i - 1])) << "row " << i << " ranks above row " << i - 1;
        }
        points += row.points, goalsFor += row.goalsFor, goalsAgainst += row.goalsAgainst;
    }
    // A decided match hands out 3 points and a draw 1 to each side. With 100 draws among 380
    // fixtures the table must hold 280 * 3 + 100 * 2 = 1040 points.
    EXPECT_EQ(points, 3 * decisive + 2 * drawn);
    EXPECT_EQ(goalsFor, goalsAgainst);
}

// The outcome GetGameRanked must give for the user's place in the table.
int ExpectedOutcome(CLeagueRuler& r, const LeagueRulerSeason& s) {
    const std::vector<TeamSortItem>& table = r.GetTeamSorted();
    size_t i = 0;
    // If the user is missing from the table, the index stops at the table's size and the place
    // counts as one of the last two.
    while (i < table.size() && table[i].teamId != s.user)
        ++i;
    // The top two places matter only in grade B. In grade A a title still means staying in the
    // division.
    if (s.gradeB && i <= 1)
        return CLeagueRuler::kPromoted;
    // This leaves out the last two places: of 20 rows, index 17 still stays while 18 and 19 fall
    // through to the line below.
    if (i + 2 < table.size())
        return CLeagueRuler::kStays;
    // Only grade A of types 6 to 10 has a division beneath it to drop into. From grade B, or from
    // a type above 10, finishing in the last two ends the career.
    return s.gradeB || s.type > 10 ? CLeagueRuler::kCareerEnds : CLeagueRuler::kRelegated;
}

// Stepping into the next season changes a ruler in place, so copies are made through the save
// block and one finished season can be taken along several paths. The check is an EXPECT because
// ASSERT cannot be used in a function that returns a value.
std::unique_ptr<CLeagueRuler> Clone(CLeagueRuler& r) {
    auto copy = std::make_unique<CLeagueRuler>();
    EXPECT_TRUE(LoadBlock(*copy, SavedBlock(r)));
    return copy;
}

class LeagueRulers : public RulerDataTest {};

} // namespace

// Each league is played to its end and checked as a table. The outcome and the four moving teams
// are then compared with that table, and finally copies of the finished ruler are stepped into the
// next season, one in the same division and, where there are two divisions, one in the other.
TEST_F(LeagueRulers, EveryLeagueTypePlaysItsSeasonAndMovesTheStatedTeams) {
    for (const LeagueRulerSeason& s : kSeasons) {
        SCOPED_TRACE(s.name);
        // Seeding again for each league keeps its season independent of how many random numbers
        // the leagues before it used.
        srand(31);
        CLeagueRuler r;
        Start(r, s);
        ASSERT_EQ(r.IsGradeB(), s.gradeB);
        ASSERT_EQ(TeamsOf(r).size(), s.teams);
        ASSERT_TRUE(TeamsOf(r).count(s.user));
        PlayRounds(r);
        ExpectCompleteSeason(r, s.teams);
        // The ASSERTs in the helper end only the helper. Without this stop, the lines below would
        // index a table that may have the wrong size.
        if (HasFatalFailure())
            return;

        int outcome = r.GetGameRanked();
        EXPECT_EQ(outcome, ExpectedOutcome(r, s));
        EXPECT_EQ(r.IsGameOver(), outcome == CLeagueRuler::kCareerEnds);
        const std::set<unsigned short> before = TeamsOf(r);
        std::vector<GradeItem> items = r.GetUpDownGradeItems();
        // The order is fixed whichever division the user plays in: items 0 and 1 go down, items 2
        // and 3 go up. The indexes below rely on it.
        ASSERT_EQ(items.size(), 4u);
        const std::vector<TeamSortItem>& table = r.GetTeamSorted();
        std::set<unsigned short> leaving, arriving;
        if (s.gradeB) {
            // The first two go up; two grade-A teams come down.
            EXPECT_EQ(items[2].teamId, +table[0].teamId);
            EXPECT_EQ(items[3].teamId, +table[1].teamId);
            leaving = {items[2].teamId, items[3].teamId};
            arriving = {items[0].teamId, items[1].teamId};
            EXPECT_TRUE(CTeamGroup::GetCLTypeGradeATeamSet(s.type).count(items[0].teamId));
            // The two teams coming down are not in the table just played, so their points can only
            // be held to a range. The ranges do not overlap, which keeps item 0 above item 1 as
            // second-to-last above last.
            EXPECT_TRUE(items[0].points >= 27 && items[0].points <= 32);
            EXPECT_TRUE(items[1].points >= 22 && items[1].points <= 26);
        } else {
            // The last two go down (second-to-last first); two teams come up from outside.
            EXPECT_EQ(items[0].teamId, +table[s.teams - 2].teamId);
            EXPECT_EQ(items[1].teamId, +table[s.teams - 1].teamId);
            EXPECT_EQ(items[1].points, +table[s.teams - 1].points);
            // Types 11, 12, 13 and 15 take the other branch and leave both sets empty, which is
            // why the count below is 0 for them and 4 for the rest.
            if (s.type <= 10 || s.type == 16) {
                leaving = {items[0].teamId, items[1].teamId};
                arriving = {items[2].teamId, items[3].teamId};
                EXPECT_TRUE(items[2].points >= 41 && items[2].points <= 66);
                EXPECT_TRUE(items[3].points >= 37 && items[3].points <= 40);
            } else {
                // A one-division league of every club of its country: nobody changes.
                EXPECT_EQ(items[2].teamId, items[0].teamId);
                EXPECT_EQ(items[3].teamId, items[1].teamId);
            }
        }
        EXPECT_EQ(leaving.size() + arriving.size(), s.type > 10 && s.type != 16 ? 0u : 4u);
        for (unsigned short id : arriving)
            EXPECT_FALSE(before.count(id)) << id;

        // The same division next season: the stated teams swapped, the size kept.
        std::unique_ptr<CLeagueRuler> same = Clone(r);
        // The answer is asked for twice and only the second one is kept, so SameGrade has to move
        // the teams of the latest answer, whether or not asking again changes them.
        same->GetUpDownGradeItems();
        std::vector<GradeItem> sameItems = same->GetUpDownGradeItems();
        std::set<unsigned short> expectSame = before;
        // Leavers are erased in a pass of their own before arrivals are inserted. In a
        // one-division league both are the same two clubs, and erasing them last would lose them.
        for (int k = 0; k < 4; ++k) {
            bool out = s.gradeB ? k >= 2 : k < 2;
            if (out)
                expectSame.erase(sameItems[static_cast<size_t>(k)].teamId);
        }
        for (int k = 0; k < 4; ++k) {
            bool in = s.gradeB ? k < 2 : k >= 2;
            if (in)
                expectSame.insert(sameItems[static_cast<size_t>(k)].teamId);
        }
        same->SameGrade();
        EXPECT_EQ(TeamsOf(*same), expectSame);
        EXPECT_EQ(TeamsOf(*same).size(), s.teams);
        EXPECT_EQ(same->GetSeason(), r.GetSeason() + 1);
        EXPECT_EQ(same->GetCurRound(), 0);
        EXPECT_EQ(same->GetTotalRound(), 2 * (s.teams - 1));
        EXPECT_EQ(same->IsGradeB(), s.gradeB);

        // These types have no second division, so there is nothing to move up or down into.
        if (s.type > 10)
            continue;
        // Changing division: the user's team moves with the stated teams into the other division.
        std::unique_ptr<CLeagueRuler> moved = Clone(r);
        // The expected set is built from this copy's own answer rather than from the earlier
        // items, so the check does not need two rulers to name the same outside teams.
        std::vector<GradeItem> movedItems = moved->GetUpDownGradeItems();
        std::set<unsigned short> expectMoved;
        // The new division starts from its standing set in CTeamGroup. The two teams that left it
        // are taken out and the two that joined are put in, the user's club among them only if it
        // finished in a moving place.
        if (s.gradeB) {
            moved->Upgrade();
            expectMoved = CTeamGroup::GetCLTypeGradeATeamSet(s.type);
            expectMoved.erase(movedItems[0].teamId);
            expectMoved.erase(movedItems[1].teamId);
            expectMoved.insert(movedItems[2].teamId);
            expectMoved.insert(movedItems[3].teamId);
        } else {
            moved->Degrade();
            expectMoved = CTeamGroup::GetCLTypeGradeBTeamSet(s.type);
            expectMoved.erase(movedItems[2].teamId);
            expectMoved.erase(movedItems[3].teamId);
            expectMoved.insert(movedItems[0].teamId);
            expectMoved.insert(movedItems[1].teamId);
        }
        EXPECT_EQ(moved->IsGradeB(), !s.gradeB);
        EXPECT_EQ(TeamsOf(*moved), expectMoved);
        // The schedule has to follow the size of the new division: going up from the 24 teams of
        // English grade B to 20 shortens the season from 46 rounds to 38.
        EXPECT_EQ(moved->GetTotalRound(), 2 * (expectMoved.size() - 1));
    }
}

// Both runs use the same seed and differ only in the save and load after the first rounds. A value
// missing from the block, or a random number drawn while saving or loading, would let the two
// final blocks drift apart.
TEST_F(LeagueRulers, ReloadingMidSeasonGivesTheSameEnd) {
    for (const LeagueRulerSeason& s : kSeasons) {
        SCOPED_TRACE(s.name);
        std::vector<uint8_t> ends[2];
        for (int reload = 0; reload < 2; ++reload) {
            srand(57);
            auto r = std::make_unique<CLeagueRuler>();
            Start(*r, s);
            PlayRounds(*r, 7);
            if (reload) {
                auto fresh = std::make_unique<CLeagueRuler>();
                ASSERT_TRUE(LoadBlock(*fresh, SavedBlock(*r)));
                // The ruler that played the opening rounds is thrown away here, so only what the
                // block carried can shape the rest of the season.
                r = std::move(fresh);
            }
            PlayRounds(*r);
            int outcome = r->GetGameRanked();
            r->GetUpDownGradeItems();
            // The run goes on through the step into the next season as well, so the teams and
            // fixtures built there must match too. When the career ends there is no step, and the
            // finished season itself is compared.
            if (outcome == CLeagueRuler::kPromoted)
                r->Upgrade();
            else if (outcome == CLeagueRuler::kRelegated)
                r->Degrade();
            else if (outcome == CLeagueRuler::kStays)
                r->SameGrade();
            ends[reload] = SavedBlock(*r);
        }
        EXPECT_EQ(ends[0], ends[1]);
    }
}

TEST_F(LeagueRulers, TheLargestSeasonOfEveryTypeFitsItsRoom) {
    // Type 16 at its largest: the twenty nations with the most footballers.
    std::vector<std::pair<size_t, unsigned short>> nations;
    // The roster size comes first in the pair, so sorting the pairs ranks the nations by size and
    // uses the id only to split ties.
    for (unsigned short id = 0; id <= 73; ++id)
        nations.push_back({CMatchRuler::Roster(id).size(), id});
    // Sorting through reverse iterators puts the largest pair at the front, and among equal
    // rosters the higher id comes first.
    std::sort(nations.rbegin(), nations.rend());
    std::vector<unsigned short> biggest;
    for (size_t i = 0; i < 20; ++i)
        biggest.push_back(nations[i].second);
    for (const LeagueRulerSeason& s : kSeasons) {
        SCOPED_TRACE(s.name);
        CLeagueRuler r;
        if (s.type == 16)
            r.InitTeams(biggest, biggest[0], 16);
        else
            Start(r, s);
        size_t size = SavedBlock(r).size();
        EXPECT_LE(size, static_cast<size_t>(SaveLayout::kRulerRegions[s.type].room));
        // The block does not grow as the season is played.
        PlayRounds(r);
        // An equal size at both ends means the room check made before the first round also holds
        // for the finished season.
        EXPECT_EQ(SavedBlock(r).size(), size);
    }
}

TEST_F(LeagueRulers, TheTournamentStartsTheRealLeagueOrTheLeagueOfNations) {
    for (int type : {6, 7, 8, 9, 10, 11, 12, 13, 15, 16}) {
        SCOPED_TRACE(type);
        // The set is ordered, so this picks the lowest club id of the division, which is 83 for
        // type 6.
        unsigned short user = type == 16 ? 3 : *CTeamGroup::GetCLTypeGradeATeamSet(type).begin();
        m_t.EnterTournament(type);
        ASSERT_TRUE(m_t.NewTournament());
        m_t.InitTournament(user);
        auto* r = dynamic_cast<CLeagueRuler*>(CTournament::GetCurTournament());
        ASSERT_NE(r, nullptr);
        EXPECT_EQ(r->GetCLType(), type);
        EXPECT_EQ(r->GetMyTeamId(), user);
        EXPECT_EQ(r->GetCurRound(), 0);
        EXPECT_GT(r->GetTotalRound(), 0);
        EXPECT_EQ(r->GetSeason(), type == 16 ? 1 : 0);
        if (type == 6) {
            // The pair 83-101 opens the stored first-season list for type 6. A generated schedule
            // pairing clubs by their place in the list would begin with 83-84, so this shows which
            // table was used.
            const MatchResult& first = r->GetRoundMatchResults(0)[0];
            EXPECT_EQ(+first.home, 83);
            EXPECT_EQ(+first.away, 101);
        }
        // Saved through the tournament and resumed: the same block.
        PlayRounds(*r, 3);
        std::vector<uint8_t> block = SavedBlock(*r);
        ASSERT_TRUE(m_t.SaveTournament());
        ASSERT_TRUE(m_t.LoadTournament());
        ASSERT_NE(CTournament::GetCurTournament(), nullptr);
        // The current tournament is fetched again instead of using r, because loading may have put
        // a different object in its place.
        EXPECT_EQ(SavedBlock(*CTournament::GetCurTournament()), block);
        m_t.ExitTournament();
    }
    // A grade-B club starts in grade B on a generated schedule.
    m_t.EnterTournament(7);
    ASSERT_TRUE(m_t.NewTournament());
    m_t.InitTournament(150);
    auto* r = dynamic_cast<CLeagueRuler*>(CTournament::GetCurTournament());
    ASSERT_NE(r, nullptr);
    EXPECT_TRUE(r->IsGradeB());
    EXPECT_EQ(TeamsOf(*r), CTeamGroup::GetCLTypeGradeBTeamSet(7));
    // Grade B of type 7 has 22 clubs, hence 2 * 21 rounds.
    EXPECT_EQ(r->GetTotalRound(), 42);
    for (int type : {0, 14, 17, 26})
        if (IMatchRuler* other = MakeBuiltInRuler(type)) {
            EXPECT_EQ(dynamic_cast<CLeagueRuler*>(other), nullptr) << type;
            // The factory hands over a raw pointer, so the caller has to delete it. A type that
            // yields null skips the body altogether.
            delete other;
        }
}

TEST_F(LeagueRulers, TheTableListsClubsByIdUntilTheFirstResults) {
    srand(4);
    LeagueProbe r;
    r.InitTeams(83, 6);
    r.SortTeamScore();
    for (size_t i = 1; i < r.m_teamSorted.size(); ++i)
        EXPECT_LT(+r.m_teamSorted[i - 1].teamId, +r.m_teamSorted[i].teamId);
    // Places count from 1. Club 83 has the lowest id in this division and so leads an unplayed
    // table, while an id that is not in the table gives -1.
    EXPECT_EQ(r.GetRankingRound(83), 1);
    EXPECT_EQ(r.GetRankingRound(400), -1);
    r.GotoNextRound();
    for (size_t i = 1; i < r.m_teamSorted.size(); ++i)
        EXPECT_FALSE(TeamSortItem::ValueComp(r.m_teamSorted[i], r.m_teamSorted[i - 1]));
    // The opponents in fixture order: every other club twice.
    std::vector<unsigned short> opponents = r.GetMyOpponentList();
    ASSERT_EQ(opponents.size(), 38u);
    std::map<unsigned short, int> count;
    for (unsigned short id : opponents)
        ++count[id];
    EXPECT_EQ(count.size(), 19u);
    for (const auto& [id, n] : count)
        EXPECT_EQ(n, 2) << id;
}

// The cases sit on both sides of each border: second place in grade B goes up and third stays,
// second-to-last in grade A goes down and third-to-last stays.
TEST_F(LeagueRulers, TheOutcomeFollowsThePlaceAndTheDivision) {
    struct Case {
        int type;
        unsigned short user;
        int place; // 0-based, counted from the top; negative from the bottom
        bool playedOut;
        int outcome;
    };
    const Case cases[] = {
        {6, 110, 1, true, CLeagueRuler::kPromoted},      {6, 110, 2, true, CLeagueRuler::kStays},
        {6, 110, -1, true, CLeagueRuler::kCareerEnds},   {7, 127, -2, true, CLeagueRuler::kRelegated},
        {7, 127, -3, true, CLeagueRuler::kStays},        {12, 305, -1, true, CLeagueRuler::kCareerEnds},
        {12, 305, -1, false, CLeagueRuler::kCareerEnds}, {12, 305, 0, true, CLeagueRuler::kStays},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type * 1000 + c.place);
        LeagueProbe r;
        r.InitTeams(c.user, c.type);
        // Setting the round to the total makes the season count as finished without a match being
        // played.
        if (c.playedOut)
            r.m_curRound = r.GetTotalRound();
        size_t n = r.m_teamSorted.size();
        // A negative place becomes a huge unsigned number and the sum wraps round to the intended
        // index: with 20 rows, -1 ends up at 19 and -2 at 18.
        size_t want = c.place < 0 ? n + static_cast<size_t>(c.place + 0) : static_cast<size_t>(c.place);
        auto it = std::find_if(r.m_teamSorted.begin(), r.m_teamSorted.end(),
                               [&](const TeamSortItem& row) { return row.teamId == c.user; });
        // Swapping two rows moves the club without touching its points, so the case relies on
        // GetGameRanked reading the rows in the order they stand in.
        std::iter_swap(it, r.m_teamSorted.begin() + static_cast<long>(want));
        EXPECT_EQ(r.GetGameRanked(), c.outcome);
        // Last place in mid-season already ranks as the end of the career, yet the game is over
        // only once the rounds are played out.
        EXPECT_EQ(r.IsGameOver(), c.outcome == CLeagueRuler::kCareerEnds && c.playedOut);
    }
}

TEST_F(LeagueRulers, UpgradeOfAnEnglishSecondDivisionClub) {
    srand(12);
    LeagueProbe r;
    r.InitTeams(110, 6);
    PlayRounds(r);
    // Put the user's club on top.
    auto it = std::find_if(r.m_teamSorted.begin(), r.m_teamSorted.end(),
                           [](const TeamSortItem& row) { return row.teamId == 110; });
    std::iter_swap(it, r.m_teamSorted.begin());
    ASSERT_EQ(r.GetGameRanked(), CLeagueRuler::kPromoted);
    std::vector<GradeItem> items = r.GetUpDownGradeItems();
    // The runner-up is noted before the step, since Upgrade replaces the table it is read from.
    unsigned short second = r.m_teamSorted[1].teamId;
    r.Upgrade();
    std::set<unsigned short> now = TeamsOf(r);
    EXPECT_EQ(now.size(), 20u);
    EXPECT_TRUE(now.count(110) && now.count(second));
    std::set<unsigned short> gradeA = CTeamGroup::GetCLTypeGradeATeamSet(6);
    int stayed = 0;
    for (unsigned short id : now)
        stayed += gradeA.count(id) != 0;
    // Of the 20 grade-A clubs two went down. The two newcomers are from grade B and do not count
    // here, so 18 remain.
    EXPECT_EQ(stayed, 18);
    EXPECT_FALSE(now.count(items[0].teamId) || now.count(items[1].teamId));
    EXPECT_FALSE(r.IsGradeB());
    EXPECT_EQ(r.GetSeason(), 1);
    EXPECT_EQ(r.GetTotalRound(), 38);
    // Without the four teams asked for first (a resumed season), the step builds them itself.
    std::unique_ptr<CLeagueRuler> resumed = Clone(r);
    PlayRounds(*resumed);
    resumed->SameGrade();
    EXPECT_EQ(TeamsOf(*resumed).size(), 20u);
}

TEST_F(LeagueRulers, HonoursArePaidInGradeAOnly) {
    srand(9);
    for (unsigned short user : {83, 110}) {
        LeagueProbe r;
        r.InitTeams(user, 6);
        PlayRounds(r);
        auto it = std::find_if(r.m_teamSorted.begin(), r.m_teamSorted.end(),
                               [&](const TeamSortItem& row) { return row.teamId == user; });
        // A season of 46 rounds yields at most 138 points, so 500 cannot be matched. The row
        // itself is not moved, so the title has to be found from the points.
        it->points = 500; // the user's club wins the title
        std::vector<SeasonResultInfo> honours = r.GetResultInfos();
        if (user == 110) {
            EXPECT_TRUE(r.IsWin());
            EXPECT_TRUE(honours.empty());
            continue;
        }
        ASSERT_FALSE(honours.empty());
        EXPECT_EQ(honours[0].kind, 6);
        EXPECT_EQ(honours[0].clType, 6);
        EXPECT_EQ(honours[0].teamId, 83);
        EXPECT_EQ(honours[0].playerId, kNoPlayer);
        EXPECT_EQ(honours[0].season, 0);
        // The title names a club and no player, while the entries after it must name a player.
        // Their number is left open.
        for (size_t i = 1; i < honours.size(); ++i) {
            EXPECT_TRUE(honours[i].kind >= 21 && honours[i].kind <= 23);
            EXPECT_NE(honours[i].playerId, kNoPlayer);
        }
    }
}

TEST_F(LeagueRulers, PrizeMoneyDependsOnATwelveTeamTable) {
    std::vector<unsigned short> twenty = NationsAround(0);
    // The list starts with the user, so cutting it to twelve keeps the user's team in it.
    std::vector<unsigned short> twelve(twenty.begin(), twenty.begin() + 12);
    CLeagueRuler small, big;
    small.InitTeams(twelve, 0, 16);
    big.InitTeams(twenty, 0, 16);
    ASSERT_EQ(small.GetTotalRound(), 22);
    const int smallAwards[] = {1000, 30, 10, 0, 10, 150, 150, 150};
    const int bigAwards[] = {2000, 50, 30, 0, 20, 250, 250, 250};
    CLeagueRuler* rulers[] = {&small, &big};
    const int* want[] = {smallAwards, bigAwards};
    for (int k = 0; k < 2; ++k) {
        CLeagueRuler& r = *rulers[k];
        // The calls stand in the same order as the figures in the two arrays above: champion, win,
        // draw, defeat, goal, golden boot, assists, MVP.
        const int got[] = {r.ChampionAward(), r.WinAward(),        r.DrawAward(),         r.LoseAward(),
                           r.GoalAward(),     r.GoldenBootAward(), r.AssistLeaderAward(), r.MVPAward()};
        for (int i = 0; i < 8; ++i)
            EXPECT_EQ(got[i], want[k][i]) << k << " " << i;
    }
}

TEST_F(LeagueRulers, WeatherFollowsTheLeagueAndTheRound) {
    struct Case {
        int type;
        unsigned round;
        unsigned char fine, rain;
    };
    const Case cases[] = {
        {6, 12, 70, 25},  {6, 13, 50, 40},  {6, 24, 60, 35},  {8, 30, 70, 30},  {10, 10, 70, 25},
        {10, 11, 60, 25}, {10, 23, 60, 35}, {11, 9, 70, 25},  {11, 20, 60, 35}, {12, 13, 80, 20},
        {15, 24, 60, 40}, {16, 5, 75, 25},  {16, 23, 60, 30},
    };
    for (const Case& c : cases) {
        LeagueProbe r;
        std::vector<unsigned short> teams = NationsAround(1);
        // The same twenty nations serve for each type, because only the type and the round are
        // meant to decide the weather.
        r.InitTeams(teams, 1, c.type);
        r.m_curRound = c.round;
        // A single seed could agree by chance even with wrong odds, so 39 seeds are compared.
        for (unsigned seed = 1; seed < 40; ++seed) {
            srand(seed);
            int got = r.GetWeather();
            // Rewinding the generator lets the helper draw the same random numbers as the ruler
            // did, so equal odds must give equal weather.
            srand(seed);
            EXPECT_EQ(got, GetWeatherRandom(c.fine, c.rain)) << c.type << " round " << c.round;
        }
    }
    LeagueProbe night;
    int nights = 0;
    srand(3);
    for (int i = 0; i < 2000; ++i)
        nights += night.GetDayNight();
    // Six in ten of 2000 draws is 1200. The spread of such a count is about 22, so a margin of 120
    // leaves plenty of room for chance.
    EXPECT_NEAR(nights, 1200, 120);
}

TEST_F(LeagueRulers, EachRoundCardsTwelveComputerTeamsAndSendsOffThree) {
    for (bool small : {false, true}) {
        srand(21);
        std::vector<unsigned short> teams = NationsAround(2);
        teams.resize(small ? 12 : 20);
        LeagueProbe r;
        r.InitTeams(teams, 2, 16);
        r.GotoNextRound();
        std::map<int, int> yellow, red;
        for (const TeamSortItem& row : r.m_teamSorted) {
            // The maps count teams by their number of cards, so yellow[4] is how many teams got
            // four yellow cards. A number no team has reads as 0.
            ++yellow[row.yellowCards];
            ++red[row.redCards];
            if (row.teamId == 2) {
                EXPECT_EQ(row.yellowCards + row.redCards, 0);
            }
        }
        EXPECT_EQ(yellow[3], small ? 1 : 4);
        // In the league of twenty, 4 teams with three cards and 8 with four make the twelve carded
        // teams. In the league of twelve only 1 + 6 = 7 are carded.
        EXPECT_EQ(yellow[4], small ? 6 : 8);
        EXPECT_EQ(red[1], small ? 2 : 3);
        // The cards reach players of the carded teams' first eleven.
        int playerYellows = 0;
        for (const PlayerGoalAssist& p : r.GetPlayerSorted(SORT_GOALS))
            playerYellows += p.yellowCards;
        // The players' cards must add up to the teams' cards: 4 * 3 + 8 * 4 = 44 in the large
        // league and 1 * 3 + 6 * 4 = 27 in the small one.
        EXPECT_EQ(playerYellows, small ? 3 + 24 : 12 + 32);
    }
}

TEST_F(LeagueRulers, TheSaveBlockOpensWithTheLeaguesThreeBytes) {
    srand(5);
    LeagueProbe r;
    r.InitTeams(110, 6);
    std::vector<uint8_t> head = SavedBlock(r, true);
    // A head-only block is the league's own three bytes followed by the head of the base block,
    // which is why the competition type is found at index 3.
    ASSERT_EQ(head.size(), 3u + CMatchRuler::kHeadSize);
    EXPECT_EQ(head[0], 1); // grade B
    EXPECT_EQ(head[1], 0); // season
    EXPECT_EQ(head[2], 0); // game over
    EXPECT_EQ(head[3], 6); // the base block's competition type
    // A head-only load leaves the game-over flag alone.
    head[2] = 1;
    CLeagueRuler back;
    CMemoryStream stream(head.data(), static_cast<int>(head.size()));
    ASSERT_TRUE(back.Load(stream, true, false));
    EXPECT_FALSE(back.IsGameOver());
    EXPECT_TRUE(back.IsGradeB());
    std::vector<uint8_t> full = SavedBlock(r);
    // The flag is set by hand in the bytes, so a true result after the load can only have come
    // from the block.
    full[2] = 1;
    CLeagueRuler whole;
    ASSERT_TRUE(LoadBlock(whole, full));
    EXPECT_TRUE(whole.IsGameOver());
}
