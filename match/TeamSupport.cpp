// CTeam's support assignment: while the team attacks, the occupancy grid of the tick, the running
// supporters chosen ahead of and behind the ball owner, and the close supporter, put into the support pool.
// Run by the team's AI cycle (TeamAI.cpp) every tick of play.
#include "match/Team.h"

#include "match/AIData.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/ShareStatus.h"
#include "match/SupportPool.h"
#include "match/TeamManager.h"

#include "engine/math/VectorHelper.h"

#include <cstdlib>

namespace {

// Candidates for a running support stand at least this far behind the offside line, with the ball
// nearer than the second.
constexpr int kRunnerBehindOffside = 24575;
// Equals 86016. A player at exactly this distance is already out of reach, because the test below
// uses >=.
constexpr int kRunnerBallReach = 0x15000;
// The owner's cell must be at least this far up the pitch for running supporters to be sought.
constexpr int kRunnerOwnerMinCell = -8;
// The owner moving backwards longer than this many ticks calls the running supporters back.
constexpr float kBackwardRecall = 10.0f;
constexpr int kCloseSupportOffset = 544;
constexpr int kListSize = 10;

// A missing status, manager, AI manager or core counts as no training match, so support is then
// assigned as usual.
bool IsTrainingMatch(const CTeam& team) {
    const TeamShareStatus* st = team.GetShareStatus();
    const CTeamManager* tm = st ? st->owner : nullptr;
    const IMatchGameCore* core = tm && tm->m_pAIManager ? tm->m_pAIManager->Services().core : nullptr;
    if (!core)
        return false;
    const int kind = core->GetGameMatchKind();
    return kind == 5 || kind == 7 || kind == 8 || kind == 9;
}

// Candidates kept in order of |gz - owner gz|, then higher threat first.
struct SRunnerList {
    const CPlayer* players[kListSize] = {};
    int keys[kListSize] = {};
    int threats[kListSize] = {};
    int count = 0;

    // Insertion into three parallel arrays. With keys 2, 5 and threats 10, 7, a new entry of key 5
    // and threat 9 passes the first, stops at the second and goes in at place 1. On a full tie the
    // earlier entry stays in front, which favours the lower slot, as slots are inserted in rising
    // order.
    void Insert(const CPlayer* p, int key, int threat) {
        int at = 0;
        while (at < count && (keys[at] < key || (keys[at] == key && threats[at] >= threat)))
            ++at;
        if (at >= kListSize)
            return;
        // In a full list the shift starts at the last place, so the worst entry drops off and
        // count stays at the limit.
        const int last = count < kListSize ? count : kListSize - 1;
        for (int i = last; i > at; --i) {
            players[i] = players[i - 1];
            keys[i] = keys[i - 1];
            threats[i] = threats[i - 1];
        }
        players[at] = p;
        keys[at] = key;
        threats[at] = threat;
        if (count < kListSize)
            ++count;
    }
};

} // namespace

CSupportPool* CTeam::GetSupportPool() const {
    CAIPool* pool = m_pools[POOL_SUPPORT].get();
    return pool && pool->GetType() == POOL_SUPPORT ? dynamic_cast<CSupportPool*>(pool) : nullptr;
}

// Team cells are turned into grid cells by the side's attack direction, with 16 and 10 as the
// middle column and row: gx 5 becomes column 21 for u = 1 and column 11 for u = -1. The opponents
// are converted with their own direction, so both teams land in one common grid.
void CTeam::MarkOccupancyForSupport() {
    const int u = m_attackDirection ? 1 : -1;
    // Every cell more than one cell beyond the offside line counts as taken.
    const int offsideCell = PosToGrid(m_offsideLine);
    for (int c = 0; c < kGridColumns; ++c) {
        if (u * (c - 16) <= offsideCell + 1)
            continue;
        for (int r = 0; r < kGridRows; ++r)
            m_occupancy[r][c] = 3;
    }
    for (int s = 0; s < kPlayers; ++s)
        if (m_players[s].GetControl() != CPlayer::kControlOff)
            SetMyPosGrid(u * m_cell[s].gx + 16, u * m_cell[s].gz + 10);
    if (const CTeam* opp = m_pOpponent) {
        const int v = opp->m_attackDirection ? 1 : -1;
        for (int s = 0; s < kPlayers; ++s)
            if (opp->m_players[s].GetControl() != CPlayer::kControlOff)
                SetOpPosGrid(v * opp->m_cell[s].gx + 16, v * opp->m_cell[s].gz + 10, s == 0 ? 1 : 0);
    }
}

