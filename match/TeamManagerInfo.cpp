// The team manager's per-tick match information: ball owner and possession, the teams' duel states,
// default positions, each player's view of the ball and reaction delays, threat ranking and defend
// areas, then the clock. Run second in every host tick, before the ball.
#include "match/TeamManager.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Commentary.h"
#include "match/DefencePools.h"
#include "match/Device.h"
#include "match/FormationPool.h"
#include "match/PositionFlags.h"

#include "engine/math/Random.h"
#include "engine/math/VectorHelper.h"

#include <cstdlib>

namespace {

constexpr int kManagerInfoTackleHoldTicks = 180;
constexpr int kVarRushOut = 424;
constexpr int kVarForwardRun = 419;
constexpr int kVarMentalDelay = 420;
constexpr int kVarDirectionDelay = 380;
constexpr int kVarSpeedDelay = 381;
constexpr int kDefendAreaBallMove = 24575;
constexpr int kCountdownLimit = 200;
constexpr int kNoOwner = 2;
constexpr int kSwitchZoneLimit = 4;
constexpr int kSwitchTicks = 9;
constexpr int kDelayRose = 1;
constexpr int kDelayFell = 2;
// The sounds that follow play.
constexpr int kSfxChant = 84;
constexpr int kSfxAreaCheerA = 69;
constexpr int kSfxAreaCheerB = 70;
constexpr int kSfxAttackingThird = 71;
// The crowd's mood as the ball crosses halfway: calm to busy into the half the home side attacks, busy
// to calm into its own.
constexpr int kNoiseCalmToBusy = 81;
constexpr int kNoiseBusyToCalm = 29;
constexpr int kClipNameCall = 5020;   // said before the new owner's name
constexpr int kClipAwayInArea = 4899; // before the name of the away side's man in the area
constexpr int kClipHomeInArea = 4794; // after the name of the home side's man in the area
constexpr int kChantPeriod = 800;
constexpr int kChantPhase = 200;
constexpr int kAttackingThirdX = 76800;
constexpr int kBusyBallX = 67584;
// A name call waits this many ticks at least and is given up at the last.
constexpr int kNameCallFirstTick = 20;
constexpr int kNameCallLastTick = 81;
// The clock after which the crowd is busy in each period's last minutes (periods 1-4).
constexpr uint32_t kBusyClock[4] = {516000, 1056000, 1200000, 1380000};

// The ai.bin values of the loose-ball duel.
constexpr int kChaserDistanceOffset = 512;
constexpr int kTieWindowOffset = 562;
constexpr int kFrameAdvantageOffset = 563;

// A behaviour whose speed changes start a reaction delay of the owner.
bool DelayedBehaviour(int b) { return (b >= 0 && b <= 17) || (b >= 71 && b <= 81); }

int IntSqrt(int64_t v) {
    if (v <= 0)
        return 0;
    int64_t r = static_cast<int64_t>(__builtin_sqrt(static_cast<double>(v)));
    while (r * r > v)
        --r;
    while ((r + 1) * (r + 1) <= v)
        ++r;
    return static_cast<int>(r);
}

// Whether p, of team t, has just stepped into the penalty area t attacks.
bool EnteredAttackedArea(const CPlayer& p, const CTeam& t) {
    const bool far = t.GetAttackDirection() == 0;
    return CTeamManager::bInForbiddenZone(far, p.m_vPos.x, p.m_vPos.z) &&
           !CTeamManager::bInForbiddenZone(far, p.m_vPrevPos.x, p.m_vPrevPos.z);
}

} // namespace

void CTeamManager::BearOnBall(CPlayer& p, const M3DXVector3& ball) {
    const int dx = ball.x - p.m_vPos.x, dz = ball.z - p.m_vPos.z;
    p.m_nAngleToBall = CVectorHelper::DegreeFromCoordinate(dx, dz);
    p.m_nDirToBall = static_cast<int16_t>(CVectorHelper::DirFromDegree(p.m_nAngleToBall));
    p.m_nDistToBall = IntSqrt(static_cast<int64_t>(dx) * dx + static_cast<int64_t>(dz) * dz);
}

