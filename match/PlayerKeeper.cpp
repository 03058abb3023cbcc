// The goalkeeper's questions to his player object: where he guards, whether he covers his goal, whether a
// human sends him out, and where his hands are in a save clip. Read by the keeper's commands and states.
#include "match/Player.h"

#include "match/AIData.h"
#include "match/Ball.h"
#include "match/DefencePools.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/KeyBits.h"
#include "match/KeyFrameInfo.h"
#include "match/MatchServices.h"
#include "match/PlayerIds.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/Random.h"

#include "engine/math/VectorHelper.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int kKeeperGoalLine = 135168;
constexpr int kKeeperPost = 10240;
// How far off his line he guards: an eighth of the ball's distance to the goal, 0.5 m to 2 m.
constexpr int kNearest = 1280;
constexpr int kFarthest = 5120;
// Calls for which the rush key must stay down are counted against this in IsGKNeedRushOut.
constexpr int kRushKeyTicks = 9;
// The sector from the ball towards the keeper in which a team-mate covers the ball (about 50 degrees
// each side), and the keeper's own 30 degrees either side of his line to the ball.
constexpr int kCoverHalfWidth = 9102;
constexpr int kOneOnOneHalfWidth = 5461;
// The commentator's warning of an attacker through on the keeper.
constexpr int kStreamOneOnOne = 4872;
// After a "stay" the next rush draw waits this many ticks.
constexpr int kRushDrawWait = 20;
// The keeper's rush-out skill: working byte 21.
constexpr int kRushSkillByte = 21;
// The holder's test leaves the question open with the keeper this near the ball (16 and 32 steps of
// 256), the second only while the holder is not deep in the box.
constexpr int kRushNearBall = 16 * 256;
constexpr int kRushNearDeepBall = 32 * 256;
// ai.bin: the best shooting area (depth, width), widened for the keeper's reading.
constexpr int kBestShootArea = 516;
// Integer arithmetic gives 64, which is added to the width of the area and not to its depth.
constexpr int kBestShootWiden = 8192 / 256 * 2;
constexpr int kBoxFrontX = 92160;
constexpr int kBoxHalfZ = 50432;
} // namespace

namespace {
// The guard frame: his goal at +x (x negated for a side attacking +x), z unchanged.
int Mirror(const CPlayer& p, int x) { return p.AttackDirection() ? -x : x; }
// Applying this twice gives the original point, so the same function leads into the guard frame
// and back out. It is a reflection, not a rotation: z keeps its sign.
M3DXVector3 Mirror(const CPlayer& p, const M3DXVector3& v) { return M3DXVector3(Mirror(p, v.x), v.y, v.z); }

// The usual guard spot lies 3584 in front of the goal line; the deep one below lies 2048 in front
// of it.
constexpr int kGuardX = 131584;
constexpr int kGuardDeepX = 133120;
constexpr int kKeeperDeepBallX = 120064;
constexpr int kMaxAdvance = 15104;
// The advance off the guard spot grows one for one as the threat falls below this x, up to
// kMaxAdvance, which is reached at x = -7424.
constexpr int kAdvanceFrom = 7680;
constexpr int kHighDestY = 2000;
constexpr int kHighDestX = 13824;
// The cone's tip lies 6144 behind the goal line. Adding the edge offsets gives (120064, 22784),
// the point one side of the cone passes through; the other side is its mirror image.
constexpr int kConeApexX = 141312;
constexpr int kConeEdgeX = -21248;
constexpr int kConeEdgeZ = 22784;
constexpr int kConeForcedDestX = 6360;
// This keeps him 3000 inside each post; the path limit below leaves 1200.
constexpr int kGuardHalfWidth = 7240;
constexpr int kPathGuardHalfWidth = 9040;
constexpr int kBoxFront = 92160;
constexpr int kKeeperBoxHalfWidth = 50432;
constexpr int kFocusX = 67584;

// The 16-bit angle between the two posts of the keeper's goal seen from p (mirrored frame).
int PostsView(const M3DXVector3& p) {
    // Example: from 10240 straight in front of the goal's centre, each post is 45 degrees off, so
    // the view is 90 degrees, or 16384. The signed difference handles the wrap at 65536.
    const int a = CVectorHelper::DegreeFromCoordinate(kKeeperGoalLine - p.x, -kKeeperPost - p.z);
    const int b = CVectorHelper::DegreeFromCoordinate(kKeeperGoalLine - p.x, kKeeperPost - p.z);
    return std::abs(CVectorHelper::DegreeDiff(a, b));
}
} // namespace

// The threshold is half of the goal line's 135168, so this holds once the ball is nearer his goal
// line than the halfway line.
bool CPlayer::IsGKNeedFocus() const { return Mirror(*this, BallPosition().x) > kFocusX; }

// True when the ball is level with him or nearer his goal line than he is, meaning it has got past
// him.
bool CPlayer::IsGKBehindBall() const { return Mirror(*this, m_vPos.x) <= Mirror(*this, BallPosition().x); }

