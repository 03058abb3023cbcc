// The officials at restarts: their places and signals at kick-offs, goal kicks, corners, throw-ins,
// free kicks and penalties, the card scene, a substitution, and the walk off at the end of a half.
#include "match/officials/RefereePools.h"

#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/officials/Referee.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Assistant 1 works the touchline at -kLineZ and assistant 2 the one at +kLineZ. The fourth
// official's z lies well outside the first of these.
constexpr int kLineZ = 88064;
constexpr int kFourthZ = -130816;
constexpr int kRestartsGoalLine = 135168;

// A heading of -1 leaves the rotation untouched, because 0 is a real heading and cannot serve as
// "none". A null official is skipped, so callers pass the result of Referee() straight in.
void RestartsPlace(CReferee* r, int x, int z, int heading = -1) {
    if (!r)
        return;
    r->SetPosition(M3DXVector3{x, 0, z});
    if (heading >= 0)
        r->SetRotation(heading);
}

// Faces the point from where he stands.
void Face(CReferee* r, int x, int z) {
    if (!r)
        return;
    const int dx = x - r->m_vPos.x, dz = z - r->m_vPos.z;
    // A point on his own spot gives no direction, so the old heading stays.
    if (dx != 0 || dz != 0)
        r->SetRotation(CVectorHelper::DegreeFromCoordinate(dx, dz));
}

} // namespace

// ---- Restarts ----------------------------------------------------------------------------------

bool CRefereePoolRestart::OwnState(int s) const {
    // Gates Update: a kick-off pool is already active in the goal state before it, and a free-kick
    // pool serves both kinds of free kick.
    switch (m_type) {
    case RP_KICKOFF: return s == MS_GOAL || s == MS_KICKOFF;
    case RP_GOALKICK: return s == MS_GOALKICK;
    case RP_CORNER: return s == MS_CORNER;
    case RP_THROWIN: return s == MS_THROWIN;
    case RP_FREEKICK: return s == MS_FREEKICK || s == MS_FOULFREEKICK;
    case RP_PENALTY: return s == MS_PENALTY;
    default: return false;
    }
}

void CRefereePoolRestart::OnInitializeAction() {
    if (!m_pManager)
        return;
    // A kick-off places the officials at every placement step, the other restarts at step 3, and a
    // corner at step 11 as well.
    const int step = m_pManager->Status().placementState;
    if (m_type == RP_KICKOFF || step == 3 || (m_type == RP_CORNER && step == 11))
        SetPosition();
    // Must follow SetPosition: each signal's spot is read from m_vPos, so the official signals
    // where he has just been placed.
    for (int t = 0; t < CReferee::kCount; ++t) {
        CReferee* r = Referee(t);
        if (!r)
            continue;
        RefereeEmotionParam p;
        p.signal = (t == REFEREE_MAIN && m_type == RP_KICKOFF) ? 5 : 4;
        p.spot = r->m_vPos;
        r->SetCommand(RA_EMOTION, &p);
        if (m_type == RP_PENALTY)
            r->SetState(RA_WAIT);
    }
}

void CRefereePoolRestart::Update() {
    if (!m_pManager || !OwnState(m_pManager->GetMatchState()))
        return;
    CReferee* chief = Referee(REFEREE_MAIN);
    // SetPosition raises m_bSignalPending and this clears it, so the chief goes back to behaviour
    // 0 once per placement, after his signal has run out.
    if (chief && chief->GetState() == RA_EMOTION && chief->IsStateFinished() && chief->m_bSignalPending) {
        chief->m_bSignalPending = false;
        chief->SetBehavior(0);
    }
}

