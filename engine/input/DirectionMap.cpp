// The pad's direction map: its geometry, built in integers so that every machine gets the same
// bytes, and its loading from the packs.
#include "engine/input/DirectionMap.h"

#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "engine/image/IndexedImage.h"

#include <cstring>

namespace {
// Screen pixels to portrait units, times 480: a column is 15/32 of a unit, a row 8/15.
constexpr long long kColumnScale = 225;
constexpr long long kRowScale = 256;
constexpr long long kUnitScale = 480;
// tan(22.5 degrees) as 41421 / 100000: the edge between a straight and a diagonal sector.
constexpr long long kTanNum = 41421;
constexpr long long kTanDen = 100000;

long long Abs(long long v) { return v < 0 ? -v : v; }

uint8_t DirectionAt(long long right, long long up, int centreRadius) {
    long long r = centreRadius * kUnitScale;
    if (right * right + up * up < r * r)
        return 8;
    long long ax = Abs(right), ay = Abs(up);
    if (ay * kTanDen <= ax * kTanNum)
        return right > 0 ? 3 : 7;
    if (ax * kTanDen <= ay * kTanNum)
        return up > 0 ? 1 : 5;
    if (right > 0)
        return up > 0 ? 2 : 4;
    return up > 0 ? 0 : 6;
}
} // namespace

void BuildDirectionMap(DirectionMap* map, int size, int centreRadius) {
    map->width = size;
    map->height = size;
    map->pixels.assign(static_cast<std::size_t>(size) * static_cast<std::size_t>(size), 0);
    // The pad reads row height - v for the vertical offset v - width / 2, and column u for the
    // horizontal offset u - height / 2.
    for (int row = 0; row < size; ++row)
        for (int column = 0; column < size; ++column) {
            long long right = (column - size / 2) * kColumnScale;
            long long up = (size - row - size / 2) * kRowScale;
            map->pixels[static_cast<std::size_t>(row) * static_cast<std::size_t>(size) +
                        static_cast<std::size_t>(column)] = DirectionAt(right, up, centreRadius);
        }
}

bool LoadDirectionMap(DirectionMap* map) {
    CMemoryStream stream(DirectionMap::kResourceName);
    if (stream.GetLength() > 0) {
        CIndexedImage image(stream, DirectionMap::kResourceName);
        if (!image.IsMissing() && image.m_pPixels) {
            map->width = image.m_width;
            map->height = image.m_height;
            map->pixels.resize(static_cast<std::size_t>(image.m_width) * static_cast<std::size_t>(image.m_height));
            memcpy(map->pixels.data(), image.m_pPixels, map->pixels.size());
            return true;
        }
    }
    appDebugLog(DirectionMap::kResourceName, "missing or unreadable; the built-in direction map stands in");
    BuildDirectionMap(map);
    return false;
}