void CTeamManager::RefreshBallBearings() {
    const M3DXVector3 ball = m_pBall ? m_pBall->GetPosition() : M3DXVector3{0, 0, 0};
    for (CTeam& t : m_teams)
        for (CPlayer& p : t.m_players)
            BearOnBall(p, ball);
}

void CTeamManager::UpdateInfo() {
    TeamShareStatus& s = m_status;
    if (s.tackleHold) {
        if (++s.tackleHoldTicks > kManagerInfoTackleHoldTicks) {
            s.tackleHold = 0;
            s.tackleHoldTicks = 0;
        }
    }
    UpdatePlaySounds();
    ++s.tickCount;
    if (s.countdown != 0)
        --s.countdown;

    UpdateBallOwnerState();
    const int duel0 = m_teams[0].m_duelState, duel1 = m_teams[1].m_duelState;
    SetTeamStateEx();
    if (duel0 != m_teams[0].m_duelState || duel1 != m_teams[1].m_duelState)
        m_bDefendAreaRefresh = true;

    const M3DXVector3 ball = m_pBall ? m_pBall->GetPosition() : M3DXVector3{0, 0, 0};
    for (CTeam& t : m_teams)
        t.SetDefaultPosition(ball.x >> 8, ball.z >> 8);
    SetPotentialPlayer();

    const IMatchGameCore* core = m_pAIManager ? m_pAIManager->Services().core : nullptr;
    const float inc = getTimeBasedInc(MatchFrameMs(core));
    for (CTeam& t : m_teams) {
        const CTeam* op = t.GetOpponent();
        const int dirDelay = op ? op->getDifficultySetting(kVarDirectionDelay) : 0;
        const int speedDelay = op ? op->getDifficultySetting(kVarSpeedDelay) : 0;
        const bool human = t.GetMyTeamInputCount() > 0;
        for (CPlayer& p : t.m_players) {
            BearOnBall(p, ball);
            p.m_nThreat = t.GetPlayerThreaten(p.GetSlot());
            p.m_fDirDelayTimer += inc;
            if (p.m_nDirDelayState != 0 && static_cast<int>(p.m_fDirDelayTimer) >= dirDelay)
                p.m_nDirDelayState = 0;
            p.m_fSpeedDelayTimer += inc;
            if (p.m_nSpeedDelayState != 0 && static_cast<int>(p.m_fSpeedDelayTimer) >= speedDelay)
                p.m_nSpeedDelayState = 0;
            if (p.GetBehavior() != p.m_nLastTickBehavior) {
                const int speed = static_cast<int>(p.GetCurrentSpeed());
                if (speed > p.m_nLastTickSpeed) {
                    p.m_fSpeedDelayTimer = 0;
                    p.m_nSpeedDelayState = kDelayRose;
                } else if (speed < p.m_nLastTickSpeed) {
                    p.m_fSpeedDelayTimer = 0;
                    p.m_nSpeedDelayState = kDelayFell;
                }
            }
            if (!human)
                p.m_nDirDelayState = p.m_nSpeedDelayState = 0;
            p.m_fCountdown = p.m_fCountdown - inc < 0 ? 0 : p.m_fCountdown - inc;
            if (p.m_fCountdown > kCountdownLimit)
                p.m_fCountdown = 0;
        }
    }
    ComputeThreaten();
    ComputeDefendArea();

    CPlayer* owner = s.ballOwner;
    if (!owner) {
        s.dirDelayState = s.speedDelayState = 0;
    } else {
        const CTeam* team = owner->GetTeam();
        const CTeam* op = team ? team->GetOpponent() : nullptr;
        if (s.possessionTicks == 0)
            s.newPossession = 1;
        s.possessionTicks += inc;
        s.dirDelayTimer += inc;
        s.speedDelayTimer += inc;
        const int dirDelay = op ? op->getDifficultySetting(kVarDirectionDelay) + 2 * s.extraDirDelay : 0;
        const int speedDelay = op ? op->getDifficultySetting(kVarSpeedDelay) : 0;
        if (s.dirDelayState != 0 && static_cast<int>(s.dirDelayTimer) >= dirDelay)
            s.dirDelayState = 0;
        if (s.speedDelayState != 0 && static_cast<int>(s.speedDelayTimer) >= speedDelay)
            s.speedDelayState = 0;
        if (owner->GetBehavior() != owner->m_nLastTickBehavior && DelayedBehaviour(owner->GetBehavior()) &&
            DelayedBehaviour(owner->m_nLastTickBehavior) && s.speedDelayState == 0) {
            const int speed = static_cast<int>(owner->GetCurrentSpeed());
            if (speed > owner->m_nLastTickSpeed) {
                s.speedDelayTimer = 0;
                s.speedDelayState = kDelayRose;
            } else if (speed < owner->m_nLastTickSpeed) {
                s.speedDelayState = kDelayFell;
            }
        }
        if (!team || team->GetMyTeamInputCount() <= 0)
            s.dirDelayState = s.speedDelayState = 0;
    }
    for (CTeam& t : m_teams)
        for (CPlayer& p : t.m_players) {
            p.m_nLastTickBehavior = p.GetBehavior();
            p.m_nLastTickSpeed = static_cast<int>(p.GetCurrentSpeed());
        }
    UpdateManuelFocusSwitch();
    UpdateMatchTime();
}

