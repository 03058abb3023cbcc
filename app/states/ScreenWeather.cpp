// The 2-D weather layer's rules: seeding, falling and fading of the drops, streaks and flakes.
#include "app/states/ScreenWeather.h"

int CScreenWeather::Random(int lo, int hi) {
    return m_random.Next(lo, hi);
}

void CScreenWeather::SeedStreak(ScreenParticle& p) {
    p = {146 + Random(0, 19) / 10, Random(0, 1024), -Random(0, 600), 0, 0};
}

void CScreenWeather::SeedFlake(ScreenParticle& p) { p = {kSnowFrame, Random(0, 1024), -Random(0, 600), 0, 0}; }

void CScreenWeather::Start(int weather, int intensity, uint32_t seed) {
    m_weather = weather == kRain || weather == kSnow ? weather : kNone;
    m_intensity = intensity < 0 ? 0 : intensity;
    m_now = 0;
    m_random.Seed(seed | 1u);
    for (int i = 0; i < kDrops; ++i)
        m_drops[i] = {95 + Random(0, 29) / 10, Random(0, 1024), Random(0, 600), m_now + 60 * i, Random(40, 70)};
    for (ScreenParticle& p : m_fall)
        p = {};
    if (m_weather == kRain)
        for (int i = 0; i < kStreaks; ++i)
            SeedStreak(m_fall[i]);
    else if (m_weather == kSnow)
        for (ScreenParticle& p : m_fall)
            SeedFlake(p);
}

void CScreenWeather::Update() {
    ++m_now;
    if (m_weather == kRain) {
        // A streak falls through the upper half and stays where it reaches the lower one, a line on
        // the lens like the settled flakes; only one below the screen is placed anew.
        for (int i = 0; i < kStreaks; ++i) {
            ScreenParticle& p = m_fall[i];
            if (p.y > 600) {
                if (m_intensity > 50 && i < m_intensity / 20)
                    SeedStreak(p);
            } else if (p.y <= 319) {
                p.y += 85 + Random(0, 30);
            }
        }
        for (ScreenParticle& d : m_drops)
            if (d.start + d.duration <= m_now) {
                const int r = Random(0, 49) / 10;
                d = {r > 2 ? r + 122 : r + 95, Random(0, 1024), Random(0, 600), m_now, Random(800, 1000)};
                break;
            }
    } else if (m_weather == kSnow) {
        const int moving = m_intensity > 70 ? kFlakes : 7;
        for (int i = 0; i < moving; ++i) {
            ScreenParticle& p = m_fall[i];
            if (p.y > 600) {
                if (m_intensity > 50 && i < m_intensity / 20)
                    SeedFlake(p);
            } else if (p.y <= 319) {
                // A flake that reaches the lower half settles there, as snow on the lens.
                p.y += 10 + Random(0, 10);
                p.x += Random(0, 10) - 5;
            }
        }
    }
}

int CScreenWeather::DropAlpha(int i) const {
    const ScreenParticle& d = m_drops[i];
    if (d.start > m_now)
        return -1;
    const int remaining = d.start + d.duration - m_now;
    if (remaining < 0)
        return 0;
    if (remaining <= 299)
        return static_cast<int>(static_cast<float>(remaining) / 300.0f * 153.0f);
    return 153;
}

int CScreenWeather::FlakesDrawn() const {
    const int asked = m_intensity <= 19 ? 1 : m_intensity <= 59 ? 10 : m_intensity <= 99 ? 20 : 30;
    return asked < kFlakes ? asked : kFlakes;
}
