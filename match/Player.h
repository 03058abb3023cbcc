// The footballer of a match: his record, the command/state/behaviour layering, the clip clock, movement,
// run speeds, fatigue and injury, and his positional tests. Eleven live inline in each CTeam.
#pragma once

#include "match/behaviour/PlayerCommand.h"
#include "match/PlayerIds.h"

#include "engine/math/Vector.h"

#include <cstdint>
#include <memory>

class CAIPool;
class CInput;
class CTeam;
class CTeamManager;
class CDevice;
class IMatchScene;
struct TeamShareStatus;
struct PlayerKeyFrameTable;
struct _PlayerDataBase;
struct _PlayerKeyFrameInfo;
struct _PlayerGetBallParam;
struct _State_Param_Tackle;
struct _PowerGuage;
struct _PowerGuageResult;
class CFootBall;
class IBallContact;
class IMatchSound;

// A squad member's per-match record as the footballer reads and writes it; the team owns one per
// squad member, so a substitute comes on with his own and a man moved to another slot keeps his.
struct PlayerMatchStat {
    static constexpr int kItems = 7;
    // Item 0 of the rating items: the running total, grown every tick by the wanted speed / 100.
    static constexpr int kRunning = 0;
    int32_t form = 2;          // 0-4, 2 the middle
    float effortFatigue = 0;   // fatigue from effort (shots, tackles)
    int32_t runFatigue = 0;    // fatigue from running
    int32_t restAdjust = 0;    // lowered by the breaks
    // The rating items of the match (running, balls won, passes received, assists, shots, goals, saves).
    int32_t items[kItems] = {};
};

// Every person the scene draws: footballer 0, coach 1, referee 2, audience 3.
class IPlayer {
public:
    virtual ~IPlayer() = default;
    virtual M3DXVector3 GetCommonPosition() = 0;
    virtual int GetPersonType() = 0;
};

class CPlayer : public IPlayer {
public:
    static constexpr int kStatCount = 23;
    // Control modes.
    static constexpr int kControlOff = 0;
    static constexpr int kControlHuman = 1;
    static constexpr int kControlCpu = 2;
    static constexpr int kControlHumanOther = 3;

    // Every field cleared; the command lock open (-1), no controller, control mode 0, empty tables.
    CPlayer();
    ~CPlayer() override;
    CPlayer(const CPlayer&) = delete;
    CPlayer& operator=(const CPlayer&) = delete;

    // ---- record and lifecycle ----
    // Binds the player to his team, the opposing team and his line-up slot (negative: no slot).
    void Bind(CTeam* team, CTeam* opTeam, int slot);
    // Once per match set-up (every ClearAll): keeps the status and scene, starts the idle clip and
    // recreates all 20 commands and 24 states. Allocates; never called in a tick.
    void Initialize(TeamShareStatus* status, IMatchScene* scene);
    void InitAllPlayerCmd();
    void InitAllPlayerState();
    // Points him at his squad member's records (owned by the team); any may be null.
    void BindRecords(const _PlayerDataBase* db, uint8_t* ability, PlayerMatchStat* stat);
    // Points him at squad member 0-29 of his team: database record, working bytes and per-match record.
    // Before the match (period 0) and in the shoot-out (period 5) the member's rating items start again.
    void SetupPlayerDataBaseAndStatistic(int member);
    // The per-match record he reads and writes (his squad member's, the team's); null before he has one.
    const PlayerMatchStat* GetMatchStat() const { return m_pMatchStat; }
    // The team id (0 or 1) his team holds; m_teamId before he is bound to a team.
    int GetTeamID() const;
    CTeam* GetTeam() const { return m_pTeam; }
    CTeam* GetOpTeam() const { return m_pOpTeam; }
    int GetSlot() const { return m_nSlot; }
    int GetControl() const { return m_nControl; }
    // Non-zero: computer control (2); zero: off the pitch (0).
    void SetAvailable(signed char available) { m_nControl = available ? kControlCpu : kControlOff; }
    void SetControl(int mode) { m_nControl = mode; }
    // m_nFacing = angle, m_nDir = (angle >> 12) & 15.
    void SetRotation(int angle);
    void SetPosition(const M3DXVector3* pos) { m_vPos = *pos; }
    const M3DXVector3& GetPosition() const { return m_vPos; }
    // The controller bound to him; null under computer control.
    CInput* GetInput() const { return m_pInput; }
    // Binds a human controller to him (control 1) or, with null, hands him to the computer (control 2).
    // Refused (computer control) while a goalkeeper other than him holds the ball and in the shoot-out's
    // play. A player off the pitch only loses his controller. The player the controller steered so far is unbound first.
    void SetInputHandle(CInput* input);
    // Binds or unbinds a controller without the match rules of binding (tests).
    void SetInputRaw(CInput* input);
    // Working skill byte k (0-22) of his squad member: his bound record, else his team's working bytes of
    // the member in his slot; 0 for k outside or without either.
    int GetAbility(int k) const;
    // Tactic i with the team's value as fallback; i = 11 as stored.
    int GetPlayerTactic(int i) const;
    void SetPlayerTactic(int i, int value);
    // The opposing outfielder (slot 1-10) nearest in 3-D below maxDist; 0 when none.
    int bHaveNearOpPlayer(int maxDist) const;
    bool IsPreferFootRight() const;
    M3DXVector3 GetCommonPosition() override { return m_vRenderPos; }
    int GetPersonType() override { return 0; }

