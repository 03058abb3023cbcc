// The sound pack as the soundpak tool writes and reads it: stored members behind ZIP local headers,
// Ogg Vorbis encoding of mono clips with a fixed stream serial, decoding for the check, WAV reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One member of a pack: its stored name, where its data starts and its size.
struct SPackMember {
    std::string name;
    uint32_t offset = 0;
    uint32_t size = 0;
    int method = 0;
    // The bytes the pack holds for it (its size once decompressed is `size`).
    uint32_t stored = 0;
};

// Appends members to a pack image: a stored local header, the name and the data; Finish adds the
// central directory so that ordinary zip tools read the pack too. Times are 0: the same members give
// the same bytes.
class CPackWriter {
public:
    // False for a name that is empty, holds '/' or '\' or a zero byte, is 1024 bytes or longer, or is
    // already in the pack; the pack then stays as it was.
    bool Add(const std::string& name, const std::string& data);
    // The pack's bytes with the central directory; call once.
    std::string Finish();

private:
    struct SEntry {
        std::string name;
        uint32_t crc, size, header;
    };
    std::string m_bytes;
    std::vector<SEntry> m_entries;
};

// Walks the local headers of a pack image as the game's reader does ("PK\3\4" or "GBMP" signatures,
// a 12-byte descriptor after the name when flag bit 3 is set) until the first other signature. False
// with the reason in error for a header, name or member data that runs past the end, or a name of
// 1024 bytes or more; members read before it are kept in out.
bool ReadPackIndex(const std::string& bytes, std::vector<SPackMember>& out, std::string& error);

// Encodes mono samples (-1..1) at rate as an Ogg Vorbis file; serial is the stream's number, so the
// same samples and serial give the same bytes. False with the reason in error.
bool EncodeVorbis(const std::vector<float>& samples, int rate, int serial, std::string& out, std::string& error);

// Decodes an Ogg Vorbis file completely; false when it does not decode or holds no samples.
bool DecodeVorbis(const std::string& bytes, std::vector<short>& samples, int& channels, int& rate);

// The samples of a 16-bit PCM WAV file as floats, with its rate; false for any other or a damaged file.
bool ReadWav(const std::string& bytes, std::vector<float>& samples, int& rate);

// Linear resampling to another rate.
std::vector<float> Resample(const std::vector<float>& in, int from, int to);
