// The on-screen match controls: touch tracking, gesture states, the per-frame key bits of every
// control, the tilt's fast run and throw-in, and the coach gesture.
#include "app/input/TouchScreen.h"

#include "app/Game.h"
#include "app/input/KeyBits.h"
#include "app/input/Keypad.h"
#include "app/input/Touchpad.h"
#include "core/Assert.h"
#include "tuning/VarsManager.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/math/VectorHelper.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/TeamManager.h"
#include "menus/Menu.h"
#include "present/MatchPlayingState.h"

int g_mouseX = 0, g_mouseY = 0;
// Last points of the two tracked fingers, indexed by the same slot as m_multiTouch.
int g_touchX[2] = {}, g_touchY[2] = {};
bool g_bMousePressedMulti = false;
// Keeps the latest result of ParseCoachAccelerometer for readers outside the class.
int curCoachStatus = 0;

namespace {
// Boxes in the 480x320 landscape space, indexed by control number and with inclusive edges. They
// are starting values: PlacePadRegion rewrites the pad's box.
constexpr TouchRegiion kRegions[12] = {
    {0, 0, 40, 40},       {0, 0, 40, 70},       {175, 0, 370, 40}, {380, 236, 426, 266},
    {431, 153, 477, 183}, {431, 186, 477, 216}, {0, 0, 240, 320},  {0, 0, 0, 0},
    {374, 0, 434, 40},    {420, 0, 480, 40},    {0, 0, 480, 320},  {270, 210, 480, 320},
};

constexpr int kStillFrames = 6;   // a still touch counts as held after this many frames
constexpr int kTapFrames = 19;    // a release this soon after the press is a tap
constexpr int kPadInnerRing = 30; // points beyond the dead zone are pushed out to this ring
constexpr int kPadRaisedCentre = 55;
// Both shake limits are in squared hundredths of g: 8401 is a change of about 0.92 g, and 40001 is
// just over 2 g, since 200 squared is 40000.
constexpr long long kFastRunChange = 8401;  // squared change of a shake that toggles fast run
constexpr long long kThrowInChange = 40001; // squared change of the throw-in shake
// Compared with "greater than", so 21 counted passes are needed.
constexpr int kCalmFramesNeeded = 20;
// Hundredths of g, so a tilt of 0.4 g.
constexpr int kThrowInTilt = 40;
constexpr int kSampleCountMax = 50;
constexpr int kMatchStateCorner = 6;
constexpr int kAITypeTraining = 5;
// The training panel's box, in the landscape space.
constexpr int kPanelLeft = 98, kPanelRight = 396, kPanelTop = 27, kPanelBottom = 190;

bool InMatch(CGame* game) { return game && game->GetCurrenGameState() == CGameState::GameStateMatchPlaying; }
CTeamManager* TouchScreenTeamManagerOf(CGame* game) {
    CAIManager* ai = game ? game->GetAIManager() : nullptr;
    return ai ? ai->GetTeamManager() : nullptr;
}
int VarValue(int index) { return VarsManager::m_Vars[index].value; }
} // namespace

void ToLandscape(int px, int py, int* lx, int* ly) { TouchToLandscape(px, py, *lx, *ly); }

CTouchScreen::CTouchScreen(CGame* game) : m_pGame(game) {
    for (int i = 0; i < 12; ++i)
        m_regions[i] = kRegions[i];
    LoadDirectionMap(&m_dirMap);
}

// Writes only the pending mask, which the key pad takes at its next Update. Where two controls
// share a bit, the later call in a pass wins, so the order of the calls in Update matters.
void CTouchScreen::OperateKey(int bits, bool on) {
    if (CKeypad* pad = m_pGame ? m_pGame->GetKeypad() : nullptr)
        pad->SetPending(static_cast<unsigned>(bits), on);
}

int CTouchScreen::TestButton() const { return VarValue(VAR_ACCEL_TEST_BUTTON); }

bool CTouchScreen::InRegion(int region, int lx, int ly) const {
    const TouchRegiion& r = m_regions[region];
    return lx >= r.left && lx <= r.right && ly >= r.top && ly <= r.bottom;
}

bool CTouchScreen::SpeedButtonsCount() const {
    CAIManager* ai = m_pGame ? m_pGame->GetAIManager() : nullptr;
    if (!ai)
        return true;
    return ai->GetDevice() && ai->GetDevice()->GetCareerStatus() == 2 && !ai->IsInReplay();
}

