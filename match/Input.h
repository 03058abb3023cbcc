// The match's controllers: one per user, each reading its key pad through IMatchKeySource (or scripted
// masks in tests), with its stored pad angle, held-direction clock, power gauge and the pending dribble
// action its keys ask for, held by the input manager the AI manager builds.
#pragma once

#include "match/AIBase.h"
#include "match/KeyBits.h"
#include "match/KeySource.h"
#include "match/PowerGauge.h"

#include <cstdint>

class CPlayer;
class IMatchMultiplayer;
class IMatchPads;

class CInput {
public:
    // Pending dribble actions, the skill moves the keys ask for: the step-over (behaviour 140), the
    // flip-flap (141, 142), the roulette (143, 144) and the drag-back (145).
    static constexpr int kActionStepOver = 0x8005;
    static constexpr int kActionFeint = 0xC005;
    static constexpr int kActionSpin = 0x4005;
    static constexpr int kActionDragBack = 0x2005;
    // The dribble keys: tap, hold and swipe on the free screen area.
    static constexpr int kKeyDribbleTap = KEY_FREE_TAP;
    static constexpr int kKeyDribbleHold = KEY_FREE_HOLD;
    static constexpr int kKeyDribbleSwipe = KEY_FREE_SWIPE;
    static constexpr int kKeyPassOrShoot = KEY_B_ACROSS | KEY_B_TAP | KEY_A;
    // The switch key and the key that throws away a charging kick.
    static constexpr int kKeySwitch = KEY_FREE_TAP_2;
    static constexpr int kKeyGaugeCancel = KEY_PAD_SPARE;

    CInput() { m_gauge.Initialize(this); }
    CInput(const CInput&) = delete;
    CInput& operator=(const CInput&) = delete;
    virtual ~CInput() = default;

    // Key bits the states test.
    static constexpr int kKeyB = KEY_B_TAP | KEY_B_STILL | KEY_B_SWIPE_BACK | KEY_B_ACROSS;
    static constexpr int kKeySlide = KEY_A;
    static constexpr int kKeyAnyDirection = 0x3FE;
    static constexpr int kKeySprint = KEY_SPRINT;
    // The low bits IsAnyKeyPressed and IsAnyKeyHold look at.
    static constexpr unsigned kAnyKeyMask = 0xFFFFF;

    // Stores the angle (65536 to the turn) truncated toward zero to a multiple of 1024.
    void SetDegree(int angle) { m_iDegree = angle / 1024 * 1024; }
    // The pad angle while a direction is held: the stored angle, or the held direction's angle while
    // none is stored; -1 while no direction is held.
    int GetDegree() const;

    // Reads the key pad through source from now on (not owned; null: the scripted masks below).
    void SetKeySource(IMatchKeySource* source) { m_pKeySource = source; }
    IMatchKeySource* GetKeySource() const { return m_pKeySource; }

    // True while a key of mask is held / newly pressed / newly released / pressed twice this frame.
    bool IsKeyHold(int mask) const { return (Held() & static_cast<unsigned>(mask)) != 0; }
    bool IsKeyPressed(int mask) const { return (Pressed() & static_cast<unsigned>(mask)) != 0; }
    bool IsKeyReleased(int mask) const { return (Released() & static_cast<unsigned>(mask)) != 0; }
    bool IsKeyDoublePressed(int mask) const { return (DoublePressed() & static_cast<unsigned>(mask)) != 0; }
    // Any of the low 20 key bits newly pressed / held.
    bool IsAnyKeyPressed() const { return (Pressed() & kAnyKeyMask) != 0; }
    bool IsAnyKeyHold() const { return (Held() & kAnyKeyMask) != 0; }

    // The dir16 (even, 0-14) of the direction keys of bits, -1 when none: a diagonal key or its two
    // neighbours first, then the four straight keys. Other bits are ignored.
    static int GetDirection(unsigned bits);
    int GetHoldDirection() const { return GetDirection(Held()); }
    int GetTwicePressDirection() const { return GetDirection(DoublePressed()); }
    // A newly given direction: the double-pressed mask, as GetTwicePressDirection reads it.
    int GetPressDirection() const { return GetDirection(DoublePressed()); }
    // Which way a dribble key asks to go from facing toward target (dir16): 0 ahead (within one
    // sector), 2 to the right (2-6), 1 to the left (-6 to -2), 3 behind.
    static int GetDribbleInputDir(int target, int facing);

