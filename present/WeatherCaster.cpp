// The weather particles: refilling the pools by camera mode, falling and swaying, and the batched draw.
#include "present/WeatherCaster.h"

#include "engine/device/M3DDevice2.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/math/FixedPoint.h"
#include "engine/texture/M3DTexture2.h"
#include "present/CameraMatch.h"
#include "present/ZQCamera.h"

#include <cmath>

namespace {

// Each member's run-long counters (rain, snow): 300 frames between redraws of the row count.
int s_rainCounter = 300;
// These counters outlive the casters: a new one takes over the countdown where the last one of its
// kind left it.
int s_snowCounter = 300;

constexpr int kDrawCounts[4] = {10, 20, 60, 100};

} // namespace

// The countdown lets 300 calls return the old count and redraws on the next. Draws 0 to 3 give 10,
// 20, 30 and 30, as the last two entries are capped.
int CWeatherCaster::StepCount(int& counter, int count, int draw) {
    if (--counter >= 0)
        return count;
    counter = 300;
    const int drawn = kDrawCounts[draw & 3];
    return drawn > 30 ? 30 : drawn;
}

// Fine weather without the confetti cup gives nullptr, so the caller must accept having no caster.
std::unique_ptr<CWeatherCaster> CWeatherCaster::Create(CM3DDevice2* device, CZQCamera* camera, int weather,
                                                       bool confettiCup) {
    Kind kind;
    if (weather == 0 && confettiCup)
        kind = kConfetti;
    else if (weather == 1)
        kind = kRain;
    else if (weather == 2)
        kind = kSnow;
    else
        return nullptr;
    return std::unique_ptr<CWeatherCaster>(new CWeatherCaster(device, camera, kind));
}

// Rain starts with 100 drops a row and snow with none until StepCount redraws the count; confetti
// doesn't use it. The seed depends only on the kind, so each run of a kind repeats the same
// sequence.
CWeatherCaster::CWeatherCaster(CM3DDevice2* device, CZQCamera* camera, Kind kind)
    : m_pDevice(device), m_pCamera(camera), m_kind(kind), m_count(kind == kSnow ? 0 : 100), m_seed(12345u + kind) {
    // The weather draws from its own source, so that it never changes the match's random numbers.
    const float fx = static_cast<float>(20 * Random(0, 30)), fz = static_cast<float>(20 * Random(0, 50));
    // Scaling the fall to length 1 makes a particle's fall counter a plain distance along its
    // path. The large vertical part keeps the path steep, however the two horizontal draws come
    // out.
    const float length = std::sqrt(fx * fx + 4096.0f * 4096.0f + fz * fz);
    m_fall[0] = fx / length;
    m_fall[1] = 4096.0f / length;
    m_fall[2] = fz / length;
    // Flakes sway along the horizontal direction of the fall. If both draws were 0 there is no
    // such direction, and the x axis stands in to avoid dividing by zero.
    const float horizontal = std::sqrt(fx * fx + fz * fz);
    m_sway[0] = horizontal > 0 ? fx / horizontal : 1;
    m_sway[1] = horizontal > 0 ? fz / horizontal : 0;
    // One particle's quad, renderer units: a thin streak, a flake or a paper square.
    static const float kConfettiCorners[4][3] = {
        {-0.01220703f, 0.00732422f, 0}, {0.01220703f, 0.00732422f, 0}, {0.01220703f, -0.00732422f, 0}, {-0.01220703f, -0.00732422f, 0}};
    static const float kSnowCorners[4][3] = {
        {-0.00488281f, 0.00488281f, 0}, {0.00488281f, 0.00488281f, 0}, {0.00488281f, -0.00488281f, 0}, {-0.00488281f, -0.00488281f, 0}};
    // The streak is 200 units tall, and its top is moved by 200 units' worth of the fall's z so
    // that it leans along its path. With fx 0 and fz 1000, m_fall[2] is about 0.237 and the top
    // moves 47 units.
    const float z0 = static_cast<float>(static_cast<int>(m_fall[2] * 4096) * 200 / 4096) / 4096.0f;
    const float rainCorners[4][3] = {{-0.00073242f, 0.04882813f, z0}, {0.00073242f, 0.04882813f, z0},
                                     {0.00073242f, 0, 0}, {-0.00073242f, 0, 0}};
    for (int c = 0; c < 4; ++c)
        for (int k = 0; k < 3; ++k)
            m_corner[c][k] = kind == kRain ? rainCorners[c][k] : kind == kSnow ? kSnowCorners[c][k] : kConfettiCorners[c][k];
    // The index list never changes, because the draw packs visible quads from the front. Quad 2
    // uses vertices 8, 9, 10 and 8, 10, 11; the corner order in m_corner and kUV must match this.
    for (int q = 0; q < kMaxParticles; ++q) {
        static const int kQuad[6] = {0, 1, 2, 0, 2, 3};
        for (int i = 0; i < 6; ++i)
            m_indices[q * 6 + i] = static_cast<uint16_t>(q * 4 + kQuad[i]);
    }
    if (kind == kConfetti) {
        for (Particle& p : m_particles) {
            p.colour[0] = static_cast<uint8_t>(Random(16, 192));
            p.colour[1] = static_cast<uint8_t>(Random(16, 192));
            p.colour[2] = static_cast<uint8_t>(Random(16, 192));
        }
        // The first fill spreads the paper over the whole height, so that it doesn't all come down
        // from the top in one layer.
        RefillConfetti(0, true);
    }
    auto texture = std::make_unique<CM3DTexture2>(kind == kConfetti ? "pvr\\confetti.pvr" : "pvr\\snow.pvr", false,
                                                  GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, MIPMAP_GENERATE, false);
    // If the texture is missing, m_pTexture stays null and the draw binds texture 0 instead.
    if (!texture->IsMissing())
        m_pTexture = std::move(texture);
}