// The lowest-numbered region holding the point wins. A speed button that does not count at the
// moment acts as free area, and a free-area hit inside the sprint box gives no control.
int CTouchScreen::GetTouchType(const TouchPoint& p) {
    int lx, ly;
    ToLandscape(p.x, p.y, &lx, &ly);
    for (int i = 0; i <= TOUCH_FREE; ++i) {
        if (!InRegion(i, lx, ly))
            continue;
        bool speed = i == TOUCH_SPEED_DOWN || i == TOUCH_SPEED_UP;
        if (i == TOUCH_FREE || (speed && !SpeedButtonsCount()))
            return InRegion(TOUCH_SPRINT, lx, ly) ? TOUCH_NONE : TOUCH_FREE;
        return i;
    }
    return TOUCH_NONE;
}

// Looks a touch up by its id, not its place, so a finger keeps its control after sliding off it.
// The id must not be 0, which released controls carry.
int CTouchScreen::GetTouchType(int id) {
    for (int i = 0; i < TOUCH_CONTROL_COUNT; ++i) {
        if (m_status[i].id != id)
            continue;
        if ((i == TOUCH_SPEED_DOWN || i == TOUCH_SPEED_UP) && !SpeedButtonsCount())
            return TOUCH_FREE;
        return i;
    }
    return TOUCH_NONE;
}

// Returns 1 for a still touch, 2 or 3 for a move towards larger or smaller x, and 4 or 5 for a
// move along y. Unless the screen angle is 270, larger x is up in the landscape picture and larger
// y, state 5, is right.
int CTouchScreen::GetState(TouchStatus& status, int control) {
    int dx = status.current.x - status.start.x;
    int dy = status.current.y - status.start.y;
    // Squared distances: a finger still on its control may stray 20 units, one that has left it
    // only 5. A move of 12 by 16 gives 400 and is still on the control, but a swipe off it.
    int limit = GetTouchType(status.current) == control ? 400 : 25;
    if (dx * dx + dy * dy <= limit)
        return 1;
    int ax = dx < 0 ? -dx : dx, ay = dy < 0 ? -dy : dy;
    // An exact diagonal counts as a move along x.
    if (ax >= ay)
        return dx > 0 ? 2 : dx < 0 ? 3 : 1;
    if (dy == 0)
        return 1;
    if (g_screenAngle == 270)
        return dy < 0 ? 5 : 4;
    return dy > 0 ? 5 : 4;
}

// Must run before a new touch is looked up, as TouchBegan does, because the home point and pad
// settings decide the box. Touch y becomes landscape x, and 320 minus touch x becomes landscape y.
void CTouchScreen::PlacePadRegion() {
    const int c = m_padHomeY, d = m_padHomeX;
    TouchRegiion& r = m_regions[TOUCH_PAD];
    if (m_bLargePad && m_padMode == 1) {
        // A box as large as the screen, centred on the pad's home: 240 to either side and 160
        // above and below 320 - d. Parts of it may lie outside the screen.
        r = {static_cast<int16_t>(c - 240), static_cast<int16_t>(160 - d), static_cast<int16_t>(c + 240),
             static_cast<int16_t>(480 - d)};
        return;
    }
    float halfX = 92.0f / SCALE_LEVEL_BG_X + 6.666667f;
    float halfY = 90.0f / SCALE_LEVEL_BG_Y + 6.666667f;
    r.left = static_cast<int16_t>(static_cast<float>(c) - halfX);
    r.right = static_cast<int16_t>(static_cast<float>(c) + halfX);
    r.top = static_cast<int16_t>(static_cast<float>(320 - d) - halfY);
    r.bottom = static_cast<int16_t>(static_cast<float>(320 - d) + halfY);
}

// The controls a touch without a pointer may hold.
static bool IsControl(int control) {
    const bool valid = control >= 0 && control < TOUCH_CONTROL_COUNT;
    ELEVEN_ASSERT(valid, "control index out of range");
    return valid;
}

