// The squad screens: the substitution rules and the list window as tables, the team-sheet record,
// the ability chart's corners, and the line-up (7) and takers (8) menus driven over a real team
// manager with a small fixture squad.
#include "tests/menus/MenuTestHost.h"
#include "tests/support/TempDir.h"

#include "data/Tournament.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/AbilityChart.h"
#include "menus/LineUpMenu.h"
#include "menus/SquadRules.h"
#include "menus/TakersMenu.h"
#include "multiplayer/LineUpRecord.h"
#include "multiplayer/MPM3StatePreMatch.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "present/MatchPlayingState.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

namespace {

using SquadRules::SubstitutionFacts;

// The facts of a side whose eleven started in rows 0-10, squad slot k at record k and row k.
SubstitutionFacts StartingFacts(int limit) {
    SubstitutionFacts f;
    for (int k = 0; k < SquadRules::kSquad; ++k) {
        f.order[k] = k;
        f.current[k] = k;
        f.played[k] = k < SquadRules::kPitchRows;
    }
    // sentOff is left at its default of nobody sent off, and a case that needs a sending-off sets
    // it afterwards.
    f.limit = limit;
    f.inMatch = true;
    return f;
}

// The count held against the limit comes from the played marks on bench records, not from a
// separate counter. Under a limit of 3, two such marks still let row 12 come on for row 5, and a
// third turns the same picks into kLimit. Swaps between two pitch rows or two bench rows spend no
// substitution, so the limit does not touch them.
TEST(SquadRules, SubstitutionsFollowTheLimitPlayedFlagsAndSendingsOff) {
    struct Case {
        const char* name;
        int a, b; // a the second pick, b the first
        int limit;
        int substitutionsMade; // bench records 11.. marked as played (players gone off)
        int sentOffSlot;       // -1 none
        bool inMatch;
        int expected;
    } cases[] = {
        {"pitch rows change places, whatever the limit", 3, 7, 0, 0, -1, true, SquadRules::kAllowed},
        {"pitch rows change places after every substitution", 3, 7, 3, 3, -1, true, SquadRules::kAllowed},
        {"a sent-off keeper stays in row 0", 0, 4, 3, 0, 0, true, SquadRules::kSentOff},
        {"a sent-off outfield player may change rows", 5, 4, 3, 0, 5, true, SquadRules::kAllowed},
        {"a substitute comes on", 12, 5, 3, 0, -1, true, SquadRules::kAllowed},
        {"the first pick on the bench works alike", 5, 12, 3, 0, -1, true, SquadRules::kAllowed},
        {"one below the limit: one more", 12, 5, 3, 2, -1, true, SquadRules::kAllowed},
        {"the limit reached: refused", 12, 5, 3, 3, -1, true, SquadRules::kLimit},
        {"no substitutions allowed", 12, 5, 0, 0, -1, true, SquadRules::kLimit},
        {"a sent-off player is not replaced", 12, 5, 3, 0, 5, true, SquadRules::kSentOff},
        {"a sent-off player is not replaced (first pick on the pitch)", 5, 12, 3, 0, 5, true,
         SquadRules::kSentOff},
        {"a substitute sent off from the bench stays off", 5, 12, 3, 0, 12, true, SquadRules::kSentOff},
        {"two substitutes swap bench rows", 14, 15, 3, 0, -1, true, SquadRules::kAllowed},
        {"a bench row of a player who went off does not swap", 29, 15, 3, 1, -1, true, SquadRules::kSentOff},
        {"before kick-off the sent-off rule of a match does not apply", 5, 12, 3, 0, 12, false,
         SquadRules::kAllowed},
        {"a row outside the squad", 30, 4, 3, 0, -1, true, SquadRules::kSentOff},
    };
    for (const Case& c : cases) {
        // The facts are built afresh for each case, so marks from one row of the table cannot leak
        // into the next. One substitution marks the last bench record, which is the row 29 that
        // the refused bench swap picks.
        SubstitutionFacts f = StartingFacts(c.limit);
        // Each substitution made: the player who went off now sits at a bench record from the last
        // one down, played.
        for (int i = 0; i < c.substitutionsMade; ++i)
            f.played[SquadRules::kSquad - 1 - i] = true;
        // Slot, record and row are equal in the starting facts, so sending off slot 5 also means
        // the man standing in row 5.
        if (c.sentOffSlot >= 0)
            f.sentOff[c.sentOffSlot] = true;
        f.inMatch = c.inMatch;
        EXPECT_EQ(SquadRules::VerifySubstitution(f, c.a, c.b), c.expected) << c.name;
    }
}

TEST(SquadRules, ASubstitutedPlayerCannotComeBackInAnyRow) {
    // Slot 5 went off for slot 12: slot 12 plays in row 5, slot 5 sits at bench record 12, played.
    SubstitutionFacts f = StartingFacts(3);
    // order and current change together, as they would after a real substitution. The played marks
    // stay with the records: record 5 keeps the one it got as a starter, and record 12 needs its
    // own because it now holds the man who left.
    f.order[5] = 12;
    f.order[12] = 5;
    f.current[5] = 12;
    f.current[12] = 5;
    f.played[12] = true;
    // Row 5 is where his own replacement plays, row 3 another outfield place and row 0 the
    // keeper's: the refusal hangs on the man coming in, not on whom he would replace.
    for (int row : {5, 3, 0})
        EXPECT_EQ(SquadRules::VerifySubstitution(f, row, 12), SquadRules::kCannotReturn) << "into row " << row;
    // Another substitute still comes on.
    EXPECT_EQ(SquadRules::VerifySubstitution(f, 3, 14), SquadRules::kAllowed);
}

// Each threshold is tested from both sides, so a limit moved by one fails: 95 still has the top
// colour and 94 already the next. From 69 down the colour is plain 0xFFFFFFFF, checked at 69 and
// at 0.
TEST(SquadRules, AbilityColourBands) {
    const struct {
        int value;
        uint32_t colour;
    } cases[] = {{99, 0xFFB10000u}, {95, 0xFFB10000u}, {94, 0xFFEB3434u}, {90, 0xFFEB3434u},
                 {89, 0xFFE76B11u}, {80, 0xFFE76B11u}, {79, 0xFF00A000u}, {70, 0xFF00A000u},
                 {69, 0xFFFFFFFFu}, {0, 0xFFFFFFFFu}};
    for (const auto& c : cases)
        EXPECT_EQ(SquadRules::AbilityColour(c.value), c.colour) << c.value;
}

TEST(SquadRules, TheListWindowNeverScrollsPastTheSquad) {
    struct Case {
        const char* name;
        // The values are top, cursor, visible rows, squad count and the list index of the first
        // pick, with -1 for no pick. The cursor counts from top, so the player under it is top +
        // cursor. In the case {0, 10, 11, 30, 11} scrolling to top 1 would put row 10 on index 11,
        // the pick, so the cursor ends on row 9, which is index 10.
        SquadRules::ListWindow start;
        bool down;
        int top, cursor;
    } cases[] = {
        {"down inside the window", {0, 3, 11, 30, -1}, true, 0, 4},
        {"down from the last row scrolls", {0, 10, 11, 30, -1}, true, 1, 10},
        {"the top stops at count - visible", {19, 10, 11, 30, -1}, true, 19, 10},
        {"a short squad keeps the top at 0", {0, 4, 11, 5, -1}, true, 0, 4},
        {"a short squad: the cursor stays on a player", {0, 3, 11, 5, -1}, true, 0, 4},
        {"down skips the first pick's row", {0, 3, 11, 30, 4}, true, 0, 5},
        {"down from the last row when the pick is the row before", {0, 10, 11, 30, 11}, true, 1, 9},
        {"up inside the window", {0, 3, 11, 30, -1}, false, 0, 2},
        {"up from row 0 scrolls back", {5, 0, 11, 30, -1}, false, 4, 0},
        {"up from the first row stays", {0, 0, 11, 30, -1}, false, 0, 0},
        {"up skips the first pick's row", {0, 3, 11, 30, 2}, false, 0, 1},
        {"row 0 holding the pick keeps the cursor on row 1", {0, 1, 11, 30, 0}, false, 0, 1},
        {"nine rows in display mode 1", {0, 8, 9, 30, -1}, true, 1, 8},
    };
    for (const Case& c : cases) {
        // The move works on a copy because the limit checked below is computed from the untouched
        // start.
        SquadRules::ListWindow w = c.start;
        if (c.down)
            SquadRules::MoveDown(w);
        else
            SquadRules::MoveUp(w);
        EXPECT_EQ(w.top, c.top) << c.name;
        EXPECT_EQ(w.cursor, c.cursor) << c.name;
        // The largest top is count - visible, 30 - 11 = 19 for a full squad, and 0 when the squad
        // fits into the window, as 5 players in 11 rows do.
        EXPECT_LE(w.top, c.start.count > c.start.visible ? c.start.count - c.start.visible : 0) << c.name;
    }
}

TEST(TeamSheetRecord, WordsCarryTwoPositionsAndSurviveTheBytes) {
    int slots[_MPM3Struct_SubInfo::kPositions];
    // Steps of 7 modulo 30 meet each slot from 0 to 29 once, so this is a valid but well mixed
    // line-up: 3, 10, 17, 24, 1 and so on. A swapped byte or a shifted position therefore shows up
    // as a wrong number.
    for (int p = 0; p < _MPM3Struct_SubInfo::kPositions; ++p)
        slots[p] = (p * 7 + 3) % 30;
    _MPM3Struct_SubInfo info;
    // Word 0 is no part of the line-up. It is set first so that the byte checks below also prove
    // that SetLineUp leaves it alone, and that the high byte of a word goes out first.
    info.words[0] = 0x1234;
    info.SetLineUp(slots);
    // Word w carries positions 2(w - 1) and 2(w - 1) + 1. Word 1 holds slots 3 and 10, which makes
    // 3 * 256 + 10 = 778.
    for (int w = 1; w <= 15; ++w) {
        const unsigned v = static_cast<uint16_t>(info.words[w]);
        EXPECT_EQ(static_cast<int>(v >> 8), slots[2 * (w - 1)]) << "word " << w << " high byte";
        EXPECT_EQ(static_cast<int>(v & 0xFF), slots[2 * (w - 1) + 1]) << "word " << w << " low byte";
    }
    uint8_t bytes[_MPM3Struct_SubInfo::kBytes];
    info.Encode(bytes);
    EXPECT_EQ(bytes[0], 0x12);
    EXPECT_EQ(bytes[1], 0x34);
    _MPM3Struct_SubInfo back;
    ASSERT_TRUE(back.Read(bytes, sizeof(bytes)));
    int out[_MPM3Struct_SubInfo::kPositions] = {};
    // The argument is the squad size that the slots are checked against. Slots 0-29 pass for 30,
    // while 22 is refused further down because position 3 already names slot 24.
    ASSERT_TRUE(back.GetLineUp(30, out));
    for (int p = 0; p < _MPM3Struct_SubInfo::kPositions; ++p)
        EXPECT_EQ(out[p], slots[p]) << p;

    // A record from the other device naming a slot beyond its squad is refused whole; so are short bytes.
    EXPECT_FALSE(back.GetLineUp(22, out));
    EXPECT_EQ(out[0], slots[0]) << "a refused record leaves the caller's line-up untouched";
    // A new record starts with word 0 at 0, so finding it still 0 after the short read shows that
    // the bytes were not taken over.
    _MPM3Struct_SubInfo untouched;
    EXPECT_FALSE(untouched.Read(bytes, sizeof(bytes) - 1));
    EXPECT_EQ(untouched.words[0], 0);
}

// Init writes the converted values back into the array it is given, so each chart here gets an
// array of its own. Even corners lie on the diagonals and odd ones on the axes, starting at
// negative x and y, and each is placed by the value with the same index.
TEST(AbilityChart, CornersAndLabelsFollowTheValues) {
    COctagon chart;
    int low[8] = {67, 67, 67, 67, 67, 67, 67, 67};
    chart.Init(low, 1.0f);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(low[i], 0) << "values of 67 and below become 0";
    const COctagon::Point smallest[8] = {{-10, -10}, {0, -14}, {10, -10}, {14, 0}, {10, 10}, {0, 14}, {-10, 10}, {-14, 0}};
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(chart.m_corners[i].x, smallest[i].x) << i;
        EXPECT_EQ(chart.m_corners[i].y, smallest[i].y) << i;
    }
    // The ninth corner repeats the first, which closes the outline.
    EXPECT_EQ(chart.m_corners[8].x, chart.m_corners[0].x);
    EXPECT_EQ(chart.m_labels[1].y, -50);
    EXPECT_EQ(chart.m_labels[0].x, -35);

