// The editor's squad screens over a small database: the entry order made safe, the line-up editor's
// swaps, question and save (no footballer lost or named twice), the list's pick and drag rules, and
// the player choice by mode.
#include "tests/menus/MenuTestHost.h"
#include "tests/support/TempDir.h"

#include "data/DataBaseTables.h"
#include "data/Tournament.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "data/DataBase.h"
#include "menus/EditorRenameMenus.h"
#include "menus/EditorSquadMenus.h"
#include "menus/SquadRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

TEST(SquadRules, TheEditorsEntryOrderNamesEachOfTheTeamsSlotsOnce) {
    struct Case {
        const char* what;
        std::vector<int> setUp;
        int n;
        std::vector<int> first; // the rows expected at the start (the rest checked as a permutation)
    };
    std::vector<int> identity(30), late(30), doubled(30, 2);
    for (int i = 0; i < 30; ++i) {
        identity[i] = i;
        late[i] = i < 10 ? 20 + i : i - 10; // slots 20-29 first, as a set-up of a 30-man squad may leave
    }
    const Case cases[] = {
        {"the set-up's own order", identity, 30, {0, 1, 2, 3}},
        {"a team of 18 after a set-up naming slots 20-29 first", late, 18, {0, 1, 2, 3}},
        {"one slot named thirty times", doubled, 18, {2, 0, 1, 3, 4}},
        {"a reordered set-up keeps its order", {5, 4, 3, 2, 1, 0, -7, 40, 6}, 7, {5, 4, 3, 2, 1, 0, 6}},
        {"an empty team", identity, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<int> setUp = c.setUp;
        setUp.resize(30, -1);
        int out[30];
        SquadRules::EditorEntryOrder(setUp.data(), c.n, out);
        for (size_t i = 0; i < c.first.size(); ++i)
            EXPECT_EQ(out[i], c.first[i]) << i;
        std::vector<int> shown(out, out + c.n);
        std::sort(shown.begin(), shown.end());
        for (int i = 0; i < c.n; ++i)
            EXPECT_EQ(shown[static_cast<size_t>(i)], i) << "every slot of the team once";
        for (int i = c.n; i < 30; ++i)
            EXPECT_EQ(out[i], i) << "rows beyond the squad";
        EXPECT_TRUE(SquadRules::IsPermutation(out, 30));
    }
}

class EditorHost : public MenuTestHost {
public:
    CAIManager* GetAIManager() override { return m_ai; }
    int GetLanguageIndex() override { return m_language; }
    CAIManager* m_ai = nullptr;
    int m_language = 0;
};

// A database of four teams: 10 with 30 footballers, 11 with 18, 12 with 16 and 13 with 26; slot 0 of
// each is a keeper; shirt numbers are slot + 1.
class EditorSquads : public ::testing::Test {
protected:
    void SetUp() override {
        m_folders = std::make_unique<ScopedFolders>(m_dir.path().string(), m_dir.path().string());
        m_tournament = std::make_unique<CTournament>();
        m_tournament->SaveStartUpCheck();
        for (int i = 0; i < 40 && m_ai.InitializeAIManagerByStep() != 0; ++i) {
        }
        ASSERT_NE(m_ai.GetTeamManager(), nullptr);
        m_host.m_ai = &m_ai;
        RegisterEditorSquadMenus();
        RegisterEditorRenameMenus();
        m_factory = std::make_unique<CMenuFactory>(&m_host, nullptr);
        while (m_factory->LoadMenus()) {
        }
        Reset();
    }
    // The database, the set-up's order and the factory's order as a test starts; no save file.
    void Reset() {
        SDataBase& db = m_tournament->GetDataBase();
        db.MakeEmpty();
        MakeTeam(db, 10, 30);
        MakeTeam(db, 11, 18);
        MakeTeam(db, 12, 16);
        MakeTeam(db, 13, 26);
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < 30; ++k)
                Info().squad[side][k].index = static_cast<int8_t>(k);
        for (int k = 0; k < 30; ++k)
            m_factory->m_nSquadOrder[k] = k;
        m_factory->m_editor = CMenuFactory::SEditorChoice{};
    }
    void TearDown() override {
        if (CTournament* t = CTournament::GetTournament())
            t->ExitTournament();
    }
    static void MakeTeam(SDataBase& db, int team, int n) {
        for (int s = 0; s < n; ++s) {
            SPlayerExDatabase p = SPlayerExDatabase::Blank();
            const uint16_t id = static_cast<uint16_t>(db.players.size());
            p.SetId(id);
            const unsigned positions = s == 0 ? 1u : 1u << 6;
            p.b[11] = static_cast<uint8_t>(positions);
            p.b[12] = static_cast<uint8_t>(positions >> 8);
            const std::string name = "T" + std::to_string(team) + " P" + std::to_string(s);
            p.SetName(name.c_str(), static_cast<int>(name.size()));
            p.SetCurrentTeam(static_cast<unsigned>(team));
            db.players.push_back(p);
            db.rosters[static_cast<size_t>(team)][static_cast<size_t>(s)] = id;
            db.shirts[static_cast<size_t>(team)][static_cast<size_t>(s)] = static_cast<uint8_t>(s + 1);
        }
        db.teams[static_cast<size_t>(team)].SetPlayerCount(n);
    }

    NewMatchInfo& Info() { return m_ai.GetDevice()->GetNewMatchInfo(); }
    SDataBase& Db() { return m_tournament->GetDataBase(); }
    CTransferLineupMenu* LineUp() { return static_cast<CTransferLineupMenu*>(m_factory->GetMenu(71)); }
    CTransferPlayerSelectionMenu* Choice() {
        return static_cast<CTransferPlayerSelectionMenu*>(m_factory->GetMenu(70));
    }
    void Open(int menu, int mode) {
        m_factory->m_currentMenu = 16;
        m_factory->m_nMode = mode;
        m_factory->ChangeMenu(menu, 0);
        ASSERT_EQ(m_factory->m_currentMenu, menu);
    }
    CTransferRenPlayerMenu* Rename() { return static_cast<CTransferRenPlayerMenu*>(m_factory->GetMenu(75)); }
    static int Row(const CEditorSquadMenu* m) { return m->m_nListTop + m->m_nCursor; }
    static void CursorTo(CEditorSquadMenu* m, int row) {
        for (int i = 0; i < 40 && Row(m) < row; ++i)
            m->OnItemMoveDown();
        for (int i = 0; i < 40 && Row(m) > row; ++i)
            m->OnItemMoveUp();
    }
    // Picks row a with Next, then swaps it with row b.
    void Swap(int a, int b) {
        CTransferLineupMenu* m = LineUp();
        CursorTo(m, a);
        m->GoNext();
        CursorTo(m, b);
        ASSERT_EQ(Row(m), b);
        m->GoNext();
    }
    std::vector<uint16_t> Ids(int team, int n) {
        const Roster& r = Db().rosters[static_cast<size_t>(team)];
        return std::vector<uint16_t>(r.begin(), r.begin() + n);
    }

    ScopedMakerTable m_makers;
    TempDir m_dir{"editorsquads"};
    std::unique_ptr<ScopedFolders> m_folders;
    std::unique_ptr<CTournament> m_tournament;
    CAIManager m_ai;
    EditorHost m_host;
    std::unique_ptr<CMenuFactory> m_factory;
    SoundLog m_sounds;
};

