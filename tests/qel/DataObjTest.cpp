// Data sources: the three loading kinds (stream, memory, raw), a decoder that cannot open its stream,
// an empty stream, a track claiming more than its stream holds, the duration, the death rule at the
// sources tick, and the emitter list.
#include "audio/qel/DataObj.h"
#include "tests/qel/QelFixture.h"

#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

using namespace qel;
using namespace qeltest;

namespace {

StreamInterface* MemoryStream(const std::string& bytes) {
    StreamMemoryBufferParams params{bytes.data(), static_cast<int>(bytes.size()), 1, 0};
    return StreamMemoryBufferFactory(&params);
}

TrackParams Raw(int channels, int rate, int frames) {
    TrackParams t;
    t.numChannels = channels;
    t.samplingRate = rate;
    t.bitsPerSample = 16;
    t.numSamples = frames;
    return t;
}

// A data source in a registry, as the engine core holds one: the registry, its instance pointer, and
// the first handle (dropped with Drop).
struct Registered {
    HandleRegistry registry;
    HandleRegistry* instance = &registry;
    DataObj* data;
    DataHandle handle;

    explicit Registered(DataObj* object) : data(object) {
        handle = registry.Register<HandleKind::kData>(object, &instance);
    }
    void Drop() { handle = DataHandle(); }
    bool Resolves() {
        registry.MainGate(HandleKind::kData).GetReadAccess();
        const bool found = registry.Resolve(HandleKind::kData, handle) != nullptr;
        registry.MainGate(HandleKind::kData).ReleaseReadAccess();
        return found;
    }
};

std::atomic<int> s_allocations{0};
void* CountingAlloc(size_t size) {
    ++s_allocations;
    return malloc(size);
}

} // namespace

class DataSource : public QelTest {};

TEST_F(DataSource, LoadingKindsPrepareTheStreamAndDecoderTheyName) {
    // Kind 0 on bytes the Ogg decoder cannot open: failed, one line at level 2, gone at the next tick.
    {
        Registered source(QelNew<DataObj>(MemoryStream("RIFF, nothing an Ogg reader could use"),
                                          DecoderStbVorbisFactory(nullptr), 2, kQelDataLoading, kQelLoadStream));
        source.data->Update();
        EXPECT_EQ(source.data->GetState(), kQelDataFailed);
        EXPECT_EQ(Logged("[QEL W2] Unable to load data source"), 1);
        EXPECT_TRUE(source.Resolves());
        EXPECT_TRUE(QelVisitDataSource(source.registry, source.data));
        EXPECT_FALSE(source.Resolves());
    }
    // Kind 0 on an Ogg stream: ready, the stream and decoder kept, the track probed.
    {
        QelPtr<DataObj> data(QelNew<DataObj>(MemoryStream(OggTone()), DecoderStbVorbisFactory(nullptr), 2,
                                             kQelDataLoading, kQelLoadStream));
        data->Update();
        ASSERT_TRUE(data->IsReady());
        EXPECT_EQ(data->GetDecoder()->GetType(), kQelDecoderVorbis);
        EXPECT_EQ(data->GetTrackParams().samplingRate, 22050);
        EXPECT_NEAR(data->GetDuration(), 0.5, 0.01);
    }
    // Kind 1 from a file: the whole file in a memory stream, decoded from there.
    {
        TempDir dir;
        const std::string path = WriteFile(dir, "tone.ogg", OggTone());
        QelPtr<DataObj> data(QelNew<DataObj>(StreamCFileFactory(const_cast<char*>(path.c_str())),
                                             DecoderStbVorbisFactory(nullptr), 2, kQelDataLoading, kQelLoadMemory));
        EXPECT_EQ(data->GetStream()->GetType(), 1);
        data->Update();
        ASSERT_TRUE(data->IsReady());
        EXPECT_EQ(data->GetStream()->GetType(), 0);
        EXPECT_EQ(data->GetStream()->Size(), static_cast<int>(OggTone().size()));
        EXPECT_EQ(data->GetTrackParams().numChannels, 1);
    }
    // Kind 2 on an Ogg stream: PCM in a memory stream, played through a raw decoder.
    {
        QelPtr<DataObj> data(QelNew<DataObj>(MemoryStream(OggTone()), DecoderStbVorbisFactory(nullptr), 2,
                                             kQelDataLoading, kQelLoadRaw));
        data->Update();
        ASSERT_TRUE(data->IsReady());
        DebugChunk_dataSource info;
        data->GetDebugInfo(info);
        EXPECT_EQ(info.decoderType, kQelDecoderRaw);
        EXPECT_EQ(info.streamType, 0);
        EXPECT_EQ(info.samplingRate, 22050);
        EXPECT_EQ(data->GetStream()->Size(), data->GetTrackParams().numSamples * 2);
    }
    // Kind 1 on an empty stream: failed, and nothing allocated on the way.
    {
        QelPtr<DataObj> data(QelNew<DataObj>(MemoryStream(""), DecoderStbVorbisFactory(nullptr), 2, kQelDataLoading,
                                             kQelLoadMemory));
        QelSetMemoryHooks(CountingAlloc, free);
        s_allocations = 0;
        data->Update();
        const int made = s_allocations;
        QelSetMemoryHooks(nullptr, nullptr);
        EXPECT_EQ(made, 0);
        EXPECT_EQ(data->GetState(), kQelDataFailed);
    }
    // A track claiming 1000 frames over a stream of 400: decoded into memory, it ends at the stream's end.
    {
        const TrackParams claim = Raw(1, 22050, 1000);
        QelPtr<DataObj> data(QelNew<DataObj>(MemoryStream(std::string(800, '\x11')), DecoderRawFactory(const_cast<TrackParams*>(&claim)),
                                             2, kQelDataLoading, kQelLoadRaw));
        data->Update();
        ASSERT_TRUE(data->IsReady());
        EXPECT_EQ(data->GetStream()->Size(), 800);
        StreamCursorInterface* stream = data->GetStream()->CreateNewCursor();
        DecoderCursorInterface* cursor = data->GetDecoder()->CreateNewCursor(stream);
        std::vector<unsigned char> pcm(2000);
        EXPECT_EQ(cursor->Decode(pcm.data(), 2000), 800);
        EXPECT_FALSE(cursor->HasData());
        data->GetDecoder()->DestroyCursor(cursor);
        data->GetStream()->DestroyCursor(stream);
    }
    // Other kinds: ready unchanged.
    {
        const TrackParams t = Raw(2, 44100, 88200);
        QelPtr<DataObj> data(QelNew<DataObj>(MemoryStream(std::string(16, '\0')), DecoderRawFactory(const_cast<TrackParams*>(&t)), 1,
                                             kQelDataLoading, static_cast<unsigned short>(9)));
        data->Update();
        EXPECT_TRUE(data->IsReady());
        EXPECT_EQ(data->GetStream()->GetType(), 0);
    }
}

