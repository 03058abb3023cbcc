// Fuzz target: arbitrary bytes as a WAV sound, parsed and decoded from memory and through a file cursor,
// looping, seeking inside, at and past the end, and with a second cursor on the parsed header. Nothing
// may crash, hang or read outside the bytes.
#include "audio/qel/DecoderWav.h"
#include "audio/qel/FileSystem.h"
#include "audio/qel/MemoryFiles.h"
#include "audio/qel/Streams.h"

#include <cstddef>
#include <cstdint>

namespace {

constexpr int kMostValues = 1 << 13; // enough to wrap a small input a few times

void DropLine(int, const char*) {}

void Play(qel::DecoderMSWav& decoder, qel::StreamInterface* stream, bool loop, unsigned seek) {
    qel::StreamCursorInterface* cursor = stream ? stream->CreateNewCursor() : nullptr;
    if (!cursor)
        return;
    if (qel::DecoderCursorInterface* wav = decoder.CreateNewCursor(cursor)) {
        wav->SetLoop(loop);
        short pcm[1024];
        int values = 0;
        for (int pass = 0; pass < 3 && values < kMostValues; ++pass) {
            for (int bytes; values < kMostValues && wav->HasData() && (bytes = wav->Decode(pcm, 1000 + pass)) > 0;)
                values += bytes / 2;
            const unsigned frames = static_cast<unsigned>(wav->GetTrackParams().numSamples);
            wav->Seek(seek % (frames + 2));
            wav->Seek(frames);
            wav->Seek(frames + 1);
            wav->Seek(pass == 0 ? frames / 2 : 0);
        }
        decoder.DestroyCursor(wav);
    }
    stream->DestroyCursor(cursor);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > 0x7FFFFFFF)
        return 0;
    qel::QelSetLogSink(DropLine);
    const bool loop = size > 0 && (data[size - 1] & 1);
    const unsigned seek = size > 1 ? data[size - 2] * 37u : 0;
    qel::StreamMemoryBufferParams params{data, static_cast<int>(size), 1, 0};
    qel::QelPtr<qel::StreamInterface> memory(qel::StreamMemoryBufferFactory(&params));
    {
        qel::DecoderMSWav decoder;
        Play(decoder, memory.get(), loop, seek);
        Play(decoder, memory.get(), !loop, seek); // the parsed header, shared by a second cursor
    }

    qel::FileSystemInterface::GetInstance();
    qel::ServeFileFromMemory("fuzz.wav", data, size);
    qel::QelPtr<qel::StreamInterface> file(qel::StreamCFileFactory(const_cast<char*>("fuzz.wav")));
    {
        qel::DecoderMSWav decoder;
        Play(decoder, file.get(), loop, seek);
    }
    file.reset();
    qel::FileSystemInterface::DestroyInstance();
    qel::RestoreStdioFiles();
    qel::QelSetLogSink(nullptr);
    return 0;
}
