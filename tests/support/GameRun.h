// Running the game binary headless as a child process, for the tests that check its exit status, its
// output and its screenshots.
#pragma once

#include "tests/support/BuildPaths.h"

#include <string>

// The start of a shell command line that runs a program on SDL's off-screen driver. The rest of the
// environment is the test's own: in the sanitizer build the leak checker covers the whole run, and
// llvmpipe keeps one worker thread (LP_NUM_THREADS=1, set for every test).
inline std::string HeadlessPrefix() { return "SDL_VIDEODRIVER=offscreen "; }

// The start of a shell command line for a run whose frames nobody looks at: SDL's off-screen driver over
// Mesa's no-op driver, which takes every GL call through Mesa's own checks and rasterises nothing (a
// match in a tenth of the CPU time llvmpipe takes to draw it). A frame read back stops such a run
// (platform/Screen.cpp), so a picture is never checked blank. Mesa's threaded context crashes over the
// no-op driver, so it is off; the leak check at exit passes over what the no-op driver never frees
// (tests/lsan-undrawn.supp).
inline std::string UndrawnHeadlessPrefix() {
    return std::string("SDL_VIDEODRIVER=offscreen GALLIUM_NOOP=true GALLIUM_THREAD=0 "
                       "LSAN_OPTIONS=suppressions=") +
           SourcePath("tests/lsan-undrawn.supp") + ":print_suppressions=0 ";
}

// The prefix for a run of these arguments: drawn when they save a screenshot or count the frame's
// pixels (--census), undrawn otherwise.
inline std::string HeadlessPrefixFor(const std::string& args) {
    const bool looked = args.find("--screenshot") != std::string::npos || args.find("--census") != std::string::npos;
    return looked ? HeadlessPrefix() : UndrawnHeadlessPrefix();
}

// The start of a shell command line that runs a program without the leak check at its exit, the
// test's other sanitizer options kept. For child runs whose exit status and output are under test: the
// leak-checked game runs are the smoke and start-up runs. LeakSanitizer's own tracer (GCC 12 runtime)
// crashed at the exit of some of these runs after they had passed, which is no leak.
inline std::string NoLeakCheckPrefix() { return "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" "; }
