// The placement of slot 15: the free kick's taker or two takers, the defending wall and everyone
// else's place, the attackers kept onside, the computer's kick and the wall's reaction to it.
#include "match/placements/StoppagePlacements.h"

#include "match/Ball.h"
#include "match/BallTuning.h"
#include "match/Device.h"
#include "match/FormationPool.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"

#include "core/Assert.h"
#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

namespace {

constexpr int kFreeKickKeeperX = 135168;
constexpr int kFreeKickGoalLine = 135168;
// In steps, not units: 520 lies 8 steps short of the goal line, which is 135168 / 256 = 528.
constexpr int kAimSteps = 520;
constexpr int kAimSideSteps = 40;
constexpr int kSecondTakerBack = 12288;
constexpr int kSecondTakerFar = 36864;
constexpr int kTakerSide = 4096;
constexpr int kDeepIntoHalf = 67584;
constexpr int kFurtherForward = 16384;
// Keeps the reference point 15104 units, or 59 steps, inside the goal line.
constexpr int kReferenceLimit = 120064;
constexpr int kOnsideMargin = 8192;
constexpr int kFreeKickShortPassNear = 16384;
constexpr int kFreeKickShortPassFar = 92160;
constexpr int kForwardOfHalf = 25600;
// A third of the 65536 units of a full turn, so 120 degrees to either side.
constexpr int kPassAngleLimit = 21845;
constexpr int kFallbackScore = 100;
// A wall player keeps his stance (or, with 11, its mirror) when the draw is below this of 10000.
constexpr int kStanceDraw = 5001;

int FreeKickClamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

// The holding midfielder of a side: the last slot with role 5 that takes no kick, else the last with role 8.
int HoldingSlot(const CTeam& t, const CPlayer* a, const CPlayer* b) {
    for (int role : {5, 8})
        for (int s = CTeam::kPlayers - 1; s >= 1; --s) {
            const CPlayer* p = t.GetPlayer(s);
            if (p != a && p != b && t.SlotFormation(s).role == role)
                return s;
        }
    return -1;
}

// The flag tells the foul command that the reaction is supplied; the remaining fields stay zero.
// The wall uses 10 and 11 for its stances and 12 to 15 for its reactions.
void FoulStance(CPlayer* p, int reaction) {
    _Cmd_Param_Foul f{};
    f.bReactionGiven = 1;
    f.iReaction = reaction;
    Orders::SetCommand<PC_FOUL>(*p, f);
}

} // namespace

// These are shared by both sides' placements, so one side's code must not clear what the other has
// already set.
CPlayer* CPlacementFreekick::s_pKickPlayer = nullptr;
CPlayer* CPlacementFreekick::s_pPVPlayer = nullptr;
int32_t CPlacementFreekick::s_PV_Type = 1;
bool CPlacementFreekick::s_bPVPreset = false;
M3DXVector3 CPlacementFreekick::s_PVKickerPos{0, 0, 0};
M3DXVector3 CPlacementFreekick::s_PVBallPos{0, 0, 0};

// Holds for one cut-scene: StageCutScene uses the type and drops the preset. Where the assertion
// is compiled out, a value other than 2 counts as 1.
void CPlacementFreekick::PresetPVType(int type) {
    ELEVEN_ASSERT(type == 1 || type == 2, "a free kick's cut-scene is of type 1 or 2");
    s_PV_Type = type == 2 ? 2 : 1;
    s_bPVPreset = true;
}

void CPlacementFreekick::ClearStatics() {
    s_pKickPlayer = nullptr;
    s_pPVPlayer = nullptr;
    s_PV_Type = 1;
    s_bPVPreset = false;
    s_PVKickerPos = M3DXVector3(0, 0, 0);
    s_PVBallPos = M3DXVector3(0, 0, 0);
}

