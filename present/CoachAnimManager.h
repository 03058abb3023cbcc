// The bench coaches as the scene loads, poses and draws them: bench spots, models and faces, their clips,
// the expression textures, level of detail and culling, and their shadows during the walk-out. Owned by
// the scene (CAnimationManager), which calls Render and DrawCoachShadow from its frame.
#pragma once

#include "match/MatchServices.h"
#include "match/officials/Coach.h"

#include "engine/math/Vector.h"

#include <cstdint>
#include <memory>

class CM3DDevice2;
class CM3DTexture2;
class CM3DTextureManager;
class CM3DXAnimationController;
class CM3DXDisplayList;
class CM3DXSkinMesh;
class GL3DCamera;
struct KitLayer;

namespace CoachDraw {

constexpr int kFaceX = 169, kFaceY = 172, kFaceW = 87, kFaceH = 65;
// Level of detail by projected depth: beyond kFarDepth nothing, from kLowDepth the low mesh.
constexpr int kLowDepth = 2500;
constexpr int kFarDepth = 10000;
enum Lod : int { kNone = -1, kLow = 0, kNormal = 1, kHigh = 2 };

// The bench spot of team 0 or 1 for a stadium and the bench offset b (tuning BENCH_OFFX, 669).
M3DXVector3 BenchSpot(int team, int stadium, int benchOffX);
// The mesh a coach is drawn with: none outside the view or beyond kFarDepth; the high mesh for the
// actor of a stoppage cut-scene; the normal one nearer than kLowDepth; else the low one.
Lod ChooseLod(bool inView, int depth, bool isActor);
// The base texture of a look 0-2 and variant ("Coach<look+1>_<variant+1>.gtx"), and the expression
// picture of a face request 2-4 ("Coach<look+1>_Angry/Argue/Encourage.gtx"); false outside.
bool BaseTextureName(int look, int variant, char* out, int size);
bool ExpressionTextureName(int look, int request, char* out, int size);
// How many variants look 0-2 has (3, 2, 6).
int VariantCount(int look);
// The face region of the expression picture drawn over the base picture's same region, clipped to
// both pictures: a region one of them does not hold is left as the base has it. Returns the pixels
// copied. canvas is the base's size.
int PasteFace(uint16_t* canvas, int width, int height, const KitLayer& expression);
// Shadow quads each coach casts: 8 with the match's floodlights (four lights), else 2; none outside
// the walk-out.
int ShadowQuadsPerCoach(bool walkOut, bool floodlights);

} // namespace CoachDraw

class CCoachAnimManager {
public:
    static constexpr int kMeshes = 6;
    // coaches: team 0's and team 1's (either may be null: nothing drawn for it).
    CCoachAnimManager(CM3DDevice2* device, CCoach* coach0, CCoach* coach1);
    ~CCoachAnimManager();
    CCoachAnimManager(const CCoachAnimManager&) = delete;
    CCoachAnimManager& operator=(const CCoachAnimManager&) = delete;

    // Bench spots, looks, models and textures; both coaches placed on their spots and seated. The looks
    // and suits are drawn from seed (the scene's own numbers, never the match's). Allocates: loading only.
    void Initialize(CM3DTextureManager* textures, int stadium, int benchOffX, uint32_t seed);
    // Clip a of the coaches (all 27 are loaded and bound to the six meshes by Initialize); the idle clip
    // for an action outside 0-26 or whose clip is missing; null when not even that one exists.
    const AnimationSetInfo* GetAnimationSet(int a);
    // Coach i's texture for his face request: the base alone for 0 and 1, the face pasted for 2-4.
    void InitTexture(int i);
    // Both coaches (only coach 0 when onlyFirst), each culled, given his level of detail and drawn; an
    // expression request is served first. actor: the stoppage cut-scene's person (may be null).
    // Returns the coaches drawn.
    int Render(const GL3DCamera* camera, bool onlyFirst, const IPlayer* actor, float scale);
    // Their shadows during the walk-out through the scene's shadow quad; returns the quads drawn.
    int DrawCoachShadow(const GL3DCamera* camera, bool walkOut, bool floodlights, float scale,
                        CM3DXDisplayList* quad);
    CM3DXSkinMesh* GetCoachMesh(int i) const { return i >= 0 && i < kMeshes ? m_pMesh[i].get() : nullptr; }
    CM3DTexture2* Texture(int i) const { return m_pTexture[i & 1].get(); }
    CCoach* Coach(int i) const { return m_pCoach[i & 1]; }
    int Look(int i) const { return m_nLook[i & 1]; }
    int TextureVariant(int i) const { return m_nTextureVariant[i & 1]; }
    const M3DXVector3& BenchPosition(int i) const { return m_BenchPos[i & 1]; }
    // The level of detail each coach was drawn with at the last Render (kNone: not drawn).
    CoachDraw::Lod LastLod(int i) const { return m_LastLod[i & 1]; }
    void ReleaseMeshAndTex();
    void ReleaseAnimationInfo();

private:
    // The coaches' base and face pictures, read at Initialize, and the canvas a texture is composed in.
    struct Pictures;
    CM3DDevice2* m_pDevice;
    CCoach* m_pCoach[2];
    std::unique_ptr<CM3DXAnimationController> m_pAnimController;
    AnimationSetInfo m_AnimSet[CA_COUNT] = {};
    bool m_bTried[CA_COUNT] = {};
    std::unique_ptr<CM3DXSkinMesh> m_pMesh[kMeshes];
    std::unique_ptr<CM3DTexture2> m_pTexture[2];
    int m_nLook[2] = {};
    int m_nTextureVariant[2] = {};
    M3DXVector3 m_BenchPos[2] = {};
    CoachDraw::Lod m_LastLod[2] = {CoachDraw::kNone, CoachDraw::kNone};
    std::unique_ptr<Pictures> m_pPictures;
};
