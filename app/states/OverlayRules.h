// The match screen's other overlays as pure functions: the goal-rating panel's show (slide, count,
// pulse, bar tint), the substitution board's rows, fades and bookkeeping, and the speed control's
// text lift. GSMatchTalk.cpp gathers the facts and draws; the tests check these row by row.
#pragma once

#include <cstdint>

namespace MatchOverlay {

// ---- Goal rating ------------------------------------------------------------------------------

constexpr int kRatingShownAbove = 40; // tenths: 4.0 shows nothing, 4.1 shows
constexpr int kRatingPulseFrames = 15;
constexpr int kRatingStep = 3;

// The panel's show, kept from frame to frame; zero before the first.
struct RatingShow {
    int drawTick = 0;       // frames shown in a row; 0 hidden
    int confirmedFrame = 0; // the pulse's countdown
    int bgOffset = 0;       // the panel's horizontal offset in pixels (0 in place)
    int curScore = 0;       // the number shown, in tenths
};
// What one frame of the show draws.
struct RatingFrame {
    bool shown = false;
    int offset = 0;  // the panel's x
    int score = 0;   // tenths shown
    bool pulse = false;
    int pulseStep = 0; // 14 down to 0 while pulsing
};
// One drawn frame. rating: the total in tenths; qualifies: play has stopped for the goal and the camera
// celebrates it; slide: the presentation option that lets the panel slide in and count up (clear: it
// stands in place with the final number at once); sx: the design-to-screen factor of x.
RatingFrame StepRatingShow(RatingShow& show, int rating, bool qualifies, bool slide, float sx);
// The bar's tint for the shown tenths (v = shown - 60): cool below 6.0, through black to cyan by 6.9,
// white-ish to orange by 8.0, red from 9.0.
uint32_t RatingTint(int shown);
// The digits of shown tenths: hundreds (-1 when below 100), tens, units.
void RatingDigits(int shown, int& hundreds, int& tens, int& units);
// The sprite frame of a decimal digit (0 is 180, 1-9 are 171-179); frame 181 is the point.
int RatingDigitFrame(int digit);
constexpr int kRatingPointFrame = 181;
// The title frame of a language index: 0-6 from the table, and the index 15 and 16 languages (no title
// of their own) the last one's frame 194; anything else 189.
int RatingTitleFrame(int language);

// ---- Substitution board -----------------------------------------------------------------------

constexpr int kBoardSwapStart = 40;
constexpr int kBoardSwapEnd = 60;
constexpr int kBoardFadeStart = 61;
constexpr int kBoardFadeEnd = 104;
constexpr int kBoardClose = 106;
constexpr int kBoardLongClose = 126;
constexpr int kBoardRestart = 20;

// The two rows' tops at step timer t: the departing row above the arriving one until 40, swapped by 60.
struct BoardRows {
    int top = 0;       // the board's top
    int rowHeight = 0; // h
    int arriving = 0;  // Yi
    int departing = 0; // Yo
};
BoardRows SubBoardRows(int t, float sx, float sy);
// The departing row's colour at t: base until 60, its alpha fading to none from 61 to 104 (full: the alpha
// base's top, 127 for the row's shade or 255 for the figures), 0 from 105.
uint32_t SubBoardFade(int t, uint32_t base, int full);
// Whether the arriving figure blinks off at t (3-5).
inline bool SubBoardBlink(int t) { return t >= 3 && t <= 5; }
// Whether nothing is drawn yet: a computer's substitution in play waits with the rows swapped until 60.
inline bool SubBoardHeld(int t, bool secondFlag) { return t < kBoardSwapEnd && secondFlag; }
// The first record whose two squad indices differ: side 0 slots 0-10, then side 1; false when none.
bool FirstUnshownRecord(const int32_t records[2][11][2], int& side, int& slot);
// What the board does at the end of a frame at t: 0 nothing; 1 the record closes (t from 106); 2 the
// record closes after both flags are cleared (t from 126 with the second flag).
int SubBoardClose(int t, bool secondFlag);
// A name's marquee: 0 when it fits (w within box); else 2 px further each frame, and from past the
// name's width back to -box (it re-enters from the right).
int SubBoardMarquee(int offset, int w, int box);

// ---- Speed control ----------------------------------------------------------------------------

// How far the ratio's text rises for a language index: 0 below 6, 10 for 6-15, 6 from 16.
int RatioTextLift(int language);

} // namespace MatchOverlay