// Aims from the ball at a point 520 steps up the kicking direction and 40 steps off the middle on
// the ball's side. For a ball at (76800, -25600), or (300, -100) steps, and a positive attack the
// vector is (220, 60). The first man stands kWallDistanceSteps along it and faces back to the
// ball; z = 0 counts as the negative side.
void CPlacementFreekick::WallLine(int bx, int bz, bool attacksPositive, bool defendsPositive, M3DXVector3* first,
                                  M3DXVector3* step, int* facing) {
    const int aimX = attacksPositive ? kAimSteps : -kAimSteps;
    const int aimZ = bz <= 0 ? -kAimSideSteps : kAimSideSteps;
    const M3DXVector3 v = CVectorHelper::Vec3FromCoordinateAndLen(kWallDistanceSteps, aimX - bx / 256, aimZ - bz / 256);
    *first = M3DXVector3(bx + v.x * 256, 0, bz + v.z * 256);
    *facing = CVectorHelper::DegreeFromCoordinate(-v.x, -v.z);
    const int dir = CVectorHelper::DirFromDegree(*facing);
    // Directions run from 0 to 15, so 4 is a quarter turn and the wall extends across the line to
    // the ball. Adding 8 reverses it for a side defending the other way: -4 becomes 4 and 4
    // becomes 12. The mask wraps sums that leave the range.
    const int side = bz <= 0 ? 4 : -4;
    const int s = defendsPositive ? side : (side + 8) & 15;
    *step = CVectorHelper::Vec3FromDirAndLen(kWallSpacing, (dir + s) & 15);
}

// The shared pointers are compared with m_pKicker, so it may be set to null only after both tests.
void CPlacementFreekick::Clean() {
    CAIPool::Clean();
    // Only this side's own taker is forgotten: its kicking flag may still be the last free kick's
    // while the other side's taker is already staged.
    if (m_pKicker && s_pKickPlayer == m_pKicker)
        s_pKickPlayer = nullptr;
    if (m_pKicker && s_pPVPlayer == m_pKicker)
        s_pPVPlayer = nullptr;
    m_pKicker = nullptr;
    m_pSecondKicker = nullptr;
}

// The wall and the takers are staged before SetPosition, which leaves the wall and the main taker
// out when it places the side. The cut-scene comes after StageTakers because it starts from the
// place the taker was given there.
void CPlacementFreekick::OnInitializeAction() {
    TeamShareStatus* st = Status();
    CTeamManager* tm = Manager();
    if (!st || !tm)
        return;
    m_bKickingTeam = IsRestartTeam() ? 1 : 0;
    if (st->matchState != MS_FREEKICK && st->matchState != MS_FOULFREEKICK)
        return;
    m_pTeam->m_possessionState = m_bKickingTeam ? 1 : -1;
    if (m_bKickingTeam) {
        // An opponent still holding the ball has to lose it before it is put down at the kick's x
        // and z, argA and argB.
        if (st->ballOwner && st->ballOwner->GetTeam() != m_pTeam)
            st->ballOwner->LoseBall();
        if (CFootBall* ball = Ball())
            ball->PutDownFootball(st->argA, st->argB);
    }
    SetPieceRoles& roles = tm->Roles();
    // The member list has two meanings: on the kicking side entries 0 and 1 are the takers, on the
    // defending side the entries are the wall.
    m_pKicker = m_bKickingTeam ? GetMember(0) : nullptr;
    m_pSecondKicker = m_bKickingTeam && roles.freeKickMode == 1 ? GetMember(1) : nullptr;
    if (m_bKickingTeam)
        s_pKickPlayer = m_pKicker;
    for (int32_t& w : m_aWallStance)
        w = 0;
    InitializePositionGrid();
    m_pTeam->MarkPositionGrid(m_pTeam->PosToGrid(st->argA), m_pTeam->PosToGrid(st->argB), 3, m_pTeam->GetTeamIndex() + 1);
    if (!m_bKickingTeam && m_count > 0)
        StageWall();
    if (m_bKickingTeam && m_pKicker) {
        StageTakers();
        m_nCutSceneCount = kCutSceneCounts;
        if (st->placementState == 11)
            StageCutScene();
    }
    SetPosition();
    // 2 makes the wall hold its stance unless another value is set before the kick.
    m_nWallReaction = 2;
    m_bSwitchTakerRequest = 0;
    m_vWallTarget = M3DXVector3(st->argA, 0, st->argB);
}

