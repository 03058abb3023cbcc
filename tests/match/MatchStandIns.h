// Recording stand-ins for the match's neighbours and actors, and a fixture with a built AI manager.
// Shared by the match tests.
#pragma once

#include "match/AIManager.h"
#include "match/Device.h"
#include "match/MatchActors.h"
#include "match/TeamManager.h"
#include "data/MatchRulerBase.h"
#include "tools/matchsim/MatchSim.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Every call as one short text, in order.
struct CallLog {
    // One list shared by the actors, camera, scene and sound, so the order of calls between
    // different neighbours can be checked, not just the order within one.
    std::vector<std::string> calls;
    void Add(std::string s) { calls.push_back(std::move(s)); }
    // The name and its number are joined by one space: N("CoachUpdate", 1) gives "CoachUpdate 1".
    // A comparison with an entry has to match that spacing.
    static std::string N(const char* name, int a) { return std::string(name) + " " + std::to_string(a); }
    static std::string N(const char* name, int a, int b) {
        return std::string(name) + " " + std::to_string(a) + " " + std::to_string(b);
    }
};

// Calls that return nothing leave an entry, while queries answer from the public fields and leave
// none. The text is not always the method's name: BallUpdateInfo logs "UpdateBallInfo" and
// TeamUpdateAI logs "UpdateTeamAI", so look up the string here before expecting it.
class CRecordingActors final : public IMatchActors {
public:
    explicit CRecordingActors(CallLog& log) : m_log(log) {}
    void PlayerAdvanceFrame(int t, int s) override { m_log.Add(CallLog::N("PlayerAdvanceFrame", t, s)); }
    void RefereeAdvanceFrame(int r) override { m_log.Add(CallLog::N("RefereeAdvanceFrame", r)); }
    void CoachAdvanceFrame(int t) override { m_log.Add(CallLog::N("CoachAdvanceFrame", t)); }
    void SubstituteAdvanceFrame() override { m_log.Add("SubstituteAdvanceFrame"); }
    void TeamCalGridCoordinates(int t) override { m_log.Add(CallLog::N("CalGridCoordinates", t)); }
    void UpdateMatchInfo() override { m_log.Add("UpdateInfo"); }
    void UpdatePlacement() override { m_log.Add("UpdatePlacement"); }
    void BallUpdateInfo() override { m_log.Add("UpdateBallInfo"); }
    void RefereePoolUpdate() override { m_log.Add("UpdateRefereePool"); }
    void RefereeUpdateAI(int r) override { m_log.Add(CallLog::N("UpdateRefereeAI", r)); }
    void RefereeUpdatePosition(int r) override { m_log.Add(CallLog::N("RefereeUpdatePosition", r)); }
    bool IsCoachHelpShown() const override { return m_coachHelp; }
    void CoachUpdate(int t) override { m_log.Add(CallLog::N("CoachUpdate", t)); }
    void TeamUpdateAI(int t) override { m_log.Add(CallLog::N("UpdateTeamAI", t)); }
    void CrowdUpdate() override { m_log.Add("AudiencesUpdate"); }
    void PlayerUpdateAI(int t, int s) override { m_log.Add(CallLog::N("UpdatePlayerAI", t, s)); }
    void PlayerUpdateFatigue(int t, int s) override { m_log.Add(CallLog::N("UpdateFatigue", t, s)); }
    void PlayerUpdatePosition(int t, int s) override { m_log.Add(CallLog::N("UpdatePosition", t, s)); }
    void SubstituteUpdateAI() override { m_log.Add("SubstituteUpdatePlayerAI"); }
    void SubstituteUpdatePosition() override { m_log.Add("SubstituteUpdatePosition"); }
    bool IsBallHeld() const override { return m_ballHeld; }
    void ShoveAll() override { m_log.Add("ShoveAll"); }
    int TrainingState() const override { return m_training; }
    void UpdateTPTraining() override { m_log.Add("UpdateTPTraining"); }
    void LoadFormationInfo(int t, int f) override { m_log.Add(CallLog::N("LoadFormationInfo", t, f)); }
    void SetStartingLineUp(int t) override { m_log.Add(CallLog::N("SetStartingLineUp", t)); }
    void LoadTeamAndPlayerStatisticInfo(int t, int id) override { m_log.Add(CallLog::N("LoadTeamStatistics", t, id)); }
    void SetupPlayersAvailableStatus(int t, int kind, bool client) override {
        // The suffix appears only for a client: team 0, kind 2 logs "SetupPlayersAvailableStatus 0
        // 2", and with client set "SetupPlayersAvailableStatus 0 2 client".
        m_log.Add(CallLog::N("SetupPlayersAvailableStatus", t, kind) + (client ? " client" : ""));
    }
    void ApplyPlayerStatistics() override { m_log.Add("ApplyPlayerStatistics"); }
    void CleanPools(int t) override { m_log.Add(CallLog::N("CleanPools", t)); }
    void InitTactic() override { m_log.Add("InitTactic"); }

