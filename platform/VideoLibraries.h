// The video decoding libraries, opened with dlopen the first time an intro plays: a start that skips
// the intro loads none of them. Used by VideoDecoder, the only code that decodes movies in the game.
#pragma once

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
#include <libavutil/log.h>
#include <libavutil/mathematics.h>
#include <libswscale/swscale.h>
}

#include <cstddef>
#include <string>

// Every function of the libraries the decoder calls, under its own name.
struct VideoFunctions {
#define ELEVEN_VIDEO_FUNCTION(name) decltype(&::name) name = nullptr;
#include "platform/VideoFunctionList.h"
#undef ELEVEN_VIDEO_FUNCTION
};

namespace VideoLibraries {

// Opens libavformat, libavcodec, libavutil and libswscale of the major versions the game was built
// against and looks up every function of VideoFunctions. Null, with why set to the library or
// function that is missing, when any is. Tries once; later calls give the first answer (and why).
// Main thread only.
const VideoFunctions* Load(std::string* why);

// The file names Load opens (count of them in *count), in the order it opens them: what the credits
// name as loaded at run time.
const char* const* Names(size_t* count);

} // namespace VideoLibraries
