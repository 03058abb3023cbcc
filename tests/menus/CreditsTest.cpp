// The credits roll against what the game is built with: every library the game's program links, every
// library it loads at run time and every font the build draws its letters from is named on the roll,
// with its licence, in each language.
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include "menus/AboutMenu.h"
#include "platform/VideoLibraries.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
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
    // What SDL2 needs and opens itself, and the GL driver's own parts.
    {"libudev.", "libudev (systemd) - LGPL 2.1 or later"},
    {"libX11.", "X11 libraries (libX11, libXext, libXcursor, libXi, libXfixes, libXrandr, libXss) - MIT License"},
    {"libXext.", "X11 libraries (libX11, libXext, libXcursor, libXi, libXfixes, libXrandr, libXss) - MIT License"},
    {"libXcursor.", "X11 libraries (libX11, libXext, libXcursor, libXi, libXfixes, libXrandr, libXss) - MIT License"},
    {"libXi.", "X11 libraries (libX11, libXext, libXcursor, libXi, libXfixes, libXrandr, libXss) - MIT License"},
    {"libXfixes.", "X11 libraries (libX11, libXext, libXcursor, libXi, libXfixes, libXrandr, libXss) - MIT License"},
    {"libXrandr.", "X11 libraries (libX11, libXext, libXcursor, libXi, libXfixes, libXrandr, libXss) - MIT License"},
    {"libXss.", "X11 libraries (libX11, libXext, libXcursor, libXi, libXfixes, libXrandr, libXss) - MIT License"},
    {"libwayland-", "Wayland, libdecor, libxkbcommon, libdrm - MIT License"},
    {"libdecor-", "Wayland, libdecor, libxkbcommon, libdrm - MIT License"},
    {"libxkbcommon.", "Wayland, libdecor, libxkbcommon, libdrm - MIT License"},
    {"libdrm.", "Wayland, libdecor, libxkbcommon, libdrm - MIT License"},
    {"libasound.", "ALSA library (libasound) - LGPL 2.1 or later"},
    {"libpulse.", "PulseAudio client library (libpulse) - LGPL 2.1 or later"},
    {"libsamplerate.", "libsamplerate - BSD 2-Clause License"},
    {"libgbm.", "Mesa, libglvnd (EGL, OpenGL ES 1.1) - MIT License"},
    {"libEGL_mesa.", "Mesa, libglvnd (EGL, OpenGL ES 1.1) - MIT License"},
    {"swrast_dri.", "Mesa, libglvnd (EGL, OpenGL ES 1.1) - MIT License"},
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

// Adds the credit line of file (the game `uses` it: "is linked", "is loaded") to wanted; a failure when
// the table has none.
void AddCredit(const std::string& file, const Credit* table, size_t n, const char* uses,
               std::set<std::string>& wanted) {
    const char* line = CreditOf(file, table, n);
    EXPECT_NE(line, nullptr) << file << " " << uses << " but has no credit";
    if (line)
        wanted.insert(line);
}

// Every line of wanted stands on the roll of each language, which opens with the game's name.
void ExpectOnEveryRoll(const std::set<std::string>& wanted) {
    for (const char* language : {"en", "br", "fr", "de", "it", "sp", "cn"}) {
        SCOPED_TRACE(language);
        const std::vector<std::string> roll = RollLines(language);
        ASSERT_FALSE(roll.empty());
        EXPECT_EQ(roll.front(), "Eleven") << "the roll opens with the game's name";
        for (const std::string& line : wanted)
            EXPECT_NE(std::find(roll.begin(), roll.end(), line), roll.end()) << "no credit line \"" << line << "\"";
    }
}

