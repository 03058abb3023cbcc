// The fixed groups of the 406 team ids: nations by region, legend teams, clubs by country and division,
// and the flag-page groups of the team-choice screens. Used by the rulers, the careers, the team grid
// (CTeamMatrix) and the sound manager's crowd chants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

// TEAMGROUP_INDEX: 0-3 nations by region, 4 legend teams, 5-14 the club countries, 15 other clubs.
class ITeamGroup {
public:
    static constexpr int kGroupCount = 16;
    static int GetGradeAGroupStart(int group);
    static int GetGradeAGroupCount(int group);
    static int GetGroupMLStart(int group);
    static int GetGroupMLCount(int group);
    static int GetMLFlagIndex(int group, int n) { return GetGroupMLStart(group) + n; }
    static int GetGradeAFlagIndex(int group, int n) { return GetGradeAGroupStart(group) + n; }
    // First group and number of groups of a competition type 0-19; 0 for other types.
    static int GetCLTypeTeamPageStart(int type);
    static int GetCLTypeTeamPageCount(int type);
    static int LeagueType2GroupIndex(int type) { return GetCLTypeTeamPageStart(type); }
    // The league type of a group; -1 for the nations and legend teams.
    static int TeamGroup2LeagueType(int group);
    // The other clubs that take part in the champions' cup, 377-395.
    static std::set<uint16_t> GetChampionEuroSet();
};

class CTeamGroup : public ITeamGroup {
public:
    static bool IsEurope(int id) { return id >= 0 && id <= 35; }
    static bool IsAsia(int id) { return id >= 36 && id <= 47; }
    static bool IsAmerica(int id) { return id >= 48 && id <= 61; }
    static bool IsAfrica(int id) { return id >= 62 && id <= 73; }
    static bool IsEnglish(int id) { return id >= 83 && id <= 126; }
    static bool IsItaly(int id) { return id >= 127 && id <= 168; }
    static bool IsSpanish(int id) { return id >= 169 && id <= 210; }
    static bool IsFrench(int id) { return id >= 211 && id <= 250; }
    static bool IsGerman(int id) { return id >= 251 && id <= 286; }
    static bool IsPortugal(int id) { return id >= 287 && id <= 302; }
    static bool IsArgentina(int id) { return id >= 303 && id <= 322; }
    static bool IsBrazil(int id) { return id >= 323 && id <= 342; }
    static bool IsUSA(int id) { return id >= 343 && id <= 358; }
    static bool IsJapan(int id) { return id >= 359 && id <= 376; }
    static bool IsNationalTeam(int id) { return id >= 0 && id <= 81; }
    static bool IsLegendOrTrevanik(int id) { return id >= 74 && id <= 83; }
    // The league type (6-15) of the club's country group; 16 for nations, legend teams, other clubs.
    static int GetLeagueTypeFromeId(int id);
    static int GetOriginLeagueTypeFromeId(int id);
    // First divisions of types 6-15 and second divisions of types 6-10; empty for other types.
    static std::set<uint16_t> GetCLTypeGradeATeamSet(int type);
    static std::set<uint16_t> GetCLTypeGradeBTeamSet(int type);
    // The second divisions the careers give the leagues of types 12, 13 and 14, which have none of
    // their own, in table order (12 and 13 take theirs as it stands, 14 draws from its 16); empty for
    // other types.
    static std::vector<uint16_t> GetCareerGradeBTeamList(int type);
};

class CMLTeamGroup : public CTeamGroup {};

// The new teams a database update unlocks: the last three clubs of the other clubs (ids 403-405, the
// end of the last flag page and of the team choice's last area). The database always holds them (the
// team names and flags are the game's own); the team choices offer the first n of them once an update
// has unlocked n, and none before. Competitions' own tables are not affected.
namespace NewTeams {
constexpr int kFirst = 403;
constexpr int kCount = 3;
constexpr int kPage = 22;
constexpr int kArea = 15;
// The number unlocked from the stored count: 0-3 as stored, a negative count none, a larger one all.
int Unlocked(int stored);
// Whether a team is one of the new teams still locked.
bool IsLocked(int team, int stored);
} // namespace NewTeams

// The 23 flag-page groups of the team-choice screens.
namespace TeamPages {
constexpr int kPageCount = 23;
struct Page {
    uint16_t first;
    uint16_t count;
    uint16_t title; // text id of the page title
};
const Page& GetPage(int group);
// The count of sides a page offers: its count, less the new teams still locked (see NewTeams).
int ShownCount(int group, int unlocked);
// Fills an already sized row of group 0 or 1 (n) in the European display order.
void BuildEuroTeamFlagPage(std::vector<uint16_t>& row, int n);
// Fills an already sized row of a first division (group 6, 8, 10, 12, 14 or 16) in display order.
void BuildEuroFirstLeagueFlagPage(std::vector<uint16_t>& row, int group);
} // namespace TeamPages