CWeatherCaster::~CWeatherCaster() = default;

// Both ends are included, and hi must not be below lo. The low 8 bits are dropped because in this
// kind of generator they repeat after short periods.
int CWeatherCaster::Random(int lo, int hi) {
    m_seed = m_seed * 1103515245u + 12345u;
    const uint32_t r = (m_seed >> 8) & 0xFFFFFF;
    return lo + static_cast<int>(r % static_cast<uint32_t>(hi - lo + 1));
}

// A particle still falling is left alone, which lets RefillConfetti call this for each of its
// slots. The fall must restart at 0, since the draw works out positions from the spawn point.
void CWeatherCaster::Spawn(int slot, int x, int y, int z) {
    Particle& p = m_particles[slot];
    if (p.active)
        return;
    p.active = true;
    p.spawn = M3DXVector3{x, y, z};
    p.fall = 0;
}

void CWeatherCaster::RefillRain(int mode, int ballX) {
    for (int r = 0; r < kRows; ++r) {
        const int centre = -1800 + 1066 * r;
        for (int n = 0; n < m_count; ++n) {
            const int slot = kRowSlots * r + n;
            if (m_particles[slot].active)
                continue;
            const int y = (mode == 2 ? 5000 : 2000) + 100 * Random(0, 40);
            // Rows lie 1066 apart and the scatter is just as wide, so neighbouring rows overlap
            // and show no gaps.
            const int z = centre + Random(-1066, 1066);
            // In mode 1 the rain is laid out around the ball, whose x is divided by 16 to reach
            // the particles' units. A drop keeps its spawn point, so a moving ball shifts only
            // drops spawned later.
            const int x = mode == 1 ? ballX / 16 + 191 * n - 3788 + Random(-191, 191) : 191 * (n + 1) - 9663 + Random(-191, 191);
            Spawn(slot, x, y, z);
        }
    }
}

void CWeatherCaster::RefillSnow(int mode, int ballX) {
    for (int k = 0; k < kRows; ++k) {
        const int centre = -1800 + 2133 * k;
        if (mode == 1) {
            for (int n = 0; n < m_count; ++n) {
                const int slot = kRowSlots * k + n;
                if (m_particles[slot].active)
                    continue;
                Spawn(slot, ballX / 16 + 191 * n - 3157 + Random(-191, 191), 1200 + 8 * Random(0, 80),
                      centre + Random(-2133, 2133));
            }
            continue;
        }
        // Heights run from 4200 to 7400 in mode 2 and from 1200 to 1840 otherwise.
        const int base = mode == 2 ? 4200 : 1200, spread = mode == 2 ? 400 : 80;
        for (int c = 0; c < 30; ++c) {
            const int slot = 30 * k + c;
            if (m_particles[slot].active)
                continue;
            Spawn(slot, -9472 + 191 * c + Random(-191, 191), base + 8 * Random(0, spread), centre + Random(-2133, 2133));
        }
    }
}

