// The log sink a tool or test points elsewhere, and names quoted for messages on standard error.
#include "core/DebugLogFile.h"
#include "core/Folders.h"
#include "core/PlatformServices.h"
#include "core/QuotedName.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string Contents(FILE* file) {
    std::string text;
    rewind(file);
    char buffer[256];
    size_t n;
    while ((n = fread(buffer, 1, sizeof(buffer), file)) > 0)
        text.append(buffer, n);
    return text;
}

// Puts the sink back to standard output whatever the test does.
struct SinkGuard {
    ~SinkGuard() { SetDebugLogSink(stdout); }
};

} // namespace

TEST(LogSink, LinesGoWhereTheSinkPointsAndNowhereWhenSilenced) {
    SinkGuard guard;
    EXPECT_EQ(DebugLogSink(), stdout);
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    SetDebugLogSink(file);
    appDebugLog("Tag", "text");
    appDebugLog(nullptr, nullptr);
    appDebugPrintf("EGL_VERSION = %d\n", 14);
    ShowMessageBox("title", "code", "file.cpp", 12);
    EXPECT_EQ(Contents(file), "Tag --> text \n -->  \nEGL_VERSION = 14\nCode:\tcode\nFile:\tfile.cpp\nLine:\t12\nContinue?");

    SetDebugLogSink(nullptr);
    appDebugLog("Tag", "silenced");
    appDebugPrintf("silenced\n");
    EXPECT_EQ(DebugLogSink(), nullptr);
    SetDebugLogSink(file);
    appDebugLog("After", "again");
    EXPECT_EQ(Contents(file).find("silenced"), std::string::npos);
    EXPECT_NE(Contents(file).find("After --> again \n"), std::string::npos);
    fclose(file);
}

TEST(LogSink, TheMachinesAddressesAreNotLogged) {
    SinkGuard guard;
    FILE* file = tmpfile();
    ASSERT_NE(file, nullptr);
    SetDebugLogSink(file);
    // The address lookup printed every interface's address on standard output, past the sink.
    fflush(stdout);
    testing::internal::CaptureStdout();
    fillIPAddress();
    std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(printed.find("127.0.0.1"), std::string::npos) << printed;
    EXPECT_EQ(Contents(file).find("127.0.0.1"), std::string::npos);
    fclose(file);
}

TEST(QuotedName, QuotesAndEscapesWhatATerminalWouldMisread) {
    const struct {
        std::string name;
        const char* quoted;
    } cases[] = {
        {"", "\"\""},
        {"content/db/teams.txt", "\"content/db/teams.txt\""},
        {"with space", "\"with space\""},
        {"say \"hi\"\\now", "\"say \\\"hi\\\"\\\\now\""},
        {std::string("nul\0byte", 8), "\"nul\\x00byte\""},
        {"tab\tnew\nline\x1b[31m", "\"tab\\x09new\\x0aline\\x1b[31m\""},
        {"del\x7f", "\"del\\x7f\""},
        {"caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80", "\"caf\xc3\xa9 \xe4\xb8\xad \xf0\x9f\x98\x80\""}, // UTF-8 kept
        {"bad\xc3", "\"bad\\xc3\""},                                                                 // cut short
        {"\xc0\xaf", "\"\\xc0\\xaf\""},                                                              // overlong
        {"\xed\xa0\x80", "\"\\xed\\xa0\\x80\""},                                                     // surrogate
        {"\xf4\x90\x80\x80", "\"\\xf4\\x90\\x80\\x80\""},                                            // past U+10FFFF
        {"\xe2\x28\xa1", "\"\\xe2(\\xa1\""},                                                         // bad follower
    };
    for (const auto& c : cases)
        EXPECT_EQ(QuotedName(c.name), c.quoted) << c.quoted;
}

namespace {

std::string FileText(const std::string& path) {
    const std::vector<uint8_t> bytes = ReadFileBytes(path);
    return std::string(bytes.begin(), bytes.end());
}

// Closes the log file and puts the sink back whatever the test does.
struct LogFileGuard {
    ~LogFileGuard() {
        DebugLogFile::Close();
        SetDebugLogSink(stdout);
    }
};

} // namespace

// The log file takes every line whatever the terminal sink; a new run keeps the last one's as log.1.txt.
TEST(LogFile, HoldsTheTraceAndKeepsThePreviousRun) {
    LogFileGuard guard;
    TempDir dir("logfile");
    const std::string folder = dir / "state/eleven";
    SetDebugLogSink(nullptr);
    ASSERT_TRUE(DebugLogFile::Open(folder));
    appDebugLog("First", "run");
    appDebugPrintf("GL_VERSION = %s\n", "test");
    // Buffered until the main loop's write: nothing is written within the second.
    DebugLogFile::Flush();
    EXPECT_EQ(FileText(folder + "/log.txt"), "");
    DebugLogFile::Flush(true);
    EXPECT_EQ(FileText(folder + "/log.txt"), "First --> run \nGL_VERSION = test\n");
    DebugLogFile::Close();
    appDebugLog("Closed", "dropped");

    ASSERT_TRUE(DebugLogFile::Open(folder));
    appDebugLog("Second", "run");
    DebugLogFile::Close();
    EXPECT_EQ(FileText(folder + "/log.1.txt"), "First --> run \nGL_VERSION = test\n");
    EXPECT_EQ(FileText(folder + "/log.txt"), "Second --> run \n");

    // A third run drops the first.
    ASSERT_TRUE(DebugLogFile::Open(folder));
    DebugLogFile::Close();
    EXPECT_EQ(FileText(folder + "/log.1.txt"), "Second --> run \n");
    EXPECT_EQ(FileText(folder + "/log.txt"), "");
}

