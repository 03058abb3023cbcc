// The training drills and the touch-pad tutorial: the drill state machine the device keeps (current
// drill, the drill event it waits on, the next drill, done flag, event counter) and the tutorial's
// four-step lessons with their starting scenes. Driven by the footballers, the ball and the screen.
#pragma once

class CInputManager;
class CTeamManager;

class CTrainingDrill {
public:
    // The last training state; a stored state outside 0..kLastState is refused.
    static constexpr int kLastState = 42;
    // Touch-pad steps.
    static constexpr int kStepReset = 0;
    static constexpr int kStepDemonstration = 1;
    static constexpr int kStepUserTurn = 2;
    static constexpr int kStepFinished = 3;

    // A new match of kind: counter, next 0, done; kind 8 series 2 (11), kind 9 keeps the state, kind 7
    // the first-match introduction (2) or series 1 (3), any other kind no drill (1). Returns the kind
    // the match runs as (5 for 7, 8 and 9).
    int InitTrainingState(int kind, bool firstMatchTraining);
    void SetTrainingState(int s);
    void SetNextTrainingState(int s);
    void SwitchNextTrainingState();
    // The drill's action is made: true (and counted) when s is the current unfinished drill.
    bool WaitTrainingStateComplete(int s);
    // The awaited outcome of s happened: true (done) when s is current, waited, unfinished and counted n.
    bool IsWaitingStateComplete(int s, unsigned n);
    // A counted event of s: false while fewer than n came before, then done and true.
    bool IsTrainingStateComplete(int s, unsigned n);
    // A state from a save or a replay: outside 0..42 the drill restarts at its first state (logged).
    void RestoreTrainingState(int s, int kind);

    int Current() const { return m_current; }
    int Next() const { return m_next; }
    int Waited() const { return m_waited; }
    bool IsDone() const { return m_done != 0; }
    unsigned Counter() const { return m_counter; }
    void ClearWaited() { m_waited = 0; }

    // ---- the touch-pad tutorial (training states 25-41) ----
    // Stores the step and carries it out on the lesson's players (see Training.cpp).
    void SetTPStep(int step, CTeamManager& tm, CInputManager* inputs);
    void SetNextTPStep(CTeamManager& tm, CInputManager* inputs) { SetTPStep(m_tpStep + 1, tm, inputs); }
    // The lesson's result (0 unless awaited), then its end.
    void SetResult(signed char r, CTeamManager& tm, CInputManager* inputs);
    // The tutorial's per-tick work in states 26-41.
    void UpdateTPTraining(CTeamManager& tm, CInputManager* inputs);
    // Lays out the current lesson's scene and stores the step.
    void InitializeTouchPadTraining(int step, CTeamManager& tm);
    int GetTPStep() const { return m_tpStep; }
    signed char GetResult() const { return m_result; }
    void SetResultAwaited(bool on) { m_resultAwaited = on ? 1 : 0; }

    // ---- the drill events of a training match (kind 5); other kinds ignore them ----
    // A kick of ballState (FOOTBALLSTATE) by a player of kickerTeam (-1 none): it opens a series (3, 11)
    // and, in open play by team 0, makes the drill's action (a pass, a through pass, a long pass, a
    // cross, a shot or a lob).
    void OnKick(int kind, int matchState, int ballState, int kickerTeam);
    // A player of team takes the ball, the last passer of passerTeam (-1 none): a drill's pass is
    // received by team 0 in open play, or the waited drill is forgotten.
    void OnGetBall(int kind, int matchState, int team, int passerTeam, CTeamManager& tm, CInputManager* inputs);
    // The ball's tick: a shot or lob of team 0 flying (sample above 2, or 4) completes its drill.
    void OnBallTick(int kind, int lastToucherTeam, int ballState, int curFrame);

    // The drill's line field: "<state>:<done>".
    void Describe(char* out, int size) const;

private:
    // The first state of the drill series the state belongs to.
    static int FirstStateOf(int s, int kind);

    unsigned m_counter = 0;
    int m_next = 0;
    int m_waited = 0;
    int m_current = 1;
    signed char m_done = 1;
    signed char m_result = 0;
    signed char m_resultAwaited = 0;
    int m_tpStep = 0;
};
