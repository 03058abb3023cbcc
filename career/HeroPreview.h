// CHeroPreview, the walking 3-D hero of the look and body screen (91) and the hero display (92): the
// body, its walk clip and the three hair meshes, and the player texture composed in memory from the
// kit, skin, hair and boot pictures. Owned by those menus from entry to exit.
#pragma once

#include <cstdint>
#include <memory>

class CKitComposer;
class CM3DDevice2;
class CM3DTexture2;
class CM3DXAnimationController;
class CM3DXAnimationSet;
class CM3DXMesh;
class CM3DXSkinMesh;
class GlRenderer;

class CHeroPreview {
public:
    static constexpr int kTextureSize = 256;
    static constexpr int kHairMeshes = 3;

    CHeroPreview();
    ~CHeroPreview();
    CHeroPreview(const CHeroPreview&) = delete;
    CHeroPreview& operator=(const CHeroPreview&) = delete;

    // Loads the body, the walk clip, the hair meshes and the composer's pictures. A missing asset is
    // logged once a process and left out of the preview (no body: nothing is drawn). Without a device
    // only the pictures are read, so the texture can still be composed.
    void Load(CM3DDevice2* device);
    void Free();

    // What the texture shows: the national kit of team kitTeam, skin 0-4, hair picture 0-4 (-1 none),
    // boots 0-27. Composes the 256x256 RGB 565 pixels, and uploads them when a GL context exists.
    struct Look {
        int kitTeam = 0;
        int skin = 0;
        int hair = 0;
        int boot = 0;
    };
    void BuildTexture(const Look& look);
    const uint16_t* Pixels() const { return m_pPixels.get(); }

    // Where and how the body stands: translation (menu-camera units), scales, angles in 4096ths of a
    // turn, the clip time in its own ticks and the hair mesh on the head (-1 none).
    struct Pose {
        float x = 0, y = 0, z = 0;
        float scaleX = 1, scaleY = 1, scaleZ = 1;
        int rotZ = 0, rotY = 0, rotX = 0;
        int time = 0;
        int hairMesh = -1;
    };
    // Draws the hero in the menu's 3-D pass; nothing without a body, texture or context.
    void Draw(GlRenderer* renderer, const Pose& pose);
    // The walk clip's period (0 without it).
    int Period() const;
    bool HasBody() const { return m_pMesh != nullptr; }

private:
    CM3DDevice2* m_pDevice = nullptr;
    std::unique_ptr<CM3DXAnimationController> m_pController;
    CM3DXAnimationSet* m_pWalk = nullptr;
    std::unique_ptr<CM3DXSkinMesh> m_pMesh;
    std::unique_ptr<CM3DXMesh> m_pHair[kHairMeshes];
    std::unique_ptr<CKitComposer> m_pComposer;
    std::unique_ptr<uint16_t[]> m_pPixels;
    std::unique_ptr<CM3DTexture2> m_pTexture;
};
