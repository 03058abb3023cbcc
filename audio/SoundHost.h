// What the sound manager asks of the game above it: the game state and its phase, the game's match
// flags, the multiplayer role and the running match. The game object's side implements it.
#pragma once

// The running match as the crowd and commentary logic read it.
struct SSoundMatch {
    int matchState = 0;    // 1 play, 3 kick-off, 9 penalty, 10 period end, 13, 14, 15 entrance
    int period = 0;        // 1 to 4, 5 the penalty shoot-out
    int clock = 0;         // 12000 units a game minute
    int homeTeamId = 0;    // database id of team 0 as the chant table numbers teams
    int ballX = 0;         // world units along the pitch
    int entranceStep = 0;  // read in match state 15
    int trainingState = 0; // the device's training state, 1 to 41
    int fastForward = 0;   // 2 while the computer alone plays the match fast
    int cvcRatio = 1;      // speed factor of that fast-forward: 1, 2, 4 or 8
    bool replay = false;   // a replay is being shown
    bool highlight = false; // ...and it is a highlight replay
};

class ISoundHost {
public:
    virtual ~ISoundHost() = default;

    // Id of the current game state (3 the match) and its phase: 0 loading, 1 running, 2 paused.
    virtual int GetGameStateId() = 0;
    virtual int GetGameStatePhase() = 0;
    // The play mode of the match: 0 ordinary, 5, 7 and 8 training exercises.
    virtual int GetTrainingKind() = 0;
    virtual bool IsResumedMatch() = 0;
    virtual bool IsHistoryChallenge() = 0;
    virtual bool IsComputerOnlyMatch() = 0;

    enum { kNoMultiplayer = 0, kMultiplayerHost = 1, kMultiplayerGuest = 2 };
    virtual int GetMultiplayerRole() = 0;

    // Fills out and returns true while a match simulation exists; false means "not in a match".
    virtual bool GetMatch(SSoundMatch& out) = 0;
};
