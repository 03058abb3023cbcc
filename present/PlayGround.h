// The stadium scene: everything of a match that does not move with the play (stadium parts with their
// lightmap, the ground with its grass tile, the pitch markings, sky box, fog, advert boards and goal cage),
// loaded once and drawn in three passes. Embedded in the match-playing state and the stadium preview.
#pragma once

#include "data/RulerRecords.h"
#include "engine/device/M3DXDisplayList.h"
#include "engine/model/M3DXMesh.h"
#include "present/CrowdRules.h"
#include "present/StadiumRules.h"
#include "present/WeatherCaster.h"

#include <memory>

class CIndexedImage;
class CM3DDevice2;
class CM3DTexture2;
class CM3DTextureManager;
class CZQCamera;

// Weather and time of day of a match; the weather values are the competitions' own (WEATHER_TYPE).
using WEATHERPARTIAL_TYPE = WEATHER_TYPE;
enum DAYNIGHT_TYPE { DAYNIGHT_DAY = 0, DAYNIGHT_NIGHT = 1 };

class CFireworksManager;
class CPlayGround {
public:
    static constexpr int kStadiumCount = StadiumRules::kStadiumCount;
    // Stadium parts in load order after A: D, E, F, O, P, C.
    enum Part { kPartA, kPartD, kPartE, kPartF, kPartO, kPartP, kPartC, kPartCount };
    // Lightmap UV arrays: parts A, D, E, C and B.
    enum LightmapSlot { kLmA, kLmD, kLmE, kLmC, kLmB, kLmCount };

    // An empty scene: no mesh, no texture, sky angle 0.
    CPlayGround();
    virtual ~CPlayGround();
    CPlayGround(const CPlayGround&) = delete;
    CPlayGround& operator=(const CPlayGround&) = delete;

    // Loads stadium stadium (0 to 16; others take the grass tile of stadium 0 and no parts) in weather
    // (3 counts as snow, outside 0-3 as fine) at time of day (above 1 counts as night, below 0 as day):
    // the grass tile, the stadium's parts with their lightmap UVs and lightmap (or the old-style
    // stadium's one mesh and the goal cage), the sky, the advert boards and the pitch lines. Meshes bind
    // their materials through textures. A part whose file is missing or refused is left out with one log
    // line naming it; a missing "_LM" companion draws that part unlit. Called once.
    void Initialize(CM3DDevice2* device, CZQCamera* camera, CM3DTextureManager* textures, int stadium,
                    int weather, int dayNight);
    // The frame's length in milliseconds and whether a replay plays, given by the owner before it draws.
    void SetFrame(int frameMs, bool replay) {
        m_iFrameMs = frameMs;
        m_bReplay = replay;
    }
    // The first pass: sky box, fog, the ground with its lightmap, the pitch markings, then the stadium.
    // Draws nothing before Initialize or without a GL context. The argument is not used.
    void DrawPlayGround(bool);
    // The second pass: the advert boards' scroll and the old stadiums' goal cages. The argument is not used.
    void DrawPlayGround_Step3(bool);
    // The third pass, after the figures: the weather particles.
    void DrawPlayGround_Step2();
    // Whether the match is a cup that throws confetti on a fine day; given before Initialize.
    void SetConfettiCup(bool cup) { m_bConfettiCup = cup; }
    // The weather caster; null for a fine day without confetti.
    CWeatherCaster* WeatherCaster() const { return m_pWeatherCaster.get(); }
    // The crowd's three textures (0 home, 1 away, 2 neutral) from "Audience_Palette.gtx" with the two kit
    // colours (0-255 red, green, blue; null reads as black) when the crowd wears team colours (tuning
    // MULTIPLE_COLORS), else texture 0 alone in the one crowd colour. Each index is built once per match; a
    // missing palette picture, or one that is not a square power of two, leaves the crowd out (logged once).
    // Textures of an earlier call are replaced.
    void BuildAudienceTextures(const int* homeKit, const int* awayKit);
    // Texture index (0-2) in colour (5-bit components) from the palette picture (its first palette and
    // indices); the full level and every smaller one down to 1 x 1 from opaque texels only.
    void BuildAudienceTexture(int index, int r, int g, int b, const CIndexedImage* picture);
    // The animated slots' cards trimmed, frame by frame, to the opaque texels of the crowd picture.
    void TrimAudienceCards(const CIndexedImage* picture);
    // The giant screens' picture: "giantscreen.gtx" with each side's flag (team ids, home first) and short
    // name, and the screen mesh; called once the teams are known (again after a reload). Nothing is built
    // with GIANT_SCREEN off or in a stadium without screens; a missing mesh or a picture not 256 x 256
    // leaves the screens out, logged once.
    void BuildGiantScreen(const int team[2], const char* const name[2]);
    // The score and the match clock (12000 a minute) the screens show, given by the owner before it draws.
    void SetScoreboard(int homeGoals, int awayGoals, uint32_t clock, int period) {
        m_board = {homeGoals, awayGoals, clock, period};
    }
    // Giant screens drawn in the last frame (0-2).
    int LastGiantScreens() const { return m_nGiantScreensDrawn; }
    // The screens' mesh as the last frame drew it (its digit quads rewritten); null when none was built.
    const CM3DXMesh* GiantScreenMesh() const { return m_pGiantScreenMesh.get(); }
    // 1 or 4: the crowd levels the frame draws (also read by the giant screens).
    int getAudienceNbLevelsToDraw() const;
    // Crowd groups drawn in the last frame (a group is one colour and animation of one crowd mesh).
    int LastCrowdGroups() const { return m_nCrowdGroupsDrawn; }
    // Triangles of a slot's group (slots 0-4 J-N, groups 0-2 home, away, neutral).
    int CrowdTriangles(int slot, int group) const;
    // The match state and camera mode the crowd reads for its levels, given by the owner before it draws.
    void SetMatchFacts(int matchState, int cameraMode) {
        m_iMatchState = matchState;
        m_iCameraMode = cameraMode;
    }

