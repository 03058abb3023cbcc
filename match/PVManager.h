// The production-value cut-scene chooser: the events of a stoppage kept as found flags, the conditions
// they make by fixed rules, and the cut-scene type drawn for the stoppage. One per match.
#pragma once

#include <cstdint>

// PV_FOUND_CONDITION: what happened since play last ran.
enum PV_FOUND_CONDITION : int {
    PV_FOUND_GOAL = 0,
    PV_FOUND_RESERVED = 1,
    PV_FOUND_OUT_FROM_SHOT = 2,
    PV_FOUND_OUT_FROM_LONG_BALL = 3,
    PV_FOUND_OUT_FROM_PASS = 4,
    PV_FOUND_PLAYER_IN_AREA_3 = 5,
    PV_FOUND_RESTART_KICKOFF = 6,
    PV_FOUND_RESTART_THROWIN = 7,
    PV_FOUND_RESTART_GOALKICK = 8,
    PV_FOUND_CORNER = 9,
    PV_FOUND_GOALKICK = 10,
    PV_FOUND_THROWIN = 11,
    PV_FOUND_PERIOD_KICKOFF = 12,
    PV_FOUND_ATTACKING_FREEKICK = 13,
    PV_FOUND_DEBUG = 14,
    PV_FOUND_KEEPER_CATCH = 15,
    PV_FOUND_KEEPER_PARRY = 16,
    PV_FOUND_USER_CORNER = 17,
};

// PV_CONDITION: what the flags amount to; 4-6 never hold.
enum PV_CONDITION : int {
    PV_COND_SHOT_MISSED = 0,
    PV_COND_PASS_OUT = 1,
    PV_COND_PLAYER_IN_AREA_3 = 2,
    PV_COND_GOAL = 3,
    PV_COND_RESERVED_4 = 4,
    PV_COND_RESERVED_5 = 5,
    PV_COND_RESERVED_6 = 6,
    PV_COND_PERIOD_KICKOFF = 7,
    PV_COND_ATTACKING_FREEKICK = 8,
    PV_COND_USER_CORNER = 9,
    PV_COND_GOALKICK = 10,
    PV_COND_THROWIN = 11,
    PV_COND_FREEKICK_TAKER = 12,
    PV_COND_DEBUG = 13,
    PV_COND_KEEPER_CATCH = 14,
    PV_COND_KEEPER_PARRY_CORNER = 15,
};

struct _PVConditionInfo {
    bool m_bFinished = true;
    bool m_bEnabled = false;
    int32_t m_nCount = 0;
    int32_t m_aPVList[20] = {};
};

class CPVManager {
public:
    static constexpr int kFoundCount = 18;
    static constexpr int kConditionCount = 16;
    static constexpr int kListSize = 20;
    // The type SelectPV and ChooseStoppage answer when there is none.
    static constexpr int kNoType = 0;

    // Every list finished and empty, every condition off, every flag false, cut-scenes shown.
    CPVManager() = default;
    // Back to the state after construction, keeping the cut-scene setting (a new match).
    void NewMatch();
    // The match set-up's cut-scene setting: while off, the flags of set-piece shots are stored false.
    void SetCutScenesOn(bool on) { m_bCutScenes = on; }

    // Appends type to the condition's list unless it is there or the list is full.
    void AddPV(int cond, int type);
    // Removes the first entry equal to type, closing the gap; nothing when it is not there.
    void DeletePV(int cond, int type);
    void SetPVConditionEnable(int cond, bool on);
    // Stores a found flag; with cut-scenes off, flags 9-13 and 15 are stored false. Neither allocates
    // nor searches.
    void SetPVFoundCondition(int flag, bool on);
    // Flags 2-4 from the state of the kick that sent the ball out.
    void SetPVFoundConditionByBallState(int ballState);
    // Re-evaluates all 16 conditions from the flags.
    void FoundConditionToCond();
    bool IsPVConditionUsed(int cond) const;
    bool IsPVConditionFinish(int cond) const;
    bool IsPVFoundCondition(int flag) const;
    int GetPVCount(int cond) const;
    void CleanFoundConditon();
    // Draws a type from the condition's list without repeats until it is used up; kNoType for an empty
    // list.
    int SelectPV(int cond);
    // The stoppage's cut-scene for the restart (MATCH_STATE): the first of conditions 3, 1, 2, 0 that
    // holds draws from its list (refilled when used up); otherwise one of the restart's fixed set;
    // kNoType when the restart has none.
    int ChooseStoppage(int restart);
    // Whether a restart (MATCH_STATE) opens with its set piece's own cut-scene (placement step 11): the
    // conditions are evaluated afresh and the restart's condition asked (4 for a corner, 5 for a goal
    // kick, 6 for a throw-in, 8 for either free kick); false for every other restart.
    bool OpensSetPieceCutScene(int restart);
    // Whether a free kick at (a, b) for a side attacking +x (attacksPositive) is the user's side's attack
    // deep in the opponents' half, which finds the attacking free kick's flag: a beyond 90112 toward
    // the goal attacked, and b neither -1 nor 0 (the marks of a restart with no point).
    static bool IsAttackingFreeKick(bool userSide, bool attacksPositive, int a, int b);

private:
    // Out-of-range flags and conditions are a broken contract: asserted, and ignored in release.
    static bool FlagOk(int flag);
    static bool CondOk(int cond);
    void Refill(int cond);

    bool m_bFoundCondition[kFoundCount] = {};
    _PVConditionInfo m_Condition[kConditionCount];
    bool m_bCutScenes = true;
};
