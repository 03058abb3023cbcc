// The options menu's rows, list choice, steps, saving and back; the sound question; the music box over
// this platform's player and over a test player with a library; and the options screen as the real
// game draws it and saves it.
#include "tests/support/BuildPaths.h"
#include "tests/menus/MenuTestHost.h"
#include "tests/matchplay/ToolPicture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include "audio/MediaPlayer.h"
#include "core/ResFile.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "menus/MenuFiles.h"
#include "menus/OptionsMenu.h"
#include "menus/SoundMenus.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace OptionsRules;

// A game reduced to what the options and sound screens read and write.
class OptionsHost : public MenuTestHost {
public:
    // The getters and setters share plain fields, so a test plants a starting value by writing the
    // field and reads back what a menu applied from the same place.
    int GetLanguageIndex() override { return m_language; }
    void SetLanguageIndex(int language) override { m_language = language; }
    // Both pointers are written without a check, so a caller must pass two valid addresses.
    void GetMatchOptions(int* timeType, int* difficulty) override {
        *timeType = m_timeType;
        *difficulty = m_difficulty;
    }
    void SetMatchOptions(int timeType, int difficulty) override {
        m_timeType = timeType;
        m_difficulty = difficulty;
    }
    int GetMatchPlayerSwitch() override { return m_playerSwitch; }
    void SetMatchPlayerSwitch(int v) override { m_playerSwitch = v; }
    bool IsNewsEnabled() override { return m_news; }
    void SetNewsEnabled(bool on) override { m_news = on; }
    // Only the language of each request is recorded, in order, so a test can tell one request from
    // none or from several.
    void RequestNews(int language) override { m_newsRequests.push_back(language); }
    ControlOptions GetControlOptions() override { return m_controls; }
    void SetControlOptions(const ControlOptions& c) override { m_controls = c; }
    bool GetCutScenes() override { return m_cutScenes; }
    void SetCutScenes(bool on) override { m_cutScenes = on; }
    // Camera modes are only written, never read back through the host. The field starts at -1, so
    // 0 or more shows that a menu passed a mode.
    void SetMatchCameraMode(int mode) override { m_camera = mode; }
    bool HasMultiplayer() override { return m_multiplayer; }
    int GetNetworkMode() override { return m_networkMode; }
    bool IsPenaltyShootOutGame() override { return m_penaltyGame; }
    // No engine is made here. The count is what tells a test that the sound question asked for
    // one.
    void InitializeSound(bool) override { ++m_soundInits; }
    // The host does not own the player. A test points m_player at a local object, and null stands
    // for no player at all.
    IMediaPlayer* GetMediaPlayer() override { return m_player; }
    void SetGameMusicWanted(bool wanted) override { m_gameMusic = wanted; }

    // Match length 1 and difficulty 2 differ on purpose of the checks: a menu that swapped the two
    // would show it in the entry values.
    int m_language = 0, m_timeType = 1, m_difficulty = 2, m_playerSwitch = 0, m_camera = -1;
    bool m_news = false, m_cutScenes = true, m_multiplayer = false, m_penaltyGame = false, m_gameMusic = true;
    int m_networkMode = 0, m_soundInits = 0;
    // The order is scheme, tilt, large pad: scheme 1 is in use here, with the tilt option of
    // scheme 0 on and the large pad off.
    ControlOptions m_controls{1, true, false};
    std::vector<int> m_newsRequests;
    IMediaPlayer* m_player = nullptr;
};

// A factory over the host with the settings menus, in a data folder of its own with a saved profile.
class SettingsMenus : public ::testing::Test {
protected:
    // The folders come first, because the start-up check creates its save in them. The menus are
    // registered before the factory loads them, and the host's volumes are set before a menu can
    // read them.
    void SetUp() override {
        m_folders = std::make_unique<ScopedFolders>(m_dir.path().string(), m_dir.path().string());
        m_tournament = std::make_unique<CTournament>();
        // A new temporary folder holds no save, so the check has to create one. Any other result
        // would mean that the test reads a profile it did not make.
        ASSERT_EQ(m_tournament->SaveStartUpCheck(), CTournament::kSaveCreated);
        m_tournament->SetLanguage(0);
        RegisterSettingsMenus();
        RegisterPauseMenus();
        // 66 is level 2 of 0 to 3, so a sound row can be stepped once either way without wrapping
        // unless a test sets another volume.
        m_host.m_sound.SetVolume(66);
        m_factory = std::make_unique<CMenuFactory>(&m_host, nullptr);
        // The body is empty because LoadMenus does the work itself; it is called until it reports
        // that nothing is left to load.
        while (m_factory->LoadMenus()) {
        }
    }
    // Opens the options from menu from with the mode word.
    COptionsMenu* OpenOptions(int from = 0, int mode = -1) {
        // The current menu and the mode are written before ChangeMenu, since the options find out
        // from them where they were opened. The tests rely on leaving to lead back to this menu: 0
        // for the title, 1 for the pause.
        m_factory->m_currentMenu = from;
        m_factory->m_nMode = mode;
        m_factory->ChangeMenu(23, 0);
        return static_cast<COptionsMenu*>(m_factory->GetMenu(23));
    }
    // The list position of a row; -1 when the list does not show it.
    static int ItemOf(const COptionsMenu* m, int row) {
        // The search goes by row id, since one row has different positions in different lists: the
        // camera is item 7 in a match and absent from the title list.
        for (int i = 0; i < m->m_nItemCount; ++i)
            if (m->GetItem(i) == row)
                return i;
        return -1;
    }
    // Focuses the row (turning the page) and steps it.
    static void StepRow(COptionsMenu* m, int row, int delta) {
        // List position splits into page and focus: item kPageItems becomes page 1, focus 0. Both
        // must be set before the arrow call, which acts on the focused row of the open page.
        const int item = ItemOf(m, row);
        // A failed ASSERT returns from this helper only; the calling test goes on, with the row
        // not stepped.
        ASSERT_GE(item, 0) << "row " << row;
        m->m_nPage = item / kPageItems;
        m->m_nFocus = item % kPageItems;
        // Only the sign of delta counts: each call is one step, and zero would step right.
        delta < 0 ? m->OnItemMoveLeft() : m->OnItemMoveRight();
    }