    // The walk-out's fireworks: made while the match loads, launched by the first update and moved on a
    // frame by the match state while the walk-out's early steps run (the state checks, as FireworksShown
    // does with the facts given), drawn in the third pass while FireworksShown.
    void InitFireworks();
    void UpdateFireworks();
    // True while the walk-out shows them: match state 15 and the camera's walk-out step 15 or less.
    bool FireworksShown() const;
    const CFireworksManager* Fireworks() const { return m_pFireworks.get(); }

    // Replaces the grass tile by "pvr\BGTile_N.pvr" (the tuning editor's ground texture); the old tile
    // is freed only once the new one loaded, so the ground always draws a live texture.
    void SetGroundTile(int tile);
    // The ground's tiling step: the ground keeps the UVs it was loaded with.
    void SetupTiling();

    // How many meshes of the scene loaded (ground, parts, crowd, adverts, sky box, lines, cage).
    int LoadedMeshCount() const;
    // The fog set of the last frame drawn.
    StadiumRules::FogSet LastFog() const { return m_eLastFog; }
    // Fogs the frame as camera mode mode would be fogged, whatever the camera's own mode (-1: the camera's,
    // as always outside the loading warm-up, which draws the play view's fog under the walk-out's camera).
    void SetFogAsCameraMode(int mode) { m_nFogCameraMode = mode; }
    // True when the camera's eye is above 10000 display units (62.5 m).
    bool camIsAboveRoof() const;

    int m_iStadium = 0;
    int m_eWeather = WEATHER_FINE;
    int m_eDayNight = DAYNIGHT_DAY;
    int m_iSkyAngle = 0;
    StadiumRules::AdvertClock m_advClock;

    // The pitch outline lists, each a line strip, and their merge.
    CM3DXDisplayList m_dlPitchLines[StadiumRules::kOutlineLists];
    CM3DXDisplayList m_dlPitchLinesBatch;

