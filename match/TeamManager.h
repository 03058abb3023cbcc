// The match manager: the two teams, the share status, the match state machine and the pending
// referee decision, and the match records the online ladder reads. Owned by CAIManager; read by the
// game side (input, tuning host) through its accessors.
#pragma once

#include "match/AIBase.h"
#include "match/CrossPassZones.h"
#include "match/MatchClock.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/officials/CoachInteraction.h"
#include "match/officials/Referee.h"
#include "match/officials/RefereePool.h"

#include "data/PositionGroups.h"
#include "data/RulerRecords.h"
#include "data/rulers/LadderMatchReport.h"

class IMatchMultiplayer;

// MATCH_STATE: the phase of the match. 0 after a reset; 16 is not used.
enum MATCH_STATE : int {
    MS_NONE = 0,
    MS_PLAY = 1,
    MS_GOAL = 2,
    MS_KICKOFF = 3,
    MS_THROWIN = 4,
    MS_GOALKICK = 5,
    MS_CORNER = 6,
    MS_FREEKICK = 7,
    MS_FOULFREEKICK = 8,
    MS_PENALTY = 9,
    MS_PERIODEND = 10,
    MS_CARD = 11,
    MS_INJURY = 12,
    MS_PERIODOVER = 13,
    MS_HIGHLIGHTS = 14,
    MS_WALKOUT = 15,
    MS_COACHINTERACTION = 17,
    MS_DECISION = 18,
    MS_REPOSITION = 19,
    MS_SUBSTITUTION = 20,
};

// The referee decision that stops play until the decision pool carries it out; state 0 is none.
struct PendingDecision {
    int state = 0;
    CTeam* team = nullptr;
    int a = 0;
    int b = 0;
    int word = 0;
};

class CTeamManager : public CAIBase, public IShareStatusLinks, public ILadderMatchReport {
public:
    static constexpr int kClockPerMinute = 12000;
    // The restart arguments of a state that has no restart point.
    static constexpr int kNoPoint = 0xFFFFFF;

    // The share status zeroed with its forced replay camera at -1; both teams built, not wired.
    CTeamManager();
    ~CTeamManager() override;

    // Bit 0 (goalkeeper) kept, plus 0x403E for any defence bit, 0x3C0 for any midfield bit and
    // 0xBC00 for any attack bit.
    static int GetBasePosFlagFromDetailPos(int flags) { return PositionGroups::BaseFromDetail(flags); }
    // The position-flag helpers of the teams (match/PositionFlags.h).
    static void GetPlyDetailPosFlagFromTeamFormation(int flags[11], const _TeamFormation* formation) {
        PositionFlags::GetPlyDetailPosFlagFromTeamFormation(flags, formation);
    }
    static bool CheckPlyPositionRole(int a, int b) { return PositionFlags::CheckPlyPositionRole(a, b); }
    // The detailed position of line-up slot 0-10 in the formation the match set-up gives team 0 or 1
    // (1 for the goalkeeper's slot); 0, logged, for any other slot or team, and 0 when that formation
    // is not in the team's table.
    int GetPlayerDetailPos(int slot, int team) const;
    // Whether (x, z) lies in the penalty area at -x (far) or at +x, in world units.
    static bool bInForbiddenZone(bool far, int x, int z);

    // Wires the share status (owner, ball, scene, camera), numbers the teams and their players and
    // makes team 0 the current match-state team.
    void SetupStatusAndInfo();
    // Resets for a new match. Resuming keeps MATCH_STATE, period and clock; all else is zeroed. Every
    // starter then stands at his kick-off place.
    void ClearAll(bool resuming);
    // A player's kick-off x: in his own half, the side of the current match-state team further forward.
    int GetPlayerInitalPosX(const CPlayer* player) const;
    // Every starter of both teams at his kick-off place (x as above, z his formation row's cell).
    void PlaceStartersForKickOff();

