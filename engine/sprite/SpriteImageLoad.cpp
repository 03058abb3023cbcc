// The stepped load of a sprite's picture: the file's bytes first, then the texture made from them,
// whole or in bands of rows.
#include "engine/sprite/SpriteImageLoad.h"

#include "core/MemoryStream.h"
#include "engine/image/GLImage.h"
#include "engine/sprite/Sprite.h"

#include <GLES/gl.h>

// Moves one picture from a file into a sprite, one part per Step call. Which part runs follows
// from what is held: without m_pBytes or m_pImage the file is read, with m_pBytes the image is
// built, and with m_pImage its storage is made and then its rows are sent. Cancel returns to the
// idle state, with m_pSprite null, and Start calls it first.
CSpriteImageLoad::CSpriteImageLoad() = default;

CSpriteImageLoad::~CSpriteImageLoad() = default;

void CSpriteImageLoad::Start(ASprite* sprite, const char* name, float scale, bool flip, int bands) {
    Cancel();
    if (!sprite || !name)
        return;
    m_scale = scale;
    m_bFlip = flip;
    m_bands = bands > 1 ? bands : 1;
    // ImagePath may change m_scale, so the scale has to be stored before this call.
    m_bPvr = ASprite::ImagePath(name, m_scale, 0, m_path, sizeof m_path);
    m_pSprite = sprite;
}

bool CSpriteImageLoad::Step() {
    if (!m_pSprite)
        return true;
    if (m_pImage) {
        if (!m_bStorage) {
            m_pImage->MakeRowStorage();
            m_bStorage = true;
            return false;
        }
        if (!m_pImage->UploadRows(m_bandRows))
            return false;
        m_pSprite->AdoptImage(m_pImage.release(), m_scale);
        Cancel();
        return true;
    }
    if (!m_pBytes) {
        m_pBytes = std::make_unique<CMemoryStream>(m_path);
        return false;
    }
    if (m_bands > 1 && !m_bPvr) {
        m_pImage = std::make_unique<CGLImage>(*m_pBytes, m_bFlip, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, m_scale, m_path,
                                              CGLImage::InRowBands{});
        m_pBytes.reset();
        // Rounded up so that the bands cover every row: 100 rows in 8 bands give (100 + 7) / 8 =
        // 13 rows a call.
        m_bandRows = (m_pImage->m_height + m_bands - 1) / m_bands;
        if (m_pImage->UploadingRows())
            return false;
        m_pSprite->AdoptImage(m_pImage.release(), m_scale);
    } else {
        m_pSprite->AdoptImage(
            new CGLImage(*m_pBytes, m_bFlip, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, m_scale, m_bPvr, m_path), m_scale);
    }
    Cancel();
    return true;
}

void CSpriteImageLoad::Finish() {
    while (!Step()) {
    }
}

void CSpriteImageLoad::Cancel() {
    m_pSprite = nullptr;
    m_pBytes.reset();
    m_pImage.reset();
    m_bStorage = false;
}
