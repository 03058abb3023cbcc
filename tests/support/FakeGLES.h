// A stand-in for the OpenGL ES 1.1 library that records every call instead of drawing.
// Linked in place of the real library by the call-counting tests and benchmark.
#pragma once

#include "tests/support/GLCallLog.h"

#include <GLES/gl.h>

namespace FakeGL {

// Every library call made so far.
GLCallLog& Log();
// Forgets the calls and the queued error.
void Reset();
// The next glGetError returns error (once).
void FailNext(GLenum error);

} // namespace FakeGL
