// The headless match runner: one match set up as the game would (seeded, tuning table, AI manager,
// NewMatch) and ticked with no window, printing one status line every N ticks. Used by matchsim, the
// match tests and the match benchmarks.
#pragma once

#include "match/AIManager.h"
#include "match/BallNeighbours.h"
#include "match/Device.h"
#include "match/KeyFrameInfo.h"
#include "match/MatchServices.h"
#include "match/TeamData.h"

#include <memory>
#include <string>
#include <vector>

class VarsManager;

namespace MatchSim {

class CSimSound;

// A kick of --kick: at the start of tick `tick`, SetBallOutTo(state, p[0] .. p[5], -1, -1).
struct Kick {
    int tick = 0;
    int state = 0;
    int p[6] = {};
};

struct Options {
    int kind = 0;
    bool inPlay = false;
    unsigned seed = 1;
    int ticks = 1000;
    int tickMs = 33;
    int timeType = 0;
    int home = 0;
    int away = 1;
    int formation[2] = {0, 0};
    // --difficulty: the match description's difficulty 0-5; -1 keeps the set-up's default.
    int difficulty = -1;
    int every = 1;
    // --ball: where the ball is put down before the first tick.
    bool hasBall = false;
    int ballX = 0, ballZ = 0;
    // --kicker: the footballer (team, slot) who stands at the ball and owns it just before each kick.
    int kickerTeam = -1, kickerSlot = -1;
    std::vector<Kick> kicks;
    // --hold-ball: before every tick the ball is put down there, owned by nobody.
    bool holdBall = false;
    int holdX = 0, holdZ = 0;
    // --path: a path line after each kick.
    bool path = false;
    // Each line ends with the 22 footballers' fields.
    bool players = false;
    // The team AI cycle (both sides' pools) runs; a run may switch it off to watch the footballers alone.
    bool teamAI = true;
    // --full: play until the match ends (or the watchdog stops it) instead of a number of ticks.
    bool full = false;
    // --match-type and --penalties: the set-up's match type 0-3 and the straight-to-penalties flag.
    int matchType = 0;
    bool penalties = false;
    // --cutscenes: the set-up's cut-scene setting (the stoppage and goal cut-scenes are shown).
    bool cutScenes = true;
    // The runner plays the viewer of a whole match (--full): it touches the screen during each walk-off
    // at a period's end and goes on to the next period as the statistics screen does.
    bool viewer = false;
    // The match has a sound (a sound manager without an engine): its commentary and effects are chosen
    // and draw from the match's random source. --sound-log also keeps a `snd` line per request that
    // passes the manager's filters.
    bool sound = false;
    bool soundLog = false;
    // The squads come from the database pack (abilities, names), as in every match of the game; the
    // match tool always asks for them, a scene that sets up its own footballers may leave them out.
    bool squads = false;
    // A two-device match: the multiplayer neighbour the match talks to, and whether this device joined
    // (its match follows the host's states instead of playing them). With a multiplayer neighbour the
    // runner starts no period itself: the caller does, once both devices have seen the statistics.
    IMatchMultiplayer* multiplayer = nullptr;
    bool client = false;
};

// What the runner counts itself: the restarts no part of the game records yet, and the watchdog.
struct RunCounts {
    int throwIns[2] = {};
    int goalKicks[2] = {};
    // The tick the current match state began, and whether the watchdog fired.
    int stateSince = 0;
    int lastState = -1;
    bool watchdog = false;
    // The score when the shoot-out began (-1 before).
    int shootOutBase[2] = {-1, -1};
    // Kicks of a pass kind and those a team-mate of the kicker received, per side; the pass under way.
    int passes[2] = {};
    int passesReceived[2] = {};
    int lastKick = 0;
    const CPlayer* passKicker = nullptr;
    int passTeam = 0;
    // Shots per side, those whose path crosses the goal line between the posts and under the bar, and
    // every kick of the match.
    int shots[2] = {};
    int onTarget[2] = {};
    int kicks = 0;
    // Shots per side struck from inside the opponents' penalty area, and each keeper's throws (a pass
    // thrown from his hands).
    int shotsInArea[2] = {};
    int keeperThrows[2] = {};
    // Tackles (standing and sliding) started per side, each footballer's state last tick, free kicks
    // awarded per side, and the ball won back: the owner's side changing in open play.
    int tackles[2] = {};
    int footballerState[2][11] = {};
    int wonBack[2] = {};
    // Passes cut out per side: a footballer starting to take an opponent's pass in front (behaviour 206).
    int cutOuts[2] = {};
    int lastOwnerTeam = -1;
    // Each side's goal count at the last tick.
    int goals[2] = {};
};

// The footballers' facts in a headless run: the kicker stands at the ball, facing along the kick, with
// the ball under his control (his kick is no first-time kick).
class CSimPlayerFacts final : public CPlayerBallFacts {
public:
    M3DXVector3 Position(const CPlayer* p) const override {
        return p == m_kicker ? m_pos : CPlayerBallFacts::Position(p);
    }
    int Facing(const CPlayer* p) const override { return p == m_kicker ? m_facing : CPlayerBallFacts::Facing(p); }
    bool IsBallControlled(const CPlayer* p) const override {
        return p == m_kicker || CPlayerBallFacts::IsBallControlled(p);
    }

