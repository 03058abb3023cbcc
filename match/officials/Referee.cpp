// One match official: the command and state switch, his AI tick, his behaviour-to-clip table, the
// clip clock and his movement. Used by CTeamManager, the officials' pools and the scene.
#include "match/officials/Referee.h"

#include "match/MatchServices.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"
#include "match/AIManager.h"

#include "core/PlatformServices.h"
#include "engine/math/FixedPoint.h"

#include <cstdio>

namespace {

// Behaviour 0-46 → clip 0-35 and mirror flag.
struct BehaviourClip {
    int8_t action;
    int8_t mirror;
};
// Two behaviours can share one clip and differ only in the mirror flag: 28 and 29 both play clip
// 20, and 29 plays it mirrored. The row's position is the behaviour number, so inserting a row
// shifts each later behaviour.
constexpr BehaviourClip kClip[CReferee::kBehaviours] = {
    {0, 0},  {1, 0},  {2, 0},  {3, 0},  {4, 0},  {5, 0},  {6, 0},  {7, 0},  {8, 0},  {9, 1},
    {9, 0},  {10, 0}, {10, 1}, {11, 0}, {11, 1}, {12, 0}, {12, 1}, {13, 0}, {14, 0}, {15, 0},
    {13, 1}, {14, 1}, {15, 1}, {16, 0}, {16, 1}, {17, 0}, {18, 0}, {19, 0}, {20, 0}, {20, 1},
    {21, 0}, {21, 1}, {22, 0}, {23, 0}, {24, 0}, {25, 0}, {26, 0}, {27, 0}, {28, 0}, {29, 0},
    {30, 0}, {31, 0}, {32, 0}, {33, 1}, {33, 0}, {34, 0}, {35, 0},
};

// The same figure stands in kBenchZ in OfficialsControl.cpp and in the m_vPos default in
// Referee.h; change them together.
constexpr int kRefereeBenchZ = -155648;

} // namespace

CReferee::CReferee() {
    m_vPos = M3DXVector3{0, 0, kRefereeBenchZ};
    m_vPrevPos = m_vPos;
}

// Leaves the position and the current command and state alone; InitializeReferee sets those
// afterwards through EnableReferee and SetPosition.
void CReferee::Initialize(TeamShareStatus* status, IMatchScene* scene) {
    m_pStatus = status;
    m_pScene = scene;
    // Must follow the scene assignment, because the clip length is read from m_pScene.
    SetCurrentAction(0, false, 0);
    CRefereeCommand* commands[] = {&m_cmdWait, &m_cmdRunTo, &m_cmdTurnOn, &m_cmdEmotion, &m_cmdRaiseCard};
    for (CRefereeCommand* c : commands)
        c->Initialize(this);
    CRefereeState* states[] = {&m_stWait, &m_stRunTo, &m_stTurnOn, &m_stEmotion, &m_stRaiseCard};
    for (CRefereeState* s : states)
        s->Initialize(this);
    m_nSpeedSlowWalk = kSlowWalk;
    m_nSpeedWalk = kWalk;
    m_nSpeedRun = kRun;
    m_nSpeedSprint = kSprint;
    m_nBackRunPercent = kBackRunPercent;
    m_bSignalPending = false;
}

CTeamManager* CReferee::Manager() const { return m_pStatus ? m_pStatus->owner : nullptr; }
CFootBall* CReferee::Ball() const { return m_pStatus ? m_pStatus->ball : nullptr; }
int CReferee::MatchState() const { return m_pStatus ? m_pStatus->matchState : 0; }

int CReferee::FrameMs() const {
    const CTeamManager* tm = Manager();
    return MatchFrameMs(tm && tm->m_pAIManager ? tm->m_pAIManager->Services().core : nullptr);
}

// Id 0 gives null, which is how SetCommand(RA_NONE) leaves him without a command;
// IsCommandFinished counts that as finished.
CRefereeCommand* CReferee::CommandOf(int id) {
    switch (id) {
    case RA_WAIT: return &m_cmdWait;
    case RA_RUNTO: return &m_cmdRunTo;
    case RA_TURNON: return &m_cmdTurnOn;
    case RA_EMOTION: return &m_cmdEmotion;
    case RA_RAISECARD: return &m_cmdRaiseCard;
    default: return nullptr;
    }
}

CRefereeState* CReferee::StateOf(int id) {
    switch (id) {
    case RA_WAIT: return &m_stWait;
    case RA_RUNTO: return &m_stRunTo;
    case RA_TURNON: return &m_stTurnOn;
    case RA_EMOTION: return &m_stEmotion;
    case RA_RAISECARD: return &m_stRaiseCard;
    default: return nullptr;
    }
}