    // Changes the match phase: see the state machine in TeamManagerStates.cpp. States 0, 16 and above
    // 20 are logged and ignored.
    void SetMatchState(int state, CTeam* team, int a, int b);
    // The joining device of a two-device match takes the host's state change: nothing when state is
    // already current; else the state, its side and arguments are set, the set piece starts at step 0
    // (previous step -1, no taker, step timer 0), and the sound, camera and HUD comment react as the
    // host's did. The host's restart logic (placing, choosing takers) does not run here.
    void SetMatchStateForClient(int state, CTeam* team, int a, int b);
    // The joining device's tick in place of the restart steps: the step timer restarts at each new
    // step and counts every tick, and a stoppage is staged only once the multiplayer manager has
    // reached the host's state for it (a kick-off 11, a set piece 12, a penalty 13, a period end 14,
    // a card 16, the match's end 15, the walk-out 9). Nothing on the host or outside a two-device match.
    // False while the phase waits for that state (or nothing ran).
    bool UpdatePlacementForClient();
    // The multiplayer state a match state waits for on the joining device; -1 for none.
    static int ClientWaitState(int matchState);
    // The joining device: the host's taker's aim (16-bit angle) at the current set piece, as its
    // message carries it; the set-piece view of this device's user's kick follows it.
    void SetClientPlacementAim(int aim) { m_clientPlacementAim = aim; }
    int ClientPlacementAim() const { return m_clientPlacementAim; }
    // --- the restart steps (placements/RestartSteps.cpp) ---
    // Previous step = current, current = state; step 3 restarts the step timer; then the reactions.
    void SetPlacementState(int state);
    // Camera, replay, HUD, officials' and teams' reactions to the new step.
    void OnPlacementStateChange();
    // The commentary of the new step.
    // A kick-off's silence: the first period's kick-off stops every sound, a later one the play's two
    // channels; the crowd's busy noise and stream 0 end either way.
    void SilenceForKickOff(IMatchSound& sound) const;
    void OnPlacementVoiceChange();
    // Once a tick before the officials and the team AI: the waits, the touches, the shoot-out.
    void UpdatePlacement();
    // The switch button's offer, the face it shows and the hand-over of its request; part of UpdatePlacement.
    void UpdateFreeKickSwitch();
    SetPieceRoles& Roles() { return m_status.roles; }
    const SetPieceRoles& Roles() const { return m_status.roles; }
    // The cross-pass zones of both ends (their rectangles, last fill and aimed zone).
    CCrossPassZones& CrossZones() { return m_crossZones; }
    const CCrossPassZones& CrossZones() const { return m_crossZones; }

    // --- the clock (TeamManagerClock.cpp) ---
    // Once a tick at the end of UpdateInfo: the clock of a normal match in play, and the period's end.
    void UpdateMatchTime();
    // Ends the period (state 10) at the first quiet moment once its time is up.
    void EnterHalfTime();
    // Whether a substitution may still add stoppage.
    bool CheckExtraTime() const;
    // Whether the period just ended ends the match.
    bool CanEndMatch() const;
    // What follows a period end: the end, the shoot-out or the break before the next period. A joining
    // device readies only the shoot-out's period and music; the host's states bring the rest.
    void ContinueMatch();
    // Closes the match: state 14, or 13 in a two-device match.
    void EndMatch();

    // --- the officials (officials/OfficialsControl.cpp) ---
    CReferee& GetReferee(int type) { return m_referees[type & 3]; }
    void InitializeReferee();
    void EnableReferee(bool on, int type);
    void EnableAllReferee(bool on);
    // The current officials' pool is cleaned, the new one becomes current and starts its action.
    void SetRefereePool(int type);
    void UpdateRefereePool();
    int GetRefereePoolType() const { return m_refereePoolType; }
    CRefereePool* GetRefereePool(int type) const {
        return type >= 0 && type < RP_COUNT ? m_refereePools[type].get() : nullptr;
    }
    // The walk-out's step: the officials' entrance pool's, or on a joining device the host's last one
    // (0 before the first).
    int GetEntranceStep() const;
    void RefereeOnMatchStateChange();
    void RefereeOnPlacementStateChange();
    // The team's set-piece pool slot of a match state; -1 for none and outside 2-20.
    static int GetPoolTypeByMatchState(int state);
    // In a history challenge, whether the side against the user has reached the score that loses it.
    bool IsHistoryChallengeLose() const;
    // The clock at which the current period started; a challenge may start in the middle of one.
    uint32_t GetPeriodStart() const { return m_periodStart; }
    void SetPeriodStart(uint32_t clock) { m_periodStart = clock; }

