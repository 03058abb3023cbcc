// The game's command line: options, values, and what is refused.
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
// Puts a program name in front of the arguments, as argv has it, so each test lists options alone.
// The vector is taken by value, so the insert leaves the caller's list as it was. No null entry
// follows the last argument: only the count tells the parser where to stop.
CommandLine Parse(std::vector<const char*> args) {
    args.insert(args.begin(), "eleven");
    return ParseCommandLine(static_cast<int>(args.size()), args.data());
}
} // namespace

TEST(CommandLine, OptionsAndValues) {
    // Mixes both spellings of a value, as the next argument and after an equals sign, so one call
    // covers the two paths.
    CommandLine line = Parse({"--assets", "/a", "--data-dir=/d", "--frames", "30", "--screenshot", "out.png"});
    EXPECT_EQ(line.action, CommandLine::Run);
    EXPECT_EQ(line.assets, "/a");
    EXPECT_EQ(line.dataDir, "/d");
    EXPECT_EQ(line.frames, 30);
    EXPECT_EQ(line.screenshot, "out.png");
    EXPECT_FALSE(line.skipIntro);
    EXPECT_TRUE(line.inputScript.empty());

    line = Parse({"--skip-intro", "--input-script", "touches.txt"});
    EXPECT_EQ(line.action, CommandLine::Run);
    EXPECT_TRUE(line.skipIntro);
    EXPECT_EQ(line.inputScript, "touches.txt");
    EXPECT_EQ(Parse({"--input-script=t.txt"}).inputScript, "t.txt");
    EXPECT_EQ(Parse({"--net-ip", "127.0.0.7"}).netIp, "127.0.0.7");
    EXPECT_EQ(Parse({}).mpDropEvery, 0) << "every datagram is read unless asked";
    EXPECT_EQ(Parse({"--mp-drop-every", "10"}).mpDropEvery, 10);
    EXPECT_EQ(Parse({"--mp-drop-every=2"}).mpDropEvery, 2);

    EXPECT_EQ(Parse({}).action, CommandLine::Run);
    EXPECT_EQ(Parse({"--help"}).action, CommandLine::ShowHelp);
    EXPECT_EQ(Parse({"--version"}).action, CommandLine::ShowVersion);
}

TEST(CommandLine, RefusedInput) {
    // Each row breaks one rule: an unknown option, a missing or empty value, a number out of range
    // or with letters after it, a value given to a plain switch, an incomplete address. For
    // --mp-drop-every the default 0 cannot be asked for, and 1 is refused while 2 is accepted.
    const std::vector<std::vector<const char*>> bad = {
        {"--bogus"},        {"--frames"},        {"--frames", "0"},
        {"--frames", "-3"}, {"--frames", "12x"}, {"--frames", "99999999999"},
        {"--assets"},       {"--data-dir="},     {"stray"},
        {"--input-script"}, {"--skip-intro=1"},   {"--net-ip"},
        {"--net-ip", "127.0.0"}, {"--net-ip", "localhost"}, {"--net-ip=1.2.3.4x"},
        {"--mp-drop-every"}, {"--mp-drop-every", "1"}, {"--mp-drop-every", "0"}, {"--mp-drop-every", "-4"},
        {"--mp-drop-every", "9x"}, {"--mp-drop-every", "1000001"},
    };
    for (const auto& args : bad) {
        CommandLine line = Parse(args);
        // Parse changed only its copy, so args[0] is still the option and not the program name.
        EXPECT_EQ(line.action, CommandLine::Error) << args[0];
        EXPECT_FALSE(line.error.empty());
    }
    // A number past the bound is told the bound.
    EXPECT_EQ(Parse({"--frames", "99999999999999"}).error, "--frames needs a whole number from 1 to 2147483647");
}
