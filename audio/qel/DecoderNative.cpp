// The native music decoder and its cursor: one parse for all cursors, the queue of requested states, and
// the two snapshots from which an emitter re-renders output it has taken back.
#include "audio/qel/DecoderNative.h"

#include "audio/qel/Streams.h"

namespace qel {

// Plays native interactive music by handing the decoding to a reader picked by the file's format
// tag. DecoderNative parses the file when a cursor first needs it; later cursors only point at the
// result, so the decoder must outlive them. In Decode a cursor takes a snapshot if one is due,
// then applies at most one requested state, then renders. The byte counters kept there tell
// GetRewindLimit and Rewind how far back each snapshot lies. State requests pass through a queue
// under a mutex; the cursor's other fields have no lock.
DecoderNative::DecoderNative() = default;
DecoderNative::~DecoderNative() = default;

bool DecoderNative::Parse(StreamCursorInterface* stream) {
    m_file.reset(QelNew<NativeFile>());
    if (!m_file || !ParseNativeFile(stream, *m_file))
        return false;
    const NativeChunks& c = m_file->chunks;
    const char* why = nullptr;
    // For tag 1 the block align must be two bytes a channel: stereo needs 4, so 24-bit stereo with
    // 6 is refused.
    if (c.formatTag == 1 && (c.channels < 1 || c.channels > 8 || c.blockAlign != c.channels * 2))
        why = "its PCM frames are not 16-bit samples of 1 to 8 channels";
    else if (c.samplingRate == 0 || c.samplingRate > 384000)
        why = "its sampling rate is outside 1 to 384000 Hz";
    else if (m_file->states.empty())
        why = "it has no state to play";
    if (why) {
        QelLog(kQelRefusal, "Native file refused: %s", why);
        return false;
    }
    // Cleared only once all the checks have passed, so after a failure the next cursor parses
    // again from its own stream.
    m_needsParse = false;
    return true;
}

DecoderCursorInterface* DecoderNative::CreateNewCursor(StreamCursorInterface* stream) {
    return QelNew<DecoderNativeCursor>(this, stream);
}

DecoderInterface* DecoderNativeFactory(void*) { return QelNew<DecoderNative>(); }

DecoderNativeCursor::DecoderNativeCursor(DecoderNative* decoder, StreamCursorInterface* stream)
    : DecoderCursorInterface(decoder, stream) {
    if (decoder->m_needsParse && !decoder->Parse(stream))
        return;
    m_file = decoder->m_file.get();
    m_playlists.reset(QelNew<NativePlaylistsManager>(m_file->playlists));
    if (!m_playlists || !m_playlists->IsValid())
        return;
    if (m_file->chunks.formatTag == 1) {
        m_reader.reset(QelNew<QelNativeSubDecoderPCM>(stream, m_file, m_playlists.get()));
    } else if (m_file->chunks.formatTag == 17) {
        m_reader.reset(QelNew<QelNativeSubDecoderIMAADPCM>(stream, m_file, m_playlists.get()));
    } else {
        QelCheckFailed("DecoderNativeCursor", __LINE__, "Could not initialize Qel native subdecoder");
        return;
    }
    if (!m_reader)
        return;
    m_olderSnapshot.reset(QelNew<NativeSubDecoderState>(*m_playlists));
    m_newerSnapshot.reset(QelNew<NativeSubDecoderState>(*m_playlists));
    if (!m_olderSnapshot || !m_newerSnapshot || !m_olderSnapshot->IsValid() || !m_newerSnapshot->IsValid())
        return;
    // Filled in last: a return above leaves the channel count at 0, and then Decode gives 0 bytes
    // and HasData is false even if the reader exists.
    m_params = m_reader->GetTrackParams();
    // 300 ms of the 16-bit output.
    m_snapshotInterval = static_cast<int>(static_cast<float>(m_params.numChannels * m_params.samplingRate * 300) / 500.0f);
}

// Members are destroyed in reverse order of declaration, so the reader goes before the playlists
// it was given.
DecoderNativeCursor::~DecoderNativeCursor() = default;

int DecoderNativeCursor::Decode(void* dst, int bytes) {
    if (!m_reader) {
        QelCheckFailed("Decode", __LINE__, "Not Qel native subdecoder, cannot decode\n");
        return 0;
    }
    if (m_params.numChannels == 0 || !dst || bytes <= 0)
        return 0;
    // Stereo at 48000 Hz has an interval of 57600 bytes. With calls of 20000 bytes the second call
    // takes the first snapshot; the fourth would reach 60000, so the newer snapshot, by then 40000
    // bytes back, becomes the older one and a fresh one is taken.
    if (m_decodeCalls == 1 || static_cast<long long>(bytes) + m_bytesSinceNewer > m_snapshotInterval) {
        std::swap(m_olderSnapshot, m_newerSnapshot);
        m_reader->GetState(*m_newerSnapshot);
        m_bytesSinceOlder = m_bytesSinceNewer;
        m_bytesSinceNewer = 0;
    }
    const int request = GetStateIndex();
    if (request >= 0) {
        m_reader->SetState(request);
        m_bytesSinceChange = 0;
    } else if (m_decodeCalls == 0) {
        m_reader->SetState(0);
    }
    const int n = m_reader->Decode(dst, bytes);
    if (m_decodeCalls > 0) {
        m_bytesSinceOlder += n;
        m_bytesSinceNewer += n;
        // Saturates at kNoChange, so the sum cannot overflow and "no change" stays in force until
        // a request resets it.
        m_bytesSinceChange = m_bytesSinceChange > kNoChange - n ? kNoChange : m_bytesSinceChange + n;
    }
    ++m_decodeCalls;
    return n;
}

bool DecoderNativeCursor::HasData() { return m_reader && m_params.numChannels > 0 && m_reader->HasData(); }

void DecoderNativeCursor::Reset() {
    if (!m_reader)
        return;
    m_reader->Reset();
    m_decodeCalls = 0;
    m_bytesSinceOlder = m_bytesSinceNewer = 0;
    m_bytesSinceChange = kNoChange;
    MutexLock lock(m_mutex);
    m_pending.clear();
}

int DecoderNativeCursor::GetRewindLimit() {
    // A snapshot is taken before the request of the same Decode is applied: a change counted from the same
    // call as a snapshot lies after it, and rewinding to it would lose the change.
    if (m_bytesSinceChange <= m_bytesSinceNewer)
        return 0;
    // With snapshots 60000 and 20000 bytes back, a change 40000 bytes back allows 20000; without a
    // change the whole 60000 may be taken back.
    return m_bytesSinceChange > m_bytesSinceOlder ? m_bytesSinceOlder : m_bytesSinceNewer;
}

void DecoderNativeCursor::Rewind(int bytes) {
    if (!m_reader || bytes < 0)
        return;
    if (bytes <= m_bytesSinceNewer) {
        m_reader->SetState(*m_newerSnapshot);
        if (m_bytesSinceNewer - bytes > 0)
            m_reader->EmulateDecode(m_bytesSinceNewer - bytes);
    } else if (bytes > m_bytesSinceOlder) {
        QelLog(kQelWarning, "%s", "Trying to rewind native decoder before oldest snapshot");
    } else {
        // With those distances Rewind(30000) lands here: the older state is restored and the
        // reader moved on by 60000 - 30000 bytes.
        m_reader->SetState(*m_olderSnapshot);
        if (m_bytesSinceOlder - bytes > 0)
            m_reader->EmulateDecode(m_bytesSinceOlder - bytes);
    }
}

int DecoderNativeCursor::Seek(unsigned frame) {
    if (!m_reader) {
        QelCheckFailed("Seek", __LINE__, "Not Qel native subdecoder, cannot Seek\n");
        return -1;
    }
    return m_reader->Seek(frame);
}

void DecoderNativeCursor::SetLoop(bool) {
    if (!m_reader)
        QelCheckFailed("SetLoop", __LINE__, "Not Qel native subdecoder, cannot SetLoop\n");
}

void DecoderNativeCursor::SetInteractiveMusicState(const char* name) {
    if (!m_file || !name)
        return;
    MutexLock lock(m_mutex);
    const auto found = m_file->stateNames.find(name);
    if (found != m_file->stateNames.end())
        m_pending.push_back(found->second);
}

int DecoderNativeCursor::GetStateIndex() {
    MutexLock lock(m_mutex);
    if (m_pending.empty())
        return -1;
    const int state = m_pending.front();
    m_pending.pop_front();
    return state;
}

} // namespace qel
