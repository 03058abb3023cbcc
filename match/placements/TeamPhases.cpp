// A team's reaction to a new match state or set-piece step: its players move into the pool of the
// phase, and the takers of throw-ins, corners and free kicks and the wall are chosen. Part of CTeam;
// called by the team manager's reactions.
#include "match/Team.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/TeamManager.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

namespace {

// Larger than any distance on the pitch, yet its square, about 7.2e16, still fits the 64-bit
// comparison in GetPlayerByDis.
constexpr int kPhasesFar = 0x0FFFFFFF;
// Half of the 65536-unit circle; GetPlayerByDis skips its direction test for this width or more.
constexpr int kPhasesWholeTurn = 0x8000;
// 37 m and 32 m from the goal, in 256-unit steps: the limits of a direct free kick and a short wall.
constexpr int kDirectFreeKick = 369;
constexpr int kShortWall = 319;

// Gives null when the team has no status yet, so each caller tests the result before it touches
// the roles.
CTeamManager* Manager(TeamShareStatus* s) { return s ? s->owner : nullptr; }

} // namespace

// Moves the side's available players into one pool, leaving out slot 0 unless withKeeper is set. A
// player without a pool always joins and one already in the target is left as he is. With
// respectCover, a player in another pool moves only if the target's CanCover accepts that pool's
// level; without it he is taken whatever he is doing.
void CTeam::AssignAllPlayerToPool(int pool, bool withKeeper, bool respectCover) {
    CAIPool* target = GetPool(pool);
    if (!target)
        return;
    for (int s = withKeeper ? 0 : 1; s < kPlayers; ++s) {
        CPlayer& p = m_players[s];
        if (p.GetControl() == CPlayer::kControlOff)
            continue;
        if (!p.m_pAIPool) {
            target->Add(s);
        } else if (p.m_pAIPool != target && (!respectCover || target->CanCover(p.m_pAIPool->GetLevel()))) {
            target->Add(s);
        }
    }
}

// Finds the nearest available player by scanning all slots, and gives -1 when nobody qualifies.
// The limit is strict: a player exactly maxDist away is not found, and of two equally near players
// the lower slot wins. notInPool is compared with the pool's GetType, which is not the slot number
// for every pool. A notSlot of -1 excludes nobody.
int CTeam::GetPlayerByDis(const M3DXVector3& point, int notInPool, int notSlot, int maxDist, int dir,
                          int halfWidth) {
    int best = -1;
    // Squares need 64 bits: the penalty spot's x of 103936 alone squares to about 1.08e10, beyond
    // a 32-bit integer.
    int64_t bestDist = static_cast<int64_t>(maxDist) * maxDist;
    for (int s = 0; s < kPlayers; ++s) {
        const CPlayer& p = m_players[s];
        if (s == notSlot || p.GetControl() == CPlayer::kControlOff)
            continue;
        if (p.m_pAIPool && p.m_pAIPool->GetType() == notInPool)
            continue;
        const int dx = p.m_vPos.x - point.x, dz = p.m_vPos.z - point.z;
        if (halfWidth < kPhasesWholeTurn) {
            const int angle = CVectorHelper::DegreeFromCoordinate(dx, dz);
            // The casts wrap the difference into -32768..32767, so that directions on both sides
            // of zero compare as neighbours. An angle of 0x0100 against a dir of 0xFF00 gives 512,
            // not -65024.
            const int diff = static_cast<int16_t>(static_cast<uint16_t>(angle - dir));
            if (diff > halfWidth || diff < -halfWidth)
                continue;
        }
        const int64_t d = static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dz) * dz;
        if (d < bestDist) {
            bestDist = d;
            best = s;
        }
    }
    return best;
}

// Squeezes a formation column toward the team's own end, less for the side the state belongs to
// (4/5) than for the other (2/3), then limits it so that the result is never above -1. Column 0
// becomes -4 for the state's side and -6 for the other. Column 10 becomes 4 for the state's side,
// which is then cut to -3 in the middle rows (-2 to 2) and to -1 in the outer ones. Unless free is
// set, nothing goes below -10: column -10 of the other side gives -12, so -10.
int CTeam::GetPlayerInitalPosX(int column, int row, bool free) const {
    const CTeam* stateTeam = m_pStatus ? m_pStatus->stateTeam : nullptr;
    int c = stateTeam == this ? ((column + 16) * 4) / 5 - 16 : ((column + 16) * 2) / 3 - 16;
    if (c < -10 && !free)
        c = -10;
    else if (row > 2 || row < -2 || c < -2)
        c = c < -1 ? c : -1;
    else
        c = -3;
    return GridToPos(c);
}

