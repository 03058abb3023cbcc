// The ball of a match: its states, the precomputed sample path and its playback, every kick's flight
// model, the rebounds off the goal frame, nets and boards, and the out-of-play and goal decisions.
#pragma once

#include "match/AIBase.h"
#include "match/BallNeighbours.h"

#include "engine/math/Vector.h"

#include <cstdint>
#include <memory>

class CPlayer;
class CTeam;
class CGoalRatingManager;

// FOOTBALLSTATE: the values that occur. The ball moves exactly when the state is not 0.
enum FOOTBALLSTATE : int {
    FBS_REST = 0,
    FBS_DRIBBLE = 1,
    FBS_SHOOT = 2,
    FBS_LOBSHOOT = 3,
    FBS_PASS = 4,
    FBS_LONGPASS = 5,
    FBS_THROUGHPASS = 6,
    FBS_LONGTHROUGHPASS = 7,
    FBS_CROSS = 8,
    FBS_REFLECT = 12,
    FBS_REFLECT_OVERHEAD = 13,
};

// A ball place relative to its holder at one animation frame.
struct FootBallCaptureFrame {
    int16_t frame, x, y, z;
};
// One holding animation's frame table; carried as data, read by nothing in a match.
struct FOOTBALL_CaptureInfo {
    const FootBallCaptureFrame* frames;
    int32_t mirror;
};
extern const FOOTBALL_CaptureInfo k_starrCaptureInfo[36];

// Where the path first passes a line: sample index (-1 none) and position.
struct FOOTBALL_FramePosInfo {
    int32_t index;
    M3DXVector3 pos;
};

// A cubic Bezier curve in fixed point, walked point by point.
class CBezier3D {
public:
    // Stores P0 and the three differences times 4; step (2147483647 / n) * 2. n must be at least 1.
    void InitializeBezier(const M3DXVector3 points[4], int n);
    // Writes n + 1 points from start; returns start unchanged when start + n >= capacity, else start + n.
    int ComputeBezierPoints(M3DXVector3* array, int start, int capacity);
    // The point at the current parameter; then index and parameter advance.
    void ComputeBezierPoint(M3DXVector3* out);
    void SetIndex(int i);

    M3DXVector3 m_p0{};
    M3DXVector3 m_d[3] = {};
    uint32_t m_step = 0;
    uint32_t m_param = 0;
    int32_t m_index = 0;
    int32_t m_count = 0;
};

// One goal record; a team keeps 50 of them.
struct GoalRecord {
    uint8_t period = 0;
    int32_t clock = 0;
    int16_t scorer = -1;
    uint8_t scorerSide = 0;
    int16_t assistant = -1;
};

class CFootBall : public CAIBase {
public:
    static constexpr int kMaxFrames = 300;
    static constexpr int kGoalLineX = 135168;
    static constexpr int kTouchLineZ = 86016;
    static constexpr int kMaxGoals = 50;
    static constexpr int kAfterShotTicks = 40;

    // Every field zero, then ResetStatus. The neighbours are the idle ones until SetNeighbours.
    CFootBall();
    ~CFootBall() override = default;

    // The footballers' facts and the presentation; null goes back to the idle ones. Not owned.
    void SetNeighbours(IBallPlayerFacts* facts, IBallPresentation* presentation);
    IBallPlayerFacts& Facts() const { return *m_pFacts; }

    // ---- State, capture, playback (Ball.cpp) ----
    // Clears the path, positions, speeds, flags, goal history and the capture.
    void ResetStatus();
    // A new match: ResetStatus, the post-shot count, the goal records and counts.
    void ResetForNewMatch();
    void SetBallState(int s);
    int GetBallState() const { return m_eState; }
    bool IsBallMoving() const { return m_eState != FBS_REST; }
    // Gives the ball to p (p must not be null).
    void SetCapture(CPlayer* p);
    CPlayer* GetCapture() const { return m_pHolder; }
    void ReleaseCapture() {
        m_pHolder = nullptr;
        m_bCaptured = false;
    }
    void SetBallWait();
    bool CanSetBallWait() const { return !IsBallMoving() || m_iCurFrame >= m_iFrameCount - 1; }
    void PutDownFootball(int x, int z);
    // The per-tick update: playback, collisions, out of play and goals. Allocates nothing.
    void UpdateBallInfo();
    void UpdateBallInfoInMiddleTrack();
    // A held ball goes to its holder's hands (GKHandOffset, turned by his facing); a holder whose clip
    // holds no ball knocks it on 6000 ahead and lets it go. Nothing without a holder.
    void FollowHolder();
    void UpdateFootBallAnimationInfo();
    void UpdateBallInfo_AtEnd() {}
    // The team that restarts after the ball went out: the opponents of the owner or last toucher.
    CTeam* GetKickTeam() const;
    bool bInPenaltyArea(bool which) const;
    // The tick's milliseconds (33 without a game core).
    int GetTickTimeOffset() const;
    // A heap copy of the 36-entry capture table, for the global object to keep.
    static std::unique_ptr<FOOTBALL_CaptureInfo[]> InitFootBallCaptureInfo();

