// The saved-replay list and rating menus over a real replay file: pages wrapping, saving from a match
// through the rating (and the overwrite question), the star drag, watching and deleting from the menus,
// damaged and unreadable slots, and a save that cannot be written.
#include "tests/support/BuildPaths.h"
#include "tests/matchplay/ToolPicture.h"
#include "tests/menus/MenuTestHost.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include "core/StringInGame.h"
#include "match/NewMatchInfo.h"
#include "menus/ReplayMenus.h"
#include "menus/UploadReplayMenu.h"
#include "online/OnlineManager.h"
#include "online/Win32Socket.h"
#include "present/ReplayHighlights.h"
#include "present/ReplaySave.h"
#include "tools/svc-server/SvcServer.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace HL = HighlightLayout;
constexpr int kList = 106, kRating = 124, kConfirm = 109;

// A whole slot: a match between home and away of the given kind, its highlight at minute:second.
std::vector<uint8_t> Record(int home, int away, int kind = 0, int minute = 30, int second = 5) {
    std::vector<uint8_t> bytes(CReplaySave::kSlotBytes, 0);
    NewMatchInfo info;
    info.kind = kind;
    info.teamId[0] = static_cast<int16_t>(home);
    info.teamId[1] = static_cast<int16_t>(away);
    info.challenge = NewMatchInfo::kNoChallenge;
    uint8_t form[NewMatchInfo::kSize];
    NewMatchInfoCodec::Encode(info, form);
    std::memcpy(bytes.data(), form, HL::kSetUpBytes);
    HighlightBytes::Put32(bytes.data() + HL::kTime, minute * 12000 + second * 200);
    bytes[HL::kPeriod] = 1;
    bytes[HL::kRing] = 0x5A; // a mark inside the ring, to tell records apart
    return bytes;
}

class ReplayHost : public MenuTestHost {
public:
    CReplaySave* GetReplaySave() override { return m_store; }
    bool FillMatchReplay(unsigned char* slot) override {
        if (m_state != 3)
            return false;
        ++m_fills;
        std::memcpy(slot, m_match.data(), m_match.size());
        return true;
    }
    bool WatchSavedReplay(int slot) override {
        m_watched.push_back(slot);
        return true;
    }
    IMatchPlayingState* GetMatchPlayingState() override { return m_state == 3 ? &m_paused : nullptr; }

    CReplaySave* m_store = nullptr;
    std::vector<uint8_t> m_match = Record(12, 40, 0, 47, 30);
    std::vector<int> m_watched;
    int m_fills = 0;
    PausedMatchState m_paused;
};

class ReplayMenus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_store.SaveStartUpCheck());
        m_host.m_store = &m_store;
        RegisterReplayMenus();
        RegisterPauseMenus();
        while (m_factory.LoadMenus()) {
        }
    }
    void Put(int slot, const std::vector<uint8_t>& record) {
        ASSERT_EQ(m_store.SaveReplay(slot, record.data(), static_cast<unsigned>(record.size())), slot);
    }
    CSelectReplayMenu& List() { return *static_cast<CSelectReplayMenu*>(m_factory.GetMenu(kList)); }
    CSetReplayRankingMenu& Rating() { return *static_cast<CSetReplayRankingMenu*>(m_factory.GetMenu(kRating)); }
    void Open(int mode) {
        m_factory.m_nMode = mode;
        m_factory.ChangeMenu(kList, 0);
    }
    // A press of the list's play (or save) button run until it acts.
    void Press(bool play = true) {
        if (play)
            List().OnItemMoveLeft();
        else
            List().OnItemMoveRight();
        for (int i = 0; i < CSelectReplayMenu::kPressFrames && m_factory.m_currentMenu == kList; ++i)
            List().Update();
    }
    std::vector<uint8_t> Slot(int slot) {
        std::vector<uint8_t> bytes(CReplaySave::kSlotBytes);
        EXPECT_EQ(m_store.GetReplay(slot, bytes.data(), static_cast<unsigned>(bytes.size())), 1) << slot;
        return bytes;
    }

    ScopedMakerTable m_makers;
    TempDir m_data{"replay-menus"};
    ScopedFolders m_folders{m_data.path().string(), m_data.path().string()};
    CReplaySave m_store{"REPLAY.REC"};
    ReplayHost m_host;
    CMenuFactory m_factory{&m_host, nullptr};
};