// The library files a program needs, as the dynamic section of the file at path lists them.
std::set<std::string> NeededBy(const std::string& path) {
    std::string out;
    EXPECT_EQ(RunToolAt("readelf", "-d " + path, out), 0) << path;
    std::set<std::string> needed;
    const std::regex library(R"(\(NEEDED\)\s+Shared library: \[([^\]]+)\])");
    for (std::sregex_iterator it(out.begin(), out.end(), library), end; it != end; ++it)
        needed.insert((*it)[1]);
    return needed;
}

TEST(Credits, NameEveryLinkedLibraryAndEveryFontWithItsLicenceInEachLanguage) {
    // The libraries the game's program needs, as its dynamic section lists them.
    const std::set<std::string> needed = NeededBy(BuildPath("bin/eleven"));
    ASSERT_GE(needed.size(), 5u);
    std::set<std::string> wanted;
    for (const std::string& file : needed)
        AddCredit(file, kLibraries, std::size(kLibraries), "is linked", wanted);
    // The fonts the build's rules find.
    std::ifstream rules(std::string(CONTENT_DIR) + "/fonts/Fonts.cmake");
    std::stringstream text;
    text << rules.rdbuf();
    const std::string cmake = text.str();
    const std::regex font(R"(find_file\(\w+ ([\w.-]+\.tt[fc]) )");
    int fonts = 0;
    for (std::sregex_iterator it(cmake.begin(), cmake.end(), font), end; it != end; ++it, ++fonts)
        AddCredit((*it)[1], kFonts, std::size(kFonts), "is drawn from", wanted);
    EXPECT_GE(fonts, 2) << "no font found in the build's rules";
    ExpectOnEveryRoll(wanted);
}

