// The two storage folders and the defaults a desktop expects for the writable one.
#include "core/Folders.h"

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace Folders {

// Holds the assets and data folder paths for the whole process and works out per-user defaults
// from the environment. The setters only store a string, so creating or probing a folder is a
// separate call. The three defaults share one lookup and differ in variable, subfolder and
// fallback. The checks at the end ask the file system itself and report failure as false.
static std::string s_assets = "content";
static std::string s_data = ".";

void SetAssets(const std::string& path) { s_assets = path; }
const std::string& Assets() { return s_assets; }
void SetData(const std::string& path) { s_data = path; }
const std::string& Data() { return s_data; }

// $VARIABLE/eleven, else $HOME/underHome/eleven, else fallback.
static std::string DesktopFolder(const char* variable, const char* underHome, const char* fallback) {
    const char* xdg = getenv(variable);
    // A variable set to an empty string counts as unset; otherwise the result would be "/eleven"
    // at the file system root.
    if (xdg && *xdg)
        return std::string(xdg) + "/eleven";
    const char* home = getenv("HOME");
    if (home && *home)
        return std::string(home) + "/" + underHome + "/eleven";
    return fallback;
}

std::string DefaultData() { return DesktopFolder("XDG_DATA_HOME", ".local/share", "eleven-data"); }

std::string DefaultState() { return DesktopFolder("XDG_STATE_HOME", ".local/state", ""); }

std::string DefaultConfig() { return DesktopFolder("XDG_CONFIG_HOME", ".config", ""); }

bool Ensure(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    // The answer comes from what is at the path afterwards, so a folder that already existed also
    // gives true.
    return std::filesystem::is_directory(path, error);
}

bool Writable(const std::string& path) {
    std::string probe = path + "/.eleven-write-XXXXXX";
    // mkstemp writes the chosen name over the six X's in place, so the unlink below removes
    // exactly the file made here.
    int fd = mkstemp(probe.data());
    if (fd < 0)
        return false;
    close(fd);
    unlink(probe.c_str());
    return true;
}

bool CanWriteFileAt(const std::string& path) {
    std::error_code error;
    if (path.empty() || std::filesystem::is_directory(path, error))
        return false;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    // A bare name such as "out.txt" has an empty parent path, which stands for the current folder.
    if (folder.empty())
        folder = ".";
    return std::filesystem::is_directory(folder, error) && access(folder.c_str(), W_OK) == 0 &&
           (!std::filesystem::exists(path, error) || access(path.c_str(), W_OK) == 0);
}

} // namespace Folders
