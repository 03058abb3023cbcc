// The match scene: every body, texture, clip and display list a match needs besides the stadium, the
// camera and the weather; its staged loading, release and interruption reload, and the clip records.
#pragma once

#include "match/MatchServices.h"
#include "present/MatchSceneLoader.h"

#include "match/CrossPassZones.h"
#include "present/KineticGoal.h"
#include "present/PitchMarks.h"
#include "present/ReplayHighlights.h"
#include "present/ReplayRing.h"
#include "present/SceneLod.h"
#include "tuning/BodyScale.h"

#include "engine/math/Matrix.h"
#include "engine/math/RandomStream.h"
#include "engine/model/M3DXAnimation.h"

#include <cstdint>
#include <memory>

class CAIManager;
class CAudiencesManager;
class CCoachAnimManager;
class CGLImage;
class CM3DDevice2;
class CM3DTexture2;
class CM3DTextureManager;
class CM3DXDisplayList;
class CM3DXMesh;
class CM3DXSkinMesh;
class CPlayer;
class CZQCamera;
class CKitComposer;
class GL3DCamera;
struct KitLayer;
struct NewMatchInfo;

// An official on the pitch as the scene draws him, copied from the match's official each frame; before a
// match exists the scene stands its four at their kick-off places (referee, two assistants, fourth).
struct SceneOfficial {
    int enabled = 2;          // 2: on the pitch
    int type = 0;             // 0 referee, 1 and 2 assistants, 3 fourth official
    M3DXVector3 pos{};        // display units
    uint16_t facing = 0;
    int action = 0;
    int animTime = 0;
    int8_t mirror = 0;
    uint8_t savedFacingFlag = 0; // one-shot: read by the shadow pass, cleared by the draw
    uint16_t savedFacing = 0;
    int savedAction = -1;
    uint8_t visible = 0;
    M3DXVector3 screen{};
    unsigned long clip = 0;
};

// What the scene keeps per footballer beside his record: the one-shot saved facing and the hair swing.
struct ScenePlayerExtra {
    uint16_t savedFacing = 0;
    int savedAction = -1;
    uint8_t savedFacingFlag = 0;
    int hairAngle = 0;
    int hairStep = 0;
};

// Stadium contents by stadium index 0-16 (indices outside: see each). "Adverts" gates mesh G.
bool gStadiumIsNew(int stadium);
bool gStadiumHasMesh_C(int stadium);
bool gStadiumHasMesh_D(int stadium);
bool gStadiumHasMesh_E(int stadium);
bool gStadiumHasMesh_F(int stadium);
bool gStadiumHasMesh_G(int stadium);
bool gStadiumHasMesh_O(int stadium);
bool gStadiumHasMesh_P(int stadium);
bool gStadiumHasBigScreens(int stadium);
bool gStadiumHasHighestAudience(int stadium);
bool gStadiumHasAudience(int stadium);


// The stands crowd and close-up supporters as the scene's passes call them (the crowd's code
// implements it; the scene holds none until then).
class IAudience {
public:
    virtual ~IAudience() = default;
    virtual void Render() = 0;
    virtual void DrawCoachShadow() = 0;
};

// Ascending distance of two {int32 player index; int32 distance} entries.
struct PlayerSortItem {
    int32_t index;
    int32_t distance;
};
int compare(const void* a, const void* b);

class CAnimationManager final : public IMatchScene, public IMatchSceneLoader {
public:
    static constexpr int kLoadPending = static_cast<int>(0x80004005u);
    static constexpr int kPlayerActions = 314;
    static constexpr int kRefereeActions = 36;
    static constexpr int kFirstOnDemand = 129;
    static constexpr int kLastOnDemand = 236;
    static constexpr int kAskBall = 144;
    static constexpr int kPlayerMeshes = 12;
    static constexpr int kGKMeshes = 7;
    static constexpr int kBodies = 16;
    static constexpr int kHairMeshes = 3;
    static constexpr int kBenchPlaces = 7;
    static constexpr int kBenchSitAction = 137;
    // The outfield place whose shirt the bench kit takes (composed without a footballer: no number, no name).
    static constexpr int kBenchKitSlot = 10;
    static constexpr int kFlashes = 150;
    static constexpr int kShadowQuads = 272;
    static constexpr int kReplayFrames = 150;
    static constexpr int kReplayFrameBytes = 2140;
    static constexpr int kHighlights = 7;
    static constexpr int kHighlightBytes = 334449;
    static constexpr int kSnowBall = 16;
    static constexpr int kSubstitutionState = 20;

    // Builds the empty scene and both global clip tables; ai gives the set-up, teams and players
    // (may be null: a scene with no match, whose parts read defaults).
    CAnimationManager(CM3DDevice2* device, CAIManager* ai);
    ~CAnimationManager() override;
    CAnimationManager(const CAnimationManager&) = delete;
    CAnimationManager& operator=(const CAnimationManager&) = delete;

    // Loads the resident player clips; on-demand ones and 237 get empty records. Returns 0.
    int Initialize(CM3DDevice2* device, int);
    // A new officials' controller (the old one deleted) with the 36 officials' clips.
    void Initialize2(CM3DDevice2* device);
    // Binds the 22 footballers and stands them at the origin facing 0. Returns 0.
    int Initialize3(CM3DDevice2* device);
    // The nets' position (x 2.1131110191345215, or 2.1162109375 in stadium 16), both nets at rest in
    // the stadium's net colour, and the net texture.
    void Initialize4(CM3DDevice2* device);