// WallLine gives the first man's place and the offset to the next. It needs the kicking side, so
// without one no wall is built.
void CPlacementFreekick::StageWall() {
    const TeamShareStatus* st = Status();
    const CTeamManager* tm = Manager();
    const CTeam* kicking = st->stateTeam;
    if (!kicking)
        return;
    M3DXVector3 at, step;
    int facing = 0;
    WallLine(st->argA, st->argB, kicking->GetAttackDirection() != 0, m_pTeam->GetAttackDirection() != 0, &at, &step,
             &facing);
    const int wall = tm->Roles().wallSize;
    // Three limits apply: the wanted size, the members actually there and the length of
    // m_aWallStance.
    for (int i = 0; i < wall && i < m_count && i < kMaxWall; ++i) {
        CPlayer* p = m_members[i];
        ResetPlayer(p);
        p->SetPosition(&at);
        p->SetRotation(facing);
        at = at + step;
        const int stance = Math::Random(10000) < kStanceDraw ? 11 : 10;
        // Remembered because WallReaction derives the follow-up from it: 2 more to hold, 4 more to
        // jump.
        m_aWallStance[i] = stance;
        FoulStance(p, stance);
    }
}

// Steps back from the ball against the attack and 16 steps to one side, chosen by the second
// taker's record, or as for 0 when there is none. With a positive attack, value 0, the ball at
// (51200, 0) and back 12288 the spot is (38912, -4096). Value 2 picks the side by the sign of the
// ball's z.
M3DXVector3 CPlacementFreekick::BehindBall(int back) const {
    const TeamShareStatus* st = Status();
    const bool positive = m_pTeam->GetAttackDirection() != 0;
    const int foot = m_pSecondKicker ? m_pTeam->GetSquadRecord(m_pTeam->GetSlotMember(m_pSecondKicker->GetSlot())).value2 : 0;
    const bool rightSide = foot == 0 || (foot == 2 && st->argB < 0);
    int d = positive ? -kTakerSide : kTakerSide;
    if (!rightSide)
        d = -d;
    return M3DXVector3(st->argA + (positive ? -back : back), 0, st->argB + d);
}

void CPlacementFreekick::StageTakers() {
    const TeamShareStatus* st = Status();
    m_pKicker->TakeBall(false);
    const CDevice* device = m_pTeam->GetDevice();
    // The user gets the taker directly unless the side's device has a career status other than 0.
    if (!device || device->GetCareerStatus() == 0)
        SetPlayerInputHandle(m_pKicker);
    const _State_Param_Placement r{M3DXVector3(st->argA, 0, st->argB), 0};
    // A lone taker needs just the placement at the ball; the rest of the method arranges a pair.
    if (!m_pSecondKicker) {
        Orders::SetCommand<PC_PLACEMENT>(*m_pKicker, r);
        return;
    }
    if (CTeamManager* tm = Manager())
        tm->Roles().receiver = m_pKicker;
    Orders::SetCommand<PC_PLACEMENT>(*m_pSecondKicker, r);
    Orders::SetCommand<PC_PLACEMENT>(*m_pKicker, r);
    const M3DXVector3 at = BehindBall(kSecondTakerBack);
    m_pKicker->SetPosition(&at);
    // The flag is set to 1 so that the switch at the end flips it to 0 and sends the second taker
    // far back. His present place must be saved first, since that is where a later switch returns
    // him.
    m_bSecondTakerAtBall = 1;
    m_vSecondKickerPos = m_pSecondKicker->m_vPos;
    SwitchRealtimeFreekickType();
}

// The taker leaves the user's hands and comes up to the ball (type 1) or halfway to it (type 2);
// where he and the ball stood is kept for the kick that follows.
void CPlacementFreekick::StageCutScene() {
    CPlayer* taker = m_pKicker;
    s_pPVPlayer = taker;
    taker->SetInputHandle(nullptr);
    // Taken before he is moved below; UpdateCutScene puts him back on exactly this spot.
    s_PVKickerPos = taker->m_vPos;
    const CFootBall* ball = Ball();
    const TeamShareStatus* st = Status();
    s_PVBallPos = ball ? ball->GetPosition() : M3DXVector3(st->argA, 0, st->argB);
    static constexpr int kTypes[2] = {1, 2};
    // A preset type beats the draw, and the flag is lowered either way so that the next free kick
    // draws again.
    if (!s_bPVPreset)
        s_PV_Type = kTypes[Math::Random(0, 1)];
    s_bPVPreset = false;
    const M3DXVector3 d = s_PVKickerPos - s_PVBallPos;
    // The offset runs from the ball to the taker, so a smaller share stands closer: with 12288
    // between them he is 2048 away for type 1 and 6144 for type 2.
    const M3DXVector3 at = s_PVBallPos + (s_PV_Type == 1 ? d / 6 : d / 2);
    taker->SetPosition(&at);
    taker->SetBehavior(s_PV_Type == 1 ? kPVBehaviorClose : kPVBehaviorBack, 1);
}

