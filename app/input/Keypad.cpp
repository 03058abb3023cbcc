// The key pad's frame: quarter-turn remap, edges, double presses and the direction cache.
#include "app/input/Keypad.h"

#include "app/Game.h"
#include "app/input/KeyBits.h"
#include "engine/draw2d/Display.h"
#include "engine/math/VectorHelper.h"
#include "match/AIManager.h"
#include "match/Input.h"
#include "match/TeamManager.h"
#include "menus/Menu.h"
#include "present/ZQCamera.h"

namespace {
constexpr int kDoubleWindow = 9; // frames in which the same keys count as pressed again
constexpr int kDoubleTime = 20;  // frames a double press stays in the mask
constexpr int kRecentFrames = 2; // a press this recent still joins a diagonal
constexpr int kMatchStatePenalty = 9;
constexpr int kMatchStateOpenPlay = 1;
// Action keys in the order the last one is looked for.
constexpr unsigned kActionKeys[] = {KEY_B_SWIPE_BACK, KEY_A, KEY_B_ACROSS, KEY_B_STILL, KEY_B_TAP};
// The keys whose press age is counted: up, left, right, down.
constexpr unsigned kCountedKeys[4] = {KEY_UP, KEY_LEFT, KEY_RIGHT, KEY_DOWN};
// Indices into kCountedKeys and m_framesSince, so they must keep that table's order.
enum { kUp, kLeft, kRight, kDown };

CAIManager* AIOf(CGame* game) { return game ? game->GetAIManager() : nullptr; }
CTeamManager* TeamManagerOf(CGame* game) {
    CAIManager* ai = AIOf(game);
    return ai ? ai->GetTeamManager() : nullptr;
}
// False without a game or a current state; the phase is read only once the game is known to be in
// its match-playing state.
bool MatchPhaseIs(CGame* game, int phase) {
    return game && game->GetCurrenGameState() == CGameState::GameStateMatchPlaying && game->GetCurrenState() &&
           game->GetCurrenState()->m_phase == phase;
}
} // namespace

CKeypad::CKeypad(CGame* game) : m_pGame(game) {}

// Rows are tested against the incoming mask, so a bit one row has put into the result does not
// make a later row turn it again. Bits that no row lists pass through.
unsigned int CKeypad::TurnKeys(unsigned int mask, int quarterTurns) {
    unsigned int result = mask;
    for (const auto& row : kInputMapingTable) {
        unsigned bit = static_cast<unsigned>(row[0]);
        if (mask & bit)
            result = (result & ~bit) | static_cast<unsigned>(row[quarterTurns]);
    }
    return result;
}

void CKeypad::UpdateOrientation() {
    CDisplay* display = m_pGame ? m_pGame->GetDisplay() : nullptr;
    if (!display)
        return;
    int quarterTurns;
    switch (display->m_orientation) {
    case 2: quarterTurns = 1; break;
    case 4: quarterTurns = 2; break;
    case 8: quarterTurns = 3; break;
    default: return;
    }
    // The first eight rows are the directions; each is turned from the mask as it was.
    unsigned int turned = 0;
    for (int row = 0; row < 8; ++row)
        if (m_held & static_cast<unsigned>(kInputMapingTable[row][0]))
            turned |= static_cast<unsigned>(kInputMapingTable[row][quarterTurns]);
    m_held = turned;
}

void CKeypad::Update() {
    m_previous = m_held;
    // Taking the pending mask empties it, so a control has to send its bits again before each
    // Update to stay held; a bit not sent again shows up as released.
    m_held = m_pending;
    m_pending = 0;

    // The side camera turns the pitch a quarter: the pad's directions turn with it.
    CTeamManager* teams = TeamManagerOf(m_pGame);
    CZQCamera* camera = m_pGame ? m_pGame->GetZQCamera() : nullptr;
    if (MatchPhaseIs(m_pGame, CGameState::PhaseRunning) && teams && camera &&
        teams->GetMatchState() != kMatchStatePenalty && camera->m_playStyle == CZQCamera::kSideView) {
        // The range check keeps any other team number away from GetAttackDirection; such a number
        // counts as not flipped.
        int team = CMenu::GetTeamIDInCurrentState();
        bool flipped = team >= 0 && team < 2 && teams->GetAttackDirection(team);
        // Three quarter turns instead of one are half a turn apart, matching the opposite attack
        // direction. Turning comes before UpdateEdges so that the edges are those of the turned
        // keys.
        m_held = TurnKeys(m_held, flipped ? 3 : 1);
    }
    UpdateEdges();
}

// The mask is used as it comes: no camera turn is applied and the pending mask is left alone.
void CKeypad::UpdateKeyStatusRemote(unsigned int mask) {
    m_previous = m_held;
    m_held = mask;
    UpdateEdges();
}

