// The placements of the last restarts and the two ceremonies: the free kick with its wall, the corner,
// the penalty and each kick of the shoot-out, the card scene and the walk-off at half and full time.
#pragma once

#include "match/DribblePool.h"
#include "match/ShareStatus.h"
#include "match/placements/Placements.h"

#include "engine/math/Vector.h"

#include <cstdint>

class CInput;

// Slot 15: the free kick. The taker (or two takers) at the ball, the defending wall 24576 from it
// toward the goal, everyone else at his formation point for a reference ball point; attackers kept
// onside while it is prepared; a computer taker's kick at step 5 and the wall's reaction at step 6.
// Before an attacking free kick of the user's side its cut-scene (step 11) shows the taker at the
// ball for 102 updates, then puts him and the ball back and stages the kick (step 3).
class CPlacementFreekick final : public CPlacementPool {
public:
    static constexpr int kWallDistanceSteps = 96;
    static constexpr int kWallSpacing = 1300;
    static constexpr int kMaxWall = 5;
    // The taker never shoots from nearer the halfway line than this, in 256-unit steps.
    static constexpr int kNoShotSteps = 176;

    int GetType() const override { return POOL_FREE_KICK; }
    int GetLevel() const override { return 11; }
    void OnInitializeAction() override;
    void Update() override;
    void OnPlacementStateChange() override;
    void Clean() override;

    // The computer's choice of kick: kind 1 short pass, 3 long pass, 4 shot; receiver and target.
    _CPUDecision DoDecision();
    // Swaps which of the two takers stands at the ball.
    void SwitchRealtimeFreekickType();

    bool IsKickingTeam() const { return m_bKickingTeam != 0; }
    CPlayer* GetKicker() const { return m_pKicker; }
    CPlayer* GetSecondKicker() const { return m_pSecondKicker; }
    bool SecondTakerAtBall() const { return m_bSecondTakerAtBall != 0; }
    int GetWallStance(int i) const { return i >= 0 && i < kMaxWall ? m_aWallStance[i] : 0; }
    // How the wall reacts to a computer free kick against the human side: 0 jump, 1 charge, 2 stand.
    void SetWallReaction(int r) { m_nWallReaction = r; }
    void RequestTakerSwitch() { m_bSwitchTakerRequest = 1; }
    // Updates the cut-scene lasts after its set-up: the count runs from this down below 0.
    static constexpr int kCutSceneCounts = 100;
    // The cut-scene's poses: type 1 at the ball, placing it; type 2 halfway back, waiting.
    static constexpr int kPVBehaviorClose = 283;
    static constexpr int kPVBehaviorBack = 306;

    // The taker of the last free kick (null after a new match or once this placement is cleaned).
    static CPlayer* KickPlayer() { return s_pKickPlayer; }
    // The cut-scene's taker while it runs (null otherwise), and the type of the last one (1 or 2).
    static CPlayer* PVPlayer() { return s_pPVPlayer; }
    static int PVType() { return s_PV_Type; }
    // The test menu's choice of the next cut-scene's type (1 or 2); it holds for that one cut-scene.
    static void PresetPVType(int type);
    static void ClearStatics();

    // The wall's first spot and its step sideways for a ball at (bx, bz) and a kicking side attacking +x
    // (attacksPositive) or -x, with the defending side's dir16 conversion given by defendsPositive.
    static void WallLine(int bx, int bz, bool attacksPositive, bool defendsPositive, M3DXVector3* first,
                         M3DXVector3* step, int* facing);

private:
    void StageWall();
    void StageTakers();
    void SetPosition();
    M3DXVector3 ReferencePoint(int ownHalf, int near, int far) const;
    void KeepOnside();
    void PlayComputerKick();
    void WallReaction();
    // The second taker's spot beside or behind the ball: back units behind it, 4096 to the side of his foot.
    M3DXVector3 BehindBall(int back) const;
    void StageCutScene();
    void UpdateCutScene();

    int8_t m_bKickingTeam = 0;
    CPlayer* m_pKicker = nullptr;
    CPlayer* m_pSecondKicker = nullptr;
    M3DXVector3 m_vSecondKickerPos{0, 0, 0};
    int32_t m_aWallStance[kMaxWall] = {};
    int32_t m_nCutSceneCount = 0;
    int32_t m_nWallReaction = 2;
    int8_t m_bSwitchTakerRequest = 0;
    int8_t m_bSecondTakerAtBall = 0;
    M3DXVector3 m_vWallTarget{0, 0, 0};
    // The decision's candidates, kept here so that the per-kick choice allocates nothing.
    _CPUDecision m_cand[11];

    static CPlayer* s_pKickPlayer;
    static CPlayer* s_pPVPlayer;
    static int32_t s_PV_Type;
    static bool s_bPVPreset;
    static M3DXVector3 s_PVKickerPos;
    static M3DXVector3 s_PVBallPos;
};

// Slot 11: the corner. The taker in the arc, a short-corner partner, the attackers at their corner
// spots with small random moves and late runs, the defenders marking them with a near blocker and a
// far-post man; a computer taker plays it. Its members stay while the cross is in the air.
class CPlacementCornerKick final : public CPlacementPool {
public:
    static constexpr int kArcOffset = 1626;

    int GetType() const override { return POOL_CORNER_KICK; }
    int GetLevel() const override { return 10; }
    void OnInitializeAction() override;
    void Update() override;
    void Clean() override;

