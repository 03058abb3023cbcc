// The thin 2-D weather layer over a rainy or snowy match: water drops on the lens, falling rain streaks
// and snow flakes, kept in fixed arrays and moved once a match update. Used by the match-playing state.
#pragma once

#include <cstdint>

#include "engine/math/RandomStream.h"

// One particle of the layer: its sprite frame, its place on the 1024 x 600 screen and, for a water
// drop, when it appeared and how long it lasts (in updates of the layer).
struct ScreenParticle {
    int frame = 0;
    int x = 0, y = 0;
    int start = 0, duration = 0;
};

class CScreenWeather {
public:
    static constexpr int kDrops = 15;
    static constexpr int kFlakes = 15;
    static constexpr int kStreaks = 7;
    enum Weather { kNone = 0, kRain = 1, kSnow = 2 };
    // Sprite frames: water drops 95-97 (and 125-126 once re-seeded) of the replay sprite, rain streaks
    // 146-147 of the match list sprite, the snow flake 126 of the replay sprite.
    static constexpr int kSnowFrame = 126;

    // Seeds the layer for a match of weather (1 rain, 2 snow, anything else none) at an intensity
    // (0-100 and more: how heavy the overlay is) from its own random source, so the match's random
    // numbers stay its own. The drops are seeded always, the streaks in rain, the flakes in snow.
    void Start(int weather, int intensity, uint32_t seed);
    // One match update: the clock moves on; in rain the streaks fall and one finished drop at most is
    // placed anew, in snow the flakes drift down. Allocates nothing.
    void Update();

    int WeatherKind() const { return m_weather; }
    int Intensity() const { return m_intensity; }
    int Now() const { return m_now; }
    const ScreenParticle& Drop(int i) const { return m_drops[i]; }
    const ScreenParticle& Fall(int i) const { return m_fall[i]; }

    // The drop's alpha this update (0-153), or -1 when it is not drawn: not before it starts, fading
    // over its last 300 updates. The drops show only outside the play camera (mode 1).
    int DropAlpha(int i) const;
    bool DropsShown(int cameraMode) const { return m_weather == kRain && cameraMode != 1; }
    // The rain streaks are drawn with the play camera in heavy rain (intensity above 50).
    bool StreaksShown(int cameraMode) const { return m_weather == kRain && m_intensity > 50 && cameraMode == 1; }
    // The flakes asked to be drawn by intensity (1, 10, 20 or 30), at most the array's 15.
    int FlakesDrawn() const;
    // A falling particle is drawn while it is on the screen's rows 1-599.
    static bool OnScreen(const ScreenParticle& p) { return p.y >= 1 && p.y <= 599; }

private:
    int Random(int lo, int hi);
    void SeedStreak(ScreenParticle& p);
    void SeedFlake(ScreenParticle& p);

    int m_weather = kNone;
    int m_intensity = 0;
    int m_now = 0;
    Math::CRandomStream m_random;
    ScreenParticle m_drops[kDrops];
    ScreenParticle m_fall[kFlakes]; // rain uses the first kStreaks
};