    int high[8] = {99, 99, 99, 99, 99, 99, 99, 99};
    chart.Init(high, 1.0f);
    // 64 is twice the 32 points by which 99 exceeds 67. At scale 1 the axis corners then reach 53
    // instead of 14, and the diagonal ones 32 instead of 10.
    EXPECT_EQ(high[0], 64);
    EXPECT_EQ(chart.m_corners[1].y, -53);
    EXPECT_EQ(chart.m_corners[3].x, 53);
    EXPECT_EQ(chart.m_corners[4].x, 32);
    EXPECT_EQ(chart.m_corners[6].y, 32);

    // One high value among low ones shows that a corner does not depend on its neighbours. Scaled
    // results lose their fraction instead of being rounded: 32 x 1.7 = 54.4 gives 54, and 14 x 1.7
    // = 23.8 gives 23.
    int mixed[8] = {99, 67, 67, 67, 67, 67, 67, 40};
    chart.Init(mixed, 1.7f);
    EXPECT_EQ(chart.m_corners[0].x, -54) << "32 x 1.7, each corner from its own value";
    EXPECT_EQ(chart.m_corners[1].y, -23) << "14 x 1.7";
    EXPECT_EQ(chart.m_corners[7].x, -23) << "a value below 67 draws as 67";
    EXPECT_EQ(chart.m_labels[1].y, -90) << "a chart above 1.05 moves its labels out: 53 x 1.7";
    EXPECT_EQ(chart.m_labels[2].x, 63);
}