// Keeps the taker turned to the ball while the count runs down, then restores him and the ball and
// moves the match on to placement state 3. Clearing s_pPVPlayer makes later calls return at once.
void CPlacementFreekick::UpdateCutScene() {
    CPlayer* taker = s_pPVPlayer;
    if (!taker)
        return;
    if (const CFootBall* ball = Ball()) {
        const M3DXVector3 d = ball->GetPosition() - taker->m_vPos;
        // Skipped when he is exactly on the ball, where there is no direction to turn to.
        if (d.x != 0 || d.z != 0)
            taker->SetRotation(CVectorHelper::DegreeFromCoordinate(d.x, d.z));
    }
    // Zero still waits, so a count of N holds the scene for N + 1 updates and the next one ends
    // it.
    if (m_nCutSceneCount >= 0) {
        --m_nCutSceneCount;
        return;
    }
    taker->SetPosition(&s_PVKickerPos);
    if (CFootBall* ball = Ball())
        ball->PutDownFootball(s_PVBallPos.x, s_PVBallPos.z);
    s_PVKickerPos = M3DXVector3(0, 0, 0);
    s_PVBallPos = M3DXVector3(0, 0, 0);
    taker->SetBehavior(0, 1);
    s_pPVPlayer = nullptr;
    if (CTeamManager* tm = Manager())
        tm->SetPlacementState(3);
}

// A toggle between two places for the second taker: the one saved in m_vSecondKickerPos and one
// 36864 units, or 144 steps, behind the ball. The request flag is cleared first, so one request
// gives one change.
void CPlacementFreekick::SwitchRealtimeFreekickType() {
    if (!m_pSecondKicker)
        return;
    m_bSwitchTakerRequest = 0;
    if (m_bSecondTakerAtBall != 1) {
        m_bSecondTakerAtBall = 1;
        m_pSecondKicker->SetPosition(&m_vSecondKickerPos);
    } else {
        m_bSecondTakerAtBall = 0;
        const M3DXVector3 at = BehindBall(kSecondTakerFar);
        m_pSecondKicker->SetPosition(&at);
    }
}

// Gives the formation a point ahead of the ball as the kicking side sees it, whichever side asks.
// The advance depends on whether the ball is in that side's own half, short of 67840 or beyond.
// With a positive attack and SetPosition's values, a ball at x 25600 gives 76800, and one at 76800
// would give 204800 and is held at 120064. A ball behind the own goal line gives the origin.
M3DXVector3 CPlacementFreekick::ReferencePoint(int ownHalf, int near, int far) const {
    const TeamShareStatus* st = Status();
    const CTeam* k = st->stateTeam ? st->stateTeam : m_pTeam;
    const int seen = k->ConvertPos(st->argA);
    if (seen < -kFreeKickGoalLine)
        return M3DXVector3(0, 0, 0);
    const int forward = seen < 0 ? ownHalf : (seen < 67840 ? near : far);
    return M3DXVector3(FreeKickClamp(st->argA + k->ConvertPos(forward), -kReferenceLimit, kReferenceLimit), 0,
                       st->argB);
}