    // The ball hit face (0 roof, 1 back, 2 side at negative z, 3 side at positive z) of the net at end
    // (0 positive x, 1 negative x); any other end or face is ignored.
    void SetNetHitPos(int end, int face, int a, int b, int c) override;
    // Steps both nets; returns the planes still moving (0-8).
    int UpdateNets();
    // The planes of both nets moving now.
    int MovingNetPlanes() const;
    // Both nets drawn in the frame's blended pass (tuning switch 456 off: nothing), stepped first when
    // update is set (live play; a replay's nets are the ring's).
    void RenderNets(bool update);
    // The texture both nets share, loaded with the other match textures and freed with them.
    void LoadNetTexture();

    // The slide furrows: this frame's sliders and the kept marks, at the match's tick count.
    void UpdateAllSlideTrace();
    void RenderAllSlideTrace();
    const CSlideTraces& SlideTraces() const { return m_SlideTraces; }
    CKineticGoal* Net(int end) { return m_pNets[end & 1].get(); }

    // IMatchSceneLoader
    void InitializePart(int part) override;
    // One step per call: kLoadPending for steps 0-7, then 0 (later calls only clear the in-half
    // highlight indicators).
    int LoadMeshAndTexture(CM3DTextureManager* textures) override;
    // Frees bodies, meshes, textures and display lists; clips, nets and replay data stay.
    void ReleaseMeshAndTex() override;
    // ReinAnimationManager, Initialize2, Initialize4.
    void Reload() override;

    void InterruptReleaseMeshAndTex() { m_nLoadStep = 1; }
    // The next loading pass starts at step 1 (keeps the replay ring).
    void ReinAnimationManager() { m_nLoadStep = 1; }
    // End of a match: every player clip freed, the officials' controller deleted.
    void ReleaseAnimationInfo();

    // The record of action a, loading an on-demand clip first and binding it to the 16 bodies. An
    // action outside 0-313 gets action 0's record (logged).
    AnimationSetInfo* GetAnimationSetInfo(int a) override;
    // The record of referee action a; outside 0-35 action 0's (logged).
    const AnimationSetInfo* GetRefereeAnimationSetInfo(int a) override;
    bool GetRefereeBodyOffset(int action, int animTime, M3DXVector3& offset) override;
    // The bench coaches' clip a (the coach pass loads it on first use); null before the coaches load.
    const AnimationSetInfo* GetCoachAnimationSetInfo(int a) override;
    // The bench coaches' pass: null before the match's bodies load.
    CCoachAnimManager* CoachAnim() const { return m_pCoachAnim.get(); }
    // The close-up fans: null in a match without them or before the match's bodies load.
    CAudiencesManager* CloseUpCrowd() const { return m_pCloseUpCrowd.get(); }
    // Per tick: the close-up fans follow their shot and play their clips.
    void UpdateCloseUpCrowd() override;
    // The fans present start manAction (the men) or womanAction (the women).
    void CloseUpCrowdReact(int manAction, int womanAction) override;
    void CloseUpCrowdGoal(bool homeScored) override;
    // Coaches drawn and coach shadow quads drawn in the last frame.
    int CoachesDrawn() const { return m_nCoachesDrawn; }
    int CoachShadowQuads() const { return m_nCoachShadowQuads; }
    // The last frame's camera flashes: drawn, left out for being nearer than the nearest depth allowed,
    // and the smallest screen depth of those drawn (INT_MAX when none was).
    int FlashesDrawn() const { return m_nFlashesDrawn; }
    int FlashesTooNear() const { return m_nFlashesTooNear; }
    int NearestFlashDepth() const { return m_nNearestFlashDepth; }
    // Frees the on-demand clips no footballer, incoming substitute or shown bench place shows.
    void UpdateAndClearAnimationSetArray();
    static bool CheckStadiumFlag(int stadium);

    // Pure rules, tested by tables.
    // ((p / 1024) + 2) * 2 / 3.
    static int FrameCount(int period) { return (period / 1024 + 2) * 2 / 3; }
    static bool IsOnDemand(int a) { return a >= kFirstOnDemand && a <= kLastOnDemand && a != kAskBall; }
    // "Texture\Texture_%03d_%c.gtx" with teamId + 1 and 'A' + kit (kit outside 0-1 reads as 0).
    static void GetPlayerStripName(int teamId, int kit, char* out, int size);
    // The ball the set-up asks for: snow turns an index with bit 0x40 into 16 (written back); the
    // ball loaded is index & 0x3F, or 0 (logged) past 16.
    static int ResolveBall(NewMatchInfo& info);
    // A crowd only in a normal match (kind 0) or a pre-match practice.
    static bool WantsAudience(int aiType, int practice) { return aiType == 0 || practice != 0; }
    static float NetX(int stadium) { return stadium == 16 ? 2.1162109375f : 2.1131110191345215f; }

