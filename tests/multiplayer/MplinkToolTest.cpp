// The mplink tool against itself on a loopback address: a host, a joiner that exchanges payloads and
// notices the host leave, a searcher that lists the host, and a join with nobody to answer; and the
// two running the multiplayer manager through state changes and a pause over a lossy link, and
// through open play with the host's scripted scene and every in-match state over it; and both playing
// the set-up before a match and a whole match.
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

// An address of 127.0.0.2-14, which the first probe cycle of a search covers.
std::string Address() { return "127.0.0." + std::to_string(2 + getpid() % 13); }

struct CRun {
    std::string out;
    int status = -1;
};

CRun RunTool(const std::string& arguments) {
    CRun run;
    FILE* pipe = popen((std::string(MPLINK_TOOL) + " " + arguments + " 2>/dev/null").c_str(), "r");
    if (!pipe)
        return run;
    char line[512];
    while (fgets(line, sizeof line, pipe))
        run.out += line;
    const int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// A host in the background: its first line names its port.
class CHost {
public:
    CHost(const std::string& arguments) {
        m_pipe = popen((std::string(MPLINK_TOOL) + " host " + arguments + " 2>/dev/null").c_str(), "r");
        char line[512];
        if (m_pipe && fgets(line, sizeof line, m_pipe)) {
            m_out = line;
            sscanf(line, "listen %d", &m_port);
        }
    }
    CRun Finish() {
        CRun run;
        char line[512];
        while (m_pipe && fgets(line, sizeof line, m_pipe))
            m_out += line;
        const int status = m_pipe ? pclose(m_pipe) : -1;
        m_pipe = nullptr;
        run.out = m_out;
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }
    ~CHost() {
        if (m_pipe)
            Finish();
    }
    int m_port = -1;

private:
    FILE* m_pipe = nullptr;
    std::string m_out;
};

bool Has(const std::string& text, const std::string& line) { return text.find(line + "\n") != std::string::npos; }

} // namespace

TEST(MplinkTool, HostAndJoinerExchangeAndTheJoinerNoticesTheHostLeave) {
    const std::string a = Address();
    // The host stays four seconds (25 frames a second): the search's 30 frames and two tool start-ups
    // in the sanitizer build on a loaded machine must fit before it leaves, or the join finds nobody.
    CHost host("--name keeper --bind " + a + " --frames 100");
    ASSERT_GE(host.m_port, 7635) << "the host could not listen on " << a;

    CRun search = RunTool("search --local-ip " + a + " --frames 30");
    EXPECT_EQ(search.status, 0);
    EXPECT_NE(search.out.find("keeper " + a + " " + std::to_string(host.m_port) + " 1 0\n"), std::string::npos)
        << search.out;

    CRun join = RunTool("join " + a + " --port " + std::to_string(host.m_port) + " --bind " + a +
                        " --name striker --frames 150 --send-every 2");
    CRun hosted = host.Finish();
    EXPECT_EQ(join.status, 0) << join.out;
    EXPECT_TRUE(Has(join.out, "aid 1")) << join.out;
    EXPECT_TRUE(Has(join.out, "recv 0 8")) << join.out;
    EXPECT_TRUE(Has(join.out, "lost 0")) << join.out;
    EXPECT_NE(join.out.find("stats sent="), std::string::npos) << join.out;
    EXPECT_EQ(hosted.status, 0);
    EXPECT_TRUE(Has(hosted.out, "child 1 striker")) << hosted.out;
    EXPECT_TRUE(Has(hosted.out, "recv 1 8")) << hosted.out;
}

