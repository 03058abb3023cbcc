// CAmericanLeague, the American league (competition type 14): 16 clubs in an East and a West
// conference, a 30-round regular season from a fixed unbalanced schedule, then an eight-club play-off.
// Made by the built-in ruler table; reached by the menus through IMatchRuler.
#pragma once

#include "data/MatchRulerBase.h"

#include <cstddef>
#include <vector>

class CStream;

// The bounded table image: exactly maxLength raw 20-byte rows, the list's rows first, then filler rows
// (team id 0xFFFF, every other byte 0). Rows beyond maxLength are not written (logged).
void SaveVectorWithMaxLength(CStream& s, const std::vector<TeamSortItem>& rows, size_t maxLength);
// Replaces the list by all maxLength rows of an image, filler rows included; a row naming no team is
// turned into a filler row (logged).
void LoadVectorWithMaxLength(CStream& s, std::vector<TeamSortItem>& rows, size_t maxLength);

// Rounds 0-29: the regular season, 8 fixtures each, one overall table and one per conference. Round 30:
// conference semi-finals E1-E4, E2-E3, W1-W4, W2-W3 drawn from the tables after round 29; round 31: the
// conference finals; round 32: the final, East champion at home. Play-off matches are single and a draw
// sends the home side through (simulated ones never draw).
//
// Played to its end: close rounds (GotoNextRound, or the user's SetCurMatchRecord + IncRound) until
// GetCurRound() == GetTotalRound() (33); the champion is then the winner of round 32's only fixture.
// There is no promotion or relegation step.
class CAmericanLeague : public CMatchRuler {
public:
    static constexpr int kClubs = 16;
    static constexpr int kRegularRounds = 30;
    static constexpr int kFirstPlayOffRound = kRegularRounds;
    static constexpr size_t kConferenceRows = 8;
    // The tail after the base block: the East and the West table images.
    static constexpr int kTailSize = 2 * static_cast<int>(kConferenceRows) * static_cast<int>(sizeof(TeamSortItem));

    CAmericanLeague() = default;
    ~CAmericanLeague() override = default;

    static IMatchRuler* Make() { return new CAmericanLeague(); }
    // Ids 343-350 play in the East, 351-358 in the West.
    static bool IsEastTeam(unsigned short team) { return team >= 343 && team <= 350; }

    // The base block, then (unless onlyHead) the East and the West table images.
    void Save(CStream& s, bool onlyHead) override;
    bool Load(CStream& s, bool onlyHead, bool oldFormat) override;
    // The user's club and 15 clubs drawn from the American group, shuffled.
    void InitTeams(unsigned short userTeam, int type) override;
    // The base's set-up on a ready field, with the conference tables built as well.
    void InitTeams(std::vector<unsigned short>& teams, unsigned short myTeam, int type) override;
    bool IsElimination() const override { return m_curRound >= kFirstPlayOffRound; }
    bool IsWin() const override;
    // Out once a play-off round holds no fixture of the user's club; over after the final.
    bool IsGameOver() const override;
    std::vector<unsigned short> GetEliminationTeams() const override;
    EliminationTree GetEliminationTree() const override;
    // The team's 1-based place in the overall table (sorted first); -1 without a row.
    int GetRankingRound(unsigned short team) override;
    void CalcMatchScore(unsigned int round) override;
    void SetNextMatchList() override;
    // The 30 scheduled rounds for a field of exactly 16 clubs (none otherwise), then the three empty
    // play-off rounds of 4, 2 and 1 fixtures.
    void InitMatchRecords(std::vector<unsigned short>& teams) override;
    // Before the first result all three tables in id order; afterwards in standings order.
    void SortTeamScore() override;
    // No cards are drawn for the computer's fixtures in this league.
    void SetRedYellowCards() override {}
    // A drawn simulated play-off match gets one more home goal.
    void SetRandomMatchResult(int fixture) override;

    virtual std::vector<TeamSortItem>& GetTeamSortedEast() { return m_teamSortedEast; }
    virtual std::vector<TeamSortItem>& GetTeamSortedWest() { return m_teamSortedWest; }

    // The base's overall table and one zeroed row per club in its conference table, in list order.
    void InitTeamSorted(std::vector<unsigned short>& teams);

private:
    // The club that went through a fixture: home on more goals or equal goals, else away.
    static unsigned short PlayOffWinner(const MatchResult& m) { return m.homeGoals >= m.awayGoals ? m.home : m.away; }
    void DrawPlayOffField();

    std::vector<TeamSortItem> m_teamSortedEast;
    std::vector<TeamSortItem> m_teamSortedWest;
};
