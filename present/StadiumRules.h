// The stadium scene's decisions as pure functions of plain facts: which files a stadium loads, the grass
// tile, the fog set, the advert boards' scroll, the giant screen's digits and the pitch outlines. Used by
// CPlayGround and its tests.
#pragma once

#include <cstdint>

namespace StadiumRules {

constexpr int kStadiumCount = 17;

// Weather 3 counts as snow (2); anything outside 0-3 as fine. Time of day above 1 counts as night;
// below 0 as day.
int NormalWeather(int weather);
int NormalDayNight(int dayNight);

// The grass tile number N of "pvr\BGTile_N.pvr" of a stadium (outside 0-16: stadium 0) in a weather.
int GrassTile(int stadium, int weather);

// What a stadium loads, as its file letters and flags.
struct LoadPlan {
    bool isNew = false;        // parts and lightmap; else one old-style mesh and the goal cage
    bool partD = false, partE = false, adverts = false, partO = false, partP = false;
    char crowd[5] = {};        // letters of the crowd slots J-N that load, 0 for an empty slot
    char partCTexture[24] = {}; // texture the part C material takes instead of its own; empty: its own
};
LoadPlan PlanFor(int stadium);
// How many meshes a stadium's plan loads when every file is present: ground, sky box, lines and its parts.
int PlannedMeshCount(int stadium);

// The fog of a camera mode in a weather at a time of day.
enum class FogSet { Off, Near, Far };
struct Fog {
    FogSet set = FogSet::Off;
    float density = 0, start = 0, end = 0;
    int colour[4] = {};        // 16.16 fixed point
};
Fog FogFor(int cameraMode, int weather, int dayNight);

// The advert boards' scroll: hold 3 s, then scroll 0.75 s in sixteenth steps between the two panels.
struct AdvertClock {
    int holdMs = 0;            // time held still since the last scroll
    int changeMs = 0;          // time into the running scroll
    int current = 0;           // 0: the first panel scrolls away next; 1: the second
    float offsetV = 0;         // texture V offset
};
void StepAdverts(AdvertClock& clock, int frameMs);

// The giant screen's nine digit cells (-1 blank) from the score and the match clock (12000 a minute).
void GiantScreenCells(int homeGoals, int awayGoals, uint32_t clock, int period, int cells[9]);

// Where a stadium's giant screens stand: screen 0 at (-x, y, 0) facing the pitch from the west end,
// screen 1 at (x, y, 0) from the east end, in display units, at scale (0: no screen). They stand on the
// end stands' roofs at the front edge, or behind the back row of an open end. Stadiums 8 and 12 (the
// old-style ones) and 16, and indices outside 0-15, have none.
struct GiantScreenPlace {
    int x = 0, y = 0;
    float scale = 0;
};
GiantScreenPlace GiantScreenPlacement(int stadium);

// The pitch outline lists' points in display units, (x, z) pairs; returns the number of points.
// List 0 touch and goal lines, 1 halfway line, 2-5 penalty and goal areas, 6 centre circle, 7-8 arcs.
constexpr int kOutlineLists = 9;
constexpr int kMaxOutlinePoints = 65;
int OutlinePoints(int list, int points[][2]);

// The sky's angle in 1/65536 turn after a frame: unchanged during a replay.
int StepSky(int angle, int speed, int frameMs, bool replay);

// The minifying filter (an OpenGL ES enum) the scenery's textures are sampled with: in the walk-out, whose
// low cameras see the pitch, the stands and the crowd far off and at a slant, a filter that blends two
// mip-map levels takes the nearer level alone (at 1024x600 the eye sees the same stands, for one sample
// of the texture a pixel where there were two); any other filter, and every filter outside the walk-out,
// is returned as given.
int SceneryMinFilter(int glFilter, bool walkOut);

} // namespace StadiumRules
