// The match-playing state: loads a match over several frames, runs it frame by frame through a fixed
// order of gates (interruption reload, multiplayer loading, tuning editor, pause, period end, tick).
#pragma once

#include "app/GameState.h"
#include "app/states/CoachGestureRules.h"
#include "app/states/CommentaryRules.h"
#include "app/states/HudLayout.h"
#include "app/states/ScreenWeather.h"
#include "app/states/IntroRules.h"
#include "app/states/MatchHudRules.h"
#include "app/states/OverlayRules.h"
#include "app/states/TrainingRules.h"
#include "app/states/ReplayControls.h"
#include "engine/sprite/SpriteImageLoad.h"
#include "engine/texture/M3DTextureManager.h"
#include "match/officials/CoachInteraction.h"
#include "present/MatchPlayingState.h"
#include "present/MatchSceneLoader.h"
#include "present/PlayGround.h"

#include <memory>
#include <vector>

class ASprite;
class CGLImage;
class CFont;
class CGraphics;
class CProfile;
class CAIManager;
class CAnimationManager;
class CM3DDevice2;
class CMenu;
class CPlayer;
class CTeam;
class CTeamManager;
class CZQCamera;
struct NewMatchInfo;
struct TeamShareStatus;

class CGSMatchPlaying : public CGameState, public IMatchPlayingState {
public:
    static constexpr int kMenuPause = 1;
    static constexpr int kMenuCheat = 21;
    static constexpr int kMenuStatistics = 26;
    static constexpr int kMenuRematch = 50;
    static constexpr int kMenuConfirm = 109;
    static constexpr int kConfirmChallengeResult = 70;
    static constexpr int kMenuLoading = 128;
    // The loading steps, and which of them come off the loading screen's wait (frames of loading work
    // that the wait then goes without, so that a load keeps its length). The state steps: the set-up's
    // start, the scene's parts, the texture paths' warm-ups and the replay's sprite (both spent), the rest.
    static constexpr int kSceneParts = 4;
    static constexpr int kTextureWarmUps = 3;
    static constexpr int kReplaySpriteSteps = CSpriteImageLoad::Steps(1);
    static constexpr int kFirstWarmUpStep = 2 + kSceneParts;
    static constexpr int kFirstReplayStep = kFirstWarmUpStep + kTextureWarmUps;
    static constexpr int kStateSteps = kFirstReplayStep + kReplaySpriteSteps;
    // The texture steps: the state's own frame and the stadium's textures (both spent), the playground's start.
    static constexpr int kTextureSteps = 3;
    // The mesh step's call that loads the second side's kits (spent, when the scene has it).
    static constexpr int kSecondKitsCall = 6;
    // The other steps: the crowd's pictures, the arrow, the captions' layout, their picture's steps (its
    // texture in bands of rows; all spent), then the rest.
    static constexpr int kCaptionBands = 2;
    static constexpr int kCaptionSteps = CSpriteImageLoad::Steps(kCaptionBands);
    static constexpr int kOthersSteps = 3 + kCaptionSteps + 1;
    // The frames a whole match load takes off the wait.
    static constexpr int kSpentLoadingFrames =
        kTextureWarmUps + kReplaySpriteSteps + (kTextureSteps - 1) + 1 + (kOthersSteps - 1);
    // InitiaSound returns 0 while its counter's old value is at most this: 207 calls in all.
    static constexpr int kSoundWait = 205;
    static constexpr int kSfxPause = 379;
    static constexpr int kSfxPeriodEnd = 78;
    static constexpr int kSfxShootOut = 49;
    static constexpr int kPauseCountDownSeconds = 9;
    static constexpr int kNearPlaneClose = 196;
    static constexpr int kNearPlane = 655;
    // A corner seen from behind its spot: the eye stands among the front rows of the stands behind the
    // flag, so what lies within 1200 display units of the lens (7.5 m; the taker behind the ball is
    // 1900 away) is not drawn.
    static constexpr int kNearPlaneCorner = 1200 * 65536 / 4096;
    static constexpr int kFarPlane = 1310720;
    static constexpr int kClockPerMinute = 12000;
    static constexpr int kChallengeCount = 22;
    static constexpr int kMaxStadium = 16;
    // The reload after an interruption runs intSteps from kReloadFirst to kReloadLast.
    static constexpr int kReloadFirst = -5;
    static constexpr int kReloadLast = 9;
    static constexpr int kStadiumTextureMax = 6;