void CPlacementFreekick::SetPosition() {
    CTeam& t = *m_pTeam;
    const TeamShareStatus* st = Status();
    const CTeam* k = st->stateTeam ? st->stateTeam : &t;
    const M3DXVector3 ref = ReferencePoint(64000, 51200, 128000);
    const int seen = k->ConvertPos(st->argA);
    const int holding = HoldingSlot(t, m_pKicker, m_pSecondKicker);
    CFormationPool* formation = t.GetFormationPool();
    const CTeamManager* tm = Manager();
    // Stands for no player measured yet, and is tested again before the midfield is moved.
    int rearmost = 0x7FFFFFFF;
    for (int s = 0; s < CTeam::kPlayers; ++s) {
        CPlayer* p = t.GetPlayer(s);
        if (p->GetControl() == CPlayer::kControlOff || p == m_pKicker)
            continue;
        // The wall was placed by StageWall; resetting its players here would undo their spots and
        // stances.
        if (!m_bKickingTeam && tm) {
            bool inWall = false;
            for (int i = 0; i < tm->Roles().wallSize && i < kMaxWall; ++i)
                inWall = inWall || tm->Roles().wall[i] == p;
            if (inWall)
                continue;
        }
        ResetPlayer(p);
        // The place for slot 0, and for the others too when there is no formation pool.
        M3DXVector3 at(t.GetAttackDirection() ? -kFreeKickKeeperX : kFreeKickKeeperX, 0, 0);
        if (s != 0 && formation) {
            int x = 0, z = 0, col = 0, row = 0;
            formation->GetMyPosition(p, &x, &z, ref, &col, &row);
            const STeamSlotFormation& f = t.SlotFormation(s);
            // For a kick more than 264 steps into the opponent's half, the forward lines and roles
            // go 64 steps further up and a quarter closer to the middle: z 20000 becomes 15000.
            // The holding midfielder is left out so that somebody stays behind.
            if (m_bKickingTeam && seen > kDeepIntoHalf && s != holding &&
                (f.line == 2 || f.line == 3 || f.role == 1 || f.role == 3)) {
                x += t.ConvertPos(kFurtherForward);
                z = (3 * z) >> 2;
            }
            at = M3DXVector3(x, 0, z);
            // Compared as the side itself sees it, so the smallest value is the man furthest back
            // whichever way it attacks. The keeper never enters it.
            if (t.ConvertPos(x) < rearmost)
                rearmost = t.ConvertPos(x);
        }
        p->SetPosition(&at);
    }
    if (!m_bKickingTeam || seen <= 0 || rearmost == 0x7FFFFFFF)
        return;
    // Halfway between the rearmost man and the ball, worked out in the side's own view and turned
    // back: 10000 and 60000 give 35000.
    const int midX = t.ConvertPos((rearmost + t.ConvertPos(st->argA)) / 2);
    bool anyRole5 = false;
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        CPlayer* p = t.GetPlayer(s);
        if (t.SlotFormation(s).role != 5 || p->GetControl() == CPlayer::kControlOff || p == m_pKicker)
            continue;
        anyRole5 = true;
        const M3DXVector3 at(midX, 0, p->m_vPos.z);
        p->SetPosition(&at);
    }
    // With no role 5 moved, the slot from HoldingSlot fills the gap and is drawn in to a quarter
    // of his z. The test for above 0 also rejects the -1 of nobody found.
    if (!anyRole5 && holding > 0) {
        CPlayer* p = t.GetPlayer(holding);
        if (p->GetControl() != CPlayer::kControlOff) {
            const M3DXVector3 at(midX, 0, p->m_vPos.z >> 2);
            p->SetPosition(&at);
        }
    }
}

// Once the match is no longer in a free kick, the placement cleans itself up. While the cut-scene
// runs, in placement state 11, nothing else is updated, and the onside check belongs to state 3.
void CPlacementFreekick::Update() {
    if (m_count == 0)
        return;
    const TeamShareStatus* st = Status();
    if (!st || (st->matchState != MS_FREEKICK && st->matchState != MS_FOULFREEKICK)) {
        Clean();
        return;
    }
    if (m_bSwitchTakerRequest)
        SwitchRealtimeFreekickType();
    if (st->placementState == 11) {
        if (m_bKickingTeam)
            UpdateCutScene();
        return;
    }
    if (st->placementState == 3)
        KeepOnside();
}

