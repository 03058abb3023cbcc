// The footballer's ball ownership, the contact test and kick choice the kick and carry states ask for,
// and the kick launchers.
#include "match/Player.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/BallContact.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/KeyFrameInfo.h"
#include "match/ShareStatus.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include "data/DataBaseRecords.h"
#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"
#include "tuning/VarIds.h"
#include "tuning/VarsManager.h"

#include <cstddef>
#include <cstdlib>

namespace {

// Beyond these an opponent presses the ball too hard for a kick to start.
constexpr int kPressBall = 600;
// Unlike kPressBall, which refuses a kick alone, this distance counts only together with two more
// conditions in TestActionAvailable: the opponent is nearer the ball than the kicker and comes at
// it from a similar direction.
constexpr int kPressPlayer = 2560;

// ai.bin: the longest pass (x256) a computer plays with the turning passes 89 and 90.
constexpr int kTurningPassDistance = 556;
constexpr int kTurningPassLeft = 89, kTurningPassRight = 90;

// The chip over the keeper: how far off his line and from the ball he stands, how near the goal the ball
// is, the goal line, the middle band where the chip is aimed over him, the aim's reach and spread.
constexpr int kChipKeeperOffLine = 8000;
constexpr int kChipKeeperFromBall = 10000;
constexpr int kChipBallX = 100160;
constexpr int kGoalLineX = 135168;
constexpr int kChipMiddle = 5120;
constexpr int kChipReach = 10000;
constexpr int kChipSpread = 1000;
// The record bytes of the chipping skills.
constexpr int kChipSkillBytes[] = {47, 48, 51, 52};
// The skill bytes are read by raw offset, so this stops the build if the record's fields move and
// the offsets would point at something else.
static_assert(offsetof(_PlayerDataBase, value1) == 47 && offsetof(_PlayerDataBase, special) == 48,
              "the chipping skills are record bytes 47 to 52");

// One nonzero byte among the four is enough. A missing record counts as having no skill.
bool HasChipSkill(const _PlayerDataBase* db) {
    if (!db)
        return false;
    // Viewing the record as unsigned char is the form of access the language allows for any
    // object, so the cast breaks no aliasing rule.
    const auto* bytes = reinterpret_cast<const unsigned char*>(db);
    for (int b : kChipSkillBytes)
        if (bytes[b] != 0)
            return true;
    return false;
}

// PS_TURN_ON is in this set but not in MayKickFrom, so a turning player goes through the pressing
// test and is then refused by the state test.
bool IsRunState(int s) { return s == PS_RUN_TO_WITH_BALL || s == PS_TURN_ON || s == PS_RUN_ON || s == PS_RUN_TO; }
// The side dribble is among them: a human's kick asked for during the shuffle replaces it at once.
bool MayKickFrom(int s) {
    return s == PS_WAIT || s == PS_RUN_ON || s == PS_RUN_TO || s == PS_RUN_TO_WITH_BALL || s == PS_DRIBBLE_SIDE ||
           s == PS_GK_GUARD_MOVE || s == PS_PLACEMENT;
}

} // namespace

// Turns a kick type into a contact search and leaves the found contact in g. Passes along the
// ground search by direction and distance; long passes and shots search with length 0 and hand
// their strength over in the gauge. A false result means that no kick may start.
bool CPlayer::FindKickAction(int type, int power, const M3DXVector3& target, signed char fake, _PlayerGetBallParam* g,
                             bool lob) {
    const CFootBall* ball = GetBall();
    if (!ball)
        return false;
    // During a goal kick the kick is measured from the ball, not from the kicker.
    const M3DXVector3& from = MatchState() == MS_GOALKICK ? ball->GetPosition() : m_vPos;
    // The height is left out, so both the direction and the length are measured on the ground.
    const M3DXVector3 V{target.x - from.x, 0, target.z - from.z};
    const int h = CVectorHelper::DirFromCoordinate(V.x, V.z);
    // The low byte names the family and the high bits a variant: 0x8002 gives 2 and 0xC001 gives
    // 1. Tests on the whole type further down therefore single out one variant.
    const int kind = type & 0xFF;
    if (kind == 2 || kind == 15) {
        if (!GetPlayerGetBallAction(2, h, V.Length(), g))
            return false;
        // A computer does not play a turning pass far.
        const int b = g->keyFrame.behavior;
        // Only the plain type 2 is limited here; 0x8002 and 15 keep a turning pass at any
        // distance. A player without input counts as computer-controlled.
        if (type == 2 && !m_pInput && (b == kTurningPassLeft || b == kTurningPassRight)) {
            const CAIData* data = Device() ? &Device()->GetAIData() : nullptr;
            // The setting is scaled to position units and compared squared, hence 64 bits: a value
            // of 30 becomes 7680, or 58982400 squared. Without AI data the limit is 0, which
            // rejects a turning pass of any length.
            const int64_t most = static_cast<int64_t>(data ? data->Value(kTurningPassDistance) : 0) * 256;
            // The search has already filled g, so it is wiped before refusing; otherwise the
            // caller would be left holding a rejected contact.
            if (CVectorHelper::GroundDist2(target, from) > most * most) {
                *g = _PlayerGetBallParam{};
                return false;
            }
        }
        return true;
    }
    _PowerGuage gauge{};
    gauge.power = static_cast<float>(power);
    gauge.quick = fake;
    if (kind == 1)
        return GetPlayerGetBallAction(type == 0xC001 ? 4 : 3, h, 0, g, 0, -1, &gauge);
    if (kind == 4) {
        // A computer has no button to let go, so its gauge is marked as released from the start,
        // while a human's is not.
        gauge.released = m_pInput ? 0 : 1;
        gauge.alternate = lob ? 1 : 0;
        return GetPlayerGetBallAction(5, h, 0, g, 0, -1, &gauge);
    }
    return false;
}

