// The records a footballer's commands and states are started with, and the typed calls that pass them:
// each command and state id names its record type, so a wrong record does not compile. Used by every
// command, state, pool and placement that gives orders.
#pragma once

#include "match/KeyFrameInfo.h"
#include "match/Player.h"
#include "match/PlayerIds.h"

#include "engine/math/Vector.h"
#include "engine/math/VectorHelper.h"

#include <cstdint>
#include <type_traits>

// Every field has its zero as default, so a record made with {} or without initialiser starts zeroed
// (M3DXVector3 alone would leave its components undefined). Callers build records on their stack;
// receivers copy what they need inside OnCommand or Start and never keep the pointer.

// The answer of the footballer's ball-contact analysis: the behaviour that meets the ball, where and
// when. The first six fields of the ball-action records are taken from it.
struct _PlayerGetBallParam {
    _PlayerKeyFrameInfo keyFrame{};     // the behaviour's record (its behavior field is the behaviour)
    int32_t iDir = 0;                   // dir16 at the end of the action
    int32_t iTurnSteps = 0;             // signed dir16 steps still turned by the contact frame
    int32_t iAngleOffset = 0;           // residual 16-bit angle after those steps
    M3DXVector3 vContact{0, 0, 0};      // displacement from the player to his contact position
    int8_t bFake = 0;                   // the action follows a feint
    int8_t bSpare = 0;                  // cleared by every contact test; nothing reads it
};

// The power gauge as the get-ball choice reads it: power 0-100 and the released, alternate (a lob)
// and quick (a feint) flags.
struct _PowerGuage {
    float power = 0;
    int8_t released = 0;
    int8_t alternate = 0;
    int8_t quick = 0;
};

// The ball-action head shared by the trap, kick and tackle records.
struct _BallActionHead {
    int32_t iBehavior = 0;
    int32_t iDir = 0;
    int32_t iTurnSteps = 0;
    M3DXVector3 vContact{0, 0, 0};
    int32_t iLowHeight = 0;
    int32_t iHighHeight = 0;

    // The head as the analysis answered it, with its direction replaced by dir.
    static _BallActionHead From(const _PlayerGetBallParam& g, int dir) {
        _BallActionHead h;
        h.iBehavior = g.keyFrame.behavior;
        h.iDir = dir;
        h.iTurnSteps = g.iTurnSteps;
        h.vContact = g.vContact;
        h.iLowHeight = g.keyFrame.minHeight;
        h.iHighHeight = g.keyFrame.maxHeight;
        return h;
    }
};

struct _Cmd_Param_Wait {
    float fWaitTime = 0;   // frames of 33 ms
};
struct _Cmd_Param_GK_RushOut {
    int8_t bTowardBall = 0;
};
struct _Cmd_Param_RunTo {
    int32_t iRunKind = 0;
    int32_t iSpeed = 0;
    int32_t bFaceRun = 0;
    M3DXVector3 vDest{0, 0, 0};
};
struct _State_Param_RunTo {
    int32_t iRunKind = 0;
    int32_t iSpeed = 0;
    int32_t bFaceRun = 0;
    M3DXVector3 vDest{0, 0, 0};
    int8_t bPadBreaks = 0;
};
struct _Cmd_Param_Foul {
    int8_t bSlideTackle = 0;
    CPlayer* pTackler = nullptr;
    int8_t bReactionGiven = 0;
    int32_t iReaction = 0;
    int8_t bBallWon = 0;
    int16_t nTackleDir = 0;
    int8_t bForcedFoul = 0;
};
struct _Cmd_Param_LoseBallInertia {
    int8_t bSlideTackle = 0;
    CPlayer* pTackler = nullptr;
    int8_t bBallWon = 0;
    int16_t nTackleDir = 0;
};
struct _State_Param_Foul {
    int32_t iReaction = 0;
    CPlayer* pTackler = nullptr;
    int8_t bBallWon = 0;
    int8_t bSlideTackle = 0;
    int16_t nTackleDir = 0;
    int8_t bNoFoul = 0;
    int8_t bForcedFoul = 0;
};
struct _Cmd_Param_Dribble {
    int8_t iRunType = 0;
    M3DXVector3 vDest{0, 0, 0};
};
struct _Cmd_Param_TurnOn {
    int32_t iDir = 0;
};
struct _Cmd_Param_Kick {
    CPlayer* pReceiver = nullptr;
    M3DXVector3 vTarget{0, 0, 0};
};
struct _Cmd_Param_Shoot {
    CPlayer* pReceiver = nullptr;
    M3DXVector3 vTarget{0, 0, 0};
    int32_t iPower = 0;
};
struct _Cmd_Param_Press {
    int32_t iTargetIndex = 0;
    int8_t bFlag = 0;
    int32_t iPartnerIndex = 0;
    int32_t iWord2 = 0;
    M3DXVector3 vPoint{0, 0, 0};
    int32_t aWords[3] = {};
    int8_t bByte = 0;
    int32_t iShadowSide = 0;
    int8_t aFlags[4] = {};
};
struct _Cmd_Param_Emotion {
    int32_t iEmotion = 0;
    int32_t iDuration = 0;
    M3DXVector3 vPoint{0, 0, 0};
};
struct _State_Param_TurnOn {
    int32_t iDir = 0;
    int32_t iDegree = 0;
    int32_t iResumeState = 0;   // 4 or 8; 0 goes to Wait
    int8_t bRunOn180 = 0;

