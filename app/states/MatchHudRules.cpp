// The match screen's pure decisions: clock figures, the added-time board, radar points and dot
// colours, the gauge's fill and the attack-and-defence bar's touch handling.
#include "app/states/MatchHudRules.h"

#include "engine/font/TextLine.h"


namespace MatchHud {

namespace {

constexpr int kPeriodEnd[4] = {45, 90, 105, 120};
constexpr uint32_t kBoardMinute42 = 42u * kClockPerMinute;
constexpr uint32_t kBoardMinute87 = 87u * kClockPerMinute;
constexpr int kBoardTicks = 180;
constexpr int kBoardSlide = 20;
// Indexed by the minutes: the frame for 0 comes after those for 1-9.
constexpr int kAddedFrames[10] = {167, 158, 159, 160, 161, 162, 163, 164, 165, 166};
constexpr int kFirstDotFrame = 33;
constexpr int kDotColours = 14;

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Whether design point (x, y) lies in the rectangle of pixel corner (px, py) and pixel size w x h,
// all turned into design units by truncation.
bool InDesignRect(int px, int py, int w, int h, int x, int y) {
    // Corner and size are truncated separately, so the far edge is the sum of two truncated
    // values. That edge lies outside the rectangle.
    const int rx = static_cast<int>(static_cast<float>(px) / kSx), ry = static_cast<int>(static_cast<float>(py) / kSy);
    const int rw = static_cast<int>(static_cast<float>(w) / kSx), rh = static_cast<int>(static_cast<float>(h) / kSy);
    return x >= rx && y >= ry && x < rx + rw && y < ry + rh;
}

} // namespace

int PeriodEndMinute(int period) { return period >= 1 && period <= 4 ? kPeriodEnd[period - 1] : 0; }

// Holds the clock at the period's last minute, so stoppage time does not show in the figures. A
// period outside 1-4 has no end and shows 0.
uint32_t ShownClock(int period, uint32_t clock) {
    const int end = PeriodEndMinute(period);
    if (end == 0)
        return 0;
    const uint32_t limit = static_cast<uint32_t>(end) * kClockPerMinute;
    return clock < limit ? clock : limit;
}

void ClockFigures(int period, uint32_t shown, int& minutes, int& seconds) {
    minutes = static_cast<int>(shown / kClockPerMinute);
    // Extra time counts from zero again: minute 95 shows as 5, minute 105 as 15.
    if (period >= 3)
        minutes %= 90;
    seconds = static_cast<int>((shown % kClockPerMinute) / kClockPerSecond);
}

bool ExtraTimeBoardDue(int matchState, uint32_t shown, int rate) {
    if (matchState != 1 || rate <= 0)
        return false;
    // The board lasts kBoardTicks ticks and the clock gains rate units in each, so a faster clock
    // needs a wider span for the same time on screen.
    const uint32_t span = static_cast<uint32_t>(kBoardTicks) * static_cast<uint32_t>(rate);
    return (shown >= kBoardMinute42 && shown <= kBoardMinute42 + span) ||
           (shown >= kBoardMinute87 && shown <= kBoardMinute87 + span);
}

// Turns the clock run since minute 42 (first period) or 87 (any other) back into ticks, the unit
// ExtraTimeBoardOffset takes.
int ExtraTimeTicks(int period, uint32_t clock, int rate) {
    if (rate <= 0)
        return 0;
    const uint32_t from = period == 1 ? kBoardMinute42 : kBoardMinute87;
    return clock <= from ? 0 : static_cast<int>((clock - from) / static_cast<uint32_t>(rate));
}

// Slides in from -h over 20 ticks, rests at 0 up to tick 160, and slides out by 180. With h = 40,
// ticks 10 and 170 both give -20; after 180 it stays at -h.
int ExtraTimeBoardOffset(int a, int h) {
    if (a < kBoardSlide)
        return h * a / kBoardSlide - h;
    if (a <= kBoardTicks - kBoardSlide)
        return 0;
    const int left = a > kBoardTicks ? 0 : kBoardTicks - a;
    return h * left / kBoardSlide - h;
}

int AddedMinutes(int stoppage) {
    if (stoppage <= 0)
        return 0;
    // Adding half a minute before the division rounds to the nearest minute, a half going up. The
    // cap of 9 matches the last entry of kAddedFrames.
    return Clamp((stoppage + kClockPerMinute / 2) / kClockPerMinute, 0, 9);
}

int AddedMinutesFrame(int minutes) { return kAddedFrames[Clamp(minutes, 0, 9)]; }

int AddedTimeSpeech(int minutes, int ids[3]) {
    if (minutes <= 0)
        return 0;
    if (minutes == 1) {
        ids[0] = 4828;
        return 1;
    }
    ids[0] = 4826;
    // The minute's phrase sits between the two fixed ones, two ids apart per minute: 3 minutes
    // give 386, and 40 or more give 460.
    ids[1] = 380 + 2 * (minutes > 40 ? 40 : minutes);
    ids[2] = 4827;
    return 3;
}

// Groups the goals by scorer, in the order of each one's first goal, and returns the number of
// lines filled; lines beyond that are left untouched. A list of exactly three whose third scorer
// is -1 counts as no goals.
int BuildScorerLines(const GoalFact* goals, int count, int side, ScorerLine lines[kMaxScorerLines]) {
    if (count <= 0 || (count == 3 && goals[2].scorer == -1))
        return 0;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const GoalFact& g = goals[i];
        const int minute = g.clock / kClockPerMinute;
        int at = -1;
        for (int k = 0; k < n && at < 0; ++k)
            if (lines[k].scorer == g.scorer)
                at = k;
        if (at < 0) {
            // The loop goes on when the board is full, because a later goal may still belong to a
            // scorer who already has a line.
            if (n == kMaxScorerLines)
                continue; // lines past the board's last are not drawn
            at = n++;
            lines[at] = ScorerLine();
            lines[at].scorer = g.scorer;
            // Set from the scorer's first goal alone; later goals joining the line do not change
            // it.
            lines[at].ownGoal = side == 0 ? g.sideByte != 0 : g.sideByte != 1;
        }
        ScorerLine& line = lines[at];
        // The goals count may pass the end of minutes, so readers must cap it as ScorerMinutesText
        // does.
        if (line.goals < kMaxScorerGoals)
            line.minutes[line.goals] = minute;
        ++line.goals;
    }
    return n;
}

