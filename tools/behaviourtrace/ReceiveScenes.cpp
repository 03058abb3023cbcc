// behaviour-trace's receiving scenes: the kick to home slot 8, the watch on his GetBall run and the
// verdict. Used by BehaviourTrace.cpp.
#include "tools/behaviourtrace/ReceiveScenes.h"

#include "tools/matchsim/MatchSim.h"

#include "match/Ball.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerCmdGetBall.h"

#include "engine/math/RandomStream.h"
#include "engine/math/VectorHelper.h"

#include <cstdint>
#include <cstdio>

namespace {

// The kick spot, the kicker stepped back from it after the kick, and where the receiver waits (about 20 m away, off the
// line he is passed along, so that he has to move onto it).
const M3DXVector3 kSpot(-30000, 0, -10000);
const M3DXVector3 kKickerAt(-33000, 0, -10000);
const M3DXVector3 kReceiverAt(-12000, 0, -2200);
const M3DXVector3 kLoftedReceiverAt(-16000, 0, 9000);
// The pass goes to a point past him; the lofted ball lands near him.
const M3DXVector3 kGroundTarget(-6000, 0, 2000);
const M3DXVector3 kLoftedTarget(-9000, 0, 1000);
// How near his point he must stand when his run ends, and how near the track the point must lie.
constexpr int kOnPoint = 400;
constexpr int kOnTrack = 300;

CPlayer& Home(MatchSim::CRun& run, int slot) { return run.AI().GetTeamManager()->GetTeam(0).m_players[slot]; }

void ReceivePlace(CPlayer& p, const M3DXVector3& at) {
    M3DXVector3 pos = at;
    p.SetPosition(&pos);
    p.m_vPrevPos = pos;
}

// Every footballer's direction, angle and ground distance to the ball. The team manager works them out
// at the start of its tick; the scene places the ball and the footballers between ticks and gives them
// at once, and again after each tick, so that what the receiver decides next reads where the ball is now.
void GiveBallInfo(MatchSim::CRun& run) {
    const M3DXVector3& b = run.AI().GetBall()->GetPosition();
    CTeamManager* tm = run.AI().GetTeamManager();
    for (int side = 0; side < 2; ++side)
        for (CPlayer& p : tm->GetTeam(side).m_players) {
            const int dx = b.x - p.m_vPos.x, dz = b.z - p.m_vPos.z;
            p.m_nDirToBall = static_cast<int16_t>(CVectorHelper::DirFromCoordinate(dx, dz));
            p.m_nAngleToBall = CVectorHelper::DegreeFromCoordinate(dx, dz);
            p.m_nDistToBall = CVectorHelper::Distance(dx, dz);
        }
}

const CPlayerCmd_GetBall* ReceiverCommand(const CPlayer& p) {
    return p.GetCommandId() == PC_GET_BALL ? static_cast<const CPlayerCmd_GetBall*>(p.GetCurrentCommand()) : nullptr;
}

} // namespace