    // Takes the device, camera and simulation of the game, creates the tuning table when missing,
    // unpauses the simulation and makes the loading menu current.
    explicit CGSMatchPlaying(CGame* game);
    ~CGSMatchPlaying() override;

    bool InitiaState() override;
    bool InitiaTexture() override;
    bool InitiaMeshData() override;
    bool InitiaOthers() override;
    // Takes a frame of loading work off the loading screen's wait (while a load runs).
    void SpendLoadingWaitFrame();
    // The replay's sprite into the menu factory's slot, unless it is there (one the state steps began
    // is finished).
    void LoadReplaySprite();
    // The replay's sprite over two calls: its layout and its picture's bytes, then the picture's
    // texture, when the factory's slot is empty.
    void StepReplaySprite();
    bool InitiaMatrix() override;
    bool InitiaSound() override;
    // Writes the running match's snapshot, its brief and the continue flag into the save in one commit
    // (closing the game during a friendly). False, with one log line, when the match is still loading
    // or the save refuses them; the save then offers no match to continue.
    bool SaveMatch();
    // Puts a match continued from the save back into play: every footballer waits, the away side
    // throws in at the saved ball x on the touch line.
    void SetMatchContinueState();
    // Reads the save's snapshot and copies it into the match about to be set up. A missing, damaged
    // or out-of-range snapshot is refused with one log line: the resume is cancelled (also in the
    // save) and a fresh match is played. True when the match continues from the snapshot.
    bool LoadMatch();
    void Release() override {}
    void Update() override;
    void Render() override;

    // IMatchPlayingState.
    bool CanPauseBeShown() override;
    void DoPause() override;
    void BeginPauseCountDown() override;
    void CancelPauseCountDown() override { m_bPauseCountDown = false; }
    bool IsHalfTimeHighlights() override { return m_bHighlightsShown; }
    // Starts a replay of the ring (the interface waits for play unless the replay is automatic); a
    // second request while one runs closes it.
    void StartReplay() override;
    void SetPauseId(int id) override { m_nPauseRequester = id; }
    bool IsShowingPause() override;
    bool IsPauseCountDownRunning() override { return m_bPauseCountDown; }
    // 0 while the training panel is shown (touches on it are not play), 1 while it is folded.
    int GetTrainingPanelState() override { return m_bTrainingPanelHidden ? 1 : 0; }
    // While the lesson offer shows, the back key answers no; while the highlight show shows, it
    // presses Exit.
    bool TakeBackKey() override;
    // The pause word is the state's phase; the pause request is raised by DoPause.
    int GetPauseWord() override { return m_phase; }
    void SetPauseWord(int word) override { m_phase = word; }
    bool IsPauseRequested() override { return m_bPauseRequested; }
    void ClearPauseRequest() override { m_bPauseRequested = false; }
    // The frames the scene's replay ring holds (0: the pause menu's replay item is greyed).
    int GetHighlightCount() override;
    // The pause menu's replay item: a replay of the ring when none runs and it holds frames.
    void StartHighlightReplay() override;

    // ---- The instant replay (GSMatchReplay.cpp) ----
    // One frame of the replay controls while the simulation's replay runs.
    void UpdateReplay();
    // Whether the replay shown may be saved to the replay list: not a saved replay, not multiplayer.
    bool CanSaveShownReplay() const;
    // The play-pause panel, progress bar and handle; the highlight show's Next and Exit; the replay label.
    void RenderReplayInterface(CGraphics* g);
    CAnimationManager* ReplayScene() const;
    // The half-time highlights: started in match state 14 (straight to 13 without any), and each frame
    // of the show: the highlight advancing, Next and Exit.
    void StartHighlightShow(CTeamManager& tm);
    void UpdateHighlightShow(const ReplayTouchFrame& in);
    void EndHighlightShow(CTeamManager* tm);
    // The highlight show is on screen with its Next and Exit (no replay interface over it, no menu).
    bool HighlightShowShows() const;
    // The keys' and the gamepad's command for the show's buttons this update (HighlightReel::Command):
    // the menus' key steps, the skip key and the back key, each taken from the frame so that nothing
    // after the show acts on the same press; the focus follows the arrows.
    int TakeHighlightKeys();
    // The computer plays both sides and no second device takes part: nobody is at the controls.
    bool ComputerPlaysBoth() const;
    ReplayTouchFrame ReadReplayTouches();
    void ScrubReplay(CAnimationManager& scene, const ReplayTouchFrame& in);
    // Computes the HUD's places from the save (off-screen ones take their defaults, logged) and
    // installs them into the touch screen; true: the customisation screen can open.
    bool InitCustomUI() override;
    void SetCustomUIMode(bool on) override;

