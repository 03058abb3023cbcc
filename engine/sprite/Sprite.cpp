// ASprite: loading the layout and its colour-variant images, the layout queries and rectangles,
// drawing of modules, frames and animation frames, and the 13 animation players.
#include "engine/sprite/Sprite.h"

#include "core/Assert.h"
#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "core/ResourceManager.h"
#include "engine/draw2d/Graphics.h"
#include "engine/image/GLImage.h"
#include "engine/image/IndexedImage.h"

#include <cstdio>
#include <cstring>
#include <vector>

// Draws sprites from a parsed layout and a set of colour-variant images. Loading fills m_layout
// and m_images, and m_pImage points at the image that is drawn from. Painting goes down from
// animation frame to frame to frame-module to module, combining mirror flags on the way, and ends
// in CGraphics::DrawRegion. Offset helpers check indices against the layout tables, so a bad one
// is skipped when painting or answered with a neutral value by a query. The animation players keep
// an animation, frame, tick and loop flag per slot, and advance only when painted.
bool ASprite::s_highDetail = true;

// Indexed by variant number, so the order must match m_images and the numbers given to UseVariant.
const char* const ASprite::kVariantSuffix[kVariants] = {"", "_Black", "_red", "_green"};

ASprite::ASprite(const char* name, float scale, int variants, bool flip) { Load(name, scale, variants, flip); }

// Fills only the layout; the image to draw from comes separately, through SetImage or AdoptImage.
ASprite::ASprite(const char* data, int length, int offset) {
    SpriteFile::Parse(reinterpret_cast<const uint8_t*>(data), length, offset, m_layout, "sprite in memory");
}

ASprite::~ASprite() { FreeImages(); }

// Deletes the images only when the sprite owns them. m_pImage is cleared with them because it may
// point into the table.
void ASprite::FreeImages() {
    if (m_ownsImages) {
        for (CGLImage*& image : m_images) {
            delete image;
            image = nullptr;
        }
        m_pImage = nullptr;
    }
    m_ownsImages = 0;
}

void ASprite::Load(const char* name, float scale, int variants, bool flip) {
    FreeImages();
    LoadSprite(name, scale);
    // FreeImages has just dropped ownership, so it is taken again for the images about to be
    // loaded.
    m_ownsImages = 1;
    LoadImage(name, scale, variants, flip);
}

void ASprite::LoadSprite(const char* name, float scale) {
    snprintf(m_name, sizeof m_name, "%s", name ? name : "");
    char path[256] = {};
    snprintf(path, sizeof path, "%s.bsprite", m_name);
    CMemoryStream stream(path);
    std::vector<uint8_t> bytes(static_cast<size_t>(stream.GetLength()));
    stream.Read(bytes.data(), static_cast<int>(bytes.size()));
    stream.Close();
    SpriteFile::Parse(bytes.data(), static_cast<int>(bytes.size()), 0, m_layout, path);
    // Provisional: LoadImage overwrites it if a low-detail image brings the scale down to 1.0.
    m_imageScale = scale;
}

namespace {

bool InPacks(const char* name) {
    CResourceManager* manager = CResourceManager::GetCurrent();
    if (!manager)
        return false;
    void* record = nullptr;
    CResFile* pack = nullptr;
    int size = 0;
    manager->FindRecord(name, &record, &pack, size, CResourceManager::kSlotCount);
    return record != nullptr;
}

CGLImage* LoadGLImage(const char* path, bool flip, float scale, bool pvr) {
    CMemoryStream stream(path);
    auto* image = new CGLImage(stream, flip, GL_LINEAR, GL_LINEAR, MIPMAP_NONE, scale, pvr, path);
    stream.Close();
    return image;
}

} // namespace

bool ASprite::ImagePath(const char* name, float& scale, int variant, char* path, size_t size) {
    // The small margin keeps a scale of 1 with rounding error from counting as high resolution.
    const bool hiRes = scale > 1.0001f;
    const char* suffix = variant >= 0 && variant < kVariants ? kVariantSuffix[variant] : "";
    if (s_highDetail) {
        snprintf(path, size, "%s@2x.pvr", name);
        if (hiRes && InPacks(path))
            return true;
    } else {
        snprintf(path, size, "%s%s.pvr", name, suffix);
        if (InPacks(path)) {
            scale = 1.0f;
            return true;
        }
    }
    snprintf(path, size, "%s%s.gtx", name, hiRes ? "@2x" : suffix);
    return false;
}

