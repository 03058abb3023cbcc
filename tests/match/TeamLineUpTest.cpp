// Formations, position flags and the line-up: lines and roles from a formation, the detailed
// positions of its slots, the automatic choice of the eleven and the choice of a substitute.
#include "tests/match/TeamFixtures.h"

#include "data/SquadOperations.h"
#include "match/TeamManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>

using TeamFixtures::Player;

namespace {

// Positions are single bits of one mask, so a member can carry several at once and a test for one
// of them is a bitwise and.
constexpr unsigned kKeeper = 1;
constexpr unsigned kCentreBack = 8;
constexpr unsigned kStriker = 4096;

// A team with the 24 formations bound, automatic line-up on.
struct LineUpTeam {
    // The teams receive the address of table. As table is declared before tm, it is filled before
    // this body runs and destroyed after the teams that point to it.
    LineUpTeam() {
        tm.SetupStatusAndInfo();
        for (int i = 0; i < 2; ++i) {
            tm.GetTeam(i).SetFormationTable(&table);
            tm.GetTeam(i).SetAutoLineUp(true);
        }
    }
    CTeam& team() { return tm.GetTeam(0); }
    CFormationTable table = TeamFixtures::AllFormations();
    CTeamManager tm;
};

// Formation 12 is the 4-4-2 of depth {-12, 0, 8}.
constexpr int k442 = 12;

// Lists the squad entry wanted in each of the eleven slots, keeper's slot first. The values index
// the array given to SetSquad.
std::vector<int> Chosen(const CTeam& t) {
    std::vector<int> v;
    for (int s = 0; s < CTeam::kPlayers; ++s)
        v.push_back(t.GetLineUpEntry(s).wanted);
    return v;
}

} // namespace

TEST(TeamFormation, LinesAndRolesFromTheDigitsAndCells) {
    LineUpTeam f;
    CTeam& t = f.team();
    t.LoadFormationInfo(k442);
    ASSERT_STREQ(f.table.GetFormationName(k442), "442000");
    const int lines[11] = {0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3};
    // Defenders at rows -9, -3, 3, 9; midfielders likewise at column 0; forwards role 9.
    const int roles[11] = {0, 1, 2, 2, 3, 4, 8, 8, 7, 9, 9};
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        EXPECT_EQ(t.SlotFormation(s).line, lines[s]) << s;
        if (s > 0) {
            EXPECT_EQ(t.SlotFormation(s).role, roles[s]) << s;
        }
    }
    // The formation record holds only the ten outfield places, so the keeper's cell at column -16
    // is supplied on loading and slot s takes record entry s - 1. Slot 3 is therefore the third
    // defender, at row 3.
    EXPECT_EQ(t.SlotFormation(0).record[0], -16);
    EXPECT_EQ(t.SlotFormation(3).record[1], 3);
    // Slots 9 and 10 both have role 9 and the lower one is returned; a role nobody has gives -1.
    EXPECT_EQ(t.GetRolePlayer(9), 9);
    EXPECT_EQ(t.GetRolePlayer(5), -1);

    // Holding and attacking midfielders by their column.
    CFormationTable table;
    // With one midfielder, slot 5 stands alone in the centre row, so the column alone decides the
    // role: 5 at -4 and 6 at 4, where column 0 gave 8 above.
    table.Set(0, TeamFixtures::Make(4, 1, -12, -4, 8));
    table.Set(1, TeamFixtures::Make(4, 1, -12, 4, 8));
    t.SetFormationTable(&table);
    t.LoadFormationInfo(0);
    EXPECT_EQ(t.SlotFormation(5).role, 5);
    t.LoadFormationInfo(1);
    EXPECT_EQ(t.SlotFormation(5).role, 6);

    // Unknown formations change nothing.
    for (int bad : {-1, 24, 1000, 2}) {
        // Id 2 is within the table's range but was never set in this local table, so it is refused
        // just like the ids outside 0 to 23.
        t.LoadFormationInfo(bad);
        EXPECT_EQ(t.GetFormationId(), 1) << bad;
        EXPECT_EQ(t.SlotFormation(5).role, 6) << bad;
    }
    EXPECT_FALSE(table.Set(24, TeamFixtures::Make(4, 4)));
}

