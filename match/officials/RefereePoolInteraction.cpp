// State 17's officials' pool: the chief's walk to the offender with its pointing, the card he shows him
// and the booking of the user's coach at the bench.
#include "match/officials/RefereePools.h"

#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/TeamPools.h"
#include "match/officials/Coach.h"
#include "match/officials/CoachInteraction.h"
#include "match/officials/Referee.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

namespace {

constexpr int kBehaviourStand = 0;
constexpr int kBehaviourCard = 27;
// The referee's signals on the way: running, or walking fast.
constexpr int kSignalRun = 2;
constexpr int kSignalWalk = 1;
// Where he books the coach: beside the halfway line, this far in front of the coach.
constexpr int kBenchX = -500;
constexpr int kBenchFront = 10000;
constexpr int kCoachArgue = 2;
// Updates at the bench before he shows the card.
constexpr int kBenchCardAt = 120;

int AngleTo(const M3DXVector3& from, const M3DXVector3& to) {
    const int dx = to.x - from.x, dz = to.z - from.z;
    return CVectorHelper::DegreeFromCoordinate(dx == 0 && dz == 0 ? 1 : dx, dz);
}

void StandStill(CReferee& r) {
    r.m_nTargetSpeed = 0;
    r.m_vVelocity = M3DXVector3{0, 0, 0};
}

// The two turn to each other: each faces along the line between them.
void FaceEachOther(CReferee& chief, CPlayer& offender) {
    const int a = AngleTo(offender.m_vPos, chief.m_vPos);
    offender.SetRotation(a);
    chief.SetRotation((a + 0x8000) & 0xFFFF);
}

} // namespace

CPlayer* CRefereePoolInteraction::Offender() const {
    const TeamShareStatus& st = m_pManager->Status();
    CTeam* offending = st.stateTeam ? st.stateTeam->GetOpponent() : nullptr;
    if (!offending || offending->m_cardField < 0 || offending->m_cardField >= CTeam::kPlayers)
        return nullptr;
    return offending->GetPlayer(offending->m_cardField);
}

void CRefereePoolInteraction::StartApproach(CReferee& chief, CPlayer* offender) {
    RefereeApproach& approach = m_pManager->Approach();
    if (!offender) {
        // Nobody to walk to: the walk is over after its first tick.
        chief.m_vDest = chief.m_vPos;
        approach.Start(0, chief.m_nSpeedRun);
        return;
    }
    CAIPool::ResetPlayer(offender);
    FaceEachOther(chief, *offender);
    chief.m_vDest = offender->m_vPos;
    const int length = (offender->m_vPos - chief.m_vPos).Length();
    approach.Start(length, chief.m_nSpeedRun);
    RefereeEmotionParam p;
    p.signal = approach.run ? kSignalRun : kSignalWalk;
    p.count = 0;
    p.spot = offender->m_vPos;
    p.fast = 1;
    chief.SetCommand(RA_EMOTION, &p);
}

void CRefereePoolInteraction::OnInitializeAction() {
    CReferee* chief = Referee(REFEREE_MAIN);
    if (!chief || !m_pManager)
        return;
    const int step = m_pManager->Status().placementState;
    CPlayer* offender = Offender();
    if (step == 0 || step == 2 || step == 10) {
        StartApproach(*chief, offender);
    } else if (step == 8) {
        chief->StopAndWait(true);
        if (offender)
            FaceEachOther(*chief, *offender);
        StandStill(*chief);
        chief->SetBehavior(kBehaviourCard);
    } else if (step == 9) {
        CCoach* coach = m_pManager->CoachOfUserSide();
        if (!coach)
            return;
        chief->StopAndWait(true);
        const M3DXVector3 at{kBenchX, 0, coach->GetPosition().z + kBenchFront};
        chief->SetPosition(at);
        chief->m_vDest = at;
        chief->m_nHeading = static_cast<uint16_t>(AngleTo(at, coach->GetPosition()));
        coach->SetCommand(kCoachArgue);
        chief->SetBehavior(kBehaviourStand);
        StandStill(*chief);
    }
}

void CRefereePoolInteraction::UpdateRefereePosition() {
    CReferee* chief = Referee(REFEREE_MAIN);
    if (!chief)
        return;
    RefereeApproach& approach = m_pManager->Approach();
    const CPlayer* offender = Offender();
    const M3DXVector3 target = offender ? offender->m_vPos : chief->m_vDest;
    const int d = (target - chief->m_vPos).Length();
    // Which of his two pointing clips is drawn only when he points.
    const bool pointsNow = d > RefereeApproach::kStopWithin && d <= RefereeApproach::kPointWithin && !approach.pointedOut;
    const int behaviour = approach.Step(d, pointsNow && Math::Random(1) == 0);
    if (behaviour == kBehaviourStand) {
        if (chief->GetCommand() != RA_WAIT)
            chief->StopAndWait(true);
        StandStill(*chief);
        chief->SetBehavior(kBehaviourStand);
    } else if (behaviour > 0) {
        chief->SetBehavior(behaviour);
    }
}

void CRefereePoolInteraction::Update() {
    if (!m_pManager || m_pManager->GetMatchState() != MS_COACHINTERACTION)
        return;
    const int step = m_pManager->Status().placementState;
    // Step 0 too: its walk is the one that ends it when the players' reaction runs longer.
    if (step == 0 || step == 2 || step == 7 || step == 10) {
        UpdateRefereePosition();
    } else if (step == 9 && ++m_nCounter == kBenchCardAt) {
        if (CReferee* chief = Referee(REFEREE_MAIN)) {
            StandStill(*chief);
            chief->SetBehavior(kBehaviourCard);
        }
    }
}