TEST(MplinkTool, TheManagersFollowTheHostsStatesAndPauseOverALossyLink) {
    const std::string a = Address();
    CHost host("--bind " + a + " --frames 75 --enter 4:0:0:0@10 --enter 12:4:1:-1@20 --enter 17:0:0:0@28");
    ASSERT_GE(host.m_port, 7635) << "the host could not listen on " << a;
    CRun join = RunTool("join " + a + " --port " + std::to_string(host.m_port) + " --bind " + a +
                        " --frames 65 --drop-every 3 --pause-at 38 --resume-at 48");
    CRun hosted = host.Finish();
    EXPECT_EQ(join.status, 0) << join.out;
    for (const char* line :
         {"aid 1", "state 2 0 0 0", "state 4 0 0 0", "state 12 4 1 -1", "state 7 1 1 0", "pause 1", "resume"})
        EXPECT_TRUE(Has(join.out, line)) << line << "\n" << join.out;
    // Every third datagram is lost, yet the states arrive in order and end where the host is.
    EXPECT_LT(join.out.find("state 4 0 0 0"), join.out.find("state 12 4 1 -1"));
    EXPECT_LT(join.out.find("pause 1"), join.out.find("resume"));
    EXPECT_NE(join.out.find("resume\nstats"), std::string::npos) << join.out;
    EXPECT_EQ(hosted.status, 0);
    for (const char* line : {"pause-request 1 2", "pause-request 1 0", "state 7 1 1 0", "state 17 0 0 0"})
        EXPECT_TRUE(Has(hosted.out, line)) << line << "\n" << hosted.out;
}

// A join fails with its cause and the address it was given: nobody listening, an address that is none,
// and this device's data port already bound by another program.
TEST(MplinkTool, AJoinThatCannotBeMadeNamesItsCauseAndAddress) {
    const std::string a = Address();
    const struct {
        std::string arguments, told;
        bool portTaken;
    } cases[] = {
        {"join " + a + " --port 7634 --bind " + a + " --frames 10", "refused by " + a + ":7634", false},
        {"join 256.1.1.1 --frames 10", "not an IPv4 address: 256.1.1.1", false},
        {"join not-an-address --port 7000 --frames 10", "not an IPv4 address: not-an-address", false},
        {"join " + a + " --bind " + a + " --frames 10",
         "cannot bind the data port " + a + ":34921 (" + strerror(EADDRINUSE) + ") to join " + a + ":7890", true},
    };
    for (const auto& c : cases) {
        int taken = -1;
        if (c.portTaken) {
            taken = socket(AF_INET, SOCK_DGRAM, 0);
            sockaddr_in local{};
            local.sin_family = AF_INET;
            local.sin_port = htons(34921);
            inet_pton(AF_INET, a.c_str(), &local.sin_addr);
            ASSERT_EQ(bind(taken, reinterpret_cast<sockaddr*>(&local), sizeof local), 0) << "the data port of " << a;
        }
        CRun join = RunTool(c.arguments);
        if (taken >= 0)
            close(taken);
        EXPECT_EQ(join.status, 1) << c.arguments;
        EXPECT_EQ(join.out, "join-failed -1: " + c.told + "\n") << c.arguments;
    }
}

TEST(MplinkTool, UsageErrorsExitWithTwo) {
    for (const char* arguments :
         {"", "dance", "join", "join 127.0.0.1 --port 0", "search --local-ip nowhere", "host --frames",
          "host --enter 10:0:0:0@5", "host --enter 4:0:0", "join 127.0.0.1 --drop-every 1",
          "join 127.0.0.1 --enter 4:0:0:0@1", "host --prematch /nonexistent/set-up.txt",
          "host --match /nonexistent/states.txt", "host --match"})
        EXPECT_EQ(RunTool(arguments).status, 2) << arguments;
}

namespace {

struct CSceneLine {
    long elapsed, clock, holder, x, z;
};

// The lines of text that start with tag, read as five numbers.
std::vector<CSceneLine> SceneLines(const std::string& text, const char* tag) {
    std::vector<CSceneLine> lines;
    std::istringstream in(text);
    std::string line;
    const std::string prefix = std::string(tag) + " ";
    while (std::getline(in, line)) {
        CSceneLine l{};
        if (line.rfind(prefix, 0) == 0 && sscanf(line.c_str() + prefix.size(), "%ld %ld %ld %ld %ld", &l.elapsed,
                                                 &l.clock, &l.holder, &l.x, &l.z) == 5)
            lines.push_back(l);
    }
    return lines;
}

} // namespace

