// The stands crowd's pure rules: figure groups, palettes, colours, opaque mip levels, the levels and slots
// drawn, the animation phase and the technical areas' outline.
#include "present/CrowdRules.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace CrowdRules {

namespace {

// Compares all nine vertex pairs, and one match is enough. The equality is exact, so vertices that
// differ by a rounding error count as separate and split a figure.
bool SharesPosition(const float a[3][3], const float b[3][3]) {
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            if (a[i][0] == b[j][0] && a[i][1] == b[j][1] && a[i][2] == b[j][2])
                return true;
    return false;
}

} // namespace

void SplitFigures(int slot, const float* positions, int stride, int vertexCount, const uint16_t* indices, int triangles,
                  Source& random, SplitState& state, uint16_t* const groups[kGroups], uint16_t counts[kGroups]) {
    for (int t = 0; t < triangles; ++t) {
        float tri[3][3];
        bool valid = true;
        for (int k = 0; k < 3; ++k) {
            const int v = indices[3 * t + k];
            valid = valid && v < vertexCount;
            // An index past the vertex count reads zeros instead of memory beyond the array. The
            // triangle is then dropped without touching state.previous, so the next one is
            // compared with the last valid triangle.
            for (int c = 0; c < 3; ++c)
                tri[k][c] = v < vertexCount ? positions[v * stride + c] : 0.0f;
        }
        if (!valid)
            continue;
        // Only the immediately preceding valid triangle is compared, so a figure is a chain of
        // triangles that need not all touch. The very first triangle has no predecessor and
        // therefore takes no random draw.
        if (state.havePrevious && !SharesPosition(tri, state.previous)) {
            if (slot < 2) {
                const int e = random.Next(0, 100);
                // The bounds are inclusive, giving 101 outcomes: 0-34 is group 0, 35-69 group 1
                // and 70-100 group 2.
                state.group = e > 69 ? 2 : e > 34 ? 1 : 0;
            } else {
                state.group = random.Next(0, 1);
            }
        }
        uint16_t* g = groups[state.group];
        // counts holds triangles, not indices, hence the factor 3 in the write position. It is
        // never cleared here, so successive slots append to the same groups, and the 16-bit count
        // limits a group to 65535 triangles.
        const int n = counts[state.group];
        for (int k = 0; k < 3; ++k)
            g[3 * n + k] = indices[3 * t + k];
        ++counts[state.group];
        std::memcpy(state.previous, tri, sizeof tri);
        state.havePrevious = true;
    }
}

void BuildPalette(const uint16_t* picturePalette, Rgb5 c, uint16_t out[256]) {
    // Alpha sits in bit 0, so each packed entry is opaque. The components are not masked and must
    // already be within 0-31.
    auto pack = [](int r, int g, int b) { return static_cast<uint16_t>(r << 11 | g << 6 | b << 1 | 1); };
    out[0] = 0;
    for (int i = 1; i < 256; ++i) {
        const uint16_t e = picturePalette[i];
        // The source has six bits of green, and shifting by 6 skips the lowest: 0x07E0 (green 63)
        // becomes green 31, packed as 0x07C1. The ramps below overwrite entries 225-254, so this
        // copy has to come first.
        out[i] = pack(e >> 11, (e >> 6) & 31, e & 31);
    }
    for (int i = 225; i <= 238; ++i) {
        // For a component of 1, entry 225 gives 31 - 30 / 15 = 29 and entry 238 gives 31 - 420 /
        // 15 = 3; entry 239 then holds the colour itself.
        auto towards = [i](int v) { return 31 + (v - 31) * (i - 224) / 15; };
        out[i] = pack(towards(c.r), towards(c.g), towards(c.b));
    }
    out[239] = pack(c.r, c.g, c.b);
    for (int i = 240; i <= 254; ++i) {
        // At most 15/16 is taken away, so a non-zero component never reaches 0: 31 becomes 30 at
        // entry 240 and 2 at entry 254.
        auto darker = [i](int v) { return v - v * (i - 239) / 16; };
        out[i] = pack(darker(c.r), darker(c.g), darker(c.b));
    }
}

