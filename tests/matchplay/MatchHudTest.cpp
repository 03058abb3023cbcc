// The match screen's rules: the shown clock, the added-time board, radar points and dot colours, the
// power gauge, the attack-and-defence bar's touches and the control layout's drags, resets and saves.
#include "app/input/TouchScreen.h"
#include "app/states/HudLayout.h"
#include "app/states/MatchHudRules.h"
#include "core/StringInGame.h"
#include "data/TournamentSettings.h"
#include "engine/font/TextLine.h"

#include <gtest/gtest.h>

#include <string>

using namespace MatchHud;

namespace {

constexpr uint32_t Clock(int minutes, int seconds) {
    return static_cast<uint32_t>(minutes * kClockPerMinute + seconds * kClockPerSecond);
}

} // namespace

TEST(MatchHudClock, ShownClockHoldsAtThePeriodsEndAndCountsExtraTimeFromZero) {
    const struct {
        int period;
        uint32_t clock;
        int minutes, seconds;
    } cases[] = {
        {1, Clock(30, 15), 30, 15},
        {1, Clock(47, 10), 45, 0},  // stoppage time: held at the end minute
        {2, Clock(93, 0), 90, 0},
        {3, Clock(95, 30), 5, 30},  // extra time counts from 0:00 again
        {3, Clock(107, 0), 15, 0},  // held at 105, shown modulo 90
        {4, Clock(121, 59), 30, 0}, // held at 120
        {5, Clock(125, 0), 0, 0},   // the shoot-out shows no clock
        {0, Clock(10, 0), 0, 0},
    };
    for (const auto& c : cases) {
        int m = -1, s = -1;
        ClockFigures(c.period, ShownClock(c.period, c.clock), m, s);
        EXPECT_EQ(m, c.minutes) << "period " << c.period << " clock " << c.clock;
        EXPECT_EQ(s, c.seconds) << "period " << c.period << " clock " << c.clock;
    }
}

TEST(MatchHudClock, AddedTimeBoardSlidesStaysAndIsSpokenOnce) {
    // Due only in play, from minute 42 or 87 for 180 ticks of the clock rate; no rate, no board.
    const struct {
        int state;
        uint32_t shown;
        int rate;
        bool due;
    } due[] = {
        {1, Clock(42, 0), 30, true},   {1, Clock(42, 0) + 180 * 30, 30, true}, {1, Clock(42, 0) + 181 * 30, 30, false},
        {1, Clock(41, 59), 30, false}, {1, Clock(87, 0) + 60, 30, true},        {4, Clock(42, 30), 30, false},
        {1, Clock(42, 30), 0, false},  {1, Clock(87, 50), 60, true},
    };
    for (const auto& c : due)
        EXPECT_EQ(ExtraTimeBoardDue(c.state, c.shown, c.rate), c.due) << c.state << " " << c.shown << " " << c.rate;

    // 20 ticks down, 140 still, 20 up (board 76 high).
    const struct {
        int a, offset;
    } slide[] = {{0, -76}, {10, -38}, {19, -4}, {20, 0}, {100, 0}, {160, 0}, {170, -38}, {180, -76}, {400, -76}};
    for (const auto& c : slide)
        EXPECT_EQ(ExtraTimeBoardOffset(c.a, 76), c.offset) << c.a;
    EXPECT_EQ(ExtraTimeTicks(1, Clock(42, 0) + 300, 30), 10);
    EXPECT_EQ(ExtraTimeTicks(2, Clock(87, 0) + 300, 30), 10);
    EXPECT_EQ(ExtraTimeTicks(1, Clock(42, 0) + 300, 0), 0);

    // Minutes rounded to the nearest, the figure frames of the ten-entry table, nine at most.
    const struct {
        int stoppage, minutes, frame;
    } added[] = {{0, 0, 167}, {5999, 0, 167}, {6000, 1, 158}, {36000, 3, 160}, {40000, 3, 160}, {12 * 12000, 9, 166},
                 {-500, 0, 167}};
    for (const auto& c : added) {
        EXPECT_EQ(AddedMinutes(c.stoppage), c.minutes) << c.stoppage;
        EXPECT_EQ(AddedMinutesFrame(AddedMinutes(c.stoppage)), c.frame) << c.stoppage;
    }

    int ids[3] = {};
    EXPECT_EQ(AddedTimeSpeech(0, ids), 0);
    ASSERT_EQ(AddedTimeSpeech(1, ids), 1);
    EXPECT_EQ(ids[0], 4828);
    ASSERT_EQ(AddedTimeSpeech(3, ids), 3);
    EXPECT_EQ(ids[0], 4826);
    EXPECT_EQ(ids[1], 386);
    EXPECT_EQ(ids[2], 4827);
    ASSERT_EQ(AddedTimeSpeech(55, ids), 3);
    EXPECT_EQ(ids[1], 460); // the spoken count stops at 40
}

