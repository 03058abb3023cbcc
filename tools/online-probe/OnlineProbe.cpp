// The online-probe command: runs the configuration component, then one service request (login, logout,
// league, video upload, download), or a news feed fetch, at 60 updates a second until it ends, and prints
// the outcome. For trying the client against a server by hand and in tests.
#include "core/Folders.h"
#include "core/PlatformServices.h"
#include "core/QuotedName.h"
#include "core/Version.h"
#include "online/PlayerDownload.h"
#include "online/PlayerLeague.h"
#include "online/PlayerLogin.h"
#include "online/PlayerVideo.h"
#include "online/RSSUtility.h"
#include "online/ServerConfig.h"
#include "online/TlsSocket.h"
#include "online/Win32Socket.h"
#include "tools/cli/ToolCli.h"
#include "tools/cli/ToolInput.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Drives the client's web components from the command line. main parses the arguments, puts a copy
// of the bootstrap text in a private assets folder, starts the sockets and then runs either the
// feed or the configuration request; a service request follows only when the configuration
// succeeded. Components make progress only while they are updated, so each request is sent once
// and then updated in a loop with a sleep of about a sixtieth of a second. A CProbeObserver
// registered with the component collects the outcome that ends the loop and becomes the printed
// line. Once the assets folder exists, the ways out of main remove it again.
static const char kUsage[] =
    "usage: online-probe config --bootstrap FILE --data-dir DIR [--verbose]\n"
    "       online-probe login --user U --password P --bootstrap FILE --data-dir DIR [--verbose]\n"
    "       online-probe logout|league-submit|league-page|video|download [OPTIONS] --bootstrap FILE --data-dir DIR\n"
    "       online-probe rss --lang L --bootstrap FILE [--verbose]\n"
    "       (every form but rss also takes --trust PEM: a file of certificates trusted beside the system's)\n"
    "       online-probe --help | --version\n"
    "config asks for the online configuration as the game does, with FILE as the bootstrap file and DIR as\n"
    "the data folder, and prints \"success 1 LEN\", \"failure 1 CODE\", \"timeout 1\" or \"network-error\" last.\n"
    "rss fetches the news feed of language index L (0-7) from the address FILE names (FeedURL) and prints\n"
    "\"channel TITLE N\" for each channel, then \"item K DATE | TITLE | DESCRIPTION\" for each of its items;\n"
    "\"no feed\" when it was dropped. The client's traces go to standard error, only with --verbose.\n"
    "Exit status 0 on success, 2 a wrong command line, else 1.\n"
    "The service requests follow the configuration and print their own outcome the same way (\"success 15\n"
    "LEN\", \"failure 15 CODE\", ...): login (--user, --password; the password is never printed), logout\n"
    "(--uid), league-submit (--uid, --team, --name, --score), league-page (--uid, --start, --team; then\n"
    "\"row K RANK NAME SCORE TEAM SHORT\" for each row with a rank, K 10 the own row), video (--user,\n"
    "--password, --title, --description, --file F: the information, then the data of F), download (--key,\n"
    "--item; then \"bytes N\").\n"
    "A service whose address is written https:// (ConfigURL in FILE, or the addresses the configuration\n"
    "names) is asked over TLS, its certificate checked against the system's trusted certificates and those\n"
    "of --trust, and its name against the address; a password goes in plain HTTP only to 127.0.0.0/8.\n"
    "FILE and PEM are text of at most 1 MiB, the file F a video sends at most 64 MiB.\n";