// Two passes: the side in possession first pulls back attackers beyond the opponent's line, then
// either side turns its standing players to the ball.
void CPlacementFreekick::KeepOnside() {
    CTeam& t = *m_pTeam;
    CTeam* op = t.GetOpponent();
    if (m_pTeam->m_possessionState == 1 && op) {
        int line = -0x7FFFFFFF;
        for (int s = 1; s < CTeam::kPlayers; ++s) {
            const CPlayer* o = op->GetPlayer(s);
            // The largest value in this side's view is the outfield opponent nearest his own goal;
            // slot 0 is left out of the search.
            if (o->GetControl() != CPlayer::kControlOff && t.ConvertPos(o->m_vPos.x) > line)
                line = t.ConvertPos(o->m_vPos.x);
        }
        if (line != -0x7FFFFFFF) {
            // The line was found in this side's view and is stored converted back, so the target
            // below can use it directly as x.
            t.m_offsideLine = t.ConvertPos(line);
            const M3DXVector3 ref = ReferencePoint(64000, 25600, 46080);
            CFormationPool* formation = t.GetFormationPool();
            const int limit = line < 0 ? -line : line;
            for (int s = 1; s < CTeam::kPlayers; ++s) {
                CPlayer* p = t.GetPlayer(s);
                // Players already running or turning are passed over, so an order given in one
                // update is not restarted in the next.
                if (p->GetControl() == CPlayer::kControlOff || p == m_pKicker || p->GetStateId() == PS_RUN_TO ||
                    p->GetStateId() == PS_TURN_ON || t.ConvertPos(p->m_vPos.x) <= limit)
                    continue;
                int x = 0, z = p->m_vPos.z, col = 0, row = 0;
                if (formation)
                    formation->GetMyPosition(p, &x, &z, ref, &col, &row);
                // He goes to 32 steps short of the line. The formation decides just his z; its x
                // is not used.
                _Cmd_Param_RunTo r{0, 0, 1, M3DXVector3(t.m_offsideLine - t.ConvertPos(kOnsideMargin), 0, z)};
                Orders::SetCommand<PC_RUN_TO>(*p, r);
            }
        }
    }
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        CPlayer* p = t.GetPlayer(s);
        if (p->GetControl() == CPlayer::kControlOff || p->GetStateId() == PS_RUN_TO || p->GetStateId() == PS_TURN_ON)
            continue;
        p->m_nFacing = static_cast<uint16_t>(p->m_nAngleToBall);
        p->m_nDir = p->m_nDirToBall;
    }
}

// Each side answers a different state: the kicking side takes the computer's kick at 5, the
// defending side's wall reacts at 6.
void CPlacementFreekick::OnPlacementStateChange() {
    const TeamShareStatus* st = Status();
    if (!st || (st->matchState != MS_FREEKICK && st->matchState != MS_FOULFREEKICK))
        return;
    if (st->placementState == 5 && m_bKickingTeam)
        PlayComputerKick();
    else if (st->placementState == 6 && !m_bKickingTeam)
        WallReaction();
}

