// The strategy pages: the option rows, the saved words and the tuning pitch's cells as tables, and the
// formation (6), positions (9) and tactics (10) pages driven over a real team manager.
#include "tests/menus/MenuTestHost.h"
#include "tests/support/TempDir.h"

#include "data/DataBase.h"
#include "data/SquadOperations.h"
#include "data/Tournament.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/EditorStrategyMenus.h"
#include "menus/StrategyMenus.h"
#include "menus/StrategyRules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

using namespace StrategyRules;

// The sum of value and step is wrapped by the row's own count: in the five-value row -1 becomes 4
// and 5 becomes 0, and in the two-value row left and right give the same result. A row that does
// not exist has the count 0, and a text that does not exist is -1.
TEST(StrategyRules, ValuesWrapRoundTheirRow) {
    struct Case {
        const char* what;
        int row, from, step, to;
    } const cases[] = {
        {"left from the mentality's first value gives its last", 0, 0, -1, 4},
        {"right from the mentality's last value gives its first", 0, 4, 1, 0},
        {"a three-value row steps inside", 1, 1, 1, 2},
        {"left from a three-value row's first gives its last", 3, 0, -1, 2},
        {"the two-value row toggles right", 4, 0, 1, 1},
        {"the two-value row toggles left", 4, 0, -1, 1},
        {"the two-value row toggles back", 4, 1, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WrapValue(Row(c.row).count, c.from + c.step), c.to);
    }
    EXPECT_EQ(ValueText(0, 0), 2356);
    EXPECT_EQ(ValueText(4, 1), 207);
    EXPECT_EQ(ValueText(4, 2), -1) << "beyond the row's values";
    EXPECT_EQ(ValueText(7, 0), -1) << "beyond the rows";
    EXPECT_EQ(Row(5).count, 0);
}

// Saved words are outside bytes: C's remainder would leave a saved -1 negative.
TEST(StrategyRules, SavedWordsComeBackIntoRange) {
    // In C++ -7 % 5 is -2, and adding the divisor gives the 3 wanted here. A divisor of 0, as an
    // unknown row's count would be, gives 0 instead of dividing.
    EXPECT_EQ(TrueMod(-1, 3), 2);
    EXPECT_EQ(TrueMod(-7, 5), 3);
    EXPECT_EQ(TrueMod(7, 5), 2);
    EXPECT_EQ(TrueMod(3, 0), 0);
    struct Case {
        const char* what;
        int chosen, setUp, saved;
    } const saved[] = {
        {"a chosen formation is kept", 17, 3, 17},
        {"formation 0 is a formation", 0, 3, 0},
        {"a chosen word outside 0-23 gives the set-up's", 24, 3, 3},
        {"a negative chosen word gives the set-up's", -1, 5, 5},
        {"neither valid gives 0", 99, -4, 0},
    };
    // Formation 0 is a valid choice, so validity has to be tested by the range 0 to 23; treating 0
    // as "nothing chosen" would put the set-up's 3 in its place.
    for (const Case& c : saved) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SavedFormation(c.chosen, c.setUp), c.saved);
    }
    struct Back {
        const char* what;
        int entry, chosen, database, restored;
    } const back[] = {
        {"the entry word", 4, 9, 1, 4},
        {"entry formation 0", 0, 9, 1, 0},
        {"an entry word outside 0-23 falls back to the chosen one", 30, 9, 1, 9},
        {"then to the database's", -1, 77, 11, 11},
        {"and then to 0", -1, 77, 200, 0},
    };
    // The candidates are tried in the order entry, chosen, database, and the first one in 0 to 23
    // wins: with -1 and 77 both out of range the database's 11 is taken, and with 200 there as
    // well the result is 0.
    for (const Back& c : back) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(RestoreFormation(c.entry, c.chosen, c.database), c.restored);
    }
}