    // ---- The match talking back (GSMatchTalk.cpp) ----
    // The clock-and-score remarks of this frame (each once a match).
    void SpeakCurTimeScoreComments();
    // The caption the match requests, with its voices at frames 30 and 45; then the goal rating.
    void RenderSpeakerComments(CGraphics* g);
    void DrawComments(CGraphics* g, int caption);
    // The end-of-period verdict on the score, played; the first id chosen.
    int GetMatchResultComments();
    // The goal-rating panel while play stands for a goal and the camera celebrates it.
    void DrawGoalRating(CGraphics* g);
    // The speed control of a computer-against-computer match.
    void RenderCvCRatio(CGraphics* g);
    // The substitution board for the first record not yet shown, and its bookkeeping.
    void RenderSubstitutionInfo(CGraphics* g);
    // The throw-in tip.
    void RenderTips(CGraphics* g);
    void PlaySoundPlan(const MatchTalk::SoundPlan& plan);
    MatchTalk::CaptionFacts GatherCaptionFacts() const;
    // The squad indices of the substitution records (going off, coming on) by side and slot.
    void ReadSubstitutionRecords(int32_t records[2][11][2]) const;

    // ---- Guided training (GSMatchTraining.cpp) ----
    void UpdateTraining();
    void UpdateTrainingText();
    void RenderTrainingInterface(CGraphics* g);
    // The current lesson step (the device's drill), -1 outside training.
    int TrainingStep() const;
    void SetTrainingStep(int step);
    // The lesson is over: the achievements, then the trophy state or the training menu.
    void FinishLesson(int lesson);
    // Guided training gives way to an ordinary match from the walk-out; the settings are saved.
    void EndGuidedTraining();
    void OpenTrainingPause();
    // The first match's lesson offer (the guided lesson's welcome, "No / Yes") shows.
    bool OfferShows() const;
    // The back key while the offer shows: it answers no (true); false when no offer shows.
    bool TakeOfferBackKey();
    // The offer's answer given by the keys this update (left and right pick, confirm answers the pick,
    // back says no): the panel region it stands for, or kRegionNone.
    int TakeOfferKeys();
    // The skip key's new press (Return, Space, a gamepad's A), taken from the match: it presses the
    // lesson's next button where that shows instead of tapping the screen.
    bool TakeSkipPress();

    // ---- The coach's gestures (GSMatchCoach.cpp) ----
    // One frame of the coach-interaction moment: a gesture from a swipe or a tilt, the help pages.
    void UpdateInteraction();
    // The foul type after a protest of kind (1, 2; others change nothing).
    int ReCalcFoulType(int kind);
    int RefereeOutrage() const;
    // One drawn frame of the moment's timers, with the user's coach (none in a computer-only match).
    void AdvanceCoachInteraction();
    // The window that offers the moment while a decision keeps it open: a framed box at the lower right
    // (the landscape 240-431, 160-287 of a 480 x 320 screen) naming the protest, whose bar runs down as
    // its time passes.
    void RenderCoachWindow(CGraphics* g) const;
    // The gesture screen (the protest's instructions and the time left for it) or the help page shown,
    // with the help button and the pages' tabs.
    void RenderCoachScreen(CGraphics* g) const;