// Fills one candidate per slot: a shot under the taker's own slot, a pass for each team-mate who
// scores. SelectOneDecision picks among them, and if it names no slot from 1 up, a short pass to a
// near mate is returned so that the kick is still taken.
_CPUDecision CPlacementFreekick::DoDecision() {
    CTeam& t = *m_pTeam;
    auto* dribble = static_cast<CDribblePool*>(t.GetPool(POOL_DRIBBLE));
    const TeamShareStatus* st = Status();
    const CFootBall* ball = Ball();
    const M3DXVector3 b = ball ? ball->GetPosition() : M3DXVector3(st->argA, 0, st->argB);
    for (_CPUDecision& c : m_cand)
        c.Clear();
    if (!m_pKicker || !dribble)
        return _CPUDecision{};
    const int takerSeen = t.ConvertPos(m_pKicker->m_vPos.x);
    const bool mayShoot = takerSeen > 0 && takerSeen / 256 >= kNoShotSteps;
    int ownScore = 0;
    if (mayShoot) {
        int lo = 0, hi = 0;
        dribble->CheckShootAngle(m_pKicker, &lo, &hi);
        // The opening counts in whole 900s, so a narrower one gives no shot. An opening of 4500
        // gives 5 and a score of 5 * 960 = 4800.
        const int w = (hi - lo) / 900;
        if (w > 0) {
            ownScore = w * 240 * 4;
            const int ax = m_pKicker->m_vPos.x < 0 ? -m_pKicker->m_vPos.x : m_pKicker->m_vPos.x;
            const int az = m_pKicker->m_vPos.z < 0 ? -m_pKicker->m_vPos.z : m_pKicker->m_vPos.z;
            // Steps left to the goal line plus steps off the middle. At 448 steps up and 60 aside
            // it is 80 + 60 = 140, which gives power 30 after a foul (80 >> 3, plus 20) and 33
            // otherwise (80 / 6, plus 20). Up to 60 the power stays 20.
            const int d = az / 256 + 528 - ax / 256;
            int power = 20;
            if (d >= 61) {
                if (st->matchState == MS_FOULFREEKICK) {
                    power = ((d - 60) >> 3) + 20;
                } else {
                    power = (d - 60) / 6 + 20;
                    if (power > 75)
                        power = Math::Random(60, 78);
                }
            }
            _CPUDecision& own = m_cand[m_pKicker->GetSlot()];
            own.kind = CPU_DECIDE_SHOOT;
            own.score = ownScore;
            // Not a position: x and z carry the ends of the shooting angle and y the power, which
            // PlayComputerKick reads back.
            own.point = M3DXVector3(lo, power, hi);
        }
    }
    // The tuning values are scaled by 2560, or 10 steps to the unit, to compare with the players'
    // distance to the ball.
    const int dmin = BallVar::V(BallVar::SH_DMIN_METER) * 2560;
    const int dmax = BallVar::V(BallVar::SH_DMAX_METER) * 2560;
    const int takerToBall = CVectorHelper::DegreeFromCoordinate(b.x - m_pKicker->m_vPos.x, b.z - m_pKicker->m_vPos.z);
    const bool ballInOwnHalf = t.ConvertPos(b.x) < 0;
    for (int s = 1; s < CTeam::kPlayers; ++s) {
        CPlayer* p = t.GetPlayer(s);
        _CPUDecision& c = m_cand[s];
        if (p == m_pKicker)
            continue;
        c.score = 0;
        if (p->GetControl() == CPlayer::kControlOff)
            continue;
        const int dist = p->m_nDistToBall;
        const int pressure = dribble->GetOpPlayerAroundMe(p, 0);
        int shortScore =
            dist > kFreeKickShortPassNear && dist < kFreeKickShortPassFar ? dribble->GetShortPassScore(p, pressure) : 0;
        int longScore = 0;
        if (dist > dmin && dist < dmax) {
            longScore = dribble->GetLongPassScore(p, pressure);
            // From the own half, a long ball to a man well up the field counts four times.
            if (t.ConvertPos(p->m_vPos.x) > kForwardOfHalf && ballInOwnHalf)
                longScore *= 4;
        }
        int lo = 0, hi = 0;
        dribble->CheckShootAngle(p, &lo, &hi);
        // A team-mate who would have a shooting angle himself doubles both his scores.
        if (hi > lo) {
            shortScore *= 2;
            longScore *= 2;
        }
        const int toHim = CVectorHelper::DegreeFromCoordinate(p->m_vPos.x - b.x, p->m_vPos.z - b.z);
        // The cast wraps the difference into half a turn either way. With 1000 and 65000 the plain
        // difference is -64000, but the result is 1536, a small angle across zero.
        const int diff = static_cast<int16_t>(static_cast<uint16_t>(toHim - takerToBall));
        if (diff > kPassAngleLimit || diff < -kPassAngleLimit) {
            shortScore = 0;
            longScore = 0;
        }
        const int hisSeen = t.ConvertPos(p->m_vPos.x);
        // Halves a pass into the other half of the pitch or to a man closer to the halfway line
        // than the taker.
        if ((hisSeen < 0) != (takerSeen < 0) || (hisSeen < 0 ? -hisSeen : hisSeen) < (takerSeen < 0 ? -takerSeen : takerSeen)) {
            shortScore /= 2;
            longScore /= 2;
        }
        // Also keeps a zero range from reaching the draw below.
        if (shortScore + longScore <= 0)
            continue;
        // Chooses the kind in proportion to the scores: 300 for short and 100 for long make short
        // about three times as likely.
        const bool isShort = Math::Random(shortScore + longScore) < shortScore;
        c.kind = isShort ? CPU_DECIDE_SHORT_PASS : CPU_DECIDE_LONG_PASS;
        c.score = isShort ? shortScore : longScore;
        c.target = p;
        c.point = p->m_vPos;
        // Applied after the draw, so it lowers his chance against the other players but not the
        // balance between short and long.
        if (hisSeen < kForwardOfHalf)
            c.score /= 2;
    }
    const int chosen = CDribblePool::SelectOneDecision(m_cand, CTeam::kPlayers, ownScore / 4, 1);
    if (chosen >= 1)
        return m_cand[chosen];
    _CPUDecision d;
    d.kind = CPU_DECIDE_SHORT_PASS;
    d.score = kFallbackScore;
    // The nearest team-mate he can pass to from his run-up, within the passes' 120 degrees of his way to
    // the ball: a mate behind him has no kick that reaches him, and the free kick would never be taken.
    // Only when nobody stands there, the nearest one anywhere.
    int s = t.GetPlayerByDis(b, -1, m_pKicker->GetSlot(), 0x0FFFFFFF, takerToBall, kPassAngleLimit);
    // Half a turn to either side covers the full circle, which lifts the limit on direction.
    if (s < 0)
        s = t.GetPlayerByDis(b, -1, m_pKicker->GetSlot(), 0x0FFFFFFF, 0x8000, 0x8000);
    d.target = t.GetPlayerNear(s < 0 ? 10 : s);
    d.point = d.target->m_vPos;
    return d;
}

