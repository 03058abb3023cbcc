// The qeltool command: lists a sound pack, decodes one member to a WAV file and measures its level,
// plays a member or a test tone through the engine's mixer and output driver, and measures raw output.
#include "audio/qel/DataObj.h"
#include "audio/qel/DecoderNative.h"
#include "audio/qel/DecoderWav.h"
#include "audio/qel/DriverOutput.h"
#include "audio/qel/FileSystem.h"
#include "audio/qel/NativeFile.h"
#include "audio/qel/TrackReader.h"
#include "audio/qel/ZipReader.h"
#include "core/QuotedName.h"
#include "platform/audio/SdlAudioDevice.h"
#include "tools/cli/ToolCli.h"
#include "tools/cli/ToolInput.h"
#include "tools/qeltool/NativeWriter.h"
#include "tools/qeltool/WavWriter.h"
#include "tools/soundpak/SoundPack.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Runs one subcommand, chosen by its name and argument count, and returns its exit status.
// Commands that play sound first bring the whole sound into memory as 16-bit PCM and then hand it
// to PlayPcm, which alone deals with the output device. Failures are reported on stderr where they
// are found and passed up as a status, so that the engine's file system can be torn down at the
// end. That file system, the output device and the log sink are process-wide: a pack must be set
// before members are opened by name. The limits and defaults quoted in this text are repeated in
// the code below and have to change together.
const char kUsage[] =
    "usage: qeltool pack-list PACK         prints name, data offset and size of each member, a line each\n"
    "       qeltool decode PACK NAME OUT.wav decodes the member NAME to a 16-bit WAV file and prints\n"
    "         \"NAME: C ch, R Hz, F frames\"\n"
    "       qeltool stats PACK NAME        prints the member's duration, RMS and peak (full scale 1.0)\n"
    "         and the share of its 20 ms frames near silence (below -50 dBFS)\n"
    "       qeltool play PACK NAME [--loop] [--seconds S]\n"
    "         plays the member through the engine's mixer on the sound device, then prints\n"
    "         \"played NAME: F frames at R Hz\"; --loop repeats it for S seconds (10 unless given)\n"
    "       qeltool tone HZ SECONDS        plays a sine tone at half full scale through the same path\n"
    "       qeltool wav OUT.wav [--format pcm8|pcm16|ima|tag=N] [--channels C] [--rate R] [--frames F]\n"
    "         [--hz HZ] [--block-align B] [--chunks N] [--fact BYTES] [--form ABCD] [--odd-chunk]\n"
    "         [--no-data] [--fmt-size BYTES] [--step-index I]\n"
    "         writes a WAV file of a tone (PCM, or IMA ADPCM by our own encoder) for the engine's tests\n"
    "       qeltool play-wav FILE.wav      plays a WAV file through the engine's WAV decoder and mixer\n"
    "       qeltool qln SRC.txt OUT.qln     writes a native music file from its text description\n"
    "       qeltool qln-dump FILE.qln       prints what the engine's reader parsed of a native music file\n"
    "         (at most 32 MiB, starting \"QelN\")\n"
    "       qeltool play-qln FILE.qln [--state NAME@SECONDS]... [--seconds S]\n"
    "         renders S seconds (10 unless given) of native music through the engine's native decoder,\n"
    "         requesting each state at its time, prints \"switch at frame N\" for each state change, and\n"
    "         plays the result through the mixer\n"
    "       qeltool stats-raw FILE RATE CHANNELS [--pitch FROM TO]\n"
    "         measures raw 16-bit output (such as SDL's disk audio file, at most 64 MiB): each channel's RMS, and the\n"
    "         lowest 20 ms frame level after the first 200 ms of the sound, as a share of the median;\n"
    "         --pitch prints \"dominant H Hz\" of channel 0 between FROM and TO seconds\n"
    "       qeltool --help | --version\n"
    "PACK, the WAV file play-wav plays and the native music file play-qln plays are read by the sound\n"
    "engine's own readers, which take a regular file only; a music description is text of at most 1 MiB,\n"
    "and each WAV file it names at most 32 MiB.\n";

// A 20 ms frame whose RMS is below this (-50 dBFS) counts as near silence.
constexpr double kNearSilence = 0.0031623;

// The engine's own lines are for the game's log; the tool says what went wrong in one line of its own.
void DropEngineLine(int, const char*) {}