// The group label uses the first three characters of the name and the sub-formation label the
// first four. A dash fills a character that is not there, so a null name gives three dashes with
// separators between them.
TEST(StrategyRules, FormationLabelsAndIds) {
    char label[24];
    GroupLabel("442100", label, sizeof(label));
    EXPECT_STREQ(label, "4 - 4 - 2");
    SubLabel("442100", label, sizeof(label));
    EXPECT_STREQ(label, "4 - 4 - 2 - 1");
    SubLabel("44", label, sizeof(label));
    EXPECT_STREQ(label, "4 - 4 - - - -") << "a short name never reads beyond its end";
    GroupLabel(nullptr, label, sizeof(label));
    EXPECT_STREQ(label, "- - - - -");
    // A formation's number is group * 3 + sub, so 7 and 2 give 23, the last of 24. The sum wraps:
    // group 8 gives 24, which is 0, and sub -1 in group 0 gives 23.
    EXPECT_EQ(FormationOf(7, 2), 23);
    EXPECT_EQ(FormationOf(8, 0), 0);
    EXPECT_EQ(FormationOf(0, -1), 23);
}

TEST(StrategyRules, DropsLandOnTheNearestCellAndBeyondThePitchOnItsEdge) {
    struct Case {
        const char* what;
        int x, y, column, row;
    } const cases[] = {
        {"right of the pitch: column 36", 470, 180, 36, 10},
        {"above the pitch: row 0", 200, 10, 15, 0},
        {"left of the pitch: column 0", 5, 180, 0, 10},
        {"below the pitch: row 22", 200, 315, 15, 22},
        {"the top left corner cell", 86, 100, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int column = -1, row = -1;
        // The cell starts at -1, which is outside the grid, so a DropCell that left its results
        // unwritten would fail the checks.
        DropCell(c.x, c.y, column, row);
        EXPECT_EQ(column, c.column);
        EXPECT_EQ(row, c.row);
    }
    // A marker dropped on its own centre stays in its cell, everywhere on the pitch.
    for (int column = 0; column < kColumns; ++column)
        for (int row = 0; row < kRowsOnPitch; ++row) {
            // MarkerPoint and DropCell must be exact inverses on the grid; a rounding difference
            // between them would make a marker creep to another cell each time it was picked up
            // and put down.
            int x = 0, y = 0, c = -1, r = -1;
            MarkerPoint(column, row, x, y);
            ASSERT_TRUE(MarkerHit(column, row, x, y));
            DropCell(x, y, c, r);
            ASSERT_EQ(c, column) << row;
            ASSERT_EQ(r, row) << column;
        }
    int offX = 40, offY = -30;
    // Positions are measured from the cell at column 18, row 11. A slot at 2, 1 can therefore move
    // at most 36 - 18 - 2 = 16 columns right and 0 - 11 - 1 = -12 rows up, so 40 and -30 are cut
    // to those.
    ClampOffset(2, 1, offX, offY);
    EXPECT_EQ(offX, 36 - 18 - 2) << "an offset beyond the pitch is brought back to its edge";
    EXPECT_EQ(offY, 0 - 11 - 1);
}

// ---- the pages over a team manager ----

class StrategyHost : public MenuTestHost {
public:
    // Hands the pages the fixture's own manager. The pointer is not owned and is null until SetUp
    // sets it.
    CAIManager* GetAIManager() override { return m_ai; }
    CAIManager* m_ai = nullptr;
};

class StrategyPages : public ::testing::Test {
protected:
    // The order matters: the folders are redirected before the tournament and the manager are
    // created, and the host gets its manager before the factory built on that host loads its
    // pages.
    void SetUp() override {
        m_folders = std::make_unique<ScopedFolders>(m_dir.path().string(), m_dir.path().string());
        m_tournament = std::make_unique<CTournament>();
        // The manager is built in steps until it returns 0. The bound of 40 keeps a start-up that
        // never finishes from hanging the test; the check below then stops it before a page uses a
        // missing team manager.
        for (int i = 0; i < 40 && m_ai.InitializeAIManagerByStep() != 0; ++i) {
        }
        ASSERT_NE(m_ai.GetTeamManager(), nullptr);
        m_host.m_ai = &m_ai;
        RegisterStrategyMenus();
        m_factory = std::make_unique<CMenuFactory>(&m_host, nullptr);
        while (m_factory->LoadMenus()) {
        }
        // The ten outfield slots get places of their own, -10 to 8 along the first axis in steps
        // of two and -4 or 4 along the second, with no offset. Slot 0, the keeper, is left as it
        // is.
        for (int s = 1; s < 11; ++s) {
            STeamSlotFormation& f = Team().SlotFormation(s);
            f.record[0] = static_cast<int8_t>(-12 + s * 2);
            f.record[1] = static_cast<int8_t>(s % 2 ? -4 : 4);
            f.strategyOffset[0] = f.strategyOffset[1] = 0;
        }
        Info().formation[0] = 7;
    }
    // The tournament is looked up through its static accessor and left before the members are
    // destroyed.
    void TearDown() override {
        if (CTournament* t = CTournament::GetTournament())
            t->ExitTournament();
    }

    CTeam& Team() { return m_ai.GetTeamManager()->GetTeam(0); }
    NewMatchInfo& Info() { return m_ai.GetDevice()->GetNewMatchInfo(); }
    // The cast is unchecked, so the id must belong to the page type named. The three helpers below
    // keep those pairs in one place.
    template <class M> M* Page(int id) { return static_cast<M*>(m_factory->GetMenu(id)); }
    CStrategyMenu* Formation() { return Page<CStrategyMenu>(6); }
    CStrategyTuningMenu* Tuning() { return Page<CStrategyTuningMenu>(9); }
    CStrategyTacticsMenu* Tactics() { return Page<CStrategyTacticsMenu>(10); }
    // Opens the formation page from the overview (5) or, in a match, from the pause menu (1, mode 3).
    void Open(bool inMatch) {
        m_factory->m_currentMenu = inMatch ? 1 : 5;
        m_factory->m_nMode = inMatch ? 3 : -1;
        m_factory->ChangeMenu(6, 0);
        // A failed ASSERT here leaves Open but not the test that called it; the caller goes on
        // with whatever page is current.
        ASSERT_EQ(m_factory->m_currentMenu, 6);
    }
    // Writes the offset straight into the team without clamping it to the pitch, so a test has to
    // choose values that stay on it.
    void SetOffset(int slot, int x, int y) {
        Team().SlotFormation(slot).strategyOffset[0] = x;
        Team().SlotFormation(slot).strategyOffset[1] = y;
    }
    int OffsetX(int slot) { return Team().SlotFormation(slot).strategyOffset[0]; }
    int OffsetY(int slot) { return Team().SlotFormation(slot).strategyOffset[1]; }

    ScopedMakerTable m_makers;
    TempDir m_dir{"strategypages"};
    std::unique_ptr<ScopedFolders> m_folders;
    std::unique_ptr<CTournament> m_tournament;
    CAIManager m_ai;
    StrategyHost m_host;
    // The factory points to the host and the host to the manager. Members are destroyed in reverse
    // order, so the factory goes first; likewise the folder redirection ends before the temporary
    // folder itself goes.
    std::unique_ptr<CMenuFactory> m_factory;
    SoundLog m_sounds;
};

// Entry 7 is group 2, sub 1, and two steps down give (2 + 2) * 3 + 1 = 13. The back must restore 7
// and not 13, even though the formation page was entered a second time from the positions page
// with 13 current.
TEST_F(StrategyPages, TheFormationPageBrowsesLiveAndItsBackRestoresTheFirstEntry) {
    struct Case {
        const char* what;
        int entry;
        bool inMatch;
        int caller;
    } const cases[] = {
        {"from the overview", 7, false, 5},
        {"formation 0 is restored too", 0, false, 5},
        {"from the pause menu", 13, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Info().formation[0] = static_cast<int16_t>(c.entry);
        SetOffset(3, 2, -1);
        Open(c.inMatch);
        CStrategyMenu* m = Formation();
        EXPECT_EQ(m->m_nGroup, c.entry / 3);
        EXPECT_EQ(m->m_nSub, c.entry % 3);
        m->OnItemMoveDown();
        m->OnItemMoveDown();
        EXPECT_EQ(m->Formation(), (c.entry / 3 + 2) * 3 + c.entry % 3);
        EXPECT_EQ(m_factory->m_strategy.current, m->Formation()) << "the browsed formation is being edited";
        // Through the positions page and back: the page keys keep the first entry's formation.
        m->OnItemPageDown();
        ASSERT_EQ(m_factory->m_currentMenu, 9);
        Tuning()->OnItemPageUp();
        ASSERT_EQ(m_factory->m_currentMenu, 6);
        m->GoBack();
        EXPECT_EQ(m_factory->m_currentMenu, c.caller);
        EXPECT_EQ(Info().formation[0], c.entry);
        EXPECT_EQ(m_factory->m_strategy.current, c.entry);
        EXPECT_EQ(OffsetX(3), 2) << "the offsets of the first entry are back";
        EXPECT_EQ(OffsetY(3), -1);
    }
}

// Formation 4 is group 1, sub 1, and the step down inside the drop-down takes sub 2, so the result
// is 1 * 3 + 2 = 5.
TEST_F(StrategyPages, ConfirmingKeepsTheChoiceAndRefreshesTheRematchCopy) {
    Info().formation[0] = 4;
    Open(false);
    CStrategyMenu* m = Formation();
    // The keyboard opens the chosen group's drop-down; the second sub-formation and its OK.
    m->OnItemMoveRight();
    ASSERT_EQ(m->m_nLevel, 1);
    // The drop-down animates after opening, so one frame more than the animation lasts is run
    // before the next key is sent.
    for (int i = 0; i <= CStrategyMenu::kAnimFrames; ++i)
        m->Update();
    m->OnItemMoveDown();
    m->OnItemMoveRight();
    EXPECT_EQ(m->m_nLevel, 0);
    EXPECT_EQ(m->Formation(), 5);
    // Set on the team after the page was opened: the confirm has to copy the tactics as they are
    // at that moment into the rematch copy, along with the formation.
    Team().SetTeamTactic(0, 3);
    m->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, 5);
    EXPECT_EQ(Info().formation[0], 5);
    EXPECT_EQ(Info().userFormation, 5);
    EXPECT_EQ(Info().userTeamTactic[0], 3);

    // The drop-down's cancel goes back to the sub-formation it opened with.
    Open(false);
    m->OnItemMoveRight();
    for (int i = 0; i <= CStrategyMenu::kAnimFrames; ++i)
        m->Update();
    // The browsed sub-formation shows at once as 4, so the cancel has to bring 5 back and not
    // merely close the drop-down.
    m->OnItemMoveUp();
    EXPECT_EQ(m->Formation(), 4);
    m->OnItemMoveLeft();
    EXPECT_EQ(m->Formation(), 5);
    // In a match the confirm returns to the pause menu.
    m->GoBack();
    Open(true);
    m->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, 1);
}

