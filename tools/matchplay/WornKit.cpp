// The worn-kit census of the running match: footballers' outlines projected through the match camera
// and the share of their pixels in the side's kit colour; and whether a footballer is in the picture.
#include "tools/matchplay/WornKit.h"

#include "app/Game.h"
#include "engine/camera/GL3DCamera.h"
#include "engine/camera/PictureProjection.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "present/AnimationManager.h"
#include "tools/matchplay/Census.h"

#include <cmath>

namespace WornKit {

// Puts footballers into the pixels of the 1024 x 600 picture and measures the kit colour found
// there. PicturePixel does the projecting: it divides the point by 4096 for the camera, rounds the
// result, and leaves px and py as they were when there is no camera or the projection fails.
// InPicture and Share both go through it, and Share hands the boxes it gathers to
// Census::ShareInBoxes.
bool PicturePixel(CGame* game, const M3DXVector3& p, int& px, int& py) {
    const GL3DCamera* camera = game->GetGLCamera();
    const float point[3] = {static_cast<float>(p.x) / 4096.0f, static_cast<float>(p.y) / 4096.0f,
                            static_cast<float>(p.z) / 4096.0f};
    float x = 0, y = 0;
    if (!camera || !ProjectToPicture(*camera, point, 1024, 600, x, y))
        return false;
    px = static_cast<int>(std::lround(x));
    py = static_cast<int>(std::lround(y));
    return true;
}

namespace {

int DrawnHeight(const CPlayer& p) { return static_cast<int>(226 * GetPlayerScaleFromHeight(p.GetHeightCm())); }

} // namespace

bool InPicture(CGame* game, const CPlayer& p) {
    const M3DXVector3& at = p.GetRenderPos();
    int x = 0, y = 0;
    return PicturePixel(game, M3DXVector3(at.x, DrawnHeight(p) / 2, at.z), x, y) && x >= 0 && x < 1024 && y >= 0 &&
           y < 600;
}

double Share(CGame* game, CTeamManager& tm, const CAnimationManager& scene, const std::vector<unsigned char>& pixels,
             int side, const int* kit) {
    // Kept between calls for its storage alone; it is cleared first, so no box outlives its frame.
    static std::vector<Census::Box> boxes;
    boxes.clear();
    // Starts at slot 1 because slot 0 is the keeper, whose kit differs.
    for (int slot = 1; slot < 11; ++slot) {
        const CPlayer& p = tm.GetTeam(side).m_players[slot];
        if (!scene.PlayerView(side, slot).visible)
            continue;
        const M3DXVector3& at = p.GetRenderPos();
        const int tall = DrawnHeight(p);
        int x = 0, bottom = 0, hx = 0, top = 0;
        // Feet and head must both project, with the head higher in the picture, or he adds no box.
        if (PicturePixel(game, M3DXVector3(at.x, 0, at.z), x, bottom) &&
            PicturePixel(game, M3DXVector3(at.x, tall, at.z), hx, top) && bottom > top)
            boxes.push_back(
                Census::Outline(static_cast<float>(x + hx) / 2, static_cast<float>(top), static_cast<float>(bottom)));
    }
    return Census::ShareInBoxes(pixels, 1024, 600, boxes, kit);
}

} // namespace WornKit
