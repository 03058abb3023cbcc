// The online tools from the command line: svc-server serves the RSS fixture as a static file and
// online-probe fetches and prints it (a language the server has no file for, and a bad language, fail);
// online-probe signs in, uploads a video and downloads a file against svc-server, printing no password,
// and signs in over TLS only when told to trust the authority that signed the server's certificate.
#include "tests/support/BuildPaths.h"
#include "core/Version.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

#include <zlib.h>

namespace {

// svc-server started in the background on a free port of 127.0.0.1; stopped when the object goes.
class ServerProcess {
public:
    // out: where the server's standard output goes.
    explicit ServerProcess(const std::string& arguments, const std::string& out = "/dev/null") {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[1], STDERR_FILENO);
            close(fds[0]);
            close(fds[1]);
            const std::string command = std::string("exec ") + ELEVEN_TOOL_DIR + "/svc-server --port 0 " + arguments +
                                        " >" + out;
            execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // Its first line names the port: "svc-server: listening on 127.0.0.1:P".
        FILE* err = fdopen(fds[0], "r");
        char line[256] = {};
        if (err && fgets(line, sizeof(line), err)) {
            const char* colon = strrchr(line, ':');
            m_port = colon ? atoi(colon + 1) : 0;
        }
        if (err)
            fclose(err);
    }
    ~ServerProcess() {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    int Port() const { return m_port; }

private:
    pid_t m_pid = -1;
    int m_port = 0;
};

} // namespace

TEST(NewsProbeTool, PrintsTheServedFeedAndNoFeedForAMissingOne) {
    ServerProcess server(std::string("--static /news/eleven_en.xml ") + ELEVEN_NEWS_FIXTURE);
    ASSERT_GT(server.Port(), 0);
    TempDir dir("news-probe");
    const std::string bootstrap = dir / "oconf.bar";
    std::ofstream(bootstrap) << "QPX: 1101\nFeedURL: 127.0.0.1:" << server.Port() << "/news/eleven_%s.xml\n";
    const std::string probe = std::string(ELEVEN_TOOL_DIR) + "/online-probe";
    std::string out;
    ASSERT_EQ(RunToolAt(probe, "rss --lang 0 --bootstrap " + bootstrap, out), 0) << out;
    const auto lines = OutputLines(out);
    ASSERT_EQ(lines.size(), 4u) << out;
    EXPECT_EQ(lines[0], "channel Eleven News 3");
    EXPECT_EQ(lines[1].rfind("item 0 Mon, 14 Dec 2026 | Harbour Town sign winger Tomas Brevik | Harbour Town have "
                             "signed the winger",
                             0),
              0u)
        << lines[1];
    EXPECT_EQ(lines[3].rfind("item 2 Sat, 12 Dec 2026 | Cup draw: Kestrel City face holders Westmoor | ", 0), 0u)
        << lines[3];
    // French asks for eleven_fr.xml, which the server answers with its not-found page.
    EXPECT_EQ(RunToolAt(probe, "rss --lang 2 --bootstrap " + bootstrap, out), 1);
    EXPECT_EQ(out, "no feed\n");
    EXPECT_EQ(RunToolAt(probe, "rss --lang 8 --bootstrap " + bootstrap, out), 2) << "a wrong command line";
}

namespace {

// Answers every connection on a free port of 127.0.0.1 with the same bytes, whatever it asks, then
// closes it; stops when the object goes.
class CannedServer {
public:
    explicit CannedServer(std::string reply) : m_reply(std::move(reply)) {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            listen(m_listen, 4) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] {
            while (true) {
                const int fd = accept(m_listen, nullptr, nullptr);
                if (fd < 0)
                    return; // the listening socket was shut down
                // The request, up to its blank line.
                std::string request;
                char buffer[4096];
                while (request.find("\r\n\r\n") == std::string::npos && request.size() < 65536) {
                    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
                    if (n <= 0)
                        break;
                    request.append(buffer, static_cast<size_t>(n));
                }
                for (size_t sent = 0; sent < m_reply.size();) {
                    const ssize_t n = send(fd, m_reply.data() + sent, m_reply.size() - sent, MSG_NOSIGNAL);
                    if (n <= 0)
                        break;
                    sent += static_cast<size_t>(n);
                }
                close(fd);
            }
        });
    }
    ~CannedServer() {
        if (m_listen >= 0)
            shutdown(m_listen, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        if (m_listen >= 0)
            close(m_listen);
    }
    int Port() const { return m_port; }

private:
    std::string m_reply;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
};

