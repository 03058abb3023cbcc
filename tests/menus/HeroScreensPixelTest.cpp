// The creation screens drawn for real at 1024x600: the looks' value and turn arrows and the league
// carousel's arrows and title plate from the menus' own frames, and the offering club's squad view:
// the formation on the small pitch inside the right-hand panel with every one of the eleven marks where
// the formation puts him, the rows' condition signs, and, toggled, the member's card in the pitch's place;
// and the club career's transfer list with the money sign after every value; promotion's rows of clubs
// outside the database drawn empty.
#include "tests/menus/MenuPixelSurface.h"

#include "career/BecomeLegend.h"
#include "career/CareerMenus.h"
#include "career/CareerRulers.h"
#include "career/HeroLookMenus.h"
#include "career/HeroOfferMenus.h"
#include "career/SeasonEndMenus.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/sprite/Sprite.h"
#include "match/Team.h"
#include "menus/FormationPreview.h"
#include "menus/MenuFactory.h"
#include "tools/competition/HeroRun.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

int HeroScreensPixelSX(int v) { return static_cast<int>(static_cast<float>(v) * SCALE_LEVEL_BG_X); }
int HeroScreensPixelSY(int v) { return static_cast<int>(static_cast<float>(v) * SCALE_LEVEL_BG_Y); }

constexpr int kOfferedClub = 88; // a first-division club of the fifth country's league
// Where the view puts the formation, in menu units, and the two greens of the small pitch's stripes.
constexpr int kPitchX = 284, kPitchY = 47;
constexpr Rgb kStripe{40, 125, 50}, kMownStripe{52, 145, 62};

class HeroScreenPixels : public MenuPixelSurface {
protected:
    void RegisterMenus() override { RegisterCareerMenus(); }
    void SetUp() override {
        MenuPixelSurface::SetUp();
        m_t = m_game->GetTournament();
        ASSERT_NE(m_t, nullptr);
        m_t->SaveStartUpCheck();
        m_t->EnterTournament(CBecomeLegend::kType);
        ASSERT_TRUE(m_t->NewTournament());
        CBecomeLegend* career = GetBecomeLegend();
        ASSERT_NE(career, nullptr);
        HeroRun::RegisterHero(*career, 5);
        career->ChooseLeague(5);
        career->SetOfferedClub(0, kOfferedClub);
    }
    void TearDown() override {
        if (m_t)
            m_t->ExitTournament();
        GameSurface::TearDown();
    }
    template <class Menu> Menu* Enter(int id, int from, int mode) {
        m_menus->m_currentMenu = from;
        m_menus->m_nMode = mode;
        m_menus->ChangeMenu(id, 0);
        for (int i = 0; i < 3; ++i)
            Frame();
        return dynamic_cast<Menu*>(m_menus->GetCurrentMenu());
    }
    // The gold pixels of the value arrow (22 x 32) drawn at (x, y), or mirrored, reaching left of x.
    int GoldArrow(int x, int y, bool mirrored) const {
        int gold = 0;
        const int left = mirrored ? x - 22 : x;
        for (int py = y; py < y + 32; ++py)
            for (int px = left; px < left + 22; ++px) {
                const Rgb c = At(px, py);
                gold += c.r > 200 && c.g > 150 && c.g < c.r && c.b < 140;
            }
        return gold;
    }
    // The share of a region's pixels in either of the small pitch's greens.
    double PitchGreen(PixelRect r) const {
        int hits = 0;
        for (int y = r.y; y < r.y + r.h; ++y)
            for (int x = r.x; x < r.x + r.w; ++x) {
                const Rgb c = At(x, y);
                hits += Near(c, kStripe, 12) || Near(c, kMownStripe, 12);
            }
        return static_cast<double>(hits) / (r.w * r.h);
    }
    // The small pitch's grass between its touchlines and goal areas, in screen pixels.
    PixelRect Grass() const {
        ASprite* parts = m_menus->GetMenuSprite(MENU_SPRITE_SETTINGS2);
        const int w = parts ? parts->GetFrameWidth(CFormationPreview::kPitchFrame) : 320;
        const int h = parts ? parts->GetFrameHeight(CFormationPreview::kPitchFrame) : 400;
        return {HeroScreensPixelSX(kPitchX) + w / 10, HeroScreensPixelSY(kPitchY) + h / 5, w * 8 / 10, h * 3 / 5};
    }
    CTournament* m_t = nullptr;
};

} // namespace