void CTouchScreen::BeginControl(int control, const TouchPoint& p, int id) {
    if (!IsControl(control))
        return;
    // Remembers whether the latest button touch began on sprint. Touches on the pad and the free
    // area leave it alone, so steering does not disturb a slide from sprint to A or B.
    if (control != TOUCH_FREE && control != TOUCH_PAD)
        m_bBeganOnSprint = control == TOUCH_SPRINT;
    TouchStatus& s = m_status[control];
    s.id = id;
    s.pressFrame = m_iFrame;
    s.start = s.previous = s.current = p;
    // State 0 means no gesture has been measured yet; the button updates set it while the touch is
    // down.
    s.state = 0;
    s.pressed = true;
    if (InMatch(m_pGame) && control == TOUCH_PAD) {
        // 8 lies just past the entries of g_KeyMaps, so no direction key is sent yet, and a wait
        // of 0 lets the first direction through at once.
        m_dirIndex = 8;
        m_dirWait = 0;
        m_padPointX = p.x;
        m_padPointY = p.y;
        if (g_screenAngle == 270) {
            m_padPointX = 320 - p.x;
            m_padPointY = 480 - p.y;
        }
        if (m_padMode == 1 && m_bLargePad) {
            // The large pad centres itself on the finger, but not below 55 on either axis.
            // UpdatePad shifts the finger by centre minus origin: a touch at x 20 gets centre 55,
            // and moving on to 50 reads as 85, 30 from the centre.
            m_padOriginX = p.x;
            m_padOriginY = p.y;
            m_padCentreX = p.x < kPadRaisedCentre ? kPadRaisedCentre : p.x;
            m_padCentreY = p.y < kPadRaisedCentre ? kPadRaisedCentre : p.y;
        } else if (m_padMode == 1) {
            // With origin and centre the same, the shift in UpdatePad is 0 and the pad stays at
            // its home.
            m_padOriginX = m_padCentreX = m_padHomeX;
            m_padOriginY = m_padCentreY = m_padHomeY;
        }
    }
    m_bPadTouched = true;
}

void CTouchScreen::TouchBegan(const TouchPoint& p, int id) {
    // The pad's box has to be current before the point is matched to a control.
    PlacePadRegion();
    int control = GetTouchType(p);
    if (control != TOUCH_NONE)
        BeginControl(control, p, id);

    g_mouseX = p.x;
    g_mouseY = p.y;
    g_bMousePressed = true;
    // A further finger while both slots are taken gets no slot, but it can still hold a control.
    // Touches on no control are tracked here as well.
    if (!IsMultiTouched()) {
        int slot = GetMultiTouchMapEmptySlot(id);
        g_touchX[slot] = p.x;
        g_touchY[slot] = p.y;
        if (IsMultiTouched())
            g_bMousePressedMulti = true;
    }
}

void CTouchScreen::TouchMoved(const TouchPoint& p, int id) {
    bool testButton = TestButton() != 0;
    int own = GetTouchType(id);
    // With the test button off, a finger belongs to the control it began on. With it on, its
    // present place counts too, which is what allows sliding from sprint to A or B.
    int t = testButton ? GetTouchType(p) : own;
    if (t != own && t != TOUCH_FREE)
        m_status[TOUCH_FREE].pressed = false;

    bool slidFromSprint = testButton && m_bBeganOnSprint;
    if (t != TOUCH_NONE) {
        if (slidFromSprint && (t == TOUCH_A || t == TOUCH_B)) {
            TouchStatus& s = m_status[t];
            // A button the finger newly slides onto starts its gesture there, never from an
            // earlier touch; on B the start also follows the finger through its lower half.
            const TouchRegiion& b = m_regions[TOUCH_B];
            // The middle of B's box carried over to touch x, which is 320 minus landscape y: a box
            // from 200 to 240 gives 20 - 240 + 320 = 100, landscape y 220. Smaller x is lower in
            // the picture.
            bool lowerHalfOfB = t == TOUCH_B && p.x < (b.bottom - b.top) / 2 - b.bottom + 320;
            if (!s.pressed || s.id != id || lowerHalfOfB)
                s.start = p;
            s.id = id;
            s.pressed = true;
            s.previous = s.current = p;
            // Each move on the button restarts its press frame, so the still and tap times run
            // from the last move.
            s.pressFrame = m_iFrame;
        } else if (own != TOUCH_NONE) {
            // The touch's own control follows the finger, also beyond its region, so that
            // swipes and the pad's reach are measured from where the finger is.
            TouchStatus& s = m_status[own];
            s.previous = s.current;
            s.current = p;
        }
    }
    if (slidFromSprint) {
        for (int button : {static_cast<int>(TOUCH_B), static_cast<int>(TOUCH_A)})
            if (m_status[button].pressed && t != button) {
                // Released as by a lift, so that leaving it soon after the slide is a tap.
                m_status[button].id = 0;
                // State 1 together with a recent press frame is what UpdateButtonB takes for a
                // tap.
                m_status[button].pressed = false;
                m_status[button].state = 1;
            }
    }

    g_mouseX = p.x;
    g_mouseY = p.y;
    int slot = GetMultiTouchMapByID(id);
    // Slot 2 stands for a finger without a slot, so the arrays are not written.
    if (slot < 2) {
        g_touchX[slot] = p.x;
        g_touchY[slot] = p.y;
    }
}

