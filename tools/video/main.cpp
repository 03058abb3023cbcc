// The intro-video tool: turns a clip description from content/video into a ".mov" file.
// Run by the build for the two intro videos; the output is written whole or not at all.
#include "app/core/TextFile.h"
#include "tools/video/ClipDescription.h"
#include "tools/video/RenderClip.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

const char kUsage[] = "usage: eleven-video --font-dir DIR DESCRIPTION.clip OUTPUT.mov\n";
constexpr size_t kMaxDescriptionBytes = 1 << 20;

int Fail(const std::string& text) {
    fprintf(stderr, "eleven-video: %s\n", text.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    std::string fontDir;
    std::vector<std::string> files;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--font-dir" && i + 1 < argc)
            fontDir = argv[++i];
        else
            files.push_back(arg);
    }
    if (fontDir.empty() || files.size() != 2) {
        fputs(kUsage, stderr);
        return 2;
    }
    const std::string& input = files[0];
    const std::string& output = files[1];

    std::string text, error;
    if (!ReadTextFile(input, kMaxDescriptionBytes, &text, &error))
        return Fail(error);
    ClipDescription clip;
    if (!ParseClipDescription(text, &clip, &error))
        return Fail(input + ": " + error);
    if (!RenderClip(clip, fontDir, output, &error))
        return Fail(output + ": " + error);
    return 0;
}
