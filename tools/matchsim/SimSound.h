// The sound of a headless run: the match's requests go through a sound manager without an engine, so
// its filters apply, and each request that passes them may be written as a `snd` line. Used by matchsim.
#pragma once

#include "audio/SoundHost.h"
#include "match/MatchServices.h"

#include <memory>
#include <string>

class CAIManager;
class CSoundManager;

namespace MatchSim {

class CSimSound final : public IMatchSound, private ISoundHost {
public:
    // ai: the match whose situation the filters read; kind: the game's match kind (5, 7, 8 training).
    // log: keep a `snd t=<tick> <kind> <ids...>` line per request that passes.
    CSimSound(CAIManager& ai, int kind, bool log);
    ~CSimSound() override;
    CSimSound(const CSimSound&) = delete;
    CSimSound& operator=(const CSimSound&) = delete;

    // The tick the next lines carry; then the manager's frame step (a sequence's next clip).
    void BeginTick(int tick);
    // The lines kept since the last call, each ending in a newline.
    std::string TakeLines();

    void PlaySFX(int id) override;
    void PlayStream(int id) override;
    void PlayConcat(const int* clips, int count) override;
    int FindNameClip(const char* surname) const override;
    // No team names without the game's tournament: -1.
    int FindTeamClip(int, int) const override { return -1; }
    int FindMinuteClip(int m) const override;
    void SetBusyNoiseFlag(bool on) override;
    // Logged as `snd t=<tick> noise <id>`: a request to the crowd, which plays it at its next turn.
    void PushNoise(int id) override;
    void ResumeBankBGM() override;
    void StopStream(int channel) override;

private:
    // The match as the sound manager asks for it.
    int GetGameStateId() override { return 3; }
    int GetGameStatePhase() override { return 1; }
    int GetTrainingKind() override { return m_kind; }
    bool IsResumedMatch() override { return false; }
    bool IsHistoryChallenge() override { return false; }
    bool IsComputerOnlyMatch() override { return true; }
    int GetMultiplayerRole() override { return kNoMultiplayer; }
    bool GetMatch(SSoundMatch& out) override;

    static void OnRequest(void* context, bool music, int id);
    // Runs one request and writes its line when any of its ids passed.
    template <typename F>
    void Request(const char* kind, const int* ids, int count, F play);

    CAIManager& m_ai;
    int m_kind;
    bool m_log;
    int m_tick = 0;
    bool m_capturing = false;
    bool m_passed = false;
    std::unique_ptr<CSoundManager> m_pManager;
    std::string m_lines;
};

} // namespace MatchSim
