// ASprite: a ".bsprite" layout drawn from its image (up to four colour variants), with 13 animation
// players. Used by every menu, the HUD, the loading screens and the bitmap fonts.
#pragma once

#include "engine/sprite/SpriteFile.h"

#include <cstddef>
#include <cstdint>

class CGraphics;
class CGLImage;
class CImage;
class CIndexedImage;

// Every index that comes from the file is checked where it is used: a frame-module, frame, module or
// animation frame outside its table, frames nested deeper than kMaxNesting (a frame that contains
// itself) and visits beyond kMaxPaintSteps in one call are skipped and logged once per sprite. Drawing allocates nothing.
class ASprite {
public:
    static constexpr int kAnimSlots = 13;
    static constexpr int kVariants = 4;
    static constexpr int kMaxNesting = 8;
    // Frame-modules one top-level paint call may visit: a frame that holds itself many times ends here.
    static constexpr int kMaxPaintSteps = 16384;

    // Whether compressed ".pvr" images are looked for first; the game object's high-detail flag.
    static bool s_highDetail;

    ASprite() = default;
    // Loads name + ".bsprite" and the images of variants 0 to variants-1 (owned).
    ASprite(const char* name, float scale, int variants, bool flip);
    // Parses a layout already in memory; no image.
    ASprite(const char* data, int length, int offset);
    ~ASprite();
    ASprite(const ASprite&) = delete;
    ASprite& operator=(const ASprite&) = delete;

    void Load(const char* name, float scale, int variants, bool flip);
    void LoadSprite(const char* name, float scale);
    // The name the layout was loaded under; empty for a layout parsed from memory.
    const char* Name() const { return m_name; }
    // name + "@2x" (scale above 1.0001) or the variant's suffix, + ".gtx"; ".pvr" forms first as the
    // high-detail flag says. A missing image stays a null image and draws nothing.
    void LoadImage(const char* name, float scale, int variants, bool flip);
    // The file LoadImage reads variant's image of name from into path (size bytes): true for a ".pvr"
    // file, whose scale becomes 1.0 where LoadImage makes it so.
    static bool ImagePath(const char* name, float& scale, int variant, char* path, size_t size);
    // Takes an image made elsewhere (a load spread over several frames) as variant 0 and the drawn
    // image, owned from now on, in place of every image the sprite held; the layout stays.
    void AdoptImage(CGLImage* image, float scale);
    // Uses a given layout (tests and tools).
    void SetLayout(const SpriteLayout& layout) { m_layout = layout; }
    const SpriteLayout& GetLayout() const { return m_layout; }
    // Draws from an indexed image (not owned) with its colour key at palette entry 0's colour when keyed.
    void SetImage(CIndexedImage* image, bool keyed);
    // Draws from any image (not owned).
    void SetDrawImage(CImage* image) { m_pImage = image; }
    CImage* GetImage() const { return m_pImage; }
    // Variant i (0 to kVariants - 1) or null when it was not loaded.
    CGLImage* GetVariant(int i) const;
    // Makes variant i (0 to kVariants - 1) the drawn image when it was loaded.
    bool UseVariant(int i);

    // File name suffixes of the colour variants.
    static const char* const kVariantSuffix[kVariants];

    int GetModuleCount() const { return m_layout.ModuleCount(); }
    int GetFrameCount() const { return m_layout.FrameCount(); }
    int GetAnimationCount() const { return m_layout.AnimCount(); }
    int GetModuleWidth(int m) const;
    int GetModuleHeight(int m) const;
    int GetFrameWidth(int f) const { return FrameRect(f, 2); }
    int GetFrameHeight(int f) const { return FrameRect(f, 3); }
    int GetFModules(int f) const;
    int GetAFrames(int a) const;
    int GetAFrameTime(int a, int i) const;
    int GetAnimFrame(int a, int i) const;
    int GetFrameModuleX(int f, int i) const;
    int GetFrameModuleY(int f, int i) const;
    int GetFrameModuleWidth(int f, int i) const;
    int GetFrameModuleHeight(int f, int i) const;
    int GetFrameCollisionLeft(int f) const { return Collision(f, 0); }
    int GetFrameCollisionTop(int f) const { return Collision(f, 1); }
    int GetFrameCollisionRight(int f) const { return Collision(f, 2); }
    int GetFrameCollisionBottom(int f) const { return Collision(f, 3); }
    void SetCurrentPalette(int p) { m_currentPalette = p; }
    int GetCurrentPalette() const { return m_currentPalette; }

