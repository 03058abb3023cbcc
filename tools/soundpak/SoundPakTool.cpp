// The soundpak command: builds the game's sound pack from content/sound (synthesised music, effects,
// crowd and chants; speech from the espeak-ng program), lists a pack and checks that every cue decodes
// through the sound engine's own pack reader and decoder.
#include "audio/SoundCues.h"
#include "audio/qel/FileSystem.h"
#include "audio/qel/TrackReader.h"
#include "audio/qel/ZipReader.h"
#include "core/QuotedName.h"
#include "tools/cli/ToolCli.h"
#include "tools/cli/ToolInput.h"
#include "tools/soundpak/SoundPack.h"
#include "tools/soundpak/SoundSources.h"
#include "tools/soundpak/SoundSpeech.h"
#include "tools/soundpak/SoundSynth.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

namespace {

const char kUsage[] =
    "usage: soundpak build OUT.pack SRC_DIR [--db DB_DIR] [--no-names] [--jobs N]\n"
    "         makes every cue of SRC_DIR/cues.txt: music, effects, crowd and chants from the recipes\n"
    "         and SRC_DIR/styles.txt, speech with the espeak-ng program (left out when it is missing);\n"
    "         DB_DIR (default SRC_DIR/../db) gives the team and footballer names; --no-names leaves\n"
    "         the name clips out; N parallel jobs (default 2)\n"
    "       soundpak list PACK     prints name, data offset and size of each member, a line each\n"
    "       soundpak check PACK [--src SRC_DIR [--db DB_DIR]]\n"
    "         decodes every member, prints each missing or undecodable cue and \"N present, M missing,\n"
    "         K bad\", then the loudest sample of any cue (\"worst peak D dBFS: NAME (cue ID)\"); exit\n"
    "         status 1 when a cue is bad or none is present, and with SRC_DIR's cue list also when a\n"
    "         cue that is not speech is missing (speech needs the espeak-ng program)\n"
    "       soundpak --help | --version\n"
    "The cue list, the styles, the music descriptions and the database sources are text of at most 1 MiB\n"
    "each; PACK is read by the sound engine's pack reader, which takes a regular file only.\n";

// Every spoken clip peaks at -1 dBFS.
constexpr float kSpeechPeak = 0.891251f;
// -0.6 dBFS: the highest an effect may decode to.
constexpr float kEffectPeak = 0.933254f;

// Writes through a temporary file beside path, so that a failed run leaves no half-written pack.
bool WriteFile(const std::string& path, const std::string& bytes) {
    const std::string temp = path + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!out.flush())
            return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

// Encodes a clip so that its decoded samples stay under full scale: a spoken clip is brought up to a
// peak of -1 dBFS; an effect keeps its own level unless its decoding reaches full scale, and is then
// brought down to -0.6 dBFS. The speech program and the louder variants reach full scale, and the
// encoder's ringing lifts sharp speech by up to a decibel more: the clip is scaled by what each
// encoding overshot and encoded again, up to eight encodings in all (a few spoken clips need more than
// three). Broadband noise (the net's rustle) rings far more, and its decoded peak is cut at full scale,
// so its overshoot is measured short.
bool EncodeUnderPeak(std::vector<float> samples, bool speech, int serial, std::string& out, std::string& error) {
    if (speech)
        Normalize(samples, kSpeechPeak);
    const float limit = (speech ? kSpeechPeak : kEffectPeak) * 32768.0f;
    // What sends a clip round again: over the speech peak, or an effect cut at full scale.
    const float trigger = speech ? limit : 32767.0f;
    constexpr int passes = 8;
    for (int pass = 0; pass < passes; ++pass) {
        if (!EncodeVorbis(samples, kSynthRate, serial, out, error))
            return false;
        std::vector<short> decoded;
        int channels = 0, rate = 0;
        if (!DecodeVorbis(out, decoded, channels, rate))
            return true; // the pack's check reports a cue that does not decode
        int peak = 0;
        for (short v : decoded)
            peak = std::max(peak, std::abs(static_cast<int>(v)));
        if (static_cast<float>(peak) <= limit || static_cast<float>(peak) < trigger)
            return true;
        const float scale = 0.995f * limit / static_cast<float>(peak);
        for (float& v : samples)
            v *= scale;
    }
    return true;
}

// Runs work(i) for i in 0..count-1 on jobs threads.
template <typename Work>
void RunParallel(size_t count, int jobs, Work work) {
    std::atomic<size_t> next{0};
    std::vector<std::thread> threads;
    for (int j = 0; j < jobs; ++j)
        threads.emplace_back([&] {
            for (size_t i = next++; i < count; i = next++)
                work(i);
        });
    for (std::thread& t : threads)
        t.join();
}

int Build(int argc, char** argv) {
    if (argc < 4)
        return ToolCli::RefuseCommand(argc, argv, {{"build", "OUT.pack SRC_DIR [--db DB_DIR] [--no-names] [--jobs N]"}});
    const std::string outPath = argv[2], srcDir = argv[3];
    std::string dbDir = srcDir + "/../db";
    bool names = true;
    long long jobs = 2;
    for (int i = 4; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--db" && i + 1 < argc)
            dbDir = argv[++i];
        else if (a == "--no-names")
            names = false;
        else if (a == "--jobs" && i + 1 < argc && ToolCli::ParseNumber(argv[i + 1], 1, 64, jobs))
            ++i;
        else if (a == "--jobs" && i + 1 < argc)
            return ToolCli::Refuse(ToolCli::BadValue(a, "a number of jobs from 1 to 64", argv[i + 1]));
        else if (a == "--jobs" || a == "--db")
            return ToolCli::Refuse(ToolCli::MissingValue(a, a == "--db" ? "a folder" : "a number of jobs"));
        else
            return ToolCli::Refuse(ToolCli::UnknownOption(a));
    }
    SDbSources db;
    SSoundTables tables;
    SSynthStyles styles;
    std::string error;
    if (!db.Load(dbDir, error) || !LoadSoundTables(srcDir, db, tables, error) ||
        !LoadSynthStyles(srcDir + "/styles.txt", styles, error)) {
        fprintf(stderr, "soundpak: %s\n", error.c_str());
        return 1;
    }

    // Speech: each distinct text is spoken once; the name variants are made from it.
    std::error_code ec;
    char pattern[] = "/tmp/soundpak.XXXXXX";
    const char* tempDir = mkdtemp(pattern);
    if (!tempDir) {
        fputs("soundpak: no temporary folder can be made\n", stderr);
        return 1;
    }
    std::map<std::string, size_t> textIndex;
    std::vector<std::string> texts;
    for (const SSoundCue& c : tables.cues) {
        if (c.kind != "speech" || (!names && !c.recipe.empty() && c.recipe[0] == "name"))
            continue;
        if (textIndex.emplace(c.words, texts.size()).second)
            texts.push_back(c.words);
    }
    // Spoken in batches of a fixed size, each in one run of the speech program: the pack's bytes do not
    // depend on the number of jobs.
    constexpr size_t kBatch = 64;
    std::vector<std::vector<float>> spoken(texts.size());
    std::atomic<size_t> speechFailures{0};
    std::vector<float> probe;
    const bool speech = !texts.empty() && SpeakText("test", std::string(tempDir) + "/probe.wav", probe);
    if (!speech && !texts.empty())
        fprintf(stderr, "soundpak: the espeak-ng program cannot be run; %zu spoken texts stay missing cues\n",
                texts.size());
    if (speech)
        RunParallel((texts.size() + kBatch - 1) / kBatch, static_cast<int>(jobs), [&](size_t b) {
            const std::string dir = std::string(tempDir) + "/" + std::to_string(b);
            std::error_code made;
            std::filesystem::create_directory(dir, made);
            const size_t first = b * kBatch, count = std::min(kBatch, texts.size() - first);
            std::vector<std::vector<float>> clips;
            speechFailures += SpeakTexts(std::vector<std::string>(texts.begin() + static_cast<std::ptrdiff_t>(first),
                                                                  texts.begin() + static_cast<std::ptrdiff_t>(first + count)),
                                         dir, clips);
            for (size_t i = 0; i < count; ++i)
                spoken[first + i] = std::move(clips[i]);
        });
    std::filesystem::remove_all(tempDir, ec);
    if (speechFailures > 0)
        fprintf(stderr, "soundpak: %zu texts could not be spoken; their cues stay missing\n", speechFailures.load());

    // Every cue's Ogg file; the stream serial is the cue id, so the bytes repeat from run to run.
    std::vector<std::string> files(tables.cues.size());
    std::mutex errorLock;
    std::string firstError;
    RunParallel(tables.cues.size(), static_cast<int>(jobs), [&](size_t id) {
        const SSoundCue& c = tables.cues[id];
        std::vector<float> samples;
        std::string why;
        if (c.kind == "speech") {
            const auto it = textIndex.find(c.words);
            if (it == textIndex.end() || spoken[it->second].empty())
                return;
            samples = spoken[it->second];
            if (c.recipe.size() == 2 && c.recipe[0] == "name")
                samples = VoiceVariant(samples, c.recipe[1]);
        } else if (c.kind.empty()) {
            return;
        } else if (!SynthesizeCue(c.kind, c.recipe, styles, static_cast<unsigned>(id), samples, why)) {
            std::lock_guard<std::mutex> hold(errorLock);
            if (firstError.empty())
                firstError = "cue " + std::to_string(id) + " " + c.name + ": " + why;
            return;
        }
        const bool limited = c.kind == "speech" || c.kind == "fx";
        if (!(limited ? EncodeUnderPeak(samples, c.kind == "speech", static_cast<int>(id), files[id], why)
                      : EncodeVorbis(samples, kSynthRate, static_cast<int>(id), files[id], why))) {
            std::lock_guard<std::mutex> hold(errorLock);
            if (firstError.empty())
                firstError = "cue " + std::to_string(id) + " " + c.name + ": " + why;
            files[id].clear();
        }
    });
    if (!firstError.empty()) {
        fprintf(stderr, "soundpak: %s\n", firstError.c_str());
        return 1;
    }
    CPackWriter pack;
    int count = 0;
    for (size_t id = 0; id < files.size(); ++id) {
        if (files[id].empty())
            continue;
        if (!pack.Add(tables.cues[id].name + ".ogg", files[id])) {
            fprintf(stderr, "soundpak: cue %zu: \"%s.ogg\" cannot be a member name\n", id, tables.cues[id].name.c_str());
            return 1;
        }
        ++count;
    }
    if (!WriteFile(outPath, pack.Finish())) {
        fprintf(stderr, "soundpak: %s cannot be written\n", QuotedName(outPath).c_str());
        return 1;
    }
    printf("%d cues packed, %d missing\n", count, kSoundCueCount - count);
    return 0;
}

// Opens the pack as the game does, through the engine's file system (bare names, case kept, pack
// first). One line on standard error and false when it cannot be read or is damaged.
bool OpenPack(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        fprintf(stderr, "soundpak: %s is a folder, not a sound pack\n", QuotedName(path).c_str());
        return false;
    }
    qel::FileSystemInterface* fs = qel::FileSystemInterface::GetInstance();
    if (fs->SetArchive(path.c_str(), false, true, true) != 0) {
        fprintf(stderr, "soundpak: %s cannot be read\n", QuotedName(path).c_str());
        return false;
    }
    if (!fs->GetArchive()->GetDamage().empty()) {
        fprintf(stderr, "soundpak: %s: %s\n", QuotedName(path).c_str(), fs->GetArchive()->GetDamage().c_str());
        return false;
    }
    // Not a failure by itself: a check then finds every cue missing and fails on that.
    if (fs->GetArchive()->GetMembers().empty())
        fprintf(stderr, "soundpak: %s holds no member: it is not a sound pack\n", QuotedName(path).c_str());
    return true;
}