void CTouchScreen::TouchEnded(const TouchPoint& p, int id) {
    int control = GetTouchType(id);
    if (control != TOUCH_NONE)
        EndControl(control, p);
    // Any lift clears both flags, even while another finger stays down; only the lifted finger's
    // slot is freed.
    g_bMousePressed = false;
    g_bMousePressedMulti = false;
    ClearMultiTouchMap(id);
}

// The gesture state is left as it was, because the update after the release needs it to tell a tap
// from a swipe.
void CTouchScreen::EndControl(int control, const TouchPoint& p) {
    if (!IsControl(control))
        return;
    MoveControl(control, p);
    TouchStatus& s = m_status[control];
    s.id = 0;
    s.pressed = false;
    if (control == TOUCH_PAD) {
        m_prevPadPressFrame = s.pressFrame;
        m_prevPadReleaseFrame = m_iFrame;
        m_bPadTouched = false;
        // The negated direction marks a lift. If direction 3 was held, -3 is stored, and a new
        // press in direction 3 matches "m_lastDir == -value" in UpdatePad, which is how a double
        // press on the pad is recognised.
        m_lastDir = -m_lastDir;
    } else if (TestButton() && m_bBeganOnSprint) {
        // A finger that slid from sprint onto a button may still be recorded on sprint too, so
        // lifting it wipes that record as well.
        m_status[TOUCH_SPRINT] = TouchStatus{};
    }
}

void CTouchScreen::MoveControl(int control, const TouchPoint& p) {
    if (!IsControl(control))
        return;
    TouchStatus& s = m_status[control];
    s.previous = s.current;
    s.current = p;
}

// Ends the touch at its last known point, so the point passed with the cancellation does not
// change the gesture.
void CTouchScreen::TouchCancelled(const TouchPoint& p, int id) {
    int control = GetTouchType(id);
    TouchEnded(control != TOUCH_NONE ? m_status[control].current : p, id);
}

// Call it only while a slot is free: slot 1 is taken without a check whenever slot 0 is in use.
int CTouchScreen::GetMultiTouchMapEmptySlot(int id) {
    int slot = m_multiTouch[0] == 0 ? 0 : 1;
    m_multiTouch[slot] = id;
    return slot;
}

// Returns 2 when the finger has no slot; 0 marks an empty slot and so cannot match.
int CTouchScreen::GetMultiTouchMapByID(int id) const {
    for (int slot = 0; slot < 2; ++slot)
        if (m_multiTouch[slot] != 0 && m_multiTouch[slot] == id)
            return slot;
    return 2;
}

void CTouchScreen::ClearMultiTouchMap(int id) {
    // Id 0 empties both slots.
    for (int& slot : m_multiTouch)
        if (id == 0 || slot == id)
            slot = 0;
}

int CTouchScreen::getDirectionWaitCount() const {
    int frameMs = m_pGame ? static_cast<int>(m_pGame->GetTickTimeOffset()) : 33;
    if (frameMs < 1)
        frameMs = 1;
    // The delay is given in frames of 33 ms and converted to the present frame time, so the wait
    // lasts about as long at other rates: a delay of 2 gives 98 / 33 = 2 passes at 33 ms and 98 /
    // 16 = 6 at 16 ms.
    return (VarValue(VAR_DPAD_DIR_UPDATE_DELAY) * 33 + 32) / frameMs;
}

// Hundredths of g, truncated; a reading no sensor gives (beyond 1000 g, or not a number) is
// held at the limit or 0 rather than overflowing the conversion.
static int ToHundredths(double g) {
    const double kLimit = 100000.0;
    double h = g * 100.0;
    // Only a value that is not a number differs from itself.
    if (!(h == h))
        return 0;
    if (h > kLimit)
        h = kLimit;
    if (h < -kLimit)
        h = -kLimit;
    return static_cast<int>(h);
}

void CTouchScreen::UpdateAccelerometer(double x, double y, double z, double) {
    m_accX = ToHundredths(x);
    m_accY = ToHundredths(y);
    m_accZ = ToHundredths(z);
}

