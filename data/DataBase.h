// The interface through which all code reads the team and footballer database, and the static facade
// over the current database. Used by the match, the menus, the rulers and the careers.
#pragma once

#include "data/DataBaseRecords.h"
#include "data/Serialable.h"

#include <vector>

// Implemented by CTournament. Team ids must be 0-405 and player ids below the player count (or 9999
// for the career's created footballer); the lookups answer a blank record for any other id.
class IDataBase : public ISerialable {
public:
    // Appends the team's roster ids that are not 0xFFFF, in slot order; out is not cleared.
    virtual void GetTeamPlayIDs(int team, std::vector<uint16_t>& out) = 0;
    virtual const SPlayerExDatabase* GetPlayer(short id) = 0;
    virtual void LoadTeamInfo(int team, _TeamDataBase* out) = 0;
    // team >= 0: loaded for that team; -2: his current team; other negatives: his first team.
    virtual void LoadPlayerDataBase(int id, _PlayerDataBase* out, int team) = 0;
    virtual const SPlayerExDatabase* GetPlayerInfo(unsigned short id) = 0;
    virtual const STeamExDatabase* GetTeamInfo(unsigned short team) = 0;
};

// Stars of a team's ability: national thresholds for ids up to 82, club thresholds above.
int TeamStarRange(int team, int ability);

// Static functions only; each forwards to the current database (the game's tournament).
class CDataBase {
public:
    CDataBase() = delete;

    static IDataBase* GetCurrentDataBase();
    static const STeamExDatabase* GetTeamInfo(unsigned short team);
    static const SPlayerExDatabase* GetPlayerInfo(unsigned short id);
    static const SPlayerExDatabase* GetPlayer(short id);
    static void GetTeamPlayIDs(int team, std::vector<uint16_t>& out);
    static void LoadTeamInfo(int team, _TeamDataBase* out);
    static void LoadPlayerDataBase(int id, _PlayerDataBase* out, int team);

    static int GetTeamAbility(int team);
    static int GetTeamPlayerCount(int team);
    // True when team a is stronger than team b: sorts strongest first.
    static bool TeamAbilityComp(unsigned short a, unsigned short b);
    static int GetTeamStarRange(int team);
    // The custom name when set, else game text 500 + team id. The returned text lives in the record
    // or the loaded text table; a custom name is always terminated (copied into a small buffer).
    static const char* GetTeamName(int team);
    // The custom short name when set (3 characters), else game text 909 + team id.
    static const char* GetTeamAbbrName(int team);
    static const char* GetPlayerName(unsigned short id);
    // The home stadium of a team 0 to kTeamCount - 1 (checked; 0 in Release for any other).
    static int GetTeamHomeStadium(int team);
};

// The home stadium (0-15) of each team id.
extern const uint8_t HOME_STADIUMS[kTeamCount];
