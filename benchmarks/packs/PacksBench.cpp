// Pack reading against the bare libraries: every record of a 50 MB method-1 (zlib) and method-2
// (LZMA) pack, and the same payloads unpacked by zlib and liblzma directly; FindRecord over 20 000
// records. The two big packs are written once to the temporary folder and reused by later runs.
#include "core/FileStream.h"
#include "core/MemoryStream.h"
#include "core/ResFile.h"
#include "core/ResFileWriter.h"
#include "tests/support/TempDir.h"

#include <benchmark/benchmark.h>
#include <lzma.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace {

// 50 << 20 is 52,428,800 bytes, a target for the packed size rather than for the unpacked data.
constexpr long long kPackBytes = 50LL << 20;
// Each record unpacks to exactly 262,144 bytes, which is why the readers below can use one output
// buffer of this size.
constexpr size_t kRecordBytes = 256 << 10;

// A record of text-like bytes that zlib and LZMA shrink to about half.
std::vector<uint8_t> RecordBytes(uint32_t seed) {
    std::vector<uint8_t> bytes(kRecordBytes);
    // The seed alone fixes the content, so a record comes out the same whenever it is made again.
    uint32_t x = seed * 2654435761u + 1;
    for (uint8_t& b : bytes) {
        x = x * 1103515245u + 12345u;
        // The text has 13 characters, so the remainder 0 to 12 never reaches its terminating zero;
        // the space stands twice and is drawn twice as often. The shift takes the upper bits
        // because the low bits of such a generator repeat after short cycles.
        b = static_cast<uint8_t>("abcdefgh  \n01"[(x >> 16) % 13]);
    }
    return bytes;
}

// The pack of a method, about kPackBytes long, made on first use.
std::string PackPath(int method) {
    static TempDir* s_folder = new TempDir("bench-packs"); // removed at the program's exit
    std::string path = *s_folder / ("v1-m" + std::to_string(method) + ".pak");
    if (std::filesystem::exists(path))
        return path;
    fprintf(stderr, "writing %s (once)\n", path.c_str());
    std::vector<uint8_t> probe;
    // Packs record 0 only to learn its packed size, from which the record count is worked out.
    // With a probe of 131,060 bytes, 12 more make 131,072, and 52,428,800 / 131,072 gives 400
    // records. Other seeds pack to slightly different sizes, so the total is approximate.
    CResFileWriter::PackPayload(method, RecordBytes(0).data(), kRecordBytes, probe);
    long long records = kPackBytes / static_cast<long long>(probe.size() + 12);
    CResFileWriter writer(method);
    std::string error;
    for (long long i = 0; i < records; ++i)
        writer.Add("stadium\\record_" + std::to_string(i) + ".bin", RecordBytes(static_cast<uint32_t>(i)), error);
    CFileStream out;
    // The pack is written under another name and renamed only when complete. An interrupted write
    // thus leaves no file at the final path, where the exists test above would take it for a
    // finished pack.
    std::string part = path + ".part";
    if (!out.OpenPath(part.c_str(), kFileWrite) || !writer.Write(out, error) || !out.CloseAndCheck()) {
        fprintf(stderr, "cannot write %s: %s\n", part.c_str(), error.c_str());
        std::exit(1);
    }
    std::filesystem::rename(part, path);
    return path;
}

struct Payload {
    std::vector<uint8_t> bytes;  // as unpacked by the method, end bytes already put back
    size_t unpacked;
};

// The payloads of a pack, read once, for the bare-library runs.
const std::vector<Payload>& Payloads(int method) {
    // Kept across calls because the library may run a benchmark function several times. Map
    // entries do not move when another key is added, so a reference returned for method 1 stays
    // valid after method 2 is loaded. An empty vector counts as not yet loaded.
    static std::map<int, std::vector<Payload>> cache;
    std::vector<Payload>& payloads = cache[method];
    if (!payloads.empty())
        return payloads;
    CResFile pack;
    pack.OpenPath(PackPath(method).c_str());
    CFileStream file;
    file.OpenPath(PackPath(method).c_str(), kFileRead);
    for (int i = 0; i < pack.GetRecordCount(); ++i) {
        void* record = pack.GetRecord(i);
        Payload payload;
        payload.unpacked = pack.GetRecordSize(record);
        // The first 4 bytes of the packed record are left out here and passed over in the file
        // below: a packed size of 100 gives 96 bytes read from offset + 4.
        payload.bytes.resize(pack.GetRecordPackedSize(record) - 4);
        file.SetPosition(CResFile::GetRecordOffset(record) + 4);
        file.Read(payload.bytes.data(), static_cast<int>(payload.bytes.size()));
        // The pack holds each payload with its first and last bytes exchanged. Undoing it here
        // keeps that work out of the timed loops and gives the libraries a stream they can read.
        std::swap(payload.bytes.front(), payload.bytes.back());
        payloads.push_back(std::move(payload));
    }
    return payloads;
}