    // Members are destroyed in reverse order, so the factory goes before the host it points to,
    // and the tournament and the folders go before the temporary directory. Keep this order when
    // adding members.
    ScopedMakerTable m_makers;
    TempDir m_dir{"settings-menus"};
    std::unique_ptr<ScopedFolders> m_folders;
    std::unique_ptr<CTournament> m_tournament;
    OptionsHost m_host;
    std::unique_ptr<CMenuFactory> m_factory;
    SoundLog m_sounds;
};

// Steps run modulo the row's number of values. Match length has four, so 0 with -1 gives 3 and 3
// with 1 gives 0; news has two, so 1 with 1 gives 0.
TEST(OptionsRules, ValuesWrapBothWays) {
    const struct {
        int row, value, delta, expected;
    } cases[] = {
        {kRowMatchLength, 0, -1, 3}, {kRowMatchLength, 3, 1, 0}, {kRowDifficulty, 4, 1, 0},
        {kRowLanguage, 0, -1, 6},    {kRowLanguage, 6, 1, 0},    {kRowEffects, 3, 1, 0},
        {kRowCamera, 0, -1, 7},      {kRowNews, 1, 1, 0},        {kRowCareerOption, 0, -1, 1},
        {kRowMusic, 1, 1, 2},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Step(c.value, c.delta, ValueCount(c.row)), c.expected) << c.row << " " << c.value << c.delta;
        // Whatever value a step arrives at must have a text; -1 is the answer for no text.
        EXPECT_GE(ValueText(c.row, c.expected), 0);
    }
    // Languages run from 0 to 6, so 7 is the first value past the end. The next check takes the
    // value just below the start.
    EXPECT_EQ(ValueText(kRowLanguage, 7), -1);
    EXPECT_EQ(ValueText(kRowEffects, -1), -1);
    // This row's label depends on the control scheme given as the second argument: one text for
    // scheme 0, another for scheme 1.
    EXPECT_EQ(LabelText(kRowSchemeOption, 0), 1939);
    EXPECT_EQ(LabelText(kRowSchemeOption, 1), 2393);
    EXPECT_EQ(LabelText(15, 0), -1);
    // Volume levels and back.
    for (int level = 0; level < 4; ++level) {
        // The levels 0, 1, 2 and 3 stand for the volumes 0, 33, 66 and 99, and each must survive
        // the way there and back.
        EXPECT_EQ(VolumeOfLevel(level), static_cast<unsigned>(level * 33));
        EXPECT_EQ(LevelOfVolume(VolumeOfLevel(level)), level);
    }
    // A volume between two levels counts as the lower one: 65 is still level 1, as level 2 begins
    // at 66. Volumes above the top level are held at 3.
    EXPECT_EQ(LevelOfVolume(65), 1);
    EXPECT_EQ(LevelOfVolume(250), 3);
}

// The first fact decides between the title list and the match lists; outside a match the others
// have no effect. In a match the penalty game wins over training and career. The count-down needs
// both multiplayer and a network, and then the last of the nine rows is dropped, leaving eight.
TEST(OptionsRules, ListsFollowWhereTheMenuIsOpened) {
    const std::vector<int> outside = {0, 1, 2, 3, 4, 5, 7, 10, 9, 11, 12};
    const std::vector<int> inGame = {3, 4, 5, 10, 9, 11, 12, 6, 13};
    const struct {
        const char* name;
        ListFacts facts;
        std::vector<int> rows;
        int touchList;
        bool countDown;
    } cases[] = {
        {"title menu", {}, outside, 0, false},
        {"title menu ignores match facts", {false, true, true, true, true, true}, outside, 0, false},
        {"match", {true}, inGame, 1, false},
        {"penalty game first", {true, true, true, true}, {3, 4, 5, 9}, 2, false},
        {"training", {true, false, true}, {3, 4, 5, 9, 12, 6}, 1, false},
        {"career match", {true, false, false, true}, {3, 4, 5, 10, 9, 11, 12, 6, 14, 13}, 1, false},
        {"multiplayer without network", {true, false, false, false, true, false}, inGame, 1, false},
        {"local multiplayer: last hidden", {true, false, false, false, true, true}, {3, 4, 5, 10, 9, 11, 12, 6}, 1,
         true},
    };
    for (const auto& c : cases) {
        const ItemList list = ChooseList(c.facts);
        // The list is a row pointer with a count, so the vector is built from exactly that range;
        // entries past the count are not part of the list.
        EXPECT_EQ(std::vector<int>(list.rows, list.rows + list.count), c.rows) << c.name;
        EXPECT_EQ(list.touchList, c.touchList) << c.name;
        EXPECT_EQ(list.countDown, c.countDown) << c.name;
    }
}

