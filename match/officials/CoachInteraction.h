// The coach-interaction moment's rules: the window and gesture counters (CCoachInteractionManager), the
// gesture inputs each mode accepts and the coach command a gesture becomes, and the referee's approach to
// the offender (its length and its pointing). Used by the match screen, the coaches and the referee.
#pragma once

class CCoach;

// The interaction screen shown.
enum INTERACTION_TYPE : int {
    INTERACTION_TYPE_OPERATION = 0,
    INTERACTION_TYPE_HELP_1 = 1,
    INTERACTION_TYPE_HELP_2 = 2,
    INTERACTION_TYPE_HELP_3 = 3,
    INTERACTION_TYPE_HELP_4 = 4,
    INTERACTION_TYPE_NONE = 5
};

// What the decision allows.
enum INTERACTION_MODE : int {
    INTERACTION_MODE_CPU_GOALKICK = 0,
    INTERACTION_MODE_FOUL = 1,
    INTERACTION_MODE_CPU_THROWIN = 2,
    INTERACTION_MODE_USER_THROWIN = 3,
    INTERACTION_MODE_NONE = 4
};

namespace CoachGesture {
// Whether mode accepts gesture input 1-5 (its mask's bit); false for anything else.
bool Accepts(int mode, int input);
// The gesture an input 1-5 stores (2, 1, 3, 5, 4); -1 for anything else.
int OfInput(int input);
// The coach command gesture 0-5 gives (1, 2, 5, 8, 13, 18); 0 (none) for anything else.
int CommandOf(int gesture);
// Gives coach (may be null) the command of gesture 0-5; nothing for any other gesture.
void PlayGesture(CCoach* coach, int gesture);
// Whether gesture 0-5 is a protest the referee answers (the shout and the furious protest, which raise
// his outrage and may lessen the foul): after one at a foul he walks over to the offender.
bool IsProtest(int gesture);
// The mode a referee's decision opens: a throw-in opens the user's or the computer's throw-in mode by
// the side it belongs to, a goal kick the computer's goal-kick mode (none for the user's own), a foul
// free kick, a penalty, a card or an injury stoppage the foul mode; anything else none. next is the
// decision's next match state, side the restart side, userSide the side the user coaches (-1 none).
INTERACTION_MODE ModeForDecision(int next, int side, int userSide);
} // namespace CoachGesture

// The window (picture-in-picture) and gesture counters, counted once a rendered frame.
class CCoachInteractionManager {
public:
    static constexpr int kPIPFrames = 90;
    static constexpr int kOperationStart = 11;
    static constexpr int kOperationEnd = 150;
    // The window's box in the 480 x 320 landscape frame; a new touch inside it opens the gesture screen.
    static constexpr int kWindowX = 240, kWindowY = 160, kWindowW = 192, kWindowH = 128;
    static bool InWindow(int u, int v) {
        return u >= kWindowX && u < kWindowX + kWindowW && v >= kWindowY && v < kWindowY + kWindowH;
    }

    virtual ~CCoachInteractionManager() = default;

    INTERACTION_TYPE GetInteractionUIType() const { return m_eInteractionUIType; }
    void SetInteractionUIType(INTERACTION_TYPE t) { m_eInteractionUIType = t; }
    // Opens screen t (any but NONE closes the window: its counter goes to its end).
    void EnterInteractionUI(INTERACTION_TYPE t);
    void ExitInteractionUI() { m_eInteractionUIType = INTERACTION_TYPE_NONE; }
    bool IsInteractionUIMode(INTERACTION_TYPE t) const { return m_eInteractionUIType == t; }
    // A help page is up (the coaches then wait).
    bool IsInteractionUIHelpMode() const {
        return m_eInteractionUIType != INTERACTION_TYPE_OPERATION && m_eInteractionUIType != INTERACTION_TYPE_NONE;
    }

    INTERACTION_MODE GetInteractionMode() const { return m_eInteractionMode; }
    void SetInteractionMode(INTERACTION_MODE m) { m_eInteractionMode = m; }
    // A decision opens mode m: stored, and both counters start again so the window shows and the
    // gesture window can run. A mode outside 0-3 is refused.
    void EnterInteractionMode(INTERACTION_MODE m);
    void ExitInteractionMode() { m_eInteractionMode = INTERACTION_MODE_NONE; }
    bool IsInteractionMode() const { return m_eInteractionMode != INTERACTION_MODE_NONE; }

    bool IsNeedShowPIP() const { return IsInteractionMode() && m_nPIPCounter >= 1 && m_nPIPCounter <= kPIPFrames; }
    bool IsPIPTimeOut() const { return m_nPIPCounter > kPIPFrames - 1; }
    bool IsNeedUpdateInteractionOperation() const {
        return m_eInteractionUIType == INTERACTION_TYPE_OPERATION && m_nOperationCounter >= kOperationStart &&
               m_nOperationCounter < kOperationEnd;
    }
    bool IsWaitingOperationTimeOut() const { return m_nOperationCounter > kOperationEnd - 1; }
    float GetOperationTimeLapsePercent() const { return static_cast<float>(m_nOperationCounter) / kOperationEnd; }
    int PIPCounter() const { return m_nPIPCounter; }
    int OperationCounter() const { return m_nOperationCounter; }

    // The gesture the user's coach was given on the gesture screen (0-5), -1 while none is chosen.
    int GetCoachGesture() const { return m_nCoachGesture; }
    void SetCoachGesture(int gesture) { m_nCoachGesture = gesture; }
    // A touch on the window: the gesture screen opens and waits for a gesture.
    void OpenOperation() {
        EnterInteractionUI(INTERACTION_TYPE_OPERATION);
        m_nCoachGesture = -1;
    }

    // One rendered frame. userCoach: the user's side's coach (may be null). While he plays a gesture the
    // gesture window cannot time out; at its time-out (once) the screen and mode close and he stands (15).
    void Update(CCoach* userCoach);

private:
    int m_nPIPCounter = kPIPFrames;
    int m_nOperationCounter = 0;
    INTERACTION_TYPE m_eInteractionUIType = INTERACTION_TYPE_NONE;
    INTERACTION_MODE m_eInteractionMode = INTERACTION_MODE_NONE;
    int m_nCoachGesture = -1;
};

// The referee's approach to the offender in the coach interaction.
struct RefereeApproach {
    static constexpr int kRunBeyond = 86016;
    static constexpr int kFastWalk = 412;
    static constexpr int kPointWithin = 10000;
    static constexpr int kStopWithin = 5000;

    bool run = false;
    bool pointedOut = false;
    int walkFrames = 0;
    int curFrame = 0;

    // From a distance of length to the offender at runSpeed: runs beyond kRunBeyond, else walks fast.
    void Start(int length, int runSpeed);
    // The walk's length in ticks at speed s over length: L / s + 35 (L / s / 90 + 1), in integers.
    static int WalkFrames(int length, int speed);
    // One tick at distance d: 0 stop (within kStopWithin), the pointing behaviour once within
    // kPointWithin (30 or 31 after a run, 28 or 29 after a walk; odd when oddPoint), else -1 (go on).
    int Step(int d, bool oddPoint);
};