    // --- offside (TeamManagerOffside.cpp) ---
    // The tolerance beyond the offside line, in world units (half a metre).
    static constexpr int kOffsideTolerance = 1280;
    // Whether p stands offside now: not at a corner or throw-in; ahead of the ball's last player, and
    // more than the tolerance beyond the deepest outfield opponent on the pitch (never in his own
    // half). With record, the line is kept as the offside position.
    bool IsPlayerOffside(const CPlayer* p, bool record);
    // At a kick in open play of a normal match (not straight from a throw-in, goal kick or corner):
    // records the kicking team's players standing offside; the list is emptied first in any case.
    void FindAllOffsidePlayer(CTeam* team);
    void ClearPotentialOffsidePlayerList();
    bool IsInOffsidePlayerList(const CPlayer* p) const;
    // The offside line last recorded (world x).
    int GetOffsidePosition() const { return m_offsidePosition; }
    // The replay ring's slot being written when the last kick left someone offside; -1 when it left
    // nobody offside. A free-kick replay halts there to show the line.
    int GetOffsideReplayFrame() const { return m_offsideReplayFrame; }
    void SetOffsideReplayFrame(int slot) { m_offsideReplayFrame = slot; }
    // Each tick in play and at kick-offs: the team-mate the ball's passer would pass to now (the
    // kick-off partner at a kick-off; kept while the pass is being kicked), for the receiver's
    // marker. Either side's passer is looked at, a computer's the way he faces; a tie between two
    // team-mates is settled by the match's random sequence, as a pass is.
    void SetPotentialPlayer();
    CPlayer* GetPotentialReceiver() const { return m_potentialReceiver; }
    // The joining device of a two-device match takes the holder and pass target the host sent: a holder
    // changing from a footballer to anything else leaves that footballer as the previous holder; the
    // pass target becomes the potential receiver, its offside mark the status's offside display.
    void SetClientBallOwner(CPlayer* holder);
    void SetClientPassTarget(CPlayer* target, bool offside);
    // The player who last had the ball at his feet: the owner, else the last to lose it; null none.
    CPlayer* GetLastBallPlayer() const;
    // A player on the list has taken the ball in open play: the offside count of his side, the free
    // kick to the other side at his place (through the decision when the coach interaction is on);
    // the list is emptied either way. True when offside was called.
    bool CallOffsideOnReceive(CPlayer* p);

    // --- substitutions (TeamManagerSubstitution.cpp) ---
    // One logged change of a pitch slot: the squad member who went off and the one who came on.
    struct SubstitutionPair {
        int32_t off = 0;
        int32_t on = 0;
    };
    // Checks the line-up changes both teams want (byte 2 of the line-up entries): bad entries undone
    // first (a member beyond the player count, one wanted twice, bench changes beyond the set-up's
    // limit), then the sent-off rules; accepted changes make the substitution wait to be shown.
    // Returns whether one waits.
    bool DoSubstitution(bool rebuild);
    // Logs the accepted changes (bench marks, the last change, the summary, half a minute of stoppage
    // each while stoppage may be added) and, with apply, loads the new members into their slots.
    void RealDoSubstitution(bool apply);
    // The pitch slot whose current member is the given one, -1 when he is not on the pitch.
    int FindPlayerByTeamIDAndStIndex(int team, int member) const;
    // Undoes and logs the bad entries of a team's wanted line-up (see DoSubstitution).
    void SanitizeLineUp(int team);
    const SubstitutionPair& GetSubstitutionLog(int team, int slot) const {
        return m_subLog[team & 1][slot >= 0 && slot < CTeam::kPlayers ? slot : 0];
    }
    // The substitution board has shown the change of a slot: its record reads no change any more.
    void ClearSubstitutionLog(int team, int slot) {
        if (slot >= 0 && slot < CTeam::kPlayers)
            m_subLog[team & 1][slot] = SubstitutionPair{};
    }
    // 1 both teams changed, 2 two or more changes by one team, 3 one change, 0 none.
    int GetSubstitutionSummary() const { return m_subSummary; }
    int GetChangedTeamsMask() const { return m_changedTeams; }
    // Whether a member comes on from the bench (the scene shows the walk), and the slot whose player
    // leaves and the member going to the bench for it.
    bool IsBenchSubstitution() const { return m_benchSubstitution; }
    int GetSubstitutionDownSlot() const { return m_subDownSlot; }
    int GetSubstitutionUpMember() const { return m_subUpMember; }
    // The last change found: team, member on, member off (-1 none).
    int GetLastSubstitutionTeam() const { return m_lastSub[0]; }
    int GetLastSubstitutionOn() const { return m_lastSub[1]; }
    int GetLastSubstitutionOff() const { return m_lastSub[2]; }
    // The changes made this match by a team (members come on from the bench).
    int GetSubstitutionCount(int team) const { return m_subCount[team & 1]; }
    // A continued match takes back the substitutions each side has made.
    void SetSubstitutionCount(int team, int n) { m_subCount[team & 1] = n; }