// ---- the menus over a team manager ----

class SquadHost : public MenuTestHost {
public:
    CAIManager* GetAIManager() override { return m_ai; }
    // Only state 3 has a match behind the menus. The tests move between the menus and a match by
    // setting m_state, and the menus then find either the paused match or null here.
    IMatchPlayingState* GetMatchPlayingState() override { return m_state == 3 ? &m_match : nullptr; }
    bool HasMultiplayer() override { return m_mp; }
    int GetNetworkMode() override { return m_mp ? 1 : 0; }
    bool IsMultiplayerTeamLeader() override { return true; }
    // Borrowed from the fixture, which sets it in SetUp; it is null before that.
    CAIManager* m_ai = nullptr;
    PausedMatchState m_match;
    bool m_mp = false;
};

class SquadMenus : public ::testing::Test {
protected:
    // Smaller than the 30 places that the set-up and the factory's order list, so places 22-29
    // name slots without a player.
    static constexpr int kSquadSize = 22;

    void SetUp() override {
        m_folders = std::make_unique<ScopedFolders>(m_dir.path().string(), m_dir.path().string());
        m_tournament = std::make_unique<CTournament>();
        // The initialisation advances one step per call until it returns 0. The cap of 40 keeps
        // one that never finishes from hanging the test run.
        for (int i = 0; i < 40 && m_ai.InitializeAIManagerByStep() != 0; ++i) {
        }
        ASSERT_NE(m_ai.GetTeamManager(), nullptr);
        m_host.m_ai = &m_ai;
        // The squad menus are registered before the factory is built and loads its menus;
        // LoadMenus works in steps and is repeated until it returns false.
        RegisterSquadMenus();
        m_factory = std::make_unique<CMenuFactory>(&m_host, nullptr);
        while (m_factory->LoadMenus()) {
        }
        // This comes last because it writes into the team manager, the device's set-up and the
        // factory, which must exist by then.
        ResetSquad();
    }
    // A fixture squad for side 0: slot k wears number k + 1; the set-up lists slot k at place k.
    void ResetSquad() {
        _PlayerDataBase records[kSquadSize] = {};
        for (int k = 0; k < kSquadSize; ++k) {
            const std::string name = "Player " + std::to_string(k);
            // The extra byte copies the terminating zero along with the name.
            std::memcpy(records[k].name, name.c_str(), name.size() + 1);
            records[k].shirtNumber = static_cast<uint8_t>(k + 1);
            records[k].positions = k == 0 ? 1 : 8;
            for (uint8_t& a : records[k].ability)
                a = static_cast<uint8_t>(60 + k);
        }
        // The order of the side lives in three places: the team's line-up, the device's set-up and
        // the factory's m_nSquadOrder. They are put back together, because a swap left in one of
        // them would make the next case start from lists that disagree.
        Team().SetSquad(records, kSquadSize);
        Team().ResetLineUp();
        NewMatchInfo& info = m_ai.GetDevice()->GetNewMatchInfo();
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < 30; ++k)
                info.squad[side][k].index = static_cast<int8_t>(k);
        for (int k = 0; k < 30; ++k)
            m_factory->m_nSquadOrder[k] = k;
    }
    void TearDown() override {
        // A test may have entered a tournament, as the view-only one does with type 19. It is left
        // here while m_tournament still exists.
        if (CTournament* t = CTournament::GetTournament())
            t->ExitTournament();
    }

    CTeam& Team() { return m_ai.GetTeamManager()->GetTeam(0); }
    CFormationMenu* LineUp() { return static_cast<CFormationMenu*>(m_factory->GetMenu(7)); }
    CSelectKickPlayerMenu* Takers() { return static_cast<CSelectKickPlayerMenu*>(m_factory->GetMenu(8)); }
    // Opens the line-up from the overview (5) or, in a match, from the pause menu (1) in mode 3.
    void OpenLineUp(bool inMatch) {
        // State and current menu are set before ChangeMenu, since the line-up depends on both: the
        // state tells it whether a match is running, and the menu it was entered from is the one
        // it returns to, 5 or 1.
        m_host.m_state = inMatch ? 3 : 2;
        m_factory->m_currentMenu = inMatch ? 1 : 5;
        m_factory->m_nMode = inMatch ? 3 : -1;
        m_factory->ChangeMenu(7, 0);
        ASSERT_EQ(m_factory->m_currentMenu, 7);
    }
    // Picks the row at the cursor and then list index `to` (the cursor moved there by steps).
    void Swap(int from, int to) {
        // The first GoNext opens the pick and the second one swaps. from and to must differ: the
        // cursor never stops on the picked row, so with 0 for both the third loop would run
        // forever. Both must also lie inside the squad, or the cursor stops short and the loop
        // does not end.
        CFormationMenu* m = LineUp();
        while (m->m_nListTop + m->m_nCursor > from)
            m->OnItemMoveUp();
        while (m->m_nListTop + m->m_nCursor < from)
            m->OnItemMoveDown();
        m->GoNext();
        while (m->m_nListTop + m->m_nCursor > to)
            m->OnItemMoveUp();
        while (m->m_nListTop + m->m_nCursor < to)
            m->OnItemMoveDown();
        m->GoNext();
    }
    // The order is joined with commas, so that a test can compare its beginning through
    // rfind(text, 0) == 0, which matches at position 0 alone.
    std::string Order() const {
        std::string s;
        for (int k = 0; k < 30; ++k) {
            s += k ? "," : "";
            s += std::to_string(m_factory->m_nSquadOrder[k]);
        }
        return s;
    }

    ScopedMakerTable m_makers;
    TempDir m_dir{"squadmenus"};
    std::unique_ptr<ScopedFolders> m_folders;
    std::unique_ptr<CTournament> m_tournament;
    CAIManager m_ai;
    SquadHost m_host;
    // Declared after m_ai and m_host and therefore destroyed before them, as it was given a
    // pointer to the host, and the host points to the AI manager.
    std::unique_ptr<CMenuFactory> m_factory;
    SoundLog m_sounds;
};