void ScorerMinutesText(const ScorerLine& line, bool away, int suffixText, int tagText, CTextLine& out) {
    out.Format("");
    const int shown = line.goals < kMaxScorerGoals ? line.goals : kMaxScorerGoals;
    // The away side separates its minutes with commas and puts none after the last; the home side
    // uses spaces only.
    for (int k = 0; k < shown; ++k)
        out.Append(away && shown >= 2 && k + 1 < shown ? "%d%t, " : "%d%t ", line.minutes[k], suffixText);
    if (line.ownGoal && !away)
        out.Append("(%t)", tagText);
}

// The home text runs from 0 up to w, the away text from 0 down to -w, one unit a frame; each then
// starts again at 0.
int ScorerMarquee(int offset, int w, int boxW, bool away) {
    if (w <= boxW)
        return 0;
    if (!away)
        return offset + 1 > w ? 0 : offset + 1;
    return offset - 1 < -w ? 0 : offset - 1;
}

int ShootOutColumnX(int pair, bool shifted) {
    const int j = 2 * pair;
    // In design units the columns start at 45 + 35 + 280 = 360 and lie 17 apart, so pair 2 is at
    // 394, or 314 when shifted. The inner casts truncate each part, so merging the terms can move
    // a column by a pixel.
    const float x = static_cast<float>(static_cast<int>(static_cast<int>(45 * kSx) + static_cast<int>(35 * kSx) + 280 * kSx +
                                                         17 * kSx * static_cast<float>(j) / 2));
    return static_cast<int>(shifted ? x - 80 * kSx : x);
}

// Kicks alternate with home first, and the row starts over after ten. With 2 kicks home shows
// pairs 0 and 1 and away pair 0; the extra home mark is the kick about to be taken.
bool ShootOutMarkShown(int pair, int kicks, bool home) {
    const int n = (kicks % 10 + 10) % 10;
    const int j = 2 * pair;
    return home ? j <= n : j < n;
}

RadarFrame RadarGeometry(int screenW, int screenH) {
    RadarFrame f;
    f.left = (screenW - kRadarWidth) / 2;
    f.top = screenH + static_cast<int>(-10.0f * kSy) - kRadarHeight;
    f.right = f.left + kRadarWidth;
    f.bottom = f.top + kRadarHeight;
    f.centreX = (f.left + f.right) / 2;
    f.centreY = (f.top + f.bottom) / 2;
    f.quarter1 = (f.centreX + f.left) / 2;
    f.quarter3 = (f.centreX + f.right) / 2;
    return f;
}

// After the shift the pitch spans 1056 by 672 units about the origin, so 528 in x lands half a
// radar width right of the centre.
void RadarMap(const RadarFrame& f, int32_t simX, int32_t simZ, int& x, int& y) {
    // The radar reads positions at a sixteenth of the simulation's, then drops four more bits.
    x = f.centreX + ((simX >> 8) * kRadarWidth) / 1056;
    y = f.centreY + ((simZ >> 8) * kRadarHeight) / 672;
}

