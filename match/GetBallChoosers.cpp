// The receiving behaviour choosers: the behaviours each situation may use, in the order a footballer
// prefers them, each tried with the future contact test. Called by the get-ball action choice.
#include "match/GetBallChoosers.h"

#include "match/Ball.h"
#include "match/KeyFrameInfo.h"
#include "match/Player.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/TeamPools.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/VectorHelper.h"
#include "tuning/VarIds.h"
#include "tuning/VarsManager.h"

#include <initializer_list>

namespace {

// Picks the behaviour with which a footballer meets the ball. The choosers turn turn class, power,
// leg and ball position into behaviour numbers and pass them to Try, which loads the key frame
// into the shared param g and runs the contact test; the first hit ends the run through
// short-circuiting and stays in g. The order of the tries therefore decides the result, and after
// a false g->keyFrame holds whatever was loaded last, so callers must go by the return value.
// iTurnSteps and iAngleOffset in g are input and output at once: some choosers change them before
// a try, others after a hit. The placement choosers work out a single number and try just that.
int GetBallChoosersAbs(int v) { return v < 0 ? -v : v; }

// A tuning value; its default before the table exists.
int Tune(int id, int def) { return VarsManager::isInited() ? VarsManager::currentValue(id) : def; }

// Loads b's record and tests it after delay samples; with leg set only when the leg check allows b.
bool Try(CPlayer& p, _PlayerGetBallParam* g, int b, int delay = 0, bool leg = false) {
    // The leg check comes before the load, so a refused behaviour leaves the previous key frame in
    // g.
    if (leg && !p.CheckLegTypeToChangeBehavior(b))
        return false;
    // The test receives g and the delay but no behaviour number, so the record has to be in g
    // first.
    g->keyFrame = p.GetKeyFrameInfoOf(b);
    return p.CheckCanCollideBallInFutureEX(g, delay);
}
bool TryL(CPlayer& p, _PlayerGetBallParam* g, int b, int delay = 0) { return Try(p, g, b, delay, true); }

// a when the leg free for the action is the left one, else b.
int AB(const CPlayer& p, int a, int b) { return p.GetLegTypeToDoAction() == -1 ? a : b; }

// The mask keeps the direction within 16 sectors. Angles here run to 65536 for a full circle, so
// one sector is 4096 and a turn of two sectors is 8192.
int BodyDir(const CPlayer& p) { return p.m_nDir & 15; }
int DirToBall(const CPlayer& p) {
    const CFootBall* ball = p.GetBall();
    // Without a ball the body direction is returned, which makes N zero: the ball then counts as
    // straight ahead.
    if (!ball)
        return BodyDir(p);
    const M3DXVector3& b = ball->GetPosition();
    return CVectorHelper::DirFromCoordinate(b.x - p.m_vPos.x, b.z - p.m_vPos.z);
}
// d: the turn from the body direction to the wanted one; n: the size of the turn to the ball.
int D(const CPlayer& p, int dir) { return CVectorHelper::DirDiff(BodyDir(p), dir & 15); }
int N(const CPlayer& p) { return GetBallChoosersAbs(CVectorHelper::DirDiff(BodyDir(p), DirToBall(p))); }

// A loose ball has a null owner, which never equals p, so the answer is false.
bool OwnsBall(const CPlayer& p) { return p.GetBallOwner() == &p; }

// The receiver block: he does not own the ball, the ball flies at him while he faces it, and he is his
// team's receiver.
bool ReceiverBlock(const CPlayer& p) {
    return !OwnsBall(p) && p.IsBallFlyToPlayerAndPlayerFaceBall() && p.IsBallReceiver();
}

// Inside the receiver block: a human sprinting through may let the ball run across him (no behaviour
// is chosen, the flag says whether it is arriving). False when no let-pass applies.
bool LetPass(CPlayer& p, signed char* letPass, int dir) {
    // A null letPass switches the let-pass off altogether.
    if (!letPass || !p.IsCanTurnLetBallPass(0, CVectorHelper::DegreeFromDir(dir & 15)))
        return false;
    // The flag is written only when the ball is arriving; otherwise it keeps the caller's value,
    // though the function returns true in both cases.
    if (p.IsBallArrivingAtPlayer())
        *letPass = 1;
    return true;
}

// The receiver block's tries: the let-pass, then each behaviour in turn (with the leg check when legs).
bool ReceiverTries(CPlayer& p, _PlayerGetBallParam* g, int dir, int delay, signed char* letPass, bool legs,
                   std::initializer_list<int> tries) {
    // This true comes before any try, so g->keyFrame is still what the caller had in it.
    if (LetPass(p, letPass, dir))
        return true;
    for (int b : tries)
        if (Try(p, g, b, delay, legs))
            return true;
    return false;
}

// Team-mates of p behind him within radius in a sector of `width` around his facing + 32768.
int MatesBehind(const CPlayer& p, int radius, int width) {
    const CTeam* team = p.GetTeam();
    if (!team)
        return 0;
    // The opposite of his facing, wrapped to one circle: facing 40000 gives 72768, which the mask
    // turns into 7232.
    const int back = (p.m_nFacing + 32768) & 0xFFFF;
    int n = 0;
    for (const CPlayer& q : team->m_players) {
        // He himself and footballers whose control is off do not count.
        if (&q == &p || q.m_nControl == CPlayer::kControlOff)
            continue;
        // Squared distances are compared, which saves the root; a mate exactly at the radius still
        // counts.
        if (CVectorHelper::GroundDist2(q.m_vPos, p.m_vPos) > static_cast<int64_t>(radius) * radius)
            continue;
        const int a = CVectorHelper::DegreeFromCoordinate(q.m_vPos.x - p.m_vPos.x, q.m_vPos.z - p.m_vPos.z);
        // width is the whole sector, so half of it lies on either side: 4096 allows 2048 each way
        // from straight behind.
        if (CVectorHelper::DegreeDiffAbsIn(width / 2, back, a))
            ++n;
    }
    return n;
}

// The back-heel's conditions: the ball almost straight ahead, facing the attack, a team-mate close
// behind and nobody else near behind, and no pass from the own keeper's throw.
bool BackHeelAllowed(const CPlayer& p) {
    if (N(p) > 3 || !p.IsFaceAttackDirection())
        return false;
    const int near = MatesBehind(p, 2000, 4096);
    // The second area contains the first, so its count is never smaller. Equal counts mean that no
    // further mate stands in the wider area: one near and one wide passes, one near and two wide
    // fails. Opponents are not counted.
    if (near < 1 || MatesBehind(p, 6000, 8192) > near)
        return false;
    const TeamShareStatus* s = p.m_pShareStatus;
    const CPlayer* loser = s ? s->lastBallLoser : nullptr;
    const CFootBall* ball = p.GetBall();
    // Refuses while the ball is in the pass state and was last lost by his own side's slot 0. The
    // previous behaviour is tested as well, so the rule still holds once the keeper has gone on
    // from 169 or 170 to his next one. Without a share status there is no loser and the rule is
    // skipped.
    if (loser && loser->GetTeam() == p.GetTeam() && loser->GetSlot() == 0 && ball && ball->GetBallState() == FBS_PASS &&
        (loser->GetBehavior() == 169 || loser->GetBehavior() == 170 || loser->GetPrevBehavior() == 169 ||
         loser->GetPrevBehavior() == 170))
        return false;
    return true;
}

// s of the placement choosers: 0 when the ball lies on the side his attack direction names.
int PlacementSide(const CPlayer& p) {
    const CFootBall* ball = p.GetBall();
    const CTeam* team = p.GetTeam();
    if (!ball || !team)
        return 1;
    const int bz = ball->GetPosition().z, pz = p.m_vPos.z;
    const bool flag = team->GetAttackDirection() != 0;
    // Callers add the result to a behaviour number, so 108 + s is 108 or 109. With attack
    // direction 0, ball z 500 and his z 300 the answer is 0; equal z gives 1 in either direction.
    return (flag ? bz < pz : bz > pz) ? 0 : 1;
}

// The volley stands only with an opponent (the other receiver, their keeper or their presser) near
// the ball: within 4000 for a human shooter, 5000 for the computer.
bool VolleyContested(const CPlayer& p) {
    const CFootBall* ball = p.GetBall();
    const CTeam* op = p.GetOpTeam();
    if (!ball || !op)
        return false;
    const CPlayer* candidates[3] = {p.GetOpTeamReceiver(), &op->m_players[0], nullptr};
    // Takes the first active presser in slot order, not the nearest one; with no presser the third
    // candidate stays null and is skipped below.
    for (const CPlayer& q : op->m_players)
        if (q.m_nControl != CPlayer::kControlOff && q.GetPoolType() == POOL_PRESS) {
            candidates[2] = &q;
            break;
        }
    // -1 stands for no candidate yet, which a squared distance can never be. If nobody counts it
    // remains and the answer is false.
    int64_t best = -1;
    for (const CPlayer* q : candidates) {
        if (!q || q->m_nControl == CPlayer::kControlOff)
            continue;
        const int64_t d = CVectorHelper::GroundDist2(q->m_vPos, ball->GetPosition());
        if (best < 0 || d < best)
            best = d;
    }
    // A footballer with an input counts as human. An opponent 4500 from the ball thus contests the
    // computer's volley but not a human's.
    const int64_t limit = p.GetInput() ? 4000 : 5000;
    return best >= 0 && best <= limit * limit;
}

// At a corner: the ball's x and z have opposite signs.
bool CornerFromTheOtherSide(const CPlayer& p) {
    const CFootBall* ball = p.GetBall();
    // Without a ball his own position decides the corner side.
    const M3DXVector3 at = ball ? ball->GetPosition() : p.m_vPos;
    // Zero counts as positive: x -100 with z 200 answers true, x 0 with z 200 false.
    return (at.x < 0) != (at.z < 0);
}

// A placement kick's one record, tried with the leg check: at a corner the first form when the ball's x
// and z have opposite signs, else the second; otherwise rule(match state, s). Never in open play.
template <class Rule> bool PlacementKick(CPlayer& p, _PlayerGetBallParam* g, int cornerA, int cornerB, Rule rule) {
    const int ms = p.GetMatchState();
    if (ms == MS_PLAY)
        return false;
    // A corner bypasses the rule, so turn class and power have no influence there.
    const int b = ms == MS_CORNER ? (CornerFromTheOtherSide(p) ? cornerA : cornerB) : rule(ms, PlacementSide(p));
    return TryL(p, g, b);
}

// The sign of x is dropped, so both ends of the pitch count; exactly 92160 is not yet far.
bool FarUpfield(const CPlayer& p) { return GetBallChoosersAbs(p.m_vPos.x) > 92160; }

} // namespace