// The arrow boxes the menu draws held are the boxes of the built touch file, with their kinds and rows.
TEST(OptionsRules, ArrowBoxesMatchTheTouchFile) {
    std::ifstream in(std::string(ELEVEN_ASSETS_DIR) + "/touch_320_480.db", std::ios::binary);
    const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto table = std::make_unique<MenuFiles::TouchTable>();
    ASSERT_TRUE(MenuFiles::ReadTouch(bytes.data(), bytes.size(), *table));
    // Rows that have arrows in touch lists 0, 1 and 2, the same numbers ChooseList gives as
    // touchList. The penalty list has four rows, so its later positions must answer -1.
    const int positions[3] = {7, 7, 4};
    for (int list = 0; list < 3; ++list) {
        const MenuFiles::TouchListRecord& rec = table->lists[23][list];
        for (int p = 0; p < kPageItems; ++p)
            for (bool right : {false, true}) {
                const int box = ArrowBox(list, p, right);
                if (p >= positions[list]) {
                    EXPECT_EQ(box, -1);
                    continue;
                }
                // The arrows come after the first two boxes of a list, so a valid index is at
                // least 2 and below the record's count. This is asserted first because the index
                // is used on the boxes right after.
                ASSERT_GE(box, 2);
                ASSERT_LT(box, rec.count) << "list " << list << " row " << p;
                EXPECT_EQ(rec.boxes[box].kind, right ? 2 : 1) << "list " << list << " row " << p;
                EXPECT_EQ(rec.boxes[box].id, p) << "list " << list << " box " << box;
                // The row's boxes sit in its band, 34 apart from y 38.
                EXPECT_EQ(rec.boxes[box].y, 38 + 34 * p);
            }
    }
    // An unknown list, or a row past the page, gives -1 and not an index into another row's boxes.
    EXPECT_EQ(ArrowBox(3, 0, false), -1);
    EXPECT_EQ(ArrowBox(0, 7, true), -1);
}

TEST_F(SettingsMenus, EntryReadsTheGameAndSteppingAppliesAtOnce) {
    // Only the effects are moved to 33 before the menu opens, so they must read as level 1 while
    // the music stays at level 2 from the fixture's 66.
    m_host.m_sound.SetSfxVolume(33);
    COptionsMenu* m = OpenOptions();
    ASSERT_EQ(m_factory->m_currentMenu, 23);
    EXPECT_EQ(m->m_nItemCount, 11);
    EXPECT_EQ(m->m_nTouchList, 0);
    EXPECT_FALSE(m->m_bCountDown);
    EXPECT_EQ(m->m_values[kRowMatchLength], 1);
    EXPECT_EQ(m->m_values[kRowDifficulty], 2);
    EXPECT_EQ(m->m_values[kRowMusic], 2);
    EXPECT_EQ(m->m_values[kRowEffects], 1);
    EXPECT_EQ(m->m_values[kRowOrientation], 0);

    // Effects: the new volume first, then the clicks at it.
    m_sounds.m_lines.clear();
    // Level 1 goes to 2, which is volume 66. The log was cleared just before, so it holds the
    // sounds of this step alone.
    StepRow(m, kRowEffects, 1);
    EXPECT_EQ(m_host.m_sound.m_sfxVolume, 66u);
    EXPECT_EQ(m_sounds.m_lines, (std::vector<std::string>{"sfx 372", "sfx 373"}));
    StepRow(m, kRowMusic, -1);
    // Music goes from level 2 down to 1, volume 33; the commentary then goes from 2 up to 3,
    // volume 99.
    EXPECT_EQ(m_host.m_sound.m_musicVolume, 33u);
    StepRow(m, kRowCommentary, 1);
    EXPECT_EQ(m_host.m_sound.m_voiceVolume, 99u);
    StepRow(m, kRowDifficulty, 1);
    EXPECT_EQ(m_host.m_difficulty, 3);
    StepRow(m, kRowPlayerSwitch, 1);
    EXPECT_EQ(m_host.m_playerSwitch, 1);
    // Stepping from the last value wraps to the first, and the other way.
    StepRow(m, kRowMatchLength, -1);
    // The two steps down go 1 to 0 and then 0 to 3; the step up that follows returns to 0.
    StepRow(m, kRowMatchLength, -1);
    EXPECT_EQ(m->m_values[kRowMatchLength], 3);
    StepRow(m, kRowMatchLength, 1);
    EXPECT_EQ(m->m_values[kRowMatchLength], 0);
}