// Row 0 edits tactic 0 and row 4 edits tactic 18. They start at 0 and 1 and end at 4 and 0, so the
// team's live values, its entry values and the page's rows can be told apart after the back.
TEST_F(StrategyPages, TacticsRowsWrapAndTheirBackPutsTheEntryTacticsBack) {
    Team().SetTeamTactic(0, 0);
    Team().SetTeamTactic(18, 1);
    Open(false);
    Formation()->OnItemPageUp();
    ASSERT_EQ(m_factory->m_currentMenu, 10);
    CStrategyTacticsMenu* t = Tactics();
    EXPECT_EQ(t->GetItemValue(0), 0);
    t->OnItemMoveLeft();
    EXPECT_EQ(t->GetItemValue(0), 4) << "left from the first value gives the last";
    EXPECT_EQ(Team().GetTeamTactic(0), 4) << "the change is live";
    for (int i = 0; i < 4; ++i)
        t->OnItemMoveDown();
    t->OnItemMoveRight();
    EXPECT_EQ(t->GetItemValue(4), 0) << "the two-value row toggles";
    EXPECT_EQ(t->GetItemText(5), -1);
    EXPECT_EQ(t->GetItemValueCount(-1), -1);
    // Row 9 does not exist; the call must leave the team and the five rows unchanged.
    t->SetItemValue(9, 1);
    t->GoBack();
    EXPECT_EQ(m_factory->m_currentMenu, 5);
    EXPECT_EQ(Team().GetTeamTactic(0), 0) << "the entry tactics are back";
    EXPECT_EQ(Team().GetTeamTactic(18), 1);
    EXPECT_EQ(t->GetItemValue(0), 4) << "the rows keep their values";
    // Confirming the formation page applies the tactics page's values of its last visit.
    Open(false);
    // The rows still hold 4 and 0 from the visit that was backed out of, and this confirm writes
    // them to the team although the tactics page was not opened again.
    Formation()->GoNext();
    EXPECT_EQ(Team().GetTeamTactic(0), 4);
    EXPECT_EQ(Team().GetTeamTactic(18), 0);
}