    // ---- The match screen (GSMatchHud.cpp) ----
    // The overlay of a running match: clock and score panel, added-time board, then the controls.
    void RenderMatchInfo(CGraphics* g);
    void RenderExtraTimeHint(CGraphics* g, CTeamManager* tm);
    void RenderVirtualPad(CGraphics* g);
    void RenderRadar(CGraphics* g);
    // Whether a throw-in's thrower stands on screen where the radar is drawn at px, py (its top-left).
    bool ThrowerUnderRadar(int px, int py) const;
    void RenderDefAndAttBar(CGraphics* g);
    void RenderCustomUIMenu(CGraphics* g);
    // Radar points from the players' and the ball's positions; focus may be null.
    void UpdateRadar(CPlayer* focus);
    // The bar's touches; writes the level into the user's side's mentality.
    void UpdateDefAndAttBar();
    // The customisation screen's frame: drags, then its buttons.
    void UpdateCustomUI();
    // The atlas cells of the two sides' flags (the sides' team ids; -1 for none).
    void InitTeamFlag();
    int GetTeamFlagIndex(int side) const { return m_nTeamFlagIndex[side & 1]; }
    // The user's side (input 0's team; the home side without one).
    int UserSide() const;
    // The player input 0 controls, or null; his side and line-up slot when found.
    CPlayer* ControlledPlayer(int* side = nullptr, int* slot = nullptr) const;
    // The arrow over a footballer in style (0 holds the ball, 1 without it or a receiver, 2 offside);
    // multiplayer: styles 100 and 101 mark the host's and the joining device's footballers.
    void RenderPlayerArrow(CGraphics* g, int side, int slot, int style, bool multiplayer = false);
    // The arrow over the team-mate the user's ball holder would pass to now: the offside arrow when he
    // stands offside after a pass, else the plain one.
    void RenderPlayerArrowInfo(CGraphics* g);
    void RenderPowerGauge(CGraphics* g);
    // The end-of-period board with its title and the scorers of both sides (match state 10).
    void RenderPeriodEnd(CGraphics* g, CTeamManager* tm);
    // The walk-out's television intro over the entrance shots: the stadium caption with the versus and
    // weather panels, then each side's line-up card.
    void RenderIntro(CGraphics* g, CTeamManager* tm);
    void RenderIntroLineUp(CGraphics* g, CTeamManager* tm, int team, int time);
    void RenderIntroFormation(CGraphics* g, CTeamManager* tm, int team);
    void RenderIntroCardTitle(CGraphics* g, const CTeam& side, int team, int x, int y);
    // A footballer's name tag (his side's name and flag, his number and name); null draws nothing.
    void RenderPlayerScript(CGraphics* g, CPlayer* p, CTeamManager* tm);
    // His number and name on the tag drawn by RenderTagPlate.
    void RenderTagName(CGraphics* g, const CPlayer* p, CFont* font);
    // The information box the match's comment opens over the replay of its stoppage (the scorer, the
    // footballer caught offside, the booked one with his card, the last passer), drawn while the match
    // stands at the replay's state and step; a replay's own comment draws the name tag instead.
    void RenderFocusPlayerInfo(CGraphics* g);
    void DrawFocusPlayerInfo(CGraphics* g, CTeamManager* tm);
    // The footballer a box names (null for none) and, for a booked one, his card (0 yellow, 1 red).
    CPlayer* FocusInfoSubject(MatchHud::FocusInfo::Kind kind, CTeamManager* tm, int& card) const;
    // The line under his tag with his goals or assists in this match (nothing when he has neither).
    void RenderTagStat(CGraphics* g, CPlayer* p, int side, CTeamManager* tm);
    // The tag's plate with a side's flag and name (slot -1: a coach's card); the font for the rest, null
    // when there is none.
    CFont* RenderTagPlate(CGraphics* g, int side, int slot, CTeamManager* tm);
    // A coach's card: his side's name and flag and the coach's title.
    void RenderTeamCard(CGraphics* g, int side, CTeamManager* tm);
    // The cut-scenes' name tag or team card, of the person the scene features.
    void RenderProductionValue(CGraphics* g, CTeamManager* tm);
    // The shoot-out board with both abbreviations and the kick marks (match state 9 in period 5).
    void RenderShootOutBoard(CGraphics* g, CTeamManager* tm, bool shifted);
    // One kick mark: 1 scored, -1 missed, anything else nothing.
    void RenderPenaltyScore(CGraphics* g, int result, int x, int y);
    // The anchor over a footballer from the scene's projection of this frame; false without one.
    bool GetArrowAnimInfo(int side, int slot, int& edge, int& x, int& y) const;
    // The side and line-up slot of a footballer of this match; false for one not on the pitch.
    bool FindLineUpSlot(const CPlayer* p, int& side, int& slot) const;
    // The ball holder's name over his head for the first frames he holds it, with his name called in
    // play at most every 50 frames; candidate may be null.
    void UpdateNameOnHead(CGraphics* g, CPlayer* candidate, int matchState);
    void RenderPlayerNameOnHead(CGraphics* g, const CPlayer* p);
    // The name plate of the focus footballer (the penalty taker's plate at a penalty or in the
    // shoot-out), and the plate itself at its layout place.
    void RenderPlayerName(CGraphics* g);
    void RenderPlayerName(CGraphics* g, CPlayer* p);
    void RenderPlayerInfo(CGraphics* g, CPlayer* p);

