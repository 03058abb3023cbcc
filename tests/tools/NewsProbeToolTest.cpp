// The news feed from the command line: svc-server serves the RSS fixture as a static file and
// online-probe fetches and prints it; a language the server has no file for, and a bad language, fail.
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

namespace {

// svc-server started in the background on a free port of 127.0.0.1; stopped when the object goes.
class ServerProcess {
public:
    explicit ServerProcess(const std::string& arguments) {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(fds[1], STDERR_FILENO);
            close(fds[0]);
            close(fds[1]);
            const std::string command = std::string("exec ") + ELEVEN_TOOL_DIR + "/svc-server --port 0 " + arguments +
                                        " >/dev/null";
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