    // --- the match records (TeamManagerRecords.cpp) ---
    // Both team ids and goals, the first team the home side.
    void GetMatchResult(MatchResult& out) const;
    // One item per recorded goal of each side, in order: scorer and assistant ids (0xFFFF none).
    void GetMatchStatisticsInfo(MatchStatisticsInfo& out) const;
    // 60 items, squad members 0-29 of the first team then the second: red flag, yellow count, injury;
    // the player id left at 0xFFFF (the rulers match by place).
    void GetPlayerCardsInjuryInfo(std::vector<PlayerCardsInjuryInfo>& out) const;
    // 60 match ratings in the same order.
    void GetPlayerScore(std::vector<unsigned short>& out) const;

    // --- per-tick match information (TeamManagerInfo.cpp) ---
    // Second in every host tick: owner and possession, duel states, default positions, the pass the
    // ball's side would play now, the players' ball directions and delays, threat ranking and defend
    // areas, the focus switch and the clock. Allocates nothing.
    void UpdateInfo();
    // Each tick: which controllers pressed the switch key (the teams' switch masks); a held cancel key
    // throws away every gauge.
    void UpdateManuelFocusSwitch();
    void UpdateBallOwnerState();
    // The crowd and the commentator following play, each tick before UpdateBallOwnerState: the chant
    // of a friendly, the cheers of an attack, the name call of a ball won and the noise of the ball
    // crossing halfway. Nothing without a sound.
    void UpdatePlaySounds();
    // The crowd's busy noise and the commentator's line as the man on the ball enters the area (part of
    // UpdateBallOwnerState).
    void OwnerSounds(const CPlayer& owner);
    void SetTeamStateEx();
    // The duel states of a loose ball in play, from both sides' chasers.
    void DuelForLooseBall();
    void ComputeThreaten();
    void ComputeDefendArea();
    // Asks the next ComputeDefendArea to run whatever the ball did.
    void RequestDefendAreaRefresh() { m_bDefendAreaRefresh = true; }
    // A tackle knocked the ball loose: until somebody holds it again both sides contest it (duel states
    // 2 and 3). Raised by the tackle states, cleared by SetTeamStateEx while a player holds the ball.
    void RaiseTackleMarker() { m_bTackleMarker = 1; }
    bool TackleMarker() const { return m_bTackleMarker != 0; }

    // The human-focus switch timer (ms, -1 idle) and its flag; the team AI cycle advances the timer.
    int32_t m_focusSwitchTimer = -1;
    int8_t m_bFocusSwitch = 0;
    // The free-kick switch button: offered (state 1) while a foul's free kick is staged with two takers
    // and its cut-scene is over; the match screen then shows it and a touch on it raises the request,
    // which UpdatePlacement hands to the kicking side's free kick (the second taker goes to the ball
    // or back). The share status's switch value is then 1 while the second taker stands at the ball.
    int8_t m_nFreeKickSwitchState = 0;
    int8_t m_nFreeKickSwitchRequest = 0;

    TeamShareStatus& Status() { return m_status; }
    const TeamShareStatus& Status() const { return m_status; }
    CTeam& GetTeam(int index) { return m_teams[index & 1]; }
    const CTeam& GetTeam(int index) const { return m_teams[index & 1]; }
    PendingDecision& Decision() { return m_decision; }
    // The coach-interaction moment the match screen keeps (null: none offered) and the side whose coach
    // the user is (-1: nobody's, as in a computer-against-computer match).
    void SetCoachInteraction(CCoachInteractionManager* im, int userSide) {
        m_pCoachInteraction = im;
        m_nCoachUserSide = userSide;
    }
    CCoachInteractionManager* CoachInteraction() const { return m_pCoachInteraction; }
    int CoachUserSide() const { return m_nCoachUserSide; }
    // That side's coach; null when nobody coaches.
    CCoach* CoachOfUserSide() { return m_nCoachUserSide >= 0 ? m_teams[m_nCoachUserSide & 1].GetCoach() : nullptr; }

