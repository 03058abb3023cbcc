// The cross-pass zones: the rectangles in front of each goal, who stands in them and the team-mate a
// cross into a zone picks.
#include "match/CrossPassZones.h"

#include "match/Player.h"
#include "match/Team.h"

#include "core/Assert.h"
#include "engine/math/VectorHelper.h"

namespace {
constexpr int kEdgeX[4] = {76288, 94634, 112980, 131328};
constexpr int kEdgeZ[4] = {-59328, -19776, 19776, 59328};
// End 1's columns lie this much further toward -x than end 0's.
constexpr int kEndShift = 207616;
// Opponents nearer a team-mate than this count against him.
constexpr int kCloseOpponent = 12800;
// A pick's count must stay under this bound.
constexpr int kCountBound = 99;
} // namespace

void CCrossPassZones::Build(int scaleY, int offXcm) {
    const int shift = static_cast<int>(static_cast<float>(offXcm) / 100.0f * 2560.0f);
    for (int end = 0; end < kEnds; ++end)
        for (int n = 0; n < kZones; ++n) {
            SZone& z = m_zones[end][n];
            const int col = n % 3, row = n / 3;
            z.x0 = kEdgeX[col] - (end ? kEndShift : 0);
            z.x1 = kEdgeX[col + 1] - (end ? kEndShift : 0);
            z.z0 = static_cast<int>(static_cast<float>(kEdgeZ[row]) * static_cast<float>(scaleY) / 100.0f);
            z.z1 = static_cast<int>(static_cast<float>(kEdgeZ[row + 1]) * static_cast<float>(scaleY) / 100.0f);
            // The edge nearer the halfway line moves toward the goal.
            if (end == 0 && col == 0)
                z.x0 += shift;
            if (end == 1 && col == 2)
                z.x1 -= shift;
        }
}

void CCrossPassZones::Fill(const CPlayer* passer, int end) {
    ELEVEN_ASSERT(passer && end >= 0 && end < kEnds, "a zone fill needs its passer and an end 0 or 1");
    CTeam* sides[2] = {passer->m_pTeam, passer->m_pOpTeam};
    for (SZone& z : m_zones[end]) {
        z.mateCount = z.opponentCount = 0;
        for (int k = 0; k < 2; ++k) {
            if (!sides[k])
                continue;
            for (int s = 0; s < CTeam::kPlayers; ++s) {
                CPlayer* q = sides[k]->GetPlayer(s);
                if (q == passer || q->GetControl() == CPlayer::kControlOff)
                    continue;
                const int x = q->m_vPos.x, zz = q->m_vPos.z;
                if (x < z.x0 || x >= z.x1 || zz < z.z0 || zz >= z.z1)
                    continue;
                if (k == 0)
                    z.mates[z.mateCount++] = q;
                else
                    z.opponents[z.opponentCount++] = q;
            }
        }
    }
}

M3DXVector3 CCrossPassZones::GetZoneCenter(int end, int zone) const {
    const SZone& z = m_zones[end][zone];
    return M3DXVector3((z.x0 + z.x1) >> 1, 0, (z.z0 + z.z1) >> 1);
}

CPlayer* CCrossPassZones::SelectReceiver(int end, int zone, int* count, int* nearest) const {
    const SZone& z = m_zones[end][zone];
    CPlayer* pick = nullptr;
    int bestCount = kCountBound, bestNear = kNobodyNear;
    for (int i = 0; i < z.mateCount; ++i) {
        const CPlayer* m = z.mates[i];
        int c = 0, near = kNobodyNear;
        for (int j = 0; j < z.opponentCount; ++j) {
            const int d = CVectorHelper::Distance(z.opponents[j]->m_vPos.x - m->m_vPos.x,
                                                  z.opponents[j]->m_vPos.z - m->m_vPos.z);
            if (d < kCloseOpponent) {
                c += 9;
                near = d < near ? d : near;
            }
        }
        if (c < bestCount || (c == bestCount && pick && near > 0)) {
            pick = z.mates[i];
            bestCount = c;
            bestNear = near;
        }
    }
    if (count)
        *count = bestCount;
    if (nearest)
        *nearest = bestNear;
    return pick;
}

CPlayer* CCrossPassZones::SelectReceiverAround(int end, int zone) const {
    int count = 0, nearest = 0;
    if (CPlayer* r = SelectReceiver(end, zone, &count, &nearest))
        return r;
    CPlayer* best = nullptr;
    int bestCount = 0, bestNear = 0;
    const int col = zone % 3, row = zone / 3;
    for (int dr = -1; dr <= 1; ++dr)
        for (int dc = -1; dc <= 1; ++dc) {
            const int c = col + dc, r = row + dr;
            if ((dr == 0 && dc == 0) || c < 0 || c > 2 || r < 0 || r > 2)
                continue;
            CPlayer* pick = SelectReceiver(end, r * 3 + c, &count, &nearest);
            if (pick && (!best || count < bestCount || (count == bestCount && nearest > bestNear))) {
                best = pick;
                bestCount = count;
                bestNear = nearest;
            }
        }
    return best;
}