// The focused row of the looks carries the value arrows beside its value, and beside the hero stand the
// turn arrows; with the position row focused the picker takes the turn arrows' place.
TEST_F(HeroScreenPixels, TheLooksDrawTheGoldValueAndTurnArrows) {
    auto* looks = Enter<CBALPlayerStyleMenu>(91, 127, 20);
    ASSERT_NE(looks, nullptr);
    ASSERT_EQ(looks->m_nFocus, 0);
    ReadFrame();
    const int rowTop = HeroScreensPixelSY(44);
    EXPECT_GT(GoldArrow(HeroScreensPixelSX(147), rowTop + HeroScreensPixelSY(4), false), 80)
        << "the focused row's left arrow";
    EXPECT_GT(GoldArrow(HeroScreensPixelSX(281), rowTop + HeroScreensPixelSY(4), true), 80)
        << "the focused row's right arrow";
    EXPECT_LT(GoldArrow(HeroScreensPixelSX(147), rowTop + HeroScreensPixelSY(26) + HeroScreensPixelSY(4), false), 10)
        << "an unfocused row has none";
    EXPECT_GT(GoldArrow(HeroScreensPixelSX(311), HeroScreensPixelSY(145), false), 80) << "the left turn arrow";
    EXPECT_GT(GoldArrow(HeroScreensPixelSX(465), HeroScreensPixelSY(145), true), 80) << "the right turn arrow";

    looks->m_nFocus = CBALPlayerStyleMenu::kPosition;
    Frame();
    ReadFrame();
    EXPECT_LT(GoldArrow(HeroScreensPixelSX(465), HeroScreensPixelSY(145), true), 10)
        << "no turn arrows over the picker";
}

// The league carousel has an arrow at either end and the league's panel its gold-lined title plate.
TEST_F(HeroScreenPixels, TheLeagueCarouselHasItsArrowsAndThePanelItsPlate) {
    ASSERT_NE((Enter<CBALLeagueSelectionMenu>(93, 92, 21)), nullptr);
    ReadFrame();
    EXPECT_GT(GoldArrow(HeroScreensPixelSX(10), HeroScreensPixelSY(60), false), 80) << "the left arrow";
    EXPECT_GT(GoldArrow(HeroScreensPixelSX(473), HeroScreensPixelSY(60), true), 80) << "the right arrow";
    // The plate, centred, 768 wide: its upper gold line 2-5 pixels under its top.
    const int line = HeroScreensPixelSY(110) + HeroScreensPixelSY(2) - 18 + 3;
    int gold = 0;
    for (int x = 512 - 300; x < 512 + 300; ++x) {
        const Rgb c = At(x, line);
        gold += c.r > 200 && c.g > 150 && c.b < 100;
    }
    EXPECT_GT(gold, 500) << "the plate's gold line";
}