TEST(TeamFormation, DetailedPositionsOfTheGrid) {
    // The cells sit on the edges of the bands. Columns split at -10, -4, 3 and 9, and a row counts
    // as wide from 6 outwards: at column -10, row -5 is still central (8) while row -6 is wide
    // (4).
    struct Case {
        int c, r, flag;
    } cases[] = {{-10, -6, 4}, {-10, -5, 8}, {-10, 5, 8}, {-10, 6, 2},   {-9, -6, 32},   {-4, 0, 64},
                 {-4, 6, 16},  {-3, -6, 256}, {3, 0, 512}, {3, 6, 128},  {4, -6, 2048},  {9, 0, 4096},
                 {9, 6, 1024}, {10, -6, 2048}, {10, 0, 8192}, {16, 6, 1024}};
    for (const Case& c : cases)
        EXPECT_EQ(PositionFlags::DetailPosFromCell(c.c, c.r), c.flag) << c.c << "," << c.r;

    int flags[11];
    // A missing formation still yields the keeper's flag for slot 0, while slot 5 gets no
    // position.
    PositionFlags::GetPlyDetailPosFlagFromTeamFormation(flags, nullptr);
    EXPECT_EQ(flags[0], 1);
    EXPECT_EQ(flags[5], 0);

    // Wide positions on the same side count as one role across neighbouring bands, such as 4 with
    // 32 or 0x800 with 0x100, but opposite sides never match. An empty mask matches nothing, not
    // even 0xFFFF.
    struct Role {
        int a, b;
        bool same;
    } roles[] = {{4, 32, true}, {4, 2, false}, {2, 16, true}, {0x800, 0x100, true}, {0x400, 0x80, true},
                 {0x400, 0x800, false}, {1, 1, true}, {1, 8, false}, {0x4000, 0x4000, true}, {0, 0xFFFF, false}};
    for (const Role& r : roles)
        EXPECT_EQ(PositionFlags::CheckPlyPositionRole(r.a, r.b), r.same) << r.a << "," << r.b;
}

// The squad operations' substitute search asks the formation table for a starter's position.
TEST(TeamFormation, SubstituteSearchReadsTheFormationTable) {
    SDataBase db;
    db.MakeEmpty();
    const int team = 100;
    // The formation id goes in byte 2 and the squad size in byte 14; the thirteen players written
    // below must agree with that size.
    db.teams[team].b[2] = k442;
    db.teams[team].b[14] = 13;
    // Slot 9 holds a footballer listed as a goalkeeper; the bench has a keeper (11) and a striker (12).
    const unsigned positions[13] = {kKeeper, 4, 8, 8, 2, 256, 512, 512, 128, kKeeper, kStriker, kKeeper, kStriker};
    for (int j = 0; j < 13; ++j) {
        SPlayerExDatabase p = SPlayerExDatabase::Blank();
        p.SetId(static_cast<unsigned>(j));
        RecordBytes::PutU16(p.b + 11, positions[j]);
        db.players.push_back(p);
        db.rosters[team][static_cast<size_t>(j)] = static_cast<uint16_t>(j);
    }
    CFormationTable table = TeamFixtures::AllFormations();
    CSquadOperations withTable(db, &table);
    CSquadOperations without(db);
    // With the table, slot 9 is judged by its place in the 4-4-2, a forward, and the striker is
    // found. Without it the search can only use the starter's own listed position, keeper, and
    // returns the bench keeper.
    EXPECT_EQ(withTable.TransferFindSub(team, 9), 12);
    EXPECT_EQ(without.TransferFindSub(team, 9), 11);
}