int CTeamManager::SoundDraw100() { return Math::Random(99); }

void CTeamManager::UpdatePlaySounds() {
    TeamShareStatus& s = m_status;
    const MatchServices* sv = m_pAIManager ? &m_pAIManager->Services() : nullptr;
    IMatchSound* sound = sv ? sv->sound : nullptr;
    if (!sound)
        return;
    const bool play = s.matchState == MS_PLAY;
    // A friendly's chant: 200 ticks into a state, then every 800.
    const IMatchGameCore* core = sv->core;
    if (play && core && core->GetCompetitionType() <= 0 && core->GetGameMatchKind() == 0 && s.stepTimer != 0 &&
        s.stepTimer % kChantPeriod == kChantPhase && SoundDraw100() > 40)
        sound->PlaySFX(kSfxChant);
    CPlayer* owner = s.ballOwner;
    const CTeam* team = owner ? owner->GetTeam() : nullptr;
    if (play && team) {
        // The crowd rises as the man on the ball enters the area his side attacks, or as the home side
        // carries it into the attacking third.
        if (EnteredAttackedArea(*owner, *team)) {
            const int r = SoundDraw100();
            if (r < 40)
                sound->PlaySFX(kSfxAreaCheerA);
            else if (r < 80)
                sound->PlaySFX(kSfxAreaCheerB);
        }
        if (team->GetTeamIndex() == 0 && team->ConvertPos(owner->m_vPos.x) > kAttackingThirdX &&
            team->ConvertPos(owner->m_vPrevPos.x) < kAttackingThirdX)
            sound->PlaySFX(kSfxAttackingThird);
    }
    // The name of the man who won the ball, once he has kept it a moment.
    if (s.nameCallPlayer) {
        ++s.nameCallTicks;
        if (s.nameCallTicks >= kNameCallFirstTick && s.nameCallTicks < kNameCallLastTick && owner == s.nameCallPlayer) {
            const int name = sound->FindNameClip(owner->GetSurname());
            if (name >= 0) {
                const int line[2] = {kClipNameCall, Commentary::kNameClipBase + name};
                sound->PlayConcat(line, 2);
            }
            s.nameCallPlayer = nullptr;
        } else if (s.nameCallTicks >= kNameCallLastTick) {
            s.nameCallPlayer = nullptr;
        }
        if (!s.nameCallPlayer)
            s.nameCallTicks = 0;
    }
    // The crowd as the ball crosses halfway: the noise of the side it now heads for.
    if (m_pBall) {
        const int x = m_pBall->GetPosition().x, px = m_pBall->GetPrevPosition().x;
        const bool toNegative = px > 0 && x < 0, toPositive = px < 0 && x > 0;
        if (toNegative || toPositive) {
            const bool homeAttacksNegative = m_teams[0].GetAttackDirection() == 0;
            sound->PushNoise(toNegative == homeAttacksNegative ? kNoiseCalmToBusy : kNoiseBusyToCalm);
        }
    }
}