TEST(MatchHudRadar, PositionsMapIntoTheRadarWithTheirNudgesAndClamps) {
    const RadarFrame f = RadarGeometry(1024, 600);
    EXPECT_EQ(f.left, 421);
    EXPECT_EQ(f.top, 464);
    EXPECT_EQ(f.centreX, 512);
    EXPECT_EQ(f.centreY, 523);
    EXPECT_EQ(f.quarter1, 466);
    EXPECT_EQ(f.quarter3, 557);

    const int goalLine = 135168, touchLine = 86016; // the pitch's half length and half width
    const struct {
        const char* what;
        int32_t x, z;
        int team;
        int px, py;
    } players[] = {
        // The centre spot: X0 + team id, then the centre-to-Q3 nudge (+3), then the +1.
        {"home at the centre spot", 0, 0, 0, 516, 523},
        {"away at the centre spot", 0, 0, 1, 517, 523},
        {"home on his goal line", -goalLine, 0, 0, 426, 523}, // held at L + 2 sx, then +1
        {"beyond the far touchline", 0, touchLine * 2, 0, 516, 582},
        {"beyond the near touchline", 0, -touchLine * 2, 0, 516, 464},
        {"left of the first quarter", -goalLine * 3 / 4, 0, 0, 446, 523},
        {"between the first quarter and the centre", -goalLine / 4, 0, 0, 490, 523},
        {"on the right goal line", goalLine, 0, 1, 605, 523}, // held at R + 2 sy
    };
    for (const auto& c : players) {
        int x = 0, y = 0;
        RadarPlayerPoint(f, c.x, c.z, c.team, x, y);
        EXPECT_EQ(x, c.px) << c.what;
        EXPECT_EQ(y, c.py) << c.what;
    }
    // The ball: +1 from the centre, +2 from the third quarter, held inside like the players.
    int x = 0, y = 0;
    RadarBallPoint(f, 0, 0, x, y);
    EXPECT_EQ(x, 514);
    EXPECT_EQ(y, 523);
    RadarBallPoint(f, goalLine * 2, touchLine * 2, x, y);
    EXPECT_EQ(x, 607); // +2, held at R + 2 sy, +1
    EXPECT_EQ(y, 582);
    // The marked player: nudged, not clamped.
    RadarFreePoint(f, 0, touchLine * 2, x, y);
    EXPECT_EQ(x, 515);
    EXPECT_EQ(y, 641);
}

TEST(MatchHudRadar, KitColourClashesTrySecondColoursThenFallBack) {
    const struct {
        const char* what;
        int home1, home2, away1, away2;
        int home, away, marker;
    } cases[] = {
        {"different colours", 2, 0, 1, 0, 35, 34, 45},
        {"clash: away's second colour", 3, 0, 3, 6, 36, 39, 45},
        {"clash twice: home's second colour", 3, 2, 3, 3, 35, 36, 45},
        {"full clash", 3, 3, 3, 3, 38, 37, 45},
        {"clash without second colours", 4, 0, 4, 0, 38, 37, 45},
        {"yellow home dots take the other marker", 8, 0, 1, 0, 41, 34, 32},
        {"gold-coloured home dots too", 11, 0, 1, 0, 44, 34, 32},
        {"a colour beyond the dot frames", 20, 0, 1, 0, 38, 37, 45},
        {"no colour", 0, 0, 1, 0, 38, 37, 45},
    };
    for (const auto& c : cases) {
        int home = 0, away = 0, marker = 0;
        RadarDotFrames(c.home1, c.home2, c.away1, c.away2, home, away, marker);
        EXPECT_EQ(home, c.home) << c.what;
        EXPECT_EQ(away, c.away) << c.what;
        EXPECT_EQ(marker, c.marker) << c.what;
    }
}

TEST(MatchHudGauge, FillFollowsThePower) {
    const struct {
        float power;
        int fill;
    } cases[] = {{0.0f, 4}, {3.0f, 4}, {4.99f, 4}, {5.0f, 4}, {50.0f, 45}, {99.9f, 89}, {100.0f, 90}, {250.0f, 90}};
    for (const auto& c : cases)
        EXPECT_EQ(GaugeFill(c.power), c.fill) << c.power;
}

