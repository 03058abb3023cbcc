// The hero-creation screens' pure decisions: the name rule, the look tables, the preview's sizes, the
// league carousel and the squad view's drags.
#include "career/HeroCreateRules.h"

#include <cstdlib>
#include <cstring>

namespace HeroCreateRules {

namespace {

// The row number is the position choice itself, so moving rows would change what a stored choice
// means.
struct PositionRow {
    int text;
    int frame;
    int x, y;
};
// Position choice, its text, marker frame and marker point; the position bit is text - 6.
constexpr PositionRow kHeroCreateRulesPositions[13] = {
    {9, 44, 66, 165},  {7, 44, 122, 165}, {8, 44, 10, 165},  {10, 45, 122, 130}, {11, 45, 10, 130},
    {12, 45, 66, 130}, {15, 45, 66, 88},  {13, 45, 122, 88}, {14, 45, 10, 88},   {18, 45, 66, 50},
    {16, 46, 122, 15}, {17, 46, 10, 15},  {19, 46, 66, 15}};

} // namespace

bool IsValidName(const char* text) { return NameRules::IsValidName(text); }

char* UppercaseWordInitial(char* text) { return NameRules::UppercaseWordInitial(text); }

void ShownName(const char* typed, char* out) {
    std::strncpy(out, typed ? typed : "", kNameMax);
    // strncpy writes no zero when the typed name fills all 12 characters, and the capitalising
    // below needs an ended string.
    out[kNameMax] = '\0';
    UppercaseWordInitial(out);
}

// The order wraps at the tallest: 30 gives 210, 31 gives 150, and the last, 60, gives 179, just
// below choice 0.
int HeightOfIndex(int i) { return i <= 30 ? i + 180 : i + 119; }
int WeightOfIndex(int i) { return i <= 70 ? i + 80 : i - 31; }

int StepChoice(int property, int index, bool up) {
    if (property < 0 || property >= kProperties)
        return index;
    const int n = kChoices[property];
    // The remainder of a negative number is negative in C++, so n is added before the second one.
    // Down from 0 with 5 choices: -1, then 4.
    return ((index + (up ? 1 : -1)) % n + n) % n;
}

int HairStyleCode(int style) {
    constexpr int kCodes[4] = {0, 3, 1, 2};
    return style >= 0 && style < 4 ? kCodes[style] : 0;
}

uint16_t ConvPos(int choice) {
    // The texts run from 7 to 19, so bits 1 to 13 fit 16 bits. Choice 0 has text 9, bit 3, value
    // 8.
    return choice >= 0 && choice < 13 ? static_cast<uint16_t>(1u << (kHeroCreateRulesPositions[choice].text - 6)) : 0;
}

int PositionText(int choice) { return choice >= 0 && choice < 13 ? kHeroCreateRulesPositions[choice].text : 0; }

Marker PositionMarker(int choice) {
    if (choice < 0 || choice >= 13)
        return {0, 0, 0};
    return {kHeroCreateRulesPositions[choice].frame, kHeroCreateRulesPositions[choice].x,
            kHeroCreateRulesPositions[choice].y};
}

int PositionAt(int x, int y) {
    for (int i = 0; i < 13; ++i) {
        const int cx = kHeroCreateRulesPositions[i].x + 306, cy = kHeroCreateRulesPositions[i].y + 59;
        // Cells are 33 units square with the far edges excluded, and they don't overlap, so the
        // first hit is the sole one. Choice 0 covers x 372-404 and y 224-256.
        if (x >= cx && x < cx + 33 && y >= cy && y < cy + 33)
            return i;
    }
    return -1;
}

float LookHeightScale(int h) {
    if (h < 155)
        return 22.203125f;
    if (h > 205)
        return 32.8125f;
    // Whole-number steps from 0 at 155 to 1552 at 205, which meet both limits without a jump. 180
    // cm gives 776 steps, about 27.51.
    const int steps = (h * 1552 - 240560) / 50;
    return static_cast<float>((steps + 3248) * 28) / 4096.0f;
}

float LookWidthFactor(int w) {
    if (w < 50)
        return 0.8f;
    if (w < 70)
        return 0.9f;
    if (w < 90)
        return 1.0f;
    if (w < 110)
        return 1.1f;
    if (w < 130)
        return 1.2f;
    return 1.3f;
}

float ShowHeightScale(int h) {
    if (h < 160)
        return 883456.0f / 65536.0f;
    if (h > 196)
        return 1042032.0f / 65536.0f;
    // Built like LookHeightScale, from 0 steps at 160 to 583 at 196. 178 cm gives 291 after
    // truncation, about 14.69.
    const int steps = (h * 583 - 93280) / 36;
    return static_cast<float>((steps + 3248) * 17) / 4096.0f;
}

int TurnLeft(int angle) { return angle < -3999 ? 0 : angle - 200; }
int TurnRight(int angle) { return angle >= 4000 ? 0 : angle + 200; }

void TrackSwipe(Carousel& c, bool down, bool moved, int h, int v) {
    if (!c.tracking) {
        if (down) {
            c.tracking = true;
            c.last = h;
            c.flinging = false;
            c.frames = 0;
            c.lastMove = 0;
        }
        return;
    }
    if (down) {
        if (!moved)
            return;
        // Leaving this band ends the swipe without a fling.
        if (h > 19 && h < 460 && v >= 25 && v <= 94) {
            c.lastMove = h - c.last;
            c.offset += c.lastMove;
            c.last = h;
            ++c.frames;
        } else {
            c.tracking = false;
        }
        return;
    }
    // A finger lifted where it last moved to flings with that last movement.
    const int movement = h != c.last ? h - c.last : c.lastMove;
    c.last = movement;
    // Only a short, quick swipe flings: 4 moving frames ending in -15 start one to the left.
    // Others snap back to the centre.
    if (c.frames < 10 && std::abs(movement) >= 11) {
        c.flinging = true;
        c.stepsLeft = 5;
        c.flingLeft = movement < 0;
    } else {
        c.offset = 0;
    }
    c.tracking = false;
}

void StepFling(Carousel& c) {
    if (!c.flinging)
        return;
    int step = c.stepsLeft > 3 ? 10 : c.stepsLeft >= 2 ? 5 : 2;
    if (c.flingLeft)
        step = -step;
    // A step is used up only when it lands 30 or more units from the centre, so the strip slows
    // from 10 to 5 to 2 around an entry change.
    if (std::abs(c.offset + step) >= 30 && c.stepsLeft > 0)
        --c.stepsLeft;
    c.offset += step;
    // Steps are 2 units by now, so they cannot jump over the window from -1 to 1.
    if (c.stepsLeft == 0 && std::abs(c.offset) < 2) {
        c.offset = 0;
        c.flinging = false;
    }
}

int StepStrip(Carousel& c) {
    if (c.offset > 39) {
        // Entries lie 80 units apart. At 45 the strip passes the halfway point and becomes -35 on
        // the neighbouring entry, so the picture does not jump.
        c.offset -= 80;
        c.index = c.index == 0 ? kLeagues - 1 : c.index - 1;
        return -1;
    }
    if (c.offset < -39) {
        c.offset += 80;
        c.index = c.index == kLeagues - 1 ? 0 : c.index + 1;
        return 1;
    }
    return 0;
}

DragAction SquadDrag(int anchorX, int anchorY, int x, int y, bool cardDrag) {
    const int dy = y - anchorY, dx = x - anchorX;
    // dy cannot be 0 here, so <= 0 means upwards. From (400, 100) to (350, 150) on the card this
    // test fails on x and the page turns left.
    if (std::abs(dy) >= 14 && x <= 259)
        return dy <= 0 ? DragAction::CursorUp : DragAction::CursorDown;
    if (std::abs(dx) > 35 && cardDrag && x > 260)
        return dx > 0 ? DragAction::PageRight : DragAction::PageLeft;
    return DragAction::None;
}

} // namespace HeroCreateRules
