// The stands crowd's pure rules: figure groups, palettes, colours, opaque mip levels, the levels and slots
// drawn, the animation phase and the technical areas' outline.
#include "present/CrowdRules.h"

#include <cstring>

namespace CrowdRules {

int Source::Next(int lo, int hi) {
    m_state = m_state * 1664525u + 1013904223u;
    const uint32_t span = static_cast<uint32_t>(hi - lo) + 1u;
    return lo + static_cast<int>((m_state >> 8) % span);
}

namespace {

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
            for (int c = 0; c < 3; ++c)
                tri[k][c] = v < vertexCount ? positions[v * stride + c] : 0.0f;
        }
        if (!valid)
            continue;
        if (state.havePrevious && !SharesPosition(tri, state.previous)) {
            if (slot < 2) {
                const int e = random.Next(0, 100);
                state.group = e > 69 ? 2 : e > 34 ? 1 : 0;
            } else {
                state.group = random.Next(0, 1);
            }
        }
        uint16_t* g = groups[state.group];
        const int n = counts[state.group];
        for (int k = 0; k < 3; ++k)
            g[3 * n + k] = indices[3 * t + k];
        ++counts[state.group];
        std::memcpy(state.previous, tri, sizeof tri);
        state.havePrevious = true;
    }
}

void BuildPalette(const uint16_t* picturePalette, Rgb5 c, uint16_t out[256]) {
    auto pack = [](int r, int g, int b) { return static_cast<uint16_t>(r << 11 | g << 6 | b << 1 | 1); };
    out[0] = 0;
    for (int i = 1; i < 256; ++i) {
        const uint16_t e = picturePalette[i];
        out[i] = pack(e >> 11, (e >> 6) & 31, e & 31);
    }
    for (int i = 225; i <= 238; ++i) {
        auto towards = [i](int v) { return 31 + (v - 31) * (i - 224) / 15; };
        out[i] = pack(towards(c.r), towards(c.g), towards(c.b));
    }
    out[239] = pack(c.r, c.g, c.b);
    for (int i = 240; i <= 254; ++i) {
        auto darker = [i](int v) { return v - v * (i - 239) / 16; };
        out[i] = pack(darker(c.r), darker(c.g), darker(c.b));
    }
}

Rgb5 ToRgb5(const int rgb[3]) { return {rgb[0] * 31 / 255, rgb[1] * 31 / 255, rgb[2] * 31 / 255}; }

void ChooseColours(const int home[3], const int away[3], Rgb5 out[kGroups]) {
    auto bright = [](const int* c) { return c[0] > 196 && c[1] > 196 && c[2] > 196; };
    auto blue = [](const int* c) { return c[0] < c[2] && c[1] < c[2] && c[2] > 196; };
    out[0] = ToRgb5(home);
    const bool awayBright = bright(away);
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
                if (r || g || b)
                    v = static_cast<uint16_t>(r << 11 | g << 6 | b << 1 | 1);
            }
            out[y * half + x] = v;
        }
}

bool IsSquarePowerOfTwo(int width, int height) {
    return width == height && width >= 1 && width <= 1024 && (width & (width - 1)) == 0;
}

int LevelsToDraw(bool replay, int cameraMode, int matchState) {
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
            for (int slot = 2; slot < levels && slot < 4; ++slot)
                if (loaded[slot])
                    plan.high[plan.highCount++] = slot;
            if ((stadium == 4 || (cameraHigh && highest)) && loaded[4])
                plan.high[plan.highCount++] = 4;
        }
    }
    if (!cameraHigh) {
        const bool both = stadium != 9 && (levels > 1 || sideView);
        if (loaded[0])
            plan.low[plan.lowCount++] = 0;
        if (both && loaded[1])
            plan.low[plan.lowCount++] = 1;
    }
    return plan;
}

int StepPhase(uint16_t& phase, int rate, int speed, int frameMs) {
    phase = static_cast<uint16_t>(phase + rate * (speed * frameMs / 100) / 100);
    const int m = phase % 1100;
    if (m > 999)
        phase = 0;
    return m;
}

void FrameOffset(int slot, int m, float& u, float& v) {
    const float x = static_cast<float>(m) / 1000.0f;
    if (slot < 2) {
        u = 0;
        v = 0.25f * (x > 0.66f ? 2 : x > 0.33f ? 1 : 0);
    } else {
        u = x > 0.66f ? 0.5f : 0.0f;
        v = 0;
    }
}

void CoachLineSegments(int out[kCoachSegments][4]) {
    int n = 0;
    auto seg = [&](int x0, int z0, int x1, int z1) {
        out[n][0] = x0, out[n][1] = z0, out[n][2] = x1, out[n][3] = z1;
        ++n;
    };
    seg(-840, 600, -1000, 600);
    for (int k = 0; k < 3; ++k)
        seg(-1000, 600 - 200 * k, -1000, k == 2 ? 0 : 440 - 200 * k); // the last runs to the corner
    for (int k = 0; k < 9; ++k)
        seg(-1000 + 200 * k, 0, -840 + 200 * k, 0);
    seg(800, 0, 1000, 0);
    for (int k = 0; k < 3; ++k)
        seg(1000, 200 * k, 1000, k == 2 ? 600 : 160 + 200 * k);
    seg(1000, 600, 840, 600);
}

} // namespace CrowdRules