void ASprite::LoadImage(const char* name, float scale, int variants, bool flip) {
    if (variants > kVariants)
        variants = kVariants;
    // Each variant picks its file by the scale asked for; a ".pvr" one makes the images' scale 1.0.
    const float asked = scale;
    for (int i = 0; i < variants; ++i) {
        char path[256];
        float picked = asked;
        const bool pvr = ImagePath(name, picked, i, path, sizeof path);
        if (picked != asked)
            scale = picked;
        CGLImage* image = LoadGLImage(path, flip, scale, pvr);
        delete m_images[i];
        m_images[i] = image;
    }
    m_imageScale = scale;
    m_pImage = m_images[0];
}

// Takes ownership: the sprite deletes the image later. It must not be one this sprite already
// owns, since FreeImages runs first and would delete it.
void ASprite::AdoptImage(CGLImage* image, float scale) {
    FreeImages();
    // FreeImages leaves the table alone when the images are not owned. Stale entries must go
    // before ownership is switched on, or the next free would delete them.
    for (CGLImage*& held : m_images)
        held = nullptr;
    m_ownsImages = 1;
    m_images[0] = image;
    m_imageScale = scale;
    m_pImage = image;
}

// Borrows the image: neither m_images nor the ownership flag changes. With keyed set, the first
// m_pPalettes entry becomes the key.
void ASprite::SetImage(CIndexedImage* image, bool keyed) {
    m_pImage = image;
    if (image && keyed && image->m_pPalettes && image->m_paletteCount > 0) {
        image->m_flags |= CImage::kKeyInUse;
        image->m_key = image->m_pPalettes[0];
    }
}

CGLImage* ASprite::GetVariant(int i) const {
    ELEVEN_ASSERT(i >= 0 && i < kVariants, "sprite variant outside the table");
    return i >= 0 && i < kVariants ? m_images[i] : nullptr;
}

// Returns false and keeps the current image when the variant is out of range or not loaded.
bool ASprite::UseVariant(int i) {
    ELEVEN_ASSERT(i >= 0 && i < kVariants, "sprite variant outside the table");
    if (i < 0 || i >= kVariants || !m_images[i])
        return false;
    m_pImage = m_images[i];
    return true;
}

// One flag covers every kind of problem, so after the first message a different bad index is
// skipped silently.
void ASprite::LogBad(const char* what, int index) {
    if (m_bLoggedBad)
        return;
    m_bLoggedBad = true;
    char text[200];
    snprintf(text, sizeof text, "%s: %s %d is outside its table or nested too deep; skipped (logged once)",
             m_name[0] ? m_name : "sprite", what, index);
    appDebugLog("Sprite", text);
}

int ASprite::GetModuleWidth(int m) const {
    return m >= 0 && m < m_layout.ModuleCount() ? m_layout.moduleWidth[m] : 0;
}

int ASprite::GetModuleHeight(int m) const {
    return m >= 0 && m < m_layout.ModuleCount() ? m_layout.moduleHeight[m] : 0;
}

// Four values per frame: x, y, width, height. The width of frame 3 is element 3 * 4 + 2 = 14. The
// size test covers the fourth value, so a short or empty table gives 0; field itself must be 0 to
// 3.
int ASprite::FrameRect(int f, int field) const {
    if (f < 0 || f >= m_layout.FrameCount() || static_cast<size_t>(f) * 4 + 3 >= m_layout.frameRects.size())
        return 0;
    return m_layout.frameRects[static_cast<size_t>(f) * 4 + field];
}

int ASprite::Collision(int f, int field) const {
    if (f < 0 || f >= m_layout.FrameCount() || static_cast<size_t>(f) * 4 + 3 >= m_layout.frameCollision.size())
        return 0;
    return m_layout.frameCollision[static_cast<size_t>(f) * 4 + field];
}

int ASprite::GetFModules(int f) const {
    return f >= 0 && f < m_layout.FrameCount() ? m_layout.frameModuleCount[f] : 0;
}

int ASprite::GetAFrames(int a) const { return a >= 0 && a < m_layout.AnimCount() ? m_layout.animFrameCount[a] : 0; }