    // IMatchScene.
    void SetEnvironmentMap(int) override {}
    // The live scene, in its fixed order of passes; the argument is not used. Allocates nothing.
    void RenderAll(int) override;
    // The yellow line through the offside player's place, in a free-kick replay's offside pause and on a
    // joining device; nothing outside match state 7 or without an offside player on the pitch.
    void RenderOffsideLine() override;
    int ReplayWriteSlot() const override;
    // Where the offside line stands (display x); false when none is to be drawn.
    bool OffsideLineX(int& x) const;
    int OffsideLineDraws() const { return m_nOffsideLineDraws; }
    // The arrow on the grass under the user's footballer while he aims a restart: it turns a sixteenth of
    // a turn a frame towards the held direction (at once on a reversal), shows the sprint arrow while
    // the sprint key is held, and goes when no direction is held.
    void DrawPlayerArrow(CPlayer* player);
    bool ArrowDrawn() const { return m_bArrowDrawn; }
    int ArrowDirection() const { return m_nArrowDirection; }
    // The cross zones: rebuilt from the tuning, filled for one end, and drawn translucent while the
    // cross tuning display is on (first in every frame).
    void BuildCrossPassZones();
    void FindPlayersInsideCrossPassZone(CPlayer* passer, bool end);
    // A zone's centre on the ground; the centre spot for a zone outside 0-8.
    M3DXVector3 GetZoneCenter(bool end, int zone) const {
        return zone >= 0 && zone < CCrossPassZones::kZones ? m_CrossZones.GetZoneCenter(end ? 1 : 0, zone)
                                                           : M3DXVector3(0, 0, 0);
    }
    void DebugCrossZonesDisplay();
    CCrossPassZones& CrossZones() { return m_CrossZones; }
    // The free-kick distance circle: its arc grows to a full circle over 16 frames and fades out over
    // the last 21 of its 32; shown only for a free kick with a wall. Allocates nothing.
    void EnableFreeKickCircle(const M3DXVector3& spot) override;
    void RenderFreeKickCircle() override;
    const CFreeKickCircle& FreeKickCircle() const { return m_FreeKickCircle; }
    // ---- the instant replay (SceneReplay.cpp) ----
    // One capture step: the newest frame taken from the live scene and, unless the moment is skipped,
    // a grid frame written into the ring. Allocates nothing.
    void StorageReplayInfo() override;
    void SaveReplayInfo(int matchState) override;
    // Parks the live scene and starts playback at the oldest frame, loading recorded players whose
    // line-up slot differs; EndReplay puts the live scene back exactly as it was parked.
    void StartReplay() override;
    void EndReplay() override;
    void ForwardReplayCursor() override;
    void BackwardReplayCursor();
    bool IsReplayCursorReachEnd() const override { return m_Ring.IsAtEnd(); }
    // The frame under the play index applied to the scene, then drawn in the live frame's order.
    void RenderReplayAll() override;
    // The live scene into a frame record (padding and the officials' spare bytes zero).
    void StorageReplayInfo_OneFrame(_ReplayInfo_OneFrame& out) const;
    // A frame record onto the scene; with applyLineUps the recorded players of the play slot are loaded
    // where they differ from the shown ones. Actions outside their tables read 0.
    void RecoverReplayInfo_OneFrame(const _ReplayInfo_OneFrame& in, bool applyLineUps);
    // The frame the last capture step took: the scene a two-device host sends the other device.
    const _ReplayInfo_OneFrame& NewestFrame() const { return m_NewestFrame; }
    // The other device's scene (a two-device host's) onto this one: the officials, the 22 players and
    // the ball take its drawn and world positions, facings, clips and clip times, the blend cleared.
    // Actions outside their tables read 0 and clip times wrap into their clip's period. Allocates nothing.
    void RecoverRemoteInfo_OneFrame(const _ReplayInfo_Remote& in);
    // ---- the in-half highlights (SceneHighlights.cpp) ----
    // Fills a highlight record from the scene: set-up, clock, goal label, the ring and the line-ups of its
    // oldest frame, the goal counts. A record other than the current highlight's takes that one's label.
    void SaveReplayInfo(uint8_t* buffer, bool goalHighlight);
    // A highlight record onto the scene: clock, period, goal counts, the ring (brought into range), the
    // line-ups of its first frame, the kit choices and officials; textures rebuilt when asked.
    void ApplaySavedReplay(const uint8_t* buffer, bool rebuildTextures);
    // The highlight show: the live match parked as a highlight, the next highlight applied (1) or none
    // (0, the index back at -1), and the live match back.
    void StartReplayInHalfMatch();
    int SwitchToNextReplay(bool keepTextures);
    void EndReplayInHalfMatch();
    CReplayHighlights& Highlights() { return m_Highlights; }
    const CReplayHighlights& Highlights() const { return m_Highlights; }
    // The name of a footballer's database record into 16 bytes (all zero for id 0xFFFF or none).
    static void SavePlayerName(int, int playerId, uint8_t* out);
    CReplayRing& Ring() { return m_Ring; }
    const CReplayRing& Ring() const { return m_Ring; }
    bool IsReplaying() const { return m_bReplaying; }
    int GetActionPeriod(int action) const override;
    int GetActionFrameCount(int action) const override;
    int GetActionMirror(int action) const override;
    int GetActionRotAngle(int action) const override;

