// The 16-bit blitters, fills and lines of the software rasteriser, over one parameter record.
// Used by CGraphicsT<unsigned short, 16>; each is a free function so that tests can call it alone.
#pragma once

#include <cstdint>

// Every blitter is called as Blit(destination of the first source pixel, first source pixel, param).
// Destination pixel c of row r lies at dst + r * yStep + c * xStep (bytes); source row r at
// src + r * srcPitch. Channels: red 0xF800, green 0x07E0, blue 0x001F of R5G6B5.
struct BlitParam {
    uint16_t width = 0;
    uint16_t height = 0;
    uint8_t alpha = 255;
    int16_t srcPitch = 0;
    int16_t xStep = 2;
    int16_t yStep = 0;
    const uint16_t* palette = nullptr;
    const uint8_t* alphaPlane = nullptr;
    uint32_t colorKey = 0;
    uint32_t blendColor = 0;
};

using BlitFn = void (*)(uint8_t* dst, const uint8_t* src, const BlitParam* p);

// The neutral tint the texture builders draw their layers with: 0x10 a channel leaves R4G4B4A4 sources
// unchanged, and paletted sources are drawn as they are (no lightening).
constexpr uint32_t kBlendNeutral = 0x10101010u;
// True when blendColor asks paletted sources to be lightened: neither 0 nor the neutral tint.
constexpr bool BlendLightens(uint32_t blendColor) { return blendColor != 0 && blendColor != kBlendNeutral; }

void BlitD16S8P(uint8_t* dst, const uint8_t* src, const BlitParam* p);
// Keyed; hands over to BlitD16S8PB when BlendLightens(blendColor).
void BlitD16S8PK(uint8_t* dst, const uint8_t* src, const BlitParam* p);
void BlitD16S8PO(uint8_t* dst, const uint8_t* src, const BlitParam* p);
void BlitD16S8PKO(uint8_t* dst, const uint8_t* src, const BlitParam* p);
// Keyed and lightened toward white by blendColor (sixteenths a channel).
void BlitD16S8PB(uint8_t* dst, const uint8_t* src, const BlitParam* p);
// Per-pixel alpha from alphaPlane; hands over to BlitD16S8AB when BlendLightens(blendColor).
void BlitD16S8A(uint8_t* dst, const uint8_t* src, const BlitParam* p);
void BlitD16S8AB(uint8_t* dst, const uint8_t* src, const BlitParam* p);
void BlitD16S32A(uint8_t* dst, const uint8_t* src, const BlitParam* p);
void BlitD16S32AO(uint8_t* dst, const uint8_t* src, const BlitParam* p);
void BlitD16S16(uint8_t* dst, const uint8_t* src, const BlitParam* p);
void BlitD16S16K(uint8_t* dst, const uint8_t* src, const BlitParam* p);
void BlitD16S16O(uint8_t* dst, const uint8_t* src, const BlitParam* p);
void BlitD16S16KO(uint8_t* dst, const uint8_t* src, const BlitParam* p);
// R4G4B4A4 source tinted by blendColor (0x10 a channel leaves it unchanged).
void BlitD16S16A(uint8_t* dst, const uint8_t* src, const BlitParam* p);

// Fills w x h pixels from p (4-byte aligned rows with an even width take two pixels a store).
void FillRect16(uint8_t* p, int w, int h, int pitch, uint16_t color);
// Blends 0xAARRGGBB over w x h pixels.
void FillRectARGB16(uint8_t* p, int w, int h, int pitch, uint32_t argb);
// Bresenham from p over (dx, dy), both end points included.
void DrawLine16(uint8_t* p, int dx, int dy, int pitch, uint16_t color);