    // A turn to dir16 dir (its angle taken from dir) that resumes resumeState, without the 180 run.
    static _State_Param_TurnOn Toward(int dir, int resumeState) {
        _State_Param_TurnOn t;
        t.iDir = dir;
        t.iDegree = CVectorHelper::DegreeFromDir(dir);
        t.iResumeState = resumeState;
        return t;
    }
};
struct _State_Param_RunOn {
    int32_t iDir = 0;
    int32_t iDegree = 0;
    M3DXVector3 vRun{0, 0, 0};
    int8_t bSprint = 0;
    int8_t bOnBallLine = 0;
    M3DXVector3 vLineA{0, 0, 0};
    M3DXVector3 vLineB{0, 0, 0};
};
struct _State_Param_Trap {
    _BallActionHead head;
    int8_t bFake = 0;
    int32_t iResumeState = 0;
};
struct _State_Param_TurnOnWithBall {
    int32_t iBehavior = 0;
    int32_t iDir = 0;
    int32_t iDegree = 0;
    int32_t iTurnSteps = 0;
    int32_t iAngleOffset = 0;
    M3DXVector3 vContact{0, 0, 0};
    int32_t iLowHeight = 0;
    int32_t iHighHeight = 0;
    _PlayerKeyFrameInfo KeyFrame{};
    int8_t bFake = 0;
    int32_t iResumeState = 0;

    // The turning take as the analysis answered it, toward dir. The angle, the turn steps and the
    // resume state stay 0: each caller sets those it plays.
    static _State_Param_TurnOnWithBall From(const _PlayerGetBallParam& g, int dir) {
        _State_Param_TurnOnWithBall w;
        w.iBehavior = g.keyFrame.behavior;
        w.iDir = dir;
        w.vContact = g.vContact;
        w.iLowHeight = g.keyFrame.minHeight;
        w.iHighHeight = g.keyFrame.maxHeight;
        w.KeyFrame = g.keyFrame;
        w.bFake = g.bFake;
        return w;
    }
};
struct _State_Param_RunToWithBall {
    int8_t iRunType = 0;
    M3DXVector3 vDest{0, 0, 0};
    int32_t iKickType = 0;
    int32_t iKickPower = 0;
    M3DXVector3 vKickTarget{0, 0, 0};
    CPlayer* pKickReceiver = nullptr;
};
struct _State_Param_DribbleSide {
    int8_t bLeft = 0;
};
struct _State_Param_ShortPass {
    _BallActionHead head;
    int32_t iReserved = 0;
    M3DXVector3 vTarget{0, 0, 0};
    int8_t bOneTwoReturn = 0;
    CPlayer* pReceiver = nullptr;
    int32_t iPower = 0;
    int8_t bFake = 0;
};
struct _State_Param_LongPass {
    _BallActionHead head;
    int32_t iReserved = 0;
    M3DXVector3 vTarget{0, 0, 0};
    CPlayer* pReceiver = nullptr;
    int32_t iKind = 0;
    int8_t bFake = 0;
};
struct _State_Param_Shoot {
    _BallActionHead head;
    int32_t iReserved = 0;
    M3DXVector3 vTarget{0, 0, 0};
    int32_t iPower = 0;
    int32_t iCurl = 0;
    int8_t bFake = 0;
};
struct _State_Param_SpecialDribble {
    int32_t iBehavior = 0;
    int8_t bSide = 0;
    M3DXVector3 vContact{0, 0, 0};
};
struct _State_Param_Tackle {
    _BallActionHead head;
};
// The keeper's save as the save decision orders it.
struct _State_Param_GK_Save {
    M3DXVector3 vMove{0, 0, 0};      // per frame for the wards and low blocks, else the whole movement;
                                     // y: the lift of the hands
    _PlayerKeyFrameInfo KeyFrameInfo{};
    int32_t iFramesToBall = 0;       // 0: the key frame
    int8_t bMoveByAnimTime = 0;      // the movement spread over the clip's real time to its key frame
    int32_t iCatchType = 0;          // 0 fumble, 1 parry, 2 catch
};
struct _State_Param_GK_KickOut {
    int32_t iKind = 0;
    CPlayer* pTarget = nullptr;
    M3DXVector3 vTarget{0, 0, 0};
};
struct _State_Param_ThrowIn {
    int32_t iReceiverIndex = 0;   // line-up slot, -1 none
    M3DXVector3 vSpot{0, 0, 0};
};
struct _State_Param_Placement {
    M3DXVector3 vSpot{0, 0, 0};
    int32_t iKind = 0;
};
struct _State_Param_Emotion {
    int32_t iEmotion = 0;
    int32_t iMode = 0;
    int32_t iArg = 0;
    int32_t iDuration = 0;
};

