// The squad changes of the team and player database: the editor's renames, formations, strategies and
// line-ups, shirt numbers, the substitute for a leaving starter, releases and transfers between teams,
// and placing the single-player career's created footballer. Used by the editor menus, the cup team
// choice and the careers; they change memory only and the caller saves.
#pragma once

#include "data/DataBaseTables.h"
#include "data/RulerRecords.h"

#include <string>
#include <vector>

class CTournament;
class ICareerSeason;
class ICreatedPlayerPlaces;

// The position bit (one bit of a player's position flags) of each of the eleven slots of a formation.
// Implemented by the match code, which owns the formation table; unbound, a slot's position is taken
// from the flags of the footballer who holds it.
class IFormationPositions {
public:
    virtual ~IFormationPositions() = default;
    virtual void GetSlotPositions(int formation, int out[11]) const = 0;
    // The formation's name, whose first digits count its defenders and midfielders ("442"); null
    // when the match code has none, and the counts then come from the slots' positions.
    virtual const char* GetFormationName(int) const { return nullptr; }
};

class CSquadOperations {
public:
    static constexpr int kMinSquad = 16;
    // InsertBaLHeroToTeam's answer for a full team.
    static constexpr int kTeamFull = 60006;

    explicit CSquadOperations(SDataBase& db, const IFormationPositions* formations = nullptr)
        : m_db(db), m_formations(formations) {}
    // The operations on the tournament's database, bound to its current ruler when that is a career
    // season (its line-up order and squad lists, and the created footballer's places).
    static CSquadOperations ForTournament(CTournament& tournament, const IFormationPositions* formations = nullptr);
    // A career season (type 18 or 19) whose line-up order and squad lists follow the user's roster;
    // null outside the careers.
    void SetCareer(ICareerSeason* career) { m_career = career; }
    // Where the created footballer plays; the operations that place him do nothing while unbound.
    void SetCreatedPlayer(ICreatedPlayerPlaces* places) { m_hero = places; }
    // The tournament whose running competition must keep fitting its room in the save file: transfers
    // and signings that would overflow it are refused. Unbound, only the squad limits apply.
    void SetSaveRoom(CTournament* tournament) { m_saveRoom = tournament; }
    // Why the last transfer or signing was refused; empty after one that succeeded or was refused by
    // the squad sizes alone.
    const std::string& GetRefusal() const { return m_refusal; }

    // --- editor (each changes one field) ---
    // Names are taken up to their terminator, at most 16 bytes (3 for a short name), zero-padded.
    void RenameTeam(int team, const char* name);
    void RenameTeamAbbr(int team, const char* abbr);
    void RenamePlayer(int team, int slot, const char* name);
    void ResetPlayerRename();
    void ResetTeamRename();
    void ResetTeamAbbrRename();
    void ResetOnePlayerName(int team, int slot);
    void ResetOneTeamName(int team);
    void ResetOneTeamAbbr(int team);
    void EditTeamFormation(int team, int formation);
    void EditTeamStrategy(int team, int s0, int s1, int s2, int s3, int s4);
    // Clears the formation- and strategy-edited flags of every team.
    void ResetTeamFormation();
    // The team's new roster order: slot i takes ids[i] and numbers[i]. Only a reordering of the team's
    // own footballers is written: n must be the team's player count and the ids its roster's, each
    // once, with shirt numbers 0-255. Anything else writes nothing, is logged and answers false.
    bool EditTeamLineup(int team, const int* ids, const int* numbers, int n);
    // Reloads the main database from the pack and clears the squads-reset setting.
    static void ResetTeamPlayerInfo(CTournament& tournament);
    // The editor's reset of everything: the pack's database, and no edited formation, strategy or name
    // left on any team or footballer. The caller saves.
    static void ResetAllEdits(CTournament& tournament);