// Level 0 of the effects silences the menu clicks through the sound manager's own filter.
TEST_F(SettingsMenus, EffectsOffSilencesTheMenuClicks) {
    std::vector<int> heard;
    // The trace gets the vector through its context pointer, as a lambda without captures is
    // needed for a plain function pointer. It must be taken off before the vector goes out of
    // scope.
    CSoundManager::SetRequestTrace([](void* ctx, bool, int id) { static_cast<std::vector<int>*>(ctx)->push_back(id); },
                                   &heard);
    m_host.m_sound.SetSfxVolume(99);
    COptionsMenu* m = OpenOptions();
    // 99 is level 3, so one step up wraps to 0. Nothing is heard because the new volume is in
    // force before the clicks are asked for; the next step, to level 1, is heard again.
    StepRow(m, kRowEffects, 1);
    EXPECT_EQ(m_host.m_sound.m_sfxVolume, 0u);
    EXPECT_TRUE(heard.empty());
    StepRow(m, kRowEffects, 1);
    CSoundManager::SetRequestTrace(nullptr, nullptr);
    EXPECT_EQ(heard, (std::vector<int>{372, 373}));
}

TEST_F(SettingsMenus, ControlSchemeSwapsTheOptionRow) {
    m_host.m_controls = {0, true, false};
    COptionsMenu* m = OpenOptions();
    // The position is looked up once and used throughout: a change of scheme swaps the text and
    // value of this item, not its place in the list.
    const int option = ItemOf(m, kRowSchemeOption);
    EXPECT_EQ(m->GetItemText(option), 1939);
    EXPECT_EQ(m->GetItemValue(option), 1);
    StepRow(m, kRowScheme, 1);
    EXPECT_EQ(m_host.m_controls.scheme, 1);
    EXPECT_EQ(m->GetItemText(option), 2393);
    EXPECT_EQ(m->GetItemValue(option), 0) << "the large pad's own option";
    // The step goes to the option of the scheme in use, now the large pad. Tilt belongs to scheme
    // 0 and must stay as it was.
    StepRow(m, kRowSchemeOption, 1);
    EXPECT_TRUE(m_host.m_controls.largePad);
    EXPECT_TRUE(m_host.m_controls.tilt) << "the other scheme's option is kept";
    StepRow(m, kRowScheme, 1);
    EXPECT_EQ(m->GetItemText(option), 1939);
    EXPECT_EQ(m->GetItemValue(option), 1);
    // Back puts both options and the scheme back.
    m->GoBack();
    EXPECT_EQ(m_host.m_controls.scheme, 0);
    EXPECT_TRUE(m_host.m_controls.tilt);
    EXPECT_FALSE(m_host.m_controls.largePad);
}

TEST_F(SettingsMenus, NewsSwitchedOnAsksTheFeedAtOnceUntilTheMenuIsLeft) {
    m_host.m_language = 3;
    COptionsMenu* m = OpenOptions();
    EXPECT_FALSE(m->ShowsNewsStarting());
    StepRow(m, kRowNews, 1);
    // The request carries the game's language at that moment, here 3, and is made by the step
    // itself, before the menu is confirmed.
    EXPECT_EQ(m_host.m_newsRequests, std::vector<int>{3});
    EXPECT_TRUE(m_host.m_news);
    EXPECT_TRUE(m->ShowsNewsStarting());
    // Off and on again asks again; a feed on at entry shows the ticker as ever.
    StepRow(m, kRowNews, 1);
    EXPECT_FALSE(m->ShowsNewsStarting());
    m->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, 0);
    // The news is on before the menu opens this time, so no step of this visit asks the feed and
    // the starting notice must not appear.
    m_host.m_news = true;
    m = OpenOptions();
    EXPECT_FALSE(m->ShowsNewsStarting());
}

TEST_F(SettingsMenus, BackRestoresEveryValueFoundOnEntry) {
    // Music starts at level 1, effects at 3 and voice at 2, so a restore that mixed up the three
    // volumes would fail.
    m_host.m_sound.SetMusicVolume(33, -1);
    m_host.m_sound.SetSfxVolume(99);
    COptionsMenu* m = OpenOptions();
    StepRow(m, kRowLanguage, 1);
    EXPECT_EQ(m_host.m_language, 1);
    StepRow(m, kRowMusic, 1);
    StepRow(m, kRowEffects, -1);
    StepRow(m, kRowDifficulty, 1);
    StepRow(m, kRowPlayerSwitch, 1);
    StepRow(m, kRowNews, 1);
    m->GoBack();
    EXPECT_EQ(m_factory->m_currentMenu, 0);
    EXPECT_EQ(m_host.m_language, 0);
    EXPECT_EQ(m_host.m_sound.m_musicVolume, 33u);
    EXPECT_EQ(m_host.m_sound.m_sfxVolume, 99u);
    EXPECT_EQ(m_host.m_sound.m_voiceVolume, 66u);
    EXPECT_EQ(m_host.m_difficulty, 2);
    EXPECT_EQ(m_host.m_playerSwitch, 0);
    EXPECT_FALSE(m_host.m_news);
    // Nothing reached the save.
    CTournament reread;
    // A second tournament object reads the save from the folder, so the check does not see what
    // the first one holds in memory.
    ASSERT_EQ(reread.SaveStartUpCheck(), CTournament::kSaveLoaded);
    EXPECT_EQ(reread.GetMainSetting().Get(kSetMusicLevel), 2);
}