// The natural sizes on the game's platform: a field added, dropped or reordered shows here.
constexpr bool kPointers8 = sizeof(void*) == 8;
static_assert(sizeof(_BallActionHead) == 32);
static_assert(sizeof(_Cmd_Param_Wait) == 4);
static_assert(sizeof(_Cmd_Param_GK_RushOut) == 1);
static_assert(sizeof(_Cmd_Param_RunTo) == 24);
static_assert(sizeof(_State_Param_RunTo) == 28);
static_assert(sizeof(_Cmd_Param_Foul) == (kPointers8 ? 32 : 20));
static_assert(sizeof(_Cmd_Param_LoseBallInertia) == (kPointers8 ? 24 : 12));
static_assert(sizeof(_State_Param_Foul) == (kPointers8 ? 24 : 16));
static_assert(sizeof(_Cmd_Param_Dribble) == 16);
static_assert(sizeof(_Cmd_Param_TurnOn) == 4);
static_assert(sizeof(_Cmd_Param_Kick) == (kPointers8 ? 24 : 16));
static_assert(sizeof(_Cmd_Param_Shoot) == (kPointers8 ? 24 : 20));
static_assert(sizeof(_Cmd_Param_Press) == 52);
static_assert(sizeof(_Cmd_Param_Emotion) == 20);
static_assert(sizeof(_State_Param_TurnOn) == 16);
static_assert(sizeof(_State_Param_RunOn) == 48);
static_assert(sizeof(_State_Param_Trap) == 40);
static_assert(sizeof(_State_Param_TurnOnWithBall) == 76);
static_assert(sizeof(_State_Param_RunToWithBall) == (kPointers8 ? 48 : 44));
static_assert(sizeof(_State_Param_DribbleSide) == 1);
static_assert(sizeof(_State_Param_ShortPass) == (kPointers8 ? 72 : 64));
static_assert(sizeof(_State_Param_LongPass) == (kPointers8 ? 64 : 60));
static_assert(sizeof(_State_Param_Shoot) == 60);
static_assert(sizeof(_State_Param_SpecialDribble) == 20);
static_assert(sizeof(_State_Param_Tackle) == 32);
static_assert(sizeof(_State_Param_GK_KickOut) == (kPointers8 ? 32 : 20));
static_assert(sizeof(_State_Param_ThrowIn) == 16);
static_assert(sizeof(_State_Param_Placement) == 16);
static_assert(sizeof(_State_Param_Emotion) == 16);

// The record each id takes: Type is the record (void for none), Nullable that null is a valid argument.
template <int Id> struct CommandRecord {
    using Type = void;
    static constexpr bool kNullable = true;
};
template <int Id> struct StateRecord {
    using Type = void;
    static constexpr bool kNullable = true;
};
#define ELEVEN_RECORD(Table, id, record, nullable)                                                                      \
    template <> struct Table<id> {                                                                                      \
        using Type = record;                                                                                            \
        static constexpr bool kNullable = nullable;                                                                     \
    };
