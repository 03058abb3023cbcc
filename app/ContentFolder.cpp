// The content-folder lookup of the game's start: installed layout, build tree, build default.
#include "app/ContentFolder.h"

#include <algorithm>
#include <system_error>

// Builds an ordered list of likely content folders from the executable's path, then picks the
// first that is a non-empty directory. For /opt/bin/eleven the list is /opt/share/eleven,
// /opt/assets and the build's folder.
std::vector<std::filesystem::path> ContentFolderCandidates(const std::filesystem::path& exe,
                                                           const std::filesystem::path& buildAssets) {
    std::vector<std::filesystem::path> candidates;
    auto add = [&candidates](const std::filesystem::path& folder) {
        // Normalised first, so two spellings of one folder compare equal.
        std::filesystem::path normal = folder.lexically_normal();
        if (!normal.empty() && std::find(candidates.begin(), candidates.end(), normal) == candidates.end())
            candidates.push_back(normal);
    };
    if (!exe.empty()) {
        std::filesystem::path prefix = exe.parent_path().parent_path();
        add(prefix / "share" / "eleven");
        add(prefix / "assets");
    }
    add(buildAssets);
    return candidates;
}

bool HoldsContent(const std::filesystem::path& folder) {
    // The error_code overloads report a missing or unreadable folder here instead of throwing; it
    // then counts as holding nothing.
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error))
        return false;
    std::filesystem::directory_iterator entries(folder, error);
    return !error && entries != std::filesystem::directory_iterator();
}

std::filesystem::path FindContentFolder(const std::vector<std::filesystem::path>& candidates) {
    for (const std::filesystem::path& folder : candidates)
        if (HoldsContent(folder))
            return folder;
    // An empty path tells the caller that no folder qualified.
    return {};
}
