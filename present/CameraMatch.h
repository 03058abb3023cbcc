// What the match camera reads of the match it films, and the hook through which the game hands it the
// user's side and the 3-D camera. CZQCamera reads only these; app/ and the camera trace tool fill them.
#pragma once

#include "engine/math/Vector.h"

class CAIManager;
class CPlayer;
class GL3DCamera;
class IMatchGameCore;

// One person the camera frames: position in display units (world units / 16, as GetCommonPosition),
// facing and body heading as 16-bit angles, person type (footballer 0, coach 1, referee 2, audience
// 3) and team (0 or 1; -1 for a person of no team).
struct CameraFigure {
    M3DXVector3 pos{0, 0, 0};
    int facing = 0;
    int bodyHeading = 0;
    int personType = 0;
    int team = -1;
};

// The ball as the camera reads it, in world units (2560 to the metre).
struct CameraBall {
    M3DXVector3 pos{0, 0, 0};
    int state = 0;          // FOOTBALLSTATE
    bool moving = false;    // its velocity is not zero
    bool arrivedAtTarget = true;
    M3DXVector3 start{0, 0, 0};
    M3DXVector3 target{0, 0, 0};
    M3DXVector3 toward{0, 0, 0}; // moving direction, any length
};

// The persons a shot may frame. The figure of a set piece that has none is simply absent.
enum CAMERA_FIGURE : int {
    CAMFIG_BALL_OWNER = 0,
    CAMFIG_LAST_TOUCHER,
    CAMFIG_CARD_PLAYER,         // the card player of the opponent of the stoppage team
    CAMFIG_MAIN_REFEREE,
    CAMFIG_ASSISTANT_REFEREE,   // referee 2
    CAMFIG_OFFSIDE_PLAYER,
    CAMFIG_SUBSTITUTION_FOCUS,
    CAMFIG_THROWIN_FIGURE,      // the featured figures of the placements
    CAMFIG_CORNER_FIGURE,
    CAMFIG_FREEKICK_FIGURE,
    CAMFIG_GOALKICK_FIGURE,
    CAMFIG_REPOSITION_FIGURE,
    CAMFIG_CORNER_TAKER,        // the kick takers of the placements
    CAMFIG_FREEKICK_TAKER,
    CAMFIG_GOALKICK_TAKER,
    CAMFIG_USER_COACH,
    CAMFIG_STOPPAGE_FEATURED,   // the player the stoppage team's status record features
    CAMFIG_INCIDENT_PLAYER,
    CAMFIG_SCORER,              // the scorer the match status records
    CAMFIG_SHOOTER,             // the ball's current kicker, else the shooter the match status records
    CAMFIG_CEREMONY_FEATURED,   // the footballer the walk-out and half-time close-ups follow
    CAMFIG_COUNT
};

// The placement facts some shots read.
enum CAMERA_PLACEMENT_FACT : int {
    CAMFACT_FREEKICK_VIEW_TYPE = 0,
    CAMFACT_GOALKICK_VIEW_TYPE,
    CAMFACT_SUBSTITUTION_VIEW_TYPE,
    CAMFACT_SUBSTITUTION_GOING_OFF, // 1 when the substitution's focus player is the one going off
    CAMFACT_REPOSITION_TYPE,        // 0-41
    CAMFACT_GOALKICK_SPOT_Z,        // world z of the goal-kick ball spot
    CAMFACT_COUNT
};

