// The match camera director: shot modes with their eight-deep stack, play styles, the play view, cut-aways
// and the view matrix. Created once by CGame; the simulation switches shots through IMatchCamera.
#pragma once

#include "engine/math/Matrix.h"
#include "engine/math/Vector.h"
#include "match/MatchServices.h"
#include "present/CameraMatch.h"
#include "present/NearByPlayerSort.h"

class CPlayer;
class CStream;

// The match-playing state calls UpdateCamera once a frame, then reads the view matrix, eye and look-at.
class CZQCamera final : public IMatchCamera {
public:
    static constexpr int kSideView = 8;       // play style behind the user's side
    static constexpr int kTouchLineView = 9;  // play style from the touch line
    static constexpr int kStackSize = 8;
    static constexpr int kFovNarrow = 519294; // 16.16: mode 14
    static constexpr int kFovNormal = 851968; // 16.16: every other mode
    static constexpr int kFixedCameras = 16;

    // Every member cleared, play style 10 (none chosen yet), mode 1 with the stack [1]. No match is
    // attached, so the constructor's request for style 4 is ignored.
    CZQCamera();
    ~CZQCamera() override = default;
    CZQCamera(const CZQCamera&) = delete;
    CZQCamera& operator=(const CZQCamera&) = delete;

    // The match to film: an AI manager (read through the built-in adapter), or any ICameraMatch
    // (stand-ins; not owned, outlives its use). Null detaches: the play style can no longer change and
    // the view keeps its focus.
    void AttachAIManager(CAIManager* manager);
    void SetMatch(ICameraMatch* match) { m_pMatch = match; }
    ICameraMatch* GetMatch() const { return m_pMatch; }
    // The user's side and the 3-D camera; not owned; null falls back to CTRL_TEAM_GAMEPLAY().
    void SetHost(ICameraHost* host) { m_pHost = host; }

    // ---- frame ----
    // Once a frame: the focus update for the mode, then the view.
    void UpdateCamera();
    // The view of eye and look-at (display units / 4096 as floats, up (0, 1, 0)).
    M3DXMatrix GetViewMatrix() const;
    // Eye and look-at in world units (display units times 16).
    M3DXVector3 GetEyePos() const { return {m_eye.x * 16, m_eye.y * 16, m_eye.z * 16}; }
    M3DXVector3 GetLookAtPos() const { return {m_lookAt.x * 16, m_lookAt.y * 16, m_lookAt.z * 16}; }

    // ---- modes (IMatchCamera) ----
    int GetCameraMode() const override { return m_mode; }
    int GetPreviousMode() const { return m_prevMode; }
    int GetStackDepth() const { return m_modeDepth; }
    int GetStackEntry(int i) const { return i >= 0 && i < kStackSize ? m_modeStack[i] : 0; }
    // Nothing when mode is current; else lighting sets swapped, field of view set, view updated.
    void SetCameraMode(int mode);
    // Writes mode at the depth, switches to it, deepens; a ninth push is logged and ignored.
    void PushCameraMode(int mode) override;
    // Back to the shot beneath; an empty stack falls back to mode 1 at depth 0.
    void PopCameraMode() override;
    // Depth 0, every entry 0, then mode 1 pushed; the argument is not used.
    void ResetCameraModeStack(int mode) override;
    // Nothing when mode and variant are current; else variant stored, focus updated, mode pushed.
    void SetSpecialCameraMode(int mode, int variant) override;
    // The replay shot (0-25; another reads as 0): the orbit loaded from the play style, and for the
    // close-ups 18 and 19 a random variant 0-3.
    void SetReplayCameraMode(int mode) override;
    int GetReplayCameraMode() const { return m_replayMode; }
    int GetReplayVariant() const { return m_replayVariant; }
    void SetReplayVariant(int variant) { m_replayVariant = variant & 3; }

