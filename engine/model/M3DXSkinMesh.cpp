// Character models: loading and bone binding, patches, software-skinned and key-frame draws.
// Used by the match presentation, the stadium and test states and the career previews.
#include "engine/model/M3DXSkinMesh.h"

#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "engine/device/M3DDevice2.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/model/M3DXAnimation.h"
#include "engine/model/M3DXAnimation2.h"
#include "engine/model/M3DXFile.h"
#include "engine/model/M3DXMesh.h"
#include "engine/model/M3DXSkinInfo.h"

#include <cmath>
#include <cstdio>
#include <cstring>

// Loads a character's frame tree, poses it and draws it. Load reads the tree and ties every skin
// bone to the combined matrix of the frame with its name. DrawSkin then works in a fixed order: it
// updates the combined matrices, skins and draws the meshes, and draws the patches and card
// attached to bones. DrawKeyFrame leaves the combined matrices alone and pushes each frame's
// transformation on the device's matrix stack instead. The texture and colour of the current draw
// are kept in members that the recursive helpers read, and the environment map state is shared by
// all models.
bool g_bDrawReferee = false;

namespace {

// The bodies tools/model builds wind their triangles clockwise seen from outside. While one is drawn
// the front face is set to match, counter-clockwise when the model-view mirrors the body, so a
// back-face cull leaves out its far side rather than its near one; the usual counter-clockwise front
// comes back afterwards.
class CBodyFrontFace {
public:
    CBodyFrontFace() {
        if (!g_pGL)
            return;
        float mv[16];
        g_pGL->glGetFloatv(GL_MODELVIEW_MATRIX, mv);
        // The sign of the upper 3x3 determinant tells whether the matrix mirrors: scale (1,1,1)
        // gives 1 and selects GL_CW, scale (-1,1,1) gives -1 and selects GL_CCW.
        const float det = mv[0] * (mv[5] * mv[10] - mv[9] * mv[6]) - mv[4] * (mv[1] * mv[10] - mv[9] * mv[2]) +
                          mv[8] * (mv[1] * mv[6] - mv[5] * mv[2]);
        g_pGL->glFrontFace(det < 0 ? GL_CCW : GL_CW);
    }
    // Restores counter-clockwise as a fixed value, not the setting found before, so these objects
    // are not meant to be nested.
    ~CBodyFrontFace() {
        if (g_pGL)
            g_pGL->glFrontFace(GL_CCW);
    }
    CBodyFrontFace(const CBodyFrontFace&) = delete;
    CBodyFrontFace& operator=(const CBodyFrontFace&) = delete;
};

} // namespace

bool CM3DXSkinMesh::s_bEnvMapActive = false;
CM3DTexture2* CM3DXSkinMesh::s_pEnvMapTexure = nullptr;
// Holds 4096 coordinate pairs for one mesh at a time: RenderMesh fills it just before the draw
// that reads it.
float CM3DXSkinMesh::s_EnvMapUVBuffer[4096 * 2];
const int* CM3DXSkinMesh::s_pEnvMapTuning = nullptr;

namespace {

// BONE_PATCH_FRAME values index this table through InitPatchFrame and GetPatchFramePos, so its
// order has to follow the enum.
const char* const kPatchBoneNames[BONE_PATCH_COUNT] = {"Bip01_L_Toe0", "Bip01_R_Toe0", "Bip01_L_Finger0",
                                                       "Bip01_R_Finger0", "Bip01_Head"};

void ClearPatch(_M3DXSkinMeshPatch& p) {
    // Zeroing clears the pointers but also the matrices, so these are set to identity afterwards;
    // a zero matrix would collapse whatever it transforms.
    std::memset(&p, 0, sizeof p);
    p.localMatrix.LoadIdentity();
    p.boneMatrix.LoadIdentity();
}

} // namespace

