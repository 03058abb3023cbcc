// The placements the game builds: the pools that hold a team's players through a stoppage (the
// players' reaction and the goal celebration, the kick-off, the goal kick and the throw-in). Made by
// TeamPools::Create in slots 8, 9, 10 and 12; driven by the team's pool update and the set-piece steps.
#pragma once

#include "match/TeamPools.h"

#include "engine/math/Vector.h"

#include <cstdint>

class CFootBall;
struct TeamShareStatus;
class CTeamManager;

// What every placement reads of the match.
class CPlacementPool : public CAIPool {
protected:
    TeamShareStatus* Status() const;
    CTeamManager* Manager() const;
    CFootBall* Ball() const;
    bool IsRestartTeam() const;
    int Step() const;
    // Whether the match is a normal match (not a training or a challenge scene).
    bool IsNormalMatch() const;
    // The frame time of the match in milliseconds.
    int FrameMs() const;
    // Members in Wait face the ball.
    void FaceBallWhileWaiting(bool anyState);
    // The position grid rebuilt, with the penalty area the kicking side attacks reserved for this team:
    // columns 10 to 15 of the kicking side's grid, -15 to -10 of the other's, rows -6 to 6.
    void ReservePenaltyArea(bool kicking);
};

// Slot 8: the players' reaction at the start of most stoppages, and after a goal the celebration in
// three stages (stand, the scorer's run-off, the celebrations). When its time is up it decides how
// the stoppage goes on (placement step 1, 2, 3 or 11).
class CPlacementEmotion final : public CPlacementPool {
public:
    static constexpr int kNoCelebration = 32;
    static constexpr int kQueueLength = 3;
    static constexpr int kScorerPull = 27033;

    struct SCommand {
        int32_t command = 0;
        M3DXVector3 v{0, 0, 0};
    };

    int GetType() const override { return POOL_EMOTION; }
    int GetLevel() const override { return 2; }
    void OnInitializeAction() override;
    void Update() override;
    void Skip() override;
    void OnExit() override;

    // The celebration's camera step: 32 none, 0 the run-off, 5-9 the celebration.
    int GetCelebrationStep() const { return m_eCelebrationStep; }
    static int NextCelebrationStep(int step);
    int GetStage() const { return m_nStage; }
    int GetStageCount() const { return m_nStageCount; }
    int GetTimer() const { return m_nTimer; }
    CPlayer* GetGoalScorer() const { return m_pGoalScorer; }
    // The match's cut-scene setting (on unless switched off).
    void SetCutScenes(bool on) { m_bCutScenes = on; }

    // The line the commentator says as the scorer starts his celebration: for a side of team index 1
    // that has just gone 1-0 up away from home, "the visitors lead" (41 draws in 101 say nothing); for the
    // home side at any score (also when that draw said nothing), "what a goal" when a second draw is
    // above 60. draw() answers Math::Random(100), asked only when a line may follow. 0: nothing said.
    static constexpr int kClipVisitorsLead = 4884;
    static constexpr int kClipWhatAGoal = 4931;
    template <class Draw> static int GoalCommentaryClip(int teamIndex, int home, int away, Draw&& draw) {
        if (home == 0 && away == 1) {
            if (draw() > 40)
                return kClipVisitorsLead;
            if (teamIndex != 0)
                return 0;
        }
        if (teamIndex != 0)
            return 0;
        return draw() > 60 ? kClipWhatAGoal : 0;
    }

    void CleanCommandList();
    // Appends to a slot's queue: false when the slot is outside 0-10 or its queue is full.
    bool AddCmd(int slot, int command, const M3DXVector3& v);
    // The first entry of the slot's queue, moving the others forward (command 0 when empty).
    SCommand Pop(int slot);

private:
    void SetPosition();
    void EmotionGoal();
    void GoalCommentary();
    void RunCommand(CPlayer* p, const SCommand& c);
    void LastStage();

    int32_t m_nTimer = 0;
    int32_t m_nStage = 0;
    int32_t m_nStageCount = 1;
    int32_t m_eCelebrationStep = kNoCelebration;
    bool m_bCutScenes = true;
    CPlayer* m_pGoalScorer = nullptr;
    SCommand m_cmdList[11][kQueueLength];
};

