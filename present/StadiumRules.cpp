// The stadium scene's pure decisions: load plans, grass tiles, fog sets, the advert scroll, the giant
// screen's digits and the pitch outlines.
#include "present/StadiumRules.h"

#include "present/AnimationManager.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/math/FixedPoint.h"

#include <cstdio>

namespace StadiumRules {
namespace {

// Grass tile numbers by stadium, for fine, rainy and snowy weather.
constexpr int kGrassTiles[kStadiumCount][3] = {
    {5, 6, 21},   {13, 14, 21}, {11, 12, 21}, {7, 8, 21},   {9, 10, 21},  {11, 12, 20},
    {11, 12, 20}, {7, 8, 21},   {13, 14, 21}, {13, 14, 21}, {11, 12, 21}, {3, 4, 21},
    {13, 14, 21}, {15, 16, 21}, {1, 4, 21},   {3, 4, 21},   {5, 6, 21},
};

// Fog colours, 16.16: night, day, cloud.
constexpr int kFogNight[4] = {0, 0, 0x1E00, 0xFF00};
// 0xFF00 in 16.16 is 255/256, about 0.996, so day and cloud fog share one near-white; wet days
// differ from fine ones by density alone.
constexpr int kFogDay[4] = {0xFF00, 0xFF00, 0xFF00, 0xFF00};
constexpr int kFogCloud[4] = {0xFF00, 0xFF00, 0xFF00, 0xFF00};

// FogFor has already returned for modes 2, 8 and 9, so false here means far fog, and that includes
// mode numbers not otherwise known.
bool NearFogMode(int mode) {
    switch (mode) {
    case 1: case 3: case 6: case 7: case 10: case 12: case 13: case 14: case 16: case 17:
        return true;
    default:
        return false;
    }
}

} // namespace

int NormalWeather(int weather) {
    if (weather == 3)
        return 2;
    // The result is always 0, 1 or 2, which GrassTile relies on to index its three weather
    // columns.
    return weather >= 0 && weather <= 2 ? weather : 0;
}

int NormalDayNight(int dayNight) { return dayNight >= 1 ? 1 : 0; }

int GrassTile(int stadium, int weather) {
    if (stadium < 0 || stadium >= kStadiumCount)
        stadium = 0;
    // Both indices are in range by now. Stadium 5 in weather 3 reads column 2 of its row and gives
    // tile 20.
    return kGrassTiles[stadium][NormalWeather(weather)];
}

LoadPlan PlanFor(int stadium) {
    LoadPlan plan;
    plan.isNew = gStadiumIsNew(stadium);
    // An old-style stadium leaves with its part flags false and its crowd slots empty, which is
    // how PlannedMeshCount can tell it by isNew alone.
    if (!plan.isNew)
        return plan;
    plan.partD = gStadiumHasMesh_D(stadium);
    plan.partE = gStadiumHasMesh_E(stadium);
    plan.adverts = gStadiumHasMesh_G(stadium);
    plan.partO = gStadiumHasMesh_O(stadium);
    plan.partP = gStadiumHasMesh_P(stadium);
    // Stadium 4 has a name of its own pattern and stadium 16 keeps the empty default. Stadium 7
    // gives "Stadium_07C_noe.pvr", 19 characters and the terminator, which fits the 24 bytes.
    if (stadium == 4)
        std::snprintf(plan.partCTexture, sizeof plan.partCTexture, "Stadium_04C.pvr");
    else if (stadium != 16)
        std::snprintf(plan.partCTexture, sizeof plan.partCTexture, "Stadium_%02dC_noe.pvr", stadium);
    // Start from a full crowd, then blank the slots a stadium lacks. Slots keep their positions,
    // so stadium 9 is left with J in slot 0 and, if it has the highest audience, N in slot 4.
    if (gStadiumHasAudience(stadium)) {
        static constexpr char kLetters[5] = {'J', 'K', 'L', 'M', 'N'};
        for (int i = 0; i < 5; ++i)
            plan.crowd[i] = kLetters[i];
        if (stadium == 9)
            plan.crowd[1] = plan.crowd[2] = plan.crowd[3] = 0;
        if (stadium == 7 || stadium == 11)
            plan.crowd[3] = 0;
        if (!gStadiumHasHighestAudience(stadium))
            plan.crowd[4] = 0;
    }
    return plan;
}

int PlannedMeshCount(int stadium) {
    const LoadPlan plan = PlanFor(stadium);
    // Sky box and the textured pitch lines in every stadium.
    int count = 2;
    if (!plan.isNew)
        return count + 2; // the stadium and the goal cage
    // A new-style stadium therefore plans between 6 meshes and 16, when all five optional parts
    // and all five crowd slots are set.
    count += 4;           // parts A, B, C and F
    for (bool part : {plan.partD, plan.partE, plan.adverts, plan.partO, plan.partP})
        count += part ? 1 : 0;
    for (char letter : plan.crowd)
        count += letter ? 1 : 0;
    return count;
}

Fog FogFor(int cameraMode, int weather, int dayNight) {
    Fog fog;
    // These modes return the default Fog, whose set is Off, before any weather is looked at.
    if (cameraMode == 2 || cameraMode == 8 || cameraMode == 9)
        return fog;
    weather = NormalWeather(weather);
    const bool night = NormalDayNight(dayNight) == 1;
    const bool wet = weather != 0;
    if (NearFogMode(cameraMode)) {
        fog.set = FogSet::Near;
        // Night is tested before wet, so rain or snow at night changes nothing in the fog, neither
        // here nor in the colour below.
        fog.density = night ? 0.0f : wet ? 0.26f : 0.09f;
        fog.end = 7;
    } else {
        fog.set = FogSet::Far;
        fog.density = night ? 0.15f : wet ? 0.1f : 0.08f;
        fog.end = night ? 9.0f : 8.3f;
    }
    const int* colour = night ? kFogNight : wet ? kFogCloud : kFogDay;
    for (int i = 0; i < 4; ++i)
        fog.colour[i] = colour[i];
    return fog;
}

void StepAdverts(AdvertClock& c, int frameMs) {
    // The scroll time still stands at 750 after a finished scroll; a hold time of 0 marks a new
    // hold, and without this reset the next scroll would end on its first frame.
    if (c.holdMs == 0)
        c.changeMs = 0;
    if (c.holdMs <= 2999) {
        c.holdMs += frameMs;
        return;
    }
    c.changeMs += frameMs;
    // Clamping to exactly 750 makes f equal 1, so the last step lands on the panel's end, and lets
    // the test below recognise the end of the scroll.
    if (c.changeMs > 749) {
        c.changeMs = 750;
        c.holdMs = 0;
    }
    const float f = static_cast<float>(c.changeMs) / 750.0f;
    // The cast to int drops the fraction to move in whole sixteenths. The first scroll runs from 0
    // to 9/16, the second from 9/16 to 16/16; halfway through the first, int(4.5) gives 4/16.
    c.offsetV = c.current == 0 ? static_cast<float>(static_cast<int>(9 * f)) / 16
                               : static_cast<float>(static_cast<int>(7 * f + 9)) / 16;
    if (c.changeMs == 750)
        c.current = c.current == 0 ? 1 : 0;
}

void GiantScreenCells(int home, int away, uint32_t clock, int period, int cells[9]) {
    for (int i = 0; i < 9; ++i)
        cells[i] = -1;
    home = home < 0 ? 0 : home > 99 ? 99 : home;
    away = away < 0 ? 0 : away > 99 ? 99 : away;
    // A leading zero stays blank. Home goals are aligned to the right, in cell 2, while a single
    // away digit goes to the left, in cell 3, so both stand next to the middle.
    if (home > 9)
        cells[1] = home / 10;
    cells[2] = home % 10;
    if (away > 9) {
        cells[3] = away / 10;
        cells[4] = away % 10;
    } else {
        cells[3] = away;
    }
    // 12000 clock units a minute make 200 a second. Clock 565000 is 47 minutes and 1000 units, or
    // 47:05: cells 8 and 7 get 4 and 7, cells 6 and 5 get 0 and 5.
    uint32_t minutes = clock / 12000;
    if (period > 2)
        minutes %= 90;
    if (minutes / 100 != 0)
        cells[0] = static_cast<int>(minutes / 100 % 10);
    cells[8] = static_cast<int>(minutes / 10 % 10);
    cells[7] = static_cast<int>(minutes % 10);
    const int seconds = static_cast<int>(clock % 12000 / 200);
    cells[6] = seconds / 10;
    cells[5] = seconds % 10;
}

GiantScreenPlace GiantScreenPlacement(int stadium) {
    // Fitted to the generated stands (content/stadiums): the roof's front edge plus 1.5 m, or the back
    // row less a metre of an open end; the bottom of the legs on the roof's fascia or the back wall.
    static const GiantScreenPlace kPlaces[16] = {
        {10912, 4183, 1.0f}, {10576, 2120, 0.7f}, {10720, 2846, 0.8f}, {10960, 4605, 1.0f},
        {10960, 4493, 1.0f}, {13408, 3027, 1.0f}, {11056, 5569, 1.1f}, {10624, 2325, 0.7f},
        {0, 0, 0.0f},        {11488, 1258, 0.6f}, {10912, 4285, 1.0f}, {10672, 2603, 0.8f},
        {0, 0, 0.0f},        {13408, 3027, 1.0f}, {15328, 5121, 1.1f}, {10912, 4183, 1.0f},
    };
    // The table ends at index 15; any other index gets a zeroed place, whose scale 0 means no
    // screen.
    return stadium >= 0 && stadium < 16 ? kPlaces[stadium] : GiantScreenPlace{};
}

// The caller provides the room: the longest list is the centre circle with 65 points, which is
// kMaxOutlinePoints. An unknown list writes nothing and returns 0.
int OutlinePoints(int list, int p[][2]) {
    int n = 0;
    auto add = [&](int x, int z) {
        p[n][0] = x;
        p[n][1] = z;
        ++n;
    };
    // Open on the left: the segment from (x1, z2) back to (x1, z1) is left out; open on the right the
    // segment along x2.
    auto uncovered = [&](int x1, int z1, int x2, int z2, bool openLeft) {
        if (openLeft) {
            add(x1, z1), add(x2, z1), add(x2, z2), add(x1, z2);
        } else {
            add(x2, z1), add(x1, z1), add(x1, z2), add(x2, z2);
        }
    };
    switch (list) {
    case 0:
        add(-8448, -5376), add(8448, -5376), add(8448, 5376), add(-8448, 5376), add(-8448, -5376);
        break;
    case 1:
        add(0, -5376), add(0, 5376);
        break;
    case 2: uncovered(-8448, -3152, -5760, 3152, true); break;
    case 3: uncovered(5760, -3152, 8448, 3152, false); break;
    case 4: uncovered(-8448, -1424, -7504, 1424, true); break;
    case 5: uncovered(7504, -1424, 8448, 1424, false); break;
    case 6:
        add(0, 1500);
        // Each step is 1/64 turn, and the 64th comes round to the starting point, so the line
        // strip closes.
        for (int k = 1; k <= 64; ++k)
            add(FX_SinIdx(k * 1024) * 1500 / 4096, FX_CosIdx(k * 1024) * 1500 / 4096);
        break;
    case 7:
    case 8: {
        const int s = FX_SinIdx(5472), c = FX_CosIdx(5472);
        // f is the arc centre's distance from the halfway line, chosen so that the first point
        // falls at x = 5760, on the penalty area's edge; h is that point's z.
        const int f = 5760 + s * 1500 / 4096, h = c * 1500 / 4096;
        const bool left = list == 7;
        add(left ? -5760 : 5760, h);
        // Thirty-two steps of 682 lead from 5472 to 27296, which is 32768 - 5472, so the arc ends
        // at -h, opposite its start; with the first point that makes 33.
        for (int idx = 6154; idx <= 27296; idx += 682) {
            const int x = FX_SinIdx(idx) * 1500 / 4096, z = FX_CosIdx(idx) * 1500 / 4096;
            add(left ? x - f : f - x, z);
        }
        break;
    }
    default:
        break;
    }
    return n;
}

int SceneryMinFilter(int glFilter, bool walkOut) {
    if (!walkOut)
        return glFilter;
    if (glFilter == GL_LINEAR_MIPMAP_LINEAR)
        return GL_LINEAR_MIPMAP_NEAREST;
    if (glFilter == GL_NEAREST_MIPMAP_LINEAR)
        return GL_NEAREST_MIPMAP_NEAREST;
    return glFilter;
}

int StepSky(int angle, int speed, int frameMs, bool replay) {
    if (replay)
        return angle;
    // The speed is in 1/65536 turns a second, and the mask wraps the angle in either direction:
    // 65535 at speed 100 over 33 ms moves 3 and gives 2.
    return (angle + speed * frameMs / 1000) & 0xFFFF;
}

} // namespace StadiumRules
