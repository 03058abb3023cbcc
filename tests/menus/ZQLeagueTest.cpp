// The online league's screens: their rules (items by round, the scrolling of the rules text, the
// results and the calendar, the club picker, the request stages), and the real game driven through
// them by menu-script, against the test server and without any service, with their pictures.
#include "tests/support/BuildPaths.h"
#include "tests/matchplay/ToolPicture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include "menus/ZQLeagueRules.h"
#include "tools/svc-server/SvcServer.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using namespace ZQLeague;

TEST(ZQLeagueRules, TheHubOffersTheLastMatchFromRoundOneAndAClubChangeEveryFifthRound) {
    const struct {
        int round, items;
    } cases[] = {{0, 3}, {1, 4}, {4, 4}, {5, 5}, {7, 4}, {10, 5}, {323, 4}, {325, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(VisibleItems(c.round), c.items) << "round " << c.round;
}

TEST(ZQLeagueRules, ScrollingCreepsWrapsAndStaysInBounds) {
    // The rules text: one unit a frame; once the first copy is gone the second, 16 x lines + 128
    // lower, stands where the first was.
    EXPECT_EQ(RulesScrollStep(150, 10), 149);
    EXPECT_EQ(RulesScrollStep(-160, 10), -161 + 160 + 128);
    EXPECT_EQ(RulesScrollStep(-159, 10), -160);
    // The hub's results: 3 fixtures (a height of 128) restart once their last row has passed the top
    // of the zone, and also after a drag threw them far above it.
    EXPECT_FALSE(ResultsRestart(kResultsStart, 3));
    EXPECT_FALSE(ResultsRestart(21, 3));
    EXPECT_TRUE(ResultsRestart(20, 3));
    EXPECT_TRUE(ResultsRestart(-5000, 3));
    // The calendar: cycles of 323 rounds; the list kept between its first and last rows.
    EXPECT_EQ(CycleStart(0), 0);
    EXPECT_EQ(CycleStart(322), 0);
    EXPECT_EQ(CycleStart(323), 323);
    EXPECT_EQ(CycleStart(700), 646);
    const struct {
        int scroll, rows, kept;
        bool clamped;
    } clamps[] = {{41, 323, 40, true},           {40, 323, 40, false},           {-11090, 323, -11090, false},
                  {-11091, 323, -11090, true},   {12, 0, 215, false},            {-100, 3, 110, true}};
    for (const auto& c : clamps) {
        bool clamped = !c.clamped;
        EXPECT_EQ(ClampCalendar(c.scroll, c.rows, clamped), c.kept) << c.scroll << " " << c.rows;
        EXPECT_EQ(clamped, c.clamped) << c.scroll << " " << c.rows;
    }
    // Its thumb runs from 0 at the top to 81 at the bottom, and is not drawn for five rows or fewer.
    EXPECT_EQ(CalendarThumb(40, 323), 0);
    EXPECT_EQ(CalendarThumb(215 - 35 * 323, 323), 81);
    EXPECT_EQ(CalendarThumb(40, 5), -1);
    EXPECT_EQ(CalendarThumb(40, 0), -1);
    EXPECT_EQ(CalendarThumb(5, 6), 81);
    // A long name runs past its width and 210 pixels, then starts again.
    EXPECT_EQ(NextMarquee(0, 300), 1);
    EXPECT_EQ(NextMarquee(510, 300), 0);
}

TEST(ZQLeagueRules, ThePickerPagesThroughAllClubsAndChoosesOne) {
    EXPECT_EQ(PickerPageForward(-1), 6);
    EXPECT_EQ(PickerPageForward(300), 307);
    EXPECT_EQ(PickerPageForward(307), 307) << "the last page holds k = 312";
    EXPECT_EQ(PickerPageBack(6), -1);
    EXPECT_EQ(PickerPageBack(5), 5);
    EXPECT_EQ(PickerPageBack(307), 300);
    const struct {
        int first, focus;
        PickerAction action;
        int club, text;
    } cases[] = {
        {-1, 0, kPickerChoose, -1, 1984}, {-1, 1, kPickerChoose, 83, 583}, {-1, 6, kPickerChoose, 88, 588},
        {307, 5, kPickerChoose, 395, 895}, {307, 6, kPickerNothing, 0, 0}, {-1, 7, kPickerClose, 0, 0},
    };
    for (const auto& c : cases) {
        int club = 0, text = 0;
        EXPECT_EQ(PickerChoice(c.first, c.focus, club, text), c.action) << c.first << "+" << c.focus;
        if (c.action == kPickerChoose) {
            EXPECT_EQ(club, c.club);
            EXPECT_EQ(text, c.text);
            EXPECT_EQ(FilterClub(text), c.club) << "paging keeps the chosen filter";
        }
    }
}

TEST(ZQLeagueRules, OnlyAStoredSubmissionCreditsThePoints) {
    const struct {
        Stage stage;
        Ending ending;
        Stage next;
        bool credit;
    } cases[] = {
        {kWaitPage, kEndDone, kShown, false},       {kWaitPage, kEndRefused, kError, false},
        {kWaitPage, kEndLost, kError, false},       {kWaitPage, kEndNoService, kError, false},
        {kWaitSubmit, kEndDone, kShown, true},      {kWaitSubmit, kEndRefused, kError, false},
        {kWaitSubmit, kEndLost, kError, false},     {kWaitSubmit, kEndNoService, kError, false},
        {kShown, kEndLost, kShown, false},          {kError, kEndDone, kError, false},
    };
    for (const auto& c : cases) {
        bool credit = !c.credit;
        EXPECT_EQ(AfterRequest(c.stage, c.ending, credit), c.next) << c.stage << "/" << c.ending;
        EXPECT_EQ(credit, c.credit) << c.stage << "/" << c.ending;
    }
}

// ---- the league in the real game, against the test server ----

namespace {

// The test server answering the league's requests from the reply fixture, polled on its own thread.
class CLeagueServer {
public:
    explicit CLeagueServer(int delayMs = 0, int closeAfter = -1) {
        EXPECT_TRUE(m_server.Start(0));
        std::string error;
        EXPECT_TRUE(m_server.LoadReplies(ZQ_LEAGUE_REPLIES, error)) << error;
        m_server.SetDelayMs(delayMs);
        m_server.SetCloseAfter(closeAfter);
        m_thread = std::thread([this] {
            while (!m_stop)
                m_server.Poll(5);
        });
    }
    ~CLeagueServer() { Stop(); }
    void Stop() {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    int Port() const { return m_server.Port(); }
    // The decoded requests, after Stop.
    std::vector<std::string> Requests() const {
        std::vector<std::string> texts;
        for (const auto& r : m_server.Requests())
            texts.push_back(r.decoded);
        return texts;
    }

private:
    CSvcServer m_server;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

// A data folder whose cached configuration names the test server (the shipped one names none).
void CacheService(const TempDir& data, int port) {
    std::ofstream(data / "serverConfig.sav") << "GameVer: 1.0.8\r\nQPX: 1101\r\nDate: 126-1\r\nXPPHPVerNo: 5\r\n"
                                             << "XplayerURL: http://127.0.0.1:" << port << "/svc.php\r\ntype: 2\r\n";
}

// The lines of out in order, each found after the one before; the first missing one, or "".
std::string MissingInOrder(const std::string& out, const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
        const size_t found = out.find(line + "\n", at);
        if (found == std::string::npos)
            return line;
        at = found + line.size();
    }
    return "";
}

// Starts the league for the club the choice opens on (97) from the game modes (rules, club choice) and puts points in waiting.
const char kToHub[] = "menu 11\nframes 5\ntap 256 214\nframes 10\nkey ok\nframes 10\nkey ok\nframes 10\n"
                      "set league-points 120\n";
// From the hub's table item through the sign-in (user name and password on the keyboard) to the table.
const char kSignIn[] = "tap 219 349\nwait menu 52 100\nkey down\ntype alice\nkey down\ntype pw\nkey ok\n"
                       "wait menu 38 3000\n";
// The sign-in screen asks whether the machine has a network: a stand-in address says it has.
const char kNetwork[] = "--net-ip 127.0.0.9 ";

} // namespace

// The table: its entry fetches the first page for all clubs (waiting message while the server holds
// the reply), a club from the picker restarts the table at 0 for that club, the next page keeps the
// club; a submission of 120 points adds them to the achievement score (new hard-set marks, so back
// shows the achievement notice, which returns to the hub) and clears them; one of 0 adds nothing.
TEST(ZQLeagueTool, TheTableFetchesFiltersAndStoresASubmission) {
    // The server holds each reply back long enough to show the waiting message, and well within the
    // requests' one-second time even on a loaded machine.
    CLeagueServer server(400);
    TempDir data("zq-table");
    CacheService(data, server.Port());
    const std::string waiting = data / "waiting.png", table = data / "table.png", picker = data / "picker.png";
    std::ofstream(data / "script.txt")
        << kToHub << kSignIn << "print menu\nframes 1\nscreenshot " << waiting
        << "\nprint menu\nwait state 0 3000\nprint menu\nscreenshot " << table
        << "\nkey down\nkey down\nkey down\nkey ok\nframes 8\nprint menu\nkey prevpage\nprint menu\n"
           "key nextpage\nscreenshot "
        << picker
        << "\ntap 747 528\nwait state 0 3000\nprint menu\nkey prevpage\nwait state 0 3000\nprint menu\n"
           "key up\nkey up\nkey ok\nframes 8\nwait state 0 3000\nprint menu\nprint achievements\n"
           "key ok\nframes 8\nwait state 0 3000\nprint menu\nkey back\nframes 30\n";
    std::string out;
    const int status =
        RunGameToolAt(MENU_SCRIPT, kNetwork + ("--data-dir " + data.path().string() + " ") + (data / "script.txt"), out);
    server.Stop();
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(MissingInOrder(out, {"menu 43 -> 16 mode 10", "menu 16 -> 36 mode -1", "menu 36 -> 52 mode -1",
                                   "menu 52 -> 38 mode -1",
                                   "stage=4 rows=0", "stage=1 rows=0", "stage=0 rows=5", "pending=120",
                                   "own_rank=12", "picker=1", "picker_first=-1", "picker_first=6",
                                   "stage=0 rows=5", "filter=88", "page=5", "filter=88", "stage=0 rows=5",
                                   "pending=0", "own_rank=9", "new_hard=32,33,34", "stage=0 rows=5", "pending=0",
                                   "gamestate 13"}),
              "")
        << out;
    // The sign-in first; every request of the table then carries the user id it gave.
    const std::vector<std::string> requests = server.Requests();
    ASSERT_EQ(requests.size(), 6u);
    EXPECT_EQ(requests[0].rfind("f|15|i|1101|u|alice|", 0), 0u) << requests[0];
    EXPECT_EQ(requests[1], "g|112|i|1101|u|77|p|10|t|1|l|-5|x|0|");
    EXPECT_EQ(requests[2], "g|112|i|1101|u|77|p|10|t|1|l|-5|x|0|tid|88|") << "the picker's last row: club 83 + 5";
    EXPECT_EQ(requests[3], "g|112|i|1101|u|77|p|10|t|1|l|-5|x|5|tid|88|");
    EXPECT_EQ(requests[4].rfind("g|101|i|1101|u|77|l|-5|t|1|s|120|tid|97|tname|", 0), 0u) << requests[4];
    EXPECT_EQ(requests[5].rfind("g|101|i|1101|u|77|l|-5|t|1|s|0|tid|97|", 0), 0u) << requests[5];
    EXPECT_EQ(out.find("|pw|"), std::string::npos) << "the password is never printed";

    // The pictures: the waiting message in its box, then the rows drawn in the table's band, the
    // picker's dark box over the table.
    auto bright = [](const ToolPicture& p, int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += p.At(x, y)[0] > 200 && p.At(x, y)[1] > 200 && p.At(x, y)[2] > 200;
        return n;
    };
    const ToolPicture w = ReadToolPicture(waiting), t = ReadToolPicture(table), k = ReadToolPicture(picker);
    ASSERT_EQ(t.width, 1024);
    EXPECT_GT(bright(w, 200, 200, 824, 330), 200) << "the waiting message";
    EXPECT_GT(bright(t, 60, 240, 900, 520), 1500) << "five rows of names, clubs and scores";
    EXPECT_LT(bright(w, 60, 420, 900, 520) * 3, bright(t, 60, 420, 900, 520)) << "no rows while waiting";
    const uint8_t* box = k.At(600, 300);
    EXPECT_LT(box[0] + box[1] + box[2], 3 * 70) << "the picker's dark box";
}

// A service that drops the connection: the first page and the submission both end in the failure
// message, back shows the table as it was, and the points stay in waiting, as the save shows to the
// next start of the game.
TEST(ZQLeagueTool, AFailedSubmissionKeepsThePointsThroughTheSave) {
    CLeagueServer server(0, 0);
    TempDir data("zq-failed");
    CacheService(data, server.Port());
    std::ofstream(data / "fail.txt") << kToHub
                                     << "menu 38\nframes 2\nwait state 5 3000\nprint menu\n"
                                        "key back\nprint menu\nkey down\nkey ok\nframes 8\nwait state 5 3000\n"
                                        "print menu\n";
    std::ofstream(data / "again.txt") << "menu 11\nframes 5\ntap 256 214\nframes 10\nkey ok\nframes 10\nkey ok\n"
                                         "frames 10\nprint menu\n";
    std::string out, again;
    const int status = RunGameToolAt(MENU_SCRIPT, "--data-dir " + data.path().string() + " " + (data / "fail.txt"), out);
    const int againStatus =
        RunGameToolAt(MENU_SCRIPT, "--data-dir " + data.path().string() + " " + (data / "again.txt"), again);
    server.Stop();
    ASSERT_EQ(status, 0) << out;
    EXPECT_EQ(MissingInOrder(out, {"stage=5 rows=0", "pending=120", "message=2774", "stage=0 rows=0",
                                   "stage=5 rows=0", "pending=120", "message=2774"}),
              "")
        << out;
    EXPECT_EQ(server.Requests().size(), 2u);
    ASSERT_EQ(againStatus, 0) << again;
    EXPECT_EQ(MissingInOrder(again, {"menu 16 -> 36 mode -1", "menu=36", "pending=120"}), "") << again;
}
