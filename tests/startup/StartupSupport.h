// Helpers of the start-up tests: the game's folders over this build's assets, and a save file
// with a chosen language written by the tournament's own save code.
#pragma once

#include "tests/support/TempDir.h"

#include <filesystem>

namespace startuptest {

// Points the game's folders at this build's assets and at data.
void UseFolders(const std::filesystem::path& data);
// Writes a new save into data whose settings hold language and the news-feed flag.
void WriteSaveWithLanguage(const std::filesystem::path& data, int language, bool newsFeed = true);

} // namespace startuptest
