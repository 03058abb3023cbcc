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
    std::ifstream file(path, std::ios::binary);
    return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
}

void WriteFileBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}