    // Rectangles in 24.8 fixed point: left, top, right, bottom.
    void GetModuleRect(int* out, int m, int x, int y) const;
    void GetFrameRect(int* out, int f, int x, int y, int flags, int dx, int dy) const;
    void GetAFrameRect(int* out, int a, int i, int x, int y, int flags, int dx, int dy) const;
    void GetFModuleRect(int* out, int f, int i, int x, int y, int flags, int dx, int dy) const;

    // Flags are the flip flags 1 (x), 2 (y), 4 (rotate).
    void PaintModule(CGraphics* g, int m, int x, int y, int flags);
    void PaintFModule(CGraphics* g, int f, int i, int x, int y, int flags, int p1, int p2);
    void PaintFrame(CGraphics* g, int f, int x, int y, int flags, int p1, int p2);
    void PaintAFrame(CGraphics* g, int a, int i, int x, int y, int flags, int dx, int dy);
    // Draws the slot's current animation frame and advances it; the slot's frame after the step, or
    // -1 when there is nothing to draw.
    int PaintAndUpdateCurrentAnimation(CGraphics* g, int slot, int x, int y, int flags, int dx, int dy);
    int PaintAndUpdateCurrentAnimation(CGraphics* g, int x, int y, int flags, int dx, int dy) {
        return PaintAndUpdateCurrentAnimation(g, 0, x, y, flags, dx, dy);
    }

    void SetCurrentAnimation(int slot, int anim, bool loop);
    void SetCurrentAnimation(int anim, bool loop) { SetCurrentAnimation(0, anim, loop); }
    int GetCurrentAnimation(int slot) const { return ValidSlot(slot) ? m_slotAnim[slot] : -1; }
    int GetCurrentAnimation() const { return GetCurrentAnimation(0); }
    // The sprite frame of the slot's current animation frame; -1 when it has none.
    int GetCurrentAnimationFrame(int slot) const;
    int GetCurrentAnimationFrame() const { return GetCurrentAnimationFrame(0); }
    // The slot's position within its animation.
    int GetCurrentAnimationStep(int slot) const { return ValidSlot(slot) ? m_slotFrame[slot] : -1; }
    bool IsAnimationDone(int slot) const;
    bool IsAnimationDone() const { return IsAnimationDone(0); }

    // Whether a bad index has been logged (tests).
    bool HasLoggedBadIndex() const { return m_bLoggedBad; }

    // The transform code whose flag bits equal the flip flags 0-7.
    static int FlagsToTransform(int flags);

private:
    static bool ValidSlot(int slot) { return slot >= 0 && slot < kAnimSlots; }
    int FrameRect(int f, int field) const;
    int Collision(int f, int field) const;
    // Offset of frame-module i of frame f in the records, -1 when outside the table.
    int RecordOffset(int f, int i) const;
    // Index of animation frame i of a in animFrames (times 5), -1 when outside.
    int AnimFrameOffset(int a, int i) const;
    void PaintFModuleNested(CGraphics* g, int f, int i, int x, int y, int flags, int p1, int p2, int depth);
    void PaintFrameNested(CGraphics* g, int f, int x, int y, int flags, int p1, int p2, int depth);
    void LogBad(const char* what, int index);
    void FreeImages();

    SpriteLayout m_layout;
    int m_currentPalette = 0;
    CImage* m_pImage = nullptr;
    CGLImage* m_images[kVariants] = {};
    int m_slotAnim[kAnimSlots] = {};
    int m_slotFrame[kAnimSlots] = {};
    int m_slotTick[kAnimSlots] = {};
    uint8_t m_slotLoop[kAnimSlots] = {};
    uint8_t m_ownsImages = 0;
    float m_imageScale = 1.0f;
    bool m_bLoggedBad = false;
    int m_paintBudget = 0;
    char m_name[64] = {};
};