TEST(MplinkTool, OpenPlayCarriesTheHostsSceneAndTheGuestsKeys) {
    // Network tests stay on 127.0.0.1.
    const std::string a = "127.0.0.1";
    CHost host("--playing --bind " + a + " --frames 150");
    ASSERT_GE(host.m_port, 7635) << "the host could not listen on " << a;
    const std::vector<std::string> masks = {"1", "2", "40", "8000", "10001", "ffffffff", "3"};
    std::string keys;
    for (const std::string& m : masks) {
        keys += keys.empty() ? "" : ",";
        keys += m;
    }
    CRun join = RunTool("join " + a + " --port " + std::to_string(host.m_port) + " --bind " + a +
                        " --playing --frames 100 --keys " + keys);
    CRun hosted = host.Finish();
    ASSERT_EQ(join.status, 0) << join.out;
    ASSERT_EQ(hosted.status, 0) << hosted.out;

    // The host fed the guest's masks into its remote key pad in order (each repeated until the next).
    std::vector<std::string> fed;
    std::istringstream in(hosted.out);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("keys ", 0) == 0 && (fed.empty() || fed.back() != line.substr(5)))
            fed.push_back(line.substr(5));
    if (!fed.empty() && fed.front() == "0")
        fed.erase(fed.begin());
    EXPECT_EQ(fed, masks) << hosted.out;

    // Every shown position lies on the host's path: player 0 runs straight, so the host's positions
    // interpolated at the shown time match within the packing and smoothing resolution.
    const std::vector<CSceneLine> snaps = SceneLines(hosted.out, "snap");
    const std::vector<CSceneLine> shows = SceneLines(join.out, "show");
    ASSERT_GE(snaps.size(), 60u) << hosted.out;
    ASSERT_GE(shows.size(), 60u) << join.out;
    int checked = 0;
    for (const CSceneLine& s : shows) {
        for (size_t i = 1; i < snaps.size(); ++i) {
            const CSceneLine& p = snaps[i - 1];
            const CSceneLine& n = snaps[i];
            if (s.elapsed < p.elapsed || s.elapsed > n.elapsed || n.elapsed == p.elapsed)
                continue;
            const double t = static_cast<double>(s.elapsed - p.elapsed) / static_cast<double>(n.elapsed - p.elapsed);
            EXPECT_NEAR(static_cast<double>(s.x), p.x + t * (n.x - p.x), 48.0) << "at " << s.elapsed;
            EXPECT_NEAR(static_cast<double>(s.z), p.z + t * (n.z - p.z), 48.0) << "at " << s.elapsed;
            EXPECT_TRUE(s.holder == 255 || (s.holder >= 0 && s.holder <= 21)) << s.holder;
            ++checked;
            break;
        }
    }
    EXPECT_GE(checked, 50) << join.out;
}

namespace {

// The first line of text that starts with tag and a space, or "" when none does.
std::string LineOf(const std::string& text, const std::string& tag) {
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        if (line.rfind(tag + " ", 0) == 0)
            return line;
    return "";
}

} // namespace

