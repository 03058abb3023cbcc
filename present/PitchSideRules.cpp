// The pitch-side figures' tables and the rules that move them.
#include "present/PitchSideRules.h"

namespace PitchSideRules {

namespace {

constexpr Place kCameramanPlaces[kCameramen] = {
    {-9935, 0, -6000, 10000}, {-9935, 0, -1900, 12384},  {-9935, 0, -1000, 16384},  {-9935, 0, 1000, 16384},
    {-9935, 0, 1900, 20384},  {-9935, 0, 6000, 22000},   {9935, 0, -6000, -10000},  {9935, 0, -1900, -12384},
    {9935, 0, -1000, -16384}, {9935, 0, 1000, -16384},   {9935, 0, 1900, -20384},   {9935, 0, 6000, -22000},
    {-5300, 0, -6500, 6000},  {5300, 0, -6500, -6000},
};

// x, the side (+1 at +d, -1 at -d, 0 behind a goal line: z given), z, and the turn in quarters.
struct SecurityRow {
    int x, side, z, quarters;
};
constexpr SecurityRow kSecurityRows[kSecurity] = {
    {-5872, 1, 0, 0},    {-8592, 1, 0, 0},    {-1776, 1, 0, 0},    {-4496, 1, 0, 0},    {4496, 1, 0, 0},
    {1776, 1, 0, 0},     {8592, 1, 0, 0},     {5872, 1, 0, 0},     {-5872, -1, 0, 2},   {-8592, -1, 0, 2},
    {8592, -1, 0, 2},    {5872, -1, 0, 2},    {-9856, 0, 2384, 3}, {-9856, 0, 4432, 3}, {-9856, 0, -4432, 3},
    {-9856, 0, -2384, 3}, {-9856, 0, -1360, 3}, {-9856, 0, 1360, 3}, {9856, 0, 2384, 1},  {9856, 0, 4432, 1},
    {9856, 0, -4432, 1}, {9856, 0, -2384, 1}, {9856, 0, -1360, 1}, {9856, 0, 1360, 1},
};

} // namespace

Place Cameraman(int i, int model) {
    if (i < 0 || i >= kCameramen)
        i = 0;
    Place p = kCameramanPlaces[i];
    if (model == 0 || model == 1) {
        if (i <= 11)
            p.x += p.x < 0 ? -150 : 150;
        else
            p.z -= 250;
    }
    return p;
}

Place Security(int i, int stadium) {
    if (i < 0 || i >= kSecurity)
        i = 0;
    const SecurityRow& r = kSecurityRows[i];
    const int d = stadium == 1 ? 6800 : 7040;
    const int lift = stadium == 0 ? -10 : stadium == 6 ? 50 : 0;
    return {r.x, lift, r.side == 0 ? r.z : r.side * d, r.quarters * 16384};
}

Place Bench(int bench, int stadium, int offX, int offZ) {
    const int x = bench == 0 ? -2772 + offX : 2330 - offX;
    return {x, 0, (stadium == 6 ? -6500 : -6200) + offZ, 0};
}

} // namespace PitchSideRules
