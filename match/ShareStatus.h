// The share status: the record of the match's shared state that teams, players, officials, set pieces
// and the ball read and write, and its fixed 928-byte form stored in the suspended-match snapshot.
// Owned by CTeamManager; the codec is used by the snapshot, the tests and the fuzz target.
#pragma once

#include "engine/math/Vector.h"

#include <cstdint>

class CFootBall;
class CInput;
class CPlayer;
class CTeam;
class CTeamManager;
class IMatchCamera;
class IMatchScene;

// Who takes the current set piece and who stands in the wall: chosen when the teams set a restart up.
struct SetPieceRoles {
    CPlayer* taker = nullptr;
    // Line-up slots of the first and second free-kick takers (mode 1), -1 when none.
    int freeKickTaker[2] = {-1, -1};
    // 0 one taker, 1 two takers, 3 after every set-piece step change.
    int freeKickMode = 0;
    int wallSize = 0;
    CPlayer* wall[5] = {};
    // The receiver the set-piece taker's state last located (null none).
    CPlayer* receiver = nullptr;

    bool operator==(const SetPieceRoles&) const = default;
};

// The power gauge a two-device match's joining device draws for its user's footballer, as the host
// sent it: the action code (0x8002 for a special one), the power (0-255), the key held and the result
// ready.
struct ClientGauge {
    int32_t actionCode = 0;
    int32_t power = 0;
    int8_t keyHeld = 0;
    int8_t resultReady = 0;

    bool operator==(const ClientGauge&) const = default;
};

// Fixed form, little-endian. Pointer slots are 4 bytes, written by kind: the owner, ball, scene and
// camera (0, 4, 8, 12) as 0, restored from the links on reading; a footballer as int16 team and int16
// slot, -1 -1 for none; a controller (84, 88) and the state's team (584) as an int32 index, -1 none;
// 588 as 0; the offside-line record (784) as an int32 set flag.
//
// 16 forced replay camera | 20 expected receivers x2 | 28 get-ball choices x2 | 36 possession switch
// | 40 its ticks | 44 one-two passers x2 | 52 one-two walls x2 | 60, 72 one-two return points
// | 84 one-two controllers x2 | 92 commentary marks [kind][team] | 100 name-call player, 104 ticks
// | 112 tackle hold, 116 ticks | 124 counter-attack player, 128 ticks | 136 ball owner
// | 140 new possession | 141 goal-kick-line mark | 144 speed delay | 148 direction delay
// | 152 extra direction delay | 156 possession ticks (float) | 160 direction timer | 164 speed timer
// | 168-176 press timers | 184 backward timer | 188 the owner's delayed track, 21 x {x, y, z}
// | 440 last passer | 444 last toucher | 448 shot target x | 456 shot target z | 460 last ball loser
// | 464 previous loser | 512 4 bytes of the placements | 516 owner team | 520 previous owner team
// | 524 owner team changed | 526 int16 countdown | 528 MATCH_STATE | 532 state at the last set-piece
// update | 536 previous state | 544 period | 548 ticks | 552 clock (uint32) | 556 stoppage base
// | 564 fouled player | 568 fouler | 572 set-piece flag | 576 PLACEMENT_STATE | 580 previous
// | 584 the state's team | 588 cleared pointer | 592 argument a | 596 argument b | 600 last shooter
// | 608 cleared when play resumes | 612 shoot-out takers x10 | 652 set-piece step timer
// | 660 shoot-out kicks | 664 results x10 | 704 set-piece taker | 708 set-piece receiver | 712 wall x5
// | 732 int8 wall size | 733 int8 free-kick mode | 734 int8 x2 free-kick takers' slots | 736 int8 1 when
// 612-651 and 704-735 hold the set-piece roles (an older form wrote 0 there, read as no roles)
// | 744 offside player | 748 offside word | 756 penalty aim | 760 substitution waiting
// | 768 substitution requested | 769 cleared with it | 772 HUD comment | 784 offside line set
// | 804 penalty marker | 808 24 bytes of the placements | 832 straight to penalties | 833 cleared per
// competition match | 834 15 bytes of the placements | 873 1 byte of the placements | 876 heartbeat
// level | 896 shot marker | 900 int16 reflect cooldown | 902 26 bytes of ball contact and possession.
// Other bytes (the 12-byte list at 860 among them) are written as 0 and ignored on reading.
struct TeamShareStatus {
    static constexpr int kSize = 928;
    static constexpr int kShootOutTakersKept = 10;

