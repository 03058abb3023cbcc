// The after-match screens' costs: entering the statistics menu (aim within a 16.7 ms frame), its
// leaving step with the ruler calls of a league match (within a frame), the ladder's leaving step with
// its auto-save, journal and fsync (aim under 100 ms; the cost follows the disk and the block written),
// the ratings page's frame, and the round results' update and paint with 32 lines at 1024x600.
#include "benchmarks/support/BenchGame.h"
#include "data/MatchRuler.h"
#include "data/Tournament.h"
#include "engine/gl/OpenGLESContext.h"
#include "menus/AfterMatchMenus.h"
#include "menus/AfterMatchRules.h"
#include "menus/MenuFactory.h"

#include <benchmark/benchmark.h>

namespace {

CBenchMatchGame& Game() {
    static CBenchMatchGame* s_game = new CBenchMatchGame(ELEVEN_ASSETS_DIR, "aftermatch"); // lives to the end
    return *s_game;
}

// Starts a competition of the type for the user's club; false when it cannot.
bool StartCompetition(int type, unsigned short club) {
    CTournament* t = CTournament::GetTournament();
    if (!t)
        return false;
    t->ExitTournament();
    t->EnterTournament(type);
    if (!t->NewTournament())
        return false;
    t->InitTournament(club);
    return CTournament::GetCurTournament() != nullptr;
}

// The game's match as it stands, read as a match that may end (the simulation does not end one yet).
class CEndedMatch : public IFinishedMatch {
public:
    explicit CEndedMatch(std::unique_ptr<IFinishedMatch> match) : m(std::move(match)) {}
    bool CanEndMatch() const override { return true; }
    int GetMatchState() const override { return m->GetMatchState(); }
    int GetPeriod() const override { return 2; }
    SideFigures GetSide(int side) const override { return m->GetSide(side); }
    int GetSquadCount(int side) const override { return m->GetSquadCount(side); }
    bool TookPart(int side, int p) const override { return m->TookPart(side, p); }
    Member GetMember(int side, int p) const override { return m->GetMember(side, p); }
    int GetLineUpMember(int side, int slot) const override { return m->GetLineUpMember(side, slot); }
    ShootOut GetShootOut() const override { return m->GetShootOut(); }
    int GetGoalsBeforeShootOut(int side) const override { return m->GetGoalsBeforeShootOut(side); }
    bool IsHistoryChallengeLose() const override { return false; }
    MatchResult GetMatchResult() const override { return m->GetMatchResult(); }
    MatchStatisticsInfo GetMatchStatisticsInfo() const override { return m->GetMatchStatisticsInfo(); }
    std::vector<unsigned short> GetPlayerScore() const override { return m->GetPlayerScore(); }
    std::vector<PlayerCardsInjuryInfo> GetPlayerCardsInjuryInfo() const override {
        return m->GetPlayerCardsInjuryInfo();
    }
    void StartNextPeriod(bool) override {}
    void ClearCardsAndInjuries() override { m->ClearCardsAndInjuries(); }

private:
    std::unique_ptr<IFinishedMatch> m;
};

// The game's menus and its menu 26, or null (the benchmark skipped) without a context or the menu.
CStatisticsMenu* StatisticsMenu(benchmark::State& state, CMenuFactory*& menus) {
    CBenchMatchGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return nullptr;
    }
    menus = g.game->GetMenuFactory();
    auto* stats = dynamic_cast<CStatisticsMenu*>(menus->GetMenu(26));
    if (!stats)
        state.SkipWithError("menu 26 is not built");
    return stats;
}

// Entering menu 26 at full time: the achievements' end of match (which writes the save header), the
// rating rows, the speed.
void BM_StatisticsEntry(benchmark::State& state) {
    CMenuFactory* menus = nullptr;
    CStatisticsMenu* stats = StatisticsMenu(state, menus);
    if (!stats)
        return;
    CEndedMatch match(MakeTeamManagerMatch(Game().game->GetAIManager()));
    stats->SetMatch(&match);
    for (auto _ : state) {
        menus->m_currentMenu = 0;
        menus->ChangeMenu(26, 0);
    }
    stats->SetMatch(nullptr);
}
BENCHMARK(BM_StatisticsEntry)->Unit(benchmark::kMillisecond);