// The list beside the loopback test service, whose configuration names it for every online request.
class ReplayUpload : public ReplayMenus {
protected:
    void SetUp() override {
        ReplayMenus::SetUp();
        // A manager left by an earlier test would keep a configuration stage made for other folders.
        COnlineManager::Destory();
        ZYTPlayerSereverConfig::ForgetConfiguration();
        CWin32Socket::Startup();
        ASSERT_TRUE(m_server.Start(0));
        const std::string host = "127.0.0.1:" + std::to_string(m_server.Port());
        std::ofstream(m_data.path() / "oconf.bar") << "QPX: 1101\nConfigURL: " << host << "\n";
        m_server.SetReply("1", "f|1|r|s|XplayerURL|http://" + host + "/svc.php|type|1|XPPHPVerNo|5");
        m_server.SetReply("106", "f|106|r|s");
        Put(0, m_replay);
    }
    void TearDown() override {
        COnlineManager::Destory();
        CWin32Socket::Clearup();
        ZYTPlayerSereverConfig::ForgetConfiguration();
    }
    CUploadReplayMenu& Upload() { return *static_cast<CUploadReplayMenu*>(m_factory.GetMenu(CUploadReplayMenu::kId)); }
    // From the list's upload action on entry 0 to the upload form.
    void OpenForm() {
        Open(-1);
        List().m_nFocus = 0;
        List().OnItemMoveUp();
        for (int i = 0; i < CSelectReplayMenu::kPressFrames && m_factory.m_currentMenu == kList; ++i)
            List().Update();
        ASSERT_EQ(m_factory.m_currentMenu, CUploadReplayMenu::kId);
        RunUntilState(CUploadReplayMenu::kForm);
    }
    // The upload screen's frames beside the service until it reaches state (at most 4 s).
    void RunUntilState(int state) {
        for (int i = 0; i < 4000 && Upload().State() != state; ++i) {
            Upload().Update();
            m_server.Poll(0);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        ASSERT_EQ(Upload().State(), state);
    }
    void Type(int row, const char* text) {
        Upload().m_nFocus = row;
        ASSERT_TRUE(Upload().TypeText(text));
    }
    std::string Described() {
        std::string out;
        Upload().Describe(out);
        return out;
    }

    std::vector<uint8_t> m_replay = Record(12, 40, 0, 61, 12);
    CSvcServer m_server;
};

} // namespace

TEST_F(ReplayMenus, PagesWrapBetweenTheLastAndTheFirst) {
    Put(0, Record(3, 8));
    Put(29, Record(5, 6));
    Open(-1);
    EXPECT_EQ(List().PageBase(), 0);
    EXPECT_TRUE(List().Entry(0).used);
    List().OnItemPageUp();
    EXPECT_EQ(List().PageBase(), 28) << "page up from slots 1-4 shows 29-32";
    EXPECT_TRUE(List().Entry(1).used);
    EXPECT_EQ(List().Entry(1).homeTeam, 5);
    EXPECT_FALSE(List().Entry(0).used);
    List().OnItemPageDown();
    EXPECT_EQ(List().PageBase(), 0) << "page down from slots 29-32 shows 1-4";
    for (int i = 0; i < 8; ++i)
        List().OnItemPageDown();
    EXPECT_EQ(List().PageBase(), 0) << "eight pages go round once";
}