bool CM3DXSkinMesh::EnvMapOn() {
    // The tuning value is read at each call, so changing it takes effect on the next draw. Without
    // a tuning pointer the map counts as on.
    return s_bEnvMapActive && s_pEnvMapTexure && (s_pEnvMapTuning ? *s_pEnvMapTuning : 1) != 0;
}

CM3DXSkinMesh::CM3DXSkinMesh() {
    for (auto& p : m_patches)
        ClearPatch(p);
}

// Releasing the tree deletes the frames with their meshes and skins. Patch meshes and the card's
// display list are not deleted here.
CM3DXSkinMesh::~CM3DXSkinMesh() { M3DXReleaseFrameTree(m_pRoot); }

int CM3DXSkinMesh::Load(const char* path, CM3DDevice2* device, CM3DTextureManager* textures, signed char) {
    CMemoryStream stream(path);
    return Load(&stream, path, device, textures);
}

namespace {

// Counts the given frame, its following siblings and all their descendants; null gives 0.
int CountFrames(const M3DXFrame* frame) {
    int n = 0;
    for (const M3DXFrame* f = frame; f; f = f->nextSibling)
        n += 1 + CountFrames(f->firstChild);
    return n;
}

} // namespace

int CM3DXSkinMesh::Load(CStream* stream, const char* path, CM3DDevice2* device, CM3DTextureManager* textures) {
    // Releasing the old tree first lets a model be loaded again. The root is nulled at once so
    // that a failed load cannot leave it pointing at deleted frames.
    M3DXReleaseFrameTree(m_pRoot);
    m_pRoot = nullptr;
    m_bHasSkin = false;
    m_pDevice = device;
    const int result = M3DXLoadMeshHierarchyFromStream(stream, path, device, textures, &m_pRoot, &m_center, &m_radius);
    if (result != kM3DOk)
        return result;
    // Binding needs the complete tree, since a bone's frame may sit anywhere in it. On failure the
    // tree stays in m_pRoot until the next Load or the destructor.
    if (SetupBoneMatrixPointers(m_pRoot) != kM3DOk) {
        char line[300];
        std::snprintf(line, sizeof line, "%s refused: a skin bone has no frame of its name", path ? path : "(stream)");
        appDebugLog("M3DF", line);
        return kM3DFail;
    }
    CheckIfHasSkinInfo(m_pRoot);
    // The key-frame draw's stack of siblings never holds more than the tree's frames.
    m_drawStack.clear();
    // Reserving here lets the key-frame draw push frames without allocating.
    m_drawStack.reserve(static_cast<size_t>(CountFrames(m_pRoot)));
    return kM3DOk;
}

int CM3DXSkinMesh::SetupBoneMatrixPointers(M3DXFrame* frame) {
    for (M3DXFrame* f = frame; f; f = f->nextSibling) {
        if (f->meshContainer && f->meshContainer->skin) {
            M3DXSkinInfomation* skin = f->meshContainer->skin;
            for (int b = 0; b < skin->boneCount; ++b) {
                // Searches from the root, not from the frame in hand, because a skin's bones can
                // lie in another branch.
                M3DXFrame* bone = M3DXFrameFind(m_pRoot, skin->bones[b].name);
                if (!bone)
                    return kM3DFail;
                // Stores the address, not a copy, so every later UpdateFrameMatrix reaches the
                // skin without binding again. It stays valid only while the frame exists.
                skin->boneFrameMatrices[b] = &bone->combinedMatrix;
            }
        }
        if (SetupBoneMatrixPointers(f->firstChild) != kM3DOk)
            return kM3DFail;
    }
    return kM3DOk;
}

// Call after Load, since the frames belong to the loaded tree. A missing bone leaves null, for
// which GetPatchFramePos returns zeros.
void CM3DXSkinMesh::InitPatchFrame() {
    for (int i = 0; i < BONE_PATCH_COUNT; ++i)
        m_pPatchBones[i] = M3DXFrameFind(m_pRoot, kPatchBoneNames[i]);
}