TEST(MatchHudNames, ANewHolderShowsFortyFramesAndNamesAreCalledAtMostEveryFiftyFrames) {
    const int a = 0, b = 0, c = 0; // three footballers, known by their addresses
    NameOnHead s;
    int shown = 0, calls = 0;
    // Nobody holds the ball: nothing shows, nobody is called.
    EXPECT_FALSE(NameOnHeadStep(s, nullptr, true));
    EXPECT_FALSE(NameOnHeadShown(s));
    // A holds it for 60 frames: his name for the first 40, one call at his first frame.
    for (int f = 0; f < 60; ++f) {
        calls += NameOnHeadStep(s, &a, true);
        shown += NameOnHeadShown(s);
    }
    EXPECT_EQ(shown, kNameOnHeadFrames);
    EXPECT_EQ(calls, 1);
    // B takes it 60 frames after the call (cooldown over): called; C 10 frames later: shown at once but
    // not called (cooldown), and A again 51 frames after B's call: called.
    EXPECT_TRUE(NameOnHeadStep(s, &b, true));
    EXPECT_TRUE(NameOnHeadShown(s));
    for (int f = 0; f < 9; ++f)
        NameOnHeadStep(s, &b, true);
    EXPECT_FALSE(NameOnHeadStep(s, &c, true));
    EXPECT_TRUE(NameOnHeadShown(s));
    EXPECT_EQ(s.player, &c);
    for (int f = 0; f < 39; ++f)
        EXPECT_FALSE(NameOnHeadStep(s, &c, true));
    NameOnHead early = s;
    EXPECT_FALSE(NameOnHeadStep(early, &a, true)) << "a frame before the cooldown ends";
    EXPECT_FALSE(NameOnHeadStep(s, &c, true));
    EXPECT_TRUE(NameOnHeadStep(s, &a, true)) << s.cooldown;
    // Outside play a new holder shows but is not called, and the cooldown is not started.
    NameOnHead quiet;
    EXPECT_FALSE(NameOnHeadStep(quiet, &a, false));
    EXPECT_TRUE(NameOnHeadShown(quiet));
    EXPECT_TRUE(NameOnHeadStep(quiet, &b, true));
}

TEST(MatchHudNames, PlateStaminaScrollAndShirtFigures) {
    const struct {
        int fatigue, width;
    } stamina[] = {{-5, 66}, {0, 66}, {50, 33}, {99, 0}, {100, 0}, {140, 0}};
    for (const auto& c : stamina)
        EXPECT_EQ(PlateStaminaWidth(c.fatigue), c.width) << c.fatigue;
    // A name that fits stays; a wide one moves left a pixel a frame and comes back in at 120.
    EXPECT_EQ(PlateNameScroll(7, 119), 0);
    EXPECT_EQ(PlateNameScroll(0, 150), -1);
    EXPECT_EQ(PlateNameScroll(-150, 150), 120);
    int offset = 0, frames = 0;
    while ((offset = PlateNameScroll(offset, 130)) != 120 && frames < 1000)
        ++frames;
    EXPECT_EQ(frames, 130);
    const struct {
        int number, tens, units;
    } shirts[] = {{0, -1, 107}, {7, -1, 114}, {10, 108, 107}, {99, 116, 116}, {123, 109, 110}, {-1, -1, -1}};
    for (const auto& c : shirts) {
        int tens = 0, units = 0;
        ShirtDigitFrames(c.number, tens, units);
        EXPECT_EQ(tens, c.tens) << c.number;
        EXPECT_EQ(units, c.units) << c.number;
    }
}

namespace {

// Design units of a pixel point.
int Dx(int px) { return static_cast<int>(static_cast<float>(px) / kSx); }
int Dy(int py) { return static_cast<int>(static_cast<float>(py) / kSy); }

} // namespace

TEST(MatchHudBar, TapsJumpDragsStepAtHalfCellsAndStopAtTheEnds) {
    constexpr int kBarX = 650, kBarY = 512;
    const int y = Dy(kBarY + 10);
    auto cellCentre = [](int k) { return Dx(kBarX + 32 * k + 16); };

    // A tap on each cell jumps to its level at once.
    for (int k = 0; k < 5; ++k) {
        BarState s;
        s.level = 2;
        BarTouch(s, kBarX, kBarY, true, true, cellCentre(k), y, true);
        EXPECT_EQ(s.level, k) << k;
        BarTouch(s, kBarX, kBarY, false, false, cellCentre(k), y, false);
        EXPECT_FALSE(s.dragging);
    }
    // A touch outside the bar changes nothing.
    BarState outside;
    outside.level = 3;
    BarTouch(outside, kBarX, kBarY, true, true, Dx(100), Dy(100), true);
    EXPECT_EQ(outside.level, 3);
    EXPECT_FALSE(outside.dragging);

    // Dragging the knob left from level 4: 3 once the finger has gone half a cell, never below 0.
    BarState s;
    s.level = 4;
    const int start = cellCentre(4);
    BarTouch(s, kBarX, kBarY, true, true, start, y, true);
    ASSERT_TRUE(s.dragging);
    const struct {
        int dx; // design units from the start
        int level;
    } path[] = {{-3, 4}, {-7, 4}, {-8, 3}, {-12, 3}, {-23, 2}, {-31, 2}, {-40, 1}, {-53, 0}, {-60, 0}, {-90, 0}};
    for (const auto& step : path) {
        const int x = start + step.dx < Dx(kBarX) ? Dx(kBarX) : start + step.dx;
        BarTouch(s, kBarX, kBarY, false, true, x, y, true);
        EXPECT_EQ(s.level, step.level) << step.dx;
        EXPECT_GE(s.dragDX, -60) << step.dx;
    }
    // An unmoved finger changes nothing; lifting ends the drag at the level reached.
    BarTouch(s, kBarX, kBarY, false, true, Dx(kBarX), y, false);
    EXPECT_EQ(s.level, 0);
    BarTouch(s, kBarX, kBarY, false, false, Dx(kBarX), y, false);
    EXPECT_FALSE(s.dragging);
    EXPECT_EQ(s.dragStartLevel, 0);
    EXPECT_EQ(s.dragDX, 0);
}

