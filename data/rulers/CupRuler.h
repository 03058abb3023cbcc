// CCupRuler, the national-team cups: the world cup (32 nations, groups then knockout) and the European
// (16, groups then knockout), Asian, American and African (8, knockout) nations' cups. Made by the ruler
// table for types 0, 2, 3, 4 and 5; the created-footballer career owns one with a third-place match.
#pragma once

#include "data/MatchRulerBase.h"

#include <cstdint>
#include <vector>

// Played to its end with computer results by closing rounds (GotoNextRound) until GetCurRound() ==
// GetTotalRound(): 7 rounds for 32 teams (three group rounds of eight groups, round of 16, quarter-finals,
// semi-finals, final), 6 for 16 (three group rounds of four groups, quarter-finals, semi-finals, final),
// log2 n knockout rounds otherwise. The final's winner is the champion. The saved block is the base's;
// the two flags are not saved (the owner sets the third-place match again after loading).
class CCupRuler : public CMatchRuler {
public:
    // Honour kinds of a cup with a third-place match.
    static constexpr int kRunnerUpHonour = 25;
    static constexpr int kThirdPlaceHonour = 26;

    CCupRuler() = default;
    ~CCupRuler() override = default;

    // With a third-place match, a user beaten in the semi-final plays the last round as that match.
    void SetHas3rd(bool on) { m_has3rd = on; }
    bool Has3rd() const { return m_has3rd; }
    bool InFinal() const { return m_inFinal; }

    // The fields of the cups around the user's team (which is always in a regional field, and in the
    // world cup's when it is a nation): lists of 32, 16, 8, 8 and 8 team ids in group order.
    static std::vector<unsigned short> GetWorldCupTeams(unsigned short userTeam);
    static std::vector<unsigned short> GetEuropeCupTeamIds(unsigned short userTeam);
    static std::vector<unsigned short> GetAsiaCupTeamIds(unsigned short userTeam);
    static std::vector<unsigned short> GetAmericaCupTeamIds(unsigned short userTeam);
    static std::vector<unsigned short> GetAfricaCupTeamIds(unsigned short userTeam);

    // The base block; the semi-final flag is not in it and is read back off the user's semi-final.
    bool Load(CStream& stream, bool onlyHead, bool oldFormat) override;
    // Builds the field of the type (0, 2-5; any other type an empty field) and sets the cup up on it.
    void InitTeams(unsigned short userTeam, int type) override;
    using CMatchRuler::InitTeams;
    bool IsGrouped() override { return !IsElimination(); }
    bool IsElimination() const override;
    bool IsWin() const override;
    bool IsGameOver() const override;
    std::vector<unsigned short> GetEliminationTeams() const override;
    EliminationTree GetEliminationTree() const override;
    int GetRankingRound(unsigned short team) override;
    int GetWeather() override;
    int GetDayNight() override;
    std::vector<SeasonResultInfo> GetResultInfos() override;
    int GroupEndRound() override;
    void CalcMatchScore(unsigned int round) override;
    void SetNextMatchList() override;
    void InitMatchRecords(std::vector<unsigned short>& teams) override;
    void SortTeamScore() override;
    void SetRedYellowCards() override;
    void SetRandomMatchResult(int fixture) override;

private:
    // The cup has a group stage of three rounds before its knockout rounds (16 or 32 teams).
    bool HasGroupStage() const { return m_rounds.size() == 6 || m_rounds.size() == 7; }
    size_t FirstKnockoutRound() const { return HasGroupStage() ? 3 : 0; }
    void PlaceThirdPlaceMatch();
    // The user's team won its semi-final of a 32-team cup (round 5, played).
    bool WonSemiFinal() const;

    bool m_inFinal = false;
    bool m_has3rd = false;
};