// A swap shows in the factory's order and in the team's wanted entries before the question is
// answered, so a discard has to bring both back. The device's set-up is compared after leaving,
// where it must agree with the answer given.
TEST_F(SquadMenus, EditingTheLineUp) {
    struct Case {
        const char* name;
        int from, to;   // the two picks (list indexes)
        bool answer;    // leave through the question: true keeps, false discards
        bool expectQuestion;
        const char* order; // the factory's order afterwards (prefix)
        const char* device; // the set-up's list afterwards (prefix)
    } cases[] = {
        {"two picks swap and the question keeps them", 0, 12, true, true, "12,1,2,3,4,5,6,7,8,9,10,11,0,13",
         "12,1,2,3,4,5,6,7,8,9,10,11,0,13"},
        {"two picks swap and the question discards them", 2, 3, false, true, "0,1,2,3,4,5", "0,1,2,3,4,5"},
        {"a bench swap is kept too", 15, 20, true, true, "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,20,16,17,18,19,15",
         "0,1,2,3,4,5,6,7,8,9,10,11,12,13,14,20"},
    };
    for (const Case& c : cases) {
        // The first case keeps its swap, so without a reset the next one would start from 12 in
        // place 0.
        ResetSquad();
        OpenLineUp(false);
        CFormationMenu* m = LineUp();
        // This is a copy taken before the swap; a reference would change with the edit and prove
        // nothing about the discard.
        const STeamLineUpEntry before = Team().GetLineUpEntry(c.to);
        Swap(c.from, c.to);
        EXPECT_TRUE(m->m_bChanged) << c.name;
        // For the picks 0 and 12 this reads place 12, which must now hold slot 0.
        EXPECT_EQ(m_factory->m_nSquadOrder[c.to], c.from) << c.name;
        EXPECT_EQ(Team().GetLineUpEntry(c.to).wanted, c.from) << c.name << ": the edited line-up byte follows";
        m->GoBack();
        ASSERT_EQ(m->m_nConfirmState == CFormationMenu::kConfirming, c.expectQuestion) << c.name;
        // While the question is open the touch list is 1 and neither button is shown; the answer
        // comes from m_nFocus, where 0 keeps and 1 discards.
        EXPECT_EQ(m->m_nTouchList, 1) << c.name;
        EXPECT_FALSE(m->m_bShowNext || m->m_bShowBack) << c.name;
        m->m_nFocus = c.answer ? 0 : 1;
        m->GoNext();
        EXPECT_EQ(m_factory->m_currentMenu, 5) << c.name;
        EXPECT_EQ(Order().rfind(c.order, 0), 0u) << c.name << ": " << Order();
        std::string device;
        for (int k = 0; k < 30; ++k) {
            device += k ? "," : "";
            device += std::to_string(m_ai.GetDevice()->GetNewMatchInfo().squad[0][k].index);
        }
        EXPECT_EQ(device.rfind(c.device, 0), 0u) << c.name << ": " << device;
        if (!c.answer) {
            // The discard restores both line-up bytes exactly.
            EXPECT_EQ(Team().GetLineUpEntry(c.to).current, before.current) << c.name;
            EXPECT_EQ(Team().GetLineUpEntry(c.to).wanted, before.wanted) << c.name;
        }
    }
}

