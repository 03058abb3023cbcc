// The match screen's other overlays: the goal-rating panel's show and tint, the substitution board's
// rows, fades and bookkeeping, the speed control's text lift.
#include "app/states/OverlayRules.h"

namespace MatchOverlay {

namespace {
// Title frames of language indices 0-6.
constexpr int kTitleFrame[7] = {189, 192, 190, 193, 191, 192, 194};
constexpr int kDigitFrame[10] = {180, 171, 172, 173, 174, 175, 176, 177, 178, 179};

uint32_t Channel(int value) { return static_cast<uint32_t>(value) & 0xFFu; }
} // namespace

RatingFrame StepRatingShow(RatingShow& s, int rating, bool qualifies, bool slide, float sx) {
    RatingFrame out;
    if (rating <= kRatingShownAbove || !qualifies) {
        s.drawTick = 0;
        return out;
    }
    // While hidden only drawTick is cleared, so this block must restore the other fields when the
    // panel next appears.
    if (s.drawTick == 0) {
        s.curScore = 0;
        s.confirmedFrame = kRatingPulseFrames;
        s.bgOffset = static_cast<int>(-150 * sx);
    }
    ++s.drawTick;
    float offset = static_cast<float>(s.bgOffset);
    if (!slide) {
        s.curScore = rating;
        offset = 0;
    }
    // With sx 1 the offset starts at -150, is -140 on the first drawn frame and reaches 0 on the
    // fifteenth. Without the slide it starts from 0, and the clamp below puts it back there.
    s.bgOffset = static_cast<int>(offset + 10 * sx);
    if (s.bgOffset > 0)
        s.bgOffset = 0;
    // Counting waits until the panel is in place. The last step is held to the rating: 41 is
    // reached as 36, 39, 41.
    if (s.bgOffset == 0)
        s.curScore = s.curScore + kRatingStep < rating ? s.curScore + kRatingStep : rating;
    // A rating that rises by more than one step during the pulse pauses the countdown until the
    // count catches up.
    if (s.confirmedFrame > 0 && s.curScore == rating) {
        --s.confirmedFrame;
        out.pulse = true;
        out.pulseStep = s.confirmedFrame;
    }
    out.shown = true;
    out.offset = s.bgOffset;
    out.score = s.curScore;
    return out;
}

uint32_t RatingTint(int shown) {
    const int v = shown - 60;
    if (v < 0)
        return 0xFF00D0FDu;
    if (v < 10)
        return 0xFF000000u | Channel(v * 208 / 10) << 8 | Channel(v * 253 / 10);
    // Red rises while green and blue fall: 70 gives 0, 208, 253 and 79 gives 227, 135, 26.
    if (v < 20)
        return 0xFF000000u | Channel((v * 253 - 2530) / 10) << 16 | Channel((10 - v) * 82 / 10 + 208) << 8 |
               Channel((10 - v) * 253 / 10 + 253);
    if (v < 30)
        return 0xFFFD0000u | Channel((20 - v) * 126 / 10 + 126) << 8;
    return 0xFFFD0000u;
}

void RatingDigits(int shown, int& hundreds, int& tens, int& units) {
    const int n = shown < 0 ? 0 : shown;
    hundreds = n > 99 ? n / 100 % 10 : -1;
    tens = n / 10 % 10;
    units = n % 10;
}

int RatingDigitFrame(int digit) { return kDigitFrame[digit >= 0 && digit <= 9 ? digit : 0]; }

int RatingTitleFrame(int language) {
    if (language >= 0 && language < 7)
        return kTitleFrame[language];
    return language == 15 || language == 16 ? kTitleFrame[6] : kTitleFrame[0];
}

BoardRows SubBoardRows(int t, float sx, float sy) {
    BoardRows r;
    r.top = static_cast<int>(220 * sy);
    r.rowHeight = static_cast<int>(20 * sy);
    const int gap = static_cast<int>(5 * sy);
    const float first = static_cast<float>(r.top + gap) + 20 * sy;
    // d is how far each row has travelled towards the other's place. With sy 1 the places are 25
    // apart: at 50, d is 10 * 25 / 20 = 12, so arriving is at 258 and departing at 257; from 60
    // they stand at 245 and 270.
    const int d = t < kBoardSwapStart ? 0 : t < kBoardSwapEnd ? (t - kBoardSwapStart) * (r.rowHeight + gap) / 20 : r.rowHeight + gap;
    r.arriving = static_cast<int>(first + static_cast<float>(gap + r.rowHeight - d));
    r.departing = static_cast<int>(first + static_cast<float>(d));
    (void)sx;
    return r;
}

uint32_t SubBoardFade(int t, uint32_t base, int full) {
    if (t > kBoardFadeEnd)
        return 0;
    if (t < kBoardFadeStart)
        return base;
    // The new alpha replaces base's own and the colour bits stay: with full 255 it falls from 249
    // at 61 to 5 at 104.
    return (base & 0x00FFFFFFu) | static_cast<uint32_t>((105 - t) * full / 45) << 24;
}

// side and slot are written only when a record is found.
bool FirstUnshownRecord(const int32_t records[2][11][2], int& side, int& slot) {
    for (int i = 0; i < 2; ++i)
        for (int j = 0; j < 11; ++j)
            if (records[i][j][0] != records[i][j][1]) {
                side = i;
                slot = j;
                return true;
            }
    return false;
}

int SubBoardClose(int t, bool secondFlag) {
    if (t < kBoardClose)
        return 0;
    return secondFlag && t >= kBoardLongClose ? 2 : 1;
}

int SubBoardMarquee(int offset, int w, int box) {
    if (w <= box)
        return 0;
    offset += 2;
    // A name 100 wide in a box of 60 moves up to offset 100, then jumps to -60.
    return offset > w ? -box : offset;
}

int RatioTextLift(int language) { return language < 6 ? 0 : language <= 15 ? 10 : 6; }

} // namespace MatchOverlay
