// Painting and encoding loop of the video tool.
#include "tools/video/RenderClip.h"

#include "tools/video/ClipPainter.h"
#include "tools/video/MovWriter.h"

#include <filesystem>
#include <vector>

// Paints each frame into one reused RGB buffer and hands it straight to the encoder, so only a
// single frame is held at a time. The fonts are prepared before any file is created, and the first
// failure stops the loop with its reason already in *error.
bool RenderClip(const ClipDescription& clip, const std::string& fontDir, const std::string& output,
                std::string* error) {
    ClipPainter painter;
    if (!painter.init(clip, fontDir, error))
        return false;
    const std::string partial = output + ".part";
    MovWriter writer;
    std::vector<unsigned char> rgb(static_cast<size_t>(clip.width) * clip.height * 3);
    bool ok = writer.open(partial, clip.width, clip.height, clip.rate, error);
    for (int frame = 0; ok && frame < clip.frames; ++frame) {
        painter.paint(frame, rgb.data());
        ok = writer.write(rgb.data(), error);
    }
    // finish() closes the file, which has to happen before the rename.
    ok = ok && writer.finish(error);
    std::error_code fileError;
    if (ok) {
        std::filesystem::rename(partial, output, fileError);
        if (fileError)
            *error = "cannot be written: " + fileError.message();
    }
    if (!ok || fileError) {
        std::filesystem::remove(partial, fileError);
        return false;
    }
    return true;
}
