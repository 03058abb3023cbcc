// The footballer's states built so far: Wait (standing, reacting to the ball, shielding it in a
// shoulder struggle) and WarmUp (warm-up clips before kick-off). Made by CreatePlayerState.
#pragma once

#include "match/behaviour/PlayerCommand.h"

#include <cstdint>

// State 1. Complete from Start on (any command may start another state at any time) and still updated
// every tick: it reacts to the ball, carries out the human's buttons and keeps the shoulder-struggle
// cover going. Takes no record.
struct _PlayerGetBallParam;

class CPlayerState_Wait final : public CPlayerState {
public:
    // Behaviours it sets.
    static constexpr int kStand = 0;
    static constexpr int kRun = 2;
    static constexpr int kCover = 6;
    static constexpr int kSetPieceStand = 139;
    // The shoulder-struggle cover clip.
    static constexpr int kCoverAction = 4;
    // Within this distance of the ball a shoved player keeps covering.
    static constexpr int kCoverReach = 4999;
    // The cover clip restarts this many frames in.
    static constexpr int kCoverRestartFrame = 13;
    // A through ball closer than this may make him turn.
    static constexpr int kThroughBallReach = 24576;
    // The out-of-pitch limits (units of 256) of the facing-out test, until the AI data holds them.
    static constexpr int kOutLimitX = 496;
    static constexpr int kOutLimitZ = 304;

    int GetState() const override { return PS_WAIT; }
    void Start(void* param) override;
    void Update() override;

    int GetCoverLen() const { return m_iCoverLen; }
    int GetCoverCount() const { return m_iCoverCount; }
    int GetWantDir() const { return m_iWantDir; }

private:
    // Step 4 of the update: nobody holds the ball. True when a state was started (stop the tick).
    bool ReactToLooseBall();
    // Step 5: he holds a ball that still runs. True when a trap was started.
    bool ChaseOwnBall();
    void CheckNeedCover();
    void StartTrap(const _PlayerGetBallParam& g, bool turnSteps);

    int32_t m_iCoverLen = 0;
    int32_t m_iCoverCount = 0;
    int32_t m_iWantDir = -1;
};

// State 24. Loops the six warm-up clips (behaviours 239-244) and never completes; the partners in
// line-up slots 9 and 10 never play the same clip at the same moment. Takes no record.
class CPlayerState_WarmUp final : public CPlayerState {
public:
    static constexpr int kFirstBehavior = 239;
    static constexpr int kClips = 6;

    int GetState() const override { return PS_WARM_UP; }
    void Start(void* param) override;
    void Update() override;

    int GetClipLen() const { return m_iClipLen; }
    int GetCount() const { return m_iCount; }

private:
    // Draws a warm-up behaviour; slots 9 and 10 draw again while its clip is the partner's current clip
    // (or, with avoidOwn, the player's own).
    int Draw(bool avoidOwn) const;

    int32_t m_iClipLen = 0;
    int32_t m_iCount = 0;
};
