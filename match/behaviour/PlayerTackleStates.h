// The states that win the ball from an opponent and the state of the player they hit: the standing
// tackle, the slide tackle and the Foul state with the referee's judgement. Made by CreatePlayerState.
#pragma once

#include "match/KeyFrameInfo.h"
#include "match/behaviour/PlayerCommand.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/Vector.h"

#include <cstdint>

class CDevice;

// FOUL_TYPE, the kind of foul reported to the offender.
enum FOUL_TYPE : int {
    FOUL_NONE = 0,
    FOUL_PLAIN = 1,
    FOUL_YELLOW = 2,
    FOUL_RED = 3,
};

// An observer of judged fouls (tests and tools bind one). The offender's DoFoul books the cards and
// stops play whether or not one is bound. A bound referee's leniency (0 strict, higher more lenient)
// replaces the match set-up's.
class IFoulReferee {
public:
    virtual ~IFoulReferee() = default;
    // The offender committed a foul of type (1-3) on the fouled player.
    virtual void DoFoul(CPlayer* offender, int type, CPlayer* fouled) = 0;
    virtual int RefereeLeniency() const { return 0; }
    // Told of a judged foul's card of kind 2 (yellow) or 3 (red) shown to the offender, and of the
    // victim's injury, after the teams have recorded them.
    virtual void BookCard(CPlayer* offender, int kind) {
        (void)offender;
        (void)kind;
    }
    virtual void MarkInjury(CPlayer* victim) { (void)victim; }
};

namespace FoulReferee {
// Binds the referee every Foul state reports to (null: none); returns the previous one.
IFoulReferee* Bind(IFoulReferee* referee);
IFoulReferee* Current();
} // namespace FoulReferee

// The referee's tables, apart from the state so that the tables are readable on their own.
namespace FoulJudge {
// The fall, stagger and fast-stagger behaviours that are judged.
constexpr int kFall = 134;
constexpr int kStagger = 135;
constexpr int kFastStagger = 137;
// |direction difference| between the tackle and the fouled player's facing, 0-8.
int Angle(int tackleDir, int fouledDir);
// The yellow-card threshold a raised by the card pressure e, held at 70.
int YellowProbability(int a, int e);
// The leniency of a match without a bound referee: the set-up's, held to the 0-15 it is drawn in
// (a set-up read from outside may hold anything).
constexpr int kMaxLeniency = 15;
int SetUpLeniency(const CDevice* device);
// The card pressure of a team that has had `count` judged contacts.
int CardPressure(int count);
// Injury risk in percent of a contact from angle g.
int InjuryPossibility(int g, bool slide, int behavior, bool ballWon);
// The tables of a judged contact: angle g, whether the ball lies in the offender's penalty area,
// leniency c and card pressure e. Draws from Math::Random.
int Table(bool slide, int g, bool ballWon, int behavior, bool inArea, int c, int e);
} // namespace FoulJudge

// State 16. The standing tackle: steps to the contact, reaches for the ball up to the contact frame,
// knocks it away and unbalances the carrier; a miss ends in a short recovery. Takes a
// _State_Param_Tackle (null: nothing starts).
class CPlayerState_Tackle final : public CPlayerState {
public:
    static constexpr int kReflectDistance = 7200;
    static constexpr int kOtherReflectDistance = 800;
    // Nearer than this to the carrier a standing tackle can hit his body.
    static constexpr int kBodyRadius = 2400;
    static constexpr int kRecoveryFrames = 10;
    static constexpr int kQuickRecoveryFrames = 5;

    int GetState() const override { return PS_TACKLE; }
    void Start(void* param) override;
    void Update() override;
    // Kicks the ball from where it is to the point `distance` away along the player's direction.
    void SendBallReflect(int distance);

    bool IsBallWon() const { return m_bBallWon != 0; }
    bool IsBodyHit() const { return m_bBodyHit != 0; }
    bool IsRecovering() const { return m_bRecovering != 0; }
    int GetCurrentFrame() const { return m_iCurFrame; }
    int GetEndFrame() const { return m_iEndFrame; }
    CPlayer* GetCarrier() const { return m_pCarrier; }

private:
    void CheckBall();
    void CheckBody();
    void PlayWonSounds();
    void EndClip();

    int8_t m_bRecovering = 0;
    CPlayer* m_pCarrier = nullptr;
    int8_t m_bBallWon = 0;
    int8_t m_bBodyHit = 0;
    int8_t m_bSoundsPlayed = 0;
    int32_t m_iCurFrame = 0;
    int32_t m_iEndFrame = 0;
    int32_t m_iElapsed = 0;
    int32_t m_iPrevFrame = 0;
    int32_t m_iStartDir = 0;
    M3DXVector3 m_vApproach{0, 0, 0};
    _PlayerKeyFrameInfo m_key{};
    _State_Param_Tackle m_Param{};
    int32_t m_iStartHeading = 0;
    int32_t m_iTurnAngle = 0;
};