    // --- squad changes ---
    // The row of the substitute table for a position bit index 0-13 (0 for any other).
    static int TransferConvertPos(int bitIndex);
    // The name-text index of a position flag as the match code gives it: 3 for the goalkeeper, else
    // the highest set bit n (15 down to 1) as n + 6 (detailed) or of bits 2-1 as n + 3; -1 for none.
    static int GetPosTextIndex(int flag, bool detailed);
    // Gives the team's last used slot a shirt number 1-99 that no other slot uses, keeping its own
    // when it already is one.
    void CalcuatePlayerNumber(int team);
    // The bench place (11-29) of the substitute for the starter id; the last used slot when none fits.
    // In line-up order the places are line-up positions of the career's strategy record, else slots.
    int TransferFindSub(int team, uint16_t id, bool inLineupOrder = false);
    // Takes the id out of the roster: a starter's slot gets the substitute, the slots after the freed
    // one move up, the last slot becomes empty. In a career the user's squad lists follow, and a
    // release to the free players keeps the line-up order. Nothing for an id the roster lacks.
    void TeamReleasePlayerWithSwitchOrder(int team, uint16_t id, bool toFreeList = false);
    // 1 on success; 0 when from has 16 players or fewer, to has 30, the player is not in from or is in
    // to already (GetRefusal() says which), or the running competition's save room cannot take him
    // (GetRefusal() says so).
    int TransferPlayerByIndex(int from, int to, int slot);
    int TransferPlayerByID(int from, int to, uint16_t id);
    int TransferPlayerByID(uint16_t id, int to);
    // Releases the footballer to the free players, kept in order of their stored names.
    void ReleaseToNoneById(int team, uint16_t id);

    // --- the created footballer (id 9999) ---
    // He takes the place of the footballer at the slot (a starter's place goes to that footballer's
    // substitute, who swaps shirt numbers with him). Returns his slot; -1 for a slot out of the roster.
    int InsertTemplateHeroToOriginalTeam(int team, int slot);
    // Releases his model from the model's team and adds him to the team's bench.
    int InsertTemplateHeroToOtherTeam(int team);
    // The starting slot (1-10) of the team's formation he takes, for his position flag.
    int BaLFindSubHeroUpPlayerDown(unsigned positionFlag, int team);
    // Moves him into the starting eleven of his national team or club. Returns his new slot.
    int BaLHeroJoinMainLineup(bool national);
    // Adds him to the team, on the bench or into the eleven; kTeamFull for a team of 30 or when the
    // running competition's save room cannot take him (GetRefusal() says so). Returns his slot.
    int InsertBaLHeroToTeam(int team, bool intoLineup, bool national);
    // Takes him (club) or his model (national team) out of the roster.
    void DelBaLHeroFromTeam(bool national);

private:
    // False, with the reason kept and logged, when the bound tournament's competition has no room
    // for one more footballer in the team.
    bool RoomForNewcomer(int team);
    bool ValidTeam(int team) const { return team >= 0 && team < static_cast<int>(m_db.rosters.size()); }
    bool InCareer() const;
    bool IsCareerUserTeam(int team) const;
    int32_t* LineupOrder() const;
    int SlotOf(int team, uint16_t id) const;
    int Formation(int team) const;
    unsigned PositionsOf(uint16_t id) const;
    void FormationSlots(int formation, int team, int out[11]) const;
    void RemoveSlot(int team, int slot);
    // The user's morale and card lists of the career's competitions of a club (league, league cup,
    // champions' cup) or of the national team (friendly, national-team cup); one entry per roster slot.
    struct SquadLists {
        std::vector<MoraleEnergy>* morale;
        std::vector<PlayerCardsInjuryInfo>* cards;
    };
    std::vector<SquadLists> CareerLists(bool national) const;

    SDataBase& m_db;
    const IFormationPositions* m_formations;
    ICareerSeason* m_career = nullptr;
    ICreatedPlayerPlaces* m_hero = nullptr;
    CTournament* m_saveRoom = nullptr;
    std::string m_refusal;
};