TEST_F(ReplayMenus, SavingIntoAFreeSlotWritesItRatesItAndWritesItAgain) {
    m_host.m_state = 3;
    Open(CSelectReplayMenu::kModeFromMatch);
    EXPECT_EQ(List().ListMode(), CSelectReplayMenu::kFromMatch);
    EXPECT_EQ(m_factory.m_nMode, -1);
    m_factory.GetCurrentMenu()->m_nFocus = 2;
    Press();
    ASSERT_EQ(m_factory.m_currentMenu, kRating) << "a free slot is written at once, then rated";
    EXPECT_EQ(m_host.m_fills, 1);
    EXPECT_EQ(m_factory.m_nRateSlot, 2);
    EXPECT_EQ(m_store.GetSaveMap(), 1u << 2);
    EXPECT_EQ(Rating().Ranking(), 3) << "the rating menu starts at three stars";

    Rating().IncreaseRankings();
    Rating().GoNext();
    ASSERT_EQ(m_factory.m_currentMenu, kList);
    EXPECT_EQ(m_host.m_fills, 2) << "the confirmed rating writes the slot again";
    EXPECT_EQ(m_store.GetReplayLevel(2), 4);
    EXPECT_EQ(List().ListMode(), CSelectReplayMenu::kAfterSave);
    EXPECT_EQ(List().SavedMessage(), 60);
    EXPECT_FALSE(List().SaveFailed());
    EXPECT_EQ(m_factory.m_nMode, -1);
    std::vector<uint8_t> saved = Slot(2);
    EXPECT_EQ(std::memcmp(saved.data(), m_host.m_match.data(), HL::kDate), 0);
    EXPECT_GT(HighlightBytes::Get16(saved.data() + HL::kDate) & 0xFFFF, 2000) << "the saving date is written";
    EXPECT_TRUE(List().Entry(2).used);
    EXPECT_EQ(List().Level(2), 4);

    List().GoNext();
    EXPECT_EQ(List().SavedMessage(), -1) << "OK closes the saved message";
    List().GoBack();
    EXPECT_EQ(m_host.m_paused.word, 1) << "back resumes the paused match";
}

TEST_F(ReplayMenus, SavingOverAUsedSlotAsksFirst) {
    Put(1, Record(3, 8));
    ASSERT_TRUE(m_store.SetReplayLevel(1, 5));
    m_host.m_state = 3;
    Open(CSelectReplayMenu::kModeFromMatch);
    m_factory.GetCurrentMenu()->m_nFocus = 1;
    Press();
    ASSERT_EQ(m_factory.m_currentMenu, kConfirm);
    EXPECT_EQ(m_host.m_fills, 0) << "nothing is written before the answer";
    CMenu* confirm = m_factory.GetCurrentMenu();
    confirm->m_nFocus = 0;
    confirm->GoNext();
    ASSERT_EQ(m_factory.m_currentMenu, kRating);
    Rating().DecreaseRankings();
    Rating().GoNext();
    EXPECT_EQ(m_host.m_fills, 1);
    EXPECT_EQ(m_store.GetReplayLevel(1), 2);
    EXPECT_EQ(List().Entry(1).homeTeam, 12) << "the match's replay replaced the old one";
}

TEST_F(ReplayMenus, DraggingAcrossTheStarsStepsTheRatingOneAStepWithinOneToFive) {
    m_factory.ChangeMenu(kRating, 0);
    CSetReplayRankingMenu& r = Rating();
    struct Step {
        int x, y;
        bool down;
        int stars;
    };
    // From left to right in steps of 6, then back in steps of 5 (too small) and of 20.
    const Step steps[] = {
        {100, 120, true, 3},  // outside the box: no drag
        {106, 120, true, 3},  // inside: the drag starts
        {112, 120, true, 4},  {118, 120, true, 5}, {124, 120, true, 5}, {130, 120, true, 5},
        {125, 120, true, 5},  // 5 to the left is not more than 5
        {105, 120, true, 4},  {85, 120, true, 3},  {65, 120, true, 2}, {45, 120, true, 1}, {25, 120, true, 1},
        {25, 120, false, 1},  // released
        {60, 120, true, 1},   // a new touch outside the box starts nothing
        {90, 120, true, 1},
    };
    for (const Step& s : steps) {
        r.Drag(s.x, s.y, s.down);
        EXPECT_EQ(r.Ranking(), s.stars) << s.x << "," << s.y;
    }
}

