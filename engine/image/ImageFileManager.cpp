// The shared images by id: loaded through the resource manager on first use, freed by id or all at once.
#include "engine/image/ImageFileManager.h"

#include "core/Assert.h"
#include "core/MemoryStream.h"
#include "engine/image/GLImage.h"

#include <cstdio>

// Hands out images by id through static calls that forward to one instance, which Initialize has
// to create before GetImage yields anything. A slot is filled at its first request and later
// requests return the same pointer, so the manager keeps ownership and callers must not delete it.
// Releasing a slot or destroying the instance leaves pointers handed out earlier dangling.
const char* const szImageFileName[IMAGE_FILE_COUNT] = {"font", "AlphaFlag"};

CImageFileManager* CImageFileManager::m_stImageFileManager = nullptr;

static bool IsValid(eImageFileID id) {
    ELEVEN_ASSERT(id >= 0 && id < IMAGE_FILE_COUNT, "image id outside eImageFileID");
    return id >= 0 && id < IMAGE_FILE_COUNT;
}

void CImageFileManager::Initialize() {
    if (!m_stImageFileManager)
        m_stImageFileManager = new CImageFileManager();
}

void CImageFileManager::Destory() {
    delete m_stImageFileManager;
    m_stImageFileManager = nullptr;
}

CGLImage* CImageFileManager::GetImage(eImageFileID id) {
    return m_stImageFileManager ? m_stImageFileManager->LoadImage(id) : nullptr;
}

void CImageFileManager::RemoveImage(eImageFileID id) {
    if (m_stImageFileManager)
        m_stImageFileManager->ReleaseImage(id);
}

CImageFileManager::~CImageFileManager() { ReleaseImage(); }

CGLImage* CImageFileManager::LoadImage(eImageFileID id) {
    if (!IsValid(id))
        return nullptr;
    if (m_images[id])
        return m_images[id];
    char name[256];
    snprintf(name, sizeof(name), "%s.gtx", szImageFileName[id]);
    CMemoryStream stream(name);
    m_images[id] = new CGLImage(stream, false, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, 1.0f, false, name);
    stream.Close();
    return m_images[id];
}

void CImageFileManager::ReleaseImage(eImageFileID id) {
    if (!IsValid(id))
        return;
    delete m_images[id];
    // Clearing the slot makes the next LoadImage read the file again, and turns a second release,
    // such as the destructor's after RemoveImage, into a delete of null.
    m_images[id] = nullptr;
}

void CImageFileManager::ReleaseImage() {
    for (int id = 0; id < IMAGE_FILE_COUNT; ++id)
        ReleaseImage(static_cast<eImageFileID>(id));
}