TEST_F(SettingsMenus, ConfirmSavesEveryValue) {
    COptionsMenu* m = OpenOptions();
    StepRow(m, kRowEffects, 1);
    StepRow(m, kRowMatchLength, 1);
    // The scheme is stepped from 1 to 0 before the option row, because that row acts on the scheme
    // in use: the next step therefore turns tilt off and leaves the large pad alone.
    StepRow(m, kRowScheme, -1);
    StepRow(m, kRowSchemeOption, 1);
    StepRow(m, kRowSprint, 1);
    // Clearing here makes the confirm sound the first line of the log, free of the clicks of the
    // steps above.
    m_sounds.m_lines.clear();
    m->GoNext();
    ASSERT_FALSE(m_sounds.m_lines.empty());
    EXPECT_EQ(m_sounds.m_lines[0], "sfx 374");
    EXPECT_EQ(m_factory->m_currentMenu, 0);
    CTournament reread;
    ASSERT_EQ(reread.SaveStartUpCheck(), CTournament::kSaveLoaded);
    const MainSetting& s = reread.GetMainSetting();
    EXPECT_EQ(s.Get(kSetEffectsLevel), 3);
    EXPECT_EQ(s.Get(kSetMusicLevel), 2);
    EXPECT_EQ(s.Get(kSetTimeType), 2);
    EXPECT_EQ(s.Get(kSetDifficulty), 2);
    EXPECT_EQ(s.Get(kSetLanguage), 0);
    EXPECT_EQ(s.Get(kSetPadMode), 0);
    EXPECT_EQ(s.Get(kSetTiltSteering), 0) << "scheme 0's option stepped from on";
    EXPECT_EQ(s.Get(kSetSprintButton), 0);
    // This row was not stepped. It shows 0 on entry with the same set-up yet is stored as 1, so
    // the row's value and the stored one are not the same number.
    EXPECT_EQ(s.Get(kSetOrientationLock), 1);
    // The title list has no camera row, yet the host's starting -1 has been replaced: the menu
    // hands over a camera mode all the same.
    EXPECT_EQ(m_host.m_camera, 0);
}

// A save that fails keeps the values in effect, says so, and leaves only once the notice is tapped.
TEST_F(SettingsMenus, AFailedSaveIsShownNotReportedAsDone) {
    COptionsMenu* m = OpenOptions();
    StepRow(m, kRowEffects, 1);
    TempDir other("settings-unwritable");
    { std::ofstream(other / "file") << "x"; }
    // The save folder would lie below a plain file, so it cannot be created whatever rights the
    // user running the test has. It stays in force to the end of the test, so leaving the menu
    // does not depend on a later save.
    ScopedFolders unwritable(m_dir.path().string(), other / "file/data");
    m->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, 23);
    EXPECT_TRUE(m->m_bSaveFailed);
    EXPECT_EQ(m_host.m_sound.m_sfxVolume, 99u);
    EXPECT_EQ(m_tournament->GetMainSetting().Get(kSetEffectsLevel), 3) << "kept in memory";
    // Arrows are ignored under the notice; a tap lets the menu leave.
    StepRow(m, kRowEffects, 1);
    // Had the step been taken, level 3 would have wrapped to 0 and the volume to 0.
    EXPECT_EQ(m_host.m_sound.m_sfxVolume, 99u);
    // A tap takes two frames: one Update sees the press, the next the release.
    m_host.Press(500, 300);
    m->Update();
    m_host.Release();
    m->Update();
    EXPECT_EQ(m_factory->m_currentMenu, 0);
}

// The keys reach every row: down from the first page's last row opens the second page (its tab turns),
// up from the second page's first row the first page again, and the ends wrap; a failed save's notice
// lets go on confirm as on a tap.
TEST_F(SettingsMenus, TheKeysRunOverThePageTabAndLetGoOfTheNotice) {
    COptionsMenu* m = OpenOptions();
    ASSERT_GT(m->m_nItemCount, kPageItems) << "two pages";
    // The number of rows on the second page: what is left of the list after one full page.
    const int second = m->m_nItemCount - kPageItems;
    // The walk starts one row above the page's last, so its first step stays on the page. It then
    // crosses the page border five times, to show that each crossing lands on the same row again.
    m->m_nFocus = kPageItems - 2;
    const struct {
        unsigned step;
        int page, focus;
    } walk[] = {{kStepDown, 0, kPageItems - 1}, {kStepDown, 1, 0}, {kStepUp, 0, kPageItems - 1}, {kStepDown, 1, 0},
                {kStepUp, 0, kPageItems - 1},   {kStepDown, 1, 0}};
    for (const auto& w : walk) {
        EXPECT_TRUE(m->TakeKeyStep(w.step));
        EXPECT_EQ(m->m_nPage, w.page);
        EXPECT_EQ(m->m_nFocus, w.focus);
    }
    // From the last row of the second page, down wraps to the very first row and up returns to the
    // last.
    m->m_nFocus = second - 1;
    m->TakeKeyStep(kStepDown);
    EXPECT_EQ(m->m_nPage, 0) << "past the last row: the first again";
    EXPECT_EQ(m->m_nFocus, 0);
    m->TakeKeyStep(kStepUp);
    EXPECT_EQ(m->m_nPage, 1);
    EXPECT_EQ(m->m_nFocus, second - 1);
    EXPECT_FALSE(m->TakeKeyStep(kStepRight)) << "left and right are the row's arrows";

    StepRow(m, kRowEffects, 1);
    TempDir other("settings-unwritable");
    { std::ofstream(other / "file") << "x"; }
    ScopedFolders unwritable(m_dir.path().string(), other / "file/data");
    m->GoNext();
    ASSERT_TRUE(m->m_bSaveFailed);
    // The step is only handed to the factory here; the menu acts on it in its next Update.
    m_factory->SetKeySteps(kStepConfirm);
    m->Update();
    EXPECT_EQ(m_factory->m_currentMenu, 0);
}

