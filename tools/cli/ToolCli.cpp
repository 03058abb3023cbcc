// The tools' shared command-line conventions: log on standard error, --help, --version, whole numbers
// in a range and the build's assets folder.
#include "tools/cli/ToolCli.h"

#include "core/PlatformServices.h"
#include "core/Version.h"
#include "tools/cli/ToolInput.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace ToolCli {

int Start(const char* name, const char* usage, int& argc, char** argv) {
    ToolInput::GuardMain(name);
    bool verbose = false, quiet = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--verbose") == 0)
            verbose = true;
        else if (strcmp(argv[i], "--quiet") == 0)
            quiet = true;
        else
            argv[kept++] = argv[i];
    }
    argc = kept;
    argv[argc] = nullptr;
    SetDebugLogSink(verbose ? stderr : nullptr);
    // The build runs its content tools so: their summaries would be stray lines in its output.
    if (quiet && !freopen("/dev/null", "w", stdout))
        fputs("cannot silence standard output\n", stderr);
    if (argc < 2)
        return -1;
    if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) {
        fputs(usage, stdout);
        return 0;
    }
    if (strcmp(argv[1], "--version") == 0) {
        printf("%s %s\n", name, g_szVersion);
        return 0;
    }
    return -1;
}

bool ParseNumber(const std::string& text, long long low, long long high, long long& out) {
    char* end = nullptr;
    errno = 0;
    long long v = strtoll(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || errno != 0 || v < low || v > high)
        return false;
    out = v;
    return true;
}

bool ParseInt(const std::string& text, int low, int high, int& out) {
    long long v = 0;
    if (!ParseNumber(text, low, high, v))
        return false;
    out = static_cast<int>(v);
    return true;
}

std::filesystem::path DefaultAssets() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    return ec ? std::filesystem::path("assets") : self.parent_path().parent_path() / "assets";
}

} // namespace ToolCli