// Rows 3 and 15 swapped: Yes writes the exchange into the roster (ids and shirt numbers) and starts the
// order again from 0..29; No puts the entry order back with the roster untouched; with no swap the
// screen leaves at once without the question.
TEST_F(EditorSquads, SwappingRowsThreeAndFifteenIsKeptOnlyByYes) {
    struct Case {
        const char* what;
        bool swap;
        int answer; // focus of the question: 0 Yes, 1 No
        bool exchanged;
        int menu, mode;
    };
    const Case cases[] = {
        {"yes", true, 0, true, 112, 35},
        {"no", true, 1, false, 16, 38},
        {"no swap", false, -1, false, 16, 38},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        const std::vector<uint16_t> before = Ids(10, 30);
        m_factory->m_editor.lineUpTeam = 10;
        Open(71, 38);
        if (c.swap)
            Swap(3, 15);
        LineUp()->GoBack();
        if (c.swap) {
            EXPECT_EQ(LineUp()->m_nDialog, CEditorSquadMenu::kConfirming);
            EXPECT_FALSE(LineUp()->m_bShowNext);
            LineUp()->m_nFocus = c.answer;
            LineUp()->GoNext();
        }
        EXPECT_EQ(m_factory->m_currentMenu, c.menu);
        EXPECT_EQ(m_factory->m_nMode, c.mode);
        std::vector<uint16_t> expected = before;
        if (c.exchanged)
            std::swap(expected[3], expected[15]);
        EXPECT_EQ(Ids(10, 30), expected);
        EXPECT_EQ(Db().shirts[10][3], c.exchanged ? 16 : 4);
        EXPECT_EQ(Db().shirts[10][15], c.exchanged ? 4 : 16);
        for (int k = 0; k < 30; ++k)
            EXPECT_EQ(m_factory->m_nSquadOrder[k], k) << k;
        EXPECT_FALSE(LineUp()->m_bNotice);
    }
}

