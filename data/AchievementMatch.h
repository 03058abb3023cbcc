// What the achievements read of the match being played: its set-up and the team manager's counters.
// Declared here for CMyAchievement; the match implements it (CMatchAchievementView) and the game object
// binds it to the game's achievements.
#pragma once

class IAchievementMatch {
public:
    virtual ~IAchievementMatch() = default;
    // Whether the match has a person's side: one a person steers (on this device or the other of a
    // two-device match) or his career's club. A match the computer plays against itself, watched
    // with nobody at the controls, earns the player nothing.
    virtual bool HasPersonsSide() const = 0;
    virtual int GetDifficulty() const = 0;
    // 0 an ordinary match, 5 a training session.
    virtual int GetAIType() const = 0;
    virtual bool IsNetworkMatch() const = 0;
    // The game object's special match kind.
    virtual int GetSpecialMatchKind() const = 0;
    virtual int GetStadium() const = 0;
    // The team id of the user's side, whose roster places are the squad slots.
    virtual int GetUserTeamId() const = 0;
    virtual int GetExtraTimeRule() const = 0;
    // 1 first half, 3 and 4 extra time, 5 penalty shoot-out.
    virtual int GetPeriod() const = 0;
    virtual int GetShootOutCount() const = 0;
    // The user side's ball-possession time and both sides' total.
    virtual int GetUserPossession() const = 0;
    virtual int GetTotalPossession() const = 0;
    // The user side's goal count and the team value that follows it.
    virtual int GetUserGoalCount() const = 0;
    virtual int GetUserGoalCountAfter() const = 0;
};