TEST_F(SettingsMenus, InMatchListsAndTheWayBackToThePause) {
    // The state and phase set here, with the pause menu as origin and mode 3, make the menu take
    // its in-match list of nine rows.
    m_host.m_state = 3;
    m_host.m_phase = 2;
    COptionsMenu* m = OpenOptions(1, 3);
    EXPECT_EQ(m->m_nItemCount, 9);
    EXPECT_EQ(m->m_nTouchList, 1);
    EXPECT_EQ(m->GetItem(7), kRowCamera);
    m->OnItemPageDown();
    EXPECT_EQ(m->m_nPage, 1);
    StepRow(m, kRowCamera, 1);
    m->GoBack();
    EXPECT_EQ(m_factory->m_currentMenu, 1);
    EXPECT_EQ(m_host.m_camera, 0) << "the camera put back";

    m_host.m_penaltyGame = true;
    m = OpenOptions(1, 3);
    EXPECT_EQ(m->m_nItemCount, 4);
    EXPECT_EQ(m->m_nTouchList, 2);
    m->OnItemPageDown();
    EXPECT_EQ(m->m_nPage, 0) << "one page only";

    // A local multiplayer match hides the last item and runs the count-down, whose end goes back.
    m_host.m_penaltyGame = false;
    m_host.m_multiplayer = true;
    m_host.m_networkMode = 1;
    // Set to 1 so that the 0 expected after opening can only come from the menu switching it off.
    m_host.m_playerSwitch = 1;
    m = OpenOptions(1, 3);
    EXPECT_EQ(m->m_nItemCount, 8);
    EXPECT_EQ(m->GetItem(8), -1);
    EXPECT_TRUE(m->m_bCountDown);
    EXPECT_EQ(m->m_nCountDownX, 290);
    EXPECT_EQ(m_host.m_playerSwitch, 0) << "no player switching with a multiplayer manager";
    // The loop is bounded by the count-down's own limit with two frames to spare, so a count-down
    // that never ends fails the check below and does not hang the test.
    for (int i = 0; i < m->m_nCountDownLimit + 2 && m_factory->m_currentMenu == 23; ++i)
        m->Update();
    EXPECT_EQ(m_factory->m_currentMenu, 1);
}

TEST_F(SettingsMenus, SoundQuestionAnswers) {
    m_factory->ChangeMenu(40, 0);
    auto* m = static_cast<CSoundMenu*>(m_factory->GetMenu(40));
    EXPECT_EQ(m->m_nFocus, -1);
    // No: no engine, every volume 0, and the menu clicks are dropped from then on.
    m->m_nFocus = 1;
    m->GoNext();
    EXPECT_EQ(m_host.m_soundInits, 0);
    EXPECT_FALSE(m_host.m_sound.HasEngine());
    // The three volumes are unsigned, so one sum of 0 covers them all.
    EXPECT_EQ(m_host.m_sound.m_musicVolume + m_host.m_sound.m_voiceVolume + m_host.m_sound.m_sfxVolume, 0u);
    EXPECT_EQ(m_host.m_requestedState, 5);
    std::vector<int> heard;
    CSoundManager::SetRequestTrace([](void* ctx, bool, int id) { static_cast<std::vector<int>*>(ctx)->push_back(id); },
                                   &heard);
    m_factory->PlaySFX(373);
    CSoundManager::SetRequestTrace(nullptr, nullptr);
    EXPECT_TRUE(heard.empty());
    // Yes: the engine and 66.
    m_host.m_requestedState = -1;
    m->m_nFocus = 0;
    m->GoNext();
    EXPECT_EQ(m_host.m_soundInits, 1);
    EXPECT_EQ(m_host.m_sound.m_sfxVolume, 66u);
    EXPECT_EQ(m_host.m_sound.m_musicVolume, 66u);
    EXPECT_EQ(m_host.m_requestedState, 5);
    // Back does nothing: there is no way back.
    m->GoBack();
    EXPECT_EQ(m_factory->m_currentMenu, 40);
}

// A library that answers: its queries recorded, a count once ready.
class TestMediaPlayer : public IMediaPlayer {
public:
    // The test player is never busy and is ready from the start, so one Update of the music box is
    // enough to send the query and take the count of 10.
    bool IsBusy() override { return false; }
    bool IsCollectionsReady() override { return m_ready; }
    int GetNumberOfGroups() override { return m_groups; }
    bool IsPlaying() override { return m_playing; }
    void Reset(int type) override { m_log.push_back("reset " + std::to_string(type)); }
    void QueryCollection() override { m_log.push_back("query"); }
    void ClearCollections() override { m_log.push_back("clear"); }
    bool m_ready = true, m_playing = false;
    int m_groups = 10;
    std::vector<std::string> m_log;
};