// Integer division rounds down: 255 becomes 31 and 128 becomes 15.
Rgb5 ToRgb5(const int rgb[3]) { return {rgb[0] * 31 / 255, rgb[1] * 31 / 255, rgb[2] * 31 / 255}; }

void ChooseColours(const int home[3], const int away[3], Rgb5 out[kGroups]) {
    auto bright = [](const int* c) { return c[0] > 196 && c[1] > 196 && c[2] > 196; };
    auto blue = [](const int* c) { return c[0] < c[2] && c[1] < c[2] && c[2] > 196; };
    out[0] = ToRgb5(home);
    const bool awayBright = bright(away);
    // Two white kits, for example, would make the home and away groups indistinguishable, so both
    // remaining colours are replaced by fixed ones and the away kit is ignored.
    if (awayBright && (bright(home) || blue(home))) {
        out[1] = {30, 26, 5};
        out[2] = {12, 15, 18};
        return;
    }
    out[1] = ToRgb5(away);
    if (awayBright)
        out[2] = blue(away) ? Rgb5{22, 1, 1} : Rgb5{5, 6, 11};
    else
        out[2] = {12, 15, 18};
}

void HalveOpaque(const uint16_t* level, int side, uint16_t* out) {
    const int half = side / 2;
    for (int y = 0; y < half; ++y)
        for (int x = 0; x < half; ++x) {
            int r = 0, g = 0, b = 0, n = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    const uint16_t p = level[(2 * y + dy) * side + 2 * x + dx];
                    // Transparent texels are left out of both sum and divisor, so they cannot
                    // darken a figure's edge. A block with a single opaque texel keeps that
                    // texel's colour at full alpha, unless it is black.
                    if (!(p & 1))
                        continue;
                    r += p >> 11;
                    g += (p >> 6) & 31;
                    b += (p >> 1) & 31;
                    ++n;
                }
            uint16_t v = 0;
            if (n > 0) {
                r /= n;
                g /= n;
                b /= n;
                // Division can bring a dark block to zero: four opaque texels with red 1, 0, 0, 0
                // and no green or blue average to 0, and the pixel becomes transparent.
                if (r || g || b)
                    v = static_cast<uint16_t>(r << 11 | g << 6 | b << 1 | 1);
            }
            out[y * half + x] = v;
        }
}

uint32_t WidenRgba5551(uint16_t texel) {
    // Repeating the top bits in the low ones fills the whole range: 31 becomes 248 | 7 = 255, and
    // 16 becomes 128 | 4 = 132.
    auto widen = [](unsigned v) { return static_cast<uint32_t>(v << 3 | v >> 2); };
    return widen(texel >> 11) | widen((texel >> 6) & 31) << 8 | widen((texel >> 1) & 31) << 16 |
           ((texel & 1) ? 0xFF000000u : 0u);
}

bool IsSquarePowerOfTwo(int width, int height) {
    // A power of two has one bit set, so ANDing it with itself minus one leaves 0; the range check
    // before it excludes 0.
    return width == height && width >= 1 && width <= 1024 && (width & (width - 1)) == 0;
}

int LevelsToDraw(bool replay, int cameraMode, int matchState) {
    // Replay and camera mode 31 are tested first, so they override the match state.
    if (replay || cameraMode == 31)
        return 4;
    return matchState == 1 || matchState == 3 ? 1 : 4;
}

DrawPlan PlanDraw(int stadium, int levels, bool cameraHigh, bool sideView, const bool loaded[kSlots], bool highest) {
    DrawPlan plan;
    if (levels > 1) {
        if (stadium == 9) {
            if (cameraHigh && loaded[4])
                plan.high[plan.highCount++] = 4;
        } else {
            // levels is an exclusive upper bound on the slot: 4 admits slots 2 and 3, while 1
            // never gets this far. Slot 4 has its own conditions below and is appended last.
            for (int slot = 2; slot < levels && slot < 4; ++slot)
                if (loaded[slot])
                    plan.high[plan.highCount++] = slot;
            if ((stadium == 4 || (cameraHigh && highest)) && loaded[4])
                plan.high[plan.highCount++] = 4;
        }
    }
    if (!cameraHigh) {
        // With the camera low, slot 1 joins slot 0 when several levels are drawn or the view is
        // from the side, but never in stadium 9. A high camera drops both.
        const bool both = stadium != 9 && (levels > 1 || sideView);
        if (loaded[0])
            plan.low[plan.lowCount++] = 0;
        if (both && loaded[1])
            plan.low[plan.lowCount++] = 1;
    }
    return plan;
}

