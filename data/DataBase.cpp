// The database facade: static forwards to the current database, star ratings, team and player names
// and home stadiums. Used by the match, the menus, the rulers and the careers.
#include "data/DataBase.h"

#include "core/Assert.h"
#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/Tournament.h"

#include <cstdio>

// Teams spread over the 16 stadiums; a few are fixed (the two first nations share stadium 2).
const uint8_t HOME_STADIUMS[kTeamCount] = {
    2, 2, 12, 1, 0, 11, 0, 5, 10, 11, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13,
    2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13,
    2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13,
    2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13,
    2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13,
    2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13,
    2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13,
    2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13,
    2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13,
    2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13,
    2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13,
    2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13,
    2, 7, 12, 1, 6, 11, 0, 5, 10, 15, 4, 9, 14, 3, 8, 13, 2, 7, 12, 1, 6, 5,
};

IDataBase* CDataBase::GetCurrentDataBase() { return CTournament::GetTournament(); }

static IDataBase& Current() { return *CDataBase::GetCurrentDataBase(); }

const STeamExDatabase* CDataBase::GetTeamInfo(unsigned short team) { return Current().GetTeamInfo(team); }
const SPlayerExDatabase* CDataBase::GetPlayerInfo(unsigned short id) { return Current().GetPlayerInfo(id); }
const SPlayerExDatabase* CDataBase::GetPlayer(short id) { return Current().GetPlayer(id); }
void CDataBase::GetTeamPlayIDs(int team, std::vector<uint16_t>& out) { Current().GetTeamPlayIDs(team, out); }
void CDataBase::LoadTeamInfo(int team, _TeamDataBase* out) { Current().LoadTeamInfo(team, out); }
void CDataBase::LoadPlayerDataBase(int id, _PlayerDataBase* out, int team) {
    Current().LoadPlayerDataBase(id, out, team);
}

int CDataBase::GetTeamAbility(int team) {
    _TeamDataBase info;
    LoadTeamInfo(team, &info);
    return info.ability;
}

int CDataBase::GetTeamPlayerCount(int team) {
    _TeamDataBase info;
    LoadTeamInfo(team, &info);
    return info.playerCount;
}

bool CDataBase::TeamAbilityComp(unsigned short a, unsigned short b) { return GetTeamAbility(a) > GetTeamAbility(b); }

int TeamStarRange(int team, int ability) {
    static const int kNational[4] = {72, 69, 66, 64};
    static const int kClub[4] = {71, 68, 65, 62};
    const int* limits = team <= 82 ? kNational : kClub;
    for (int i = 0; i < 4; ++i)
        if (ability > limits[i])
            return 5 - i;
    return 1;
}

int CDataBase::GetTeamStarRange(int team) { return TeamStarRange(team, GetTeamAbility(team)); }

// Custom names are at most 16 (or 3) bytes in the record, not always terminated there: they are
// handed out from a few rotating buffers so that two names can be used side by side.
static const char* CopyName(const uint8_t* bytes, int length) {
    static char s_buffers[4][kNameBytes + 1];
    static int s_next = 0;
    char* out = s_buffers[s_next];
    s_next = (s_next + 1) % 4;
    size_t n = strnlen(reinterpret_cast<const char*>(bytes), static_cast<size_t>(length));
    memcpy(out, bytes, n);
    out[n] = 0;
    return out;
}

// A team id outside the database (no team chosen yet, a damaged record) has no name: it is logged
// once per kind of name and named by an empty text, never by a text outside the table.
static bool NamedTeam(int team, const char* kind) {
    if (team >= 0 && team < kTeamCount)
        return true;
    static bool s_logged[2] = {};
    bool& logged = s_logged[kind[0] == 's' ? 1 : 0];
    if (!logged) {
        char text[96];
        std::snprintf(text, sizeof text, "the %s name of team %d was asked for: no such team", kind, team);
        appDebugLog("DataBase", text);
        logged = true;
    }
    return false;
}

const char* CDataBase::GetTeamName(int team) {
    if (!NamedTeam(team, "full"))
        return "";
    const STeamExDatabase* info = GetTeamInfo(static_cast<unsigned short>(team));
    if (info->HasCustomName())
        return CopyName(info->CustomName(), kNameBytes);
    return StringInGame::GetText(500 + team);
}

const char* CDataBase::GetTeamAbbrName(int team) {
    if (!NamedTeam(team, "short"))
        return "";
    const STeamExDatabase* info = GetTeamInfo(static_cast<unsigned short>(team));
    if (info->HasCustomShortName())
        return CopyName(info->CustomShortName(), 3);
    return StringInGame::GetText(909 + team);
}

const char* CDataBase::GetPlayerName(unsigned short id) {
    const SPlayerExDatabase* p = GetPlayerInfo(id);
    return p->HasCustomName() ? p->CustomName() : p->Name();
}

int CDataBase::GetTeamHomeStadium(int team) {
    ELEVEN_ASSERT(team >= 0 && team < kTeamCount, "team outside the stadium table");
    return team >= 0 && team < kTeamCount ? HOME_STADIUMS[team] : 0;
}