bool CM3DXSkinMesh::SetupPatch(const char* bone, MESH_PATCH_TYPE p) {
    if (p != MESH_PATCH_0 && p != MESH_PATCH_1)
        return false;
    M3DXFrame* frame = M3DXFrameFind(m_pRoot, bone);
    if (!frame)
        return false;
    _M3DXSkinMeshPatch& patch = m_patches[p];
    patch.bone = frame;
    // The patch gets a fixed pose on its bone: -90 degrees about Z and 180 about Y, after which
    // the translation elements are overwritten directly.
    patch.localMatrix.DefRotateZ(-1.5707963f);
    patch.localMatrix.RotateY(3.14159265f);
    patch.localMatrix.m[12] = 0.00244140625f;
    patch.localMatrix.m[13] = 0;
    patch.localMatrix.m[14] = 0.0009f;
    // Attaching to a bone drops the mesh, so SetupPatchMesh has to come after SetupPatch; until
    // then the patch is not drawn.
    patch.mesh = nullptr;
    return true;
}

void CM3DXSkinMesh::SetupPatchMesh(CM3DXMesh* mesh, int parameter, MESH_PATCH_TYPE p) {
    if (p != MESH_PATCH_0 && p != MESH_PATCH_1)
        return;
    m_patches[p].mesh = mesh;
    m_patches[p].parameter = static_cast<int16_t>(parameter);
}

void CM3DXSkinMesh::EnablePatchRotate(signed char on, int angle, MESH_PATCH_TYPE p) {
    if (p < MESH_PATCH_0 || p > MESH_PATCH_CARD)
        return;
    // A patch with a nonzero parameter never rotates. The parameter is read now, so SetupPatchMesh
    // has to be called before this.
    m_patches[p].rotate = m_patches[p].parameter != 0 ? 0 : on;
    // The angle arrives with 16 fraction bits: 32768 becomes 0.5.
    m_patches[p].rotateAngle = static_cast<float>(angle) / 65536.0f;
}

bool CM3DXSkinMesh::SetupPatch_Card(const char* bone, int) {
    M3DXFrame* frame = M3DXFrameFind(m_pRoot, bone);
    if (!frame)
        return false;
    _M3DXSkinMeshPatch& card = m_patches[MESH_PATCH_CARD];
    card.bone = frame;
    M3DXMatrix step;
    // Each product puts the new step on the right, so a card vertex meets the steps in reverse:
    // about 27.5 degrees about Y, the scale, the translation, then about -61.5 degrees about Z.
    // Reordering the steps moves the card.
    card.localMatrix.LoadIdentity();
    step.DefRotateZ(-1.0730195f);
    card.localMatrix.GetProduct(&card.localMatrix, &step);
    step.DefTranslate(0.00185f, 0.00498f, -0.00105f);
    card.localMatrix.GetProduct(&card.localMatrix, &step);
    step.DefScale(0.10986328125f);
    card.localMatrix.GetProduct(&card.localMatrix, &step);
    step.DefRotateY(0.47936898f);
    card.localMatrix.GetProduct(&card.localMatrix, &step);
    card.mesh = nullptr;
    return true;
}

// The card is drawn from a display list instead of a mesh. It appears only once SetupPatch_Card
// has also given it a bone.
void CM3DXSkinMesh::SetupPatchDP_Card(CM3DXDisplayList* list, int parameter) {
    m_patches[MESH_PATCH_CARD].displayList = list;
    m_patches[MESH_PATCH_CARD].parameter = static_cast<int16_t>(parameter);
    m_patches[MESH_PATCH_CARD].mesh = nullptr;
}

int CM3DXSkinMesh::NeedBumpMapping() {
    // Looks at one fixed place, the first container of the root's second child. A tree without a
    // mesh there returns 0 and builds no tangents.
    if (m_pRoot && m_pRoot->firstChild && m_pRoot->firstChild->nextSibling) {
        M3DXMeshContainer* c = m_pRoot->firstChild->nextSibling->meshContainer;
        if (c && c->mesh)
            return c->mesh->SetTangent(true);
    }
    return 0;
}