TEST(TeamLineUp, SortFillsThe442InItsOrder) {
    LineUpTeam f;
    int flags[11];
    PositionFlags::GetPlyDetailPosFlagFromTeamFormation(flags, f.table.Get(k442));
    const int expectFlags[11] = {1, 4, 8, 8, 2, 256, 512, 512, 128, 4096, 4096};
    for (int s = 0; s < 11; ++s)
        EXPECT_EQ(flags[s], expectFlags[s]) << s;
    int order[11];
    // order[i] is the i-th slot to be filled, not the rank of slot i. Within a group the higher
    // slot comes first, 10 before 9 and 3 before 2, and that decides which slot gets the best
    // member of a group.
    CTeam::SortFormationPos(flags, order);
    // Keeper, strikers, centre midfielders, centre-backs, wide midfielders, full backs.
    const int expectOrder[11] = {0, 10, 9, 7, 6, 3, 2, 8, 5, 4, 1};
    for (int i = 0; i < 11; ++i)
        EXPECT_EQ(order[i], expectOrder[i]) << i;
}

// Every formation with generated squads of 11-30 members of which at least 11 can play, a keeper among
// them: a valid eleven.
TEST(TeamLineUp, AValidElevenForEveryFormationAndGeneratedSquads) {
    static const unsigned kOutfield[] = {2, 4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096, 8192, 16384, 32768};
    srand(20);
    for (int formation = 0; formation < CFormationTable::kCount; ++formation)
        for (int trial = 0; trial < 8; ++trial) {
            LineUpTeam f;
            CTeam& t = f.team();
            t.LoadFormationInfo(formation);
            const int count = 11 + rand() % 20;
            std::vector<_PlayerDataBase> squad;
            for (int k = 0; k < count; ++k) {
                // Extra keepers are drawn only beyond entry 10, so the first eleven hold at most
                // one. That leaves ten outfield players in even the smallest squad.
                const bool keeper = k == count / 2 || (k > 10 && rand() % 8 == 0);
                unsigned pos = keeper ? kKeeper : kOutfield[rand() % 15];
                if (!keeper && rand() % 3 == 0)
                    pos |= kOutfield[rand() % 15];
                squad.push_back(Player(k, pos, 20 + rand() % 70));
            }
            t.SetSquad(squad.data(), count);
            // Some unavailable members, leaving the keeper and ten outfield players at least.
            int keepers = 0, outfield = 0;
            for (int k = 0; k < count; ++k)
                (squad[k].positions & kKeeper ? keepers : outfield)++;
            // Only the surplus over ten may be taken away: 12 outfield players allow two absences.
            // Keepers are skipped, so slot 0 can always be filled.
            int spareOutfield = outfield - 10;
            for (int k = 0; k < count; ++k) {
                if ((squad[k].positions & kKeeper) || spareOutfield <= 0 || rand() % 4)
                    continue;
                --spareOutfield;
                if (rand() % 2)
                    t.SetInjured(k, true);
                else
                    t.SetSentOff(k, true);
            }
            // Runs after the injuries and sendings-off are set, because the choice must take them
            // into account.
            t.SetStartingLineUp();

            const std::vector<int> chosen = Chosen(t);
            std::set<int> unique(chosen.begin(), chosen.end());
            EXPECT_EQ(unique.size(), 11u) << formation << "/" << trial;
            for (int s = 0; s < 11; ++s) {
                const int m = chosen[static_cast<size_t>(s)];
                ASSERT_LT(m, count);
                EXPECT_FALSE(t.IsInjured(m) || t.IsSentOff(m)) << formation << "/" << trial << " slot " << s;
                // The comparison works both ways: slot 0 must hold a keeper and no other slot may.
                EXPECT_EQ((squad[static_cast<size_t>(m)].positions & kKeeper) != 0, s == 0)
                    << formation << "/" << trial << " slot " << s;
            }
        }
}