    CTeamManager* owner = nullptr;
    CFootBall* ball = nullptr;
    IMatchScene* scene = nullptr;
    IMatchCamera* camera = nullptr;
    int32_t forcedReplayCamera = 0;
    CPlayer* expectedReceiver[2] = {};
    CPlayer* getBallChoice[2] = {};
    int8_t possessionSwitch = 0;
    int32_t possessionSwitchTicks = 0;
    CPlayer* oneTwoPasser[2] = {};
    CPlayer* oneTwoWall[2] = {};
    M3DXVector3 oneTwoReturn[2] = {};
    CInput* oneTwoInput[2] = {};
    int8_t commentaryMarks[4][2] = {};
    CPlayer* nameCallPlayer = nullptr;
    int32_t nameCallTicks = 0;
    int32_t tackleHold = 0;
    int32_t tackleHoldTicks = 0;
    CPlayer* counterAttackPlayer = nullptr;
    int32_t counterAttackTicks = 0;
    CPlayer* ballOwner = nullptr;
    int8_t newPossession = 0;
    int8_t goalKickLineMark = 0;
    int32_t speedDelayState = 0;
    int32_t dirDelayState = 0;
    int32_t extraDirDelay = 0;
    float possessionTicks = 0;
    float dirDelayTimer = 0;
    float speedDelayTimer = 0;
    float pressTimers[3] = {};
    float backwardTimer = 0;
    M3DXVector3 delayedTrack[21] = {};
    CPlayer* lastPasser = nullptr;
    CPlayer* lastToucher = nullptr;
    int32_t shotTargetX = 0;
    int32_t shotTargetZ = 0;
    CPlayer* lastBallLoser = nullptr;
    CPlayer* previousBallLoser = nullptr;
    // Who lost the ball in an airborne kick (volleys and overhead kicks first, the scissor kick second),
    // until somebody else takes it. This device's own bookkeeping.
    CPlayer* airKickLoser[2] = {};
    // The user's side's set-piece credits, kept until the computer's side (or another of the user's
    // footballers) takes the ball: the receiver of a free kick after a foul, the corner's taker and its
    // first receiver, and the first receiver of the user's keeper's long kick with that kick's flag.
    CPlayer* freeKickReceiver = nullptr;
    CPlayer* cornerTaker = nullptr;
    CPlayer* firstCornerReceiver = nullptr;
    CPlayer* longKickReceiver = nullptr;
    int8_t longKickFlag = 0;
    uint8_t area512[4] = {};
    int32_t ownerTeam = 0;
    int32_t ownerTeamPrev = 0;
    int8_t ownerTeamChanged = 0;
    int16_t countdown = 0;
    int32_t matchState = 0;
    int32_t matchStateAtPlacement = 0;
    int32_t prevMatchState = 0;
    int32_t period = 0;
    int32_t tickCount = 0;
    uint32_t clock = 0;
    int32_t stoppageBase = 0;
    CPlayer* fouled = nullptr;
    CPlayer* fouler = nullptr;
    int8_t setPieceFlag = 0;
    int32_t placementState = 0;
    int32_t prevPlacementState = 0;
    CTeam* stateTeam = nullptr;
    const void* stateCleared = nullptr;
    int32_t argA = 0;
    int32_t argB = 0;
    CPlayer* lastShooter = nullptr;
    int32_t resumeCleared = 0;
    int32_t stepTimer = 0;
    int32_t shootoutKicks = 0;
    int32_t shootoutResults[10] = {};
    // The taker of each shoot-out kick, by kick number modulo 10.
    CPlayer* shootoutTakers[kShootOutTakersKept] = {};
    SetPieceRoles roles = {};
    CPlayer* offsidePlayer = nullptr;
    int32_t offsideWord = 0;
    int32_t penaltyAim = 0;
    int8_t substitutionWaiting = 0;
    int8_t substitutionRequested = 0;
    int8_t clearedWithRequest = 0;
    int32_t hudComment = 0;
    bool offsideLine = false;
    int8_t penaltyMarker = 0;
    uint8_t area808[24] = {};
    int8_t straightToPenalties = 0;
    int8_t clearedPerCompetition = 0;
    uint8_t area834[15] = {};
    uint8_t area873 = 0;
    int32_t heartbeatLevel = 0;
    int8_t shotMarker = 0;
    // Ticks during which no new deflection off a player is allowed.
    int16_t reflectCooldown = 0;
    uint8_t area902[26] = {};
    // The commentary's late-defender line was said (once a match), and the last receipt chose a line.
    // Not in the fixed form: a resumed match may say the line once more.
    int8_t lateDefenderLine = 0;
    int8_t receiptLinePlayed = 0;
    // The substitution board: a change was made and is to be shown; and it was the computer's during
    // play (the board then waits with the rows swapped). Not in the fixed form.
    int8_t substitutionBoard = 0;
    int8_t substitutionBoardInPlay = 0;
    // A foul's free kick as a two-device match's set-piece message carries it (0-7): the host's
    // free-kick taker mode; the joining device keeps what it received. Not in the fixed form.
    int8_t foulFreeKickKind = 0;
    // Which face of the free-kick switch button shows: 0 its first, 1 its second (other values none).
    // Not in the fixed form.
    int8_t freeKickSwitch = 0;
    // The penalty kicker's calming: the counter whose tenth is his drop in beats, and whether he is
    // still calming. Not in the fixed form (the level at 876 is).
    int32_t heartCalmCounter = 0;
    int8_t heartCalming = 0;
    // The joining device of a two-device match: the footballer who held the ball before the current
    // holder, whether the pass target the host sent stands offside, and the host's gauge of this
    // device's user's footballer, which the HUD draws. Not in the fixed form.
    CPlayer* previousBallOwner = nullptr;
    int8_t offsideDisplay = 0;
    ClientGauge clientGauge = {};