// The correction depends on the quarter of the radar x lies in; exactly on quarter1, or from
// quarter3 on, it is 0.
int RadarNudge(const RadarFrame& f, int x) {
    if (x < f.quarter1)
        return 1;
    if (x > f.quarter1 && x < f.centreX)
        return -1;
    if (x >= f.centreX && x < f.quarter3)
        return 3;
    return 0;
}

namespace {

// The last pixel is added after the clamp, so x can end one past the clamped bound.
void HoldInside(const RadarFrame& f, int& x, int& y) {
    y = Clamp(y, f.top, f.bottom);
    x = Clamp(x, static_cast<int>(static_cast<float>(f.left) + 2 * kSx), static_cast<int>(static_cast<float>(f.right) + 2 * kSy));
    x += 1;
}

} // namespace

void RadarPlayerPoint(const RadarFrame& f, int32_t simX, int32_t simZ, int teamId, int& x, int& y) {
    RadarMap(f, simX, simZ, x, y);
    // The team's shift comes before the nudge, so it can move a dot near a boundary into another
    // quarter and change its correction.
    x += teamId;
    x += RadarNudge(f, x);
    HoldInside(f, x, y);
}

void RadarBallPoint(const RadarFrame& f, int32_t simX, int32_t simZ, int& x, int& y) {
    RadarMap(f, simX, simZ, x, y);
    if (x >= f.quarter3)
        x += 2;
    else if (x >= f.centreX)
        x += 1;
    if ((simZ >> 4) > f.centreY)
        y -= 1;
    HoldInside(f, x, y);
}

// Unlike the player and ball points this one is not held inside, so it may lie off the radar.
void RadarFreePoint(const RadarFrame& f, int32_t simX, int32_t simZ, int& x, int& y) {
    RadarMap(f, simX, simZ, x, y);
    x += RadarNudge(f, x);
}

// When the first colours match, the away side changes first, and the home side only if they still
// match. Home 3 and 7 against away 3 and 3 gives colours 7 and 3, frames 40 and 36. An invalid
// first colour, or a match that remains, gives the fixed pair 38 and 37.
void RadarDotFrames(int home1, int home2, int away1, int away2, int& home, int& away, int& marker) {
    auto valid = [](int c) { return c >= 1 && c <= kDotColours; };
    int h = home1, a = away1;
    bool clash = !valid(h) || !valid(a);
    if (!clash && h == a && valid(away2))
        a = away2;
    if (!clash && h == a && valid(home2))
        h = home2;
    clash = clash || h == a;
    if (clash) {
        home = 38;
        away = 37;
        marker = 45;
        return;
    }
    home = kFirstDotFrame + h;
    away = kFirstDotFrame + a;
    marker = home == 41 || home == 44 ? 32 : 45;
}

void ArrowAnchor(unsigned long flags, float cx, float cy, float depth, int matchState, int& side, int& x, int& y) {
    constexpr int W = 1024, H = 600;
    side = 0;
    // A zero depth must leave here, because the last branch divides by it; the point goes far off
    // the screen instead.
    if ((flags & 0x10) || depth == 0.0f) {
        x = static_cast<int>(-100 * kSx);
        y = static_cast<int>(-100 * kSy);
        return;
    }
    if (flags & 1) {
        x = 0;
        side = 3;
    } else if (flags & 2) {
        x = W - 1;
        side = 1;
    } else {
        const float k = matchState == 6 ? (cx >= 0 ? 1.4f : 1.375f) : 1.5f;
        x = static_cast<int>(cx * kSx / k + static_cast<float>(W - 1) / 2);
    }
    if (flags & 4) {
        y = 4;
        // The top edge claims the side only when neither the left nor the right edge has, so a
        // corner keeps its sideways arrow.
        if (side == 0)
            side = 2;
    } else if (flags & 8) {
        y = H - 1;
    } else {
        const double c = matchState == 6 && cy < 0 ? 1.2 * cy : cy;
        // The depth term equals -180000 / depth design units: a depth of -1000 lowers the point by
        // 180, and one of -2000 by 90.
        y = static_cast<int>(static_cast<double>(H - 1) / 2 + c * kSy + kSy * 120000.0 / (depth / -1.5));
    }
}