// Returns a byte offset into frameModules, or -1. With first record 10, i = 3 means record 13,
// times the record size.
int ASprite::RecordOffset(int f, int i) const {
    // Checked against the whole table, not the frame's own count: numbers draw frame-module n of frame 0.
    if (f < 0 || f >= m_layout.FrameCount())
        return -1;
    // Summed in 64 bits so that a huge i cannot overflow before the range test.
    long long r = static_cast<long long>(m_layout.frameFirstModule[f]) + i;
    if (r < 0 || r >= m_layout.FrameModuleCount())
        return -1;
    return static_cast<int>(r * SpriteLayout::kFrameModuleSize);
}

// Returns the index of the record's first int16 in animFrames, or -1. The fields are frame, time,
// x offset, y offset and flags. Only the whole table bounds i, so one past the animation's end
// reads the next animation's record.
int ASprite::AnimFrameOffset(int a, int i) const {
    if (a < 0 || a >= m_layout.AnimCount())
        return -1;
    long long r = static_cast<long long>(m_layout.animFirstFrame[a]) + i;
    if (r < 0 || r >= m_layout.AnimFrameCount())
        return -1;
    return static_cast<int>(r * SpriteLayout::kAnimFrameFields);
}

int ASprite::GetAFrameTime(int a, int i) const {
    int o = AnimFrameOffset(a, i);
    return o < 0 ? 0 : m_layout.animFrames[o + 1];
}

// Fails with -1 rather than 0, because 0 is a valid frame number.
int ASprite::GetAnimFrame(int a, int i) const {
    int o = AnimFrameOffset(a, i);
    return o < 0 ? -1 : m_layout.animFrames[o];
}

namespace {

struct FModule {
    int index, x, y, flags;
};

// The index has 10 bits, the top two taken from bits 6 and 7 of the flags byte: r[0] = 5 with r[5]
// = 0x41 gives 256 + 5 = 261. Offsets are signed and little-endian, so bytes F6 FF mean -10.
FModule ReadFModule(const uint8_t* r) {
    FModule m;
    m.index = r[0] | ((r[5] & 0xC0) << 2);
    m.x = static_cast<int16_t>(r[1] | r[2] << 8);
    m.y = static_cast<int16_t>(r[3] | r[4] << 8);
    m.flags = r[5];
    return m;
}

} // namespace

int ASprite::GetFrameModuleX(int f, int i) const {
    int o = RecordOffset(f, i);
    return o < 0 ? 0 : ReadFModule(&m_layout.frameModules[o]).x;
}

int ASprite::GetFrameModuleY(int f, int i) const {
    int o = RecordOffset(f, i);
    return o < 0 ? 0 : ReadFModule(&m_layout.frameModules[o]).y;
}

int ASprite::GetFrameModuleWidth(int f, int i) const {
    int o = RecordOffset(f, i);
    return o < 0 ? 0 : GetModuleWidth(ReadFModule(&m_layout.frameModules[o]).index);
}

int ASprite::GetFrameModuleHeight(int f, int i) const {
    int o = RecordOffset(f, i);
    return o < 0 ? 0 : GetModuleHeight(ReadFModule(&m_layout.frameModules[o]).index);
}

// x and y are already 24.8 fixed point while module sizes are whole pixels: x = 512 and width 10
// give a right edge of 512 + 2560 = 3072.
void ASprite::GetModuleRect(int* out, int m, int x, int y) const {
    out[0] = x;
    out[1] = y;
    out[2] = x + GetModuleWidth(m) * 256;
    out[3] = y + GetModuleHeight(m) * 256;
}

void ASprite::GetFrameRect(int* out, int f, int x, int y, int flags, int dx, int dy) const {
    // 24-bit offsets in 24.8 fixed point reach past int: the sums wrap in 32 bits, as they always
    // did, but in unsigned arithmetic where the wrap is defined.
    const uint32_t fx = static_cast<uint32_t>(FrameRect(f, 0)), fy = static_cast<uint32_t>(FrameRect(f, 1));
    const uint32_t fw = static_cast<uint32_t>(FrameRect(f, 2)), fh = static_cast<uint32_t>(FrameRect(f, 3));
    // dx is in whole pixels and is subtracted. Mirroring reflects the rectangle about the origin:
    // with x and dx 0, fx = 3 and fw = 10, the plain span is 3 to 13 pixels and the mirrored one
    // -13 to -3. The mask still lets a negative dx work, as -1 becomes 0xFFFFFF and times 256
    // wraps to -256.
    const uint32_t left = static_cast<uint32_t>(x) - ((static_cast<uint32_t>(dx) & 0xFFFFFF) + (flags & 1 ? fx + fw : 0u - fx)) * 256u;
    const uint32_t top = static_cast<uint32_t>(y) - ((static_cast<uint32_t>(dy) & 0xFFFFFF) + (flags & 2 ? fy + fh : 0u - fy)) * 256u;
    out[0] = static_cast<int>(left);
    out[2] = static_cast<int>(left + fw * 256u);
    out[1] = static_cast<int>(top);
    out[3] = static_cast<int>(top + fh * 256u);
}