    bool operator==(const TeamShareStatus&) const = default;
};

// What the codec turns pointers into and back: the objects of the match the status belongs to.
class IShareStatusLinks {
public:
    virtual ~IShareStatusLinks() = default;
    // The owner, ball, scene and camera restored on reading.
    virtual void RestoreSingletons(TeamShareStatus& status) const = 0;
    // A footballer's team (0-1) and slot (0-10); false for one not of this match.
    virtual bool FindPlayer(const CPlayer* player, int& team, int& slot) const = 0;
    // The footballer at team, slot; null outside 0-1, 0-10.
    virtual CPlayer* PlayerAt(int team, int slot) const = 0;
    // A controller's index, -1 for none or a foreign one; the controller at an index, null outside.
    virtual int InputIndex(const CInput* input) const = 0;
    virtual CInput* InputAt(int index) const = 0;
    virtual int TeamIndex(const CTeam* team) const = 0;
    virtual CTeam* TeamAt(int index) const = 0;
};

namespace ShareStatusCodec {

// Writes status's fixed form into out (kSize bytes).
void Encode(const TeamShareStatus& status, const IShareStatusLinks& links, uint8_t* out);
// Reads a fixed form: false, with status untouched, when size is not kSize. A footballer, controller
// or team reference that names nothing of this match becomes null; the first such is logged.
bool Decode(const uint8_t* in, int size, const IShareStatusLinks& links, TeamShareStatus& status);

} // namespace ShareStatusCodec
