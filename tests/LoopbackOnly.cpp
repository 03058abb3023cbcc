// Linked into every test program: the multiplayer transport's host search sweeps 127.0.0.0/24 instead
// of the machine's network, so that no test ever sends beyond this machine.
#include <cstdlib>

namespace {

struct CLoopbackOnly {
    CLoopbackOnly() { setenv("ELEVEN_MP_LOCAL_IP", "127.0.0.1", 1); }
} s_loopbackOnly;

} // namespace