// Despite its name this also starts the kick: true means that PlayKickWith has already changed the
// player's state. The target may be rewritten on the way, by the one-two return or by the chip, so
// callers must not count on it staying as passed.
bool CPlayer::TestActionAvailable(int type, int power, CPlayer* receiver, M3DXVector3* target, signed char flag) {
    const CFootBall* ball = GetBall();
    if (!ball || !target)
        return false;
    // A first-time kick skips both the pressing test and the state test, but it still needs a
    // receiver.
    const bool firstTime = type == 15;
    if (!firstTime) {
        // Pressing matters only while the player is running. From waiting, the side dribble or a
        // placement he may kick with an opponent close by.
        if (IsRunState(m_nState) && m_pOpTeam) {
            const M3DXVector3& b = ball->GetPosition();
            const int64_t mine = CVectorHelper::GroundDist2(m_vPos, b);
            for (const CPlayer& op : m_pOpTeam->m_players) {
                if (op.m_nControl == kControlOff)
                    continue;
                // Distances stay squared throughout to avoid roots, so the limit of 600 is
                // compared as 360000.
                const int64_t opBall = CVectorHelper::GroundDist2(op.m_vPos, b);
                if (opBall < static_cast<int64_t>(kPressBall) * kPressBall)
                    return false;
                const int opDir = CVectorHelper::DirFromCoordinate(b.x - op.m_vPos.x, b.z - op.m_vPos.z);
                const int myDir = CVectorHelper::DirFromCoordinate(b.x - m_vPos.x, b.z - m_vPos.z);
                if (opBall < mine &&
                    CVectorHelper::GroundDist2(op.m_vPos, m_vPos) < static_cast<int64_t>(kPressPlayer) * kPressPlayer &&
                    CVectorHelper::DirDiffAbsIn(3, opDir, myDir))
                    return false;
            }
        }
        if (!MayKickFrom(m_nState))
            return false;
    }
    // Long passes and shots may go without a receiver, since they are aimed at the target point
    // alone.
    if ((type == 2 || type == 0x8002 || firstTime) && !receiver)
        return false;
    // The one-two's wall plays the return ahead of the passer's run.
    if (type == 0x8002 && IsOneTwoPassWall())
        GetThroughPassDestination(receiver, this, target, true);
    // This has to run before the contact search, because the chip may move the target and the
    // search takes its direction from it.
    const bool lob = type == 4 && ChipOverKeeper(target);
    _PlayerGetBallParam g{};
    // A contact object, when set, replaces the player's own search completely. It gets neither the
    // power, the flag nor the lob choice.
    if (m_pContact ? !m_pContact->FindKickAction(*this, type, *target, &g)
                   : !FindKickAction(type, power, *target, flag, &g, lob))
        return false;
    PlayKickWith(type, power, receiver, target, g);
    return true;
}

