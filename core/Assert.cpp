// The failure path of ELEVEN_ASSERT: one line on standard error, then abort.
// Kept out of line so each check costs a compare and a call only when it fails.
#include "core/Assert.h"

#include <cstdio>
#include <cstdlib>

namespace eleven {

void AssertFailed(const char* file, int line, const char* condition, const char* what) {
    std::fprintf(stderr, "%s:%d: check failed: %s (%s)\n", file, line, what, condition);
    std::fflush(stderr);
    std::abort();
}

} // namespace eleven
