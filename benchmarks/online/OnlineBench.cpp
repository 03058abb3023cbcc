// The online client's costs: request encoding, a component's per-frame update idle and waiting, the
// longest single frame while a name is looked up and a connection made, the frames a 1 MB body takes,
// the XML reader's speed, a 1 MB news feed read into its records, the news poll with no fetch, the online
// manager's five stages idle, a replay compressed for its upload, and the longest frame of a sign-in in
// plain HTTP and over TLS.
#include "core/Folders.h"
#include "core/PlatformServices.h"
#include "online/OnlineManager.h"
#include "online/PlayerLogin.h"
#include "online/RSSUtility.h"
#include "online/TlsSocket.h"
#include "online/WebComponent.h"
#include "online/Win32Socket.h"
#include "online/XPPorting.h"
#include "online/XmlDocument.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"
#include "tools/svc-server/SvcServer.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

[[maybe_unused]] const bool s_quiet = (SetDebugLogSink(nullptr), true);

std::vector<unsigned char> RandomBytes(size_t count) {
    std::mt19937 random(3);
    std::vector<unsigned char> bytes(count);
    for (unsigned char& b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}

class CBenchComponent : public ZYTPlayerWebComponent {
public:
    explicit CBenchComponent(const std::string& host) {
        m_host = host;
        m_path = "/svc.php";
        m_url = "http://" + host + m_path;
        m_version = "5";
        CreateHttp();
    }
};

class CNullObserver : public ZYTPlayerObserver {
public:
    void OnNetworkError() override {}
    void OnRequestTimeout(int) override {}
    void OnRequestSuccess(int, const char*, int) override {}
    void OnRequestFailure(int, int) override {}
};

// Keeps whether a request ended and whether in success.
class COutcomeObserver : public ZYTPlayerObserver {
public:
    void OnNetworkError() override { m_ended = true; }
    void OnRequestTimeout(int) override { m_ended = true; }
    void OnRequestSuccess(int, const char*, int) override { m_ended = m_success = true; }
    void OnRequestFailure(int, int) override { m_ended = true; }
    bool m_ended = false;
    bool m_success = false;
};

class CBodyObserver : public ZYTPlayerSocketObserver {
public:
    const char* GetRequestData() override { return m_request.data(); }
    int GetRequestLength() override { return static_cast<int>(m_request.size()); }
    void SetResponseData(const char*, int length) override { m_delivered = length; }
    void SetResponseLen(int) override {}
    std::string m_request = "GET http://127.0.0.1/x?b=abc HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
    int m_delivered = -1;
};

} // namespace

static void BM_Encode(benchmark::State& state) {
    const auto bytes = RandomBytes(65536);
    for (auto _ : state) {
        char* blob = SSEncDec_ByteArray2Blob(bytes.data(), static_cast<int>(bytes.size()));
        benchmark::DoNotOptimize(blob);
        XP_API_FREE(blob);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_Encode);

static void BM_Decode(benchmark::State& state) {
    const auto bytes = RandomBytes(65536);
    char* blob = SSEncDec_ByteArray2Blob(bytes.data(), static_cast<int>(bytes.size()));
    for (auto _ : state) {
        unsigned char* back = nullptr;
        benchmark::DoNotOptimize(SSEncDec_Blob2ByteArray(&back, blob));
        XP_API_FREE(back);
    }
    XP_API_FREE(blob);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * 65536);
}
BENCHMARK(BM_Decode);

static void BM_UpdateIdle(benchmark::State& state) {
    CBenchComponent component("127.0.0.1:1");
    for (auto _ : state)
        component.Update();
}
BENCHMARK(BM_UpdateIdle);

// A POST waiting for a reply that the server holds back: each update polls the socket once.
static void BM_UpdateBusy(benchmark::State& state) {
    CWin32Socket::Startup();
    CSvcServer server;
    server.Start(0);
    server.SetDelayMs(600000);
    CBenchComponent component("127.0.0.1:" + std::to_string(server.Port()));
    CNullObserver observer;
    component.RegisterObserver(&observer);
    component.SendByPost("f|15|i|1101|u|abc|");
    for (int i = 0; i < 200; ++i) {
        component.Update();
        server.Poll(1);
    }
    for (auto _ : state)
        component.Update();
    state.counters["active"] = component.IsActive() ? 1 : 0;
    CWin32Socket::Clearup();
}
BENCHMARK(BM_UpdateBusy);

// From Start to the request sent, with "localhost" looked up afresh every time: the longest single
// Run is what one frame loses to the network.
static void BM_LongestFrameLookupAndConnect(benchmark::State& state) {
    CSvcServer server;
    server.Start(0);
    double longest = 0;
    for (auto _ : state) {
        CWin32Socket::Startup();
        CBodyObserver observer;
        CWin32Socket socket("localhost", server.Port(), &observer);
        socket.Start();
        for (int step = 0; step < 100000 && socket.GetState() < ZYTPlayerSocket::STATE_WAIT_RESPONSE &&
                           socket.IsInProgress();
             ++step) {
            auto start = std::chrono::steady_clock::now();
            socket.Run();
            double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
            longest = ms > longest ? ms : longest;
        }
        server.Poll(0);
    }
    state.counters["longest_frame_ms"] = longest;
    CWin32Socket::Clearup();
}
BENCHMARK(BM_LongestFrameLookupAndConnect)->Iterations(50)->Unit(benchmark::kMillisecond);