// Past its bound the file says so once and takes nothing more; a line longer than the line buffer
// arrives whole.
TEST(LogFile, NeverPassesItsBound) {
    LogFileGuard guard;
    TempDir dir("logbound");
    SetDebugLogSink(nullptr);
    const size_t bound = 4096;
    ASSERT_TRUE(DebugLogFile::Open(dir.path().string(), bound));
    const std::string longText(3000, 'x');
    appDebugLog("Long", longText.c_str());
    for (int i = 0; i < 500; ++i)
        appDebugLog("Busy", "a line of the trace that repeats");
    DebugLogFile::Close();
    const std::string text = FileText(dir / "log.txt");
    EXPECT_LE(text.size(), bound);
    EXPECT_GT(text.size(), bound - 200) << "filled up to the bound";
    EXPECT_EQ(text.rfind("Long --> " + longText + " \n", 0), 0u);
    EXPECT_EQ(text.find("the log reached its size bound"), text.rfind("the log reached its size bound"));
    EXPECT_NE(text.find("-- the log reached its size bound: later lines are dropped --\n"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');

    // Many full buffers' worth with the default bound: still at most 1 MiB.
    ASSERT_TRUE(DebugLogFile::Open(dir.path().string()));
    const std::string line(200, 'y');
    for (int i = 0; i < 8000; ++i)
        appDebugLog("Flood", line.c_str());
    DebugLogFile::Close();
    EXPECT_LE(std::filesystem::file_size(dir / "log.txt"), DebugLogFile::kBound);
    EXPECT_GT(std::filesystem::file_size(dir / "log.txt"), DebugLogFile::kBound - 300);
}

// A folder that cannot be made: one line on standard error, and the game logs on without a file.
TEST(LogFile, AFolderThatCannotBeMadeIsOneLineAndNoFile) {
    LogFileGuard guard;
    TempDir dir("lognofolder");
    std::ofstream(dir / "file") << "in the way";
    SetDebugLogSink(nullptr);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(DebugLogFile::Open(dir / "file/eleven"));
    EXPECT_FALSE(DebugLogFile::Open(""));
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
    EXPECT_NE(said.find("the debug log is dropped"), std::string::npos) << said;
    EXPECT_FALSE(DebugLogFile::IsOpen());
    appDebugLog("Nowhere", "dropped");
    DebugLogFile::Flush(true);
}

// A disk that fills up while the game runs (here a file-size limit on this process): the write that
// fails says so in one line on standard error, the debug log is dropped and later lines go nowhere.
TEST(LogFile, AWriteThatFailsIsOneLineAndTheLogIsDropped) {
    LogFileGuard guard;
    TempDir dir("logfull");
    SetDebugLogSink(nullptr);
    ASSERT_TRUE(DebugLogFile::Open(dir.path().string()));

    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    void (*savedSignal)(int) = signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 4096; // past the standard error capture's one line, short of the log's lines
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    testing::internal::CaptureStderr();
    const std::string line(100, 'z');
    for (int i = 0; i < 100; ++i)
        appDebugLog("Full", line.c_str());
    DebugLogFile::Flush(true);
    const bool openAfterFailure = DebugLogFile::IsOpen();
    appDebugLog("After", "dropped");
    DebugLogFile::Flush(true);
    DebugLogFile::Close();
    const std::string said = testing::internal::GetCapturedStderr();
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, savedSignal);

    EXPECT_FALSE(openAfterFailure);
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("cannot be written"), std::string::npos) << said;
    EXPECT_NE(said.find("the debug log is dropped"), std::string::npos) << said;
    const std::string text = FileText(dir / "log.txt");
    EXPECT_LE(text.size(), 4096u);
    EXPECT_EQ(text.find("After"), std::string::npos);
}

TEST(LogFile, TheStateFolderFollowsTheDesktopsOne) {
    const char* savedState = getenv("XDG_STATE_HOME");
    const char* savedHome = getenv("HOME");
    const std::string state = savedState ? savedState : "", home = savedHome ? savedHome : "";
    setenv("XDG_STATE_HOME", "/state", 1);
    setenv("HOME", "/home/player", 1);
    EXPECT_EQ(Folders::DefaultState(), "/state/eleven");
    setenv("XDG_STATE_HOME", "", 1);
    EXPECT_EQ(Folders::DefaultState(), "/home/player/.local/state/eleven");
    unsetenv("HOME");
    EXPECT_EQ(Folders::DefaultState(), "");
    savedState ? setenv("XDG_STATE_HOME", state.c_str(), 1) : unsetenv("XDG_STATE_HOME");
    savedHome ? setenv("HOME", home.c_str(), 1) : unsetenv("HOME");
}