    // ---- frame render ----
    static constexpr int kOfficials = 4;
    static constexpr int kShadowLights = 4;
    // The match camera and the 3-D camera the frame is seen through (not owned; null: nothing is in
    // view and the scene draws no body).
    void SetView(CZQCamera* camera, GL3DCamera* glCamera);
    // Visibility, draw order and levels of detail (replay 1 on a replay frame), then the ball's, the
    // corner flags' and (camera mode 1) the net points' visible flags.
    void SortAllPlayerWithDistance(signed char replay);
    void FollowOfficials();
    void UpdateRefereeVisibleStatus();
    void RenderReferees();
    void DrawWarmUpBodies();
    // One footballer; true when drawn. Skips a null mesh or texture slot.
    bool DrawPlayer(CPlayer* player, signed char replay);
    // The next live frame also draws an outfield footballer and a keeper once at every level as play draws
    // them (unlit, lit, lit and shiny), wherever the camera looks: a frame under the loading screen asks
    // it, so the first frame of play finds those drawing paths already compiled by the rasteriser.
    void WarmUpBodiesNextFrame() { m_bWarmUpBodies = true; }
    void DrawReferee(SceneOfficial& official);
    // The hair swing of a footballer in action (angle, step).
    static void UpdatePlayerHairRotate(int action, int& angle, int& step);
    // The blend weight for b frames left of nbFrames (1024: the new pose only).
    static int BlendWeight(int b, int nbFrames) { return 1024 + b * (-1024 / (nbFrames > 0 ? nbFrames : 1)); }
    // NIGHT_SHDW_ALPHA / 255 at night or in rain, else 1.
    float GetShadowsAlphaCoef() const;
    void PrepareBatchPlayerShadow(int side, int slot);
    void PrepareBatchRefereeShadow(SceneOfficial& official);
    void DrawBatchPlayerShadow();
    void DrawFootball(signed char lightingFlag, M3DXMatrix& scratch);
    void DrawFootBallShadow(M3DXMatrix& scratch, unsigned int size);
    void DrawFootBallDest();
    // Lights and materials around the bodies and around everything else (LIGHT_MODE 0-2).
    void BeginLightsForPlayers();
    void EndLightsForPlayers();
    void BeginLightsForOthers(signed char& flag);
    void EndLightsForOthers(signed char flag);
    // 18 (AMBIENT_REPLAY) in a replay or camera modes 6, 7, 12, 13, 15-17; else 17 (AMBIENT).
    int choosePlayerAmbient() const;
    void SetupPlayerFiltering();

    const LodBody& PlayerView(int side, int slot) const { return m_PlayerView[side & 1][slot < 0 ? 0 : slot > 10 ? 10 : slot]; }
    const PlayerSortItem& SortEntry(int i) const { return m_PlayerSortList[i < 0 ? 0 : i > 21 ? 21 : i]; }
    ScenePlayerExtra& PlayerExtra(int side, int slot) { return m_PlayerExtra[side & 1][slot < 0 ? 0 : slot > 10 ? 10 : slot]; }
    SceneOfficial& Official(int i) { return m_Officials[i & 3]; }
    int VisiblePlayers() const { return m_nVisiblePlayers; }
    int TotalPlayerFaces() const { return m_nTotalPlayerFaces; }
    // The debug statistics of the last sort: players at each level and the faces of the meshes they
    // are drawn with (the close-up level included, unlike the budget's total).
    int LodCount(int level) const { return level >= 0 && level < kLodLevels ? m_LodCounts[level] : 0; }
    int TotalPlayerFacesReal() const { return m_nTotalPlayerFacesReal; }
    int BatchQuads() const { return m_nBatchTick; }
    bool BallVisible() const { return m_bBallVisible != 0; }
    bool CornerFlagVisible(int i) const { return m_bCornerFlagVisible[i & 3] != 0; }
    bool NetPointVisible(int i) const { return m_bNetPointVisible[i & 3] != 0; }
    // Gives side (0-1) the kit every one of its players wears in place of their composed kits; the
    // scene owns it from now and frees the previous one. The tests' fixture kits.
    void SetSideKit(int side, CM3DTexture2* kit);

