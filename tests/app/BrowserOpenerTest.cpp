// Opening a web page: the opener runs detached from the game, which never waits for it, and gets
// the address as one argument that no shell interprets. A stand-in opener shows both.
#include "core/PlatformServices.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace fs = std::filesystem;

namespace {

// The stand-in records its arguments and parent, then holds on (as a browser kept in the
// foreground would) until the test releases it, or for 30 s at most.
const char kStandIn[] = R"(#!/bin/sh
dir=$(dirname "$0")
{ printf '%s\n' "$#"; printf '%s' "$1"; } > "$dir/args.tmp"
echo "$PPID" > "$dir/parent"
mv "$dir/args.tmp" "$dir/args"
n=0
while [ ! -e "$dir/release" ] && [ $n -lt 600 ]; do sleep 0.05; n=$((n + 1)); done
touch "$dir/done"
)";

class BrowserOpener : public ::testing::Test {
protected:
    void SetUp() override {
        m_opener = (m_dir / "stand-in-opener").string();
        std::ofstream(m_opener) << kStandIn;
        chmod(m_opener.c_str(), 0755);
        SetBrowserOpener(m_opener.c_str());
    }
    void TearDown() override {
        SetBrowserOpener(nullptr);
        // A stand-in still holding on is let go before its folder goes.
        if (fs::exists(m_dir / "args")) {
            std::ofstream(m_dir / "release").put('\n');
            WaitFor("done");
        }
    }
    // Waits (10 s at most) for the stand-in to write a file; true when it did.
    bool WaitFor(const char* name) const {
        for (int i = 0; i < 1000 && !fs::exists(m_dir / name); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        return fs::exists(m_dir / name);
    }
    std::string Read(const char* name) const {
        std::ifstream in(m_dir / name);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    TempDir m_temp{"browser"};
    fs::path m_dir = m_temp.path();
    std::string m_opener;
};

} // namespace

TEST_F(BrowserOpener, TheGameGoesOnWhileTheOpenerRunsAndTheAddressIsOneArgument) {
    // Every character a shell would act on; the injected commands would leave a file behind.
    const std::string marker = (m_dir / "injected").string();
    const std::string url = "https://example.invalid/a b;touch " + marker + " $(touch " + marker + ")`touch " +
                            marker + "` 'q' \"d\" &x=1|y>" + marker + "\n*";
    ASSERT_TRUE(nativeOpenBrowser(url.c_str()));
    // Returned while the opener still holds on: the call did not wait for it.
    EXPECT_FALSE(fs::exists(m_dir / "done"));

    ASSERT_TRUE(WaitFor("args"));
    EXPECT_EQ(Read("args"), "1\n" + url);
    EXPECT_FALSE(fs::exists(marker));
    // The opener is no child of the game, and the game keeps no unreaped child.
    EXPECT_NE(std::stoi(Read("parent")), getpid());
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    std::ofstream(m_dir / "release").put('\n');
    EXPECT_TRUE(WaitFor("done"));
}

TEST_F(BrowserOpener, RefusedAddressesAndAMissingOpenerReportFailure) {
    EXPECT_FALSE(nativeOpenBrowser(nullptr));
    EXPECT_FALSE(nativeOpenBrowser(""));
    // A leading '-' would be an option of the opener.
    EXPECT_FALSE(nativeOpenBrowser("--help"));
    EXPECT_FALSE(nativeOpenBrowser("-x https://example.invalid/"));

    SetBrowserOpener((m_dir / "no-such-opener").c_str());
    EXPECT_FALSE(nativeOpenBrowser("https://example.invalid/"));
    SetBrowserOpener("eleven-no-such-opener-on-path");
    EXPECT_FALSE(nativeOpenBrowser("https://example.invalid/"));
    errno = 0;
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);
    // The stand-in never ran for any of them.
    EXPECT_FALSE(fs::exists(m_dir / "args"));
}
