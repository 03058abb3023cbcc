// Defaults of the profile records: a fresh profile's settings and the controls' default positions.
// Used by CTournament and the match HUD.
#include "data/TournamentSettings.h"

// Sets up a profile's saved byte blocks and mends settings that no longer fit. The constructor
// fills a fresh block; UpgradeForm and ResetOutOfRange change an existing one in place and report
// it by their result, so saving it again is left to the caller.
const int CustomInterfaceDefaultPos[kHudItemCount * 2] = {813, 446, 922, 343, 922, 451, 130,
                                                          402, 650, 512, 420, 467, 790, 17};

MainSetting::MainSetting() {
    memset(b, 0, sizeof b);
    b[kSetDifficulty] = -1;
    b[kSetLanguage] = -1;
    b[kSetCoachInteraction] = 2;
    b[kSetMusicLevel] = 2;
    b[kSetVoiceLevel] = 2;
    b[kSetEffectsLevel] = 2;
    b[kSetPadMode] = 1;
    b[kSetOrientationLock] = 1;
    b[kSetNewsFeed] = 1;
    b[kSetFirstMatchIntro] = 1;
    b[kSetStadium] = 16;
    b[kSetSprintButton] = 1;
    b[kSetDayNight] = 2;
    b[kSetForm] = kForm;
}

bool MainSetting::UpgradeForm() {
    // A block already in the current form is left alone, so a second call cannot cancel an
    // introduction still to come.
    if (b[kSetForm] == kForm)
        return false;
    b[kSetFirstMatchIntro] = 0;
    b[kSetForm] = kForm;
    return true;
}

std::string MainSetting::ResetOutOfRange() {
    static const struct {
        int byte;
        int first, last;
        const char* name;
    } kRanged[] = {
        {kSetTimeType, 0, 3, "match length"},
        {kSetDifficulty, -1, 4, "difficulty"},
        {kSetMusicLevel, 0, 3, "music level"},
        {kSetVoiceLevel, 0, 3, "commentary level"},
        {kSetEffectsLevel, 0, 3, "effects level"},
        {kSetPadMode, 0, 1, "control scheme"},
        {kSetCameraPlayMode, 0, 7, "career camera mode"},
        {kSetCameraMode, 0, 7, "camera mode"},
    };
    std::string names;
    for (const auto& r : kRanged) {
        if (b[r.byte] >= r.first && b[r.byte] <= r.last)
            continue;
        // The range's start need not be the constructor's default: a music level of 7 becomes 0,
        // while a fresh profile has 2.
        b[r.byte] = static_cast<int8_t>(r.first);
        names += names.empty() ? r.name : std::string(", ") + r.name;
    }
    return names;
}

void MainSetting::SetUserName(const char* name) {
    char* dst = reinterpret_cast<char*>(b + kUserNameOffset);
    // Clearing all 32 bytes supplies the terminator that strncpy leaves out when the name has 31
    // characters or more; a null name leaves the field empty.
    memset(dst, 0, kUserNameMax + 1);
    if (name)
        strncpy(dst, name, kUserNameMax);
}

STrophyInfo STrophyInfo::Make(bool won, unsigned teamId, int matchLength, int difficulty) {
    STrophyInfo t;
    t.b[0] = won ? 1 : 0;
    t.b[1] = static_cast<uint8_t>(teamId);
    // Low byte first: team 300 is stored as 44 and 1, which TeamId joins as 44 + 256.
    t.b[2] = static_cast<uint8_t>(teamId >> 8);
    t.b[3] = static_cast<uint8_t>(matchLength);
    t.b[4] = static_cast<uint8_t>(difficulty);
    return t;
}