// Four played set-ups at once, each on its own loopback address: each leads a side, or both are on
// one side (the host chooses everything), with every 10th or every 3rd datagram the guest receives
// lost. Both devices reach the entrance with the same sides, clubs, stadium, kits and settings word.
TEST(MplinkTool, PlayedSetUpsTakeBothDevicesToTheSameMatchOverALossyLink) {
    TempDir dir("mplink-prematch");
    const std::string ownSides[2] = {"0 side 0\n1 confirm\n0 club 20\n0 stadium 16\n0 kit 0\n0 kit-confirm\n0 ready\n",
                                     "0 side 1\n1 confirm\n0 club 30\n0 kit 0\n0 kit-confirm\n0 ready\n"};
    const std::string oneSide[2] = {
        "# the host has both sides\n0 side 1\n1 confirm\n0 club 20\n0 club 30\n0 stadium 4\n"
        "0 kit 0\n0 kit 0\n0 kit-confirm\n0 ready\n",
        "0 side 1\n1 confirm\n0 club 7\n0 kit 1\n0 ready\n"};
    const struct {
        const char* what;
        const std::string* scripts;
        int dropEvery;
        const char* sides;
        const char* clubs;
        const char* stadium; // "" when drawn
        const char* kits;
    } cases[] = {
        {"each leads his side, every 10th lost", ownSides, 10, "sides 0 1", "clubs 20 30", "", "kits 1 1"},
        {"each leads his side, every 3rd lost", ownSides, 3, "sides 0 1", "clubs 20 30", "", "kits 1 1"},
        {"both on side 1, every 10th lost", oneSide, 10, "sides 1 1", "clubs 20 30", "stadium 4", "kits 0 1"},
        {"both on side 1, every 3rd lost", oneSide, 3, "sides 1 1", "clubs 20 30", "stadium 4", "kits 0 1"},
    };
    constexpr int kCases = 4;
    std::unique_ptr<CHost> hosts[kCases];
    FILE* joins[kCases] = {};
    const int base = 20 + static_cast<int>(getpid() % 40) * 5;
    for (int i = 0; i < kCases; ++i) {
        const std::string hostFile = dir / ("host" + std::to_string(i)),
                          guestFile = dir / ("guest" + std::to_string(i));
        std::ofstream(hostFile) << cases[i].scripts[0];
        std::ofstream(guestFile) << cases[i].scripts[1];
        const std::string a = "127.0.0." + std::to_string(base + i);
        hosts[i] = std::make_unique<CHost>("--bind " + a + " --frames 400 --prematch " + hostFile);
        ASSERT_GE(hosts[i]->m_port, 7635) << cases[i].what;
        joins[i] = popen((std::string(MPLINK_TOOL) + " join " + a + " --port " + std::to_string(hosts[i]->m_port) +
                          " --bind " + a + " --frames 400 --drop-every " + std::to_string(cases[i].dropEvery) +
                          " --prematch " + guestFile + (i == 0 ? " --name Zo\xC3\xAB" : "") + " 2>/dev/null")
                             .c_str(),
                         "r");
        ASSERT_NE(joins[i], nullptr);
    }
    for (int i = 0; i < kCases; ++i) {
        SCOPED_TRACE(cases[i].what);
        std::string guest;
        char line[512];
        while (fgets(line, sizeof line, joins[i]))
            guest += line;
        const int status = pclose(joins[i]);
        const CRun host = hosts[i]->Finish();
        EXPECT_EQ(host.status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        for (const std::string* out :
             {static_cast<const std::string*>(&host.out), static_cast<const std::string*>(&guest)}) {
            EXPECT_TRUE(Has(*out, "state 9 0 0 0")) << *out;
            EXPECT_TRUE(Has(*out, cases[i].sides)) << *out;
            EXPECT_TRUE(Has(*out, cases[i].clubs)) << *out;
            EXPECT_TRUE(Has(*out, cases[i].kits)) << *out;
            if (*cases[i].stadium) {
                EXPECT_TRUE(Has(*out, cases[i].stadium)) << *out;
            }
        }
        EXPECT_NE(LineOf(host.out, "settings"), "");
        // A name's bytes outside 0x21-0x7E print as '_'.
        if (i == 0) {
            EXPECT_TRUE(Has(host.out, "child 1 Zo__")) << host.out;
        }
        EXPECT_EQ(LineOf(guest, "settings"), LineOf(host.out, "settings"));
        EXPECT_EQ(LineOf(guest, "stadium"), LineOf(host.out, "stadium"));
        EXPECT_EQ(LineOf(guest, "sheet"), LineOf(host.out, "sheet"));
    }
}

namespace {

// A host with these options on one of the five addresses 127.0.0.first to first+4 (another when the
// port of one is taken); a its address.
std::unique_ptr<CHost> HostOnFreeAddress(int first, const std::string& options, std::string& a) {
    std::unique_ptr<CHost> host;
    for (int k = 0; k < 5 && (!host || host->m_port < 0); ++k) {
        a = "127.0.0." + std::to_string(first + (getpid() + k) % 5);
        host = std::make_unique<CHost>(options + " --bind " + a);
    }
    return host;
}

// The match's states (9 and up) entered, as the "state" lines show them, a state entered again at once
// (a set piece's copies) counted once.
std::vector<int> MatchStates(const std::string& text) {
    std::vector<int> states;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        int state = 0;
        if (sscanf(line.c_str(), "state %d ", &state) == 1 && state >= 9 && (states.empty() || states.back() != state))
            states.push_back(state);
    }
    return states;
}

} // namespace