// A 1 MB body at 2048 bytes a Run: the frames from the first byte of the reply to its delivery.
static void BM_OneMegabyteBody(benchmark::State& state) {
    CSvcServer server;
    server.Start(0);
    char* blob = SSEncDec_String2Blob("f|1|");
    server.SetReply("1", std::string((1 << 20) - 64, 'x'));
    int frames = 0;
    for (auto _ : state) {
        CWin32Socket::Startup();
        CBodyObserver observer;
        observer.m_request = std::string("GET http://127.0.0.1/x?b=") + blob + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
        CWin32Socket socket("127.0.0.1", server.Port(), &observer);
        socket.Start();
        frames = 0;
        for (int step = 0; step < 1000000 && socket.IsInProgress(); ++step) {
            server.Poll(0);
            bool waiting = socket.GetState() == ZYTPlayerSocket::STATE_WAIT_RESPONSE;
            socket.Run();
            // Counted once the reply flows: only Runs that took bytes or delivered.
            if (waiting && socket.GetState() != ZYTPlayerSocket::STATE_WAIT_RESPONSE)
                ++frames;
            else if (waiting && socket.IsReadyForRW())
                ++frames;
        }
        if (observer.m_delivered != (1 << 20) - 64)
            state.SkipWithError("the body did not arrive whole");
    }
    XP_API_FREE(blob);
    state.counters["frames"] = frames;
    CWin32Socket::Clearup();
}
BENCHMARK(BM_OneMegabyteBody)->Iterations(5)->Unit(benchmark::kMillisecond);

namespace {

// A feed of about bytes bytes: items with escaped markup and entities in their descriptions.
std::string FeedOfSize(size_t bytes) {
    std::string text = "<?xml version=\"1.0\"?><rss version=\"2.0\"><channel><title>Bench</title>";
    for (int i = 0; text.size() < bytes; ++i)
        text += "<item><title>Headline " + std::to_string(i) +
                "</title><description>&lt;b&gt;Bold&lt;/b&gt; words &amp;amp; more words about the match, "
                "the table and the cup &quot;draw&quot;.</description><link>http://n.invalid/" +
                std::to_string(i) + "</link><pubDate>Mon, 14 Dec 2026</pubDate></item>";
    return text + "</channel></rss>";
}

} // namespace

