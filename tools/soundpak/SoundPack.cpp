// Writing sound packs, Ogg Vorbis encoding (libvorbisenc) and decoding (stb_vorbis), and WAV files (read
// from the speech program, written for qeltool). Used by the soundpak and qeltool commands and their tests.
#include "tools/soundpak/SoundPack.h"

#include <vorbis/vorbisenc.h>

#define STB_VORBIS_HEADER_ONLY
#include <stb/stb_vorbis.h>
#undef STB_VORBIS_HEADER_ONLY

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Builds sound packs as uncompressed ZIP archives in memory, and converts audio between raw
// samples, Ogg Vorbis and WAV. CPackWriter::Add appends a local header and the data to m_bytes and
// notes the entry in m_entries; Finish writes the central directory from those notes and moves the
// buffer out, so it comes once, after the last Add. The audio functions are independent: ReadWav
// yields mono floats in the form Resample and EncodeVorbis take, while DecodeVorbis and MakeWav
// share interleaved 16-bit samples.
constexpr uint32_t kLocalSignature = 0x04034B50;
constexpr uint32_t kCentralSignature = 0x02014B50;
constexpr uint32_t kEndSignature = 0x06054B50;
constexpr size_t kMaxName = 1024;

// The reflected CRC-32 that ZIP uses, one table lookup a byte. The table is built on the first
// call and kept; empty data gives 0.
uint32_t Crc32(const std::string& data) {
    static uint32_t table[256];
    static bool made = false;
    if (!made) {
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t c = i;
            for (int k = 0; k < 8; ++k)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table[i] = c;
        }
        made = true;
    }
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : data)
        crc = table[(crc ^ b) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

void Put16(std::string& out, uint32_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& out, uint32_t v) {
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
// Does no bounds check, so at + 1 must lie inside b. Without the unsigned char cast, a signed byte
// of 0x80 or more would spread its sign over the upper bits.
uint32_t Get16(const std::string& b, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
           static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}
uint32_t Get32(const std::string& b, size_t at) { return Get16(b, at) | Get16(b, at + 2) << 16; }

// Without flush, libogg hands out a page only once enough data has gathered; flush forces out a
// partial one. A page points into the stream's own memory, so it is copied before the next call.
void AppendPages(ogg_stream_state& stream, std::string& out, bool flush) {
    ogg_page page;
    while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page)) {
        out.append(reinterpret_cast<const char*>(page.header), static_cast<size_t>(page.header_len));
        out.append(reinterpret_cast<const char*>(page.body), static_cast<size_t>(page.body_len));
    }
}

} // namespace

bool CPackWriter::Add(const std::string& name, const std::string& data) {
    // The explicit length 3 puts the NUL itself into the search set; otherwise the literal would
    // end there. A refused name leaves the pack unchanged.
    if (name.empty() || name.size() >= kMaxName || name.find_first_of(std::string("/\\\0", 3)) != std::string::npos)
        return false;
    for (const SEntry& e : m_entries)
        if (e.name == name)
            return false;
    // The offset must be read before the header is appended, as the directory points back to it.
    // After a first entry with a 5-byte name and 100 bytes of data, the next starts at 30 + 5 +
    // 100 = 135.
    const SEntry entry{name, Crc32(data), static_cast<uint32_t>(data.size()), static_cast<uint32_t>(m_bytes.size())};
    Put32(m_bytes, kLocalSignature);
    Put16(m_bytes, 10); // version needed
    Put16(m_bytes, 0);  // flags
    Put16(m_bytes, 0);  // stored
    Put16(m_bytes, 0);  // time
    Put16(m_bytes, 0x21); // date: 1980-01-01
    Put32(m_bytes, entry.crc);
    Put32(m_bytes, entry.size);
    Put32(m_bytes, entry.size);
    Put16(m_bytes, static_cast<uint32_t>(name.size()));
    Put16(m_bytes, 0);
    m_bytes += name;
    m_bytes += data;
    m_entries.push_back(entry);
    return true;
}