// Slot 4 starts with an offset of 1, 1 and the dragged slots with none. The back must therefore
// restore saved offsets; simply clearing them would lose slot 4's.
TEST_F(StrategyPages, MarkersAreDraggedOntoTheGridAndTheBackPutsThemWhereTheyWere) {
    SetOffset(4, 1, 1);
    Open(false);
    Formation()->OnItemPageDown();
    ASSERT_EQ(m_factory->m_currentMenu, 9);
    CStrategyTuningMenu* m = Tuning();
    int column = 0, row = 0, x = 0, y = 0;
    // A press beside every marker starts no drag.
    m->TouchHeld(470, 20);
    EXPECT_EQ(m->m_nDragged, -1);
    m->TouchReleased(470, 20);
    // The keeper has no marker.
    ASSERT_TRUE(m->SlotCell(0, column, row));
    MarkerPoint(column, row, x, y);
    bool onOther = false;
    for (int s = 1; s < 11; ++s) {
        int c = 0, r = 0;
        m->SlotCell(s, c, r);
        onOther |= MarkerHit(c, r, x, y);
    }
    // Where an outfield marker covers the keeper's point, a press there would rightly pick that
    // one up, so the check is made only when the point is free.
    if (!onOther) {
        m->TouchHeld(x, y);
        EXPECT_EQ(m->m_nDragged, -1) << "the keeper is not draggable";
        m->TouchReleased(x, y);
    }
    // Slot 2 dropped right of the pitch lands in column 36, slot 5 above it in row 0.
    const struct {
        int slot, toX, toY, column, row;
    } drops[] = {{2, 475, 150, 36, -1}, {5, 200, 5, -1, 0}};
    // Every drop presses the marker's own centre, moves and releases. A -1 in the table marks the
    // coordinate that is not checked, since only the one beyond the pitch is certain to land on an
    // edge.
    for (const auto& d : drops) {
        ASSERT_TRUE(m->SlotCell(d.slot, column, row));
        MarkerPoint(column, row, x, y);
        m->TouchHeld(x, y);
        ASSERT_EQ(m->m_nDragged, d.slot);
        m->TouchHeld(d.toX, d.toY);
        m->TouchReleased(d.toX, d.toY);
        EXPECT_EQ(m->m_nDragged, -1);
        ASSERT_TRUE(m->SlotCell(d.slot, column, row));
        if (d.column >= 0) {
            EXPECT_EQ(column, d.column);
        }
        if (d.row >= 0) {
            EXPECT_EQ(row, d.row);
        }
    }
    // Slot 2 had no offset before, so a value other than 0 shows that the drop reached the team
    // while the page was still open, and that the back below has something to undo.
    EXPECT_NE(OffsetX(2), 0);
    m->GoBack();
    EXPECT_EQ(m_factory->m_currentMenu, 5);
    EXPECT_EQ(OffsetX(2), 0);
    EXPECT_EQ(OffsetY(5), 0);
    EXPECT_EQ(OffsetX(4), 1) << "the markers are back where they were on entry";
    EXPECT_EQ(OffsetY(4), 1);
    // Confirmed, the drop stays.
    Open(false);
    Formation()->OnItemPageDown();
    ASSERT_TRUE(m->SlotCell(2, column, row));
    MarkerPoint(column, row, x, y);
    m->TouchHeld(x, y);
    // The release alone carries the new position, with no move before it, and must still drop the
    // marker there: left of the pitch, in column 0.
    m->TouchReleased(5, 150);
    m->GoNext();
    ASSERT_TRUE(m->SlotCell(2, column, row));
    EXPECT_EQ(column, 0);
    EXPECT_EQ(Info().userTactic1[2], OffsetX(2));
}

} // namespace

