// The save the whole-game tools start from: a first start's settings written to the data folder, so
// that the game skips its language menu. Header only; the tools that include it link the game's data.
#pragma once

#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"

namespace ToolCli {

// Writes a save holding language (and the news feed off), as a first start that chose it writes it;
// with suspended, also the flag of a match to continue. Reads res_db.pak from the current folder; false
// without it or when the save cannot be written. The current resource manager is put back.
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
        saved = tournament.SaveSetting() && (!suspended || tournament.WriteMatchContinueFlag(true));
    }
    manager.RemoveResFile(&pack);
    CResourceManager::SetCurrent(previous);
    return saved;
}

} // namespace ToolCli
