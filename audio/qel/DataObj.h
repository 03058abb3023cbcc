// A data source: one loadable sound as the engine holds it, with its stream, its decoder, the track
// they give, its group and bank, and the emitters playing it; its loading step on the sources thread and
// the rule that says when it dies. Made and released by the engine core; emitters read from it.
#pragma once

#include "audio/qel/Decoders.h"
#include "audio/qel/Handles.h"
#include "audio/qel/Streams.h"

#include <vector>

namespace qel {

// How an asynchronous load prepares a data source.
enum QelSourceLoadingFlags : unsigned short {
    kQelLoadStream = 0, // keep the stream, decode while playing
    kQelLoadMemory = 1, // read the whole stream into memory, decode from there
    kQelLoadRaw = 2,    // decode the whole track once; play the PCM through a raw decoder
};

// Loading states; only kQelDataReady lets emitters be created.
enum QelDataState { kQelDataFailed = -1, kQelDataReady = 0, kQelDataLoading = 3, kQelDataDying = 4 };

struct DataHandleUserData {
    int value = -1;
};

// What GetDebugInfo reports.
struct DebugChunk_dataSource {
    long long id = -1;
    int streamType = -1;
    int decoderType = -1;
    int priorityBankId = 0;
    int samplingRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    float duration = 0;
    int group = 0;
    int refCount = 0;
};

class DataObj : public Handlable {
public:
    // Takes ownership of stream and decoder (made by their factories); both are destroyed with the
    // data object. state: kQelDataReady after a synchronous probe, kQelDataLoading for a queued load
    // of the given kind.
    DataObj(StreamInterface* stream, DecoderInterface* decoder, int group, int state = kQelDataLoading,
            unsigned short loadingFlags = kQelLoadStream);
    ~DataObj() override;

    bool IsReady();
    int GetState();
    int GetGroup();
    // Whether bit (group & 0xFF) of mask is set; false for groups of 32 and above.
    bool IsGroup(unsigned mask);
    void SetUserData(const DataHandleUserData& data);
    int GetUserData();
    void SetUid(int uid) { m_uid = uid; }
    int GetUid() const { return m_uid; }
    void RegisterEmitter(long long id);
    // Removes the first entry with that id; an id not registered changes nothing.
    void UnregisterEmitter(long long id);
    int GetEmitterCount();
    // Seconds of the track when ready; otherwise logs and gives 0.
    float GetDuration();
    // No emitter and no reference, or released, or failed.
    bool ShouldDie();
    // Released by the game: the next sources tick destroys it.
    void NeedToDie();
    // The loading step a queued load runs on the sources thread (nothing unless loading was asked).
    void Update();
    void GetDebugInfo(DebugChunk_dataSource& info);
    void PrintDebug();

    TrackParams GetTrackParams();
    // The track a synchronous load probed.
    void SetTrackParams(const TrackParams& params);
    StreamInterface* GetStream() { return m_stream; }
    DecoderInterface* GetDecoder() { return m_decoder; }
    int GetPriorityBankId();
    void SetPriorityBankId(int bank);
    bool IsQueued();
    void SetQueued(bool queued);

private:
    void SetState(int state);
    bool LoadInMemory();
    bool DecodeInMemory();

    int m_group;
    int m_priorityBankId = 0;
    TrackParams m_trackParams;
    StreamInterface* m_stream;
    DecoderInterface* m_decoder;
    std::vector<long long, SAllocator<long long>> m_emitterIds;
    int m_userData = -1;
    // The game's own id for the source; the engine only keeps it.
    int m_uid = -1;
    bool m_queued = false;
    bool m_needToDie = false;
    int m_state;
    unsigned short m_loadingFlags;
    Mutex m_stateMutex;
};

// One visit of the sources tick to a queued data source: a source that should die is taken out of the
// registry and destroyed (true); any other is unqueued and runs its loading step (false).
bool QelVisitDataSource(HandleRegistry& registry, DataObj* data);

// The largest PCM a raw load decodes into memory (bytes); a longer track fails to load.
constexpr long long kQelLargestDecodedTrack = 256ll << 20;

} // namespace qel
