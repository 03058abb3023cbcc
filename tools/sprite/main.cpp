// sprite: builds a ".bsprite" and its image files from a sprite description and its PNG pictures.
// Run by the content build for every description under content/sprites/.
#include "core/QuotedName.h"
#include "tools/cli/ToolCli.h"
#include "tools/image/ImageConvert.h"
#include "tools/sprite/SpriteDescription.h"

#include <cstdio>
#include <fstream>

namespace {

// Runs one build from description to output files, stopping with status 1 and a message at the
// first failure. The description supplies one layout and a list of pictures; each picture is read,
// converted to the shared format, checked against the modules and written as its own file. The
// layout is written last, once all the pictures have passed.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    // A failed open ends up here too: writing to a failed stream does nothing and its state stays
    // bad.
    return static_cast<bool>(file);
}

const char kUsage[] = "usage: sprite DESCRIPTION.sprite OUTPUT_BASE\n"
                      "       sprite --help | --version\n"
                      "writes OUTPUT_BASE.bsprite and OUTPUT_BASE[variant suffix].gtx; the description is text of\n"
                      "at most 4 MiB\n";

} // namespace

int main(int argc, char** argv) {
    // A status of 0 or more is the exit code to return at once; a negative one lets the build go
    // on.
    if (int status = ToolCli::Start("sprite", kUsage, argc, argv); status >= 0)
        return status;
    if (argc != 3)
        return ToolCli::RefuseWords(argc, argv, "DESCRIPTION.sprite OUTPUT_BASE");
    SpriteDescription d;
    std::string error;
    if (!ReadSpriteDescription(argv[1], d, error)) {
        fprintf(stderr, "sprite: %s\n", error.c_str());
        return 1;
    }
    ImageFormat format;
    // The format name is tested here, not by the description reader, and before any picture is
    // read or written. IsPvrFormat sees format only after it was parsed.
    if (!ParseImageFormat(d.format, format) || IsPvrFormat(format)) {
        fprintf(stderr, "sprite: %s: %s is not a .gtx image format\n", QuotedName(argv[1]).c_str(),
                QuotedName(d.format).c_str());
        return 1;
    }
    const std::string base = argv[2];
    for (const SpriteDescription::Variant& v : d.images) {
        std::vector<uint8_t> rgba, file;
        int w = 0, h = 0;
        // The PNG reader's message names the file; the converter's does not.
        if (!ReadPngFile(v.path, rgba, w, h, error)) {
            fprintf(stderr, "sprite: %s\n", error.c_str());
            return 1;
        }
        if (!ConvertImage(rgba, w, h, format, RowOrder::BottomUp, file, error)) {
            fprintf(stderr, "sprite: %s: %s\n", QuotedName(v.path).c_str(), error.c_str());
            return 1;
        }
        // Repeated for each picture because the variants share the modules but may differ in size.
        // A module may touch the edge: X 48 with width 16 fits a picture 64 wide. The check comes
        // before the write, so a picture that is too small produces no output.
        for (int m = 0; m < d.layout.ModuleCount(); ++m) {
            if (d.layout.moduleX[m] < 0 || d.layout.moduleY[m] < 0 || d.layout.moduleX[m] + d.layout.moduleWidth[m] > w ||
                d.layout.moduleY[m] + d.layout.moduleHeight[m] > h) {
                fprintf(stderr, "sprite: %s: module %d lies outside the %dx%d picture %s\n", QuotedName(argv[1]).c_str(), m,
                        w, h, QuotedName(v.path).c_str());
                return 1;
            }
        }
        // The main picture's suffix is empty, so base "hero" gives "hero.gtx" and a red variant
        // "hero_red.gtx".
        if (!WriteFile(base + v.suffix + ".gtx", file)) {
            fprintf(stderr, "sprite: cannot write %s\n", QuotedName(base + v.suffix + ".gtx").c_str());
            return 1;
        }
    }
    if (!WriteFile(base + ".bsprite", SpriteFile::Write(d.layout))) {
        fprintf(stderr, "sprite: cannot write %s\n", QuotedName(base + ".bsprite").c_str());
        return 1;
    }
    return 0;
}
