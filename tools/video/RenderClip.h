// The whole job of the video tool: a parsed clip description painted frame by frame and encoded
// into a ".mov" file. Used by the tool's main and by the tests that need clips of their own.
#pragma once

#include "tools/video/ClipDescription.h"

#include <string>

// Writes clip to output, whole or not at all: the file is built beside output and renamed over it
// once complete. False, with the reason in *error, when the font or the file cannot be used.
bool RenderClip(const ClipDescription& clip, const std::string& fontDir, const std::string& output,
                std::string* error);