// A whole match of the match runner between two devices, each pair on its own loopback address: the
// host plays it, the guest's match only follows the host's states and sends its keys, which the host
// feeds to the second player, with every 10th or every 4th datagram it receives lost. Both end with
// the same result: score, goal list, statistics and ratings, and the same line-ups after the changes
// the host's computer made.
// Seeds 1, 2 and 22 are played at both losses (no seed books anybody: at the easiest level the computer
// neither slides nor meets a carrier's body after a standing tackle's first tick; the scripted matches
// below take the card's state over the link); seed 2 with the straight-to-penalties flag (the lowest
// such seed drawn after 90 minutes) goes to a shoot-out, whose goals reach the guest's list of kicks with
// their kickers, apart from the match's goals. The pairs play three at a time (a match takes a few
// seconds of CPU), each host paced to an update a millisecond, so that a loaded two-core machine still
// runs the guests.
TEST(MplinkTool, AWholeMatchEndsWithTheSameResultOnBothDevicesOverALossyLink) {
    const struct {
        const char* options;
        int dropEvery;
        const char* states; // the host's states the guest must have followed too
    } cases[] = {{"--seed 1", 10, "9 11 12 14 15 17"},   {"--seed 1", 4, "9 11 12 14 15 17"},
                 {"--seed 2", 10, "9 11 12 14 15 17"},   {"--seed 2", 4, "9 11 12 14 15 17"},
                 {"--seed 22", 10, "9 11 12 14 15 17"},  {"--seed 22", 4, "9 11 12 14 15 17"},
                 {"--seed 2 --penalties", 4, "9 11 12 13 14 15 17"}};
    constexpr int kCases = sizeof cases / sizeof cases[0];
    constexpr int kAtOnce = 3;
    std::unique_ptr<CHost> hosts[kCases];
    FILE* joins[kCases] = {};
    bool changed = false;
    for (int first = 0; first < kCases; first += kAtOnce) {
        const int end = std::min(kCases, first + kAtOnce);
        for (int i = first; i < end; ++i) {
            // An address of 127.0.0.230-253, apart from the other tests'; another when its port is taken.
            for (int k = 0; k < 24 && (!hosts[i] || hosts[i]->m_port < 0); ++k) {
                const std::string a = "127.0.0." + std::to_string(230 + (getpid() + i * 3 + k) % 24);
                hosts[i] = std::make_unique<CHost>("--match-runner --update-ms 1 " + std::string(cases[i].options) +
                                                   " --bind " + a);
                if (hosts[i]->m_port >= 0)
                    joins[i] =
                        popen((std::string(MPLINK_TOOL) + " join " + a + " --port " + std::to_string(hosts[i]->m_port) +
                               " --bind " + a + " --match-runner --update-ms 1 --keys 1,20,8000,10001 --drop-every " +
                               std::to_string(cases[i].dropEvery) + " 2>/dev/null")
                                  .c_str(),
                              "r");
            }
            ASSERT_GE(hosts[i]->m_port, 7635) << "no free address for " << cases[i].options;
            ASSERT_NE(joins[i], nullptr);
        }
        for (int i = first; i < end; ++i) {
            SCOPED_TRACE(std::string(cases[i].options) + ", every " + std::to_string(cases[i].dropEvery) + "th lost");
            std::string guest;
            char line[512];
            while (fgets(line, sizeof line, joins[i]))
                guest += line;
            const int status = pclose(joins[i]);
            const CRun host = hosts[i]->Finish();
            EXPECT_EQ(host.status, 0) << host.out;
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << guest;
            // Both went from the walk-out through kick-offs, restarts, open play (and the shoot-out's
            // penalties) and both periods' ends.
            // The guest entered every state the host entered, in the host's order.
            EXPECT_EQ(MatchStates(guest), MatchStates(host.out));
            std::istringstream states(cases[i].states);
            for (std::string state; states >> state;)
                for (const std::string* out :
                     {static_cast<const std::string*>(&host.out), static_cast<const std::string*>(&guest)})
                    EXPECT_NE(out->find("state " + state + " "), std::string::npos) << state << "\n" << *out;
            const std::string result = LineOf(host.out, "result");
            ASSERT_NE(result, "") << host.out;
            EXPECT_EQ(LineOf(guest, "result"), result);
            // The shoot-out's kicks stand apart from the match's goals, which end level.
            if (std::string(cases[i].options).find("--penalties") != std::string::npos) {
                int home = -1, away = -2, homeKicks = 0, awayKicks = 0;
                EXPECT_EQ(sscanf(result.c_str(), "result %d %d shootout=%d-%d", &home, &away, &homeKicks, &awayKicks), 4)
                    << result;
                EXPECT_EQ(home, away) << result;
                EXPECT_NE(homeKicks, awayKicks) << result;
                EXPECT_NE(result.find(" kicks="), std::string::npos) << result;
                EXPECT_EQ(result.find(" kicks=-"), std::string::npos) << result;
            }
            // The computer's changes, made on the host, left both devices with the same places.
            const std::string lineups = LineOf(host.out, "lineups");
            ASSERT_NE(lineups, "") << host.out;
            EXPECT_EQ(LineOf(guest, "lineups"), lineups);
            changed = changed || lineups.find(" changes=0-0") == std::string::npos;
            // The host's match was played: the sides had the ball and were rated.
            EXPECT_EQ(result.find("/0-"), std::string::npos) << "no possession: " << result;
            EXPECT_EQ(result.find("ratings=0,"), std::string::npos) << result;
            // The guest lost what it was told to lose.
            EXPECT_EQ(LineOf(guest, "stats").find("lost=0 "), std::string::npos) << guest;
            // The guest's keys reached the host's second key pad, every mask of them.
            const std::string fed = LineOf(host.out, "keys");
            unsigned long updates = 0;
            char masks[512] = {};
            ASSERT_EQ(sscanf(fed.c_str(), "keys fed=%lu masks=%511s", &updates, masks), 2) << host.out;
            EXPECT_GT(updates, 1000u) << fed;
            std::vector<std::string> got;
            std::istringstream list(masks);
            for (std::string m; std::getline(list, m, ',');)
                got.push_back(m);
            for (const char* m : {"1", "20", "8000", "10001"})
                EXPECT_NE(std::find(got.begin(), got.end(), m), got.end()) << m << " in " << fed;
        }
    }
    EXPECT_TRUE(changed) << "the computer changed players in neither match";
}