// Works in the guard frame: picks the point B to guard against, places him between B and the goal
// or on the guard line, corrects that for a ball past him or a long ball, and mirrors the result
// back to the pitch. Outside MS_PLAY he simply gets the base spot.
M3DXVector3 CPlayer::GetGKNeedPosition() {
    m_bGuardMoveFlag = 0;
    const CFootBall* ball = GetBall();
    if (!ball)
        return M3DXVector3(Mirror(*this, kGuardX), 0, 0);
    M3DXVector3 dest{0, 0, 0};
    int destFrame = 0;
    ball->GetBallCurrentDest(&dest, &destFrame);
    const M3DXVector3 ballM = Mirror(*this, ball->GetPosition());
    const M3DXVector3 destM = Mirror(*this, dest);
    const CPlayer* holder = GetBallOwner();
    // With a holder the ball's current destination is the point of reference, otherwise its
    // present position. A threat found in the middle below replaces either one.
    M3DXVector3 B = holder ? destM : ballM;
    const CTeam* opp = GetOpTeam();
    if (MatchState() == MS_PLAY && opp) {
        const M3DXVector3 world = ball->GetPosition();
        if (opp->InFieldArea(opp->PosToGrid(world.x), opp->PosToGrid(world.z)) == FIELD_AREA_ATTACK_WING) {
            // The attacker in the middle with the widest view of the goal: the cross will look for him.
            // One his side leaves unmarked comes first; a marked one only while nobody is free.
            const CMarkPool* marks = m_pTeam ? m_pTeam->GetMarkPool() : nullptr;
            int best = -1;
            bool free = false;
            // Slot 0 is the goalkeeper's, so the search for a threat starts at 1.
            for (int s = 1; s < CTeam::kPlayers; ++s) {
                const CPlayer* q = opp->GetPlayer(s);
                if (q->GetControl() == kControlOff || opp->InFieldArea(q) != FIELD_AREA_ATTACK_CENTRE)
                    continue;
                const bool unmarked = !marks || marks->ChechEnemyInMark(s) == -1;
                if (free && !unmarked)
                    continue;
                const M3DXVector3 at = Mirror(*this, q->m_vPos);
                const int view = PostsView(at);
                // The first unmarked man replaces a marked one even with a narrower view. Example:
                // a marked view of 9000 yields to an unmarked 4000, after which a marked 12000 is
                // skipped and an unmarked 5000 wins.
                if (view > best || (unmarked && !free)) {
                    best = view;
                    B = at;
                    free = unmarked;
                }
            }
        }
    }
    const M3DXVector3 G(std::abs(B.x) > kKeeperDeepBallX ? kGuardDeepX : kGuardX, 0, 0);
    M3DXVector3 r = G;
    int d = 0;
    if (MatchState() == MS_PLAY) {
        // With B.x at 0 he comes 7680 off the spot. At -20000 the 27680 is cut to 15104, and at
        // 50000 he stays on it.
        d = std::min(kMaxAdvance, std::max(0, kAdvanceFrom - B.x));
        // A ball on its way to a high point on his side of the pitch cancels the advance, since it
        // could drop behind him.
        if (destM.y > kHighDestY && destM.x > kHighDestX)
            d = 0;
        const int state = ball->GetBallState();
        // During a shot his present x is kept, so he moves sideways rather than forwards or back.
        r.x = state == FBS_SHOOT || state == FBS_LOBSHOOT ? Mirror(*this, m_vPos.x) : G.x - d;
        const int g = CVectorHelper::DegreeFromCoordinate(B.x - kConeApexX, B.z);
        const int e = CVectorHelper::DegreeFromCoordinate(kConeEdgeX, kConeEdgeZ);
        // 98303 - e is e reflected about the middle of the cone, so one edge angle serves both
        // sides. A destination at or beyond 6360 from his goal's side uses the cone method
        // whatever the angle.
        if ((e < g && g < 98303 - e) || destM.x <= kConeForcedDestX) {
            const int bx = (B.x - kConeApexX) >> 8;
            const int64_t len = CVectorHelper::Distance(B.x - kConeApexX, B.z);
            // Similar triangles find where the line from the tip to B crosses his x. For B at
            // (100352, 20480) and r.x at 131584, bx is -160 and the other factor -38, so he stands
            // at about z = 20480 * 38 / 160 = 4864. A bx of 0 yields the tip itself, which the cap
            // on x below brings back to G.x.
            const int64_t along = bx != 0 ? std::abs(len * ((r.x - kConeApexX) >> 8) / bx) : 0;
            const M3DXVector3 v = CVectorHelper::Vec3FromDegreeAndLen(static_cast<int>(along), g);
            r = M3DXVector3(kConeApexX + v.x, 0, v.z);
        } else {
            r.x = G.x;
            d = 0;
            // Outside the cone he holds the guard line and shifts towards a post only for a wide
            // destination. Its width decides whether he shifts, and the ball's present side
            // decides which way.
            if (std::abs(destM.z) > kGuardHalfWidth)
                r.z = ballM.z > 0 ? kGuardHalfWidth : -kGuardHalfWidth;
        }
        // With the ball past him the line from the tip no longer helps, so he drops to the base
        // depth level with the ball's destination.
        if (IsGKBehindBall()) {
            r = M3DXVector3(G.x, 0, destM.z);
            if (!IsBlockDoor(nullptr, nullptr))
                r.z = std::clamp(r.z, -kGuardHalfWidth, kGuardHalfWidth);
        }
        GuardAgainstLongBall(r, B, destM, destFrame);
        // Applied after the long-ball correction, which may have replaced r. He is kept from going
        // deeper than the base spot and, while B is outside the box, from standing further out
        // than the advance d.
        r.x = std::min(r.x, G.x);
        if (B.x < kBoxFront)
            r.x = std::max(r.x, G.x - d);
    }
    return M3DXVector3(Mirror(*this, r.x), 0, r.z);
}

