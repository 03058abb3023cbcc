// Playing a competition type to its end through the tournament object, and its outcome as text.
// Used by the competition tool, its tests and the competitions benchmark.
#include "tools/competition/CompetitionRun.h"

#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "data/TeamGroup.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "data/rulers/BuiltInRulers.h"
#include "data/rulers/LeagueRuler.h"
#include "data/rulers/ZQLeagueRuler.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace CompetitionRun {

namespace {

// More closed rounds than any competition has: a ruler still running then never ends.
constexpr int kRoundLimit = 2000;

bool IsCareer(int type) { return type == 18 || type == 19; }

// The text padded with blanks to width characters (UTF-8 characters, not bytes).
std::string Padded(std::string text, size_t width) {
    size_t chars = 0;
    for (unsigned char c : text)
        chars += (c & 0xC0) != 0x80;
    if (chars < width)
        text.append(width - chars, ' ');
    return text;
}

std::string TeamName(unsigned short id) {
    if (id == 0xFFFF)
        return "-";
    const char* name = CDataBase::GetTeamName(id);
    char text[96];
    snprintf(text, sizeof(text), "%s (%u)", name && *name ? name : "team", static_cast<unsigned>(id));
    return text;
}

// The standings in the ruler's order.
void AppendTable(const std::vector<TeamSortItem>& rows, std::string& out) {
    out += "Pos  Team                            P   W   D   L   GF   GA  Pts\n";
    for (size_t i = 0; i < rows.size(); ++i) {
        const TeamSortItem& row = rows[i];
        char line[160];
        snprintf(line, sizeof(line), "%3d  %s %2d  %2d  %2d  %2d  %3d  %3d  %3d\n", static_cast<int>(i + 1),
                 Padded(TeamName(row.teamId), 30).c_str(), row.won + row.drawn + row.lost, row.won, row.drawn, row.lost,
                 row.goalsFor, row.goalsAgainst, row.points);
        out += line;
    }
}

void AppendFixture(const MatchResult& m, std::string& out) {
    char line[200];
    snprintf(line, sizeof(line), "  %s %2d-%-2d %s\n", Padded(TeamName(m.home), 30).c_str(), m.homeGoals, m.awayGoals,
             TeamName(m.away).c_str());
    out += line;
}

void AppendRounds(IMatchRuler& r, int first, std::string& out) {
    for (int round = first; round < r.GetTotalRound(); ++round) {
        out += "Round " + std::to_string(round + 1) + "\n";
        for (const MatchResult& m : r.GetRoundMatchResults(round))
            AppendFixture(m, out);
    }
}

// The winner of the last round's first fixture: the final of a knockout competition.
void AppendChampion(IMatchRuler& r, std::string& out) {
    if (r.GetTotalRound() == 0 || r.GetRoundMatchResults(r.GetTotalRound() - 1).empty())
        return;
    const MatchResult& final = r.GetRoundMatchResults(r.GetTotalRound() - 1)[0];
    if (final.homeGoals != final.awayGoals)
        out += "Champion: " + TeamName(final.homeGoals > final.awayGoals ? final.home : final.away) + "\n";
}

// How a type is played and shown: the competition's own rounds, then what the type does at its end.
enum Layout {
    kLeague,             // the final table
    kKnockout,           // every round's results and the champion
    kAmerican,           // the regular season's table, the play-off rounds and the champion
    kLadder,             // one cycle: the user's result against every club and the ladder points
};

Layout LayoutOf(int type) {
    switch (type) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case kLeagueCupType:
        return kKnockout;
    case 14:
        return kAmerican;
    case 17:
        return kLadder;
    default:
        return kLeague;
    }
}

// The promotion and relegation step of a two-division league (types 6-10): the four teams changing
// division, the user's outcome, and the next season set up by SameGrade, Upgrade or Degrade.
void PromotionAndRelegation(CLeagueRuler& league, std::string& out) {
    bool gradeB = league.IsGradeB();
    int outcome = league.GetGameRanked();
    const std::vector<GradeItem>& items = league.GetUpDownGradeItems();
    out += gradeB ? "Second division\n" : "First division\n";
    const char* labels[4] = {"Down", "Down", "Up", "Up"};
    for (size_t i = 0; i < items.size() && i < 4; ++i)
        out += std::string(labels[i]) + ": " + TeamName(items[i].teamId) + ", " + std::to_string(items[i].points) +
               " points\n";
    static const char* const kOutcomes[] = {"promoted", "relegated", "stays", "the league career ends"};
    out += std::string("User's team: ") + (outcome >= 0 && outcome <= 3 ? kOutcomes[outcome] : "?") + "\n";
    switch (outcome) {
    case CLeagueRuler::kPromoted:
        league.Upgrade();
        break;
    case CLeagueRuler::kRelegated:
        league.Degrade();
        break;
    case CLeagueRuler::kStays:
        league.SameGrade();
        break;
    default:
        return;
    }
    out += std::string("Next season: ") + (league.IsGradeB() ? "second" : "first") + " division, " +
           std::to_string(league.GetTeamCount()) + " clubs, " + std::to_string(league.GetTotalRound()) + " rounds\n";
}

} // namespace

