// The sound cues: ids 0 to 5048, their file names (kcSFXFiles) and sound groups, and the sorted name
// tables that turn team and footballer names into commentary clips. The tables are made at build time.
#pragma once

#include <cstdint>

constexpr int kSoundCueCount = 5049;
constexpr int kLastSoundCue = kSoundCueCount - 1;
constexpr int kSoundCueNameBytes = 56;

// Cue id -> NUL-padded file name without ".ogg"; an empty row is a cue the pack does not hold.
extern const char kcSFXFiles[kSoundCueCount][kSoundCueNameBytes];

// Sound groups: 1 music (0-7), 2 effects (8-84, 372-379), 3 voice and commentary (every other id).
constexpr int kSoundGroupMusic = 1;
constexpr int kSoundGroupEffects = 2;
constexpr int kSoundGroupVoice = 3;
// The group of a cue id; the caller checks the id's range.
constexpr int SoundCueGroup(int id) {
    if (id >= 0 && id <= 7)
        return kSoundGroupMusic;
    if ((id >= 8 && id <= 84) || (id >= 372 && id <= 379))
        return kSoundGroupEffects;
    return kSoundGroupVoice;
}
// The word a request trace writes for a cue: "music" for a track, "voice" for a commentary clip, else "sfx".
constexpr const char* CueTraceWord(bool music, int id) {
    return music ? "music" : SoundCueGroup(id) == kSoundGroupVoice ? "voice" : "sfx";
}

// Cues the sound manager treats by number.
namespace SoundCue {
constexpr int kBusyToCalm = 29;
constexpr int kBusyLoop = 49;
constexpr int kCalmLoop = 78;
constexpr int kCalmToBusy = 81;
constexpr int kGenericChant1 = 74;
constexpr int kGenericChant2 = 75;
constexpr int kMenuBack = 372;
constexpr int kMenuResume = 375;
constexpr int kScoreCallFirst = 380;
constexpr int kNameClipFirst = 462;
constexpr int kStadiumFirst = 2904;
constexpr int kTeamClipFirst = 2919;
constexpr int kEnd = 4796;
constexpr int kFirstGoal = 4830;
constexpr int kGoalCallFirst = 4854;
constexpr int kGoalCallLast = 4857;
constexpr int kHalfTime = 4878;
} // namespace SoundCue

// Team-name clips: 366 keys, each written 5 times (variants high_down, high_up, high_up_cut,
// scream_down, scream_up), sorted byte-wise. Row r is cue 2919 + r. A row holds a whole folded key
// (at most 31 bytes): the database's team names are longer than a footballer's.
constexpr int kTeamNameKeys = 366;
constexpr int kTeamNameRows = kTeamNameKeys * 5;
constexpr int kTeamNameRowBytes = 32;
extern const char kcTeamNameList[kTeamNameRows][kTeamNameRowBytes];
// The two keys (rows kTeamExceptionRowA and B) whose variants 0 and 1 take the next rows.
constexpr int kTeamExceptionRowA = 40;
constexpr int kTeamExceptionRowB = 45;

// Footballer-name clips: 804 footballers x 3 rows sharing a surname key, sorted byte-wise; row r
// names cue 462 + kcNameIndexList[r] (a permutation of 0 to 2411).
constexpr int kNameFootballers = 804;
constexpr int kNameRows = kNameFootballers * 3;
extern const char kcNameList[kNameRows][16];
extern const int16_t kcNameIndexList[kNameRows];
