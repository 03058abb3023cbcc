// The start-up tests' folders and prepared saves.
#include "tests/support/BuildPaths.h"
#include "tests/startup/StartupSupport.h"

#include "core/Folders.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"

#include <gtest/gtest.h>

#include <string>

namespace startuptest {

void UseFolders(const std::filesystem::path& data) {
    Folders::SetAssets(ELEVEN_ASSETS_DIR);
    Folders::SetData(data.string());
}

void WriteSaveWithLanguage(const std::filesystem::path& data, int language, bool newsFeed) {
    UseFolders(data);
    // The new save takes its squads from the database, as at the game's first start.
    CResFile pack;
    ASSERT_TRUE(pack.Open("res_db.pak"));
    CResourceManager manager;
    manager.AddResFile(&pack, 2);
    CResourceManager* previous = CResourceManager::GetCurrent();
    CResourceManager::SetCurrent(&manager);
    {
        CTournament tournament;
        EXPECT_EQ(tournament.SaveStartUpCheck(), CTournament::kSaveCreated);
        tournament.SetLanguage(language);
        tournament.GetMainSetting().Set(kSetNewsFeed, newsFeed ? 1 : 0);
        EXPECT_TRUE(tournament.SaveSetting());
    }
    manager.RemoveResFile(&pack);
    CResourceManager::SetCurrent(previous);
}

} // namespace startuptest