// Takes the side and point ArrowAnchor gives. Base 66 serves the left and right edges, 71 the
// rest; x or y is first moved by the arrow's size so that it stays clear of the edge.
void ArrowPlace(int side, int x, int y, int w, int h, int& base, int& px, int& py, int& flags) {
    base = side == 1 || side == 3 ? 66 : 71;
    flags = 0;
    if (side == 1) {
        x -= w;
    } else if (side == 2) {
        y += 11 - h;
        flags = 2;
    } else if (side == 3) {
        x += w;
        flags = 1;
    }
    // The arrow sits 13 design units above the point. When that leaves the screen, a base 71 arrow
    // is flipped and placed below the point, while a base 66 one stays at the height g = 0 would
    // give.
    const int g = static_cast<int>(static_cast<float>(y - static_cast<int>(6 * kSy)) - 7 * kSy);
    if (g < 0) {
        if (base == 71) {
            flags |= 2;
            const float fy = static_cast<float>(y);
            py = (fy + 44 * kSy < 20 * kSy ? static_cast<int>(20 * kSy) : static_cast<int>(fy + 40 * kSy)) + 5;
            px = static_cast<int>(static_cast<float>(x) - (static_cast<float>(x) > 4 * kSx ? 4 * kSx : 0.0f)) - 10;
        } else {
            py = -20;
            px = x + 2;
        }
    } else if (base == 71) {
        py = g + 5;
        px = x - 10;
    } else {
        py = g - 20;
        px = x + 2;
    }
}

// Returns true on the one frame when a new player's name should be called. He is remembered even
// when the cooldown or a stopped game suppresses the call, so he gets none later unless another
// candidate comes between. A null candidate keeps the last player, and the cooldown still runs
// down.
bool NameOnHeadStep(NameOnHead& s, const void* candidate, bool inPlay) {
    if (candidate && candidate != s.player) {
        s.player = candidate;
        s.frames = 0;
        if (s.cooldown > 0) {
            --s.cooldown;
            return false;
        }
        if (inPlay) {
            s.cooldown = kNameCallCooldown;
            return true;
        }
        return false;
    }
    if (s.cooldown > 0)
        --s.cooldown;
    return false;
}

// Each call uses up one of the player's frames, so call it once per drawn frame; NameOnHeadStep
// restarts the count for a new player.
bool NameOnHeadShown(NameOnHead& s) {
    if (!s.player || s.frames >= kNameOnHeadFrames)
        return false;
    ++s.frames;
    return true;
}

int PlateStaminaWidth(int fatigue) {
    const int s = 100 - fatigue;
    if (s > 100)
        return 66;
    // Fatigue 40 leaves 60, which gives 39 pixels of the full 66.
    return s > 0 ? static_cast<int>(static_cast<float>(s) * 0.66f) : 0;
}

int PlateNameScroll(int offset, int w) {
    if (w < 120)
        return 0;
    --offset;
    // Once wholly past the left the name comes back in at 120: with w = 150, -150 is followed by
    // 120.
    return offset < -w ? 120 : offset;
}

void ShirtDigitFrames(int number, int& tens, int& units) {
    tens = units = -1;
    if (number < 0)
        return;
    // Only the last two digits are kept: 23 gives frames 109 and 110, while 105 gives units 112
    // and no tens.
    number %= 100;
    units = 107 + number % 10;
    if (number > 9)
        tens = 107 + number / 10;
}

// Power 5 also gives 5 * 90 / 100 = 4, so the minimum meets the scale without a jump; 50 gives 45
// and anything from 100 up gives 90.
int GaugeFill(float power) {
    if (power < 5.0f)
        return 4;
    const int p = power > 100.0f ? 100 : static_cast<int>(power);
    return p * 90 / 100;
}

int BarCellAt(int barX, int barY, int x, int y) {
    for (int k = 0; k < kBarLevels; ++k)
        if (InDesignRect(barX + kBarCellWidth * k, barY, kBarCellWidth, kBarCellHeight, x, y))
            return k;
    return -1;
}

