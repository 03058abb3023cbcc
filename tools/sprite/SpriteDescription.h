// The sprite tool's description format: a sprite's image files, modules, frames and animations as
// editable text, turned into the layout the game reads. Used by the sprite tool and its tests.
#pragma once

#include "engine/sprite/SpriteFile.h"

#include <string>
#include <vector>

// One statement a line; "#" starts a comment; numbers are decimal integers.
//   image FILE.png             the picture of colour variant 0 (path relative to the description)
//   variant SUFFIX FILE.png    a further colour variant: "_Black", "_red" or "_green"
//   format NAME                the image file format (an image tool name: rgba, rgba4444 ...); rgba
//   module X Y W H             the next module: a rectangle of the picture
//   frame                      starts the next frame
//   fm MODULE DX DY [FLIPS]    adds a module to the current frame at (DX, DY); flips 1 x, 2 y, 4 rotate
//   ff FRAME DX DY [FLIPS]     adds a whole earlier frame to the current frame
//   tile MODULE DX DY NX NY [FLIPS] adds the module NX x NY times, edge to edge, from (DX, DY)
//   rect X Y W H               the current frame's rectangle (else the box around its parts)
//   anim                       starts the next animation
//   af FRAME TIME DX DY [FLIPS] adds a frame shown for TIME paint calls
// Modules, frames and animations are numbered from 0 in the order they appear.
struct SpriteDescription {
    struct Variant {
        std::string suffix;
        std::string path;
    };
    std::vector<Variant> images; // variant 0 first, suffix ""
    std::string format = "rgba";
    SpriteLayout layout;
};

// Reads a description; false with "path:line: reason" in error for a bad statement, an index naming
// something not yet defined, a value out of the file format's range, or no image.
bool ReadSpriteDescription(const std::string& path, SpriteDescription& out, std::string& error);
// The same from text; base is the folder image paths are relative to.
bool ParseSpriteDescription(const std::string& text, const std::string& base, const std::string& name,
                            SpriteDescription& out, std::string& error);