    // ---- replay focus ----
    // Side 0, slot 11: the ball.
    void SetReplayFocus() {
        m_replayFocusSide = 0;
        m_replayFocusSlot = 11;
        m_replayFocusChosen = 0;
    }
    void SetReplayFocusChosen(bool chosen) { m_replayFocusChosen = chosen ? 1 : 0; }
    void GetReplayFocusInfo(int& side, int& slot) const {
        side = m_replayFocusSide;
        slot = m_replayFocusSlot;
    }
    // Steps through slots 0-10 of both sides and the ball (slot 11); in training side 1 offers slot 0 only.
    void SwitchReplayFocus(bool forward);

    // The cut-away shots (random variants from Math::Random).
    void SetFoulCoachMode(bool referee) override;
    void SetOffsideMode(bool assistant) override;
    void SetGoalKickMode() override;
    void SetFreeKickMode() override;
    void SetCornerMode() override;
    void SetSubstitutionMode() override;
    // Puts back the focus found before the call and sets the card-shot flag.
    void SetCardMode() override;
    void SetInjuryMode() override;
    void SetOutPitchMode() override;
    void SetCoachPrepareMode() override;
    void SetRepositionMode() override;
    void SetInterRaiseCardMode() override;
    void SetCoachInteractionMode() override;
    void SetRefereeRaiseCardMode() override;
    // ---- scripted shots ----
    // The throw-in from behind the thrower (mode 5); the thrower outlives the shot.
    void SetThrowInMode(CPlayer* thrower) override;
    // The set piece from behind the spot (mode 4): spot in world units, the caller's kick direction read
    // every frame (it outlives the shot), the shot variant.
    void SetPlacementMode(const M3DXVector3& spot, const int* angle, int variant) override;
    // The goal celebration's step 0-31 (mode 10, pushed again by every step).
    void SetCeleberateMode(int step) override;
    // Half time and full time: step 0 (or any step outside 1-7) pushes mode 8 or 9 with a random shot;
    // steps 1-7 switch to the fixed camera of the step inside it.
    void SetHalfMatchMode(int step) override;
    void SetEndMatchMode(int step) override;
    // The walk-out: shots 0-5, steps 6-40 on the stadium's fixed cameras (mode 2).
    void SetEntranceMode(int shot) override;
    void SetEntranceStep(int step);
    // The walk-out step last given to SetEntranceMode (0 before any).
    int GetEntranceStep() const { return m_entranceStep; }
    // The walk-out's two shot selectors (tests and tools set them before a shot's frames).
    void SetWalkOutSelectors(int a, int b) {
        m_walkOutA = a;
        m_walkOutB = b;
    }
    // The shot step: the walk-out's turn angle, the celebration's step, the half-time extra turn.
    int GetShotStep() const { return m_shotStep; }
    // The receiver chooser of the set pieces, seen along this camera's view.
    CNearByPlayerSort& GetNearBySort() { return m_nearBySort; }
    // The view direction of the set-piece shots (length 4096).
    const M3DXVector3& GetViewDirection() const { return m_viewDir; }
    // The close-ups of modes 31 and 32 follow this player (the thrower, the goalkeeper).
    void SetFeaturedPlayer(CPlayer* player) override { m_pFeatured = player; }
    CPlayer* GetFeaturedPlayer() const { return m_pFeatured; }
    // The walk-out's featured close-up follows this footballer, the one whose name tag the intro shows,
    // until the next walk-out step; null: the match's own (the home side's front man).
    void SetCeremonyFeatured(CPlayer* player) { m_pCeremonyFeatured = player; }
    void SetFocusHold(bool hold) override { m_focusHold = hold ? 1 : 0; }

    // ---- play style ----
    // Ignored while no match is attached or a replay runs. A style outside 0-10 counts as 0.
    void SetCameraPlayMode(int style) override;
    int GetCameraPlayMode() const override { return m_playStyle; }
    // The style's orbit plus the three tunables.
    void GetPlayCameraParameters(int& distance, int& elevation, int& azimuth) const;

    // ---- set pieces ----
    void SaveStatus() override;
    void ResumeStatus() override;
    void ResetStatus() override;