void CReceiveScene::SetUp(MatchSim::CRun& run) {
    CTeamManager* tm = run.AI().GetTeamManager();
    CFootBall* ball = run.AI().GetBall();
    CPlayer& kicker = Home(run, 4);
    CPlayer& receiver = Home(run, 8);
    ReceivePlace(kicker, kKickerAt);
    const M3DXVector3& waits = m_bLofted ? kLoftedReceiverAt : kReceiverAt;
    ReceivePlace(receiver, waits);
    kicker.SetRotation(0x4000);
    // He waits facing the passer.
    receiver.SetRotation(CVectorHelper::DegreeFromCoordinate(kSpot.x - waits.x, kSpot.z - waits.z));
    ball->PutDownFootball(kSpot.x, kSpot.z);
    TeamShareStatus& s = tm->Status();
    s.ballOwner = &kicker;
    ball->SetCapture(&kicker);

    const M3DXVector3& target = m_bLofted ? kLoftedTarget : kGroundTarget;
    if (m_bLofted)
        ball->SetBallOutTo(FBS_LONGPASS, target.x, target.z, 60, 0, 0, 0, -1, -1);
    else
        ball->SetBallOutTo(FBS_PASS, target.x, target.z, 0, 0, 0, 0, -1, -1);
    s.ballOwner = nullptr;
    s.lastPasser = &kicker;
    s.lastToucher = &kicker;
    s.lastBallLoser = &kicker;
    s.expectedReceiver[0] = &receiver;
    ball->m_pExpectedToucher = &receiver;
    GiveBallInfo(run);
    receiver.SetCommand(PC_GET_BALL, nullptr);

    const int last = ball->GetFrameCount() > 0 ? ball->GetFrameCount() - 1 : 0;
    m_vTrackA = M3DXVector3(ball->GetFrame(0).x, 0, ball->GetFrame(0).z);
    m_vTrackB = M3DXVector3(ball->GetFrame(last).x, 0, ball->GetFrame(last).z);
}

void CReceiveScene::Observe(MatchSim::CRun& run, int t) {
    GiveBallInfo(run);
    const CPlayer& receiver = Home(run, 8);
    const CFootBall* ball = run.AI().GetBall();
    const CPlayer* holder = run.AI().GetTeamManager()->Status().ballOwner;
    if (holder == &receiver && m_iHeld < 0)
        m_iHeld = t;
    m_iHolderTeam = holder ? holder->GetTeamID() : -1;
    m_iHolderSlot = holder ? holder->GetSlot() : -1;
    if (m_iArrive < 0) {
        const CPlayerCmd_GetBall* cmd = ReceiverCommand(receiver);
        if (cmd && cmd->GetStep() != CPlayerCmd_GetBall::kStart && cmd->GetStep() != CPlayerCmd_GetBall::kDone) {
            // His run ends once he stands (or his run has finished) on the point his command now holds.
            const M3DXVector3 at(receiver.m_vPos.x, 0, receiver.m_vPos.z);
            const M3DXVector3& dest = cmd->GetGoDest();
            const bool stopped = receiver.GetStateId() == PS_WAIT || receiver.IsStateFinished();
            if (stopped && (at - dest).Length() <= kOnPoint) {
                m_iArrive = t;
                m_vDest = dest;
                m_bOnPoint = true;
                if (m_vTrackA == m_vTrackB) {
                    m_bOnTrack = (m_vDest - m_vTrackA).Length() <= kOnTrack;
                } else {
                    const M3DXVector3 shadow = CVectorHelper::CalculateShadowPoint(&m_vTrackA, &m_vTrackB, &m_vDest);
                    const M3DXVector3 flat(shadow.x, 0, shadow.z);
                    m_bOnTrack = (flat - m_vDest).Length() <= kOnTrack;
                }
            } else {
                m_vDest = dest;
            }
            m_bHaveDest = true;
        }
    }
    // The ball reaches his point when its ground position passes the point's level along the track:
    // watched from the kick on, so that a ball that gets there before him is seen.
    if (m_bHaveDest && m_iBall < 0) {
        const M3DXVector3& b = ball->GetPosition();
        const long long ux = m_vTrackB.x - m_vTrackA.x, uz = m_vTrackB.z - m_vTrackA.z;
        const long long ballAlong = (b.x - m_vTrackA.x) * ux + (b.z - m_vTrackA.z) * uz;
        const long long destAlong = (m_vDest.x - m_vTrackA.x) * ux + (m_vDest.z - m_vTrackA.z) * uz;
        if (ballAlong >= destAlong)
            m_iBall = t;
    }
}

