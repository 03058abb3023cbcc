// The replay list's reading of a saved replay's head: plain values, the checks that keep a damaged slot
// from being played, the time text and the saving date.
#include "present/ReplayEntry.h"

#include "present/ReplayHighlights.h"

#include <cstdio>
#include <cstring>

namespace {

namespace HL = HighlightLayout;
using HighlightBytes::Get16;
using HighlightBytes::Get32;
using HighlightBytes::Put16;

// Offsets of the set-up's fields inside a head (the set-up's fixed form starts the head).
constexpr int kWeather = 4, kKind = 16, kReplayEntryStadium = 40, kHome = 50, kAway = 52, kChallenge = 744;
// Highest accepted values, inclusive; 255 is accepted besides the challenge range because it marks
// a replay without a challenge.
constexpr int kTeamIdMax = 405, kStadiumMax = 16, kWeatherMax = 2, kChallengeMax = 21, kNoChallenge = 255;
// Clock units: 12000 a minute and 200 a second, so 60 seconds make a minute.
constexpr int kClockMinute = 12000, kClockSecond = 200;

bool KnownKind(int kind) { return kind == 0 || kind == 5 || kind == 7 || kind == 8 || kind == 9; }

// The stored field may fill all 16 bytes without a NUL, so out needs room for 17 and is ended
// here.
void CopyName(const uint8_t* field, char* out) {
    std::memcpy(out, field, ReplayEntry::kNameChars);
    out[ReplayEntry::kNameChars] = 0;
}

} // namespace

namespace ReplayEntries {

// The values are filled in even when a check fails, so a damaged entry still carries what was
// read; callers have to look at damaged before using them.
ReplayEntry Read(const uint8_t* head, const char** reason) {
    ReplayEntry e;
    if (reason)
        *reason = nullptr;
    if (!head)
        return e;
    e.used = true;
    // Get16 is signed: stored bytes FF FF read as -1, which is why the checks below also test for
    // values under 0.
    e.homeTeam = Get16(head + kHome);
    e.awayTeam = Get16(head + kAway);
    e.aiType = Get32(head + kKind);
    e.challenge = head[kChallenge];
    e.time = Get32(head + HL::kTime);
    e.period = head[HL::kPeriod];
    CopyName(head + HL::kScorer, e.scorer);
    CopyName(head + HL::kAssistant, e.assistant);
    const int weather = Get32(head + kWeather);
    const int stadium = Get16(head + kReplayEntryStadium);
    const char* bad = nullptr;
    // The tests form one chain, so reason names the first failure in this order even when several
    // fields are bad.
    if (e.homeTeam < 0 || e.homeTeam > kTeamIdMax || e.awayTeam < 0 || e.awayTeam > kTeamIdMax)
        bad = "team id";
    else if (!KnownKind(e.aiType))
        bad = "match kind";
    else if (e.challenge > kChallengeMax && e.challenge != kNoChallenge)
        bad = "history challenge";
    else if (stadium < 0 || stadium > kStadiumMax)
        bad = "stadium";
    else if (weather < 0 || weather > kWeatherMax)
        bad = "weather";
    else if (e.period < 0 || e.period > 5)
        bad = "period";
    e.damaged = bad != nullptr;
    if (reason)
        *reason = bad;
    return e;
}

void FormatTime(int32_t time, int period, char* out, int size) {
    if (!out || size <= 0)
        return;
    // Emptied before the time is looked at, so a time of 0 or below leaves an empty text.
    out[0] = 0;
    if (time <= 0)
        return;
    // For 570000 this gives 47 minutes and 30 seconds, which in period 1 is written as
    // "45:00(+02:30)".
    const int minutes = time / kClockMinute;
    const int seconds = time % kClockMinute / kClockSecond;
    if (period == 1 && minutes > 45)
        std::snprintf(out, static_cast<size_t>(size), "%02d:00(+%02d:%02d)", 45, minutes - 45, seconds);
    else if (period == 2 && minutes > 90)
        std::snprintf(out, static_cast<size_t>(size), "%02d:00(+%02d:%02d)", 90, minutes - 90, seconds);
    else
        std::snprintf(out, static_cast<size_t>(size), "%02d:%02d", minutes, seconds);
}

// Writes five bytes in place, low byte first, without checking the ranges; 2000 (0x07D0) is stored
// as D0 07.
void PutDate(uint8_t* head, int year, int month, int day) {
    if (!head)
        return;
    Put16(head + HL::kDate, year);
    head[HL::kDate + 2] = static_cast<uint8_t>(month);
    Put16(head + HL::kDate + 3, day);
}

} // namespace ReplayEntries