    // ---- fixed cameras ----
    // The CAMERA_ID of the current shot (16 when the shot has none).
    int GetCameraPos() const;
    // Copies record id into eye and target; id outside 0-15 names no record and leaves both unchanged.
    void GetCameraPosByCameraID(int id, M3DXVector3& eye, M3DXVector3& target) const;
    void GetEntranceCameraPos(int step, M3DXVector3& eye, M3DXVector3& target) const;
    // Record id (0-15) of the stadium's fixed cameras: eye x, y, z, target x, y, z.
    void SetFixedCamera(int id, const short record[6]);
    // The stadium's 16 fixed cameras from "CameraLayout_Entrance.bin" in the packs (a stadium outside
    // 0-15 reads record 0). A short or missing file leaves its unread cameras looking at the centre
    // spot from the main stand, logged once.
    void LoadEntranceCameraPos(int stadium);
    // The same from a layout already in a stream (the whole file: 16 records of 192 bytes).
    void LoadEntranceCameraPos(CStream& layout, int stadium);

    // ---- what the tests and the tools read ----
    const M3DXVector3& GetFocus() const { return m_focus; }
    const M3DXVector3& GetFocusCursor() const { return m_focusCursor; }
    int GetSidewaysShift() const { return m_sideShift; }
    int GetFrameCounter() const { return m_frameCounter; }
    int GetShotVariant() const { return m_shotVariant; }
    // Replaces the random shot variant of the shot just set (tools and tests).
    void SetShotVariant(int variant) { m_shotVariant = variant; }
    int GetFovDelta() const { return m_fovDelta; }
    bool IsCardShot() const { return m_cardShot != 0; }
    // The field of view the camera last set (16.16).
    int GetFov() const { return m_fov; }
    // Places the focus, the cursor and the look-at (tests).
    void SetFocus(const M3DXVector3& focus) { m_focus = focus; }
    void SetFocusCursor(const M3DXVector3& cursor) { m_focusCursor = cursor; }

    // Read and written by the key pad's remap and the stadium preview.
    int m_playStyle = 10;
    int m_orbitDistance = 0;
    int m_orbitElevation = 0;
    int m_orbitAzimuth = 0;
    M3DXVector3 m_eye{0, 0, 0};    // display units
    M3DXVector3 m_lookAt{0, 0, 0}; // display units

private:
    void GenerateViewMatrix();
    void GetFocusPos();
    void PlayFocus();
    void ReplayFocus();
    // The replay shot of the frame (mode 11).
    void UpdateReplayCamera();
    void ReplayFreeOrbit();
    // Shots 23 and 24: the eye 1.3125 view units from P away from E, no further out than E.
    void ReplayEyeToward(const float P[3], const float E[3], M3DXVector3& lastPos, M3DXVector3& lastFocus);
    void CalibrateFocusPos();
    void GetLookAtPosByFocusPos();
    void AddXDisplaceToLookAtPos();
    bool IsLongPassInProgress() const;
    void PlayView();
    void KickOffZoom();
    void CutAwayView(int mode);
    void RepositionView();
    // A shot without its figure keeps the eye and the look-at the frame started with.
    void KeepFrame() { m_lookAt = m_frameLookAt; }
    void ResetPlacementMode();
    void ResetThrowInMode();
    // The scripted shots' frames.
    void UpdateEntranceCamera();
    void UpdateEntranceCameraByStep(int step);
    void UpdateHalfMatchMode();
    void UpdateEndMatchMode();
    void UpdateHalfEndCamera(int step);
    void UpdateCeleberateMode(int step);
    void PlacementView();
    void ThrowInView();
    void SetHalfEndMode(int step, int mode);
    // The opening of the half-time and full-time shots (shot variant 0, 1 or 2).
    void HalfEndOpening();
    // The orbit of the half-time and full-time shots at angle a.
    void HalfEndOrbit(int a);
    // The eye turned about the focus by a 16-bit angle.
    void TurnEyeAboutFocus(int angle);
    // The close-up of the walk-out and half-time featured player; false without him.
    bool FeaturedCloseUp();
    // The look-at 4096 + CAMERA_VIEWDISTANCE along the line from the eye toward the focus turned by angle.
    void LookAlongTurnedLine(int angle);
    int UserSide() const;
    bool Figure(int which, CameraFigure& out) const;
    bool Featured(CameraFigure& out) const;
    void Orbit1(int d, int e, int a);
    void Orbit2(int d, int e, int a);
    void SetFov(int fov);
    void DecayShift();
    int FrameMs() const;