TEST_F(HeroScreenPixels, TheFormationFillsTheRightPanelWithItsElevenMarksAndTheToggleShowsTheCard) {
    CBaLViewOfferMenu* view = Enter<CBaLViewOfferMenu>(105, 94, 51);
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->m_team, kOfferedClub);
    ASSERT_TRUE(view->m_formationView);
    ASSERT_NE(view->m_pFormation, nullptr);
    ASSERT_NE(m_menus->GetMenuSprite(MENU_SPRITE_SETTINGS2), nullptr) << "the squad parts sprite is loaded";
    ReadFrame();

    // The small pitch inside the right-hand panel (272-472 x 40-285), and none of it over the list.
    const PixelRect grass = Grass();
    ASSERT_GE(grass.x, HeroScreensPixelSX(272));
    ASSERT_LE(grass.x + grass.w, HeroScreensPixelSX(472));
    EXPECT_GT(PitchGreen(grass), 0.5) << Describe(Average(grass));
    EXPECT_LT(
        PitchGreen({HeroScreensPixelSX(10), HeroScreensPixelSY(70), HeroScreensPixelSX(250), HeroScreensPixelSY(200)}),
        0.02)
        << "pitch green over the squad list";

    // Each of the eleven at his formation point: a coloured mark, not the grass around it.
    for (int slot = 0; slot < CTeam::kPlayers; ++slot) {
        SCOPED_TRACE(slot);
        int ux = 0, uy = 0;
        ASSERT_TRUE(view->m_pFormation->MarkPoint(kPitchX, kPitchY, slot, true, ux, uy));
        const PixelRect mark{HeroScreensPixelSX(ux) - 3, HeroScreensPixelSY(uy) - 3, 6, 6};
        ASSERT_GE(mark.x, grass.x - grass.w / 8);
        ASSERT_LE(mark.x, grass.x + grass.w + grass.w / 8);
        const Rgb c = Average(mark);
        EXPECT_LT(PitchGreen(mark), 0.2) << Describe(c);
        EXPECT_TRUE(c.r > c.g + 30 || c.b > c.g + 30) << "a mark's colour, not grass or a line: " << Describe(c);
    }

    // Every row of the list shows its condition sign (a green heart) between the name and the figure.
    for (int r = 0; r < 9; ++r) {
        SCOPED_TRACE(r);
        const PixelRect sign{HeroScreensPixelSX(20 + 158), HeroScreensPixelSY(70 + 19 * r + 9) - 8,
                             HeroScreensPixelSX(10), 16};
        int green = 0;
        for (int y = sign.y; y < sign.y + sign.h; ++y)
            for (int x = sign.x; x < sign.x + sign.w; ++x) {
                const Rgb c = At(x, y);
                green += c.g > 150 && c.g > c.r + 60 && c.g > c.b + 60;
            }
        EXPECT_GT(green, 40) << Describe(Average(sign));
    }

    // Toggled (once, even when pressed twice), the card takes the pitch's place.
    view->OnItemPageDown();
    view->OnItemPageDown();
    for (int i = 0; i < 12; ++i)
        Frame();
    ASSERT_FALSE(view->m_formationView);
    ReadFrame();
    EXPECT_LT(PitchGreen(grass), 0.05) << "the small pitch stays behind the card";
    int bright = 0;
    for (int y = HeroScreensPixelSY(45); y < HeroScreensPixelSY(160); ++y)
        for (int x = HeroScreensPixelSX(280); x < HeroScreensPixelSX(465); ++x) {
            const Rgb c = At(x, y);
            bright += c.r > 200 && c.g > 200 && c.b > 200;
        }
    EXPECT_GT(bright, 200) << "the card's name and figures";
}

namespace {

// The club career's release list (85) over a started career of club 103.
class TransferScreenPixels : public MenuPixelSurface {
protected:
    void RegisterMenus() override { RegisterCareerMenus(); }
    void SetUp() override {
        MenuPixelSurface::SetUp();
        m_t = m_game->GetTournament();
        ASSERT_NE(m_t, nullptr);
        m_t->SaveStartUpCheck();
        std::string reason;
        ASSERT_TRUE(StartCareerForClub(*m_t, 18, 103, reason)) << reason;
    }
    void TearDown() override {
        if (m_t)
            m_t->ExitTournament();
        GameSurface::TearDown();
    }
    CTournament* m_t = nullptr;
};

} // namespace