    // Answers for the queries above. No call changes them, so a value set by a test holds until
    // the test sets another.
    bool m_coachHelp = false;
    bool m_ballHeld = false;
    int m_training = 0;

private:
    // A reference, not a copy: the log has to outlive the recorder.
    CallLog& m_log;
};

// Entries start with "camera ", which tells them from those of the actors, scene and sound in the
// shared list.
class CRecordingCamera final : public IMatchCamera {
public:
    explicit CRecordingCamera(CallLog& log) : m_log(log) {}
    void ResetStatus() override { m_log.Add("camera ResetStatus"); }
    void ResetCameraModeStack(int m) override { m_log.Add(CallLog::N("camera ResetCameraModeStack", m)); }
    void PushCameraMode(int m) override { m_log.Add(CallLog::N("camera PushCameraMode", m)); }
    void PopCameraMode() override { m_log.Add("camera PopCameraMode"); }
    void SetCameraPlayMode(int m) override { m_log.Add(CallLog::N("camera SetCameraPlayMode", m)); }
    // The flag becomes an int on the way into N, so it reads "camera SetOffsideMode 1" or "camera
    // SetOffsideMode 0".
    void SetOffsideMode(bool on) override { m_log.Add(CallLog::N("camera SetOffsideMode", on)); }
    void SetReplayCameraMode(int m) override { m_log.Add(CallLog::N("camera SetReplayCameraMode", m)); }
    // Answers from m_playMode alone. SetCameraPlayMode is logged but does not store its mode, so a
    // test that needs the two to agree sets the field itself.
    int GetCameraPlayMode() const override { return m_playMode; }
    int m_playMode = 0;

private:
    CallLog& m_log;
};

// Nothing is drawn or replayed: the replay calls only leave entries, and the replay's progress is
// whatever the two public fields say.
class CRecordingScene final : public IMatchScene {
public:
    explicit CRecordingScene(CallLog& log) : m_log(log) {}
    void SetEnvironmentMap(int id) override { m_log.Add(CallLog::N("scene SetEnvironmentMap", id)); }
    void RenderAll(int running) override { m_log.Add(CallLog::N("scene RenderAll", running)); }
    void RenderOffsideLine() override { m_log.Add("scene RenderOffsideLine"); }
    void RenderFreeKickCircle() override { m_log.Add("scene RenderFreeKickCircle"); }
    void StorageReplayInfo() override { m_log.Add("scene StorageReplayInfo"); }
    void SaveReplayInfo(int s) override { m_log.Add(CallLog::N("scene SaveReplayInfo", s)); }
    void StartReplay() override { m_log.Add("scene StartReplay"); }
    void EndReplay() override { m_log.Add("scene EndReplay"); }
    void ForwardReplayCursor() override { m_log.Add("scene ForwardReplayCursor"); }
    // ForwardReplayCursor does not move towards the end. A replay reaches it when the test sets
    // m_atEnd, and StartReplay does not clear the flag for the next one.
    bool IsReplayCursorReachEnd() const override { return m_atEnd; }
    int ReplayWriteSlot() const override { return m_writeSlot; }
    // Stays -1 until a test picks a slot; SaveReplayInfo logs its argument without changing this.
    int m_writeSlot = -1;
    void RenderReplayAll() override { m_log.Add("scene RenderReplayAll"); }
    void CloseUpCrowdReact(int man, int woman) override { m_log.Add(CallLog::N("scene CloseUpCrowdReact", man, woman)); }
    void CloseUpCrowdGoal(bool home) override { m_log.Add(CallLog::N("scene CloseUpCrowdGoal", home ? 1 : 0)); }