void CRefereePoolRestart::SetPosition() {
    const TeamShareStatus& st = m_pManager->Status();
    CReferee* chief = Referee(REFEREE_MAIN);
    CReferee* a1 = Referee(REFEREE_ASSISTANT_1);
    CReferee* a2 = Referee(REFEREE_ASSISTANT_2);
    CReferee* fourth = Referee(REFEREE_FOURTH);
    // Reset comes before the placing below. Penalties and throw-ins skip it, so there the
    // officials keep their current condition and only change place.
    if (m_type != RP_PENALTY && m_type != RP_THROWIN)
        for (int t = 0; t < CReferee::kCount; ++t)
            if (CReferee* r = Referee(t))
                r->Reset();
    const int line0 = m_pManager->GetTeam(0).m_offsideLine, line1 = m_pManager->GetTeam(1).m_offsideLine;
    // Assistant 1 takes the smaller x of the two offside lines and assistant 2 the larger, for
    // goal kicks and throw-ins.
    const int lo = std::min(line0, line1), hi = std::max(line0, line1);
    const int rx = st.argA, rz = st.argB;
    // Without a state team this is false, which selects the minus-x arrangements below.
    const bool plusX = st.stateTeam && st.stateTeam->GetAttackDirection();
    if (chief)
        chief->m_bSignalPending = true;
    RestartsPlace(fourth, 0, kFourthZ);
    switch (m_type) {
    case RP_KICKOFF:
        RestartsPlace(chief, 0, -25312, 0x8000);
        RestartsPlace(a1, -67584, -kLineZ, 0x8000);
        RestartsPlace(a2, 67584, kLineZ, 0);
        // With the destination on the new position, no target from earlier play remains.
        for (int t = 0; t < CReferee::kCount; ++t)
            if (CReferee* r = Referee(t))
                r->m_vDest = r->m_vPos;
        break;
    case RP_GOALKICK:
        RestartsPlace(chief, 0, -29920, 0x8000);
        RestartsPlace(a1, lo, -kLineZ, 0x8000);
        RestartsPlace(a2, hi, kLineZ, 0);
        break;
    case RP_CORNER: {
        // The larger x is used when rx and rz have strictly opposite signs: a spot at (135000,
        // -88000) gives 95232 and one at (135000, 88000) gives 91136. A zero in either also gives
        // 91136.
        const int x = ((rx < 0) != (rz < 0) && rx != 0 && rz != 0) ? 95232 : 91136;
        if (plusX) {
            RestartsPlace(chief, x, -52480, 0x8000);
            RestartsPlace(a1, 0, -kLineZ, 0x8000);
            // For a corner on his own touchline the assistant stands 7680 short of the goal line
            // (135168 - 127488), otherwise level with it. The other end mirrors this with
            // assistant 1.
            RestartsPlace(a2, rz > 0 ? 127488 : kRestartsGoalLine, kLineZ, 0);
        } else {
            RestartsPlace(chief, -x, 52480, 0);
            RestartsPlace(a1, rz < 0 ? -127488 : -kRestartsGoalLine, -kLineZ, 0x8000);
            RestartsPlace(a2, 0, kLineZ, 0);
        }
        break;
    }
    case RP_THROWIN: {
        // The chief stands 24800 nearer the centre on both axes: a throw at (30000, 88064) puts
        // him at (5200, 63264).
        RestartsPlace(chief, rx < 0 ? rx + 24800 : rx - 24800, rz < 0 ? rz + 24800 : rz - 24800);
        Face(chief, rx, rz);
        int x1 = lo;
        // An assistant within 4000 of the throw's x is shifted by 4000, assistant 1 towards minus
        // x and assistant 2 towards plus x. The direction turns round when the throw is within
        // 4000 of that goal line (135168 - 4000 = 131168). With hi at 22000 and rx at 20000,
        // assistant 2 goes to 26000.
        if (std::abs(x1 - rx) <= 4000)
            x1 += rx < -131168 ? 4000 : -4000;
        RestartsPlace(a1, x1, -kLineZ, 0x8000);
        int x2 = hi;
        if (std::abs(x2 - rx) <= 4000)
            x2 += rx <= 131168 ? 4000 : -4000;
        RestartsPlace(a2, x2, kLineZ, 0);
        break;
    }
    case RP_FREEKICK: {
        // A is team 0's offside line if that is positive, otherwise team 1's; B is the other one.
        // Assistant 2 takes A and assistant 1 takes B.
        const int A = line0 > 0 ? line0 : line1;
        const int B = line0 > 0 ? line1 : line0;
        const bool near = plusX == (rx > 71168);
        int x, z;
        if (near) {
            x = rx <= 0 ? -127744 : 127744;
            z = x < 0 ? 50432 : -50432;
            // A wide kick on the chief's own side sends him across. For rx 100000 and rz -60000 he
            // starts at z -50432, shares the sign of rz, and flips to 50432.
            if ((z < 0) == (rz < 0) && std::abs(rz) >= 50433)
                z = -z;
        } else {
            // Halfway to the offside line on the attacked side. If that leaves him within 24576 of
            // the kick in z, he takes the middle, or the opposite side when he is 92160 or more
            // from halfway. With A 80000 and rz -40000, x is 40000, z -50432 is only 10432 away,
            // and z becomes 0.
            x = (plusX ? A : B) / 2;
            z = x < 0 ? 50432 : -50432;
            if (std::abs(z - rz) <= 24576)
                z = std::abs(x) < 92160 ? 0 : -z;
        }
        RestartsPlace(chief, x, z);
        Face(chief, rx, rz);
        RestartsPlace(a1, B, -kLineZ, 0x8000);
        RestartsPlace(a2, A, kLineZ, 0);
        break;
    }
    case RP_PENALTY:
        // Period 5 uses the plus-x end whatever the attack direction. One assistant goes to that
        // end's goal line, the other to halfway.
        if (!plusX && st.period != 5) {
            RestartsPlace(chief, -97280, 22784, 0);
            RestartsPlace(a1, -kRestartsGoalLine, -kLineZ, 0x8000);
            RestartsPlace(a2, 0, kLineZ, 0);
        } else {
            RestartsPlace(chief, 97280, -22784, 0x8000);
            RestartsPlace(a1, 0, -kLineZ, 0x8000);
            RestartsPlace(a2, kRestartsGoalLine, kLineZ, 0);
        }
        break;
    default:
        break;
    }
}