// Leaves a taker under any other control alone. For a pass without a target no command is given.
void CPlacementFreekick::PlayComputerKick() {
    if (!m_pKicker || m_pKicker->GetControl() != CPlayer::kControlCpu)
        return;
    const _CPUDecision d = DoDecision();
    CTeam& t = *m_pTeam;
    if (d.kind == CPU_DECIDE_SHOOT) {
        const int setPiece = t.GetWorkingAbility(t.GetSlotMember(m_pKicker->GetSlot()))[17];
        // Aims off the middle on the side where the taker stands, wider with a higher ability: 50
        // gives 790 * 10240 / 1000 = 8089. At difficulty 2 or below, with no user on the kicking
        // side, the aim is drawn across the whole width instead.
        int z = (setPiece * 4 + 590) * (m_pKicker->m_vPos.z > 0 ? 10240 : -10240) / 1000;
        if (GetDifficult() <= 2 && t.GetMyTeamInputCount() == 0)
            z = Math::Random(-10240, 10240);
        const M3DXVector3 goal(t.ConvertPos(kFreeKickGoalLine), 0, z);
        const M3DXVector3 target = m_pKicker->CovertShootDirToDest(goal - m_pKicker->m_vPos);
        // The y of the decision's point is the shot's power, not a height.
        _Cmd_Param_Shoot c{nullptr, target, d.point.y};
        Orders::SetCommand<PC_SHOOT>(*m_pKicker, c);
        return;
    }
    if (!d.target)
        return;
    _Cmd_Param_Kick k{d.target, d.point};
    if (d.kind == CPU_DECIDE_LONG_PASS)
        Orders::SetCommand<PC_LONG_PASS>(*m_pKicker, k);
    else
        Orders::SetCommand<PC_SHORT_PASS>(*m_pKicker, k);
}

// Against a user's kick each man draws for himself between holding and jumping. Against the
// computer m_nWallReaction decides for the whole wall: 0 jumps, 1 runs at the ball's spot,
// anything else holds.
void CPlacementFreekick::WallReaction() {
    const CTeamManager* tm = Manager();
    const TeamShareStatus* st = Status();
    const int wall = tm ? tm->Roles().wallSize : 0;
    if (wall <= 0 || m_count <= 0)
        return;
    const CTeam* kicking = st->stateTeam;
    const bool humanKicks = kicking && kicking->GetMyTeamInputCount() > 0;
    for (int i = 0; i < wall && i < m_count && i < kMaxWall; ++i) {
        CPlayer* p = m_members[i];
        const int stance = m_aWallStance[i] == 11 ? 11 : 10;
        // Stance 10 leads to 12 or 14 and stance 11 to 13 or 15, so a man keeps the variant he was
        // staged with.
        const int keep = stance + 2, jump = stance + 4;
        if (humanKicks) {
            FoulStance(p, Math::Random(10000) < kStanceDraw ? keep : jump);
        } else if (m_nWallReaction == 0) {
            FoulStance(p, jump);
        } else if (m_nWallReaction == 1) {
            _Cmd_Param_RunTo r{0, 1, 0, m_vWallTarget};
            Orders::SetCommand<PC_RUN_TO>(*p, r);
        } else {
            FoulStance(p, keep);
        }
    }
}
