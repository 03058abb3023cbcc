// The player's profile records that the save file's header holds: the settings, the trophies and the
// positions of the on-screen match controls. Used by CTournament, the save file and the HUD.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>

// Setting byte indices by meaning.
enum MainSettingByte {
    kSetTimeType = 0,
    kSetDifficulty = 1,
    kSetLanguage = 2,
    kSetCoachInteraction = 3,
    kSetMusicLevel = 4,
    kSetVoiceLevel = 5,
    kSetEffectsLevel = 6,
    kSetPadMode = 7,
    kSetCameraPlayMode = 8,
    kSetCameraMode = 9,
    kSetOrientationLock = 10,
    kSetNewsFeed = 11,
    kSetFirstMatchIntro = 12,
    kSetPlayerSwitch = 13,
    kSetTiltSteering = 14,
    kSetLargePad = 15,
    kSetStadium = 16,
    kSetSprintButton = 17,
    kSetSquadsReset = 18,
    kSetCareerCamera = 19,
    kSetForm = 20,
    kSetDayNight = 21,
    kSetWeather = 22,
};

// The settings, 55 bytes saved as they stand; one signed byte an option.
//   0  match length            1  difficulty (-1 none yet)   2  language (-1 none chosen yet)
//   3  coach interaction (0 off, else on; 2 in every save)   4  music level 0-3   5  commentary level 0-3
//   6  effects level 0-3       7  pad mode of the controls   8  camera play mode (career player's match)
//   9  camera mode             10 orientation lock           11 show the news feed
//   12 first-match introduction still to come                13 match player switch
//   14 tilt steering           15 large pad                  16 stadium
//   17 sprint button           18 cleared when the squads are reset to the pack
//   19 career camera option    20 the block's form (below)   21 day or night
//   22 weather                 23-54 online user name, NUL-terminated, at most 31 characters
// Blocks written before byte 12 meant the introduction hold 0 in byte 20 and 1 in byte 12 (nothing
// ever cleared it): their player is past his first match. The current form holds kForm in byte 20.
struct MainSetting {
    static constexpr int kSize = 55;
    static constexpr int kUserNameOffset = 23;
    static constexpr int kUserNameMax = 31;
    static constexpr int kForm = 1;
    int8_t b[kSize];

    // The defaults of a fresh profile; the unassigned byte 14 starts at 0.
    MainSetting();
    // Brings a block of an older form to the current one (the introduction counts as played).
    // Returns whether anything changed, so that the caller writes the block back.
    bool UpgradeForm();
    bool IsFirstMatchPending() const { return b[kSetFirstMatchIntro] != 0; }
    bool IsCoachInteractionOn() const { return b[kSetCoachInteraction] != 0; }

    int Get(int index) const { return b[index]; }
    void Set(int index, int value) { b[index] = static_cast<int8_t>(value); }
    // Copies at most 31 characters and always terminates.
    void SetUserName(const char* name);
    // Puts each ranged option holding a value outside its range (the match length 0-3, the difficulty
    // -1-4, the three sound levels 0-3, the control scheme 0-1, the two camera modes 0-7) back to the
    // range's first value (-1 for the difficulty: none chosen yet). Returns the names of those put back,
    // comma-separated; empty when all were in range.
    std::string ResetOutOfRange();
    const char* GetUserName() const { return reinterpret_cast<const char*>(b + kUserNameOffset); }
};
static_assert(sizeof(MainSetting) == 55);

// The game's languages are 0-6; the language byte holds -1 while none was chosen.
constexpr int kLanguageCount = 7;


// One trophy, 5 bytes saved as they stand:
//   0 won (1) or not   1-2 uint16 little-endian team id   3 match length   4 difficulty
struct STrophyInfo {
    static constexpr int kSize = 5;
    uint8_t b[kSize] = {};

    bool Won() const { return b[0] != 0; }
    unsigned TeamId() const { return static_cast<unsigned>(b[1] | b[2] << 8); }
    int MatchLength() const { return b[3]; }
    int Difficulty() const { return b[4]; }
    static STrophyInfo Make(bool won, unsigned teamId, int matchLength, int difficulty);
};

// The position of one on-screen match control in screen pixels, 16 bytes saved as four
// little-endian int32: default x, default y, custom x, custom y.
struct SCustomInterfacePosition {
    static constexpr int kSize = 16;
    int32_t defaultX = 0;
    int32_t defaultY = 0;
    int32_t customX = 0;
    int32_t customY = 0;
};

// The seven controls' default positions in pixels, (x, y) in this order: button A, button B,
// button SP, direction pad (centre), attack-and-defence bar, radar, focus-player name plate.
// A new save takes both pairs of every record from it; the match HUD reads the same table.
constexpr int kHudItemCount = 7;
extern const int CustomInterfaceDefaultPos[kHudItemCount * 2];

// Competition types 0-19 (and the careers' league cup, 27).
constexpr int kCompetitionTypeCount = 20;
// One trophy per competition type and eight career honours.
constexpr int kTrophyCount = 28;
