// The position-flag helpers and the formation table.
// Used by the teams' formation and line-up and by the squad operations.
#include "match/PositionFlags.h"

#include "core/PlatformServices.h"

#include <cstring>
#include <string>

namespace PositionFlags {

// Turns formation slots into position bits and keeps the formations they are read from.
// DetailPosFromCell looks the bit up by line and side. The table's Get is the one check of index
// and presence, so GetSlotPositions and GetFormationName both rest on its null for a missing
// formation.
int DetailPosFromCell(int c, int r) {
    const int side = r < -5 ? 0 : r < 6 ? 1 : 2;
    static const int kLines[5][3] = {
        {4, 8, 2}, {32, 64, 16}, {256, 512, 128}, {2048, 4096, 1024}, {2048, 8192, 1024},
    };
    const int line = c < -9 ? 0 : c <= -4 ? 1 : c <= 3 ? 2 : c <= 9 ? 3 : 4;
    return kLines[line][side];
}

void GetPlyDetailPosFlagFromTeamFormation(int flags[11], const _TeamFormation* formation) {
    flags[0] = kGoalkeeper;
    for (int s = 1; s < 11; ++s)
        flags[s] = formation ? DetailPosFromCell(formation->slot[s - 1][0], formation->slot[s - 1][1]) : 0;
}

static int WidenBySide(int f) {
    // Only the first matching pair is added: 4 becomes 0x24 and so matches 32, the next line on
    // the same side.
    for (int pair : {0x24, 0x12, 0x900, 0x480})
        if (f & pair)
            return f | pair;
    return f;
}

bool CheckPlyPositionRole(int a, int b) { return (WidenBySide(a) & WidenBySide(b)) != 0; }

} // namespace PositionFlags

bool CFormationTable::Set(int index, const _TeamFormation& formation) {
    if (index < 0 || index >= kCount) {
        appDebugLog("MATCH", ("formation index " + std::to_string(index) + " refused: formations are 0-23").c_str());
        return false;
    }
    m_formations[index] = formation;
    std::memcpy(m_names[index], formation.name, sizeof formation.name);
    // The record's six name bytes have no terminator, so the seventh is set here to make a C
    // string.
    m_names[index][6] = '\0';
    m_set[index] = true;
    return true;
}

void CFormationTable::Clear() {
    for (int i = 0; i < kCount; ++i) {
        m_formations[i] = {};
        m_names[i][0] = '\0';
        m_set[i] = false;
    }
}

const _TeamFormation* CFormationTable::Get(int index) const {
    return index >= 0 && index < kCount && m_set[index] ? &m_formations[index] : nullptr;
}

void CFormationTable::GetSlotPositions(int formation, int out[11]) const {
    PositionFlags::GetPlyDetailPosFlagFromTeamFormation(out, Get(formation));
}

const char* CFormationTable::GetFormationName(int formation) const {
    return Get(formation) ? m_names[formation] : nullptr;
}
