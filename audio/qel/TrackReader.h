// Whole-track decoding through the engine's own path (file system, file stream, stream cursor, decoder
// cursor), for the tools and tests that check what the game will play.
#pragma once

#include "audio/qel/Decoders.h"

#include <vector>

namespace qel {

class FileSystemInterface;

// Decodes the Ogg Vorbis file called name (a pack member when the file system has the pack) into
// interleaved 16-bit samples. False, with params all 0, when it cannot be opened or decoded.
bool QelDecodeFile(const char* name, std::vector<short>& pcm, TrackParams& params, FileSystemInterface* fs = nullptr);

// Decodes what remains of a cursor into pcm (appended), at most maxFrames frames; returns the frames.
long long QelDecodeAll(DecoderCursorInterface& cursor, std::vector<short>& pcm, long long maxFrames);

} // namespace qel