void CM3DXSkinMesh::SetupAnimationControllers(CM3DXAnimationController* c) {
    // Takes the controller's next free slot and advances it, so successive calls fill successive
    // slots. The overload with a slot argument leaves that counter alone.
    c->MapAnimationSetToFrame(m_pRoot, c->m_nNextSlot);
    ++c->m_nNextSlot;
    // CheckIfHasSkinInfo only ever sets the flag, so it has to be cleared before the tree is
    // examined again.
    m_bHasSkin = false;
    CheckIfHasSkinInfo(m_pRoot);
}

void CM3DXSkinMesh::SetupAnimationControllers(CM3DXAnimationController* c, int slot) {
    c->MapAnimationSetToFrame(m_pRoot, slot);
}

void CM3DXSkinMesh::SetupAnimationControllers(CM3DXAnimationController2* c) {
    c->MapAnimationSetToFrame(m_pRoot, c->m_nNextSlot);
    ++c->m_nNextSlot;
    m_bHasSkin = false;
    CheckIfHasSkinInfo(m_pRoot);
}

void CM3DXSkinMesh::CheckIfHasSkinInfo(M3DXFrame* frame) {
    for (M3DXFrame* f = frame; f; f = f->nextSibling) {
        if (f->meshContainer && f->meshContainer->skin)
            m_bHasSkin = true;
        CheckIfHasSkinInfo(f->firstChild);
    }
}

// A frame's matrix is finished before its children are visited, because theirs are built on it.
// Siblings share the same parent matrix.
void CM3DXSkinMesh::UpdateFrameMatrix(M3DXFrame* frame, const M3DXMatrix* parent) {
    for (M3DXFrame* f = frame; f; f = f->nextSibling) {
        if (parent)
            f->combinedMatrix.GetProduct(parent, &f->transformationMatrix);
        else
            f->combinedMatrix = f->transformationMatrix;
        for (int p = 0; p < 3; ++p) {
            const _M3DXSkinMeshPatch& patch = m_patches[p];
            // The bone's matrix is copied only for a patch that has something to draw, so attach
            // the mesh or display list before the update.
            if (patch.bone == f && (p == MESH_PATCH_CARD ? patch.displayList != nullptr : patch.mesh != nullptr))
                m_patches[p].boneMatrix = f->combinedMatrix;
        }
        UpdateFrameMatrix(f->firstChild, &f->combinedMatrix);
    }
}

void CM3DXSkinMesh::RenderMesh(M3DXMeshContainer* container, bool draw) {
    CM3DXMesh* mesh = container->mesh;
    if (!container->skin || !container->vertexCopy || !mesh || !mesh->m_pVertices)
        return;
    // Skinning runs even when nothing is drawn, which is how SkinAll refreshes the vertex copies.
    container->skin->TransformBones(mesh->m_nVertexFormat, mesh->m_pVertices, container->vertexCopy,
                                    static_cast<int>(mesh->m_nVertexCount));
    if (!draw)
        return;
    // The map coordinates come from normals, so only format 274 qualifies, and the count has to
    // fit the shared buffer.
    if (EnvMapOn() && mesh->m_nVertexFormat == 274 && mesh->m_nVertexCount <= static_cast<uint32_t>(kM3DXMaxEnvMapVertices)) {
        float mv[16];
        g_pGL->glGetFloatv(GL_MODELVIEW_MATRIX, mv);
        for (uint32_t i = 0; i < mesh->m_nVertexCount; ++i) {
            const float* n = reinterpret_cast<const float*>(container->vertexCopy + static_cast<size_t>(i) * 32) + 3;
            // Turns the normal into view space with the rotation part alone; a translation would
            // bend a direction.
            float x = mv[0] * n[0] + mv[4] * n[1] + mv[8] * n[2];
            float y = mv[1] * n[0] + mv[5] * n[1] + mv[9] * n[2];
            const float z = mv[2] * n[0] + mv[6] * n[1] + mv[10] * n[2];
            const float len = std::sqrt(x * x + y * y + z * z);
            if (len >= 1e-7f) {
                x /= len;
                y /= len;
            }
            // Maps -1..1 to 0..1 with the axes swapped: y gives the first coordinate and x the
            // second. A view normal of (0,0,1) lands at (0.5, 0.5), and (1,0,0) at (0.5, 1).
            s_EnvMapUVBuffer[2 * i] = (y + 1.0f) * 0.5f;
            s_EnvMapUVBuffer[2 * i + 1] = (x + 1.0f) * 0.5f;
        }
    }
    mesh->Draw(container->vertexCopy, m_pTexture, m_pColour);
}