    // Kits. Mode 1 (team outside 0-1 or slot outside 0-10, no player): all 22 places composed again;
    // mode 2 (a place, no player): that place's; mode 3 (a player): a texture for him as if he stood at
    // (team, slot), returned through out (the caller owns it), the place's own left alone. Every mode
    // reads the side's kit colour into TeamKitColour. The bench's first place has no texture of its own
    // yet: the bench is drawn with its own code.
    void BuildPlayerTexture(int team, int slot, CPlayer* player, CM3DTexture2** out);
    // For each slot whose id differs between the two line-ups, that place's kit composed again.
    void CheckPlayerIndex(int team, const int (*oldIds)[11], const int (*newIds)[11]);
    // Exchanges two places' kit textures (slots outside 0-10 do nothing).
    void SwapPlayerTexture(int team, int slotA, int slotB);
    // The side's kit colour (0-255 red, green, blue) read from its kit picture at the last build.
    const int* TeamKitColour(int side) const { return m_TeamKitColour[side & 1]; }
    int GoalkeeperKit(int side) const { return m_GoalkeeperKit[side & 1]; }
    // The officials: their colour (0 black, 1 blue, 2 yellow) chosen apart from both kits, and each
    // official's look; the five-value exchange of a two-machine match (looks 0-3, then the colour);
    // values outside 0-2 read as look 0 and a locally chosen colour.
    void SetRefereeAppearance();
    void GetRefereeAppearance(short* five) const;
    void ApplyRefereeAppearance(const short* five);
    // A continued match's officials as it was saved with them: this match's build of the officials
    // takes them instead of drawing anew.
    void KeepRefereeAppearance(const short* five);
    // The four officials' textures composed from their colour's cloth and their looks' faces.
    void BuildRefereeTexture();
    int RefereeKitColour() const { return m_nRefereeKitColour; }
    int RefereeLook(int i) const { return m_RefereeLook[i & 3]; }
    CM3DTexture2* RefereeTexture(int i) const { return m_RefereeTexture[i & 3].get(); }
    // "flag_all.gtx" with 9 cells a row for ids below 128, else "cup_all.gtx" with 10; the cell is
    // id + 7 for 83-127, id - 128 from 128, 115 for a negative id, else id.
    static void GetFlagImageIndex(int id, char* file, int size, int& cell, int& perRow);
    // The flag's cut of its cell in the small atlas (cells 49 x 34): 46 x 31 from (x, y).
    static constexpr int kFlagCutW = 46, kFlagCutH = 31;
    static void GetFlagCut(int cell, int perRow, int& x, int& y) {
        x = cell % perRow * 49 + 2;
        y = cell / perRow * 34 + 2;
    }
    // The cell itself when its cut lies inside an atlas of w x h, else the atlas's last whole cell (the
    // last of its full rows); -1 when the atlas holds no whole cell.
    static int ClampFlagCell(int cell, int perRow, int w, int h) {
        const int columns = std::min(perRow, (w - 2 + 49 - kFlagCutW) / 49), rows = (h - 2 + 34 - kFlagCutH) / 34;
        if (perRow <= 0 || columns <= 0 || rows <= 0)
            return -1;
        if (cell >= 0 && cell % perRow < columns && cell / perRow < rows)
            return cell;
        return (rows - 1) * perRow + columns - 1;
    }
    const CM3DXDisplayList* ShadowBatch() const { return m_pShadowBatch; }
    // Pitch-side pieces drawn in the last frame (cameramen, stewards, cranes, benches, corner flags).
    int PitchSideFiguresDrawn() const { return m_nPitchSideDrawn; }
    // The pitch-side passes of RenderAll: cameramen, the two camera cranes (m is the caller's scratch
    // matrix), stewards, the benches seen whole, the four corner flags (pole, then the cloth swaying with
    // its clip). Each counts what it draws into PitchSideFiguresDrawn.
    void RenderCameraman();
    void RenderCameraBig(M3DXMatrix& m);
    void RenderSecurity();
    void DrawBenchPlayer(CPlayer*, signed char);
    // A bench seen close (outside open play or in a replay, screen depth at most 5000): the empty dugout
    // and its six substitutes seated, each with his own time of the sitting clip. False, drawing nothing,
    // when the body, the clip or the dugout is missing (the whole bench is then drawn as one model).
    bool DrawBenchClose(int bench, const M3DXVector3& at);
    void RenderCornerFlag();
    // The cup matches' flag row, given before loading: true for a cup of tournament type 0 (the stadium
    // must also be one that shows it, CheckStadiumFlag).
    void SetCupFlagRow(bool cup) { m_bCupFlagRow = cup; }
    // Loads the row when the match shows it: 32 flag textures cut from the small flag atlases (ids 0-31;
    // an id outside the atlases, or a missing atlas, draws that flag without its picture), the waving clip
    // and the flag's skinned mesh, and the 32 places of the stadium's row.
    void InitializeWorldCupFlag(CM3DTextureManager* textures);
    // The row: the clip's time steps by 600 (wrapping by the period), then each flag on its pole. Not in a
    // two-device match. Counts the flags drawn into TeamFlagsDrawn.
    void RenderWorldCupFlag();
    bool HasTeamFlagRow() const { return m_bTeamFlags; }
    int TeamFlagsDrawn() const { return m_nTeamFlagsDrawn; }
    int TeamFlagTime() const { return m_nTeamFlagTime; }
    // Camera flashes in the stands during the entrance (150) and the kick-off (100), with FLASH_LIGHTS on;
    // each at most every second frame, at a fresh place.
    void RenderFlashLight();
    // A looping clip's time after a step: past the period it wraps by subtracting the period (a period of
    // 0 or less keeps time 0), so a long step never indexes past the clip.
    static int WrapClipTime(int time, int step, int period);
    // The close-up fans' pass (the scene's own fans once loaded; a test may put its own); null: none.
    IAudience* m_pAudience = nullptr;

