// The match balls' icons drawn for real at 1024x600: the match settings' ball row and its picker, and
// the competition settings' ball row, show the chosen ball in its own colours; a pack without the icons
// leaves their places empty and says so once.
#include "tests/menus/MenuPixelSurface.h"
#include "tests/support/LogCapture.h"

#include "app/input/TouchScreen.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/sprite/Sprite.h"
#include "menus/CupLeagueMenus.h"
#include "menus/MatchSetupMenus.h"
#include "menus/MenuFactory.h"

#include <gtest/gtest.h>

namespace {

int SX(int v) { return static_cast<int>(static_cast<float>(v) * SCALE_LEVEL_BG_X); }
int SY(int v) { return static_cast<int>(static_cast<float>(v) * SCALE_LEVEL_BG_Y); }

// Balls whose body colour no other ball's icon shows over most of its face.
struct BallLook {
    int ball;
    Rgb body;
    const char* name;
};
constexpr BallLook kLooks[] = {
    {12, {200, 30, 45}, "crimson"},
    {16, {255, 150, 20}, "winter orange"},
    {5, {45, 45, 55}, "night black"},
};

class BallIconPixels : public MenuPixelSurface {
protected:
    void RegisterMenus() override {
        RegisterMatchSetupMenus();
        RegisterCupLeagueMenus();
    }
    CSettingMenu* EnterSettings() {
        m_menus->ChangeMenu(3, 0);
        Frame();
        return static_cast<CSettingMenu*>(m_menus->GetMenu(3));
    }
    // The middle of an icon of radius r centred on (cx, cy), inside its rim.
    static PixelRect Face(int cx, int cy, int r) {
        return {cx - r * 6 / 10, cy - r * 6 / 10, r * 12 / 10, r * 12 / 10};
    }
    // The ball row's icon centre on the match settings' first page.
    static int RowCentreY() { return SY(42 + 34 * 6 + 17); }
    // The finger down at (x, y) of the 480 x 320 menu space, or lifted.
    static void Finger(int x, int y, bool down) {
        g_mouseX = g_screenAngle == 270 ? y : 320 - y;
        g_mouseY = g_screenAngle == 270 ? 480 - x : x;
        g_bMousePressed = down;
    }
    void TearDown() override {
        g_bMousePressed = false;
        MenuPixelSurface::TearDown();
    }
};

TEST_F(BallIconPixels, TheSettingsRowAndItsPickerShowTheChosenBall) {
    CSettingMenu* menu = EnterSettings();
    ASSERT_NE(menu, nullptr);
    for (const BallLook& look : kLooks) {
        SCOPED_TRACE(look.name);
        menu->m_iValue[6] = look.ball;
        Frame();
        ReadFrame();
        const PixelRect face = Face(SX(385), RowCentreY(), 21);
        EXPECT_GT(Coverage(face, look.body, 40), 0.3) << Describe(Average(face));
    }

    // The picker: 17 icons, six a row, the chosen one on its gold halo.
    menu->m_iValue[6] = 12;
    menu->m_nFocus = 6;
    menu->OnItemMoveRight();
    ASSERT_TRUE(menu->m_bBallScreen);
    ASSERT_EQ(menu->m_nFocus, 12);
    for (int i = 0; i < 25; ++i)
        Frame();
    ReadFrame();
    ASprite* balls = m_menus->GetMenuSprite(MENU_SPRITE_BALL);
    ASSERT_NE(balls, nullptr);
    const int pitch = SY(15) + balls->GetFrameHeight(0);
    const int width = static_cast<int>(static_cast<float>(GL_VIEWPORT_WIDTH) / SCALE_LEVEL_X);
    auto cell = [&](int i) {
        const int x = width / 2 + pitch * (i % 6) - 3 * pitch + 5;
        const int y = SY(95) + pitch * (i / 6);
        return std::pair<int, int>{x + 32, y + 32};
    };
    for (const BallLook& look : kLooks) {
        SCOPED_TRACE(look.name);
        const auto [cx, cy] = cell(look.ball);
        const PixelRect face = Face(cx, cy, 31);
        EXPECT_GT(Coverage(face, look.body, 40), 0.3) << Describe(Average(face));
    }
    // Left of the focused ball the halo's gold, left of another ball the panel's dark.
    const Rgb gold{250, 210, 70};
    const auto [fx, fy] = cell(12);
    const auto [ox, oy] = cell(13);
    EXPECT_GT(Coverage({fx - 34, fy - 4, 3, 8}, gold, 60), 0.3) << Describe(Average({fx - 34, fy - 4, 3, 8}));
    EXPECT_LT(Coverage({ox - 34, oy - 4, 3, 8}, gold, 60), 0.1);
}

// The competition settings' ball row shows the chosen ball; from the ball row down each row shows a gold
// chevron either side of its value, over the row's arrow boxes, and nothing of them strays to the
// screen's left edge.
TEST_F(BallIconPixels, TheCompetitionSettingsRowShowsTheChosenBallBetweenItsArrows) {
    m_menus->ChangeMenu(125, 0);
    Frame();
    auto* menu = static_cast<CCupLeagueSettingsMenu*>(m_menus->GetMenu(125));
    ASSERT_NE(menu, nullptr);
    int px = 0, py = 0;
    m_menus->GetReferencePoint(125, 0, px, py);
    for (const BallLook& look : kLooks) {
        SCOPED_TRACE(look.name);
        menu->m_iValue[2] = look.ball;
        Frame();
        ReadFrame();
        const PixelRect face = Face(px + 622, py + SY(90) + 14 + 22, 21);
        EXPECT_GT(Coverage(face, look.body, 40), 0.3) << Describe(Average(face));
    }
    ASSERT_GE(menu->m_iRowCount, 3);
    ASprite* ui = m_menus->GetMenuSprite(MENU_SPRITE_INTERFACE);
    ASSERT_NE(ui, nullptr);
    const Rgb gold{236, 180, 44};
    for (int row = 2; row < menu->m_iRowCount; ++row) {
        SCOPED_TRACE(row);
        const int mid = py + SY(45 * row) + ui->GetFrameHeight(19) / 2;
        // The chevrons' solid middles: right of the left arrow's point, left of the right one's.
        const PixelRect left{px + 630 - SX(100) + 16, mid - 3, 6, 6};
        const PixelRect right{px + 605 + SX(100) - 22, mid - 3, 6, 6};
        EXPECT_GT(Coverage(left, gold, 40), 0.6) << Describe(Average(left));
        EXPECT_GT(Coverage(right, gold, 40), 0.6) << Describe(Average(right));
        const PixelRect edge{0, mid - 20, 60, 40};
        EXPECT_LT(Coverage(edge, gold, 40), 0.02) << Describe(Average(edge));
    }
}

// A finger held on a row's arrow: that arrow moves in towards the value and down and blinks while the
// other stays; on the ball row the ball is drawn half as large again. Nothing changes on the release
// off the arrow.
TEST_F(BallIconPixels, AHeldArrowBlinksNearerTheValueAndTheBallRowsBallGrows) {
    m_menus->ChangeMenu(125, 0);
    Frame();
    auto* menu = static_cast<CCupLeagueSettingsMenu*>(m_menus->GetMenu(125));
    ASSERT_NE(menu, nullptr);
    ASSERT_GE(menu->m_iRowCount, 4);
    ASprite* ui = m_menus->GetMenuSprite(MENU_SPRITE_INTERFACE);
    ASSERT_NE(ui, nullptr);
    int px = 0, py = 0;
    m_menus->GetReferencePoint(125, 0, px, py);
    const Rgb gold{236, 180, 44};
    const BallLook& look = kLooks[0];
    menu->m_iValue[2] = look.ball;
    // The ball's own colour in a square round its icon, large enough for the grown icon.
    auto ballPixels = [&] {
        const PixelRect round{px + 622 - 45, py + SY(90) + 36 - 45, 110, 110};
        return Coverage(round, look.body, 40) * round.w * round.h;
    };
    Frame();
    ReadFrame();
    const double restingBall = ballPixels();
    ASSERT_GT(restingBall, 200.0);

    const struct {
        const char* name;
        int row;
        bool left;
    } cases[] = {{"the ball row's left arrow", 2, true}, {"the auto-save row's right arrow", 3, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int value = menu->m_iValue[c.row];
        const int mid = py + SY(45 * c.row) + ui->GetFrameHeight(19) / 2;
        // The chevrons' solid middles where they rest, and where the held one is drawn.
        const PixelRect restLeft{px + 630 - SX(100) + 16, mid - 3, 6, 6};
        const PixelRect restRight{px + 605 + SX(100) - 22, mid - 3, 6, 6};
        const PixelRect heldLeft{px + 630 - SX(85) + 16, mid + 7, 6, 6};
        const PixelRect heldRight{px + 605 + SX(85) - 22, mid + 7, 6, 6};
        const PixelRect& rest = c.left ? restLeft : restRight;
        const PixelRect& held = c.left ? heldLeft : heldRight;
        const PixelRect& other = c.left ? restRight : restLeft;
        Finger(c.left ? 235 : 435, 158 + 45 * (c.row - 2), true);
        // The blink is 20 frames on, 10 off: any 21 frames hold at least 11 on and one off.
        constexpr int kFrames = 21;
        int shown = 0, hidden = 0, stray = 0, otherShown = 0;
        for (int i = 0; i < kFrames; ++i) {
            Frame();
            ReadFrame();
            (Coverage(held, gold, 40) > 0.6 ? shown : hidden) += 1;
            stray += Coverage(rest, gold, 40) > 0.1;
            otherShown += Coverage(other, gold, 40) > 0.6;
        }
        EXPECT_GE(shown, 11) << "the held arrow is drawn nearer the value";
        EXPECT_GE(hidden, 1) << "and blinks";
        EXPECT_EQ(stray, 0) << "it leaves its resting place";
        EXPECT_EQ(otherShown, kFrames) << "the other arrow stays";
        if (c.row == 2)
            EXPECT_GT(ballPixels(), 1.8 * restingBall) << "the ball grows while its arrow is held";
        else
            EXPECT_NEAR(ballPixels(), restingBall, 0.1 * restingBall);
        // Lifted off the arrow: the row keeps its value and the arrow rests again.
        Finger(240, 300, true);
        Frame();
        Finger(240, 300, false);
        Frame();
        Frame();
        ReadFrame();
        EXPECT_FALSE(menu->m_bBallScreen);
        EXPECT_EQ(menu->m_iValue[c.row], value);
        EXPECT_GT(Coverage(rest, gold, 40), 0.6) << Describe(Average(rest));
        EXPECT_NEAR(ballPixels(), restingBall, 0.1 * restingBall);
    }
}

TEST_F(BallIconPixels, APackWithoutTheIconsLeavesTheRowEmptyAndSaysSoOnce) {
    CSettingMenu* menu = EnterSettings();
    ASSERT_NE(menu, nullptr);
    LogCapture log;
    m_menus->ReleaseMenuSprite(MENU_SPRITE_BALL);
    m_menus->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\NoBallsHere", SCALE_LEVEL_X, 1, false),
                           MENU_SPRITE_BALL);
    menu->m_iValue[6] = 12;
    for (int i = 0; i < 3; ++i)
        Frame();
    ReadFrame();
    const PixelRect face = Face(SX(385), RowCentreY(), 21);
    EXPECT_LT(Coverage(face, kLooks[0].body, 40), 0.05) << Describe(Average(face));
    EXPECT_EQ(log.Count("outside its table"), 1) << log.Text();
}

} // namespace