std::string Ok(const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nContent-Length: " + std::to_string(body.size()) +
           "\r\nConnection: close\r\n\r\n" + body;
}

} // namespace

// A reply that carries no feed is no feed, whatever its status says: the probe prints "no feed" and ends
// with status 1. Before, each of these printed nothing and ended with 0, as if an empty feed had come.
TEST(NewsProbeTool, AReplyWithoutAFeedIsNoFeed) {
    std::string nested;
    for (int i = 0; i < 200000; ++i)
        nested += "<a>";
    std::string junk(5000, '\0');
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<char>('!' + i * 37 % 90);
    const std::string feed = "<rss><channel><title>T</title><item><title>A</title></item></channel></rss>";
    const struct {
        const char* what;
        std::string reply;
    } cases[] = {
        {"a status line that is none", "HTTP/1.1 2OO OK\r\nContent-Length: " + std::to_string(feed.size()) +
                                           "\r\nConnection: close\r\n\r\n" + feed},
        {"no status line at all", feed},
        {"a junk 200", Ok(junk)},
        {"200,000 nested tags", Ok(nested)},
    };
    TempDir dir("news-junk");
    const std::string probe = std::string(ELEVEN_TOOL_DIR) + "/online-probe";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CannedServer server(c.reply);
        ASSERT_GT(server.Port(), 0);
        const std::string bootstrap = dir / "oconf.bar";
        std::ofstream(bootstrap) << "QPX: 1101\nFeedURL: 127.0.0.1:" << server.Port() << "/news/eleven_%s.xml\n";
        std::string out;
        EXPECT_EQ(RunToolAt(probe, "rss --lang 0 --bootstrap " + bootstrap, out), 1) << out;
        EXPECT_EQ(out, "no feed\n");
    }
    // The same server with a feed in its 200: the feed (so the cases above fail for their replies alone).
    CannedServer server(Ok(feed));
    const std::string bootstrap = dir / "oconf.bar";
    std::ofstream(bootstrap) << "QPX: 1101\nFeedURL: 127.0.0.1:" << server.Port() << "/news/eleven_%s.xml\n";
    std::string out;
    EXPECT_EQ(RunToolAt(probe, "rss --lang 0 --bootstrap " + bootstrap, out), 0) << out;
    EXPECT_EQ(out, "channel T 1\nitem 0  | A | \n");
}