TEST(MediaPlayer, TitleIsBoundedAndLineFeedsBecomeSpaces) {
    CNoMediaPlayer player;
    player.SetTitleName(L"Top\nHits");
    EXPECT_EQ(std::wstring(player.GetTitleName()), L"Top Hits");
    // 400 characters are cut to 255. The null title after it must clear this long one, not leave
    // it standing.
    const std::wstring longTitle(400, L'a');
    player.SetTitleName(longTitle.c_str());
    EXPECT_EQ(std::wstring(player.GetTitleName()).size(), 255u);
    player.SetTitleName(nullptr);
    EXPECT_EQ(std::wstring(player.GetTitleName()), L"");
}

// The selected entry is the first visible one plus the focus row. Over ten entries the focus first
// goes down to row 6, then the list scrolls until first is 3, so 3 + 6 = 9, and the tenth slide
// has nowhere to go. Sliding up moves the focus before it scrolls.
TEST(MediaPlayer, TenSlidesDownOverTenEntries) {
    MusicBoxCursor c;
    for (int i = 0; i < 10; ++i)
        c.SlideDown(10);
    EXPECT_EQ(c.selected, 9);
    EXPECT_EQ(c.focusRow, 6);
    EXPECT_EQ(c.first, 3);
    c.SlideUp(10);
    EXPECT_EQ(c.selected, 8);
    EXPECT_EQ(c.focusRow, 5);
    EXPECT_EQ(c.first, 3);
    // With three entries, fewer than the visible rows, the cursor stops at the last and the list
    // never scrolls. A count of -1, not yet known, moves nothing.
    MusicBoxCursor few;
    for (int i = 0; i < 5; ++i)
        few.SlideDown(3);
    EXPECT_EQ(few.selected, 2);
    EXPECT_EQ(few.focusRow, 2);
    EXPECT_EQ(few.first, 0);
    MusicBoxCursor unknown;
    unknown.SlideDown(-1);
    unknown.SlideUp(-1);
    EXPECT_EQ(unknown.selected + unknown.focusRow + unknown.first, 0);
}

TEST_F(SettingsMenus, MusicBoxOverThisPlatformsPlayerOnlyGoesBack) {
    CNoMediaPlayer player;
    m_host.m_player = &player;
    m_factory->m_currentMenu = 0;
    m_factory->ChangeMenu(126, 0);
    auto* m = static_cast<CMusicBoxMenu*>(m_factory->GetMenu(126));
    // Twenty frames give the library time to become ready; with this player it does not, and the
    // count stays at -1.
    for (int i = 0; i < 20; ++i)
        m->Update();
    EXPECT_EQ(m->m_nGroupCount, -1);
    EXPECT_EQ(m->m_nTab, CMusicBoxMenu::kTabSongs);
    for (int tab : {0, 1}) {
        // GoNext acts on the pressed command, so the field is set by hand in place of a touch.
        m->m_nPressedCommand = tab;
        m->GoNext();
        EXPECT_EQ(m->m_nTab, CMusicBoxMenu::kTabSongs) << "tab " << tab << " ignored";
    }
    m->OnItemSlideDown();
    EXPECT_EQ(m->m_cursor.selected, 0);
    m->m_nPressedCommand = CMusicBoxMenu::kBackItem;
    m->GoNext();
    EXPECT_EQ(m_factory->m_currentMenu, 0);
    EXPECT_FALSE(m_host.m_gameMusic) << "the library counts as playing";
}

TEST_F(SettingsMenus, MusicBoxTabsAndBackFromAnArtist) {
    TestMediaPlayer player;
    m_host.m_player = &player;
    m_host.m_phase = 2;
    m_factory->m_currentMenu = 1;
    m_factory->ChangeMenu(126, 0);
    auto* m = static_cast<CMusicBoxMenu*>(m_factory->GetMenu(126));
    m->Update();
    EXPECT_EQ(player.m_log, (std::vector<std::string>{"reset 3", "query"}));
    EXPECT_EQ(std::wstring(player.GetTitleName()), L"Songs");
    EXPECT_EQ(m->m_nGroupCount, 10);
    m->OnButtonArtist();
    EXPECT_EQ(player.GetMainQueryType(), kMediaQueryArtists);
    EXPECT_EQ(m->m_nTab, CMusicBoxMenu::kTabArtists);
    // Changing the tab drops the old count; it is unknown until the next Update has asked the
    // player again.
    EXPECT_EQ(m->m_nGroupCount, -1);
    m->Update();
    // The sub-list flag is set by hand, as the test player has no artists to open.
    m->m_bInSubList = true;
    m->OnButtonPlayerlist();
    EXPECT_EQ(m->m_nTab, CMusicBoxMenu::kTabArtists) << "no tab switch inside a sub-list";
    player.m_log.clear();
    // The first back only leaves the sub-list: the current tab is queried again, with reset 2 for
    // the artists, and the menu stays open. Only the second one leaves the music box.
    m->GoBack();
    EXPECT_FALSE(m->m_bInSubList);
    EXPECT_EQ(m->m_nTab, CMusicBoxMenu::kTabArtists);
    EXPECT_EQ(player.m_log, (std::vector<std::string>{"reset 2", "query"}));
    EXPECT_EQ(std::wstring(player.GetTitleName()), L"Artists");
    EXPECT_EQ(m_factory->m_currentMenu, 126);
    // Back from the top list over a paused match: the pause menu.
    m->GoBack();
    EXPECT_EQ(m_factory->m_currentMenu, 1);
    EXPECT_TRUE(m_host.m_gameMusic);
}