std::string CPackWriter::Finish() {
    const uint32_t directory = static_cast<uint32_t>(m_bytes.size());
    for (const SEntry& e : m_entries) {
        Put32(m_bytes, kCentralSignature);
        Put16(m_bytes, 10);
        Put16(m_bytes, 10);
        Put16(m_bytes, 0);
        Put16(m_bytes, 0);
        Put16(m_bytes, 0);
        Put16(m_bytes, 0x21);
        Put32(m_bytes, e.crc);
        Put32(m_bytes, e.size);
        Put32(m_bytes, e.size);
        Put16(m_bytes, static_cast<uint32_t>(e.name.size()));
        Put16(m_bytes, 0); // extra
        Put16(m_bytes, 0); // comment
        Put16(m_bytes, 0); // disk
        Put16(m_bytes, 0); // internal attributes
        Put32(m_bytes, 0); // external attributes
        Put32(m_bytes, e.header);
        m_bytes += e.name;
    }
    // Taken before the end record is appended, or that record would count as part of the
    // directory.
    const uint32_t size = static_cast<uint32_t>(m_bytes.size()) - directory;
    const uint32_t count = static_cast<uint32_t>(std::min<size_t>(m_entries.size(), 0xFFFF));
    Put32(m_bytes, kEndSignature);
    Put16(m_bytes, 0);
    Put16(m_bytes, 0);
    Put16(m_bytes, count);
    Put16(m_bytes, count);
    Put32(m_bytes, size);
    Put32(m_bytes, directory);
    Put16(m_bytes, 0);
    return std::move(m_bytes);
}

bool EncodeVorbis(const std::vector<float>& samples, int rate, int serial, std::string& out, std::string& error) {
    out.clear();
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, 1, rate, 0.0f) != 0) {
        vorbis_info_clear(&info);
        error = "the Vorbis encoder refuses rate " + std::to_string(rate);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, serial);
    ogg_packet header, commentPacket, codePacket;
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codePacket);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &commentPacket);
    ogg_stream_packetin(&stream, &codePacket);
    // Ogg Vorbis requires audio to begin on a fresh page, so the three header packets are flushed
    // first.
    AppendPages(stream, out, true);

    constexpr size_t kChunk = 4096;
    size_t done = 0;
    bool ended = false;
    while (!ended) {
        // 10000 samples go in as 4096, 4096 and 1808; the fourth pass finds n at 0 and submits 0
        // samples, which tells libvorbis that the stream ends. Empty input takes that path at
        // once.
        const size_t n = std::min(kChunk, samples.size() - done);
        if (n > 0) {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(n));
            for (size_t i = 0; i < n; ++i)
                buffer[0][i] = std::clamp(samples[done + i], -1.0f, 1.0f);
            vorbis_analysis_wrote(&dsp, static_cast<int>(n));
            done += n;
        } else {
            vorbis_analysis_wrote(&dsp, 0);
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            ogg_packet packet;
            // Analysed blocks pass through the bitrate manager, and finished packets come out
            // here. The last one carries e_o_s, which is what ends the outer loop.
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ogg_stream_packetin(&stream, &packet);
                AppendPages(stream, out, false);
                if (packet.e_o_s)
                    ended = true;
            }
        }
    }
    AppendPages(stream, out, true);
    // Torn down in order of dependence: the block and the dsp state refer to info, so info goes
    // last.
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return true;
}

bool DecodeVorbis(const std::string& bytes, std::vector<short>& samples, int& channels, int& rate) {
    samples.clear();
    if (bytes.empty() || bytes.size() > 0x7FFFFFFF)
        return false;
    // stb_vorbis allocates this buffer and the caller owns it, so both exits after the decode free
    // it; free accepts null.
    short* output = nullptr;
    const int frames = stb_vorbis_decode_memory(reinterpret_cast<const unsigned char*>(bytes.data()),
                                                static_cast<int>(bytes.size()), &channels, &rate, &output);
    if (frames <= 0 || !output || channels <= 0) {
        std::free(output);
        return false;
    }
    samples.assign(output, output + static_cast<size_t>(frames) * static_cast<size_t>(channels));
    std::free(output);
    return true;
}