// Slots 0-299 lie along the negative z side, 300-399 and 400-499 at the two x ends, and 500-799
// along the positive z side, so the pool must hold at least 800.
void CWeatherCaster::RefillConfetti(int mode, bool initial) {
    const int base = mode == 2 ? 4200 : 1200, spread = mode == 2 ? 400 : 80;
    auto height = [&](bool side) {
        // The side flag matters only in the first fill: the negative z side then starts high, at
        // 4200 to 7400, the rest anywhere from 0 to 7400.
        if (initial)
            return side ? 8 * (525 + Random(0, 400)) : Random(0, 7400);
        return base + 8 * Random(0, spread);
    };
    static const int kNear[3] = {-7398, -6465, -5532}, kFar[3] = {5664, 6597, 7530};
    for (int row = 0; row < 3; ++row)
        for (int c = 0; c < 100; ++c) {
            Spawn(100 * row + c, -9472 + 191 * c + Random(-191, 191), height(true), kNear[row] + Random(-933, 933));
            Spawn(500 + 100 * row + c, -9472 + 191 * c + Random(-191, 191), height(false), kFar[row] + Random(-933, 933));
        }
    for (int i = 0; i < 100; ++i) {
        Spawn(300 + i, -9472 + Random(-764, 764), height(false), Random(-9472, 9472));
        Spawn(400 + i, 9472 + Random(-764, 764), height(false), Random(-9472, 9472));
    }
}

void CWeatherCaster::UpdateWeatherPartial() {
    // Without a camera the weather behaves as in mode 1, and without a match or a ball it is
    // centred on x = 0.
    const int mode = m_pCamera ? m_pCamera->GetCameraMode() : 1;
    int ballX = 0;
    if (m_pCamera && m_pCamera->GetMatch()) {
        CameraBall ball;
        if (m_pCamera->GetMatch()->GetBall(ball))
            ballX = ball.pos.x;
    }
    switch (m_kind) {
    case kRain:
        // The count is stepped before the refill so that a new count takes effect in the same
        // frame. The random draw is an argument, so it advances the seed on each call, even when
        // its value goes unused.
        m_count = StepCount(s_rainCounter, m_count, Random(0, 3));
        RefillRain(mode, ballX);
        break;
    case kSnow:
        m_count = StepCount(s_snowCounter, m_count, Random(0, 3));
        RefillSnow(mode, ballX);
        break;
    case kConfetti:
        RefillConfetti(mode, false);
        break;
    }
}