namespace {

// The longest the probe waits for an outcome: lookup, connect and the reply's own time together.
constexpr int kMaxUpdates = 60 * 30;
// A feed has 30 s after its send, and the lookup and connect before.
constexpr int kMaxFeedUpdates = 60 * 50;
// The largest file the video request uploads.
constexpr size_t kLargestUpload = 64u << 20;
// The largest file of trusted certificates.
constexpr size_t kLargestTrust = 1u << 20;

// Turns the component's callbacks into one line of text and two flags. The update loops poll
// m_done, the printing code takes m_outcome, and m_success decides the exit status. One observer
// serves one request: its flags are not cleared by a new send.
class CProbeObserver : public ZYTPlayerObserver {
public:
    void OnNetworkError() override { Report("network-error"); }
    void OnRequestTimeout(int id) override { Report("timeout " + std::to_string(id)); }
    // The reply's bytes are ignored and only their length is shown: id 15 with 42 bytes gives
    // "success 15 42".
    void OnRequestSuccess(int id, const char*, int length) override {
        m_success = true;
        Report("success " + std::to_string(id) + " " + std::to_string(length));
    }
    void OnRequestFailure(int id, int code) override {
        Report("failure " + std::to_string(id) + " " + std::to_string(code));
    }
    bool m_done = false;
    bool m_success = false;
    std::string m_outcome;

private:
    // The first report wins. Should a component report a timeout and then a network error for the
    // same request, the line stays at the timeout, which came first.
    void Report(const std::string& outcome) {
        if (!m_done)
            m_outcome = outcome;
        m_done = true;
    }
};

// Fetches the feed as the game does and prints it; the exit status.
int ProbeFeed(int language) {
    // This only starts the fetch; the lookup, connect and receive advance through UpdateNet in the
    // loop below.
    CRSSUtility::GetRSS(language, 0);
    // 3000 updates with about 16.7 ms of sleep each give up after some 50 seconds, more when the
    // updates themselves take time.
    for (int update = 0; update < kMaxFeedUpdates && CRSSUtility::IsBusy(); ++update) {
        CRSSUtility::UpdateNet();
        usleep(1000000 / 60);
    }
    // A fetch still busy when the updates run out counts as no feed, so GetFeed is asked only
    // about a finished one.
    const zq_rss* feed = CRSSUtility::IsBusy() ? nullptr : CRSSUtility::GetFeed();
    fflush(stdout);
    if (!feed) {
        printf("no feed\n");
        // The state CRSSUtility holds is released on both ways out, and on the successful one only
        // after the last title was printed, since feed points at what GetFeed handed out.
        CRSSUtility::Destory();
        return 1;
    }
    for (const zq_channel& channel : feed->channels) {
        printf("channel %s %d\n", channel.title.c_str(), static_cast<int>(channel.items.size()));
        // Item numbers start again at 0 for each channel.
        int k = 0;
        for (const zq_item& item : channel.items)
            printf("item %d %s | %s | %s\n", k++, item.pubDate.c_str(), item.title.c_str(), item.description.c_str());
    }
    CRSSUtility::Destory();
    return 0;
}

// The values of the service options, with defaults that let a request be sent without naming every
// option. A team of -1 stands for none given: league-page passes it on as it is, league-submit
// sends 0 instead.
struct ProbeArgs {
    std::string user, password, uid = "0", name = "Probe FC", title = "Eleven", description = "Eleven replay",
                                      file, key, item;
    int team = -1, score = 0, start = 0;
};

// Steps component until the observer has its outcome (or the probe's time is up, a network error).
void RunUntilDone(ZYTPlayerWebComponent& component, CProbeObserver& observer) {
    // The condition is tested before each update, so an outcome reported during the send itself
    // costs no update. 1800 updates come to about 30 seconds.
    for (int update = 0; update < kMaxUpdates && !observer.m_done; ++update) {
        component.Update();
        usleep(1000000 / 60);
    }
    // Giving up is reported through the observer as well, so the caller always has a line to print
    // after this function.
    if (!observer.m_done)
        observer.OnNetworkError();
}

// One service request after the configuration; its outcome line, then any result lines.
bool ProbeService(const std::string& command, const ProbeArgs& a) {
    // Declared before the components, which live in the inner blocks, so that the observer
    // outlives each one that holds its address. When a send returns false the loop is skipped, and
    // the line shows what the observer was told during the send.
    CProbeObserver observer;
    if (command == "login") {
        ZYTPlayerLogin login;
        login.RegisterObserver(&observer);
        if (login.SendLogin(a.user.c_str(), a.password.c_str(), nullptr, 1, nullptr, "EN", false))
            RunUntilDone(login, observer);
        fflush(stdout);
        printf("%s\n", observer.m_outcome.c_str());
        // The uid follows the outcome line only after a success. A null uid is printed as empty
        // text, because printf must not be given a null string.
        if (observer.m_success)
            printf("uid %s\n", login.GetUID() ? login.GetUID() : "");
    } else if (command == "logout") {
        ZYTPlayerLogin login;
        login.RegisterObserver(&observer);
        // This login component is new and has not logged in, so the uid of the session to end
        // comes from --uid, or "0" when that was left out.
        login.SetUID(a.uid.c_str());
        if (login.SendLogout())
            RunUntilDone(login, observer);
        fflush(stdout);
        printf("%s\n", observer.m_outcome.c_str());
    } else if (command == "league-submit" || command == "league-page") {
        // The league component is given this array to fill, so it is declared first and outlives
        // it. Zeroing it gives unfilled rows rank 0, which the loop below skips, and the extra
        // element makes kOwnRow itself a valid index.
        stZQRankingItem rows[ZYTPlayerZQLeague::kOwnRow + 1] = {};
        ZYTPlayerZQLeague league;
        league.RegisterObserver(&observer);
        league.SetUID(a.uid.c_str());
        league.SetRankingRows(rows);
        // The submission takes the team as an unsigned short, where -1 would become 65535, so a
        // negative team is sent as 0. The page request takes the signed value unchanged.
        const int sent = command == "league-submit"
                             ? league.sendSubmitZQLeageuScore(static_cast<unsigned short>(a.team < 0 ? 0 : a.team),
                                                              a.name.c_str(), a.score)
                             : league.sendGetZQLeagueRandking(a.start, a.team, "");
        if (sent)
            RunUntilDone(league, observer);
        fflush(stdout);
        printf("%s\n", observer.m_outcome.c_str());
        // The bound is inclusive because the own row sits at index kOwnRow, after the rows of the
        // page.
        for (int k = 0; k <= ZYTPlayerZQLeague::kOwnRow; ++k)
            if (rows[k].rank != 0)
                printf("row %d %d %s %d %d %s\n", k, rows[k].rank, rows[k].name, rows[k].score, rows[k].teamId,
                       rows[k].country);
    } else if (command == "video") {
        // The file is read whole before anything is sent, so a missing or too large one ends the
        // command without leaving video information on the server that has no data.
        std::string data, error;
        if (!ToolInput::ReadBounded(a.file, kLargestUpload, data, error)) {
            fprintf(stderr, "online-probe: %s\n", error.c_str());
            return false;
        }
        ZYTPlayerYoutube video;
        video.RegisterObserver(&observer);
        video.SetUID(a.uid.c_str());
        // First of two requests on the same component: the information goes out first, and the
        // data is sent only if that succeeded.
        if (video.sendAddVideoInfo(a.user.c_str(), a.password.c_str(), a.title.c_str(), a.description.c_str(), false,
                                   true, nullptr))
            RunUntilDone(video, observer);
        fflush(stdout);
        printf("%s\n", observer.m_outcome.c_str());
        if (!observer.m_success)
            return false;
        // The first request left m_done set, which would end the second loop before its first
        // update, and m_success set, which would count as the upload's success. Assigning a new
        // value clears both and keeps the address the component has registered.
        observer = CProbeObserver();
        // The cast keeps the value, since kLargestUpload is 67108864 bytes, far below the largest
        // int.
        int length = static_cast<int>(data.size());
        if (video.sendAddVideoData(data.data(), length))
            RunUntilDone(video, observer);
        fflush(stdout);
        printf("%s\n", observer.m_outcome.c_str());
    } else if (command == "download") {
        ZQZYTPlayerDownload download;
        download.RegisterObserver(&observer);
        if (download.SendDownloadFile(0, a.key.c_str(), a.item.c_str()))
            RunUntilDone(download, observer);
        fflush(stdout);
        printf("%s\n", observer.m_outcome.c_str());
    }
    // For a video this is the outcome of the data request, because the observer was reset after
    // the information.
    return observer.m_success;
}

} // namespace