std::string MakeWav(const std::vector<short>& samples, int channels, int rate) {
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string wav = "RIFF";
    // 36 counts what follows this field before the samples: 4 for WAVE, 24 for the fmt chunk and 8
    // for the data header. Two samples give 40, in a file of 48 bytes.
    Put32(wav, 36 + dataBytes);
    wav += "WAVEfmt ";
    Put32(wav, 16);
    Put16(wav, 1);
    Put16(wav, static_cast<uint32_t>(channels));
    Put32(wav, static_cast<uint32_t>(rate));
    Put32(wav, static_cast<uint32_t>(rate * channels * 2));
    Put16(wav, static_cast<uint32_t>(channels * 2));
    Put16(wav, 16);
    wav += "data";
    Put32(wav, dataBytes);
    for (short s : samples)
        Put16(wav, static_cast<uint16_t>(s));
    return wav;
}

bool ReadWav(const std::string& bytes, std::vector<float>& samples, int& rate) {
    samples.clear();
    if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "WAVE") != 0)
        return false;
    size_t at = 12;
    int channels = 0, bits = 0;
    rate = 0;
    while (at + 8 <= bytes.size()) {
        const std::string id = bytes.substr(at, 4);
        uint32_t size = Get32(bytes, at + 4);
        const size_t body = at + 8;
        // The speech program writes to a pipe-like stream and may leave the data size unknown.
        if (id == "data" && (size == 0xFFFFFFFFu || size == 0 || size > bytes.size() - body))
            size = static_cast<uint32_t>(bytes.size() - body);
        // Comparing with the remainder avoids an overflow in body + size; the loop condition keeps
        // body within bytes. A data chunk has already been cut to fit, so this rejects other
        // chunks.
        if (size > bytes.size() - body)
            return false;
        if (id == "fmt ") {
            if (size < 16 || Get16(bytes, body) != 1)
                return false;
            channels = static_cast<int>(Get16(bytes, body + 2));
            rate = static_cast<int>(Get32(bytes, body + 4));
            bits = static_cast<int>(Get16(bytes, body + 14));
        } else if (id == "data") {
            // Also catches a data chunk that comes before fmt, when channels is still 0.
            if (channels < 1 || bits != 16 || rate <= 0)
                return false;
            const size_t frames = size / (2u * static_cast<size_t>(channels));
            samples.resize(frames);
            for (size_t f = 0; f < frames; ++f) {
                // Only the first channel is read. The int16_t cast restores the sign: 0xC000
                // becomes -16384, then -0.5.
                const int16_t v = static_cast<int16_t>(Get16(bytes, body + f * 2u * static_cast<size_t>(channels)));
                samples[f] = static_cast<float>(v) / 32768.0f;
            }
            return true;
        }
        // Chunks start at even offsets, so a size of 7 moves on by 8.
        at = body + size + (size & 1);
    }
    return false;
}

std::vector<float> Resample(const std::vector<float>& in, int from, int to) {
    if (from == to || in.empty())
        return in;
    const double step = static_cast<double>(from) / to;
    // Cut to whole samples: 5 samples from 44100 to 22050 give 2. Both rates must be positive.
    const size_t count = static_cast<size_t>(static_cast<double>(in.size()) / step);
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i) {
        const double at = static_cast<double>(i) * step;
        const size_t k = std::min(static_cast<size_t>(at), in.size() - 1);
        // At the end k1 repeats the last sample instead of reading past it: {0, 1} at step 0.5
        // gives 0, 0.5, 1, 1.
        const size_t k1 = std::min(k + 1, in.size() - 1);
        const float f = static_cast<float>(at - static_cast<double>(k));
        out[i] = in[k] * (1 - f) + in[k1] * f;
    }
    return out;
}
