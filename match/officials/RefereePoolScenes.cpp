// The officials in the scripted scenes: the walk-out's steps and timer with the officials' places and
// their walk from the tunnel, and the stop of the officials for the stoppage cut-scene.
#include "match/officials/RefereeScenePools.h"

#include "match/ShareStatus.h"
#include "match/TeamManager.h"
#include "match/officials/Referee.h"

#include "core/PlatformServices.h"
#include "engine/math/Random.h"

#include <string>

namespace {

// Bound of the random delay before each official sets off, counted in updates.
constexpr int kWalkDelayMax = 10;
constexpr int kFilesZ = -132096;
constexpr int kAssistantFilesZ = -132608;
constexpr int kFilesX = 3584;
constexpr int kTunnelMouthZ = -86016;
constexpr int kTunnelMouthX = 2304;
constexpr int kWalkToZ = 43008;
constexpr int kLineUpZ = -28672;
constexpr int kFacingAway = 0x8000;
// The officials' signals of the walk-out: walk to the spot, stand.
constexpr int kScenesSignalWalk = 0;
constexpr int kSignalStand = 3;

// Where the chief and the two assistants walk to from the tunnel (x; z is kWalkToZ).
constexpr int kWalkToX[3] = {0, -kFilesX, kFilesX};

// Both ends are included.
bool ScenesInRange(int step, int lo, int hi) { return step >= lo && step <= hi; }

} // namespace

// ---- the walk-out ------------------------------------------------------------------------------

bool CRefereePoolEntrance::IsWalkOutStep(int step) {
    // Step 32 is a hole in the numbering, and GetNextEntranceMode does not return it.
    return step >= kFirstStep && step <= kLastStep && step != 32;
}

// The order is not numeric: 6-10, then 11-15 or 34-35, 16, 17-27, 29-31, 28, 33, 36-40 and
// kLastStep, from which a new opening is drawn. Steps without a rule of their own, 36-40 among
// them, lead to kLastStep.
int CRefereePoolEntrance::GetNextEntranceMode(int step) {
    if (ScenesInRange(step, 6, 10))
        return Math::Random(7) <= 5 ? Math::Random(11, 15) : Math::Random(34, 35);
    if (ScenesInRange(step, 11, 15) || step == 34 || step == 35)
        return 16;
    if (step == 16)
        return Math::Random(17, 27);
    if (ScenesInRange(step, 17, 27))
        return Math::Random(29, 31);
    if (ScenesInRange(step, 29, 31))
        return 28;
    if (step == 28)
        return 33;
    if (step == 33)
        return Math::Random(36, 40);
    if (step == kLastStep)
        return Math::Random(6, 10);
    return kLastStep;
}

// Lengths are in frames and Update multiplies them by kFrameMs. The end step has length 0.
int CRefereePoolEntrance::StepFrames(int step) {
    if (ScenesInRange(step, 6, 15) || step == 34 || step == 35)
        return 120;
    if (step == 16)
        return 60;
    if (ScenesInRange(step, 17, 27) || ScenesInRange(step, 29, 31))
        return 90;
    if (step == 28)
        return 350;
    if (step == 33)
        return 270;
    if (ScenesInRange(step, 36, 40))
        return 760;
    return 0;
}

void CRefereePoolEntrance::SetEntranceStep(int step) {
    if (!IsWalkOutStep(step)) {
        appDebugLog("MATCH", ("walk-out step " + std::to_string(step) + " is no walk-out step; taken as the end").c_str());
        step = kLastStep;
    }
    m_eEntranceStep = step;
}

// Leaves a playable step behind: an invalid one such as 32 is first turned into kLastStep, and
// kLastStep is then exchanged for a random opening from 6 to 10.
void CRefereePoolEntrance::Start() {
    if (!IsWalkOutStep(m_eEntranceStep))
        SetEntranceStep(m_eEntranceStep);
    if (m_eEntranceStep == kLastStep)
        m_eEntranceStep = GetNextEntranceMode(kLastStep);
}

void CRefereePoolEntrance::SwitchToNextEntranceMode() {
    // Reaching the end here goes through Skip, which then requests placement state 5.
    m_eEntranceStep = GetNextEntranceMode(m_eEntranceStep);
    if (m_eEntranceStep == kLastStep)
        Skip();
}

void CRefereePoolEntrance::OnPlacementStateChange() {
    SwitchToNextEntranceMode();
    // Update only adds to this counter, so the new step needs it back at zero.
    m_nCounter = 0;
}

// The walk-out ends at step 41 however it ends, so that the next match's walk-out draws its opening.
void CRefereePoolEntrance::Skip() {
    // From step 40 on, the step is set to the end before state 5 is requested. Up to 39 the step
    // stays as it is and state 0 is requested.
    if (m_eEntranceStep > 39) {
        m_eEntranceStep = kLastStep;
        SetPlacementState(5);
    } else {
        SetPlacementState(0);
    }
}

void CRefereePoolEntrance::SkipByUser() {
    // Step 33 is followed by one of 36-40, so a user's skip from an earlier step leads to those
    // closing steps instead of straight out. Within 36-40 the current step is kept.
    if (!ScenesInRange(m_eEntranceStep, 36, 40))
        m_eEntranceStep = 33;
    Skip();
}

void CRefereePoolEntrance::OnInitializeAction() {
    m_nStepTime = StepFrames(m_eEntranceStep);
    // -1 means no walk is waiting. This must precede SetPosition, which draws new delays at step
    // 16.
    for (int32_t& d : m_nWalkDelay)
        d = -1;
    SetPosition();
}

