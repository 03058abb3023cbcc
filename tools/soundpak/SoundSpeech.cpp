// Spoken clips from the espeak-ng program, one text a run or a batch of texts a run cut at long breaks.
// A run of the program costs far more than the speech of one line, so the pack speaks in batches.
#include "tools/soundpak/SoundSpeech.h"

#include "tools/cli/ToolInput.h"
#include "tools/soundpak/SoundPack.h"
#include "tools/soundpak/SoundSynth.h"

#include <cassert>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace {

constexpr float kQuiet = 0.01f;
// The break after each text of a batch, and the shortest quiet the batch is cut at: a pause inside a
// text (a comma, a full stop) lasts well under a second.
constexpr int kBreakMs = 3000;
constexpr int kCutMs = 2000;

// Runs espeak-ng with the arguments after the program's name; its standard output is dropped.
bool RunSpeech(std::vector<std::string> args) {
    args.insert(args.begin(), "espeak-ng");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, "espeak-ng", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return false;
    int status = 0;
    while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Reads and removes the program's WAV file (a batch's recording is some ten megabytes).
bool TakeWav(const std::string& wavPath, std::vector<float>& samples, int& rate) {
    constexpr size_t kLongestRecording = size_t{256} << 20;
    std::string bytes, error;
    const bool ok = ToolInput::ReadBounded(wavPath, kLongestRecording, bytes, error) && ReadWav(bytes, samples, rate) &&
                    !samples.empty();
    std::remove(wavPath.c_str());
    return ok;
}

// Drops the quiet lead-in and tail the speech program leaves around its words, keeping 20 ms of each,
// so that a commentary sequence's own gap is the pause heard between its clips.
void TrimSilence(std::vector<float>& samples) {
    constexpr size_t kMargin = kSynthRate / 50;
    size_t first = 0, last = samples.size();
    while (first < last && std::fabs(samples[first]) < kQuiet)
        ++first;
    while (last > first && std::fabs(samples[last - 1]) < kQuiet)
        --last;
    first = first > kMargin ? first - kMargin : 0;
    last = std::min(samples.size(), last + kMargin);
    samples = std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(first),
                                 samples.begin() + static_cast<std::ptrdiff_t>(last));
}

void FinishClip(std::vector<float>& samples, int rate) {
    samples = Resample(samples, rate, kSynthRate);
    TrimSilence(samples);
}

// The text as SSML character data.
std::string EscapeMarkup(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&apos;"; break;
        default: out += c;
        }
    }
    return out;
}

} // namespace

bool SpeakText(const std::string& words, const std::string& wavPath, std::vector<float>& samples) {
    int rate = 0;
    if (!RunSpeech({"-v", "en", "-s", "165", "-w", wavPath, "--", words}) || !TakeWav(wavPath, samples, rate))
        return false;
    FinishClip(samples, rate);
    return !samples.empty();
}

std::vector<std::vector<float>> CutAtLongQuiet(const std::vector<float>& samples, size_t minQuiet) {
    assert(minQuiet > 0);
    std::vector<std::vector<float>> pieces;
    size_t pieceStart = 0, quietStart = 0;
    bool sound = false; // whether the piece from pieceStart has any sound yet
    auto close = [&](size_t end) {
        if (sound)
            pieces.emplace_back(samples.begin() + static_cast<std::ptrdiff_t>(pieceStart),
                                samples.begin() + static_cast<std::ptrdiff_t>(end));
        sound = false;
    };
    for (size_t i = 0; i <= samples.size(); ++i) {
        const bool quiet = i < samples.size() && std::fabs(samples[i]) < kQuiet;
        if (quiet)
            continue;
        // A run of quiet ends at i (or the recording does): a long one is cut in its middle, so that
        // each piece keeps some of the quiet around its sound.
        if (i - quietStart >= minQuiet) {
            const size_t middle = quietStart + (i - quietStart) / 2;
            close(middle);
            pieceStart = middle;
        }
        if (i < samples.size())
            sound = true;
        quietStart = i + 1;
    }
    close(samples.size());
    return pieces;
}

size_t SpeakTexts(const std::vector<std::string>& texts, const std::string& dir, std::vector<std::vector<float>>& clips) {
    clips.assign(texts.size(), {});
    if (texts.empty())
        return 0;
    const std::string base = dir + "/batch";
    std::string markup = "<speak>";
    for (const std::string& t : texts)
        markup += EscapeMarkup(t) + "<break time=\"" + std::to_string(kBreakMs) + "ms\"/>";
    markup += "</speak>\n";
    std::vector<float> recording;
    int rate = 0;
    {
        std::ofstream out(base + ".ssml", std::ios::binary | std::ios::trunc);
        out << markup;
    }
    const bool spoken = RunSpeech({"-v", "en", "-s", "165", "-m", "-w", base + ".wav", "-f", base + ".ssml"}) &&
                        TakeWav(base + ".wav", recording, rate);
    std::remove((base + ".ssml").c_str());
    std::remove((base + ".wav").c_str());
    if (spoken) {
        std::vector<std::vector<float>> pieces = CutAtLongQuiet(recording, static_cast<size_t>(rate) * kCutMs / 1000);
        if (pieces.size() == texts.size()) {
            size_t silent = 0;
            for (size_t i = 0; i < texts.size(); ++i) {
                clips[i] = std::move(pieces[i]);
                FinishClip(clips[i], rate);
                silent += clips[i].empty() ? 1 : 0;
            }
            return silent;
        }
    }
    // One text a run: slower, but a text that says nothing costs only its own clip.
    size_t silent = 0;
    for (size_t i = 0; i < texts.size(); ++i)
        if (!SpeakText(texts[i], base + ".wav", clips[i])) {
            clips[i].clear();
            ++silent;
        }
    return silent;
}