// ---- Card --------------------------------------------------------------------------------------

void CRefereePoolCard::OnInitializeAction() {
    CReferee* chief = Referee(REFEREE_MAIN);
    if (!chief || !m_pManager)
        return;
    // Placement state 1 only calms the chief and state 2 raises the card. The carded player
    // belongs to the opponent of the state team, and every lookup is checked before the chief is
    // touched, so missing data leaves him as he was.
    const TeamShareStatus& st = m_pManager->Status();
    if (st.placementState == 1) {
        chief->SetBehavior(0);
        return;
    }
    if (st.placementState != 2)
        return;
    CTeam* opponent = st.stateTeam ? st.stateTeam->GetOpponent() : nullptr;
    if (!opponent || opponent->m_cardField < 0 || opponent->m_cardField >= CTeam::kPlayers)
        return;
    CPlayer* player = opponent->GetPlayer(opponent->m_cardField);
    if (!player)
        return;
    chief->m_nTargetSpeed = 0;
    chief->m_vVelocity = M3DXVector3{0, 0, 0};
    // Sixteen directions make a turn, so adding 8 and masking with 15 reverses one: 3 becomes 11,
    // 12 becomes 4. The chief looks along v, against the player's facing.
    const M3DXVector3 v = CVectorHelper::Vec3FromDirAndLen(12000, (player->GetDir() + 8) & 15);
    chief->m_nDir = static_cast<uint16_t>(CVectorHelper::DirFromCoordinate(v.x, v.z));
    // 4096 is a sixteenth of the 65536 heading units in a turn, so direction 8 gives 0x8000.
    chief->m_nHeading = static_cast<uint16_t>(chief->m_nDir * 4096);
    chief->SetBehavior(0);
    const int64_t d2 = CVectorHelper::GroundDist2(chief->m_vPos, player->m_vPos);
    // Between 1000 and 8000 from the player the chief keeps his spot. Nearer or farther, he is put
    // 12000 in front of him, since subtracting the reversed vector moves along the player's
    // facing.
    if (!(d2 >= int64_t{1000} * 1000 && d2 <= int64_t{8000} * 8000))
        chief->SetPosition(M3DXVector3{player->m_vPos.x - v.x, 0, player->m_vPos.z - v.z});
    RefereeCardParam card;
    card.player = player;
    card.kind = opponent->m_cardKind;
    card.fouled = st.fouled;
    chief->SetState(RA_RAISECARD, &card);
}

// ---- Substitution ------------------------------------------------------------------------------

void CRefereePoolSubstitution::OnInitializeAction() {
    // The idle state stands him still with behaviour 0.
    for (int t = 0; t < CReferee::kCount; ++t)
        if (CReferee* r = Referee(t))
            r->StopAndWait(true);
}

// ---- End of a half -----------------------------------------------------------------------------

namespace {

// Signal 0 with a distant spot makes the emotion command a walk, where the restarts pass the
// official's own position.
void WalkTo(CReferee* r, int x, int z) {
    if (!r)
        return;
    RefereeEmotionParam p;
    p.signal = 0;
    p.spot = M3DXVector3{x, 0, z};
    r->SetCommand(RA_EMOTION, &p);
}

constexpr int kTunnelZ = -132096;
constexpr int kHalfwayReach = 3584;

} // namespace

// The chief heads straight for the tunnel. The assistants first go to the touchline beside
// halfway, and Update gives them their second leg.
void CRefereePoolHalfEnd::OnInitializeAction() {
    WalkTo(Referee(REFEREE_MAIN), 0, kTunnelZ);
    WalkTo(Referee(REFEREE_ASSISTANT_1), -kHalfwayReach, -kLineZ);
    WalkTo(Referee(REFEREE_ASSISTANT_2), kHalfwayReach, -kLineZ);
    InitialStepSeq(m_pManager && m_pManager->GetPeriod() == 1);
}

