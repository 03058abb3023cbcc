// The credits roll against what the game is built with: every library the game's program links and
// every font the build draws its letters from is named on the roll, with its licence, in each language.
#include "tests/support/BuildPaths.h"
#include "tests/support/ToolRun.h"

#include "menus/AboutMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The roll's lines of one language's text source, in order.
std::vector<std::string> RollLines(const std::string& language) {
    std::map<int, std::string> texts;
    std::ifstream in(std::string(CONTENT_DIR) + "/text/" + language + ".txt");
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        if (tab != std::string::npos && tab > 0 && line.find_first_not_of("0123456789") == tab)
            texts[std::stoi(line.substr(0, tab))] = line.substr(tab + 1);
    }
    std::vector<std::string> roll;
    for (int entry = 0; entry < CAboutMenu::kEntries; ++entry)
        if (auto it = texts.find(CAboutMenu::CreditText(entry)); it != texts.end() && !it->second.empty())
            roll.push_back(it->second);
    return roll;
}

// The credit line a linked library's file name calls for: its project's name and its licence. The
// system's C and C++ runtimes (the sanitizers' among them) are credited as the GNU C Library and the
// GCC runtime.
struct Credit {
    const char* soname; // the start of the library's file name
    const char* line;   // the roll's line
};
constexpr Credit kLibraries[] = {
    {"libSDL2-", "SDL2 - zlib License"},
    {"libz.", "zlib - zlib License"},
    {"liblzma.", "liblzma (XZ Utils) - public domain"},
    {"libpng", "libpng - PNG Reference Library License 2"},
    {"libssl.", "OpenSSL - Apache License 2.0"},
    {"libcrypto.", "OpenSSL - Apache License 2.0"},
    {"libstb.", "stb_vorbis - MIT License"},
    {"libEGL.", "Mesa, libglvnd (EGL, OpenGL ES 1.1) - MIT License"},
    {"libGLESv1_CM.", "Mesa, libglvnd (EGL, OpenGL ES 1.1) - MIT License"},
    {"libc.", "GNU C Library - LGPL 2.1"},
    {"libm.", "GNU C Library - LGPL 2.1"},
    {"libstdc++.", "GCC runtime (libstdc++, libgcc) - GPL 3 with the GCC Runtime Library Exception"},
    {"libgcc_s.", "GCC runtime (libstdc++, libgcc) - GPL 3 with the GCC Runtime Library Exception"},
    {"libasan.", "GCC runtime (libstdc++, libgcc) - GPL 3 with the GCC Runtime Library Exception"},
    {"libubsan.", "GCC runtime (libstdc++, libgcc) - GPL 3 with the GCC Runtime Library Exception"},
};
// The fonts the build draws with, by the start of their file's name in the fonts' build rules.
constexpr Credit kFonts[] = {
    {"DejaVuSans", "DejaVu Sans, DejaVu Sans Mono - Bitstream Vera Fonts Licence"},
    {"wqy-microhei", "WenQuanYi Micro Hei - Apache License 2.0"},
};

const char* CreditOf(const std::string& file, const Credit* table, size_t n) {
    for (size_t i = 0; i < n; ++i)
        if (file.rfind(table[i].soname, 0) == 0)
            return table[i].line;
    return nullptr;
}

TEST(Credits, NameEveryLinkedLibraryAndEveryFontWithItsLicenceInEachLanguage) {
    // The libraries the game's program needs, as its dynamic section lists them.
    std::string out;
    ASSERT_EQ(RunToolAt("readelf", std::string("-d ") + BuildPath("bin/eleven"), out), 0);
    std::set<std::string> needed;
    const std::regex library(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
    for (std::sregex_iterator it(out.begin(), out.end(), library), end; it != end; ++it)
        needed.insert((*it)[1]);
    ASSERT_GE(needed.size(), 5u) << out;
    std::set<std::string> wanted;
    for (const std::string& file : needed) {
        const char* line = CreditOf(file, kLibraries, std::size(kLibraries));
        EXPECT_NE(line, nullptr) << file << " is linked but has no credit";
        if (line)
            wanted.insert(line);
    }
    // The fonts the build's rules find.
    std::ifstream rules(std::string(CONTENT_DIR) + "/fonts/Fonts.cmake");
    std::stringstream text;
    text << rules.rdbuf();
    const std::string cmake = text.str();
    const std::regex font(R"(find_file\(\w+ ([\w.-]+\.tt[fc]) )");
    int fonts = 0;
    for (std::sregex_iterator it(cmake.begin(), cmake.end(), font), end; it != end; ++it, ++fonts) {
        const char* line = CreditOf((*it)[1], kFonts, std::size(kFonts));
        EXPECT_NE(line, nullptr) << (*it)[1] << " is drawn from but has no credit";
        if (line)
            wanted.insert(line);
    }
    EXPECT_GE(fonts, 2) << "no font found in the build's rules";
    for (const char* language : {"en", "br", "fr", "de", "it", "sp", "cn"}) {
        SCOPED_TRACE(language);
        const std::vector<std::string> roll = RollLines(language);
        ASSERT_FALSE(roll.empty());
        EXPECT_EQ(roll.front(), "Eleven") << "the roll opens with the game's name";
        for (const std::string& line : wanted)
            EXPECT_NE(std::find(roll.begin(), roll.end(), line), roll.end()) << "no credit line \"" << line << "\"";
    }
}

} // namespace
