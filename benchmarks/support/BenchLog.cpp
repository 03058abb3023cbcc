// Every benchmark program's game log goes to standard error, so that standard output carries only the
// benchmark's own table (the game's default sink is standard output). Set before any other static
// initialiser, so that a program which silences the log altogether still has the last word.
#include "core/PlatformServices.h"

#include <cstdio>

namespace {
__attribute__((constructor(101))) void LogToStandardError() { SetDebugLogSink(stderr); }
} // namespace