TEST(ServiceProbeTool, SignsInUploadsAndDownloadsWithoutPrintingThePassword) {
    TempDir dir("service-probe");
    const std::string serverOut = (dir.path() / "server.txt").string();
    const std::string replies = (dir.path() / "replies.txt").string();
    std::ofstream(replies) << "15 f|15|r|s|u|77|t|1\n105 f|105|r|s|vid|V5\n106 f|106|r|s\n";
    std::string video(5000, '\0');
    for (size_t i = 0; i < video.size(); ++i)
        video[i] = static_cast<char>(i * 31 % 251);
    std::ofstream((dir.path() / "video.bin").string(), std::ios::binary) << video;
    std::ofstream((dir.path() / "item.bin").string(), std::ios::binary) << std::string("s|a|\0b", 6);
    ServerProcess server("--replies " + replies + " --file db_item " + (dir.path() / "item.bin").string(), serverOut);
    ASSERT_GT(server.Port(), 0);
    // The configuration host does not answer; the configuration kept in the data folder names the server.
    const std::string bootstrap = (dir.path() / "oconf.bar").string();
    std::ofstream(bootstrap) << "QPX: 1101\nConfigURL: 127.0.0.1:1\n";
    std::filesystem::create_directories(dir.path() / "data");
    const std::string base = "http://127.0.0.1:" + std::to_string(server.Port());
    std::ofstream((dir.path() / "data/serverConfig.sav").string())
        << "XplayerURL: " << base << "/svc.php\r\nXplayDWURL: " << base << "/dw.php\r\ntype: 1\r\nXPPHPVerNo: 5\r\n";
    const std::string probe = std::string(ELEVEN_TOOL_DIR) + "/online-probe";
    const std::string where = " --bootstrap " + bootstrap + " --data-dir " + (dir.path() / "data").string();
    const char* password = "Pw9xqZ";

    std::string out;
    ASSERT_EQ(RunToolAt(probe, std::string("login --verbose --user a --password ") + password + where, out, true), 0) << out;
    EXPECT_NE(out.find("\nsuccess 15 0\nuid 77\n"), std::string::npos) << out;
    std::string all = out;
    ASSERT_EQ(RunToolAt(probe, std::string("video --verbose --user a --password ") + password + " --file " +
                                   (dir.path() / "video.bin").string() + where,
                        out, true),
              0)
        << out;
    const size_t info = out.find("\nsuccess 105 6\n");
    EXPECT_NE(info, std::string::npos) << out;
    EXPECT_NE(out.find("\nsuccess 106 0\n", info), std::string::npos) << out;
    all += out;
    ASSERT_EQ(RunToolAt(probe, "download --verbose --key K --item db_item" + where, out, true), 0) << out;
    EXPECT_NE(out.find("\nsuccess 5 6\n"), std::string::npos) << "a file beginning with s| arrives whole: " << out;
    EXPECT_EQ(RunToolAt(probe, "download --key K --item other" + where, out, true), 1) << out;

    std::ifstream in(serverOut);
    const std::string served((std::istreambuf_iterator<char>(in)), {});
    EXPECT_NE(served.find("REQ GET /svc.php f|15|i|1101|u|a|p|***|o|1|"), std::string::npos) << served;
    char crc[32];
    snprintf(crc, sizeof crc, "VIDEO %zu %08lx\n", video.size(),
             crc32(0, reinterpret_cast<const Bytef*>(video.data()), static_cast<uInt>(video.size())));
    EXPECT_NE(served.find(crc), std::string::npos) << served;
    EXPECT_EQ(served.find(password), std::string::npos);
    EXPECT_EQ(all.find(password), std::string::npos);
}

TEST(ServiceProbeTool, SignsInOverTlsOnlyWhenTheServersCertificateIsTrusted) {
    TempDir dir("secure-probe");
    ASSERT_TRUE(MakeTestCertificates(dir.path().string())) << "the openssl program made no certificates";
    const std::string serverOut = dir / "server.txt";
    std::ofstream(dir / "replies.txt") << "15 f|15|r|s|u|77|t|1\n";
    ServerProcess server("--replies " + (dir / "replies.txt") + " --tls " + (dir / "localhost.pem") + " " +
                             (dir / "localhost.key"),
                         serverOut);
    ASSERT_GT(server.Port(), 0);
    // The configuration host does not answer; the configuration kept in the data folder names the server.
    std::ofstream(dir / "oconf.bar") << "QPX: 1101\nConfigURL: 127.0.0.1:1\n";
    std::filesystem::create_directories(dir.path() / "data");
    std::ofstream(dir / "data/serverConfig.sav") << "XplayerURL: https://localhost:" << server.Port()
                                                 << "/svc.php\r\ntype: 1\r\nXPPHPVerNo: 5\r\n";
    const std::string probe = std::string(ELEVEN_TOOL_DIR) + "/online-probe";
    const std::string where =
        " --user a --password Pw9xqZ --bootstrap " + (dir / "oconf.bar") + " --data-dir " + (dir / "data");

    std::string out;
    ASSERT_EQ(RunToolAt(probe, "login --trust " + (dir / "ca.pem") + where, out), 0) << out;
    EXPECT_EQ(out, "success 15 0\nuid 77\n");
    EXPECT_EQ(RunToolAt(probe, "login" + where, out), 1) << out;
    EXPECT_EQ(out, "network-error\n");
    EXPECT_EQ(RunToolAt(probe, "login --trust " + (dir / "oconf.bar") + where, out), 1) << "a file with no certificate";

    std::ifstream in(serverOut);
    const std::string served((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(served, std::string("REQ GET /svc.php f|15|i|1101|u|a|p|***|o|1|un|1|n|1|l|EN|tqlive|0|ver|") +
                          g_szVersion + "|\nTLS REFUSED\n");
}