void ASprite::GetAFrameRect(int* out, int a, int i, int x, int y, int flags, int dx, int dy) const {
    int o = AnimFrameOffset(a, i);
    if (o < 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    const int16_t* r = &m_layout.animFrames[o];
    // The record's own offset counts only when the caller passes 0x20, whereas PaintAFrame applies
    // it every time. It is negated because GetFrameRect subtracts dx and dy.
    if (flags & 0x20) {
        dx += flags & 1 ? r[2] : -r[2];
        dy += flags & 2 ? r[3] : -r[3];
    }
    GetFrameRect(out, r[0], x, y, flags ^ (r[4] & 0x0F), dx, dy);
}

// The rectangle is relative to the frame's origin and unmirrored; the unnamed parameters have no
// effect.
void ASprite::GetFModuleRect(int* out, int f, int i, int, int, int, int, int) const {
    int o = RecordOffset(f, i);
    if (o < 0) {
        out[0] = out[1] = out[2] = out[3] = 0;
        return;
    }
    FModule m = ReadFModule(&m_layout.frameModules[o]);
    out[0] = m.x * 256;
    out[1] = m.y * 256;
    out[2] = (m.x + GetModuleWidth(m.index)) * 256;
    out[3] = (m.y + GetModuleHeight(m.index)) * 256;
}

// Only the low three bits choose the code: flags 0x13 is masked to 3 and gives 3.
int ASprite::FlagsToTransform(int flags) {
    static const int code[8] = {0, 2, 1, 3, 5, 7, 4, 6};
    return code[flags & 7];
}

void ASprite::PaintModule(CGraphics* g, int m, int x, int y, int flags) {
    if (m < 0 || m >= m_layout.ModuleCount()) {
        LogBad("module", m);
        return;
    }
    int w = m_layout.moduleWidth[m], h = m_layout.moduleHeight[m];
    if (w == 0 || h == 0 || !g)
        return;
    g->DrawRegion(m_pImage, m_layout.moduleX[m], m_layout.moduleY[m], w, h, FlagsToTransform(flags), x, y,
                  static_cast<unsigned>(m_currentPalette));
}

void ASprite::PaintFModule(CGraphics* g, int f, int i, int x, int y, int flags, int p1, int p2) {
    // The budget is refilled once per top-level paint and shared by all the nesting below it.
    m_paintBudget = kMaxPaintSteps;
    PaintFModuleNested(g, f, i, x, y, flags, p1, p2, 0);
}

void ASprite::PaintFModuleNested(CGraphics* g, int f, int i, int x, int y, int flags, int p1, int p2, int depth) {
    int o = RecordOffset(f, i);
    if (o < 0) {
        LogBad("frame-module of frame", f);
        return;
    }
    // The depth limit stops a frame that contains itself, but frames with many nested frames could
    // still multiply the work; this bounds the total.
    if (--m_paintBudget < 0) {
        LogBad("frame-module visit in frame", f);
        return;
    }
    FModule r = ReadFModule(&m_layout.frameModules[o]);
    // XOR makes two mirrors cancel out, 1 ^ 1 = 0. The mask keeps the nested-frame bit and the
    // index bits out of the drawing flags.
    int combined = flags ^ (r.flags & 0x0F);
    int px = flags & 1 ? x - r.x : x + r.x;
    int py = flags & 2 ? y - r.y : y + r.y;
    // Here the index names a frame, not a module. No size is subtracted, because the nested call
    // mirrors its own modules.
    if (r.flags & 0x10) {
        if (depth >= kMaxNesting) {
            LogBad("nested frame", r.index);
            return;
        }
        PaintFrameNested(g, r.index, px, py, combined, p1, p2, depth + 1);
        return;
    }
    // A mirrored module must end where its offset begins: with x = 100, offset 10 and width 20,
    // the plain span 110 to 130 becomes 70 to 90. The incoming flags decide this, as the record's
    // own mirror only turns the module within its box.
    if (flags & 1)
        px -= GetModuleWidth(r.index);
    if (flags & 2)
        py -= GetModuleHeight(r.index);
    PaintModule(g, r.index, px, py, combined);
}

void ASprite::PaintFrame(CGraphics* g, int f, int x, int y, int flags, int p1, int p2) {
    m_paintBudget = kMaxPaintSteps;
    PaintFrameNested(g, f, x, y, flags, p1, p2, 0);
}

// Expects m_paintBudget to be set already; go through PaintFrame or PaintFModule from outside.
void ASprite::PaintFrameNested(CGraphics* g, int f, int x, int y, int flags, int p1, int p2, int depth) {
    if (f < 0 || f >= m_layout.FrameCount()) {
        LogBad("frame", f);
        return;
    }
    int count = m_layout.frameModuleCount[f];
    for (int i = 0; i < count; ++i)
        PaintFModuleNested(g, f, i, x, y, flags, p1, p2, depth);
}

void ASprite::PaintAFrame(CGraphics* g, int a, int i, int x, int y, int flags, int dx, int dy) {
    int o = AnimFrameOffset(a, i);
    if (o < 0) {
        LogBad("animation frame of animation", a);
        return;
    }
    const int16_t* r = &m_layout.animFrames[o];
    // ox is subtracted below, so an offset of 8 at x = 100 with dx = 0 paints at 108, or at 92
    // when mirrored.
    int ox = flags & 1 ? dx + r[2] : dx - r[2];
    int oy = flags & 2 ? dy + r[3] : dy - r[3];
    PaintFrame(g, r[0], x - ox, y - oy, flags ^ (r[4] & 0x0F), ox, oy);
}

// Restarts from the first frame even if the same animation is already playing. The number is not
// checked here; a bad one shows up when painting, which returns -1.
void ASprite::SetCurrentAnimation(int slot, int anim, bool loop) {
    if (!ValidSlot(slot))
        return;
    m_slotAnim[slot] = anim;
    m_slotLoop[slot] = loop ? 1 : 0;
    m_slotFrame[slot] = 0;
    m_slotTick[slot] = 0;
}

int ASprite::GetCurrentAnimationFrame(int slot) const {
    if (!ValidSlot(slot))
        return -1;
    return GetAnimFrame(m_slotAnim[slot], m_slotFrame[slot]);
}

// A looping slot is never done. An unknown animation has no frames and time 0, so a non-looping
// slot set to it reports done at once.
bool ASprite::IsAnimationDone(int slot) const {
    if (!ValidSlot(slot) || m_slotLoop[slot])
        return false;
    int a = m_slotAnim[slot];
    int count = GetAFrames(a);
    return m_slotFrame[slot] >= count - 1 && m_slotTick[slot] >= GetAFrameTime(a, m_slotFrame[slot]);
}

// Paints first, then advances, so the returned frame is the one the next call will paint. A frame
// with time 3 is painted by three calls, and one with time 0 still by one. Returns -1 for a bad
// slot or an empty animation.
int ASprite::PaintAndUpdateCurrentAnimation(CGraphics* g, int slot, int x, int y, int flags, int dx, int dy) {
    if (!ValidSlot(slot))
        return -1;
    int a = m_slotAnim[slot];
    int count = GetAFrames(a);
    if (count == 0) {
        LogBad("animation", a);
        return -1;
    }
    PaintAFrame(g, a, m_slotFrame[slot], x, y, flags, dx, dy);
    if (++m_slotTick[slot] < GetAFrameTime(a, m_slotFrame[slot]))
        return m_slotFrame[slot];
    if (m_slotFrame[slot] + 1 < count) {
        ++m_slotFrame[slot];
        m_slotTick[slot] = 0;
    } else if (m_slotLoop[slot]) {
        m_slotFrame[slot] = 0;
        m_slotTick[slot] = 0;
    } else {
        // Holds the tick at the last frame's time, so it stops growing while IsAnimationDone stays
        // true.
        m_slotTick[slot] = GetAFrameTime(a, m_slotFrame[slot]);
    }
    return m_slotFrame[slot];
}