    ICameraMatch* m_pMatch = nullptr;
    ICameraHost* m_pHost = nullptr;
    CAIManagerCameraMatch m_aiMatch;

    M3DXVector3 m_placementSpot{0, 0, 0};
    CPlayer* m_pFeatured = nullptr;
    CPlayer* m_pCeremonyFeatured = nullptr;
    const int* m_pPlacementAngle = nullptr;
    M3DXVector3 m_placementFacing{0, 0, 0};
    M3DXVector3 m_viewDir{0, 0, 0};
    M3DXVector3 m_prevFocus{0, 0, 0};
    M3DXVector3 m_anchor{0, 0, 0};
    int m_focusStep = 0;
    int m_mode = 1;
    int m_prevMode = 1;
    signed char m_cardShot = 0;
    int m_fovDelta = 0;
    int m_replayVariant = 0;
    int m_replayMode = 0;
    int m_sideShift = 0;
    M3DXVector3 m_focus{0, 0, 0};
    M3DXVector3 m_focusCursor{0, 0, 0};
    M3DXVector3 m_frameLookAt{0, 0, 0};
    signed char m_focusHold = 0;
    int m_shotVariant = 0;
    int m_frameCounter = 0;
    int m_shotStep = 0;
    int m_halfEndStep = 0;
    int m_modeDepth = 0;
    int m_modeStack[kStackSize] = {};
    int m_walkOutA = 0;
    int m_walkOutB = 0;
    struct Saved {
        M3DXVector3 lookAt{0, 0, 0}, cursor{0, 0, 0}, anchor{0, 0, 0}, prevFocus{0, 0, 0}, eye{0, 0, 0},
            focus{0, 0, 0}, viewDir{0, 0, 0};
        int focusStep = 0, walkOutA = 0, walkOutB = 0;
    } m_saved;
    short m_fixedCameras[kFixedCameras][6] = {};
    signed char m_replayFocusChosen = 0;
    int m_replayFocusSlot = 11;
    int m_replayFocusSide = 0;
    // The replay shots' previous look-at and eye, so that a shot can refuse a frame that swings the view
    // to the wrong side: shot 20's look-at, 21's look-at and eye, 23's and 24's eye and look-at, 25's look-at.
    M3DXVector3 m_last20Focus{0, 0, 0};
    M3DXVector3 m_last21Focus{0, 0, 0}, m_last21Pos{0, 0, 0};
    M3DXVector3 m_last23Pos{0, 0, 0}, m_last23Focus{0, 0, 0};
    M3DXVector3 m_last24Pos{0, 0, 0}, m_last24Focus{0, 0, 0};
    M3DXVector3 m_last25Focus{0, 0, 0};

    // Milliseconds since the long-pass look-ahead began, and the substitution shot's extra eye height.
    int m_longPassMs = 0;
    int m_camHighEye = 0;
    int m_fov = kFovNormal;
    // Only the frame update advances the shots' frame counters; a mode change's view update does not.
    bool m_inFrame = false;
    // The scripted shots: the walk-out step last given, the celebration's circling angle, the set
    // piece's eye and look-at heights (kept by states the shot does not frame).
    int m_entranceStep = 0;
    int m_celebrateRot = -2048;
    int m_placementEyeHeight = 0;
    int m_placementLookHeight = 0;
    // A layout shorter than its 16 records is logged once.
    bool m_loggedShortLayout = false;
    CNearByPlayerSort m_nearBySort;
};
