// The GetBall command: the ball's track as the receiver sees it, the receiving point and run style,
// and the steps that run, turn and wait him onto the ball. Used by every footballer's command table.
#include "match/behaviour/PlayerCmdGetBall.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/MatchServices.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerHumanCommands.h"
#include "match/behaviour/PlayerParams.h"
#include "match/behaviour/PlayerStateTrap.h"
#include "match/behaviour/ReceiveLinks.h"
#include "match/behaviour/ReceivingGeometry.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

#include <cstdint>

namespace RG = ReceivingGeometry;

namespace {

bool IsLongBall(int bs) { return bs == FBS_LONGPASS || bs == FBS_CROSS; }

M3DXVector3 CmdGetBallFlat(const M3DXVector3& v) { return {v.x, 0, v.z}; }

// Height is left out, so a ball high above a player still counts as close to him here.
int CmdGetBallGroundDistance(const M3DXVector3& a, const M3DXVector3& b) {
    return CVectorHelper::Distance(a.x - b.x, a.z - b.z);
}

int CmdGetBallAbs(int v) { return v < 0 ? -v : v; }

// num/den of v, each component truncated toward zero.
M3DXVector3 Part(const M3DXVector3& v, int num, int den) {
    // The product is taken in 64 bits, because a pitch coordinate times num could overflow an int
    // before the division brings it back down. Truncation is toward zero: 7/8 of -5 is -35 / 8,
    // which gives -4.
    const auto f = [num, den](int c) { return static_cast<int>(static_cast<int64_t>(c) * num / den); };
    return {f(v.x), f(v.y), f(v.z)};
}

bool SamePoint(const M3DXVector3& a, const M3DXVector3& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The human controllers on a team.
int InputCount(const CTeam* team) {
    int n = 0;
    if (team)
        for (const CPlayer& q : team->m_players)
            n += q.GetInput() ? 1 : 0;
    return n;
}

} // namespace

// ---- lifecycle ----

void CPlayerCmd_GetBall::OnCancel() {
    CPlayerCommand::OnCancel();
    m_pPlayer->ClearCoachPresetAction();
}

void CPlayerCmd_GetBall::OnCommand(void* param) {
    CPlayerCommand::OnCommand(param);
    CPlayer& p = *m_pPlayer;
    const CPlayer* holder = m_pBall ? m_pBall->GetCapture() : nullptr;
    // There is nothing to receive when a teammate, or the player himself, already holds the ball,
    // or when an opponent holding it is nearer to it than this player. The command then completes
    // before any step is set up.
    if (holder && (holder->GetTeam() == p.GetTeam() || holder->m_nDistToBall < p.m_nDistToBall)) {
        SetComplete(true);
        return;
    }
    // kStart makes the next UpdateCommand skip Reanalyse and go to StepStart, which builds the
    // first track itself.
    m_iStep = kStart;
    m_bGaugeKick = 0;
    m_bEarlyWait = 0;
    // A long ball: no feint yet, and every contact test from now on keeps its earliest contact time.
    if (m_pBall && IsLongBall(m_pBall->GetBallState())) {
        p.m_bFakeAllowed = 0;
        p.m_bTrackEarliestContact = 1;
        // The start value lies far above the 5 to 20 range that FindBallTrack1Dest accepts, so
        // that method works with 5 until a contact test has lowered it.
        p.m_fEarliestContactTime = 65535.0f;
    }
}

void CPlayerCmd_GetBall::SetComplete(bool complete) {
    CPlayerCommand::SetComplete(complete);
    CPlayer& p = *m_pPlayer;
    if (TeamShareStatus* s = p.m_pShareStatus) {
        // The low bit of the team ID picks the team's slot. The slot is cleared only while it
        // still names this player, so a teammate who has since been made the receiver keeps it.
        // This happens whatever value complete has.
        CPlayer*& slot = s->expectedReceiver[p.GetTeamID() & 1];
        if (slot == &p)
            slot = nullptr;
    }
    const CPlayerState* st = p.GetCurrentState();
    // A receiver with a pad whose trap has ended as a running reception passes into inertia here,
    // so he does not stay in a finished trap state.
    if (p.GetInput() && p.GetStateId() == PS_TRAP && st && st->IsComplete() &&
        TrapRebound::IsRunningReception(p.GetBehavior()))
        p.SetState(PS_INERTIA, nullptr);
}

void CPlayerCmd_GetBall::End() {
    // kDone makes UpdateCommand return at its first test, so nothing in this command moves the
    // player again until OnCommand sets kStart.
    m_iStep = kDone;
    SetComplete(true);
}

// ---- queries ----

CPlayer* CPlayerCmd_GetBall::OpReceiver() const {
    const TeamShareStatus* s = m_pPlayer->m_pShareStatus;
    // The slots are indexed by the low bit of the team ID and the XOR flips it: a player of team 1
    // reads slot 0. The result is null when there is no share status or no receiver is expected,
    // so callers test it.
    return s ? s->expectedReceiver[(m_pPlayer->GetTeamID() & 1) ^ 1] : nullptr;
}

// Gives the index of the path sample that matches a ground point, and remembers recent answers
// because one tick asks for the same points several times. The height of p plays no part. Without
// a ball the answer is 0. The result counts from the start of the path, so callers subtract the
// current frame to get the samples left.
int CPlayerCmd_GetBall::SampleOf(const M3DXVector3& p) const {
    if (!m_pBall)
        return 0;
    SampleMemo& m = m_Samples;
    const M3DXVector3& first = m_pBall->GetFrame(0);
    const M3DXVector3& last = m_pBall->GetFrame(m_pBall->GetFrameCount() - 1);
    // A sample index has meaning for one path only. A new kick, another path length or a moved
    // first or last point empties the memo, since an old index could point to a quite different
    // place on the new path.
    if (m.kick != m_pBall->m_iKickCount || m.count != m_pBall->GetFrameCount() || !(m.first == first) ||
        !(m.last == last)) {
        m = SampleMemo{};
        m.kick = m_pBall->m_iKickCount;
        m.count = m_pBall->GetFrameCount();
        m.first = first;
        m.last = last;
    }
    // The used flag is needed because an empty slot could otherwise pass for a remembered point at
    // x 0, z 0.
    for (int i = 0; i < SampleMemo::kSize; ++i)
        if (m.used[i] && m.x[i] == p.x && m.z[i] == p.z)
            return m.sample[i];
    const int s = m_pBall->GetBallFrameByPositionShadow(p.x, p.z);
    const int i = m.next;
    // The slots are filled in turn, so once all are in use the oldest answer is the one
    // overwritten.
    m.next = (m.next + 1) % SampleMemo::kSize;
    m.used[i] = true;
    m.x[i] = p.x;
    m.z[i] = p.z;
    m.sample[i] = s;
    return s;
}

bool CPlayerCmd_GetBall::StopCommandWhenBallOutOfBound() {
    CPlayer& p = *m_pPlayer;
    // True only while he runs to a point; in other states an out-of-bounds ball gives false and
    // the step carries on. Only the run is completed here, and the callers follow up with End to
    // finish the command.
    if (!m_pBall || !RG::IsPointOutOfBound(m_pBall->GetPosition(), nullptr) || p.GetStateId() != PS_RUN_TO)
        return false;
    if (CPlayerState* st = p.GetCurrentState())
        st->SetComplete(true);
    return true;
}

// A person steering the receiver who already owns the ball, with no touch of it under way (his state
// is a run, a turn or a wait).
bool CPlayerCmd_GetBall::PersonOwnsTheBall() const {
    const CPlayer& p = *m_pPlayer;
    if (!p.GetInput() || p.GetControl() == CPlayer::kControlCpu || p.GetBallOwner() != &p)
        return false;
    const int id = p.GetStateId();
    // A finished state counts whatever its kind, so a trap or another touch hands over as soon as
    // it is complete, but not while it is still playing.
    return id == PS_RUN_ON || id == PS_RUN_TO || id == PS_TURN_ON || id == PS_WAIT || p.IsStateFinished();
}

// With the ball at his feet the reception is over: a run or turn of the reception is stopped, and his
// pad steers him from now on. A touch that left the ball away from him (a trap it bounced off, a pass
// he stopped short of) does not make it his to dribble yet: he runs to it first, whatever his pad says.
// Handed to his pad there, his dribble would chase the end of the ball's path, where he already stands:
// he would stand still with the pad held until the ball rolled to him, seconds on end. A ball that got
// away from him altogether is lost, as under his pad.
void CPlayerCmd_GetBall::PersonTakesTheBall() {
    CPlayer& p = *m_pPlayer;
    const M3DXVector3& b = m_pBall->GetPosition();
    const int away = CmdGetBallGroundDistance(b, p.m_vPos);
    // The loss test comes first, so a ball beyond kLostBall gives up ownership and ends the
    // command before any run is ordered. Nearer balls are either at his feet or run to.
    if (away > CPlayerCmd_InputHandle::kLostBall) {
        p.LoseBall();
        End();
        return;
    }
    CPlayerState* st = p.GetCurrentState();
    const int id = p.GetStateId();
    // Both limits must hold: a ball close on the ground but above kAtFeetHeight is not yet at his
    // feet, and he goes on moving to it.
    if (away <= kAtFeet && b.y <= kAtFeetHeight) {
        if (st && !st->IsComplete() && (id == PS_RUN_ON || id == PS_RUN_TO || id == PS_TURN_ON))
            st->SetComplete(true);
        End();
        return;
    }
    // Where the ball will be in a few samples, so that a rolling ball is met rather than followed.
    M3DXVector3 to = b;
    if (m_pBall->IsBallMoving())
        m_pBall->GetFutureFramePos(kMeetAhead, &to);
    to = CmdGetBallFlat(to);
    // The step is set again on each tick that he owns the ball away from his feet. The kToOwnBall
    // case in UpdateCommand is reached once PersonOwnsTheBall turns false, and ends the command if
    // the ownership is gone.
    m_iStep = kToOwnBall;
    m_vGoDest = to;
    // A run in progress is redirected rather than started afresh, and a turn in progress is left
    // to finish. Any other state, or a finished one, gets a new run.
    if (id == PS_RUN_TO && st && !st->IsComplete())
        ReceiveLinks::RedirectRun(p, to);
    else if (id != PS_TURN_ON || (st && st->IsComplete()))
        StartRun(0, 1, 1, to);
}

// This is more than a query: when nobody holds the ball and it is out of bounds, the current run
// is completed as well. Call it where the command is ready to end.
bool CPlayerCmd_GetBall::HeldOrOut() { return (m_pBall && m_pBall->GetCapture()) || StopCommandWhenBallOutOfBound(); }

int CPlayerCmd_GetBall::GroundStyleOf(const M3DXVector3& pt, int n) const {
    const CPlayer& p = *m_pPlayer;
    // Directions are sixteenths of a circle, hence the mask with 15. The size of the turn he still
    // needs towards the ball goes into the choice of style, along with the distance and the n
    // samples left.
    const int turn = CmdGetBallAbs(CVectorHelper::DirDiff(p.m_nDir & 15, p.m_nDirToBall & 15));
    const RG::Speeds s(p.GetWalkSpeed(), p.GetRunSpeed(), p.GetFastSpeed());
    return RG::GroundStyle((pt - p.m_vPos).Length(), turn, n, s);
}

int CPlayerCmd_GetBall::LoftedStyleOf(const M3DXVector3& pt, int n) const {
    const CPlayer& p = *m_pPlayer;
    const RG::Speeds s(p.GetWalkSpeed(), p.GetRunSpeed(), p.GetFastSpeed());
    return RG::LoftedStyle((pt - p.m_vPos).Length(), n, s);
}

// Finds where the ball last comes down through height h, as a ground point. The stepped heights,
// 3000 and 3800 are answered from a table filled in one walk down the path, as GetBallTrack asks
// for many of them in a row. Other heights, and a ball that is not moving, go to the ball's own
// search. When it returns false, out must not be relied on.
bool CPlayerCmd_GetBall::GetDescentPoint(int h, M3DXVector3* out) {
    const CFootBall* ball = m_pBall;
    if (!ball)
        return false;
    int slot = -1;
    // Slot i stands for height i * kDescentStep, and the two slots after those hold 3000 and 3800.
    // The stepped test comes first, so a listed height that is also a step within range uses its
    // stepped slot.
    if (h >= 0 && h <= kDescentStep * (kDescentHeights - 1) && h % kDescentStep == 0)
        slot = h / kDescentStep;
    else if (h == 3000)
        slot = kDescentHeights;
    else if (h == 3800)
        slot = kDescentHeights + 1;
    if (slot < 0 || !ball->IsBallMoving() || ball->GetFrameCount() <= 0) {
        int frame = 0;
        const bool found = ball->GetBallInfoByHeight(h, out, &frame);
        if (found)
            out->y = 0;
        return found;
    }
    // The same answer as the ball's own search, which walks from the landing (or the segment's end)
    // down to the current sample: the last descent over the whole path, if it is not yet behind.
    const int from = ball->ClampFrame(ball->m_iTargetFrame < ball->m_iCurDestFrame ? ball->m_iTargetFrame
                                                                                    : ball->m_iCurDestFrame);
    DescentCache& c = m_Descent;
    // The table depends on the path and on the sample the walk starts from, so all of these are
    // part of its key. The ball's current frame is not, because whether a descent is already
    // behind is tested at each call below.
    if (c.kick != ball->m_iKickCount || c.count != ball->GetFrameCount() || c.from != from ||
        !(c.first == ball->GetFrame(0)) || !(c.last == ball->GetFrame(ball->GetFrameCount() - 1))) {
        c.kick = ball->m_iKickCount;
        c.count = ball->GetFrameCount();
        c.from = from;
        c.first = ball->GetFrame(0);
        c.last = ball->GetFrame(ball->GetFrameCount() - 1);
        for (int16_t& f : c.frame)
            f = -1;
        // One walk down the path: a height's answer is the first sample met whose predecessor lies above
        // it, and the lower stepped heights are always met first.
        int lowest = 0;
        // The walk goes backwards and stops once each slot is filled. It ends at k = 1 because
        // every test looks at sample k - 1.
        for (int k = from; k >= 1 && (lowest < kDescentHeights || c.frame[kDescentHeights] < 0 ||
                                      c.frame[kDescentHeights + 1] < 0);
             --k) {
            const int y = ball->m_vFrames[k - 1].y;
            // One sample can settle several heights at once. If the earlier sample lies 2.5 steps
            // up, heights 0, 1 and 2 steps are all given frame k, and the walk goes on for 3
            // steps.
            while (lowest < kDescentHeights && y > lowest * kDescentStep)
                c.frame[lowest++] = static_cast<int16_t>(k);
            if (c.frame[kDescentHeights] < 0 && y > 3000)
                c.frame[kDescentHeights] = static_cast<int16_t>(k);
            if (c.frame[kDescentHeights + 1] < 0 && y > 3800)
                c.frame[kDescentHeights + 1] = static_cast<int16_t>(k);
        }
    }
    const int k = c.frame[slot];
    // The answer must not lie behind the ball. With the ball at frame 20, a descent at frame 18 is
    // refused and one at frame 20 still counts. A height that was not found holds -1 and fails
    // too.
    const int to = ball->GetCurFrame() > 1 ? ball->GetCurFrame() : 1;
    if (k < 0 || k < to)
        return false;
    *out = CmdGetBallFlat(ball->m_vFrames[k]);
    return true;
}

bool CPlayerCmd_GetBall::CheckOpGetBallPlayerIsClose() const {
    const CPlayer* op = OpReceiver();
    if (!op || op->GetCommandId() != PC_GET_BALL || !m_pBall)
        return false;
    M3DXVector3 T{0, 0, 0};
    m_pBall->GetBallTargetPosition(&T, nullptr);
    // The gap is how much farther the opponent is from the ball's target than this player; a
    // negative gap means the opponent is nearer. With the opponent at 20000 and this player at
    // 10000 the gap is 10000: close enough if the opponent is moving, but not if he stands in
    // PS_WAIT, where the limit is 7680.
    const int gap = (op->m_vPos - T).Length() - (m_pPlayer->m_vPos - T).Length();
    return gap <= (op->GetStateId() != PS_WAIT ? 15360 : 7680);
}

// ---- the track and the receiving points ----

void CPlayerCmd_GetBall::GetBallTrack(_BallTrack* t) {
    const CPlayer& p = *m_pPlayer;
    if (!m_pBall) {
        *t = _BallTrack{};
        t->m_iType = 2;
        return;
    }
    const CFootBall& ball = *m_pBall;
    const int bs = ball.GetBallState();
    const M3DXVector3 B = CmdGetBallFlat(ball.GetPosition());
    switch (bs) {
    case FBS_PASS:
    case FBS_THROUGHPASS:
        t->m_iType = 0;
        t->m_vStart = B;
        break;
    case FBS_LONGPASS:
    case FBS_CROSS: {
        t->m_iType = 1;
        M3DXVector3 start = B;
        // With no opponent close he can choose: of all the descent points still ahead, the one
        // nearest to him becomes the start. If none qualifies, the ball's own ground position
        // remains.
        if (!CheckOpGetBallPlayerIsClose()) {
            M3DXVector3 T{0, 0, 0};
            ball.GetBallTargetPosition(&T, nullptr);
            const int L = CmdGetBallGroundDistance(B, T);
            int best = 1280000;
            for (int i = 0; i < kDescentHeights; ++i) {
                M3DXVector3 q;
                if (!GetDescentPoint(i * kDescentStep, &q))
                    continue;
                const int dp = CmdGetBallGroundDistance(q, p.m_vPos);
                const int db = CmdGetBallGroundDistance(q, B);
                // A point farther from the ball than its target is taken only within 7679 of the
                // player, so he does not drop deep for a ball he could meet earlier.
                if ((db > L && dp > 7679) || dp >= best)
                    continue;
                start = q;
                best = dp;
            }
        } else {
            M3DXVector3 q;
            // With an opponent close he goes for the ball high in its fall. On the last way down
            // 3800 is passed no later than any lower height, so this is the earlier meeting point.
            if (GetDescentPoint(3800, &q))
                start = q;
        }
        t->m_vStart = start;
        break;
    }
    case FBS_LONGTHROUGHPASS:
    case 9:
    case FBS_REFLECT:
    case FBS_REFLECT_OVERHEAD: {
        t->m_iType = 1;
        M3DXVector3 q;
        // A held kick gauge or a close opponent moves the start up to the 3800 descent; otherwise
        // he waits for 3000. If the ball does not come down through that height ahead, its present
        // ground position is used.
        t->m_vStart = GetDescentPoint(m_bGaugeKick || CheckOpGetBallPlayerIsClose() ? 3800 : 3000, &q) ? q : B;
        break;
    }
    default: {
        M3DXVector3 d{0, 0, 0};
        ball.GetBallCurrentDest(&d, nullptr);
        t->m_iType = 2;
        // All three points are the same here, so there is no line to project on, and the early
        // return skips the projection below.
        t->m_vStart = t->m_vEnd = t->m_vShadow = d;
        t->m_iSide = 0;
        return;
    }
    }
    M3DXVector3 end{0, 0, 0};
    ball.GetBallCurrentDest(&end, nullptr);
    t->m_vEnd = CmdGetBallFlat(end);
    t->m_vStart.y = 0;
    const M3DXVector3 P = CmdGetBallFlat(p.m_vPos);
    if (SamePoint(t->m_vStart, t->m_vEnd)) {
        // No line to project on: the player meets the ball where it stops.
        t->m_vShadow = t->m_vStart;
        t->m_iSide = 0;
        return;
    }
    t->m_vShadow = CmdGetBallFlat(CVectorHelper::CalculateShadowPoint(&t->m_vStart, &t->m_vEnd, &P));
    t->m_iSide = CVectorHelper::CalculateShadowPointSideInfo(t->m_vStart, t->m_vEnd, P);
}

void CPlayerCmd_GetBall::CaliberateGoDestination() {
    // The clamp uses the track's line, so m_BallTrack must be filled before this is called, and it
    // must be called again whenever m_vGoDest is replaced.
    RG::KeepOnPitch(&m_vGoDest, m_BallTrack.m_vStart, m_BallTrack.m_vEnd);
}

// Chooses the receiving point and style for a ground ball. The first choice is the foot of the
// perpendicular on the ball's line; if he cannot be there in time, points farther along the track
// are tried. Besides the two outputs it writes m_iRunStyle and m_vGoDest, which the later steps
// read.
void CPlayerCmd_GetBall::FindBallTrack0Dest(int* style, int* n) {
    const CPlayer& p = *m_pPlayer;
    const _BallTrack& t = m_BallTrack;
    const M3DXVector3 P = CmdGetBallFlat(p.m_vPos);
    const int cur = m_pBall ? m_pBall->GetCurFrame() : 0;
    const int bs = m_pBall ? m_pBall->GetBallState() : FBS_REST;

    M3DXVector3 pt = t.m_vShadow;
    // Before the start he goes to the start. Past the end, he stays where he is if he stands
    // within 500 of the line, because the ball is coming to him.
    if (t.m_iSide == -1)
        pt = t.m_vStart;
    else if (t.m_iSide == 1 && CVectorHelper::IsPointOnLine(t.m_vStart, t.m_vEnd, P, 500))
        pt = P;

    int s = 0, budget = 0;
    // A through pass is aimed at a space, so the kick's target is used instead of the nearest
    // point on the line.
    if (bs == FBS_THROUGHPASS || bs == FBS_LONGTHROUGHPASS) {
        M3DXVector3 T{0, 0, 0};
        m_pBall->GetBallTargetPosition(&T, nullptr);
        T = CmdGetBallFlat(T);
        budget = SampleOf(T) - cur;
        s = GetPerfectShortPassDes(T, budget, &pt);
    } else {
        budget = SampleOf(pt) - cur;
        s = GroundStyleOf(pt, budget);
        if (s == RG::kUnreachable) {
            const int trackAngle =
                CVectorHelper::DegreeFromCoordinate(t.m_vEnd.x - t.m_vStart.x, t.m_vEnd.z - t.m_vStart.z);
            // Fall-back points ever nearer the track's end.
            const M3DXVector3 p1 = P + (t.m_vEnd - P) / 8 + Part(pt - P, 7, 8);
            const M3DXVector3 p2 = P + (t.m_vEnd - P) / 4 + Part(p1 - P, 3, 4);
            bool found = false;
            for (const M3DXVector3& q : {p1, p2}) {
                budget = SampleOf(q) - cur;
                const int angle = RG::RunLineAngle(CVectorHelper::DegreeFromCoordinate(q.x - P.x, q.z - P.z),
                                                   trackAngle);
                // A candidate is taken if he can reach it in time, or if RunLineAngle gives
                // anything but 0 for his run against the track. Either way he goes at kRun, and
                // the budget stays that of the accepted point.
                if (GroundStyleOf(q, budget) != RG::kUnreachable || angle != 0) {
                    pt = CmdGetBallFlat(q);
                    s = RG::kRun;
                    found = true;
                    break;
                }
            }
            if (!found) {
                pt = t.m_vEnd;
                const int count = m_pBall ? m_pBall->GetFrameCount() : 0;
                // The last resort is the end of the path, whose sample is simply the last one, so
                // no search is needed. A style of kUnreachable is turned into kRun, since he must
                // run somewhere.
                budget = (count - 1) - cur;
                s = GroundStyleOf(pt, budget);
                if (s == RG::kUnreachable)
                    s = RG::kRun;
            }
        }
    }
    *style = s;
    *n = budget;
    m_iRunStyle = s;
    m_vGoDest = CmdGetBallFlat(pt);
    CaliberateGoDestination();
}

// Chooses the style for a through ball and, when the target cannot be reached in time, a later
// point on the path. Six samples are kept in hand, so b is n - 6. Once the target is behind the
// ball (n of 0 or less), he aims at the ball itself and b becomes -6, which leads to the chase
// below.
int CPlayerCmd_GetBall::GetPerfectShortPassDes(M3DXVector3 target, int n, M3DXVector3* out) {
    const CPlayer& p = *m_pPlayer;
    const RG::Speeds sp(p.GetWalkSpeed(), p.GetRunSpeed(), p.GetFastSpeed());
    int b = n - 6;
    if (n <= 0) {
        target = m_pBall ? CmdGetBallFlat(m_pBall->GetPosition()) : target;
        b = -6;
    }
    const int d = (target - p.m_vPos).Length();
    const int toTarget = CVectorHelper::DirFromCoordinate(target.x - p.m_vPos.x, target.z - p.m_vPos.z);
    const int turn = CmdGetBallAbs(CVectorHelper::DirDiff(toTarget, p.m_nDir & 15));
    // During samples 0 to 2 of the path he sets off at a walk towards the target, before any
    // timing is weighed.
    if (!m_pBall || m_pBall->GetCurFrame() < 3) {
        *out = target;
        return RG::kWalk;
    }
    const int tf = d / sp.fast;
    // Even at full speed he would be late, so he aims at where the ball will be. At 9600 away with
    // a fast speed of 320, tf is 30; with a turn of 4 and b at 30, he looks 30 + 4 / 2 = 32
    // samples ahead. If that point itself takes 32 samples or more to reach, the look-ahead is
    // repeated once with the longer time.
    if (b < tf + turn) {
        const int k = tf + turn / 2;
        m_pBall->GetFutureFramePos(k, out);
        const int k2 = (*out - p.m_vPos).Length() / sp.fast + turn / 2;
        if (k2 >= k)
            m_pBall->GetFutureFramePos(k2, out);
        *out = CmdGetBallFlat(*out);
        return RG::kFast;
    }
    *out = target;
    const int tw = d / sp.walk, tr = d / sp.run;
    // The limits lie halfway between two speeds. For 6000 at speeds 100, 200 and 300 the times are
    // 60, 30 and 20: with no turn he walks if b is above 45, runs from 25 up, and goes fast from
    // 20 to 24. Beyond 6400 he does not walk, however much time he has.
    if (d <= 6400 && tw - (tw - tr) / 2 < b)
        return RG::kWalk;
    if (tr + turn - (tr - tf) / 2 <= b)
        return RG::kRun;
    return RG::kFast;
}

// Chooses the receiving point and style for a lofted ball, starting from the descent point in the
// track. It also decides whether a feint is allowed. Like the ground version, it leaves its result
// in m_iRunStyle and m_vGoDest as well as in the outputs.
void CPlayerCmd_GetBall::FindBallTrack1Dest(int* style, int* n) {
    CPlayer& p = *m_pPlayer;
    const _BallTrack& t = m_BallTrack;
    const int bs = m_pBall ? m_pBall->GetBallState() : FBS_REST;
    const int cur = m_pBall ? m_pBall->GetCurFrame() : 0;

    M3DXVector3 pt = t.m_vStart;
    // A rebound may come off at any angle, so the nearest place on its line is used: the start,
    // the end or the projection, according to the side.
    if (bs == FBS_REFLECT || bs == FBS_REFLECT_OVERHEAD)
        pt = t.m_iSide == -1 ? t.m_vStart : (t.m_iSide == 1 ? t.m_vEnd : t.m_vShadow);
    int budget = SampleOf(pt) - cur;

    // The ball comes down before his earliest contact, while it still flies to its target: a feint may
    // meet it (a kick request's, or his wait's).
    if (IsLongBall(bs) && m_pBall) {
        float e = p.m_fEarliestContactTime;
        // A contact time outside 5 to 20 is replaced by 5. With 3 samples left, 5 > 3 and the
        // feint depends on the ball not having passed its target; with 10 left, the flag stays as
        // it was, or is cleared once the target is passed.
        if (e > 20.0f || e < 5.0f)
            e = 5.0f;
        const bool r = cur <= m_pBall->GetTargetPointFrame();
        if (e > static_cast<float>(budget))
            p.m_bFakeAllowed = r ? 1 : 0;
        else if (!r)
            p.m_bFakeAllowed = 0;
    }
    // The ball has already passed the chosen point, so he aims five samples ahead of it, and the
    // budget is set to match.
    if (budget < 0) {
        if (m_pBall)
            m_pBall->GetFutureFramePos(5, &pt);
        pt = CmdGetBallFlat(pt);
        budget = 5;
    }
    int s = LoftedStyleOf(pt, budget);
    const TeamShareStatus* status = p.m_pShareStatus;
    const CPlayer* loser = status ? status->lastBallLoser : nullptr;
    // When the other side has just lost the ball he runs at kRun whatever the timing says. The
    // point is moved only if he could not reach it.
    if (loser && loser->GetTeam() != p.GetTeam()) {
        if (s == RG::kUnreachable)
            budget = GetPerfectLongtPassDes(&pt);
        s = RG::kRun;
    } else if (bs == FBS_CROSS) {
        // On a cross there is no middle pace: anything but a walk becomes kFast, including a point
        // he cannot reach in time.
        s = s == RG::kWalk ? RG::kWalk : RG::kFast;
    } else if (s == RG::kUnreachable) {
        budget = GetPerfectLongtPassDes(&pt);
        // The point and budget have changed, so the style is judged again; kRun is the fall-back
        // if even the new point is out of reach.
        s = LoftedStyleOf(pt, budget);
        if (s == RG::kUnreachable)
            s = RG::kRun;
    }
    if (budget == 0 && m_pBall)
        pt = m_pBall->GetPosition();
    *style = s;
    *n = budget;
    m_iRunStyle = s;
    m_vGoDest = CmdGetBallFlat(pt);
    CaliberateGoDestination();
}

// Moves pt along the path, sample by sample, to the first place he can reach at fast speed before
// the ball, and returns the samples until then. At speed 300, a point 9000 away and 30 samples
// ahead fails, as 30 is not below 30; one 8900 away and 31 ahead passes with 29.
int CPlayerCmd_GetBall::GetPerfectLongtPassDes(M3DXVector3* pt) {
    if (!m_pBall)
        return 0;
    const CPlayer& p = *m_pPlayer;
    const RG::Speeds sp(p.GetWalkSpeed(), p.GetRunSpeed(), p.GetFastSpeed());
    const int cur = m_pBall->GetCurFrame();
    const int last = m_pBall->GetFrameCount() - 1;
    for (int i = SampleOf(*pt); i < last; ++i) {
        M3DXVector3 q;
        m_pBall->GetFutureFramePos(i - cur, &q);
        *pt = CmdGetBallFlat(q);
        if ((*pt - p.m_vPos).Length() / sp.fast < i - cur)
            return i - cur;
    }
    // Samples from now to the path's last point.
    return last - cur;
}

// ---- runs and turns ----

void CPlayerCmd_GetBall::StartRun(int kind, int speed, int face, const M3DXVector3& dest) {
    _State_Param_RunTo run{};
    run.iRunKind = kind;
    run.iSpeed = speed;
    run.bFaceRun = face;
    run.vDest = dest;
    run.bPadBreaks = 0;
    Orders::SetState<PS_RUN_TO>(*m_pPlayer, run);
}

void CPlayerCmd_GetBall::DoRunAction_ShortPass(int style, int n) {
    m_iStep = kRunGround;
    const int bs = m_pBall ? m_pBall->GetBallState() : FBS_REST;
    // A through pass is run as a timed arrival, so n must be the real sample budget at the first
    // start. A walk keeps bFaceRun at 0, unlike the faster runs.
    if (bs == FBS_THROUGHPASS)
        StartRun(4, n, 1, m_vGoDest);
    else if (style == RG::kWalk)
        StartRun(1, m_pPlayer->GetWalkSpeed(), 0, m_vGoDest);
    else
        StartRun(0, 1, 1, m_vGoDest);
}

void CPlayerCmd_GetBall::DoRunAction_LongPass(int style, int n) {
    m_iStep = kRunLofted;
    CPlayer& p = *m_pPlayer;
    const int bs = m_pBall ? m_pBall->GetBallState() : FBS_REST;
    if (style == RG::kWalk) {
        StartRun(1, p.GetWalkSpeed(), 0, m_vGoDest);
    } else if (style == RG::kFast) {
        int frames = n;
        if (bs == FBS_CROSS) {
            frames += Math::Random(10) < 3 ? 1 : -2;
        } else {
            const int toPoint = CVectorHelper::DirFromCoordinate(m_vGoDest.x - p.m_vPos.x, m_vGoDest.z - p.m_vPos.z);
            const M3DXVector3 v = m_pBall ? m_pBall->m_vSpeed : M3DXVector3(0, 0, 0);
            const int ballDir = CVectorHelper::DirFromCoordinate(v.x, v.z);
            // He plans to arrive ahead of the ball: 2 samples early when running roughly the way
            // it flies, 12 early when the directions differ by more than 3 of 16. From 40 samples
            // that leaves 38 or 28.
            frames -= CmdGetBallAbs(CVectorHelper::DirDiff(toPoint, ballDir)) > 3 ? 12 : 2;
        }
        M3DXVector3 dest = m_vGoDest;
        const int dx = dest.x - p.m_vPos.x, dz = dest.z - p.m_vPos.z;
        // The run ends 600 short of the point, so that the ball reaches him in front. The
        // direction is scaled to length 4096, hence the division. With no offset there is no
        // direction to shorten along, and the point is left alone.
        if (dx != 0 || dz != 0) {
            const M3DXVector3 u = CVectorHelper::Vec3FromCoordinateAndLen(4096, dx, dz);
            dest.x -= 600 * u.x / 4096;
            dest.z -= 600 * u.z / 4096;
        }
        StartRun(4, frames, 1, dest);
    } else {
        StartRun(bs == FBS_LONGTHROUGHPASS ? 2 : 0, 1, 1, m_vGoDest);
    }
}

void CPlayerCmd_GetBall::DoRunAction_Other() {
    m_iStep = kRunOther;
    StartRun(0, 1, 1, m_vGoDest);
}

void CPlayerCmd_GetBall::TraceBall() {
    m_iStep = kTraceBall;
    StartRun(0, 1, 1, m_pBall ? CmdGetBallFlat(m_pBall->GetPosition()) : m_pPlayer->m_vPos);
}

void CPlayerCmd_GetBall::StartTurn(bool runOn180) {
    CPlayer& p = *m_pPlayer;
    // He is brought to a stand before the turn state starts, so no speed from the run carries over
    // into it.
    p.m_nSpeed = 0;
    p.m_vVelocity = M3DXVector3(0, 0, 0);
    _State_Param_TurnOn turn{};
    turn.iDir = ReceiveLinks::BestDirToBall(p);
    turn.iResumeState = 0;
    turn.bRunOn180 = runOn180 ? 1 : 0;
    Orders::SetState<PS_TURN_ON>(p, turn);
}

// The track may have changed type since the turn began, as Reanalyse runs on each tick, so the
// kind of run is chosen from the present track and not from the one that caused the turn.
void CPlayerCmd_GetBall::RunByTrackType() {
    if (m_BallTrack.m_iType == 0)
        DoRunAction_ShortPass(m_iRunStyle, 1);
    else if (m_BallTrack.m_iType == 1)
        DoRunAction_LongPass(m_iRunStyle, 1);
    else
        DoRunAction_Other();
}

void CPlayerCmd_GetBall::TurnToBall_BeforeRun() {
    m_iStep = kTurnBeforeRun;
    CPlayer& p = *m_pPlayer;
    const int toBall = p.m_nDirToBall & 15;
    // If he already faces the ball, or a turn to that very direction is in progress, no new turn
    // is needed and the run is ordered at once. Otherwise the step stays at kTurnBeforeRun and
    // UpdateCommand starts the run when the turn has finished.
    const bool turning = p.GetStateId() == PS_TURN_ON && ReceiveLinks::TurnTarget(p) == toBall;
    if ((p.m_nDir & 15) != toBall && !turning)
        StartTurn(false);
    else
        RunByTrackType();
}

bool CPlayerCmd_GetBall::CheckWhetherCanTurnToBall(int turn) {
    if (!m_pBall)
        return false;
    const int f = ReceiveLinks::TurnFrames(*m_pPlayer, turn);
    const M3DXVector3 a = CmdGetBallFlat(m_pBall->GetPosition());
    M3DXVector3 b;
    // The ball's way over the length of the turn plus five samples is treated as a line. Side 1
    // means he still stands beyond its far end, so the ball will not have reached him when the
    // turn is done. A ball that does not move in that time gives no line, and false.
    m_pBall->GetFutureFramePos(f + 5, &b);
    b = CmdGetBallFlat(b);
    if (SamePoint(a, b))
        return false;
    return CVectorHelper::CalculateShadowPointSideInfo(a, b, CmdGetBallFlat(m_pPlayer->m_vPos)) == 1;
}

void CPlayerCmd_GetBall::TurnToBall_AfterRun() {
    m_iStep = kTurnAfterRun;
    CPlayer& p = *m_pPlayer;
    const int toBall = p.m_nDirToBall & 15;
    const bool turning = p.GetStateId() == PS_TURN_ON;
    const int c = turning ? ReceiveLinks::TurnTarget(p) : p.m_nDir & 15;
    // A turn still playing goes on to the ball line whatever its target, since asking for another
    // turn would cut into it.
    if ((turning && !p.GetCurrentState()->IsComplete()) || c == toBall) {
        RunOnBallLine();
        return;
    }
    const int turn = CmdGetBallAbs(CVectorHelper::DirDiff(c, toBall));
    if (CheckWhetherCanTurnToBall(turn)) {
        StartTurn(true);
        return;
    }
    // No time for a turn: he is set to face the ball at once and waits. The step is still
    // kTurnAfterRun, so RunOnBallLine follows when the wait has finished.
    p.m_nDir = static_cast<int16_t>(toBall);
    p.m_nFacing = static_cast<uint16_t>(CVectorHelper::DegreeFromDir(toBall));
    p.m_nSpeed = 0;
    p.m_vVelocity = M3DXVector3(0, 0, 0);
    p.SetState(PS_WAIT, nullptr);
}

void CPlayerCmd_GetBall::RunOnBallLine() {
    m_iStep = kOnBallLine;
    m_pPlayer->m_nSpeed = 0;
    m_pPlayer->m_vVelocity = M3DXVector3(0, 0, 0);
    UpdateOnBallLine();
}

void CPlayerCmd_GetBall::UpdateOnBallLine() {
    CPlayer& p = *m_pPlayer;
    _BallTrack& t = m_BallTrack;
    const M3DXVector3 P = CmdGetBallFlat(p.m_vPos);
    if (SamePoint(t.m_vStart, t.m_vEnd)) {
        t.m_vShadow = t.m_vStart;
        t.m_iSide = 0;
    } else {
        // He has moved since the track was built, so his projection and side are worked out afresh
        // from where he stands now.
        t.m_vShadow = CmdGetBallFlat(CVectorHelper::CalculateShadowPoint(&t.m_vStart, &t.m_vEnd, &P));
        t.m_iSide = CVectorHelper::CalculateShadowPointSideInfo(t.m_vStart, t.m_vEnd, P);
    }
    // Side -1 places him behind the start of the line, so the ball will not come to him along it.
    // He then runs straight at the ball, as he does when it lies at rest.
    if (t.m_iSide == -1 || !m_pBall || m_pBall->GetBallState() == FBS_REST) {
        TraceBall();
        return;
    }
    if (m_bHumanRunOn && p.GetInput()) {
        _State_Param_RunOn run{};
        run.iDir = -1;
        run.iDegree = 0;
        // The run goes from his place on the line towards its start, to meet the ball. The line's
        // far end is the track's end while he is inside it, or his own position once he stands
        // beyond it.
        run.vRun = t.m_vStart - t.m_vShadow;
        run.bSprint = ReceiveLinks::KeyHeld(p.GetInput(), CInput::kKeySprint) ? 1 : 0;
        run.bOnBallLine = 1;
        run.vLineA = t.m_vStart;
        run.vLineB = t.m_iSide == 0 ? t.m_vEnd : P;
        Orders::SetState<PS_RUN_ON>(p, run);
        return;
    }
    // Step out to meet the ball when an opponent would get there first.
    const M3DXVector3 K = CmdGetBallFlat(m_pBall->GetFrame(0));
    const M3DXVector3 B = CmdGetBallFlat(m_pBall->GetPosition());
    int q = 0, w = 0;
    // K is the kick point. A q of 0 means the ball is between the kick point and him, and w is his
    // distance from the line it has travelled. Together, w below 1000 and q of 0 mean that the
    // ball is coming straight at him, and he can stand still.
    if (!SamePoint(K, P))
        q = CVectorHelper::CalculateShadowPointSideInfo(K, P, B);
    if (!SamePoint(K, B))
        w = (P - CmdGetBallFlat(CVectorHelper::CalculateShadowPoint(&K, &B, &P))).Length();
    const CPlayer* op = OpReceiver();
    const bool opComing = op && op->GetSpeed() > op->GetWalkSpeed() && op->m_nDistToBall < p.m_nDistToBall + 2400;
    // All of these must hold before he leaves his place: more than 9600 to the start, a track of
    // at least 33024 (129 * 256), a ball not coming straight at him, and an opponent moving faster
    // than a walk who is at most 2400 farther from the ball.
    if ((P - t.m_vStart).Length() > 9600 && ((t.m_vEnd - t.m_vStart).Length() >> 8) > 128 && !(w < 1000 && q == 0) &&
        opComing) {
        StartRun(0, 1, 1, t.m_vStart);
        return;
    }
    // PS_WAIT is not set again while he is in it, as this method runs repeatedly during the wait.
    if (p.GetStateId() != PS_WAIT)
        p.SetState(PS_WAIT, nullptr);
}

// ---- the tick ----

void CPlayerCmd_GetBall::UpdateHumanRunOn() {
    CPlayer& p = *m_pPlayer;
    // The flag is worked out anew on each tick and must be ready before the step runs, because
    // UpdateOnBallLine reads it to choose between a pad-steered run and a wait.
    m_bHumanRunOn = 0;
    if (!m_pBall || m_pBall->GetBallState() != FBS_PASS || !p.GetInput() || !p.GetTeam() ||
        p.GetTeam()->m_possessionState != 1 || m_iStep != kOnBallLine || p.m_nDistToBall <= 12288 ||
        p.GetSlot() == 0)
        return;
    const CPlayerState* st = p.GetCurrentState();
    if ((p.GetStateId() != PS_WAIT && p.GetStateId() != PS_RUN_ON) || !st || !st->IsComplete())
        return;
    const int held = p.GetHoldDirection();
    // The pad must point at the ball or one of the two neighbouring directions out of 16. A
    // negative value means no direction is held.
    if (held >= 0 && CVectorHelper::DirDiffAbsIn(1, held, p.m_nDirToBall & 15))
        m_bHumanRunOn = 1;
}

// Moves the first pad to this player when his side is out of possession and a ground pass, or a
// rebound close to the opposing receiver, is on its way. It returns true once his command has been
// replaced, and the caller must then leave this command alone.
bool CPlayerCmd_GetBall::TakeOverControl() {
    CPlayer& p = *m_pPlayer;
    CTeam* team = p.GetTeam();
    if (!team || !m_pBall || InputCount(team) < 1 || p.m_nDistToBall <= 4096)
        return false;
    if (p.GetInput() && ReceiveLinks::KeyHeld(p.GetInput(), CInput::kKeyB))
        return false;
    if (team->m_possessionState != -1)
        return false;
    const int bs = m_pBall->GetBallState();
    const CPlayer* op = OpReceiver();
    const bool rebound = bs == FBS_REFLECT && op && op->m_nDistToBall < 2048;
    if (bs != FBS_PASS && !rebound)
        return false;
    const TeamShareStatus* s = p.m_pShareStatus;
    const CAIManager* ai = s && s->owner ? s->owner->m_pAIManager : nullptr;
    const CDevice* device = ai ? ai->GetDevice() : nullptr;
    if (device && device->GetCareerStatus() != 0)
        return false;
    const IMatchMultiplayer* mp = ai ? ai->Services().multiplayer : nullptr;
    if (mp && mp->Exists())
        return false;
    CInputManager* inputs = ai ? ai->GetInputManager() : nullptr;
    CInput* first = inputs ? inputs->GetInput(0) : nullptr;
    if (!first)
        return false;
    // Every handle on the team is cleared before he gets his, so just one player has the pad
    // afterwards. In the other order the loop could take it from him again.
    for (CPlayer& q : team->m_players)
        q.SetInputHandle(nullptr);
    p.SetInputHandle(first);
    p.SetCommand(PC_INPUT_HANDLE, nullptr);
    return true;
}

// Repeats the analysis on each tick after the start, so that a run follows a changed path. The
// order matters: first the track, then the point, then the corrections for the opponent, and last
// the redirection of the run with the final point. It needs a ball, which UpdateCommand has
// checked.
void CPlayerCmd_GetBall::Reanalyse() {
    CPlayer& p = *m_pPlayer;
    const int bs = m_pBall->GetBallState();
    GetBallTrack(&m_BallTrack);
    int style = 0, n = 0;
    if (m_BallTrack.m_iType == 0)
        FindBallTrack0Dest(&style, &n);
    else if (m_BallTrack.m_iType == 1)
        FindBallTrack1Dest(&style, &n);

    CPlayer* op = OpReceiver();
    // The opposing receiver is already on the ball, so its path no longer matters and the run goes
    // to the man instead.
    if (op && (op->GetStateId() == PS_TRAP || op->GetStateId() == PS_TURN_ON_WITH_BALL)) {
        m_vGoDest = CmdGetBallFlat(op->m_vPos);
        if (p.GetStateId() == PS_RUN_TO)
            ReceiveLinks::RedirectRun(p, m_vGoDest);
        return;
    }
    const bool defending = p.GetTeam() && p.GetTeam()->m_possessionState == -1;
    if (defending) {
        const M3DXVector3 kept = m_vGoDest;
        const int m = SampleOf(m_vGoDest);
        if (op && op->GetTeam() != p.GetTeam() && op->GetCommandId() == PC_GET_BALL) {
            const auto* opCmd = static_cast<const CPlayerCmd_GetBall*>(op->GetPlayerCommand(PC_GET_BALL));
            const int o = SampleOf(opCmd->GetGoDest());
            const int prev = m_pBall->m_iPrevFrame;
            // The opponent would meet the ball first, at a sample not yet behind it, so the
            // meeting point moves one sample ahead of his. With the ball at 20, his point at 30
            // and this player's at 40, the look-ahead is 9, which is sample 29.
            if (o < m && o >= prev) {
                if (o == prev) {
                    m_vGoDest = opCmd->GetGoDest();
                } else {
                    m_pBall->GetFutureFramePos(o - m_pBall->GetCurFrame() - 1, &m_vGoDest);
                    m_vGoDest = CmdGetBallFlat(m_vGoDest);
                }
            }
        }
        // On a long ball a shift of 4999 or less is dropped, so that small changes in the
        // opponent's plan do not make him swerve.
        if (IsLongBall(bs) && (m_vGoDest - kept).Length() <= 4999)
            m_vGoDest = kept;
    }
    if (m_BallTrack.m_iType == 0 || m_BallTrack.m_iType == 1) {
        CaliberateGoDestination();
        EarlyIntercept(op, bs);
        if (p.GetStateId() == PS_RUN_TO) {
            ReceiveLinks::RedirectRun(p, m_vGoDest);
            // Automatic turning is off for one case: a walk to any ball other than a through pass.
            // The other runs have it on.
            ReceiveLinks::EnableAutoTurn(p, !(m_iRunStyle == RG::kWalk && bs != FBS_THROUGHPASS));
        }
    }
}

// A computer side goes for the ball early when the opposing receiver can reach a ground pass before it
// comes to this player: he heads for his own first reachable sample, and starts running there when he
// stands.
void CPlayerCmd_GetBall::EarlyIntercept(const CPlayer* op, int bs) {
    CPlayer& p = *m_pPlayer;
    if (!op || !m_pBall || InputCount(p.GetTeam()) > 0)
        return;
    switch (bs) {
    case FBS_SHOOT:
    case FBS_LOBSHOOT:
    case FBS_LONGPASS:
    case FBS_THROUGHPASS:
    case FBS_LONGTHROUGHPASS:
    case FBS_CROSS: return;
    default: break;
    }
    int opFirst = 0, opLast = 0, first = 0, last = 0;
    M3DXVector3 firstPoint{0, 0, 0};
    op->GetBallFrames(&opFirst, &opLast, nullptr, nullptr);
    p.GetBallFrames(&first, &last, &firstPoint, nullptr);
    const M3DXVector3& v = m_pBall->m_vSpeed;
    const int speed = CVectorHelper::Distance(v.x, v.z);
    // Roughly the samples the ball needs to reach him; a ball that stands still counts as 1. At
    // 9000 away and a speed of 300 this is 30, so an opponent able to touch it from sample 25
    // sends him early, while one from 30 does not.
    const int t = speed > 0 ? p.m_nDistToBall / speed : 1;
    if (opFirst >= t || m_BallTrack.m_iType != 0)
        return;
    m_vGoDest = firstPoint;
    // A run already under way needs no new order, because Reanalyse redirects it to m_vGoDest
    // right after this call.
    if (p.GetStateId() == PS_WAIT)
        StartRun(0, 1, 1, m_vGoDest);
}

void CPlayerCmd_GetBall::UpdateCommand() {
    if (!m_pBall || m_iStep == kDone)
        return;
    CPlayer& p = *m_pPlayer;
    UpdateHumanRunOn();
    // The player now has another command, so nothing more may be ordered from this one.
    if (TakeOverControl())
        return;
    if (PersonOwnsTheBall()) {
        PersonTakesTheBall();
        return;
    }
    // The gauge is read before Reanalyse, because GetBallTrack uses the flag to choose between the
    // 3800 and 3000 descents.
    m_bGaugeKick = 0;
    if (IsLongBall(m_pBall->GetBallState()) && p.GetInput() && ReceiveLinks::GaugeHoldsKick(p.GetInput()))
        m_bGaugeKick = 1;
    if (m_iStep != kStart) {
        CPlayer* op = OpReceiver();
        // This is noted before Reanalyse. If the opponent is on the ball, the run has just been
        // redirected to him, and the step below must not replace it.
        const bool opAtBall = op && (op->GetStateId() == PS_TRAP || op->GetStateId() == PS_TURN_ON_WITH_BALL);
        Reanalyse();
        if (opAtBall && p.GetStateId() == PS_RUN_TO)
            return;
    }
    switch (m_iStep) {
    case kStart: StepStart(); break;
    case kRunGround: StepRunGround(); break;
    case kRunLofted: StepRunLofted(); break;
    case kRunOther: StepRunOther(); break;
    case kTurnBeforeRun:
        if (HeldOrOut()) {
            End();
        } else if (p.IsStateFinished()) {
            RunByTrackType();
        }
        break;
    case kTurnAfterRun:
        if (HeldOrOut())
            End();
        else if (p.IsStateFinished())
            RunOnBallLine();
        break;
    case kOnBallLine:
        if (HeldOrOut()) {
            End();
        } else if (p.IsStateFinished()) {
            // The meeting point of a ground pass has moved more than 600 from where he waits, so
            // he walks across to it. The step stays kOnBallLine, and the normal check resumes when
            // he is near enough.
            if ((p.m_vPos - m_vGoDest).Length() > 600 && m_pBall->GetBallState() == FBS_PASS) {
                if (p.GetStateId() == PS_WAIT)
                    StartRun(1, p.GetWalkSpeed(), 0, m_vGoDest);
            } else {
                UpdateOnBallLine();
            }
        }
        break;
    case kTraceBall:
        if (HeldOrOut())
            End();
        else if (p.IsStateFinished() && p.GetStateId() == PS_RUN_TO)
            End();
        break;
    case kToOwnBall:
        // The ball he ran to is no longer his.
        if (p.GetBallOwner() != &p)
            End();
        break;
    default: break;
    }
}

void CPlayerCmd_GetBall::StepStart() {
    CPlayer& p = *m_pPlayer;
    if (HeldOrOut()) {
        End();
        return;
    }
    const int id = p.GetStateId();
    CPlayerState* st = p.GetCurrentState();
    const bool moving = id == PS_RUN_ON || id == PS_RUN_TO || id == PS_RUN_TO_WITH_BALL || id == PS_TURN_ON;
    // Movement left from the previous command is cut off, so that the new run starts from a stand.
    // A turn already heading for the ball is spared, since it is wanted anyway.
    if (moving && st && !st->IsComplete() &&
        !(id == PS_TURN_ON && ReceiveLinks::TurnTarget(p) == (p.m_nDirToBall & 15))) {
        st->SetComplete(true);
        if (id == PS_TURN_ON) {
            // A cut turn leaves him at the angle he has reached; without this his direction would
            // not match the part of the turn already played.
            p.m_nDir = static_cast<int16_t>(ReceiveLinks::TurnCurrentDir(p));
            p.m_nFacing = static_cast<uint16_t>(ReceiveLinks::TurnCurrentDegree(p));
        }
        p.m_nSpeed = 0;
        p.m_vVelocity = M3DXVector3(0, 0, 0);
    }
    // States that cannot be cut, such as a touch, play to their end. The step remains kStart, so
    // this is tried again on the next tick.
    if (!p.IsStateFinished())
        return;
    GetBallTrack(&m_BallTrack);
    GetFavoriteDestinationAndRunStyle();
    const bool defending = p.GetTeam() && p.GetTeam()->m_possessionState == -1;
    const CPlayer* op = OpReceiver();
    if (defending && op && op->GetTeam() != p.GetTeam() && op->GetCommandId() == PC_GET_BALL) {
        const M3DXVector3 opDest = ReceiveLinks::RunDestination(*op);
        const int s = SampleOf(opDest);
        if (s > 0 && s < SampleOf(m_vGoDest) - m_pBall->GetCurFrame())
            m_vGoDest = opDest;
    }
}

void CPlayerCmd_GetBall::GetFavoriteDestinationAndRunStyle() {
    int style = 0, n = 0;
    if (m_BallTrack.m_iType == 0) {
        FindBallTrack0Dest(&style, &n);
        DoRunAction_ShortPass(m_iRunStyle, n);
    } else if (m_BallTrack.m_iType == 1) {
        FindBallTrack1Dest(&style, &n);
        DoRunAction_LongPass(m_iRunStyle, n);
    } else {
        // Type 2 has no line or timing, so he goes to the ball's destination and turns towards the
        // ball before running.
        m_vGoDest = m_BallTrack.m_vShadow;
        m_iRunStyle = RG::kUnreachable;
        CaliberateGoDestination();
        TurnToBall_BeforeRun();
    }
}

void CPlayerCmd_GetBall::StepRunGround() {
    CPlayer& p = *m_pPlayer;
    if (StopCommandWhenBallOutOfBound()) {
        End();
        return;
    }
    // This comes before the finished test, because a captured ball must be able to cut a run that
    // is still going.
    if (EndWhenBallCaptured())
        return;
    if (!p.IsStateFinished())
        return;
    const int id = p.GetStateId();
    // Once the run is over he turns to the ball, or goes straight on to its line after a through
    // pass with style 0 or 1. A finished turn leaves the step as it is, and any other finished
    // state ends the command.
    if (id == PS_RUN_TO) {
        if (m_pBall->GetBallState() == FBS_THROUGHPASS && (m_iRunStyle == 0 || m_iRunStyle == 1))
            RunOnBallLine();
        else
            TurnToBall_AfterRun();
    } else if (id != PS_TURN_ON) {
        End();
    }
}

void CPlayerCmd_GetBall::StepRunLofted() {
    CPlayer& p = *m_pPlayer;
    // Early arrival on a cross: stand and wait for it.
    const M3DXVector3 v = m_vGoDest - p.m_vPos;
    const int toPoint = CVectorHelper::DegreeFromCoordinate(v.x, v.z);
    const int c = CVectorHelper::DegreeDiffAbsIn(8192, toPoint, p.m_nAngleToBall) ? 0 : 3;
    const int t = v.Length() / (p.GetFastSpeed() > 0 ? p.GetFastSpeed() : 1);
    const int n = SampleOf(m_vGoDest) - m_pBall->GetCurFrame();
    const TeamShareStatus* s = p.m_pShareStatus;
    const bool passer = s && s->lastPasser == &p;
    // He waits if he could be there more than 7 samples early, or 10 when the ball lies well off
    // the direction of his point. At 6000 away and speed 300, t is 20; with n at 30, 20 < 23 makes
    // him wait, but with c at 3, 20 < 20 fails and he goes. The last passer is not held back.
    if (t < n - 7 - c && !passer && m_pBall->GetBallState() == FBS_CROSS) {
        if (p.GetStateId() == PS_RUN_TO || p.GetStateId() == PS_RUN_ON) {
            p.GetCurrentState()->SetComplete(true);
            p.SetState(PS_WAIT, nullptr);
        }
        m_bEarlyWait = 1;
        return;
    }
    if (m_bEarlyWait) {
        // Time to go: the run he stopped for the early arrival starts again, timed to the ball.
        m_bEarlyWait = 0;
        // The restart is needed because StepRunGround would take a finished wait for the end of
        // the reception and end the command. The budget n is passed on, so a fast run is timed to
        // the samples left.
        if (p.GetStateId() == PS_WAIT && !HeldOrOut()) {
            DoRunAction_LongPass(m_iRunStyle, n);
            return;
        }
    }
    StepRunGround();
}

void CPlayerCmd_GetBall::StepRunOther() {
    CPlayer& p = *m_pPlayer;
    // He has reached the destination, so the command ends and he is put into a wait. Until then,
    // the thing that stops him is someone else taking the ball.
    if (p.GetStateId() == PS_RUN_TO && p.IsStateFinished()) {
        End();
        p.SetState(PS_WAIT, nullptr);
        return;
    }
    EndWhenBallCaptured();
}

// Someone holds the ball: ends the command when the player's state has finished, or cutting the run
// while he runs to his point, and returns true (the step stops there); false while the ball is free.
bool CPlayerCmd_GetBall::EndWhenBallCaptured() {
    if (!m_pBall->GetCapture())
        return false;
    CPlayer& p = *m_pPlayer;
    if (p.IsStateFinished()) {
        End();
    } else if (p.GetStateId() == PS_RUN_TO) {
        p.GetCurrentState()->SetComplete(true);
        End();
    }
    // True is returned even when another unfinished state is still playing. The command is not
    // ended then, and the test is made again on the next tick.
    return true;
}