// Builds a successor table: 0, 1, 2, then up to four drawn steps from 3 to 7, then 8 as the end.
void CRefereePoolHalfEnd::InitialStepSeq(bool) {
    m_eNextStep[0] = 1;
    m_eNextStep[1] = 2;
    int v[5] = {3, 4, 5, 6, 7};
    for (int i = 0; i < 5; ++i)
        std::swap(v[i], v[Math::Random(0, 4)]);
    // No step may follow itself: a value standing on its own place is swapped away.
    int remembered = -1;
    for (int i = 0; i < 5; ++i) {
        if (v[i] != i + 3)
            continue;
        if (remembered < 0) {
            remembered = i;
        } else {
            std::swap(v[i], v[remembered]);
            remembered = -1;
        }
    }
    if (remembered >= 0)
        std::swap(v[remembered], v[(remembered + 1) % 5]);
    // Place i of v holds the step after step i + 3, so the chain is followed from v[0]. For {4, 5,
    // 6, 7, 3} the order is 2, 4, 5, 6, 7, 8. Shorter cycles write an entry twice; the later write
    // wins and the 8 comes last, so the chain still ends.
    const int a = v[0], b = v[a - 3], c = v[b - 3], d = v[c - 3];
    m_eNextStep[2] = a;
    m_eNextStep[a] = b;
    m_eNextStep[b] = c;
    m_eNextStep[c] = d;
    m_eNextStep[d] = 8;
    m_eCurStep = 0;
    m_nStepTime = 0;
}

void CRefereePoolHalfEnd::Update() {
    if (!m_pManager || m_pManager->GetMatchState() != MS_PERIODEND)
        return;
    for (int t = REFEREE_ASSISTANT_1; t <= REFEREE_ASSISTANT_2; ++t) {
        CReferee* r = Referee(t);
        // Skips an assistant already bound for the tunnel or not yet within reach of halfway. Only
        // x is tested for arrival, and exactly 3584 counts, as that is his target.
        if (!r || r->m_vDest.z <= kTunnelZ || std::abs(r->m_vPos.x) > kHalfwayReach)
            continue;
        if (r->CurrentState())
            r->CurrentState()->SetComplete(true);
        r->CancelCurrentCommand();
        WalkTo(r, t == REFEREE_ASSISTANT_1 ? -kHalfwayReach : kHalfwayReach, kTunnelZ);
    }
    // Also keeps the finished step from indexing m_nStepFrames.
    if (m_eCurStep >= 8)
        return;
    const CReferee* chief = Referee(REFEREE_MAIN);
    m_nStepTime += chief ? chief->FrameMs() : 33;
    // Step lengths are in frames of 33 ms: 90 frames end once 2970 ms have built up.
    if (m_nStepTime < m_nStepFrames[m_eCurStep] * 33)
        return;
    SetStep(m_eNextStep[m_eCurStep]);
    // SetStep has already changed m_eCurStep, so this tests the step just entered, and the
    // reactions fire once on entry.
    if (m_eCurStep != 1 && m_eCurStep != 2)
        return;
    const CTeam& t0 = m_pManager->GetTeam(0);
    const CTeam& t1 = m_pManager->GetTeam(1);
    // Row of the tables below, seen from team 0: 0 for a win, 1 for a defeat, 2 for a draw. After
    // a draw player 10 gets action 180 and player 9 gets 179.
    const int r = t0.m_score > t1.m_score ? 0 : (t0.m_score < t1.m_score ? 1 : 2);
    if (m_eCurStep == 1) {
        constexpr int kActions[3][2] = {{186, 185}, {183, 182}, {180, 179}};
        CTeam& side = m_pManager->GetTeam(0);
        for (int k = 0; k < 2; ++k)
            if (CPlayer* p = side.GetPlayer(10 - k))
                p->SetCurrentAction(kActions[r][k], 0, 0, 1);
    }
    if (m_eCurStep == 2 && m_pManager->Status().scene) {
        // The close-up fans: happy, mad or standing (the men; the women's own clips) by the result.
        constexpr int kFans[3][2] = {{3, 9}, {4, 10}, {6, 12}};
        m_pManager->Status().scene->CloseUpCrowdReact(kFans[r][0], kFans[r][1]);
    }
}

void CRefereePoolHalfEnd::SetStep(int step) {
    m_nStepTime = 0;
    // Must be set before Skip, which reads it to tell a finished sequence from one cut short.
    m_eCurStep = step;
    if (step >= 8) {
        Skip();
        return;
    }
    IMatchCamera* cam = m_pManager ? m_pManager->Status().camera : nullptr;
    if (!cam)
        return;
    if (m_pManager->GetPeriod() == 1)
        cam->SetHalfMatchMode(step);
    else
        cam->SetEndMatchMode(step);
}

void CRefereePoolHalfEnd::Skip() {
    if (m_pManager)
        m_pManager->SetPlacementState(m_eCurStep >= 8 ? 5 : 0);
}
