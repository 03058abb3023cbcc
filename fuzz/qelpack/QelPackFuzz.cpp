// Fuzz target: arbitrary bytes as the sound pack: the header walk, lookups of every member found and of
// odd names, and every member read as a window and as a file stream with seeks at its edges. Nothing
// may crash or read outside the bytes.
#include "audio/qel/FileSystem.h"
#include "audio/qel/MemoryFiles.h"
#include "audio/qel/Streams.h"
#include "audio/qel/ZipReader.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Swallows the library's log lines; installed before the first library call and removed after the
// last.
void DropLine(int, const char*) {}

// Tries each origin with each offset, then reads the whole member. At any position above zero,
// adding 0x7FFFFFFF exceeds the int range.
void ReadWindow(qel::FileInterface* file) {
    unsigned char buffer[97];
    const qel::QelFileSeekOrigin origins[] = {qel::kQelSeekStart, qel::kQelSeekCurrent, qel::kQelSeekEnd};
    const int offsets[] = {0, -1, 1, -4, 12, 0x7FFFFFFF, -0x7FFFFFFF};
    for (qel::QelFileSeekOrigin origin : origins)
        for (int offset : offsets) {
            // The seek's result is ignored, so Tell and Read also run after a refused seek; 3 * 5
            // = 15 bytes fit the buffer.
            file->Seek(offset, origin);
            file->Tell();
            file->Read(buffer, 3, 5);
        }
    // The seeks above can leave any position, so the full read starts again from the beginning.
    file->Seek(0, qel::kQelSeekStart);
    while (file->Read(buffer, 1, sizeof buffer) > 0) {
    }
}

void ReadStream(const char* name) {
    qel::QelPtr<qel::StreamInterface> stream(qel::StreamCFileFactory(const_cast<char*>(name)));
    if (!stream)
        return;
    qel::StreamCursorInterface* a = stream->CreateNewCursor();
    qel::StreamCursorInterface* b = stream->CreateNewCursor();
    if (a && b) {
        unsigned char buffer[64];
        b->Seek(0, 2);
        b->Read(buffer, 64);
        a->Seek(-1, 1);
        // Two cursors share one stream: b moves between a's reads, and a must carry on from its
        // own position.
        while (a->Read(buffer, 64) > 0)
            b->Seek(3, 0);
    }
    stream->DestroyCursor(a);
    stream->DestroyCursor(b);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    qel::QelSetLogSink(DropLine);
    qel::FileSystemInterface* fs = qel::FileSystemInterface::GetInstance();
    qel::ServeFileFromMemory("fuzz.pack", data, size);
    // The last byte's low bit picks the mode: 0x51 ignores case, 0x50 does not. The size test
    // keeps empty input from indexing data[-1].
    const bool ignoreCase = size > 0 && (data[size - 1] & 1);
    if (fs->SetArchive("fuzz.pack", ignoreCase, true, true) == 0) {
        qel::CZipReader* pack = fs->GetArchive();
        const auto& members = pack->GetMembers();
        // The cap of 64 bounds the time spent on a pack that lists many members.
        for (size_t i = 0; i < members.size() && i < 64; ++i) {
            const std::string name = members[i].zipFileName;
            if (qel::FileInterface* file = fs->OpenFile(name.c_str(), qel::kQelReadBinary)) {
                ReadWindow(file);
                fs->CloseFile(file);
            }
            ReadStream(name.c_str());
        }
        int offset = 0, length = 0;
        for (const char* name : {"", "a.ogg", "x\\a.ogg", "dir/", "/"})
            pack->getFileInfo(name, offset, length);
    }
    // Torn down for every input, because data is only valid during this call and the next input
    // needs a fresh instance.
    qel::FileSystemInterface::DestroyInstance();
    qel::RestoreStdioFiles();
    qel::QelSetLogSink(nullptr);
    return 0;
}