// A team of 18 entered after a set-up that named slots 20-29 first (another team's last match): the
// list shows each of the 18 once and the save reorders them without losing or doubling anyone.
TEST_F(EditorSquads, AShortTeamAfterAnotherTeamsSetUpLosesNobody) {
    for (int k = 0; k < 30; ++k)
        Info().squad[0][k].index = static_cast<int8_t>(k < 10 ? 20 + k : k - 10);
    const std::vector<uint16_t> before = Ids(11, 30);
    m_factory->m_editor.lineUpTeam = 11;
    Open(71, 38);
    EXPECT_EQ(LineUp()->m_nPlayerCount, 18);
    Swap(0, 17);
    LineUp()->GoBack();
    LineUp()->m_nFocus = 0;
    LineUp()->GoNext();
    ASSERT_EQ(m_factory->m_currentMenu, 112);
    std::vector<uint16_t> after = Ids(11, 30), sortedBefore = before, sortedAfter = after;
    std::sort(sortedBefore.begin(), sortedBefore.end());
    std::sort(sortedAfter.begin(), sortedAfter.end());
    EXPECT_EQ(sortedAfter, sortedBefore) << "the same footballers, each once";
    EXPECT_EQ(after[0], before[17]);
    EXPECT_EQ(after[17], before[0]);
    EXPECT_EQ(after[18], kNobodyId);
}

// The pick's neighbours: Next on row 20 steps the cursor up to 19 (below it, down); scrolling down
// with the pick on the row that would become the last visible one stops a row higher; Back drops the
// pick and puts the cursor on it.
TEST_F(EditorSquads, ThePickIsSteppedAroundAndBackDropsIt) {
    m_factory->m_editor.lineUpTeam = 10;
    Open(71, 38);
    CTransferLineupMenu* m = LineUp();
    CursorTo(m, 20);
    m->GoNext();
    EXPECT_EQ(m->m_nPickRow, 20);
    EXPECT_EQ(Row(m), 19);
    EXPECT_EQ(m->m_nNextLabel, 3);
    m->GoBack();
    EXPECT_EQ(m->m_nPickRow, -1);
    EXPECT_EQ(Row(m), 20);
    EXPECT_EQ(m->m_nDialog, CEditorSquadMenu::kList) << "a dropped pick is no change";
    CursorTo(m, 5);
    m->GoNext();
    EXPECT_EQ(Row(m), 6);
    m->GoBack();

    m->m_nListTop = 0;
    m->m_nCursor = 10;
    m->m_nPickRow = 11;
    m->OnItemMoveDown();
    EXPECT_EQ(m->m_nListTop, 1);
    EXPECT_EQ(Row(m), 10) << "the pick's row is skipped: the cursor stays a row above it";
}

// A drag of 30 menu pixels down the list moves the cursor two rows, with one click each.
TEST_F(EditorSquads, ADragOfThirtyPixelsMovesTwoRows) {
    m_factory->m_editor.lineUpTeam = 10;
    Open(71, 38);
    CTransferLineupMenu* m = LineUp();
    m_sounds.m_lines.clear();
    // Frame points: the menu's 480 x 320 space is 1024 x 600 on the screen.
    auto frameY = [](int y) { return y * 600 / 320; };
    m_host.Press(200, frameY(100));
    m->UpdateTouchpad();
    for (int y = 100; y <= 130; y += 3) {
        m_host.Press(200, frameY(y));
        m->UpdateTouchpad();
    }
    m_host.Release();
    m->UpdateTouchpad();
    EXPECT_EQ(Row(m), 2);
    EXPECT_EQ(std::count(m_sounds.m_lines.begin(), m_sounds.m_lines.end(), "sfx 373"), 2);
}