// The match as the camera sees it. Main thread only; every query is cheap and allocates nothing.
class ICameraMatch {
public:
    virtual ~ICameraMatch() = default;
    // MATCH_STATE and PLACEMENT_STATE of the team manager.
    virtual int GetMatchState() const = 0;
    virtual int GetPlacementState() const = 0;
    // A replay is running (the AI manager's replay flag).
    virtual bool IsInReplay() const = 0;
    // Simulation updates per frame: 1, 2, 4 or 8.
    virtual int GetCvCUpdateRatio() const = 0;
    // The stadium index 0-16 of the match set-up.
    virtual int GetStadium() const = 0;
    // The game core, for the averaged frame time; may be null (33 ms then).
    virtual const IMatchGameCore* GetGameCore() const = 0;
    // The ball; false when there is none.
    virtual bool GetBall(CameraBall& out) const = 0;
    // A figure; false when it is absent.
    virtual bool GetFigure(int which, CameraFigure& out) const = 0;
    // A footballer the camera holds a pointer to (the featured player); false for null.
    virtual bool DescribePlayer(CPlayer* player, CameraFigure& out) const = 0;
    // 1 while team (0 or 1) attacks +x.
    virtual int GetAttackDirection(int team) const = 0;
    // A placement fact, 0 when unknown.
    virtual int GetPlacementFact(int which) const = 0;
    // The incident position the team manager records, world units.
    virtual M3DXVector3 GetIncidentPos() const = 0;
    // The footballer of a side's line-up slot (0-10) as the scene shows him; false when there is none.
    virtual bool GetTeamPlayer(int side, int slot, CameraFigure& out) const {
        (void)side, (void)slot, (void)out;
        return false;
    }
    // Where the last shot at goal was taken from, display units (the centre spot when unknown).
    virtual M3DXVector3 GetShotPos() const { return {0, 0, 0}; }
    // The match clock is stopped (the AI manager's pause): the walk-out shots hold still.
    virtual bool IsPaused() const { return false; }
    // The match device's training state (its match kind); 2 makes the walk-out look at its focus.
    virtual int GetTrainingState() const { return 0; }
    // The period of play, 5 for the penalty shoot-out.
    virtual int GetPeriod() const { return 1; }
    // A multiplayer client that is not the host: its half-time shot is always the first.
    virtual bool IsMultiplayerClient() const { return false; }
    // The career hero the play camera follows in mode 1. Each call first counts the ball's post-shot
    // count down by one when positive: call it at most once a frame. False when there is none.
    virtual bool GetLegendPlayer(CameraFigure& out) = 0;
};

// The game's side of the camera: the user's side (0 or 1) and the 3-D camera whose field of view the
// shots set. app/ sets one; without it the side is CTRL_TEAM_GAMEPLAY() and the field of view is kept
// by the camera alone.
class ICameraHost {
public:
    virtual ~ICameraHost() = default;
    virtual int GetUserSide() const = 0;
    virtual GL3DCamera* GetGLCamera() const = 0;
    // The key bits held this frame (the replay camera turns and zooms with them); none by default.
    virtual unsigned GetHeldKeys() const { return 0; }
};

// The match of an AI manager, read through its objects: the share status, the ball, the officials,
// the placements' and coaches' figures.
class CAIManagerCameraMatch final : public ICameraMatch {
public:
    explicit CAIManagerCameraMatch(CAIManager* manager = nullptr) : m_pManager(manager) {}
    void SetManager(CAIManager* manager) { m_pManager = manager; }
    CAIManager* GetManager() const { return m_pManager; }

    int GetMatchState() const override;
    int GetPlacementState() const override;
    bool IsInReplay() const override;
    int GetCvCUpdateRatio() const override;
    int GetStadium() const override;
    const IMatchGameCore* GetGameCore() const override;
    bool GetBall(CameraBall& out) const override;
    bool GetFigure(int which, CameraFigure& out) const override;
    bool DescribePlayer(CPlayer* player, CameraFigure& out) const override;
    int GetAttackDirection(int team) const override;
    int GetPlacementFact(int which) const override;
    M3DXVector3 GetIncidentPos() const override;
    bool GetLegendPlayer(CameraFigure& out) override;
    bool GetTeamPlayer(int side, int slot, CameraFigure& out) const override;
    M3DXVector3 GetShotPos() const override;
    bool IsPaused() const override;
    int GetTrainingState() const override;
    int GetPeriod() const override;

private:
    CAIManager* m_pManager;
};