TEST_F(SquadMenus, TheSameRowTwiceAndLeavingWithoutChange) {
    OpenLineUp(false);
    CFormationMenu* m = LineUp();
    m->GoNext(); // row 0 picked; the cursor steps on
    EXPECT_TRUE(m->m_bPicking);
    EXPECT_EQ(m->m_nCursor, 1);
    m->OnItemMoveUp();
    EXPECT_EQ(m->m_nCursor, 1) << "the cursor never stops on the picked row";
    // The row picked a second time through the pick step itself does nothing.
    m->m_nCursor = 0;
    m->OnItemPressed();
    EXPECT_EQ(Order().rfind("0,1,2", 0), 0u);
    // Back closes the pick; a second back leaves without a question, nothing having changed.
    m->GoBack();
    EXPECT_FALSE(m->m_bPicking);
    EXPECT_EQ(m_factory->m_currentMenu, 7);
    m->GoBack();
    EXPECT_EQ(m_factory->m_currentMenu, 5);
}

TEST_F(SquadMenus, ACareerOfTheCreatedFootballerIsViewOnly) {
    // The type is entered before the line-up opens, because the missing next button is already
    // checked right after the entry.
    CTournament::GetTournament()->EnterTournament(19);
    OpenLineUp(false);
    CFormationMenu* m = LineUp();
    EXPECT_FALSE(m->m_bShowNext);
    // Press, step and press again would be a complete swap on an editable line-up; here not even
    // the first pick may open.
    m->GoNext();
    m->OnItemMoveDown();
    m->GoNext();
    EXPECT_FALSE(m->m_bPicking);
    EXPECT_FALSE(m->m_bChanged);
    EXPECT_EQ(Order().rfind("0,1,2", 0), 0u);
}

