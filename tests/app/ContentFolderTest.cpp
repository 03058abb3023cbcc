// Where the game looks for its content without --assets: the installed layout before the build tree
// before the build's own folder, and only a folder with something in it counts.
#include "app/ContentFolder.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

namespace fs = std::filesystem;

TEST(ContentFolder, CandidatesInOrder) {
    // The first two candidates come from the folder above the program's own: /usr/local/bin/eleven
    // gives /usr/local, then share/eleven and assets under it. In the second row that assets
    // folder is the build folder too and is listed once. The third row needs the ".." resolved
    // before comparing, or /opt/x/assets would appear twice. Without a program path only the build
    // folder is left.
    const struct {
        const char* exe;
        const char* build;
        std::vector<fs::path> expected;
    } cases[] = {
        {"/usr/local/bin/eleven", "/src/build/assets",
         {"/usr/local/share/eleven", "/usr/local/assets", "/src/build/assets"}},
        {"/src/build/bin/eleven", "/src/build/assets", {"/src/build/share/eleven", "/src/build/assets"}},
        {"/opt/x/bin/../bin/eleven", "/opt/x/bin/../assets", {"/opt/x/share/eleven", "/opt/x/assets"}},
        {"", "/src/build/assets", {"/src/build/assets"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContentFolderCandidates(c.exe, c.build), c.expected) << c.exe;
}

TEST(ContentFolder, TheFirstFolderHoldingSomethingWins) {
    TempDir dir("content");
    const fs::path& root = dir.path();
    fs::create_directories(root / "empty");
    fs::create_directories(root / "full");
    fs::create_directories(root / "other");
    // The unnamed stream closes at the end of the statement, so the byte is on disk before the
    // search runs.
    std::ofstream(root / "full" / "res.pak") << "x";
    std::ofstream(root / "other" / "res.pak") << "x";
    std::ofstream(root / "file") << "x";
    // In the first row a missing folder, an empty one and a plain file are passed over, and "full"
    // beats "other" by standing earlier. The second row swaps the two, so the list's order
    // decides. When nothing qualifies the result is an empty path.
    const struct {
        std::vector<fs::path> candidates;
        fs::path found;
    } cases[] = {
        {{root / "missing", root / "empty", root / "file", root / "full", root / "other"}, root / "full"},
        {{root / "other", root / "full"}, root / "other"},
        {{root / "missing", root / "empty", root / "file"}, {}},
        {{}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FindContentFolder(c.candidates), c.found);
}
