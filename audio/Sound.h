// CSound: the cue wrapper over the audio engine: loads a cue's file on first play, starts one
// emitter per request in the cue's group, stops, pauses and turns 0-99 volumes into gains.
#pragma once

#include "audio/SoundCues.h"

#include <cstdint>
#include <memory>

class ISoundEngine;

class CSound {
public:
    // Points the engine (not owned; it outlives this wrapper) at the sound pack.
    explicit CSound(ISoundEngine* engine);
    // Releases every data source this wrapper loaded.
    ~CSound();
    CSound(const CSound&) = delete;
    CSound& operator=(const CSound&) = delete;

    static constexpr const char* kSoundPackPath = "app/native/Data/sound.pack";

    // Whether the engine could not open the sound pack though it could play it: every cue stays
    // silent. Never true of the silent engine, which plays nothing anyway.
    bool PackMissing() const;
    static constexpr int kOggDecoder = 2;

    // Sets the cue count and marks every cue as an Ogg Vorbis file; call once after construction.
    void SndInit();

    // Loads the cue's "<name>.ogg" once; a cue without a name or of another decoder type stays unloaded.
    void LoadSound(int id);
    // A new emitter of the cue in the group (1 music, 2 effects, 3 voice); nothing for a negative or
    // too large id, an unloadable cue or one not ready. The last argument is not used.
    void SndPlay(int id, int group, int loop, int extra);
    // Whether any emitter of the cue plays; false for an id out of range or an unloaded cue.
    bool IsPlaying(int id);
    // Whether the crowd loop may be replaced now: true unless an emitter of the cue plays with 0.5 s or
    // more left. Those in their last half second then fade out over what is left of them, under the
    // replacement.
    bool IsChangeCrowd(int id);

    // Stops the cue's emitters, fading them out over fade seconds (0 at once).
    void SndStopEffect(int id, bool, float fade = 0.0f);
    // Stops every cue but keep (every emitter when keep is out of range).
    void SndStopExcept(int keep);
    void SndStopAll();
    // Stops one group; a group of 32 or more (low byte) stops nothing.
    void SndStop(int group, float fade = 0.0f);

    void SetMusicVolume(int volume, int);
    void SetSfxVolume(int volume);
    void SetVoiceVolume(int volume);
    void SetVolume(int volume);

    void Pause();
    void Resume();
    // Per frame; the engine runs on its own threads, so there is nothing to do.
    void SndUpdate(int) {}

    // The decoder type of a cue (bits 12-19 of its flag word); tests change it.
    int GetDecoderType(int id) const;
    void SetDecoderType(int id, int type);

private:
    int64_t ReadyData(int id);
    void StopEmitters(int64_t data, int most, float fade = 0.0f);

    ISoundEngine* m_engine;
    bool m_archiveOpen = false;
    bool m_bPaused = false;
    int m_count = 0;
    std::unique_ptr<int[]> m_flags;
    std::unique_ptr<int64_t[]> m_data; // -1 until the cue is loaded
};