void CTeamManager::OwnerSounds(const CPlayer& owner) {
    const TeamShareStatus& s = m_status;
    IMatchSound* sound = m_pAIManager ? m_pAIManager->Services().sound : nullptr;
    const CTeam* team = owner.GetTeam();
    if (!sound || !team)
        return;
    // The crowd is busy while the home side attacks deep in the other half, and in each period's last
    // minutes.
    const CTeam& home = m_teams[0];
    bool busy = team == &home && home.m_possessionState == 1 && m_pBall &&
                home.ConvertPos(m_pBall->GetPosition().x) > kBusyBallX;
    if (!busy && s.period >= 1 && s.period <= 4)
        busy = s.clock > kBusyClock[s.period - 1];
    sound->SetBusyNoiseFlag(busy);
    // The commentator names the man who carries the ball into the area in play (a set piece's placing
    // moves men into it unseen): the away side's always, the home side's half the time.
    if (s.matchState != MS_PLAY || !EnteredAttackedArea(owner, *team))
        return;
    const int name = sound->FindNameClip(owner.GetSurname());
    if (m_teams[1].m_possessionState == 1) {
        if (team == &m_teams[1] && name >= 0) {
            const int line[2] = {kClipAwayInArea, Commentary::kNameClipBase + name};
            sound->PlayConcat(line, 2);
        }
    } else if (home.m_possessionState == 1 && team == &home && SoundDraw100() <= 49 && name >= 0) {
        const int line[2] = {Commentary::kNameClipBase + name + Commentary::kRising, kClipHomeInArea};
        sound->PlayConcat(line, 2);
    }
}

void CTeamManager::UpdateBallOwnerState() {
    TeamShareStatus& s = m_status;
    const int before = m_teams[0].m_possessionState;
    if (s.reflectCooldown > 0)
        --s.reflectCooldown;
    if (s.possessionSwitch)
        ++s.possessionSwitchTicks;
    const CPlayer* owner = s.ballOwner;
    int ownerTeam = kNoOwner;
    if (!owner) {
        const CPlayer* last = s.lastToucher;
        CTeam* t = last ? last->GetTeam() : nullptr;
        if (last && last->m_nSlot != 0 && t && t->m_possessionState == -1 && t->GetOpponent()) {
            t->m_possessionState = 1;
            t->GetOpponent()->m_possessionState = -1;
        }
    } else {
        ownerTeam = owner->GetTeam() ? owner->GetTeam()->GetTeamIndex() : kNoOwner;
        OwnerSounds(*owner);
    }
    const bool changed = ownerTeam != s.ownerTeamPrev;
    s.ownerTeamChanged = changed ? 1 : 0;
    s.ownerTeam = ownerTeam;
    s.ownerTeamPrev = ownerTeam;
    if (ownerTeam == 0 || ownerTeam == 1) {
        CTeam& t = m_teams[ownerTeam];
        if (changed) {
            m_teams[0].m_lastPossessionChange = m_teams[1].m_lastPossessionChange = static_cast<int32_t>(s.clock);
            if (t.m_possessionState != 1) {
                t.m_possessionState = 1;
                m_teams[1 - ownerTeam].m_possessionState = -1;
            }
            for (CTeam& each : m_teams)
                if (CFormationPool* pool = each.GetFormationPool())
                    pool->ForceRefresh();
        } else if (t.m_possessionState == 1 && s.matchState == MS_PLAY) {
            t.m_possessionTime += static_cast<int32_t>(s.clock) - t.m_lastPossessionChange;
            t.m_lastPossessionChange = static_cast<int32_t>(s.clock);
        }
    }
    if (s.matchState != MS_PLAY && s.stateTeam) {
        s.stateTeam->m_possessionState = 1;
        if (CTeam* other = s.stateTeam->GetOpponent())
            other->m_possessionState = -1;
    }
    if (m_teams[0].m_possessionState != before && s.matchState == MS_PLAY) {
        s.possessionSwitch = 1;
        s.possessionSwitchTicks = 0;
    }
}