bool CReceiveScene::Finish(std::string& pairs) const {
    char holder[16] = "-";
    if (m_iHolderTeam >= 0)
        snprintf(holder, sizeof(holder), "%d:%d", m_iHolderTeam, m_iHolderSlot);
    char text[128];
    snprintf(text, sizeof(text), " dest=%d,%d arrive=%d ball=%d held=%d holder=%s", m_vDest.x, m_vDest.z, m_iArrive,
             m_iBall, m_iHeld, holder);
    pairs = text;
    return m_iHeld >= 0 && m_iHeld <= kTickLimit;
}

namespace RandomPasses {

namespace {

constexpr int kMetre = 2560;

} // namespace

bool Play(MatchSim::CRun& run, const std::function<void()>& tick, int seed, int limit, std::string& out,
          std::string& pairs) {
    CTeamManager* tm = run.AI().GetTeamManager();
    TeamShareStatus& s = tm->Status();
    CFootBall* ball = run.AI().GetBall();
    CPlayer& kicker = Home(run, 4);
    CPlayer& receiver = Home(run, 8);
    // The scene's own random stream (the same seed, the same passes).
    Math::CRandomStream random(static_cast<uint32_t>(seed) * 2654435761u + 12345u);
    int captured = 0;
    for (int n = 0; n < kCases; ++n) {
        // Everybody else along the far goal lines, out of the passes' way.
        for (int side = 0; side < 2; ++side)
            for (int k = 0; k < CTeam::kPlayers; ++k) {
                CPlayer& q = tm->GetTeam(side).m_players[k];
                if (&q == &kicker || &q == &receiver)
                    continue;
                q.CancelCurrentCommand();
                q.SetState(PS_WAIT, nullptr);
                ReceivePlace(q, M3DXVector3(side == 0 ? -125000 : 125000, 0, -80000 + 14000 * k));
            }
        const int angle = random.Next(0, 65535);
        const int dist = 10 * kMetre + random.Next(0, 20 * kMetre);
        const M3DXVector3 spot = CVectorHelper::Vec3FromDegreeAndLen(dist, angle);
        const M3DXVector3 behind = spot + CVectorHelper::Vec3FromDegreeAndLen(3000, angle);
        // The clock starts again with each pass, so that the half never ends in the scene.
        s.clock = 0;
        s.ballOwner = nullptr;
        s.expectedReceiver[0] = s.expectedReceiver[1] = nullptr;
        s.reflectCooldown = 0;
        ball->PutDownFootball(spot.x, spot.z);
        receiver.CancelCurrentCommand();
        receiver.SetState(PS_WAIT, nullptr);
        ReceivePlace(receiver, M3DXVector3(0, 0, 0));
        receiver.SetRotation(CVectorHelper::DegreeFromCoordinate(spot.x, spot.z));
        kicker.CancelCurrentCommand();
        kicker.SetState(PS_WAIT, nullptr);
        ReceivePlace(kicker, behind);
        // The kick: the passer lets the ball go toward the receiver, who is named to receive it.
        kicker.TakeBall(true);
        ball->SetBallOutTo(FBS_PASS, 0, 0, 0, 0, 0, 0, -1, -1);
        kicker.LoseBall();
        s.lastPasser = &kicker;
        receiver.SetBallReceiver();
        GiveBallInfo(run);
        int held = -1;
        for (int t = 1; t <= limit; ++t) {
            tick();
            GiveBallInfo(run);
            if (s.ballOwner == &receiver) {
                held = t;
                break;
            }
        }
        captured += held >= 0 ? 1 : 0;
        char holder[16] = "-";
        int team = 0, slot = 0;
        if (s.ballOwner && tm->FindPlayer(s.ballOwner, team, slot))
            snprintf(holder, sizeof(holder), "%d:%d", team, slot);
        char line[128];
        snprintf(line, sizeof(line), "case=%d angle=%d dist=%d held=%d holder=%s\n", n, angle, dist, held, holder);
        out += line;
    }
    char text[64];
    snprintf(text, sizeof(text), " cases=%d captured=%d", kCases, captured);
    pairs = text;
    return captured >= kNeeded;
}

} // namespace RandomPasses