// Corrects r in place, in the guard frame, while the team's possession state is -1. It needs a
// path of at least two frames.
void CPlayer::GuardAgainstLongBall(M3DXVector3& r, const M3DXVector3& B, const M3DXVector3& destM, int destFrame) const {
    const CFootBall* ball = GetBall();
    if (!m_pTeam || m_pTeam->m_possessionState != -1 || ball->GetFrameCount() < 2)
        return;
    const int cur = ball->GetCurFrame();
    // In the path's first frames a correction is made only if he already covers the goal; this
    // also means the sideways limit at the end applies only to a keeper who does.
    if (!IsBlockDoor(nullptr, nullptr) && cur <= 4)
        return;
    const int state = ball->GetBallState();
    M3DXVector3 start = Mirror(*this, ball->GetFrame(0));
    M3DXVector3 end = state == FBS_CROSS ? Mirror(*this, ball->m_vTarget) : destM;
    start.y = end.y = 0;
    if (state == FBS_LONGPASS && destM.x > 120063 && std::abs(destM.z) < 22784) {
        const M3DXVector3 me = Mirror(*this, m_vPos);
        const M3DXVector3 shadow = CVectorHelper::CalculateShadowPoint(&start, &end, &me);
        const int refFrame = ball->GetTargetPointFrame();
        const M3DXVector3 ref = Mirror(*this, ball->m_vTarget);
        // Three cases: a path that ends before its target frame sends him to the end; a target
        // still to come sends him to the target; once that has passed he takes the nearest point
        // on the path, provided it lies between B and the end, or else the end.
        if (destFrame < refFrame)
            r = end;
        else if (cur < refFrame)
            r = M3DXVector3(ref.x, 0, ref.z);
        else
            r = CVectorHelper::IsPointBetweenTwoPoints(&shadow, &B, &end) ? shadow : end;
        r.y = 0;
    }
    if (cur <= 4)
        r.z = std::clamp(r.z, -kPathGuardHalfWidth, kPathGuardHalfWidth);
}

// Tells whether he stands inside the angle the two posts make as seen from the ball. The optional
// outputs receive that angle's limits, but they stay untouched when he is nearer the halfway line
// than the ball and the method leaves early.
bool CPlayer::IsBlockDoor(int* lo, int* hi) const {
    const M3DXVector3 ball = BallPosition();
    if (std::abs(m_vPos.x) < std::abs(ball.x))
        return false;
    const int own = AttackDirection() ? -kKeeperGoalLine : kKeeperGoalLine;
    const int a = CVectorHelper::DegreeFromCoordinate(own - ball.x, -kKeeperPost - ball.z);
    const int b = CVectorHelper::DegreeFromCoordinate(own - ball.x, kKeeperPost - ball.z);
    // The signed difference puts the limits in turning order, which matters when the angle crosses
    // the wrap at 65536.
    const int low = CVectorHelper::DegreeDiff(a, b) >= 0 ? a : b;
    const int high = low == a ? b : a;
    if (lo)
        *lo = low;
    if (hi)
        *hi = high;
    // Half a turn reverses his angle to the ball into the ball's angle to him: 50000 becomes
    // 82768, masked to 17232.
    const int toHim = (m_nAngleToBall + 32768) & 0xFFFF;
    return CVectorHelper::DegreeBetween(toHim, low, high, false);
}

// Lets a rush already under way survive a few negative answers. A hold of 3 gives true twice,
// counting down to 1, and the next call clears it and returns false.
bool CPlayer::noRush() {
    if (m_nCommand == PC_GK_RUSH_OUT && m_nRushHold >= 2) {
        --m_nRushHold;
        return true;
    }
    m_nRushHold = 0;
    m_nRushWait = kRushDrawWait;
    return false;
}

// The result is the threshold a random draw must beat in checkRush, so a lower value means more
// rushing. Skill below 60 gives 50, 80 gives 50 - 1000 / 39 = 25, and 99 gives 0. Without an
// ability record the skill counts as 0.
int CPlayer::RushChance() const {
    const uint8_t* skill = m_pTeam ? m_pTeam->GetWorkingAbility(m_pTeam->GetSlotMember(m_nSlot)) : nullptr;
    const int s = skill ? skill[kRushSkillByte] : 0;
    return s < 60 ? 50 : 50 - (50 * s - 3000) / 39;
}

