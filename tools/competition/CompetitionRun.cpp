// Playing a competition type to its end through the tournament object, and its outcome as text.
// Used by the competition tool, its tests and the competitions benchmark.
#include "tools/competition/CompetitionRun.h"

#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "data/TeamGroup.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"

#include <cstdio>
#include <cstdlib>

namespace CompetitionRun {

namespace {

// More closed rounds than any competition has: a ruler still running then never ends.
constexpr int kRoundLimit = 2000;

bool IsCareer(int type) { return type == 18 || type == 19; }

std::string TeamName(unsigned short id) {
    if (id == 0xFFFF)
        return "-";
    const char* name = CDataBase::GetTeamName(id);
    char text[96];
    snprintf(text, sizeof(text), "%s (%u)", name && *name ? name : "team", static_cast<unsigned>(id));
    return text;
}

void AppendTable(IMatchRuler& r, std::string& out) {
    const std::vector<TeamSortItem>& rows = r.GetTeamSorted();
    if (rows.empty())
        return;
    out += "Pos  Team                            P   W   D   L   GF   GA  Pts\n";
    int pos = 1;
    for (const TeamSortItem& row : rows) {
        char line[160];
        snprintf(line, sizeof(line), "%3d  %-30s %2d  %2d  %2d  %2d  %3d  %3d  %3d\n", pos++,
                 TeamName(row.teamId).c_str(), row.won + row.drawn + row.lost, row.won, row.drawn, row.lost,
                 row.goalsFor, row.goalsAgainst, row.points);
        out += line;
    }
}

void AppendRounds(IMatchRuler& r, std::string& out) {
    for (int round = 0; round < r.GetTotalRound(); ++round) {
        out += "Round " + std::to_string(round + 1) + "\n";
        for (const MatchResult& m : r.GetRoundMatchResults(round)) {
            char line[200];
            snprintf(line, sizeof(line), "  %-30s %2d-%-2d %s\n", TeamName(m.home).c_str(), m.homeGoals, m.awayGoals,
                     TeamName(m.away).c_str());
            out += line;
        }
    }
}

} // namespace

unsigned short UserTeam(int type) {
    return static_cast<unsigned short>(ITeamGroup::GetGradeAGroupStart(ITeamGroup::GetCLTypeTeamPageStart(type)));
}

Status Start(CTournament& t, int type, unsigned seed, std::string& why) {
    if (IsCareer(type)) {
        why = "competition type " + std::to_string(type) + " is a career; it cannot be run yet";
        return kUnavailable;
    }
    if (type < 0 || type >= kCompetitionTypeCount) {
        why = "no competition type " + std::to_string(type) + " (types are 0 to 19)";
        return kUnavailable;
    }
    srand(seed);
    t.EnterTournament(type);
    if (!t.NewTournament()) {
        why = "competition type " + std::to_string(type) + " has no ruler yet; it cannot be run";
        t.ExitTournament();
        return kUnavailable;
    }
    t.InitTournament(UserTeam(type));
    return kDone;
}

Status PlayToEnd(CTournament& t, std::string& out) {
    IMatchRuler* r = CTournament::GetCurTournament();
    if (!r) {
        out = "no competition is running";
        return kFailed;
    }
    int closed = 0;
    while (r->GetCurRound() < r->GetTotalRound() && closed < kRoundLimit) {
        r->GotoNextRound();
        ++closed;
    }
    if (closed == kRoundLimit) {
        out = "competition type " + std::to_string(t.GetCurTourType()) + " did not end after " +
              std::to_string(kRoundLimit) + " rounds";
        return kFailed;
    }
    if (r->IsElimination())
        AppendRounds(*r, out);
    AppendTable(*r, out);
    return kDone;
}

Status Run(CTournament& t, int type, unsigned seed, std::string& out) {
    out.clear();
    Status s = Start(t, type, seed, out);
    if (s != kDone)
        return s;
    out = "Competition type " + std::to_string(type) + ", seed " + std::to_string(seed) + ", user's team " +
          TeamName(CTournament::GetCurTournament()->GetMyTeamId()) + "\n";
    std::string played;
    s = PlayToEnd(t, played);
    if (s != kDone) {
        out = played;
        return s;
    }
    out += played;
    return kDone;
}

} // namespace CompetitionRun
