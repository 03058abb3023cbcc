// The two storage folders and the defaults a desktop expects for the writable one.
#include "core/Folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Folders {

static std::string s_assets = "content";
static std::string s_data = ".";

void SetAssets(const std::string& path) { s_assets = path; }
const std::string& Assets() { return s_assets; }
void SetData(const std::string& path) { s_data = path; }
const std::string& Data() { return s_data; }

std::string DefaultData() {
    const char* xdg = getenv("XDG_DATA_HOME");
    if (xdg && *xdg)
        return std::string(xdg) + "/eleven";
    const char* home = getenv("HOME");
    if (home && *home)
        return std::string(home) + "/.local/share/eleven";
    return "eleven-data";
}

bool Ensure(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

bool Writable(const std::string& path) {
    std::string probe = path + "/.eleven-write-XXXXXX";
    int fd = mkstemp(probe.data());
    if (fd < 0)
        return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

} // namespace Folders