// Empties the pool of the state just left, then puts the players where the new state starts. For
// the set pieces that is only the emotion pool; their own pools are filled later, when
// OnPlacementStateChange sees step 11 or 3.
void CTeam::OnMatchStateChange() {
    const int prev = m_pStatus ? m_pStatus->prevMatchState : 0;
    const int prevPool = CTeamManager::GetPoolTypeByMatchState(prev);
    // The corner's pool is not emptied here, because its members keep their jobs while the cross
    // is in the air.
    if (prevPool >= 0 && prevPool != POOL_CORNER_KICK)
        GetPool(prevPool)->Clean();
    const int state = m_pStatus ? m_pStatus->matchState : 0;
    switch (state) {
    case MS_PLAY:
    case MS_HIGHLIGHTS:
        break;
    case MS_KICKOFF:
        AssignAllPlayerToPool(POOL_KICK_OFF, true, false);
        GetPool(POOL_KICK_OFF)->InitializeAction();
        break;
    case MS_PERIODOVER:
        for (CPlayer& p : m_players)
            p.SetAvailable(0);
        break;
    case MS_WALKOUT:
        AssignAllPlayerToPool(POOL_ENTRANCE, true, false);
        GetPool(POOL_ENTRANCE)->InitializeAction();
        break;
    case MS_SUBSTITUTION:
        // Nobody is assigned first: this placement works without members.
        GetPool(POOL_SUBSTITUTION)->InitializeAction();
        break;
    default:
        // Everyone is taken, the keeper included and whatever the level of his pool, so no job
        // from the previous phase goes on into the stoppage.
        AssignAllPlayerToPool(POOL_EMOTION, true, false);
        GetPool(POOL_EMOTION)->InitializeAction();
        break;
    }
}

// The cut-scene conditions join with their pieces; the card scene's placement
// takes its own players when it starts.
void CTeam::OnPlacementStateChange() {
    if (!m_pStatus)
        return;
    const int a = m_pStatus->matchState;
    const int step = m_pStatus->placementState;
    const int prevStep = m_pStatus->prevPlacementState;
    const int slot = CTeamManager::GetPoolTypeByMatchState(a);
    CTeamManager* tm = Manager(m_pStatus);
    if (slot < 0)
        return;
    CAIPool* P = GetPool(slot);
    // These placements react to the step itself, and hear of it before the players are assigned
    // below.
    if (a == MS_FREEKICK || a == MS_FOULFREEKICK || a == MS_PENALTY)
        P->OnPlacementStateChange();
    if ((prevStep == 0 || prevStep == 12) && a != MS_KICKOFF && a != MS_PERIODEND && a != MS_PERIODOVER &&
        a != MS_HIGHLIGHTS && a != MS_WALKOUT)
        GetPool(POOL_EMOTION)->OnExit();
    // Step 3 stages the restart. The goal, the penalty and the period's end take all eleven
    // regardless of their pools; the goal kick takes the keeper too but respects cover; the
    // remaining states leave the keeper out.
    if (step == 3) {
        switch (a) {
        case MS_THROWIN:
            AssignThrownInPlayer();
            P->InitializeAction();
            break;
        case MS_CORNER:
            AssignCornerPlayer();
            break;
        case MS_FREEKICK:
        case MS_FOULFREEKICK:
            AssignFreeKickPlayer();
            P->InitializeAction();
            // The side against the kick, its wall just chosen, shows the distance about the ball.
            if (m_pStatus->stateTeam != this && m_pStatus->scene && m_pStatus->ball) {
                const M3DXVector3& ball = m_pStatus->ball->GetPosition();
                m_pStatus->scene->EnableFreeKickCircle(M3DXVector3{ball.x / 16, 0, ball.z / 16});
            }
            break;
        case MS_GOAL:
        case MS_PENALTY:
        case MS_PERIODEND:
            AssignAllPlayerToPool(slot, true, false);
            break;
        case MS_GOALKICK:
            AssignAllPlayerToPool(slot, true, true);
            break;
        default:
            AssignAllPlayerToPool(slot, false, true);
            break;
        }
        // The throw-in and both free kicks have already started their placement inside the switch;
        // without this test it would be initialized twice.
        if (a != MS_THROWIN && a != MS_FOULFREEKICK && a != MS_FREEKICK)
            P->InitializeAction();
        // Leaves before the end of the method, where freeKickMode is overwritten. Each path of a
        // foul free kick returns early in this way, so a two-taker mode chosen at step 11 still
        // stands at step 3.
        if (a == MS_FOULFREEKICK)
            return;
    } else if (step == 2) {
        if (a == MS_CARD || a == MS_COACHINTERACTION)
            P->InitializeAction();
        if (a == MS_FOULFREEKICK)
            return;
    } else if (step == 11) {
        switch (a) {
        case MS_THROWIN:
            AssignThrownInPlayer();
            break;
        case MS_GOALKICK:
            AssignAllPlayerToPool(slot, true, false);
            break;
        case MS_CORNER:
            AssignCornerPlayer();
            break;
        case MS_FREEKICK:
        case MS_FOULFREEKICK:
            AssignFreeKickPlayer();
            break;
        default:
            break;
        }
        // The cut-scene needs its players in the pool before the placement starts. Step 3 assigns
        // and initializes again, but the corner and free-kick takers chosen here are kept, since
        // they stay in the roles.
        P->InitializeAction();
        if (a == MS_FOULFREEKICK)
            return;
    } else if (step == 0 && a == MS_WALKOUT) {
        P->InitializeAction();
    } else if (a == MS_FOULFREEKICK) {
        return;
    }
    // Marks the mode as not chosen; AssignFreeKickPlayer turns a 3 that is still there into 0.
    if (tm)
        tm->Roles().freeKickMode = 3;
}

