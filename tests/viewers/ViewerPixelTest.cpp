// The model viewer and the stadium preview drawn by the game object into the real off-screen frame:
// the viewer's grey backdrop with the footballer in the middle and its labels, turning with the
// yaw; the stadium preview's blue backdrop, on which this build's stadium (no files) adds nothing.
#include "tests/support/GameSurface.h"

#include "app/states/GSStadium.h"
#include "app/states/GSTest.h"
#include "present/ZQCamera.h"

#include <algorithm>

namespace {

constexpr Rgb kGrey{128, 128, 128};
// The middle of the screen, where the footballer stands, and a band of the backdrop beside him.
constexpr PixelRect kFigure{412, 150, 200, 350};
constexpr PixelRect kBeside{60, 150, 200, 200};

class ViewerPixels : public GameSurface {
protected:
    void Frame() {
        m_game->Update();
        m_game->Paint();
        ReadFrame();
    }
    // Pixels of the region farther than tolerance from colour.
    int Differing(PixelRect r, Rgb colour, int tolerance) const {
        return static_cast<int>((1.0 - Coverage(r, colour, tolerance)) * r.w * r.h + 0.5);
    }
};

} // namespace

TEST_F(ViewerPixels, ViewerDrawsTheFootballerAndItsLabels) {
    m_game->SetGameState(CGameState::GameStateTest);
    Frame();
    auto* viewer = dynamic_cast<CGSTest*>(m_game->GetCurrenState());
    ASSERT_NE(viewer, nullptr);
    ASSERT_NE(viewer->m_pPlayer, nullptr);
    EXPECT_GT(Coverage(kBeside, kGrey, 3), 0.999);
    const int figure = Differing(kFigure, kGrey, 12);
    EXPECT_GT(figure, 2000) << "the key-frame pose";
    // The labels: the clip line at the top left, "Prev" and "Next" in the bottom corners.
    for (PixelRect label : {PixelRect{0, 0, 140, 40}, PixelRect{10, 515, 90, 45}, PixelRect{890, 515, 110, 45}})
        EXPECT_GT(Differing(label, kGrey, 40), 20) << label.x << "," << label.y;

    // A clip is drawn skinned; a quarter turn shows the figure from the side, narrower.
    viewer->m_clip = 0;
    Frame();
    EXPECT_GT(Differing(kFigure, kGrey, 12), 2000) << "clip 0";
    int widthFront = 0, widthSide = 0;
    for (int* width : {&widthFront, &widthSide}) {
        int left = kWidth, right = -1;
        for (int y = kFigure.y; y < kFigure.y + kFigure.h; ++y)
            for (int x = 200; x < 824; ++x)
                if (!Near(At(x, y), kGrey, 12)) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                }
        *width = right - left;
        viewer->m_yaw = static_cast<int16_t>(viewer->m_yaw + 0x4000);
        Frame();
    }
    EXPECT_LT(widthSide, widthFront);
}

// The preview clears to blue and draws its stadium over it: little of the blue is left.
TEST_F(ViewerPixels, StadiumPreviewDrawsItsStadiumOverTheBlue) {
    m_game->SetGameState(CGameState::GameStateStadium);
    Frame();
    ASSERT_NE(dynamic_cast<CGSStadium*>(m_game->GetCurrenState()), nullptr);
    EXPECT_LT(Coverage({0, 0, kWidth, kHeight}, {0, 0, 255}, 2), 0.5);
    const M3DXVector3 eye = m_game->GetZQCamera()->GetEyePos();
    EXPECT_GT(eye.y, 0);
    EXPECT_GT(eye.z, 0);
}