    // ---- The other device, the free-kick switch and the kicker's heart (GSMatchPeers.cpp) ----
    // Whether the simulation stands paused by the other device of a two-device match.
    bool PausedByOtherDevice() const;
    // Over the frame while the other device pauses: the picture darkened, the blinking waiting badge,
    // then the seconds its pause may still last (counted down a frame at a time) or the waiting sign.
    void RenderMultiplayerWaiting(CGraphics* g);
    // The arrows over the footballers both devices steer (not under the replay camera).
    void RenderPeerArrows(CGraphics* g);
    // Whether this device steers the set piece's kicker (always without a second device).
    bool IsLocalSetPieceKicker() const;
    // A new touch on the free-kick switch button, while the switch is offered, asks for the switch.
    void UpdateFreeKickSwitch();
    // The animation the pause sprite's player number plays (-1 none). The sprite holds 13 players;
    // the layout editor's rings and the plate's highlight (players 13-16) are played by
    // PaintPausePlayer from the state's frame counter instead.
    static int PausePlayerAnimation(int player);
    void PaintPausePlayer(ASprite* pause, CGraphics* g, int player, int x, int y);
    // The switch button's face the status names (0 or 1; other values draw nothing).
    void RenderFreekickSwitchBtn(CGraphics* g);
    // At a penalty, the kicker's heart rate sets the status's heartbeat level his aim reads; out of a
    // penalty his calming starts again.
    void UpdatePenaltyHeartbeat();
    // The player's beats a minute (at least 100) and this call's calming drop; stores the level.
    int GetPlayerHeartbeat(CPlayer* player, int& drop);

    // The lost history challenge's result: the confirmation menu (109) in mode 70 over the paused match.
    void ShowHistoryChallengeInfo();
    // The camera and the projection of the frame: near plane 196 in match state 19 and camera modes
    // 24 and 34, else 655; far plane 1310720.
    void UpdateCamera();
    // Hands the match camera's eye and target, as they stand, to the GL camera and the device's view.
    void ApplyCameraView();
    // The footballers, officials and ball: the scene's view set, then the match's own drawing.
    void DrawFootballers();
    // The frame: the loading screen while loading, else the 3-D scene (unless a full-screen menu hides
    // it) and the 2-D interface, then the pause layer.
    void RenderOnLoading();
    // In the state's warm-up steps (warmUp 0 to kTextureWarmUps - 1), makes and draws one small texture of
    // one of the match pictures' pixel formats, so that the texture and mesh steps find their drawing
    // paths made.
    void PrepareTextureDrawing(int warmUp);
    // Draws the pitch and stands (ground), the players, or both once, behind the loading screen.
    void WarmUpScenePart(bool ground, bool players);
    // The same under the play camera's fog, the players (when asked) in every way play draws them, and of
    // the pitch and stands the parts asked (CPlayGround's part bits).
    void WarmUpPlayView(bool players, unsigned groundParts);
    void RenderOnPause();
    // The 2-D interface over the drawn scene: the match screen and the pause button.
    void RenderInterface();
    // Whether the 3-D frame runs under the state word, the current menu and the match state.
    bool ShouldDrawScene() const;
    // The menus over which the scene is not drawn.
    static bool IsFullScreenMenu(int menu) {
        switch (menu) {
        case 6: case 7: case 8: case 9: case 23: case 29: case 34: case 50: case 106:
            return true;
        default:
            return false;
        }
    }
    // The background sprite's frames of a decimal digit: units 31, 22-30; tens 41, 32-40.
    static int DigitFrameUnits(int d) { return d <= 0 || d > 9 ? 31 : 21 + d; }
    static int DigitFrameTens(int d) { return d <= 0 || d > 9 ? 41 : 31 + d; }
    static constexpr int kFrameCutScene = 32;
    static constexpr int kFramePause = 17;
    static constexpr int kFramePausePressed = 216;
    // A random match for the start-up flag: random teams 0-207, stadium 0-15, fine weather, day or night.
    void InitRandomMatch();
    // The reload step of an interruption; see Update.
    void RunReloadStep();
    // A history challenge's start: period and clock of the start minute, the camera back to play,
    // then a goal kick for the user's side (restart) or a kick-off (team 0 at minutes 0 and 90, else
    // the user's side).
    void ApplyChallengeStart(int minute, bool restart, int humanSide);

