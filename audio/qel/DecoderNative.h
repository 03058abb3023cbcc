// Decoder type 4: native interactive music. The decoder parses the file once for all its cursors; each
// cursor plays it with its own playlists, a queue of requested states and two snapshots to rewind to.
// Used by the engine's decoder table, the loading utilities (extension "qln") and qeltool play-qln.
#pragma once

#include "audio/qel/Decoders.h"
#include "audio/qel/NativeSubDecoder.h"
#include "audio/qel/QelThread.h"

#include <deque>

namespace qel {

class DecoderNative : public DecoderInterface {
public:
    DecoderNative();
    ~DecoderNative() override;
    // A cursor over stream; the first one that parses the file keeps it for the others. A cursor of a file
    // that cannot be played has all track parameters 0.
    DecoderCursorInterface* CreateNewCursor(StreamCursorInterface* stream) override;
    int GetType() override { return kQelDecoderNative; }
    void* GetParam() override { return nullptr; }
    // The parsed file, null until a cursor parsed it.
    const NativeFile* GetFile() const { return m_needsParse ? nullptr : m_file.get(); }

private:
    friend class DecoderNativeCursor;
    bool Parse(StreamCursorInterface* stream);

    QelPtr<NativeFile> m_file;
    bool m_needsParse = true;
};

class DecoderNativeCursor : public DecoderCursorInterface {
public:
    DecoderNativeCursor(DecoderNative* decoder, StreamCursorInterface* stream);
    ~DecoderNativeCursor() override;

    // Starts state 0 on the first call; applies the oldest pending request, one a call.
    int Decode(void* dst, int bytes) override;
    bool HasData() override;
    // Back to the start: state 0 again on the next Decode, pending requests dropped.
    void Reset() override;
    // Bytes of output that may be rewound: none across a state change after the newer snapshot.
    int GetRewindLimit() override;
    // Takes back bytes of output: the next Decode renders them again, from the snapshot before them.
    void Rewind(int bytes) override;
    // Nothing happens (states position a native stream): 0, or -1 without a reader.
    int Seek(unsigned frame) override;
    // Looping comes from the playlists: no effect.
    void SetLoop(bool loop) override;
    // Queues the state of that name for the next Decode; a name the file does not define is ignored.
    // Any thread.
    void SetInteractiveMusicState(const char* name) override;
    // The oldest pending request (removed), or -1.
    int GetStateIndex();

    const QelNativeSubDecoder* GetSubDecoder() const { return m_reader.get(); }
    int GetSnapshotInterval() const { return m_snapshotInterval; }

private:
    const NativeFile* m_file = nullptr;
    QelPtr<NativePlaylistsManager> m_playlists;
    std::deque<int, SAllocator<int>> m_pending;
    QelPtr<QelNativeSubDecoder> m_reader;
    int m_decodeCalls = 0;
    QelPtr<NativeSubDecoderState> m_olderSnapshot, m_newerSnapshot;
    int m_bytesSinceOlder = 0, m_bytesSinceNewer = 0;
    int m_snapshotInterval = 0;
    static constexpr int kNoChange = 0x7fffffff; // no state was requested since the start
    int m_bytesSinceChange = kNoChange;
    Mutex m_mutex;
};

// The factory of decoder type 4; the parameter is ignored.
DecoderInterface* DecoderNativeFactory(void* params);

} // namespace qel