int List(const std::string& path) {
    if (!OpenPack(path) || qel::FileSystemInterface::GetInstance()->GetArchive()->GetMembers().empty())
        return 1;
    for (const qel::SZipFileEntry& m : qel::FileSystemInterface::GetInstance()->GetArchive()->GetMembers())
        printf("%s %d %u\n", m.zipFileName.c_str(), m.fileDataPosition, m.uncompressedSize);
    return 0;
}

// The cues that the build always makes (every kind but speech), from the cue list; false, after one line
// on standard error, when the sources cannot be read.
bool AlwaysMade(const std::string& srcDir, const std::string& dbDir, std::vector<bool>& made) {
    SDbSources db;
    SSoundTables tables;
    std::string error;
    if (!db.Load(dbDir, error) || !LoadSoundTables(srcDir, db, tables, error)) {
        fprintf(stderr, "soundpak: %s\n", error.c_str());
        return false;
    }
    made.assign(kSoundCueCount, false);
    for (size_t id = 0; id < tables.cues.size() && id < made.size(); ++id)
        made[id] = !tables.cues[id].kind.empty() && tables.cues[id].kind != "speech";
    return true;
}

// Every cue is looked up and decoded as the game will: pack member, file stream, Ogg Vorbis cursor.
int Check(const std::string& path, const std::vector<bool>& mustBePresent) {
    if (!OpenPack(path))
        return 1;
    qel::CZipReader* pack = qel::FileSystemInterface::GetInstance()->GetArchive();
    int present = 0, missing = 0, bad = 0, neededMissing = 0;
    int worstPeak = 0, worstCue = -1;
    for (int id = 0; id < kSoundCueCount; ++id) {
        const char* row = kcSFXFiles[id];
        if (row[0] == '\0')
            continue;
        const std::string name = std::string(row) + ".ogg";
        int offset = 0, size = 0;
        if (!pack->getFileInfo(name.c_str(), offset, size)) {
            // A member stored compressed is there but cannot be played.
            const auto& members = pack->GetMembers();
            const bool there = std::any_of(members.begin(), members.end(),
                                           [&name](const qel::SZipFileEntry& m) { return m.simpleFileName == name; });
            const bool needed = !there && static_cast<size_t>(id) < mustBePresent.size() && mustBePresent[id];
            printf("%s %d %s%s\n", there ? "bad" : "missing", id, name.c_str(), needed ? " (not speech: always made)" : "");
            ++(there ? bad : missing);
            neededMissing += needed ? 1 : 0;
            continue;
        }
        // A stored member states its size twice; one that claims more than it stores reaches into the
        // next member's bytes, which is damage, not a cue.
        const auto& members = pack->GetMembers();
        const auto entry = std::find_if(members.begin(), members.end(),
                                        [&name](const qel::SZipFileEntry& m) { return m.simpleFileName == name; });
        const bool stretched = entry != members.end() && entry->method == 0 &&
                               entry->uncompressedSize != entry->compressedSize;
        std::vector<short> samples;
        qel::TrackParams params;
        if (stretched || !qel::QelDecodeFile(name.c_str(), samples, params) || samples.empty()) {
            printf("bad %d %s\n", id, name.c_str());
            ++bad;
            continue;
        }
        int loudest = 0;
        for (short v : samples)
            loudest = std::max(loudest, std::abs(static_cast<int>(v)));
        if (loudest > worstPeak) {
            worstPeak = loudest;
            worstCue = id;
        }
        ++present;
    }
    printf("%d present, %d missing, %d bad\n", present, missing, bad);
    if (worstCue >= 0)
        printf("worst peak %.2f dBFS: %s.ogg (cue %d)\n", 20.0 * std::log10(worstPeak / 32768.0), kcSFXFiles[worstCue],
               worstCue);
    return bad > 0 || present == 0 || neededMissing > 0 ? 1 : 0;
}

