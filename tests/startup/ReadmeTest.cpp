// Keeps the README honest about the game's command line and short where it says what the game does not do:
// every option `eleven --help` prints has a row in the README's table.
#include "tests/support/BuildPaths.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::vector<std::string> ReadLines(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The lines of the README's section headed by a line starting with heading, up to the next "## ".
std::vector<std::string> Section(const std::vector<std::string>& lines, const std::string& heading) {
    std::vector<std::string> out;
    bool in = false;
    for (const std::string& line : lines) {
        if (line.rfind("## ", 0) == 0) {
            if (in)
                break;
            in = line.rfind(heading, 0) == 0;
            continue;
        }
        if (in)
            out.push_back(line);
    }
    return out;
}

const std::string kReadme = std::string(ELEVEN_SOURCE_DIR) + "/README.md";

} // namespace

TEST(Readme, EveryOptionOfTheGamesHelpHasARowInTheCommandLineTable) {
    std::string help;
    ASSERT_EQ(RunToolAt(ELEVEN_BINARY, "--help", help), 0);
    std::set<std::string> options;
    const std::regex option(R"(^  (--[a-z0-9][a-z0-9-]*))");
    std::istringstream in(help);
    for (std::string line; std::getline(in, line);) {
        std::smatch m;
        if (std::regex_search(line, m, option))
            options.insert(m[1]);
    }
    ASSERT_GE(options.size(), 5u) << help;

    const std::vector<std::string> table = Section(ReadLines(kReadme), "## Command line");
    ASSERT_FALSE(table.empty()) << "the README has no section \"## Command line\"";
    for (const std::string& name : options) {
        bool found = false;
        for (const std::string& row : table)
            found = found || (row.rfind("|", 0) == 0 && row.find("`" + name) != std::string::npos);
        EXPECT_TRUE(found) << name << " is printed by --help but has no row in the README's command-line table";
    }
}

TEST(Readme, WhatTheGameDoesNotDoIsAShortList) {
    const std::vector<std::string> section = Section(ReadLines(kReadme), "## What it does not do");
    ASSERT_FALSE(section.empty()) << "the README has no section \"## What it does not do\"";
    size_t used = 0;
    for (const std::string& line : section) {
        used += line.empty() ? 0 : 1;
        EXPECT_LE(line.size(), 400u) << "a line of the list runs long: " << line.substr(0, 80);
    }
    EXPECT_LT(section.size(), 40u);
    EXPECT_GT(used, 0u);
}