// Sets the reference that SquaredChange measures from. UpdateFastRun renews it in each pass, so in
// play the change is that of one pass.
void CTouchScreen::ResetAsCurAccValue() {
    m_prevAccX = m_accX;
    m_prevAccY = m_accY;
    m_prevAccZ = m_accZ;
}

void CTouchScreen::ClearAll() {
    for (TouchStatus& s : m_status)
        s = TouchStatus{};
    m_iFrame = 0;
    // 255 is no direction of the map, so the first press afterwards cannot pass for a double
    // press.
    m_lastDir = 255;
    if (CKeypad* pad = m_pGame ? m_pGame->GetKeypad() : nullptr)
        pad->ClearPending();
    // Starting the trail at the present reading keeps a device held at a tilt from reading as a
    // jolt in ParseCoachAccelerometer.
    m_trailX = m_accX;
    m_trailY = m_accY;
    m_trailZ = m_accZ;
}

// Turns the tracked touches and the tilt into pending key bits, so the key pad's Update must
// follow to take them. Mode 0 is normal play; any other mode runs only the corner button and the
// throw-in tilt.
void CTouchScreen::Update(int mode) {
    ++m_iFrame;
    OperateKey(KEY_CORNER_BUTTON, m_status[TOUCH_CORNER].pressed);
    if (mode != 0) {
        m_controlValue = 15;
        UpdateThrowIn();
    } else {
        // Goes back to the home point except during a touch on the large pad, whose centre
        // BeginControl chose.
        if (!(m_bPadTouched && m_padMode == 1 && m_bLargePad)) {
            m_padCentreX = m_padPointX = m_padHomeX;
            m_padCentreY = m_padPointY = m_padHomeY;
        }
        UpdatePad();
        if (TestButton())
            UpdateSprintButton();
        UpdateButtonB();
        UpdateButtonA();
        UpdateSpeedButton(TOUCH_SPEED_DOWN);
        UpdateSpeedButton(TOUCH_SPEED_UP);
        UpdateFreeArea();
        // Runs after the pad and the sprint button, because it writes KEY_SPRINT for the whole
        // pass from the flags they leave.
        UpdateFastRun();
        m_controlValue = m_bTiltSteering ? 15 : 1;
    }
    // A smoothed reading that follows the sensor: after a jump from 0 to 100 it goes to 60, then
    // 84. ParseCoachAccelerometer compares the raw reading with it.
    m_trailX = static_cast<int>(0.6 * m_accX + 0.4 * m_trailX);
    m_trailY = static_cast<int>(0.6 * m_accY + 0.4 * m_trailY);
    m_trailZ = static_cast<int>(0.6 * m_accZ + 0.4 * m_trailZ);
}