namespace {

// A layout at the art's sizes: buttons 92 x 94, pad 150 x 150, radar 184 x 118.
CHudLayout MakeLayout(const int saved[CHudLayout::kItems][2], int* refused) {
    CHudLayout::Sizes sizes;
    sizes.buttonW = 92;
    sizes.buttonH = 94;
    sizes.padW = sizes.padH = 150;
    sizes.radarW = 184;
    sizes.radarH = 118;
    CHudLayout layout;
    layout.Init(sizes, saved, refused);
    return layout;
}

void Defaults(int out[CHudLayout::kItems][2]) {
    for (int i = 0; i < CHudLayout::kItems; ++i) {
        out[i][0] = CustomInterfaceDefaultPos[i * 2];
        out[i][1] = CustomInterfaceDefaultPos[i * 2 + 1];
    }
}

// Drags from design point (x, y) by (dx, dy) design units and drops.
void Drag(CHudLayout& layout, int x, int y, int dx, int dy) {
    EXPECT_EQ(layout.UpdateDrag(true, x, y, true), 0);
    EXPECT_EQ(layout.UpdateDrag(true, x + dx, y + dy, true), 0);
    EXPECT_EQ(layout.UpdateDrag(false, x + dx, y + dy, false), 0);
}

} // namespace

TEST(MatchHudLayout, FreshSaveResetSaveAndCancel) {
    int saved[CHudLayout::kItems][2];
    Defaults(saved);
    int refused = 0;
    CHudLayout layout = MakeLayout(saved, &refused);
    EXPECT_EQ(refused, 0);
    // A fresh save's positions are the defaults; the radar's default comes from its art.
    for (int i = 0; i < CHudLayout::kItems; ++i) {
        EXPECT_EQ(layout.m_aHUDCustomPos[i][0], layout.m_aHUDDefaultPos[i][0]) << i;
        EXPECT_EQ(layout.m_aHUDCustomPos[i][1], layout.m_aHUDDefaultPos[i][1]) << i;
    }
    EXPECT_EQ(layout.m_aHUDDefaultPos[CHudLayout::kItemRadar][0], 420);
    EXPECT_EQ(layout.m_aHUDDefaultPos[CHudLayout::kItemRadar][1], 467);

    // Cancel after moving the radar up about 100 pixels puts its rectangle back exactly (undoing the
    // move by arithmetic would land one unit off after the truncations).
    const int16_t before[4] = {layout.m_aHUDRect[CHudLayout::kItemRadar][0], layout.m_aHUDRect[CHudLayout::kItemRadar][1],
                               layout.m_aHUDRect[CHudLayout::kItemRadar][2], layout.m_aHUDRect[CHudLayout::kItemRadar][3]};
    Drag(layout, before[0] + 5, before[1] + 5, 0, -53); // up 53 design units, about 100 pixels
    EXPECT_NE(layout.m_aHUDRect[CHudLayout::kItemRadar][1], before[1]);
    EXPECT_NE(layout.m_aHUDOffset[CHudLayout::kItemRadar][1], 0);
    int padX = 0, padY = 0;
    layout.Back(padX, padY);
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(layout.m_aHUDRect[CHudLayout::kItemRadar][k], before[k]) << k;
    EXPECT_EQ(layout.m_aHUDOffset[CHudLayout::kItemRadar][1], 0);

    // Positions saved elsewhere, then reset and save: the defaults are stored again.
    int moved[CHudLayout::kItems][2];
    Defaults(moved);
    moved[CHudLayout::kItemA][0] -= 300;
    moved[CHudLayout::kItemBar][1] -= 200;
    CHudLayout other = MakeLayout(moved, &refused);
    EXPECT_EQ(refused, 0);
    other.Reset();
    TouchRegiion regions[12] = {};
    other.Save(regions, padX, padY);
    for (int i = 0; i < CHudLayout::kItems; ++i) {
        EXPECT_EQ(other.m_aHUDCustomPos[i][0], other.m_aHUDDefaultPos[i][0]) << i;
        EXPECT_EQ(other.m_aHUDCustomPos[i][1], other.m_aHUDDefaultPos[i][1]) << i;
        EXPECT_EQ(other.m_aHUDOffset[i][0], 0) << i;
    }
}