    // Pure rules, tested by tables.
    // The stadium texture names of stadium (0-16) into names (at most kStadiumTextureMax); the count.
    static int StadiumTextureNames(int stadium, int weather, int dayNight, char names[][40]);
    // The rim-light slot that envmapId fills: itself in 0-5, -1 (none) outside.
    static int RimLightSlot(int envmapId) { return envmapId >= 0 && envmapId <= 5 ? envmapId : -1; }
    // The attack-and-defence level after a step left or right, within 0-4.
    static int OnItemMoveLeft(int level) { return level >= 5 ? 4 : level - 1 < 0 ? 0 : level - 1; }
    static int OnItemMoveRight(int level) { return level >= 3 ? 4 : level + 1 < 0 ? 0 : level + 1; }
    // Whether the clock has reached the regular end of its period while stoppage time is on.
    // In challenge 5 during period 2 the stoppage word becomes 36000 first.
    static bool IsExtraTime(TeamShareStatus& status, bool challenge5);
    // The period a challenge starting at minute belongs to: 1 below 45, 2 below 90, 3 below 105,
    // 4 below 120, else 5.
    static int ChallengePeriod(int minute);
    // The caption sprite's language code: EN for a language outside 0-6.
    static const char* CaptionCode(int language);
    // Draws wind and temperature for weather (0-2; another reads as fine).
    static void DrawWindTemperature(int weather, int& wind, int& temperature);
    // Brings a set-up from outside into range: weather outside 0-2 and stadium outside 0-16 become 0,
    // a challenge outside 0-21 is cancelled; one log line each. The number of fields changed.
    static int SanitiseSetUp(NewMatchInfo& info, const char* source);

    // Holds the camera's eye and look-at (display units) after its update from now on: for pictures of
    // the scene from a chosen place (matchplay's --pin-camera).
    void PinCamera(const M3DXVector3& eye, const M3DXVector3& lookAt) {
        m_bCameraPinned = true;
        m_pinEye = eye;
        m_pinLookAt = lookAt;
    }
    void UnpinCamera() { m_bCameraPinned = false; }

    // Installs the scene's loader (not owned; null: no scene).
    static void SetSceneLoader(IMatchSceneLoader* loader) { s_pSceneLoader = loader; }

    CM3DTextureManager m_textures;
    CPlayGround m_PlayGround;
    // The 2-D rain and snow over the picture, seeded at loading, moved by each running update.
    CScreenWeather m_screenWeather;
    int m_nLensDrawn = 0; // the weather layer's particles drawn in the last frame
    CM3DDevice2* m_pDevice;
    CZQCamera* m_pCamera;
    CAIManager* m_pAIManager;
    CMenu* m_pLoadingMenu = nullptr;
    ASprite* m_pArrowSprite = nullptr;
    ASprite* m_pCaptionSprite = nullptr; // the game's, kept between matches
    bool m_bCaptionsLoaded = false;       // this load read the captions (not kept from the last match)
    // The captions this load reads, the game's once their picture is in; their picture's load.
    std::unique_ptr<ASprite> m_pLoadingCaptions;
    CSpriteImageLoad m_captionImage;
    // The replay's sprite while the state steps load it, then the menu factory's; its picture's load.
    std::unique_ptr<ASprite> m_pLoadingReplay;
    CSpriteImageLoad m_replayImage;
    ASprite* m_pPadButtonSprite = nullptr;
    ASprite* m_pReplaySprite = nullptr; // the factory's slot 5, not owned

