// The nine cross-pass zones in front of each goal: their rectangles from the tuning, who stands in each,
// a zone's centre, and the colours of the tuning display that draws them.
#pragma once

#include "engine/math/Vector.h"

class CPlayer;

// One zone: lower edges inclusive, upper edges exclusive (simulation units), with the players of the
// asked side and of the other side standing in it, in side and slot order.
struct SCrossPassZone {
    int x0 = 0, x1 = 0, z0 = 0, z1 = 0;
    CPlayer* mates[22] = {};
    CPlayer* opponents[22] = {};
    int mateCount = 0, opponentCount = 0;
    bool Contains(int x, int z) const { return x0 <= x && x < x1 && z0 <= z && z < z1; }
};

// End 0 is the goal at positive x, end 1 the one at negative x; zone n is column n % 3 (increasing x)
// and row n / 3 (increasing z) at both ends. Nothing here allocates.
class CCrossPassZones {
public:
    static constexpr int kZones = 9;
    // The tuning display's colour of each zone (0-255).
    static constexpr unsigned char kColors[kZones][3] = {{255, 0, 0}, {0, 255, 0},   {0, 0, 255},
                                                         {128, 0, 0}, {0, 128, 0}, {0, 0, 128},
                                                         {64, 0, 0},  {0, 64, 0},  {0, 0, 64}};

    // The 18 rectangles: the width scaled by scaleY percent, the inner edge moved offXcm towards the
    // goal. The lists are left alone.
    void Build(int scaleY, int offXcm);
    // Empties and refills the nine zones of end with every player of players (side 0 slots 0-10, then
    // side 1; null entries skipped) but the passer: his side's into the first list, the others' into the
    // second. The other end is untouched.
    void Fill(int end, CPlayer* const (&players)[2][11], const CPlayer* passer, int side);
    // The centre of a zone on the ground; the pitch's centre spot for a zone outside 0-8.
    M3DXVector3 Centre(int end, int zone) const;
    const SCrossPassZone& Zone(int end, int zone) const { return m_zones[end & 1][zone]; }

    // The zone the players' cross decision picked, shown white by the tuning display (-1 none).
    int m_nHighlighted = -1;

private:
    SCrossPassZone m_zones[2][kZones];
};