void CM3DXSkinMesh::RenderFrame(M3DXFrame* frame, bool draw) {
    for (M3DXFrame* f = frame; f; f = f->nextSibling) {
        for (M3DXMeshContainer* c = f->meshContainer; c; c = c->next)
            RenderMesh(c, draw);
        RenderFrame(f->firstChild, draw);
    }
}

// Uses the combined matrices as they stand, so UpdateFrameMatrix must have run for the current
// pose.
void CM3DXSkinMesh::SkinAll(M3DXFrame* frame) { RenderFrame(frame, false); }

void CM3DXSkinMesh::DrawMeshPatches() {
    for (int p = 0; p < 2; ++p) {
        _M3DXSkinMeshPatch& patch = m_patches[p];
        if (!patch.bone || !patch.mesh)
            continue;
        // The cull mode is changed for the patch only, and the saved value is put back after the
        // draw.
        const unsigned long cull = m_pDevice->GetRenderState(M3DRS_CULLMODE);
        // The bone matrix already contains all of its parents, so the bone and local matrices are
        // enough to place the patch.
        m_pDevice->PushAndMultWorldMatrix(&patch.boneMatrix);
        m_pDevice->PushAndMultWorldMatrix(&patch.localMatrix);
        int pushed = 2;
        if (patch.rotate) {
            M3DXMatrix r;
            r.DefRotateX(-patch.rotateAngle);
            m_pDevice->PushAndMultWorldMatrix(&r);
            ++pushed;
        }
        m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
        patch.mesh->DrawDisplayListWithTexture(m_pTexture, m_pColour, false);
        m_pDevice->SetRenderState(M3DRS_CULLMODE, cull);
        // Pops exactly what was pushed, two matrices or three with the rotation, so the next patch
        // starts from the same world matrix.
        m_pDevice->PopMatrix(pushed);
    }
}

void CM3DXSkinMesh::DrawCard() {
    _M3DXSkinMeshPatch& card = m_patches[MESH_PATCH_CARD];
    if (!card.bone || !card.displayList)
        return;
    m_pDevice->PushAndMultWorldMatrix(&card.boneMatrix);
    m_pDevice->PushAndMultWorldMatrix(&card.localMatrix);
    const unsigned long cull = m_pDevice->GetRenderState(M3DRS_CULLMODE);
    m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
    const uint8_t colour[4] = {255, static_cast<uint8_t>(card.parameter == 0 ? 255 : 0), 0, 255};
    CM3DXDisplayList* list = card.displayList;
    // Each vertex takes 16 bytes with its colour in the last 4. Comparing the first vertex is
    // enough because a change rewrites all of them, and an unchanged card costs no writes.
    if (list->m_nFormat == M3DXVertex_XYZC && list->m_pVertices && list->m_nVertexCount > 0 &&
        std::memcmp(list->m_pVertices.get() + 12, colour, 4) != 0)
        for (int i = 0; i < list->m_nVertexCount; ++i)
            std::memcpy(list->m_pVertices.get() + static_cast<size_t>(i) * 16 + 12, colour, 4);
    g_pGL->glDisable(GL_TEXTURE_2D);
    // Lighting is switched back on only if it was on before.
    const bool lighting = g_pGL->glIsEnabled(GL_LIGHTING);
    if (lighting)
        g_pGL->glDisable(GL_LIGHTING);
    const M3DXVector3f scale = {1.099853515625f, 1.099853515625f, 1.099853515625f};
    m_pDevice->PushAndScale(&scale);
    m_pDevice->DrawDisplayList(list, 0);
    // Undoes the bone matrix, the local matrix and the scale.
    m_pDevice->PopMatrix(3);
    if (lighting)
        g_pGL->glEnable(GL_LIGHTING);
    m_pDevice->SetRenderState(M3DRS_CULLMODE, cull);
}

