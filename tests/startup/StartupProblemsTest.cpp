// What a player sees on standard error when the game cannot start as asked: missing content and no
// display end the run with one line and status 1; a data folder that cannot be written is one warning
// and the game plays on. The machine's addresses are never logged.
#include "tests/support/BuildPaths.h"
#include "tests/startup/StartupSupport.h"
#include "tests/support/GameRun.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

using namespace startuptest;

namespace {

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

size_t Count(const std::string& text, const std::string& part) {
    size_t count = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size()))
        ++count;
    return count;
}

// Every IPv4 address of this machine's interfaces, loopback included, as dotted text.
std::vector<std::string> MachineAddresses() {
    std::vector<std::string> addresses;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return addresses;
    for (ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        char text[INET_ADDRSTRLEN];
        if (inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(entry->ifa_addr)->sin_addr, text, sizeof(text)))
            addresses.push_back(text);
    }
    freeifaddrs(list);
    return addresses;
}

struct Problem {
    const char* name;
    // Shell words before the binary, replacing the usual headless environment when not empty.
    const char* environment;
    // The options after the binary; "DIR" stands for the case's temporary folder.
    const char* options;
    // Prepares the temporary folder.
    std::function<void(const std::filesystem::path&)> setUp;
    int status;
    // A part of the one line on standard error; empty when standard error stays quiet of problems.
    const char* line;
    // Another part that line must hold (the folder it names, how to set it).
    const char* lineAlso;
};

std::string Replace(std::string text, const std::string& word, const std::string& by) {
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + by.size()))
        text.replace(at, word.size(), by);
    return text;
}

} // namespace

TEST(StartupProblems, EachReachesThePlayerOnStandardError) {
    const std::string assets = std::string(" --assets ") + ELEVEN_ASSETS_DIR;
    auto none = [](const std::filesystem::path&) {};
    const Problem problems[] = {
        {"content folder missing", "", "--assets DIR/none --data-dir DIR/data", none, 1, "\"DIR/none\"", "--assets"},
        {"content folder empty", "", "--assets DIR/empty --data-dir DIR/data",
         [](const std::filesystem::path& dir) { std::filesystem::create_directories(dir / "empty"); }, 1,
         "\"DIR/empty\"", "--assets"},
        {"data folder under a file", "", "--data-dir DIR/file/data",
         [](const std::filesystem::path& dir) { std::ofstream(dir / "file") << "x"; }, 0,
         "progress will not be saved", "\"DIR/file/data\""},
        {"data folder read-only", "", "--data-dir DIR/data",
         [](const std::filesystem::path& dir) {
             std::filesystem::create_directories(dir / "data");
             std::filesystem::permissions(dir / "data", std::filesystem::perms::owner_read |
                                                            std::filesystem::perms::owner_exec);
         },
         0, "progress will not be saved", "\"DIR/data\""},
        {"no display and no driver asked for", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ",
         "--data-dir DIR/data", none, 1, "no display", "SDL_VIDEODRIVER=offscreen"},
        // The sound starts a few frames in.
        {"sound pack missing", "", "--frames 10 --assets DIR/assets --data-dir DIR/data",
         [](const std::filesystem::path& dir) {
             // The build's content without its sound pack.
             std::filesystem::create_directories(dir / "assets");
             for (const auto& entry : std::filesystem::directory_iterator(ELEVEN_ASSETS_DIR))
                 if (entry.path().filename() != "sound.pack")
                     std::filesystem::create_symlink(entry.path(), dir / "assets" / entry.path().filename());
         },
         0, "no sound pack at DIR/assets/sound.pack", "plays without sound"},
        // Refused before the run, so that a long run does not end without its picture.
        {"screenshot into a missing folder", "", "--data-dir DIR/data --screenshot DIR/none/shot.png", none, 1,
         "cannot write the screenshot", "\"DIR/none/shot.png\""},
        {"a good start", "", "--data-dir DIR/data", none, 0, "", ""},
    };
    const std::vector<std::string> addresses = MachineAddresses();
    for (const Problem& p : problems) {
        SCOPED_TRACE(p.name);
        TempDir dir;
        p.setUp(dir.path());
        // The superuser writes into read-only folders: that case cannot happen for it.
        if (geteuid() == 0 && std::string(p.name) == "data folder read-only")
            continue;
        std::string options = Replace(p.options, "DIR", dir.path().string());
        if (std::string(p.options).find("--assets") == std::string::npos)
            options += assets;
        // What reaches the player is under test here, not leaks.
        std::string command = std::string(*p.environment ? p.environment : HeadlessPrefix().c_str()) +
                              NoLeakCheckPrefix() + ELEVEN_BINARY +
                              " --skip-intro --frames 3 " + options + " >" + (dir.path() / "out.txt").string() +
                              " 2>" + (dir.path() / "err.txt").string();
        int status = std::system(command.c_str());
        std::string out = ReadText(dir.path() / "out.txt"), err = ReadText(dir.path() / "err.txt");
        ASSERT_TRUE(WIFEXITED(status)) << command;
        EXPECT_EQ(WEXITSTATUS(status), p.status) << command << "\n" << err;
        if (*p.line) {
            std::string line = Replace(p.line, "DIR", dir.path().string());
            EXPECT_EQ(Count(err, line), 1u) << err;
            size_t at = err.find(line);
            size_t begin = err.rfind('\n', at), end = err.find('\n', at);
            std::string whole = err.substr(begin == std::string::npos ? 0 : begin + 1, end - begin - 1);
            EXPECT_EQ(whole.rfind("eleven: ", 0), 0u) << whole;
            EXPECT_NE(whole.find(Replace(p.lineAlso, "DIR", dir.path().string())), std::string::npos) << whole;
        } else {
            EXPECT_EQ(err.find("eleven: "), std::string::npos) << err;
        }
        for (const std::string& address : addresses)
            EXPECT_EQ((out + err).find(address), std::string::npos) << address << " logged";
        std::filesystem::permissions(dir.path(), std::filesystem::perms::owner_all, std::filesystem::perm_options::add);
        if (std::filesystem::exists(dir.path() / "data"))
            std::filesystem::permissions(dir.path() / "data", std::filesystem::perms::owner_all,
                                         std::filesystem::perm_options::add);
    }
}