// The side without the throw sends slot 1 to the throw-in pool. The throwing side picks its
// nearest available outfield player who is not already in that pool, falls back on
// GetPlayerNear(6), and records him in the shared roles and as the camera's featured player.
void CTeam::AssignThrownInPlayer() {
    CTeamManager* tm = Manager(m_pStatus);
    if (!tm)
        return;
    if (m_pStatus->stateTeam != this) {
        GetPool(POOL_THROW_IN)->Add(1);
        AssignAllPlayerToPool(POOL_FORMATION, false, true);
        return;
    }
    const M3DXVector3 point{m_pStatus->argA, 0, m_pStatus->argB};
    int s = GetPlayerByDis(point, POOL_THROW_IN, 0, kPhasesFar, kPhasesWholeTurn, kPhasesWholeTurn);
    CPlayer* taker = s >= 0 ? &m_players[s] : GetPlayerNear(6);
    tm->Roles().taker = taker;
    if (tm->m_pAIManager && tm->m_pAIManager->Services().camera)
        tm->m_pAIManager->Services().camera->SetFeaturedPlayer(taker);
    CAIPool* pool = GetPool(POOL_THROW_IN);
    pool->Clean();
    pool->Add(taker->GetSlot());
    // The others go to the formation pool, not the throw-in's. The thrower stays where he is only
    // if the formation pool's CanCover refuses the throw-in pool's level.
    AssignAllPlayerToPool(POOL_FORMATION, false, true);
}

