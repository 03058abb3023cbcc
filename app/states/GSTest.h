// The model viewer: the footballer turned by touch, its clips stepped through with "Prev" and
// "Next" and played in a loop. A development view the factory still builds; nothing in the game
// asks for it.
#pragma once

#include "app/GameState.h"
#include "engine/model/M3DXAnimation.h"
#include "engine/texture/M3DTextureManager.h"

#include <cstddef>
#include <cstdint>

class CM3DDevice2;
class CM3DXMesh;
class CM3DXSkinMesh;
class VarsManager;

class CGSTest : public CGameState {
public:
    // At most this many clips of the clip-name table are loaded.
    static constexpr int kClipLimit = 237;
    // The clip value that shows the key-frame pose.
    static constexpr int kKeyFramePose = -1;
    // Angle step of a turning touch, in 16-bit angle units a frame.
    static constexpr int kTurnStep = 700;

    explicit CGSTest(CGame* game);
    // Releases what Release releases; the game destroys states without calling it.
    ~CGSTest() override;

    // The bone-name map of the pose cache.
    bool InitiaState() override;
    bool InitiaTexture() override;
    // The hair mesh, the clips (a missing clip loads as nothing) and the skinned footballer bound
    // to them.
    bool InitiaMeshData() override;
    // A tuning registry when there is none, with textures on; the key-frame pose.
    bool InitiaOthers() override;
    // Facing the camera: yaw -0x8000, no pitch or roll.
    bool InitiaMatrix() override;
    void Update() override;
    void Render() override;
    // Frees the meshes and the tuning registry this state made. Safe to call twice.
    void Release() override;

    // The clips stepped through: the first kClipLimit names of the table, as many as it has.
    static int ClipCount();
    // The clip "Prev" and "Next" lead to: below the first wraps to the last clip, past the last
    // shows the key-frame pose.
    static int PreviousClip(int clip);
    static int NextClip(int clip);
    // "stand" for the key-frame pose, else "NN: name".
    void ClipLine(char* out, size_t size) const;
    // One frame of the pointer at (p, q) of the turned 320x480 touch space: a new press on "Prev"
    // or "Next" steps the clip, a held pointer turns the model.
    void Touch(int p, int q, bool newPress);
    // The set of a clip; null for the key-frame pose and for a clip that did not load.
    CM3DXAnimationSet* ClipSet(int clip) const;

    CM3DTextureManager m_textures;
    CM3DDevice2* m_pDevice;
    CM3DXMesh* m_pHair = nullptr;
    CM3DXSkinMesh* m_pPlayer = nullptr;
    CM3DXAnimationController m_animations;
    CM3DXAnimationSet* m_clipSets[kClipLimit] = {};
    int m_clip = kKeyFramePose;
    int m_playTime = 0;
    int16_t m_yaw = -0x8000;
    int16_t m_pitch = 0;
    int16_t m_roll = 0;

private:
    // The registry InitiaOthers created; one that was there before is not this state's to delete.
    VarsManager* m_pVars = nullptr;
};
