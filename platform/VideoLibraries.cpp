// Opens the video libraries by their versioned names (the major versions of the headers the game was
// built with) and fills the function table once.
#include "platform/VideoLibraries.h"

#include <dlfcn.h>

#define ELEVEN_STRINGIFY2(x) #x
#define ELEVEN_STRINGIFY(x) ELEVEN_STRINGIFY2(x)

namespace VideoLibraries {

namespace {

// In dependency order, so each finds the ones below it already loaded.
const char* const kLibraries[] = {
    "libavutil.so." ELEVEN_STRINGIFY(LIBAVUTIL_VERSION_MAJOR),
    "libswscale.so." ELEVEN_STRINGIFY(LIBSWSCALE_VERSION_MAJOR),
    "libavcodec.so." ELEVEN_STRINGIFY(LIBAVCODEC_VERSION_MAJOR),
    "libavformat.so." ELEVEN_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR),
};

bool s_tried = false;
std::string s_why;
VideoFunctions s_functions;
bool s_loaded = false;

// Looks name up in every opened library; null when none has it.
void* Find(void* const* handles, size_t count, const char* name) {
    for (size_t i = 0; i < count; ++i)
        if (void* symbol = dlsym(handles[i], name))
            return symbol;
    return nullptr;
}

} // namespace

const VideoFunctions* Load(std::string* why) {
    if (!s_tried) {
        s_tried = true;
        constexpr size_t kCount = sizeof kLibraries / sizeof kLibraries[0];
        void* handles[kCount] = {};
        bool opened = true;
        for (size_t i = 0; i < kCount && opened; ++i) {
            // Kept open for the process's life: the decoder may run again for the second intro.
            handles[i] = dlopen(kLibraries[i], RTLD_NOW | RTLD_LOCAL);
            if (!handles[i]) {
                s_why = std::string("the video library ") + kLibraries[i] + " is not installed";
                opened = false;
            }
        }
        bool found = opened;
#define ELEVEN_VIDEO_FUNCTION(name)                                                                                    \
    if (found) {                                                                                                       \
        s_functions.name = reinterpret_cast<decltype(&::name)>(Find(handles, kCount, #name));                          \
        if (!s_functions.name) {                                                                                       \
            s_why = "the video libraries lack " #name;                                                                 \
            found = false;                                                                                             \
        }                                                                                                              \
    }
#include "platform/VideoFunctionList.h"
#undef ELEVEN_VIDEO_FUNCTION
        s_loaded = found;
    }
    if (!s_loaded && why)
        *why = s_why;
    return s_loaded ? &s_functions : nullptr;
}

const char* const* Names(size_t* count) {
    *count = sizeof kLibraries / sizeof kLibraries[0];
    return kLibraries;
}

} // namespace VideoLibraries

#undef ELEVEN_STRINGIFY
#undef ELEVEN_STRINGIFY2