TEST_F(ReplayMenus, WatchingAndDeletingFromTheMenus) {
    Put(0, Record(3, 8));
    std::vector<uint8_t> training = Record(4, 0, 5);
    Put(1, training);
    std::vector<uint8_t> damaged = Record(3, 8);
    HighlightBytes::Put16(damaged.data() + 50, 900); // a team id beyond the database
    Put(2, damaged);
    Open(-1);
    EXPECT_TRUE(List().Entry(1).IsTraining()) << "a training entry shows one flag";
    EXPECT_TRUE(List().Entry(2).damaged);
    EXPECT_FALSE(List().Entry(3).used);

    for (int entry : {2, 3}) {
        m_factory.GetCurrentMenu()->m_nFocus = entry;
        Press();
    }
    EXPECT_TRUE(m_host.m_watched.empty()) << "damaged and free slots are never played";

    m_factory.GetCurrentMenu()->m_nFocus = 0;
    Press();
    EXPECT_EQ(m_host.m_watched, std::vector<int>{0});
    EXPECT_EQ(m_factory.m_nMode, CSelectReplayMenu::kModeFromMatch) << "the list comes back in mode 54";

    m_factory.m_nMode = -1;
    m_factory.GetCurrentMenu()->m_nFocus = 2;
    Press(false);
    ASSERT_EQ(m_factory.m_currentMenu, kConfirm) << "a damaged slot can still be deleted";
    EXPECT_EQ(m_factory.m_nMode, CSelectReplayMenu::kModeDelete);
    EXPECT_EQ(m_factory.m_nDeleteSlot, 2);
    CMenu* confirm = m_factory.GetCurrentMenu();
    confirm->m_nFocus = 0;
    confirm->GoNext();
    ASSERT_EQ(m_factory.m_currentMenu, kList);
    EXPECT_EQ(m_store.GetSaveMap(), 0x3u);
    EXPECT_FALSE(List().Entry(2).used);

    m_factory.GetCurrentMenu()->m_nFocus = 3;
    Press(false);
    EXPECT_EQ(m_factory.m_currentMenu, kList) << "a free slot has nothing to delete";
    List().GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, 11);
}

TEST_F(ReplayMenus, AFailedSaveTellsTheUserAndStaysInTheList) {
    // The replay file cannot be written: it is a folder.
    std::filesystem::remove(m_data.path() / "REPLAY.REC");
    std::filesystem::create_directory(m_data.path() / "REPLAY.REC");
    m_host.m_state = 3;
    Open(CSelectReplayMenu::kModeFromMatch);
    for (int i = 0; i < CSelectReplayMenu::kEntries; ++i)
        EXPECT_FALSE(List().Entry(i).used) << "an unreadable file lists every slot free";
    m_factory.GetCurrentMenu()->m_nFocus = 0;
    Press();
    EXPECT_EQ(m_factory.m_currentMenu, kList) << "no rating for a replay that was not written";
    EXPECT_EQ(List().SavedMessage(), 60);
    EXPECT_TRUE(List().SaveFailed());
    std::string lines;
    List().Describe(lines);
    EXPECT_NE(lines.find("message=failed"), std::string::npos) << lines;
}

// ---- the walk through the real game ----

namespace {

// Frames a match (or the replay it plays) takes to load from the menus.
constexpr int kLoadFrames = 120;

// Pixels of a 1024x600 picture in a box that are the stars' gold (a lit star's fill).
int GoldPixels(const ToolPicture& p, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h && y < p.height; ++y)
        for (int x = x0; x < x0 + w && x < p.width; ++x) {
            const uint8_t* c = p.At(x, y);
            n += c[0] > 200 && c[1] > 150 && c[1] < 235 && c[2] < 120;
        }
    return n;
}