bool CPlayer::checkRush() {
    // A rush already begun is confirmed without another draw, so he does not change his mind
    // halfway.
    if (m_nCommand == PC_GK_RUSH_OUT)
        return true;
    const int c = RushChance();
    const int r = Math::Random(100);
    if (m_nRushWait >= 0 && GetBallOwner()) {
        --m_nRushWait;
        return false;
    }
    if (r > c) {
        // The target is fixed on the ground where the ball is at the moment of the decision.
        m_vRushTarget = BallPosition();
        m_vRushTarget.y = 0;
        m_nRushWait = -1;
        return true;
    }
    if (m_nRushWait >= 0)
        --m_nRushWait;
    else
        m_nRushWait = c / 20;
    return false;
}

bool CPlayer::KeeperRushesAtHolder(const CPlayer& holder) const {
    // One pass over the keeper himself: the ball in front of him, or the ball at his feet, leaves the
    // question open; otherwise he goes.
    const int d = m_pTeam ? m_pTeam->ConvertDir(m_nDirToBall) : m_nDirToBall;
    // False here does not mean stay: IsGKNeedRushOut goes on to its later tests, whereas true
    // sends him at once.
    if (d >= 2 && d <= 6)
        return false;
    if (m_nDistToBall < kRushNearBall)
        return false;
    if (m_nDistToBall < kRushNearDeepBall && std::abs(holder.m_vPos.x) <= 120063)
        return false;
    return true;
}

// Finds the team-mate dealing with the ball, or null. For a loose ball it is the man chosen to go
// for it; with a human on the team, the nearest one inside the sector; for a computer team, the
// presser.
CPlayer* CPlayer::GetCareAboutPlayer() const {
    if (!m_pTeam)
        return nullptr;
    const CPlayer* holder = GetBallOwner();
    if (!holder) {
        const CGoForBallPool* chase = m_pTeam->GetGoForBallPool();
        const int id = chase ? chase->GetPlayerID() : -1;
        // The pool can answer with a negative id for nobody, so the range is checked before the
        // array is indexed.
        return id >= 0 && id < CTeam::kPlayers ? &m_pTeam->m_players[id] : nullptr;
    }
    // The sector from the ball towards the keeper, as far as he stands from it.
    const int toKeeper = (m_nAngleToBall + 0x8000) & 0xFFFF;
    if (m_pTeam->GetMyTeamInputCount() >= 1) {
        CPlayer* best = nullptr;
        // Starting from the keeper's own distance means a team-mate counts only if his measured
        // distance is smaller.
        int nearest = m_nDistToBall;
        for (int s = 1; s < CTeam::kPlayers; ++s) {
            CPlayer& q = m_pTeam->m_players[s];
            int d = 0;
            if (q.GetControl() != kControlOff &&
                m_pTeam->IsPlayerInSector(toKeeper, kCoverHalfWidth, m_nDistToBall, &q, nullptr, &d, 1, nullptr) &&
                d < nearest) {
                nearest = d;
                best = &q;
            }
        }
        return best;
    }
    const CPressPool* press = m_pTeam->GetPressPool();
    // The assisting player is asked for only when there is no presser, and whichever is taken must
    // also stand inside the sector.
    int id = press ? press->GetPressPlayerID() : -1;
    if (id < 0 && press)
        id = press->GetAsistPlayerID();
    if (id < 0 || id >= CTeam::kPlayers)
        return nullptr;
    CPlayer& q = m_pTeam->m_players[id];
    return m_pTeam->IsPlayerInSector(toKeeper, kCoverHalfWidth, m_nDistToBall, &q, nullptr, nullptr, 1, nullptr) ? &q
                                                                                                                 : nullptr;
}

// Looks along the keeper's own line to the ball, no further than the ball itself, with the sector
// centred on his position.
bool CPlayer::IsTeamMateInLineToBall() const {
    if (!m_pTeam)
        return false;
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        const CPlayer& q = m_pTeam->m_players[s];
        if (q.GetControl() != kControlOff &&
            m_pTeam->IsPlayerInSector(m_nAngleToBall & 0xFFFF, kOneOnOneHalfWidth, m_nDistToBall, &q, nullptr, nullptr,
                                      0, &m_vPos))
            return true;
    }
    return false;
}

bool CPlayer::IsGKDefReceverOn1() const {
    return !GetBallOwner() && GetOpTeamReceiver() && IsTeamMateInLineToBall();
}

bool CPlayer::IsGKDef1On1() {
    const CPlayer* holder = GetBallOwner();
    if (!holder || !m_pTeam || holder->GetTeam() == m_pTeam) {
        m_bOneOnOneWarned = 0;
        return false;
    }
    if (GetAIType() != 0 || !GetCareAboutPlayer())
        return true;
    const bool result = IsTeamMateInLineToBall();
    if (result && !m_bOneOnOneWarned && holder->IsInForbiddenZone(0))
        if (IMatchSound* sound = GetSound())
            sound->PlayStream(kStreamOneOnOne);
    // Keeping the last result makes the commentary play on the change to true and not again on
    // each tick it lasts. Losing the opposing holder clears the flag as well.
    m_bOneOnOneWarned = result ? 1 : 0;
    return result;
}

