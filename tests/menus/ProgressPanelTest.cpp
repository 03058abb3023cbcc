// The game-mode menu's progress panel as the game draws it from a save: menu-script's screenshots with and
// without texts, the figures' glyphs cut apart and compared with each other.
#include "tests/support/BuildPaths.h"
#include "tests/menus/ScreenPicture.h"
#include "tests/support/DataFixture.h"
#include "tests/support/ToolRun.h"

#include "data/Tournament.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace {

// The glyphs of one text line: their ink (pixels the texts changed) cut out column-gap by column-gap.
struct Glyph {
    int left = 0, top = 0, width = 0, height = 0;
    std::vector<uint8_t> ink; // width x height, 1 where ink
};

// Whether two glyphs are drawn alike: the same size within a pixel and at most a tenth of their
// ink apart once their top-left corners meet.
bool Alike(const Glyph& a, const Glyph& b) {
    if (std::abs(a.width - b.width) > 1 || std::abs(a.height - b.height) > 1)
        return false;
    const int w = std::min(a.width, b.width), h = std::min(a.height, b.height);
    int differ = 0, inked = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint8_t pa = a.ink[static_cast<size_t>(y) * a.width + x], pb = b.ink[static_cast<size_t>(y) * b.width + x];
            differ += pa != pb;
            inked += pa | pb;
        }
    return inked > 0 && differ * 10 <= inked;
}

// The text lines in the columns x0..x1 of a frame: bands of rows with ink, split at empty rows, each
// cut into glyphs at empty columns.
std::vector<std::vector<Glyph>> TextLines(const ScreenPicture& full, const ScreenPicture& bare, int x0, int x1) {
    auto inkAt = [&](int x, int y) {
        const uint8_t* a = full.At(x, y);
        const uint8_t* b = bare.At(x, y);
        return std::max({std::abs(a[0] - b[0]), std::abs(a[1] - b[1]), std::abs(a[2] - b[2])}) > 48;
    };
    std::vector<std::vector<Glyph>> lines;
    int y = 60; // under the title bar
    while (y < full.height - 60) {
        auto rowInked = [&](int row) {
            for (int x = x0; x < x1; ++x)
                if (inkAt(x, row))
                    return true;
            return false;
        };
        if (!rowInked(y)) {
            ++y;
            continue;
        }
        const int top = y;
        while (y < full.height - 60 && rowInked(y))
            ++y;
        const int bottom = y; // one past
        std::vector<Glyph> glyphs;
        for (int x = x0; x < x1;) {
            auto columnInked = [&](int column) {
                for (int r = top; r < bottom; ++r)
                    if (inkAt(column, r))
                        return true;
                return false;
            };
            if (!columnInked(x)) {
                ++x;
                continue;
            }
            Glyph g;
            g.left = x;
            while (x < x1 && columnInked(x))
                ++x;
            g.width = x - g.left;
            // The glyph's own rows inside the line.
            int gTop = bottom, gBottom = top;
            for (int r = top; r < bottom; ++r)
                for (int c = g.left; c < x; ++c)
                    if (inkAt(c, r)) {
                        gTop = std::min(gTop, r);
                        gBottom = std::max(gBottom, r + 1);
                    }
            g.top = gTop;
            g.height = gBottom - gTop;
            g.ink.resize(static_cast<size_t>(g.width) * g.height);
            for (int r = 0; r < g.height; ++r)
                for (int c = 0; c < g.width; ++c)
                    g.ink[static_cast<size_t>(r) * g.width + c] = inkAt(g.left + c, g.top + r) ? 1 : 0;
            glyphs.push_back(std::move(g));
        }
        lines.push_back(std::move(glyphs));
    }
    return lines;
}

class ProgressPanelTool : public TournamentTest {
protected:
    // The menu as the game shows it over this test's save: the figure lines of the panel (the first,
    // third and fifth lines of the middle column, each above its caption).
    std::vector<std::vector<Glyph>> Figures(const std::string& name) {
        const std::string shot = (m_folder / name).string();
        std::ofstream(m_folder / "modes.txt") << "menu 11\nframes 20\nprint menu\ntexts off\nframes 1\nscreenshot "
                                              << shot << "-bare.png\ntexts on\nframes 1\nscreenshot " << shot << ".png\n";
        std::string out, err;
        EXPECT_EQ(RunToolSplit(NoLeakCheckPrefix() + MENU_SCRIPT,
                               "--data-dir " + m_folder.string() + " " + (m_folder / "modes.txt").string(), out, err),
                  0)
            << err;
        EXPECT_NE(out.find("menu=11\n"), std::string::npos) << out;
        const ScreenPicture full = ReadScreenPicture(shot + ".png"), bare = ReadScreenPicture(shot + "-bare.png");
        if (full.width != 1024 || bare.width != 1024 || full.height != 600 || bare.height != 600) {
            ADD_FAILURE() << "screenshots of " << full.width << "x" << full.height;
            return {};
        }
        // Between the two columns of mode buttons (each a quarter of the screen from its edge).
        const std::vector<std::vector<Glyph>> lines = TextLines(full, bare, 420, 604);
        if (lines.size() != 6) {
            ADD_FAILURE() << lines.size() << " text lines in the progress panel, not three figures and three captions";
            return {};
        }
        return {lines[0], lines[2], lines[4]};
    }
};

// A save with challenges 0-4 won (5 of 22: 22 %) and two trophies: the panel reads "22%", the replays
// "0" and the trophies "2", drawn in the figures' font (the trophies' 2 is the percentage's 2); a fresh
// save reads "0%", "0" and "0".
TEST_F(ProgressPanelTool, TheFiguresOfTheSaveAreDrawnOnThePanel) {
    const std::vector<std::vector<Glyph>> fresh = Figures("fresh");
    for (int n = 0; n < 22; ++n)
        m_t.SetChallengeResult(n, n < 5 ? 1 : -1);
    const STrophyInfo won = STrophyInfo::Make(true, 5, 0, 0);
    m_t.SetTrophy(3, won);
    m_t.SetTrophy(27, won);
    ASSERT_TRUE(m_t.Save());
    const std::vector<std::vector<Glyph>> saved = Figures("saved");
    ASSERT_EQ(fresh.size(), 3u);
    ASSERT_EQ(saved.size(), 3u);
    // Fresh: "0%", "0", "0".
    ASSERT_EQ(fresh[0].size(), 2u) << "the completion of a fresh save is not two glyphs";
    ASSERT_EQ(fresh[1].size(), 1u);
    ASSERT_EQ(fresh[2].size(), 1u);
    const Glyph& zero = fresh[1][0];
    EXPECT_TRUE(Alike(fresh[0][0], zero));
    EXPECT_TRUE(Alike(fresh[2][0], zero));
    const Glyph& percent = fresh[0][1];
    EXPECT_FALSE(Alike(percent, zero));
    // The save: "22%", "0", "2".
    ASSERT_EQ(saved[0].size(), 3u) << "the completion is not three glyphs";
    ASSERT_EQ(saved[1].size(), 1u);
    ASSERT_EQ(saved[2].size(), 1u);
    const Glyph& two = saved[0][0];
    EXPECT_TRUE(Alike(saved[0][1], two)) << "the completion's two digits differ";
    EXPECT_TRUE(Alike(saved[0][2], percent)) << "the completion does not end in the percent sign";
    EXPECT_FALSE(Alike(two, zero));
    EXPECT_TRUE(Alike(saved[1][0], zero)) << "the replays are not 0";
    EXPECT_TRUE(Alike(saved[2][0], two)) << "the trophies are not 2";
}

} // namespace