int Px(int units) { return units * 1024 / 480; }
int Py(int units) { return units * 600 / 320; }

// How many of an entry's five small stars are lit, the entry being drawn chosen (raised) at the
// first place of the page.
int LitEntryStars(const ToolPicture& p) {
    const int x = 512 - Px(10) - 384, y = 300 - 191 - Py(3);
    int lit = 0;
    for (int i = 0; i < 5; ++i)
        lit += GoldPixels(p, x + 192 - Px(40 - 16 * i) - Px(6), y + Py(35), 28, 28) > 60;
    return lit;
}

// Pixels of a box that are the replay controls' navy panel.
int NavyPixels(const ToolPicture& p, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h && y < p.height; ++y)
        for (int x = x0; x < x0 + w && x < p.width; ++x) {
            const uint8_t* c = p.At(x, y);
            n += c[2] > c[1] + 15 && c[2] > c[0] + 15 && c[0] < 90;
        }
    return n;
}

// Pixels of a box as light as the pause items' labels and the pad's ring.
int LightPixels(const ToolPicture& p, int x0, int y0, int w, int h) {
    int n = 0;
    for (int y = y0; y < y0 + h && y < p.height; ++y)
        for (int x = x0; x < x0 + w && x < p.width; ++x) {
            const uint8_t* c = p.At(x, y);
            n += c[0] > 170 && c[1] > 170 && c[2] > 170;
        }
    return n;
}

// One "print match" of the walk: the replay's mode, cursor and count (mode -1 outside a replay), the
// ring's count, the camera's shot mode and the ball's place.
struct MatchLine {
    int ring = -1, camera = -1, mode = -1, cursor = -1, count = -1;
    std::string ball;
};

std::vector<MatchLine> MatchLines(const std::string& out) {
    std::vector<MatchLine> lines;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("camera=", 0) == 0) {
            lines.emplace_back();
            lines.back().camera = std::atoi(line.c_str() + 7);
        } else if (lines.empty()) {
            continue;
        } else if (line.rfind("ring=", 0) == 0) {
            lines.back().ring = std::atoi(line.c_str() + 5);
        } else if (line.rfind("replay=", 0) == 0 && line != "replay=-") {
            std::sscanf(line.c_str(), "replay=%d:%d/%d", &lines.back().mode, &lines.back().cursor, &lines.back().count);
        } else if (line.rfind("ball=", 0) == 0) {
            lines.back().ball = line.substr(5);
        }
    }
    return lines;
}

} // namespace