namespace {

// The lines of text that start with tag: by state, the rest of each line (its fields).
std::map<int, std::vector<std::string>> FieldLines(const std::string& text, const std::string& tag) {
    std::map<int, std::vector<std::string>> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        int state = 0, used = 0;
        if (line.rfind(tag + " ", 0) == 0 && sscanf(line.c_str() + tag.size(), " %d%n", &state, &used) == 1)
            lines[state].push_back(line.substr(tag.size() + static_cast<size_t>(used)));
    }
    return lines;
}

} // namespace

// A starved guest: it sleeps 80 ms between its updates while the host sends every millisecond, so the
// host's datagrams pile up and most are lost (the guest reads a bounded number an update). The host goes
// through every in-match state, each for a tenth of a second; the guest still enters every one of them,
// in the host's order, late.
TEST(MplinkTool, AStarvedGuestEntersEveryStateTheHostEntered) {
    TempDir dir("mplink-starved");
    const std::string script = dir / "states";
    std::ofstream(script) << "0 enter 9 0 0 0\n100 enter 11 257 0 0\n200 enter 17 0 0 0\n300 enter 12 4 1 -1\n"
                             "400 enter 17 0 0 0\n500 enter 16 0 10 3\n600 enter 12 18 0 6\n700 enter 13 1 0 1\n"
                             "800 enter 14 258 1 0\n900 enter 11 513 0 0\n1000 enter 17 0 0 0\n1100 enter 15 0 0 0\n";
    // An address of 127.0.0.20-24, apart from the other tests'.
    std::string a;
    std::unique_ptr<CHost> host = HostOnFreeAddress(20, "--match " + script + " --frames 4000 --update-ms 1", a);
    ASSERT_GE(host->m_port, 7635) << "no free address";
    CRun join = RunTool("join " + a + " --port " + std::to_string(host->m_port) + " --bind " + a +
                        " --match --frames 90 --update-ms 80");
    CRun hosted = host->Finish();
    ASSERT_EQ(join.status, 0) << join.out;
    ASSERT_EQ(hosted.status, 0) << hosted.out;
    const std::vector<int> entered = MatchStates(hosted.out);
    ASSERT_EQ(entered, (std::vector<int>{9, 11, 17, 12, 17, 16, 12, 13, 14, 11, 17, 15})) << hosted.out;
    EXPECT_EQ(MatchStates(join.out), entered) << join.out;
    // It was starved: datagrams were lost on the way.
    EXPECT_EQ(LineOf(join.out, "stats").find("lost=0 "), std::string::npos) << join.out;
}

