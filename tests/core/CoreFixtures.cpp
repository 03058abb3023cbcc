// The core tests' shared helpers.
#include "tests/core/CoreFixtures.h"

#include "core/MemoryStream.h"

#include <fstream>
#include <iterator>

// Relies on the header's member order: m_dir exists before m_root copies its path, and m_folders,
// declared last, is destroyed first, while the directories are still there.
ScratchFolders::ScratchFolders() : m_root(m_dir.path().string()) {
    std::filesystem::create_directories(m_root + "/assets");
    std::filesystem::create_directories(m_root + "/data");
    m_folders = std::make_unique<ScopedFolders>(m_root + "/assets", m_root + "/data");
}

std::vector<uint8_t> Bytes(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

std::vector<uint8_t> ReadFile(const std::string& path) { return ReadFileBytes(path); }

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    // A file stream does not create missing directories, so the parent chain is made first.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<uint8_t> BuildPack(int method, const std::vector<std::pair<std::string, std::vector<uint8_t>>>& records,
                               bool lzmaEndMarker) {
    CResFileWriter writer(method);
    writer.m_bLzmaEndMarker = lzmaEndMarker;
    std::string error;
    // A generous bound, as the stream below writes into a buffer of fixed size: one record of 3000
    // bytes gets 64 + 64 + 6000 = 6128.
    size_t total = 64;
    for (const auto& [name, bytes] : records) {
        EXPECT_TRUE(writer.Add(name, bytes, error)) << error;
        total += 64 + bytes.size() * 2;
    }
    std::vector<uint8_t> pack(total);
    CMemoryStream out(pack.data(), static_cast<int>(pack.size()));
    EXPECT_TRUE(writer.Write(out, error)) << error;
    // The write position is the pack's true length; the unused tail would otherwise count as part
    // of the file.
    pack.resize(static_cast<size_t>(out.GetPosition()));
    return pack;
}

std::vector<uint8_t> SampleBytes(size_t n, uint32_t seed) {
    std::vector<uint8_t> bytes(n);
    // The multiplier spreads neighbouring seeds apart. The letter is picked from the high bits
    // because the low bits of such a generator repeat after short periods.
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < n; ++i) {
        x = x * 1103515245u + 12345u;
        // A small alphabet with runs: compressible, yet every record differs.
        bytes[i] = static_cast<uint8_t>("abcdefgh  \n01"[(x >> 16) % 13]);
    }
    return bytes;
}