    // The corner spot of the kicking side's player of that slot; random moves only when random is set.
    M3DXVector3 GetAttackerPosition(int slot, bool random) const;
    void SetMark();
    _CPUDecision DoDecision();

    bool IsKickingTeam() const { return m_bKickingTeam != 0; }
    CPlayer* GetKicker() const { return m_pKicker; }
    CPlayer* GetPartner() const { return m_pPartner; }
    static CPlayer* KickPlayer() { return s_pKickPlayer; }
    static void ClearStatics() { s_pKickPlayer = nullptr; }
    // The ball's place in the arc for a restart at (x, z).
    static M3DXVector3 ArcSpot(int x, int z);
    // The decision maker the taker uses; a test replaces it (null restores the real one).
    using Decider = _CPUDecision (*)(CPlacementCornerKick&);
    static void SetDecider(Decider d) { s_decider = d; }
    // Decisions taken since the placement was made (tests).
    int DecisionCount() const { return m_nDecisions; }

private:
    void SetPosition();
    void LateRuns();
    void PlayComputerCorner();
    CTeam* KickingTeam() const;
    int HoldingMidfielder(const CTeam& k) const;

    int8_t m_bKickingTeam = 0;
    CPlayer* m_pKicker = nullptr;
    CPlayer* m_pPartner = nullptr;
    int32_t m_nPartnerCol = 0;
    int32_t m_nPartnerRow = 0;
    int32_t m_nCutSceneCount = 0;
    int32_t m_nDecisions = 0;
    M3DXVector3 m_vAssistantPos{0, 0, 0};
    _CPUDecision m_cand[11];

    static CPlayer* s_pKickPlayer;
    static Decider s_decider;
};

// Slot 16: the penalty in the match and every kick of the shoot-out: the taker at the spot, the others
// out of the area (in the shoot-out lined up at the centre), the defending human's keeper, and the
// computer's shot at step 5.
class CPlacementPenaltyPool final : public CPlacementPool {
public:
    static constexpr int kPenaltySpotX = 103936;
    static constexpr int kAreaEdgeX = 76800;
    static constexpr int kShootOutKicksKept = TeamShareStatus::kShootOutTakersKept;

    int GetType() const override { return POOL_PENALTY; }
    int GetLevel() const override { return 10; }
    void OnInitializeAction() override;
    void Update() override;
    void OnPlacementStateChange() override;
    // Gives the keeper's controller back to the player it was taken from, then empties the pool.
    void Clean() override;

    bool IsKickingTeam() const { return m_bKickingTeam != 0; }
    bool IsShootOut() const { return m_bShootOut != 0; }
    CPlayer* GetKicker() const { return m_pKicker; }
    // The line-up slot of this side's shoot-out taker of kick k (the share status's entry k modulo 10),
    // -1 when none of this side was recorded.
    int ShootOutTaker(int k) const;
    // Which of n available players (counted from the highest slot) takes kick k of a shoot-out: the
    // offset r of GetPlayerByOffset(10 - r). n below 1 counts as 1.
    static int ShootOutOffset(int n, int k);
    // The human controller moved to the keeper for this penalty (null none), and the player it came from.
    CInput* KeeperInput() const { return m_pKeeperInput; }
    CPlayer* InputOwnerBefore() const { return m_pInputOwnerBefore; }

private:
    void SetPosition(bool shootOut);
    void HandKeeperToHuman();

    int8_t m_bKickingTeam = 0;
    int8_t m_bShootOut = 0;
    CPlayer* m_pKicker = nullptr;
    CInput* m_pKeeperInput = nullptr;
    CPlayer* m_pInputOwnerBefore = nullptr;
};

// Slot 13: the card scene. Players turn to the referee while he shows the card; the booked player
// loses form; after 180 frames (or a touch) the scene ends with step 1.
class CPlacementCard final : public CPlacementPool {
public:
    static constexpr float kSceneFrames = 180.0f;

    int GetType() const override { return POOL_CARD; }
    int GetLevel() const override { return 8; }
    void OnInitializeAction() override;
    void Update() override;
};

// Slot 14: the players in the referee's reaction to the user's coach (state 17). At its start (step 2)
// the side against the restart stops: its offender turns to the chief, its other outfield players on
// the pitch stand where they are; the keeper is left alone. The steps are the team manager's.
class CPlacementInteraction final : public CPlacementPool {
public:
    int GetType() const override { return POOL_INTERACTION; }
    int GetLevel() const override { return 8; }
    void OnInitializeAction() override;
    void Update() override;
};

// Slot 17: the walk-off at half time and full time, toward the tunnel beyond the -z touch line at the
// halfway line; after a shoot-out the players first stand on an arc round the centre spot.
class CPlacementHalfTime final : public CPlacementPool {
public:
    // The slot's table type (it reports the reaction's type, as the entrance reports the free kick's).
    int GetType() const override { return TeamPools::TypeOfSlot(POOL_HALF_TIME); }
    int GetLevel() const override { return 10; }
    void OnInitializeAction() override;
    void Update() override;
    void Skip() override;
    // A walk-off point of the team: within 4096 of the halfway line, z between -94208 and -86016.
    static M3DXVector3 WalkOffPoint(const CTeam& t);
};

namespace StoppagePlacements {
// Makes the placement of slot 11, 13, 14, 15, 16 or 17; null for any other slot.
std::unique_ptr<CAIPool> Create(int slot);
// Forgets the players the placements' statics hold (a new match).
void ClearStatics();
// Whether a two-device match runs for the team.
bool Multiplayer(const CTeam& t);
} // namespace StoppagePlacements
