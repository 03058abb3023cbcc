// The menus' design units: a design distance in frame pixels, the menu area's size in design units, and
// the plain white the menus draw text and frames in.
#pragma once

#include "engine/display/DisplayGlobals.h"

#include <cstdint>

// A design distance across (SX) or down (SY) in frame pixels.
inline int SX(int v) { return static_cast<int>(static_cast<float>(v) * SCALE_LEVEL_BG_X); }
inline int SY(int v) { return static_cast<int>(static_cast<float>(v) * SCALE_LEVEL_BG_Y); }

// The menu area's width and height in design units.
inline int MenuWidth() { return static_cast<int>(static_cast<float>(GL_VIEWPORT_WIDTH) / SCALE_LEVEL_X); }
inline int MenuHeight() { return static_cast<int>(static_cast<float>(GL_VIEWPORT_HEIGHT) / SCALE_LEVEL_Y); }

inline constexpr uint32_t kWhite = 0xFFFFFFFFu;