    void Place(const CPlayer* kicker, const M3DXVector3& pos, int facing) {
        m_kicker = kicker;
        m_pos = pos;
        m_facing = facing;
    }

private:
    const CPlayer* m_kicker = nullptr;
    M3DXVector3 m_pos{0, 0, 0};
    int m_facing = 0;
};

// The scene of a headless run: draws nothing, keeps no replay, and knows the clips the packs of the
// current resource manager hold (each read once at start), by the player action each plays.
class CSimScene final : public IMatchScene {
public:
    static constexpr int kActions = 320;
    // Reads "act\NAME" for each of count names, clip i playing actions[i]; a clip that cannot be read
    // stays unknown.
    void LoadClips(const char* const* names, const int* actions, int count);
    // Reads "referee_act\NAME" for the officials' clips 0-35, so that their turns and signals last as
    // long here as on screen; a clip that cannot be read stays without frames.
    void LoadRefereeClips();
    void SetEnvironmentMap(int) override {}
    void RenderAll(int) override {}
    void RenderOffsideLine() override {}
    void RenderFreeKickCircle() override {}
    void StorageReplayInfo() override {}
    void SaveReplayInfo(int) override {}
    void StartReplay() override {}
    void EndReplay() override {}
    void ForwardReplayCursor() override {}
    bool IsReplayCursorReachEnd() const override { return true; }
    void RenderReplayAll() override {}
    int GetActionPeriod(int action) const override { return Known(action) ? m_period[action] : 0; }
    int GetActionFrameCount(int action) const override { return Known(action) ? m_frames[action] : 0; }
    // The lengths of the official's clip action (action 0's outside 0-35); no clip set is kept.
    const AnimationSetInfo* GetRefereeAnimationSetInfo(int action) override;

private:
    static constexpr int kRefereeActions = 36;
    static bool Known(int action) { return action >= 0 && action < kActions; }
    int m_period[kActions] = {};
    int m_frames[kActions] = {};
    AnimationSetInfo m_referee[kRefereeActions] = {};
};

// The game core of a headless run: a fixed frame time and a logic clock of its own; nothing else.
class CSimCore final : public IMatchGameCore {
public:
    explicit CSimCore(int tickMs) : m_tickMs(tickMs) {}
    unsigned GetTickTimeOffset() const override { return static_cast<unsigned>(m_tickMs); }
    void InitLogicMTime() override {
        m_logicTime = m_lastLogicTime = 0;
        m_running = true;
    }
    void UpdateLogicMTime() override {
        if (!m_running)
            return;
        m_lastLogicTime = m_logicTime;
        m_logicTime += static_cast<unsigned>(m_tickMs);
    }
    void PauseLogicMTime() override { m_running = false; }
    void ResumeLogicMTime() override { m_running = true; }
    bool IsResumingMatch() const override { return false; }
    bool IsWatchingSavedReplay() const override { return false; }
    bool IsHistoryChallenge() const override { return false; }
    int GetHistoryChallengeIndex() const override { return 0; }
    void ShowHistoryChallengeInfo() override {}
    int GetCoachInteractionOption() const override { return 0; }
    int GetGameMatchKind() const override { return m_kind; }
    void SetGameMatchKind(int kind) override { m_kind = kind; }
    bool IsFirstMatchPending() const override { return false; }
    IMatchRuler* GetCompetitionRuler() const override { return nullptr; }
    int GetCompetitionType() const override { return -1; }
    int GetCameraPlayMode() const override { return -1; }

