// The Emotion state: a footballer's reactions, walks, poses, celebrations, lying injured, the cut-scene
// actions and the substitution walks, by EMOTION_TYPE. Made by CreatePlayerState.
#pragma once

#include "match/behaviour/PlayerCommand.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/Vector.h"

#include <cstdint>

// State 23. Mode 0 moves the player to his move target while the clip plays and ends once he has passed
// it; any other mode plays the clip in place and bleeds his velocity to rest by the clip's end. Takes a
// _State_Param_Emotion (null, or an emotion outside 0-106: nothing plays and the state completes).
class CPlayerState_Emotion final : public CPlayerState {
public:
    static constexpr int kEmotionCount = 107;
    static constexpr int kNoBehavior = -1;
    static constexpr int kSlowDown = 17;
    static constexpr int kWalk = 1;
    static constexpr int kGetUp = 138;
    static constexpr int kInjured = 212;
    static constexpr int kInjuredUp = 213;
    // The emotions that never end by themselves in an in-place mode: the held pose, and lying injured
    // until a foul free kick, a penalty or the end of a period.
    static constexpr int kHeldPose = 9;
    static constexpr int kLyingInjured = 11;
    // Frame from which the first celebration run stands.
    static constexpr int kCelebrationStandFrame = 36;
    // Frames after the clip before emotion 6 gets up.
    static constexpr int kGetUpDelay = 15;
    // Beyond these a moving emotion's target lies off the pitch.
    static constexpr int kPitchX = 134913;
    static constexpr int kPitchZ = 85761;
    // The substitution's ceremonies (emotions 46-51) play in place while the footballer walks: the one
    // going off (46, 48, 50) over the +z touch line, the one coming on onto the pitch, at the walk-out's
    // walking speed; each starts half his walk before the substitution point, so that they pass each
    // other there; his clip ends only after the walk.
    static constexpr int kCeremonyWalkSpeed = 206;
    static constexpr int kCeremonyWalk = 10240;

    int GetState() const override { return PS_EMOTION; }
    void Initialize(CPlayer* player) override;
    void Start(void* param) override;
    void Update() override;

    // The behaviour emotion e sets for a player at speed `speed` with run speed `run` whose current
    // behaviour is `current`; kNoBehavior keeps the current clip (also for an id outside 0-106).
    static int BehaviorOf(int e, int speed, int run, int current);

    int GetEmotion() const { return m_iEmotion; }
    int GetMode() const { return m_iMode; }
    int GetEndFrame() const { return m_iEndFrame; }
    int GetFrameCount() const { return m_iFrame; }
    bool IsSecondPhase() const { return m_bSecondPhase != 0; }
    const M3DXVector3& GetSlowDown() const { return m_vSlowDown; }

private:
    void UpdateInPlace();
    void UpdateMoving();
    void MoveTowardTarget(int speed);
    void SlowDown();
    void StartCeremonyWalk();
    bool UpdateCeremonyWalk();

    int32_t m_iEndFrame = 1;
    int32_t m_iFrame = 0;
    int32_t m_iClock = 0;
    int32_t m_iPrevFrame = 0;
    M3DXVector3 m_vSlowDown{0, 0, 0};
    int32_t m_iEmotion = 0;
    int32_t m_iMode = 0;
    int32_t m_iArg = 0;
    int32_t m_iDuration = 0;
    M3DXVector3 m_vStart{0, 0, 0};
    int32_t m_iGetUpFrames = 0;
    int32_t m_iSlowDownFrames = 1;
    int8_t m_bSecondPhase = 0;
};
