// Running the game binary headless as a child process, for the tests that check its exit status, its
// output and its screenshots.
#pragma once

#include <string>

// The start of a shell command line that runs a program on SDL's off-screen driver. The rest of the
// environment is the test's own: in the sanitizer build the leak checker covers the whole run, and
// llvmpipe keeps one worker thread (LP_NUM_THREADS=1, set for every test).
inline std::string HeadlessPrefix() { return "SDL_VIDEODRIVER=offscreen "; }
