// The squad changes of the team and player database: shirt numbers, the substitute for a leaving
// starter, releases and transfers between teams, line-up and name edits. Used by the editor menus, the
// cup team choice and the careers through the tournament's database; they change memory only.
#pragma once

#include "data/DataBaseTables.h"

// The position bit (one bit of a player's position flags) of each of the eleven slots of a formation.
// Implemented by the match code, which owns the formation table; unbound, a slot's position is taken
// from the flags of the footballer who holds it.
class IFormationPositions {
public:
    virtual ~IFormationPositions() = default;
    virtual void GetSlotPositions(int formation, int out[11]) const = 0;
};

class CSquadOperations {
public:
    static constexpr int kMinSquad = 16;

    explicit CSquadOperations(SDataBase& db, const IFormationPositions* formations = nullptr)
        : m_db(db), m_formations(formations) {}

    // The row of the substitute table for a position bit index 0-13 (0 for any other).
    static int TransferConvertPos(int bitIndex);
    // Gives the team's last used slot a shirt number 1-99 that no other slot uses, keeping its own
    // when it already is one.
    void CalcuatePlayerNumber(int team);
    // The bench slot (11-29) of the substitute for the starter id; the last used slot when none fits.
    int TransferFindSub(int team, uint16_t id);
    // Takes the id out of the roster: a starter's slot gets the substitute, the slots after the freed
    // one move up, the last slot becomes empty. Nothing for an id the roster lacks.
    void TeamReleasePlayerWithSwitchOrder(int team, uint16_t id);
    // 1 on success; 0 when from has 16 players, to has 30, or the player is not there.
    int TransferPlayerByIndex(int from, int to, int slot);
    int TransferPlayerByID(int from, int to, uint16_t id);
    int TransferPlayerByID(uint16_t id, int to);
    // Releases the footballer to the free players, kept in order of their stored names.
    void ReleaseToNoneById(int team, uint16_t id);
    // Slots 0 .. min(n, 30) - 1 take the ids and shirt numbers.
    void EditTeamLineup(int team, const int* ids, const int* numbers, int n);

private:
    bool ValidTeam(int team) const { return team >= 0 && team < static_cast<int>(m_db.rosters.size()); }
    int SlotOf(int team, uint16_t id) const;
    int Formation(int team) const;
    void RemoveSlot(int team, int slot);

    SDataBase& m_db;
    const IFormationPositions* m_formations;
};