// Each row's value is followed by the money sign, a gold coin in its own colours on the cursor row and
// on the others alike.
TEST_F(TransferScreenPixels, EveryValueCarriesTheGoldCoin) {
    m_menus->m_currentMenu = 81;
    m_menus->ChangeMenu(85, 0);
    for (int i = 0; i < 3; ++i)
        Frame();
    ASSERT_EQ(m_menus->m_currentMenu, 85);
    ReadFrame();
    for (int r = 0; r < 11; ++r) {
        SCOPED_TRACE(r);
        const int mid = HeroScreensPixelSY(70 + 19 * r + 9);
        int gold = 0, green = 0;
        for (int y = mid - 12; y < mid + 12; ++y)
            for (int x = HeroScreensPixelSX(238); x < HeroScreensPixelSX(238) + 24; ++x) {
                const Rgb c = At(x, y);
                gold += c.r > 190 && c.g > 130 && c.b < 110;
                green += c.g > c.r + 40;
            }
        EXPECT_GT(gold, 120) << "the coin";
        EXPECT_LT(green, 20) << "a coin tinted by the row's text";
    }
}

namespace {

// A season end whose four rows a test gives.
class FixedRows : public IGradeSeason {
public:
    explicit FixedRows(std::vector<GradeItem> rows) : m_rows(std::move(rows)) {}
    int Verdict() override { return 2; }
    std::vector<GradeItem> Rows() override { return m_rows; }
    int Season() const override { return 0; }
    unsigned short MyTeam() const override { return 83; }
    bool SameGrade() override { return true; }
    bool Degrade() override { return true; }
    bool Upgrade() override { return true; }
    int Hub() const override { return 81; }

private:
    std::vector<GradeItem> m_rows;
};

class SeasonEndPixels : public MenuPixelSurface {
protected:
    void RegisterMenus() override { RegisterCareerMenus(); }
    // Promotion and relegation over the rows given, one frame drawn and read.
    void Show(std::vector<GradeItem> rows) {
        auto* menu = dynamic_cast<CUpDownGradeMenu*>(m_menus->GetMenu(121));
        ASSERT_NE(menu, nullptr);
        menu->Bind(std::make_unique<FixedRows>(std::move(rows)));
        Frame();
        ReadFrame();
    }
    std::vector<Rgb> Band(int top) const {
        std::vector<Rgb> out;
        for (int y = top; y < top + 53; ++y)
            for (int x = 0; x < 1024; ++x)
                out.push_back(At(x, y));
        return out;
    }
    static int Differing(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
        int n = 0;
        for (size_t i = 0; i < a.size() && i < b.size(); ++i)
            n += !Near(a[i], b[i], 12);
        return n;
    }
};

} // namespace

// A row whose club is 0xFFFF or past the database's last club (a broken save) shows no flag, no name
// and no points: it looks as the empty row does, while a real club's row shows all three.
TEST_F(SeasonEndPixels, ARowOfAClubOutsideTheDatabaseShowsNothing) {
    m_menus->m_currentMenu = 119;
    m_menus->ChangeMenu(121, 0);
    for (int i = 0; i < 3; ++i)
        Frame();
    ASSERT_EQ(m_menus->m_currentMenu, 121);
    // Rows 0 and 1 stand at y 175 and 247 (their flags' tops).
    Show({{101, 30}, {102, 25}, {83, 60}, {104, 55}});
    const std::vector<Rgb> real0 = Band(175), real1 = Band(247);
    Show({{kNoTeam, 30}, {kNoTeam, 25}, {83, 60}, {104, 55}});
    const std::vector<Rgb> empty0 = Band(175), empty1 = Band(247);
    Show({{kNoTeam, 30}, {406, 25}, {83, 60}, {104, 55}});
    EXPECT_GT(Differing(real0, empty0), 2000) << "a real club's row shows its flag and name";
    EXPECT_GT(Differing(real1, empty1), 2000);
    EXPECT_LT(Differing(Band(175), empty0), 40);
    EXPECT_LT(Differing(Band(247), empty1), 40) << "club 406 drew something";
    Show({{kNoTeam, 30}, {60000, 25}, {83, 60}, {104, 55}});
    EXPECT_LT(Differing(Band(247), empty1), 40) << "club 60000 drew something";
}
