// CSoundManager: the one way game code makes sound: effects, music, commentary clips and sequences,
// the match crowd and chants, volumes, pause nesting and the multiplayer relay. Owned by the game.
#pragma once

#include "audio/SoundHost.h"
#include "audio/SoundSystem.h"

#include <memory>
#include <vector>

class CSound;
class ISoundEngine;

class CSoundManager : public ISoundSystem {
public:
    CSoundManager();
    virtual ~CSoundManager();
    CSoundManager(const CSoundManager&) = delete;
    CSoundManager& operator=(const CSoundManager&) = delete;

    // The game side (not owned); null answers "no game state, not in a match".
    void SetHost(ISoundHost* host) { m_pHost = host; }
    // The engine the wrapper drives; taken at the next Initialize. Without one, Initialize makes
    // the qel engine. Tests hand in a recording engine.
    void SetEngine(std::unique_ptr<ISoundEngine> engine);

    // Creates the cue wrapper over the engine (the existing wrapper is destroyed first and the engine
    // kept, so a second call never makes two), applies the stored volumes, resets the sequence index.
    // loadPackIndex first points the engine at the sound pack.
    void Initialize(bool loadPackIndex) override;
    bool HasEngine() const { return m_pSound != nullptr; }

    // Volumes 0-99; a larger value is stored as 99. SetVolume is ignored while paused.
    void SetVolume(unsigned v);
    void SetMusicVolume(unsigned v, int);
    void SetMusicVolumeNoPlay(unsigned v);
    void SetSfxVolume(unsigned v);
    void SetVoiceVolume(unsigned v);
    // A music gain while device music plays, not stored.
    void setVolumeForIpod(unsigned v);
    // The music is muted when its volume is 0.
    bool IsMusicMuted() const { return m_musicVolume == 0; }

    // Every sound goes through here: ids outside 0-5048 are dropped, then the training and menu
    // filters, then the relay queue on a multiplayer host. extra is not used.
    void PlaySFX(int id, int loop, int extra);
    // Music 0-7; a victory tune (5-7) is not replaced by another one.
    void PlayMusic(unsigned id, bool loop);
    // Development tools watch the requests that pass the filters above (music true for a track).
    // One observer for the process, so it outlives a replaced manager; null stops it.
    using RequestTrace = void (*)(void* context, bool music, int id);
    static void SetRequestTrace(RequestTrace trace, void* context);
    // One commentary clip as the current stream; first goal and goal calls are protected.
    void PlayStream(int id, signed char = 0);
    // A commentary sequence, or looping a music playlist; an empty list is ignored, and so is a list
    // while another plays, unless it opens with the first-goal or a goal call. The list is copied
    // into a fixed buffer of kMaxSequence entries (a longer one is cut there): nothing allocates.
    static constexpr int kMaxSequence = 16;
    void PlayConcat(const int* ids, int count, bool loop);
    void PlayConcat(const std::vector<int>& ids, bool loop) { PlayConcat(ids.data(), static_cast<int>(ids.size()), loop); }
    // A crowd cue as the current bank cue.
    void PlayBankSound(int id);
    void Play2Sounds(int a, int b);
    void Clear2Sounds();

    void StopSFX(int id);
    void StopStream(signed char = 0);
    void StopBGM();
    void Stop(int group);
    void StopAll();
    // As StopAll, but the crowd loop that plays goes on: the crowd is not cut by a new scene's silence.
    void StopAllButCrowd();
    void stopExcept(int id);
    // Stops the crowd loops and forgets the crowd noise and its requests.
    void CloseBGM();
    // Only a request: the crowd logic halts until ResumeBankBGM or StartBankBGM; the loop plays out.
    void StopBankSound(int) { m_bStopBank = true; }
    void StopBGSFX() { Stop(1); }
    void SetBeginBGSFX() { m_chantTimer = 400; }

    bool isPlaying(int id);
    bool isPlayingCurrentStream();

    // Crowd.
    void StartBankBGM();
    void ResumeBankBGM();
    void DecideNoise();
    void UpdateBGSFX(unsigned);
    // The chant for the home side; -1 (nothing stored) in training kinds 5, 7 and 8.
    int DecideChants();
    void pushNoise(int id);
    void SetBusyNoiseFlag(bool busy);
    static bool isSouthAmericanTeam(int teamIdMinusOne);

    // Nested pause: the depth never goes below 0; an extra Resume is logged and resumes.
    void Pause(int);
    void Resume(int);
    bool IsPaused() const { return m_bPaused; }

    // Once per frame: the sequence step, then the crowd. Allocates nothing.
    void Update(int);

