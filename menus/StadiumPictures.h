// Where each stadium's picture for the stadium choice lies: which of the three picture sheets and the
// rectangle in it. Read by the stadium menu and by the stadium tool that paints the sheets.
#pragma once

namespace StadiumPictures {

constexpr int kSheets = 3;
constexpr const char* kSheetNames[kSheets] = {"Stadium.gtx", "Stadium_01.gtx", "Stadium_02.gtx"};
constexpr int kSheetSize = 1024;
// Every picture is drawn into a quad of this size.
constexpr int kQuadWidth = 460, kQuadHeight = 347;

struct Place {
    int sheet; // -1: no picture (stadiums 8 and 12 are never offered)
    int x, y, w, h;
};
// By stadium id; the random stadium (16) has its picture in the free part of the third sheet.
constexpr Place kPlaces[17] = {
    {0, 516, 0, 442, 344},   {2, 0, 0, 458, 359},     {1, 516, 0, 447, 342},   {0, 9, 342, 442, 339},
    {1, 520, 345, 445, 336}, {2, 509, 0, 456, 353},   {1, 6, 682, 445, 341},   {1, 518, 681, 449, 343},
    {-1, 0, 0, 0, 0},        {1, 6, 1, 450, 340},     {0, 519, 346, 444, 339}, {0, 9, 682, 444, 341},
    {-1, 0, 0, 0, 0},        {0, 520, 684, 444, 340}, {1, 5, 342, 448, 340},   {0, 0, 0, 449, 341},
    {2, 0, 362, 453, 354},
};

// The place of a stadium id; no picture for an id outside 0-16.
constexpr Place Of(int id) { return id >= 0 && id < 17 ? kPlaces[id] : Place{-1, 0, 0, 0, 0}; }

} // namespace StadiumPictures