void CTeam::AssignSupportPlayerEX() {
    if (IsTrainingMatch(*this))
        return;
    CSupportPool* pool = GetSupportPool();
    if (!pool || !m_pStatus)
        return;
    // True without an opponent, without human input on the other side, or with a forward run set.
    // It gates only the adding of new runners further down; a chosen player who may not run is
    // still passed over for close support.
    const bool runsAllowed = !m_pOpponent || m_pOpponent->GetMyTeamInputCount() <= 0 || m_forwardRun != 0;
    ClearOccupancy();
    if (!(m_possessionState == 1 && m_duelState == 1)) {
        // Remove closes the gap, so the next member is at place 0 each time. The loop ends only
        // because each call shortens the list.
        while (pool->GetCount() > 0)
            pool->Remove(pool->GetMember(0)->m_nSlot);
        return;
    }
    CPlayer* owner = m_pStatus->ballOwner;
    if (owner && owner->m_pTeam != this)
        owner = nullptr;
    // Runs before the other choices so that the loop at the end can recognise special-area
    // supporters by their record and leave them alone.
    AssignSpecialSupport(*pool, owner);
    MarkOccupancyForSupport();
    const CFootBall* ball = m_pStatus->ball;
    // Without an own ball owner, or with the ball captured, the assignment stops here: current
    // members stay in the pool and the backward timer keeps its value.
    if (!owner || (ball && ball->GetCapture()))
        return;

    const TeamShareStatus& st = *m_pStatus;
    // Directions 2 to 6 around 4 count as forward and 10 to 14 around 12 as backward. The values
    // between them are sideways and take the middle branch of the choice below.
    const int ownerDir = ConvertDir(owner->m_nDir);
    const bool forward = ownerDir >= 2 && ownerDir <= 6;
    const bool backward = ownerDir >= 10 && ownerDir <= 14;
    if (backward) {
        const CTeamManager* tm = st.owner;
        const IMatchGameCore* core = tm && tm->m_pAIManager ? tm->m_pAIManager->Services().core : nullptr;
        m_pStatus->backwardTimer += getTimeBasedInc(MatchFrameMs(core));
    } else {
        // One tick that is not backward resets the timer, so the recall needs an unbroken backward
        // movement.
        m_pStatus->backwardTimer = 0;
    }

    SRunnerList ahead, behind;
    int runningAhead = 0, runningBehind = 0, wellPlaced = 0;
    const CPlayer* preferred = nullptr;
    const CTeamManager* tm = st.owner;
    const CPlayer* setPieceReceiver = tm ? tm->Roles().receiver : nullptr;
    const STeamSlotCell& ownerCell = m_cell[owner->m_nSlot];
    const int offside = ConvertPos(m_offsideLine);
    // With the owner deeper than this cell, the lists and counts stay empty and no runner can be
    // chosen, but the recall and the close support below still work.
    if (ownerCell.gx >= kRunnerOwnerMinCell)
        for (int s = 1; s < kPlayers; ++s) {
            const CPlayer& c = m_players[s];
            if (&c == owner || c.GetControl() == CPlayer::kControlOff)
                continue;
            // The gap to the offside line must be larger than 24575. This test comes before the
            // counting, so a runner nearer to the line no longer counts as running.
            if (offside - ConvertPos(c.m_vPos.x) <= kRunnerBehindOffside)
                continue;
            // Priorities below 4 belong to the ahead group and the rest to the behind group. Only
            // 0 and 4, the best value of each group, count as well placed or make a new candidate.
            const int pr = GetSupporterPriority(&c, owner);
            if (c.m_pAIPool == pool && pool->Record(s).lastType == SUPPORT_SEEK_SPACE) {
                ++(pr < 4 ? runningAhead : runningBehind);
                if (pr == 0 || pr == 4)
                    ++wellPlaced;
            }
            signed char lanes[8] = {};
            if (!CSupportPool::GetSeekDir(*this, c, *owner, lanes) || (pr != 0 && pr != 4) ||
                c.m_nDistToBall >= kRunnerBallReach)
                continue;
            (pr == 0 ? ahead : behind).Insert(&c, std::abs(m_cell[s].gz - ownerCell.gz), c.m_nThreat);
            // The set-piece receiver is preferred only after passing the same tests as the other
            // candidates.
            if (&c == setPieceReceiver)
                preferred = &c;
        }

    const CPlayer* chosen[2] = {};
    int nChosen = 0;
    // Silently drops null, a third player and a repeat of the first, so the callers may offer the
    // same man twice, as happens when the preferred player also heads the behind list.
    const auto choose = [&](const CPlayer* p) {
        if (!p || nChosen >= 2 || (nChosen == 1 && chosen[0] == p))
            return;
        chosen[nChosen++] = p;
    };
    if (backward) {
        // Walks backwards because Remove shifts later members down. Supporters of other types stay
        // in the pool.
        if (m_pStatus->backwardTimer > kBackwardRecall)
            for (int i = pool->GetCount() - 1; i >= 0; --i) {
                const CPlayer* m = pool->GetMember(i);
                if (pool->Record(m->m_nSlot).type == SUPPORT_SEEK_SPACE)
                    pool->Remove(m->m_nSlot);
            }
    } else if (!forward) {
        // A sideways owner gets at most one new runner, and only when no current runner is well
        // placed and no more than one is running.
        if (wellPlaced == 0 && runningAhead + runningBehind <= 1)
            choose(preferred ? preferred : ahead.count ? ahead.players[0] : behind.count ? behind.players[0] : nullptr);
    } else if (runningBehind < 2 && runningAhead < 2) {
        // One of the two places is kept for the behind group when it has candidates. With nobody
        // running, three ahead and two behind, the first of each list is chosen; with none ahead,
        // both come from behind.
        const int quota = behind.count ? 1 : 2;
        if (runningAhead != 1) {
            if (preferred)
                choose(preferred);
            else
                for (int i = 0; i < ahead.count && nChosen < quota; ++i)
                    choose(ahead.players[i]);
        }
        if (runningBehind != 1) {
            const int total = runningAhead == 1 ? 1 : 2;
            for (int i = 0; i < behind.count && nChosen < total; ++i)
                choose(behind.players[i]);
        }
    }

    const CAIData* data = GetAIData();
    // 64 bits are needed for the square: a data value of 200 gives a reach of 51200, whose square
    // of about 2.6 billion does not fit in a signed 32-bit int.
    const int64_t closeReach = data ? static_cast<int64_t>(data->Value(kCloseSupportOffset)) * 256 : 0;
    bool closeTaken = false;
    for (int s = 1; s < kPlayers; ++s) {
        const CPlayer& p = m_players[s];
        if (&p == owner || p.GetCommandId() == PC_GET_BALL || p.GetControl() == CPlayer::kControlOff)
            continue;
        const bool member = p.m_pAIPool == pool;
        const int type = member ? pool->Record(s).type : SUPPORT_NONE;
        if (member && type == SUPPORT_SPECIAL_AREA)
            continue;
        if (&p == chosen[0] || &p == chosen[1]) {
            if (runsAllowed && !(member && type == SUPPORT_SEEK_SPACE))
                pool->Add(s, SUPPORT_SEEK_SPACE);
            continue;
        }
        // The first player within reach in slot order becomes the close supporter, not the nearest
        // one. A runner already within reach fills the role as well, and then nobody is added.
        if (closeTaken || CVectorHelper::GroundDist2(p.m_vPos, owner->m_vPos) > closeReach * closeReach)
            continue;
        closeTaken = true;
        if (!(member && (type == SUPPORT_CLOSE || type == SUPPORT_SEEK_SPACE)))
            pool->Add(s, SUPPORT_CLOSE);
    }
}

