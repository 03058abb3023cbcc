// The log sink a tool or test points elsewhere, and names quoted for messages on standard error.
#include "core/PlatformServices.h"
#include "core/QuotedName.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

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
