// Fuzz target: damaged save blocks of every competition ruler and both careers. A real block (a
// competition set up and played some rounds) is changed by the input, loaded into a new ruler, queried,
// played on and saved: nothing may crash or read outside its lists.
#include "career/BecomeLegend.h"
#include "career/CareerRulers.h"
#include "career/MasterLeague.h"
#include "core/MemoryStream.h"
#include "data/MatchRuler.h"
#include "data/Tournament.h"
#include "data/rulers/BuiltInRulers.h"
#include "tools/competition/CareerRun.h"
#include "tools/competition/CompetitionRun.h"
#include "tools/competition/HeroRun.h"
#include "tools/dbgen/DbGenerator.h"
#include "tools/dbgen/DbSources.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// The competition types that have a built-in ruler, the club-management career (18) and the created
// footballer's career (19).
constexpr int kTypes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 27, 19};
constexpr int kCareerType = 18;
constexpr int kHeroType = 19;

IMatchRuler* MakeRuler(int type) {
    if (type != kCareerType && type != kHeroType)
        return MakeBuiltInRuler(type);
    RegisterCareerRulers();
    return RulerRegistry::Make(type);
}

// A career's step: one calendar day (its round closed, the user's match with a computer result).
void PlayCareerDay(IMatchRuler& r) {
    if (auto* career = dynamic_cast<CMasterLeague*>(&r))
        if (!CareerRun::PlayDay(*career) && !career->IsGameOver())
            CareerRun::EndSeason(*career);
}
constexpr int kTypeCount = static_cast<int>(sizeof kTypes / sizeof kTypes[0]);

// The database the rulers read (abilities, rosters), generated from the content sources once.
CTournament& Tournament() {
    static CTournament* s_t = [] {
        auto* t = new CTournament();
        SDbSources sources;
        SGeneratedDataBase db;
        std::string error;
        if (!sources.Load(ELEVEN_DB_SOURCES, error) || !GenerateDataBase(sources, db, error))
            __builtin_trap();
        t->GetDataBase() = db.main;
        return t;
    }();
    return *s_t;
}

std::vector<uint8_t> Saved(IMatchRuler& r) {
    std::vector<uint8_t> bytes(1 << 18);
    CMemoryStream s(bytes.data(), static_cast<int>(bytes.size()));
    r.Save(s, false);
    bytes.resize(static_cast<size_t>(s.GetPosition()));
    return bytes;
}

// The block of a competition of the type after `rounds` rounds, made once per pair.
const std::vector<uint8_t>& RealBlock(int type, int rounds) {
    static std::map<std::pair<int, int>, std::vector<uint8_t>> s_blocks;
    auto found = s_blocks.find({type, rounds});
    if (found != s_blocks.end())
        return found->second;
    srand(static_cast<unsigned>(type * 64 + rounds));
    std::unique_ptr<IMatchRuler> r(MakeRuler(type));
    unsigned short user = CompetitionRun::UserTeam(type);
    if (type == kHeroType) {
        // A created footballer's career at the first club of league type 6, `rounds` days in.
        auto& hero = static_cast<CBecomeLegend&>(*r);
        HeroRun::RegisterHero(hero, 0);
        hero.GetHero().JoinClub(HeroRun::kDefaultClub);
        if (!hero.Init(6, HeroRun::kDefaultClub))
            __builtin_trap();
        for (int k = 0; k < rounds; ++k)
            HeroRun::PlayDay(hero);
        return s_blocks[{type, rounds}] = Saved(*r);
    }
    if (type == kCareerType) {
        // The first English second-division club's career, `rounds` days in.
        r->InitTeams(103, type);
        for (int k = 0; k < rounds; ++k)
            PlayCareerDay(*r);
        return s_blocks[{type, rounds}] = Saved(*r);
    }
    if (type == 16 || type == CompetitionRun::kLeagueCupType) {
        std::vector<unsigned short> teams;
        for (unsigned short id = type == 16 ? 0 : 83; teams.size() < (type == 16 ? 20u : 32u); ++id)
            teams.push_back(id);
        r->InitTeams(teams, teams[0], type);
    } else {
        r->InitTeams(user, type);
    }
    for (int k = 0; k < rounds && r->GetCurRound() < r->GetTotalRound(); ++k)
        r->GotoNextRound();
    return s_blocks[{type, rounds}] = Saved(*r);
}

// Keeps the queries' answers from being optimised away.
volatile uint64_t g_sink;