// A human owner in one of the special areas draws one team-mate to each special point of that area.
void CTeam::AssignSpecialSupport(CSupportPool& pool, const CPlayer* owner) {
    if (!owner || owner->GetControl() != CPlayer::kControlHuman || GetMatchState() != MS_PLAY)
        return;
    // One special supporter still in the pool blocks a new assignment, so a partly emptied group
    // is not refilled until its last member has left.
    for (int i = 0; i < pool.GetCount(); ++i)
        if (pool.Record(pool.GetMember(i)->m_nSlot).type == SUPPORT_SPECIAL_AREA)
            return;
    const int area = owner->InSpecialSupportArea(-1);
    const CAIData* data = GetAIData();
    if (area < 0 || !data)
        return;
    int best[CAIData::kSupportEntries];
    int64_t bestDist[CAIData::kSupportEntries];
    // -1 marks a point without a candidate. bestDist has no value until then, so the test below
    // must look at best first.
    for (int b = 0; b < CAIData::kSupportEntries; ++b)
        best[b] = -1;
    // Starts at slot 0, unlike the loops for running and close support, which start at 1.
    for (int s = 0; s < kPlayers; ++s) {
        const CPlayer& p = m_players[s];
        if (&p == owner || p.GetControl() == CPlayer::kControlOff)
            continue;
        const int b = p.InSpecialSupportArea(area);
        if (b < 0 || b >= CAIData::kSupportEntries)
            continue;
        const M3DXVector3 point{ConvertPos(data->SupportX(area, b) * 256), 0, ConvertPos(data->SupportZ(area, b) * 256)};
        const int64_t d = CVectorHelper::GroundDist2(p.m_vPos, point);
        // Strictly nearer is required, so at equal distance the lower slot keeps the point. Each
        // player competes for one point only and cannot be assigned twice.
        if (best[b] < 0 || d < bestDist[b]) {
            best[b] = s;
            bestDist[b] = d;
        }
    }
    for (int b = 0; b < CAIData::kSupportEntries; ++b)
        if (best[b] >= 0 && pool.Add(best[b], SUPPORT_SPECIAL_AREA))
            pool.SetSpecialArea(best[b], area, b);
}
