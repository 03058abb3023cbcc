// A game state's list of textures: names queued while loading, loaded together or one a frame, and
// found again by name when meshes bind their materials. Used by the game states, meshes and menus.
#pragma once

class CM3DTexture2;

class CM3DTextureManager {
public:
    CM3DTextureManager() = default;
    // Deletes every texture, pending name and node, those of forgotten lists included.
    virtual ~CM3DTextureManager();
    CM3DTextureManager(const CM3DTextureManager&) = delete;
    CM3DTextureManager& operator=(const CM3DTextureManager&) = delete;

    // Called with the path of each texture the manager loads; does nothing here.
    virtual void OnLoadedTexture(char* name);

    // Queues a path (up to 255 characters are kept) at the end of the list.
    void AddTextureToManager(const char* path);
    // Loads every queued path in list order as CM3DTexture2(path, no colour key, GL_LINEAR_MIPMAP_LINEAR,
    // GL_LINEAR, method 1, no flip), then calls OnLoadedTexture. A path that is missing or refused is
    // skipped: its node leaves the list (one log line says why).
    void LoadTextureManager();
    // The same for the first queued path only; 1 when there was one, 0 when none is queued.
    int LoadTextureManagerStep();
    // The first texture whose name equals name in its first strlen(name) - 3 characters, letter case aside,
    // so "a.gtx" finds a texture loaded as "A.pvr"; names shorter than 3 compare whole. Null for a null or
    // empty name and when none matches.
    CM3DTexture2* GetTextureFromName(const char* name);
    // The number of nodes. While the interruption flag is set it first forgets the whole list and gives 0.
    int GetTextureCount();
    // Node i's texture; null past the end.
    CM3DTexture2* GetTextureFromIndex(int i);
    // Forgets the list: lookups and counts no longer see it. Its textures stay alive (callers may still
    // hold them) and are deleted with the manager.
    void ResetTextureCount();
    // Appends a loaded texture, which the manager then owns; null is ignored.
    void Attach(CM3DTexture2* texture);
    // Unlinks the first node holding texture; the texture stays alive and is the caller's again.
    void Detach(CM3DTexture2* texture);
    // Takes over every texture of other (its nodes keep no texture); pending names stay with other.
    void AddTextureManager(CM3DTextureManager* other);

    // The flag GetTextureCount reads: the game's "resumed after an interruption" flag, handed in by the
    // game object, since the engine knows nothing of the game. Null (the start) reads as clear.
    static void SetInterruptFlag(const bool* flag);

private:
    struct Node {
        char* pendingName; // 256 bytes; null once loaded, or for attached textures
        CM3DTexture2* texture;
        Node* next;
    };
    void Append(char* pendingName, CM3DTexture2* texture);
    // Loads the node after prev (prev null: the head); false when the path was skipped and the node freed.
    bool LoadNode(Node* prev, Node* node);
    void Forget();
    static void FreeList(Node* node);

    Node* m_pHead = nullptr;
    Node* m_pTail = nullptr;
    Node* m_pForgotten = nullptr; // forgotten lists, chained one after another

    static const bool* s_pInterrupted;
};
