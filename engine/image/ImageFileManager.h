// The two shared 2-D images, each loaded on first use by id and kept until released. Used by the game
// object (created at start-up, destroyed at the end) and the menus that draw them.
#pragma once

class CGLImage;

enum eImageFileID {
    IMAGE_FILE_FONT = 0,       // "font"
    IMAGE_FILE_ALPHA_FLAG = 1, // "AlphaFlag"
    IMAGE_FILE_COUNT
};

// The resource names of the ids, without their ".gtx".
extern const char* const szImageFileName[IMAGE_FILE_COUNT];

class CImageFileManager {
public:
    static CImageFileManager* m_stImageFileManager;

    // Creates the one instance (a second call keeps the first); Destory deletes it and clears the pointer.
    static void Initialize();
    static void Destory();
    // The instance's image of id; null before Initialize. An id outside eImageFileID is a checked
    // contract (null in Release). A file that
    // cannot be read gives a null (missing) image, kept like any other until released.
    static CGLImage* GetImage(eImageFileID id);
    static void RemoveImage(eImageFileID id);

    CImageFileManager() = default;
    ~CImageFileManager();
    CImageFileManager(const CImageFileManager&) = delete;
    CImageFileManager& operator=(const CImageFileManager&) = delete;

    // The slot's image, read from szImageFileName[id] + ".gtx" (no flip, linear filters, no mip-maps, scale
    // 1) the first time.
    CGLImage* LoadImage(eImageFileID id);
    // Deletes the slot's image and clears the slot; without an id, both slots.
    void ReleaseImage(eImageFileID id);
    void ReleaseImage();

private:
    CGLImage* m_images[IMAGE_FILE_COUNT] = {};
};
