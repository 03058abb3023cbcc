// The tools' shared command-line conventions: log on standard error, --help, --version, quoted names.
#include "tools/cli/ToolCli.h"

#include "core/PlatformServices.h"
#include "core/Version.h"

#include <cstdio>
#include <cstring>

namespace ToolCli {

int Start(const char* name, const char* usage, int argc, const char* const* argv) {
    SetDebugLogSink(stderr);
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

} // namespace ToolCli