// ---- the options screen in the real game ----

// The script of tests/menus/scripts with a screenshot of the options screen as it opens; a later start
// of the same data folder hears the saved effects level. The picture: each row's label and value
// inside the row's touch band (the boxes of the touch file, 34 units apart from y 38 in the 480 x 320
// frame), and no text left of the rows or below the last.
TEST(OptionsTool, RowsInsideTheirBandsAndASavedLevelHeardAtTheNextStart) {
    TempDir data("options-tool");
    const std::string shot = data / "options.png";
    {
        // The script is copied line by line, with one screenshot command put in after the first
        // line that begins with frames, once the screen has been drawn. Later such lines add none,
        // as another shot would overwrite the picture.
        std::ifstream in(std::string(MENU_SCRIPTS_DIR) + "/options.txt");
        std::ofstream script(data / "options.txt");
        bool shotTaken = false;
        for (std::string line; std::getline(in, line);) {
            script << line << "\n";
            if (!shotTaken && line.rfind("frames", 0) == 0) {
                script << "screenshot " << shot << "\n";
                shotTaken = true;
            }
        }
        ASSERT_TRUE(shotTaken);
    }
    std::string out;
    ASSERT_EQ(RunGameToolAt(MENU_SCRIPT, "--data-dir " + data.path().string() + " " + (data / "options.txt"), out), 0)
        << out;
    EXPECT_NE(out.find("menu 23 -> 0 mode -1\n"), std::string::npos) << out;
    { std::ofstream(data / "print.txt") << "print settings\n"; }
    // The second run uses the same data folder, so the volumes it prints come from what the first
    // run saved: level 1 for the effects, level 2 for the music.
    ASSERT_EQ(RunGameToolAt(MENU_SCRIPT, "--fresh --data-dir " + data.path().string() + " " + (data / "print.txt"), out),
              0)
        << out;
    EXPECT_NE(out.find("sfx_volume=33\n"), std::string::npos) << out;
    EXPECT_NE(out.find("music_volume=66\n"), std::string::npos) << out;

    const ToolPicture p = ReadToolPicture(shot);
    // The conversions below are written for exactly this size, so another one must stop the test
    // here.
    ASSERT_EQ(p.width, 1024);
    ASSERT_EQ(p.height, 600);
    // Text is white (cyan on the focused row); the plates, the arrows and their frames are not.
    auto text = [&p](int x, int y) {
        const uint8_t* c = p.At(x, y);
        // Green and blue are high in both white and cyan; red is left out because cyan has none.
        return c[1] > 200 && c[2] > 200;
    };
    // Whole-number division rounds down: 20 units across become pixel 42, and 38 units down become
    // pixel 71.
    auto px = [](int units) { return units * 1024 / 480; };
    auto py = [](int units) { return units * 600 / 320; };
    const struct {
        const char* name;
        int x0, x1;
    } regions[] = {{"label", px(20), px(230)}, {"value", px(290), px(400)}};
    for (int row = 0; row < 7; ++row) {
        // For row 0 the band runs from pixel 71 to 131, while the scan below covers 69 to 132. The
        // extra unit on each side lets text that crosses an edge be found and fail.
        const int top = py(38 + 34 * row), bottom = py(38 + 34 * row + 32);
        for (const auto& r : regions) {
            int count = 0, first = -1, last = -1;
            for (int y = py(38 + 34 * row - 1); y < py(38 + 34 * row + 33); ++y)
                for (int x = r.x0; x < r.x1; ++x)
                    if (text(x, y)) {
                        ++count;
                        // The rows are scanned from top to bottom, so the first hit is the text's
                        // upper edge and the latest hit its lower one.
                        first = first < 0 ? y : first;
                        last = y;
                    }
            // The count also guards the two checks after it: with no text found, last would still
            // be -1 and pass as inside the band.
            EXPECT_GT(count, 40) << r.name << " of row " << row;
            EXPECT_GT(first, top) << r.name << " of row " << row;
            EXPECT_LT(last, bottom) << r.name << " of row " << row;
        }
    }
    int stray = 0;
    // The strip left of the rows, 14 units wide, is searched over the height of all seven bands.
    for (int y = py(38); y < py(38 + 34 * 7); ++y)
        for (int x = 0; x < px(14); ++x)
            stray += text(x, y) ? 1 : 0;
    for (int y = py(38 + 34 * 7); y < py(276); ++y)
        for (int x = px(20); x < px(400); ++x)
            stray += text(x, y) ? 1 : 0;
    EXPECT_EQ(stray, 0);
}

} // namespace