    // ---- command, state and behaviour layering ----
    // Makes command id current (lock, empty entry and bad ids as documented in Player.cpp).
    void SetCommand(int id, void* param = nullptr);
    void CancelCurrentCommand();
    bool IsCommandFinished() const;
    void UpdateCommand();
    void SwitchToDefaultCommand();
    void SetState(int id, void* param = nullptr);
    // Continues a paused state: 8 and 4 make their state current, any other id keeps the current one.
    void ResumeState(int id);
    bool IsStateFinished() const;
    void UpdateState();
    // Table look-ups; null for an id outside 1-20 / 1-24.
    CPlayerCommand* GetPlayerCommand(int id) const;
    CPlayerState* GetPlayerState(int id) const;
    CPlayerCommand* GetCurrentCommand() const { return m_pCurCommand; }
    CPlayerState* GetCurrentState() const { return m_pCurState; }
    int GetCommandId() const { return m_nCommand; }
    int GetPrevCommandId() const { return m_nPrevCommand; }
    int GetStateId() const { return m_nState; }
    int GetPrevStateId() const { return m_nPrevState; }
    int GetCommandLock() const { return m_nCommandLock; }
    void SetCommandLock(int lock) { m_nCommandLock = lock; }
    int GetSpecialDribbleCount() const { return m_nSpecialDribbleCount; }
    int GetSpecialDribbleCooldown() const { return m_nSpecialDribbleCooldown; }
    void SetSpecialDribble(int count, int cooldown) {
        m_nSpecialDribbleCount = static_cast<int8_t>(count);
        m_nSpecialDribbleCooldown = static_cast<int8_t>(cooldown);
    }
    // Forgets a stored special-dribble gesture.
    void ClearSpecialDribble() { m_bSpecialDribbleArmed = 0; }
    // The per-tick entry: controller, state, command.
    void UpdatePlayerAI();
    // The per-frame clip clock.
    void AdvanceFrame();

    // ---- what the states read of the match ----
    int GetMatchState() const { return MatchState(); }
    int GetPrevMatchState() const;
    int GetPlacementState() const;
    // Ticks since the match state last changed.
    int GetMatchStateTicks() const;
    CFootBall* GetBall() const;
    IMatchScene* GetScene() const { return m_pAnimManager; }
    // The footballer who holds the ball; null when nobody does.
    CPlayer* GetBallOwner() const;
    // The ball's travel in the last tick (a ground-and-height length).
    int GetBallMoveLastTick() const;
    // The bound controller's held pad direction (dir16), -1 when none is held or none is bound.
    int GetHoldDirection() const;
    // The number of human controllers on the opposing side.
    int GetOpposingInputCount() const;
    // Difficulty setting n (372-446) for his team: the tuning variable's current value.
    int GetDifficultySetting(int n) const;
    // The chief official signals a decision (nothing reacts to the ball meanwhile).
    bool IsRefereeSignalPending() const;