// Returns 0 to stay, 1 to come out and 2 when the human's key sends him. Negative answers pass
// through noRush, so a running rush can still report 1 until its hold is used up.
int CPlayer::IsGKNeedRushOut() {
    const auto no = [this]() { return noRush() ? 1 : 0; };
    if (!m_pTeam || !m_pTeam->m_gkRushOut || MatchState() != MS_PLAY) {
        m_nRushKeyTicks = 0;
        return no();
    }
    const CFootBall* ball = GetBall();
    if (!ball)
        return no();
    const CPlayer* holder = GetBallOwner();
    const int state = ball->GetBallState();
    const bool shot = state == FBS_SHOOT || state == FBS_LOBSHOOT || state == 17;
    bool decided = false;
    if (m_pTeam->m_duelState == -1 && holder) {
        const CTeam* ht = holder->GetTeam();
        const int hd = ht ? ht->ConvertDir(holder->m_nDir) : holder->m_nDir;
        // In the team's converted directions, 1 to 7 of sixteen count as facing the goal. A holder
        // facing elsewhere is still considered if he is deep and within 4096 of the keeper.
        const bool facesGoal = hd >= 1 && hd <= 7;
        const bool atHim = std::abs(holder->m_vPos.x) > 103935 &&
                           CVectorHelper::Distance(holder->m_vPos.x - m_vPos.x, holder->m_vPos.z - m_vPos.z) <= 4096;
        if (!facesGoal && !atHim)
            return no();
        if (!holder->IsInForbiddenZone(0) || std::abs(holder->m_vPos.z) > 22784)
            return no();
        if (KeeperRushesAtHolder(*holder))
            return 1;
        decided = true;
    } else if (holder) {
        // From here on a holder can be present only with the duel state at -1.
        return no();
    }
    if (!decided && !holder && !shot) {
        // A ball on its way somewhere is judged by its target, not by where it is now. A pass or
        // through pass aimed more than 24576 from the keeper is left alone.
        M3DXVector3 ref = ball->GetPosition();
        const bool aimed = state == FBS_DRIBBLE || (state >= FBS_PASS && state <= FBS_CROSS) || state == FBS_REFLECT;
        if (aimed && !ball->IsBallArriveTarget())
            ref = M3DXVector3(ball->m_vTarget.x, 0, ball->m_vTarget.z);
        if (CVectorHelper::Distance(ref.x - m_vPos.x, ref.z - m_vPos.z) > 24576 &&
            (state == FBS_PASS || state == FBS_THROUGHPASS))
            return no();
    }
    // Everything below requires the guarding state; the direct rush at a holder above does not.
    if (m_nState != PS_GK_GUARD_MOVE)
        return no();
    if (RushKeyHeld()) {
        // The count rises by one for each call that gets here with the key down, so the eleventh
        // in a row returns 2. It is then pinned at 10 so that it cannot grow. Until then the
        // ordinary tests below still run.
        if (m_nRushKeyTicks > kRushKeyTicks) {
            m_nRushKeyTicks = kRushKeyTicks + 1;
            return 2;
        }
        ++m_nRushKeyTicks;
    } else {
        m_nRushKeyTicks = 0;
    }
    const M3DXVector3 bp = ball->GetPosition();
    // The ball must be in his quarter of the pitch and not yet over the goal line.
    if (!IsGKNeedFocus() || std::abs(bp.x) > kKeeperGoalLine)
        return no();
    if (shot)
        return 1;
    if (holder) {
        if (holder->GetTeam() == m_pTeam)
            return no();
        const CAIData* data = Device() ? &Device()->GetAIData() : nullptr;
        // Without device data both sizes are 0, leaving just the widening in the width.
        const int depth = data ? data->Value(kBestShootArea) : 0;
        const int width = data ? data->Value(kBestShootArea + 1) : 0;
        if (!holder->bInBestShootArea(depth, width + kBestShootWiden))
            return no();
    }
    int first = -1, last = -1;
    GetBallFrames(&first, &last, nullptr, nullptr);
    if (first >= 0) {
        // The largest integer stands for no team-mate reaching the ball, so the comparison below
        // then succeeds.
        int mates = INT32_MAX;
        for (int s = 1; s < CTeam::kPlayers; ++s) {
            const CPlayer* q = m_pTeam->GetPlayer(s);
            if (q->GetControl() == kControlOff)
                continue;
            int f = -1, l = -1;
            q->GetBallFrames(&f, &l, nullptr, nullptr);
            if (f >= 0)
                mates = std::min(mates, f);
        }
        const int dist = m_nDistToBall;
        // The head start he needs grows with distance: 1 frame below 16384, 5 above 49152. At
        // 30000 the shift gives 3, less 1 makes 2, so reaching the ball in frame 12 requires the
        // quickest team-mate to need at least 14.
        const int margin = dist < 16384 ? 1 : dist > 49152 ? 5 : (dist >> 13) - 1;
        if (first + margin <= mates)
            return 1;
    }
    const int speed = CVectorHelper::Distance(ball->m_vSpeed.x, ball->m_vSpeed.z);
    if (state == FBS_LONGPASS) {
        // A long pass that has come down is left if it runs faster than twice his fast speed, and
        // one still in the air is left if it is aimed outside the box.
        const bool arrived = ball->IsBallArriveTarget();
        if (arrived && speed > 2 * m_nFastSpeed)
            return no();
        if (!arrived && (std::abs(ball->m_vTarget.x) < kBoxFrontX || std::abs(ball->m_vTarget.z) > kBoxHalfZ))
            return no();
    }
    // The ball is nearer the goal line than he is. If it is loose and either close or central, the
    // draw decides; otherwise the tests go on.
    if (std::abs(bp.x) > std::abs(m_vPos.x)) {
        if (holder)
            return no();
        if (state != FBS_SHOOT && (m_nDistToBall < 16000 || std::abs(bp.z) < 22784))
            return checkRush() ? 1 : no();
    }
    // If he does not cover the goal, he does not leave it for a held or fast ball.
    if (!IsBlockDoor(nullptr, nullptr) && (holder || speed > 2 * m_nFastSpeed))
        return no();
    if (GetAIType() == 0 || !holder)
        return no();
    // Not when his shadow on the line from the ball to the holder falls beyond the holder.
    if (CVectorHelper::CalculateShadowPointSideInfo(bp, holder->m_vPos, m_vPos) > 0 ||
        CVectorHelper::Distance(bp.x - m_vPos.x, bp.z - m_vPos.z) > 29999 || std::abs(m_vPos.x) <= std::abs(bp.x))
        return no();
    return checkRush() ? 1 : no();
}

