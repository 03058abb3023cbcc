// The league component's requests and its reply readers: at most ten ranking rows and the own row are
// written, every text cut to its field.
#include "online/PlayerLeague.h"

#include "data/Tournament.h"
#include "online/ServerConfig.h"
#include "online/XPPorting.h"

#include <cstring>
#include <string>

namespace {

// A club name or country as one request field: a '|' would end the field early and a control byte
// has no place in it, so each becomes a blank (the points of a club so named can still be sent).
std::string FieldText(const char* text) {
    std::string field = text ? text : "";
    for (char& c : field)
        if (c == '|' || static_cast<unsigned char>(c) < 0x20)
            c = ' ';
    return field;
}

} // namespace

ZYTPlayerZQLeague::ZYTPlayerZQLeague() {
    LoadConfig();
    // A configuration naming no service (the shipped ".invalid" one, or none loaded) gets no
    // connection: its requests are refused before any socket.
    if (!ZYTPlayerSereverConfig::NamesNoService(m_host))
        CreateHttp();
}

stZQRankingItem* ZYTPlayerZQLeague::RankingRows() const {
    if (m_rows)
        return m_rows;
    CZQLeagueRuler* league = CTournament::GetZQLeague();
    return league ? league->GetRankingRows() : nullptr;
}

int ZYTPlayerZQLeague::sendSubmitZQLeageuScore(unsigned short teamId, const char* teamName, int score) {
    const std::string request = "g|" + std::to_string(kSubmit) + "|i|" + std::to_string(m_gameId) + "|u|" +
                                (GetUID() ? GetUID() : "") + "|l|-5|t|1|s|" + std::to_string(score) + "|tid|" +
                                std::to_string(teamId) + "|tname|" + FieldText(teamName) + "|";
    XP_DEBUG_OUT("[SubmitZQLeageuScore] %s\n", request.c_str());
    return SendByGet(request.c_str());
}

int ZYTPlayerZQLeague::sendGetZQLeagueRandking(int start, int teamId, const char* country) {
    // The rows shown stay until the page arrives: a request that fails leaves them as they were.
    std::string request = "g|" + std::to_string(kRanking) + "|i|" + std::to_string(m_gameId) + "|u|" +
                          (GetUID() ? GetUID() : "") + "|p|10|t|1|l|-5|x|" + std::to_string(start) + "|";
    if (teamId >= 0)
        request += "tid|" + std::to_string(teamId) + "|";
    if (country && *country)
        request += "country|" + FieldText(country) + "|";
    XP_DEBUG_OUT("[GetZQLeageuRanking] %s\n", request.c_str());
    return SendByGet(request.c_str());
}

bool ZYTPlayerZQLeague::ParseZQLeagueInfo(stZQRankingItem* row) {
    // A reply that ends inside a row leaves the fields after it empty, never what the stack held.
    char token[kTokenSize] = {};
    GetNextResponseToken(token, sizeof(token));
    if (!token[0])
        return false;
    const int rank = ReadInt(token);
    char name[sizeof(row->name)] = {};
    GetNextResponseToken(name, sizeof(name));
    const int score = GetNextResponseIntToken();
    const int team = GetNextResponseIntToken();
    GetNextResponseToken(token, sizeof(token));
    char country[sizeof(row->country)] = {};
    GetNextResponseToken(country, sizeof(country));
    if (row) {
        row->rank = rank;
        memcpy(row->name, name, sizeof(row->name));
        row->score = score;
        row->teamId = team;
        memcpy(row->country, country, sizeof(row->country));
    }
    return true;
}

void ZYTPlayerZQLeague::OnUpdateSuccess(int id) {
    stZQRankingItem* rows = RankingRows();
    char token[kTokenSize];
    if (id == kRanking + 500) {
        // The page is read whole before it replaces the rows shown: rows it does not fill are empty.
        stZQRankingItem page[kOwnRow + 1] = {};
        // The first token marks the own row ("y") or its absence (any other token).
        const bool own = IsNextResponseStringToken("y") && ParseZQLeagueInfo(&page[kOwnRow]);
        // The rows the league holds, no more: a longer page is read no further.
        for (int i = 0; i < kPageRows && ParseZQLeagueInfo(&page[i]); ++i) {
        }
        if (rows) {
            std::memcpy(rows, page, sizeof(stZQRankingItem) * kPageRows);
            if (own)
                rows[kOwnRow] = page[kOwnRow];
        }
    } else if (id == kSubmit + 500) {
        for (GetNextResponseToken(token, sizeof(token)); token[0]; GetNextResponseToken(token, sizeof(token)))
            if (strcmp(token, "r") == 0) {
                const int rank = GetNextResponseIntToken();
                if (rows)
                    rows[kOwnRow].rank = rank;
            }
    }
    // The callback hands on what follows the rows (nothing, for a reply that was read whole).
    ZYTPlayerWebComponent::OnUpdateSuccess(id);
}