// Every query the menus and the match make of a loaded competition.
void Query(IMatchRuler& r) {
    uint64_t sink = 0;
    sink += r.GetCurRoundMatchResults().size() + r.GetLastRoundMatchResults().size() + r.GetMyResults().size();
    sink += r.GetCurMatch() + r.GetCurHomeSwapMatch() + r.HasMatch() + static_cast<unsigned>(r.GetTeamCount());
    sink += r.GetEliminationTeams().size() + r.GetEliminationTree().size() + r.GetBanInfos().size();
    sink += r.GetResultInfos().size() + r.HasWinTrophy() + r.IsWin() + r.IsGameOver() + r.IsEnd();
    sink += static_cast<unsigned>(r.GetTeamRanking(r.GetMyTeamId()) + r.GetRankingRound(r.GetMyTeamId()));
    sink += r.GetMyTeamItem().points + r.GetGoldenBootPlayer() + r.GetAssistLeaderPlayer() + r.GetMVPPlayer();
    sink += r.GetTeamPlayerInfo(r.GetMyTeamId()).size() + static_cast<unsigned>(r.GetWeather() + r.GetDayNight());
    for (SORT_TYPE t : {SORT_GOALS, SORT_ASSISTS, SORT_RATING}) {
        std::vector<_OnePlayerScore> lines;
        r.GetPlayerSorted(lines, t);
        sink += lines.size() + r.GetPlayerSorted(t).size();
    }
    for (int round = 0; round < r.GetTotalRound(); ++round)
        sink += r.GetMyMatchResult(round).homeGoals & 1;
    g_sink = sink;
}

} // namespace

// Input: byte 0 chooses the type, byte 1 the rounds played before saving (low six bits) and whether the
// block is cut (bit 7); then changes of three bytes each: a 16-bit offset into the block (big-endian) and
// a byte xored there. A cut block ends at the offset of the last change.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    Tournament();
    const int type = kTypes[data[0] % kTypeCount];
    std::vector<uint8_t> block = RealBlock(type, data[1] & 63);
    size_t cut = block.size();
    for (size_t at = 2; at + 3 <= size && !block.empty(); at += 3) {
        size_t offset = (static_cast<size_t>(data[at]) << 8 | data[at + 1]) % block.size();
        block[offset] ^= data[at + 2];
        cut = offset;
    }
    if (data[1] & 0x80)
        block.resize(cut);

    srand(1);
    std::unique_ptr<IMatchRuler> r(MakeRuler(type));
    CMemoryStream s(block.data(), static_cast<int>(block.size()));
    if (!r->Load(s, false, (data[1] & 0x40) != 0))
        return 0;
    Query(*r);
    if (type == kHeroType) {
        auto& hero = static_cast<CBecomeLegend&>(*r);
        for (int k = 0; k < 6; ++k) {
            HeroRun::PlayDay(hero);
            Query(hero);
        }
        g_sink = hero.GetCalendarItems().size() + hero.GetBest11().size() + static_cast<unsigned>(hero.GetBestPlayer()) +
                 hero.GetPromisingYounger().size() + hero.GetResultInfos().size() +
                 static_cast<unsigned>(hero.GetYearRecrods(hero.GetSeason()).row.won) +
                 hero.GetPlayerYearRecordClub(hero.FirstKeptSeason()).size() + hero.SeasonOver();
        hero.InitNextYear();
        Saved(hero);
        return 0;
    }
    if (type == kCareerType) {
        auto& career = static_cast<CMasterLeague&>(*r);
        for (int k = 0; k < 6; ++k) {
            PlayCareerDay(career);
            Query(career);
            std::vector<_OnePlayerScore> lines;
            for (int t = 0; t <= CCalendar::MATCH_NONE; ++t)
                career.GetPlayerSorted(lines, static_cast<CCalendar::MATCH_TYPE>(t), SORT_RATING);
            g_sink = lines.size() + career.GetCalendarItems().size() + career.GetUsedMoney() +
                     career.GetYearRecrods(career.GetSeason()).row.won + career.GetPlayerYearRecord(0)->size();
        }
        Saved(career);
        return 0;
    }
    for (int k = 0; k < 6 && r->GetCurRound() < r->GetTotalRound(); ++k) {
        if (r->HasMatch()) {
            r->SetCurMatchRecord(MatchResult{static_cast<uint16_t>(r->GetCurMatch() & 0xFFFF),
                                             static_cast<uint16_t>(r->GetCurMatch() >> 16), 2, 1});
            r->IncRound();
        } else {
            r->GotoNextRound();
        }
        Query(*r);
    }
    Saved(*r);
    return 0;
}
