// Draws the frames of a clip: background, anti-aliased discs, rings, glows, boxes, outlines, triangles and FreeType
// text, each element fading in from its appear frame, the whole picture fading from and to black. Used by the video tool.
#pragma once

#include "tools/video/ClipDescription.h"

#include <string>
#include <vector>

class ClipPainter {
public:
    // Renders the texts of clip with the font found in fontDir. False, with the reason in *error, when
    // the font cannot be read or holds no glyph for a character.
    bool init(const ClipDescription& clip, const std::string& fontDir, std::string* error);
    // Paints frame (0 to frames - 1) as packed RGB, width * height * 3 bytes, top row first.
    // The same frame always gives the same bytes.
    void paint(int frame, unsigned char* rgb) const;
    // The same with each pixel's cover after its colour (4 bytes a pixel): 255 where the background
    // is not transparent.
    void paintRGBA(int frame, unsigned char* rgba) const;

private:
    // A text's coverage, 0 to 255 a pixel, placed with its top-left corner at (x, y).
    struct Mask {
        int x = 0, y = 0, w = 0, h = 0;
        std::vector<unsigned char> coverage;
    };
    float elementAlpha(const ClipElement& e, int frame) const;
    float fade(int frame) const;

    ClipDescription m_clip;
    std::vector<Mask> m_masks; // one per element; empty for shapes
};
