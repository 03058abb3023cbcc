// Helpers of the start-up tests: a temporary data folder over this build's assets, and a save file
// with a chosen language written by the tournament's own save code.
#pragma once

#include <filesystem>

namespace startuptest {

// A fresh folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& path() const { return m_path; }

private:
    std::filesystem::path m_path;
};

// Points the game's folders at this build's assets and at data.
void UseFolders(const std::filesystem::path& data);
// Writes a new save into data whose settings hold language and the news-feed flag.
void WriteSaveWithLanguage(const std::filesystem::path& data, int language, bool newsFeed = true);

} // namespace startuptest
