// The scratch folders and whole-file helpers of the tests and benchmarks.
#include "tests/support/TempDir.h"

#include "core/Folders.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <mutex>

namespace {

// The folders of the live objects. Never destroyed, so that the exit handler and the destructors of
// static objects, in whatever order they run, still find it.
struct LiveFolders {
    std::mutex lock;
    std::vector<std::filesystem::path> paths;
};

LiveFolders& Live() {
    static LiveFolders* s_live = new LiveFolders();
    return *s_live;
}

void RemoveLeftFolders() {
    LiveFolders& live = Live();
    std::lock_guard<std::mutex> hold(live.lock);
    for (const std::filesystem::path& path : live.paths) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    live.paths.clear();
}

} // namespace

TempDir::TempDir(const std::string& label) {
    static std::atomic<int> s_count{0};
    static const bool s_registered = std::atexit(RemoveLeftFolders) == 0;
    (void)s_registered;
    m_path = std::filesystem::temp_directory_path() /
             ("eleven-" + label + "-" + std::to_string(getpid()) + "-" + std::to_string(s_count++));
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
    LiveFolders& live = Live();
    std::lock_guard<std::mutex> hold(live.lock);
    live.paths.push_back(m_path);
}

TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
    LiveFolders& live = Live();
    std::lock_guard<std::mutex> hold(live.lock);
    live.paths.erase(std::remove(live.paths.begin(), live.paths.end(), m_path), live.paths.end());
}

ScopedFolders::ScopedFolders(const std::string& assets, const std::string& data)
    : m_oldAssets(Folders::Assets()), m_oldData(Folders::Data()) {
    Folders::SetAssets(assets);
    Folders::SetData(data);
}

ScopedFolders::~ScopedFolders() {
    Folders::SetAssets(m_oldAssets);
    Folders::SetData(m_oldData);
}

std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path) {
    // In blocks to the end of the file, not a byte at a time through a stream iterator: the saves the
    // tests read back are megabytes, and byte-wise growth under the sanitizers took most of their time.
    std::vector<uint8_t> bytes;
    std::ifstream file(path, std::ios::binary);
    std::error_code unknown;
    if (const auto size = std::filesystem::file_size(path, unknown); !unknown)
        bytes.reserve(static_cast<size_t>(size) + (64u << 10));
    for (size_t got = 0; file; got = bytes.size()) {
        bytes.resize(got + (64u << 10));
        file.read(reinterpret_cast<char*>(bytes.data() + got), static_cast<std::streamsize>(64u << 10));
        bytes.resize(got + static_cast<size_t>(file.gcount()));
    }
    return bytes;
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