    // ---- ball-contact analysis and the actions the states start (PlayerGetBallChoice.cpp) ----
    // Picks the receiving behaviour of kind (PLAYERGETBALL_ACTIONTYPE: 0 trap, 1 carry on, 2 short pass,
    // 3 long pass, 4 cross, 5 shot, 6 tackle, 7 block) toward dir (dir16; a wanted angle >= 0 overrides
    // it) whose key frame meets the ball after `delay` samples. detail: the trap variant for 0, the
    // dribble type for 1; gauge: power and flags for 3-5. On success out holds the record, the contact
    // offset, the sectors left to turn and the angle the clip adds.
    bool GetPlayerGetBallAction(int kind, int dir, int detail, _PlayerGetBallParam* out, int delay = 0,
                                int wantedAngle = -1, const _PowerGuage* gauge = nullptr);
    // A human sprinting through lets the ball run across him and turns with it toward dir; letPass
    // (may be null) is set when he lets it pass.
    bool GetPlayerNoBallTurnAction(int dir, signed char* letPass = nullptr, int dribbleType = 0,
                                   _PlayerGetBallParam* out = nullptr, int delay = 0, int wantedAngle = -1);
    // ---- ball-contact prediction (PlayerBallContact.cpp) ----
    // Whether the key frame of out's record, started after `delay` samples, meets the ball; on success
    // out's contact offset is set, on failure it is zero.
    bool CheckCanCollideBallInFuture(_PlayerGetBallParam* out, int delay);
    bool CheckCanCollideBallInFutureEX(_PlayerGetBallParam* out, int delay) {
        return CheckCanCollideBallInFuture(out, delay);
    }
    // The point test of a tackle or save: point within radius of the reach point along his body.
    bool CheckCanCollidePoint(const M3DXVector3& point, int radius, int reach, int unused, int low, int high) const;
    // The reach window on the ball's path: the first sample he can reach sprinting and the last he
    // needs running (samples from now); the points may be null.
    void GetBallFrames(int* first, int* last, M3DXVector3* firstPoint, M3DXVector3* lastPoint) const;
    // Loads b's record into info and gives the ball's position at its key frame.
    void GetBallPosAtKeyFrame(PLAYER_BEHAVIOR b, M3DXVector3* out, _PlayerKeyFrameInfo& info) const;
    bool IsBallArrivingAtPlayer() const;
    bool IsBallFlyToPlayer() const;
    bool IsPlayerFaceBall() const;
    bool IsPlayerRunToBall() const;
    bool IsBallFlyToPlayerAndPlayerFaceBall() const {
        return (IsBallFlyToPlayer() || IsPlayerRunToBall()) && IsPlayerFaceBall();
    }
    // A human holding the sprint key sees the ball's last movement within 22.5 degrees of angle.
    bool IsCanTurnLetBallPass(int unused, int angle) const;
    int GetBestDirTurnToPlayer(const CPlayer* other) const;
    // Leg types: -1 left, 0 either, +1 right.
    int GetLegTypeToDoAction() const;
    static int GetLegTypeInBehaviorBeginning(PLAYER_BEHAVIOR b);
    bool CheckLegTypeToChangeBehavior(PLAYER_BEHAVIOR b) const;
    // ---- possession (PlayerPossession.cpp) ----
    CPlayer* GetMyTeamReceiver() const;
    CPlayer* GetOpTeamReceiver() const;
    bool IsBallReceiver() const;
    void ClearBallReceivers();
    // Whether he may already react to the ball's new flight (a kick's first samples are waited out).
    bool CanReactionByBallStateChange() const;
    bool CanTackle() const;
    // Decides and starts a standing tackle on the opposing owner (from Wait, RunOn or RunTo only).
    bool CheckForTackleAction();
    // Whether a standing tackle reaches the ball on its coming path; out (may be null) gets the record.
    bool CheckCanTackleBallInFuture(_State_Param_Tackle* out);
    // The struggle's per-frame step: its time and the pulling or resisting behaviour.
    void UpdateStrugglePullAndResist();
    // The victim (who loses the ball he owns) gets the Foul command with reaction type against other.
    void DoLoseBallOrStaggerByPullAndResist(CPlayer* victim, CPlayer* other, int type);
    // Judges a foul of type (FOUL_TYPE 1-3) this player committed on victim: the card kind, the hooks
    // of the match rules, the restart (free kick, or a penalty in his own area), the team's counter.
    // Nothing outside play, in training, or while the victim is not in his Foul state.
    void DoFoul(int type, CPlayer* victim);
    // The coach-preset kick: the one-two's wall is given the return pass (kind, value, target, point;
    // a null point stores the origin), which his states carry out in place of the buttons. It is
    // dropped when he takes the ball, and answers no more once he is no longer the one-two's wall.
    void SetCoachPresetAction(int kind, int value, CPlayer* target, const M3DXVector3* point);
    void ClearCoachPresetAction() {
        m_nPresetKind = 0;
        m_pPresetTarget = nullptr;
    }
    bool HasCoachPresetAction() const;
    // Tries the stored kick (TestActionAvailable); true when it started.
    bool CheckCoachPresetAction();
    // Carries out the human's buttons; true when a decided kick was handled or one is being charged.
    bool CheckForInputAction() {
        signed char started = 0;
        return CheckForInputAction(&started) != 0;
    }
    // The gauge kind acted on (started set when a kick or a fall-back began), the kind being charged
    // while a key is held, or 0.
    int CheckForInputAction(signed char* started);
    // The human's kicks by gauge kind; each answers its kind (see PlayerInputActions.cpp).
    int DoInputAction_ShortPass(const _PowerGuageResult& g, signed char* started);
    int DoInputAction_Shoot(const _PowerGuageResult& g, signed char* started);
    int DoInputAction_LongPass(const _PowerGuageResult& g, signed char* started);
    int DoInputAction_ThroughPass(const _PowerGuageResult& g, signed char* started);
    int DoInputAction_LongThroughPass(const _PowerGuageResult& g, signed char* started);
    // Forgets the controller's pending dribble action (nothing without a controller).
    void ClearSpecialDribbleInput();
    // ---- pass and shot targets (PlayerPassTargets.cpp) ----
    // Pass kinds of SelectPassPoint.
    static constexpr int kPassShort = 0;
    static constexpr int kPassLong = 1;
    static constexpr int kPassCenter = 2;
    static constexpr int kPassShortToo = 3;
    static constexpr int kPassThrough = 4;
    static constexpr int kPassLongThrough = 5;
    static constexpr int kPassCorner = 6;
    // Where a pass of type toward dir16 dir (-1: his body direction; for a centre pass or corner kick a
    // 16-bit angle, -1 his facing) with power 0-100 goes and who receives it (null none); false when a
    // short or through pass found no receiver or the type is unknown. At a kick-off the kick-off partner.
    bool SelectPassPoint(int dir, int type, int power, M3DXVector3* point, CPlayer** receiver);
    // The cross. A human's goes to the zone of the attacked end his held direction picks: the zone's
    // team-mate with the fewest opponents close by, else the best of the neighbouring zones', else the
    // zone's centre. A computer's goes to a drawn point beside the goal, taken over by the team-mate
    // nearest it who stands well away from the ball (led deeper, the point's height its loft).
    bool SelectPassPoint_Cross(M3DXVector3* point, CPlayer** receiver);
    // The computer cross's point for drawn direction r (0-15, 16 none), the crosser's and the ball's z.
    static M3DXVector3 ComputerCrossPoint(int r, int crosserZ, int ballZ, bool attackPositiveX);
    // A centre pass or corner kick: no receiver; from the ball along the 16-bit angle, as far as power
    // (-1 the middle length) asks, between 1.5 times the long pass's shortest and its longest.
    bool SelectPassPoint_CenterPass(int angle, int power, M3DXVector3* point, CPlayer** receiver);
    // The shot point on the attacked goal line: at a penalty the drawn (computer) or aimed (human)
    // corner with the heartbeat's spread; in open play the goal's centre for the computer, the side his
    // cached direction points to for a human.
    void SelectShootPoint(M3DXVector3* out);
    // Where a through ball from passer leads receiver: a human's (or simpleLead) straight toward the
    // attacked goal; a computer's into the gap beside the defenders in front of him. Bent off a straight
    // line, kept short of the goal line and inside the width.
    void GetThroughPassDestination(const CPlayer* receiver, const CPlayer* passer, M3DXVector3* out,
                                   bool simpleLead) const;
    // The dir16 toward the goal his team attacks.
    int ForwardDir() const;
    // Starts the feint reception when one is available: a turn with the ball toward dir (turnWithBall),
    // else a feinted trap; ends the feint permission and the candidate recording either way.
    bool DoFakeTrap(int dir, int turnWithBall);
    bool CheckSpecialDribbleInput();
    // Deflects or blocks a ball that hits him (reach along dir16 dir, or toward the ball for -1);
    // true when it did.
    bool CheckAndReflectBall(int reach, int dir);
    void ClearInputCache(int a, int b);
    // The long-ball tracking: while his get-ball command allows a feint (the ball comes down before he
    // can reach it), the contact choices that follow record their candidates; and whether a choice has
    // recorded any since.
    void RaiseLongBallTracking();
    bool HasLongBallTrackRecord() const;
    // The direction the team's dribble pool keeps for him, or the team's best direction when the pool
    // asks for a fresh choice; -1 when neither has one.
    int GetDribblePoolDirection();