void CTouchScreen::UpdatePad() {
    TouchStatus& pad = m_status[TOUCH_PAD];
    bool testButton = TestButton() != 0;
    // Letting go of the pad ends fast run, and sprint too unless that has its own button.
    if (!pad.pressed) {
        OperateKey(static_cast<int>(KEY_DIRECTIONS | KEY_PAD_SPARE), false);
        m_bFastRun = false;
        if (!testButton)
            m_bSprint = false;
        return;
    }

    int px = pad.current.x, py = pad.current.y;
    if (m_padMode == 1) {
        px += m_padCentreX - m_padOriginX;
        py += m_padCentreY - m_padOriginY;
    }
    if (g_screenAngle == 270) {
        px = 320 - px;
        py = 480 - py;
    }

    bool sprintWish = false;
    if (m_padMode == 1) {
        int ox = px - m_padCentreX, oy = py - m_padCentreY;
        int length = CVectorHelper::Distance(ox, oy);
        // The distance is tested before the point is moved to a ring, so a finger beyond the rim
        // still counts in full.
        if (!testButton)
            sprintWish = length >= VarValue(VAR_DPAD_SPRINT_RADISU);
        // 0 leaves the point where it is: inside the dead zone, or already between the inner ring
        // and the rim.
        int ring = 0;
        if (length > kPadReach)
            ring = kPadReach;
        else if (length > VarValue(VAR_DPAD_DEAD_ZONE_RADIUS) && length < kPadInnerRing)
            ring = kPadInnerRing;
        if (ring) {
            M3DXVector3 v = CVectorHelper::Vec3FromCoordinateAndLen(ring, ox, oy);
            px = m_padCentreX + v.x;
            py = m_padCentreY + v.z;
        }
    }
    m_padPointX = px;
    m_padPointY = py;

    const int w = m_dirMap.width, h = m_dirMap.height;
    int u = static_cast<int>(static_cast<float>(py - m_padCentreY) * SCALE_LEVEL_BG_X + static_cast<float>(h / 2));
    int v = static_cast<int>(static_cast<float>(px - m_padCentreX) * SCALE_LEVEL_BG_Y + static_cast<float>(w / 2));
    // At least 1 on both axes, so that the flipped row h - v below stays under h.
    if (u < 1)
        u = 1;
    if (v < 1)
        v = 1;
    if (u > w || v > h) {
        // Far off the map: back onto the circle of radius 60 around (80, 60).
        int r = CVectorHelper::Sqrt((u - 80) * (u - 80) + (v - 60) * (v - 60));
        // Guards the division. For u 200 and v 60, r is 120 and u becomes 80 + 120 * 60 / 120 =
        // 140.
        if (r > 0) {
            u = 80 + (u - 80) * 60 / r;
            v = 60 + (v - 60) * 60 / r;
        }
    }

    int value;
    if (v >= 0 && v < h && u >= 0 && u < w) {
        value = m_dirMap.At(h - v, u);
        // Leaves before any direction key is sent and keeps the direction state for the next pass.
        if (value > 8)
            return;
        // A newly taken direction is kept until the wait runs down. With a count of 3 the next two
        // passes see 3 and 2 and send the old key; the third sees 1 and takes the finger's
        // direction. Value 8, no direction, also keeps the old key.
        int waited = m_dirWait--;
        if (value == 8 || waited >= 2) {
            if (m_dirIndex >= 0 && m_dirIndex < 8)
                OperateKey(static_cast<int>(g_KeyMaps[m_dirIndex]), true);
        } else {
            m_dirWait = getDirectionWaitCount();
            CAIManager* ai = m_pGame ? m_pGame->GetAIManager() : nullptr;
            if (CInput* input = ai && ai->GetInputManager() ? ai->GetInputManager()->GetInput(0) : nullptr)
                input->SetDegree(CVectorHelper::DegreeFromCoordinate(u - w / 2, h / 2 - v));
            OperateKey(static_cast<int>(g_KeyMaps[value]), true);
            m_dirIndex = value;
        }
    } else {
        // Off the map the last direction goes on and the wait still runs down.
        --m_dirWait;
        if (m_dirIndex >= 0 && m_dirIndex < 8)
            OperateKey(static_cast<int>(g_KeyMaps[m_dirIndex]), true);
        value = 255;
    }

    if (testButton) {
        m_bSprint = false;
    } else if (m_padMode == 1) {
        m_bSprint = sprintWish;
    } else if (pad.pressFrame - m_prevPadPressFrame < VarValue(VAR_ACCEL_SPRINT_DOUBLE_CLICK_DELAY) &&
               m_lastDir == -value) {
        m_bSprint = true;
        OperateKey(KEY_SPRINT, true);
    }
    m_lastDir = value;
}

void CTouchScreen::UpdateSprintButton() {
    bool on = m_status[TOUCH_SPRINT].pressed;
    OperateKey(KEY_SPRINT, on);
    // The flag is needed besides the key, because UpdateFastRun writes KEY_SPRINT again later in
    // the pass.
    m_bSprint = on;
}

void CTouchScreen::UpdateButtonB() {
    TouchStatus& b = m_status[TOUCH_B];
    if (b.pressed) {
        int s = GetState(b, TOUCH_B);
        b.state = s;
        // A still touch sends nothing for its first 6 frames, so that a quick tap is not also a
        // hold; a swipe is sent at once. Pressed in frame 100, the still key starts in frame 107.
        if (FramesSincePress(TOUCH_B) <= kStillFrames && s == 1)
            return;
        CTeamManager* teams = TouchScreenTeamManagerOf(m_pGame);
        bool corner = teams && teams->GetMatchState() == kMatchStateCorner;
        switch (s) {
        case 1:
            // At a corner a still hold does what a swipe across does.
            OperateKey(corner ? KEY_B_ACROSS : KEY_B_STILL, true);
            break;
        case 2:
            OperateKey(KEY_B_SWIPE_ACROSS_UP | KEY_B_ACROSS, true);
            break;
        case 3:
            OperateKey(KEY_B_ACROSS, true);
            break;
        case 4:
            OperateKey(KEY_B_SWIPE_BACK, true);
            break;
        default:
            break;
        }
        return;
    }
    // The tap is sent after the release and only if the touch ended still. Resetting the state
    // limits it to one pass; the next goes to the other branch and clears the keys. A still touch
    // of 7 to 19 frames gives the hold first and then the tap.
    if (b.state == 1 && FramesSincePress(TOUCH_B) <= kTapFrames) {
        b.state = 0;
        OperateKey(KEY_B_TAP, true);
        if (!m_bBeganOnSprint)
            OperateKey(KEY_B_TAP_NOT_SPRINT, true);
    } else {
        OperateKey(KEY_B_TAP | KEY_B_ACROSS | KEY_B_STILL | KEY_B_SWIPE_BACK | KEY_B_TAP_NOT_SPRINT |
                       KEY_B_SWIPE_ACROSS_UP,
                   false);
    }
}

