// The GetBall command: the footballer his team names as the receiver of a moving ball chooses a
// receiving point on the ball's path and a run style, and runs, turns and waits to meet it. Made by
// CreatePlayerCommand; started (with no record) when a player becomes his team's ball receiver.
#pragma once

#include "match/behaviour/PlayerCommand.h"

#include "engine/math/Vector.h"

#include <cstdint>

// The ball's path as one player sees it (heights 0).
struct _BallTrack {
    M3DXVector3 m_vStart{0, 0, 0};  // the ball, or where a lofted ball comes down
    M3DXVector3 m_vEnd{0, 0, 0};    // the end of the path's current segment
    M3DXVector3 m_vShadow{0, 0, 0}; // the player projected on start -> end
    int32_t m_iSide = 0;            // -1 behind the start, 0 between, +1 beyond the end
    int32_t m_iType = 0;            // 0 ground, 1 lofted, 2 any other ball state
};

class CPlayerCmd_GetBall final : public CPlayerCommand {
public:
    enum Step : int {
        kStart = 0,
        kRunGround = 1,
        kRunLofted = 2,
        kRunOther = 3,
        kTurnBeforeRun = 4,
        kTurnAfterRun = 5,
        kOnBallLine = 6,
        kTraceBall = 7,
        // A person's receiver who owns the ball runs to it before his pad takes over.
        kToOwnBall = 8,
        kDone = 9,
    };
    // The heights a lofted ball's descent is searched at: 0, 140, ... 4480.
    static constexpr int kDescentHeights = 33;
    static constexpr int kDescentStep = 140;
    // The ball a person's receiver owns is at his feet within this ground distance and height: his pad
    // steers him from there on. Before, he runs to meet it this many samples ahead.
    static constexpr int kAtFeet = 1600;
    static constexpr int kAtFeetHeight = 2304;
    static constexpr int kMeetAhead = 3;

    int GetType() const override { return PC_GET_BALL; }
    void OnCancel() override;
    void OnCommand(void* param) override;
    void UpdateCommand() override;
    // Ends the command: clears his team's receiver slot and the coach preset; a human whose running
    // trap has just finished carries on in Inertia.
    void SetComplete(bool complete) override;

    int GetStep() const { return m_iStep; }
    int GetRunStyle() const { return m_iRunStyle; }
    const M3DXVector3& GetGoDest() const { return m_vGoDest; }
    const _BallTrack& GetTrack() const { return m_BallTrack; }
    bool IsGaugeKick() const { return m_bGaugeKick != 0; }
    bool IsHumanRunOn() const { return m_bHumanRunOn != 0; }

    // ---- the analysis, one tick's worth each; exposed for the tests ----
    // Fills t from the ball's state and path.
    void GetBallTrack(_BallTrack* t);
    // The ground and lofted receiving points: set m_vGoDest (kept on the pitch) and m_iRunStyle, and
    // give the run style and the sample budget (samples from now).
    void FindBallTrack0Dest(int* style, int* n);
    void FindBallTrack1Dest(int* style, int* n);
    // The best point of a through pass toward target with n samples to go; returns the style.
    int GetPerfectShortPassDes(M3DXVector3 target, int n, M3DXVector3* out);
    // From p's sample on, the first path point he reaches at full speed in time: returns the samples from
    // now and sets p; when none, the samples to the path's last point (p the last point tried).
    int GetPerfectLongtPassDes(M3DXVector3* p);
    // The opposing receiver runs GetBall and is about as near the kick's target as he is.
    bool CheckOpGetBallPlayerIsClose() const;
    // Keeps m_vGoDest on the pitch along the track.
    void CaliberateGoDestination();
    // A computer side whose opponent reaches a ground pass first heads for his own first reachable sample.
    void EarlyIntercept(const CPlayer* op, int bs);
    // The sample of the path nearest p's shadow on it, on the ground.
    int SampleOf(const M3DXVector3& p) const;
    // Where the ball's flight last comes down through height h (height 0); false when it never does.
    bool GetDescentPoint(int h, M3DXVector3* out);

    // Test access.
    void SetGoDest(const M3DXVector3& d) { m_vGoDest = d; }
    void SetTrack(const _BallTrack& t) { m_BallTrack = t; }
    void SetStep(int step) { m_iStep = step; }

private:
    CPlayer* OpReceiver() const;
    bool HeldOrOut();
    bool PersonOwnsTheBall() const;
    void PersonTakesTheBall();
    bool StopCommandWhenBallOutOfBound();
    void End();
    int GroundStyleOf(const M3DXVector3& p, int n) const;
    int LoftedStyleOf(const M3DXVector3& p, int n) const;
    void UpdateHumanRunOn();
    bool TakeOverControl();
    void Reanalyse();
    void GetFavoriteDestinationAndRunStyle();
    void StartRun(int kind, int speed, int face, const M3DXVector3& dest);
    void DoRunAction_ShortPass(int style, int n);
    void DoRunAction_LongPass(int style, int n);
    void DoRunAction_Other();
    void TraceBall();
    void TurnToBall_BeforeRun();
    void TurnToBall_AfterRun();
    bool CheckWhetherCanTurnToBall(int turn);
    void RunOnBallLine();
    void UpdateOnBallLine();
    void StartTurn(bool runOn180);
    void RunByTrackType();
    void StepStart();
    void StepRunGround();
    void StepRunLofted();
    void StepRunOther();
    bool EndWhenBallCaptured();

    _BallTrack m_BallTrack;
    M3DXVector3 m_vGoDest{0, 0, 0};
    int32_t m_iRunStyle = 0;
    int8_t m_bGaugeKick = 0;
    int32_t m_iStep = kStart;
    int8_t m_bHumanRunOn = 0;
    // He stands in Wait because he would reach a cross's point far too early.
    int8_t m_bEarlyWait = 0;

    // The descent samples of the path, kept per kick: for each height the last sample whose predecessor
    // lies above it, searched down to sample 1 (-1 none). The key (kick count, sample count, the
    // segment's end, the first and last samples) tells a new path apart.
    struct DescentCache {
        int kick = -1, count = -1, from = -1;
        M3DXVector3 first{0, 0, 0}, last{0, 0, 0};
        int16_t frame[kDescentHeights + 2] = {};
    } m_Descent;
    // The samples of the last few points asked for on this path (the same points recur within a tick).
    struct SampleMemo {
        static constexpr int kSize = 4;
        int kick = -1, count = -1, next = 0;
        M3DXVector3 first{0, 0, 0}, last{0, 0, 0};
        int x[kSize] = {}, z[kSize] = {}, sample[kSize] = {};
        bool used[kSize] = {};
    };
    mutable SampleMemo m_Samples;
};