TEST(MatchHudLayout, SavedPadMovesThePadCentreAndItsTouchRegion) {
    int saved[CHudLayout::kItems][2];
    Defaults(saved);
    int refused = 0;
    CHudLayout layout = MakeLayout(saved, &refused);
    const int16_t* pad = layout.m_aHUDRect[CHudLayout::kItemPad];
    const int x0 = pad[0], y0 = pad[1];
    Drag(layout, pad[0] + 10, pad[1] + 10, 40, -20);
    EXPECT_EQ(layout.m_aHUDRect[CHudLayout::kItemPad][0], x0 + 39); // 85 pixels are 39.8 design units
    EXPECT_EQ(layout.m_aHUDRect[CHudLayout::kItemPad][1], y0 - 20);
    TouchRegiion regions[12] = {};
    int padX = 0, padY = 0;
    layout.Save(regions, padX, padY);
    const int* centre = layout.m_aHUDCustomPos[CHudLayout::kItemPad];
    EXPECT_EQ(centre[0], 130 + static_cast<int>(40 * kSx));
    EXPECT_EQ(centre[1], 402 + static_cast<int>(-20 * kSy));
    EXPECT_EQ(padX, static_cast<int>(static_cast<float>(centre[0]) / kSx));
    EXPECT_EQ(padY, static_cast<int>(320.0f - static_cast<float>(centre[1]) / kSy));
    // Region 6 (the pad) is its rectangle with 20/3 design units all round, truncated.
    const TouchRegiion& r = regions[6];
    const int16_t* rect = layout.m_aHUDRect[CHudLayout::kItemPad];
    EXPECT_EQ(r.left, static_cast<int16_t>(rect[0] - 20.0f / 3));
    EXPECT_EQ(r.top, static_cast<int16_t>(rect[1] - 20.0f / 3));
    EXPECT_EQ(r.right, static_cast<int16_t>(rect[0] + rect[2] + 20.0f / 3));
    EXPECT_EQ(r.bottom, static_cast<int16_t>(rect[1] + rect[3] + 20.0f / 3));
    // The name plate (item 6) has no touch region: entries past 7 stay untouched.
    EXPECT_EQ(regions[8].left, 0);
    EXPECT_EQ(regions[9].right, 0);
}

TEST(MatchHudLayout, DropsOverTheEdgeAndOffScreenSavesAreRefused) {
    int saved[CHudLayout::kItems][2];
    Defaults(saved);
    int refused = 0;
    CHudLayout layout = MakeLayout(saved, &refused);
    const int16_t before[2] = {layout.m_aHUDRect[CHudLayout::kItemB][0], layout.m_aHUDRect[CHudLayout::kItemB][1]};
    // Button B sits at the right edge: a drag further right is refused and leaves it in place.
    Drag(layout, before[0] + 5, before[1] + 5, 60, 0);
    EXPECT_EQ(layout.m_aHUDRect[CHudLayout::kItemB][0], before[0]);
    EXPECT_EQ(layout.m_aHUDOffset[CHudLayout::kItemB][0], 0);
    EXPECT_EQ(layout.m_nDragItem, CHudLayout::kNoItem);
    // A touch on no item starts no drag.
    EXPECT_EQ(layout.UpdateDrag(true, 240, 100, true), 1);
    EXPECT_FALSE(layout.m_bHUDDragging);

    // Saved positions that put an item off the 1024 x 600 screen take the default, each counted.
    const struct {
        int item, x, y;
    } bad[] = {{CHudLayout::kItemA, 2000, 446}, {CHudLayout::kItemPad, 30, 402}, {CHudLayout::kItemRadar, 421, 590},
               {CHudLayout::kItemPlate, -5, 17}, {CHudLayout::kItemBar, 650, -70000}};
    for (const auto& c : bad) {
        int odd[CHudLayout::kItems][2];
        Defaults(odd);
        odd[c.item][0] = c.x;
        odd[c.item][1] = c.y;
        int count = 0;
        CHudLayout l = MakeLayout(odd, &count);
        EXPECT_EQ(count, 1) << c.item;
        EXPECT_EQ(l.m_aHUDCustomPos[c.item][0], l.m_aHUDDefaultPos[c.item][0]) << c.item;
        EXPECT_EQ(l.m_aHUDCustomPos[c.item][1], l.m_aHUDDefaultPos[c.item][1]) << c.item;
    }
}

