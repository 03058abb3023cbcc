// The WAV fixture writer and our IMA ADPCM encoder. The encoder tracks the decoder's own state (the
// standard step and index tables) so that every nibble is chosen against what a player will hear.
#include "tools/qeltool/WavWriter.h"

#include "audio/qel/DecoderWav.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iterator>

namespace {

// Builds WAV files in memory from a synthesized tone, with header fields that can disagree with
// the payload. ParseWavOptions checks the command words and fills an SWavFixture; MakeWavFixture
// then calls FixtureTone, turns the samples into PCM bytes or passes them to EncodeImaAdpcm, and
// wraps the parts with Chunk. The encoder runs the decoder's own nibble step after each choice, so
// both sides hold the same predictor and step index.
void WavWriterPut16(std::string& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void WavWriterPut32(std::string& s, unsigned v) {
    WavWriterPut16(s, v & 0xFFFF);
    WavWriterPut16(s, v >> 16);
}
// The size field is whatever the caller passes, while the body goes out whole. An odd body gets a
// pad byte that the size does not count: the 7-byte "INFOodd" is declared as 7 and takes 8.
void Chunk(std::string& s, const char* id, const std::string& body, unsigned size) {
    s.append(id, 4);
    WavWriterPut32(s, size);
    s += body;
    if (body.size() & 1)
        s += '\0';
}

// The nibble that brings predictor nearest to sample, with the decoder's update applied.
unsigned EncodeSample(int sample, int& predictor, int& index) {
    const int step = qel::AdpcmDecoder::cAdpcmStepSizeTable[index];
    int diff = sample - predictor;
    unsigned nibble = 0;
    if (diff < 0) {
        nibble = 8;
        diff = -diff;
    }
    // The three magnitude bits are worth step, step / 2 and step / 4, tried from the largest down.
    // With step 16 and a difference of 30, 4 is set and 14 remains, 2 is set and 6 remains, then 1
    // is set: nibble 7, or 15 for -30.
    if (diff >= step) {
        nibble |= 4;
        diff -= step;
    }
    if (diff >= step >> 1) {
        nibble |= 2;
        diff -= step >> 1;
    }
    if (diff >= step >> 2)
        nibble |= 1;
    // What the bits could not express stays in predictor as error, and the next sample's
    // difference includes it. Without this call the encoder would drift from the decoder.
    qel::AdpcmDecoder::DecodeNibble(predictor, index, nibble);
    return nibble;
}

// Accepts only text that is a decimal number as a whole; out stays untouched on failure. Empty
// text needs its own test, because strtoll then stops at the terminator, which looks like a full
// read.
bool Number(const std::string& text, long long low, long long high, long long& out) {
    char* end = nullptr;
    const long long v = strtoll(text.c_str(), &end, 10);
    if (text.empty() || !end || *end != 0 || v < low || v > high)
        return false;
    out = v;
    return true;
}

} // namespace

// Each channel's 4-byte header already holds one frame; after it, 4 bytes a channel hold 8 frames.
// Mono at 256 bytes gives 1 + 8 * (252 / 4) = 505. A tail too short for a whole group is not
// counted, and 0 marks an impossible layout.
int ImaFramesPerBlock(int channels, int blockAlign) {
    if (channels < 1 || blockAlign < 4 * channels)
        return 0;
    return 1 + 8 * ((blockAlign - 4 * channels) / (4 * channels));
}

std::vector<short> FixtureTone(int channels, int rate, int frames, double hz) {
    std::vector<short> pcm(static_cast<size_t>(frames) * static_cast<size_t>(channels));
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            pcm[static_cast<size_t>(f) * channels + c] =
                static_cast<short>(std::lround(16384.0 * std::sin(2 * M_PI * hz * (c + 1) * f / rate)));
    return pcm;
}

std::string EncodeImaAdpcm(const std::vector<short>& pcm, int channels, int blockAlign) {
    const int perBlock = ImaFramesPerBlock(channels, blockAlign);
    std::string out;
    if (perBlock == 0)
        return out;
    const size_t frames = pcm.size() / static_cast<size_t>(channels);
    auto sample = [&](size_t frame, int c) { return frame < frames ? pcm[frame * channels + c] : 0; };
    // The step index runs on from block to block, while the predictor restarts from a true sample
    // in each one. Both arrays have eight entries, so channels must not exceed 8.
    int index[8] = {};
    for (size_t first = 0; first < frames; first += static_cast<size_t>(perBlock)) {
        std::string block;
        int predictor[8];
        for (int c = 0; c < channels; ++c) {
            predictor[c] = sample(first, c);
            WavWriterPut16(block, static_cast<unsigned>(predictor[c]) & 0xFFFF);
            block += static_cast<char>(index[c]);
            block += '\0';
        }
        for (size_t group = first + 1; group < first + static_cast<size_t>(perBlock); group += 8)
            for (int c = 0; c < channels; ++c)
                for (int b = 0; b < 4; ++b) {
                    // lo has to be encoded before hi, since each call moves the predictor that the
                    // next one starts from. lo 3 and hi 10 pack to 0xA3.
                    const unsigned lo = EncodeSample(sample(group + 2 * b, c), predictor[c], index[c]);
                    const unsigned hi = EncodeSample(sample(group + 2 * b + 1, c), predictor[c], index[c]);
                    block += static_cast<char>(lo | hi << 4);
                }
        block.resize(static_cast<size_t>(blockAlign), '\0');
        out += block;
    }
    return out;
}

std::string MakeWavFixture(const SWavFixture& f, std::vector<short>* pcmOut) {
    // The clamped values drive the synthesis, but the raw channel count and rate go into the
    // header below: 0 channels yields mono samples under a header that says 0.
    const int channels = std::max(1, f.channels);
    std::vector<short> pcm = FixtureTone(channels, std::max(1, f.rate), std::max(0, f.frames), f.hz);
    const bool ima = f.formatTag == 17;
    const int bits = ima ? 4 : f.bits;
    int blockAlign = f.blockAlign;
    if (blockAlign == 0)
        blockAlign = ima ? 256 * channels : channels * bits / 8;
    std::string data;
    if (ima) {
        data = EncodeImaAdpcm(pcm, channels, blockAlign);
        // Replaces byte 2 of each channel's 4-byte header after encoding. The nibbles stay as
        // chosen for the old index, so a different one changes what the block decodes to.
        if (f.stepIndex >= 0)
            for (size_t block = 0; block + static_cast<size_t>(blockAlign) <= data.size(); block += static_cast<size_t>(blockAlign))
                for (int c = 0; c < channels; ++c)
                    data[block + 4 * static_cast<size_t>(c) + 2] = static_cast<char>(f.stepIndex);
    } else if (bits == 8) {
        // 8-bit WAV samples are unsigned around 128: 16384 becomes 64 + 128 = 192, and -16384
        // becomes 64.
        for (short s : pcm)
            data += static_cast<char>((s >> 8) + 128);
    } else {
        for (short s : pcm)
            WavWriterPut16(data, static_cast<unsigned>(s) & 0xFFFF);
    }
    if (pcmOut)
        *pcmOut = pcm;

    std::string body = f.form.substr(0, 4);
    body.resize(4, ' ');
    std::string fmt;
    WavWriterPut16(fmt, static_cast<unsigned>(f.formatTag));
    WavWriterPut16(fmt, static_cast<unsigned>(f.channels));
    WavWriterPut32(fmt, static_cast<unsigned>(f.rate));
    WavWriterPut32(fmt, static_cast<unsigned>(f.rate) * static_cast<unsigned>(std::max(1, blockAlign)));
    WavWriterPut16(fmt, static_cast<unsigned>(blockAlign));
    WavWriterPut16(fmt, static_cast<unsigned>(bits));
    if (ima) {
        WavWriterPut16(fmt, 2); // extra bytes: the frames a block
        WavWriterPut16(fmt, static_cast<unsigned>(ImaFramesPerBlock(channels, blockAlign)));
    }
    // A size below 16 cuts off the last fields, and the 4 extra IMA bytes count only when the base
    // 16 are complete: for IMA, 16 gives 20 but 12 stays 12.
    const size_t fmtSize = static_cast<size_t>(std::max(0, f.fmtSize)) + (ima && f.fmtSize >= 16 ? 4 : 0);
    fmt.resize(fmtSize, '\0');
    Chunk(body, "fmt ", fmt, static_cast<unsigned>(fmt.size()));
    const int factSize = f.factSize < 0 ? (ima ? 4 : 0) : f.factSize;
    if (factSize > 0) {
        std::string fact;
        WavWriterPut32(fact, static_cast<unsigned>(f.frames));
        fact.resize(static_cast<size_t>(factSize), '\0');
        Chunk(body, "fact", fact, static_cast<unsigned>(fact.size()));
    }
    if (f.oddChunk)
        Chunk(body, "LIST", "INFOodd", 7);
    if (!f.noData) {
        // Whole frames (or blocks) a chunk, the last chunk taking the rest.
        const size_t unit = static_cast<size_t>(std::max(1, blockAlign));
        const size_t units = data.size() / unit;
        const size_t chunks = static_cast<size_t>(std::max(1, f.dataChunks));
        size_t at = 0;
        for (size_t i = 0; i < chunks; ++i) {
            // 1000 mono 16-bit frames in 3 chunks split into 666, 666 and 668 bytes. With fewer
            // units than chunks, the early chunks are empty and the last holds everything.
            const size_t size = i + 1 == chunks ? data.size() - at : units / chunks * unit;
            Chunk(body, "data", data.substr(at, size), static_cast<unsigned>(size));
            at += size;
        }
    }
    std::string file;
    Chunk(file, "RIFF", body, static_cast<unsigned>(body.size()));
    return file;
}

bool ParseWavOptions(const std::vector<std::string>& options, SWavFixture& f, std::string& error) {
    for (size_t i = 0; i < options.size(); ++i) {
        const std::string& o = options[i];
        if (o == "--odd-chunk") {
            f.oddChunk = true;
            continue;
        }
        if (o == "--no-data") {
            f.noData = true;
            continue;
        }
        static const char* const kValued[] = {"--format", "--channels",    "--rate", "--frames",   "--hz",        "--block-align",
                                              "--chunks", "--fact",        "--form", "--fmt-size", "--step-index"};
        if (std::find(std::begin(kValued), std::end(kValued), o) == std::end(kValued)) {
            error = "unknown option \"" + o + "\"";
            return false;
        }
        if (i + 1 >= options.size()) {
            error = o + " takes a value";
            return false;
        }
        const std::string& v = options[++i];
        long long n = 0;
        // A failed Number inside a condition leaves ok false, so the chain falls past the later
        // branches, the final one included, to the shared message at the bottom.
        bool ok = true;
        if (o == "--format") {
            if (v == "pcm8" || v == "pcm16") {
                f.formatTag = 1;
                f.bits = v == "pcm8" ? 8 : 16;
            } else if (v == "ima") {
                f.formatTag = 17;
            } else if (v.rfind("tag=", 0) == 0 && Number(v.substr(4), 0, 65535, n)) {
                f.formatTag = static_cast<int>(n);
            } else {
                ok = false;
            }
        } else if (o == "--channels" && (ok = Number(v, 0, 65535, n))) {
            f.channels = static_cast<int>(n);
        } else if (o == "--rate" && (ok = Number(v, 0, 384000, n))) {
            f.rate = static_cast<int>(n);
        } else if (o == "--frames" && (ok = Number(v, 0, 10000000, n))) {
            f.frames = static_cast<int>(n);
        } else if (o == "--hz") {
            char* end = nullptr;
            f.hz = strtod(v.c_str(), &end);
            ok = end && *end == 0 && f.hz > 0 && f.hz < 100000;
        } else if (o == "--block-align" && (ok = Number(v, 0, 65535, n))) {
            f.blockAlign = static_cast<int>(n);
        } else if (o == "--chunks" && (ok = Number(v, 1, 64, n))) {
            f.dataChunks = static_cast<int>(n);
        } else if (o == "--fact" && (ok = Number(v, 0, 4096, n))) {
            f.factSize = static_cast<int>(n);
        } else if (o == "--form") {
            f.form = v;
            ok = v.size() == 4;
        } else if (o == "--fmt-size" && (ok = Number(v, 0, 16, n))) {
            f.fmtSize = static_cast<int>(n);
        } else if (o == "--step-index" && (ok = Number(v, 0, 255, n))) {
            f.stepIndex = static_cast<int>(n);
        } else if (ok) {
            error = "unknown option " + o;
            return false;
        }
        if (!ok) {
            error = o + " does not take " + v;
            return false;
        }
    }
    // Checked after the loop because --format, --channels and --block-align may come in any order.
    // On failure f keeps the values already stored.
    if (f.formatTag == 17 && (f.channels < 1 || f.channels > 8)) {
        error = "IMA ADPCM takes 1 to 8 channels";
        return false;
    }
    if (f.formatTag == 17 && f.blockAlign != 0 && ImaFramesPerBlock(f.channels, f.blockAlign) == 0) {
        error = "an IMA ADPCM block holds at least the channels' 4-byte headers";
        return false;
    }
    return true;
}
