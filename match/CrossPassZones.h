// The nine cross-pass zones in front of each goal: their rectangles, the players standing in them and
// the team-mate a cross into one of them picks. Held by the team manager; read by the cross selector.
#pragma once

#include "engine/math/Vector.h"

class CPlayer;
class CTeam;

class CCrossPassZones {
public:
    static constexpr int kZones = 9;
    static constexpr int kEnds = 2;
    static constexpr int kMaxListed = 11;
    // No opponent near: the nearest-opponent distance a pick starts from.
    static constexpr int kNobodyNear = 253440;

    // One rectangle: x0 and z0 inclusive, x1 and z1 exclusive; the players of the last fill inside it.
    struct SZone {
        int x0 = 0, x1 = 0, z0 = 0, z1 = 0;
        CPlayer* mates[kMaxListed] = {};
        int mateCount = 0;
        CPlayer* opponents[kMaxListed] = {};
        int opponentCount = 0;
    };

    // Rectangles with the default width scale and inner-edge shift.
    CCrossPassZones() { Build(59, 555); }
    // Builds the 18 rectangles (end 0 before the goal at +x, end 1 before -x; zone n is column n % 3
    // along increasing x, row n / 3 along increasing z): the width scaled by scaleY percent, the edge
    // nearer the halfway line moved offXcm centimetres toward the goal. Leaves the lists alone.
    void Build(int scaleY, int offXcm);
    // Empties the nine lists of end and lists everyone on the pitch standing in each zone: team-mates
    // of passer's side first, then opponents, in slot order; the passer himself never.
    void Fill(const CPlayer* passer, int end);
    // The centre of a zone at height 0.
    M3DXVector3 GetZoneCenter(int end, int zone) const;
    // The team-mate of the last fill in zone with the fewest opponents of that zone within 5 m (count
    // is nine a close opponent; nearest the distance of the closest, kNobodyNear when none); a later
    // one takes an equal count. Null when the zone holds no team-mate.
    CPlayer* SelectReceiver(int end, int zone, int* count, int* nearest) const;
    // The zone's pick, else the best pick of its neighbours in the grid (fewest close opponents, ties
    // to the farther nearest opponent); null when none of them holds a team-mate.
    CPlayer* SelectReceiverAround(int end, int zone) const;
    const SZone& Zone(int end, int zone) const { return m_zones[end][zone]; }
    // The zone the last human cross aimed at (-1 none), for the tuning display.
    int m_iHighlighted = -1;

private:
    SZone m_zones[kEnds][kZones];
};
