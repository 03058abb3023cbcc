// The strategy and editor pages in the real game through menu-script: the pictures of the formation
// page with and without its drop-down, the positions and the tactics pages; the editor's save read
// back by a second run and the reset that undoes it.
#include "tests/support/BuildPaths.h"
#include "tests/menus/ScreenPicture.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

int StrategyScreensSX(int v) { return v * 1024 / 480; }
int StrategyScreensSY(int v) { return v * 600 / 320; }

bool StrategyScreensGold(const uint8_t* p) { return p[0] > 170 && p[1] > 100 && p[2] < 110; }
bool StrategyScreensNavy(const uint8_t* p) { return p[2] > p[0] + 30; }
bool Grass(const uint8_t* p) { return p[1] > p[0] + 25 && p[1] > p[2] + 25; }

// The integer after "key=" on the first or last line that starts with it; -1 when none.
int StrategyScreensValue(const std::string& out, const std::string& key, bool last = true) {
    int value = -1;
    for (const std::string& line : OutputLines(out))
        if (line.rfind(key + "=", 0) == 0) {
            value = std::atoi(line.c_str() + key.size() + 1);
            if (!last)
                break;
        }
    return value;
}
int LastValue(const std::string& out, const std::string& key) { return StrategyScreensValue(out, key); }

const char kToOverview[] = "tap 200 100\nframes 40\ntap 200 100\nframes 40\ntap 200 100\nframes 10\nkey ok\n"
                           "frames 10\nkey ok\nframes 10\nkey down\nframes 20\nkey ok\nframes 10\nkey up\nkey ok\n"
                           "frames 10\n";

TEST(StrategyScreens, TheFormationPositionsAndTacticsPagesAsDrawn) {
    TempDir dir("strategy-screens");
    const std::string d = dir.path().string();
    std::ofstream(dir / "shots.txt") << kToOverview << "tap 700 480\nframes 20\nprint menu\n"
                                     << "screenshot " << d << "/formation.png\n"
                                     << "key right\nframes 20\nscreenshot " << d << "/dropdown.png\n"
                                     << "key left\nframes 20\nkey nextpage\nframes 10\n"
                                     << "screenshot " << d << "/tuning.png\n"
                                     << "key nextpage\nframes 10\nscreenshot " << d << "/tactics.png\n";
    std::string out, err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, "--data-dir " + d + "/data " + d + "/shots.txt", out, err),
              0)
        << err;
    const int group = LastValue(out, "group");
    ASSERT_GE(group, 0) << out;

    // The chosen group's row is lit, the others plain; the preview's pitch shows on the right.
    const ScreenPicture formation = ReadScreenPicture(d + "/formation.png");
    ASSERT_EQ(formation.width, 1024);
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        const uint8_t* p = formation.At(StrategyScreensSX(18) + 12, StrategyScreensSY(84 + 24 * row + 11));
        if (row == group)
            EXPECT_TRUE(StrategyScreensGold(p)) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
        else
            EXPECT_TRUE(StrategyScreensNavy(p)) << int(p[0]) << "," << int(p[1]) << "," << int(p[2]);
    }
    int grass = 0;
    for (int y = StrategyScreensSY(60); y < StrategyScreensSY(250); y += 4)
        for (int x = StrategyScreensSX(320); x < StrategyScreensSX(450); x += 4)
            grass += Grass(formation.At(x, y));
    EXPECT_GT(grass, 400) << "the preview's pitch";

    // The drop-down: the chosen group at the top, the dark box over the other rows.
    const ScreenPicture dropdown = ReadScreenPicture(d + "/dropdown.png");
    EXPECT_TRUE(StrategyScreensGold(dropdown.At(StrategyScreensSX(18) + 12, StrategyScreensSY(84 + 11))));
    int darker = 0, samples = 0;
    for (int y = StrategyScreensSY(112); y < StrategyScreensSY(230); y += 6)
        for (int x = StrategyScreensSX(20); x < StrategyScreensSX(44); x += 6, ++samples) {
            const uint8_t* a = dropdown.At(x, y);
            const uint8_t* b = formation.At(x, y);
            darker += a[0] + a[1] + a[2] + 30 < b[0] + b[1] + b[2];
        }
    EXPECT_GT(darker * 2, samples) << "the box darkens the rows under it";

    // The positions page: the pitch seen from above, ten markers on it.
    const ScreenPicture tuning = ReadScreenPicture(d + "/tuning.png");
    EXPECT_TRUE(Grass(tuning.At(StrategyScreensSX(80 + 40), StrategyScreensSY(96 + 40))));
    int marks = 0;
    for (int y = StrategyScreensSY(100); y < StrategyScreensSY(282); y += 2)
        for (int x = StrategyScreensSX(84); x < StrategyScreensSX(368); x += 2) {
            const uint8_t* p = tuning.At(x, y);
            const bool white = p[0] > 200 && p[1] > 200 && p[2] > 200;
            marks += !Grass(p) && !white;
        }
    EXPECT_GT(marks, 10 * 40) << "the markers stand on the pitch";

    // The tactics page: the focused first row lit, the others plain.
    const ScreenPicture tactics = ReadScreenPicture(d + "/tactics.png");
    EXPECT_TRUE(StrategyScreensGold(tactics.At(StrategyScreensSX(18) + 12, StrategyScreensSY(88 + 15))));
    for (int row = 1; row < 5; ++row)
        EXPECT_TRUE(StrategyScreensNavy(tactics.At(StrategyScreensSX(18) + 12, StrategyScreensSY(88 + 38 * row + 15))))
            << row;
}

