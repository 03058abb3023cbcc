// Where the game finds its read-only content when the command line names none: beside an installed
// game first, then where the build made it. Used by main() and its tests.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

// The folders to look in, in order, for a game whose executable is exe: exe's ../share/eleven (an
// installed game), exe's ../assets (a build tree) and buildAssets (the folder this build wrote), each
// once. exe may be empty when it is unknown: buildAssets alone then.
std::vector<std::filesystem::path> ContentFolderCandidates(const std::filesystem::path& exe,
                                                           const std::filesystem::path& buildAssets);

// True when folder is a folder with at least one entry.
bool HoldsContent(const std::filesystem::path& folder);

// The first candidate that holds content, or an empty path when none does.
std::filesystem::path FindContentFolder(const std::vector<std::filesystem::path>& candidates);
