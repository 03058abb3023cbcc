// The two-part load of a sprite's picture: the file's bytes first, then the texture made from them.
#include "engine/sprite/SpriteImageLoad.h"

#include "core/MemoryStream.h"
#include "engine/image/GLImage.h"
#include "engine/sprite/Sprite.h"

#include <GLES/gl.h>

CSpriteImageLoad::CSpriteImageLoad() = default;

CSpriteImageLoad::~CSpriteImageLoad() = default;

void CSpriteImageLoad::Start(ASprite* sprite, const char* name, float scale, bool flip) {
    Cancel();
    if (!sprite || !name)
        return;
    m_scale = scale;
    m_bFlip = flip;
    m_bPvr = ASprite::ImagePath(name, m_scale, 0, m_path, sizeof m_path);
    m_pSprite = sprite;
}

bool CSpriteImageLoad::Step() {
    if (!m_pSprite)
        return true;
    if (!m_pBytes) {
        m_pBytes = std::make_unique<CMemoryStream>(m_path);
        return false;
    }
    auto* image = new CGLImage(*m_pBytes, m_bFlip, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, m_scale, m_bPvr, m_path);
    m_pSprite->AdoptImage(image, m_scale);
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
}