// The preview of the formation and tactics pages, the match's (6, 10) and the editor's (72, 73): the
// ten outfield players' marks and no keeper's; on the tactics page the offside trap's flag in the
// keeper's place while its row is chosen (the friendly's side plays the trap), the mentality's badge
// in the pitch's top left corner while that row is (the first, where both tactics pages open).
TEST(StrategyScreens, EveryFormationAndTacticsPreviewShowsTheTenOutfieldPlayers) {
    TempDir dir("strategy-previews");
    const std::string d = dir.path().string();
    std::ofstream(dir / "shots.txt") << kToOverview << "tap 700 480\nframes 20\nprint menu\n"
                                     << "screenshot " << d << "/6.png\n"
                                     << "key prevpage\nframes 10\nprint menu\nscreenshot " << d << "/10.png\n"
                                     << "key up\nframes 5\nscreenshot " << d << "/10-trap.png\n"
                                     << "menu 16 39\nframes 10\ntap 950 570\nframes 10\nprint menu\n"
                                     << "screenshot " << d << "/72.png\n"
                                     << "key prevpage\nframes 10\nprint menu\nscreenshot " << d << "/73.png\n";
    std::string out, err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, "--data-dir " + d + "/data " + d + "/shots.txt", out, err),
              0)
        << err;
    std::vector<int> shown;
    for (const std::string& line : OutputLines(out))
        if (line.rfind("menu=", 0) == 0)
            shown.push_back(std::atoi(line.c_str() + 5));
    ASSERT_EQ(shown, (std::vector<int>{6, 10, 72, 73})) << out;

    // The small pitch: 320 x 400 pixels from (308, 44) design units; its own goal area the bottom
    // 72 rows, 160 pixels wide in the middle.
    const int px = StrategyScreensSX(308), py = StrategyScreensSY(44);
    auto near = [](const uint8_t* p, int r, int g, int b) {
        return std::abs(p[0] - r) + std::abs(p[1] - g) + std::abs(p[2] - b) < 60;
    };
    auto keeper = [&](const uint8_t* p) { return near(p, 250, 160, 30); };
    auto outfield = [&](const uint8_t* p) {
        return near(p, 60, 110, 240) || near(p, 170, 80, 220) || near(p, 230, 50, 50);
    };
    auto yellow = [](const uint8_t* p) { return p[0] > 200 && p[1] > 170 && p[2] < 90; };
    for (const char* page : {"6", "10", "10-trap", "72", "73"}) {
        SCOPED_TRACE(page);
        const ScreenPicture shot = ReadScreenPicture(d + "/" + page + ".png");
        ASSERT_EQ(shot.width, 1024);
        // The marks: blobs of the outfield lines' colours, found by filling.
        std::vector<uint8_t> seen(320 * 400, 0);
        int marks = 0, keeperPixels = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 320; ++x) {
                keeperPixels += keeper(shot.At(px + x, py + y));
                if (seen[y * 320 + x] || !outfield(shot.At(px + x, py + y)))
                    continue;
                int size = 0;
                std::vector<std::pair<int, int>> todo{{x, y}};
                seen[y * 320 + x] = 1;
                while (!todo.empty()) {
                    const auto [cx, cy] = todo.back();
                    todo.pop_back();
                    ++size;
                    const int steps[4][2] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}};
                    for (const auto& step : steps) {
                        const int nx = cx + step[0], ny = cy + step[1];
                        if (nx < 0 || ny < 0 || nx >= 320 || ny >= 400 || seen[ny * 320 + nx] ||
                            !outfield(shot.At(px + nx, py + ny)))
                            continue;
                        seen[ny * 320 + nx] = 1;
                        todo.emplace_back(nx, ny);
                    }
                }
                marks += size >= 200;
            }
        EXPECT_EQ(marks, 10) << "outfield marks";
        // A keeper's mark is some 450 pixels of its orange; the flag's red running into its yellow a few.
        EXPECT_LT(keeperPixels, 40) << "the keeper's mark";
        int flag = 0;
        for (int y = py + 328; y < py + 390; ++y)
            for (int x = px + 80; x < px + 240; ++x)
                flag += yellow(shot.At(x, y));
        if (std::string(page) == "10-trap") {
            EXPECT_GE(flag, 100) << "the flag in the keeper's place";
        } else {
            EXPECT_LT(flag, 5) << "a flag";
        }
        // The badge's disc left of its middle: deep blue to red, never the pitch's green.
        const uint8_t* badge = shot.At(px + 30 - 11, py + 30);
        const bool disc = badge[1] + 40 < std::max(badge[0], badge[2]);
        const bool mentalityRow = std::string(page) == "10" || std::string(page) == "73";
        EXPECT_EQ(disc, mentalityRow) << int(badge[0]) << "," << int(badge[1]) << "," << int(badge[2]);
    }
}