void CTouchScreen::UpdateButtonA() {
    TouchStatus& a = m_status[TOUCH_A];
    if (!a.pressed) {
        OperateKey(KEY_A | KEY_A_SWIPE_ACROSS | KEY_A_SWIPE_FORWARD, false);
        return;
    }
    // Unlike B, A is sent from the first pass, with no wait and no tap. State 4 sends nothing, so
    // KEY_A lapses at the key pad's next Update.
    int s = GetState(a, TOUCH_A);
    a.state = s;
    switch (s) {
    case 1:
        OperateKey(KEY_A, true);
        break;
    case 2:
    case 3:
        OperateKey(KEY_A | KEY_A_SWIPE_ACROSS, true);
        break;
    case 5:
        OperateKey(KEY_A | KEY_A_SWIPE_FORWARD, true);
        break;
    default:
        break;
    }
}

void CTouchScreen::UpdateSpeedButton(int control) {
    TouchStatus& s = m_status[control];
    if (s.pressed) {
        s.state = GetState(s, control);
        return;
    }
    // Acts on release and only after a still touch, so sliding away first cancels the press.
    // Resetting the state makes one touch count once.
    if (s.state != 1)
        return;
    s.state = 0;
    if (CAIManager* ai = m_pGame ? m_pGame->GetAIManager() : nullptr) {
        if (control == TOUCH_SPEED_DOWN)
            ai->DecreaseCvCUpdateRatio();
        else
            ai->IncreaseCvCUpdateRatio();
    }
}

void CTouchScreen::UpdateFreeArea() {
    TouchStatus& f = m_status[TOUCH_FREE];
    CAIManager* ai = m_pGame ? m_pGame->GetAIManager() : nullptr;
    if (InMatch(m_pGame) && ai && ai->GetDevice() && ai->GetDevice()->GetAIType() == kAITypeTraining) {
        auto* match = dynamic_cast<IMatchPlayingState*>(m_pGame->GetCurrenState());
        if (match && match->GetTrainingPanelState() == 0) {
            auto inPanel = [](int px, int py) {
                int lx, ly;
                ToLandscape(px, py, &lx, &ly);
                return lx > kPanelLeft && lx <= kPanelRight && ly > kPanelTop && ly < kPanelBottom;
            };
            bool ignored;
            if (IsMultiTouched()) {
                ignored = inPanel(g_touchX[0], g_touchY[0]) || inPanel(g_touchX[1], g_touchY[1]);
            } else {
                CTouchpad* touchpad = m_pGame->GetTouchpad();
                ignored = touchpad && inPanel(touchpad->m_x, touchpad->m_y);
            }
            // A touch on the open training panel belongs to the panel: the free area's keys and
            // gesture state are left untouched in this pass.
            if (ignored)
                return;
        }
    }

    if (!f.pressed) {
        // After a longer touch the hold is cleared first and a tap can follow a pass later:
        // pressed in frame 100 and let go by 110, the hold ends in 110 and the tap comes in 111.
        // Let go by 104, the tap is sent at once; by 125, there is none.
        if (m_bFreeHeld && FramesSincePress(TOUCH_FREE) > kStillFrames) {
            OperateKey(KEY_FREE_HOLD, false);
            m_bFreeHeld = false;
        } else if (f.state == 1 && FramesSincePress(TOUCH_FREE) <= kTapFrames) {
            f.state = 0;
            OperateKey(KEY_FREE_TAP_2 | KEY_FREE_TAP, true);
        } else {
            OperateKey(KEY_FREE_TAP | KEY_FREE_TAP_2 | KEY_FREE_HOLD | KEY_FREE_OPPONENT_BALL, false);
        }
        OperateKey(KEY_FREE_SWIPE, false);
        return;
    }

    m_bFreeHeld = true;
    if (CTeamManager* teams = TouchScreenTeamManagerOf(m_pGame)) {
        // With nobody on the ball, the player about to receive it decides whose ball it is.
        CPlayer* player = teams->GetBallOwner() ? teams->GetBallOwner() : teams->GetBallReceiver();
        if (player && player->GetTeamID() != CMenu::GetTeamIDInCurrentState())
            OperateKey(KEY_FREE_OPPONENT_BALL, true);
    }
    int s = GetState(f, TOUCH_FREE);
    f.state = s;
    if (s == 1) {
        if (FramesSincePress(TOUCH_FREE) > kStillFrames)
            OperateKey(KEY_FREE_HOLD, true);
    } else if (s >= 2 && s <= 5) {
        OperateKey(KEY_FREE_SWIPE, true);
    }
}