    // Read by tests and the frame render.
    int GetLoadStep() const { return m_nLoadStep; }
    CM3DXSkinMesh* PlayerMesh(int i) const { return m_pPlayerMesh[i]; }
    CM3DXSkinMesh* GKMesh(int i) const { return m_pGKMesh[i]; }
    CM3DXSkinMesh* RefereeMesh() const { return m_pRefereeMesh; }
    CM3DXMesh* HairMesh(int i) const { return m_pHairMesh[i]; }
    CM3DXMesh* BallMesh(int i) const { return m_pBallMesh[i]; }
    CM3DTexture2* BallTexture() const { return m_pBallTexture; }
    CM3DTexture2* KitTexture(int team, int slot) const { return m_pPlayerTextures[team][slot]; }
    // The texture the substitutes of a side are drawn in on the bench (null before the kits are built).
    CM3DTexture2* BenchKitTexture(int team) const { return m_BenchKit[team & 1].get(); }
    // The squad member a side's bench texture shows: the first one, in squad order, who plays in none of
    // the eleven places; -1 without a team or when every member plays.
    int BenchMember(int team) const;
    CM3DXAnimationController& PlayerController() { return m_PlayerAnimController; }
    CM3DXAnimationController* RefereeController() const { return m_pRefereeController; }
    const float* NetPosition() const { return m_NetPos; }
    int BenchAction(int team, int place) const { return m_BenchAction[team][place]; }
    void SetBenchShown(int team, int place, int action, bool shown) {
        m_BenchAction[team][place] = action;
        m_bBenchShown[team][place] = shown ? 1 : 0;
    }
    // The substitutes' cloth this match (1-4, drawn at loading step 1): the far bench's picture and the
    // training bib of the bench textures.
    int m_nBenchKitVariant = 0;
    // Incoming substitute during a substitution (the substitution scene sets it; null none).
    static CPlayer* s_pToUpPlayer;
    // Sets the footballer coming on and composes his own kit (his side's, his number and name), the
    // scene's one picture made at its start; null drops both.
    void SetSubstitutePlayer(CPlayer* player) override;
    // The kit the footballer coming on is drawn in (null without one).
    CM3DTexture2* SubstituteKit() const { return m_SubstituteKit.get(); }

private:
    // The frame's facts for the sort, read from the match and the cameras.
    LodFrame GatherLodFrame(bool replay) const;
    int CameraMode() const;
    int MatchState() const;
    bool IsMultiplayer() const;
    int SideTeamIndex(int side) const;
    // Appends one body's shadow quads; scale and facing given, bones from mesh.
    void AppendShadowQuads(CM3DXSkinMesh* mesh, CM3DXAnimationSet* set, int animTime, float scale, int facing,
                           const M3DXVector3& pos);
    void StandOfficials();

    // The bench coaches: created for the match's teams, placed, dressed and given their clips.
    void LoadCoaches(CM3DTextureManager* textures);
    // The close-up fans of a normal match, in the home side's kit.
    void LoadCloseUpCrowd(CM3DTextureManager* textures);
    void RenderCoaches(bool shadows);
    void LoadStep1(CM3DTextureManager* textures);
    // The kits of one side (0 or 1) for the load, a side a step: 11 places and the bench.
    void LoadKitsOfSide(int side);
    // The pictures the kits are composed from: read afresh when fresh or not read yet.
    void PrepareKitPictures(bool fresh);
    // Place (t, s)'s kit composed from the read pictures on canvas; the bench of side t likewise.
    void ComposePlace(int t, int s, uint16_t* canvas);
    void ComposeSideBench(int t, uint16_t* canvas);
    void InitializeReferee();
    void LoadStep4(CM3DTextureManager* textures);
    void LoadStep5();
    void LoadPlayerClip(int a);
    CM3DXSkinMesh* LoadSkin(const char* name, CM3DTextureManager* textures);
    CM3DXMesh* LoadMesh(const char* name, CM3DTextureManager* textures, CM3DTexture2* texture);
    CM3DTexture2* LoadTexture(const char* name);
    CM3DXDisplayList* BuildQuads(int count, unsigned long format, const void* vertices);
    void BindBodies(CM3DXAnimationSet* set);
    void Missing(const char* what);
    NewMatchInfo* SetUp() const;
    void MarkShown(const CPlayer* p, bool* marked) const;

    CM3DDevice2* m_pDevice;
    CAIManager* m_pAI;
    int m_nLoadStep = 0;

    AnimationSetInfo m_PlayerAction[kPlayerActions] = {};
    AnimationSetInfo m_RefereeAction[kRefereeActions] = {};
    CM3DXAnimationController m_PlayerAnimController;
    CM3DXAnimationController* m_pRefereeController = nullptr;

    CM3DXSkinMesh* m_pPlayerMesh[kPlayerMeshes] = {};
    CM3DXSkinMesh* m_pGKMesh[kGKMeshes] = {};
    CM3DXSkinMesh* m_pRefereeMesh = nullptr;
    CM3DXSkinMesh* m_pRefereeHighMesh = nullptr;
    CM3DXSkinMesh* m_pAssistantMesh = nullptr;
    CM3DXSkinMesh* m_pAssistantHighMesh = nullptr;
    CM3DXMesh* m_pHairMesh[kHairMeshes] = {};
    CM3DXMesh* m_pBallMesh[2] = {};
    CM3DTexture2* m_pBallTexture = nullptr;
    CM3DXMesh* m_pCameraBigMesh = nullptr;
    CM3DTexture2* m_pPlayerTextures[2][11] = {};
    CM3DTexture2* m_pSideKit[2] = {};

