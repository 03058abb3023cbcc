// The dirmap command: reads the direction map's description and writes "DirMap.gtx", whole or not
// at all. Used by the content build (content/images/DirMap.cmake).
#include "core/TextFile.h"
#include "tools/dirmap/DirMapFile.h"

#include <cstdio>
#include <filesystem>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        fputs("usage: dirmap DESCRIPTION OUT.gtx\n", stderr);
        return 2;
    }
    std::string text, error;
    int size = 0, centre = 0;
    if (!ReadTextFile(argv[1], 4096, &text, &error) || !ParseDirMapDescription(text, &size, &centre, &error)) {
        fprintf(stderr, "dirmap: %s: %s\n", argv[1], error.c_str());
        return 1;
    }
    DirectionMap map;
    BuildDirectionMap(&map, size, centre);
    std::vector<uint8_t> file = DirectionMapFile(map);

    std::string out = argv[2], part = out + ".part";
    {
        std::ofstream stream(part, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        if (!stream.flush()) {
            std::filesystem::remove(part);
            fprintf(stderr, "dirmap: %s: cannot be written\n", part.c_str());
            return 1;
        }
    }
    std::error_code code;
    std::filesystem::rename(part, out, code);
    if (code) {
        std::filesystem::remove(part);
        fprintf(stderr, "dirmap: %s: %s\n", out.c_str(), code.message().c_str());
        return 1;
    }
    return 0;
}
