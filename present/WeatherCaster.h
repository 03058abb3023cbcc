// The match's weather in the 3-D scene: fixed pools of rain streaks, snowflakes or confetti that respawn in
// bands around the pitch (or near the ball), fall, sway and are drawn facing the camera in a few batched
// draw calls. Owned by the stadium scene (CPlayGround), which draws it in its last pass.
#pragma once

#include "engine/math/Matrix.h"

#include <cstdint>
#include <memory>

class CM3DDevice2;
class CM3DTexture2;
class CZQCamera;

class CWeatherCaster {
public:
    enum Kind { kConfetti, kRain, kSnow };
    static constexpr int kRows = 7;
    static constexpr int kRowSlots = 100;
    static constexpr int kMaxParticles = 800;

    // The caster of a weather: confetti for fine weather in the cups that throw it (confettiCup), rain for
    // 1, snow for 2; null otherwise. The texture is loaded here (a missing one draws nothing).
    static std::unique_ptr<CWeatherCaster> Create(CM3DDevice2* device, CZQCamera* camera, int weather,
                                                  bool confettiCup);
    virtual ~CWeatherCaster();
    CWeatherCaster(const CWeatherCaster&) = delete;
    CWeatherCaster& operator=(const CWeatherCaster&) = delete;

    // Refills the free slots, moves the particles one frame and draws them: rain in up to seven calls
    // (one per row), snow and confetti in one. Allocates nothing.
    void DrawWeatherPartial();
    // Refills the free slots of the rows in use.
    void UpdateWeatherPartial();

    // The particles a row refills. Rain starts at 100, snow at 0; once the member's counter runs out the
    // count is redrawn from 10, 20, 60 and 100 and held to 30.
    int ParticleCount() const { return m_count; }
    // Steps the member's run-long counter once; the new count when it ran out, else the old one.
    static int StepCount(int& counter, int count, int draw);
    Kind GetKind() const { return m_kind; }
    // The spawn position of a slot and whether it is falling, for tests.
    bool IsActive(int slot) const { return m_particles[slot].active; }
    M3DXVector3 SpawnOf(int slot) const { return m_particles[slot].spawn; }
    // The draw calls and quads of the last draw.
    int LastDrawCalls() const { return m_lastDrawCalls; }
    int LastQuads() const { return m_lastQuads; }

private:
    CWeatherCaster(CM3DDevice2* device, CZQCamera* camera, Kind kind);
    int Random(int lo, int hi);
    void Spawn(int slot, int x, int y, int z);
    void RefillRain(int cameraMode, int ballX);
    void RefillSnow(int cameraMode, int ballX);
    void RefillConfetti(int cameraMode, bool initial);

    struct Particle {
        bool active = false;
        M3DXVector3 spawn{0, 0, 0};
        int fall = 0;
        uint8_t colour[4] = {255, 255, 255, 255};
    };
    struct DrawVertex {
        float x, y, z, u, v;
    };

    CM3DDevice2* m_pDevice;
    CZQCamera* m_pCamera;
    Kind m_kind;
    std::unique_ptr<CM3DTexture2> m_pTexture;
    float m_fall[3];  // unit fall direction
    float m_sway[2];  // unit horizontal sway direction (x, z)
    float m_corner[4][3];
    int m_count;
    uint32_t m_seed;
    Particle m_particles[kMaxParticles];
    DrawVertex m_vertices[kMaxParticles * 4];
    uint8_t m_colours[kMaxParticles * 4][4];
    uint16_t m_indices[kMaxParticles * 6];
    int m_lastDrawCalls = 0;
    int m_lastQuads = 0;
};
