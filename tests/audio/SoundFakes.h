// Test doubles of the sound layer: an engine that records calls and keeps emitters that play until
// told to end, and a scripted game side. Used by the audio tests.
#pragma once

#include "audio/SoundEngine.h"
#include "audio/SoundHost.h"

#include <map>
#include <string>
#include <vector>

// Data sources are numbered from 0 and emitters from 100, so the two kinds of handle stay apart
// for the first hundred loads. Released sources and stopped emitters keep their map entries, which
// lets the counting helpers look back by file name. No time passes here: a sound ends or moves on
// only when a test calls Finish or SetCursor.
class CRecordingEngine : public ISoundEngine {
public:
    struct SEmitter {
        int64_t data = -1;
        // Stays -1 until SetGroup is called; IsAlive, Started and StopAllEmitters all depend on
        // that.
        int group = -1;
        bool loop = false;
        bool playing = false;
        bool paused = false;
        float cursor = 0.0f;
    };

    bool SetArchive(const char* path) override {
        m_calls.push_back(std::string("SetArchive ") + path);
        return true;
    }
    // Loading the same file twice gives two ids with the same name, so lookups by name cover both.
    int64_t LoadDataSource(const char* fileName, int) override {
        m_loads.push_back(fileName);
        m_files[m_nextData] = fileName;
        ++m_liveData;
        return m_nextData++;
    }
    bool IsValid(int64_t) override { return true; }
    // Only the presence of the file name counts: an entry with the value 0 still makes the file
    // not ready.
    bool IsReady(int64_t data) override { return !m_notReady.count(m_files[data]); }
    void ReleaseDataSource(int64_t) override { --m_liveData; }
    float GetDuration(int64_t) override { return m_duration; }
    // Lists playing and paused emitters, lowest id first, and stops adding at max. One that was
    // created but not started is left out.
    int GetEmitterHandles(int64_t data, int64_t* out, int max) override {
        int n = 0;
        for (auto& [id, e] : m_emitters)
            if (e.data == data && (e.playing || e.paused) && n < max)
                out[n++] = id;
        return n;
    }
    int64_t CreateEmitter(int64_t data) override {
        m_calls.push_back("CreateEmitter");
        m_emitters[m_nextEmitter].data = data;
        return m_nextEmitter++;
    }
    void SetAutoKillAfterDone(int64_t, bool kill) override { m_calls.push_back(kill ? "AutoKill on" : "AutoKill off"); }
    void Set3DEmitterParameterf(int64_t, int p, float v) override {
        // The cast drops the fraction, so 2.7 is recorded as 2.
        m_calls.push_back("Param " + std::to_string(p) + " " + std::to_string(static_cast<long>(v)));
    }
    void SetGroup(int64_t e, int group) override {
        m_calls.push_back("SetGroup " + std::to_string(group));
        m_emitters[e].group = group;
    }
    // An emitter with a group counts as alive even after it has stopped. The count check comes
    // first because indexing the map with an unknown id would add an entry.
    bool IsAlive(int64_t e) override { return m_emitters.count(e) && (m_emitters[e].playing || m_emitters[e].paused || m_emitters[e].group >= 0); }
    bool IsPlaying(int64_t e) override { return m_emitters.count(e) && m_emitters[e].playing; }
    void Play(int64_t e, bool loop, float) override {
        m_calls.push_back(loop ? "Play loop" : "Play once");
        m_emitters[e].playing = true;
        m_emitters[e].loop = loop;
    }
    void Stop(int64_t e, float fade) override {
        m_emitters[e].playing = m_emitters[e].paused = false;
        // Only a stop with a fade leaves a trace; an immediate one is seen through the emitter's
        // flags alone.
        if (fade > 0)
            m_fades.push_back(fade);
    }
    void Resume(int64_t e, float) override {
        // A stopped emitter is not paused, so Resume does not bring it back.
        if (m_emitters[e].paused) {
            m_emitters[e].paused = false;
            m_emitters[e].playing = true;
        }
    }
    float GetPlayCursor(int64_t e) override { return m_emitters[e].cursor; }
    void ReleaseEmitter(int64_t) override { m_calls.push_back("Release"); }
    // Bit n of the mask stands for group n: mask 5 stops groups 0 and 2. The range test comes
    // before the shift, since shifting by a negative count or by 32 is undefined. A fade is
    // recorded once per call, however many emitters stop.
    void StopAllEmitters(uint32_t mask, float fade) override {
        if (fade > 0)
            m_fades.push_back(fade);
        for (auto& [id, e] : m_emitters)
            if (e.group >= 0 && e.group < 32 && (mask & (1u << e.group)))
                e.playing = e.paused = false;
    }
    // The mask is not looked at: each playing emitter is paused, whatever its group.
    void PauseAllEmitters(uint32_t, float) override {
        for (auto& [id, e] : m_emitters)
            if (e.playing) {
                e.playing = false;
                e.paused = true;
            }
    }
    // Stored under the whole mask: a gain set for mask 3 is found under 3, not under 1 or 2.
    void SetGroupGain(uint32_t mask, float gain, float) override { m_groupGain[mask] = gain; }
    void SetMasterGain(float gain, float) override { m_masterGain = gain; }

