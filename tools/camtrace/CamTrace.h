// The camera trace: a stand-in match that plays back a recorded ball path under the real CZQCamera,
// and the reader of those paths. Used by tools/camtrace, the camera tests and the camera benchmark.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "match/MatchServices.h"
#include "present/CameraMatch.h"

class CZQCamera;

namespace CamTrace {

// One frame of a path: the ball in world units and its holder (-1 none, else 0-21: team = holder / 11),
// who stands at the ball.
struct Frame {
    int x = 0, y = 0, z = 0;
    int holder = -1;
};

// Reads a path: one "x y z holder" line a frame; lines starting with '#' and blank lines are skipped.
// Coordinates lie within +-262144 (about 100 m). False on the first bad line, with its 1-based number
// and a reason in error; frames then holds the lines before it.
bool ReadPath(FILE* in, std::vector<Frame>& frames, std::string& error);

// The game core the trace runs under: a steady 33 ms frame; everything else is inert.
class CStandInCore final : public IMatchGameCore {
public:
    unsigned GetTickTimeOffset() const override { return 33; }
    void InitLogicMTime() override {}
    void UpdateLogicMTime() override {}
    void PauseLogicMTime() override {}
    void ResumeLogicMTime() override {}
    bool IsResumingMatch() const override { return false; }
    bool IsWatchingSavedReplay() const override { return false; }
    bool IsHistoryChallenge() const override { return false; }
    int GetHistoryChallengeIndex() const override { return 0; }
    void ShowHistoryChallengeInfo() override {}
    int GetCoachInteractionOption() const override { return 0; }
    int GetGameMatchKind() const override { return matchKind; }
    void SetGameMatchKind(int) override {}
    bool IsFirstMatchPending() const override { return false; }
    IMatchRuler* GetCompetitionRuler() const override { return nullptr; }
    int GetCompetitionType() const override { return -1; }
    int GetCameraPlayMode() const override { return -1; }
    int matchKind = 0; // 0 a normal match; the camera tests set the training kinds
};

// A match in open play (match state 1, placement state 0) whose ball follows the path. Team 0 attacks
// +x, team 1 -x. The ball counts as moving when it changed place since the previous frame; the last
// holder stays the last toucher. No officials, coaches, placements or career hero.
// With a replay status the match reports a running replay, and the shot's persons (shooter, scorer,
// card player, offside player) and the shot position all stand where the path starts.
class CStandInMatch final : public ICameraMatch {
public:
    explicit CStandInMatch(int stadium = 0, bool replay = false) : m_stadium(stadium), m_replay(replay) {}
    // Moves the ball (and its holder) to frame f.
    void Step(const Frame& f);
    // The scripted shots' match: its state and period, and its scorer, featured player and thrower all
    // standing at the ball.
    void SetCeremony(int state, int period) {
        m_ceremony = true;
        m_state = state;
        m_period = period;
    }

    int GetMatchState() const override { return m_state; }
    int GetPeriod() const override { return m_period; }
    int GetPlacementState() const override { return 0; }
    bool IsInReplay() const override { return m_replay; }
    int GetCvCUpdateRatio() const override { return 1; }
    int GetStadium() const override { return m_stadium; }
    const IMatchGameCore* GetGameCore() const override { return &m_core; }
    bool GetBall(CameraBall& out) const override;
    bool GetFigure(int which, CameraFigure& out) const override;
    bool DescribePlayer(CPlayer* player, CameraFigure& out) const override;
    int GetAttackDirection(int team) const override { return team == 0 ? 1 : 0; }
    int GetPlacementFact(int) const override { return 0; }
    M3DXVector3 GetIncidentPos() const override { return {0, 0, 0}; }
    bool GetLegendPlayer(CameraFigure&) override { return false; }
    M3DXVector3 GetShotPos() const override { return m_shotPos; }

private:
    CStandInCore m_core;
    int m_stadium;
    bool m_replay;
    bool m_ceremony = false;
    int m_state = 1;
    int m_period = 1;
    M3DXVector3 m_shotPos{0, 0, 0};
    Frame m_frame;
    bool m_moving = false;
    bool m_started = false;
    int m_lastHolder = -1;
};

// The host of a replay trace: the user's side 0, no 3-D camera, the replay keys held throughout.
class CStandInHost final : public ICameraHost {
public:
    explicit CStandInHost(unsigned held) : m_held(held) {}
    int GetUserSide() const override { return 0; }
    GL3DCamera* GetGLCamera() const override { return nullptr; }
    unsigned GetHeldKeys() const override { return m_held; }

private:
    unsigned m_held;
};

// A scripted shot started at a frame.
struct Event {
    enum Kind { kEntrance, kHalfTime, kFullTime, kCelebrate, kPlacement, kThrowIn } kind = kEntrance;
    int step = 0;  // the walk-out shot or step, the half/full-time or celebration step, the set piece's match state
    int angle = 0; // the set piece's kick direction
    int frame = 0;
};

struct Options {
    int style = 0;
    int stadium = 0;
    bool kickoff = false;
    int smooth = 1;
    int replayShot = -1; // 0-25: the replay camera's shot from frame 0; -1 play
    int variant = 0;     // the close-ups' variant 0-3
    unsigned hold = 0;   // key bits held throughout a replay
    int period = 1;      // the period of play the scripted shots see (5: the shoot-out)
    std::vector<Event> events; // scripted shots, in frame order; the stadium's rule cameras are loaded
};

// Reads "N@F" (or "STATE:ANGLE@F" for a set piece, "@F" for a throw-in) into e; false when malformed.
bool ParseEvent(Event::Kind kind, const char* text, Event& e);

// Runs the camera over frames and prints "frame eye.x eye.y eye.z look.x look.y look.z" a frame (display
// units) to out. Sets the tuning variable SMOOTH, creating the tuning registry when there is none.
void Run(const Options& o, const std::vector<Frame>& frames, FILE* out);

// Loads the stadium's fixed cameras as the stadium generator makes them from its rules alone.
void LoadRuleCameras(CZQCamera& camera, int stadium);

} // namespace CamTrace