// True means the caller must return with nothing changed: 0 to 5 pass, while 6 or -1 is logged and
// refused.
static bool RefuseId(const char* what, int id) {
    if (id >= RA_NONE && id <= RA_RAISECARD)
        return false;
    char line[80];
    std::snprintf(line, sizeof line, "official %s %d does not exist; refused", what, id);
    appDebugLog("MATCH", line);
    return true;
}

// The command being replaced is not told. EnableReferee and StopAndWait therefore mark it complete
// before they come here.
void CReferee::SetCommand(int id, const void* param) {
    if (RefuseId("command", id))
        return;
    m_pCurCommand = CommandOf(id);
    m_ePrevCommand = m_eCommand;
    m_eCommand = id;
    // Runs last, so that a command which sets a state or reads the current id from here already
    // finds the new one.
    if (m_pCurCommand)
        m_pCurCommand->OnCommand(param);
}

void CReferee::SetState(int id, const void* param) {
    if (RefuseId("state", id))
        return;
    m_pCurState = StateOf(id);
    // UpdatePosition reads the previous state to decide whether a run builds up its speed.
    m_ePrevState = m_eState;
    m_eState = id;
    if (m_pCurState)
        m_pCurState->Start(param);
}

// Unlike SetState, this hands over no record and does not call Start. After a turn the previous
// state becomes RA_TURNON, so UpdatePosition gives the resumed run its target speed at once.
void CReferee::ResumeState(int id) {
    if (id == RA_RUNTO)
        m_pCurState = &m_stRunTo;
    m_ePrevState = m_eState;
    m_eState = id;
    if (m_pCurState)
        m_pCurState->ResumeState();
}

bool CReferee::IsCommandFinished() const { return !m_pCurCommand || m_pCurCommand->IsComplete(); }
bool CReferee::IsStateFinished() const { return !m_pCurState || m_pCurState->IsComplete(); }

void CReferee::CancelCurrentCommand() {
    if (m_pCurCommand && !m_pCurCommand->IsComplete())
        m_pCurCommand->OnCancel();
}

// In effect this acts only in the states none, RunTo and TurnOn. Signals, cards and the walk-out
// are left alone, so that the idle command cannot cut into them.
void CReferee::SwitchToDefaultCommand() {
    if (MatchState() == MS_WALKOUT || m_eState == RA_WAIT || m_eState == RA_EMOTION || m_eState == RA_RAISECARD ||
        !IsEnabled() || m_eCommand == RA_WAIT)
        return;
    SetCommand(RA_WAIT);
}

void CReferee::UpdateRefereeAI() {
    if (!IsEnabled())
        return;
    // The state goes first, so a command can see in the same tick that its state has just ended.
    UpdateState();
    UpdateCommand();
}

void CReferee::UpdateState() {
    if (!m_pCurState)
        return;
    // A finished state gets no more updates and stays current until its command starts another.
    // Wait is exempt and keeps updating even when marked complete.
    if (m_eState != RA_WAIT && m_pCurState->IsComplete()) {
        if (IsCommandFinished())
            SwitchToDefaultCommand();
        return;
    }
    m_pCurState->Update();
}

void CReferee::UpdateCommand() {
    if (m_pCurCommand && m_eCommand != RA_NONE && !m_pCurCommand->IsComplete())
        m_pCurCommand->UpdateCommand();
    else
        SwitchToDefaultCommand();
}

void CReferee::Reset() {
    SetBehavior(0);
    CancelCurrentCommand();
    SetCommand(RA_WAIT);
    if (m_pCurState)
        m_pCurState->SetComplete(true);
    SetState(RA_WAIT);
    // Cleared after the idle command and state have started, so no motion set by them remains.
    // While he waits, UpdatePosition copies the zero target into m_nSpeed.
    m_vVelocity = M3DXVector3{0, 0, 0};
    m_nTargetSpeed = 0;
}

// Unlike Reset, this does not itself touch the behaviour, velocity or target speed. Without
// idleCommand the old command stays current but complete, and SwitchToDefaultCommand leaves it
// there because the state is already Wait.
void CReferee::StopAndWait(bool idleCommand) {
    if (m_pCurCommand)
        m_pCurCommand->SetComplete(true);
    if (m_pCurState)
        m_pCurState->SetComplete(true);
    if (idleCommand)
        SetCommand(RA_WAIT);
    SetState(RA_WAIT);
}

// A full turn is 65536, cut into 16 directions of 4096 each and rounded down: 32768 gives 8, 4095
// gives 0, and -4096 wraps to heading 61440 and direction 15.
void CReferee::SetRotation(int angle) {
    m_nHeading = static_cast<uint16_t>(angle);
    m_nDir = static_cast<uint16_t>((angle >> 12) & 15);
}

