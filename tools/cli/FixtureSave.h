// The save the whole-game tools start from: a first start's settings written to the data folder, so
// that the game skips its language menu, and when asked a suspended match to continue. Header only;
// the tools that include it link the game's data and match.
#pragma once

#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "match/MatchSnapshot.h"
#include "match/Team.h"
#include "match/TeamManager.h"

#include <cstdint>
#include <vector>

namespace ToolCli {

constexpr int kFixtureHome = 3;
constexpr int kFixtureAway = 8;

// The suspended match of a fixture save: a friendly of team 3 at home to team 8, 63:00 into the
// second half at 2-1, the ball on the centre line, with the flag to continue it.
inline bool WriteFixtureSnapshot(CTournament& tournament) {
    NewMatchInfo info;
    info.teamId[0] = kFixtureHome;
    info.teamId[1] = kFixtureAway;
    info.kind = 0;
    info.challenge = NewMatchInfo::kNoChallenge;
    CTeamManager tm;
    tm.Status().period = 2;
    tm.Status().clock = 63u * CTeamManager::kClockPerMinute;
    tm.GetTeam(0).m_teamId = kFixtureHome;
    tm.GetTeam(1).m_teamId = kFixtureAway;
    tm.GetTeam(0).m_score = 2;
    tm.GetTeam(1).m_score = 1;
    const int32_t ball[3] = {0, 0, 0};
    std::vector<uint8_t> record(MatchSnapshot::kSize);
    MatchSnapshot::Take(info, tm, ball, record.data());
    uint8_t brief[MatchSnapshot::kBriefSize];
    MatchSnapshot::BriefOf(record.data(), brief);
    return tournament.SuspendMatch(record.data(), MatchSnapshot::kSize, brief, sizeof brief);
}

// Writes a save holding language (and the news feed off), as a first start that chose it writes it,
// past its first-match introduction (the tools' matches are ordinary ones); with suspended, also a suspended match and the flag to continue it (WriteFixtureSnapshot). Reads
// res_db.pak from the current folder; false without it or when the save cannot be written. The
// current resource manager is put back.
inline bool WriteFixtureSave(bool suspended, int language) {
    CResFile pack;
    if (!pack.Open("res_db.pak"))
        return false;
    CResourceManager manager;
    manager.AddResFile(&pack, 2);
    CResourceManager* previous = CResourceManager::GetCurrent();
    CResourceManager::SetCurrent(&manager);
    bool saved = false;
    {
        CTournament tournament;
        tournament.SaveStartUpCheck();
        tournament.SetLanguage(language);
        tournament.GetMainSetting().Set(kSetNewsFeed, 0);
        tournament.GetMainSetting().Set(kSetFirstMatchIntro, 0);
        saved = tournament.SaveSetting() &&
                (!suspended || WriteFixtureSnapshot(tournament));
    }
    manager.RemoveResFile(&pack);
    CResourceManager::SetCurrent(previous);
    return saved;
}

} // namespace ToolCli