void CRefereePoolEntrance::SendWalking(int official, bool atOnce) {
    CReferee* r = Referee(official);
    // kWalkToX has three entries, so the fourth official is refused here.
    if (!r || official < 0 || official > 2)
        return;
    RefereeEmotionParam p;
    p.signal = kScenesSignalWalk;
    p.count = 0;
    p.fast = 0;
    p.spot = M3DXVector3{kWalkToX[official], 0, kWalkToZ};
    r->SetCommand(RA_EMOTION, &p);
    if (!atOnce)
        return;
    // Sent at once: the walk (with the turn to its way first) is stepped until it is under way, so that
    // it already runs when the shot starts. A turn ends within its clip; the bound only keeps a state
    // that never ends from holding the frame for ever.
    constexpr int kStepBound = 10000;
    for (int i = 0; i < kStepBound && r->CurrentCommand() && r->CurrentCommand()->GetStep() < 2 &&
                    !r->IsCommandFinished();
         ++i) {
        r->UpdateCommand();
        r->UpdateState();
    }
}

void CRefereePoolEntrance::SetPosition() {
    if (!m_pManager)
        return;
    const int step = m_eEntranceStep;
    // Reset comes first so that it cannot undo the placing. The destination is set to the new spot
    // to drop any old target, and a negative heading leaves the rotation alone.
    const auto place = [&](int type, int x, int z, int heading) {
        if (CReferee* r = Referee(type)) {
            r->Reset();
            r->SetPosition(M3DXVector3{x, 0, z});
            r->m_vDest = r->m_vPos;
            if (heading >= 0)
                r->SetRotation(heading);
        }
    };
    // At step 16 the officials wait in the tunnel and Update sends the first three off after their
    // delays. Steps outside 16-31 move nobody.
    if (step == 16) {
        place(REFEREE_MAIN, 0, kFilesZ, kFacingAway);
        place(REFEREE_ASSISTANT_1, -kFilesX, kAssistantFilesZ, kFacingAway);
        place(REFEREE_ASSISTANT_2, kFilesX, kAssistantFilesZ, kFacingAway);
        place(REFEREE_FOURTH, 0, kFilesZ, kFacingAway);
        for (int t = 0; t < 3; ++t)
            m_nWalkDelay[t] = Math::Random(kWalkDelayMax);
    } else if (ScenesInRange(step, 17, 27)) {
        // No heading is given because the walk ordered below begins with its own turn.
        place(REFEREE_MAIN, 0, kTunnelMouthZ, -1);
        place(REFEREE_ASSISTANT_1, -kTunnelMouthX, kTunnelMouthZ, -1);
        place(REFEREE_ASSISTANT_2, kTunnelMouthX, kTunnelMouthZ, -1);
        for (int t = 0; t < 3; ++t)
            SendWalking(t, true);
        if (CReferee* fourth = Referee(REFEREE_FOURTH)) {
            // Only x changes; the fourth official keeps the depth he already had.
            fourth->SetPosition(M3DXVector3{0, 0, fourth->m_vPos.z});
            fourth->SwitchToDefaultCommand();
        }
    } else if (ScenesInRange(step, 28, 31)) {
        place(REFEREE_MAIN, 0, kLineUpZ, 0);
        place(REFEREE_ASSISTANT_1, -kTunnelMouthX, kLineUpZ, 0);
        place(REFEREE_ASSISTANT_2, kTunnelMouthX, kLineUpZ, 0);
        if (CReferee* fourth = Referee(REFEREE_FOURTH))
            fourth->SetRotation(0);
        // Runs after the placing, as each one is told to stand on the position he has just been
        // given.
        for (int t = 0; t < 3; ++t)
            if (CReferee* r = Referee(t)) {
                RefereeEmotionParam p;
                p.signal = kSignalStand;
                p.spot = r->m_vPos;
                r->SetCommand(RA_EMOTION, &p);
            }
    }
}

void CRefereePoolEntrance::Update() {
    if (!m_pManager)
        return;
    if (m_pManager->GetMatchState() != MS_WALKOUT) {
        Clean();
        return;
    }
    for (int t = 0; t < 3; ++t) {
        if (m_nWalkDelay[t] < 0)
            continue;
        // The value is tested before it is lowered: a delay of 0 sends him on the first update, a
        // delay of 3 on the fourth.
        if (m_nWalkDelay[t]-- == 0) {
            m_nWalkDelay[t] = -1;
            SendWalking(t, false);
        }
    }
    const CReferee* chief = Referee(REFEREE_MAIN);
    m_nCounter += chief ? chief->FrameMs() : kFrameMs;
    // The comparison is strict, so a step lasts until its full length has been exceeded. At step
    // 16 that is more than 60 * kFrameMs.
    if (m_nCounter > m_nStepTime * kFrameMs)
        Skip();
}

// ---- the stoppage cut-scene --------------------------------------------------------------------

void CRefereePoolReposition::OnInitializeAction() {
    for (int t = 0; t < CReferee::kCount; ++t) {
        CReferee* r = Referee(t);
        if (!r)
            continue;
        // The running command and state are each marked complete before a wait replaces them.
        // Speed and velocity are zeroed last, so no movement carries over into the scene.
        if (r->CurrentCommand())
            r->CurrentCommand()->SetComplete(true);
        r->SetCommand(RA_WAIT);
        if (r->CurrentState())
            r->CurrentState()->SetComplete(true);
        r->SetState(RA_WAIT);
        r->SetBehavior(0);
        r->m_nTargetSpeed = 0;
        r->m_vVelocity = M3DXVector3{0, 0, 0};
    }
}