// The duel states: the possession states, turned over early in a possession, and for a loose ball in
// play decided by the race of the two sides' go-for-ball chasers (DuelForLooseBall), or contested by
// both (2 and 3) after a tackle knocked it loose.
void CTeamManager::SetTeamStateEx() {
    TeamShareStatus& s = m_status;
    for (CTeam& t : m_teams)
        t.m_duelState = t.m_possessionState;
    const bool kickOff = (s.prevMatchState == MS_GOAL || s.prevMatchState == MS_KICKOFF) && s.stepTimer < 1;
    if ((s.possessionSwitch && s.possessionSwitchTicks < 2) || kickOff)
        for (CTeam& t : m_teams) {
            t.m_gkRushOut = t.getDifficultySetting(kVarRushOut) >= Math::Random(1, 100) ? 1 : 0;
            t.m_forwardRun = t.getDifficultySetting(kVarForwardRun) >= Math::Random(1, 100) ? 1 : 0;
        }
    if (s.possessionSwitch && s.possessionSwitchTicks <= kSwitchTicks && s.matchState == MS_PLAY && m_pBall) {
        CTeam& att = m_teams[0].m_possessionState == 1 ? m_teams[0] : m_teams[1];
        const M3DXVector3& b = m_pBall->GetPosition();
        if (att.InFieldArea(att.PosToGrid(b.x), att.PosToGrid(b.z)) > kSwitchZoneLimit) {
            att.m_duelState = -1;
            return;
        }
    }
    if (s.matchState == MS_PLAY && s.possessionSwitch)
        for (int i : {1, 0}) {
            CTeam& t = m_teams[i];
            if (t.m_possessionState == 1 && s.possessionSwitchTicks < t.getDifficultySetting(kVarMentalDelay)) {
                t.m_duelState = -1;
                return;
            }
        }
    if (s.ballOwner) {
        m_bTackleMarker = 0;
        return;
    }
    if (s.matchState != MS_PLAY)
        return;
    DuelForLooseBall();
    // The ball a tackle knocked loose is contested by both sides until somebody holds it.
    if (m_bTackleMarker) {
        m_teams[0].m_duelState = 2;
        m_teams[1].m_duelState = 3;
    }
}