TEST(MatchHudLayout, ButtonsHighlightUnderTheFingerAndActOnRelease) {
    int saved[CHudLayout::kItems][2];
    Defaults(saved);
    int refused = 0;
    CHudLayout layout = MakeLayout(saved, &refused);
    const struct {
        int px; // pixel x within the button row (y 30)
        int button;
    } cases[] = {{100, CHudLayout::kButtonReset}, {300, CHudLayout::kButtonCancel}, {600, CHudLayout::kButtonSave},
                 {1000, -1}};
    for (const auto& c : cases) {
        EXPECT_EQ(layout.UpdateButtons(true, false, Dx(c.px), Dy(30)), -1) << c.px;
        EXPECT_EQ(layout.m_nCustomMenuHighlight, c.button < 0 ? CHudLayout::kNoButton : c.button) << c.px;
        EXPECT_EQ(layout.UpdateButtons(false, true, Dx(c.px), Dy(30)), c.button) << c.px;
    }
}

TEST(MatchHudMarkers, AnchorsAndArrowsAtAndBeyondTheScreensEdges) {
    const struct {
        const char* what;
        unsigned long flags;
        float cx, cy, depth;
        int state;
        int side, x, y;
    } anchors[] = {
        {"in front of the camera", 0, 0, 0, -3000, 1, 0, 511, 412},
        {"to the right", 0, 150, 0, -3000, 1, 0, 724, 412},
        {"to the right at a corner", 0, 150, 0, -3000, 6, 0, 740, 412},
        {"beyond the right edge", 2, 0, 0, -3000, 1, 1, 1023, 412},
        {"beyond the left edge", 1, 0, 0, -3000, 1, 3, 0, 412},
        {"above the top", 4, 0, 0, -3000, 1, 2, 511, 4},
        {"above the top and beyond the left edge", 5, 0, 0, -3000, 1, 3, 0, 4},
        {"below the bottom", 8, 0, 0, -3000, 1, 0, 511, 599},
        {"not visible", 0x10, 0, 0, -3000, 1, 0, -213, -187},
        {"no depth", 0, 0, 0, 0, 1, 0, -213, -187},
    };
    for (const auto& c : anchors) {
        int side = -1, x = 0, y = 0;
        ArrowAnchor(c.flags, c.cx, c.cy, c.depth, c.state, side, x, y);
        EXPECT_EQ(side, c.side) << c.what;
        EXPECT_EQ(x, c.x) << c.what;
        EXPECT_EQ(y, c.y) << c.what;
    }
    const struct {
        const char* what;
        int side, x, y, w, h;
        int base, px, py, flags;
    } arrows[] = {
        {"over a footballer", 0, 500, 300, 25, 24, 71, 490, 280, 0},
        {"at the right edge, pulled in by its width", 1, 1023, 300, 23, 25, 66, 1002, 255, 0},
        {"at the left edge, flipped", 3, 0, 300, 23, 25, 66, 25, 255, 1},
        // Above the top the arrow turns over and stands 40 design units lower.
        {"above the top", 2, 500, 4, 25, 24, 71, 481, 71, 2},
        {"too high on screen", 0, 500, 10, 25, 24, 71, 481, 90, 2},
    };
    for (const auto& c : arrows) {
        int base = 0, px = 0, py = 0, flags = -1;
        ArrowPlace(c.side, c.x, c.y, c.w, c.h, base, px, py, flags);
        EXPECT_EQ(base, c.base) << c.what;
        EXPECT_EQ(px, c.px) << c.what;
        EXPECT_EQ(py, c.py) << c.what;
        EXPECT_EQ(flags, c.flags) << c.what;
    }
}