// Slot 9: lines both teams up for a kick-off, gives the ball to the kicking team's taker and, for a
// computer taker, plays the kick-off pass to his partner after 45 frames once the referee is ready.
class CPlacementKickOffPool final : public CPlacementPool {
public:
    static constexpr float kComputerWait = 45.0f;
    static constexpr float kMultiplayerWait = 900.0f;
    static constexpr int kForwardCircle = 24800;

    int GetType() const override { return POOL_KICK_OFF; }
    int GetLevel() const override { return 10; }
    void OnInitializeAction() override;
    void Update() override;

    bool IsKickingTeam() const { return m_bKickingTeam != 0; }
    CPlayer* GetKicker() const { return m_pKicker; }
    CPlayer* GetAssistant() const { return m_pAssistant; }
    int GetForwardCount() const { return m_nForwardCount; }

private:
    void PlacePlayer(CPlayer* p, int step);

    int8_t m_bKickingTeam = 0;
    CPlayer* m_pKicker = nullptr;
    CPlayer* m_pAssistant = nullptr;
    int32_t m_nForwardCount = -1;
    int32_t m_nCutSceneCount = 0;
};

// Slot 10: the keeper takes the goal kick from beside his goal area, the outfield players take free
// cells one column behind their formation cells (nobody in the far area), the opponents mark the
// likely receivers goal-side, and a computer keeper plays it when the taker hands over (step 5).
class CPlacementGoalKick final : public CPlacementPool {
public:
    static constexpr int kSpotX = 120064;
    static constexpr int kSpotZ = 19200;
    static constexpr int kTakerX = 133120;
    static constexpr int kTakerZ = 24320;
    static constexpr int kMarkRange = 40959;

    int GetType() const override { return POOL_GOAL_KICK; }
    int GetLevel() const override { return 10; }
    void OnInitializeAction() override;
    void Update() override;

    bool IsKickingTeam() const { return m_bKickingTeam != 0; }
    CPlayer* GetKicker() const { return m_pKicker; }
    // The defenders mark the kicking side's likely receivers: each kicking player whose distance to the
    // ball lies in the AI data's goal-kick band gets the nearest unused defender within kMarkRange, put
    // 8192 from him toward the defenders' goal.
    void SetBetterPosition(CTeam* defenders);

private:
    void SetPosition();
    void ServeComputerKick();

    int8_t m_bKickingTeam = 0;
    CPlayer* m_pKicker = nullptr;
    int32_t m_nCutSceneCount = 0;
};

// Slot 12: the thrower on the touch line, a receiver 16384 out who follows the thrower's aim (one cell
// aside for each opponent in his lane), one decoy run at a time, everyone else at his formation place
// for a ball at the spot.
class CPlacementThrowIn final : public CPlacementPool {
public:
    static constexpr int kReceiverDistance = 16384;
    static constexpr int kAimReach = 17920;

    int GetType() const override { return POOL_THROW_IN; }
    int GetLevel() const override { return 10; }
    void OnInitializeAction() override;
    void Update() override;

    bool IsThrowingTeam() const { return m_bThrowingTeam != 0; }
    CPlayer* GetThrower() const { return m_pThrower; }
    CPlayer* GetReceiver() const { return m_pReceiver; }
    CPlayer* GetDecoy() const { return m_pDecoy; }
    // Where the decoy runs to, once chosen.
    const M3DXVector3& GetDecoyDestination() const { return m_vDecoyDest; }
    // The receiver's target for an aim point: the cell of aim's point (clamped to the pitch), moved one
    // cell along x away from each opponent of slots 1-10 in the lane to the spot.
    M3DXVector3 ReceiverTarget(const M3DXVector3& aimPoint) const;

private:
    void SetPosition();
    void FollowAim();
    void DecoyRun();

    int8_t m_bThrowingTeam = 0;
    CPlayer* m_pThrower = nullptr;
    CPlayer* m_pReceiver = nullptr;
    // This team's decoy runner (null none), whether his run was ordered, and where it goes.
    CPlayer* m_pDecoy = nullptr;
    int8_t m_bDecoyOrdered = 0;
    M3DXVector3 m_vDecoyDest{0, 0, 0};
};

namespace Placements {
// Makes the placement of slot 8, 9, 10 or 12; null for any other slot.
std::unique_ptr<CAIPool> Create(int slot);
} // namespace Placements