// Options are checked first, then the input files are read, and only then are the private folder
// and the sockets set up. A refusal on the command line or an unreadable file therefore leaves no
// temporary folder behind.
int main(int argc, char** argv) {
    // A result of 0 or more means the start has already settled the run and is the exit status; a
    // negative one means go on.
    int started = ToolCli::Start("online-probe", kUsage, argc, argv);
    if (started >= 0)
        return started;
    std::string bootstrap, dataDir, trust;
    bool config = false, rss = false;
    std::string service;
    ProbeArgs a;
    int language = -1;
    const char* services[] = {"login", "logout", "league-submit", "league-page", "video", "download"};
    // Accepts a whole decimal number from -1000000000 to 1000000000, which fits an int. Empty text
    // and trailing characters are refused, so "12x" fails, and value keeps its old content on
    // failure.
    auto number = [](const char* text, int& value) {
        char* end = nullptr;
        const long n = strtol(text, &end, 10);
        if (!*text || *end || n < -1000000000L || n > 1000000000L)
            return false;
        value = static_cast<int>(n);
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string option = argv[i];
        const bool hasValue = i + 1 < argc;
        bool isService = false;
        // A service name counts only as the first argument; later on the same word can still be
        // the value of an option, as in --user login.
        for (const char* name : services)
            isService = isService || (i == 1 && option == name);
        if (isService) {
            // A service needs the configuration too, so it sets the same flag as the config
            // command and passes the same checks below.
            config = true;
            service = option;
        } else if (option == "--user" && hasValue)
            a.user = argv[++i];
        else if (option == "--password" && hasValue)
            a.password = argv[++i];
        else if (option == "--uid" && hasValue)
            a.uid = argv[++i];
        else if (option == "--name" && hasValue)
            a.name = argv[++i];
        else if (option == "--title" && hasValue)
            a.title = argv[++i];
        else if (option == "--description" && hasValue)
            a.description = argv[++i];
        else if (option == "--file" && hasValue)
            a.file = argv[++i];
        else if (option == "--key" && hasValue)
            a.key = argv[++i];
        else if (option == "--item" && hasValue)
            a.item = argv[++i];
        else if (option == "--team" && hasValue && number(argv[i + 1], a.team))
            ++i;
        else if (option == "--score" && hasValue && number(argv[i + 1], a.score))
            ++i;
        else if (option == "--start" && hasValue && number(argv[i + 1], a.start))
            ++i;
        else if (i == 1 && option == "config")
            config = true;
        else if (i == 1 && option == "rss")
            rss = true;
        else if (option == "--lang" && i + 1 < argc && argv[i + 1][0] >= '0' && argv[i + 1][0] <= '9' && !argv[i + 1][1])
            language = argv[++i][0] - '0';
        else if (option == "--bootstrap" && i + 1 < argc)
            bootstrap = argv[++i];
        else if (option == "--data-dir" && i + 1 < argc)
            dataDir = argv[++i];
        else if (option == "--trust" && hasValue)
            trust = argv[++i];
        else {
            // Also reached by a known option whose value is missing or unfit, such as --team 5x or
            // a final --user; the table says what each option expects.
            return ToolCli::RefuseArgument(argc, argv, i,
                                           {{"--user", "a user name"},
                                            {"--password", "a password"},
                                            {"--uid", "a user id"},
                                            {"--name", "a name"},
                                            {"--title", "a title"},
                                            {"--description", "a description"},
                                            {"--file", "a file"},
                                            {"--key", "a key"},
                                            {"--item", "an item"},
                                            {"--team", "a whole number"},
                                            {"--score", "a whole number"},
                                            {"--start", "a whole number"},
                                            {"--lang", "a language index from 0 to 7"},
                                            {"--bootstrap", "a file"},
                                            {"--data-dir", "a folder"},
                                            {"--trust", "a PEM file"}});
        }
    }
    // The parser takes any single digit for --lang, so 8 and 9 get this far and are refused here,
    // as is the -1 that means the option was not given.
    if (rss && (bootstrap.empty() || language < 0 || language > 7))
        return ToolCli::Refuse("rss needs --lang 0-7 and --bootstrap");
    if (!rss && !config)
        return ToolCli::RefuseCommand(argc, argv, {{"config", "--bootstrap FILE --data-dir DIR"}, {"login", "[OPTIONS]"},
                                                   {"logout", "[OPTIONS]"}, {"league-submit", "[OPTIONS]"},
                                                   {"league-page", "[OPTIONS]"}, {"video", "[OPTIONS]"},
                                                   {"download", "[OPTIONS]"}, {"rss", "--lang L --bootstrap FILE"}});
    // The feed needs no data folder, so --data-dir is asked for only in the other forms.
    if (!rss && (bootstrap.empty() || dataDir.empty()))
        return ToolCli::Refuse(std::string(bootstrap.empty() ? "--bootstrap" : "--data-dir") + " is needed");
    if (!rss && !Folders::Ensure(dataDir)) {
        fprintf(stderr, "online-probe: cannot make the data folder %s\n", QuotedName(dataDir).c_str());
        return 1;
    }
    // The component reads its bootstrap from the assets folder: a private one holds a copy, read as
    // every file a tool is given is (a bootstrap file is a few lines of text).
    std::string bootstrapText, trustText, problem;
    // The trust file is read only when one was named; both reads share one message, since the
    // first failure stops the condition.
    if (!ToolInput::ReadBoundedText(bootstrap, 1 << 20, "a bootstrap file", bootstrapText, problem) ||
        (!trust.empty() && !ToolInput::ReadBoundedText(trust, kLargestTrust, "a PEM file", trustText, problem))) {
        fprintf(stderr, "online-probe: %s\n", problem.c_str());
        return 1;
    }
    std::error_code error;
    // The process id in the name keeps two probes running at the same moment from sharing a folder
    // and overwriting each other's bootstrap.
    fs::path assets = fs::temp_directory_path(error) / ("online-probe-" + std::to_string(getpid()));
    fs::create_directories(assets, error);
    bool copied = !error;
    if (copied) {
        std::ofstream copy(assets / "oconf.bar", std::ios::binary | std::ios::trunc);
        // The flush is part of the test: a short text may sit in the stream's buffer, and a full
        // disk would show only when it is written out. The block then closes the file before a
        // component opens it.
        copied = static_cast<bool>(copy.write(bootstrapText.data(), static_cast<std::streamsize>(bootstrapText.size())).flush());
    }
    if (!copied) {
        fprintf(stderr, "online-probe: cannot make the private assets folder %s\n", QuotedName(assets.string()).c_str());
        // The folder may exist although the copy failed, so it is removed here as well; the error
        // code overload does not throw when there is nothing to remove.
        fs::remove_all(assets, error);
        return 1;
    }
    Folders::SetAssets(assets.string());
    if (!rss)
        Folders::SetData(dataDir);

    CWin32Socket::Startup();
    // A trust file in which no certificate is found ends the run instead of going on with the
    // system's certificates alone.
    if (!trust.empty() && !CTlsSocket::SetExtraTrustPem(trustText)) {
        fprintf(stderr, "online-probe: no certificate in %s\n", QuotedName(trust).c_str());
        CWin32Socket::Clearup();
        fs::remove_all(assets, error);
        return 1;
    }
    if (rss) {
        // The status is kept in a variable so that the sockets and the folder are cleaned up
        // before returning.
        const int status = ProbeFeed(language);
        CWin32Socket::Clearup();
        fs::remove_all(assets, error);
        return status;
    }
    CProbeObserver observer;
    // Filled in by SendGetServerConfig. A value of 1 means the configuration is already there and
    // no reply is to be waited for.
    int result = -1;
    {
        // The block ends the component's life before the service request starts and before the
        // sockets are shut down.
        ZYTPlayerSereverConfig component(g_szVersion);
        component.RegisterObserver(&observer);
        if (!component.SendGetServerConfig(result)) {
            // A send that fails at once prints "failure 1 -1", unless the component has already
            // reported something else, which then stays.
            observer.OnRequestFailure(1, -1);
        } else if (result == 1) {
            // No reply was received here, so the length is 0 and the line reads "success 1 0".
            observer.OnRequestSuccess(1, nullptr, 0);
        } else {
            for (int update = 0; update < kMaxUpdates && !observer.m_done; ++update) {
                component.Update();
                usleep(1000000 / 60);
            }
            if (!observer.m_done)
                observer.OnNetworkError();
        }
    }
    // After a successful configuration only the service's own lines are printed. A failed one
    // falls through to the end, where its outcome is printed and the service is not asked.
    if (!service.empty() && observer.m_success) {
        fflush(stdout);
        const bool done = ProbeService(service, a);
        CWin32Socket::Clearup();
        fs::remove_all(assets, error);
        return done ? 0 : 1;
    }
    CWin32Socket::Clearup();
    fs::remove_all(assets, error);
    fflush(stdout);
    printf("%s\n", observer.m_outcome.c_str());
    return observer.m_success ? 0 : 1;
}