    // What the game side reads.
    int GetMatchState() const { return m_status.matchState; }
    int GetStepTimer() const { return m_status.stepTimer; }
    int GetPeriod() const { return m_status.period; }
    CPlayer* GetBallOwner() const { return m_status.ballOwner; }
    // The expected receiver of the ball, team 0's first; null when none.
    CPlayer* GetBallReceiver() const {
        return m_status.expectedReceiver[0] ? m_status.expectedReceiver[0] : m_status.expectedReceiver[1];
    }
    // The two flags that hold back the throw-in: a substitution waits, a set piece is being placed.
    bool IsSubstitutionWaiting() const { return m_status.substitutionWaiting != 0; }
    bool IsSetPieceFlagSet() const { return m_status.setPieceFlag != 0; }
    // 1 while team attacks +x.
    int GetAttackDirection(int team) const { return m_teams[team & 1].m_attackDirection; }

    // IShareStatusLinks.
    void RestoreSingletons(TeamShareStatus& status) const override;
    bool FindPlayer(const CPlayer* player, int& team, int& slot) const override;
    CPlayer* PlayerAt(int team, int slot) const override;
    int InputIndex(const CInput* input) const override;
    CInput* InputAt(int index) const override;
    int TeamIndex(const CTeam* team) const override;
    CTeam* TeamAt(int index) const override;

    // ILadderMatchReport: each side's team id, goals and six statistics words (little-endian).
    unsigned short GetSideTeamId(int side) const override { return m_teams[side & 1].m_teamId; }
    unsigned short GetSideGoals(int side) const override {
        return static_cast<unsigned short>(m_teams[side & 1].m_score);
    }
    void GetSideStatistics(int side, uint8_t out[kStatisticsSize]) const override;

    // The restart after a card, injury or interaction: the booked player of team's opponent who must
    // leave goes first, then a penalty when (a, b) lies in the opponent's penalty area, else a free kick.
    void RestartAfterFoul(CTeam* team, int a, int b);

    // --- the referee's reaction to the coach (state 17, RestartSteps.cpp) ---
    // Ticks the card is shown (step 8) and the coach is booked at the bench (step 9).
    static constexpr int kCardTicks = 120;
    static constexpr int kBenchTicks = 180;
    // After the user's coach protested at a foul decision (a card, a penalty or a foul's free kick):
    // state 17 with the decision's side and spot, the decision's restart kept for its end. A protest
    // that won the lesser foul (the set-up's last foul 1) first takes back the card shown at the foul.
    // False (nothing changed) for any other decision.
    bool StartRefereeReaction();
    // The chief's walk to the offender in state 17 (started and counted by the officials' pool).
    RefereeApproach& Approach() { return m_approach; }
    const RefereeApproach& Approach() const { return m_approach; }
    // Whether the referee may still book the user's coach this match (once at most).
    bool IsCoachBookable() const { return m_bCoachBookable; }

private:
    bool IsValidState(int state) const { return state >= 1 && state <= 20 && state != 16; }
    void UpdatePossessionClock(int state);
    void EnterEffects(int state, int b);
    void FindAttackingFreeKick(int b);
    void OnMatchStateChange();
    void OnMatchStateForSoundChange(int b);
    void SendMultiplayerState(int state, int b);
    // The facts the clock's end rules read.
    MatchClock::EndFacts EndFacts() const;
    bool IsMultiplayerClient() const;
    // The set-piece machine's parts.
    void PlacementCameraEffects(int state, int step);
    // The joining device's presentation of the host's phase, each staged tick: cameras, effects,
    // music and comments as the host's own phase gives them.
    void ClientPhaseReactions(int state, int step, bool changed);
    // The joining device: the current set piece's taker is the footballer this device's user plays.
    bool IsClientUsersTaker(const IMatchMultiplayer* mp) const;
    // A footballer's direction, angle and ground distance to the ball.
    static void BearOnBall(CPlayer& p, const M3DXVector3& ball);
    // Every footballer's bearing on the ball (the joining device's tick: its scene moves them).
    void RefreshBallBearings();
    // The joining device's line-up changes at a restart's set-up step and their call.
    void ClientSubstitutions(int state, int step);
    // A red card's spoken line once the card has been shown (the card scene's step 5), on both devices.
    void SayRedCard();
    void InjuryScene();
    void UpdateShootOut();
    void UpdatePlacementTail(int state, int step);
    bool IsNewTouch() const;
    // A new touch on the coach's window while it shows: the gesture screen opens, step 7. False else.
    bool OpenCoachInteractionOnTouch();
    // State 17's steps, each tick; the foul's type now (the set-up's last foul: 1 no card, 2 yellow,
    // 3 red) and the step after the card: 9 (the coach booked) when the referee's patience is gone
    // and he has not booked him yet this match, else 1.
    void UpdateRefereeReaction(int step);
    int FoulType() const;
    int StepAfterTheCard();
    // Helpers of the entry effects, shared by the decision state.
    void EnterThrowIn(bool decided);
    void EnterPenalty(bool decided);
    void EnterPeriodEnd();
    int TeamIndexOrMinus(const CTeam* team) const;
    // The foul word of the restart messages: fallback when the coach-interaction value is 1.
    int FoulWord(int fallback) const;
    bool Chance(int percent) const;

