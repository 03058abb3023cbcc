// The silent engine: says once that sound is off.
// Used by the tests that count the wrapper's loads without decoding or playing anything.
#include "audio/SoundEngine.h"

#include "core/PlatformServices.h"

#include <atomic>

CSilentSoundEngine::CSilentSoundEngine() {
    static std::atomic<bool> s_said{false};
    if (!s_said.exchange(true))
        appDebugLog("SOUND", "no audio engine in this build: sound is off");
}
