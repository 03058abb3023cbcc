// A stand-in for the OpenGL ES 1.1 library that records every call instead of drawing.
// Linked in place of the real library by the call-counting tests and benchmark.
#pragma once

#include <GLES/gl.h>

#include <cstdint>
#include <string>
#include <vector>

namespace FakeGL {

// One library call: its entry name and arguments as integers (pointers as addresses,
// floats multiplied by 65536 and truncated).
struct Call {
    const char* name;
    int argc;
    int64_t args[9];
};

// Forgets the recorded calls and the queued errors; recording is on again.
void Reset();
// Off: calls are only counted (for timing without the log's cost).
void SetRecording(bool on);
int64_t CallCount();
const std::vector<Call>& Calls();
// How many recorded calls were made to the entry of that name.
int CountOf(const char* name);
// The recorded calls as "name(a, b)" lines, for readable failures.
std::string Describe();
// The next glGetError returns error (once).
void FailNext(GLenum error);

} // namespace FakeGL