    CGLImage* m_pPlayerShadowImage = nullptr;
    CM3DXDisplayList* m_pPlayerShadowQuad = nullptr;
    CM3DXDisplayList* m_pShadowBatch = nullptr;
    CM3DXDisplayList* m_pBallShadowQuad = nullptr;
    CM3DTexture2* m_pBallShadowTexture = nullptr;
    CM3DXDisplayList* m_pBallDestQuad = nullptr;
    CM3DTexture2* m_pBallDestTexture = nullptr;
    CM3DXDisplayList* m_pOffsideLineQuad = nullptr;
    CM3DXDisplayList* m_pOffsidePlayerLineQuad = nullptr;
    CM3DXDisplayList* m_pPlayerIDQuad = nullptr;
    CM3DTexture2* m_pPlayerIDTexture = nullptr;
    CM3DXDisplayList* m_pDirArrowQuad = nullptr;
    CM3DTexture2* m_pDirArrowTexture = nullptr;
    CM3DXDisplayList* m_pFlashQuad = nullptr;
    CM3DTexture2* m_pFlashTexture = nullptr;
    CM3DXDisplayList* m_pSlideTraceQuad = nullptr;
    CM3DTexture2* m_pSlideTraceTexture = nullptr;
    CM3DXAnimationController* m_pSlideTraceController = nullptr;
    CM3DXSkinMesh* m_pSlideTraceMesh = nullptr;
    int m_nSlideTracePeriod = 0;
    CM3DXAnimationController* m_pCornerFlagController = nullptr;
    CM3DXSkinMesh* m_pCornerFlagSkin = nullptr;
    CM3DXMesh* m_pCornerFlagMesh = nullptr;
    int m_nCornerFlagPeriod = 0;
    CM3DXAnimationSet* m_pCornerFlagSet = nullptr;
    int m_nCornerFlagTime = 0;
    int m_nPitchSideDrawn = 0;
    bool m_bCupFlagRow = false;
    bool m_bTeamFlags = false;
    std::unique_ptr<CM3DTexture2> m_pTeamFlagTexture[32];
    M3DXVector3 m_TeamFlagPos[32];
    std::unique_ptr<CM3DXAnimationController> m_pTeamFlagController;
    std::unique_ptr<CM3DXSkinMesh> m_pTeamFlagSkin;
    CM3DXAnimationSet* m_pTeamFlagSet = nullptr;
    int m_nTeamFlagTime = 0;
    int m_nTeamFlagPeriod = 0;
    int m_nTeamFlagsDrawn = 0;
    // The pitch-side figures: loading (each model chosen from the scene's own random source, so the match's
    // numbers stay its own) and drawing at their tables. A missing model leaves its figures out.
    void BuildCameraman(CM3DTextureManager* textures);
    void BuildSecurity(CM3DTextureManager* textures);
    void BuildBench(CM3DTextureManager* textures);
    // One pitch-side model at a display-unit position, scaled and turned (turns about y); true when drawn.
    bool DrawPitchSideModel(CM3DXMesh* mesh, CM3DTexture2* texture, const M3DXVector3& pos, float scale, float turn,
                            int margin, int maxDepth);
    std::unique_ptr<CM3DTexture2> m_pPitchSideTexture;
    std::unique_ptr<CM3DXMesh> m_pCameramanMesh[3];
    std::unique_ptr<CM3DXMesh> m_pSecuritySitMesh;
    std::unique_ptr<CM3DXMesh> m_pSecurityStandMesh;
    std::unique_ptr<CM3DXMesh> m_pBenchMesh;
    std::unique_ptr<CM3DXMesh> m_pBenchPlayerMesh;
    std::unique_ptr<CM3DTexture2> m_pBenchPlayerTexture;
    int m_nCameramanIdx[14] = {};
    int m_nSecurityIdx[24] = {};
    int m_nFlashTimer[kFlashes] = {};
    M3DXVector3 m_FlashPos[kFlashes];
    Math::CRandomStream m_flashDraws;

    CPlayer* m_pPlayers[2][11] = {};
    CZQCamera* m_pCamera = nullptr;
    GL3DCamera* m_pGLCamera = nullptr;
    LodBody m_PlayerView[2][11];
    // Set for the next live frame by WarmUpBodiesNextFrame; the bodies' draw reads m_bPlayLooks.
    bool m_bWarmUpBodies = false;
    bool m_bPlayLooks = false;
    LodBody m_SubstituteView;
    ScenePlayerExtra m_PlayerExtra[2][11];
    ScenePlayerExtra m_SubstituteExtra;
    PlayerSortItem m_PlayerSortList[22] = {};
    SceneOfficial m_Officials[kOfficials];
    int m_nVisiblePlayers = 0;
    int m_nTotalPlayerFaces = 0;
    int m_LodCounts[kLodLevels] = {};
    int m_nTotalPlayerFacesReal = 0;
    int m_nBatchTick = 0;
    uint8_t m_bBallVisible = 0;
    uint8_t m_bCornerFlagVisible[4] = {};
    uint8_t m_bNetPointVisible[4] = {};
    int m_BenchAction[2][kBenchPlaces] = {};
    uint8_t m_bBenchShown[2][kBenchPlaces] = {};
    // Each bench place's time in its clip (frames), staggered so the substitutes do not move together.
    int m_BenchTime[2][kBenchPlaces] = {{0, 9, 23, 0, 5, 31, 14}, {17, 3, 28, 0, 11, 21, 7}};
    float m_NetPos[3] = {};
    // The scene owns both nets and the one texture they share.
    std::unique_ptr<CKineticGoal> m_pNets[2];
    std::unique_ptr<CM3DTexture2> m_pNetTexture;
    int m_nNetStadium = 0;
    CSlideTraces m_SlideTraces;
    CFreeKickCircle m_FreeKickCircle;
    CCrossPassZones m_CrossZones;
    void DisplayCrossPassZone(int end, int zone);
    int m_nOffsideLineDraws = 0;
    int m_nArrowDirection = -1;
    int m_nArrowFrames = 0;
    bool m_bArrowDrawn = false;
    M3DXVector3 m_FreeKickSpot{0, 0, 0};
    int m_NetReferencePoint[4][3] = {};

