// The players' visibility, draw order and level of detail of a scene frame, and the integer view
// test against the camera's fixed-point view matrix.
#include "present/SceneLod.h"

#include "present/AnimationManager.h"

#include "engine/camera/GL3DCamera.h"

#include <cstdlib>

namespace {

// Multiplies through 64 bits and truncates toward zero; the 64-bit result keeps the plane sums in
// IsInCameraView from overflowing.
int64_t FxMul(int a, int b) { return static_cast<int64_t>(a) * b / 65536; }

int SceneLodLength(int x, int y, int z) {
    const M3DXVector3 v(x, y, z);
    return v.Length();
}

// One raise of the side pass: 3 while the high count lasts, else 2.
void Raise(LodBody& b, int& c, int high) {
    // A body already at high is passed over without counting, so one who is both human and ball
    // holder uses up a single high place.
    if (!b.visible || b.lod == kLodHigh)
        return;
    b.lod = static_cast<int16_t>(c < high ? kLodHigh : kLodMedium);
    ++c;
}

} // namespace

bool SceneLod::IsCloseUpMode(int mode) {
    switch (mode) {
    case 4: case 5: case 18: case 19: case 20: case 24: case 26: case 28:
        return true;
    default:
        return false;
    }
}

int SceneLod::ScreenLines(int focal, int depth) {
    if (depth <= 0)
        return 320;
    // The 65536 cancels the focal length's 16.16 scale. With a focal length of 500.0, depth 2000
    // gives 288 * 500 / 2000 = 72 lines, the high level in the entrance, and depth 6000 gives 24,
    // the low one.
    const int64_t lines = static_cast<int64_t>(kBodyHeight) * focal / (static_cast<int64_t>(depth) * 65536);
    return lines > 320 ? 320 : static_cast<int>(lines);
}

