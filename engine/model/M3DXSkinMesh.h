// CM3DXSkinMesh, one character model: a frame tree from a ".smesh" file skinned in software each frame,
// or drawn rigidly from its key-frame matrices, with hair/cap mesh patches and a card patch on bones.
// Used by the match presentation, the stadium and test states and the career previews.
#pragma once

#include "engine/math/Matrix.h"

#include <cstdint>
#include <vector>

class CM3DDevice2;
class CStream;
class CM3DTexture2;
class CM3DTextureManager;
class CM3DXMesh;
class CM3DXDisplayList;
class CM3DXAnimationController;
class CM3DXAnimationController2;
struct M3DXColor;
struct M3DXFrame;
struct M3DXMeshContainer;

enum MESH_PATCH_TYPE { MESH_PATCH_0 = 0, MESH_PATCH_1 = 1, MESH_PATCH_CARD = 2 };
enum BONE_PATCH_FRAME {
    BONE_PATCH_L_TOE = 0,
    BONE_PATCH_R_TOE = 1,
    BONE_PATCH_L_FINGER = 2,
    BONE_PATCH_R_FINGER = 3,
    BONE_PATCH_HEAD = 4,
    BONE_PATCH_COUNT = 5,
};

struct _M3DXSkinMeshPatch {
    M3DXMatrix localMatrix;
    M3DXMatrix boneMatrix;
    CM3DXMesh* mesh;
    CM3DXDisplayList* displayList;
    M3DXFrame* bone;
    int16_t parameter;
    int16_t rotate;
    float rotateAngle;
};

// Set by the presentation while the referee is drawn: his root translation is zeroed.
extern bool g_bDrawReferee;

class CM3DXSkinMesh {
public:
    CM3DXSkinMesh();
    ~CM3DXSkinMesh();
    CM3DXSkinMesh(const CM3DXSkinMesh&) = delete;
    CM3DXSkinMesh& operator=(const CM3DXSkinMesh&) = delete;

    // kM3DFail when the file is refused or a skin bone has no frame of its name (the tree is kept then).
    int Load(const char* path, CM3DDevice2* device, CM3DTextureManager* textures, signed char);
    // The same from an open stream; name labels the log line.
    int Load(CStream* stream, const char* name, CM3DDevice2* device, CM3DTextureManager* textures);
    int SetupBoneMatrixPointers(M3DXFrame* frame);
    void InitPatchFrame();
    bool SetupPatch(const char* bone, MESH_PATCH_TYPE p);
    void SetupPatchMesh(CM3DXMesh* mesh, int parameter, MESH_PATCH_TYPE p);
    void EnablePatchRotate(signed char on, int angle, MESH_PATCH_TYPE p);
    bool SetupPatch_Card(const char* bone, int);
    void SetupPatchDP_Card(CM3DXDisplayList* list, int parameter);
    int NeedBumpMapping();
    void SetupAnimationControllers(CM3DXAnimationController* c);
    void SetupAnimationControllers(CM3DXAnimationController* c, int slot);
    void SetupAnimationControllers(CM3DXAnimationController2* c);
    void CheckIfHasSkinInfo(M3DXFrame* frame);

    void DrawSkin(CM3DTexture2* texture, M3DXColor* colour, CM3DTexture2* second);
    void DrawKeyFrame(CM3DTexture2* texture, M3DXColor* colour);
    void DrawSkinOrKeyFrame(CM3DTexture2* texture, M3DXColor* colour);
    // Combined matrices of the tree and the patches' bone copies, without drawing.
    void UpdateFrameMatrix(M3DXFrame* frame, const M3DXMatrix* parent);
    // Skins every skinned container of the tree into its vertex copy, without drawing.
    void SkinAll(M3DXFrame* frame);
    // A patch bone's world position, fixed point with 12 fraction bits, times scale; (0, 0, 0) past 4.
    M3DXVector3 GetPatchFramePos(BONE_PATCH_FRAME which, float scale, bool update);
    int GetFaceCount(M3DXFrame* frame) const;

    M3DXFrame* GetRoot() const { return m_pRoot; }
    bool HasSkin() const { return m_bHasSkin; }

    static bool s_bEnvMapActive;
    static CM3DTexture2* s_pEnvMapTexure;
    static float s_EnvMapUVBuffer[4096 * 2];
    // The tuning registry points this at ENVMAP_ON; null reads as its default, 1.
    static const int* s_pEnvMapTuning;
    // True when the draws add the environment map.
    static bool EnvMapOn();

    bool m_bHasSkin = false;
    _M3DXSkinMeshPatch m_patches[3];
    CM3DTexture2* m_pTexture = nullptr;
    CM3DTexture2* m_pSecondTexture = nullptr;
    M3DXColor* m_pColour = nullptr;
    M3DXFrame* m_pRoot = nullptr;
    M3DXVector3f m_center = {0, 0, 0};
    float m_radius = 0;
    CM3DDevice2* m_pDevice = nullptr;
    M3DXFrame* m_pPatchBones[BONE_PATCH_COUNT] = {};

private:
    void RenderFrame(M3DXFrame* frame, bool draw);
    void RenderMesh(M3DXMeshContainer* container, bool draw);
    void UpdateAndRenderFrame(M3DXFrame* frame);
    // One frame's own part of the key-frame draw: its mesh, and the patches and card at it.
    void DrawFrameMeshes(M3DXFrame* frame);

    std::vector<M3DXFrame*> m_drawStack;
    void DrawMeshPatches();
    void DrawCard();
};