bool CReferee::ActionOfBehaviour(int b, int& action, bool& mirror) {
    if (b < 0 || b >= kBehaviours)
        return false;
    action = kClip[b].action;
    mirror = kClip[b].mirror != 0;
    return true;
}

// 3, 7 and 21 loop too, but start over when set again, since SetBehavior does not skip them.
bool CReferee::IsLoopingBehaviour(int b) { return b == 3 || b == 4 || b == 6 || b == 7 || b == 18 || b == 21; }

void CReferee::SetBehavior(int b) {
    int action = 0;
    bool mirror = false;
    if (!ActionOfBehaviour(b, action, mirror))
        return;
    // Lets a caller set these on every tick without holding the clip at its first frame.
    if (b == m_eBehavior && (b == 0 || b == 4 || b == 6 || b == 18))
        return;
    m_ePrevBehavior = m_eBehavior;
    m_eBehavior = b;
    SetCurrentAction(action, mirror, 0);
}

void CReferee::SetCurrentAction(int action, bool mirror, int start) {
    const AnimationSetInfo* info = m_pScene ? m_pScene->GetRefereeAnimationSetInfo(action) : nullptr;
    m_nLoopCount = 0;
    m_eAction = action;
    m_nAnimTime = static_cast<uint16_t>(start * 3 / 4);
    m_bMirror = mirror ? 1 : 0;
    // Half the period, so 1000 gives 500. With no scene or clip data the length is 0, and the next
    // AdvanceFrame reports the clip as played once.
    m_nAnimLength = info ? info->period >> 1 : 0;
}

M3DXVector3 CReferee::GetCommonPosition() const {
    M3DXVector3 at = m_vRenderPos;
    M3DXVector3 offset{0, 0, 0};
    if ((m_eAction != 22 && m_eAction != 25) || !m_pScene || !m_pScene->GetRefereeBodyOffset(m_eAction, m_nAnimTime, offset))
        return at;
    const int c = FX_CosIdx(m_nRenderHeading), s = FX_SinIdx(m_nRenderHeading);
    // Turns the clip's offset by his heading in fixed point, where 4096 is 1. With cosine 0 and
    // sine 4096, an offset of x 10, z 20 moves the point by x -20, z +10. The offset's height is
    // not used; a fixed 252 is added instead.
    at.x += (offset.x * c - offset.z * s) >> 12;
    at.y += 252;
    at.z += (offset.z * c + offset.x * s) >> 12;
    return at;
}

int CReferee::ActionFrameCount(int action) const {
    const AnimationSetInfo* info = m_pScene ? m_pScene->GetRefereeAnimationSetInfo(action) : nullptr;
    return info ? info->frameCount : 0;
}

void CReferee::AdvanceFrame() {
    // 33 ms advances the clip by 512, and 50 ms by 775.
    m_nAnimTime = static_cast<uint16_t>(m_nAnimTime + FrameMs() * 512 / 33);
    if (m_nAnimTime < m_nAnimLength)
        return;
    if (IsLoopingBehaviour(m_eBehavior) && m_nAnimLength > 0) {
        // Keeps the overrun so the loop stays smooth: time 1100 in a clip of 1000 goes on from
        // 100.
        m_nAnimTime = static_cast<uint16_t>(m_nAnimTime - m_nAnimLength);
        ++m_nLoopCount;
    } else {
        // Holds the last pose. The count is set to 1 rather than raised, so it stays 1 however
        // long he holds it.
        m_nAnimTime = static_cast<uint16_t>(m_nAnimLength);
        m_nLoopCount = 1;
    }
}

void CReferee::UpdatePosition() {
    if (!IsEnabled())
        return;
    m_vPrevPos = m_vPos;
    // A run gains 705 / 56 = 12 a tick: from 0 towards 705 it reaches 708 on tick 59, and the next
    // tick sets exactly 705. Slowing down takes effect at once, as does a run resumed after a
    // turn.
    if (m_eState == RA_RUNTO && m_ePrevState != RA_TURNON && m_nSpeed < m_nTargetSpeed)
        m_nSpeed += m_nSpeedRun / 56;
    else
        m_nSpeed = m_nTargetSpeed;
    const int ms = FrameMs();
    // Velocity is per 50 ms, so 705 over a 33 ms frame moves him 465, the fraction being dropped.
    m_vPos.x += m_vVelocity.x * ms / 50;
    m_vPos.y += m_vVelocity.y * ms / 50;
    m_vPos.z += m_vVelocity.z * ms / 50;
    m_vPrevRenderPos = m_vRenderPos;
    m_vRenderPos = M3DXVector3{m_vPos.x >> 4, m_vPos.y >> 4, m_vPos.z >> 4};
    m_nRenderHeading = m_nHeading;
}