    // Relay: on the host, the next two queued ids as low and high half (0xFFFF for none); 0xFFFFFFFF
    // without a multiplayer game. On the other device, plays each half in 0-5048 not already playing.
    unsigned GetCurrnetSound();
    void PlaySoundForClient(unsigned packed);
    void ClearSoundList() { m_relay.Clear(); }

    // Name clips: rows of the sorted name tables (add 2919 for a team cue, see kcNameIndexList).
    static bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
    static int ZQ_strcmp(const char* key, const char* row);
    static int BinarySearch(const char* key, int count, bool teams);
    // The team's row for the variant (0-4), or -1 for a name not in the table.
    static int FindTeamSound(const char* name, int variant);
    // The first row of the footballer's key, or -1; adds to count how many rows matched (1 to 3).
    static int FindSoundIndex(const char* name, int& count);
    static int FindScoreSound(int n, int v) { return 380 + 2 * n + v; }
    // The cue "vfx_current_time_<ordinal of m + 1>_mark" of minute index m (0-119), -1 outside or when
    // the table holds no such cue. The first call builds the table (no allocation).
    static int FindMinuteSound(int m);

    // Read by other code.
    int m_currentMusic = -1;
    int m_currentStream = -1;
    unsigned m_musicVolume = 0, m_sfxVolume = 0, m_voiceVolume = 0;

    // Read by tests and the crowd logic's callers.
    int GetCrowdNoise() const { return m_crowdNoise; }
    void SetCrowdNoise(int id) { m_crowdNoise = id; }
    int GetBankCue() const { return m_currentBank; }
    int GetLastChant() const { return m_lastChant; }
    int GetChantTimer() const { return m_chantTimer; }
    bool IsCrowdActive() const { return m_bCrowdActive; }
    bool IsSequenceActive() const { return m_bConcat; }
    int GetPauseDepth() const { return m_pauseDepth; }
    int GetBusyHint() const { return m_busyHint; }
    // The manager's own random draws (chants, a playlist's first track) come from a source of its own,
    // seeded from the device clock at construction: when they happen depends on how far the sound
    // thread has played, so they must never move the match's draws (Math::Random). Tests reseed it.
    void SeedRandom(unsigned seed) { m_uRandom = seed ? seed : 1u; }

private:
    // 0 to n inclusive, from the manager's own source.
    int Draw(int n);
    // PlaySFX and PlayMusic after their own rules: the common filters, then the engine.
    void PlayCue(int id, int loop, int extra, bool music);
    // What StopAll forgets besides the sounds: the commentary sequence, the relay and the music track.
    void ForgetSequences();

    // A first-in first-out queue of cue ids that never allocates after construction.
    class CCueQueue {
    public:
        bool Push(int id);
        bool Pop(int& id);
        bool Empty() const { return m_count == 0; }
        void Clear() { m_head = m_count = 0; }

    private:
        static constexpr int kCapacity = 64;
        int m_ids[kCapacity] = {};
        int m_head = 0, m_count = 0;
    };

    bool ReadMatch(SSoundMatch& match);
    bool MatchRunning();     // game state 3, running
    bool QuietReplay(const SSoundMatch& match) const { return match.replay && !match.highlight; }
    int GameStateId() { return m_pHost ? m_pHost->GetGameStateId() : -1; }
    int GameStatePhase() { return m_pHost ? m_pHost->GetGameStatePhase() : -1; }
    int TrainingKind() { return m_pHost ? m_pHost->GetTrainingKind() : 0; }
    int MultiplayerRole() { return m_pHost ? m_pHost->GetMultiplayerRole() : ISoundHost::kNoMultiplayer; }
    void StepSequence();
    void EndSequence();
    int CurrentClip() const;

    std::unique_ptr<ISoundEngine> m_pEngine;
    std::unique_ptr<CSound> m_pSound;
    ISoundHost* m_pHost = nullptr;
    bool m_bPaused = false;
    int m_currentBank = -1;
    bool m_bCrowdActive = false;
    bool m_bBankPlaying = false;
    int m_decidedChant = -1;
    int m_lastChant = -1;
    int m_chantTimer = 0;
    int m_crowdNoise = 49;
    int m_busyHint = 49;
    bool m_bStopBank = false;
    bool m_bFirstPlayed = false, m_bSecondPlayed = false;
    int m_twoSoundGap = 33;
    bool m_bConcat = false;
    bool m_bConcatLoop = false;
    int m_concatIndex = -1;
    int m_concatList[kMaxSequence] = {};
    int m_concatCount = 0;
    int m_concatStarted = 0;
    int m_gapCount = 0; // update frames still to wait before a sequence's next clip
    CCueQueue m_noiseRequests;
    int m_pauseDepth = 0;
    CCueQueue m_relay;
    unsigned m_uRandom = 1;
};