TEST(TeamLineUp, StrongestFittingMembersTiesKeepTheLowerEntry) {
    LineUpTeam f;
    CTeam& t = f.team();
    t.LoadFormationInfo(k442);
    // 0: keeper 50, 1: keeper 60, 2-5: centre-backs, 6: injured striker star, 7-8: strikers of equal
    // strength, 9-16 midfield and full backs.
    std::vector<_PlayerDataBase> s = {
        Player(0, kKeeper, 50), Player(1, kKeeper, 60),  Player(2, 8, 40),    Player(3, 8, 45),
        Player(4, 8, 70),       Player(5, 8, 30),        Player(6, kStriker, 99), Player(7, kStriker, 60),
        Player(8, kStriker, 60), Player(9, 512, 50),     Player(10, 512, 55), Player(11, 256, 50),
        Player(12, 128, 50),    Player(13, 4, 50),       Player(14, 2, 50),   Player(15, kStriker, 59),
    };
    t.SetSquad(s.data(), static_cast<int>(s.size()));
    // Member 6 is by far the strongest striker at 99, so he would take the first forward slot if
    // the injury were ignored.
    t.SetInjured(6, true);
    t.SetStartingLineUp();
    const std::vector<int> c = Chosen(t);
    EXPECT_EQ(c[0], 1);
    // The strikers of equal strength: slot 10 is filled first and takes the lower entry.
    EXPECT_EQ(c[10], 7);
    // Slot 9 is filled next and gets the other 60, ahead of member 15 with 59.
    EXPECT_EQ(c[9], 8);
    EXPECT_EQ(c[3], 4); // the best centre-back to the first centre-back slot filled
    EXPECT_EQ(c[2], 3);
    for (int m : c)
        EXPECT_NE(m, 6);

    // Automatic flag off: the table is left alone.
    LineUpTeam g;
    g.team().SetAutoLineUp(false);
    g.team().SetSquad(s.data(), static_cast<int>(s.size()));
    // Member 5 is a centre-back, a choice the automatic line-up would not make for the keeper's
    // slot, so finding him there afterwards shows that nothing was written.
    g.team().LineUpEntry(0).wanted = 5;
    g.team().SetStartingLineUp();
    EXPECT_EQ(g.team().GetLineUpEntry(0).wanted, 5);
}

TEST(TeamLineUp, AKeeperNeverPlaysOutfieldEvenWhenSlotsStayEmpty) {
    LineUpTeam f;
    CTeam& t = f.team();
    t.LoadFormationInfo(k442);
    std::vector<_PlayerDataBase> s;
    for (int k = 0; k < 5; ++k)
        s.push_back(Player(k, kKeeper, 50 + k));
    for (int k = 5; k < 9; ++k)
        s.push_back(Player(k, 8, 50));
    t.SetSquad(s.data(), static_cast<int>(s.size()));
    int flags[11], order[11], chosen[11];
    PositionFlags::GetPlyDetailPosFlagFromTeamFormation(flags, f.table.Get(k442));
    CTeam::SortFormationPos(flags, order);
    // -1 marks a slot as unfilled. Both calls below work on this same array, first with the flag
    // on and then off, so whatever is still -1 afterwards is a slot no member could take.
    for (int& c : chosen)
        c = -1;
    t.SelectPlayerForFormation(flags, order, chosen, true);
    t.SelectPlayerForFormation(flags, order, chosen, false);
    // The keepers' skills rise from 50 to 54, which makes entry 4 the best of them. The other four
    // must stay unused although six slots are empty.
    EXPECT_EQ(chosen[0], 4);
    int empty = 0;
    for (int slot = 1; slot < 11; ++slot) {
        if (chosen[slot] < 0) {
            ++empty;
            continue;
        }
        EXPECT_GE(chosen[slot], 5) << slot;
    }
    // Four outfield players for ten places: six stay empty.
    EXPECT_EQ(empty, 6);
    // The whole line-up still gives a table of distinct members.
    t.SetStartingLineUp();
    std::set<int> members;
    // Nine is the size of this squad, so each member must appear exactly once among the first nine
    // entries.
    for (int k = 0; k < 9; ++k)
        members.insert(t.GetLineUpEntry(k).wanted);
    EXPECT_EQ(members.size(), 9u);
}