    bool m_atEnd = false;

private:
    CallLog& m_log;
};

// Unlike the camera, this one keeps some state: the last stream asked for is what GetCurrentStream
// reports.
class CRecordingSound final : public IMatchSound {
public:
    explicit CRecordingSound(CallLog& log) : m_log(log) {}
    void PlaySFX(int id) override { m_log.Add(CallLog::N("sound PlaySFX", id)); }
    void PlayStream(int id) override {
        m_log.Add(CallLog::N("sound PlayStream", id));
        // Kept until the next PlayStream. ResumeBankBGM and PlaySFX leave it alone, so a stream
        // never ends by itself here.
        m_stream = id;
    }
    int GetCurrentStream() const override { return m_stream; }
    void SetBusyNoiseFlag(bool on) override { m_log.Add(CallLog::N("sound SetBusyNoiseFlag", on)); }
    void ResumeBankBGM() override { m_log.Add("sound ResumeBankBGM"); }
    int m_stream = -1;

private:
    CallLog& m_log;
};

// Input is set by the test and reads are not logged. Reading consumes nothing: a key or a new
// touch stays so on later ticks until the test clears it.
class CRecordingPads final : public IMatchPads {
public:
    // True if at least one key of the mask is down: with m_pressed 6, mask 4 gives true and mask 1
    // gives false.
    bool IsKeyPressed(unsigned mask) const override { return (m_pressed & mask) != 0; }
    bool GetTouch(int& x, int& y, bool& isNew) const override {
        // With no touch the three outputs keep the caller's values, so they mean something only
        // after a true return.
        if (!m_down)
            return false;
        x = m_x;
        y = m_y;
        isNew = m_new;
        return true;
    }
    unsigned m_pressed = 0;
    bool m_down = false, m_new = false;
    int m_x = 0, m_y = 0;
};

class CRecordingMultiplayer final : public IMatchMultiplayer {
public:
    bool Exists() const override { return true; }
    bool IsHost() const override { return m_host; }
    // Messages go to their own list as {state, a, b, c}, not to the CallLog, so their order
    // against the logged calls is not recorded.
    void EnterMPState(int s, int a, int b, int c) override { m_messages.push_back({s, a, b, c}); }
    // The range check guards the two-element array: aid 2 or -1 gives -1, the same answer as a
    // device whose side is not set yet.
    int GetTeamOfPlayer(int aid) const override { return aid == 0 || aid == 1 ? m_teamOf[aid] : -1; }
    bool m_host = true;
    int m_teamOf[2] = {-1, -1}; // the side each device's user plays
    std::vector<std::vector<int>> m_messages;
};

// A competition's ruler that calls a tie by its own rule (away goals, a first leg), not by the score.
class CTieRuler final : public CMatchRuler {
public:
    // The result passed in is ignored, so a 2-0 counts as drawn when m_drawn is set and a 1-1 does
    // not when it is clear.
    bool IsDraw(const MatchResult&) override { return m_drawn; }
    void InitTeams(unsigned short, int) override {}
    void InitTeams(std::vector<unsigned short>&, unsigned short, int) override {}
    bool IsHomeTeam() override { return true; }
    void Save(CStream&, bool) override {}
    bool Load(CStream&, bool, bool) override { return true; }
    bool IsElimination() const override { return true; }
    void CalcMatchScore(unsigned int) override {}
    void SetNextMatchList() override {}
    void InitMatchRecords(std::vector<unsigned short>&) override {}
    void SetRedYellowCards() override {}
    bool m_drawn = false;
};