TEST_F(SquadMenus, TheCountDownOfANetworkMatchLeavesWithoutTheQuestion) {
    // Set before the line-up opens, since the count-down is expected to be running as soon as the
    // screen is entered.
    m_host.m_mp = true;
    OpenLineUp(false);
    CFormationMenu* m = LineUp();
    ASSERT_TRUE(m->m_bCountDown);
    Swap(1, 2);
    // The count-down runs out: its end action leaves at once with the edit as it stands.
    m->m_iCountDownCount = m->m_nCountDownLimit - 1;
    m->UpdateCountDown();
    EXPECT_EQ(m_factory->m_currentMenu, 5);
    EXPECT_NE(m->m_nConfirmState, CFormationMenu::kConfirming);
    EXPECT_EQ(Order().rfind("0,2,1", 0), 0u);
}

TEST_F(SquadMenus, SubstitutionsInAMatch) {
    OpenLineUp(true);
    CFormationMenu* m = LineUp();
    // Three substitutions allowed, all made: the eleven who started and three who went off played.
    m_ai.GetDevice()->GetNewMatchInfo().substitutions = 3;
    for (int k = 0; k < 14; ++k)
        Team().LineUpEntry(k).mark = 1;
    Swap(5, 15);
    EXPECT_TRUE(m->m_bSubLimitMessage) << "the limit shows message 2428 " << Order() << " pick " << m->m_nFirstPickRow << " cur " << m->m_nCursor << " top " << m->m_nListTop;
    // The message has a touch list of its own, 2, and the next GoNext closes it without picking a
    // row.
    EXPECT_EQ(m->m_nTouchList, 2);
    EXPECT_EQ(Order().rfind("0,1,2,3,4,5,6", 0), 0u) << "the refused swap is undone";
    EXPECT_FALSE(m->m_bChanged);
    m->GoNext();
    EXPECT_FALSE(m->m_bSubLimitMessage);
    // A player who went off (record 12) cannot return: undone without a message.
    Swap(3, 12);
    // The limit is still used up at this point, yet its message stays away: that the player cannot
    // return is decided ahead of the limit.
    EXPECT_FALSE(m->m_bSubLimitMessage);
    EXPECT_EQ(Order().rfind("0,1,2,3,4", 0), 0u);
    // With one substitution left a bench player comes on and leaving goes back to the pause menu.
    Team().LineUpEntry(13).mark = 0;
    // With record 13 cleared, the bench marks left are those of records 11 and 12, two against a
    // limit of 3, so slot 15 may come on for slot 5.
    Swap(5, 15);
    EXPECT_EQ(m_factory->m_nSquadOrder[5], 15);
    EXPECT_TRUE(m->m_bChanged);
    m->GoBack();
    m->m_nFocus = 0;
    m->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, 1);
    EXPECT_EQ(m_ai.GetDevice()->GetNewMatchInfo().squad[0][5].index, 15);
}

TEST_F(SquadMenus, TheTeamSheetCarriesTheSetUpOrTheEditedLineUp) {
    NewMatchInfo& info = m_ai.GetDevice()->GetNewMatchInfo();
    // The two sources are made to differ so that the words reveal which one was read: the set-up
    // exchanges 0 and 7, the team's line-up 1 and 9.
    info.squad[0][0].index = 7;
    info.squad[0][7].index = 0;
    Team().LineUpEntry(1).wanted = 9;
    Team().LineUpEntry(9).wanted = 1;
    _MPM3Struct_SubInfo sheet;
    m_host.m_state = 2;
    LineUp()->FillSubstitutionsForMP(sheet, 0);
    // Positions 0 and 1 hold 7 and 1 in the set-up, giving 1793. The same word read from the
    // edited line-up holds 0 and 9, giving 9.
    EXPECT_EQ(static_cast<uint16_t>(sheet.words[1]), 7 * 256 + 1) << "in the menus: the set-up's order";
    EXPECT_EQ(static_cast<uint16_t>(sheet.words[4]), 6 * 256 + 0);
    m_host.m_state = 3;
    LineUp()->FillSubstitutionsForMP(sheet, 0);
    EXPECT_EQ(static_cast<uint16_t>(sheet.words[1]), 0 * 256 + 9) << "in a match: the edited line-up";
    EXPECT_EQ(static_cast<uint16_t>(sheet.words[5]), 8 * 256 + 1);
}

