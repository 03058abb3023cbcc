// One saved replay as the replay list shows it: the head of a slot (its first 861 bytes) read into plain
// values and checked before anything is shown or played, the highlight time's text and the saving date.
#pragma once

#include <cstdint>

// What the head of a saved replay holds (layout in present/ReplayHighlights.h). A head whose set-up
// fails the checks is kept as damaged: listed, never played.
struct ReplayEntry {
    static constexpr int kHeadBytes = 861;
    static constexpr int kNameChars = 16;

    bool used = false;    // the slot holds a replay
    bool damaged = false; // used, but its set-up bytes fail a check (the reason is logged once)
    int homeTeam = 0;
    int awayTeam = 0;
    int aiType = 0;
    int challenge = 255; // history challenge 0-21, 255 none
    int32_t time = 0;    // match clock of the highlight, 12000 a minute
    int period = 0;
    char scorer[kNameChars + 1] = {};
    char assistant[kNameChars + 1] = {};

    // Whether the entry shows one flag (a training match has no opponent).
    bool IsTraining() const { return aiType == 5; }
};

namespace ReplayEntries {

// Reads a head of kHeadBytes (null: a free entry). The set-up is checked: team ids 0-405, kind 0, 5, 7,
// 8 or 9, history challenge 0-21 or 255, stadium 0-16, weather 0-2, period 0-5; a failing head is
// damaged and reason (when not null) names the first field that failed. Kit choices are not checked
// here: applying a replay takes an unknown one as none. Names stop at 16 bytes whatever the bytes hold.
ReplayEntry Read(const uint8_t* head, const char** reason = nullptr);

// The highlight time as the list writes it: "45:00(+02:30)" past the first half's 45 minutes,
// "90:00(+01:10)" past the second's 90, otherwise "30:05". Empty for a time of 0 or below.
// out holds at least 16 characters.
void FormatTime(int32_t time, int period, char* out, int size);

// Writes the saving date into a head: year (uint16 at 856), month 1-12 (byte at 858) and day of the
// month (uint16 at 859).
void PutDate(uint8_t* head, int year, int month, int day);

} // namespace ReplayEntries