ELEVEN_RECORD(CommandRecord, PC_WAIT, _Cmd_Param_Wait, true)
ELEVEN_RECORD(CommandRecord, PC_GK_RUSH_OUT, _Cmd_Param_GK_RushOut, false)
ELEVEN_RECORD(CommandRecord, PC_RUN_TO, _Cmd_Param_RunTo, true)
ELEVEN_RECORD(CommandRecord, PC_FOUL, _Cmd_Param_Foul, false)
ELEVEN_RECORD(CommandRecord, PC_DRIBBLE, _Cmd_Param_Dribble, false)
ELEVEN_RECORD(CommandRecord, PC_TURN_ON, _Cmd_Param_TurnOn, true)
ELEVEN_RECORD(CommandRecord, PC_SHORT_PASS, _Cmd_Param_Kick, false)
ELEVEN_RECORD(CommandRecord, PC_LONG_PASS, _Cmd_Param_Kick, false)
ELEVEN_RECORD(CommandRecord, PC_SHOOT, _Cmd_Param_Shoot, false)
ELEVEN_RECORD(CommandRecord, PC_LOSE_BALL_INERTIA, _Cmd_Param_LoseBallInertia, true)
ELEVEN_RECORD(CommandRecord, PC_PRESS, _Cmd_Param_Press, true)
ELEVEN_RECORD(CommandRecord, PC_THROW_IN, _State_Param_ThrowIn, false)
ELEVEN_RECORD(CommandRecord, PC_PLACEMENT, _State_Param_Placement, false)
ELEVEN_RECORD(CommandRecord, PC_EMOTION, _Cmd_Param_Emotion, false)
ELEVEN_RECORD(CommandRecord, PC_ASSIST_KICK, _Cmd_Param_Kick, false)
ELEVEN_RECORD(StateRecord, PS_TURN_ON, _State_Param_TurnOn, false)
ELEVEN_RECORD(StateRecord, PS_RUN_ON, _State_Param_RunOn, false)
ELEVEN_RECORD(StateRecord, PS_RUN_TO, _State_Param_RunTo, true)
ELEVEN_RECORD(StateRecord, PS_TRAP, _State_Param_Trap, false)
ELEVEN_RECORD(StateRecord, PS_TURN_ON_WITH_BALL, _State_Param_TurnOnWithBall, false)
ELEVEN_RECORD(StateRecord, PS_RUN_TO_WITH_BALL, _State_Param_RunToWithBall, true)
ELEVEN_RECORD(StateRecord, PS_DRIBBLE_SIDE, _State_Param_DribbleSide, false)
ELEVEN_RECORD(StateRecord, PS_FOUL, _State_Param_Foul, false)
ELEVEN_RECORD(StateRecord, PS_SHORT_PASS, _State_Param_ShortPass, false)
ELEVEN_RECORD(StateRecord, PS_LONG_PASS, _State_Param_LongPass, false)
ELEVEN_RECORD(StateRecord, PS_SHOOT, _State_Param_Shoot, false)
ELEVEN_RECORD(StateRecord, PS_SPECIAL_DRIBBLE, _State_Param_SpecialDribble, false)
ELEVEN_RECORD(StateRecord, PS_SLIDE_TACKLE, _State_Param_Tackle, true)
ELEVEN_RECORD(StateRecord, PS_TACKLE, _State_Param_Tackle, false)
ELEVEN_RECORD(StateRecord, PS_GK_SAVE, _State_Param_GK_Save, false)
ELEVEN_RECORD(StateRecord, PS_GK_KICK_OUT, _State_Param_GK_KickOut, false)
ELEVEN_RECORD(StateRecord, PS_THROW_IN, _State_Param_ThrowIn, false)
ELEVEN_RECORD(StateRecord, PS_PLACEMENT, _State_Param_Placement, false)
ELEVEN_RECORD(StateRecord, PS_EMOTION, _State_Param_Emotion, false)
#undef ELEVEN_RECORD

// The typed orders: Orders::SetState<PS_TRAP>(player, trap) compiles only with a _State_Param_Trap;
// Orders::SetState<PS_WAIT>(player) only for a state that takes no record or accepts null.
namespace Orders {

template <int Id, class R>
concept CommandTakes = std::is_same_v<std::remove_cv_t<R>, typename CommandRecord<Id>::Type>;
template <int Id, class R>
concept StateTakes = std::is_same_v<std::remove_cv_t<R>, typename StateRecord<Id>::Type>;

template <int Id, class R>
    requires CommandTakes<Id, R>
void SetCommand(CPlayer& p, R& record) {
    p.SetCommand(Id, const_cast<std::remove_cv_t<R>*>(&record));
}
template <int Id>
    requires CommandRecord<Id>::kNullable
void SetCommand(CPlayer& p) {
    p.SetCommand(Id, nullptr);
}
template <int Id, class R>
    requires StateTakes<Id, R>
void SetState(CPlayer& p, R& record) {
    p.SetState(Id, const_cast<std::remove_cv_t<R>*>(&record));
}
template <int Id>
    requires StateRecord<Id>::kNullable
void SetState(CPlayer& p) {
    p.SetState(Id, nullptr);
}

// The receiving side: the record of command or state Id behind a parameter pointer (null stays null).
template <int Id> const typename CommandRecord<Id>::Type* CommandParam(const void* param) {
    return static_cast<const typename CommandRecord<Id>::Type*>(param);
}
template <int Id> const typename StateRecord<Id>::Type* StateParam(const void* param) {
    return static_cast<const typename StateRecord<Id>::Type*>(param);
}

} // namespace Orders