    // The emitters of one file, and how many of them play.
    int Playing(const std::string& file) {
        int n = 0;
        for (auto& [id, e] : m_emitters)
            if (e.playing && m_files[e.data] == file)
                ++n;
        return n;
    }
    // Counts emitters that were given a group, whether or not they still play. With two such
    // emitters of a file, after Finish this returns 2 and Playing returns 0.
    int Started(const std::string& file) {
        int n = 0;
        for (auto& [id, e] : m_emitters)
            if (e.group >= 0 && m_files[e.data] == file)
                ++n;
        return n;
    }
    // Ends every emitter of a file as if it had played to its end.
    void Finish(const std::string& file) {
        for (auto& [id, e] : m_emitters)
            if (m_files[e.data] == file)
                e.playing = e.paused = false;
    }
    void SetCursor(const std::string& file, float seconds) {
        for (auto& [id, e] : m_emitters)
            if (m_files[e.data] == file)
                e.cursor = seconds;
    }

    // Not a full log: stops, resumes, pauses and gain changes add nothing to m_calls, and loads go
    // to m_loads.
    std::vector<std::string> m_calls, m_loads;
    std::vector<float> m_fades; // the fades of the stops asked for with one, in order
    std::map<int64_t, std::string> m_files;
    std::map<int64_t, SEmitter> m_emitters;
    std::map<uint32_t, float> m_groupGain;
    std::map<std::string, int> m_notReady;
    // Negative until SetMasterGain is first called, so a test can tell an unset gain from silence.
    float m_masterGain = -1.0f;
    float m_duration = 6.0f;
    // Loads minus releases; back at 0 once each load has been matched by a release.
    int m_liveData = 0;

private:
    int64_t m_nextData = 0, m_nextEmitter = 100;
};

// Each answer is a plain field that a test may set directly, so a change takes effect at the next
// question.
class CScriptedHost : public ISoundHost {
public:
    int GetGameStateId() override { return m_state; }
    int GetGameStatePhase() override { return m_phase; }
    int GetTrainingKind() override { return m_training; }
    bool IsResumedMatch() override { return m_resumed; }
    bool IsHistoryChallenge() override { return m_history; }
    bool IsComputerOnlyMatch() override { return m_cvc; }
    int GetMultiplayerRole() override { return m_role; }
    bool GetMatch(SSoundMatch& out) override {
        // Outside a match the caller's struct is left untouched, so it may still hold an earlier
        // answer.
        if (!m_inMatch)
            return false;
        out = m_match;
        return true;
    }

    // A running match in open play.
    void RunMatch() {
        // Sets only what marks a match as running; the clock, teams and ball in m_match keep what
        // the test gave them.
        m_state = 3;
        m_phase = 1;
        m_inMatch = true;
        m_match.matchState = 1;
        m_match.period = 1;
    }

    int m_state = 2, m_phase = 1, m_training = 0, m_role = kNoMultiplayer;
    bool m_resumed = false, m_history = false, m_cvc = false, m_inMatch = false;
    SSoundMatch m_match;
};