    // ---- Kicks and path queries (BallKick.cpp) ----
    // The one entry of every kick; see the kinds in FOOTBALLSTATE. A kick of a ball held by someone
    // other than the ball owner is refused (the holder keeps it).
    void SetBallOutTo(int s, int p1, int p2, int p3, int p4, int p5, int p6, int p7, int p8);
    bool CheckDestPoint(int i);
    void CalculateReachOutToParamFrameIndex();
    // The position n samples ahead of the start of this tick, clamped to the path; returns the index.
    int GetFutureFramePos(float n, M3DXVector3* out) const;
    int GetFutureFramePos(int n, M3DXVector3* out) const { return GetFutureFramePos(static_cast<float>(n), out); }
    int GetBallFrameByPositionShadow(int x, int z) const;
    int GetBallFrameByPositionShadowInCross(int z) const;
    int GetTargetPointFrame() const { return m_iTargetFrame; }
    bool IsBallArriveTarget() const;
    bool IsBallArriveOutToParam() const { return !IsBallMoving() || m_iCurFrame >= m_iFrameCount; }
    void GetBallStartPosition(M3DXVector3* out) const;
    void GetBallTargetPosition(M3DXVector3* out, int* frame) const;
    void GetBallCurrentDest(M3DXVector3* out, int* frame) const;
    void GetBallMovingToward(M3DXVector3* out) const;
    bool GetBallInfoByHeight(int height, M3DXVector3* out, int* frame) const;
    static void GetBallPassPoint(const M3DXVector3& from, const M3DXVector3& to, M3DXVector3* out);
    void GetArriveEdgeInfo(bool towardNegativeX, int limit, FOOTBALL_FramePosInfo* info) const;
    static M3DXVector3f catmullrom(float t, const M3DXVector3f& p0, const M3DXVector3f& p1, const M3DXVector3f& p2,
                                   const M3DXVector3f& p3);
    static void lineInterpolation(M3DXVector3* array, int a, int b);
    static int interpolateAngle(int a, int b, int t);
    static int moduloAngle(int a);
    static M3DXVector3 SwapVecter3ZY(const M3DXVector3& v) { return {v.x, v.z, v.y}; }

    // ---- Float flight physics (BallPhysics.cpp) ----
    // Integrates the flight from the ball position; see the modes in the source. Writes the path.
    int PhysicSimulation(M3DXVector3f& v, float spin, const M3DXVector3* target, float b, float c, bool probe);
    void PhysicSetup(int x, int z, int team, int player, int statMin);
    void ShortPassPhysicSetup(int x, int z, M3DXVector3f& v, float& spin, float a1, float a0, bool malus);
    void TroughPassPhysicSetup(int x, int z, M3DXVector3f& v, float& spin, bool malus);
    void LongPassPhysicSetup(int x, int z, M3DXVector3f& v, float& spin, bool malus, int gauge);
    void PhysicsShoot(int x, int z, int gauge);
    int PhysicGetOrientationDifference() const;
    void PhysicOrientationMalusSetup();
    float ApplyMalusToCoef(float a, float m, int i, int j) const;
    float ShortPassAngleMalus(float x, bool controlled, int inst, int a85, int a180) const;
    float ShortPassPowerMalus(float x, bool controlled, int inst, int a85, int a180) const {
        return ShortPassAngleMalus(x, controlled, inst, a85, a180);
    }
    float PhysicsShootSetupTargetHeight(int gauge, int i, int j) const;
    float LongPassTargetHeight(int gauge) const;
    void ApplyHeadAccuracy(int& x, int& z);
    static void rotateVectorAroundRightAxis(M3DXVector3f& v, float degrees);
    // The orientation pair a shot takes: 0 none, 85, 135 or 175.
    static int ShootOrientationPair(int difference);