namespace {

// A career match: the user's side takes the user's tactics, the other the defaults of its formation;
// then a side whose team the editor gave a strategy plays its five stored values over either (a saved
// negative value wraps round its row), on whichever side it plays.
TEST_F(StrategyPages, ACareerMatchStartsWithTheUsersAndTheFormationsTactics) {
    constexpr int kEdited = 3;
    CTournament* t = CTournament::GetTournament();
    ASSERT_NE(t, nullptr);
    t->GetDataBase().MakeEmpty(); // teams without footballers: enough to hold an edited strategy
    CSquadOperations::ForTournament(*t).EditTeamStrategy(kEdited, 1, -1, 2, 0, 1);
    ASSERT_NE(CDataBase::GetTeamInfo(kEdited), nullptr);
    ASSERT_TRUE(CDataBase::GetTeamInfo(kEdited)->StrategyEdited());
    // The stored second value is -1, and row 1 has three values, so it is played as 2, the row's
    // last. The other four are within their rows and stay as stored.
    const int edited[kRows] = {1, Row(1).count - 1, 2, 0, 1};
    const struct {
        int user;
        int ids[2];
    } cases[] = {{0, {-1, -1}}, {1, {-1, -1}}, {0, {kEdited, -1}}, {0, {-1, kEdited}}, {1, {-1, kEdited}}};
    // The user plays on either side, and the edited team is the user's opponent, the user's own
    // team or absent. An id of -1 stands for a side without a team to look up.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "user " << c.user << " ids " << c.ids[0] << "," << c.ids[1]);
        CTeamManager& tm = *m_ai.GetTeamManager();
        // No expected tactic is 9, so a 9 left over afterwards shows a value that the match start
        // did not write.
        for (int side = 0; side < 2; ++side)
            for (int i = 0; i < CTeam::kTactics; ++i)
                tm.GetTeam(side).SetTeamTactic(i, 9);
        Info().formation[0] = 4;
        Info().formation[1] = 19;
        SetMatchStartTactics(*m_ai.GetDevice(), tm, c.user, c.ids);
        CTeam& user = tm.GetTeam(c.user);
        CTeam& other = tm.GetTeam(1 - c.user);
        // Tactic 15 is 6 for the user even in the first edited case, where the edited team is on
        // the user's side: the stored strategy replaces the five rows and leaves the user's other
        // tactics alone.
        EXPECT_EQ(user.GetTeamTactic(15), 6) << "the user's tactics";
        EXPECT_EQ(user.GetTeamTactic(8), 0);
        EXPECT_EQ(other.GetTeamTactic(17), 0) << "the formation's defaults";
        EXPECT_EQ(other.GetTeamTactic(8), 0);
        EXPECT_NE(other.GetTeamTactic(15), 9) << "every default is written";
        for (int side = 0; side < 2; ++side) {
            CTeam& team = tm.GetTeam(side);
            // Tested before the user's side, because an edited strategy wins over the user's
            // tactics as well as over the formation's defaults.
            if (c.ids[side] == kEdited) {
                for (int r = 0; r < kRows; ++r)
                    EXPECT_EQ(team.GetTeamTactic(kTacticOfRow[r]), edited[r]) << "side " << side << " row " << r;
            } else if (side == c.user) {
                EXPECT_EQ(team.GetTeamTactic(0), 2);
            } else {
                EXPECT_EQ(team.GetTeamTactic(19), 1);
                EXPECT_EQ(team.GetTeamTactic(2), 1);
            }
        }
    }
}

} // namespace

