// Running the game binary headless as a child process, for the tests that check its exit status, its
// output and its screenshots.
#pragma once

#include <string>

// The start of a shell command line that runs a program on SDL's off-screen driver. The rest of the
// environment is the test's own: in the sanitizer build the leak checker covers the whole run, and
// llvmpipe keeps one worker thread (LP_NUM_THREADS=1, set for every test).
inline std::string HeadlessPrefix() { return "SDL_VIDEODRIVER=offscreen "; }

// The start of a shell command line that runs a program without the leak check at its exit, the
// test's other sanitizer options kept. For child runs whose exit status and output are under test: the
// leak-checked game runs are the smoke and start-up runs. LeakSanitizer's own tracer (GCC 12 runtime)
// crashed at the exit of some of these runs after they had passed, which is no leak.
inline std::string NoLeakCheckPrefix() { return "ASAN_OPTIONS=\"${ASAN_OPTIONS}:detect_leaks=0\" "; }