// Call it every frame, the release included, or the drag never ends. A press on a cell selects it
// at once, and the same call then starts the drag from it.
void BarTouch(BarState& s, int barX, int barY, bool pressed, bool down, int x, int y, bool moved) {
    if (pressed && down) {
        const int cell = BarCellAt(barX, barY, x, y);
        if (cell >= 0)
            s.level = s.dragStartLevel = cell;
    }
    if (!s.dragging) {
        // The check on level matters because BarCellAt returns -1 off the bar, which would
        // otherwise equal a level of -1.
        if (down && BarCellAt(barX, barY, x, y) == s.level && s.level >= 0) {
            s.dragging = true;
            s.dragStartLevel = s.level;
            s.dragStartX = x;
            s.dragStartY = y;
            s.dragDX = 0;
        }
        return;
    }
    if (!down) {
        s.dragging = false;
        s.dragStartLevel = s.level;
        s.dragDX = 0;
        return;
    }
    if (!moved || !InDesignRect(barX, barY, kBarWidth, kBarCellHeight, x, y))
        return;
    const float cell = static_cast<float>(kBarCellWidth) / kSx;
    const float half = cell / 2;
    float dx = static_cast<float>(x - s.dragStartX);
    // The limits stop the drag at the first and last cells, measured from the level where it
    // began.
    const float most = static_cast<float>(kBarLevels - 1 - s.dragStartLevel) * cell;
    const float least = -static_cast<float>(s.dragStartLevel) * cell;
    dx = dx > most ? most : dx < least ? least : dx;
    s.dragDX = static_cast<int>(dx);
    // The level moves one cell at most per moved frame, once the finger passes the midpoint to the
    // next. With cells 30 wide, dx = 20 passes 15 and raises the level by one; the thresholds then
    // become 15 and 45, so it rests there.
    const int steps = s.level - s.dragStartLevel;
    if (dx <= static_cast<float>(steps * 2 - 1) * half)
        s.level = s.level - 1 < 0 ? 0 : s.level - 1;
    else if (dx >= static_cast<float>(steps * 2 + 1) * half)
        s.level = s.level + 1 > kBarLevels - 1 ? kBarLevels - 1 : s.level + 1;
}

} // namespace MatchHud

namespace MatchHud {

int MultiplayerArrowStyle(int style, int base) {
    if (style == 100)
        return 0;
    if (style == 101)
        return base == 71 ? -6 : 3;
    return style;
}

// Both edges count here, unlike in InDesignRect.
bool FreeKickSwitchHit(int lx, int ly) { return lx >= 396 && lx <= 462 && ly >= 58 && ly <= 120; }

bool WaitingBadgeShown(int frameCounter) {
    // Shown for ten frames, then hidden for ten. The lower bound is needed because the remainder
    // of a negative counter is negative.
    const int period = (frameCounter / 2) % 10;
    return period >= 0 && period < 5;
}

// The base rises with the minute, the score shifts it, and a drop that grows with repeated calls
// calms it. At minute 50 with the score level, 135 + 55 gives 190, zone 3, before any drop. The
// caller keeps counter between calls and resets it to start the drop anew.
Heartbeat PlayerHeartbeat(int period, uint32_t clock, int goalDifference, int maxDrop, int& counter) {
    int minute = static_cast<int>(clock / kClockPerMinute);
    if (period >= 3)
        minute %= 90;
    const int base = minute < 46 ? 125 : minute < 61 ? 135 : minute < 76 ? 145 : minute < 91 ? 155 : 165;
    int adjust = 0;
    if (goalDifference <= -4)
        adjust = 15;
    else if (goalDifference == -3)
        adjust = 35;
    else if (goalDifference == -2)
        adjust = 45;
    else if (goalDifference <= 0)
        adjust = 55;
    else if (goalDifference <= 4)
        adjust = -15 - 10 * goalDifference;
    else
        adjust = -65;
    if (counter < 0)
        counter = 0;
    // Ten calls lower the rate by one beat, and the counter stops at ten times maxDrop.
    if (counter / 10 < maxDrop)
        ++counter;
    Heartbeat h;
    h.drop = counter / 10 < maxDrop ? counter / 10 : maxDrop;
    if (h.drop < 0)
        h.drop = 0;
    const int bpm = base + adjust - h.drop;
    h.bpm = bpm < 100 ? 100 : bpm;
    h.zone = h.bpm < 125 ? 0 : h.bpm < 150 ? 1 : h.bpm < 175 ? 2 : 3;
    // False once the rate rests on its floor of 100 or the whole drop is used.
    h.calming = h.bpm > 100 && h.drop < maxDrop;
    return h;
}

FocusInfo FocusInfoFor(int comment) {
    using K = FocusInfo::Kind;
    switch (comment) {
    case 3:
    case 34:
        return {K::Scorer, 2, 1};
    case 6:
        return {K::OffsidePlayer, 7, 1};
    case 10:
    case 13:
    case 28:
    case 29:
    case 30:
    case 31:
    case 32:
    case 33:
        return {K::Booked, 11, 1};
    case 15:
        return {K::LastPasser, 5, 1};
    case 26:
        return {K::Caption, -1, -1};
    default:
        return {};
    }
}

// A new match state ends the box at once, but a different step ends it only after it has been
// shown, so a box can wait for its step to come.
bool FocusInfoOver(const FocusInfo& box, bool shown, int state, int step) {
    return state != box.state || (shown && step != box.step);
}

} // namespace MatchHud