namespace {

// The editor's confirm with a data folder that cannot be written: the notice shows and the edit stays
// in memory; the notice's OK leaves for the team choice.
TEST_F(StrategyPages, AnEditorSaveThatFailsShowsItsNotice) {
    RegisterEditorStrategyMenus();
    // The factory from SetUp loaded its menus before the editor's pages were registered, so a new
    // one is built and loaded.
    m_factory = std::make_unique<CMenuFactory>(&m_host, nullptr);
    while (m_factory->LoadMenus()) {
    }
    m_factory->m_editor.strategyTeam = 3;
    m_factory->m_editor.editFormation = -1;
    m_factory->m_nMode = 39;
    m_factory->m_currentMenu = 16;
    m_factory->ChangeMenu(72, 0);
    ASSERT_EQ(m_factory->m_currentMenu, 72);
    auto* m = Page<CTransferStrategyMenu>(72);
    m->OnItemMoveDown();
    // Remembered after the step down, so the later checks compare with an edit made on this page
    // and not with the -1 it started from.
    const int chosen = m_factory->m_editor.editFormation;
    TempDir other("strategy-unwritable");
    { std::ofstream(other / "file") << "x"; }
    // The data folder is placed beneath a regular file, so it cannot be created. This fails for
    // any user, whereas a folder made read-only might still be writable for an administrator.
    ScopedFolders unwritable(m_dir.path().string(), other / "file/data");
    m->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, 72) << "the notice holds the page";
    std::string described;
    m->Describe(described);
    EXPECT_NE(described.find("notice=1"), std::string::npos) << described;
    EXPECT_EQ(m_factory->m_editor.editFormation, chosen) << "the edit stays in memory";
    // While the notice is up, the keys must not reach the list behind it, or the formation would
    // change after the confirm.
    m->OnItemMoveDown();
    EXPECT_EQ(m_factory->m_editor.editFormation, chosen) << "the list is still under the notice";
    m->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, 16);
    EXPECT_EQ(m_factory->m_nMode, 39);
}

} // namespace