// Opening the pack, and writing it if need be, happens before the timed loop. Each iteration then
// reads all records in index order into the same buffer.
void ReadWholePack(benchmark::State& state, int method) {
    CResFile pack;
    if (!pack.OpenPath(PackPath(method).c_str())) {
        state.SkipWithError("pack does not open");
        return;
    }
    std::vector<uint8_t> out(kRecordBytes);
    long long bytes = 0;
    for (auto _ : state) {
        for (int i = 0; i < pack.GetRecordCount(); ++i) {
            void* record = pack.GetRecord(i);
            unsigned size = pack.GetRecordSize(record);
            if (pack.ReadRecord(record, out.data(), size) != 0)
                state.SkipWithError("record did not read");
            bytes += size;
        }
        benchmark::DoNotOptimize(out.data());
    }
    // Counts unpacked bytes over all iterations, as the bare runs do, so the throughputs can be
    // compared directly.
    state.SetBytesProcessed(bytes);
    state.counters["records"] = pack.GetRecordCount();
}

void BM_PackReadZlib(benchmark::State& state) { ReadWholePack(state, 1); }
void BM_PackReadLzma(benchmark::State& state) { ReadWholePack(state, 2); }

void BM_BareZlib(benchmark::State& state) {
    // The payloads are already in memory when timing starts, so the gap to BM_PackReadZlib is what
    // the pack reader adds around zlib.
    const std::vector<Payload>& payloads = Payloads(1);
    std::vector<uint8_t> out(kRecordBytes);
    long long bytes = 0;
    for (auto _ : state) {
        for (const Payload& p : payloads) {
            // uncompress reads this as the room available and overwrites it with the length
            // produced, so it is set afresh for each payload.
            uLongf size = p.unpacked;
            if (uncompress(out.data(), &size, p.bytes.data(), p.bytes.size()) != Z_OK)
                state.SkipWithError("uncompress failed");
            bytes += static_cast<long long>(size);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(bytes);
}

void BM_BareLzma(benchmark::State& state) {
    const std::vector<Payload>& payloads = Payloads(2);
    std::vector<uint8_t> out(kRecordBytes);
    long long bytes = 0;
    for (auto _ : state) {
        for (const Payload& p : payloads) {
            const uint8_t* in = p.bytes.data();
            lzma_options_lzma options{};
            // Byte 1 packs three settings as (pb * 5 + lp) * 9 + lc. For 93, 93 % 9 gives lc 3, 93
            // / 9 % 5 gives lp 0 and 93 / 45 gives pb 2.
            options.lc = in[1] % 9;
            options.lp = in[1] / 9 % 5;
            options.pb = in[1] / 45;
            // The dictionary size is little-endian in bytes 2 to 5. It is capped at the unpacked
            // size, since a match cannot reach back further than the output, then raised to
            // liblzma's minimum. A stored 8 MB becomes 256 KB for these records.
            options.dict_size = std::max<uint32_t>(LZMA_DICT_SIZE_MIN, std::min<uint32_t>(
                static_cast<uint32_t>(in[2] | in[3] << 8 | in[4] << 16 | static_cast<uint32_t>(in[5]) << 24),
                static_cast<uint32_t>(p.unpacked)));
            // Lets the stream close with an end marker even though its size is given on the next
            // line.
            options.ext_flags = LZMA_LZMA1EXT_ALLOW_EOPM;
            lzma_set_ext_size(options, p.unpacked);
            // liblzma finds the end of the chain by the LZMA_VLI_UNKNOWN entry, so it must stay
            // last.
            lzma_filter filters[2] = {{LZMA_FILTER_LZMA1EXT, &options}, {LZMA_VLI_UNKNOWN, nullptr}};
            size_t inPos = 0;
            size_t outPos = 0;
            // The raw decoder knows nothing of the header, so it starts after its 14 bytes, and
            // inPos counts from there.
            if (lzma_raw_buffer_decode(filters, nullptr, in + 14, &inPos, p.bytes.size() - 14, out.data(), &outPos,
                                       p.unpacked) != LZMA_OK)
                state.SkipWithError("lzma failed");
            bytes += static_cast<long long>(outPos);
        }
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(bytes);
}

void BM_FindRecord(benchmark::State& state) {
    constexpr int kRecords = 20000;
    std::vector<std::string> names;
    CResFileWriter writer(0);
    std::string error;
    for (int i = 0; i < kRecords; ++i) {
        names.push_back("Texture\\player_" + std::to_string(i) + ".pvr");
        writer.Add(names.back(), {static_cast<uint8_t>(i)}, error);
    }
    // Room for the whole pack at 40 bytes a record, 800,000 in all. Being static, it outlives the
    // pack and the stream that reads from it.
    static std::vector<uint8_t> bytes(40 * kRecords);
    CMemoryStream out(bytes.data(), static_cast<int>(bytes.size()));
    writer.Write(out, error);
    CResFile pack;
    // Only the part just written is opened, up to the output position, not the whole buffer.
    pack.OpenStream(new CMemoryStream(bytes.data(), out.GetPosition()), "bench.pak");
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(pack.FindRecord(names[i].c_str()));
        // Jumps about the names instead of walking them in order: 0, 1, 7920, 18481 and so on,
        // always below 20,000.
        i = (i * 7919 + 1) % kRecords;
    }
}

} // namespace

BENCHMARK(BM_PackReadZlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareZlib)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PackReadLzma)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareLzma)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FindRecord);