// Drawing also moves the particles, by a fixed step a call and not by elapsed time, so a second
// call in one frame would double their speed.
void CWeatherCaster::DrawWeatherPartial() {
    m_lastDrawCalls = m_lastQuads = 0;
    const int mode = m_pCamera ? m_pCamera->GetCameraMode() : 1;
    // Outside modes 9 and 2 confetti is neither refilled nor moved, so it hangs where it was until
    // such a mode returns.
    if (m_kind == kConfetti && mode != 9 && mode != 2)
        return;
    UpdateWeatherPartial();
    if (!m_pDevice || !g_pGL)
        return;
    const M3DXVector3 eye = m_pCamera ? m_pCamera->m_eye : M3DXVector3{0, 0, 0};
    const M3DXVector3 look = m_pCamera ? m_pCamera->m_lookAt : M3DXVector3{0, 0, -1};
    // The quads turn about the vertical axis only, to face the camera's heading; they don't tilt
    // when it looks up or down.
    const float heading = std::atan2(static_cast<float>(look.x - eye.x), static_cast<float>(look.z - eye.z));
    const float ch = std::cos(heading), sh = std::sin(heading);
    const int step = m_kind == kRain ? 100 : 8;
    const float nearest = m_kind == kConfetti ? 8000.0f : 2000.0f;
    // A rain streak reaches 200 units above its position, so at -300 all of it is below y = 0
    // before it is removed.
    const float cut = m_kind == kRain ? -300.0f : -10.0f;
    static const float kUV[4][2] = {{0, 0}, {0.96875f, 0}, {0.96875f, 0.96875f}, {0, 0.96875f}};

    m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
    g_pGL->glEnable(GL_TEXTURE_2D);
    g_pGL->glEnable(GL_BLEND);
    g_pGL->glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    g_pGL->glBindTexture(GL_TEXTURE_2D, m_pTexture ? static_cast<GLuint>(m_pTexture->GetGLTexture()) : 0);
    // Particles are blended and not sorted, so they must not write depth, or a near one would cut
    // out those drawn behind it later.
    g_pGL->glDepthMask(GL_FALSE);
    int quads = 0, groupStart = 0;
    // Sends the quads added since the last flush. The vertex pointer stays at the buffer's start
    // because the indices are absolute: after 20 quads the next batch starts at index 120, which
    // names vertex 80.
    auto flush = [&](bool colours) {
        const int n = quads - groupStart;
        if (n <= 0)
            return;
        m_pDevice->SetGLPointer(M3DXVertex_XYZT, m_vertices);
        if (colours) {
            g_pGL->glEnableClientState(GL_COLOR_ARRAY);
            g_pGL->glColorPointer(4, GL_UNSIGNED_BYTE, 0, m_colours);
        }
        g_pGL->glDrawElements(GL_TRIANGLES, n * 6, GL_UNSIGNED_SHORT, m_indices + groupStart * 6);
        if (colours)
            g_pGL->glDisableClientState(GL_COLOR_ARRAY);
        ++m_lastDrawCalls;
        groupStart = quads;
    };
    g_pGL->glColor4f(1, 1, 1, m_kind == kRain ? 0.5f : 1.0f);
    // Rain is sent row by row, snow as one batch after all rows, and confetti as a single group
    // over the whole pool.
    const int groups = m_kind == kConfetti ? 1 : kRows;
    for (int g = 0; g < groups; ++g) {
        const int first = m_kind == kConfetti ? 0 : g * kRowSlots;
        const int last = m_kind == kConfetti ? kMaxParticles : first + m_count;
        for (int slot = first; slot < last; ++slot) {
            Particle& p = m_particles[slot];
            if (!p.active)
                continue;
            p.fall += step;
            float x = static_cast<float>(p.spawn.x) - p.fall * m_fall[0];
            const float y = static_cast<float>(p.spawn.y) - p.fall * m_fall[1];
            float z = static_cast<float>(p.spawn.z) - p.fall * m_fall[2];
            if (m_kind != kRain) {
                // One sway takes 1024 units of fall, or 128 frames at 8 a frame, and reaches 128
                // units to each side: at fall 256 the index is 16384, a quarter turn, and 4096 >>
                // 5 is 128.
                const float s = static_cast<float>(FX_SinIdx((p.fall % 1024) * 64) >> 5);
                x += m_sway[0] * s;
                z += m_sway[1] * s;
            }
            // Clearing the flag frees the slot for the next refill. A drop from 2000 falling
            // straight down at 100 a frame goes on its 24th frame, at -400.
            if (y < cut) {
                p.active = false;
                continue;
            }
            const float dx = x - eye.x, dy = y - eye.y, dz = z - eye.z;
            // Particles too near the eye would fill the screen. They are skipped only after
            // moving, so they go on falling unseen.
            if (dx * dx + dy * dy + dz * dz < nearest * nearest)
                continue;
            for (int c = 0; c < 4; ++c) {
                const float* k = m_corner[c];
                DrawVertex& v = m_vertices[quads * 4 + c];
                // Positions are divided by 4096 to reach renderer units; the corners are stored in
                // those already.
                v.x = (k[0] * ch + k[2] * sh) + x / 4096.0f;
                v.y = k[1] + y / 4096.0f;
                v.z = (-k[0] * sh + k[2] * ch) + z / 4096.0f;
                v.u = kUV[c][0];
                v.v = kUV[c][1];
                for (int b = 0; b < 4; ++b)
                    m_colours[quads * 4 + c][b] = p.colour[b];
            }
            ++quads;
        }
        if (m_kind == kRain)
            flush(false);
    }
    if (m_kind != kRain)
        flush(m_kind == kConfetti);
    m_lastQuads = quads;
    g_pGL->glDepthMask(GL_TRUE);
    g_pGL->glDisable(GL_BLEND);
    // The current colour is undefined after drawing with a colour array, so it is set again. These
    // closing calls set fixed values and don't restore what the caller had.
    g_pGL->glColor4f(1, 1, 1, 1);
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 2);
}
