// The match manager: the two teams, the share status, the match state machine and the pending
// referee decision, and the match records the online ladder reads. Owned by CAIManager; read by the
// game side (input, tuning host) through its accessors.
#pragma once

#include "match/AIBase.h"
#include "match/ShareStatus.h"
#include "match/Team.h"

#include "data/PositionGroups.h"
#include "data/rulers/LadderMatchReport.h"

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
    ~CTeamManager() override = default;

    // Bit 0 (goalkeeper) kept, plus 0x403E for any defence bit, 0x3C0 for any midfield bit and
    // 0xBC00 for any attack bit.
    static int GetBasePosFlagFromDetailPos(int flags) { return PositionGroups::BaseFromDetail(flags); }
    // The position-flag helpers of the teams (match/PositionFlags.h).
    static void GetPlyDetailPosFlagFromTeamFormation(int flags[11], const _TeamFormation* formation) {
        PositionFlags::GetPlyDetailPosFlagFromTeamFormation(flags, formation);
    }
    static bool CheckPlyPositionRole(int a, int b) { return PositionFlags::CheckPlyPositionRole(a, b); }
    // Whether (x, z) lies in the penalty area at -x (far) or at +x, in world units.
    static bool bInForbiddenZone(bool far, int x, int z);

    // Wires the share status (owner, ball, scene, camera), numbers the teams and their players and
    // makes team 0 the current match-state team.
    void SetupStatusAndInfo();
    // Resets for a new match. Resuming keeps MATCH_STATE, period and clock; all else is zeroed.
    void ClearAll(bool resuming);

    // Changes the match phase: see the state machine in TeamManagerStates.cpp. States 0, 16 and above
    // 20 are logged and ignored.
    void SetMatchState(int state, CTeam* team, int a, int b);
    // Stores a set-piece step: previous step, new step, step timer 0. The set pieces' own reactions
    // belong to the set-piece machine, which is not built yet.
    void SetPlacementState(int state);

    // Whether the period ending now ends the match. The clock's rules are not built yet: never.
    bool CanEndMatch() const { return false; }
    // In a history challenge, whether the side against the user has reached the score that loses it.
    bool IsHistoryChallengeLose() const;
    // The clock at which the current period started; a challenge may start in the middle of one.
    uint32_t GetPeriodStart() const { return m_periodStart; }
    void SetPeriodStart(uint32_t clock) { m_periodStart = clock; }

    // --- per-tick match information (TeamManagerInfo.cpp) ---
    // Second in every host tick: owner and possession, duel states, default positions, the players'
    // ball directions and delays, threat ranking and defend areas. Allocates nothing.
    void UpdateInfo();
    void UpdateBallOwnerState();
    void SetTeamStateEx();
    void ComputeThreaten();
    void ComputeDefendArea();
    // Asks the next ComputeDefendArea to run whatever the ball did.
    void RequestDefendAreaRefresh() { m_bDefendAreaRefresh = true; }

    // The human-focus switch timer (ms, -1 idle) and its flag; the team AI cycle advances the timer.
    int32_t m_focusSwitchTimer = -1;
    int8_t m_bFocusSwitch = 0;

    TeamShareStatus& Status() { return m_status; }
    const TeamShareStatus& Status() const { return m_status; }
    CTeam& GetTeam(int index) { return m_teams[index & 1]; }
    const CTeam& GetTeam(int index) const { return m_teams[index & 1]; }
    PendingDecision& Decision() { return m_decision; }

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

private:
    bool IsValidState(int state) const { return state >= 1 && state <= 20 && state != 16; }
    void UpdatePossessionClock(int state);
    void EnterEffects(int state, int b);
    void OnMatchStateChange();
    void OnMatchStateForSoundChange(int b);
    void SendMultiplayerState(int state, int b);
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
    uint32_t m_periodStart = 0;
    bool m_bDefendAreaRefresh = true;
    M3DXVector3 m_vDefendAreaBall{0, 0, 0};
    int m_holdTicks = 0;
};
