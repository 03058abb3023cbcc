// Fuzz target: arbitrary bytes as an Ogg Vorbis sound, decoded from memory and streamed through the
// stdio FILE over a file cursor, looping, rewinding and refusing seeks. Nothing may crash or read
// outside the bytes.
#include "audio/qel/Decoders.h"
#include "audio/qel/FileSystem.h"
#include "audio/qel/MemoryFiles.h"
#include "audio/qel/Streams.h"

#include <cstddef>
#include <cstdint>

namespace {

// Enough decoding to pass every page of a small input, bounded for a large one.
constexpr int kMostFrames = 1 << 18;

void DropLine(int, const char*) {}

void Decode(qel::StreamInterface* stream, bool loop) {
    qel::StreamCursorInterface* cursor = stream ? stream->CreateNewCursor() : nullptr;
    if (!cursor)
        return;
    qel::DecoderStbVorbis decoder;
    if (qel::DecoderCursorInterface* vorbis = decoder.CreateNewCursor(cursor)) {
        vorbis->SetLoop(loop);
        short pcm[2048];
        int frames = 0;
        for (int pass = 0; pass < 3 && vorbis->HasData() && frames < kMostFrames; ++pass) {
            for (int bytes; frames < kMostFrames && (bytes = vorbis->Decode(pcm, sizeof pcm)) > 0;)
                frames += bytes / 2;
            vorbis->Seek(7);
            vorbis->Seek(0);
        }
        decoder.DestroyCursor(vorbis);
    }
    stream->DestroyCursor(cursor);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x7FFFFFFF)
        return 0;
    qel::QelSetLogSink(DropLine);
    const bool loop = size > 0 && (data[0] & 1);
    // The bytes copied into a block of their own size: the memory decoder may not look past it.
    qel::StreamMemoryBufferParams params{data, static_cast<int>(size), 1, 0};
    qel::QelPtr<qel::StreamInterface> memory(qel::StreamMemoryBufferFactory(&params));
    Decode(memory.get(), loop);

    qel::FileSystemInterface::GetInstance();
    qel::ServeFileFromMemory("fuzz.ogg", data, size);
    qel::QelPtr<qel::StreamInterface> file(qel::StreamCFileFactory(const_cast<char*>("fuzz.ogg")));
    Decode(file.get(), loop);
    file.reset();
    qel::FileSystemInterface::DestroyInstance();
    qel::RestoreStdioFiles();
    qel::QelSetLogSink(nullptr);
    return 0;
}