namespace {

// The editor's own position page (74): the edited team's formation with its markers dragged as on
// the match's page; its back puts them back and sets the entry kind 4, its confirm stores the
// formation and opens the task list, down opens the formation page. Its transfer tasks (76): three
// buttons, each with its entry kind, the last to the empty squad list (77).
TEST_F(StrategyPages, TheEditorsPositionPageAndTransferTasksLeadWhereTheySay) {
    constexpr int kEdited = 3;
    CTournament* t = CTournament::GetTournament();
    ASSERT_NE(t, nullptr);
    t->GetDataBase().MakeEmpty();
    RegisterEditorStrategyMenus();
    m_factory = std::make_unique<CMenuFactory>(&m_host, nullptr);
    while (m_factory->LoadMenus()) {
    }
    // Puts the factory in the state that the formation page 72 leaves behind: the team, its
    // formation, mode 39 and the current menu. The page object is reused, so the pointer taken
    // after the first call serves the later ones.
    auto open74 = [&](int formation) {
        m_factory->m_editor.strategyTeam = kEdited;
        m_factory->m_editor.editFormation = formation;
        m_factory->m_nMode = 39;
        m_factory->m_currentMenu = 72;
        m_factory->ChangeMenu(74, 0);
    };
    open74(5);
    ASSERT_EQ(m_factory->m_currentMenu, 74);
    // A checked cast, because a placeholder under the same id would pass an unchecked one and then
    // be used as the wrong type.
    auto* m = dynamic_cast<CTransferStrategyTuningMenu*>(m_factory->GetMenu(74));
    ASSERT_NE(m, nullptr) << "menu 74 is a page of its own, not a placeholder";
    std::string described;
    m->Describe(described);
    EXPECT_NE(described.find("edit_team=3\nedit_formation=5\n"), std::string::npos) << described;
    int column = 0, row = 0, x = 0, y = 0;
    ASSERT_TRUE(m->SlotCell(2, column, row));
    // Kept so that the back can be checked against the column the marker really had, which depends
    // on formation 5.
    const int entryColumn = column;
    MarkerPoint(column, row, x, y);
    m->TouchHeld(x, y);
    ASSERT_EQ(m->m_nDragged, 2);
    m->TouchReleased(475, 150);
    ASSERT_TRUE(m->SlotCell(2, column, row));
    EXPECT_EQ(column, 36);
    m->GoBack();
    EXPECT_EQ(m_factory->m_currentMenu, 16);
    EXPECT_EQ(m_factory->m_nMode, 39);
    EXPECT_EQ(m_factory->m_editor.transferMode, 4) << "the back sets the entry kind";
    ASSERT_TRUE(m->SlotCell(2, column, row));
    EXPECT_EQ(column, entryColumn) << "the marker is back";

    open74(5);
    m->OnItemMoveDown();
    EXPECT_EQ(m_factory->m_currentMenu, 72) << "down opens the formation page";
    open74(7);
    m->GoNext();
    // Either outcome of the save is accepted. If it fails, the page stays open with its notice and
    // needs a second confirm; both ways must end at the task list with the formation stored in the
    // database.
    if (m_factory->m_currentMenu == 74) {
        // This fixture's data folder has no pack to save beside: the notice says so, its OK goes on.
        described.clear();
        m->Describe(described);
        EXPECT_NE(described.find("notice=1"), std::string::npos) << described;
        m->GoNext();
    }
    EXPECT_EQ(m_factory->m_currentMenu, 69) << "the confirm opens the task list";
    ASSERT_NE(CDataBase::GetTeamInfo(kEdited), nullptr);
    EXPECT_TRUE(CDataBase::GetTeamInfo(kEdited)->FormationEdited());
    // The record starts zeroed and is filled by LoadTeamInfo, so the 7 must come from the database
    // and not from the editor's own state.
    _TeamDataBase rec{};
    CDataBase::LoadTeamInfo(kEdited, &rec);
    EXPECT_EQ(rec.formation, 7) << "the formation is stored";

    // 76: each button sets its entry kind; a press without a focus does nothing.
    m_factory->m_currentMenu = 111;
    m_factory->ChangeMenu(76, 0);
    ASSERT_EQ(m_factory->m_currentMenu, 76);
    auto* trans = dynamic_cast<CTransferTransMenu*>(m_factory->GetMenu(76));
    ASSERT_NE(trans, nullptr) << "menu 76 is a page of its own, not a placeholder";
    EXPECT_EQ(trans->m_nItemCount, 3);
    // No button has the focus after entry, so the confirm must neither choose one nor leave the
    // page.
    trans->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, 76);
    const struct {
        int item, kind, menu, mode;
    } tasks[] = {{0, 1, 16, 36}, {1, 9, 16, 38}, {2, 10, 77, -1}};
    for (const auto& c : tasks) {
        SCOPED_TRACE(c.item);
        // Mode and step are set to known values before each task: the third task's -1 then means
        // the mode was left alone, and a step of 1 lets the first task's reset to 0 be seen.
        m_factory->m_nMode = -1;
        m_factory->m_editor.transferStep = 1;
        m_factory->ChangeMenu(76, 0);
        trans->m_nFocus = c.item;
        trans->GoNext();
        EXPECT_EQ(m_factory->m_editor.transferMode, c.kind);
        EXPECT_EQ(m_factory->m_currentMenu, c.menu);
        EXPECT_EQ(m_factory->m_nMode, c.mode);
        if (c.item == 0) {
            EXPECT_EQ(m_factory->m_editor.transferStep, 0) << "a transfer starts at its first step";
        }
    }
    m_factory->ChangeMenu(76, 0);
    // The page was last entered from the squad list 77, yet its back leads to 111, so the target
    // does not depend on the menu it was opened from.
    trans->GoBack();
    EXPECT_EQ(m_factory->m_currentMenu, 111);
}

} // namespace