// The headless core with a competition's ruler and type, and the game's achievements.
class CCompetitionCore final : public IMatchGameCore {
public:
    unsigned GetTickTimeOffset() const override { return 33; }
    // The time calls do nothing, so this core keeps no logic time of its own; only the fixed tick
    // length of 33 is offered.
    void InitLogicMTime() override {}
    void UpdateLogicMTime() override {}
    void PauseLogicMTime() override {}
    void ResumeLogicMTime() override {}
    bool IsResumingMatch() const override { return false; }
    bool IsWatchingSavedReplay() const override { return false; }
    bool IsHistoryChallenge() const override { return false; }
    int GetHistoryChallengeIndex() const override { return -1; }
    void ShowHistoryChallengeInfo() override {}
    int GetCoachInteractionOption() const override { return 0; }
    int GetGameMatchKind() const override { return 0; }
    // The kind is dropped, and GetGameMatchKind goes on answering 0.
    void SetGameMatchKind(int) override {}
    bool IsFirstMatchPending() const override { return false; }
    IMatchRuler* GetCompetitionRuler() const override { return m_ruler; }
    int GetCompetitionType() const override { return m_type; }
    int GetCameraPlayMode() const override { return -1; }
    bool IsPenaltyShootOutGame() const override { return m_shootOutGame; }
    CMyAchievement* GetAchievements() const override { return m_achievements; }
    // Borrowed, as are the achievements: the test owns both and keeps them alive while this core
    // is in use. Null means none was given.
    IMatchRuler* m_ruler = nullptr;
    int m_type = 0;
    CMyAchievement* m_achievements = nullptr;
    bool m_shootOutGame = false;
};

// An AI manager built with recording neighbours and actors; the core is the headless runner's.
class MatchTest : public ::testing::Test {
protected:
    // Services and actors are set before the build steps run, and the two pointers are fetched
    // once the steps are done. The multiplayer neighbour is left out here; WithMultiplayer adds
    // it.
    void SetUp() override {
        MatchServices services;
        services.core = &core;
        services.pads = &pads;
        services.camera = &camera;
        services.scene = &scene;
        services.sound = &sound;
        ai.SetServices(services);
        ai.SetActors(&actors);
        // Each call does one step and a non-zero return asks for another, so the empty loop runs
        // the whole build at once.
        while (ai.InitializeAIManagerByStep() != 0) {
        }
        device = ai.GetDevice();
        teams = ai.GetTeamManager();
    }
    // NewMatch of kind with the log cleared before and after.
    void NewMatch(int kind) {
        // Drops what SetUp and earlier matches logged, so the first entry afterwards comes from
        // this NewMatch.
        log.calls.clear();
        device->NewMatch(kind, false);
    }
    // The match reads c as the game (a competition's core, say) until UseCore(&core) gives back the runner's.
    void UseCore(IMatchGameCore* c) {
        // Works on a copy of the services in use and changes one of them, so the recorders, and a
        // multiplayer neighbour added earlier, stay in place.
        MatchServices s = ai.Services();
        s.core = c;
        ai.SetServices(s);
    }
    void WithMultiplayer() {
        MatchServices s = ai.Services();
        s.multiplayer = &multiplayer;
        ai.SetServices(s);
    }

    // Declared before the recorders that hold a reference to it: members are built in this order
    // and destroyed in reverse.
    CallLog log;
    MatchSim::CSimCore core{33};
    CRecordingPads pads;
    CRecordingCamera camera{log};
    CRecordingScene scene{log};
    CRecordingSound sound{log};
    CRecordingMultiplayer multiplayer;
    CRecordingActors actors{log};
    // Comes after everything it is given pointers to, so it is destroyed first, while they still
    // exist.
    CAIManager ai;
    // Both pointers are borrowed from ai and null until SetUp has run.
    CDevice* device = nullptr;
    CTeamManager* teams = nullptr;
};
