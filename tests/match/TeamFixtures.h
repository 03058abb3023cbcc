// Small formation records and generated squads for the team tests and benchmark: the 24 formations
// (eight shapes in three depths), squad records with chosen positions and skills.
#pragma once

#include "match/PositionFlags.h"
#include "match/Team.h"

#include <cstdlib>
#include <cstring>
#include <vector>

namespace TeamFixtures {

// Rows of a line of n players spread across the pitch, first side (negative rows) first.
inline std::vector<int> Rows(int n) {
    switch (n) {
    case 1:
        return {0};
    case 2:
        return {-3, 3};
    case 3:
        return {-8, 0, 8};
    case 4:
        return {-9, -3, 3, 9};
    default:
        return {-10, -6, 0, 6, 10};
    }
}

// A formation named "DMA000" with the defenders at column back, midfielders at mid, forwards at front.
inline _TeamFormation Make(int d, int m, int back = -12, int mid = 0, int front = 8) {
    _TeamFormation f{};
    const char name[7] = {static_cast<char>('0' + d), static_cast<char>('0' + m),
                          static_cast<char>('0' + (10 - d - m)), '0', '0', '0', '\0'};
    std::memcpy(f.name, name, 6);
    int slot = 0;
    auto line = [&](int n, int column) {
        for (int r : Rows(n)) {
            f.slot[slot][0] = static_cast<int8_t>(column);
            f.slot[slot][1] = static_cast<int8_t>(r);
            for (int k = 2; k < 6; ++k)
                f.slot[slot][k] = 2;
            ++slot;
        }
    };
    line(d, back);
    line(m, mid);
    line(10 - d - m, front);
    return f;
}

// The 24 formations: shapes 3-3-4 .. 5-4-1 at three depths.
inline CFormationTable AllFormations() {
    static const int kShapes[8][2] = {{3, 3}, {3, 4}, {3, 5}, {4, 3}, {4, 4}, {4, 5}, {5, 3}, {5, 4}};
    static const int kDepths[3][3] = {{-12, 0, 8}, {-8, -2, 6}, {-10, 2, 11}};
    CFormationTable table;
    for (int i = 0; i < CFormationTable::kCount; ++i) {
        const int* s = kShapes[i / 3];
        const int* d = kDepths[i % 3];
        table.Set(i, Make(s[0], s[1], d[0], d[1], d[2]));
    }
    return table;
}

// A squad record with its positions and its eight skills all equal to skill (S1 and S5 as given when
// not negative).
inline _PlayerDataBase Player(int id, unsigned positions, int skill, int height = 180, int weight = 75) {
    _PlayerDataBase p{};
    p.playerId = static_cast<uint16_t>(id);
    p.positions = static_cast<uint16_t>(positions);
    for (int k = 0; k < 8; ++k)
        p.ability[k] = static_cast<uint8_t>(skill);
    p.height = static_cast<uint8_t>(height);
    p.weight = static_cast<uint8_t>(weight);
    p.age = 25;
    return p;
}

} // namespace TeamFixtures
