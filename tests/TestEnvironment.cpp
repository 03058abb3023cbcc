// Linked into every test program: the environment every test runs in, set before main so that a plain
// ctest or a test program run by hand behaves as ./test does, and the record of skipped tests ./test lists.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// A suite runs in one process that passes whatever its tests skipped, so each skipped test, with the reason
// it gave, goes as one line to the file ELEVEN_SKIPPED_LOG names (./test names them all in its summary).
class CSkipRecorder : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& info) override {
        const char* log = getenv("ELEVEN_SKIPPED_LOG");
        if (!info.result()->Skipped() || !log || !*log)
            return;
        std::string reason;
        for (int i = 0; i < info.result()->total_part_count(); ++i) {
            const testing::TestPartResult& part = info.result()->GetTestPartResult(i);
            if (part.skipped()) {
                reason = part.message();
                break;
            }
        }
        if (reason.empty())
            reason = "no reason given";
        std::string line =
            std::string(program_invocation_short_name) + " " + info.test_suite_name() + "." + info.name() + ": ";
        for (char c : reason)
            line += (c == '\n' || c == '\r') ? ' ' : c;
        line += '\n';
        // One write to a file opened for appending: the lines of processes running side by side never mix.
        int fd = open(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
        if (fd < 0 || write(fd, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            fprintf(stderr, "could not record the skipped test in %s: %s\n", log, strerror(errno));
        if (fd >= 0)
            close(fd);
    }
};

struct CTestEnvironment {
    CTestEnvironment() {
        // Headless: the off-screen video driver, no sound device, and llvmpipe with one worker thread,
        // as ./test runs them. A value already set (by hand, to look at a test) is kept.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("LP_NUM_THREADS", "1", 0);
        // The multiplayer transport's host search sweeps 127.0.0.0/24 instead of the machine's
        // network, so that no test ever sends beyond this machine. Always, whatever was set.
        setenv("ELEVEN_MP_LOCAL_IP", "127.0.0.1", 1);
        // The game's runs keep their log file out of the player's own state folder. Always.
        const char* tmp = getenv("TMPDIR");
        std::string state = std::string(tmp && *tmp ? tmp : "/tmp") + "/eleven-test-state";
        setenv("XDG_STATE_HOME", state.c_str(), 1);
        // GoogleTest owns and deletes its listeners.
        testing::UnitTest::GetInstance()->listeners().Append(new CSkipRecorder);
    }
} s_testEnvironment;

} // namespace
