// A sprite's picture loaded over several calls instead of one: the match's loading frames use it so
// that no one frame both unpacks a large picture and makes its texture.
#pragma once

#include <memory>

class ASprite;
class CGLImage;
class CMemoryStream;

// Start names the picture and the sprite that takes it; each Step does one part: the first reads and
// unpacks the picture's file, the second makes the texture from those bytes and hands it to the
// sprite (ASprite::AdoptImage), as ASprite::LoadImage would for variant 0. A load in bands instead
// prepares the pixels in the second, makes the texture's storage in the third and sends the texture's
// rows in the bands that follow, one a call; the sprite takes the picture with its last band. A missing or damaged
// file gives the sprite a null image, as LoadImage does. The sprite must outlive the load or be
// cancelled first.
class CSpriteImageLoad {
public:
    CSpriteImageLoad();
    ~CSpriteImageLoad();
    CSpriteImageLoad(const CSpriteImageLoad&) = delete;
    CSpriteImageLoad& operator=(const CSpriteImageLoad&) = delete;

    // The Step calls a load of bands takes: the read and the texture, or with bands above 1 the read, the
    // pixels' preparing, the storage and the bands.
    static constexpr int Steps(int bands) { return bands > 1 ? 3 + bands : 2; }

    // Begins a load for sprite (null: nothing to do) in bands of rows (1: the texture whole), dropping
    // one under way. A ".pvr" picture goes whole whatever the bands.
    void Start(ASprite* sprite, const char* name, float scale, bool flip, int bands = 1);
    // One part of the load; true once nothing is left to do.
    bool Step();
    // Runs the parts still left.
    void Finish();
    // Drops the load under way; its sprite keeps what it held.
    void Cancel();
    bool Busy() const { return m_pSprite != nullptr; }

private:
    ASprite* m_pSprite = nullptr;
    char m_path[256] = {};
    float m_scale = 1.0f;
    bool m_bFlip = false;
    bool m_bPvr = false;
    int m_bands = 1;
    int m_bandRows = 0;
    bool m_bStorage = false;
    std::unique_ptr<CMemoryStream> m_pBytes;
    // The picture whose rows go up, until its last band.
    std::unique_ptr<CGLImage> m_pImage;
};
