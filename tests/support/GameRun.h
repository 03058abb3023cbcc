// Running the game binary headless as a child process, for the tests that check its exit status, its
// output and its screenshots.
#pragma once

#include <string>

// The start of a shell command line that runs a program on SDL's off-screen driver. The leak checker
// stays off in these runs: its thread-stopping tracer can crash at exit beside the GL driver's threads
// on a loaded machine ("LeakSanitizer has encountered a fatal error"), which would fail a test that is
// about the screen. The smoke test runs the whole game once with leak checking (GameRunCheckingLeaks).
inline std::string HeadlessPrefix() {
    return "SDL_VIDEODRIVER=offscreen ASAN_OPTIONS=\"${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0\" ";
}

// The same with the leak checker on.
inline std::string HeadlessPrefixCheckingLeaks() { return "SDL_VIDEODRIVER=offscreen "; }

// True when a run's output shows that the leak checker's own tracer failed, which says nothing about
// the program; a leak report reads differently ("detected memory leaks").
inline bool LeakTracerFailed(const std::string& output) {
    return output.find("LeakSanitizer has encountered a fatal error") != std::string::npos;
}