long long CTouchScreen::SquaredChange() const {
    // Widened before subtracting and squaring: readings reach 100000 either way, so one squared
    // difference can be 40000000000, far beyond an int.
    long long dx = static_cast<long long>(m_accX) - m_prevAccX;
    long long dy = static_cast<long long>(m_accY) - m_prevAccY;
    long long dz = static_cast<long long>(m_accZ) - m_prevAccZ;
    return dx * dx + dy * dy + dz * dz;
}

void CTouchScreen::UpdateFastRun() {
    long long c = SquaredChange();
    m_lastSquaredChange = c;
    // A shake is strong over several passes; requiring more than 20 passes since the last toggle
    // makes it switch fast run once rather than back and forth.
    if (c >= kFastRunChange && m_calmFrames > kCalmFramesNeeded) {
        m_bFastRun = !m_bFastRun;
        m_calmFrames = 0;
    } else {
        ++m_calmFrames;
    }
    // Decides KEY_SPRINT for the pass, overriding what the pad or sprint button wrote earlier.
    OperateKey(KEY_SPRINT, m_bFastRun || m_bSprint);
    ResetAsCurAccValue();
    if (m_sampleCount < kSampleCountMax)
        ++m_sampleCount;
}

// The throw-in measures the change since its start (ResetAsCurAccValue), not per frame.
void CTouchScreen::UpdateThrowIn() {
    long long c = SquaredChange();
    m_lastSquaredChange = c;
    CTeamManager* teams = TouchScreenTeamManagerOf(m_pGame);
    // While a substitution waits or the set-piece flag is set, the shake writes nothing to
    // KEY_B_TAP.
    if (teams && !teams->IsSubstitutionWaiting() && !teams->IsSetPieceFlagSet())
        OperateKey(KEY_B_TAP, c >= kThrowInChange);
    // At a screen angle of 180 the same tilt points the other way in the picture, so left and
    // right swap.
    int towardRight = g_screenAngle == 180 ? KEY_LEFT : KEY_RIGHT;
    int towardLeft = g_screenAngle == 180 ? KEY_RIGHT : KEY_LEFT;
    // Tilts from -40 to 40 inclusive press neither key.
    OperateKey(towardRight, m_accX > kThrowInTilt);
    OperateKey(towardLeft, m_accX < -kThrowInTilt);
}

int CTouchScreen::ParseCoachAccelerometer() {
    // Only the size of the jolt away from the smoothed reading counts, not its direction.
    int a = m_trailY - m_accY, b = m_trailX - m_accX, e = m_trailZ - m_accZ;
    a = a < 0 ? -a : a;
    b = b < 0 ? -b : b;
    e = e < 0 ? -e : e;
    // A length of at least 25: the squares compared, which is what the 16.16 square root of the
    // sum gives wherever that sum fits, and stays right for jolts too large for it.
    long long sum = static_cast<long long>(a) * a + static_cast<long long>(b) * b + static_cast<long long>(e) * e;
    int gesture = 0;
    // Examples as a, b, e: 5, 5, 30 gives 1; 25, 0, 0 gives 2; 20, 0, 20 gives 3. A jolt of 18,
    // 18, 0 is long enough at 648 but gives 0, since neither part exceeds 18.
    if (sum >= 25 * 25) {
        if (e > 17)
            gesture = e == 18 ? 0 : (a > 8 || b > 17) ? 3 : 1;
        else
            gesture = (a > 18 || b > 18) ? 2 : 0;
    }
    curCoachStatus = gesture;
    return gesture;
}
