// Shared helpers of the core tests: a pair of scratch storage folders, packs built in memory, and
// whole-file reading and writing.
#pragma once

#include "core/Folders.h"
#include "core/ResFileWriter.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// Points the assets and data folders at two fresh folders for one test, and back afterwards.
class ScratchFolders {
public:
    ScratchFolders();
    const std::string& Root() const { return m_root; }
    std::string Assets(const std::string& name) const { return m_root + "/assets/" + name; }
    std::string Data(const std::string& name) const { return m_root + "/data/" + name; }

private:
    TempDir m_dir{"core"};
    std::string m_root;
    std::unique_ptr<ScopedFolders> m_folders;
};

std::vector<uint8_t> Bytes(const std::string& text);
std::vector<uint8_t> ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);

// A whole pack of the given (name, bytes) records.
std::vector<uint8_t> BuildPack(int method, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& records,
                               bool lzmaEndMarker = false);
// n bytes that zlib and LZMA shrink but not to nothing.
std::vector<uint8_t> SampleBytes(size_t n, uint32_t seed);