    // The footballer this controller steers (null none). A new one zeroes the gauge's power.
    CPlayer* GetAssociatePlayer() const { return m_pPlayer; }
    void SetAssociatePlayer(CPlayer* player);
    // The side (0, 1) this controller plays for; -1 none.
    int GetTeamID() const { return m_iTeam; }
    void ModifyTeamID(int team) { m_iTeam = team == 0 || team == 1 ? team : -1; }
    // 0 for the device's own user, 1 for a remote one.
    int GetInputType() const { return m_iType != 0 ? 1 : 0; }
    void SetInputType(int type) { m_iType = type; }
    // Whose controller this is: the user (0 the device's own, otherwise the multiplayer user's id; -1
    // nobody's) and the side he chose (0, 1; -1 none), which the set-up binds it to.
    int GetUser() const { return m_iUser; }
    int GetUserTeam() const { return m_iUserTeam; }
    void SetUser(int user, int team) {
        m_iUser = user;
        m_iUserTeam = team == 0 || team == 1 ? team : -1;
    }
    CActionPowerGuage& GetPowerGuage() { return m_gauge; }
    const CActionPowerGuage& GetPowerGuage() const { return m_gauge; }

    // Once per tick for the controlled ball carrier: turns the dribble keys into the pending action, or
    // drops a pending action the keys no longer ask for. A held still hold asks for the step-over, with
    // the pad pulled back behind him for the drag-back; a swipe for the roulette; a double tap for the
    // flip-flap. Each gesture asks once, however long the pad keeps it.
    void UpdateInput();
    // Forgets the pending action.
    void ClearAction();
    // The cached pad direction 0-15 and the last action key; -1 none.
    int GetDirectionCache() const { return m_pKeySource ? m_pKeySource->GetDirectionCache() : m_iDirCache; }
    int GetActionCache() const { return m_pKeySource ? m_pKeySource->GetActionCache() : m_iActionCache; }
    // Clears the key pad's cached action (a == 1) and direction (b == 1).
    void ClearCache(signed char a, signed char b);
    // A touch is held on the screen's blank area (the career hero's hand-over to the computer).
    bool IsBlankAreaTouched() const { return m_pKeySource && m_pKeySource->IsBlankAreaTouched(); }

    // Once per tick for the controlled player: how long (ms) the same pad direction has been held.
    // A new direction starts again from 0; no direction keeps the last one and holds 0.
    void UpdateHoldDirection(int ms);
    int GetHoldTime() const { return m_iHoldTime; }
    // The clock stops here (a minute), far above any delay that reads it.
    static constexpr int kHoldTimeCap = 60000;
    int GetLastHoldDirection() const { return m_iLastHoldDir; }