// Any human on the team can send him out, not just whoever holds the keeper's own input. Career
// modes switch this off.
bool CPlayer::RushKeyHeld() const {
    const CDevice* dev = Device();
    if (!m_pTeam || (dev && dev->GetCareerStatus() != 0))
        return false;
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        const CInput* in = m_pTeam->GetPlayer(s)->GetInput();
        if (in && in->IsKeyHold(KEY_FREE_OPPONENT_BALL))
            return true;
    }
    return false;
}

int CPlayer::GetGKSaveBehaviorFromAction(int action, signed char mirrored) const {
    // 150 is the default for outfield players, for clips missing from the table, and for entries
    // whose mirrored column repeats it: clip 92 gives 154 plain but 150 mirrored.
    if (m_nSlot != 0)
        return 150;
    struct Row {
        int action, mirrored, plain;
    };
    static constexpr Row kRows[] = {
        {90, 151, 152},  {91, 150, 153},  {92, 150, 154},  {93, 155, 156},  {94, 157, 158},  {95, 159, 160},
        {96, 150, 161},  {97, 150, 162},  {98, 150, 163},  {99, 150, 164},  {100, 150, 165}, {101, 150, 166},
        {102, 167, 168}, {103, 169, 170}, {104, 171, 172}, {105, 150, 173}, {119, 176, 177}, {120, 178, 179},
        {121, 180, 181}, {122, 182, 183}, {123, 184, 185},
    };
    for (const Row& r : kRows)
        if (r.action == action)
            return mirrored ? r.mirrored : r.plain;
    return 150;
}

bool CPlayer::GetGKHandPosByBehavior(M3DXVector3* out, PLAYER_BEHAVIOR b) const {
    const _PlayerKeyFrameInfo k = GetKeyFrameInfoOf(b);
    // A reach of 0 or less marks a clip without usable contact data.
    if (k.reach <= 0 || !out)
        return false;
    // The clip's contact lies `side` to the model's left (+x) and the rest of the reach ahead of it.
    const int side = k.side;
    // The reach is the long side of a right triangle. With a reach of 5000 and a side of 3000, the
    // hands are 4000 ahead. A side longer than the reach gives 0 instead of the root of a negative
    // number.
    const int64_t ahead2 = static_cast<int64_t>(k.reach) * k.reach - static_cast<int64_t>(side) * side;
    const int ahead = ahead2 > 0 ? static_cast<int>(std::sqrt(static_cast<double>(ahead2))) : 0;
    *out = M3DXVector3(-side, (k.minHeight + k.maxHeight) / 2, -ahead);
    return true;
}