// SDL2 brings system libraries of its own: those its dynamic section names, and those it opens itself
// while it starts (libudev), found as the libraries the headless game opens with dlopen (as the loader
// tells with LD_DEBUG) in a short run. Each is named on the roll with its licence, in each language; the
// GL driver's parts it opens count as Mesa.
TEST(Credits, NameTheSystemLibrariesSdlBringsWithTheirLicences) {
    std::string out;
    ASSERT_EQ(RunToolAt("ldd", BuildPath("bin/eleven"), out), 0);
    const std::regex sdl(R"((libSDL2-[^ ]*) => (/[^ ]+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(out, m, sdl)) << out;
    std::set<std::string> brought = NeededBy(m[2]);
    ASSERT_GE(brought.size(), 3u);

    TempDir dir("credits-run");
    const std::filesystem::path trace = dir.path() / "trace";
    std::filesystem::create_directories(trace);
    const std::string run =
        HeadlessPrefix() + NoLeakCheckPrefix() + "LD_DEBUG=files LD_DEBUG_OUTPUT=" + (trace / "ld").string() + " " +
        BuildPath("bin/eleven") + " --data-dir " + (dir.path() / "data").string() + " --skip-intro --frames 10";
    ASSERT_EQ(RunToolAt(run, "", out), 0);
    // "file=NAME [0];  dynamically loaded by ...", then "file=NAME [0];  generating link map" once found.
    const std::regex opened(R"(file=([^ ]+) \[0\];  dynamically loaded by)");
    const std::regex mapped(R"(file=([^ ]+) \[0\];  generating link map)");
    size_t dynamic = 0;
    for (const auto& file : std::filesystem::directory_iterator(trace)) {
        std::ifstream in(file.path());
        std::set<std::string> asked;
        for (std::string line; std::getline(in, line);) {
            if (std::regex_search(line, m, opened))
                asked.insert(m[1]);
            else if (std::regex_search(line, m, mapped) && asked.count(m[1])) {
                brought.insert(std::filesystem::path(std::string(m[1])).filename().string());
                ++dynamic;
            }
        }
    }
    ASSERT_GT(dynamic, 0u) << "the loader told of no library opened at run time";
    std::set<std::string> wanted;
    for (const std::string& file : brought)
        AddCredit(file, kLibraries, std::size(kLibraries), "is loaded", wanted);
    ExpectOnEveryRoll(wanted);
}

// The video libraries the intros load with dlopen (they are no NEEDED entry of the program): each is
// named on the roll with the licence of the build this system installs, which the copyright file of
// the package holding the library states (Debian's FFmpeg: LGPL 2.1 or later as written, but built with
// GPL parts, "so the resulting binaries are licensed under GPL v2+"; its extra flavour under GPL v3+).
constexpr const char* kVideoCredit = "FFmpeg (libavformat, libavcodec, libswscale, libavutil) - ";

// The installed package that holds the library file of this name (its versioned name, as the loader
// finds it); "" when none does. Asked of the package database rather than by loading the library, whose
// codecs keep allocations the leak check would report.
std::string PackageHolding(const std::string& soname) {
    std::string out;
    if (RunToolAt("dpkg-query", "-S '*/" + soname + "'", out) != 0)
        return "";
    // Lines "package:arch: /path".
    for (const std::string& line : OutputLines(out)) {
        const size_t path = line.find(": /");
        if (path == std::string::npos || line.size() < soname.size() + 1 ||
            line.compare(line.size() - soname.size() - 1, std::string::npos, "/" + soname) != 0)
            continue;
        return line.substr(0, line.find(':'));
    }
    return "";
}

// The licence a package's copyright file gives the binaries it installs, in the roll's words; "" when the
// file says nothing this test knows.
std::string BuildLicence(const std::string& package, const std::string& copyright) {
    if (copyright.find("Upstream-Name: FFmpeg") == std::string::npos)
        return "";
    if (package.find("-extra") != std::string::npos)
        return copyright.find("extra flavor is built") != std::string::npos ? "GPL 3 or later" : "";
    if (copyright.find("resulting binaries are licensed under GPL v2+") != std::string::npos)
        return "GPL 2 or later";
    return "LGPL 2.1 or later";
}

TEST(Credits, NameTheVideoLibrariesTheIntrosLoadWithTheLicenceOfTheSystemsBuild) {
    size_t count = 0;
    const char* const* names = VideoLibraries::Names(&count);
    ASSERT_EQ(count, 4u);
    std::set<std::string> licences;
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(names[i]);
        const std::string package = PackageHolding(names[i]);
        ASSERT_FALSE(package.empty()) << "no installed package holds it";
        std::ifstream in("/usr/share/doc/" + package + "/copyright");
        ASSERT_TRUE(in) << "the package " << package << " has no copyright file";
        std::stringstream text;
        text << in.rdbuf();
        const std::string licence = BuildLicence(package, text.str());
        ASSERT_FALSE(licence.empty()) << "the copyright file of " << package << " names no licence this test knows";
        licences.insert(licence);
        // The library's own name is on the credit line.
        const std::string base(names[i], std::string(names[i]).find(".so"));
        EXPECT_NE(std::string(kVideoCredit).find(base), std::string::npos) << base;
    }
    ASSERT_EQ(licences.size(), 1u) << "the four libraries of one build";
    const std::string line = kVideoCredit + *licences.begin();
    for (const char* language : {"en", "br", "fr", "de", "it", "sp", "cn"}) {
        SCOPED_TRACE(language);
        const std::vector<std::string> roll = RollLines(language);
        // Among the game's libraries, before the build tools' section, and no other FFmpeg line with
        // another licence (the tools that make the intros use the same libraries).
        const auto at = std::find(roll.begin(), roll.end(), line);
        ASSERT_NE(at, roll.end()) << "no credit line \"" << line << "\"";
        const auto glibc = std::find(roll.begin(), roll.end(), "GNU C Library - LGPL 2.1");
        ASSERT_NE(glibc, roll.end());
        EXPECT_LE(std::abs(std::distance(glibc, at)), 3) << "not among the game's libraries";
        for (const std::string& other : roll) {
            if (other.rfind("FFmpeg", 0) == 0) {
                EXPECT_EQ(other, line);
            }
        }
    }
}

} // namespace