    // The stored angle; -1 while none is set.
    int m_iDegree = -1;
    // The scripted masks and caches, read while no key source is bound.
    int m_iKeyHold = 0;
    int m_iKeyPressed = 0;
    int m_iKeyReleased = 0;
    int m_iKeyDouble = 0;
    int m_iDirCache = -1;
    int m_iActionCache = -1;
    // The pending action: code (0 none, 0x2005, 0x4005, 0x8005, 0xC005), its direction (dir16, -1
    // none), armed flag, turn kind (0-3), its confirmation (set once the action is complete) and the
    // updates it has waited. The power gauge keeps its one-two request, whether its result waits and
    // whether a kick is being charged here, where the states read them.
    uint16_t m_nCombo = 0;
    int16_t m_nComboDir = -1;
    int8_t m_bComboArmed = 0;
    int m_iComboTurn = 0;
    uint16_t m_nComboFlag = 0;
    uint16_t m_nComboTicks = 0;
    // 1 while a feint waits for its hold key to let go.
    int m_iMode = 0;
    int8_t m_bOneTwoRequest = 0;
    int8_t m_bGaugeResult = 0;
    int8_t m_bGaugeCharging = 0;
    // The power the gauge stopped at (0-100; replay and network data may hold anything).
    int m_iGaugePower = 0;
    // The action the gauge's result is for (its low 16 bits: 1, 2, 4, 15-18, 0x8001, 0x8002) and the
    // pad direction last held while a penalty was aimed (dir16, -1 none).
    int m_iGaugeAction = 0;
    int m_iGaugeHeldDir = -1;
    // The controller's dribble gesture under way (0 none).
    int m_iGesture = 0;
    // The dribble gestures already turned into an action (kGesture* bits): a double tap kept in the
    // pad's mask, a swipe held on, or a hold kept with the pad behind him asks for one move, not one a
    // tick; each bit clears once its gesture has ended.
    static constexpr int kGestureDoubleTap = 1;
    static constexpr int kGestureSwipe = 2;
    static constexpr int kGestureHoldBack = 4;
    int m_iGestureTaken = 0;

private:
    unsigned Held() const { return m_pKeySource ? m_pKeySource->HeldKeys() : static_cast<unsigned>(m_iKeyHold); }
    unsigned Pressed() const {
        return m_pKeySource ? m_pKeySource->PressedKeys() : static_cast<unsigned>(m_iKeyPressed);
    }
    unsigned Released() const {
        return m_pKeySource ? m_pKeySource->ReleasedKeys() : static_cast<unsigned>(m_iKeyReleased);
    }
    unsigned DoublePressed() const {
        return m_pKeySource ? m_pKeySource->DoublePressedKeys() : static_cast<unsigned>(m_iKeyDouble);
    }

    // Clears the taken marks of the gestures that have ended.
    void ForgetEndedGestures();
    // UpdateInput with a pending action / without one.
    void UpdatePending(CPlayer& p, int facing);
    void UpdateIdle(CPlayer& p, int facing, int frameMs);

    IMatchKeySource* m_pKeySource = nullptr;
    int m_iLastHoldDir = -1;
    int m_iHoldTime = 0;
    CPlayer* m_pPlayer = nullptr;
    int m_iTeam = -1;
    int m_iType = 0;
    int m_iUser = -1;
    int m_iUserTeam = -1;
    CActionPowerGuage m_gauge;
};

class CInputManager : public CAIBase {
public:
    static constexpr int kMaxInputs = 4;

    // count inputs, clamped to 0..kMaxInputs (a count from a peer beyond that is logged); none has a
    // user until AllocInputManagerByUserCount.
    explicit CInputManager(int count = 1);
    virtual ~CInputManager() = default;
    // The input of user index; null when index is negative or not below the number of inputs.
    CInput* GetInput(int index) { return index >= 0 && index < m_count ? &m_inputs[index] : nullptr; }
    int GetInputCount() const { return m_count; }
    // The inputs that play for team (0, 1).
    int CountInputsOfTeam(int team) const;
    // Makes the controllers anew for the users of the match: during a two-device match one for each
    // valid user of users (this device's own first, then the others in their order, at most
    // kMaxInputs), otherwise one for the device's own user. Each reads its user's key pad from pads
    // and is meant for its user's side (the device's own user alone: the side the competition or
    // challenge gives him). Every footballer an old controller steered is let go first.
    void AllocInputManagerByUserCount(const IMatchMultiplayer* users, const IMatchPads* pads);
    // During a two-device match, empties the controller of every user who has left: his footballer
    // goes to the computer, and the controller plays for no side and reads no keys from then on. The
    // device's own controller always stays. The first form asks the match's multiplayer neighbour.
    void ReAllocInputManagerByUserValidState();
    void ReAllocInputManagerByUserValidState(const IMatchMultiplayer* users);
    // The index of input, -1 for null or an input of another manager.
    int IndexOf(const CInput* input) const {
        for (int i = 0; i < m_count; ++i)
            if (input == &m_inputs[i])
                return i;
        return -1;
    }

private:
    // Lets go of the footballer input steers (and of any other footballer that still points at it),
    // forgets its pending action and its side.
    void ReleaseInput(CInput& input);
    // Also forgets its user and key pad.
    void EmptyInput(CInput& input);

    int m_count;
    CInput m_inputs[kMaxInputs];
};