// Opens the pack as the game does (bare names, case kept, pack first). One line and false when it
// cannot be opened or is damaged.
bool OpenPack(const std::string& pack) {
    // SetArchive returns 0 on success. GetArchive is used only after that, since the damage text
    // belongs to the archive just set.
    if (qel::FileSystemInterface::GetInstance()->SetArchive(pack.c_str(), false, true, true) != 0) {
        fprintf(stderr, "qeltool: %s cannot be opened as a sound pack\n", QuotedName(pack).c_str());
        return false;
    }
    // An archive can open and still report damage, so opening it is not proof enough. An empty
    // text means that none was found.
    const std::string& damage = qel::FileSystemInterface::GetInstance()->GetArchive()->GetDamage();
    if (!damage.empty()) {
        fprintf(stderr, "qeltool: %s: %s\n", QuotedName(pack).c_str(), damage.c_str());
        return false;
    }
    return true;
}

// Opens the pack, then decodes the member by name through the file system that OpenPack has set
// up. A result without samples counts as a failure, so callers may divide by the sample count.
bool DecodeMember(const std::string& pack, const std::string& name, std::vector<short>& pcm, qel::TrackParams& params) {
    if (!OpenPack(pack))
        return false;
    int offset = 0, size = 0;
    // Asked only to tell a missing member from one that does not decode; the offset and size are
    // not used.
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

// Reads the pack with a reader of its own and leaves the engine's file system alone. Damage is
// tested before the first line is printed, so a damaged pack gives no partial list.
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
    // Without this an archive with no members would print nothing and still count as a success.
    if (reader.GetMembers().empty()) {
        fprintf(stderr, "qeltool: %s holds no member: it is not a sound pack\n", QuotedName(pack).c_str());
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
    // The flush pushes out buffered bytes, so this one test catches a failed open, a failed write
    // and a full disk. The success line is printed only afterwards.
    if (!out.flush()) {
        fprintf(stderr, "qeltool: %s cannot be written\n", QuotedName(wavPath).c_str());
        return 1;
    }
    // pcm counts values of all channels together, so 88200 values in stereo are 44100 frames.
    printf("%s: %d ch, %d Hz, %zu frames\n", name.c_str(), params.numChannels, params.samplingRate,
           pcm.size() / static_cast<size_t>(params.numChannels));
    return 0;
}

// The RMS, peak and duration cover the whole member, while the near-silence share looks only at
// complete 20 ms frames.
int Stats(const std::string& pack, const std::string& name) {
    std::vector<short> pcm;
    qel::TrackParams params;
    if (!DecodeMember(pack, name, pcm, params))
        return 1;
    double sum = 0, peak = 0;
    for (short s : pcm) {
        // Dividing by 32768 makes the lowest sample, -32768, exactly 1.0 in size; the highest,
        // 32767, stays just below.
        const double v = s / 32768.0;
        sum += v * v;
        peak = std::max(peak, std::fabs(v));
    }
    // Values in 20 ms over all channels: 44100 Hz in stereo gives 882 * 2 = 1764. Dividing the
    // rate first keeps whole sample frames together. A rate under 50 gives 0, and the loop's first
    // test then stops it from running without end.
    const size_t frameValues = static_cast<size_t>(params.samplingRate / 50 * params.numChannels);
    size_t frames = 0, quiet = 0;
    for (size_t at = 0; frameValues > 0 && at + frameValues <= pcm.size(); at += frameValues) {
        double frameSum = 0;
        for (size_t i = at; i < at + frameValues; ++i)
            frameSum += (pcm[i] / 32768.0) * (pcm[i] / 32768.0);
        ++frames;
        // The RMS is taken over the channels together, so a frame with one loud channel is not
        // quiet.
        quiet += std::sqrt(frameSum / static_cast<double>(frameValues)) < kNearSilence ? 1 : 0;
    }
    const double seconds = static_cast<double>(pcm.size()) / params.numChannels / params.samplingRate;
    printf("%s: %.3f s, rms %.4f, peak %.4f, near silence %.1f %% of %zu frames of 20 ms\n", name.c_str(), seconds,
           std::sqrt(sum / static_cast<double>(pcm.size())), peak,
           frames ? 100.0 * static_cast<double>(quiet) / static_cast<double>(frames) : 0.0, frames);
    return 0;
}


// Plays interleaved 16-bit PCM on the sound device through the engine's driver and one voice: once to
// its end, or again and again for seconds when looping. 1 with one line when no sound can be played.
int PlayPcm(const short* pcm, int bytes, const qel::TrackParams& params, bool loop, double seconds) {
    // Declared before the driver, which is given its address, so it is destroyed after the driver
    // on each way out.
    CSdlAudioDevice device;
    // The device is registered only while the driver is created. Clearing it before the checks
    // means that no return leaves the engine with a pointer to this local.
    qel::QelSetOutputDevice(&device);
    qel::QelPtr<qel::DriverOutput> driver(qel::QelNew<qel::DriverOutput>(&device));
    qel::QelSetOutputDevice(nullptr);
    if (!driver || !driver->IsActive()) {
        fprintf(stderr, "qeltool: no sound output device (%s)\n", device.GetError());
        return 1;
    }
    qel::DriverSourceInterface* voice = driver->CreateDriverSource(&params, nullptr, 0);
    // A voice can be missing or exist in a failed state; both mean that the mixer does not take
    // this format.
    if (!voice || voice->GetState() == qel::kQelVoiceFailed) {
        fprintf(stderr, "qeltool: the mixer cannot play %d channels at %d Hz\n", params.numChannels, params.samplingRate);
        driver->DestroyDriverSource(voice);
        return 1;
    }
    // The first upload comes before Play, so the voice has data when it starts.
    voice->UploadData(pcm, bytes);
    voice->Play();
    // A steady clock, so a change of the system time cannot lengthen or cut the playback.
    const auto start = std::chrono::steady_clock::now();
    const auto elapsed = [&start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    // When looping, seconds is the playing time. Otherwise it is an upper limit for a voice that
    // does not report its end, and callers add a margin to the sound's length so that it is not
    // cut off.
    while (elapsed() < seconds) {
        if (loop) {
            // Repeats the upload until the voice has enough, because a short sound may have to be
            // queued several times within one wait.
            while (voice->NeedData())
                voice->UploadData(pcm, bytes);
        } else if (voice->GetState() == qel::kQelVoiceStopped) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    voice->Stop();
    // The device still holds the last mixed block or two.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The voice is returned to the driver before the driver shuts down.
    driver->DestroyDriverSource(voice);
    driver->Shutdown();
    return 0;
}

// Decodes name once into memory through the decoder, as the game loads its effects, and plays it.
int PlayDecoded(const std::string& name, qel::DecoderInterface* decoder, const char* kind, bool loop, double seconds) {
    qel::QelPtr<qel::DataObj> data(qel::QelNew<qel::DataObj>(qel::StreamCFileFactory(const_cast<char*>(name.c_str())),
                                                            decoder, 0, qel::kQelDataLoading, qel::kQelLoadRaw));
    // A single Update has to finish the load: there is no loop here, so data that is not ready
    // afterwards is reported as not decodable.
    if (data)
        data->Update();
    if (!data || !data->IsReady()) {
        fprintf(stderr, "qeltool: %s does not decode as %s\n", QuotedName(name).c_str(), kind);
        return 1;
    }
    const qel::TrackParams params = data->GetTrackParams();
    // The cast relies on the raw load above leaving the decoded PCM in a memory stream. The
    // pointer belongs to data, which therefore has to live until PlayPcm returns.
    auto* memory = static_cast<qel::StreamMemoryBuffer*>(data->GetStream());
    const int bytes = memory->Size();
    // Bytes to seconds for 16-bit samples: 176400 bytes in stereo are 44100 frames, or 1 s at
    // 44100 Hz.
    const double length = static_cast<double>(bytes) / (params.numChannels * 2) / params.samplingRate;
    const int status = PlayPcm(reinterpret_cast<const short*>(memory->GetData()), bytes, params, loop,
                               loop ? seconds : length + 2.0);
    if (status == 0)
        printf("played %s: %d frames at %d Hz\n", name.c_str(), bytes / (params.numChannels * 2), params.samplingRate);
    return status;
}

// Checks that the member exists first, so a wrong name is not reported as a decoding failure.
int Play(const std::string& pack, const std::string& name, bool loop, double seconds) {
    if (!OpenPack(pack))
        return 1;
    int offset = 0, size = 0;
    if (!qel::FileSystemInterface::GetInstance()->GetArchive()->getFileInfo(name.c_str(), offset, size)) {
        fprintf(stderr, "qeltool: %s holds no stored member %s\n", QuotedName(pack).c_str(), QuotedName(name).c_str());
        return 1;
    }
    return PlayDecoded(name, qel::DecoderStbVorbisFactory(nullptr), "Ogg Vorbis", loop, seconds);
}

// Sets no pack, and calls GetInstance just for its effect before a stream is opened. The 0.0 has
// no influence, as the sound does not loop.
int PlayWav(const std::string& path) {
    qel::FileSystemInterface::GetInstance();
    return PlayDecoded(path, qel::DecoderMSWavFactory(nullptr), "16-bit PCM or IMA ADPCM WAV", false, 0.0);
}

// Renders native music with state requests at given times, then plays it.
int PlayQln(const std::string& path, const std::vector<std::pair<std::string, double>>& requests, double seconds) {
    qel::FileSystemInterface::GetInstance();
    qel::QelPtr<qel::StreamInterface> stream(qel::StreamCFileFactory(const_cast<char*>(path.c_str())));
    // Each step is skipped when the one before gave nothing. A failure anywhere thus ends in
    // default TrackParams, and the channel count of 0 tested below stands for all of them.
    qel::StreamCursorInterface* streamCursor = stream ? stream->CreateNewCursor() : nullptr;
    qel::QelPtr<qel::DecoderInterface> decoder(qel::DecoderNativeFactory(nullptr));
    auto* cursor = streamCursor ? static_cast<qel::DecoderNativeCursor*>(decoder->CreateNewCursor(streamCursor)) : nullptr;
    const qel::TrackParams params = cursor ? cursor->GetTrackParams() : qel::TrackParams();
    int status = 0;
    if (params.numChannels == 0) {
        fprintf(stderr, "qeltool: %s is not a native music file the engine can play\n", QuotedName(path).c_str());
        status = 1;
    }
    std::vector<short> pcm;
    const long long total = static_cast<long long>(seconds * params.samplingRate);
    size_t next = 0;
    long long done = 0;
    // The status is tested first, which keeps a null cursor from being used. The loop also ends
    // early when the music runs out.
    while (status == 0 && done < total && cursor->HasData()) {
        long long chunk = std::min<long long>(1024, total - done);
        // Gives the decoder the requests that are due by now. This needs them sorted by time,
        // which Main checks; of several at the same time, the last on the command line is
        // requested last.
        while (next < requests.size() && static_cast<long long>(requests[next].second * params.samplingRate) <= done)
            cursor->SetInteractiveMusicState(requests[next++].first.c_str());
        // Shortens the chunk so that the next request falls exactly on a chunk's start. At 22050
        // Hz with a request at 1 s, 21 chunks of 1024 frames reach 21504, and the next one has
        // 546. The lower limit of 1 keeps the loop moving.
        if (next < requests.size())
            chunk = std::max<long long>(1, std::min<long long>(chunk, static_cast<long long>(requests[next].second * params.samplingRate) - done));
        // Where a switch inside this request falls: at its start, or at a scheduled frame.
        const qel::NativeSequence& seq = cursor->GetSubDecoder()->GetSequence();
        const int stateBefore = seq.currentState;
        const int position = seq.slots[qel::kSlotCurrent].framePosition;
        long long switchAt = done;
        // Turns a position in the current slot into an output frame. With 4096 frames done,
        // position 1000 and the transition at 1500, the switch falls at 4596. A negative
        // transition position means that none is scheduled.
        if (seq.transitionPosition >= 0 && chunk + position >= seq.transitionPosition)
            switchAt = done + seq.transitionPosition - position;
        const size_t at = pcm.size();
        // Grows the buffer before its address is taken, since resize may move it. After the decode
        // it is cut back to what was delivered, so no silent filler stays at the end.
        pcm.resize(at + static_cast<size_t>(chunk * params.numChannels));
        const int n = cursor->Decode(pcm.data() + at, static_cast<int>(chunk * params.numChannels * 2));
        pcm.resize(at + static_cast<size_t>(n / 2));
        // A state before of less than 0 means that no state was playing yet, so entering the first
        // one is not printed as a switch.
        if (stateBefore >= 0 && seq.currentState != stateBefore)
            printf("switch at frame %lld\n", switchAt);
        done += n / (params.numChannels * 2);
        // Ends the loop if the decoder delivers nothing although it still claims to have data;
        // otherwise done would stand still.
        if (n <= 0)
            break;
    }
    // Released from the inside out: the decoder's cursor, the stream cursor under it, the decoder,
    // and last the static state of the native sub-decoder. It also runs after a failure, which is
    // why the status is returned only below. params is a copy and remains valid.
    if (cursor)
        decoder->DestroyCursor(cursor);
    if (streamCursor)
        stream->DestroyCursor(streamCursor);
    decoder.reset();
    qel::QelNativeSubDecoder::Clean();
    if (status != 0)
        return status;
    // The whole piece is rendered before the device is opened, so slow decoding cannot cause gaps.
    // The extra second is a margin for the voice to reach its end.
    status = PlayPcm(pcm.data(), static_cast<int>(pcm.size() * 2), params, false, seconds + 1.0);
    if (status == 0)
        printf("played %s: %lld frames at %d Hz\n", path.c_str(), done, params.samplingRate);
    return status;
}

// The options are checked before the output file is opened, so a bad option does not empty an
// existing file.
int Wav(const std::string& path, const std::vector<std::string>& options) {
    SWavFixture fixture;
    std::string error;
    if (!ParseWavOptions(options, fixture, error))
        return ToolCli::Refuse(error);
    const std::string bytes = MakeWavFixture(fixture);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        fprintf(stderr, "qeltool: %s cannot be written\n", QuotedName(path).c_str());
        return 1;
    }
    return 0;
}

// The largest inputs: a music description (text), a native music file, and raw output (over five
// minutes of 48 kHz stereo).
constexpr size_t kLargestDescription = 1 << 20;
constexpr size_t kLargestNativeFile = 32 << 20;
// 64 MiB are 67,108,864 bytes; at 192,000 bytes a second for 48 kHz stereo that is about 349 s.
constexpr size_t kLargestRaw = 64 << 20;

// Adds the tool's name to the reader's own message and prints it, so callers just return 1.
bool ReadBytes(const std::string& path, size_t limit, const ToolInput::Expect& expect, std::string& bytes) {
    std::string error;
    if (!ToolInput::ReadBounded(path, limit, expect, bytes, error)) {
        fprintf(stderr, "qeltool: %s\n", error.c_str());
        return false;
    }
    return true;
}

// The target is opened only after the build has succeeded, so an error in the description leaves
// an earlier output file as it was.
int Qln(const std::string& source, const std::string& target) {
    std::string description, bytes, error;
    if (!ReadBytes(source, kLargestDescription, {"a music description", "", true}, description))
        return 1;
    const size_t slash = source.rfind('/');
    // WAV paths in a description are relative to its own directory: "music/a.txt" gives "music",
    // and a bare file name gives ".". For "/a.txt" the base is empty, and the slash the builder
    // adds still makes a path from the root.
    if (!BuildNativeFile(description, slash == std::string::npos ? "." : source.substr(0, slash), bytes, error)) {
        fprintf(stderr, "qeltool: %s: %s\n", QuotedName(source).c_str(), error.c_str());
        return 1;
    }
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out.flush()) {
        fprintf(stderr, "qeltool: %s cannot be written\n", QuotedName(target).c_str());
        return 1;
    }
    return 0;
}

// The engine's reader logs why it refuses a file; the tool passes that line on.
std::string g_refusal;
// Keeps the first line at or below the refusal level and ignores later ones. The text is a global
// because the sink is a plain function that gets no context; it is not cleared, which suits one
// dump a run.
void KeepEngineLine(int level, const char* line) {
    if (level <= qel::kQelRefusal && g_refusal.empty())
        g_refusal = line;
}

int QlnDump(const std::string& path) {
    std::string bytes;
    if (!ReadBytes(path, kLargestNativeFile, {"a native music file", "QelN", false}, bytes))
        return 1;
    // The size fits an int, as the read above is limited to 32 MiB.
    qel::StreamMemoryBufferParams params{bytes.data(), static_cast<int>(bytes.size()), 0, 0};
    qel::QelPtr<qel::StreamInterface> stream(qel::StreamMemoryBufferFactory(&params));
    qel::StreamCursorInterface* cursor = stream ? stream->CreateNewCursor() : nullptr;
    qel::NativeFile file;
    // The keeping sink is in place just for the parse. The dropping sink set in main is put back
    // right after, before either outcome is handled.
    qel::QelSetLogSink(KeepEngineLine);
    const bool ok = qel::ParseNativeFile(cursor, file);
    qel::QelSetLogSink(DropEngineLine);
    // The stream cursor is released here for both outcomes; the dump below works from the parsed
    // file alone.
    if (stream)
        stream->DestroyCursor(cursor);
    if (!ok) {
        fprintf(stderr, "qeltool: %s: %s\n", QuotedName(path).c_str(), g_refusal.c_str());
        return 1;
    }
    fputs(DumpNativeFile(file).c_str(), stdout);
    return 0;
}

int Tone(const std::string& hzText, const std::string& secondsText) {
    char* end = nullptr;
    const double hz = strtod(hzText.c_str(), &end);
    // Stored now because the next strtod reuses end. Empty text reads as 0 and fails the lower
    // limit.
    const bool hzOk = end && *end == 0 && hz > 0 && hz < 24000;
    const double seconds = strtod(secondsText.c_str(), &end);
    if (!hzOk)
        return ToolCli::Refuse(ToolCli::BadValue("HZ", "a frequency of more than 0 and less than 24000 Hz", hzText));
    // Written as a negated range so that NaN, for which both comparisons are false, is refused as
    // well.
    if (!end || *end != 0 || !(seconds > 0 && seconds <= 60))
        return ToolCli::Refuse(ToolCli::BadValue("SECONDS", "a time of more than 0 and at most 60 seconds", secondsText));
    const int rate = qel::kQelOutputRate;
    std::vector<short> pcm(static_cast<size_t>(seconds * rate));
    // 16384 is half of 32768, the half full scale the usage text promises. The phase is computed
    // from the index each time, so rounding errors do not add up over a long tone.
    for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<short>(std::lround(16384.0 * std::sin(2 * M_PI * hz * static_cast<double>(i) / rate)));
    qel::TrackParams params;
    params.numChannels = 1;
    params.samplingRate = rate;
    params.bitsPerSample = 16;
    params.numSamples = static_cast<int>(pcm.size());
    const int status = PlayPcm(pcm.data(), static_cast<int>(pcm.size() * 2), params, false, seconds + 2.0);
    if (status == 0)
        printf("played a %g Hz tone: %zu frames at %d Hz\n", hz, pcm.size(), rate);
    return status;
}

int StatsRaw(const std::string& path, int rate, int channels, double pitchFrom, double pitchTo) {
    std::string bytes;
    if (!ReadBytes(path, kLargestRaw, {}, bytes))
        return 1;
    // A frame is two bytes for each channel. Bytes left over at the end are ignored: 10 bytes in
    // stereo make two frames. Main has checked that there is at least one channel.
    const size_t frames = bytes.size() / (2 * static_cast<size_t>(channels));
    if (frames == 0) {
        fprintf(stderr, "qeltool: %s holds no whole frame\n", QuotedName(path).c_str());
        return 1;
    }
    // Joins two little-endian bytes. They are made unsigned first, or a low byte of 0x80 and above
    // would spill its sign into the high one; the cast to int16_t then restores the sample's sign.
    // The bytes 00 80 give -32768, or -1.0.
    const auto sample = [&bytes, channels](size_t frame, int channel) {
        const size_t at = (frame * channels + channel) * 2;
        return static_cast<int16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8) / 32768.0;
    };
    std::vector<double> sums(static_cast<size_t>(channels), 0.0);
    for (size_t f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c)
            sums[c] += sample(f, c) * sample(f, c);
    // The level of every 20 ms frame, over all channels; the sound spans from the first to the last
    // frame above -60 dBFS (the device's silence before and after is not part of it).
    const size_t frameLength = static_cast<size_t>(rate / 50);
    std::vector<double> levels;
    for (size_t at = 0; at + frameLength <= frames; at += frameLength) {
        double sum = 0;
        for (size_t f = at; f < at + frameLength; ++f)
            for (int c = 0; c < channels; ++c)
                sum += sample(f, c) * sample(f, c);
        levels.push_back(std::sqrt(sum / static_cast<double>(frameLength * channels)));
    }
    // first starts past the end, and stays there if no frame is loud enough; the test below uses
    // this to recognise silence.
    size_t first = levels.size(), last = 0;
    for (size_t i = 0; i < levels.size(); ++i)
        if (levels[i] > 0.001) {
            first = std::min(first, i);
            last = i;
        }
    printf("%s: %d Hz, %d ch, %zu frames; rms", path.c_str(), rate, channels, frames);
    for (int c = 0; c < channels; ++c)
        printf(" %.4f", std::sqrt(sums[c] / static_cast<double>(frames)));
    // After the first 200 ms, and without the last frame, where the sound may end part-way.
    const size_t from = first + 10;
    if (first < levels.size() && from < last) {
        // The median is taken over the sound from its first frame, while the lowest level is
        // looked for only after 200 ms. With first = 3 and last = 60, the median covers frames 3
        // to 59 and the lowest 13 to 59.
        std::vector<double> span(levels.begin() + static_cast<long>(first), levels.begin() + static_cast<long>(last));
        // A partial sort is enough to put the middle value in its place. For an even count it is
        // the upper of the two middle values.
        std::nth_element(span.begin(), span.begin() + static_cast<long>(span.size() / 2), span.end());
        const double median = span[span.size() / 2];
        const double lowest = *std::min_element(levels.begin() + static_cast<long>(from), levels.begin() + static_cast<long>(last));
        // The printed count includes both ends, so it is one more than the span measured: 58
        // frames for first = 3 and last = 60.
        printf("; %zu frames of 20 ms, lowest after 200 ms %.3f of the median\n", last - first + 1, median > 0 ? lowest / median : 0.0);
    } else {
        printf("; too short to judge its 20 ms frames\n");
    }
    // Without --pitch both times are 0, so this is skipped; with it, Main has checked that TO is
    // later than FROM.
    if (pitchTo > pitchFrom) {
        // The strongest frequency of channel 0 between the two times, in 10 Hz steps from 100 to 2000 Hz.
        const size_t a = std::min(frames, static_cast<size_t>(pitchFrom * rate));
        // Both ends are limited to the frames there are. If FROM lies past the end, the range is
        // empty and the result is 0 Hz.
        const size_t b = std::min(frames, static_cast<size_t>(pitchTo * rate));
        int best = 0;
        double bestPower = 0;
        for (int hz = 100; hz <= 2000 && b > a; hz += 10) {
            // The Goertzel recurrence: one coefficient and two running values give the power at a
            // single frequency, without a full Fourier transform. It goes through the whole range
            // once for each of the 191 frequencies tried.
            const double coefficient = 2 * std::cos(2 * M_PI * hz / rate);
            double s1 = 0, s2 = 0;
            for (size_t f = a; f < b; ++f) {
                const double s0 = sample(f, 0) + coefficient * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            const double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
            // The strict comparison keeps the lower frequency on a tie and leaves 0 Hz for pure
            // silence.
            if (power > bestPower) {
                bestPower = power;
                best = hz;
            }
        }
        printf("dominant %d Hz from %.2f s to %.2f s\n", best, pitchFrom, pitchTo);
    }
    return 0;
}

// A time in seconds from low (exclusive when open) to high: a finite decimal number and nothing after it.
bool ParseSeconds(const std::string& text, double low, double high, bool open, double& out) {
    char* end = nullptr;
    const double v = strtod(text.c_str(), &end);
    // strtod accepts "nan" and "inf" too, hence the finite test. With open set, the low limit
    // itself is refused: for low = 2, "2" fails and "2.1" passes. out changes only on success.
    if (text.empty() || !end || *end != 0 || !std::isfinite(v) || v < low || (open && v == low) || v > high)
        return false;
    out = v;
    return true;
}

// Each command is matched together with its argument count, so a known name with a wrong count
// falls through to the refusal at the end. Options are checked before the command runs and opens a
// file.
int Main(int argc, char** argv) {
    using ToolCli::BadValue;
    using ToolCli::MissingValue;
    using ToolCli::Refuse;
    using ToolCli::UnknownOption;
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "pack-list" && argc == 3)
        return PackList(argv[2]);
    if (command == "decode" && argc == 5)
        return Decode(argv[2], argv[3], argv[4]);
    if (command == "stats" && argc == 4)
        return Stats(argv[2], argv[3]);
    if (command == "play" && argc >= 4) {
        bool loop = false;
        double seconds = 10.0;
        for (int i = 4; i < argc; ++i) {
            const std::string option = argv[i];
            // The order of these tests matters. A missing value is noticed before ++i steps onto
            // it, and after a bad value argv[i] is already the text to show. The last test is
            // needed because a valid --seconds makes the others false as well.
            if (option == "--loop")
                loop = true;
            else if (option == "--seconds" && i + 1 >= argc)
                return Refuse(MissingValue(option, "a time in seconds"));
            else if (option == "--seconds" && !ParseSeconds(argv[++i], 0, 3600, true, seconds))
                return Refuse(BadValue(option, "a time of more than 0 and at most 3600 seconds", argv[i]));
            else if (option != "--seconds")
                return Refuse(UnknownOption(option));
        }
        return Play(argv[2], argv[3], loop, seconds);
    }
    if (command == "tone" && argc == 4)
        return Tone(argv[2], argv[3]);
    // With no options the two pointers are equal, and the list is empty.
    if (command == "wav" && argc >= 3)
        return Wav(argv[2], std::vector<std::string>(argv + 3, argv + argc));
    if (command == "qln" && argc == 4)
        return Qln(argv[2], argv[3]);
    if (command == "qln-dump" && argc == 3)
        return QlnDump(argv[2]);
    if (command == "play-wav" && argc == 3)
        return PlayWav(argv[2]);
    if (command == "play-qln" && argc >= 3) {
        std::vector<std::pair<std::string, double>> requests;
        double seconds = 10.0;
        for (int i = 3; i < argc; ++i) {
            const std::string option = argv[i];
            if (option != "--seconds" && option != "--state")
                return Refuse(UnknownOption(option));
            if (i + 1 >= argc)
                return Refuse(MissingValue(option, option == "--state" ? "NAME@SECONDS" : "a time in seconds"));
            const std::string value = argv[++i];
            if (option == "--seconds") {
                if (!ParseSeconds(value, 0, 600, true, seconds))
                    return Refuse(BadValue(option, "a time of more than 0 and at most 600 seconds", value));
                continue;
            }
            // Splits at the last '@', so a state's name may contain one: "a@b@3" asks for a@b at 3
            // s.
            const size_t at = value.rfind('@');
            double when = 0;
            // Time 0 is allowed, and so are equal times. A time before the previous one is
            // refused, because PlayQln walks through the requests once, in order.
            if (at == std::string::npos || at == 0 || !ParseSeconds(value.substr(at + 1), 0, 600, false, when) ||
                (!requests.empty() && when < requests.back().second))
                return Refuse(BadValue(option, "NAME@SECONDS, 0 to 600 seconds and no earlier than the state before", value));
            requests.emplace_back(value.substr(0, at), when);
        }
        return PlayQln(argv[2], requests, seconds);
    }
    if (command == "stats-raw" && (argc == 5 || (argc == 8 && std::string(argv[5]) == "--pitch"))) {
        int rate = 0, channels = 0;
        double from = 0, to = 0;
        // These lower limits are needed in StatsRaw: the rate gives its 20 ms frame length, and
        // the channel count is a divisor.
        if (!ToolCli::ParseInt(argv[3], 1000, 384000, rate))
            return Refuse(BadValue("RATE", "a rate from 1000 to 384000 Hz", argv[3]));
        if (!ToolCli::ParseInt(argv[4], 1, 8, channels))
            return Refuse(BadValue("CHANNELS", "a channel count from 1 to 8", argv[4]));
        if (argc == 8) {
            if (!ParseSeconds(argv[6], 0, 100000, false, from))
                return Refuse(BadValue("--pitch", "a FROM time of 0 to 100000 seconds", argv[6]));
            // FROM serves as the excluded low limit, so TO has to be later. StatsRaw takes that
            // difference as the sign that a pitch was asked for.
            if (!ParseSeconds(argv[7], from, 100000, true, to))
                return Refuse(BadValue("--pitch", "a TO time after FROM and at most 100000 seconds", argv[7]));
        }
        return StatsRaw(argv[2], rate, channels, from, to);
    }
    // Reached when --pitch does not have exactly two values after it, and gives a more exact
    // message than the general refusal.
    if (command == "stats-raw" && argc > 5 && std::string(argv[5]) == "--pitch")
        return Refuse(MissingValue("--pitch", "a FROM and a TO time in seconds"));
    // Handles an unknown command and a known one with the wrong number of arguments. The table
    // repeats the argument forms, so a new command needs an entry here as well as a branch above.
    return ToolCli::RefuseCommand(argc, argv,
                                  {{"pack-list", "PACK"},
                                   {"decode", "PACK NAME OUT.wav"},
                                   {"stats", "PACK NAME"},
                                   {"play", "PACK NAME [--loop] [--seconds S]"},
                                   {"tone", "HZ SECONDS"},
                                   {"wav", "OUT.wav [OPTIONS]"},
                                   {"play-wav", "FILE.wav"},
                                   {"qln", "SRC.txt OUT.qln"},
                                   {"qln-dump", "FILE.qln"},
                                   {"play-qln", "FILE.qln [--state NAME@SECONDS]... [--seconds S]"},
                                   {"stats-raw", "FILE RATE CHANNELS [--pitch FROM TO]"}});
}

} // namespace

int main(int argc, char** argv) {
    // A status of 0 or more means that the run is already settled and ends here; a negative one
    // means to go on with the command.
    if (int status = ToolCli::Start("qeltool", kUsage, argc, argv); status >= 0)
        return status;
    // Set before the first engine call, so the engine's own lines do not mix with the tool's
    // output.
    qel::QelSetLogSink(DropEngineLine);
    const int status = Main(argc, argv);
    // Runs after Main has returned, when the streams, decoders and drivers held in its functions
    // are gone. Commands should therefore return a status and not exit on their own.
    qel::FileSystemInterface::DestroyInstance();
    return status;
}