TEST(ReplayListWalk, SavedFromAMatchRatedListedPlayedAndDeleted) {
    TempDir data("replay-walk");
    std::vector<std::string> shots;
    {
        std::ifstream in(std::string(REPLAY_WALK));
        std::ofstream script(data / "walk.txt");
        for (std::string line; std::getline(in, line);) {
            if (line == "frames LOAD")
                line = "frames " + std::to_string(kLoadFrames);
            script << line << "\n";
            if (line.rfind("# shot: ", 0) == 0) {
                shots.push_back(line.substr(8));
                script << "screenshot " << (data / (shots.back() + ".png")) << "\n";
            }
        }
    }
    ASSERT_EQ(shots.size(), 11u);
    std::string out;
    ASSERT_EQ(RunGameToolAt(MENU_SCRIPT, "--data-dir " + data.path().string() + " " + (data / "walk.txt"), out), 0)
        << out;
    // The trace: saved into slot 1 with four stars, listed, played and deleted.
    const char* expected[] = {
        "menu 130 -> 4",        "menu 4 -> 108", "menu 108 -> 2", "menu 2 -> 5", "gamestate 3", "replay=1:0/", "replay=2:",   "menu=106",    "list_mode=1", "slot01=free",
        "menu=124",             "stars=4 slot=1", "message=saved", "replay=-",  "menu=1\n", "gamestate 2", "slot01=used",
        "gamestate 3",          "gamestate 2", "menu 106 -> 109 mode 55", "slot01=free",
    };
    size_t at = 0;
    for (const char* e : expected) {
        const size_t found = out.find(e, at);
        ASSERT_NE(found, std::string::npos) << "missing, in order: " << e << "\n" << out;
        at = found + 1;
    }
    EXPECT_NE(out.find("slot01=used teams="), std::string::npos) << out;
    EXPECT_NE(out.find("stars=4 time="), std::string::npos) << "the list shows the rating given" << out;

    // The match's own replay, then play again, then the saved one watched from the menus.
    const std::vector<MatchLine> m = MatchLines(out);
    ASSERT_EQ(m.size(), 9u) << out;
    const int recorded = m[0].ring;
    EXPECT_EQ(m[0].mode, -1) << "open play before the pause";
    EXPECT_GT(recorded, 30) << "the ring holds the open play since the kick-off";
    EXPECT_EQ(m[1].mode, 1) << "the pause item opens the replay waiting for its play button";
    EXPECT_EQ(m[1].count, recorded);
    EXPECT_EQ(m[1].camera, 11);
    EXPECT_EQ(m[2].mode, 2) << "the play button plays it";
    EXPECT_GT(m[2].cursor, m[1].cursor);
    EXPECT_GE(m[3].mode, 2) << "the list's back button returns to the replay";
    EXPECT_EQ(m[4].mode, -1) << "the replay's exit returns to play";
    EXPECT_NE(m[4].camera, 11);
    EXPECT_GT(m[5].ring, m[4].ring) << "play runs and is recorded again";
    std::map<int, std::string> shown;
    for (int i = 1; i <= 3; ++i)
        shown[m[i].cursor] = m[i].ball;
    int same = 0;
    for (int i = 6; i <= 8; ++i) {
        EXPECT_EQ(m[i].count, recorded) << "the saved replay holds the frames the match's replay held";
        EXPECT_GE(m[i].mode, 2);
        if (i > 6) {
            EXPECT_GT(m[i].cursor, m[i - 1].cursor);
        }
        if (auto it = shown.find(m[i].cursor); it != shown.end()) {
            EXPECT_EQ(m[i].ball, it->second) << "cursor " << m[i].cursor;
            ++same;
        }
    }
    EXPECT_GE(same, 1) << "a frame shown by both replays";
    EXPECT_NE(m[8].ball, m[6].ball) << "the ball moves in the saved open play";

    std::map<std::string, ToolPicture> p;
    for (const std::string& name : shots) {
        p[name] = ReadToolPicture(data / (name + ".png"));
        ASSERT_EQ(p[name].width, 1024) << name;
    }
    // The rating: four of the five large stars lit.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(GoldPixels(p["rating"], Px(120 + 45 * i), Py(88), 72, 72) > 400, i < 4) << "large star " << i;
    // The list: no stars before the save, the rating after it, none once deleted.
    EXPECT_EQ(LitEntryStars(p["list_match"]), 0);
    EXPECT_EQ(LitEntryStars(p["list_menus"]), 4);
    EXPECT_EQ(LitEntryStars(p["deleted"]), 0);
    // The saved message covers the list: its box differs from the list it covers.
    EXPECT_GT(ChangedShare(p["saved"], p["list_match"], Px(112), Py(92), Px(257), Py(157)), 0.3);
    // The pause item's replay shows its control panel at the bottom left, covering the grass; play
    // has none there.
    const int panel = NavyPixels(p["replay"], 30, 480, 470, 90);
    EXPECT_GT(panel, 470 * 90 * 3 / 10) << "replay controls";
    EXPECT_LT(NavyPixels(p["live"], 30, 480, 470, 90), panel / 5);
    // Play shows the clock-and-score panel (the score on its red plate) and the radar (its pitch's
    // white lines and the 22 dots in the kits' colours, neither grass-green nor white); the pause
    // menu hides the radar.
    auto count = [&p](const char* shot, int x0, int y0, int w, int h, auto&& test) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y)
            for (int x = x0; x < x0 + w; ++x)
                n += test(p[shot].At(x, y));
        return n;
    };
    auto red = [](const uint8_t* c) { return c[0] > 170 && c[1] < 80 && c[2] < 80; };
    auto white = [](const uint8_t* c) { return c[0] > 170 && c[1] > 170 && c[2] > 170; };
    auto dot = [&white](const uint8_t* c) {
        return !(c[1] > c[0] + 20 && c[1] > c[2] + 20) && !white(c) && std::max({c[0], c[1], c[2]}) > 120;
    };
    auto grass = [](const uint8_t* c) { return c[1] > c[0] + 20 && c[1] > c[2] + 20; };
    EXPECT_LT(count("replay", 30, 480, 470, 90, grass), 470 * 90 / 10) << "the replay's panel covers the grass";
    EXPECT_GT(count("live", 270, 18, 66, 32, red), 400) << "score plate";
    EXPECT_GT(count("live", 425, 470, 175, 112, white), 400) << "radar pitch";
    EXPECT_GT(count("live", 425, 470, 175, 112, dot), 600) << "radar dots";
    // The radar's outline crosses its box from side to side; a pitch line of the picture behind the
    // pause menu may pass through the box, but not along it.
    auto outlineRows = [&count, &white](const char* shot) {
        int rows = 0;
        for (int y = 470; y < 582; ++y)
            rows += count(shot, 425, y, 175, 1, white) > 100;
        return rows;
    };
    EXPECT_GE(outlineRows("live"), 1) << "the radar's outline";
    EXPECT_EQ(outlineRows("pause"), 0) << "no radar behind the pause menu";
    // The pause menu shows a label on each of its seven navy buttons (two columns, rows 95 pixels
    // apart).
    for (int item = 0; item < 7; ++item) {
        const int x = item % 2 == 0 ? 100 : 680, y = 245 + 95 * (item / 2);
        EXPECT_GT(LightPixels(p["pause"], x, y, 260, 40), 150) << "label of item " << item;
    }
    // The stick (a fresh save's control scheme), dragged 100 pixels to the right in the layout editor and
    // saved: its light knob resting on the middle and its base's light rim above it have left their old
    // place and stand at the new one.
    auto stickAt = [&p](const char* shot, int cx) {
        return (LightPixels(p[shot], cx - 8, 397, 16, 16) >= 150) + (LightPixels(p[shot], cx - 8, 330, 16, 4) >= 40);
    };
    EXPECT_EQ(stickAt("live", 128), 2) << "the stick at its first place";
    EXPECT_LE(stickAt("live", 229), 1);
    EXPECT_LE(stickAt("moved", 128), 1) << "the stick left its first place";
    EXPECT_EQ(stickAt("moved", 229), 2) << "the stick at its new place";
    // Watching: the match scene with the replay's control panel at the bottom left, not a menu.
    EXPECT_GT(ChangedShare(p["watching"], p["list_menus"], 0, 300, 1024, 300), 0.5);
}

