// The game's sound engine: ISoundEngine over the qel engine, which it creates, starts and destroys.
// Data and emitter ids are the engine's own ids; the data sources the game loaded are held here.
#pragma once

#include "audio/SoundEngine.h"

#include <memory>

namespace qel {
class QelEngine;
} // namespace qel

class CQelSoundEngine : public ISoundEngine {
public:
    // Creates and initialises the engine (its driver opens the installed output device; without one
    // the engine runs silent).
    CQelSoundEngine();
    ~CQelSoundEngine() override;
    CQelSoundEngine(const CQelSoundEngine&) = delete;
    CQelSoundEngine& operator=(const CQelSoundEngine&) = delete;

    bool SetArchive(const char* path) override;
    int64_t LoadDataSource(const char* fileName, int decoderType) override;
    bool IsValid(int64_t data) override;
    bool IsReady(int64_t data) override;
    void ReleaseDataSource(int64_t data) override;
    float GetDuration(int64_t data) override;
    int GetEmitterHandles(int64_t data, int64_t* out, int max) override;
    int64_t CreateEmitter(int64_t data) override;
    void SetAutoKillAfterDone(int64_t emitter, bool kill) override;
    void Set3DEmitterParameterf(int64_t emitter, int parameter, float value) override;
    void SetGroup(int64_t emitter, int group) override;
    bool IsAlive(int64_t emitter) override;
    bool IsPlaying(int64_t emitter) override;
    void Play(int64_t emitter, bool loop, float fade) override;
    void Stop(int64_t emitter, float fade) override;
    void Resume(int64_t emitter, float fade) override;
    float GetPlayCursor(int64_t emitter) override;
    void ReleaseEmitter(int64_t emitter) override;
    void StopAllEmitters(uint32_t groupMask, float fade) override;
    void PauseAllEmitters(uint32_t groupMask, float fade) override;
    void SetGroupGain(uint32_t groupMask, float gain, float fade) override;
    void SetMasterGain(float gain, float fade) override;

    // How many voices of one cue play at once; a request beyond it stops the cue's oldest voice.
    static constexpr int kMostVoicesOfOneCue = 3;

    // Calls of Play that reached an emitter (tests).
    int PlaysStarted() const { return m_playsStarted; }

private:
    struct SHandles;
    std::unique_ptr<SHandles> m_held;
    qel::QelEngine* m_engine = nullptr;
    int m_playsStarted = 0;
};
