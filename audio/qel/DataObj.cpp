// The data source's operations: state, emitters, duration, the death rule and the loading step of the
// three kinds (stream, memory, raw), and the sources tick's visit. Used by the engine core.
#include "audio/qel/DataObj.h"

#include <algorithm>

namespace qel {

// Carries one sound source from loading to ready or failed, and decides when it may be destroyed.
// The object owns its stream and decoder; Update either reads just the track format from them or
// replaces the stream, and for raw loading the decoder too, with a version held in memory.
// QelVisitDataSource drives this and tests ShouldDie before Update. m_mutex guards the other
// fields and is held through a whole load, while the state has its own mutex so that it can be
// read meanwhile. Where both are needed m_mutex is taken first; the reverse order could deadlock.
DataObj::DataObj(StreamInterface* stream, DecoderInterface* decoder, int group, int state, unsigned short loadingFlags)
    : m_group(group), m_stream(stream), m_decoder(decoder), m_state(state), m_loadingFlags(loadingFlags) {}

DataObj::~DataObj() {
    DestroyDecoder(m_decoder);
    DestroyStream(m_stream);
}

bool DataObj::IsReady() {
    MutexLock lock(m_stateMutex);
    return m_state == kQelDataReady;
}

int DataObj::GetState() {
    MutexLock lock(m_stateMutex);
    return m_state;
}

void DataObj::SetState(int state) {
    MutexLock lock(m_stateMutex);
    m_state = state;
}

int DataObj::GetGroup() {
    MutexLock lock(m_mutex);
    return m_group;
}

// Only the low byte of the group counts: group 3 with mask 8 gives (8 >> 3) & 1, so true. Groups
// from 32 up match no mask, which also keeps the shift below the mask's width.
bool DataObj::IsGroup(unsigned mask) {
    MutexLock lock(m_mutex);
    const int group = m_group & 0xFF;
    return group < 32 && (mask >> group) & 1u;
}

void DataObj::SetUserData(const DataHandleUserData& data) {
    MutexLock lock(m_mutex);
    m_userData = data.value;
}

int DataObj::GetUserData() {
    MutexLock lock(m_mutex);
    return m_userData;
}

void DataObj::RegisterEmitter(long long id) {
    MutexLock lock(m_mutex);
    m_emitterIds.push_back(id);
}

// Removes one entry, so an id registered twice needs two calls; an unknown id changes nothing.
void DataObj::UnregisterEmitter(long long id) {
    MutexLock lock(m_mutex);
    auto at = std::find(m_emitterIds.begin(), m_emitterIds.end(), id);
    if (at != m_emitterIds.end())
        m_emitterIds.erase(at);
}

int DataObj::GetEmitterCount() {
    MutexLock lock(m_mutex);
    return static_cast<int>(m_emitterIds.size());
}

float DataObj::GetDuration() {
    MutexLock lock(m_mutex);
    if (!IsReady()) {
        QelLog(kQelWarning, "Current data source state doesn't allow %s calls", "GetDuration");
        return 0;
    }
    if (m_trackParams.samplingRate <= 0)
        return 0;
    // numSamples counts per channel, so the channel number plays no part: 88200 samples at 44100
    // Hz last 2 s.
    return static_cast<float>(m_trackParams.numSamples) / static_cast<float>(m_trackParams.samplingRate);
}

// Emitters or references keep a source alive only until it is told to die or has failed; then it
// goes even with emitters left.
bool DataObj::ShouldDie() {
    MutexLock lock(m_mutex);
    return (m_emitterIds.empty() && m_refCount == 0) || m_needToDie || GetState() == kQelDataFailed;
}

// The flag is what ShouldDie relies on: a load finishing at the same moment may overwrite the
// dying state, but m_needToDie stays set.
void DataObj::NeedToDie() {
    {
        MutexLock lock(m_mutex);
        m_needToDie = true;
    }
    SetState(kQelDataDying);
}

TrackParams DataObj::GetTrackParams() {
    MutexLock lock(m_mutex);
    return m_trackParams;
}

void DataObj::SetTrackParams(const TrackParams& params) {
    MutexLock lock(m_mutex);
    m_trackParams = params;
}

int DataObj::GetPriorityBankId() {
    MutexLock lock(m_mutex);
    return m_priorityBankId;
}

void DataObj::SetPriorityBankId(int bank) {
    MutexLock lock(m_mutex);
    m_priorityBankId = bank;
}

bool DataObj::IsQueued() {
    MutexLock lock(m_mutex);
    return m_queued;
}

void DataObj::SetQueued(bool queued) {
    MutexLock lock(m_mutex);
    m_queued = queued;
}

// Reads the whole stream into a memory stream that replaces it, and takes the track from there.
bool DataObj::LoadInMemory() {
    if (!m_stream || !m_decoder || m_stream->Size() <= 0)
        return false;
    const int size = m_stream->Size();
    auto* memory = static_cast<unsigned char*>(QelAlloc(static_cast<unsigned>(size)));
    if (!memory)
        return false;
    StreamCursorInterface* cursor = m_stream->CreateNewCursor();
    int read = 0;
    if (cursor) {
        // A cursor may deliver less than asked, so reading goes on until size bytes are in. A
        // stream that ends early fails the load and leaves the source's own stream in place.
        while (read < size) {
            const int got = cursor->Read(memory + read, size - read);
            if (got < 1)
                break;
            read += got;
        }
        m_stream->DestroyCursor(cursor);
    }
    if (read != size) {
        QelFree(memory);
        return false;
    }
    StreamMemoryBufferParams params;
    params.buffer = memory;
    params.size = size;
    params.copy = 0;
    // The new stream uses this buffer without copying and takes it over, so the buffer is freed
    // here only when no stream was made.
    params.takeOwnership = 1;
    StreamInterface* inMemory = StreamMemoryBufferFactory(&params);
    if (!inMemory) {
        QelFree(memory);
        return false;
    }
    DestroyStream(m_stream);
    m_stream = inMemory;
    // The decoder is kept, but it needs a cursor on the memory stream to read the track format.
    StreamCursorInterface* streamCursor = m_stream->CreateNewCursor();
    DecoderCursorInterface* decoderCursor = streamCursor ? m_decoder->CreateNewCursor(streamCursor) : nullptr;
    if (decoderCursor)
        m_trackParams = decoderCursor->GetTrackParams();
    m_decoder->DestroyCursor(decoderCursor);
    m_stream->DestroyCursor(streamCursor);
    return decoderCursor != nullptr;
}

// Decodes the whole track into memory once; a raw decoder over that memory replaces the decoder.
bool DataObj::DecodeInMemory() {
    if (!m_stream || !m_decoder)
        return false;
    StreamCursorInterface* streamCursor = m_stream->CreateNewCursor();
    DecoderCursorInterface* decoderCursor = streamCursor ? m_decoder->CreateNewCursor(streamCursor) : nullptr;
    unsigned char* memory = nullptr;
    int decoded = 0;
    if (decoderCursor) {
        m_trackParams = decoderCursor->GetTrackParams();
        const TrackParams& t = m_trackParams;
        // Widened before multiplying, so a long track cannot overflow an int: 44100 samples, 2
        // channels and 16 bits give 44100 * 2 * 2 = 176400 bytes.
        const long long size = static_cast<long long>(t.numSamples) * t.numChannels * (t.bitsPerSample / 8);
        if (size > 0 && size <= kQelLargestDecodedTrack)
            memory = static_cast<unsigned char*>(QelAlloc(static_cast<unsigned>(size)));
        else if (size > kQelLargestDecodedTrack)
            QelLog(kQelRefusal, "Data source of %lld bytes is too long to decode in memory", size);
        while (memory && decoded < size) {
            const int got = decoderCursor->Decode(memory + decoded, static_cast<int>(size - decoded));
            if (got < 1)
                break;
            decoded += got;
        }
    }
    // The cursors go before the stream and decoder they came from are replaced below, the
    // decoder's first because it was opened on the stream's.
    m_decoder->DestroyCursor(decoderCursor);
    if (m_stream && streamCursor)
        m_stream->DestroyCursor(streamCursor);
    if (!memory || decoded < 1) {
        QelFree(memory);
        return false;
    }
    StreamMemoryBufferParams params;
    params.buffer = memory;
    // Only the bytes really decoded are handed on; a track that ends early is still accepted,
    // unlike in LoadInMemory.
    params.size = decoded;
    params.copy = 0;
    params.takeOwnership = 1;
    StreamInterface* inMemory = StreamMemoryBufferFactory(&params);
    DecoderInterface* raw = inMemory ? DecoderRawFactory(&m_trackParams) : nullptr;
    // Once inMemory exists it owns the buffer, so destroying it is enough; freeing memory as well
    // would free it twice.
    if (!raw) {
        DestroyStream(inMemory);
        if (!inMemory)
            QelFree(memory);
        return false;
    }
    // Replaced only now that both new objects exist, so each failure above leaves the old pair in
    // place.
    DestroyStream(m_stream);
    DestroyDecoder(m_decoder);
    m_stream = inMemory;
    m_decoder = raw;
    return true;
}

void DataObj::Update() {
    // A ready source returns without waiting for m_mutex.
    if (IsReady())
        return;
    MutexLock lock(m_mutex);
    // Failed and dying sources stop here, so a failed load is not tried again.
    if (GetState() != kQelDataLoading)
        return;
    switch (m_loadingFlags) {
    case kQelLoadStream: {
        StreamCursorInterface* streamCursor = m_stream ? m_stream->CreateNewCursor() : nullptr;
        if (streamCursor) {
            DecoderCursorInterface* decoderCursor = m_decoder ? m_decoder->CreateNewCursor(streamCursor) : nullptr;
            if (decoderCursor) {
                m_trackParams = decoderCursor->GetTrackParams();
                m_decoder->DestroyCursor(decoderCursor);
            }
            m_stream->DestroyCursor(streamCursor);
        }
        // Success is judged by the channel count, so a track without channels fails even when its
        // cursors opened.
        if (m_trackParams.numChannels <= 0) {
            QelLog(kQelRefusal, "%s", "Unable to load data source");
            SetState(kQelDataFailed);
        } else {
            SetState(kQelDataReady);
        }
        break;
    }
    case kQelLoadMemory:
        SetState(LoadInMemory() ? kQelDataReady : kQelDataFailed);
        break;
    case kQelLoadRaw:
        SetState(DecodeInMemory() ? kQelDataReady : kQelDataFailed);
        break;
    default:
        // Other loading flags read nothing: the source is ready at once with the track values it
        // already has.
        SetState(kQelDataReady);
        break;
    }
}

void DataObj::GetDebugInfo(DebugChunk_dataSource& info) {
    MutexLock lock(m_mutex);
    info.id = m_id;
    info.streamType = m_stream ? m_stream->GetType() : -1;
    info.decoderType = m_decoder ? m_decoder->GetType() : -1;
    info.priorityBankId = m_priorityBankId;
    info.samplingRate = m_trackParams.samplingRate;
    info.channels = m_trackParams.numChannels;
    info.bitsPerSample = m_trackParams.bitsPerSample;
    // GetDuration locks m_mutex again on the same thread, so that mutex has to be recursive. For a
    // source that is not ready it logs a warning and gives 0.
    info.duration = GetDuration();
    info.group = m_group;
    info.refCount = m_refCount;
}

void DataObj::PrintDebug() {
    DebugChunk_dataSource info;
    GetDebugInfo(info);
    const char* rule = "###############################################################################";
    QelLog(kQelFailedCheck, "%s", rule);
    QelLog(kQelFailedCheck, "%s", "############################      Data Source      ############################");
    QelLog(kQelFailedCheck, "%s", rule);
    QelLog(kQelFailedCheck, "%s", "#");
    QelLog(kQelFailedCheck, "#    Data source Id : %lld", info.id);
    QelLog(kQelFailedCheck, "%s", "#");
    QelLog(kQelFailedCheck, "#    Stream : %d", info.streamType);
    QelLog(kQelFailedCheck, "#    Decoder : %d", info.decoderType);
    QelLog(kQelFailedCheck, "%s", "#");
    QelLog(kQelFailedCheck, "#    Sampling Rate : %d", info.samplingRate);
    QelLog(kQelFailedCheck, "#    Channels : %d", info.channels);
    QelLog(kQelFailedCheck, "#    Bits per sample(per channel) : %d", info.bitsPerSample);
    QelLog(kQelFailedCheck, "#    Duration : %4.3f s", static_cast<double>(info.duration));
    QelLog(kQelFailedCheck, "%s", "#");
    QelLog(kQelFailedCheck, "#    GroupId : %d", info.group);
    QelLog(kQelFailedCheck, "#    Reference count : %d", info.refCount);
    // Read after the snapshot under a lock of its own, so it can be newer than the values above.
    QelLog(kQelFailedCheck, "#    Active Emitter : %d", GetEmitterCount());
    QelLog(kQelFailedCheck, "%s", "#");
    QelLog(kQelFailedCheck, "%s", rule);
}

// True means the source was destroyed and the caller must not use data again. Death is tested
// before Update, so a source that fails to load in this visit is destroyed in the next one.
bool QelVisitDataSource(HandleRegistry& registry, DataObj* data) {
    if (!data)
        return false;
    if (data->ShouldDie()) {
        registry.Destroy(HandleKind::kData, data->GetId());
        return true;
    }
    data->SetQueued(false);
    data->Update();
    return false;
}

} // namespace qel