TEST_F(ReplayUpload, TheChosenReplayGoesUpAndTheResultLeadsBackToTheList) {
    m_server.SetReply("105", "f|105|r|s|vid|V77");
    OpenForm();
    // Rows 2 and 3 start with the texts of the table; the password row shows stars.
    const char* title = StringInGame::GetText(74);
    EXPECT_STREQ(Upload().Box(2)->GetValue(), title ? title : "");
    Type(0, "alice");
    Type(1, "pw123");
    EXPECT_STREQ(const_cast<CCustomEditBox*>(Upload().Box(1))->GetText(), "*****");
    Upload().GoNext();
    EXPECT_EQ(Upload().State(), CUploadReplayMenu::kSendingInfo);
    Upload().GoNext(); // a confirmation while the request runs changes nothing
    RunUntilState(CUploadReplayMenu::kResult);
    EXPECT_NE(Described().find("result_text=2247"), std::string::npos) << Described();
    EXPECT_EQ(Described().find("pw123"), std::string::npos) << "the password is never described";

    const auto& requests = m_server.Requests();
    ASSERT_GE(requests.size(), 3u);
    const std::string info = requests[requests.size() - 2].decoded;
    EXPECT_EQ(info.substr(0, 26), "f|105|i|1101|u|0|gu|alice|");
    EXPECT_NE(info.find("|pt|1|"), std::string::npos);
    EXPECT_EQ(info.find("pw123"), std::string::npos) << "the password goes scrambled";
    // The replay slot, compressed by the stage and again by the component, inflates back whole.
    const auto& data = requests.back();
    EXPECT_EQ(data.decoded, "f|106|i|1101|u|0|vid|V77|");
    ASSERT_TRUE(data.hasVideo) << data.videoError;
    std::vector<uint8_t> slot(CReplaySave::kSlotBytes);
    uLongf got = slot.size();
    ASSERT_EQ(uncompress(slot.data(), &got, reinterpret_cast<const Bytef*>(data.video.data()), data.video.size()), Z_OK);
    EXPECT_EQ(slot, m_replay);

    Upload().GoNext();
    EXPECT_EQ(m_factory.m_currentMenu, kList);
    EXPECT_EQ(COnlineManager::GetInstance(), nullptr) << "leaving ends the online session";
}

