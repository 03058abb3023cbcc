// The cross-pass zones: rectangles from the tuning, their occupants and centres.
// Drawn by the scene's tuning display (SceneGuides.cpp).
#include "present/CrossPassZones.h"

#include "match/Player.h"

namespace {
// Four edges bound three columns: at end 0, column 1 runs from x 94634 up to but not including
// 112980.
constexpr int kEdgeX[4] = {76288, 94634, 112980, 131328};
constexpr int kEdgeZ[4] = {-59328, -19776, 19776, 59328};
// Moving the x edges by this much mirrors the range: 76288 becomes -131328 and 131328 becomes
// -76288, so column 2 is the inner one at end 1.
constexpr int kEndShift = 207616;
} // namespace

void CCrossPassZones::Build(int scaleY, int offXcm) {
    const float scale = static_cast<float>(scaleY) / 100.0f;
    // 100 cm become 2560 simulation units; the cast drops any fraction.
    const int d = static_cast<int>(static_cast<float>(offXcm) / 100.0f * 2560.0f);
    for (int end = 0; end < 2; ++end)
        for (int zone = 0; zone < kZones; ++zone) {
            SCrossPassZone& z = m_zones[end][zone];
            const int col = zone % 3, row = zone / 3;
            const int shift = end == 0 ? 0 : kEndShift;
            z.x0 = kEdgeX[col] - shift;
            z.x1 = kEdgeX[col + 1] - shift;
            z.z0 = static_cast<int>(static_cast<float>(kEdgeZ[row]) * scale);
            z.z1 = static_cast<int>(static_cast<float>(kEdgeZ[row + 1]) * scale);
            if (end == 0 && col == 0)
                z.x0 += d;
            if (end == 1 && col == 2)
                z.x1 -= d;
        }
}

void CCrossPassZones::Fill(int end, CPlayer* const (&players)[2][11], const CPlayer* passer, int side) {
    for (SCrossPassZone& z : m_zones[end & 1]) {
        // Only the counts are reset, so entries past mateCount and opponentCount may be stale
        // pointers. Each list has room for all 22 players.
        z.mateCount = z.opponentCount = 0;
        for (int s = 0; s < 2; ++s)
            for (CPlayer* p : players[s]) {
                if (!p || p == passer)
                    continue;
                const M3DXVector3 at = p->GetPosition();
                // With half-open rectangles, a player exactly on the edge between two columns or
                // rows is listed once.
                if (!z.Contains(at.x, at.z))
                    continue;
                if (s == side)
                    z.mates[z.mateCount++] = p;
                else
                    z.opponents[z.opponentCount++] = p;
            }
    }
}

M3DXVector3 CCrossPassZones::Centre(int end, int zone) const {
    if (zone < 0 || zone >= kZones)
        return M3DXVector3(0, 0, 0);
    const SCrossPassZone& z = m_zones[end & 1][zone];
    // End 0, zone 4 gives x (94634 + 112980) >> 1 = 103807 and z 0.
    return M3DXVector3((z.x0 + z.x1) >> 1, 0, (z.z0 + z.z1) >> 1);
}