// Both sides chase a loose ball: the side whose chaser gets there clearly first, or within the tie
// window the one whose chaser stands in an area of its own half, contests it as the attacker.
void CTeamManager::DuelForLooseBall() {
    const CGoForBallPool* chase[2] = {m_teams[0].GetGoForBallPool(), m_teams[1].GetGoForBallPool()};
    const int id[2] = {chase[0] ? chase[0]->GetPlayerID() : -1, chase[1] ? chase[1]->GetPlayerID() : -1};
    const CAIData* ai = m_pDevice ? &m_pDevice->GetAIData() : nullptr;
    if (id[0] < 0 || id[1] < 0 || !ai)
        return;
    const CPlayer* c[2] = {m_teams[0].GetPlayer(id[0]), m_teams[1].GetPlayer(id[1])};
    int t[2] = {};
    for (int i = 0; i < 2; ++i) {
        int last = 0;
        c[i]->GetBallFrames(&t[i], &last, nullptr, nullptr);
    }
    const int A = ai->Value(kFrameAdvantageOffset), W = ai->Value(kTieWindowOffset);
    const int D = ai->Value(kChaserDistanceOffset) * 256;
    // d: the defending side, o: the other.
    const int d = m_teams[0].m_possessionState == -1 ? 0 : m_teams[1].m_possessionState == -1 ? 1 : -1;
    if (d < 0)
        return;
    const int o = 1 - d;
    const auto area = [&](int i) { return m_teams[i].InFieldArea(c[i]); };
    if (t[o] - t[d] > A && c[o]->m_nDistToBall > D) {
        m_teams[d].m_duelState = 1;
        m_teams[o].m_duelState = -1;
    } else if (std::abs(t[o] - t[d]) <= W) {
        if (area(0) < 4) {
            m_teams[0].m_duelState = 1;
            m_teams[1].m_duelState = -1;
        } else if (area(1) < 4) {
            m_teams[1].m_duelState = 1;
            m_teams[0].m_duelState = -1;
        } else if (c[o]->m_nDistToBall > D) {
            m_teams[o].m_duelState = 2;
        }
    }
}

void CTeamManager::ComputeThreaten() {
    for (CTeam& t : m_teams) {
        for (CPlayer& p : t.m_players)
            p.m_nThreatRank = 0;
        bool first = true;
        for (int j = 1; j < CTeam::kPlayers; ++j) {
            CPlayer& pj = t.m_players[j];
            if (pj.GetControl() == CPlayer::kControlOff)
                continue;
            if (first) {
                pj.m_nThreatRank = 1;
                first = false;
                continue;
            }
            for (int k = 1; k < j; ++k) {
                CPlayer& pk = t.m_players[k];
                if (pk.GetControl() == CPlayer::kControlOff)
                    continue;
                if (pj.m_nThreat < pk.m_nThreat) {
                    if (pk.m_nThreatRank >= pj.m_nThreatRank)
                        pj.m_nThreatRank = pk.m_nThreatRank + 1;
                } else if (pj.m_nThreat == pk.m_nThreat) {
                    pj.m_nThreatRank = pk.m_nThreatRank;
                    break;
                } else if (pk.m_nThreatRank >= pj.m_nThreatRank) {
                    pj.m_nThreatRank = pk.m_nThreatRank;
                    ++pk.m_nThreatRank;
                }
            }
        }
    }
}