// Every in-match state in turn over the scripted scene, every 4th datagram the guest receives lost:
// each message the guest applies leaves it with fields the host sent in that state (the period's end
// sends its figures a page at a time: its last applied fields are the host's). A set piece comes twice
// with equal arguments, and a decision's point reaches the guest.
TEST(MplinkTool, TheScriptedStatesReachTheGuestAsTheHostSentThemOverALossyLink) {
    TempDir dir("mplink-match");
    const std::string script = dir / "states";
    std::ofstream(script) << "# walk-out, kick-off, open play, two throw-ins, a decision, a penalty, a card,\n"
                             "# a period's end and the result\n"
                             "0 enter 9 0 0 0\n"
                             "30 enter 11 257 0 0\n"
                             "60 enter 17 0 0 0\n"
                             "90 enter 12 4 1 -1\n"
                             "120 enter 12 4 1 -1\n"
                             "150 enter 12 18 0 6\n"
                             "180 enter 13 1 0 1\n"
                             "210 enter 16 0 10 3\n"
                             "240 enter 14 258 1 0\n"
                             "310 enter 15 0 0 0\n";
    // An address of 127.0.0.15-19, apart from the other tests'.
    std::string a;
    std::unique_ptr<CHost> host = HostOnFreeAddress(15, "--match " + script + " --frames 350 --update-ms 10", a);
    ASSERT_GE(host->m_port, 7635) << "no free address";
    CRun join = RunTool("join " + a + " --port " + std::to_string(host->m_port) + " --bind " + a +
                        " --match --drop-every 4 --frames 400 --update-ms 10");
    CRun hosted = host->Finish();
    ASSERT_EQ(join.status, 0) << join.out;
    ASSERT_EQ(hosted.status, 0) << hosted.out;
    const auto sent = FieldLines(hosted.out, "send");
    const auto applied = FieldLines(join.out, "apply");
    for (int state : {9, 11, 12, 13, 14, 15, 16, 17}) {
        SCOPED_TRACE("state " + std::to_string(state));
        ASSERT_TRUE(applied.count(state) && sent.count(state)) << hosted.out << join.out;
        std::vector<std::string> host = sent.at(state);
        const std::vector<std::string>& guest = applied.at(state);
        // Every set piece's message has one id: a guest still in the set piece before a decision takes
        // the decision's first messages, which it shows without the decision's point.
        for (size_t n = host.size(), k = 0; k < n; ++k)
            if (const size_t at = host[k].find(" decision="); at != std::string::npos)
                host.push_back(host[k].substr(0, at));
        for (size_t i = state == 14 ? guest.size() - 1 : 0; i < guest.size(); ++i)
            EXPECT_NE(std::find(host.begin(), host.end(), guest[i]), host.end()) << guest[i];
    }
    // The set piece's step and the holder changed while the guest watched; the decision's point came.
    EXPECT_GE(applied.at(12).size(), 4u);
    const auto decision = std::find_if(applied.at(12).begin(), applied.at(12).end(), [](const std::string& f) {
        return f.find(" decision=") != std::string::npos && f.find(" decision=0,0") == std::string::npos;
    });
    EXPECT_NE(decision, applied.at(12).end()) << join.out;
    // Two set pieces with equal arguments: the guest entered the state for both (the host repeats a change).
    EXPECT_NE(join.out.find("state 12 4 1 -1\n"), std::string::npos) << join.out;
    EXPECT_EQ(LineOf(join.out, "stats").find("lost=0 "), std::string::npos) << join.out;
}

