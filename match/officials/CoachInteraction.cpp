// The coach-interaction moment's counters, gesture tables and the referee's approach.
// Used by the match screen and the coach-interaction placement.
#include "match/officials/CoachInteraction.h"

#include "match/TeamManager.h"
#include "match/officials/Coach.h"

namespace {

// Links the user's input during a coach interaction to the coach's gestures, times the interaction
// and paces the referee's walk. An input is checked against the mode's mask, mapped to a gesture,
// then to a command that PlayGesture gives to the coach. The manager's Update counts ticks and
// closes the interaction once the operation time is over and no gesture is running.
// RefereeApproach is independent of this: Start prepares an approach, then Step is called as it
// advances.
constexpr int kModeMask[4] = {0x0C, 0x38, 0x0C, 0x0A};
// Indexed by input, with 0 unused. Mask 0x38 admits inputs 1, 2 and 3, 0x0C admits 3 and 4, and
// 0x0A admits 3 and 5, so input 3 works in each mode.
constexpr int kInputBit[6] = {0, 0x10, 0x20, 0x08, 0x04, 0x02};
// Followed through both tables, input 1 gives gesture 2 and command 5, and input 4 gives gesture 5
// and command 18. No input yields gesture 0.
constexpr int kGestureOfInput[6] = {-1, 2, 1, 3, 5, 4};
constexpr int kCommandOfGesture[6] = {1, 2, 5, 8, 13, 18};

bool IsGesturePlaying(int command) {
    return command == 2 || command == 5 || command == 8 || command == 13 || command == 18;
}

} // namespace

bool CoachGesture::Accepts(int mode, int input) {
    return mode >= 0 && mode < 4 && input >= 1 && input <= 5 && (kModeMask[mode] & kInputBit[input]) != 0;
}

int CoachGesture::OfInput(int input) { return input >= 1 && input <= 5 ? kGestureOfInput[input] : -1; }

int CoachGesture::CommandOf(int gesture) { return gesture >= 0 && gesture <= 5 ? kCommandOfGesture[gesture] : 0; }

void CoachGesture::PlayGesture(CCoach* coach, int gesture) {
    if (const int command = CommandOf(gesture); coach && command != 0)
        coach->SetCommand(command);
}

bool CoachGesture::IsProtest(int gesture) { return gesture == 1 || gesture == 2; }

INTERACTION_MODE CoachGesture::ModeForDecision(int next, int side, int userSide) {
    if (userSide < 0)
        return INTERACTION_MODE_NONE;
    switch (next) {
    case MS_THROWIN:
        return side == userSide ? INTERACTION_MODE_USER_THROWIN : INTERACTION_MODE_CPU_THROWIN;
    case MS_GOALKICK:
        // An unknown side (negative) opens nothing here, whereas for a throw-in it counts as the
        // other side's.
        return side >= 0 && side != userSide ? INTERACTION_MODE_CPU_GOALKICK : INTERACTION_MODE_NONE;
    case MS_FOULFREEKICK:
    case MS_PENALTY:
    case MS_CARD:
    case MS_INJURY:
        return INTERACTION_MODE_FOUL;
    default:
        return INTERACTION_MODE_NONE;
    }
}

void CCoachInteractionManager::EnterInteractionUI(INTERACTION_TYPE t) {
    m_eInteractionUIType = t;
    if (t != INTERACTION_TYPE_NONE)
        m_nPIPCounter = kPIPFrames;
}

void CCoachInteractionManager::EnterInteractionMode(INTERACTION_MODE m) {
    if (m < INTERACTION_MODE_CPU_GOALKICK || m >= INTERACTION_MODE_NONE)
        return;
    m_eInteractionMode = m;
    // Clears what EnterInteractionUI loads, so a UI entered before the mode loses its kPIPFrames.
    m_nPIPCounter = 0;
    m_nOperationCounter = 0;
}

void CCoachInteractionManager::Update(CCoach* userCoach) {
    if (IsInteractionMode())
        ++m_nPIPCounter;
    if (m_eInteractionUIType == INTERACTION_TYPE_OPERATION)
        ++m_nOperationCounter;
    if (userCoach && IsGesturePlaying(userCoach->GetCurCommand())) {
        // Holds the count one short of the end while a gesture is the current command, so the
        // interaction cannot close in the middle of it.
        if (m_nOperationCounter > kOperationEnd - 1)
            m_nOperationCounter = kOperationEnd - 1;
    } else if (m_nOperationCounter == kOperationEnd) {
        ExitInteractionUI();
        ExitInteractionMode();
        if (userCoach)
            userCoach->SetCommand(15);
        // One past the end, so the equality test does not hold again on the next tick.
        m_nOperationCounter = kOperationEnd + 1;
    }
}

int RefereeApproach::WalkFrames(int length, int speed) {
    if (speed <= 0 || length < 0)
        return 0;
    const int t = length / speed;
    // Adds 35 frames once, plus 35 for each full 90 frames walked: length 2000 at speed 10 gives
    // 200 + 35 * 3 = 305.
    return t + 35 * (t / 90 + 1);
}

void RefereeApproach::Start(int length, int runSpeed) {
    run = length > kRunBeyond;
    pointedOut = false;
    curFrame = 0;
    walkFrames = WalkFrames(length, run ? runSpeed : kFastWalk);
}

// Returns 0 to stop, -1 for nothing new, or once per approach a pointing value: 28 walking, 30
// running, one more with oddPoint. Stopping is tested first, so an approach already within
// kStopWithin never points.
int RefereeApproach::Step(int d, bool oddPoint) {
    ++curFrame;
    if (d <= kStopWithin)
        return 0;
    if (d <= kPointWithin && !pointedOut) {
        pointedOut = true;
        return (run ? 30 : 28) + (oddPoint ? 1 : 0);
    }
    return -1;
}
