// Fuzz target: arbitrary bytes as a native music file, parsed, then every playlist walked on a cursor's
// copy: draws with peeks, undos, resets, same-position transpositions between playlists and snapshots.
// Nothing may crash, hang or read outside the bytes.
#include "audio/qel/NativeFile.h"
#include "audio/qel/Streams.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void DropLine(int, const char*) {}

// Touches what an element names, so a dangling element is seen by the sanitizers.
unsigned Use(const qel::PlaylistElement* e) {
    return e ? static_cast<unsigned>(e->segment) + static_cast<unsigned>(e->playCount) : 0u;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x7FFFFFFF)
        return 0;
    qel::QelSetLogSink(DropLine);
    qel::StreamMemoryBufferParams params{data, static_cast<int>(size), 1, 0};
    qel::QelPtr<qel::StreamInterface> stream(qel::StreamMemoryBufferFactory(&params));
    qel::StreamCursorInterface* cursor = stream ? stream->CreateNewCursor() : nullptr;
    {
        qel::NativeFile file;
        if (qel::ParseNativeFile(cursor, file)) {
            srand(size > 0 ? data[0] : 1);
            qel::NativePlaylistsManager play(file.playlists);
            qel::NativePlaylistsManager snapshot(play);
            const int playlists = play.GetNbPlaylists() < 16 ? play.GetNbPlaylists() : 16;
            unsigned sum = 0;
            for (int p = 0; p < playlists; ++p) {
                for (int i = 0; i < 48; ++i) {
                    sum += Use(play.PeekAtNextPlaylistElement(p));
                    sum += Use(play.GetPlaylistElement(p, i % 7 == 6 ? 1 : 0, i));
                    sum += Use(play.GetPlaylistElement(p, 2, i - 2));
                    if (i % 5 == 4)
                        play.SetPlaylistToPreviousState(p);
                    if (i % 11 == 10)
                        play.TransposePlaylistParameters(p, (p + 1) % playlists);
                    if (i % 13 == 12)
                        play.SetState(snapshot);
                    if (i % 17 == 16)
                        play.ResetPlaylist(p);
                }
            }
            if (sum == 0x7FFFFFFFu)
                abort(); // keeps the walk from being optimised away
        }
    }
    if (stream)
        stream->DestroyCursor(cursor);
    qel::QelSetLogSink(nullptr);
    return 0;
}