void CKeypad::UpdateEdges() {
    if (m_doubleTime == 0)
        m_doubleMask = 0;
    else
        --m_doubleTime;

    m_released = m_previous & ~m_held;
    m_pressed = m_held & ~m_previous;

    bool newPress = false;
    if (m_pressed) {
        // The second press must be exactly the same set of bits. A press in frame 0 opens the
        // window at 9, and the same press up to frame 9 is a double one; from frame 10 it is a
        // first press again. The double mask then lasts that frame and the 20 after it.
        if (m_doubleWindow == 0 || m_pressed != m_lastPressed) {
            m_lastPressed = m_pressed;
            m_doubleWindow = kDoubleWindow;
            newPress = true;
        } else {
            m_doubleMask = m_pressed;
            m_doubleTime = kDoubleTime;
        }
    }
    // The frame that opens the window does not count it down. A double press does not reopen it,
    // so it keeps running from the first press.
    if (!newPress && m_doubleWindow != 0 && --m_doubleWindow == 0)
        m_lastPressed = 0;
    UpdateDirectionCache();
}

bool CKeypad::IsMatchPaused() const { return MatchPhaseIs(m_pGame, CGameState::PhasePaused); }

void CKeypad::UpdateDirectionCache() {
    // A pause freezes the last action key, the press ages and the cached direction together.
    if (IsMatchPaused())
        return;

    // The table's order decides between keys pressed in the same frame: KEY_A with KEY_B_TAP
    // stores KEY_A.
    for (unsigned key : kActionKeys)
        if (m_pressed & key) {
            m_lastActionKey = static_cast<int>(key);
            break;
        }
    for (int i = 0; i < 4; ++i) {
        if (m_pressed & kCountedKeys[i])
            m_framesSince[i] = 0;
        else if (m_framesSince[i] < 128)
            ++m_framesSince[i];
    }

    // Directions count clockwise in steps of 2 from up at 0, so right is 4 and up-left 14. Real
    // diagonals are tried first, then a held key joined by a neighbour pressed at most 2 frames
    // ago, which keeps a diagonal while keys change over. With nothing held the old direction
    // stays.
    bool up = m_held & KEY_UP, left = m_held & KEY_LEFT, right = m_held & KEY_RIGHT, down = m_held & KEY_DOWN;
    auto recent = [this](int i) { return m_framesSince[i] <= kRecentFrames; };
    int direction;
    if ((up && right) || (m_held & KEY_UP_RIGHT))
        direction = 2;
    else if ((right && down) || (m_held & KEY_DOWN_RIGHT))
        direction = 6;
    else if ((down && left) || (m_held & KEY_DOWN_LEFT))
        direction = 10;
    else if ((up && left) || (m_held & KEY_UP_LEFT))
        direction = 14;
    else if ((up && recent(kRight)) || (recent(kUp) && right))
        direction = 2;
    else if ((down && recent(kRight)) || (recent(kDown) && right))
        direction = 6;
    else if ((down && recent(kLeft)) || (recent(kDown) && left))
        direction = 10;
    else if ((up && recent(kLeft)) || (recent(kUp) && left))
        direction = 14;
    else if (up)
        direction = 0;
    else if (right)
        direction = 4;
    else if (down)
        direction = 8;
    else if (left)
        direction = 12;
    else
        direction = m_cachedDirection;
    m_cachedDirection = direction;
    if (direction < 0)
        return;

    CAIManager* ai = AIOf(m_pGame);
    CInput* input = ai && ai->GetInputManager() ? ai->GetInputManager()->GetInput(0) : nullptr;
    if (!input)
        return;
    // CTouchScreen::UpdatePad gives this input an angle measured from the finger; where
    // DirDiffAbsIn accepts the present angle, it is not replaced by this coarser one.
    if (input->m_iDegree != -1 &&
        CVectorHelper::DirDiffAbsIn(1, CVectorHelper::DirFromDegree(input->m_iDegree), direction))
        return;
    input->SetDegree(CVectorHelper::DegreeFromDir(direction));
}

void CKeypad::ClearCache(bool clearAction, bool clearDirection) {
    if (clearAction)
        m_lastActionKey = -1;
    if (clearDirection)
        m_cachedDirection = -1;
    CTeamManager* teams = TeamManagerOf(m_pGame);
    bool keepTap =
        teams && teams->GetMatchState() == kMatchStateOpenPlay && teams->GetStepTimer() >= 2 && !teams->GetBallOwner();
    // m_doubleTime keeps running, so a bit kept here still expires at its usual frame.
    m_doubleMask = keepTap ? m_doubleMask & KEY_B_TAP_NOT_SPRINT : 0;
}

unsigned int CKeypad::TranslateKey(int) { return 0; }

void CKeypad::KeyPressed(int key) { m_device |= TranslateKey(key); }

void CKeypad::KeyReleased(int key) { m_device &= ~TranslateKey(key); }