LodResult SceneLod::Sort(const LodFrame& f, LodBody bodies[kPlayers], PlayerSortItem list[kPlayers],
                         const ILodView& view) {
    const bool entrance = f.matchState == kEntranceState;
    for (int k = 0; k < kPlayers; ++k) {
        LodBody& b = bodies[k];
        const bool hidden = k == 12 && HidesTrainingPartner(f.matchKind);
        b.visible = 0;
        if (b.available && !hidden) {
            // Done before the view test and whatever its result, since the level passes below read
            // screen.z without asking whether the body is visible.
            view.Project(b.pos, b.screen, b.clip);
            b.visible = view.InView(b.pos) ? 1 : 0;
            if (entrance && f.entranceHidden)
                b.visible = 0;
            // In a replay, points up to 240 units above the position are tried too, so a body
            // whose feet lie below the picture still counts as visible.
            if (f.replay)
                for (int h = 60; h <= 240 && !b.visible; h += 60)
                    if (view.InView(M3DXVector3(b.pos.x, b.pos.y + h, b.pos.z)))
                        b.visible = 1;
        }
        b.lod = kLodLow;
        b.far = 0;
        list[k].index = k;
        if (!b.visible) {
            // The largest int sorts unseen bodies to the end and also makes them count as beyond
            // kFarDistance later on.
            list[k].distance = kUnseen;
        } else if (f.replay) {
            list[k].distance = SceneLodLength(f.look.x - b.pos.x, -b.pos.y, f.look.z - b.pos.z);
        } else if (f.matchState == kKickOffState || ((f.cameraMode == 0 || f.cameraMode == 1) && f.matchState == kPlayState)) {
            list[k].distance = SceneLodLength(b.pos.x - f.ball.x, b.pos.y - f.ball.y, b.pos.z - f.ball.z);
        } else {
            list[k].distance = SceneLodLength(f.eye.x - b.pos.x, -b.pos.y, f.eye.z - b.pos.z);
        }
    }
    std::qsort(list, kPlayers, sizeof(PlayerSortItem), compare);

    LodResult result;
    for (int k = 0; k < kPlayers; ++k)
        result.visible += bodies[k].visible;
    // Moved down one at a time, high to medium, then medium to low, then low to the lowest body when
    // that one is lighter: with the whole team in view the low level alone is over the budget.
    int high = result.visible, medium = 0, low = 0, lowest = 0;
    const int budget = f.replay ? f.budget * 2 : f.budget;
    const bool lighter = f.faces[kLodFar] > 0 && f.faces[kLodFar] < f.faces[kLodLow];
    // With 100 faces for low, 200 for medium and 400 for high, a budget of 3000 and 10 visible
    // bodies, the total falls from 4000 by 200 a step and the loop stops at 3000 with 5 high and 5
    // medium. The last high body is never moved down, so the loop can end over the budget.
    for (;;) {
        result.totalFaces = lowest * f.faces[kLodFar] + low * f.faces[kLodLow] + medium * f.faces[kLodMedium] +
                            high * f.faces[kLodHigh];
        if (entrance || result.totalFaces <= budget)
            break;
        if (high > 1) {
            --high, ++medium;
        } else if (medium > 0) {
            --medium, ++low;
        } else if (low > 0 && lighter) {
            --low, ++lowest;
        } else {
            break;
        }
    }

    LodBody& p0 = bodies[list[0].index];
    LodBody& p1 = bodies[list[1].index];
    const bool closeUp = IsCloseUpMode(f.cameraMode);
    int c = 0;
    bool general = true;
    // Takes replays and, unless the camera is a close-up, the states other than play, the entrance
    // among them. The two nearest are set without regard to the budget, and c starts at 2 so that
    // they still use up two of the high places.
    if (f.replay || (!closeUp && f.matchState != kPlayState)) {
        p0.lod = static_cast<int16_t>(p0.screen.z <= kNearDepth ? kLodClose : kLodHigh);
        p1.lod = static_cast<int16_t>(p1.screen.z <= kNearDepth ? kLodClose : kLodHigh);
        for (int k = 0; k < kPlayers; ++k)
            if (bodies[k].screen.z <= kNearDepth && bodies[k].lod <= kLodMedium)
                bodies[k].lod = kLodHigh;
        c = 2;
    } else if (closeUp && !entrance) {
        p0.lod = kLodClose;
        c = 1;
    } else if (f.cameraMode == 0 || f.cameraMode == 1) {
        // c carries on into the general pass, so the places these players take are no longer there
        // for the others.
        for (int k = 0; k < kPlayers; ++k)
            if (bodies[k].human)
                Raise(bodies[k], c, high);
        if (f.holder >= 0 && f.holder < kPlayers)
            Raise(bodies[f.holder], c, high);
        if (f.budget != 0)
            for (int r : f.receivers)
                if (r >= 0 && r < kPlayers)
                    Raise(bodies[r], c, high);
    } else if (entrance) {
        if (result.visible <= 2)
            p0.lod = p1.lod = kLodClose;
    } else {
        // Any other camera in play skips the general pass and with it the budget: visible bodies
        // after the first two get medium.
        general = false;
        p0.lod = p1.lod = kLodClose;
        for (int j = 2; j < kPlayers; ++j) {
            LodBody& b = bodies[list[j].index];
            if (b.lod > kLodLow)
                continue;
            if (b.visible)
                b.lod = kLodMedium;
            else if (list[j].distance > kFarDistance)
                b.lod = kLodFar, b.far = 1;
        }
    }
    if (general)
        for (int j = 0; j < kPlayers; ++j) {
            LodBody& b = bodies[list[j].index];
            if (entrance && list[j].distance <= kEntranceNear) {
                b.lod = kLodClose;
                continue;
            }
            // The entrance spends no budget: a footballer is drawn as finely as his height on screen
            // shows, so a wide shot of both line-ups draws its far footballers lighter.
            if (entrance && f.focal > 0 && b.visible && b.lod <= kLodLow) {
                const int lines = ScreenLines(f.focal, b.screen.z);
                b.lod = static_cast<int16_t>(lines >= kEntranceHighLines     ? kLodHigh
                                             : lines >= kEntranceMediumLines ? kLodMedium
                                                                             : kLodLow);
                ++c;
                if (list[j].distance > kFarDistance)
                    b.lod = kLodFar, b.far = 1;
                continue;
            }
            if (b.lod > kLodLow)
                continue;
            if (b.visible) {
                // With 5 high and 5 medium places, counts 0 to 4 give high and 5 to 9 give medium.
                // The list runs from the nearest body, so the finest meshes go to the front of it.
                b.lod = static_cast<int16_t>(c < high                  ? kLodHigh
                                             : c < high + medium       ? kLodMedium
                                             : c < high + medium + low ? kLodLow
                                                                       : kLodFar);
                ++c;
            }
            // Distance overrides the count, and unseen bodies land here as well.
            if (list[j].distance > kFarDistance)
                b.lod = kLodFar, b.far = 1;
        }
    return result;
}

bool IsInCameraView(const GL3DCamera& camera, const M3DXVector3& pos, int margin) {
    const GLTmatrix v = camera.GetMatrix();
    // 4096 display units are 1.0 in the camera's space, so a factor of 16 makes 16.16 values.
    const int px = pos.x * 16, py = pos.y * 16, pz = pos.z * 16;
    auto row = [&](int a, int b, int c, int t) {
        return static_cast<int>(static_cast<int64_t>(GLTMul(v.m[a], px)) + GLTMul(v.m[b], py) + GLTMul(v.m[c], pz) + v.m[t]);
    };
    const int x = row(0, 4, 8, 12), y = row(1, 5, 9, 13), z = row(2, 6, 10, 14);
    // The camera looks down -z, so -z is the depth; the range from near to far plane is widened by
    // margin at both ends.
    if (static_cast<int64_t>(-z) - margin > camera.GetFarPlane() || margin - static_cast<int64_t>(z) < camera.GetNearPlane())
        return false;
    const GLTvec3D& side = camera.GetFrustumPlane(3);
    const GLTvec3D& top = camera.GetFrustumPlane(1);
    // The side planes mirror each other, as do top and bottom, so one plane of each pair is tested
    // with both signs of x, then of y.
    const int64_t hz = FxMul(side.z, z), hx = FxMul(side.x, x);
    if (hz + hx > margin - 1 || hz - hx > margin - 1)
        return false;
    const int64_t vz = FxMul(top.z, z), vy = FxMul(top.y, y);
    return !(vz + vy > margin - 1 || vz - vy > margin - 1);
}