// In a two-device game's team-sheet state (a paused match): the line-up's edit goes into the sheet of
// the side this device leads (and, on the host, of a side nobody plays), the takers menu's cursor
// into the taker word the other device applies. Sheets this device does not fill stay untouched.
TEST_F(SquadMenus, InATwoDeviceGameTheSheetsCarryTheLineUpAndTheTaker) {
    // What each sheet (the host's two, the joining device's own) holds afterwards: 'E' the edited
    // line-up of side 0, 'O' side 1's own line-up (untouched by the edit), '-' nothing written.
    const struct Case {
        const char* name;
        int aid, side0, side1; // this device, and the sides of the records of aid 0 and aid 1
        const char* sheets;
    } cases[] = {
        {"the host leads side 0, the guest side 1", 0, 0, 1, "E--"},
        {"the host also speaks for the side nobody plays", 0, 0, 0, "EO-"},
        {"the guest leading side 0 fills its own sheet", 1, 1, 0, "--E"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetSquad();
        CMultiPlayerManager3 mp;
        // The device with aid 0 is the host, and this flag has to agree with m_iAID.
        mp.m_bParent = c.aid == 0 ? 1 : 0;
        mp.m_iAID = c.aid;
        mp.SetPlayerInfo("keeper", 0);
        mp.SetPlayerInfo("striker", 1);
        mp.m_PlayerInfo[0].m_iTeam = static_cast<signed char>(c.side0);
        mp.m_PlayerInfo[1].m_iTeam = static_cast<signed char>(c.side1);
        ASSERT_TRUE(mp.EnterMPState(MPM3_SUB_MAIN, 1, 0));
        auto* sheets = static_cast<CMPM3State_SubMain*>(mp.GetCurrentState());
        // This order matches the three letters of c.sheets: the host's sheets for sides 0 and 1,
        // then the joining device's own.
        PreMatchWire::STeamSheet* all[3] = {&sheets->m_parentSheets[0], &sheets->m_parentSheets[1], &sheets->m_ownSheet};
        // No line-up gives -1, as its slots run from 0 to 29, so a word still at -1 was not
        // written.
        for (PreMatchWire::STeamSheet* sheet : all)
            std::fill(std::begin(sheet->word), std::end(sheet->word), int16_t{-1});
        m_host.m_mp = true;
        OpenLineUp(true);
        Swap(1, 2);
        LineUp()->Update();
        // Words 1 and 2 of the record: positions 0-1 and 2-3.
        for (int i = 0; i < 3; ++i) {
            const int16_t* w = &all[i]->word[PreMatchWire::kSquadIds];
            switch (c.sheets[i]) {
            case 'E':
                // Swapping places 1 and 2 makes side 0 start 0, 2, 1, 3, so the words are 2 and
                // 259. The unedited side 1 starts 0, 1, 2, 3 and gives 1 and 515.
                EXPECT_TRUE(w[0] == 0 * 256 + 2 && w[1] == 1 * 256 + 3) << "sheet " << i << ": " << w[0] << "," << w[1];
                break;
            case 'O':
                EXPECT_TRUE(w[0] == 0 * 256 + 1 && w[1] == 2 * 256 + 3) << "sheet " << i << ": " << w[0] << "," << w[1];
                break;
            default:
                EXPECT_TRUE(w[0] == -1 && w[1] == -1) << "sheet " << i << ": " << w[0] << "," << w[1];
            }
        }
        for (const PreMatchWire::STeamSheet* sheet : all)
            EXPECT_EQ(sheet->word[PreMatchWire::kSquadStatus], -1) << "the line-up writes only the squad slots";

        // The takers menu is entered from the pause menu in mode 3, just as OpenLineUp enters the
        // line-up during a match.
        m_factory->ChangeMenu(1, 0);
        m_factory->m_nMode = 3;
        m_factory->ChangeMenu(8, 0);
        CSelectKickPlayerMenu* takers = Takers();
        while (takers->m_nCursor < 7)
            takers->OnItemMoveDown();
        takers->Update();
        // The row goes into the high byte plus one, so row 7 gives 2048 and even row 0 would
        // differ from the 0 of a word that was not filled.
        const int word = (7 + 1) * 256; // row 7 of side 0
        EXPECT_EQ(c.aid == 0 ? sheets->m_iParentTaker : sheets->m_iOwnTaker, word);
        EXPECT_EQ(c.aid == 0 ? sheets->m_iOwnTaker : sheets->m_iParentTaker, 0);
        // This is the row and not the shirt: slot 7 wears number 8.
        EXPECT_EQ(mp.GetPlayerInfoByAID(c.aid)->m_iNumber, 7);
        takers->GoBack();
        // Cleared because mp ends with this pass of the loop, and the host must not report a
        // network game without it.
        m_host.m_mp = false;
    }
}

TEST_F(SquadMenus, AShortSquadKeepsTheListTopAtZero) {
    _PlayerDataBase records[6] = {};
    // Replaces the 22 players of SetUp, while the set-up still lists 30 places. Twelve steps down
    // are more than six players allow, so the cursor has to stop on the last one, index 5, instead
    // of wrapping or running into empty places.
    Team().SetSquad(records, 6);
    OpenLineUp(false);
    CFormationMenu* m = LineUp();
    for (int i = 0; i < 12; ++i)
        m->OnItemMoveDown();
    EXPECT_EQ(m->m_nListTop, 0);
    EXPECT_EQ(m->m_nCursor, 5);
}

TEST_F(SquadMenus, ASavedOrderThatIsNoPermutationIsRebuilt) {
    NewMatchInfo& info = m_ai.GetDevice()->GetNewMatchInfo();
    info.squad[0][3].index = 0; // slot 0 twice, slot 3 missing
    OpenLineUp(false);
    // A duplicate would put one player into two places and lose another, so opening the screen
    // must yield an order that names each slot once.
    EXPECT_EQ(Order().rfind("0,1,2,3,4,5", 0), 0u) << Order();
}

TEST_F(SquadMenus, TakersChooseAmongTheElevenAndPassSentOffPlayers) {
    m_host.m_state = 3;
    CTeamManager* tm = m_ai.GetTeamManager();
    // The taker is kept as a player pointer, and the menu has to find his row from it when it
    // opens.
    tm->Roles().taker = Team().GetPlayer(4);
    Team().SetSentOff(5, true);
    m_factory->m_currentMenu = 1;
    m_factory->m_nMode = 3;
    m_factory->ChangeMenu(8, 0);
    CSelectKickPlayerMenu* m = Takers();
    EXPECT_EQ(m->m_nCursor, 4) << "the cursor starts on the current taker";
    m->OnItemMoveDown();
    EXPECT_EQ(m->m_nCursor, 6) << "a sent-off player is passed";
    m->OnItemMoveUp();
    EXPECT_EQ(m->m_nCursor, 4);
    // Fifteen steps from row 4 would reach far into the bench if the cursor were not held at row
    // 10.
    for (int i = 0; i < 15; ++i)
        m->OnItemMoveDown();
    EXPECT_EQ(m->m_nCursor, 10) << "the cursor stays among the eleven";
    // Back keeps the taker.
    m->GoBack();
    EXPECT_EQ(tm->Roles().taker, Team().GetPlayer(4));
    EXPECT_EQ(m_factory->m_currentMenu, 1);
    // Confirming makes the cursor's player the taker and resumes the match.
    m_factory->ChangeMenu(8, 0);
    // The menu was entered anew, so the cursor is back on the taker in row 4. The first step
    // passes the sent-off player and lands on 6, the second on 7.
    m->OnItemMoveDown();
    m->OnItemMoveDown();
    m->GoNext();
    EXPECT_EQ(tm->Roles().taker, Team().GetPlayer(7));
    EXPECT_EQ(m_host.m_match.word, 1);
}

TEST_F(SquadMenus, AVisitToTheNewsKeepsTheEdit) {
    OpenLineUp(false);
    CFormationMenu* m = LineUp();
    Swap(1, 2);
    m->GoNext(); // a first pick open
    // The edit has to survive leaving and entering again: a second entry that took a new starting
    // order would make the discard below return to 0, 2, 1.
    m_factory->ChangeMenu(110, 0);
    m_factory->ChangeMenu(7, 0);
    EXPECT_TRUE(m->m_bPicking);
    EXPECT_TRUE(m->m_bChanged);
    EXPECT_EQ(Order().rfind("0,2,1", 0), 0u);
    // The discard still restores the order of the first entry.
    m->GoBack();
    // The first back closed the open pick; this one raises the question, which focus 1 answers
    // with a discard.
    m->GoBack();
    m->m_nFocus = 1;
    m->GoNext();
    EXPECT_EQ(Order().rfind("0,1,2", 0), 0u);
}

TEST_F(SquadMenus, TheViewToggleAndTheCardPages) {
    OpenLineUp(false);
    CFormationMenu* m = LineUp();
    m->OnItemMoveLeft();
    EXPECT_EQ(m->m_nCardPage, 2) << "left from page 0 wraps to page 2";
    m->OnItemMoveRight();
    EXPECT_EQ(m->m_nCardPage, 0) << "right from page 2 wraps to page 0";
    // The card is moved to page 1 first, so that page 0 at the end proves a reset and not a page
    // that never changed.
    m->OnItemMoveRight();
    m->OnItemPageDown();
    for (int i = 0; i < 9; ++i)
        m->Update();
    EXPECT_FALSE(m->m_bFormationView) << "the view turns after 10 frames";
    m->Update();
    EXPECT_TRUE(m->m_bFormationView);
    m->OnItemPageDown();
    for (int i = 0; i < 10; ++i)
        m->Update();
    EXPECT_FALSE(m->m_bFormationView);
    EXPECT_EQ(m->m_nCardPage, 0) << "back from the formation the card shows page 0";
}

} // namespace