    unsigned LogicTime() const { return m_logicTime; }

private:
    int m_tickMs;
    int m_kind = 0;
    unsigned m_logicTime = 0;
    unsigned m_lastLogicTime = 0;
    bool m_running = false;
};

// One match. Start seeds rand() with the seed before anything draws, reads the clips and the key-frame
// records when a resource manager is current, builds the tuning table and the AI manager, fills the
// match description from the options and calls NewMatch (then, with inPlay,
// SetMatchState(1, null, 0xFFFFFF, 0xFFFFFF)). No controller is bound.
class CRun {
public:
    explicit CRun(const Options& options);
    ~CRun();
    CRun(const CRun&) = delete;
    CRun& operator=(const CRun&) = delete;

    // One host tick: the kicks of this tick first (with their path lines kept for TakePathLines).
    void Tick();
    // The path lines of the kicks since the last call, each ending in a newline.
    std::string TakePathLines();
    // The sound lines (with --sound-log) since the last call, each ending in a newline; the first call
    // opens with NameLines.
    std::string TakeSoundLines();
    // With --sound-log: a `names team=T CLIP...` line per side, the falling name clip of the footballer
    // in each line-up slot ('-' for one without a clip).
    std::string NameLines() const;
    // The status line of tick t, ending in a newline.
    std::string Line(int t) const;
    // Ticks options.ticks times (with full, until the match ends or the watchdog fires), appending a line
    // every options.every ticks.
    void Play(std::string& out);
    // The match is over: state 13 or 14 with nothing to follow.
    bool Ended() const;
    // A state other than play has lasted over 3000 ticks, or the run passed 200000 ticks.
    bool WatchdogFired() const { return m_counts.watchdog; }
    int Ticks() const { return m_tick; }
    // The closing lines: the statistics and the records the competition receives, each ending in a newline.
    std::string FinalLines() const;
    static std::string RecordLines(const CTeamManager& tm);
    // What the statistics menu does between two periods: the next period, the ends swapped, the
    // kick-off by the side that did not kick off the last one.
    void StartNextPeriod();

    CAIManager& AI() { return m_ai; }
    // Whether the device accepted all three AI data files.
    bool AIDataLoaded() { return m_ai.GetDevice() && m_ai.GetDevice()->IsAIDataLoaded(); }
    const PlayerKeyFrameTable& KeyFrames() const { return *m_keyFrames; }
    CSimCore& Core() { return m_core; }
    const Options& Opts() const { return m_options; }
    // Seeds rand() afresh for case n of a scene from the run's seed: what a case draws then depends on the
    // seed and the case alone, not on what the match's set-up or the earlier cases drew.
    void SeedCase(int n) const;

private:
    // The viewer of a whole match: touches the screen once the walk-off at a period's end has been seen
    // for a while, as a player does to go on to the statistics.
    class CViewer final : public IMatchPads {
    public:
        bool IsKeyPressed(unsigned) const override { return false; }
        bool GetTouch(int& x, int& y, bool& isNew) const override {
            x = y = 0;
            isNew = m_touch;
            return m_touch;
        }
        bool m_touch = false;
    };

    Options m_options;
    CViewer m_viewer;
    std::unique_ptr<VarsManager> m_vars;
    std::unique_ptr<PlayerKeyFrameTable> m_keyFrames;
    CSimCore m_core;
    CSimScene m_scene;
    CAIManager m_ai;
    CSimPlayerFacts m_facts;
    std::unique_ptr<CSimSound> m_pSound;
    // The squads of the database pack (with `squads` or a sound), so the footballers have their abilities
    // and names.
    std::unique_ptr<CPackTeamSource> m_pSquads;
    // The run made the match's goal-rating record (and destroys it).
    bool m_bOwnsRating = false;
    // The name lines have been given (TakeSoundLines).
    bool m_bNamesGiven = false;
    void NextDrill();
    void Count();
    void CountPasses(const TeamShareStatus& s);
    void CountDefending(const TeamShareStatus& s);

    int m_tick = 0;
    std::string m_pathLines;
    RunCounts m_counts;
};

} // namespace MatchSim
