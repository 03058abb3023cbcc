// The dirmap command: reads the direction map's description and writes "DirMap.gtx", whole or not
// at all. Used by the content build (content/images/DirMap.cmake).
#include "core/QuotedName.h"
#include "core/TextFile.h"
#include "tools/cli/ToolCli.h"
#include "tools/dirmap/DirMapFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

// Runs the tool from description to file: read and parse the text, build the map, encode it, then
// write it under a temporary name and rename it. Every failure from reading onwards prints one
// line to stderr and returns 1. The output path is touched only by the final rename, so a failed
// write leaves an earlier file there as it was.
static const char kUsage[] =
    "usage: dirmap DESCRIPTION OUT.gtx\n"
    "       dirmap --help | --version\n"
    "  writes the touch pad's direction map that DESCRIPTION (text of at most 4 KiB) gives to OUT.gtx\n";

int main(int argc, char** argv) {
    // A status of 0 or more ends the run here; a negative one means there is work to do.
    if (int status = ToolCli::Start("dirmap", kUsage, argc, argv); status >= 0)
        return status;
    if (argc != 3)
        return ToolCli::RefuseWords(argc, argv, "DESCRIPTION OUT.gtx");
    std::string text, error;
    int size = 0, centre = 0;
    if (!ReadTextFile(argv[1], 4096, &text, &error) || !ParseDirMapDescription(text, &size, &centre, &error)) {
        // A read error names the file already; a description error does not.
        if (error.empty() || error[0] != '"')
            error = QuotedName(argv[1]) + ": " + error;
        fprintf(stderr, "dirmap: %s\n", error.c_str());
        return 1;
    }
    DirectionMap map;
    BuildDirectionMap(&map, size, centre);
    std::vector<uint8_t> file = DirectionMapFile(map);

    // The temporary file sits beside the output, so the rename stays within one folder.
    std::string out = argv[2], part = out + ".part";
    {
        std::ofstream stream(part, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        // Buffered data reaches the file here, so this one test covers a failed open, write or
        // flush. The block then closes the stream before the rename.
        if (!stream.flush()) {
            std::filesystem::remove(part);
            fprintf(stderr, "dirmap: %s: cannot be written\n", QuotedName(part).c_str());
            return 1;
        }
    }
    std::error_code code;
    // The overload with an error code reports failure without throwing, so the temporary file can
    // be removed.
    std::filesystem::rename(part, out, code);
    if (code) {
        std::filesystem::remove(part);
        fprintf(stderr, "dirmap: %s: %s\n", QuotedName(out).c_str(), code.message().c_str());
        return 1;
    }
    return 0;
}