    // ---- kicks and carries: ownership, the contact test, the kick choice ----
    // A bound IBallContact (tests, scenes) answers the touch test and the kick choice in place of his
    // own analysis; the pass point, one-two and aerial challenge do nothing beyond what is written at each.
    void SetBallContact(IBallContact* contact) { m_pContact = contact; }
    // The ball touches the contact zone this tick: reach along dir16 dir, heights [low, high], the zone
    // stretched halfWidth either way along dir, at clip time `time` (ms) of key frame keyFrame (-1 none).
    bool CheckCanCollideBall(int reach, int dir, int low, int high, int tol, int keyFrame, int time);
    // Starts the kick of type (2 short, 15 first-time one-two; 1, 0x8001, 0xC001 long; 4 shot) when
    // it can start now: marks the current state complete, starts state 11, 12 or 13 and answers true.
    // False, changing nothing, while an opponent presses the ball, outside the states a kick may
    // interrupt, without a receiver for types 2 and 15, or without a kick action toward target.
    bool TestActionAvailable(int type, int power, CPlayer* receiver, M3DXVector3* target, signed char flag);
    // Starts the kick of type with the kick action g already chosen (the tail of TestActionAvailable).
    void PlayKickWith(int type, int power, CPlayer* receiver, M3DXVector3* target, const _PlayerGetBallParam& g);
    // A lofted pass or cross flies with nobody owning it while he goes for it (GetBall).
    bool IsDirectFakeAtCrossLongPass() const;
    // The feint reception among the contacts the last recorded choice tried (needs the candidates
    // recorded, m_bRecordContactCandidates): the highest reach for a high ball, the nearest high or low
    // contact otherwise, its record and contact offset (at most its largest move) loaded into g.
    bool IsFakeActionAvailable(_PlayerGetBallParam* g);
    // The kick action of type toward target (the get-ball choice of its kind); fake asks for a feint,
    // lob for a shot chipped over the keeper.
    bool FindKickAction(int type, int power, const M3DXVector3& target, signed char fake, _PlayerGetBallParam* g,
                        bool lob = false);
    // A computer shot's chance to chip a keeper far off his line: true for a chip (half the time when
    // the ball's last player has a chipping skill), with target moved over a keeper in the middle.
    bool ChipOverKeeper(M3DXVector3* target) const;
    // Starts the ShortPass state from a kick action (record as the state reads it).
    void ShortPass(const _PlayerGetBallParam* g, const M3DXVector3* target, CPlayer* receiver,
                   signed char oneTwoReturn);
    // Makes him the ball owner and fires what hangs on a change of possession; controlled marks a
    // controlled reception. Nothing while a keeper holds the ball in his hands. Captures nothing.
    void TakeBall(bool controlled);
    // The rating credits of TakeBall (old: the owner before him).
    void CreditTaking(const CPlayer* old);
    // The user's side's set-piece credits and the air kicks' losers after a reception.
    void CreditSetPieces();
    // A computer kicker's lost ball spends the career hero's pending request for it.
    void ServeHeroPassRequest();
    // Makes him his side's receiver of the loose ball and gives him GetBall (not in LoseBallInertia, not
    // off the pitch; a keeper in the shoot-out or just after a penalty is only named).
    void SetBallReceiver();
    // Cancels his command when it is GetBall.
    void CancelGetBallCommandAfterDirect();
    bool IsAfterFastDribbled() const { return m_bAfterFastDribbled != 0; }
    void SetAfterFastDribbled() { m_bAfterFastDribbled = 1; }
    void ClearAfterFastDribbled() { m_bAfterFastDribbled = 0; }
    // His velocity points at the ball (within 4 sectors) and he is within dist of it.
    bool IsCloseingToTheBall(int dist) const;
    bool IsOneTwoPassWall() const;
    // A human passer starts a one-two with wall: the return point toward the attacked goal, the wall's
    // preset return pass and the passer's run there.
    void SetOneTwoPass(CPlayer* partner);
    // The short pass toward dir16 dir: the forced receiver, else the team-mate in the 45° then the 90°
    // cone (a keeper the 90° cone only), else the 8-m square; his position, moved around the first
    // opponent in the lane when avoid is set (never for a keeper). Without a receiver 8.7 m straight on
    // and false.
    bool SelectPassPoint_ShortPass(int dir, int type, int power, M3DXVector3* point, CPlayer** receiver, bool avoid,
                                   CPlayer* forced);
    // An aerial ball of his comes down at point: the opponent outfield player nearest it (within 6144
    // of a cross, else 3072; none already kicking or tackling) goes up to head it away.
    void BeginDefendMeHigh(const M3DXVector3* point);
    // Goes up for a header at point toward the attacked goal (front, side or backward by how he faces),
    // aimed as a short pass that way; nothing when he already is in a header.
    void DoFakeDefendHigh(const M3DXVector3& point);
    // His direction and 16-bit angle: those of a turn in progress (TurnOn, TurnOnWithBall), else his body's.
    void GetCurrentHeading(int* dir, int* angle) const;
    // The side's player nearest to point (3-D), other than excluded; null without a team.
    CPlayer* FindNearestTeamMate(const M3DXVector3& point, const CPlayer* excluded) const;
    // The match's sound; null when absent.
    IMatchSound* GetSound() const;
    // His surname as the database holds it; "" without a record.
    const char* GetSurname() const;
    int GetTimeFrameMs() const { return FrameMs(); }
    int GetAIType() const;
    int GetMatchDifficulty() const;

