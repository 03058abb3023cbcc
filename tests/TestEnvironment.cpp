// Linked into every test program: the environment every test runs in, set before main so that a plain
// ctest or a test program run by hand behaves as ./test does.
#include <cstdlib>
#include <string>

namespace {

struct CTestEnvironment {
    CTestEnvironment() {
        // Headless: the off-screen video driver, no sound device, and llvmpipe with one worker thread,
        // as ./test runs them. A value already set (by hand, to look at a test) is kept.
        setenv("SDL_VIDEODRIVER", "offscreen", 0);
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        setenv("LP_NUM_THREADS", "1", 0);
        // The multiplayer transport's host search sweeps 127.0.0.0/24 instead of the machine's
        // network, so that no test ever sends beyond this machine. Always, whatever was set.
        setenv("ELEVEN_MP_LOCAL_IP", "127.0.0.1", 1);
        // The game's runs keep their log file out of the player's own state folder. Always.
        const char* tmp = getenv("TMPDIR");
        std::string state = std::string(tmp && *tmp ? tmp : "/tmp") + "/eleven-test-state";
        setenv("XDG_STATE_HOME", state.c_str(), 1);
    }
} s_testEnvironment;

} // namespace