// A frame of menu 26's ratings page at full time: update and paint of the eleven rows of both sides,
// the names in their boxes and the man of the match's mark.
void BM_RatingsPageFrame(benchmark::State& state) {
    CMenuFactory* menus = nullptr;
    CStatisticsMenu* stats = StatisticsMenu(state, menus);
    if (!stats)
        return;
    CEndedMatch match(MakeTeamManagerMatch(Game().game->GetAIManager()));
    stats->SetMatch(&match);
    menus->m_currentMenu = 0;
    menus->ChangeMenu(26, 0);
    stats->m_nPage = 1;
    stats->InitializeScoreIndex();
    for (auto _ : state) {
        menus->UpdateMenu();
        menus->PaintMenu();
        g_pGL->glFinish();
    }
    stats->SetMatch(nullptr);
}
BENCHMARK(BM_RatingsPageFrame)->Unit(benchmark::kMillisecond);

// The leaving step of a league match: the decision, the four ruler calls (the rest of the round played
// out) and the card reset.
void BM_StatisticsLeaveLeague(benchmark::State& state) {
    CBenchMatchGame& g = Game();
    if (!g.ok || !StartCompetition(8, 30)) {
        state.SkipWithError("no game or no league");
        return;
    }
    std::unique_ptr<IFinishedMatch> match = MakeTeamManagerMatch(g.game->GetAIManager());
    AfterMatch::LeaveFacts facts;
    facts.page = 1;
    facts.competition = 8;
    facts.inTournament = true;
    facts.canEnd = true;
    for (auto _ : state) {
        const AfterMatch::LeaveStep step = AfterMatch::DecideLeave(facts);
        benchmark::DoNotOptimize(step.nextMenu);
        SetMyMatchValue(*CTournament::GetCurTournament(), *match, false);
        match->ClearCardsAndInjuries();
    }
    CTournament::GetTournament()->ExitTournament();
}
BENCHMARK(BM_StatisticsLeaveLeague)->Unit(benchmark::kMicrosecond);

// The ladder's leaving step: the match booked, the round closed and the competition auto-saved.
void BM_StatisticsLeaveLadder(benchmark::State& state) {
    CBenchMatchGame& g = Game();
    if (!g.ok || !StartCompetition(17, 120)) {
        state.SkipWithError("no game or no ladder");
        return;
    }
    std::unique_ptr<IFinishedMatch> match = MakeTeamManagerMatch(g.game->GetAIManager());
    CTournament* t = CTournament::GetTournament();
    for (auto _ : state) {
        IMatchRuler* ruler = CTournament::GetCurTournament();
        SetMyMatchValue(*ruler, *match, false);
        ruler->IncRound();
        benchmark::DoNotOptimize(t->AutoSaveTournament());
    }
    t->ExitTournament();
}
BENCHMARK(BM_StatisticsLeaveLadder)->Unit(benchmark::kMillisecond);

// Menu 49 with 32 lines: its update (the creeping list) and its paint, finished.
void BM_RoundResultsFrame(benchmark::State& state) {
    CBenchMatchGame& g = Game();
    if (!g.ok) {
        state.SkipWithError("no OpenGL ES 1.1 context");
        return;
    }
    CMenuFactory* menus = g.game->GetMenuFactory();
    menus->ChangeMenu(49, 0);
    auto* results = dynamic_cast<CAllMatchResultMenu*>(menus->GetCurrentMenu());
    if (!results) {
        state.SkipWithError("menu 49 is not built");
        return;
    }
    results->m_nLines = CAllMatchResultMenu::kMaxLines;
    for (int i = 0; i < results->m_nLines; ++i) {
        results->m_lines[i][0] = 83 + 2 * i;
        results->m_lines[i][1] = 84 + 2 * i;
        results->m_lines[i][2] = i % 4;
        results->m_lines[i][3] = i % 3;
    }
    results->m_nOffset = 0;
    for (auto _ : state) {
        g_pGL->glClear(GL_COLOR_BUFFER_BIT);
        menus->UpdateMenu();
        menus->PaintMenu();
        g_pGL->glFinish();
    }
}
BENCHMARK(BM_RoundResultsFrame)->Unit(benchmark::kMillisecond);

} // namespace
