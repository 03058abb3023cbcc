// The pad's direction map: an indexed image whose pixel values name directions 0 to 7 in the
// order of g_KeyMaps (up-left, up, up-right, right, down-right, down, down-left, left), 8 the
// centre and values above 8 places where the pad changes nothing. Rows are stored from the top;
// a column is a screen pixel rightward and a row a screen pixel downward from the pad's centre.
// The touch screen reads it; the dirmap content tool writes "DirMap.gtx" with the same geometry.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

struct DirectionMap {
    static constexpr int kSize = 160;         // square, wide enough for the pad's 36-unit reach
    static constexpr int kCentreRadius = 8;   // portrait units around the centre that read 8
    static constexpr uint8_t kNoChange = 255; // what a place off the map reads
    static constexpr const char* kResourceName = "DirMap.gtx";

    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels; // width * height, rows from the top

    // The value at (row, column); kNoChange off the map.
    uint8_t At(int row, int column) const {
        if (row < 0 || row >= height || column < 0 || column >= width)
            return kNoChange;
        return pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(column)];
    }
};

// A size x size map of the eight 45-degree sectors around a centre disc of centreRadius, measured
// in the portrait units the pad works in (a screen pixel is 1/2.1333 of one horizontally, 1/1.875
// vertically), so that the sectors look even on the screen.
void BuildDirectionMap(DirectionMap* map, int size = DirectionMap::kSize,
                       int centreRadius = DirectionMap::kCentreRadius);

// Fills the map the pad reads from the resource "DirMap.gtx", an indexed image whose pixel
// indices are the values. True when it was read; when it is missing or refused, one log line and
// the built-in map stand in, and the result is false.
bool LoadDirectionMap(DirectionMap* map);