TEST(MatchHudScorers, OneLinePerScorerWithOwnGoalsAndAScrollingMarquee) {
    const GoalFact home[] = {{Clock(12, 5), 7, 0}, {Clock(30, 0), 9, 0}, {Clock(77, 59), 7, 0}, {Clock(80, 0), 4, 1}};
    ScorerLine lines[kMaxScorerLines];
    ASSERT_EQ(BuildScorerLines(home, 4, 0, lines), 3);
    EXPECT_EQ(lines[0].scorer, 7);
    EXPECT_EQ(lines[0].goals, 2);
    EXPECT_EQ(lines[0].minutes[0], 12);
    EXPECT_EQ(lines[0].minutes[1], 77);
    EXPECT_FALSE(lines[0].ownGoal);
    EXPECT_TRUE(lines[2].ownGoal); // a home record with the other side's byte
    // The suffix and the tag are the table's texts (whatever the loaded table holds for them).
    const std::string m = StringInGame::GetText(1940), tag = StringInGame::GetText(1942);
    CTextLine text;
    ScorerMinutesText(lines[0], false, 1940, 1942, text);
    ASSERT_FALSE(text.IsGlyphs());
    EXPECT_EQ(std::string(text.Bytes()), "12" + m + " 77" + m + " ");
    ScorerMinutesText(lines[2], false, 1940, 1942, text);
    EXPECT_EQ(std::string(text.Bytes()), "80" + m + " (" + tag + ")");
    ScorerMinutesText(lines[0], true, 1940, 1942, text);
    EXPECT_EQ(std::string(text.Bytes()), "12" + m + ", 77" + m + " ");

    // Away: the own-goal byte is the other way round; no goals, no lines.
    const GoalFact away[] = {{Clock(5, 0), 3, 1}, {Clock(6, 0), 2, 0}};
    ASSERT_EQ(BuildScorerLines(away, 2, 1, lines), 2);
    EXPECT_FALSE(lines[0].ownGoal);
    EXPECT_TRUE(lines[1].ownGoal);
    EXPECT_EQ(BuildScorerLines(away, 0, 1, lines), 0);
    // Three goals with no scorer on the third list nobody.
    const GoalFact three[] = {{Clock(1, 0), 3, 0}, {Clock(2, 0), 4, 0}, {Clock(3, 0), -1, 0}};
    EXPECT_EQ(BuildScorerLines(three, 3, 0, lines), 0);
    // More than 17 scorers: the board keeps 17 lines.
    GoalFact many[25];
    for (int i = 0; i < 25; ++i)
        many[i] = {static_cast<int32_t>(Clock(i, 0)), 100 + i, 0};
    EXPECT_EQ(BuildScorerLines(many, 25, 0, lines), kMaxScorerLines);
    EXPECT_EQ(lines[16].scorer, 116);

    // A line that fits stays put; a longer one moves a pixel a frame and starts again past its width.
    EXPECT_EQ(ScorerMarquee(5, 100, 120, false), 0);
    EXPECT_EQ(ScorerMarquee(0, 200, 120, false), 1);
    EXPECT_EQ(ScorerMarquee(200, 200, 120, false), 0);
    EXPECT_EQ(ScorerMarquee(0, 200, 120, true), -1);
    EXPECT_EQ(ScorerMarquee(-200, 200, 120, true), 0);
    int offset = 0, restarts = 0;
    for (int frame = 0; frame < 450; ++frame) {
        const int next = ScorerMarquee(offset, 200, 120, false);
        restarts += next < offset;
        offset = next;
    }
    EXPECT_EQ(restarts, 2);
}

TEST(MatchHudShootOut, MarksStandInColumnsAndStartAgainAfterTenKicks) {
    EXPECT_EQ(ShootOutColumnX(0, false), 767);
    EXPECT_EQ(ShootOutColumnX(1, false) - ShootOutColumnX(0, false), 36); // 17 design units
    EXPECT_EQ(ShootOutColumnX(0, false) - ShootOutColumnX(0, true), 171); // 80 design units
    const struct {
        int pair, kicks;
        bool home, away;
    } cases[] = {
        {0, 1, true, true},   {1, 1, false, false}, {1, 2, true, false}, {1, 3, true, true}, {4, 9, true, true},
        {4, 8, true, false},  {1, 10, false, false}, {0, 11, true, true}, {1, 13, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ShootOutMarkShown(c.pair, c.kicks, true), c.home) << c.pair << " " << c.kicks;
        EXPECT_EQ(ShootOutMarkShown(c.pair, c.kicks, false), c.away) << c.pair << " " << c.kicks;
    }
}

TEST(MatchHudPeers, TwoDeviceArrowStylesSwitchBoxAndWaitingBlink) {
    // The host's arrow is the plain one; the joining device's is frame 65 over the head, 69 at an edge.
    const struct {
        int style, base, drawn;
    } arrows[] = {{100, 71, 0}, {100, 66, 0}, {101, 71, -6}, {101, 66, 3}, {1, 71, 1}, {2, 66, 2}};
    for (const auto& c : arrows)
        EXPECT_EQ(c.base + MultiplayerArrowStyle(c.style, c.base), c.base + c.drawn) << c.style << " " << c.base;
    const struct {
        int x, y;
        bool hit;
    } touches[] = {{396, 58, true}, {462, 120, true}, {430, 90, true}, {395, 90, false},
                   {463, 90, false}, {430, 57, false}, {430, 121, false}, {-430, -90, false}};
    for (const auto& c : touches)
        EXPECT_EQ(FreeKickSwitchHit(c.x, c.y), c.hit) << c.x << "," << c.y;
    int shown = 0;
    for (int f = 0; f < 20; ++f)
        shown += WaitingBadgeShown(f) ? 1 : 0;
    EXPECT_EQ(shown, 10);
    EXPECT_TRUE(WaitingBadgeShown(9));
    EXPECT_FALSE(WaitingBadgeShown(10));
    EXPECT_TRUE(WaitingBadgeShown(20));
}

