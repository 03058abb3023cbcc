// The formation record of one formation, the table of formations a match reads, and the position-flag
// helpers that turn a formation slot into a detailed position bit and compare positions.
// Used by CTeam (formation, line-up), the team manager and the squad operations' substitute search.
#pragma once

#include "data/PositionGroups.h"
#include "data/SquadOperations.h"

#include <cstdint>

// One formation, 66 bytes as the AI data holds it:
//   0-5    its name, six ASCII digits; the first counts the defenders, the second the midfielders
//   6-65   ten 6-byte slot records for line-up slots 1-10, each of signed bytes: base cell gx (towards
//          the attacked goal), base cell gz (across), then the active-zone extents back, forward,
//          left and right in cells
struct _TeamFormation {
    static constexpr int kSize = 66;
    static constexpr int kOutfield = 10;
    char name[6];
    int8_t slot[kOutfield][6];

    int Defenders() const { return name[0] >= '0' && name[0] <= '9' ? name[0] - '0' : 0; }
    int Midfielders() const { return name[1] >= '0' && name[1] <= '9' ? name[1] - '0' : 0; }
};
static_assert(sizeof(_TeamFormation) == _TeamFormation::kSize);

namespace PositionFlags {

// Detailed position bits (one per place on the formation grid); 16384 and 32768 appear only in the
// database's flags.
constexpr int kGoalkeeper = PositionGroups::kGoalkeeper;

// The detailed position of a slot entry: column c towards the attacked goal, row r across the pitch
// (r < -5 first side, -5..5 centre, r >= 6 second side).
int DetailPosFromCell(int c, int r);
// flags[0] = 1 (the goalkeeper), flags[1..10] = the detailed positions of the ten outfield slots. A
// null formation gives the goalkeeper and ten zeros.
void GetPlyDetailPosFlagFromTeamFormation(int flags[11], const _TeamFormation* formation);
// True when the two flag sets share a bit once each is widened by its first matching side pair
// (0x24, else 0x12, else 0x900, else 0x480).
bool CheckPlyPositionRole(int a, int b);

} // namespace PositionFlags

// Up to 24 formations, indices 0-23; the AI data fills it from its file, tests from records they build.
// Answers the squad operations' questions about a formation's slots.
class CFormationTable final : public IFormationPositions {
public:
    static constexpr int kCount = 24;

    // Stores a copy of a formation at index 0-23; false (logged) for any other index.
    bool Set(int index, const _TeamFormation& formation);
    // Forgets every formation.
    void Clear();
    // The formation at index; null for an index outside 0-23 or a place never set.
    const _TeamFormation* Get(int index) const;

    // IFormationPositions: the eleven slot positions (zeros beyond the goalkeeper for a missing
    // formation) and the six-digit name (null for a missing formation).
    void GetSlotPositions(int formation, int out[11]) const override;
    const char* GetFormationName(int formation) const override;

private:
    _TeamFormation m_formations[kCount] = {};
    char m_names[kCount][7] = {};
    bool m_set[kCount] = {};
};