// The player choice stores the roster slot shown at the chosen row, whatever the order, and leaves by
// its mode; after a transfer there is no Back and Next (OK) leads to the editor's team page.
TEST_F(EditorSquads, ThePlayerChoiceStoresTheSlotShownAndLeavesByItsMode) {
    struct Case {
        int mode;
        int menu, modeAfter;
        int CMenuFactory::SEditorChoice::*slot;
        int title;
    };
    const Case cases[] = {
        {36, 16, 37, &CMenuFactory::SEditorChoice::slot, 1642},
        {40, 75, 40, &CMenuFactory::SEditorChoice::playerSlot, 1943},
        {47, 75, 40, &CMenuFactory::SEditorChoice::playerSlot, 1664},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        Reset();
        // The last set-up listed the squad backwards: row r shows slot 29 - r.
        for (int k = 0; k < 30; ++k)
            Info().squad[0][k].index = static_cast<int8_t>(29 - k);
        m_factory->m_editor.source = m_factory->m_editor.footballerTeam = 10;
        // An entry kind set (8, the reset question's) takes the title away.
        m_factory->m_editor.transferMode = 8;
        Open(70, c.mode);
        EXPECT_EQ(Choice()->TitleText(), 0);
        m_factory->m_editor.transferMode = 0;
        EXPECT_EQ(Choice()->TitleText(), c.title);
        CursorTo(Choice(), 12);
        Choice()->GoNext();
        EXPECT_EQ(m_factory->m_editor.*c.slot, 17) << "the slot shown at row 12, not the row";
        EXPECT_EQ(m_factory->m_currentMenu, c.menu);
        EXPECT_EQ(m_factory->m_nMode, c.modeAfter);
    }
    Reset();
    m_factory->m_editor.destination = 13;
    Open(70, 44);
    EXPECT_FALSE(Choice()->m_bShowBack);
    EXPECT_EQ(Choice()->m_nNextLabel, 0);
    Choice()->GoBack();
    EXPECT_EQ(m_factory->m_currentMenu, 70) << "no way back after a transfer";
    Choice()->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, 112);
    EXPECT_EQ(m_factory->m_nMode, 35);
}

// The created footballer's model: the keeper under the cursor hides Next and a keypad confirm is
// refused; a field player shows it again.
TEST_F(EditorSquads, AKeeperIsNeverTheCreatedFootballersModel) {
    m_factory->m_editor.heroTeam = 10;
    Open(70, 67);
    CTransferPlayerSelectionMenu* m = Choice();
    EXPECT_EQ(m->ChosenSlot(), 0);
    EXPECT_FALSE(m->m_bShowNext);
    m->m_bShowNext = true; // a stale flag: GoNext still checks the keeper itself
    m->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, 70);
    EXPECT_EQ(m_factory->m_editor.heroSlot, -1);
    m->OnItemMoveDown();
    m->Update();
    EXPECT_TRUE(m->m_bShowNext);
    m->OnItemMoveUp();
    m->Update();
    EXPECT_FALSE(m->m_bShowNext);
}

// A line-up that cannot be saved (the data folder cannot be written) shows the notice; the reordered
// roster stays for the session and the notice's OK leaves for the editor's team page.
TEST_F(EditorSquads, ALineUpThatCannotBeSavedSaysSo) {
    const std::vector<uint16_t> before = Ids(10, 30);
    m_factory->m_editor.lineUpTeam = 10;
    Open(71, 38);
    Swap(3, 15);
    TempDir other("editorsquads-unwritable");
    { std::ofstream(other / "file") << "x"; }
    ScopedFolders unwritable(m_dir.path().string(), other / "file/data");
    LineUp()->GoBack();
    LineUp()->m_nFocus = 0;
    LineUp()->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, 71) << "the notice holds the screen";
    EXPECT_TRUE(LineUp()->m_bNotice);
    EXPECT_EQ(Ids(10, 30)[3], before[15]) << "the edit stays in memory";
    LineUp()->OnItemMoveDown();
    LineUp()->GoBack();
    EXPECT_TRUE(LineUp()->m_bNotice) << "only its OK closes it";
    LineUp()->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, 112);
    EXPECT_EQ(m_factory->m_nMode, 35);
}