    bool m_bCameraPinned = false;
    M3DXVector3 m_pinEye{0, 0, 0}, m_pinLookAt{0, 0, 0};
    bool m_bTrainingMode = false;
    bool m_bCoachGestureDone = false;
    bool m_bCheatMenuOpen = false;
    bool m_bGestureHeld = false;
    bool m_bHighlightsShown = false;
    bool m_bHighlightsAllowed = true;
    bool m_bPauseCountDown = false;
    bool m_bPauseRequested = false;
    int m_nPauseCountDown = 0;
    int m_nPauseRequester = -1;
    int m_nMeshLoadStep = 0;
    // The step of InitiaOthers, which spreads its sprite loads over kOthersSteps frames; 0 between loads.
    int m_nOthersLoadStep = 0;
    int m_nTextureLoadStep = 0;
    int m_nStateLoadStep = 0;
    int m_nLoadingFrame = 0;
    int m_nReplayViewMode = 0;
    int m_nReplayStep = 0;       // the last replay command handled (0 none)
    uint32_t m_nMatchTimeBackup = 0; // the match clock when the highlight show started
    int m_nReplayCursor = -1;    // frames the highlight show's Next button stays pressed; -1 idle
    int m_nHighlightFocus = HighlightReel::kNext; // the show's button the keys' focus lights
    bool m_bHighlightBackKey = false; // the back key pressed Exit; the show's next update leaves
    bool m_bReplayScrub = false; // a scrub of the progress bar is under way
    CReplayTouch m_replayTouch;
    CFingerTrack m_replayFinger;
    int m_nReplayFadeStep = -1;
    int m_nWind = 0;
    MatchIntro::Window m_introWindow;
    int m_nIntroNameScroll[2] = {0, 0};
    int m_nTemperature = 0;
    int m_nTipsState = 0;
    int m_nPlayerSpeed = 0;
    int m_nTeamFlagIndex[2] = {-1, -1};
    CHudLayout m_hud;
    MatchHud::RadarFrame m_radarFrame;
    int m_ptRadarBall[2] = {};
    int m_aRadarPlayers[2][11][2] = {};
    bool m_abRadarPlayer[2][11] = {};
    int m_ptRadarControlled[2] = {};
    bool m_bRadarControlled = false;
    int m_nRadarFrames = 0;
    int m_nRadarDots = 0;          // dots the last radar drawing showed (matchplay's radar=)
    uint32_t m_nShownClock = 0;    // the clock the panel showed last (matchplay's clock=)
    bool m_bClockShown = false;
    MatchHud::BarState m_bar;
    CFingerTrack m_barFinger;
    int m_nGaugeValue = 0;
    int m_nGaugeHold = 0;
    int m_anScorerScrollHome[MatchHud::kMaxScorerLines] = {};
    int m_anScorerScrollAway[MatchHud::kMaxScorerLines] = {};
    MatchHud::ScorerLine m_scorerLines[2][MatchHud::kMaxScorerLines];
    MatchHud::GoalFact m_goalFacts[50];
    const CPlayer* m_pGaugePlayer = nullptr;
    MatchHud::NameOnHead m_nameOnHead;
    int m_nHeadX = -1, m_nHeadY = -1; // where the name over the head was drawn this frame (-1 none)
    int m_anNameScroll[2] = {};      // the plate's name marquee, by the side's attack direction
    const CPlayer* m_pPlatePlayer = nullptr; // whose plate was drawn this frame (matchplay's plate=)
    // The information box waiting for its replay (kind None: none), whether it has been drawn, whom it
    // names and his card (-1 none); whether it was drawn this frame.
    MatchHud::FocusInfo m_focusInfo;
    bool m_bFocusInfoShown = false;
    CPlayer* m_pFocusInfoPlayer = nullptr;
    int m_nFocusInfoCard = -1;
    bool m_bFocusInfoDrawn = false;
    // Over whom the receiver's arrow was drawn this frame and its style (matchplay's receiver=).
    const CPlayer* m_pArrowReceiver = nullptr;
    int m_nArrowReceiverStyle = -1;
    int m_nArrowReceiverX = 0, m_nArrowReceiverY = 0; // his anchor point
    bool m_bSwitchShown = false;  // the free-kick switch button was drawn this frame
    bool m_bWaitingShown = false; // the other device's waiting overlay was drawn this frame
    // What the intro and the cut-scenes drew this frame (matchplay's intro= and tag=): the intro's
    // card and its side; the name tag's side and slot (slot -1: a coach's team card; side -1 none).
    MatchIntro::Card m_introShown = MatchIntro::Card::None;
    int m_nIntroShownTeam = 0;
    bool m_bIntroCheered = false; // the away side's featured card was up last frame (its cheer given)
    int m_nTagSide = -1, m_nTagSlot = -1;
    CFingerTrack m_editorFinger;
    bool m_bAddedTimeSpoken = false;
    std::vector<int> m_addedTimeSpeech = std::vector<int>(3, 0); // the announcement's three clips
    bool m_bTimeCommentSpoken[7] = {};
    int m_nSpeakerCaption = -1;    // the caption shown, -1 none
    int m_nCaptionFrame = 0;       // frames the caption has been drawn
    MatchOverlay::RatingShow m_ratingShow;
    int m_nShownRating = 0;        // tenths the rating panel showed this frame, 0 none (matchplay's rating=)
    int m_anSubstNameScroll[2] = {};
    int m_nBoardTimer = 0;         // simulation ticks of the substitution board, 0 while none shows
    bool m_bTrainingPanelHidden = false;
    int m_nTrainingTextId = TrainingPanel::kNoText;
    int m_nTrainingTextShown = -1; // the panel's text id once a step changed it; none before
    bool m_bTrainingTaskDone[TrainingPanel::kSteps] = {};
    int m_nTrainingBlink = 0;      // drawn frames of the panel (the next button blinks)
    int m_nOfferFocus = 1;         // the lesson offer's picked answer: 0 no, 1 yes
    bool m_bOfferBackKey = false;  // the back key said no to the offer; the next update answers
    CoachProtest::CDrag m_coachDrag;
    // The coach-interaction moment's counters, screens and chosen gesture: a decision opens its mode,
    // a touch on its window its gesture screen (both in the match core), which reads the gesture here.
    CCoachInteractionManager m_coachInteraction;
    // The referee's outrage (0-99) before the last protest; the outrage and the foul type after it are
    // the match set-up's, the gesture the coach plays the interaction's.
    int m_nLastRefereeOutrage = 0;
    // Simulation updates run by this state's Update (the matchplay tool's ticks field).
    int m_nTicks = 0;
    // The ball's place in the snapshot a continued match was loaded from (world units).
    int32_t m_savedBall[3] = {};

