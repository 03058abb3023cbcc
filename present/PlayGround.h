// The stadium scene: the stadium's mesh parts, its ground with the grass tile and its sky box,
// loaded from whatever stadium files exist and drawn as far as they loaded. Embedded in the stadium
// preview state; the match state will embed one too.
#pragma once

#include "data/RulerRecords.h"
#include "engine/model/M3DXMesh.h"

class CGame;
class CM3DDevice2;
class CM3DTexture2;
class CM3DTextureManager;
class CZQCamera;

// Weather and time of day of a match; the weather values are the competitions' own (WEATHER_TYPE).
using WEATHERPARTIAL_TYPE = WEATHER_TYPE;
enum DAYNIGHT_TYPE { DAYNIGHT_DAY = 0, DAYNIGHT_NIGHT = 1 };

class CPlayGround {
public:
    static constexpr int kStadiumCount = 17;
    // The stadium parts drawn around the ground: A, C, D, E, F.
    static constexpr int kPartCount = 5;

    // An empty scene: no mesh, no texture.
    CPlayGround() = default;
    virtual ~CPlayGround();
    CPlayGround(const CPlayGround&) = delete;
    CPlayGround& operator=(const CPlayGround&) = delete;

    // Loads stadium stadium (0 to 16; others take the grass tile of stadium 0) in weather (3 counts
    // as snow) at time of day (above 1 counts as night): the grass tile "pvr\BGTile_N.pvr", the sky
    // texture and "SkyBox.mesh", the ground "stadium\stadium_NN_B.mesh" and the parts A, C, D, E and F
    // "stadium\stadium_NN_X.mesh", meshes binding their materials through textures. A file that is
    // missing or refused is left out (the loaders log it). Called once.
    void Initialize(CM3DDevice2* device, CZQCamera* camera, CM3DTextureManager* textures, int stadium,
                    int weather, int dayNight);
    // The first pass: the sky box, the ground with the grass tile a little below the pitch, then the
    // stadium parts with their own textures; whatever did not load is left out. Draws nothing before
    // Initialize or without a GL context. The argument is not used.
    void DrawPlayGround(bool);
    // The stadium's later passes: its second part after the first (Step3) and the weather and
    // fireworks after the scene (Step2). Nothing to draw until those parts are built.
    void DrawPlayGround_Step3(bool) {}
    void DrawPlayGround_Step2() {}
    // The crowd's textures; the stands crowd is not built, so there are none to make.
    void BuildAudienceTextures() {}

    // The grass tile number of a stadium in a weather (rows beyond the table read stadium 0).
    static int GrassTile(int stadium, int weather);
    // How many of the scene's meshes (ground, sky box, parts) loaded.
    int LoadedMeshCount() const;

    int m_iStadium = 0;
    int m_eWeather = WEATHER_FINE;
    int m_eDayNight = DAYNIGHT_DAY;

private:
    // Loads one mesh; false (the mesh left empty) when the file is missing or refused.
    bool LoadMesh(CM3DXMesh& mesh, const char* path, CM3DTexture2* texture);
    // A texture with the stadium filters; null when the file is missing or refused.
    static CM3DTexture2* LoadTexture(const char* path);

    CM3DDevice2* m_pDevice = nullptr;
    CM3DTextureManager* m_pTextureManager = nullptr;
    CM3DTexture2* m_pGroundTexture = nullptr;
    CM3DTexture2* m_pSkyTexture = nullptr;
    CM3DXMesh m_meshGround;
    CM3DXMesh m_meshSkyBox;
    CM3DXMesh m_meshParts[kPartCount];
    bool m_bGround = false;
    bool m_bSkyBox = false;
    bool m_bParts[kPartCount] = {};
};
