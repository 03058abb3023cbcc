// A stress run of native music decoding for ThreadSanitizer: two cursors of one decoder decode at once
// on two threads, switching states, while the main thread queues more requests. The cursors share the
// one mixing buffer of the native sample source; exit 0 when both produced output, and a data race makes
// ThreadSanitizer report and fail the run.
#include "audio/qel/DecoderNative.h"
#include "audio/qel/Streams.h"

#include <atomic>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

void DropLine(int, const char*) {}

// A reader over bytes in memory, for this program alone.
class BytesCursor : public qel::StreamCursorInterface {
public:
    explicit BytesCursor(const std::string& bytes) : m_bytes(bytes) {}
    int Seek(int offset, int origin) override {
        // From the end, offsets count back from the last byte.
        const long long last = static_cast<long long>(m_bytes.size()) - 1;
        const long long to = origin == 0 ? offset : origin == 1 ? m_at + offset : last - offset;
        if (to < 0 || to > static_cast<long long>(m_bytes.size()))
            return -1;
        m_at = to;
        return 0;
    }
    bool IsSeekable() override { return true; }
    int Tell() override { return static_cast<int>(m_at); }
    int Read(unsigned char* dst, int count) override {
        const long long n = std::min<long long>(count, static_cast<long long>(m_bytes.size()) - m_at);
        if (n <= 0)
            return 0;
        std::copy(m_bytes.begin() + m_at, m_bytes.begin() + m_at + n, dst);
        m_at += n;
        return static_cast<int>(n);
    }
    bool EndOfStream() override { return m_at >= static_cast<long long>(m_bytes.size()); }

private:
    const std::string& m_bytes;
    long long m_at = 0;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: qel_tsan_native FILE.qln\n");
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    qel::QelSetLogSink(DropLine);
    qel::QelPtr<qel::DecoderInterface> decoder(qel::DecoderNativeFactory(nullptr));
    BytesCursor a(bytes), b(bytes);
    auto* first = static_cast<qel::DecoderNativeCursor*>(decoder->CreateNewCursor(&a));
    auto* second = static_cast<qel::DecoderNativeCursor*>(decoder->CreateNewCursor(&b));
    if (!first || !second || first->GetTrackParams().numChannels == 0) {
        fprintf(stderr, "qel_tsan_native: %s does not play\n", argv[1]);
        return 1;
    }
    std::atomic<long long> produced[2] = {0, 0};
    const auto play = [&](qel::DecoderNativeCursor* cursor, int which) {
        std::vector<short> out(4096);
        for (int i = 0; i < 300; ++i) {
            if (i % 40 == 20)
                cursor->SetInteractiveMusicState(i % 80 == 20 ? "busy" : "calm");
            produced[which] += cursor->Decode(out.data(), 512 * 2 * (1 + (i + which) % 3));
        }
    };
    std::thread one(play, first, 0), two(play, second, 1);
    for (int i = 0; i < 50; ++i) {
        first->SetInteractiveMusicState("tense");
        second->SetInteractiveMusicState("busy");
        std::this_thread::yield();
    }
    one.join();
    two.join();
    decoder->DestroyCursor(first);
    decoder->DestroyCursor(second);
    decoder.reset();
    qel::QelNativeSubDecoder::Clean();
    qel::QelSetLogSink(nullptr);
    if (produced[0] <= 0 || produced[1] <= 0) {
        fprintf(stderr, "qel_tsan_native: a cursor produced nothing\n");
        return 1;
    }
    return 0;
}