    TeamShareStatus m_status;
    CTeam m_teams[2];
    PendingDecision m_decision;
    CCoachInteractionManager* m_pCoachInteraction = nullptr;
    int m_nCoachUserSide = -1;
    RefereeApproach m_approach;
    bool m_bCoachBookable = true;
    // State 17's step last seen, the ticks since it began and whether its gesture was given.
    int m_reactionStep = -1;
    int m_reactionTicks = 0;
    bool m_bReactionGestureGiven = false;
    uint32_t m_periodStart = 0;
    bool m_bDefendAreaRefresh = true;
    int8_t m_bTackleMarker = 0;
    M3DXVector3 m_vDefendAreaBall{0, 0, 0};
    int m_holdTicks = 0;
    // A draw of the crowd's and the commentator's choices, 0-99, from the match's random numbers.
    int SoundDraw100();
    // What EnterHalfTime watches while a period's time is up.
    struct HalfEndTrackers {
        int32_t ownerIdleMs = 0;
        int32_t lastThreat = 0;
        int32_t travel = 0;
        int32_t heldUnits = 0;
        M3DXVector3 lastBall{0, 0, 0};
    };
    HalfEndTrackers m_halfEnd;
    bool m_halfEndForced = false;
    CCrossPassZones m_crossZones;
    CReferee m_referees[CReferee::kCount];
    std::unique_ptr<CRefereePool> m_refereePools[RP_COUNT];
    int m_refereePoolType = RP_NONE;
    int m_injuryCounter = 0;
    // The joining device's match state and step of its last staged tick, and the ticks since either
    // changed.
    int m_clientLastState = -1;
    int m_clientLastStep = -1;
    int m_clientTicksSinceChange = 0;
    // The host's walk-out step the joining device's camera last took.
    int m_clientEntranceStep = -1;
    // The joining device's penalty view's direction, read by the camera while the view lasts.
    int m_clientPenaltyView = 0;
    // The joining device: the host's taker's aim at the current set piece (from its messages), which
    // the set-piece view follows, and whether this step's view was set.
    int m_clientPlacementAim = 0;
    bool m_clientPlacementViewSet = false;
    // A change from the bench carried out on the joining device, to be called at its step's 70th tick.
    bool m_clientSubstitutionCall = false;
    // The kicking team's players found offside at the last kick, by line-up slot (slot 0 never).
    CPlayer* m_offsideList[CTeam::kPlayers] = {};
    int32_t m_offsidePosition = 0;
    int32_t m_offsideReplayFrame = -1;
    CPlayer* m_potentialReceiver = nullptr;
    SubstitutionPair m_subLog[2][CTeam::kPlayers] = {};
    int32_t m_subSummary = 0;
    int32_t m_changedTeams = 0;
    bool m_benchSubstitution = false;
    int32_t m_subDownSlot = -1;
    int32_t m_subUpMember = -1;
    int32_t m_lastSub[3] = {-1, -1, -1};
    int32_t m_subCount[2] = {};
};
