// The scene's loading hooks as the match-playing state drives them: its four construction parts, its
// meshes and textures a piece per call, and the release and rebuild of an interruption reload.
#pragma once

class CM3DTextureManager;

// The scene installs one in the match-playing state; without it there is no scene: loading finishes
// at the first call.
class IMatchSceneLoader {
public:
    virtual ~IMatchSceneLoader() = default;
    // Construction part 1-4 of a match load (clips, officials' clips, players, nets), one a frame
    // before the meshes load; another part number does nothing.
    virtual void InitializePart(int part) { (void)part; }
    // 0 once everything is loaded, any other value while pieces remain.
    virtual int LoadMeshAndTexture(CM3DTextureManager* textures) = 0;
    // Frees every mesh and texture of the scene; safe to call on a scene that holds none.
    virtual void ReleaseMeshAndTex() = 0;
    // Resets the scene for a reload and builds its bodies again (the second and fourth parts).
    virtual void Reload() = 0;
};