// Translates the contact into the parameters of one of three states. The current state is marked
// complete first, before the new one is set.
void CPlayer::PlayKickWith(int type, int power, CPlayer* receiver, M3DXVector3* target, const _PlayerGetBallParam& g) {
    const bool firstTime = type == 15;
    if (m_pCurState)
        m_pCurState->SetComplete(true);
    const int kind = type & 0xFF;
    if (kind == 2 || kind == 15) {
        // A first-time pass drops its receiver here, which also keeps it out of the kick-off
        // branch of ShortPass. It shares the return flag with the one-two's 0x8002.
        ShortPass(&g, target, firstTime ? nullptr : receiver, firstTime || type == 0x8002 ? 1 : 0);
    } else if (kind == 1) {
        _State_Param_LongPass r{};
        r.head = _BallActionHead::From(g, g.iDir);
        r.vTarget = *target;
        r.pReceiver = receiver;
        r.iKind = type == 0xC001 ? 2 : (type == 0x8001 ? 1 : 0);
        r.bFake = g.bFake;
        Orders::SetState<PS_LONG_PASS>(*this, r);
    } else {
        _State_Param_Shoot r{};
        r.head = _BallActionHead::From(g, g.iDir);
        r.vTarget = *target;
        r.iPower = power;
        r.bFake = g.bFake;
        Orders::SetState<PS_SHOOT>(*this, r);
    }
}

// Decides whether a shot becomes a chip. On false the target is untouched; on true its height is
// 0, and its ground position changes only if the keeper stands in the middle band.
bool CPlayer::ChipOverKeeper(M3DXVector3* target) const {
    const CFootBall* ball = GetBall();
    const TeamShareStatus* s = m_pShareStatus;
    if (!ball || !s || !m_pOpTeam || !target)
        return false;
    // The skill is looked up on the ball's owner, or on its last loser when nobody owns it, and
    // not on the player the method is called for.
    const CPlayer* r = s->ballOwner ? s->ballOwner : s->lastBallLoser;
    const CPlayer& k = m_pOpTeam->m_players[0];
    if (!r || !HasChipSkill(r->m_pDataBase) || k.m_nControl == kControlOff)
        return false;
    const M3DXVector3& b = ball->GetPosition();
    const int gx = AttackDirection() ? kGoalLineX : -kGoalLineX;
    // Where the line from the keeper through the ball meets the goal line.
    if (b.x == k.m_vPos.x)
        return false;
    // With the keeper at x 125000, z 0, the ball at x 115000, z 1000 and the goal line at 135168,
    // gz is 1000 * 10168 / -10000 = -1016. The keeper is then about 10219 from that point and
    // about 10050 from the ball, so both distance tests pass. The equal-x test above prevents a
    // division by zero.
    const int64_t gz =
        k.m_vPos.z + static_cast<int64_t>(b.z - k.m_vPos.z) * (gx - k.m_vPos.x) / (b.x - k.m_vPos.x);
    const int64_t dx = gx - k.m_vPos.x, dz = gz - k.m_vPos.z;
    const int64_t off = static_cast<int64_t>(kChipKeeperOffLine) * kChipKeeperOffLine;
    const int64_t far = static_cast<int64_t>(kChipKeeperFromBall) * kChipKeeperFromBall;
    if (dx * dx + dz * dz <= off || CVectorHelper::GroundDist2(k.m_vPos, b) <= far || std::abs(b.x) <= kChipBallX ||
        !k.IsBlockDoor(nullptr, nullptr))
        return false;
    // The draw comes after all the position tests, so the same favourable position does not chip
    // every time.
    if (Math::Random(100) > 49)
        return false;
    if (std::abs(k.m_vPos.z) < kChipMiddle) {
        // Angles run to 65536 for a full turn, so adding 32768 reverses the keeper's angle to the
        // ball. The random part swings the aim by up to 1000 units, about 5.5 degrees, to either
        // side, and the mask wraps the sum back into range.
        const int a = k.m_nAngleToBall + 32768 - kChipSpread + Math::Random(2 * kChipSpread);
        *target = b + CVectorHelper::Vec3FromDegreeAndLen(kChipReach, a & 0xFFFF);
    }
    target->y = 0;
    return true;
}

// A null g leaves the contact part of the parameters zeroed, and a null target leaves the aim at
// the origin unless the receiver supplies it.
void CPlayer::ShortPass(const _PlayerGetBallParam* g, const M3DXVector3* target, CPlayer* receiver,
                        signed char oneTwoReturn) {
    _State_Param_ShortPass r{};
    if (g) {
        r.head = _BallActionHead::From(*g, g->iDir);
        r.bFake = g->bFake;
    }
    const int ms = MatchState();
    // In these match states the receiver's present position overrides the given target, and the
    // turn, fake and one-two settings are cleared so that a plain pass is played.
    if ((ms == 2 || ms == MS_KICKOFF) && receiver) {
        r.vTarget = receiver->m_vPos;
        r.head.iTurnSteps = 0;
        r.bFake = 0;
        oneTwoReturn = 0;
    } else if (target) {
        r.vTarget = *target;
    }
    r.bOneTwoReturn = oneTwoReturn;
    r.pReceiver = receiver;
    Orders::SetState<PS_SHORT_PASS>(*this, r);
}

