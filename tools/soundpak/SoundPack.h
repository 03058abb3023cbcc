// The sound pack as the soundpak tool writes it: stored members behind ZIP local headers (the sound
// engine's CZipReader reads them), Ogg Vorbis encoding of mono clips with a fixed stream serial, decoding, WAV writing and reading.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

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

// Encodes mono samples (-1..1) at rate as an Ogg Vorbis file; serial is the stream's number, so the
// same samples and serial give the same bytes. False with the reason in error.
bool EncodeVorbis(const std::vector<float>& samples, int rate, int serial, std::string& out, std::string& error);

// Decodes an Ogg Vorbis file completely; false when it does not decode or holds no samples.
bool DecodeVorbis(const std::string& bytes, std::vector<short>& samples, int& channels, int& rate);

// A 16-bit PCM WAV file of interleaved samples.
std::string MakeWav(const std::vector<short>& samples, int channels, int rate);

// The samples of a 16-bit PCM WAV file as floats, with its rate; false for any other or a damaged file.
bool ReadWav(const std::string& bytes, std::vector<float>& samples, int& rate);

// Linear resampling to another rate.
std::vector<float> Resample(const std::vector<float>& in, int from, int to);