TEST_F(DataSource, DurationIsSamplesOverRateOnlyWhenReady) {
    const TrackParams t = Raw(1, 44100, 88200);
    QelPtr<DataObj> data(QelNew<DataObj>(MemoryStream(std::string(64, '\0')), DecoderRawFactory(const_cast<TrackParams*>(&t)), 1,
                                         kQelDataLoading, kQelLoadStream));
    EXPECT_EQ(data->GetDuration(), 0.0f);
    EXPECT_EQ(Logged("[QEL W4] Current data source state doesn't allow GetDuration calls"), 1);
    data->Update();
    EXPECT_EQ(data->GetDuration(), 2.0f);
    data->NeedToDie();
    EXPECT_EQ(data->GetState(), kQelDataDying);
    EXPECT_EQ(data->GetDuration(), 0.0f);
}

TEST_F(DataSource, TheSourcesTickReleasesWhatNoEmitterAndNoHandleHold) {
    const TrackParams t = Raw(1, 22050, 4);
    const auto make = [&t] {
        return QelNew<DataObj>(MemoryStream(std::string(8, '\0')), DecoderRawFactory(const_cast<TrackParams*>(&t)), 1,
                               kQelDataLoading, kQelLoadStream);
    };
    const struct {
        const char* name;
        bool dropHandle;
        int emitters;
        bool released;
        bool dies;
    } cases[] = {
        {"no emitter, no handle, never released", true, 0, false, true},
        {"a handle holds it", false, 0, false, false},
        {"an emitter holds it", true, 1, false, false},
        {"released by the game with an emitter left", false, 1, true, true},
    };
    for (const auto& c : cases) {
        Registered source(make());
        source.data->SetQueued(true);
        for (int e = 0; e < c.emitters; ++e)
            source.data->RegisterEmitter(40 + e);
        if (c.dropHandle)
            source.Drop();
        if (c.released)
            source.data->NeedToDie();
        const long long id = source.data->GetId();
        EXPECT_EQ(QelVisitDataSource(source.registry, source.data), c.dies) << c.name;
        EXPECT_EQ(source.registry.Main(HandleKind::kData).Find(id) == nullptr, c.dies) << c.name;
        if (!c.dies) {
            EXPECT_FALSE(source.data->IsQueued()) << c.name;
            EXPECT_TRUE(source.data->IsReady()) << c.name;
        }
    }
}

TEST_F(DataSource, UnregisteringAnEmitterRemovesOneEntry) {
    QelPtr<DataObj> data(QelNew<DataObj>(nullptr, nullptr, 1, kQelDataReady));
    data->RegisterEmitter(7);
    data->RegisterEmitter(7);
    data->RegisterEmitter(9);
    const struct {
        long long id;
        int left;
    } steps[] = {{7, 2}, {42, 2}, {7, 1}, {7, 1}, {9, 0}};
    for (const auto& s : steps) {
        data->UnregisterEmitter(s.id);
        EXPECT_EQ(data->GetEmitterCount(), s.left) << s.id;
    }
    EXPECT_TRUE(data->IsGroup(1u << 1));
    EXPECT_FALSE(data->IsGroup(1u << 2));
}