    // ---- Integer flight models (BallModels.cpp) ----
    void SetBallOutTo_Pass(int x, int z);
    void SetBallOutTo_ThroughPass(int x, int z, int team, int player);
    void SetBallOutTo_LongPass(int x, int z, int power, int curve, int curve2, bool keeper);
    void SetBallOutTo_Shoot(int x, int z, int power, int elevation, int speedAdd, int curve, bool retry);
    void SetBallOutTo_LobShoot(int x, int z, int power, int, int);
    void SetBallOutTo_Dribble(int x, int z, int, int speed, int decel);
    void IntegerPass(int x, int z);
    void IntegerShoot(int x, int z, int power, int elevation, int speedAdd, int curve, bool retry);
    void BezierLongPass(int x, int z, int power, int curve, int curve2, bool keeper);
    void CalFuturePhysicalInfo(const M3DXVector3* start, const M3DXVector3* step, int curve);

    // ---- Collisions (BallCollision.cpp) ----
    bool JudgeEnvironmentReflect();
    bool ImpactDetect_GoalGate(int end);
    int BallCollideGoalNetFirstPlane(const M3DXVector3& prev, const M3DXVector3& cur, M3DXVector3* out) const;
    bool ImpactDetect_Adv();
    bool ImpactDetect_WallInTraining();
    bool IsBallOnNet() const;
    void SetBallOutTo_Reflect_Hit(const M3DXVector3* start, const M3DXVector3* velocity);
    void SetBallOutTo_Reflect_Net(const M3DXVector3* start, const M3DXVector3* velocity, signed char roof,
                                  signed char rolling);
    void SetBallOutTo_Reflect(int x, int z, int c, int end, int n, int vy, int f, int g);
    void SetBallOutTo_Reflect_OverHead(int x, int z, int c, int end, int apex);

    // ---- Out of play and goals (BallGoal.cpp) ----
    void UpdateMatchStateByBall();
    void UpdateGoalInfo();
    void Goal();
    void FindGoalPlayer(int matchState, int teamId);
    // The player FindGoalPlayer last found (null none).
    CPlayer* GetGoalPlayer() const { return m_pGoalPlayer; }
    void CheckGoalRelatedAchievement(int n, CPlayer* scorer, CPlayer* passer);
    // Runs the goal rating's bonuses for the current attack (nothing without a rating manager).
    void CalcuateGoalRating();
    // Whether the path of the last kick crosses a goal line between the posts and under the bar: a
    // shot on target, whether or not it is saved on the way.
    bool PathCrossesGoalMouth() const;
    // The rating total of the last goal: -1 when it was not rated, 0 before any goal.
    float GetLastGoalRating() const { return m_fLastGoalRating; }
    static int GetGoalReplayLength() { return 150; }
    static bool CheckGoalWithPass(const M3DXVector3&) { return true; }
    // A team's goal count (0-49) and record i (0-49).
    int GetGoalCount(int team) const { return m_goalCount[team & 1]; }
    // A highlight shown puts back the counts it was saved with (0-49).
    void SetGoalCount(int team, int count) { m_goalCount[team & 1] = count < 0 ? 0 : (count > 49 ? 49 : count); }
    // A forfeit: the team's count becomes goals (0-49); each record it did not score is a goal without a
    // scorer at the current clock, so the list always matches the score.
    void ForfeitGoals(int team, int goals);
    const GoalRecord& GetGoalRecord(int team, int i) const {
        return m_goalRecords[team & 1][i < 0 ? 0 : (i > 49 ? 49 : i)];
    }
    // The joining device of a two-device match takes a goal from the host: record i (0-49) of team.
    void SetGoalRecord(int team, int i, const GoalRecord& record) {
        if (i >= 0 && i < kMaxGoals)
            m_goalRecords[team & 1][i] = record;
    }
    int GetFirstShootoutGoal(int team) const { return m_firstShootoutGoal[team & 1]; }

    // Readers.
    const M3DXVector3& GetPosition() const { return m_vPos; }
    // Where the ball was before its last step.
    const M3DXVector3& GetPrevPosition() const { return m_vPrevPos; }
    int GetX() const { return m_vPos.x; }
    int GetFrameCount() const { return m_iFrameCount; }
    int GetCurFrame() const { return m_iCurFrame; }
    const M3DXVector3& GetFrame(int i) const { return m_vFrames[ClampFrame(i)]; }
    // The sample index brought into the path: 0 .. frame count - 1 (0 for an empty path).
    int ClampFrame(int i) const {
        const int last = m_iFrameCount > 0 ? m_iFrameCount - 1 : 0;
        return i < 0 ? 0 : (i > last ? last : i);
    }
    // Moves the ball without a kick (set-up and tests): position and previous position.
    void SetPosition(const M3DXVector3& p) { m_vPos = m_vPrevPos = p; }

