// The audio engine as the cue wrapper (CSound) sees it: data sources, emitters, groups and gains.
// CSound is its only caller; the game's engine is CQelSoundEngine, the tests' CSilentSoundEngine.
#pragma once

#include <cstdint>

// Data and emitter ids are the engine's; -1 is "none". Group masks are 1 << group (2 music, 4
// effects, 8 voice, 0xFFFFFFFF every group). Gains run 0.0 to 1.0, fades and times are seconds.
class ISoundEngine {
public:
    virtual ~ISoundEngine() = default;

    // Points the engine's file system at a sound pack; false when it cannot be opened.
    virtual bool SetArchive(const char* path) = 0;

    // Starts loading one file of the archive with the given decoder type; returns its data id, or -1.
    // A data id may exist for a file that never becomes ready (missing, undecodable).
    virtual int64_t LoadDataSource(const char* fileName, int decoderType) = 0;
    virtual bool IsValid(int64_t data) = 0;
    virtual bool IsReady(int64_t data) = 0;
    virtual void ReleaseDataSource(int64_t data) = 0;
    // Length in seconds; 0 for a data source that is not ready.
    virtual float GetDuration(int64_t data) = 0;
    // Writes up to max live emitter ids of the data source, returns how many were written.
    virtual int GetEmitterHandles(int64_t data, int64_t* out, int max) = 0;

    // A new emitter of a ready data source, or -1.
    virtual int64_t CreateEmitter(int64_t data) = 0;
    virtual void SetAutoKillAfterDone(int64_t emitter, bool kill) = 0;
    virtual void Set3DEmitterParameterf(int64_t emitter, int parameter, float value) = 0;
    virtual void SetGroup(int64_t emitter, int group) = 0;
    virtual bool IsAlive(int64_t emitter) = 0;
    virtual bool IsPlaying(int64_t emitter) = 0;
    virtual void Play(int64_t emitter, bool loop, float fade) = 0;
    virtual void Stop(int64_t emitter, float fade) = 0;
    virtual void Resume(int64_t emitter, float fade) = 0;
    // Seconds played of the emitter's data.
    virtual float GetPlayCursor(int64_t emitter) = 0;
    // Drops the caller's hold on an emitter; an auto-killed emitter lives on until it ends.
    virtual void ReleaseEmitter(int64_t emitter) = 0;

    virtual void StopAllEmitters(uint32_t groupMask, float fade) = 0;
    virtual void PauseAllEmitters(uint32_t groupMask, float fade) = 0;
    virtual void SetGroupGain(uint32_t groupMask, float gain, float fade) = 0;
    virtual void SetMasterGain(float gain, float fade) = 0;
};

// An engine that plays nothing, for tests: every load gives a data id that never becomes ready, so
// nothing is decoded or played. It says once per process that sound is off.
class CSilentSoundEngine : public ISoundEngine {
public:
    CSilentSoundEngine();

    bool SetArchive(const char*) override { return false; }
    int64_t LoadDataSource(const char*, int) override { return m_nextData++; }
    bool IsValid(int64_t) override { return false; }
    bool IsReady(int64_t) override { return false; }
    void ReleaseDataSource(int64_t) override {}
    float GetDuration(int64_t) override { return 0.0f; }
    int GetEmitterHandles(int64_t, int64_t*, int) override { return 0; }
    int64_t CreateEmitter(int64_t) override { return -1; }
    void SetAutoKillAfterDone(int64_t, bool) override {}
    void Set3DEmitterParameterf(int64_t, int, float) override {}
    void SetGroup(int64_t, int) override {}
    bool IsAlive(int64_t) override { return false; }
    bool IsPlaying(int64_t) override { return false; }
    void Play(int64_t, bool, float) override {}
    void Stop(int64_t, float) override {}
    void Resume(int64_t, float) override {}
    float GetPlayCursor(int64_t) override { return 0.0f; }
    void ReleaseEmitter(int64_t) override {}
    void StopAllEmitters(uint32_t, float) override {}
    void PauseAllEmitters(uint32_t, float) override {}
    void SetGroupGain(uint32_t, float, float) override {}
    void SetMasterGain(float, float) override {}

private:
    int64_t m_nextData = 0;
};
