// sprite: builds a ".bsprite" and its image files from a sprite description and its PNG pictures.
// Run by the content build for every description under content/sprites/.
#include "tools/image/ImageConvert.h"
#include "tools/sprite/SpriteDescription.h"

#include <cstdio>
#include <fstream>

namespace {

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(file);
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: sprite DESCRIPTION.sprite OUTPUT_BASE\n"
                        "writes OUTPUT_BASE.bsprite and OUTPUT_BASE[variant suffix].gtx\n");
        return 2;
    }
    SpriteDescription d;
    std::string error;
    if (!ReadSpriteDescription(argv[1], d, error)) {
        fprintf(stderr, "sprite: %s\n", error.c_str());
        return 1;
    }
    ImageFormat format;
    if (!ParseImageFormat(d.format, format) || IsPvrFormat(format)) {
        fprintf(stderr, "sprite: %s: \"%s\" is not a .gtx image format\n", argv[1], d.format.c_str());
        return 1;
    }
    const std::string base = argv[2];
    for (const SpriteDescription::Variant& v : d.images) {
        std::vector<uint8_t> rgba, file;
        int w = 0, h = 0;
        if (!ReadPngFile(v.path, rgba, w, h, error) ||
            !ConvertImage(rgba, w, h, format, RowOrder::BottomUp, file, error)) {
            fprintf(stderr, "sprite: %s: %s\n", v.path.c_str(), error.c_str());
            return 1;
        }
        for (int m = 0; m < d.layout.ModuleCount(); ++m) {
            if (d.layout.moduleX[m] < 0 || d.layout.moduleY[m] < 0 || d.layout.moduleX[m] + d.layout.moduleWidth[m] > w ||
                d.layout.moduleY[m] + d.layout.moduleHeight[m] > h) {
                fprintf(stderr, "sprite: %s: module %d lies outside the %dx%d picture %s\n", argv[1], m, w, h,
                        v.path.c_str());
                return 1;
            }
        }
        if (!WriteFile(base + v.suffix + ".gtx", file)) {
            fprintf(stderr, "sprite: cannot write %s%s.gtx\n", base.c_str(), v.suffix.c_str());
            return 1;
        }
    }
    if (!WriteFile(base + ".bsprite", SpriteFile::Write(d.layout))) {
        fprintf(stderr, "sprite: cannot write %s.bsprite\n", base.c_str());
        return 1;
    }
    return 0;
}