    // ---- Fields (see the data model) ----
    int m_iKickerFacing = 0;
    int m_iOutParam[4] = {};
    M3DXVector3 m_vRotation{};
    M3DXVector3 m_vDrawPos{};
    M3DXVector3 m_vFrames[kMaxFrames] = {};
    M3DXVector3 m_vBezierCtrl[4] = {};
    CBezier3D m_Bezier[10];
    int m_iCurFrame = 0;
    int m_iFrameTime = 0;
    int m_iPrevFrame = 0;
    int m_iPrevFrameTime = 0;
    int m_iFrameCount = 0;
    M3DXVector3 m_vEndStep{};
    int16_t m_sFrameRot[kMaxFrames][2] = {};
    M3DXVector3 m_vTarget{};
    int m_iTargetFrame = 0;
    M3DXVector3 m_vCurDest{};
    int m_iCurDestFrame = -1;
    int m_iReachParamFrame = 0;
    M3DXVector3 m_vPos{};
    M3DXVector3 m_vPrevPos{};
    // The shoot-out kick that last scored (-1 none): one kick scores once.
    int m_iShootOutKickScored = -1;
    M3DXVector3 m_vSpeed{};
    bool m_bCaptured = false;
    int m_eState = FBS_REST;
    int m_ePrevState = FBS_REST;
    int m_iKickCount = 0;
    int m_iAfterShotCount = 0;
    CPlayer* m_pLastShooter = nullptr;
    CPlayer* m_pGoalPlayer = nullptr;
    int8_t m_bScored = 0;
    bool m_bCornerLongPass = false;
    int m_iGoalFrameFlags = 0;
    CPlayer* m_pHolder = nullptr;
    bool m_bHeader = false;
    int m_iFlyTime = 0;
    bool m_bFlyTimeOn = false;
    CPlayer* m_pExpectedToucher = nullptr;

    // Physics set-up block.
    CPlayer* m_pKicker = nullptr;
    CPlayer* m_pPassTarget = nullptr;
    const M3DXVector3* m_pPosRef = nullptr;
    M3DXVector3f m_vStartM{};
    M3DXVector3f m_vTargetM{};
    M3DXVector3f m_vDirM{};
    float m_fDistance = 0;
    int m_iHeading = 0;
    float m_fPassFactor = 0;
    float m_fHeadFactor = 0;
    float m_fOrientationMalus = 0;

private:
    // Team manager pieces, null-safe.
    CPlayer* BallOwner() const;
    CPlayer* LastToucher() const;
    CPlayer* OwnerOrLastToucher() const;
    int MatchState() const;
    int AIType() const;
    int Weather() const;
    bool IsHeaderBehavior(const CPlayer* p, bool throughPass) const;
    void SetHeaderFromKicker(bool throughPass);
    int PlayerIndex(const CPlayer* p) const;
    void FinishPath(int count);
    // Stores sample i (0 to kMaxFrames - 1) of the path at `at`: its spin the previous sample's plus
    // spinStep (0 at sample 0), its side spin `side`; a landing sample becomes the path's target.
    // Then looks for the last sample before the path leaves the pitch.
    void PutFrame(int i, const M3DXVector3& at, int spinStep, int16_t side = 0, bool landing = false);
    // Ends a path of count samples that stops where it ends: its last sample is the target, the ball
    // stands at its first and faces along (dx, dz).
    void FinishPathAtEnd(int count, int dx, int dz);
    // p + s along the ground direction (dx, dz) of length len at height y, each axis held to 32 bits;
    // p itself for a zero direction.
    static M3DXVector3 Along(const M3DXVector3& p, long long s, int dx, int dz, int len, int y);
    void DefaultDestination();
    void RestartDecision(int restart, CTeam* T, CTeam* L, int x, int z);
    // The rating's bonuses for a goal of side (team id), at the match's difficulty toward its end.
    void RateGoal(CGoalRatingManager& rating, int side) const;
    static bool Outside(const M3DXVector3& p) {
        return p.x > kGoalLineX || p.x < -kGoalLineX || p.z > kTouchLineZ || p.z < -kTouchLineZ;
    }

    IBallPlayerFacts* m_pFacts;
    IBallPresentation* m_pPresentation;
    GoalRecord m_goalRecords[2][kMaxGoals];
    int m_goalCount[2] = {};
    int m_firstShootoutGoal[2] = {-1, -1};
    // The ball came into the goal over the bar or through a side net and has not left it since.
    bool m_bEnteredIllegally = false;
    float m_fLastGoalRating = 0;
};