// Names this player as his team's expected receiver and sends him for the ball. Calling it again
// while he is already named and holds the command changes nothing.
void CPlayer::SetBallReceiver() {
    if (!m_pShareStatus || m_nCommand == PC_LOSE_BALL_INERTIA || m_nControl == kControlOff)
        return;
    // A reference to the shared entry, so the assignment below is seen by everyone who reads the
    // share status.
    CPlayer*& slot = m_pShareStatus->expectedReceiver[GetTeamID() & 1];
    if (slot == this && m_nCommand == PC_GET_BALL)
        return;
    slot = this;
    // A keeper in the shoot-out, or just after a penalty, is only named.
    const TeamShareStatus& s = *m_pShareStatus;
    if (m_nSlot == 0 && (s.period == 5 || (s.prevMatchState == MS_PENALTY && s.stepTimer <= 29)))
        return;
    // Saved before the command is replaced, since the gauge test at the end asks what he was doing
    // before.
    const int prev = m_nCommand;
    // An unfinished PC_GET_BALL is kept; a finished one is cancelled and issued afresh.
    if (!(m_nCommand == PC_GET_BALL && !IsCommandFinished())) {
        CancelCurrentCommand();
        SetCommand(PC_GET_BALL, nullptr);
    }
    // Without the tuning variables the value is 1, which keeps the gauge. It is cleared only at 0,
    // for a human-controlled player who was in neither of the two commands tested.
    const int fix = VarsManager::isInited() ? VarsManager::currentValue(VAR_DPAD_GAUGE_LOST_FIX) : 1;
    if (!fix && (m_nControl == kControlHuman || m_nControl == kControlHumanOther) && prev != PC_GET_BALL &&
        prev != PC_INPUT_HANDLE)
        ClearPowerGuage();
}

void CPlayer::CancelGetBallCommandAfterDirect() {
    if (m_nCommand == PC_GET_BALL)
        CancelCurrentCommand();
}

// True when the ball lies within dist and his velocity points roughly at it. His facing plays no
// part.
bool CPlayer::IsCloseingToTheBall(int dist) const {
    const CFootBall* ball = GetBall();
    // A standing player has no direction of movement to compare, so he is never closing in.
    if (!ball || (m_vVelocity.x == 0 && m_vVelocity.z == 0))
        return false;
    const M3DXVector3& b = ball->GetPosition();
    if (CVectorHelper::GroundDist2(m_vPos, b) > static_cast<int64_t>(dist) * dist)
        return false;
    const int toBall = CVectorHelper::DirFromCoordinate(b.x - m_vPos.x, b.z - m_vPos.z);
    return CVectorHelper::DirDiffAbsIn(4, CVectorHelper::DirFromCoordinate(m_vVelocity.x, m_vVelocity.z), toBall);
}

bool CPlayer::IsOneTwoPassWall() const { return m_pShareStatus && m_pShareStatus->oneTwoWall[GetTeamID() & 1] == this; }

// The caller himself is a candidate unless he is passed as excluded. Players out of play are
// skipped, equal distances keep the earlier slot, and null comes back if nobody is left.
CPlayer* CPlayer::FindNearestTeamMate(const M3DXVector3& point, const CPlayer* excluded) const {
    if (!m_pTeam)
        return nullptr;
    CPlayer* best = nullptr;
    int64_t bestD = 0;
    for (CPlayer& q : m_pTeam->m_players) {
        if (&q == excluded || q.m_nControl == kControlOff)
            continue;
        const int64_t d = CVectorHelper::GroundDist2(q.m_vPos, point);
        if (!best || d < bestD) {
            best = &q;
            bestD = d;
        }
    }
    return best;
}

// Null when the manager or its AI manager is absent, so callers must test the result.
IMatchSound* CPlayer::GetSound() const {
    const CTeamManager* tm = Manager();
    return tm && tm->m_pAIManager ? tm->m_pAIManager->Services().sound : nullptr;
}

const char* CPlayer::GetSurname() const { return m_pDataBase ? m_pDataBase->name : ""; }

int CPlayer::GetAIType() const {
    const CDevice* d = Device();
    return d ? d->GetAIType() : 0;
}

int CPlayer::GetMatchDifficulty() const {
    const CDevice* d = Device();
    return d ? d->GetDifficulty() : 0;
}