    // ---- what the movement states and commands read beyond the above ----
    // His team's pools, the ball-contact analysis, the human control and the device answer these
    // (PlayerPoolQueries.cpp); outside a pool, or without a team or device, each answers "nothing".
    // His pool's type (AI_POOL_TYPE), -1 without one.
    int GetPoolType() const;
    // The formation type his formation pool gives him (2 walk); 0 outside that pool.
    int GetFormationType() const;
    // The line-up slot of the opponent his mark pool gives him; -1 none.
    int GetMarkTargetSlot() const;
    // His role in the support pool; 0 outside it.
    int GetSupportRole() const;
    // The device's career match mode (0 none, 1 the career hero on the pitch); 0 without a device.
    int GetCareerStatus() const;
    // The career hero on the pitch: a career match's status 1 and his slot the match's hero slot.
    bool IsCareerHeroOnPitch() const;
    // The AI data's near-carrier distance in world units (0 until the AI data is loaded).
    int GetNearCarrierDistance() const;
    // Match state 1, the ball held by an opponent.
    bool CanSlideTackle() const;
    // He is his side's one-two passer.
    bool IsOneTwoPassPlayer() const;
    // The dir16 to turn to for the ball: toward where it will be once he has turned, when that lies
    // between his facing and the ball.
    int GetBestDirTurnToBall() const;
    // Whether he can cut out the ball in flight by taking it in front (behaviour 206); out gets the
    // record and the contact. The direction is not read.
    bool CheckPlayerTackleTheShortPass(int dir, _PlayerGetBallParam* out);
    // Empties the bound controller's power gauge (nothing without a controller).
    void ClearPowerGuage();
    // Gives up the ball he holds (or a ball nobody holds): clears the holder, records him as the last loser.
    void LoseBall();
    // The Foul state's reaction codes for a standing and a sliding tackle on him.
    int GetTackleReaction() const;
    int GetSlideTackleReaction(int dir) const;
    // The key-frame record of behaviour b (a zero record without a table).
    _PlayerKeyFrameInfo GetKeyFrameInfoOf(PLAYER_BEHAVIOR b) const;
    // Frame `frame` of clip a in the clip clock's frames at his current clip speed.
    float GetAnimRealFrame(PLAYER_ACTION a, int frame) const;

    // ---- shot targets (PlayerShotTargets.cpp) ----
    // Where the line from him along direction meets the goal line his team attacks (height 0).
    M3DXVector3 CovertShootDirToDest(const M3DXVector3& direction) const;
    // The free arc of the goal around the shot from -> to, cut by the opponents: -1 when the shot points
    // outside the posts, 0 when the arc closes, else its width (middle, when not null, gets its middle).
    int GetShootDegree(const M3DXVector3& from, const M3DXVector3& to, int* middle) const;
    // The 16 dribble sectors (flags[d] true: blocked) near the lines and opponents; true when any is free.
    bool CheckAvailDribbleDir(bool* flags) const;