int StepPhase(uint16_t& phase, int rate, int speed, int frameMs) {
    // Both divisions truncate: rate 100, speed 200 and 33 ms give 200 * 33 / 100 = 66, so the
    // phase advances by 66.
    phase = static_cast<uint16_t>(phase + rate * (speed * frameMs / 100) / 100);
    const int m = phase % 1100;
    // The position is returned before the restart takes effect: a phase of 990 stepped by 66
    // returns 1056 and stores 0. After a long step the modulo can wrap first: 1150 returns 50, and
    // the stored phase stays 1150.
    if (m > 999)
        phase = 0;
    return m;
}

int FrameOf(int slot, int m) {
    const float x = static_cast<float>(m) / 1000.0f;
    // The comparisons are strict, so m 330 still shows frame 0 and 331 is the first to show frame
    // 1.
    if (slot < 2)
        return x > 0.66f ? 2 : x > 0.33f ? 1 : 0;
    return x > 0.66f ? 1 : 0;
}

void FrameOffset(int slot, int m, float& u, float& v) {
    const int frame = FrameOf(slot, m);
    // At m 700, slot 0 is on frame 2 and gets v 0.5, while slot 3 is on frame 1 and gets u 0.5.
    u = slot < 2 ? 0.0f : 0.5f * static_cast<float>(frame);
    v = slot < 2 ? 0.25f * static_cast<float>(frame) : 0.0f;
}