M3DXVector3 CPlayer::GKHandPoint(PLAYER_BEHAVIOR b, int facing) const {
    M3DXVector3 body;
    // Without contact data his own position stands in for the hands.
    if (!GetGKHandPosByBehavior(&body, b))
        return m_vPos;
    // Facing a: ahead is (sin a, -cos a) and his right (cos a, sin a).
    const double a = (facing & 0xFFFF) * (6.283185307179586 / 65536.0);
    const double s = std::sin(a), c = std::cos(a);
    // Turns the body offset, where +x is his right and -z is ahead, into the pitch's axes. At a
    // quarter turn, 16384, an offset of (-3000, -4000) becomes about (4000, -3000).
    const int x = static_cast<int>(body.x * c - body.z * s);
    const int z = static_cast<int>(body.x * s + body.z * c);
    return M3DXVector3(m_vPos.x + x, m_vPos.y + body.y, m_vPos.z + z);
}

// --- the save finder ---

namespace {
constexpr int kSaveReach = 38400;
constexpr int kBodyLine = 2000;
constexpr int kWideFrame = 20;
constexpr int kLowCatchHeight = 1000;
// Angles in 65536ths of a turn: this and the next bound the sideways band from 45 to 135 degrees.
// The side limits after them are 60, 90 and 150 degrees.
constexpr int kAheadOrBehind = 8193;
constexpr int kBehindFrom = 24575;
constexpr int kSideFrom = 10921;
constexpr int kSideToCross = 16384;
constexpr int kSideTo = 27306;
constexpr int kCatchRange = 426;
} // namespace

// Predicts the ball at the clip's contact moment and tests whether the hands can be there. The
// caller must fill param->keyFrame first, including its behaviour. vContact is written just before
// the final test, so it is meaningful only when the result is true.
bool CPlayer::CheckGKHandCanCollideBallInFuture(_PlayerGetBallParam* param, int mode, int delay) {
    const CFootBall* ball = GetBall();
    if (!ball || !param)
        return false;
    const _PlayerKeyFrameInfo& k = param->keyFrame;
    const int K = k.keyFrame;
    const float t = GetAnimRealFrame(static_cast<PLAYER_ACTION>(k.action), K);
    const int cur = ball->GetCurFrame();
    const int count = ball->GetFrameCount();
    M3DXVector3 A;
    // The stored path does not reach the contact frame. The ball can then be predicted only if
    // someone holds it and there is no delay, by carrying it along with the holder: at 120 per
    // tick for 5 ticks it moves 600.
    if (K + cur >= count) {
        const CPlayer* holder = GetBallOwner();
        if (delay > 0 || count <= 0 || !holder)
            return false;
        const int n = static_cast<int>(t + static_cast<float>(delay));
        const M3DXVector3 hv = holder->GetVelocity();
        A = ball->GetPosition() + M3DXVector3(hv.x * n, hv.y * n, hv.z * n);
    } else {
        ball->GetFutureFramePos(t + static_cast<float>(delay), &A);
    }
    if (k.behavior == 154 && A.y > kLowCatchHeight)
        return false;
    if (ball->IsBallMoving()) {
        M3DXVector3 dest;
        int destFrame = 0;
        ball->GetBallCurrentDest(&dest, &destFrame);
        // The ball must not finish its path before the hands arrive. At frame 10, with 8 frames to
        // the contact, a path ending at 17 is refused and one ending at 18 passes.
        if (static_cast<float>(destFrame) < static_cast<float>(cur) + t)
            return false;
        if (delay > 0 && static_cast<float>(destFrame) < static_cast<float>(cur + delay) + t)
            return false;
    }
    if (A.y < k.minHeight || A.y > k.maxHeight)
        return false;
    const M3DXVector3 H = GKHandPoint(static_cast<PLAYER_BEHAVIOR>(k.behavior), m_nFacing);
    // Hands beyond the goal line would meet the ball too late to stop it.
    if (std::abs(H.x) > kKeeperGoalLine)
        return false;
    const int vx = A.x - H.x, vz = A.z - H.z;
    // With the ball exactly at the hands there is no direction to measure, so it counts as
    // straight ahead.
    const int a = vx == 0 && vz == 0
                      ? 0
                      : std::abs(CVectorHelper::DegreeDiff(m_nFacing, CVectorHelper::DegreeFromCoordinate(vx, vz)));
    // Mode 1 accepts a ball ahead of or behind the hands and refuses the sideways band. Mode 2
    // accepts just the side, and for a cross no further back than a right angle. Mode 0 leaves the
    // angle open.
    if (mode == 1 && a >= kAheadOrBehind && a <= kBehindFrom)
        return false;
    if (mode == 2) {
        const int to = ball->GetBallState() == FBS_CROSS ? kSideToCross : kSideTo;
        if (a <= kSideFrom || a > to)
            return false;
    }
    const int r = m_pTeam ? m_pTeam->getDifficultySetting(kCatchRange) : 0;
    const int l = CVectorHelper::Distance(vx, vz);
    // Behind him the hands reach as far as the save's side distance; elsewhere from that distance (signed:
    // a save whose contact lies on the other side has no least reach) to its greatest move.
    const int side = k.side;
    if (a > kBehindFrom) {
        if (l > std::abs(side) + r)
            return false;
    } else if (l < side - r || l > k.maxMove + r) {
        return false;
    }
    param->vContact = A - H;
    // The ball may lie below the middle height of the hands by no more than the tolerance. With a
    // middle of 1000 and a tolerance of 300, a ball at 800 passes and one at 600 fails.
    return A.y <= k.maxHeight + r && param->vContact.y >= -r;
}