TEST_F(ReplayUpload, EachFailureShowsItsTextAndConfirmingReturnsToTheForm) {
    struct Case {
        const char* name;
        const char* user;
        const char* password;
        const char* reply; // of the information request; null: not sent
        int closeAfter;
        int text;
    } cases[] = {
        {"no user", "", "pw", nullptr, -1, 2051},
        {"no password", "alice", "", nullptr, -1, 2052},
        {"code 71", "alice", "pw", "f|105|r|e|71", -1, 2058},
        {"code 72", "alice", "pw", "f|105|r|e|72", -1, 1515},
        {"code 73", "alice", "pw", "f|105|r|e|73", -1, 2051},
        {"code 74", "alice", "pw", "f|105|r|e|74", -1, 2052},
        {"code 75", "alice", "pw", "f|105|r|e|75", -1, 1515},
        {"code 76", "alice", "pw", "f|105|r|e|76", -1, 2054},
        {"other code", "alice", "pw", "f|105|r|e|9", -1, 1515},
        // The connection drops: no code, yet no upload either.
        {"lost connection", "alice", "pw", "f|105|r|s|vid|V1", 0, 2248},
        {"reply that does not read", "alice", "pw", "<html>", -1, 2248},
        {"accepted without a video id", "alice", "pw", "f|105|r|s", -1, 1515},
    };
    OpenForm();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.reply)
            m_server.SetReply("105", c.reply);
        m_server.SetCloseAfter(c.closeAfter);
        const size_t before = m_server.Requests().size();
        Type(0, c.user);
        Type(1, c.password);
        Upload().GoNext();
        RunUntilState(CUploadReplayMenu::kResult);
        EXPECT_NE(Described().find("result_text=" + std::to_string(c.text)), std::string::npos) << Described();
        EXPECT_EQ(m_server.Requests().size(), before + (c.reply ? 1u : 0u));
        Upload().GoNext();
        EXPECT_EQ(m_factory.m_currentMenu, CUploadReplayMenu::kId);
        EXPECT_EQ(Upload().State(), CUploadReplayMenu::kForm);
        EXPECT_NE(Described().find("code=0"), std::string::npos) << "the shown code is cleared";
    }
    Upload().GoBack();
    EXPECT_EQ(m_factory.m_currentMenu, kList);
}