// The empty squad list (77) shows no rows: nothing can be picked, and its back leaves as the line-up
// editor's does without a change.
TEST_F(EditorSquads, TheEmptyListShowsNoRows) {
    m_factory->m_editor.lineUpTeam = 10;
    Open(77, 38);
    auto* m = static_cast<CTransferEmptyTeamMenu*>(m_factory->GetMenu(77));
    EXPECT_EQ(m->m_nPlayerCount, 0);
    EXPECT_EQ(m->ChosenSlot(), -1);
    m->GoNext();
    m->OnItemMoveDown();
    EXPECT_EQ(m->m_nPickRow, -1);
    m->GoBack();
    EXPECT_EQ(m_factory->m_currentMenu, 16);
    EXPECT_EQ(m_factory->m_nMode, 38);
}

// ---- renaming (75, 79) ----

std::string Text(const char* s) { return s ? s : ""; }

// What the rename screen renames in these tests: footballer slot 4 of team 11, team 12's name and
// team 13's short name.
void ChooseRenamed(CMenuFactory::SEditorChoice& e) {
    e.footballerTeam = 11;
    e.playerSlot = 4;
    e.renamed[0].team = 12;
    e.renamed[1].team = 13;
}

std::string StoredName(int mode) {
    CTournament* t = CTournament::GetTournament();
    switch (mode) {
    case 40: return Text(CDataBase::GetPlayerName(static_cast<unsigned short>(t->GetTeamMemberIndex(11, 4))));
    case 41: return Text(CDataBase::GetTeamName(12));
    default: return Text(CDataBase::GetTeamAbbrName(13));
    }
}

// A name typed for each mode is shown and stored in the mode's case; a name that breaks the mode's rule
// opens the rules page and stores nothing, and the rules page's OK shows the current name again; a
// stored name leaves for the player choice (same team, mode 47) or the team choice (48, 49).
TEST_F(EditorSquads, RenamesTakeTheModesCaseAndRulesBeforeTheyAreStored) {
    struct Case {
        const char* what;
        int mode;
        const char* typed;
        const char* shown;
        bool stored;
        int menu, modeAfter;
    };
    const Case cases[] = {
        {"team name: word initials raised", 41, "ab cd", "Ab Cd", true, 16, 48},
        {"short name: all raised", 42, "abc", "ABC", true, 16, 49},
        {"short name with a digit", 42, "AB1", "AB1", false, 79, 42},
        {"short name of two letters", 42, "ab", "AB", false, 79, 42},
        {"player: initials with full stops", 40, "j.r. smith", "J.R. Smith", true, 70, 47},
        {"player: an apostrophe", 40, "o'brien", "O'brien", false, 79, 40},
        {"player: cut at twelve", 40, "abcdefghijklmno", "Abcdefghijkl", true, 70, 47},
        {"team: a format sign is a character like any other", 41, "50%s", "50%s", false, 79, 41},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Reset();
        ChooseRenamed(m_factory->m_editor);
        const std::string before = StoredName(c.mode);
        Open(75, c.mode);
        EXPECT_EQ(std::string(Rename()->Name()), c.mode == 40 ? "T11 P4" : before) << "starts from the name";
        ASSERT_TRUE(Rename()->TypeText(c.typed));
        EXPECT_STREQ(Rename()->Name(), c.shown);
        Rename()->GoNext();
        EXPECT_EQ(m_factory->m_currentMenu, c.menu);
        EXPECT_EQ(m_factory->m_nMode, c.modeAfter);
        EXPECT_EQ(StoredName(c.mode), c.stored ? std::string(c.shown) : before);
        if (c.menu == 70) {
            EXPECT_EQ(Choice()->m_nTeamId, 11) << "the player choice of the same team";
        }
        if (c.menu == 79) {
            m_factory->GetMenu(79)->GoNext();
            EXPECT_EQ(m_factory->m_currentMenu, 75);
            EXPECT_EQ(std::string(Rename()->Name()), c.mode == 40 ? "T11 P4" : before);
        }
    }
}