// The engine's own lines belong to the game's log; the tool reports in lines of its own.
void DropEngineLine(int, const char*) {}

} // namespace

int main(int argc, char** argv) {
    if (int status = ToolCli::Start("soundpak", kUsage, argc, argv); status >= 0)
        return status;
    qel::QelSetLogSink(DropEngineLine);
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "build")
        return ToolInput::RunGuarded("soundpak", [&] { return Build(argc, argv); });
    if (command == "list" && argc == 3) {
        const int status = ToolInput::RunGuarded("soundpak", [&] { return List(argv[2]); });
        qel::FileSystemInterface::DestroyInstance();
        return status;
    }
    if (command == "check" && argc >= 3) {
        std::string srcDir, dbDir;
        for (int i = 3; i < argc; ++i) {
            const std::string a = argv[i];
            if ((a == "--src" || a == "--db") && i + 1 < argc)
                (a == "--src" ? srcDir : dbDir) = argv[++i];
            else if (a == "--src" || a == "--db")
                return ToolCli::Refuse(ToolCli::MissingValue(a, "a folder"));
            else
                return ToolCli::Refuse(ToolCli::UnknownOption(a));
        }
        if (srcDir.empty() && !dbDir.empty())
            return ToolCli::Refuse("--db is given only with --src");
        std::vector<bool> mustBePresent;
        if (!srcDir.empty() && !AlwaysMade(srcDir, dbDir.empty() ? srcDir + "/../db" : dbDir, mustBePresent))
            return 1;
        const int status = ToolInput::RunGuarded("soundpak", [&] { return Check(argv[2], mustBePresent); });
        qel::FileSystemInterface::DestroyInstance();
        return status;
    }
    return ToolCli::RefuseCommand(argc, argv, {{"build", "OUT.pack SRC_DIR [--db DB_DIR] [--no-names] [--jobs N]"},
                                               {"list", "PACK"},
                                               {"check", "PACK [--src SRC_DIR [--db DB_DIR]]"}});
}
