// behaviour-trace's receiving scenes: the kick to home slot 8, the watch on his GetBall run and the
// verdict. Used by BehaviourTrace.cpp.
#include "tools/behaviourtrace/ReceiveScenes.h"

#include "tools/matchsim/MatchSim.h"

#include "match/Ball.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerCmdGetBall.h"

#include "engine/math/VectorHelper.h"

#include <cstdio>

namespace {

// The kick spot, the kicker a step behind it, and where the receiver waits (about 20 m away, off the
// line he is passed along, so that he has to move onto it).
const M3DXVector3 kSpot(-30000, 0, -10000);
const M3DXVector3 kKickerAt(-30700, 0, -10000);
const M3DXVector3 kReceiverAt(-12000, 0, -2000);
// The pass goes to a point past him; the lofted ball lands near him.
const M3DXVector3 kGroundTarget(-6000, 0, 2000);
const M3DXVector3 kLoftedTarget(-9000, 0, 1000);
// How near his point he must stand when his run ends, and how near the track the point must lie.
constexpr int kOnPoint = 400;
constexpr int kOnTrack = 300;

CPlayer& Home(MatchSim::CRun& run, int slot) { return run.AI().GetTeamManager()->GetTeam(0).m_players[slot]; }

void Place(CPlayer& p, const M3DXVector3& at) {
    M3DXVector3 pos = at;
    p.SetPosition(&pos);
    p.m_vPrevPos = pos;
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
    Place(kicker, kKickerAt);
    Place(receiver, kReceiverAt);
    kicker.SetRotation(0x4000);
    ball->PutDownFootball(kSpot.x, kSpot.z);
    TeamShareStatus& s = tm->Status();
    s.ballOwner = &kicker;
    ball->SetCapture(&kicker);

    const M3DXVector3& target = m_bLofted ? kLoftedTarget : kGroundTarget;
    if (m_bLofted)
        ball->SetBallOutTo(FBS_CROSS, target.x, target.z, 60, 0, 0, 0, -1, -1);
    else
        ball->SetBallOutTo(FBS_PASS, target.x, target.z, 0, 0, 0, 0, -1, -1);
    s.ballOwner = nullptr;
    s.lastPasser = &kicker;
    s.lastToucher = &kicker;
    s.lastBallLoser = &kicker;
    s.expectedReceiver[0] = &receiver;
    ball->m_pExpectedToucher = &receiver;
    receiver.SetCommand(PC_GET_BALL, nullptr);

    const int last = ball->GetFrameCount() > 0 ? ball->GetFrameCount() - 1 : 0;
    m_vTrackA = M3DXVector3(ball->GetFrame(0).x, 0, ball->GetFrame(0).z);
    m_vTrackB = M3DXVector3(ball->GetFrame(last).x, 0, ball->GetFrame(last).z);
}

void CReceiveScene::Observe(MatchSim::CRun& run, int t) {
    const CPlayer& receiver = Home(run, 8);
    const CFootBall* ball = run.AI().GetBall();
    if (m_iArrive < 0) {
        const CPlayerCmd_GetBall* cmd = ReceiverCommand(receiver);
        const int step = cmd ? cmd->GetStep() : -1;
        const bool running = step == CPlayerCmd_GetBall::kRunGround || step == CPlayerCmd_GetBall::kRunLofted;
        if (running) {
            m_bRunning = true;
            m_vDest = cmd->GetGoDest();
        } else if (m_bRunning) {
            // His run has ended: this tick's point is the one he ran to.
            m_iArrive = t;
            if (cmd)
                m_vDest = cmd->GetGoDest();
            const M3DXVector3 at(receiver.m_vPos.x, 0, receiver.m_vPos.z);
            m_bOnPoint = (at - m_vDest).Length() <= kOnPoint;
            if (m_vTrackA == m_vTrackB) {
                m_bOnTrack = (m_vDest - m_vTrackA).Length() <= kOnTrack;
            } else {
                const M3DXVector3 shadow = CVectorHelper::CalculateShadowPoint(&m_vTrackA, &m_vTrackB, &m_vDest);
                const M3DXVector3 flat(shadow.x, 0, shadow.z);
                m_bOnTrack = (flat - m_vDest).Length() <= kOnTrack;
            }
        }
    }
    if (m_iArrive >= 0 && m_iBall < 0 && ball->GetFrameCount() > 0 &&
        ball->GetCurFrame() >= ball->GetBallFrameByPositionShadow(m_vDest.x, m_vDest.z))
        m_iBall = t;
}

bool CReceiveScene::Finish(std::string& pairs) const {
    char text[96];
    snprintf(text, sizeof(text), " dest=%d,%d arrive=%d ball=%d", m_vDest.x, m_vDest.z, m_iArrive, m_iBall);
    pairs = text;
    return m_iArrive >= 0 && m_iArrive <= kTickLimit && m_bOnPoint && m_bOnTrack;
}