    // The loading progress the loading menu shows, 0-100.
    int LoadingProgress() const;
    // The hidden test gesture: a running match pauses and shows the in-match test menu (21).
    void OpenTestMenu();
    // The gesture itself, once hidden sequence 0 is entered: a new touch in the top-right corner
    // (landscape x above 450, y at most 29) opens the test menu; the next one, after a button has
    // resumed the match, only closes the gesture. True when it opened the menu.
    bool UpdateCheat();
    // Whether a pointer position (the touchpad's portrait coordinates) is in the gesture's corner.
    static bool IsTestGestureTouch(int x, int y);
    static constexpr int kGestureLeft = 450;
    static constexpr int kGestureBottom = 29;

private:
    // The stadium's fixed cameras of the scripted shots, read at the first loading step.
    void LoadEntranceCameras();
    void OpenPeriodEndMenu();
    void UpdateRunning();
    void FreeSprites();
    // The captions read by this load become the game's once their picture is made.
    void KeepLoadedCaptions();
    void ChangeMenu(int id, int focus);
    int MatchState() const;
    int CameraMode() const;
    NewMatchInfo* SetUp() const;

    void Render3DFrame(CProfile* profile);
    // A paused match's picture does not change: the first paused frame's scene and interface are kept
    // (KeepPausePicture, after the frame is drawn) and shown again under the menus (DrawPausePicture,
    // false when there is nothing to show) until the pause ends, its menu changes or the view resizes.
    bool DrawPausePicture();
    void KeepPausePicture();
    void RenderHUDPasses(CGraphics* g);
    // The weather layer: drops on the lens outside the play camera and heavy rain streaks in it, or the
    // snow flakes, see-through over the picture.
    void RenderScreenWeather(CGraphics* g);
    // Whether sprite holds frame (a missing sprite or frame draws nothing).
    static bool HasFrame(const ASprite* sprite, int frame);

    static IMatchSceneLoader* s_pSceneLoader;

    // The paused picture (bottom rows of a square texture, rows bottom-up as the frame buffer holds
    // them), the menu it was taken under and the view's size then; none while the match runs.
    std::unique_ptr<CGLImage> m_pPausePicture;
    int m_nPausePictureMenu = -1;
    int m_nPausePictureWidth = 0, m_nPausePictureHeight = 0;
};

// Step counters the state keeps across its objects: the sound step's wait counter and the help flag
// the loading menu reads.
extern int nCount;
// Whether the match draws its 2-D interface (1 at start).
extern unsigned char g_bShowInterface;
extern bool isHelp;
