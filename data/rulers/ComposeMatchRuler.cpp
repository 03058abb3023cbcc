// The career season's forwarding to the ruler of the current date's competition, and its league
// queries. Used by the careers.
#include "data/rulers/ComposeMatchRuler.h"

#include "data/rulers/LeagueRuler.h"

// Each operation asks for the ruler of the current date's competition and passes the call on, or
// answers with a neutral value when the day has no match. The ranking round and the opponent list
// go straight to the league ruler, so they do not depend on the date. The empty lists handed out
// by reference are members cleared on each request, so nothing a caller writes into one lasts
// until the next.
std::vector<MatchResult>& CComposeMatchRuler::GetRoundMatchResults(int round) {
    IMatchRuler* r = GetCurTypeRuler();
    return r ? r->GetRoundMatchResults(round) : Empty(m_noFixtures);
}

void CComposeMatchRuler::SetCurPlayerCardsInjurInfo(std::vector<PlayerCardsInjuryInfo>& report) {
    if (IMatchRuler* r = GetCurTypeRuler())
        r->SetCurPlayerCardsInjurInfo(report);
}

std::vector<PlayerCardsInjuryInfo>& CComposeMatchRuler::GetMyPlayerCardsInjurInfo() {
    IMatchRuler* r = GetCurTypeRuler();
    return r ? r->GetMyPlayerCardsInjurInfo() : Empty(m_noCards);
}

bool CComposeMatchRuler::GetMatchType() const {
    IMatchRuler* r = GetCurTypeRuler();
    return r && r->GetMatchType();
}

// With no ruler this score alone decides, so 1-1 is a draw; a two-legged competition's ruler may
// also weigh the first leg.
bool CComposeMatchRuler::IsDraw(const MatchResult& result) {
    IMatchRuler* r = GetCurTypeRuler();
    return r ? r->IsDraw(result) : result.homeGoals == result.awayGoals;
}

// The fallback is sixty zero entries and not an empty list, so indexing up to 59 stays valid.
std::vector<uint8_t> CComposeMatchRuler::GetBanInfos() {
    IMatchRuler* r = GetCurTypeRuler();
    return r ? r->GetBanInfos() : std::vector<uint8_t>(60, 0);
}

int CComposeMatchRuler::GetCLType() const {
    IMatchRuler* r = GetCurTypeRuler();
    return r ? r->GetCLType() : -1;
}

TeamSortItem& CComposeMatchRuler::GetMyTeamItem() {
    if (IMatchRuler* r = GetCurTypeRuler())
        return r->GetMyTeamItem();
    // Callers get a writable reference to this one shared row, so it is reset before each
    // hand-out.
    m_noTeamItem = TeamSortItem{};
    return m_noTeamItem;
}

void CComposeMatchRuler::SetPlayerScore(const std::vector<unsigned short>& ratings, bool flag) {
    if (IMatchRuler* r = GetCurTypeRuler())
        r->SetPlayerScore(ratings, flag);
}

std::vector<PlayerGoalAssist> CComposeMatchRuler::GetTeamPlayerInfo(unsigned short team) {
    IMatchRuler* r = GetCurTypeRuler();
    return r ? r->GetTeamPlayerInfo(team) : std::vector<PlayerGoalAssist>{};
}

int CComposeMatchRuler::GetTeamRanking(unsigned short team) {
    IMatchRuler* r = GetCurTypeRuler();
    return r ? r->GetTeamRanking(team) : -1;
}

int CComposeMatchRuler::GroupEndRound() {
    IMatchRuler* r = GetCurTypeRuler();
    return r ? r->GroupEndRound() : -1;
}

int CComposeMatchRuler::GetRankingRound(unsigned short team) {
    return m_leagueRuler ? m_leagueRuler->GetRankingRound(team) : -1;
}

std::vector<unsigned short>& CComposeMatchRuler::GetMyOpponentList() {
    return m_leagueRuler ? m_leagueRuler->GetMyOpponentList() : Empty(m_noOpponents);
}
