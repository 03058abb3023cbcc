// The version constants, from the version the build was given.
#include "core/Version.h"

#ifndef ELEVEN_VERSION
#error "the build defines ELEVEN_VERSION from the project's version"
#endif

namespace {
constexpr char kVersion[] = ELEVEN_VERSION;
constexpr bool IsDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

// The version text and the peers' version number take one digit from each part.
static_assert(sizeof(kVersion) == 6 && IsDigit(kVersion[0]) && kVersion[1] == '.' && IsDigit(kVersion[2]) &&
                  kVersion[3] == '.' && IsDigit(kVersion[4]),
              "the project version must be MAJOR.MINOR.PATCH with one digit each");

const char g_szVersion[] = ELEVEN_VERSION;
const char g_c4thVersionNumber = ' ';