// The XML reader over a 1 MB feed, in bytes per second.
static void BM_XmlParse(benchmark::State& state) {
    const std::string text = FeedOfSize(1 << 20);
    for (auto _ : state) {
        slim::XmlDocument doc;
        benchmark::DoNotOptimize(doc.loadFromMemory(text.data(), text.size()));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_XmlParse)->Unit(benchmark::kMillisecond);

// A 1 MB feed parsed, read into its records and every description cleaned (aim: under 20 ms).
static void BM_FeedReadOneMegabyte(benchmark::State& state) {
    const std::string text = FeedOfSize(1 << 20);
    for (auto _ : state) {
        slim::XmlDocument doc;
        doc.loadFromMemory(text.data(), text.size());
        zq_rss feed;
        feed.read(doc.findChild("rss"));
        benchmark::DoNotOptimize(feed.channels.data());
    }
}
BENCHMARK(BM_FeedReadOneMegabyte)->Unit(benchmark::kMillisecond);

// What the headline strip asks every frame with no fetch running (aim: under 1 us).
static void BM_NewsPollIdle(benchmark::State& state) {
    CRSSFeedClient client;
    for (auto _ : state) {
        client.Poll();
        benchmark::DoNotOptimize(client.IsBusy());
        benchmark::DoNotOptimize(client.GetCount());
    }
}
BENCHMARK(BM_NewsPollIdle);

// The five stages with nothing to do, as every online screen's frame polls them.
static void BM_IdleStagesUpdate(benchmark::State& state) {
    COnlineManager::Create();
    for (int stage = ONLINE_STAGE_LOGIN; stage < ONLINE_STAGE_COUNT; ++stage)
        COnlineManager::Add(static_cast<ONLINE_STAGE>(stage));
    for (auto _ : state)
        COnlineManager::Update();
    COnlineManager::Destory();
}
BENCHMARK(BM_IdleStagesUpdate);

// One replay slot through the upload stage: compressed by the stage, then again behind its length by the
// component, and handed to the HTTP object (the frame this stalls). The service is a loopback server
// named by a kept configuration; the information request gives the video id first.
static void BM_AddVideoData(benchmark::State& state) {
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "eleven-bench-online";
    std::filesystem::create_directories(data);
    const std::string oldData = Folders::Data();
    Folders::SetData(data.string());
    CWin32Socket::Startup();
    CSvcServer server;
    server.Start(0);
    server.SetReply("105", "f|105|r|s|vid|V1");
    server.SetDelayMs(600000); // the data request's reply never comes: only the send is measured
    std::ofstream(data / "serverConfig.sav") << "XplayerURL: http://127.0.0.1:" << server.Port()
                                             << "/svc.php\r\ntype: 1\r\nXPPHPVerNo: 5\r\n";
    ZYTPlayerSereverConfig::ForgetConfiguration();
    {
        ZYTPlayerSereverConfig reader("0.1.0");
        reader.loadConfigFromLocal();
    }
    COnlineManager::Add(ONLINE_STAGE_YOUTUBE); // no manager yet: nothing
    COnlineManager::Create();
    COnlineManager::Add(ONLINE_STAGE_YOUTUBE);
    COnlineStageYoutube* stage = COnlineManager::GetYoutubeStage();
    server.SetDelayMs(0);
    stage->AddVideoInfo("bench", "pw", "t", "d", false, true, nullptr);
    for (int i = 0; i < 2000 && COnlineManager::IsBusy(); ++i) {
        COnlineManager::Update();
        server.Poll(1);
    }
    server.SetDelayMs(600000);
    // A replay slot: long runs of repeated frames with some noise, as recorded play compresses.
    std::vector<unsigned char> replay = RandomBytes(334449);
    for (size_t i = 0; i < replay.size(); ++i)
        if (i % 64 >= 8)
            replay[i] = static_cast<unsigned char>(i / 4096);
    for (auto _ : state)
        stage->AddVideoData(replay.data(), static_cast<int>(replay.size()));
    state.counters["sent"] = stage->GetState() == COnlineStage::kBusy ? 1 : 0;
    COnlineManager::Destory();
    CWin32Socket::Clearup();
    ZYTPlayerSereverConfig::ForgetConfiguration();
    Folders::SetData(oldData);
    std::filesystem::remove_all(data);
}
BENCHMARK(BM_AddVideoData)->Unit(benchmark::kMillisecond)->Iterations(10);

// A sign-in from the send to its outcome, one component update a frame as the sign-in screen runs it;
// the longest single update is the frame the player sees stall. Argument 1: over TLS, whose context
// (the system's trusted certificates read) is made afresh for each sign-in, as for the first of a run.
static void BM_LongestFrameOfASignIn(benchmark::State& state) {
    const bool secure = state.range(0) == 1;
    TempDir folder("bench-signin");
    if (secure && !MakeTestCertificates(folder.path().string())) {
        state.SkipWithError("the openssl program made no certificates");
        return;
    }
    const std::string oldData = Folders::Data();
    Folders::SetData(folder.path().string());
    CSvcServer server;
    server.Start(0);
    if (secure)
        server.EnableTls((folder / "localhost.pem").c_str(), (folder / "localhost.key").c_str());
    server.SetReply("15", "f|15|r|s|u|77|t|2");
    std::ofstream(folder / "serverConfig.sav") << "XplayerURL: " << (secure ? "https" : "http")
                                               << "://localhost:" << server.Port()
                                               << "/svc.php\r\ntype: 1\r\nXPPHPVerNo: 5\r\n";
    ZYTPlayerSereverConfig::ForgetConfiguration();
    {
        ZYTPlayerSereverConfig reader("0.1.0");
        reader.loadConfigFromLocal();
    }
    double longest = 0;
    int signedIn = 0;
    const std::vector<uint8_t> authority = secure ? ReadFileBytes(folder / "ca.pem") : std::vector<uint8_t>{};
    for (auto _ : state) {
        CWin32Socket::Startup();
        CTlsSocket::SetExtraTrustPem(std::string(authority.begin(), authority.end()));
        {
            COutcomeObserver observer;
            ZYTPlayerLogin login;
            login.RegisterObserver(&observer);
            login.SendLogin("bench", "pw", nullptr, 1, nullptr, "EN", false);
            for (int frame = 0; frame < 100000 && !observer.m_ended; ++frame) {
                const auto start = std::chrono::steady_clock::now();
                login.Update();
                const double ms =
                    std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
                longest = ms > longest ? ms : longest;
                server.Poll(0);
            }
            signedIn += observer.m_success;
        }
        CWin32Socket::Clearup();
    }
    state.counters["longest_frame_ms"] = longest;
    state.counters["signed_in"] = signedIn;
    CTlsSocket::SetExtraTrustPem("");
    ZYTPlayerSereverConfig::ForgetConfiguration();
    Folders::SetData(oldData);
}
BENCHMARK(BM_LongestFrameOfASignIn)->Arg(0)->Arg(1)->Iterations(20)->Unit(benchmark::kMillisecond);