namespace {

// The tool in a process of its own that the test can stop or kill, its standard output read through a
// pipe (its log dropped), with a limit on how long the test waits for it.
class CToolProcess {
public:
    explicit CToolProcess(const std::string& arguments) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        const std::string command = "exec " + std::string(MPLINK_TOOL) + " " + arguments + " 2>/dev/null";
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[1], STDOUT_FILENO);
            close(fds[0]);
            close(fds[1]);
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        m_fd = fds[0];
    }
    ~CToolProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_fd >= 0)
            close(m_fd);
    }
    // Reads until a line starting with prefix came (true), the output ended or the limit passed (false).
    bool ReadUntil(const std::string& prefix, std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        for (;;) {
            for (size_t at = 0; (at = m_out.find(prefix, at)) != std::string::npos; ++at)
                if (at == 0 || m_out[at - 1] == '\n')
                    return true;
            if (!ReadSome(until))
                return false;
        }
    }
    // Reads to the end of the output and reaps the process: its exit status, or -1 when it was still
    // running at the limit (it is killed then) or ended by a signal.
    int Finish(std::chrono::seconds limit) {
        const auto until = std::chrono::steady_clock::now() + limit;
        while (ReadSome(until)) {
        }
        // Its output still open: it is still running at the limit.
        if (m_fd >= 0)
            kill(m_pid, SIGKILL);
        int status = 0;
        waitpid(m_pid, &status, 0);
        m_pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Signal(int signal) { kill(m_pid, signal); }
    const std::string& Out() const { return m_out; }

private:
    // False once the output ended or the limit passed.
    bool ReadSome(std::chrono::steady_clock::time_point until) {
        if (m_fd < 0)
            return false;
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return false;
        pollfd p{m_fd, POLLIN, 0};
        if (poll(&p, 1, static_cast<int>(std::min<long long>(left.count(), 1000))) <= 0)
            return true;
        char chunk[4096];
        const ssize_t got = read(m_fd, chunk, sizeof chunk);
        if (got <= 0) {
            close(m_fd);
            m_fd = -1;
            return false;
        }
        m_out.append(chunk, static_cast<size_t>(got));
        return true;
    }

    pid_t m_pid = -1;
    int m_fd = -1;
    std::string m_out;
};

} // namespace

// A whole match under way, and then the other device is gone: stopped (it sends nothing more, so the
// link's idle limit notices), or killed (its port refuses at once). The device left stops its match
// there, with exit status 1 and the lost link's line, instead of playing on alone for minutes. The test
// waits far longer than the idle limit of 10 s before it calls the device stuck.
TEST(MplinkTool, AMatchRunnerEndsOnceItsLinkIsLost) {
    const struct {
        const char* what;
        bool hostGoes; // the host is the device that goes, else the guest
        int signal;
    } cases[] = {{"the guest stops", false, SIGSTOP}, {"the host is killed", true, SIGKILL}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // An address of 127.0.0.25-29, apart from the other tests'; another when its port is taken.
        std::unique_ptr<CToolProcess> host;
        std::string a;
        for (int k = 0; k < 5; ++k) {
            a = "127.0.0." + std::to_string(25 + (getpid() + k) % 5);
            host = std::make_unique<CToolProcess>("host --match-runner --update-ms 1 --bind " + a);
            if (host->ReadUntil("listen ", std::chrono::seconds(60)))
                break;
            host.reset();
        }
        ASSERT_TRUE(host) << "no free address";
        int port = -1;
        ASSERT_EQ(sscanf(host->Out().c_str(), "listen %d", &port), 1) << host->Out();
        CToolProcess guest("join " + a + " --port " + std::to_string(port) + " --bind " + a +
                           " --match-runner --update-ms 1");
        // Both in the match: the host has gone from its walk-out into the kick-off, the guest with it.
        ASSERT_TRUE(guest.ReadUntil("state 11 ", std::chrono::seconds(120))) << guest.Out() << host->Out();
        CToolProcess& goes = c.hostGoes ? *host : guest;
        CToolProcess& stays = c.hostGoes ? guest : *host;
        goes.Signal(c.signal);
        const int status = stays.Finish(std::chrono::seconds(120));
        EXPECT_EQ(status, 1) << stays.Out();
        EXPECT_TRUE(Has(stays.Out(), c.hostGoes ? "lost 0" : "lost 1")) << stays.Out();
        EXPECT_EQ(stays.Out().find("result "), std::string::npos) << "no result without the other device";
    }
}