TEST(TeamLineUp, MentalityFromTheTwoTeamsAbilities) {
    struct Case {
        int mine, theirs, mentality;
    } cases[] = {{76, 70, 3}, {75, 70, 2}, {70, 70, 2}, {70, 75, 2}, {70, 76, 1}};
    for (const Case& c : cases) {
        LineUpTeam f;
        f.team().LoadFormationInfo(k442);
        // Both abilities are set before the line-up is made, because the mentality is worked out
        // there. A lead of more than 5 gives 3 and a deficit of more than 5 gives 1: 76 against 70
        // is 3, while 75 against 70 stays at 2.
        f.team().TeamInfo().ability = static_cast<uint8_t>(c.mine);
        f.tm.GetTeam(1).TeamInfo().ability = static_cast<uint8_t>(c.theirs);
        f.team().SetStartingLineUp();
        EXPECT_EQ(f.team().GetTeamMentality(), c.mentality) << c.mine << " vs " << c.theirs;
        EXPECT_EQ(f.team().GetTeamTactic(0), c.mentality);
    }
}

TEST(TeamLineUp, BestSubstituteByKind) {
    CTeam t;
    std::vector<_PlayerDataBase> s;
    for (int k = 0; k < 11; ++k)
        s.push_back(Player(k, k == 0 ? kKeeper : 8, 50));
    t.SetSquad(s.data(), 11);
    // With exactly eleven members there is no bench, and the search reports -1.
    EXPECT_EQ(t.GetBestSubRolePlayer(1), -1);

    auto bench = [](int id, unsigned pos, int s0, int s1, int s5) {
        _PlayerDataBase p = Player(id, pos, 10);
        p.ability[0] = static_cast<uint8_t>(s0);
        p.ability[1] = static_cast<uint8_t>(s1);
        p.ability[5] = static_cast<uint8_t>(s5);
        return p;
    };
    s.push_back(bench(11, kKeeper, 10, 70, 10));
    s.push_back(bench(12, 8, 80, 40, 20));
    s.push_back(bench(13, 8, 20, 60, 90));
    s.push_back(bench(14, 8, 20, 60, 10));
    s.push_back(bench(15, kKeeper, 10, 90, 10));
    // The squad is handed over again because the added members may have moved the vector's storage
    // and the count has grown from 11 to 16.
    t.SetSquad(s.data(), static_cast<int>(s.size()));
    t.SetInjured(15, true);
    // Only kind 0 takes a keeper. Member 15 would beat member 11 on S1, 90 to 70, but is injured.
    // For kind 1 keeper 11 is passed over although his 70 is above the outfield players' 60.
    EXPECT_EQ(t.GetBestSubRolePlayer(0), 11);
    EXPECT_EQ(t.GetBestSubRolePlayer(1), 13); // 13 and 14 tie on S1: the first wins
    EXPECT_EQ(t.GetBestSubRolePlayer(2), 13);
    EXPECT_EQ(t.GetBestSubRolePlayer(3), 12);
    EXPECT_EQ(t.GetBestSubRolePlayer(7), 12);
    // Two yellow cards rule a member out, so the tie on S1 now falls to 14. A non-zero mark in the
    // line-up entry then rules out 14 as well, leaving 12 with only 40.
    t.SetYellowCards(13, 2);
    EXPECT_EQ(t.GetBestSubRolePlayer(1), 14);
    t.LineUpEntry(14).mark = 1;
    EXPECT_EQ(t.GetBestSubRolePlayer(1), 12);
}

TEST(TeamLineUp, ComputerSwapsCountUpToTheLimit) {
    CTeam t;
    // Only the first three swaps take effect. Three leave the pair exchanged, and so would five,
    // so the count of 3 is what shows the limit. The current entry stays at 1 because a swap
    // changes only the wanted members.
    for (int i = 0; i < 5; ++i)
        t.ChangeCPUPlayer(1, 12);
    EXPECT_EQ(t.GetLineUpEntry(1).wanted, 12);
    EXPECT_EQ(t.GetLineUpEntry(12).wanted, 1);
    EXPECT_EQ(t.GetLineUpEntry(1).current, 1);
    EXPECT_EQ(t.GetChangeCount(), 3);
}