// Finds the point where the ball's path passes the keeper, then tries save clips in order of
// preference until one can reach the ball. On success param holds that clip's key frame and
// contact; on failure it may be left with the last clip tried.
bool CPlayer::GetGKSaveBallAction(int, _PlayerGetBallParam* param, int delay, int wanted) {
    const CFootBall* ball = GetBall();
    if (!ball || !param || ball->GetFrameCount() < 2)
        return false;
    const M3DXVector3 bp = ball->GetPosition();
    if (CVectorHelper::Distance(bp.x - m_vPos.x, bp.z - m_vPos.z) > kSaveReach)
        return false;
    const int count = ball->GetFrameCount();
    const int cur = ball->GetCurFrame();
    M3DXVector3 first = ball->GetFrame(0), last = ball->GetFrame(count - 1), me = m_vPos;
    first.y = last.y = me.y = 0;
    // The path is treated as a straight ground line from first to last frame, and its nearest
    // point to him is sought. All heights are zeroed first so that they do not affect the nearest
    // point.
    const M3DXVector3 S = CVectorHelper::CalculateShadowPoint(&first, &last, &me);
    int f = ball->GetBallState() == FBS_CROSS ? ball->GetBallFrameByPositionShadowInCross(S.z)
                                              : ball->GetBallFrameByPositionShadow(S.x, S.z);
    M3DXVector3 dest;
    int destFrame = 0;
    ball->GetBallCurrentDest(&dest, &destFrame);
    // A passing point already behind the ball or after its destination is no use, so the frame
    // just before the destination is taken.
    if (f > destFrame || f < cur)
        f = destFrame - 1;
    const M3DXVector3 Q = ball->GetFrame(f);
    const int vx = Q.x - m_vPos.x, vz = Q.z - m_vPos.z;
    const M3DXVector3 u = CVectorHelper::Vec3FromDegreeAndLen(4096, m_nFacing);
    // The distance of Q from his facing line: the cross product with the unit facing.
    const int L = static_cast<int>(std::abs((static_cast<int64_t>(vx) * u.z - static_cast<int64_t>(vz) * u.x) / 4096));
    const int D = CVectorHelper::DegreeDiff(m_nFacing, CVectorHelper::DegreeFromCoordinate(vx, vz));
    // Late in the path a ball passing outside the posts rules out the table rows that do not
    // depend on wanted.
    const bool wide = cur > kWideFrame && std::abs(Q.z) > kKeeperPost;
    const auto attempt = [&](int b, int mode) {
        param->keyFrame = GetKeyFrameInfoOf(static_cast<PLAYER_BEHAVIOR>(b));
        // The behaviour number is set by hand because the collision test reads it, both for the
        // low-ball limit of 154 and for the hand point.
        param->keyFrame.behavior = b;
        return CheckGKHandCanCollideBallInFuture(param, mode, delay);
    };
    const CPlayer* holder = GetBallOwner();
    if (L < kBodyLine) {
        const int state = ball->GetBallState();
        const bool atFeet = state == FBS_DRIBBLE || ((state == FBS_REST || state == FBS_REFLECT) && holder);
        // Clip 154 is not tried for a ball at someone's feet, nor while a save is already running.
        if (!atFeet && m_nState != PS_GK_SAVE) {
            if (attempt(154, 0))
                return true;
            // The key frame compared here is still the one the failed attempt at 154 left in
            // param; the attempt in the same condition then overwrites it.
            if (f <= param->keyFrame.keyFrame && wanted >= 2 && attempt(D >= 0 ? 152 : 151, 0))
                return true;
        }
        if (wanted >= 2)
            for (int b : {165, 173, 166})
                if (attempt(b, 0))
                    return true;
        // This side follows the ball's present angle, not D, which is measured to the passing
        // point.
        if (attempt(CVectorHelper::DegreeDiff(m_nFacing, m_nAngleToBall) >= 0 ? 177 : 176, 0))
            return true;
        // A loose ball coming straight at him ends the search here; with a holder the side saves
        // are tried too.
        if (!holder)
            return false;
    }
    struct Try {
        int left, right;
        bool needsWanted; // else: only when not wide
        int mode;
    };
    // The order is the preference, since the first clip that reaches the ball wins. 151 and 152
    // accept any angle, while the rest demand a ball to the side.
    static constexpr Try kSides[] = {
        {151, 152, true, 0}, {159, 160, true, 2}, {180, 181, false, 2}, {157, 158, true, 2},
        {182, 183, false, 2}, {155, 156, true, 2}, {184, 185, false, 2},
    };
    for (const Try& t : kSides) {
        if ((t.needsWanted && wanted < 2) || (!t.needsWanted && wide))
            continue;
        // D chooses the column: zero or more takes the right-hand clip, below zero the left.
        if (attempt(D >= 0 ? t.right : t.left, t.mode))
            return true;
    }
    return false;
}
