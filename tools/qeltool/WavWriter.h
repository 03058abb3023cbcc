// Our own WAV writer for the sound engine's fixtures: PCM (8- or 16-bit) and IMA ADPCM from a tone,
// with the chunk layouts the decoder must cope with. Used by qeltool wav, the engine's tests, benchmarks
// and fuzz seeds.
#pragma once

#include <string>
#include <vector>

struct SWavFixture {
    int formatTag = 1;     // 1 PCM, 17 IMA ADPCM; any other tag is written over PCM bytes
    int channels = 1;
    int rate = 22050;
    int bits = 16;         // PCM: 8 or 16; IMA ADPCM writes 4
    int frames = 1000;
    double hz = 440.0;     // channel c plays hz × (c + 1) at half full scale
    int blockAlign = 0;    // IMA ADPCM: bytes a block (0: 256 × channels); PCM: 0 = one frame
    int dataChunks = 1;    // the data split into this many chunks, as evenly as whole frames allow
    int factSize = -1;     // -1: a 4-byte "fact" for IMA ADPCM, none for PCM; 0 none; else its size
    std::string form = "WAVE";
    bool oddChunk = false; // an odd-sized "LIST" chunk and its pad byte before the first data chunk
    bool noData = false;   // no "data" chunk at all
    int fmtSize = 16;      // the "fmt " chunk's size (below 16: a damaged file)
    int stepIndex = -1;    // 0 to 255: every IMA block header carries this step index
};

// The fixture's bytes. pcm, when given, receives the 16-bit samples that were encoded (interleaved).
std::string MakeWavFixture(const SWavFixture& fixture, std::vector<short>* pcm = nullptr);

// The tone of a fixture: frames interleaved 16-bit frames of channels channels.
std::vector<short> FixtureTone(int channels, int rate, int frames, double hz);

// Encodes interleaved 16-bit samples as IMA ADPCM blocks of blockAlign bytes (the last one padded with
// silence). Every block starts with each channel's predictor and step index, then groups of 4 bytes a
// channel, the low nibble first.
std::string EncodeImaAdpcm(const std::vector<short>& pcm, int channels, int blockAlign);

// The frames one IMA ADPCM block of blockAlign bytes holds when the encoder writes it: the header frame
// and 8 a whole group.
int ImaFramesPerBlock(int channels, int blockAlign);

// Reads qeltool wav's options (--format pcm8|pcm16|ima|tag=N, --channels, --rate, --frames, --hz,
// --block-align, --chunks, --fact, --form, --odd-chunk, --no-data, --fmt-size, --step-index) into
// fixture; false with the reason in error.
bool ParseWavOptions(const std::vector<std::string>& options, SWavFixture& fixture, std::string& error);
