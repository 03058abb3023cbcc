// The in-memory indexed image: one byte a pixel over one or more 256-entry R5G6B5 palettes, and an
// optional mask. Used by the software rasteriser, sprites and bitmap fonts, and the crowd textures.
#pragma once

#include "engine/image/Image.h"

class CIndexedImage : public CImage {
public:
    // Reads a ".gtx" in the indexed layout whatever its format (kind 0, 8 bits a pixel, pitch = width);
    // the key is left for the caller. A refused file gives a missing image with no palettes.
    explicit CIndexedImage(CStream& stream, const char* name = nullptr);
    ~CIndexedImage() override;

    // Writes the colour 0x00RRGGBB as R5G6B5 into palette entry index; nothing for an entry the
    // palettes do not have.
    void SetPaletteColor(int rgb, int index);
    // Copies count entries into the palettes from entry index on, as many as fit.
    void MergePal(int index, const uint16_t* entries, int count);
    // Reads the indices of a second indexed ".gtx" of the same size into the mask (header, palettes
    // skipped, width x height bytes). False, with a log line, when the file differs in size or is short.
    bool LoadMaskBitmap(CStream& stream, const char* name = nullptr);

    int m_paletteCount = 0;
    uint8_t* m_pMask = nullptr;
    uint16_t* m_pPalettes = nullptr; // m_paletteCount x 256 entries
};