    // ---- the goalkeeper's questions ----
    // Where he guards (height 0): off his line by the ball's distance, in the cone from behind his goal
    // towards the ball (or the attacker a cross from the wing would look for), across the ball's path
    // when he is level with it, inside his area.
    M3DXVector3 GetGKNeedPosition();
    // False when he is nearer the centre line than the ball; else whether the angle from the ball to
    // him lies between the angles from the ball to his posts (lo and hi, when not null, receive those).
    bool IsBlockDoor(int* lo, int* hi) const;
    // 0 stay, 1 go for the ball, 2 the controlling human has held the rush key for more than 9 updates.
    // Only in open play while his side may rush this possession.
    int IsGKNeedRushOut();
    // The team-mate who covers the ball: without a holder the side's go-for-ball player; with an
    // opponent on the ball the presser (or his assistant) when he stands between the ball and the
    // keeper, or for a human side the team-mate nearest the ball there. Null when none.
    CPlayer* GetCareAboutPlayer() const;
    // Whether an attacker on the ball faces the keeper one on one (always for an AI type other than 0 or
    // when nobody covers the ball); the first time, with the holder in the keeper's area, the warning
    // line plays. The answer is kept in m_bOneOnOneWarned.
    bool IsGKDef1On1();
    // Whether, with nobody on the ball and a receiver of the other side named, a team-mate stands in the
    // keeper's line to the ball, nearer than it.
    bool IsGKDefReceverOn1() const;
    // A team-mate (slots 1-10) within 30 degrees of the keeper's line to the ball and nearer than it.
    bool IsTeamMateInLineToBall() const;
    // The running rush-out goes on while its hold lasts; else the hold ends and the next draw waits.
    bool noRush();
    // The random rush draw against the keeper's rush skill (working byte 21), with its waiting.
    bool checkRush();
    // The rush chance in percent (50 below skill 60, 0 at 99) that a draw must beat.
    int RushChance() const;
    // Whether he goes at once for a holder running at his goal (the ball behind or beside him, and not
    // at his feet).
    bool KeeperRushesAtHolder(const CPlayer& holder) const;
    // The ball within 67584 of his goal line; he is level with the ball or farther from his goal.
    bool IsGKNeedFocus() const;
    bool IsGKBehindBall() const;
    // The save behaviour of save clip action (its mirrored twin when mirrored); 150 for anything else
    // and for an outfield player.
    int GetGKSaveBehaviorFromAction(int action, signed char mirrored) const;
    // The save finder: the save behaviours in their fixed order (the catches only for wanted 2 or more)
    // until one's hands meet the ball on its path; param gets its record and the movement to the ball.
    // Only within 38400 of the ball.
    bool GetGKSaveBallAction(int unused, _PlayerGetBallParam* param, int delay, int wanted);
    // Whether the save of param's record meets the ball at its key frame (mode 0 any direction, 1 ahead
    // or behind, 2 to his side), its hands on the pitch; the movement to the ball into param.
    bool CheckGKHandCanCollideBallInFuture(_PlayerGetBallParam* param, int mode, int delay);
    // The hand point of save behaviour b at its key frame, relative to his body facing -z (x to his
    // right), from the clip's measured contact; false for a behaviour without one.
    bool GetGKHandPosByBehavior(M3DXVector3* out, PLAYER_BEHAVIOR b) const;
    // That point turned to the facing and added to his position (his position when b has none).
    M3DXVector3 GKHandPoint(PLAYER_BEHAVIOR b, int facing) const;

private:
    // Step of the guard position against a long ball into the box, in the mirrored frame.
    void GuardAgainstLongBall(M3DXVector3& r, const M3DXVector3& B, const M3DXVector3& destM, int destFrame) const;
    // A human of his side holds the rush key.
    bool RushKeyHeld() const;

public:

    // ---- behaviours and clips ----
    void SetBehavior(PLAYER_BEHAVIOR b, signed char anchor);
    PLAYER_BEHAVIOR GetBehavior() const { return m_nBehavior; }
    PLAYER_BEHAVIOR GetPrevBehavior() const { return m_nPrevBehavior; }
    void SetCurrentAction(PLAYER_ACTION a, signed char mirror, int start, signed char scaleStart);
    void GetCurrentAction(PLAYER_ACTION* action, signed char* mirror) const;
    int GetAnimTime() const { return m_nAnimTime; }
    int GetAnimLength() const { return m_nAnimLength; }
    int GetAnimLoop() const { return m_nAnimLoop; }
    int GetBlendCount() const { return m_nBlendCount; }
    static bool IsStandAction(PLAYER_ACTION a);
    static bool IsCrouchAction(PLAYER_ACTION a);
    static bool IsAirAction(PLAYER_BEHAVIOR b);
    // Milliseconds of this frame, scaled by the clip's speed when bySpeed; at least 1.
    int GetTickTimeOffset(bool bySpeed, bool unused = false) const;
    bool IsCanEnterKeyFrame(int t, int key, int tol) const;
    // The key-frame record of the current behaviour (a zero record without a table).
    const _PlayerKeyFrameInfo* GetKeyFrameInfo() const;
    bool CanDoBikeBehavior() const;
    // The struggle kind (0 none), set by the shoving.
    void SetStruggle(int type, bool side) {
        m_nStruggleType = type;
        m_bStruggleSide = side ? 1 : 0;
    }
    float GetStruggleTime() const { return m_fStruggleTime; }
    void SetStruggleTime(float t) { m_fStruggleTime = t; }

    // ---- movement, run speeds, fatigue, injury ----
    void UpdatePosition();
    void HandleAcceleration();
    void UpdateRunSpeeds();
    void UpdatePlayerRunSpeeds();
    void IncreaseFatigue(int amount);
    int UpdateFatigue();
    int RecoverFatigueAfterRest(int period);
    int GetCurrentFatigue() const;
    void ApplyPlayerStatistics();
    bool CheckInjury(int risk);
    static int MakeValuePercent(int a, int p) { return a / 2 + (p * (a / 2)) / 100; }
    int GetPlayerHeartBeatMaxDes() const;
    bool IsInjured() const { return m_bInjured != 0; }
    void SetInjuredFlag(bool on) { m_bInjured = on ? 1 : 0; }
    int GetInjuryRisk() const { return m_nInjuryRisk; }
    void SetInjuryRisk(int risk) { m_nInjuryRisk = risk; }
    // Wanted speed (set by the states) and direction of travel.
    void SetSpeed(int speed) { m_nSpeed = speed; }
    int GetSpeed() const { return m_nSpeed; }
    float GetCurrentSpeed() const { return m_fSpeed; }
    void SetVelocity(const M3DXVector3& v) { m_vVelocity = v; }
    const M3DXVector3& GetVelocity() const { return m_vVelocity; }
    void SetShove(int speed, int ratio) {
        m_nShoveSpeed = speed;
        m_nShoveRatio = ratio;
    }
    int GetRunSpeed() const { return m_nRunSpeed; }
    int GetFastSpeed() const { return m_nFastSpeed; }
    int GetFastBallSpeed() const { return m_nFastBallSpeed; }
    int GetRunLowSpeed() const { return m_nRunLowSpeed; }
    int GetWalkSpeed() const { return m_nWalkSpeed; }
    int GetStepSpeed() const { return m_nStepSpeed; }
    int GetBackPercent() const { return m_nBackPercent; }
    int GetReplayCountdown() const { return m_nReplayCountdown; }
    void SetReplayCountdown(int v) { m_nReplayCountdown = v; }
    int GetFacing() const { return m_nFacing; }
    int GetDir() const { return m_nDir; }
    // The side of the goal (-1, 0 or 1) a person last aimed a shot at with him; 0 until one has.
    int GetShootSide() const { return m_iShootSide; }
    // His last reception of the ball was a controlled one (any taking of it outside open play is).
    bool IsBallControlled() const { return m_bBallControlled != 0; }
    // His height in centimetres from his database record; kNoHeightCm without a record or a height in it.
    static constexpr int kNoHeightCm = 180;
    int GetHeightCm() const;
    const M3DXVector3& GetRenderPos() const { return m_vRenderPos; }

