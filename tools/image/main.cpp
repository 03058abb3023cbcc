// The image command: turns a PNG source of content/ into a ".gtx" or ".pvr" file of the game, in the format
// and row order its settings line names. Used by the content build (content/images/Images.cmake).
#include "core/QuotedName.h"
#include "tools/cli/ToolCli.h"
#include "tools/image/ImageConvert.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Takes a format, a row order, a PNG and an output name, and turns the picture into a whole
// converted file in memory before the disk is touched. The bytes then go to a ".part" name beside
// the target, which is renamed over it, so a refused conversion leaves an earlier output as it
// was. Bad argument words are turned away through ToolCli; a mismatched name, a failed read, a
// refused conversion and a failed write end in Fail.
static const char kUsage[] =
    "usage: image FORMAT ROWS SOURCE.png OUT\n"
    "  FORMAT  alpha, rgb565, rgba4444, rgba5551, rgb, rgba, palette8, palette4 (OUT a .gtx)\n"
    "          or pvrtc4, pvrtc2 (OUT a .pvr, with every mip-map level)\n"
    "  ROWS    bottom-up (sprites, fonts, glyph sheets: loaded unflipped) or top-down (pictures their\n"
    "          reader flips, and textures)\n"
    "  SOURCE.png is a PNG picture of at most 64 MiB\n"
    "       image --help | --version\n";

static int Fail(const std::string& text) {
    fprintf(stderr, "image: %s\n", text.c_str());
    return 1;
}

static bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

int main(int argc, char** argv) {
    // A negative status means go on; zero or more is the exit status of a run that ends here.
    if (int status = ToolCli::Start("image", kUsage, argc, argv); status >= 0)
        return status;
    // The program's name and four words; argv[1] to argv[4] are read below on the strength of this
    // check.
    if (argc != 5)
        return ToolCli::RefuseWords(argc, argv, "FORMAT ROWS SOURCE.png OUT");
    ImageFormat format;
    RowOrder order;
    std::string source = argv[3], out = argv[4];
    if (!ParseImageFormat(argv[1], format))
        return ToolCli::Refuse("unknown format " + QuotedName(argv[1]) +
                               ": alpha, rgb565, rgba4444, rgba5551, rgb, rgba, palette8, palette4, pvrtc4 or pvrtc2");
    if (!ParseRowOrder(argv[2], order))
        return ToolCli::Refuse("ROWS is bottom-up or top-down, not " + QuotedName(argv[2]));
    // The texture reader takes a name ending in "pvr" for a ".pvr" and anything else for a ".gtx".
    if (IsPvrFormat(format) != EndsWith(out, "pvr"))
        return Fail(QuotedName(out) + ": " +
                    (IsPvrFormat(format) ? "a PVRTC file's name ends in \".pvr\""
                                         : "only PVRTC files have names ending in \"pvr\""));

    std::vector<uint8_t> rgba, file;
    int width, height;
    std::string error;
    // width and height hold no value until this call succeeds.
    if (!ReadPngFile(source, rgba, width, height, error))
        return Fail(error);
    if (!ConvertImage(rgba, width, height, format, order, file, error))
        return Fail(QuotedName(source) + ": " + error);

    std::string part = out + ".part";
    {
        // The block ends the stream's life, and so closes the file, before the rename below.
        std::ofstream stream(part, std::ios::binary | std::ios::trunc);
        stream.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
        // One test covers a failed open, write or flush, since the stream keeps its failed state.
        if (!stream.flush()) {
            std::filesystem::remove(part);
            return Fail(QuotedName(part) + ": cannot be written");
        }
    }
    std::error_code code;
    // With an error code the rename reports failure instead of throwing, so the part file can be
    // removed.
    std::filesystem::rename(part, out, code);
    if (code) {
        std::filesystem::remove(part);
        return Fail(QuotedName(out) + ": " + code.message());
    }
    return 0;
}
