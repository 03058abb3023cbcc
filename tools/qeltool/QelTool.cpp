// The qeltool command: lists a sound pack, decodes one member to a WAV file and measures its level,
// through the sound engine's pack reader, file streams and Ogg Vorbis decoder, as the game reads them.
#include "audio/qel/FileSystem.h"
#include "audio/qel/TrackReader.h"
#include "audio/qel/ZipReader.h"
#include "core/QuotedName.h"
#include "tools/cli/ToolCli.h"
#include "tools/soundpak/SoundPack.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

const char kUsage[] =
    "usage: qeltool pack-list PACK         prints name, data offset and size of each member, a line each\n"
    "       qeltool decode PACK NAME OUT.wav decodes the member NAME to a 16-bit WAV file and prints\n"
    "         \"NAME: C ch, R Hz, F frames\"\n"
    "       qeltool stats PACK NAME        prints the member's duration, RMS and peak (full scale 1.0)\n"
    "         and the share of its 20 ms frames near silence (below -50 dBFS)\n"
    "       qeltool --help | --version\n";

// A 20 ms frame whose RMS is below this (-50 dBFS) counts as near silence.
constexpr double kNearSilence = 0.0031623;

// The engine's own lines are for the game's log; the tool says what went wrong in one line of its own.
void DropEngineLine(int, const char*) {}

// Opens the pack as the game does (bare names, case kept, pack first). One line and false when it
// cannot be opened or is damaged.
bool OpenPack(const std::string& pack) {
    if (qel::FileSystemInterface::GetInstance()->SetArchive(pack.c_str(), false, true, true) != 0) {
        fprintf(stderr, "qeltool: %s cannot be opened as a sound pack\n", QuotedName(pack).c_str());
        return false;
    }
    const std::string& damage = qel::FileSystemInterface::GetInstance()->GetArchive()->GetDamage();
    if (!damage.empty()) {
        fprintf(stderr, "qeltool: %s: %s\n", QuotedName(pack).c_str(), damage.c_str());
        return false;
    }
    return true;
}

bool DecodeMember(const std::string& pack, const std::string& name, std::vector<short>& pcm, qel::TrackParams& params) {
    if (!OpenPack(pack))
        return false;
    int offset = 0, size = 0;
    if (!qel::FileSystemInterface::GetInstance()->GetArchive()->getFileInfo(name.c_str(), offset, size)) {
        fprintf(stderr, "qeltool: %s holds no stored member %s\n", QuotedName(pack).c_str(), QuotedName(name).c_str());
        return false;
    }
    if (!qel::QelDecodeFile(name.c_str(), pcm, params) || pcm.empty()) {
        fprintf(stderr, "qeltool: %s does not decode as Ogg Vorbis\n", QuotedName(name).c_str());
        return false;
    }
    return true;
}

int PackList(const std::string& pack) {
    qel::CZipReader reader(pack.c_str(), false, false);
    if (!reader.IsOpen()) {
        fprintf(stderr, "qeltool: %s cannot be read\n", QuotedName(pack).c_str());
        return 1;
    }
    if (!reader.GetDamage().empty()) {
        fprintf(stderr, "qeltool: %s: %s\n", QuotedName(pack).c_str(), reader.GetDamage().c_str());
        return 1;
    }
    for (const qel::SZipFileEntry& m : reader.GetMembers())
        printf("%s %d %u\n", m.zipFileName.c_str(), m.fileDataPosition, m.uncompressedSize);
    return 0;
}

int Decode(const std::string& pack, const std::string& name, const std::string& wavPath) {
    std::vector<short> pcm;
    qel::TrackParams params;
    if (!DecodeMember(pack, name, pcm, params))
        return 1;
    const std::string wav = MakeWav(pcm, params.numChannels, params.samplingRate);
    std::ofstream out(wavPath, std::ios::binary | std::ios::trunc);
    out.write(wav.data(), static_cast<std::streamsize>(wav.size()));
    if (!out.flush()) {
        fprintf(stderr, "qeltool: %s cannot be written\n", QuotedName(wavPath).c_str());
        return 1;
    }
    printf("%s: %d ch, %d Hz, %zu frames\n", name.c_str(), params.numChannels, params.samplingRate,
           pcm.size() / static_cast<size_t>(params.numChannels));
    return 0;
}

int Stats(const std::string& pack, const std::string& name) {
    std::vector<short> pcm;
    qel::TrackParams params;
    if (!DecodeMember(pack, name, pcm, params))
        return 1;
    double sum = 0, peak = 0;
    for (short s : pcm) {
        const double v = s / 32768.0;
        sum += v * v;
        peak = std::max(peak, std::fabs(v));
    }
    const size_t frameValues = static_cast<size_t>(params.samplingRate / 50 * params.numChannels);
    size_t frames = 0, quiet = 0;
    for (size_t at = 0; frameValues > 0 && at + frameValues <= pcm.size(); at += frameValues) {
        double frameSum = 0;
        for (size_t i = at; i < at + frameValues; ++i)
            frameSum += (pcm[i] / 32768.0) * (pcm[i] / 32768.0);
        ++frames;
        quiet += std::sqrt(frameSum / static_cast<double>(frameValues)) < kNearSilence ? 1 : 0;
    }
    const double seconds = static_cast<double>(pcm.size()) / params.numChannels / params.samplingRate;
    printf("%s: %.3f s, rms %.4f, peak %.4f, near silence %.1f %% of %zu frames of 20 ms\n", name.c_str(), seconds,
           std::sqrt(sum / static_cast<double>(pcm.size())), peak,
           frames ? 100.0 * static_cast<double>(quiet) / static_cast<double>(frames) : 0.0, frames);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (int status = ToolCli::Start("qeltool", kUsage, argc, argv); status >= 0)
        return status;
    qel::QelSetLogSink(DropEngineLine);
    const std::string command = argc > 1 ? argv[1] : "";
    int status = 2;
    if (command == "pack-list" && argc == 3)
        status = PackList(argv[2]);
    else if (command == "decode" && argc == 5)
        status = Decode(argv[2], argv[3], argv[4]);
    else if (command == "stats" && argc == 4)
        status = Stats(argv[2], argv[3]);
    else
        fputs(kUsage, stderr);
    qel::FileSystemInterface::DestroyInstance();
    return status;
}
