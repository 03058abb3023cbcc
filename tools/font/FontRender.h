// The font tool's rendering: Latin font sprites (one frame a glyph of the bitmap fonts' character
// map) and glyph sheets with their metrics, drawn with FreeType. Used by the font tool and its tests.
#pragma once

#include "engine/font/GlyphMetrics.h"
#include "engine/sprite/SpriteFile.h"

#include <cstdint>
#include <string>
#include <vector>

// A picture as RGBA rows, top row first.
struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// The character each frame 0-166 of a Latin font shows; 0 for the frames that show a blank (68 and the
// frames no code reaches). Shared frames: 100 Õ (the euro sign draws it too), 148 º, 166 ª, 149 «.
char32_t LatinFrameChar(int frame);
constexpr int kLatinFrameCount = 167;

// A Latin font sprite: frame i is frame-module i, which shows module i, a cell as wide as the glyph's
// advance and as high as the line (module 0's height is the line height); frame rectangles equal the
// cells, so measuring and drawing advance alike. Glyphs are drawn in colour rgb with coverage as alpha
// into a sheet 512 pixels wide (wider when a row would not hold the largest cell), one pixel apart,
// its height a power of two. False with the reason in error.
bool RenderLatinFont(const std::string& ttf, int pixelSize, uint32_t rgb, SpriteLayout& layout, RgbaPicture& sheet,
                     std::string& error);

// A glyph sheet: glyph i (from 1; 0 stays empty) of chars is drawn white into cell (i mod Q, i div Q)
// of cellWidth x cellHeight cells, Q = (sheet width - 1) div cellWidth, its pixels from row 3 of the
// cell; its width is its advance. The byte map is left empty for the caller (the glyph list's own).
bool RenderGlyphSheet(const std::string& ttf, const std::vector<char32_t>& chars, int pixelSize, int cellWidth,
                      int cellHeight, GlyphMetrics& metrics, RgbaPicture& sheet, std::string& error);
