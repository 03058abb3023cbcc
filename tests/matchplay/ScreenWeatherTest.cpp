// The weather layer over a rainy or snowy match: when drops, streaks and flakes show, how the drops
// fade, how far the streaks and flakes fall and which of them come back.
#include "app/states/ScreenWeather.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Runs the layer n updates.
void Advance(CScreenWeather& w, int n) {
    for (int i = 0; i < n; ++i)
        w.Update();
}

} // namespace

// What is drawn by weather, intensity and camera: drops only in rain and outside the play camera, streaks
// only in heavy rain with it, the flakes asked for capped at the array's fifteen.
TEST(ScreenWeather, WhatShowsByWeatherIntensityAndCamera) {
    struct Case {
        int weather, intensity, camera;
        bool drops, streaks;
        int flakes;
    };
    const Case cases[] = {
        {1, 80, 1, false, true, 15}, {1, 80, 2, true, false, 15}, {1, 50, 1, false, false, 10},
        {1, 0, 11, true, false, 1},                 {2, 100, 1, false, false, 15}, {2, 59, 2, false, false, 10},
        {0, 80, 2, false, false, 15},               {7, 80, 2, false, false, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("weather " + std::to_string(c.weather) + " intensity " + std::to_string(c.intensity) +
                     " camera " + std::to_string(c.camera));
        CScreenWeather w;
        w.Start(c.weather, c.intensity, 7);
        EXPECT_EQ(w.DropsShown(c.camera), c.drops);
        EXPECT_EQ(w.StreaksShown(c.camera), c.streaks);
        EXPECT_EQ(w.FlakesDrawn(), c.flakes);
    }
}

// A drop is not drawn before it starts; it holds alpha 153 and fades over its last 300 updates (the first
// drops, of 40 to 70 updates, are fading from the start); at most one finished drop is placed anew in an
// update, for 800 to 1000 updates.
TEST(ScreenWeather, DropsStartLateAndFadeOut) {
    CScreenWeather w;
    w.Start(CScreenWeather::kRain, 80, 3);
    EXPECT_GE(w.DropAlpha(0), 20) << "the first drop starts at once";
    EXPECT_LE(w.DropAlpha(0), 36);
    EXPECT_EQ(w.DropAlpha(14), -1) << "the last starts 840 updates later";
    for (int i = 0; i < CScreenWeather::kDrops; ++i) {
        EXPECT_GE(w.Drop(i).frame, 95);
        EXPECT_LE(w.Drop(i).frame, 97);
    }
    // The first drop lasts 40-70 updates, and then is placed anew for 800-1000.
    Advance(w, 71);
    const ScreenParticle& d = w.Drop(0);
    EXPECT_GE(d.duration, 800);
    EXPECT_LE(d.duration, 1000);
    EXPECT_TRUE(d.frame == 95 || d.frame == 96 || d.frame == 97 || d.frame == 125 || d.frame == 126) << d.frame;
    const int end = d.start + d.duration;
    Advance(w, end - 400 - w.Now());
    EXPECT_EQ(w.DropAlpha(0), 153);
    Advance(w, 250);
    EXPECT_EQ(w.DropAlpha(0), static_cast<int>(150.0f / 300.0f * 153.0f));
    int moved = 0;
    for (int i = 0; i < 120; ++i) {
        int before[CScreenWeather::kDrops];
        for (int k = 0; k < CScreenWeather::kDrops; ++k)
            before[k] = w.Drop(k).start;
        w.Update();
        int changed = 0;
        for (int k = 0; k < CScreenWeather::kDrops; ++k)
            changed += w.Drop(k).start != before[k] ? 1 : 0;
        EXPECT_LE(changed, 1);
        moved += changed;
    }
    EXPECT_GT(moved, 0);
}

// Heavy rain's streaks fall through the upper half in steps of 85-115 and stay where they reach the
// lower one (320 up to 319 + 115): none leaves the screen to come back at the top.
TEST(ScreenWeather, RainStreaksFallIntoTheLowerHalfAndStay) {
    CScreenWeather w;
    w.Start(CScreenWeather::kRain, 80, 11);
    Advance(w, 400);
    int settled[CScreenWeather::kStreaks];
    for (int i = 0; i < CScreenWeather::kStreaks; ++i) {
        SCOPED_TRACE(i);
        const ScreenParticle& p = w.Fall(i);
        EXPECT_GE(p.y, 320);
        EXPECT_LE(p.y, 319 + 115);
        EXPECT_TRUE(p.frame == 146 || p.frame == 147);
        settled[i] = p.y;
    }
    Advance(w, 50);
    for (int i = 0; i < CScreenWeather::kStreaks; ++i)
        EXPECT_EQ(w.Fall(i).y, settled[i]) << i;
}

// Snow at intensity 0 moves one group of seven flakes, which settle in the lower half and stay; from 71
// on all fifteen move.
TEST(ScreenWeather, FlakesDriftDownAndSettle) {
    struct Case {
        int intensity, moving;
    };
    for (const Case c : {Case{0, 7}, Case{71, 15}}) {
        SCOPED_TRACE(c.intensity);
        CScreenWeather w;
        w.Start(CScreenWeather::kSnow, c.intensity, 5);
        int start[CScreenWeather::kFlakes];
        for (int i = 0; i < CScreenWeather::kFlakes; ++i)
            start[i] = w.Fall(i).y;
        Advance(w, 200);
        for (int i = 0; i < CScreenWeather::kFlakes; ++i) {
            const ScreenParticle& p = w.Fall(i);
            EXPECT_EQ(p.frame, CScreenWeather::kSnowFrame);
            if (i < c.moving) {
                EXPECT_GE(p.y, 320) << i;
                EXPECT_LE(p.y, 340) << i;
            } else {
                EXPECT_EQ(p.y, start[i]) << i;
            }
        }
        const int settled = w.Fall(0).y;
        Advance(w, 50);
        EXPECT_EQ(w.Fall(0).y, settled);
    }
}
