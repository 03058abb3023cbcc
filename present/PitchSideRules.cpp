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

Point FlashAnchor(int stadium, int k) {
    // Stadium 0's bowl, which the generated stadiums share closely enough (ends beyond x = +-10048, sides
    // beyond z = +-6816, tiers up to about 3400); stadium 1 stands closer and steeper.
    static constexpr Point kBowl[kFlashAnchors] = {
        {-11152, 1086, 2615}, {-12680, 3062, 1056}, {-12069, 1524, -1360}, {-11135, 1048, -4567},
        {12606, 3062, 4071},  {11104, 1086, 2485},  {12078, 1524, -889},   {11183, 1048, -4567},
        {6941, 3062, 9350},   {3066, 1204, 8228},   {-1729, 3380, 10111},  {-5298, 1204, 8228},
        {4278, 3142, -9572},  {1311, 1270, -8306},  {-1729, 2861, -9145},  {-5720, 1204, -8305},
    };
    static constexpr Point kClose[kFlashAnchors] = {
        {-10370, 967, 4032},  {-11077, 1605, 1602}, {-10443, 1015, -1808}, {-12575, 3098, -3001},
        {11281, 1673, 4146},  {10542, 1095, 1265},  {12576, 3098, -678},   {10794, 1268, -2762},
        {-6118, 3181, -9706}, {-2919, 1539, -8352}, {1810, 3181, -9706},   {4779, 1398, -8081},
        {-5417, 1421, 8230},  {-2183, 934, 7549},   {1849, 1398, 8184},    {5410, 1135, 7766},
    };
    if (!HasFlashAnchors(stadium) || k < 0 || k >= kFlashAnchors)
        return kBowl[0];
    return stadium == 1 ? kClose[k] : kBowl[k];
}

Place BenchSeat(int place) {
    // The dugout's seats run from -171 to 171 cm of its model, drawn at 1.342 (2.147 display units a
    // centimetre), 36 cm back from its middle; the body stands on its seat's floor, turned to face out.
    const int cm = -171 + 57 * (place - 1);
    return {cm * 2147 / 1000, 0, -36 * 2147 / 1000, 32768};
}

FlagRow TeamFlagRow(int stadium) {
    // Fitted to the generated south stands (content/stadiums): along the roof two metres behind its front
    // edge, or on the back wall of an open stand, centred on halfway; the row draws each pole 100 higher.
    static const FlagRow kRows[16] = {
        {-9300, 4427, 7856, 600}, {-9300, 2286, 7520, 600}, {-9300, 3713, 7712, 600},
        {-9300, 5021, 12176, 600}, {-9300, 4049, 11536, 600}, {-9300, 4110, 7808, 600},
        {-9300, 5892, 8000, 600}, {-9300, 2517, 7568, 600}, {-9300, 2452, 7568, 600},
        {-9300, 2070, 7472, 600}, {-9300, 4427, 7856, 600}, {-9300, 2584, 7568, 600},
        {-9300, 2766, 7616, 600}, {-9300, 3912, 7760, 600}, {-9300, 5629, 12816, 600},
        {-9300, 4220, 7808, 600},
    };
    return kRows[stadium >= 0 && stadium < 16 ? stadium : 0];
}

} // namespace PitchSideRules