namespace GetBallChoosers {

bool DribbleForward(CPlayer& p, _PlayerGetBallParam* g, bool fast) {
    // The steps are cleared even if the try then fails, and RunWithoutBigTurn's later tries on its
    // straight path run with that zero. iAngleOffset is left alone.
    g->iTurnSteps = 0;
    return Try(p, g, fast ? 3 : 2);
}

bool DribbleSideToFront(CPlayer& p, _PlayerGetBallParam* g, bool first) {
    g->iTurnSteps = 0;
    g->iAngleOffset = 0;
    return Try(p, g, first ? 80 : 81);
}

// Works in two parts. A small turn goes through the straight behaviours and returns from inside
// the first block; a larger one tries a running turn, and if that fails and the ball flies at him,
// falls back to 36, 41 or 42, and 35.
bool RunWithoutBigTurn(CPlayer& p, _PlayerGetBallParam* g, int dir, int delay, bool sprinting) {
    const int d = D(p, dir);
    const bool ff = p.IsBallFlyToPlayerAndPlayerFaceBall();
    // One sector of turn passes as straight only while the remaining offset is below one sector: d
    // 1 with offset 3000 stays here, with offset 5000 it goes on to the turn.
    if (d == 0 || (GetBallChoosersAbs(d) == 1 && GetBallChoosersAbs(g->iAngleOffset) < 4096)) {
        if (!OwnsBall(p) && DribbleForward(p, g, sprinting))
            return true;
        // A ball flying at him is settled here, so the tries below that depend on his present
        // behaviour are not reached.
        if (ff)
            return TryL(p, g, 36, delay) || Try(p, g, 77, delay);
        // A footballer already in 2 tries 2 again, while one in 3 goes to 73; any other behaviour
        // finds nothing here.
        if (p.GetBehavior() == 2)
            return Try(p, g, 2);
        if (p.GetBehavior() == 3)
            return Try(p, g, 73);
        return false;
    }
    p.m_bCapReachByRunTime = 1;
    // Kept so that the fallbacks can start from the caller's values after the running turn has
    // changed them.
    const int rest = g->iTurnSteps, angle = g->iAngleOffset;
    const int sign = d > 0 ? 1 : -1;
    // The sign of d picks the pair, sprinting the form and the leg the number: d above 0,
    // sprinting, with the left leg free gives 224, otherwise 40.
    const int first =
        d > 0 ? (sprinting ? AB(p, 224, 40) : AB(p, 222, 38)) : (sprinting ? AB(p, 225, 39) : AB(p, 223, 37));
    // The running turn itself covers two sectors, so they are taken off the remainder before the
    // test: d 2 with 2 steps and offset 8192 leaves 0 and 0, and the left-over values mirror this
    // for negative d.
    g->iTurnSteps = rest - 2 * sign;
    g->iAngleOffset = angle - 8192 * sign;
    g->keyFrame = p.GetKeyFrameInfoOf(first);
    // The reach is replaced after loading and before the test. Try would load and test in one go,
    // which is why it is not used here.
    g->keyFrame.maxMove = static_cast<int16_t>(sprinting ? 2688 : 3200);
    if (p.CheckCanCollideBallInFutureEX(g, delay)) {
        if (OwnsBall(p))
            return true;
        // A non-owner must keep running: the step per frame toward the contact points within three
        // sectors of the wanted direction and is at least half his speed.
        const int tenths = static_cast<int>(p.GetAnimRealFrame(g->keyFrame.action, g->keyFrame.extraFrame) * 10.0f);
        // The frame count is kept in tenths so that its fraction survives: contact x 3000 over
        // 12.5 frames is 3000 * 10 / 125 = 240 per frame. The test also keeps the division from
        // meeting zero, and the 64-bit product cannot overflow.
        if (tenths > 0) {
            const M3DXVector3 step{static_cast<int>(static_cast<int64_t>(g->vContact.x) * 10 / tenths), 0,
                                   static_cast<int>(static_cast<int64_t>(g->vContact.z) * 10 / tenths)};
            if (CVectorHelper::DirDiffAbsIn(3, CVectorHelper::DirFromCoordinate(step.x, step.z), dir & 15) &&
                static_cast<float>(step.Length()) >= p.GetCurrentSpeed() / 2.0f)
                return true;
        }
    }
    // The turn was refused, so its two sectors go back before 36 is tried with the full remainder.
    g->iTurnSteps = rest;
    g->iAngleOffset = angle;
    if (!ff)
        return false;
    if (TryL(p, g, 36, delay))
        return true;
    // 41 and 42 are tested with the two sectors taken off again; on a hit the reduced values stay
    // in g for the caller.
    g->iTurnSteps = rest - 2 * sign;
    g->iAngleOffset = angle - 8192 * sign;
    if (Try(p, g, d > 0 ? 42 : 41, delay))
        return true;
    // 35 needs the full remainder once more, so the reduction is undone a second time.
    g->iTurnSteps = rest;
    g->iAngleOffset = angle;
    return Try(p, g, 35, delay);
}

bool WaitToRun(CPlayer& p, _PlayerGetBallParam* g, int dir, int delay) {
    const int d = D(p, dir);
    // Only a turn of exactly two sectors uses the running turns 38 and 223. After a miss, this
    // branch and the other both go on to 36.
    if (d == 2 || d == -2) {
        if (Try(p, g, d == 2 ? 38 : 223, delay)) {
            // The steps are cleared only after a hit, and iAngleOffset keeps its value.
            g->iTurnSteps = 0;
            return true;
        }
    } else {
        for (int b : {72, 74, 207, 75, 71})
            if (Try(p, g, b, delay))
                return true;
    }
    if (Try(p, g, 36, delay))
        return true;
    if (p.IsBallFlyToPlayerAndPlayerFaceBall())
        return Try(p, g, 77, delay) || Try(p, g, 35, delay);
    return false;
}

bool WaitToTurn(CPlayer& p, _PlayerGetBallParam* g, int dir, int turnClass, int delay, signed char* letPass) {
    const bool ff = p.IsBallFlyToPlayerAndPlayerFaceBall();
    switch (turnClass) {
    case 1:
    case 2: {
        const bool left = turnClass == 1;
        // A receiver's answer is final here: 45, 44, 49 and 50 are not tried for him.
        if (ReceiverBlock(p))
            return ReceiverTries(p, g, dir, delay, letPass, false, {left ? 61 : 62, left ? 63 : 64}) ||
                   (ff && Try(p, g, left ? 67 : 68, delay));
        return Try(p, g, left ? 45 : 44, delay) || Try(p, g, left ? 49 : 50, delay);
    }
    case 3:
    case 4: {
        const bool three = turnClass == 3;
        if (ReceiverBlock(p))
            return ReceiverTries(p, g, dir, delay, letPass, false, {three ? 65 : 66});
        // Two steps left in the direction of the turn, positive for class 3 and negative for class
        // 4.
        const int restKey = three ? 2 : -2;
        if (g->iTurnSteps == restKey || g->iTurnSteps == 0) {
            const bool adjust = g->iTurnSteps == restKey;
            if (Try(p, g, three ? 209 : 210, delay)) {
                // The rest is settled only after a hit, so the tries below still see the caller's
                // values. For class 3, 2 steps with offset 8192 become 0 and 0, at 4096 a step.
                if (adjust) {
                    g->iTurnSteps = 0;
                    g->iAngleOffset += three ? -8192 : 8192;
                }
                return true;
            }
        } else if (OwnsBall(p) && Try(p, g, three ? 59 : 60, delay)) {
            return true;
        }
        if (BackHeelAllowed(p) && Try(p, g, three ? 53 : 54, delay))
            return true;
        return ff && Try(p, g, three ? 69 : 70, delay);
    }
    default:
        return false;
    }
}

bool RunToTurn(CPlayer& p, _PlayerGetBallParam* g, int dir, int turnClass, int delay, signed char* letPass,
               bool sprinting) {
    const bool ff = p.IsBallFlyToPlayerAndPlayerFaceBall();
    switch (turnClass) {
    case 1:
    case 2: {
        const bool left = turnClass == 1;
        // Unlike in WaitToTurn, a receiver whose tries all miss goes on to the quick turns below;
        // for classes 3 and 4 his answer is final.
        if (ReceiverBlock(p) && ReceiverTries(p, g, dir, delay, letPass, true, {left ? 61 : 62, left ? 63 : 64}))
            return true;
        // Sprinting and the free leg choose the number: class 1 without sprinting gives 43 with
        // the left leg free, else 45.
        const int quick =
            left ? (sprinting ? AB(p, 51, 227) : AB(p, 43, 45)) : (sprinting ? AB(p, 52, 226) : AB(p, 44, 46));
        if (Try(p, g, quick, delay) || TryL(p, g, left ? 49 : 50, delay))
            return true;
        return ff && TryL(p, g, left ? 67 : 68, delay);
    }
    case 3:
    case 4: {
        const bool three = turnClass == 3;
        if (ReceiverBlock(p))
            return ReceiverTries(p, g, dir, delay, letPass, true, {three ? 65 : 66});
        if (!sprinting) {
            if (TryL(p, g, three ? 209 : 210, delay)) {
                // Whatever steps remain are converted at 4096 each, so 2 steps take 8192 off the
                // offset. This has to come before the steps are cleared, or nothing would be taken
                // off.
                g->iAngleOffset -= g->iTurnSteps * 4096;
                g->iTurnSteps = 0;
                return true;
            }
        } else if (TryL(p, g, three ? 57 : 58, delay)) {
            return true;
        }
        if (BackHeelAllowed(p) && TryL(p, g, three ? 53 : 54, delay))
            return true;
        if (!ff)
            return false;
        return three ? Try(p, g, 69, delay) : TryL(p, g, 70, delay);
    }
    default:
        return false;
    }
}

bool ToTrap(CPlayer& p, _PlayerGetBallParam* g, int dir, int variant) {
    // Cleared for all variants, including variant 2, which then refuses at once.
    g->iTurnSteps = 0;
    // The common last resort of the branches below; it tries nothing unless the ball flies at him
    // while he faces it.
    const auto groupT = [&]() {
        if (!p.IsBallFlyToPlayerAndPlayerFaceBall())
            return false;
        return Try(p, g, AB(p, 236, 29)) || Try(p, g, 30) || Try(p, g, 31);
    };
    if (variant == 2)
        return false;
    if (variant == 1)
        return Try(p, g, AB(p, 231, 33)) || groupT();
    // The turn to the ball picks the branch: 0 to 2 sectors use the wanted direction's side, 3 to
    // 5 go straight to groupT, 6 or more try 230 or 32 first. dir matters only in the first band.
    const int n = N(p), d = D(p, dir);
    if (n <= 2 && d >= 0)
        return TryL(p, g, 28) || TryL(p, g, 215) || groupT();
    if (n <= 2)
        return TryL(p, g, 235) || TryL(p, g, 214) || groupT();
    if (n <= 5)
        return groupT();
    return Try(p, g, AB(p, 230, 32)) || groupT();
}

bool ShortPassWithoutBigTurn(CPlayer& p, _PlayerGetBallParam* g, int) {
    const int ms = p.GetMatchState();
    // In these two states 88 is the sole try, whichever leg is free.
    if (ms == MS_GOAL || ms == MS_KICKOFF)
        return Try(p, g, 88);
    // 218 and 219 are reserved for a ball nobody owns; an owned ball starts with the tries below.
    if (!p.GetBallOwner() && Try(p, g, AB(p, 218, 219)))
        return true;
    if (Try(p, g, AB(p, 221, 88)) || Try(p, g, AB(p, 83, 82)))
        return true;
    if (p.IsPlayerFaceBall())
        return Try(p, g, AB(p, 92, 91)) || Try(p, g, 93) || Try(p, g, 96);
    return false;
}

bool ShortPassWithTurn(CPlayer& p, _PlayerGetBallParam* g, int dir, int turnClass) {
    const bool f = p.IsPlayerFaceBall();
    switch (turnClass) {
    case 1:
        return TryL(p, g, 84) || (f && (Try(p, g, 94) || Try(p, g, 97)));
    case 2:
        return TryL(p, g, 85) || (f && (Try(p, g, 95) || Try(p, g, 98)));
    case 3:
    case 4: {
        int b = turnClass == 3 ? 86 : 87;
        const CFootBall* ball = p.GetBall();
        // An owner turning by more than six sectors with the ball near moves on by three, 86 to 89
        // and 87 to 90. The limit is squared in 64 bits because 49152 * 49152 is 2415919104, more
        // than a 32-bit int holds.
        if (OwnsBall(p) && GetBallChoosersAbs(D(p, dir)) > 6 && ball &&
            CVectorHelper::GroundDist2(p.m_vPos, ball->GetPosition()) < static_cast<int64_t>(49152) * 49152)
            b += 3;
        return TryL(p, g, b) || (p.IsBallFlyToPlayerAndPlayerFaceBall() && Try(p, g, 99));
    }
    default:
        return false;
    }
}

bool LongPassWithTurn(CPlayer& p, _PlayerGetBallParam* g, int, int turnClass) {
    // The tries behind this flag have the same numbers as the last ones in ShortPassWithTurn, but
    // here the ball must also be flying at him.
    const bool ff = p.IsBallFlyToPlayerAndPlayerFaceBall();
    switch (turnClass) {
    case 1:
        return TryL(p, g, 110) || TryL(p, g, 114) || (ff && (Try(p, g, 94) || Try(p, g, 97)));
    case 2:
        return TryL(p, g, 111) || TryL(p, g, 115) || (ff && (Try(p, g, 95) || Try(p, g, 98)));
    case 3:
        return TryL(p, g, 112) || TryL(p, g, 116) || (ff && Try(p, g, 99));
    case 4:
        return TryL(p, g, 113) || TryL(p, g, 117) || (ff && Try(p, g, 99));
    default:
        return false;
    }
}

bool LongPassWithoutBigTurn(CPlayer& p, _PlayerGetBallParam* g, int dir, int power, bool cross) {
    const int c1 = Tune(VAR_SPECIAL_LPASS_COEF1, 23), c2 = Tune(VAR_SPECIAL_LPASS_COEF2, 70);
    const int d = D(p, dir);
    bool hit = false;
    // With the default values, power 20 tries 234 or 103 unless it is a cross; a cross of the same
    // power goes on to the branches by direction.
    if (power < c1 && !cross)
        hit = Try(p, g, AB(p, 234, 103));
    else if (GetBallChoosersAbs(d) <= 1)
        hit = Try(p, g, power >= c2 ? AB(p, 109, 108) : AB(p, 104, 105)) || Try(p, g, AB(p, 107, 106));
    else if (d > 1)
        hit = TryL(p, g, power >= c2 ? 108 : 104) || Try(p, g, 106);
    else
        hit = TryL(p, g, power >= c2 ? 109 : 105) || Try(p, g, 107);
    // These two follow whichever branch missed, with no test here of whether he faces the ball.
    return hit || Try(p, g, 93) || Try(p, g, 96);
}

bool LongPassInPlacement(CPlayer& p, _PlayerGetBallParam* g, int, int turnClass, int power) {
    return PlacementKick(p, g, 109, 108, [&](int ms, int s) {
        // A goal kick looks at the side alone and ignores turn class and power.
        if (ms == MS_GOALKICK)
            return 108 + s;
        // Classes 1 to 4 give 110 to 113, the numbers LongPassWithTurn tries first.
        if (turnClass != 0)
            return 109 + turnClass;
        const int c1 = Tune(VAR_SPECIAL_LPASS_COEF1, 23), c2 = Tune(VAR_SPECIAL_LPASS_COEF2, 70);
        // With the defaults and s 1, power 10 gives 103, power 50 gives 105 and power 70 already
        // gives 109.
        return power < c1 ? (s == 0 ? 234 : 103) : (power < c2 ? 104 + s : 108 + s);
    });
}

bool ShootWithTurn(CPlayer& p, _PlayerGetBallParam* g, int, int turnClass, int power, bool volley) {
    const bool ff = p.IsBallFlyToPlayerAndPlayerFaceBall();
    const bool weak = power < Tune(VAR_SPECIAL_SHOOT90_COEF1, 26);
    switch (turnClass) {
    case 1:
        // Classes 1 and 2 work only on a ball flying at him, while 3 and 4 below do not ask for
        // it.
        if (!ff)
            return false;
        if (TryL(p, g, weak ? 84 : 110) || TryL(p, g, 127) || TryL(p, g, 94) || TryL(p, g, 97))
            return true;
        // The contest is checked after the contact test, so a false here can leave 130 loaded in
        // g.
        return p.IsPlayerFaceBall() && FarUpfield(p) && volley && Try(p, g, 130) && VolleyContested(p);
    case 2:
        return ff && (TryL(p, g, weak ? 85 : 111) || TryL(p, g, 126) || TryL(p, g, 95) || TryL(p, g, 98));
    case 3:
    case 4: {
        const bool three = turnClass == 3;
        // The power limit chooses between the long pass turns and the short pass ones: for class
        // 3, power 34 gives 86 and 35 gives 112.
        const int b = power > 34 ? (three ? 112 : 113) : (three ? 86 : 87);
        return TryL(p, g, b) || (p.CanDoBikeBehavior() && Try(p, g, 124));
    }
    default:
        return false;
    }
}

bool ShootWithoutBigTurn(CPlayer& p, _PlayerGetBallParam* g, int dir, int power, bool volley) {
    // A power equal to the limit still counts as the weakest shot. If its try misses, it continues
    // with the same fallbacks as the stronger shots.
    if (power <= Tune(VAR_SPECIAL_SHOOT_COEF1, 2)) {
        if (Try(p, g, AB(p, 83, 82)))
            return true;
    } else {
        const bool soft = power < Tune(VAR_SPECIAL_SHOOT_COEF2, 70);
        // Within one sector the free leg chooses the number; beyond that the side of the turn
        // does: a soft shot with d 3 is 120, with d -3 it is 121.
        const int d = D(p, dir);
        int b = 0;
        if (GetBallChoosersAbs(d) <= 1)
            b = soft ? AB(p, 121, 120) : AB(p, 123, 122);
        else if (d > 1)
            b = soft ? 120 : 122;
        else
            b = soft ? 121 : 123;
        if (Try(p, g, b))
            return true;
    }
    if (p.IsPlayerFaceBall() && (Try(p, g, AB(p, 92, 91)) || Try(p, g, 93) || Try(p, g, 96)))
        return true;
    // 129 and 125 are kept for far upfield; elsewhere the chooser gives up here.
    if (!FarUpfield(p))
        return false;
    // If 129 meets the ball but no opponent is near it, the run goes on and 125 replaces the
    // record in g.
    if (volley && Try(p, g, 129) && VolleyContested(p))
        return true;
    return Try(p, g, 125);
}

bool ShootInPlacement(CPlayer& p, _PlayerGetBallParam* g, int, int turnClass, int power) {
    return PlacementKick(p, g, 123, 122, [&](int, int s) {
        // The match state is ignored, since PlacementKick has already dealt with open play and
        // corners. A straight shot adds the side: s 1 below the power limit gives 121, from the
        // limit on 123.
        if (turnClass == 0)
            return power < Tune(VAR_SPECIAL_SHOOT_COEF2, 70) ? 120 + s : 122 + s;
        if (turnClass == 1 || turnClass == 2) {
            const bool weak = power < Tune(VAR_SPECIAL_SHOOT90_COEF1, 26);
            return turnClass == 1 ? (weak ? 84 : 110) : (weak ? 85 : 111);
        }
        const bool three = turnClass == 3;
        // The same power limit and numbers as classes 3 and 4 in ShootWithTurn.
        return power > 34 ? (three ? 112 : 113) : (three ? 86 : 87);
    });
}

bool LobShoot(CPlayer& p, _PlayerGetBallParam* g, int turnClass) {
    switch (turnClass) {
    case 0:
        return Try(p, g, AB(p, 233, 102));
    case 1:
        return TryL(p, g, 132);
    case 2:
        return TryL(p, g, 133);
    default:
        // Turn classes 3 and 4 have no lob, so they answer false and leave g untouched.
        return false;
    }
}

bool FakeShootOrPass(CPlayer& p, _PlayerGetBallParam* g, int dir) {
    // No turn counts as the positive side: d 0 gives 101 with the left leg free, else 237; d -1
    // gives 100 or 238.
    return D(p, dir) >= 0 ? Try(p, g, AB(p, 101, 237)) : Try(p, g, AB(p, 100, 238));
}

} // namespace GetBallChoosers