// Typed on the keyboard itself: a short name takes no fourth letter and a player's name no 13th; the
// keyboard's OK puts the typed name on the screen and closes the keyboard.
TEST_F(EditorSquads, TheRenameKeyboardStopsAtTheModesLength) {
    const struct {
        int mode;
        const char* shown;
    } cases[] = {{42, "QQQ"}, {40, "Qqqqqqqqqqqq"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Reset();
        ChooseRenamed(m_factory->m_editor);
        Open(75, c.mode);
        CTransferRenPlayerMenu* m = Rename();
        m->OnItemMoveDown();
        m->OnItemMoveDown();
        ASSERT_TRUE(m->KeyboardShown());
        CCustomEditBox& box = *m->m_pEditBox;
        box.HandleTouch(0, 0, false, true); // the opening touch
        int x = 0, y = 0;
        for (int i = 0; i < 14; ++i) {
            CCustomControl::KeyCentre(10, x, y); // 'q'
            box.HandleTouch(x, y, true, false);
            box.HandleTouch(x, y, false, true);
            if (i == 0) {
                CCustomControl::KeyCentre(CCustomControl::kShiftKey, x, y);
                box.HandleTouch(x, y, true, false);
                box.HandleTouch(x, y, false, true);
            }
        }
        CCustomControl::KeyCentre(CCustomControl::kOkButton, x, y);
        box.HandleTouch(x, y, true, false);
        box.HandleTouch(x, y, false, true);
        m->GoNext();
        EXPECT_FALSE(m->KeyboardShown());
        EXPECT_STREQ(m->Name(), c.shown);
        EXPECT_EQ(m_factory->m_currentMenu, 75);
    }
}

// In a language of index 6 or above a team's and a short name's rename start empty (Next hidden, a
// confirm does nothing), a footballer's from his name; the screen's back and up keys lead where the
// mode came from and to the reset question, and back with the keyboard up only closes it.
TEST_F(EditorSquads, RenameStartsAndWaysOut) {
    m_host.m_language = 6;
    const struct {
        int mode;
        bool empty;
        int backMenu;
    } cases[] = {{40, false, 70}, {41, true, 16}, {42, true, 16}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        Reset();
        ChooseRenamed(m_factory->m_editor);
        const std::string before = StoredName(c.mode);
        Open(75, c.mode);
        CTransferRenPlayerMenu* m = Rename();
        m->Update();
        EXPECT_EQ(m->Name()[0] == '\0', c.empty);
        EXPECT_EQ(m->m_bShowNext, !c.empty);
        if (c.empty) {
            m->GoNext();
            EXPECT_EQ(m_factory->m_currentMenu, 75);
            EXPECT_EQ(StoredName(c.mode), before);
        }
        m->OnItemMoveDown();
        m->OnItemMoveDown();
        ASSERT_TRUE(m->KeyboardShown());
        m->GoBack();
        EXPECT_FALSE(m->KeyboardShown());
        EXPECT_EQ(m_factory->m_currentMenu, 75);
        m->GoBack();
        EXPECT_EQ(m_factory->m_currentMenu, c.backMenu);
        EXPECT_EQ(m_factory->m_nMode, c.mode);
    }
    Open(75, 41);
    Rename()->OnItemMoveUp();
    EXPECT_EQ(m_factory->m_currentMenu, 78);
}

// A rename that cannot be saved (the data folder cannot be written) says so; the new name stays for the
// session, only the notice's OK closes it, and it leaves as a stored rename does.
TEST_F(EditorSquads, ARenameThatCannotBeSavedSaysSo) {
    ChooseRenamed(m_factory->m_editor);
    Open(75, 41);
    TempDir other("editorsquads-unwritable");
    { std::ofstream(other / "file") << "x"; }
    ScopedFolders unwritable(m_dir.path().string(), other / "file/data");
    Rename()->TypeText("new town");
    Rename()->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, 75);
    EXPECT_TRUE(Rename()->m_bNotice);
    EXPECT_EQ(StoredName(41), "New Town") << "kept in memory";
    Rename()->GoBack();
    Rename()->OnItemMoveUp();
    EXPECT_EQ(m_factory->m_currentMenu, 75);
    Rename()->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, 16);
    EXPECT_EQ(m_factory->m_nMode, 48);
}

} // namespace