// Both sides put two chosen players into the emptied pool first and then fill it with the other
// outfield players, so the chosen ones are its earliest members. A defending side whose device is
// not AI_NORMAL is left untouched.
void CTeam::AssignCornerPlayer() {
    CTeamManager* tm = Manager(m_pStatus);
    if (!tm)
        return;
    const int z = ConvertPos(m_pStatus->argB);
    CAIPool* pool = GetPool(POOL_CORNER_KICK);
    const bool normal = GetDevice() && GetDevice()->GetAIType() == AI_NORMAL;
    if (m_pStatus->stateTeam != this) {
        if (!normal)
            return;
        int d = -1;
        for (int s = 1; s < kPlayers; ++s) {
            if (m_players[s].GetControl() == CPlayer::kControlOff)
                continue;
            if (m_formation[s].line != 1)
                break;
            if (d < 0 || GetSquadRecord(GetSlotMember(s)).height < GetSquadRecord(GetSlotMember(d)).height)
                d = s;
        }
        // The second defender depends on the side of the corner: for a positive z the first
        // available player with one of four roles, otherwise slot 1. He must differ from d, or one
        // player would be given both jobs.
        int k = -1;
        if (z > 0) {
            for (int s = 1; s < kPlayers && k < 0; ++s) {
                const int role = m_formation[s].role;
                if (s != d && m_players[s].GetControl() != CPlayer::kControlOff &&
                    (role == 1 || role == 3 || role == 4 || role == 6))
                    k = s;
            }
        } else if (d != 1) {
            k = 1;
        } else {
            for (int n = 2; n < kPlayers && k < 0; ++n) {
                const int s = GetPlayerNear(n)->GetSlot();
                if (s != 1)
                    k = s;
            }
        }
        if (k < 0)
            k = GetPlayerNear(6)->GetSlot();
        pool->Clean();
        pool->Add(k);
        if (d >= 0)
            pool->Add(d);
        AssignAllPlayerToPool(POOL_CORNER_KICK, false, true);
        return;
    }
    // A taker of this side who is already in the roles is kept, so a later step does not change
    // the man.
    if (!tm->Roles().taker || tm->Roles().taker->GetTeam() != this) {
        const bool right = z > 0;
        int best = -1, bestValue = -1;
        for (int s = 9; s >= 1; --s) {
            const int member = GetSlotMember(s);
            const int foot = GetSquadRecord(member).value2;
            // A value2 of 2 suits both sides; 1 suits only the right and 0 only the left.
            if (!(right ? (foot == 1 || foot == 2) : (foot == 0 || foot == 2)))
                continue;
            const int value = GetWorkingAbility(member)[17];
            if (value > bestValue) {
                bestValue = value;
                best = s;
            }
        }
        if (best < 0)
            best = GetRolePlayer(right ? 7 : 4);
        if (best < 0)
            best = Math::Random(0, 1) == 0 ? 5 : 8;
        // The search above does not look at GetControl, so the slot goes through GetPlayerNear
        // instead of indexing m_players directly.
        tm->Roles().taker = GetPlayerNear(best);
    }
    CPlayer* taker = tm->Roles().taker;
    if (GetPool(POOL_DRIBBLE)->GetCount() == 0)
        GetPool(POOL_DRIBBLE)->Add(taker->GetSlot());
    // Slot 6 is the second man unless he takes the corner himself; then the first other player
    // found from slot 7 upward replaces him.
    int second = 6;
    if (taker->GetSlot() == 6)
        for (int n = 7; n < kPlayers; ++n) {
            const int s = GetPlayerNear(n)->GetSlot();
            if (s != 6) {
                second = s;
                break;
            }
        }
    pool->Clean();
    pool->Add(taker->GetSlot());
    pool->Add(second);
    AssignAllPlayerToPool(POOL_CORNER_KICK, false, true);
}

// The special-skill flags that make a free-kick specialist: the second and the third.
static int FreeKickScore(const _PlayerDataBase& r) {
    // The flags outweigh moderate differences in ability: 70 with the second flag scores 270,
    // while 99 with the third scores 149.
    return r.ability[5] + (r.special[1] ? 200 : 0) + (r.special[2] ? 50 : 0);
}

// Considers available outfield players only. The lowest slot wins a tie, -1 as notSlot excludes
// nobody, and -1 comes back when no one is left.
int CTeam::BestFreeKickTaker(int notSlot) const {
    int best = -1, bestScore = -1;
    for (int s = 1; s < kPlayers; ++s) {
        if (s == notSlot || m_players[s].GetControl() == CPlayer::kControlOff)
            continue;
        const int score = FreeKickScore(GetSquadRecord(GetSlotMember(s)));
        if (score > bestScore) {
            bestScore = score;
            best = s;
        }
    }
    return best;
}

// Needs a device with career status 0 and at least one input on this team, and no running
// multiplayer match. A missing multiplayer service counts as none running.
bool CTeam::MayTakeWithTwo() const {
    const CTeamManager* tm = Manager(m_pStatus);
    const IMatchMultiplayer* mp = tm && tm->m_pAIManager ? tm->m_pAIManager->Services().multiplayer : nullptr;
    const CDevice* device = GetDevice();
    return !(mp && mp->Exists()) && device && device->GetCareerStatus() == 0 && GetMyTeamInputCount() > 0;
}

