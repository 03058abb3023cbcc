// The intro-video tool: turns a clip description from content/video into a ".mov" file, or one of
// its frames into a PNG (the splash picture). Run by the build; the output is written whole or not at all.
#include "core/QuotedName.h"
#include "core/TextFile.h"
#include "tools/cli/ToolCli.h"
#include "tools/image/ImageConvert.h"
#include "tools/video/ClipDescription.h"
#include "tools/video/ClipPainter.h"
#include "tools/video/RenderClip.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

const char kUsage[] = "usage: eleven-video --font-dir DIR [--still FRAME] DESCRIPTION.clip OUTPUT\n"
                      "  OUTPUT is a .mov of the whole clip, or with --still a PNG of that frame; DESCRIPTION.clip\n"
                      "  is text of at most 1 MiB, and each font it names in DIR at most 64 MiB\n"
                      "       eleven-video --help | --version\n";
constexpr size_t kMaxDescriptionBytes = 1 << 20;
// The last frame --still takes; a clip's own length is checked once it is read.
constexpr int kLastStill = 1000000;

int Fail(const std::string& text) {
    fprintf(stderr, "eleven-video: %s\n", text.c_str());
    return 1;
}

// Frame of clip as an RGBA PNG (opaque unless the clip's background is transparent).
bool WriteStill(const ClipDescription& clip, const std::string& fontDir, int frame, const std::string& output,
                std::string* error) {
    ClipPainter painter;
    if (!painter.init(clip, fontDir, error))
        return false;
    const size_t pixels = static_cast<size_t>(clip.width) * static_cast<size_t>(clip.height);
    std::vector<uint8_t> rgba(pixels * 4);
    painter.paintRGBA(frame, rgba.data());
    return WritePngFile(output, rgba, clip.width, clip.height, *error);
}

} // namespace

int main(int argc, char** argv) {
    if (int status = ToolCli::Start("eleven-video", kUsage, argc, argv); status >= 0)
        return status;
    std::string fontDir;
    std::vector<std::string> files;
    int still = -1;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--font-dir" && i + 1 < argc && argv[i + 1][0] != '\0')
            fontDir = argv[++i];
        else if (arg == "--still" && i + 1 < argc && ToolCli::ParseInt(argv[i + 1], 0, kLastStill, still))
            ++i;
        else if (arg.size() > 1 && arg[0] == '-')
            return ToolCli::RefuseArgument(argc, argv, i,
                                           {{"--font-dir", "a folder"},
                                            {"--still", "a frame number from 0 to 1000000"}});
        else
            files.push_back(arg);
    }
    if (fontDir.empty())
        return ToolCli::Refuse("--font-dir is needed");
    if (files.size() != 2)
        return ToolCli::RefuseWords(files, "DESCRIPTION.clip OUTPUT beside its options");
    const std::string& input = files[0];
    const std::string& output = files[1];

    std::string text, error;
    if (!ReadTextFile(input, kMaxDescriptionBytes, &text, &error))
        return Fail(error);
    ClipDescription clip;
    if (!ParseClipDescription(text, &clip, &error))
        return Fail(QuotedName(input) + ": " + error);
    if (still >= 0) {
        if (still >= clip.frames)
            return Fail(QuotedName(input) + ": the clip has no frame " + std::to_string(still));
        if (!WriteStill(clip, fontDir, still, output, &error))
            return Fail(QuotedName(output) + ": " + error);
        return 0;
    }
    if (!RenderClip(clip, fontDir, output, &error))
        return Fail(QuotedName(output) + ": " + error);
    return 0;
}