    // The crowd's pass of DrawPlayGround (before the stadium parts): the slots the frame's levels and camera
    // ask for, each group with its texture and animation frame.
    void DrawAudience();

private:
    void BuildAudienceTriGroups();
    void DrawAudienceMesh(int slot, int minFilter, bool still);
    void BuildCoachLine();
    void RenderCoachLine();
    bool LoadMesh(CM3DXMesh& mesh, const char* path, CM3DTexture2* texture);
    // The "_LM" companion's UVs of a part's mesh file; null when missing.
    std::unique_ptr<float[]> LoadLightmapUVs(const char* meshPath, const CM3DXMesh& part);
    static std::unique_ptr<CM3DTexture2> LoadTexture(const char* path, bool mipMaps);
    void BuildPlayGroundLine();
    void SetupFog();
    void DrawSkyBox();
    // The sky box of a new stadium, once the ground and the solid stands are drawn; nothing when it is
    // not waiting to be drawn this frame.
    void DrawSkyBehind();
    void DrawGroundWithLightMap();
    void DrawPGLines();
    void DrawStadium();
    void DrawStadiumOld();
    // The two giant screens at the end of the second pass: their digit cells set from the scoreboard,
    // drawn while the crowd is drawn at more than one level or the camera is above the roof.
    void DrawGiantScreen();
    void DrawLit(CM3DXMesh& mesh, LightmapSlot slot);
    bool NeedToDrawRoof() const;
    bool NeedToDrawSpots() const;

    CM3DDevice2* m_pDevice = nullptr;
    CZQCamera* m_pCamera = nullptr;
    CM3DTextureManager* m_pTextureManager = nullptr;
    bool m_bNew = false;
    int m_iFrameMs = 0;
    bool m_bReplay = false;
    bool m_bConfettiCup = false;
    std::unique_ptr<CWeatherCaster> m_pWeatherCaster;
    std::unique_ptr<CFireworksManager> m_pFireworks;
    StadiumRules::FogSet m_eLastFog = StadiumRules::FogSet::Off;
    // Whether the last fog set left GL's fog on (a set whose fog changes nothing leaves it off).
    bool m_bFogOn = false;
    int m_nFogCameraMode = -1;
    // The sky waits for the solid parts of the frame (DrawSkyBehind), fogged as the frame began.
    bool m_bSkyPending = false;
    bool m_bSkyFogged = false;

    std::unique_ptr<CM3DTexture2> m_pGroundTexture;
    std::unique_ptr<CM3DTexture2> m_pSkyTexture;
    std::unique_ptr<CM3DTexture2> m_pLightMap;
    std::unique_ptr<CM3DTexture2> m_pAdvTexture;
    std::unique_ptr<CM3DTexture2> m_pLineTextures[2];
    CM3DXMesh m_meshStadium; // part A, or the old-style stadium
    CM3DXMesh m_meshGround;  // part B
    CM3DXMesh m_meshParts[kPartCount];
    CM3DXMesh m_meshAdverts;
    CM3DXMesh m_meshAudience[5];
    CM3DXMesh m_meshSkyBox;
    CM3DXMesh m_meshPGLines;
    CM3DXMesh m_meshCage;
    std::unique_ptr<float[]> m_pLightMapUV[kLmCount];

    // The crowd: each slot's triangles split into three groups, each with its phase and speed.
    std::unique_ptr<uint16_t[]> m_audienceTriGroups[CrowdRules::kSlots][CrowdRules::kGroups];
    uint16_t m_audienceTriCount[CrowdRules::kSlots][CrowdRules::kGroups] = {};
    uint16_t m_audiencePhase[CrowdRules::kSlots][CrowdRules::kGroups] = {};
    uint16_t m_audienceSpeed[CrowdRules::kSlots][CrowdRules::kGroups] = {};
    int m_iAudienceRate = 100;
    std::unique_ptr<CM3DTexture2> m_pAudienceTex[CrowdRules::kGroups];
    // The animated slots' vertices for each frame, their cards trimmed to the opaque part that frame shows
    // (built with the textures; null draws the mesh's own cards).
    std::unique_ptr<float[]> m_audienceTrimmed[CrowdRules::kSlots][CrowdRules::kFrames];
    bool m_bMultipleColours = false;
    int m_nCrowdGroupsDrawn = 0;
    int m_iMatchState = 1;
    int m_iCameraMode = 0;
    // The giant screens: the mesh (its first nine quads the digit cells), the composed picture, the facts.
    std::unique_ptr<CM3DXMesh> m_pGiantScreenMesh;
    std::unique_ptr<CM3DTexture2> m_pGiantScreenTex;
    struct Scoreboard {
        int home = 0, away = 0;
        uint32_t clock = 0;
        int period = 1;
    } m_board;
    int m_nGiantScreensDrawn = 0;
    // The technical areas: the dashed outline as lines (0) and as 24-unit wide quads (1).
    CM3DXDisplayList m_dlCoachLine[2];
};