void CTeam::AssignFreeKickPlayer() {
    CTeamManager* tm = Manager(m_pStatus);
    if (!tm)
        return;
    SetPieceRoles& roles = tm->Roles();
    CAIPool* pool = GetPool(POOL_FREE_KICK);
    pool->Clean();
    const CTeam* taking = m_pStatus->stateTeam;
    const M3DXVector3 P{m_pStatus->argA, 0, m_pStatus->argB};
    // Distances here are in 256-unit steps with the goal line at 520. A kick at x 51200 and z 0
    // toward +x is 320 steps out: under 369, so direct, but not under 319, so it meets a wall of
    // three.
    const int G = taking && taking->m_attackDirection ? 520 : -520;
    const int dx = G - P.x / 256, dz = -P.z / 256;
    const int dir = CVectorHelper::DirFromCoordinate(dx, dz);
    const int dist = CVectorHelper::Distance(dx, dz);
    const int state = m_pStatus->matchState;
    if (taking == this) {
        // Choosing only when this side has no taker yet keeps the man, the mode and the second
        // taker the same from one step to the next.
        if (!roles.taker || roles.taker->GetTeam() != this) {
            roles.freeKickTaker[0] = roles.freeKickTaker[1] = -1;
            if (IsPointInMyFBZ(P.x, P.z)) {
                roles.taker = GetPlayerNear(0);
            } else if (state == MS_FREEKICK) {
                roles.freeKickMode = 0;
                roles.taker = GetPlayerNear(Math::Random(1, 4));
            } else if (dist < kDirectFreeKick) {
                // The keeper takes only the free kicks from his own area.
                const int best = BestFreeKickTaker(-1);
                roles.taker = GetPlayerNear(best < 0 ? 10 : best);
                // A person playing alone may lay the ball off: the next best kicker stands beside it.
                roles.freeKickMode = MayTakeWithTwo() ? 1 : 0;
                if (roles.freeKickMode == 1) {
                    roles.freeKickTaker[0] = roles.taker->GetSlot();
                    roles.freeKickTaker[1] = BestFreeKickTaker(roles.freeKickTaker[0]);
                }
            } else {
                roles.freeKickMode = 0;
                const int s = GetPlayerByDis(P, -1, -1, kPhasesFar, kPhasesWholeTurn, kPhasesWholeTurn);
                roles.taker = GetPlayerNear(s < 0 ? 10 : s);
            }
        }
        pool->Add(roles.taker->GetSlot());
        // The second taker can be -1 when no other outfield player is available; the kick then has
        // one man.
        if (roles.freeKickMode == 1 && roles.freeKickTaker[1] >= 0)
            pool->Add(roles.freeKickTaker[1]);
        if (roles.freeKickMode == 3)
            roles.freeKickMode = 0;
    } else {
        // Size and pointers are cleared before any choice, so a kick that needs no wall does not
        // keep the players of the last one.
        roles.wallSize = 0;
        for (CPlayer*& w : roles.wall)
            w = nullptr;
        const bool attackingHalf = taking && taking->ConvertPos(P.x) > 0;
        if (attackingHalf && dist < kDirectFreeKick) {
            if (dist >= kShortWall) {
                roles.wallSize = 3;
            } else {
                // Dropping the lowest bit pairs neighbouring directions: 12 and 13 both give 12
                // and a wall of five, 0 and 1 give three, and 6 and 7 give four.
                const int d = dir & 0x1E;
                roles.wallSize = d == 4 || d == 12 ? 5 : (d == 0 || d == 8 ? 3 : 4);
            }
        }
        int placed = 0;
        for (int n = 9; placed < roles.wallSize && n >= 0; --n) {
            CPlayer* w = GetPlayerByOffset(n);
            // Running out of players, or reaching the keeper, ends the wall early.
            if (!w || w->GetSlot() == 0)
                break;
            pool->Add(w->GetSlot());
            roles.wall[placed++] = w;
        }
        // Stores the number really placed, so that wallSize never counts a null entry: five wanted
        // but three found gives 3.
        roles.wallSize = placed;
    }
    // Both sides bring in their other outfield players here. A keeper who takes the kick is a
    // member only through the Add above, as this call starts at slot 1.
    AssignAllPlayerToPool(POOL_FREE_KICK, false, true);
}