namespace {

// The opaque texels of a region [x0, x1) x [y0, y1) of the picture: their box as {x0, y0, x1, y1}, or
// false when none is opaque. Cards share a handful of regions, so the last answers are kept.
class OpaqueBoxes {
public:
    OpaqueBoxes(const uint8_t* opaque, int side) : m_opaque(opaque), m_side(side) {}
    bool Find(const int region[4], int box[4]) {
        for (int i = 0; i < m_count; ++i)
            if (std::memcmp(m_known[i].region, region, sizeof m_known[i].region) == 0) {
                std::memcpy(box, m_known[i].box, sizeof m_known[i].box);
                return m_known[i].any;
            }
        Known k{};
        std::memcpy(k.region, region, sizeof k.region);
        // The box starts inverted, so the first opaque texel sets all four sides. Upper sides are
        // exclusive: a lone texel at (5, 7) yields {5, 7, 6, 8}. With no opaque texel the box
        // stays inverted, and the caller must go by the return value.
        k.box[0] = region[2], k.box[1] = region[3], k.box[2] = region[0], k.box[3] = region[1];
        // The region is not checked against the picture here; TrimFigure rejects one that leaves
        // it before calling.
        for (int y = region[1]; y < region[3]; ++y)
            for (int x = region[0]; x < region[2]; ++x)
                if (m_opaque[static_cast<size_t>(y) * static_cast<size_t>(m_side) + static_cast<size_t>(x)]) {
                    k.box[0] = std::min(k.box[0], x);
                    k.box[1] = std::min(k.box[1], y);
                    k.box[2] = std::max(k.box[2], x + 1);
                    k.box[3] = std::max(k.box[3], y + 1);
                    k.any = true;
                }
        // Once the table is full, further regions are still answered correctly but scanned again
        // on every request.
        if (m_count < kKept)
            m_known[m_count++] = k;
        std::memcpy(box, k.box, sizeof k.box);
        return k.any;
    }

private:
    struct Known {
        int region[4];
        int box[4];
        bool any;
    };
    static constexpr int kKept = 64;
    const uint8_t* m_opaque;
    int m_side;
    Known m_known[kKept] = {};
    int m_count = 0;
};

// A figure's card: position = origin + (u - u0) * alongU + (v - v0) * alongV.
struct CardPlane {
    float origin[3], alongU[3], alongV[3];
    float u0, v0;
};

// The plane through triangle t's three vertices, false when its coordinates are degenerate.
bool PlaneOf(const float* vertices, int stride, int uvAt, const uint16_t* tri, CardPlane& plane) {
    const float* p[3] = {vertices + tri[0] * stride, vertices + tri[1] * stride, vertices + tri[2] * stride};
    const float du1 = p[1][uvAt] - p[0][uvAt], dv1 = p[1][uvAt + 1] - p[0][uvAt + 1];
    const float du2 = p[2][uvAt] - p[0][uvAt], dv2 = p[2][uvAt + 1] - p[0][uvAt + 1];
    // Zero when the three texture coordinates lie on a line, in which case no unique position
    // belongs to a coordinate and the divisions below would fail.
    const float det = du1 * dv2 - du2 * dv1;
    if (std::fabs(det) < 1e-12f)
        return false;
    for (int c = 0; c < 3; ++c) {
        const float e1 = p[1][c] - p[0][c], e2 = p[2][c] - p[0][c];
        plane.origin[c] = p[0][c];
        // Solves e1 = du1 * U + dv1 * V and e2 = du2 * U + dv2 * V for each axis. With coordinates
        // (0,0), (1,0), (0,1), det is 1, U equals e1 and V equals e2.
        plane.alongU[c] = (dv2 * e1 - dv1 * e2) / det;
        plane.alongV[c] = (du1 * e2 - du2 * e1) / det;
    }
    plane.u0 = p[0][uvAt];
    plane.v0 = p[0][uvAt + 1];
    return true;
}

void TrimFigure(const float* vertices, int stride, int uvAt, const uint16_t* indices, int first, int end,
                OpaqueBoxes& boxes, int side, float du, float dv, int grain, float* out) {
    float lo[2] = {1e30f, 1e30f}, hi[2] = {-1e30f, -1e30f};
    for (int i = 3 * first; i < 3 * end; ++i)
        for (int k = 0; k < 2; ++k) {
            lo[k] = std::min(lo[k], vertices[indices[i] * stride + uvAt + k]);
            hi[k] = std::max(hi[k], vertices[indices[i] * stride + uvAt + k]);
        }
    CardPlane plane{};
    bool planar = false;
    // The first triangle with usable coordinates supplies the plane for the whole figure, which is
    // therefore taken to be flat.
    for (int t = first; t < end && !planar; ++t)
        planar = PlaneOf(vertices, stride, uvAt, indices + 3 * t, plane);
    // The texels the card covers; a little slack for coordinates a rounding away from a texel's edge.
    const float s = static_cast<float>(side), slack = 1.0f / 64;
    const int region[4] = {static_cast<int>(std::floor((lo[0] + du) * s + slack)),
                           static_cast<int>(std::floor((lo[1] + dv) * s + slack)),
                           static_cast<int>(std::ceil((hi[0] + du) * s - slack)),
                           static_cast<int>(std::ceil((hi[1] + dv) * s - slack))};
    // Find reads the picture without bounds checks, so the region must lie inside it. Returning
    // here leaves the figure as TrimFigures copied it.
    if (!planar || region[0] < 0 || region[1] < 0 || region[2] > side || region[3] > side || region[0] >= region[2] ||
        region[1] >= region[3])
        return;
    int box[4];
    float keep[4];
    if (boxes.Find(region, box)) {
        // With grain 4, a lower side of 5 moves down to 4 and an upper side of 13 up to 16.
        // Limiting to the region keeps the card from growing beyond its original extent.
        box[0] = std::max(region[0], box[0] / grain * grain);
        box[1] = std::max(region[1], box[1] / grain * grain);
        box[2] = std::min(region[2], (box[2] + grain - 1) / grain * grain);
        box[3] = std::min(region[3], (box[3] + grain - 1) / grain * grain);
        // Where the box reaches the region's edge the card's own coordinates stay.
        keep[0] = box[0] == region[0] ? lo[0] : static_cast<float>(box[0]) / s - du;
        keep[1] = box[1] == region[1] ? lo[1] : static_cast<float>(box[1]) / s - dv;
        keep[2] = box[2] == region[2] ? hi[0] : static_cast<float>(box[2]) / s - du;
        keep[3] = box[3] == region[3] ? hi[1] : static_cast<float>(box[3]) / s - dv;
    } else {
        // All vertices are clamped to one coordinate and so to one position. The triangles lose
        // their area and draw nothing, while the index list stays valid.
        keep[0] = keep[2] = lo[0];
        keep[1] = keep[3] = lo[1];
    }
    for (int i = 3 * first; i < 3 * end; ++i) {
        // Reading from the input and writing to the copy makes the result independent of how many
        // triangles share a vertex.
        const float* in = vertices + indices[i] * stride;
        float* to = out + indices[i] * stride;
        const float u = std::clamp(in[uvAt], keep[0], keep[2]), v = std::clamp(in[uvAt + 1], keep[1], keep[3]);
        // Vertices already inside the box keep their exact original position instead of one
        // recomputed with rounding.
        if (u == in[uvAt] && v == in[uvAt + 1])
            continue;
        for (int c = 0; c < 3; ++c)
            to[c] = plane.origin[c] + (u - plane.u0) * plane.alongU[c] + (v - plane.v0) * plane.alongV[c];
        to[uvAt] = u;
        to[uvAt + 1] = v;
    }
}

} // namespace