// State 15. The slide tackle: slides along the ground, sends the ball a long way when it meets it and
// brings the carrier down when it meets his body. Nothing replaces it before its clip ends. Takes a
// _State_Param_Tackle or null (a slide aimed by the state itself).
class CPlayerState_SlideTackle final : public CPlayerState {
public:
    static constexpr int kStraight = 147;
    static constexpr int kLeft = 148;
    static constexpr int kRight = 149;
    static constexpr int kReflectDistance = 10800;
    // Beyond this a slide aimed by the state keeps its line.
    static constexpr int kAimReach = 18432;
    static constexpr int kMaxAimTurn = 8192;
    static constexpr int kBallFar = 19200;
    static constexpr int kHeightMargin = 512;
    static constexpr int kBodyRadius = 2400;
    static constexpr int kOffLineReach = 900;

    int GetState() const override { return PS_SLIDE_TACKLE; }
    void Start(void* param) override;
    void Update() override;
    // Kicks the ball from the player's position `distance` away toward dir.
    void SendBallReflect(int distance, int dir);
    // The ball within the slide's reach: reach along dir, heights [low, high] widened by 512, the
    // radius growing with the "Defend" stat from 2100 to 2500.
    bool CheckCanCollideBall(int reach, int dir, int low, int high) const;
    // The ball owner is a goalkeeper who holds the ball.
    bool IsBallHoldByGK() const;

    bool IsBallWon() const { return m_bBallWon != 0; }
    bool IsBodyHit() const { return m_bBodyHit != 0; }
    int GetBehavior() const { return m_iBehavior; }
    int GetFinalDir() const { return m_iFinalDir; }
    int GetCurrentFrame() const { return m_iCurFrame; }
    int GetEndFrame() const { return m_iEndFrame; }
    const _PlayerKeyFrameInfo& GetKeyFrame() const { return m_key; }

private:
    void AimWithoutRecord();
    int ReachAt() const;

    int32_t m_iStartSpeed = 0;
    CPlayer* m_pCarrier = nullptr;
    int8_t m_bBallWon = 0;
    int8_t m_bBodyHit = 0;
    int32_t m_iCurFrame = 0;
    int32_t m_iEndFrame = 0;
    int32_t m_iElapsed = 0;
    int32_t m_iPrevFrame = 0;
    M3DXVector3 m_vSlide{0, 0, 0};
    _PlayerKeyFrameInfo m_key{};
    int32_t m_iBehavior = 0;
    int32_t m_iFinalDir = 0;
    int32_t m_iTurn = 0;
    M3DXVector3 m_vDisplacement{0, 0, 0};
    int32_t m_iLowHeight = 0;
    int32_t m_iHighHeight = 0;
};

// State 10. The player who has been hit: he stumbles, staggers, jumps clear or slows down, gets up and
// stands a moment; at its start a tackle's contact is judged and a foul reported. Also the stances of
// a defensive wall. Takes a _State_Param_Foul (null: nothing starts).
class CPlayerState_Foul final : public CPlayerState {
public:
    static constexpr int kGetUp = 138;
    static constexpr int kInjured = 212;
    static constexpr int kSlowDown = 17;
    static constexpr int kFallSoundFrame = 18;
    static constexpr int kSfxFall = 19;
    // The tuning variable of the wait after a reaction, in frames of 50 ms.
    static constexpr int kVarFoulDelay = 396;

    int GetState() const override { return PS_FOUL; }
    void Initialize(CPlayer* player) override;
    void Start(void* param) override;
    void Update() override;

    // The judgement of the contact: a FOUL_TYPE. Moves the offender's and his team's counters.
    int GetFoulType(unsigned short tackleDir, signed char slide, PLAYER_BEHAVIOR b, signed char ballWon);
    int GetInjuryPossibility(unsigned short tackleDir, signed char slide, PLAYER_BEHAVIOR b, signed char ballWon) const;
    static int GetYellowProbality(int a, int e) { return FoulJudge::YellowProbability(a, e); }
    // The ball lies in the penalty area the offender's team defends.
    bool IsBallInMyForbiddenZone() const;

    // The behaviour of reaction code r (any unknown code acts as 5).
    static int BehaviorOfReaction(int r);

    CPlayer* GetOffender() const { return m_pOffender; }
    int GetReaction() const { return m_iReaction; }
    int GetStopFrame() const { return m_iStopFrame; }
    int GetEndFrame() const { return m_iEndFrame; }
    int GetCurrentFrame() const { return m_iCurFrame; }
    bool IsStanding() const { return m_bStanding != 0; }
    bool Falls() const { return m_bFall != 0; }
    const M3DXVector3& GetStartVelocity() const { return m_vStartVelocity; }

private:
    void InjuryCheck(const _State_Param_Foul& r);
    void Report(int type);
    int ClampedSpeed() const;
    bool MultiplayerMatch() const;

    CPlayer* m_pOffender = nullptr;
    int8_t m_bFall = 0;
    int32_t m_iGetUpLen = 0;
    int32_t m_iEndFrame = -1;
    int32_t m_iCurFrame = -1;
    int32_t m_iElapsed = 0;
    int32_t m_iPrevFrame = 0;
    M3DXVector3 m_vStartVelocity{0, 0, 0};
    int32_t m_iStopFrame = -1;
    int32_t m_iWaitTimer = 0;
    int8_t m_bStanding = 0;
    int32_t m_iReaction = 0;
};