    // The replay: the ring, the newest and previous captures, the parked live scene, the squad index
    // each on-field place shows.
    struct ParkedPlayer {
        M3DXVector3 renderPos{}, prevRenderPos{};
        uint16_t facing = 0;
        int8_t mirror = 0;
        int8_t blendFromMirror = 0;
        int32_t action = 0, animTime = 0, blendCount = 0, blendFromTime = 0, blendFromAction = 0, blendFromAngle = 0;
    };
    void ParkLiveScene();
    void RestoreParkedScene();
    // The squad indexes of the line-up slots now, per side (line-up entries' first bytes).
    void ReadLineUps(uint8_t (&out)[2][ReplayRingBlock::kLineUpSlots]) const;
    // Loads the players of ids where they differ from the shown ones and rebuilds their kits.
    void ShowLineUps(const uint8_t (&ids)[2][ReplayRingBlock::kLineUpSlots]);
    void RenderScene(bool replay);
    CReplayRing m_Ring;
    _ReplayInfo_OneFrame m_NewestFrame{};
    _ReplayInfo_OneFrame m_PreviousFrame{};
    _ReplayInfo_OneFrame m_LiveFrame{};
    ParkedPlayer m_Parked[2][11];
    SceneOfficial m_ParkedOfficials[kOfficials];
    M3DXVector3 m_ParkedBall[3] = {};
    uint8_t m_LiveLineUps[2][ReplayRingBlock::kLineUpSlots] = {};
    int m_ShownIds[2][11] = {};
    bool m_bReplaying = false;
    CReplayHighlights m_Highlights;
    bool m_bWarnedKit[2] = {};
    bool m_bWarnedNumbers = false;
    // The pictures the kits are composed from (shared pictures, both sides' kit and goalkeeper
    // pictures), loaded when all places are composed and kept until the textures are released, so that
    // one place composed again in the middle of a match reads no file.
    struct SceneKitPictures;
    struct SceneKitPicturesDeleter {
        void operator()(SceneKitPictures* p) const;
    };
    std::unique_ptr<SceneKitPictures, SceneKitPicturesDeleter> m_pKitPictures;
    // The composed kits by place (m_pPlayerTextures points at them unless a side kit is set), the
    // officials' textures, and what the kits were composed from.
    std::unique_ptr<CM3DTexture2> m_ComposedKit[2][11];
    // The substitutes' kit of each side seen close on the bench: the side's kit without number or name
    // under the training bib of m_nBenchKitVariant.
    std::unique_ptr<CM3DTexture2> m_BenchKit[2];
    // The footballer coming on's kit while a substitution shows him.
    std::unique_ptr<CM3DTexture2> m_SubstituteKit;
    std::unique_ptr<CM3DTexture2> m_RefereeTexture[4];
    int m_TeamKitColour[2][3] = {};
    int m_GoalkeeperKit[2] = {0xFFFF, 0xFFFF};
    int m_nRefereeKitColour = 0;
    int m_RefereeLook[4] = {};
    // The officials are chosen for the match being played (a new match's first loading part clears
    // it): a reload after an interruption builds them again as they were.
    bool m_bRefereeChosen = false;
    // One place's texture composed over its side's kit pictures (kits: side kit, goalkeeper kit).
    CM3DTexture2* ComposeKit(int team, int slot, CPlayer* player, const CKitComposer& composer, const KitLayer* kits,
                             uint16_t* canvas);
    // A side's bench texture: its first substitute's skin, hair and boots under the side's kit, with no
    // number and no name, the bench cloth over it and the reference face last.
    CM3DTexture2* ComposeBenchKit(int team, const CKitComposer& composer, const KitLayer* kits, const KitLayer& cloth,
                                  uint16_t* canvas);
    // Moves each drawn keeper kit off both sides' kit colours (KitCompose::GoalkeeperKitApart), apart
    // from the other keeper's; left as drawn when a keeper kit's picture cannot be read.
    void KeepGoalkeepersApart(const bool drawn[2], int goalkeeper[2]) const;
    // Both sides' kit and goalkeeper pictures, their kit colours read into m_TeamKitColour.
    void LoadSideKits(KitLayer (*kits)[2]);
    // On-demand clips found missing this match: not looked for (nor logged) again until Initialize.
    bool m_bClipMissing[kPlayerActions] = {};
    std::unique_ptr<CCoachAnimManager> m_pCoachAnim;
    std::unique_ptr<CAudiencesManager> m_pCloseUpCrowd;
    int m_nCoachesDrawn = 0;
    int m_nCoachShadowQuads = 0;
    int m_nFlashesDrawn = 0;
    int m_nFlashesTooNear = 0;
    int m_nNearestFlashDepth = 0;
};
