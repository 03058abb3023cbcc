// Scratch folders of the tests and benchmarks: a fresh folder under the system's temporary folder,
// the game's folders pointed somewhere for a while, and whole-file bytes.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A new empty folder, named after label, the process and a count; removed with everything in it
// when the object goes, or at the program's normal exit for an object that lives to the end (the
// benchmarks' games are never deleted, as the game's own objects are not).
class TempDir {
public:
    explicit TempDir(const std::string& label = "test");
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    // The path of name inside the folder.
    std::string operator/(const std::string& name) const { return (m_path / name).string(); }

private:
    std::filesystem::path m_path;
};

// Points the game's assets and data folders at assets and data for the object's life, and back
// afterwards.
class ScopedFolders {
public:
    ScopedFolders(const std::string& assets, const std::string& data);
    ~ScopedFolders();
    ScopedFolders(const ScopedFolders&) = delete;
    ScopedFolders& operator=(const ScopedFolders&) = delete;

private:
    std::string m_oldAssets;
    std::string m_oldData;
};

// The whole file; empty when it does not open.
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);
// Replaces the file with bytes.
void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes);