// The editor's formation is saved at once: a second run reads it back; the reset question's yes
// undoes it, and a third run finds the database's own formation again.
TEST(StrategyScreens, TheEditorsSaveLastsAndTheResetUndoesIt) {
    TempDir dir("strategy-editor");
    const std::string d = dir.path().string();
    const std::string open = "menu 16 39\nframes 10\ntap 950 570\nframes 10\nprint menu\n";
    std::ofstream(dir / "edit.txt") << open << "key down\nframes 5\nprint menu\nkey ok\nframes 10\n";
    std::ofstream(dir / "read.txt") << open;
    // The list's seventh item: the reset question, and its yes.
    std::string reset = open + "menu 69\nframes 5\n";
    for (int i = 0; i < 7; ++i)
        reset += "key down\n";
    std::ofstream(dir / "reset.txt") << reset << "key ok\nframes 15\nkey down\nkey ok\nframes 10\n";
    std::string out, err;
    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, "--data-dir " + d + "/data " + d + "/edit.txt", out, err),
              0)
        << err;
    ASSERT_NE(out.find("menu 72 -> 16 mode 39"), std::string::npos) << out;
    const int original = StrategyScreensValue(out, "edit_formation", false);
    const int edited = LastValue(out, "edit_formation");
    ASSERT_GE(original, 0) << out;
    ASSERT_NE(edited, original);

    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, "--data-dir " + d + "/data " + d + "/reset.txt", out, err),
              0)
        << err;
    EXPECT_EQ(LastValue(out, "edit_formation"), edited) << "the saved formation after a reload";
    EXPECT_NE(out.find("menu 78 -> 111"), std::string::npos) << out;

    ASSERT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT, "--data-dir " + d + "/data " + d + "/read.txt", out, err),
              0)
        << err;
    EXPECT_EQ(LastValue(out, "edit_formation"), original) << "the database's own formation after the reset";
}

} // namespace