void CM3DXSkinMesh::DrawSkin(CM3DTexture2* texture, M3DXColor* colour, CM3DTexture2* second) {
    m_pTexture = texture;
    m_pSecondTexture = second;
    m_pColour = colour;
    if (!m_pRoot)
        return;
    if (g_bDrawReferee) {
        // Clears the root's stored translation, so the figure is posed at the model's origin. The
        // change stays in the frame after the draw.
        m_pRoot->transformationMatrix.m[12] = 0;
        m_pRoot->transformationMatrix.m[13] = 0;
        m_pRoot->transformationMatrix.m[14] = 0;
    }
    M3DXMatrix identity;
    identity.LoadIdentity();
    // Must come before RenderFrame, because the skins read the combined matrices through their
    // bone pointers and the patches use the copies made here.
    UpdateFrameMatrix(m_pRoot, &identity);
    {
        // The enclosing block ends this object's life before the patches and card, which are
        // therefore drawn with the usual front face.
        const CBodyFrontFace front;
        RenderFrame(m_pRoot, true);
    }
    if (!m_pDevice)
        return;
    DrawMeshPatches();
    DrawCard();
}

void CM3DXSkinMesh::DrawFrameMeshes(M3DXFrame* f) {
    m_pDevice->PushAndMultWorldMatrix(&f->transformationMatrix);
    if (M3DXMeshContainer* c = f->meshContainer) {
        // The mesh matrix applies to this frame's mesh and attachments only; it is popped before
        // the children are drawn and never reaches them.
        m_pDevice->PushAndMultWorldMatrix(&f->meshMatrix);
        if (c->mesh) {
            // Without a given texture the ranges use their own, and the blend state is left
            // unchanged.
            if (m_pTexture)
                c->mesh->DrawDisplayListWithTexture(m_pTexture, m_pColour, false);
            else
                c->mesh->DrawDisplayList(0);
        }
        for (int p = 0; p < 2; ++p) {
            _M3DXSkinMeshPatch& patch = m_patches[p];
            if (patch.bone != f || !patch.mesh)
                continue;
            const unsigned long cull = m_pDevice->GetRenderState(M3DRS_CULLMODE);
            m_pDevice->SetRenderState(M3DRS_CULLMODE, 0);
            m_pDevice->PushAndMultWorldMatrix(&patch.localMatrix);
            int pushed = 1;
            if (patch.rotate) {
                M3DXMatrix r;
                r.DefRotateX(-patch.rotateAngle / 10430.3783491f);
                m_pDevice->PushAndMultWorldMatrix(&r);
                ++pushed;
            }
            patch.mesh->DrawDisplayListWithTexture(m_pTexture, m_pColour, false);
            m_pDevice->SetRenderState(M3DRS_CULLMODE, cull);
            m_pDevice->PopMatrix(pushed);
        }
        _M3DXSkinMeshPatch& card = m_patches[MESH_PATCH_CARD];
        if (card.bone == f && card.displayList) {
            m_pDevice->PushAndMultWorldMatrix(&card.localMatrix);
            if (card.parameter == 0)
                g_pGL->glColor4f(1, 0.125f, 0, 1);
            else if (card.parameter == 1)
                g_pGL->glColor4f(1, 1, 0, 1);
            const M3DXVector3f scale = {1.1f, 1.1f, 1.1f};
            m_pDevice->PushAndScale(&scale);
            m_pDevice->DrawDisplayList(card.displayList, 0);
            m_pDevice->PopMatrix(2);
            // The current colour outlasts the draw, so white is restored to keep later meshes
            // untinted.
            g_pGL->glColor4f(1, 1, 1, 1);
        }
        m_pDevice->PopMatrix(1);
    }
    m_pDevice->PopMatrix(1);
}

