// The text description of an intro clip: frame size and rate, fades, background and the shapes and
// texts drawn on it. Read by the video tool; the sources live in content/video/*.clip.
#pragma once

#include <string>
#include <vector>

struct ClipElement {
    enum Kind { Disc, Ring, Text, Box, Triangle, Outline, Glow };
    Kind kind = Disc;
    int x = 0, y = 0; // centre of a disc, ring or glow; centre of a text's baseline; a box's top-left corner
    int radius = 0;   // disc, ring and glow: outer radius; box and outline: corner radius, in pixels
    int width = 0;    // ring: thickness; box and outline: width, in pixels
    int height = 0;   // box and outline: height in pixels
    int thickness = 0; // outline: how far the rim reaches in from the box's edge, in pixels
    int size = 0;     // text: pixel height of the font
    int corners[6] = {}; // triangle: X1 Y1 X2 Y2 X3 Y3
    unsigned char rgb[3] = {};
    unsigned char bottom[3] = {}; // box and outline: the colour of the far side of the blend from rgb
    bool across = false;          // box and outline: the blend runs left to right, not top to bottom
    unsigned char opacity = 255;
    std::string text; // UTF-8
    int appear = 0;   // the frame from which it fades in
};

struct ClipDescription {
    int width = 1024, height = 600;
    int rate = 30;   // frames per second
    int frames = 60; // length of the clip
    int fadeIn = 0;  // frames to come up from black (also how long an element takes to appear)
    int fadeOut = 0; // frames to go down to black at the end
    unsigned char background[3] = {};
    bool transparent = false;          // the background has no cover (only a still's alpha shows it)
    std::string font;                  // file name of the font in the tool's font folder
    std::vector<ClipElement> elements; // drawn in order, later ones on top
};

// Parses a description. One command a line; '#' starts a comment; a text is one "quoted" string:
//   size W H | rate N | frames N | fade IN OUT | background R G B | transparent | font FILE
//   appear FRAME | opacity A | blend down|across
//   disc X Y RADIUS R G B | ring X Y RADIUS WIDTH R G B | text X Y SIZE R G B "TEXT"
//   box X Y W H RADIUS R G B [R2 G2 B2] (rounded corners; R2 G2 B2 the bottom row's or right column's colour)
//   outline X Y W H RADIUS THICKNESS R G B [R2 G2 B2] (the rim of such a box, THICKNESS pixels wide inside it)
//   glow X Y RADIUS R G B (a disc whose cover falls from whole at its centre to none at its edge)
//   triangle X1 Y1 X2 Y2 X3 Y3 R G B
// "appear", "opacity" (0-255, how much an element covers) and "blend" (the direction of the boxes' and
// outlines' two-colour blends, down by default) apply to the elements that follow. False, with "line N: what"
// in *error, on any unknown command, missing or extra value, or value out of range.
bool ParseClipDescription(const std::string& source, ClipDescription* clip, std::string* error);