    // ---- zones and positional tests (end 0: the end his team attacks; 1: his own) ----
    bool IsInForbiddenZone(signed char end) const;
    bool IsInSmallForbiddenZone(signed char end) const;
    bool IsInLongPassZone(signed char end) const;
    bool IsNearForbiddenZone(signed char end) const;
    bool IsMyPosInCrossingZone() const;
    bool IsMyPosInSideWing(signed char* early) const;
    bool bInOwnDefnedArea() const;
    bool bInOwnDefnedArea(const CPlayer* p) const;
    bool bInOwnNearDefnedArea(const CPlayer* p) const;
    // Inside the best shooting area of the given depth and width (the AI data's, in decimetres).
    bool bInBestShootArea(int depth, int width) const;
    // Beyond the AI data's limits of the playing area and facing out of it; never without those limits.
    bool bMayOutField() const;
    bool IsFaceAttackDirection() const;
    int InSpecialSupportArea(int n) const;
    bool bMakeOffside(const CPlayer* p) const;
    bool bInMinPressArea(const CPlayer* p) const;
    bool bBlockAttacker(const CPlayer* p) const;
    bool bBreakByAttacker(const CPlayer* p) const;
    void SetDefendArea(int xMin, int xMax, int zMin, int zMax) {
        m_aDefendArea[0] = xMin;
        m_aDefendArea[1] = xMax;
        m_aDefendArea[2] = zMin;
        m_aDefendArea[3] = zMax;
    }
    // 1 while his team attacks +x, 0 while it attacks -x (1 without a team).
    int AttackDirection() const;

private:
    bool SelectLongPassPoint(int dir, int power, M3DXVector3* point, CPlayer** receiver);
    // The fall-backs of a kick request no reception fits (variant: the request kind); true when one began.
    bool InputActionFallback(int variant);
    // The career hero's hand-over between the person and the computer (his controller stays bound).
    void UpdateHeroControl();
    static constexpr int kHeroHandOverTicks = 10;
    CTeamManager* Manager() const;
    CDevice* Device() const;
    const PlayerKeyFrameTable* KeyFrames() const;
    int MatchState() const;
    int FrameMs() const;
    bool HoldsBall() const;
    bool OpposingKeeperHoldsBall() const;
    bool AnyKeeperHoldsBall() const;
    int TeamPossession() const;
    // The ball's state (FOOTBALLSTATE) and position as the footballer reads them.
    int BallState() const;
    M3DXVector3 BallPosition() const;
    void StartClipOfBehavior(PLAYER_BEHAVIOR b);
    // The feet of the clip he shows now (the scene shows it at twice his animation time), on his body as
    // drawn for his height; false without foot poses for that clip.
    bool ShownFeet(struct FootPose& out) const;
    // The midpoint of his feet in the body's frame (forward is -z), not yet turned by his facing; the
    // body's origin without foot poses.
    M3DXVector3 FeetMidpoint() const;

public:
    // ---- the record; other match objects read and write these directly ----
    // The team index his team set him (read through GetTeamID).
    int m_teamId = 0;
    int32_t m_aTactic[12] = {};
    int32_t m_aDefendArea[4] = {};
    const _PlayerDataBase* m_pDataBase = nullptr;
    uint8_t* m_pAbility = nullptr;
    PlayerMatchStat* m_pMatchStat = nullptr;
    int32_t m_nInjuryRisk = 0;
    int8_t m_bInjured = 0;
    // Contacts of his judged by the referee this match (the card pressure reads the team's).
    int32_t m_nFoulJudgeCount = 0;
    int32_t m_iShootSide = 0;
    // The turn-finished record: set with his facing and clip when a turn (TurnOn, TurnOnWithBall) ends,
    // cleared when one starts. The human turn's timer (the per-tick information advances it) and kind
    // (1, or 2 when he turned faster than his running speed), reset when a human's team turns him.
    int8_t m_bTurnFinished = 0;
    uint16_t m_nTurnFinishedFacing = 0;
    int32_t m_nTurnFinishedAction = 0;
    float m_fTurnTime = 0;
    int32_t m_nTurnKind = 0;
    // Fills the turn-finished record from his facing and clip now.
    void FinishTurnRecord() {
        m_bTurnFinished = 1;
        m_nTurnFinishedFacing = m_nFacing;
        m_nTurnFinishedAction = m_nAction;
    }
    std::unique_ptr<CPlayerCommand> m_apCommand[PC_COUNT + 1];
    std::unique_ptr<CPlayerState> m_apState[PS_COUNT + 1];
    CPlayerCommand* m_pCurCommand = nullptr;
    CPlayerState* m_pCurState = nullptr;
    CInput* m_pInput = nullptr;
    int32_t m_nAnimTime = 0;
    int32_t m_nAnimLength = 0;
    int32_t m_nAction = 0;
    const void* m_pAnimSet = nullptr;
    int16_t m_nAnimLoop = 0;
    uint16_t m_nRenderFacing = 0;
    M3DXVector3 m_vRenderPos{};
    M3DXVector3 m_vPrevRenderPos{};
    int8_t m_bMirror = 0;
    int32_t m_nBlendCount = 0;
    float m_aBlendPose[24][4] = {};
    int32_t m_nBlendFromTime = 0;
    int32_t m_nBlendFromAction = 0;
    int8_t m_bBlendFromMirror = 0;
    int32_t m_nBlendFromAngle = 0;
    CTeam* m_pTeam = nullptr;
    CTeam* m_pOpTeam = nullptr;
    int16_t m_nSlot = -1;
    int32_t m_nControl = kControlOff;
    int32_t m_nCoverPartner = -1;
    // The team pool he is in (null: none) and the one he last left for another (CAIPool::Add).
    CAIPool* m_pAIPool = nullptr;
    CAIPool* m_pPrevAIPool = nullptr;
    // What the team manager's per-tick information keeps for him: threat value and rank, defend band and
    // detailed position, last tick's behaviour and speed, the direction and speed reaction delays.
    int32_t m_nThreat = 0;
    int32_t m_nThreatRank = 0;
    int32_t m_nDefendBand = 0;
    int32_t m_nDetailPos = 0;
    int32_t m_nLastTickBehavior = 0;
    int32_t m_nLastTickSpeed = 0;
    float m_fDirDelayTimer = 0;
    int32_t m_nDirDelayState = 0;
    float m_fSpeedDelayTimer = 0;
    int32_t m_nSpeedDelayState = 0;
    uint16_t m_nRunLowSpeed = 0;
    uint16_t m_nWalkSpeed = 0;
    uint16_t m_nStepSpeed = 0;
    uint16_t m_nRunSpeed = 0;
    uint16_t m_nFastSpeed = 0;
    uint16_t m_nFastBallSpeed = 0;
    uint16_t m_nBackPercent = 0;
    M3DXVector3 m_vPos{};
    M3DXVector3 m_vPrevPos{};
    M3DXVector3 m_vRushTarget{};
    // Where his current run goes (the movement record).
    M3DXVector3 m_vMoveTarget{};
    M3DXVector3 m_vVelocity{};
    int32_t m_nSpeed = 0;
    int32_t m_nShoveSpeed = 0;
    int32_t m_nShoveRatio = 256;
    float m_fSpeed = 0;
    int16_t m_nDir = 0;
    uint16_t m_nFacing = 0;
    int16_t m_nDirToBall = 0;
    int32_t m_nAngleToBall = 0;
    int32_t m_nDistToBall = 0;
    int32_t m_nState = 0;
    int32_t m_nPrevState = 0;
    float m_fCountdown = 0;
    int32_t m_nCommand = 0;
    int32_t m_nPrevCommand = 0;
    int32_t m_nBehavior = 0;
    int32_t m_nPrevBehavior = 0;
    int32_t m_nStruggleType = 0;
    // The shoving's role for him this tick: 0 no contact, his struggle kind (5 the shielded side of a
    // long-ball jostle), -1 a contact without a struggle; and the player he is in contact with.
    int32_t m_nShoveRole = 0;
    CPlayer* m_pShovePartner = nullptr;
    int8_t m_bStruggleSide = 0;
    float m_fStruggleTime = 0;
    int8_t m_nSpecialDribbleCount = 0;
    int8_t m_nSpecialDribbleCooldown = 0;
    int8_t m_bSpecialDribbleArmed = 0;
    IMatchScene* m_pAnimManager = nullptr;
    TeamShareStatus* m_pShareStatus = nullptr;
    int32_t m_nReplayCountdown = -1;
    int8_t m_bGuardMoveFlag = 0;
    int32_t m_nCommandLock = -1;
    int32_t m_nRushWait = -1;
    int32_t m_nRushHold = 0;
    int8_t m_bOneOnOneWarned = 0;
    int32_t m_nRushKeyTicks = 0;
    int32_t m_nAutoControlTicks = 0;
    int8_t m_bBallControlled = 0;
    int8_t m_bAfterFastDribbled = 0;
    int8_t m_bAccelerating = 0;
    // The get-ball working fields of the contact analysis and the action choice.
    int8_t m_bScaleReachBySpeed = 0;
    int8_t m_bCapReachByRunTime = 0;
    int8_t m_bTrackEarliestContact = 0;
    int8_t m_bFakeAllowed = 0;
    int8_t m_bRecordContactCandidates = 0;
    int32_t m_nNearestLowContactDist = 65535;
    int32_t m_nNearestLowContactBehavior = 0;
    int32_t m_nNearestHighContactDist = 65535;
    int32_t m_nNearestHighContactBehavior = 0;
    int32_t m_nHighestReach = 0;
    int32_t m_nHighestReachBehavior = 0;
    float m_fEarliestContactTime = 65535.0f;
    float m_fSceneValue = 0;
    // The key-frame record of the current behaviour, loaded by SetBehavior.
    const _PlayerKeyFrameInfo* m_pKeyFrame = nullptr;
    // The body anchor of the last anchored behaviour change.
    M3DXVector3 m_vAnchor{};
    // The contact analysis's answers (not owned; null: none).
    IBallContact* m_pContact = nullptr;
    // The touch mark GetBall(true) raises.
    int8_t m_bTouchMark = 0;
    // The coach-preset kick (kind 0 none).
    int m_nPresetKind = 0;
    int m_nPresetValue = 0;
    M3DXVector3 m_vPresetPoint{};
    CPlayer* m_pPresetTarget = nullptr;
};
