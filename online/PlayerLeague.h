// The online ladder league's web component: the score submission and the ranking pages, read into the
// league's ten ranking rows and the user's own row. Owned by the league stage (online/OnlineManager.h).
#pragma once

#include "data/rulers/ZQLeagueRuler.h"
#include "online/WebComponent.h"

class ZYTPlayerZQLeague : public ZYTPlayerWebComponent {
public:
    static constexpr int kSubmit = 101, kRanking = 112;
    // Ten ranking rows, then the user's own row.
    static constexpr int kPageRows = 10, kOwnRow = 10;

    // Takes the service's address from the loaded configuration.
    ZYTPlayerZQLeague();

    // The eleven rows replies are read into; null (the default) means the running league's rows
    // (CTournament::GetZQLeague()), and no row is written when there is none.
    void SetRankingRows(stZQRankingItem* rows) { m_rows = rows; }
    stZQRankingItem* RankingRows() const;

    // "g|101|i|GAME|u|UID|l|-5|t|1|s|SCORE|tid|TEAM|tname|NAME|", a '|' or control byte of the name
    // sent as a blank. 0 after OnRequestFailure(101, -100) when there is no service to send to.
    int sendSubmitZQLeageuScore(unsigned short teamId, const char* teamName, int score);
    // "g|112|i|GAME|u|UID|p|10|t|1|l|-5|x|START|" with "tid|TEAM|" for a team id of 0 or more and
    // "country|C|" for a non-empty country. The rows change only when the page arrives: it replaces
    // the ten rows (those it does not fill are emptied) and, when it has one, the own row.
    int sendGetZQLeagueRandking(int start, int teamId, const char* country);
    // Whether the configuration names a service (else every request is refused before a socket).
    bool HasService() const { return GetHttp() != nullptr; }

    void OnUpdateSuccess(int id) override;

    // Reads rank, name, score, team id, a skipped token and the short text into row; false (the row
    // unchanged) when the first token is empty. Names are cut to 15 bytes, short texts to 3.
    bool ParseZQLeagueInfo(stZQRankingItem* row);

private:
    stZQRankingItem* m_rows = nullptr;
};
