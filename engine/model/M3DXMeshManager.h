// A list of static meshes named by path, loaded together or one a step and found again by name.
// Kept for scenery lists; nothing in the game creates one yet.
#pragma once

class CM3DDevice2;
class CM3DTextureManager;
class CM3DXMesh;

class CM3DXMeshManager {
public:
    CM3DXMeshManager() = default;
    virtual ~CM3DXMeshManager();
    CM3DXMeshManager(const CM3DXMeshManager&) = delete;
    CM3DXMeshManager& operator=(const CM3DXMeshManager&) = delete;

    // Appends a node (up to 255 characters of the path are kept).
    void AddMeshToManager(const char* path);
    void AddMeshToManager(const char* directory, const char* name);
    // Loads every node without a mesh (no V flip); a refused file leaves its node without one.
    void LoadMeshManager(CM3DDevice2* device, CM3DTextureManager* textures);
    // Loads the first node without a mesh: 1, or 0 when none is left.
    int LoadMeshManagerStep(CM3DDevice2* device, CM3DTextureManager* textures);
    // The first loaded mesh whose path begins with name; null for an empty name.
    CM3DXMesh* GetMeshFromName(const char* name) const;
    int GetMeshCount() const;
    CM3DXMesh* GetMeshFromIndex(int i) const;

private:
    struct Node {
        char path[256];
        CM3DXMesh* mesh;
        bool tried;
        Node* next;
    };
    bool LoadNode(Node* node, CM3DDevice2* device, CM3DTextureManager* textures);
    Node* m_pHead = nullptr;
};
