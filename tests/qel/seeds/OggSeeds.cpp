// Writes the seed inputs of the Ogg Vorbis fuzz target into the folder given: a short tone made by the
// pack tool's encoder, and copies of it cut short, cut inside its headers and damaged mid-stream.
// Run at build time; the fuzz target's replay test reads the folder.
#include "tools/soundpak/SoundPack.h"
#include "tools/soundpak/SoundSynth.h"

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 2) {
        fprintf(stderr, "usage: qel_ogg_seeds FOLDER\n");
        return 2;
    }
    std::vector<float> tone(kSynthRate / 5);
    for (size_t i = 0; i < tone.size(); ++i)
        tone[i] = 0.5f * std::sin(0.12f * static_cast<float>(i));
    std::string ogg, error;
    if (!EncodeVorbis(tone, kSynthRate, 3, ogg, error)) {
        fprintf(stderr, "qel_ogg_seeds: %s\n", error.c_str());
        return 1;
    }
    std::string damaged = ogg;
    for (size_t i = ogg.size() / 2; i < ogg.size() / 2 + 16; ++i)
        damaged[i] = static_cast<char>(damaged[i] ^ 0x33);
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    const std::pair<const char*, std::string> seeds[] = {
        {"tone.ogg", ogg},
        {"tone-cut.ogg", ogg.substr(0, ogg.size() / 2)},
        {"tone-headers.ogg", ogg.substr(0, 120)},
        {"tone-damaged.ogg", damaged},
    };
    for (const auto& [name, bytes] : seeds) {
        std::ofstream out(folder / name, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush()) {
            fprintf(stderr, "qel_ogg_seeds: %s cannot be written\n", (folder / name).c_str());
            return 1;
        }
    }
    return 0;
}