void CTeamManager::ComputeDefendArea() {
    const M3DXVector3 ball = m_pBall ? m_pBall->GetPosition() : M3DXVector3{0, 0, 0};
    const int64_t mx = static_cast<int64_t>(ball.x) - m_vDefendAreaBall.x;
    const int64_t mz = static_cast<int64_t>(ball.z) - m_vDefendAreaBall.z;
    if (!m_bDefendAreaRefresh && mx * mx + mz * mz <= static_cast<int64_t>(kDefendAreaBallMove) * kDefendAreaBallMove)
        return;
    m_bDefendAreaRefresh = false;
    m_vDefendAreaBall = ball;
    static constexpr int kColumnSteps[4] = {-8, -2, 4, 10};
    static constexpr int kRowSteps[4] = {-6, -2, 1, 5};
    for (CTeam& t : m_teams) {
        int grid[5][5];
        for (auto& c : grid)
            for (int& v : c)
                v = -1;
        int minCol = 16, maxCol = -16, minRow = 10, maxRow = -10;
        int last = -1;
        for (int s = 1; s < CTeam::kPlayers; ++s) {
            const CPlayer& p = t.m_players[s];
            const STeamSlotFormation& f = t.SlotFormation(s);
            const int cv = f.record[0] + p.m_aTactic[0];
            const int rv = f.record[1] + p.m_aTactic[1];
            int band = 0, row = 0;
            for (int k = 0; k < 4; ++k) {
                band += cv >= kColumnSteps[k];
                row += kRowSteps[k] < rv;
            }
            grid[band][row] = s;
            const STeamSlotCell& c = t.SlotCell(s);
            minCol = c.gx < minCol ? c.gx : minCol;
            maxCol = c.gx > maxCol ? c.gx : maxCol;
            minRow = c.gz < minRow ? c.gz : minRow;
            maxRow = c.gz > maxRow ? c.gz : maxRow;
            last = s;
        }
        const int q = t.GridToPos(maxCol - minCol) / 4;
        int32_t* lines = t.m_defendAreaLines;
        for (int k = 0; k < 6; ++k)
            lines[k] = t.GridToPos(minCol) + k * q;
        for (int k = 0; k < 5; ++k) {
            bool any = false;
            for (int r = 0; r < 5; ++r)
                any = any || grid[k][r] >= 0;
            if (!any)
                lines[k] = CTeam::kEmptyDefendLine;
        }
        lines[5] += q;
        const int span = t.GridToPos(maxRow - minRow);
        const int e = span / 7;
        const int low = t.GridToPos(minRow) + e;
        const int high = t.GridToPos(maxRow) - e;
        const int mid = low + ((span - 2 * e) >> 1);
        for (int w = 0; w < 5; ++w)
            for (int r = 0; r < 5; ++r) {
                const int s = grid[w][r];
                if (s < 0)
                    continue;
                CPlayer& p = t.m_players[s];
                const STeamSlotFormation& f = t.SlotFormation(s);
                p.m_nDetailPos = PositionFlags::DetailPosFromCell(f.record[0], f.record[1]);
                p.m_nDefendBand = w;
                int xFrom = w == 0 ? t.GridToPos(-16) + t.ConvertPos(-4096) : lines[w];
                bool nextEmpty = false;
                if (w < 4) {
                    if (r == 0 || r == 4)
                        nextEmpty = grid[w + 1][r] < 0;
                    else
                        nextEmpty = grid[w + 1][1] < 0 && grid[w + 1][2] < 0 && grid[w + 1][3] < 0;
                }
                int xTo = w < 4 && nextEmpty ? lines[w + 2 > 5 ? 5 : w + 2] : lines[w + 1 > 5 ? 5 : w + 1];
                // An empty band's line is a marker, not a place: as a bound it lies beyond the end the
                // side attacks, at either end of the pitch.
                if (xTo == CTeam::kEmptyDefendLine)
                    xTo = t.ConvertPos(CTeam::kEmptyDefendLine);
                int zFrom = low, zTo = high;
                switch (r) {
                case 0:
                    zFrom = t.GridToPos(-10) + t.ConvertPos(-4096);
                    zTo = low;
                    break;
                case 4:
                    zFrom = high;
                    zTo = t.GridToPos(10) + t.ConvertPos(4096);
                    break;
                case 1:
                    zFrom = low;
                    zTo = grid[w][2] >= 0 || grid[w][3] >= 0 ? mid : high;
                    break;
                case 3:
                    zTo = high;
                    zFrom = grid[w][2] >= 0 || grid[w][1] >= 0 ? mid : low;
                    break;
                default:
                    zFrom = grid[w][1] >= 0 ? mid : low;
                    // With row 3 filled the upper limit keeps what it had; the lower one is mid.
                    if (grid[w][3] < 0)
                        zTo = high;
                    else
                        zFrom = mid, zTo = p.m_aDefendArea[3];
                    break;
                }
                if (t.GetAttackDirection() == 0) {
                    std::swap(xFrom, xTo);
                    std::swap(zFrom, zTo);
                }
                p.SetDefendArea(xFrom, xTo, zFrom, zTo);
            }
        if (last > 0) {
            const STeamSlotFormation& f = t.SlotFormation(last);
            t.m_players[last].m_nDetailPos = PositionFlags::DetailPosFromCell(f.record[0], f.record[1]);
        }
    }
}
