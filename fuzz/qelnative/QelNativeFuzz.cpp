// Fuzz target: arbitrary bytes as a native music file, parsed, then every playlist walked on a cursor's
// copy: draws with peeks, undos, resets, same-position transpositions between playlists and snapshots;
// then one second of it decoded by the native decoder with state requests, rewinds and resets drawn from
// the bytes. Nothing may crash, hang or read outside the bytes.
#include "audio/qel/DecoderNative.h"
#include "audio/qel/NativeFile.h"
#include "audio/qel/Streams.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>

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
    // The decoder: at most one second of output (48000 frames of 8 channels), in requests of odd sizes.
    qel::StreamCursorInterface* second = stream ? stream->CreateNewCursor() : nullptr;
    if (second) {
        qel::QelPtr<qel::DecoderInterface> decoder(qel::DecoderNativeFactory(nullptr));
        auto* music = static_cast<qel::DecoderNativeCursor*>(decoder->CreateNewCursor(second));
        const qel::NativeFile* file = static_cast<qel::DecoderNative*>(decoder.get())->GetFile();
        const qel::TrackParams t = music ? music->GetTrackParams() : qel::TrackParams();
        if (file && t.numChannels > 0) {
            static int16_t out[4099 * 8];
            const long long total = t.samplingRate < 48000 ? t.samplingRate : 48000;
            long long frames = 0;
            unsigned pick = size > 1 ? data[1] : 7;
            for (int call = 0; frames < total && call < 4000 && music->HasData(); ++call) {
                pick = pick * 1103515245u + 12345u;
                if (pick % 7 == 0 && !file->stateNames.empty()) {
                    auto name = file->stateNames.begin();
                    std::advance(name, static_cast<long>((pick >> 8) % file->stateNames.size()));
                    music->SetInteractiveMusicState(name->first.c_str());
                }
                if (pick % 29 == 3)
                    music->Rewind(music->GetRewindLimit() / 2);
                if (pick % 97 == 5)
                    music->Reset();
                const int want = 1 + static_cast<int>((pick >> 4) % 4099u);
                const int n = music->Decode(out, want * t.numChannels * 2);
                frames += n > 0 ? n / (t.numChannels * 2) : 1;
            }
        }
        if (music)
            decoder->DestroyCursor(music);
        stream->DestroyCursor(second);
    }
    qel::QelNativeSubDecoder::Clean();
    if (stream)
        stream->DestroyCursor(cursor);
    qel::QelSetLogSink(nullptr);
    return 0;
}
