// Whole-track decoding through the engine's file system, streams and decoders. Used by qeltool,
// soundpak check and the engine's tests.
#include "audio/qel/TrackReader.h"

#include "audio/qel/Streams.h"

namespace qel {

long long QelDecodeAll(DecoderCursorInterface& cursor, std::vector<short>& pcm, long long maxFrames) {
    const int channels = cursor.GetTrackParams().numChannels;
    if (channels < 1)
        return 0;
    short block[4096];
    // Rounds the 8192 bytes down to whole frames, so Decode is not asked for part of one: three
    // channels make 6-byte frames and give 8190, stereo keeps 8192.
    const int blockBytes = static_cast<int>(sizeof block) / (2 * channels) * (2 * channels);
    long long frames = 0;
    while (frames < maxFrames && cursor.HasData()) {
        const int bytes = cursor.Decode(block, blockBytes);
        if (bytes <= 0)
            break;
        // A full stereo block of 8192 bytes is 2048 frames, or 4096 samples in pcm.
        const int got = bytes / (2 * channels);
        pcm.insert(pcm.end(), block, block + static_cast<long long>(got) * channels);
        frames += got;
    }
    return frames;
}

bool QelDecodeFile(const char* name, std::vector<short>& pcm, TrackParams& params, FileSystemInterface* fs) {
    pcm.clear();
    params = TrackParams();
    QelPtr<StreamCFile> stream(QelNew<StreamCFile>(name, fs));
    if (!stream)
        return false;
    StreamCursorInterface* streamCursor = stream->CreateNewCursor();
    if (!streamCursor)
        return false;
    DecoderStbVorbis decoder;
    DecoderCursorInterface* cursor = decoder.CreateNewCursor(streamCursor);
    if (cursor) {
        // Copied out before the cursor is destroyed, since the result below rests on it. If no
        // cursor was made, params is still zeroed and the function returns false.
        params = cursor->GetTrackParams();
        if (params.numChannels > 0)
            QelDecodeAll(*cursor, pcm, params.numSamples);
        // The decoder's cursor was built on streamCursor, so it goes first.
        decoder.DestroyCursor(cursor);
    }
    stream->DestroyCursor(streamCursor);
    return params.numChannels > 0;
}

} // namespace qel