unsigned short UserTeam(int type) {
    if (type == kLeagueCupType)
        type = 6;
    return static_cast<unsigned short>(ITeamGroup::GetGradeAGroupStart(ITeamGroup::GetCLTypeTeamPageStart(type)));
}

CRun::CRun() = default;
CRun::~CRun() = default;

IMatchRuler* CRun::Ruler() const { return m_own ? m_own.get() : m_tournament ? CTournament::GetCurTournament() : nullptr; }

Status CRun::Start(CTournament& t, int type, unsigned seed, std::string& why) {
    m_tournament = nullptr;
    m_own.reset();
    m_type = type;
    if (IsCareer(type)) {
        why = "competition type " + std::to_string(type) + " is a career, which the career runs play";
        return kUnavailable;
    }
    if ((type < 0 || type >= kCompetitionTypeCount) && type != kLeagueCupType) {
        why = "no competition type " + std::to_string(type) + " (types are 0 to 19 and 27)";
        return kUnavailable;
    }
    srand(seed);
    if (type == kLeagueCupType) {
        // The careers start it on their league's clubs: here the English first and second divisions.
        m_own.reset(MakeBuiltInRuler(type));
        if (!m_own) {
            why = "the league cup (27) has no ruler yet; it cannot be run";
            return kUnavailable;
        }
        std::vector<unsigned short> clubs;
        for (unsigned short id : CTeamGroup::GetCLTypeGradeATeamSet(6))
            clubs.push_back(id);
        for (unsigned short id : CTeamGroup::GetCLTypeGradeBTeamSet(6))
            clubs.push_back(id);
        clubs.resize(std::min<size_t>(clubs.size(), 32));
        m_own->InitTeams(clubs, UserTeam(type), type);
        return kDone;
    }
    t.EnterTournament(type);
    if (!t.NewTournament()) {
        why = "competition type " + std::to_string(type) + " has no ruler yet; it cannot be run";
        t.ExitTournament();
        return kUnavailable;
    }
    m_tournament = &t;
    t.InitTournament(UserTeam(type));
    return kDone;
}

Status CRun::PlayToEnd(std::string& out) {
    IMatchRuler* r = Ruler();
    if (!r) {
        out = "no competition is running";
        return kFailed;
    }
    const int type = m_type;
    Layout layout = LayoutOf(type);
    auto* ladder = layout == kLadder ? dynamic_cast<CZQLeagueRuler*>(r) : nullptr;
    if (layout == kLadder && !ladder)
        layout = kLeague;
    // The ladder draws its next cycle as the last round closes: that round's result is read before.
    std::vector<MatchResult> cycle;
    int closed = 0;
    while (r->GetCurRound() < r->GetTotalRound() && closed < kRoundLimit) {
        if (ladder && r->GetCurRound() + 1 == r->GetTotalRound()) {
            ladder->SetCurMatchRecord();
            ladder->SetCurMatchStatisticsInfo();
            cycle = ladder->GetMatchResults();
            ladder->IncRound();
        } else {
            r->GotoNextRound();
        }
        ++closed;
    }
    if (closed == kRoundLimit) {
        out = "competition type " + std::to_string(type) + " did not end after " + std::to_string(kRoundLimit) +
              " rounds";
        return kFailed;
    }

    const std::vector<TeamSortItem>& rows = r->GetTeamSorted();
    switch (layout) {
    case kKnockout:
        AppendRounds(*r, 0, out);
        AppendChampion(*r, out);
        break;
    case kAmerican:
        AppendTable(rows, out);
        AppendRounds(*r, std::max(0, r->GetTotalRound() - 3), out);
        AppendChampion(*r, out);
        break;
    case kLadder: {
        int won = 0, drawn = 0, lost = 0;
        for (const MatchResult& m : cycle) {
            AppendFixture(m, out);
            won += m.homeGoals > m.awayGoals;
            drawn += m.homeGoals == m.awayGoals;
            lost += m.homeGoals < m.awayGoals;
        }
        out += "Cycle: " + std::to_string(cycle.size()) + " clubs, won " + std::to_string(won) + ", drawn " +
               std::to_string(drawn) + ", lost " + std::to_string(lost) + ", ladder points " +
               std::to_string(ladder->GetScore()) + "\n";
        break;
    }
    case kLeague:
        if (r->IsElimination())
            AppendRounds(*r, 0, out);
        else
            AppendTable(rows, out);
        break;
    }
    if (type >= 6 && type <= 10)
        if (auto* league = dynamic_cast<CLeagueRuler*>(r))
            PromotionAndRelegation(*league, out);
    return kDone;
}

Status Run(CTournament& t, int type, unsigned seed, std::string& out) {
    out.clear();
    CRun run;
    Status s = run.Start(t, type, seed, out);
    if (s != kDone)
        return s;
    std::string played;
    s = run.PlayToEnd(played);
    if (s != kDone) {
        out = played;
        return s;
    }
    out = "Competition type " + std::to_string(type) + ", seed " + std::to_string(seed) + ", user's team " +
          TeamName(run.Ruler()->GetMyTeamId()) + "\n" + played;
    return kDone;
}

} // namespace CompetitionRun