void TrimFigures(const float* vertices, int stride, int uvAt, int vertexCount, const uint16_t* indices, int triangles,
                 const uint8_t* opaque, int side, float du, float dv, int grain, float* out) {
    // The full copy comes first, so the early return and each figure left untrimmed still produce
    // valid output. The two buffers must not overlap.
    std::memcpy(out, vertices, static_cast<size_t>(vertexCount) * static_cast<size_t>(stride) * sizeof(float));
    if (grain < 1 || side < 1 || stride < uvAt + 2 || uvAt < 3)
        return;
    OpaqueBoxes boxes(opaque, side);
    auto valid = [&](int t) {
        return indices[3 * t] < vertexCount && indices[3 * t + 1] < vertexCount && indices[3 * t + 2] < vertexCount;
    };
    auto position = [&](int t, float tri[3][3]) {
        for (int k = 0; k < 3; ++k)
            for (int c = 0; c < 3; ++c)
                tri[k][c] = vertices[indices[3 * t + k] * stride + c];
    };
    int t = 0;
    while (t < triangles) {
        // An invalid triangle ends the current figure here, whereas SplitFigures steps over it and
        // goes on comparing.
        if (!valid(t)) {
            ++t;
            continue;
        }
        int end = t + 1;
        float before[3][3], next[3][3];
        position(t, before);
        while (end < triangles && valid(end)) {
            position(end, next);
            if (!SharesPosition(next, before))
                break;
            // As in SplitFigures, each triangle is compared with its direct predecessor, not with
            // the figure's first.
            std::memcpy(before, next, sizeof before);
            ++end;
        }
        TrimFigure(vertices, stride, uvAt, indices, t, end, boxes, side, du, dv, grain, out);
        t = end;
    }
}

void CoachLineSegments(int out[kCoachSegments][4]) {
    int n = 0;
    auto seg = [&](int x0, int z0, int x1, int z1) {
        // Nothing checks n: the calls below add up to 1 + 3 + 9 + 1 + 3 + 1 = 18, and an extra one
        // needs a larger kCoachSegments.
        out[n][0] = x0, out[n][1] = z0, out[n][2] = x1, out[n][3] = z1;
        ++n;
    };
    seg(-840, 600, -1000, 600);
    for (int k = 0; k < 3; ++k)
        seg(-1000, 600 - 200 * k, -1000, k == 2 ? 0 : 440 - 200 * k); // the last runs to the corner
    // Dashes of 160 with gaps of 40: the first runs from -1000 to -840, the last from 600 to 760.
    // The closing piece from 800 is a full 200 so that it meets the corner.
    for (int k = 0; k < 9; ++k)
        seg(-1000 + 200 * k, 0, -840 + 200 * k, 0);
    seg(800, 0, 1000, 0);
    for (int k = 0; k < 3; ++k)
        seg(1000, 200 * k, 1000, k == 2 ? 600 : 160 + 200 * k);
    seg(1000, 600, 840, 600);
}

} // namespace CrowdRules
