// The friendly team choice's ability charts drawn for real at 1024x600: the side being chosen shows its
// chart between the two team panels, as large as its ratings make it; once the home side is chosen its
// chart stays behind the away side's, each in its own colour; the eight ability names stand round them.
#include "tests/menus/MenuPixelSurface.h"

#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/DataBaseRecords.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/font/FontTexts.h"
#include "engine/sprite/Sprite.h"
#include "match/NewMatchInfo.h"
#include "menus/MatchSetupMenus.h"
#include "menus/MenuFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <vector>

namespace {

constexpr int kCursor = 2, kHome = 0;

// Orange (the chart behind) and yellow (the chart in front), whatever the border texture's shading.
bool Orange(Rgb c) { return c.r >= 90 && c.g >= c.r * 3 / 10 && c.g <= c.r * 7 / 10 && c.b <= c.r * 3 / 10; }
bool Yellow(Rgb c) { return c.r >= 90 && c.g >= c.r * 8 / 10 && c.b <= c.r * 4 / 10; }

int Sign(int v) { return v > 0 ? 1 : v < 0 ? -1 : 0; }

// The team whose seven ratings add up to the most (strong) or the least (weak).
int TeamByRatings(bool strongest) {
    int best = -1, bestSum = 0;
    for (int t = 0; t <= NewMatchInfo::kTeamIdMax; ++t) {
        _TeamDataBase r{};
        CDataBase::LoadTeamInfo(t, &r);
        if (r.playerCount == 0)
            continue;
        int sum = 0;
        for (uint8_t v : r.values5to11)
            sum += v;
        if (best < 0 || (strongest ? sum > bestSum : sum < bestSum)) {
            best = t;
            bestSum = sum;
        }
    }
    return best;
}

class TeamChartPixels : public MenuPixelSurface {
protected:
    void RegisterMenus() override { RegisterMatchSetupMenus(); }
    CTeamSelectionMenu* Enter() {
        m_menus->ChangeMenu(4, 0);
        Frame();
        return static_cast<CTeamSelectionMenu*>(m_menus->GetMenu(4));
    }
    // The chart's centre on the screen: between the two team panels, halfway down their band.
    void Centre(int& cx, int& cy) const {
        int px = 0, py = 0, w = 0, h = 0;
        m_menus->GetReferencePoint(4, 0, px, py);
        m_menus->GetReferencePoint(4, 1, w, h);
        cx = static_cast<int>(static_cast<float>(GL_VIEWPORT_WIDTH) / SCALE_LEVEL_X) / 2;
        cy = py + h / 2;
    }
    // The screen point a fraction f of the way from the centre to corner k of the chart.
    void Along(const COctagon& chart, int k, float f, int& x, int& y) const {
        int cx = 0, cy = 0;
        Centre(cx, cy);
        x = cx + static_cast<int>(std::lround(chart.m_corners[k].x * SCALE_LEVEL_BG_X * f));
        y = cy + static_cast<int>(std::lround(chart.m_corners[k].y * SCALE_LEVEL_BG_Y * f));
    }
    // The share of a 3 x 3 square round (x, y) that passes the colour test.
    template <class Test>
    double Share(int x, int y, Test test) const {
        int hits = 0;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                hits += test(At(x + dx, y + dy));
        return hits / 9.0;
    }
    void SetTeams(int home, int cursor) {
        m_menus->m_teamInfo[kHome].team = home;
        m_menus->m_teamInfo[kCursor].team = cursor;
    }
};

TEST_F(TeamChartPixels, TheChosenSidesChartFollowsItsRatings) {
    CTeamSelectionMenu* menu = Enter();
    ASSERT_NE(menu, nullptr);
    const int strong = TeamByRatings(true), weak = TeamByRatings(false);
    ASSERT_GE(strong, 0);
    ASSERT_NE(strong, weak);
    const struct {
        const char* name;
        int team;
    } cases[] = {{"strong side", strong}, {"weak side", weak}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        menu->m_iSelectState = 0;
        SetTeams(-1, c.team);
        Frame();
        ReadFrame();
        const COctagon* chart = menu->ChartOf(kCursor);
        ASSERT_NE(chart, nullptr);
        // Inside along every corner's spoke the chart's orange; past each corner none of it.
        for (int k = 0; k < COctagon::kValues; ++k) {
            SCOPED_TRACE(k);
            int x = 0, y = 0;
            Along(*chart, k, 0.6f, x, y);
            EXPECT_GT(Share(x, y, Orange), 0.6) << Describe(At(x, y));
            Along(*chart, k, 1.0f, x, y);
            const int ox = x + Sign(chart->m_corners[k].x) * 6, oy = y + Sign(chart->m_corners[k].y) * 6;
            EXPECT_LT(Share(ox, oy, Orange), 0.2) << Describe(At(ox, oy));
        }
    }
    // The strong side's chart reaches further than the weak side's along most spokes.
    menu->m_iSelectState = 0;
    SetTeams(-1, strong);
    Frame();
    COctagon big = *menu->ChartOf(kCursor);
    SetTeams(-1, weak);
    Frame();
    COctagon small = *menu->ChartOf(kCursor);
    int further = 0;
    for (int k = 0; k < COctagon::kValues; ++k)
        further += std::abs(big.m_corners[k].x) + std::abs(big.m_corners[k].y) >
                   std::abs(small.m_corners[k].x) + std::abs(small.m_corners[k].y);
    EXPECT_GE(further, 5);
}

TEST_F(TeamChartPixels, OnceTheHomeSideIsChosenItsChartStaysBehindTheAwaySides) {
    CTeamSelectionMenu* menu = Enter();
    ASSERT_NE(menu, nullptr);
    const int strong = TeamByRatings(true), weak = TeamByRatings(false);
    menu->m_iSelectState = 1;
    SetTeams(strong, weak);
    Frame();
    ReadFrame();
    const COctagon* home = menu->ChartOf(kHome);
    const COctagon* away = menu->ChartOf(kCursor);
    ASSERT_NE(home, nullptr);
    ASSERT_NE(away, nullptr);
    int orangeOutside = 0, spokes = 0;
    for (int k = 0; k < COctagon::kValues; ++k) {
        SCOPED_TRACE(k);
        int x = 0, y = 0;
        Along(*away, k, 0.5f, x, y);
        EXPECT_GT(Share(x, y, Yellow), 0.6) << "the side being chosen in front: " << Describe(At(x, y));
        // Where the home chart reaches well past the away one, its orange shows.
        const auto reach = [](const COctagon& c, int i) {
            return std::abs(c.m_corners[i].x) + std::abs(c.m_corners[i].y);
        };
        if (reach(*home, k) < reach(*away, k) + 8)
            continue;
        ++spokes;
        Along(*home, k, 0.5f + 0.5f * static_cast<float>(reach(*away, k)) / static_cast<float>(reach(*home, k)), x,
              y);
        orangeOutside += Share(x, y, Orange) > 0.6;
    }
    ASSERT_GT(spokes, 0) << "the strong side's chart is larger somewhere";
    EXPECT_EQ(orangeOutside, spokes);
}

// The eight ability names stand round the charts in every language: each on its own side of the plate,
// none over the largest chart, none on the plate's rim (the up and down ones lay across it), none outside
// the team panels' band.
TEST_F(TeamChartPixels, TheAbilityNamesStandRoundTheChartsInsideTheirBand) {
    CTeamSelectionMenu* menu = Enter();
    ASSERT_NE(menu, nullptr);
    ASprite* ui = m_menus->GetMenuSprite(MENU_SPRITE_INTERFACE);
    ASSERT_NE(ui, nullptr);
    const int radius = ui->GetFrameHeight(8) / 2;
    int px = 0, py = 0, w = 0, h = 0;
    m_menus->GetReferencePoint(4, 0, px, py);
    m_menus->GetReferencePoint(4, 1, w, h);
    int cx = 0, cy = 0;
    Centre(cx, cy);
    // The largest chart (every rating 99): how far its corners reach from the middle, in pixels.
    COctagon largest;
    int best[COctagon::kValues];
    std::fill(std::begin(best), std::end(best), 99);
    largest.Init(best, CTeamSelectionMenu::kChartScale);
    int reach = 0;
    for (int k = 0; k < COctagon::kValues; ++k)
        reach = std::max(reach, static_cast<int>(std::hypot(largest.m_corners[k].x * SCALE_LEVEL_BG_X,
                                                            largest.m_corners[k].y * SCALE_LEVEL_BG_Y)));
    ASSERT_LT(reach, radius - 3) << "the largest chart reaches the plate's rim";
    menu->m_iSelectState = 1;
    SetTeams(TeamByRatings(true), TeamByRatings(false));
    const int language = m_game->m_languageIndex;
    // What the fonts draw: the frame with texts against the same frame without them.
    std::vector<uint8_t> with, without;
    auto capture = [&](std::vector<uint8_t>& into) {
        Frame();
        ReadFrame();
        into = m_pixels;
    };
    auto text = [&](int x, int y) { return Differs(with, without, x, y); };
    for (int lang = 0; lang < 7; ++lang) {
        SCOPED_TRACE(lang);
        m_game->m_languageIndex = lang;
        StringInGame::Load(lang);
        if (lang == CFont::kLanguageChinese)
            CFont::LoadFontCS(); // as the options menu does when Chinese is chosen
        capture(with);
        FontTexts::SetShown(false);
        capture(without);
        FontTexts::SetShown(true);
        for (int k = 0; k < COctagon::kValues; ++k) {
            SCOPED_TRACE(k);
            int dx = 0, dy = 0, anchor = 0;
            CTeamSelectionMenu::LabelPlace(k, radius, dx, dy, anchor);
            // A box on the name's side of its anchor point.
            const int bw = 70, bh = 14;
            int x0 = cx + dx - bw / 2;
            if (anchor & CGraphics::kRight)
                x0 = cx + dx - bw;
            else if (!(anchor & CGraphics::kHCenter))
                x0 = cx + dx;
            int inked = 0;
            for (int y = cy + dy - bh / 2; y < cy + dy + bh / 2; ++y)
                for (int x = x0; x < x0 + bw; ++x)
                    inked += text(x, y);
            EXPECT_GE(inked, 25) << "the name is drawn by its corner";
        }
        // Nothing of the names over the largest chart or on the plate's rim (its last 5 pixels and 1
        // beyond), nor above or below the band (short of the title's and the group bar's texts).
        int overChart = 0, onRim = 0, outside = 0;
        for (int y = py - 12; y < py + h + 12; ++y)
            for (int x = cx - 200; x < cx + 200; ++x) {
                if (!text(x, y))
                    continue;
                const int ex = x - cx, ey = y - cy, d2 = ex * ex + ey * ey;
                overChart += d2 < (reach + 4) * (reach + 4);
                onRim += d2 >= (radius - 5) * (radius - 5) && d2 < (radius + 1) * (radius + 1);
                outside += y < py || y >= py + h;
            }
        EXPECT_EQ(overChart, 0);
        EXPECT_EQ(onRim, 0) << "names on the plate's rim";
        EXPECT_EQ(outside, 0);
    }
    CFont::FreeFontCS();
    m_game->m_languageIndex = language;
    StringInGame::Load(0);
}

} // namespace