TEST(MatchHudPeers, APenaltyKickersHeartbeatFollowsClockScoreAndCalming) {
    // No calming: the base by minute and the score's adjustment, at least 100; the zone of the rate.
    const struct {
        int period, minute, difference, bpm, zone;
    } cases[] = {
        {1, 30, 2, 100, 0},   // a 2-0 lead at minute 30: 125 - 35 = 90, shown as 100
        {1, 30, 0, 180, 3},   {1, 45, -1, 180, 3}, {2, 46, 0, 190, 3}, {2, 60, -4, 150, 2},
        {2, 61, -3, 180, 3},  {2, 75, -2, 190, 3}, {2, 76, 1, 130, 1}, {2, 90, 3, 110, 0},
        {2, 91, 4, 110, 0},   {2, 91, 7, 100, 0},  {1, 10, 1, 100, 0}, {1, 10, -2, 170, 2},
        {3, 95, 0, 180, 3},   // extra time counts its minutes from 0 again
        {5, 125, -9, 140, 1}, // 125 mod 90 = 35: base 125, behind by many: +15
    };
    for (const auto& c : cases) {
        int counter = 0;
        const Heartbeat h = PlayerHeartbeat(c.period, static_cast<uint32_t>(c.minute * kClockPerMinute), c.difference, 0, counter);
        EXPECT_EQ(h.bpm, c.bpm) << c.period << " " << c.minute << " " << c.difference;
        EXPECT_EQ(h.zone, c.zone) << c.period << " " << c.minute << " " << c.difference;
        EXPECT_EQ(h.drop, 0);
        EXPECT_FALSE(h.calming);
        EXPECT_EQ(counter, 0) << "no drop to reach";
    }
    // Calming: the drop is the counter's tenth, raised a call at a time up to the kicker's largest drop.
    int counter = 0;
    Heartbeat h;
    for (int call = 0; call < 10; ++call)
        h = PlayerHeartbeat(1, 30 * kClockPerMinute, 0, 17, counter);
    EXPECT_EQ(h.drop, 1);
    EXPECT_EQ(h.bpm, 179);
    EXPECT_TRUE(h.calming);
    for (int call = 0; call < 500; ++call)
        h = PlayerHeartbeat(1, 30 * kClockPerMinute, 0, 17, counter);
    EXPECT_EQ(counter, 170);
    EXPECT_EQ(h.drop, 17);
    EXPECT_EQ(h.bpm, 163);
    EXPECT_EQ(h.zone, 2);
    EXPECT_FALSE(h.calming) << "calmed as far as he can";
    // A counter from outside below 0 starts again at 0.
    counter = -50;
    h = PlayerHeartbeat(1, 0, 0, 5, counter);
    EXPECT_EQ(counter, 1);
    EXPECT_EQ(h.drop, 0);
}

TEST(MatchHudFocusInfo, EachCommentOpensItsBoxForItsReplayAndABoxEndsWithItsState) {
    using K = FocusInfo::Kind;
    const struct {
        int comment;
        K kind;
        int state, step;
    } cases[] = {
        {3, K::Scorer, 2, 1},         {34, K::Scorer, 2, 1},  {6, K::OffsidePlayer, 7, 1},
        {10, K::Booked, 11, 1},       {13, K::Booked, 11, 1}, {28, K::Booked, 11, 1},
        {33, K::Booked, 11, 1},       {15, K::LastPasser, 5, 1}, {26, K::Caption, -1, -1},
        {-1, K::None, -1, -1},        {0, K::None, -1, -1},   {11, K::None, -1, -1},
        {27, K::None, -1, -1},        {35, K::None, -1, -1},  {1 << 20, K::None, -1, -1},
    };
    for (const auto& c : cases) {
        const FocusInfo box = FocusInfoFor(c.comment);
        EXPECT_EQ(box.kind, c.kind) << c.comment;
        EXPECT_EQ(box.state, c.state) << c.comment;
        EXPECT_EQ(box.step, c.step) << c.comment;
    }
    // A card's box: it waits through the card's other steps, lasts through its replay, and ends with the
    // step after it or when the state is left, also when its replay never came.
    const FocusInfo card = FocusInfoFor(28);
    EXPECT_FALSE(FocusInfoOver(card, false, 11, 2));
    EXPECT_FALSE(FocusInfoOver(card, false, 11, 1));
    EXPECT_FALSE(FocusInfoOver(card, true, 11, 1));
    EXPECT_TRUE(FocusInfoOver(card, true, 11, 3));
    EXPECT_TRUE(FocusInfoOver(card, true, 1, 1));
    EXPECT_TRUE(FocusInfoOver(card, false, 1, 0)) << "no replay: over when play resumes";
}