void CM3DXSkinMesh::UpdateAndRenderFrame(M3DXFrame* frame) {
    // A frame's meshes, then its next sibling's whole tree, then its children's tree: the siblings'
    // meshes are drawn first to last, then their children's trees last to first. The siblings waiting
    // for their children sit on a stack kept between draws, so a long sibling chain costs no recursion.
    const size_t base = m_drawStack.size();
    // For siblings A and B with children a and b, the order is A, B, b, a.
    for (M3DXFrame* f = frame; f; f = f->nextSibling) {
        DrawFrameMeshes(f);
        if (f->firstChild)
            m_drawStack.push_back(f);
    }
    // Nested calls share the one stack. Each stops at the size it found on entry, so it never
    // takes frames its caller still has waiting.
    while (m_drawStack.size() > base) {
        M3DXFrame* f = m_drawStack.back();
        m_drawStack.pop_back();
        // DrawFrameMeshes has already popped this transformation, so it is pushed again for the
        // children.
        m_pDevice->PushAndMultWorldMatrix(&f->transformationMatrix);
        UpdateAndRenderFrame(f->firstChild);
        m_pDevice->PopMatrix(1);
    }
}

void CM3DXSkinMesh::DrawKeyFrame(CM3DTexture2* texture, M3DXColor* colour) {
    m_pTexture = texture;
    m_pColour = colour;
    // Combined matrices are not updated on this path, so GetPatchFramePos needs its update
    // argument to see the current pose.
    if (m_pRoot && m_pDevice) {
        const CBodyFrontFace front;
        UpdateAndRenderFrame(m_pRoot);
    }
}

void CM3DXSkinMesh::DrawSkinOrKeyFrame(CM3DTexture2* texture, M3DXColor* colour) {
    // The flag is refreshed by Load and by the controller setups that take the next slot.
    if (m_bHasSkin)
        DrawSkin(texture, colour, nullptr);
    else
        DrawKeyFrame(texture, colour);
}

M3DXVector3 CM3DXSkinMesh::GetPatchFramePos(BONE_PATCH_FRAME which, float scale, bool update) {
    // Without update the position comes from the last matrices computed, which saves walking the
    // tree when DrawSkin has just run.
    if (update && m_pRoot) {
        M3DXMatrix identity;
        identity.LoadIdentity();
        UpdateFrameMatrix(m_pRoot, &identity);
    }
    if (which < 0 || which >= BONE_PATCH_COUNT || !m_pPatchBones[which])
        return M3DXVector3{0, 0, 0};
    const float* m = m_pPatchBones[which]->combinedMatrix.m;
    // The result is an integer with 12 fraction bits: a coordinate of 0.5 at scale 1 gives 2048.
    // The casts drop the remainder toward zero.
    const float k = scale * 4096.0f;
    return M3DXVector3{static_cast<int32_t>(m[12] * k), static_cast<int32_t>(m[13] * k), static_cast<int32_t>(m[14] * k)};
}

// Counts the faces of every container on the frame, its following siblings and all their
// descendants. A null frame gives 0.
int CM3DXSkinMesh::GetFaceCount(M3DXFrame* frame) const {
    int n = 0;
    for (M3DXFrame* f = frame; f; f = f->nextSibling) {
        for (M3DXMeshContainer* c = f->meshContainer; c; c = c->next)
            if (c->mesh)
                n += c->mesh->m_nFaceCount;
        n += GetFaceCount(f->firstChild);
    }
    return n;
}
