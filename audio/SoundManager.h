// The game's sound facade as the game object uses it: volumes, music choice, pause nesting.
// The sound engine is not built yet: this keeps the settings and plays nothing.
#pragma once

#include "audio/SoundSystem.h"

class CTeamManager;

class CSoundManager : public ISoundSystem {
public:
    CSoundManager() = default;
    virtual ~CSoundManager() = default;

    // Would create the sound engine; there is none yet, so only the stored volumes stand.
    void Initialize(bool) override {}
    // Nested pause and resume.
    void Pause(int) { ++m_pauseDepth; }
    void Resume(int) {
        if (m_pauseDepth > 0)
            --m_pauseDepth;
    }
    bool IsPaused() const { return m_pauseDepth > 0; }

    void PlayMusic(unsigned id, bool) { m_currentMusic = static_cast<int>(id); }
    void StopBGM() { m_currentMusic = -1; }
    void PlaySFX(int, int, int) {}
    void ResumeBankBGM() {}
    void StopBankSound(int) {}
    void Update(int) {}

    // All three volumes, at most 99, unless paused.
    void SetVolume(unsigned v) {
        if (IsPaused())
            return;
        SetMusicVolume(v, -1);
        SetVoiceVolume(v);
        SetSfxVolume(v);
    }
    void SetMusicVolume(unsigned v, int) { m_musicVolume = v > 99 ? 99 : v; }
    void SetVoiceVolume(unsigned v) { m_voiceVolume = v > 99 ? 99 : v; }
    void SetSfxVolume(unsigned v) { m_sfxVolume = v > 99 ? 99 : v; }
    void setVolumeForIpod(unsigned) {}
    void SetTeamManager(CTeamManager* manager) { m_pTeamManager = manager; }

    int m_currentMusic = -1;
    unsigned m_musicVolume = 0, m_voiceVolume = 0, m_sfxVolume = 0;
    bool m_bMusicMuted = false;

private:
    int m_pauseDepth = 0;
    CTeamManager* m_pTeamManager = nullptr;
};
