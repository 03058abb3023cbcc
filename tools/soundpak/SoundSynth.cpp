// The synthesisers of the soundpak tool: music from a style and tempo, effects from a wave and a
// pitch sweep, crowd beds that chain without a click, and chants from clap, drum and voice patterns.
#include "tools/soundpak/SoundSynth.h"

#include "core/QuotedName.h"
#include "tools/cli/ToolInput.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

namespace {

constexpr float kPi = 3.14159265358979f;

// A small deterministic generator: the same seed gives the same sound on every machine.
class CNoise {
public:
    // Unsigned arithmetic wraps on overflow, which is what the seeding relies on. A state of zero
    // would stay zero through each shift and xor in Next, so that one case starts from 1.
    explicit CNoise(unsigned seed) : m_state(seed * 2654435761u + 0x9E3779B9u) {
        if (m_state == 0)
            m_state = 1;
    }
    unsigned Next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // -1..1
    float White() { return static_cast<float>(Next() & 0xFFFFFF) / 8388608.0f - 1.0f; }
    // A number from 0 to n - 1. n must be above zero, since the remainder by zero is undefined;
    // Music checks that the scale is not empty before it calls this.
    int Below(int n) { return static_cast<int>(Next() % static_cast<unsigned>(n)); }

private:
    unsigned m_state;
};

// One-pole low-pass.
struct SLowPass {
    // The last output y is the filter's whole memory, so one instance must serve one continuous
    // stream. Until Set is called a is 0 and the output stays at 0. Set leaves y alone, which lets
    // Effect move the cutoff at each sample without a jump.
    float a = 0, y = 0;
    void Set(float cutoff) { a = 1.0f - std::exp(-2.0f * kPi * cutoff / kSynthRate); }
    float Run(float x) { return y += a * (x - y); }
};

int Samples(double seconds) { return static_cast<int>(seconds * kSynthRate); }

// Equal temperament with note 69 at 440 Hz; twelve steps double the frequency, so 57 gives 220 Hz
// and 81 gives 880 Hz.
float NoteHz(double midi) { return static_cast<float>(440.0 * std::pow(2.0, (midi - 69.0) / 12.0)); }

// Accepts the text only if strtod uses it to the last character and the result is finite: "120"
// passes, while "", "120x", "inf" and "nan" fail. out is written even when the answer is false.
bool ParseDouble(const std::string& text, double& out) {
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end && *end == '\0' && std::isfinite(out);
}

// A part that is not a number counts as 0, as does an empty part between two commas: "0,,4" gives
// 0, 0, 4. Empty text gives an empty list, which Chant and Music must refuse before they take a
// remainder by its size.
std::vector<int> ParseInts(const std::string& text) {
    std::vector<int> out;
    std::stringstream s(text);
    std::string part;
    while (std::getline(s, part, ','))
        out.push_back(std::atoi(part.c_str()));
    return out;
}

// Adds a short percussive hit at sample start.
void AddHit(std::vector<float>& out, int start, char kind, CNoise& noise, float gain) {
    // The hit is mixed into what out already holds and cut off at its end, so a late hit needs no
    // room of its own. start must not be negative.
    int length = Samples(kind == 'K' || kind == 'D' ? 0.25 : 0.12);
    SLowPass lp;
    lp.Set(kind == 'H' ? 6000.0f : 2500.0f);
    float phase = 0;
    for (int i = 0; i < length && start + i < static_cast<int>(out.size()); ++i) {
        const float t = static_cast<float>(i) / kSynthRate;
        float v = 0;
        switch (kind) {
        case 'K': // kick
        case 'D': // crowd drum
            // The pitch drops from 145 Hz at the start towards 55 Hz (about 59 Hz after 0.1 s).
            // Summing the phase sample by sample keeps the wave continuous while the frequency
            // changes.
            phase += 2 * kPi * (55.0f + 90.0f * std::exp(-t * 30.0f)) / kSynthRate;
            v = std::sin(phase) * std::exp(-t * 14.0f);
            break;
        case 'S': // snare
            v = (0.6f * lp.Run(noise.White()) + 0.3f * std::sin(2 * kPi * 190.0f * t)) * std::exp(-t * 22.0f);
            break;
        case 'C': { // many hands clapping
            const float n = noise.White() - lp.Run(noise.White());
            v = n * std::exp(-t * 35.0f) * 0.8f;
            break;
        }
        // Any letter without a case of its own lands here, so an unknown drum letter in a music
        // style still sounds as a hat.
        default: // hat
            v = (noise.White() - lp.Run(noise.White())) * std::exp(-t * 60.0f) * 0.4f;
            break;
        }
        out[static_cast<size_t>(start + i)] += v * gain;
    }
}

// A sung or played note of a few detuned saw voices through a low-pass, with a soft envelope.
void AddTone(std::vector<float>& out, int start, int length, float hz, int voices, float cutoff, float gain,
             CNoise& noise) {
    SLowPass lp1, lp2;
    lp1.Set(cutoff);
    lp2.Set(cutoff);
    std::vector<float> phase(static_cast<size_t>(voices)), detune(static_cast<size_t>(voices));
    // Each voice gets a random starting phase and a detune within about 1% either way, so the saws
    // do not line up into one hard buzz. This takes two draws a voice from the shared generator,
    // so changing the voice count also changes all the noise that follows.
    for (int v = 0; v < voices; ++v) {
        phase[static_cast<size_t>(v)] = static_cast<float>(noise.Below(1000)) / 1000.0f;
        detune[static_cast<size_t>(v)] = 1.0f + (static_cast<float>(noise.Below(1000)) / 1000.0f - 0.5f) * 0.02f;
    }
    // Short notes get shorter ramps: at most a quarter of the note for the attack and a third for
    // the release, so the two cannot overlap. If a ramp comes out as 0 samples its branch below is
    // not entered, and nothing is divided by zero.
    const int attack = std::min(length / 4, Samples(0.03)), release = std::min(length / 3, Samples(0.08));
    for (int i = 0; i < length && start + i < static_cast<int>(out.size()); ++i) {
        float s = 0;
        for (int v = 0; v < voices; ++v) {
            float& p = phase[static_cast<size_t>(v)];
            // The phase counts cycles, not radians, and is wrapped to 0..1; the saw is then 2p -
            // 1.
            p += hz * detune[static_cast<size_t>(v)] / kSynthRate;
            p -= std::floor(p);
            s += 2.0f * p - 1.0f;
        }
        float env = 1.0f;
        if (i < attack)
            env = static_cast<float>(i) / static_cast<float>(attack);
        else if (i > length - release)
            env = static_cast<float>(length - i) / static_cast<float>(release);
        // Dividing by the voice count keeps the loudness in the hands of gain, however many voices
        // sing. Two filters in a row cut the saw's upper harmonics more steeply than one would.
        out[static_cast<size_t>(start + i)] += lp2.Run(lp1.Run(s / static_cast<float>(voices))) * env * gain;
    }
}

// A crowd murmur bed: band-limited noise of many voices at a level that follows level(t).
template <typename Level>
std::vector<float> CrowdBed(int length, float brightness, CNoise& noise, Level level) {
    // level is called once a sample with t from 0 up to just under 1, as a share of the whole
    // length asked for, including any tail the caller means to cut off or blend away.
    std::vector<float> out(static_cast<size_t>(length));
    SLowPass body, air, slow;
    body.Set(700.0f * brightness);
    air.Set(2500.0f * brightness);
    slow.Set(3.0f);
    for (int i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(length);
        const float n = noise.White();
        // A 3 Hz low-pass leaves very little of white noise, so its input is raised eightfold to
        // make the slow rise and fall in loudness audible.
        const float swell = 1.0f + 0.25f * slow.Run(noise.White() * 8.0f);
        // The body is the low rumble; the air less the body is roughly the band between the two
        // cutoffs, added at a lower weight.
        out[static_cast<size_t>(i)] = (body.Run(n) * 1.6f + (air.Run(n) - body.y) * 0.5f) * level(t) * swell;
    }
    return out;
}

// Makes a clip whose end runs on into its start: the extra tail is blended into the head.
std::vector<float> MakeSeamless(std::vector<float> in, int length) {
    // in must hold at least length samples; what lies beyond is the tail to blend. With length
    // 1000 and 1250 samples, sample 0 becomes the old sample 1000, which naturally follows the
    // last one kept, 999. Sample 125 is half of each, and from 250 on the clip is unchanged.
    const int blend = static_cast<int>(in.size()) - length;
    for (int i = 0; i < blend; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(blend);
        in[static_cast<size_t>(i)] = in[static_cast<size_t>(i)] * w + in[static_cast<size_t>(length + i)] * (1 - w);
    }
    in.resize(static_cast<size_t>(length));
    return in;
}

} // namespace

// Scales up as well as down, so the loudest sample lands at peak. A silent or empty clip is left
// as it is, which avoids a division by zero.
void Normalize(std::vector<float>& out, float peak) {
    float most = 0;
    for (float v : out)
        most = std::max(most, std::fabs(v));
    if (most > 0)
        for (float& v : out)
            v *= peak / most;
}

namespace {

// Short fades at both ends so that a one-shot starts and stops at rest.
void FadeEnds(std::vector<float>& out, int samples) {
    // Held to half the clip so that the two fades do not overlap in a very short one; an empty
    // clip gives n = 0.
    const int n = std::min(samples, static_cast<int>(out.size()) / 2);
    for (int i = 0; i < n; ++i) {
        const float w = static_cast<float>(i) / static_cast<float>(n);
        out[static_cast<size_t>(i)] *= w;
        out[out.size() - 1 - static_cast<size_t>(i)] *= w;
    }
}

// The sweep is a ratio raised to a power, so both frequencies must be above zero. The wave's name
// is checked inside the sample loop, after out has been sized, so out is not empty when an unknown
// wave fails.
bool Effect(const std::vector<std::string>& r, CNoise& noise, std::vector<float>& out, std::string& error) {
    double from = 0, to = 0, seconds = 0;
    if (r.size() != 4 || !ParseDouble(r[1], from) || !ParseDouble(r[2], to) || !ParseDouble(r[3], seconds) ||
        from <= 0 || to <= 0 || seconds <= 0 || seconds > 30) {
        error = "fx needs: WAVE FREQ-FROM FREQ-TO SECONDS";
        return false;
    }
    const std::string& wave = r[0];
    const int length = Samples(seconds);
    out.assign(static_cast<size_t>(length), 0.0f);
    float phase = 0;
    SLowPass lp;
    for (int i = 0; i < length; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(length);
        const float secs = static_cast<float>(i) / kSynthRate;
        // Equal times cover equal musical intervals: from 400 to 1600 Hz, the halfway point is 800
        // Hz and not 1000.
        float hz = static_cast<float>(from * std::pow(to / from, t));
        float v = 0;
        if (wave == "thud") {
            phase += 2 * kPi * hz / kSynthRate;
            lp.Set(1200.0f);
            v = (std::sin(phase) + 0.3f * lp.Run(noise.White())) * std::exp(-secs * 25.0f);
        } else if (wave == "ring") {
            phase += 2 * kPi * hz / kSynthRate;
            // The partials at 2.76 and 5.4 times the pitch are not whole multiples, which gives a
            // metallic ring. They are taken from the running phase, so it must not be wrapped here
            // as the horn's is.
            v = (std::sin(phase) + 0.5f * std::sin(phase * 2.76f) + 0.25f * std::sin(phase * 5.4f)) *
                std::exp(-secs * 6.0f);
        } else if (wave == "noise") {
            // The sweep moves the filter's cutoff here, not a pitch.
            lp.Set(hz);
            v = lp.Run(noise.White()) * 2.0f * (1.0f - t);
        } else if (wave == "whistle") {
            hz *= 1.0f + 0.04f * std::sin(2 * kPi * 28.0f * secs); // the pea's trill
            phase += 2 * kPi * hz / kSynthRate;
            // A blast: quick rise, steady, and a short fall at the end.
            const float rise = std::min(1.0f, secs / 0.02f), fall = std::min(1.0f, (1.0f - t) * static_cast<float>(seconds) / 0.08f);
            // rise takes the first 20 ms and fall the last 80 ms.
            v = std::sin(phase) * (0.8f + 0.2f * noise.White()) * rise * fall;
        } else if (wave == "horn") {
            phase += hz / kSynthRate;
            phase -= std::floor(phase);
            lp.Set(1500.0f);
            v = lp.Run(2.0f * phase - 1.0f) * 2.0f;
        } else if (wave == "blip") {
            phase += 2 * kPi * hz / kSynthRate;
            v = (std::sin(phase) > 0 ? 0.5f : -0.5f) * (1.0f - t);
        } else if (wave == "arpeggio") {
            // Four equal notes replace the smooth sweep: from 400 to 800 Hz they are 400, 504, 635
            // and 800. Each starts at full volume and sinks to 0.4.
            const int step = std::min(3, static_cast<int>(t * 4));
            hz = static_cast<float>(from * std::pow(to / from, step / 3.0));
            phase += 2 * kPi * hz / kSynthRate;
            v = std::sin(phase) * (1.0f - 0.6f * (t * 4 - static_cast<float>(step)));
        } else {
            error = "unknown fx wave " + wave;
            return false;
        }
        out[static_cast<size_t>(i)] = v;
    }
    Normalize(out, 0.8f);
    FadeEnds(out, Samples(0.004));
    return true;
}

bool Crowd(const std::vector<std::string>& r, CNoise& noise, std::vector<float>& out, std::string& error) {
    double seconds = 0;
    if (r.size() != 2 || !ParseDouble(r[1], seconds) || seconds <= 0.6 || seconds > 60) {
        error = "crowd needs: MOOD SECONDS (over 0.6)";
        return false;
    }
    const std::string& mood = r[0];
    const int length = Samples(seconds);
    constexpr float kBusy = 0.55f, kCalm = 0.25f;
    if (IsCrowdLoopRecipe(r)) {
        // The four beds chain into each other: each begins at the level the one before it ends with.
        // The steady loops also run on into themselves (played with the loop flag), and every bed
        // starts and ends with a few milliseconds at rest, so that no join steps.
        const int tail = Samples(0.25);
        // The levels at the bed's start and end. The recipe "busy" matches none of the cases below
        // and keeps both at kBusy.
        float a = kBusy, b = kBusy;
        if (mood == "calm")
            a = b = kCalm;
        else if (mood == "busy-to-calm")
            b = kCalm;
        else if (mood == "calm-to-busy")
            a = kCalm;
        const float bright = mood == "calm" ? 0.8f : 1.0f;
        // The share of the generated bed that is kept. Dividing t by it makes u reach 1 at the
        // kept end and hold there through the tail; otherwise a changing bed would be cut before
        // it reached level b.
        const float span = static_cast<float>(length) / static_cast<float>(length + tail);
        std::vector<float> bed = CrowdBed(length + tail, bright, noise, [&](float t) {
            const float u = std::min(1.0f, t / span);
            // A half cosine from a to b, flat at both ends: from busy to calm it passes 0.40
            // halfway and settles at 0.25.
            return a + (b - a) * (0.5f - 0.5f * std::cos(kPi * u));
        });
        if (a == b) {
            // Only a steady bed can be blended into its own start. In a changing one the blend
            // would put the end's level at the beginning, so its tail is simply dropped.
            out = MakeSeamless(std::move(bed), length);
        } else {
            bed.resize(static_cast<size_t>(length));
            out = std::move(bed);
        }
        // Clamped and not normalised: scaling each bed to its own peak would shift its level, and
        // the joins between beds would no longer match.
        for (float& v : out)
            v = std::clamp(v, -0.95f, 0.95f);
        FadeEnds(out, Samples(0.005));
        return true;
    }
    float peak = 0.8f, bright = 1.0f;
    float tone = 0;
    if (mood == "boo" || mood == "groan") {
        bright = 0.5f;
        tone = mood == "boo" ? 130.0f : 0.0f;
    } else if (mood == "cheer" || mood == "excited" || mood == "roar") {
        bright = mood == "roar" ? 1.4f : 1.2f;
    } else {
        error = "unknown crowd mood " + mood;
        return false;
    }
    // Starts at half strength, swells over the first sixth of the clip and sinks back to half at
    // the end. Only this shape counts, as Normalize sets the final loudness.
    out = CrowdBed(length, bright, noise, [&](float t) {
        const float rise = std::min(1.0f, t * 6.0f);
        return kBusy * (0.5f + 1.2f * rise * (1.0f - t * t));
    });
    if (tone > 0)
        AddTone(out, 0, length, tone, 12, 600.0f, 0.35f, noise);
    Normalize(out, peak);
    FadeEnds(out, Samples(0.05));
    return true;
}

// A chant: a pattern of steps (C clap, D drum, S a sung note of the melody, - rest) over a crowd bed.
bool Chant(const std::vector<std::string>& r, const SSynthStyles& styles, unsigned seed, CNoise& noise,
           std::vector<float>& out, std::string& error) {
    if (r.size() != 1) {
        error = "chant needs: PATTERN";
        return false;
    }
    std::string name = r[0];
    if (name == "club") {
        // A club's chant: one of the patterns, chosen by the cue.
        std::vector<std::string> names;
        // Only patterns with the value "yes" under the key club take part.
        for (const auto& [key, style] : styles.chants)
            if (style.Get("club", "no") == "yes")
                names.push_back(key);
        if (names.empty()) {
            error = "no chant pattern marked \"club yes\"";
            return false;
        }
        // With three patterns, seed 7 takes index 1. Adding or removing a club pattern therefore
        // changes the choice for many seeds.
        name = names[seed % names.size()];
    }
    const auto it = styles.chants.find(name);
    if (it == styles.chants.end()) {
        error = "unknown chant pattern " + name;
        return false;
    }
    const SSynthStyle& style = it->second;
    double tempo = 0;
    if (!ParseDouble(style.Get("tempo", "120"), tempo) || tempo < 40 || tempo > 240) {
        error = "chant " + name + ": tempo out of 40-240";
        return false;
    }
    const std::string steps = style.Get("steps", "");
    std::vector<int> melody = ParseInts(style.Get("melody", "0,2,4,2"));
    // The seed also moves the key, from note 55 to 59, so cues that share a pattern can differ in
    // pitch.
    const int root = 55 + static_cast<int>(seed % 5);
    const int repeats = std::max(1, std::atoi(style.Get("repeats", "2").c_str()));
    if (steps.empty() || melody.empty()) {
        error = "chant " + name + ": needs steps and a melody";
        return false;
    }
    // A step is half a beat: 0.25 s at tempo 120. Eight steps played twice then last 4 s, plus 0.4
    // s for the last sounds to die away.
    const int step = Samples(60.0 / tempo / 2.0);
    const int length = step * static_cast<int>(steps.size()) * repeats + Samples(0.4);
    out = CrowdBed(length, 1.0f, noise, [](float) { return 0.08f; });
    // Counted across repeats and not reset, so a pattern with three sung notes and a melody of
    // four starts its second round on the melody's fourth note.
    size_t note = 0;
    for (int rep = 0; rep < repeats; ++rep)
        for (size_t i = 0; i < steps.size(); ++i) {
            const int at = (rep * static_cast<int>(steps.size()) + static_cast<int>(i)) * step;
            const char c = steps[i];
            if (c == 'C' || c == 'D') {
                AddHit(out, at, c, noise, 0.9f);
            } else if (c == 'S') {
                // Each '=' right after an S holds the note one step longer: "S==-" is one note of
                // three steps. The loop then visits the '=' steps themselves, which match no
                // branch and add nothing. A note cannot be held into the next repeat.
                int held = 1;
                while (i + static_cast<size_t>(held) < steps.size() && steps[i + static_cast<size_t>(held)] == '=')
                    ++held;
                AddTone(out, at, step * held, NoteHz(root + melody[note++ % melody.size()]), 16, 1100.0f, 1.2f, noise);
            }
        }
    Normalize(out, 0.8f);
    FadeEnds(out, Samples(0.1));
    return true;
}

// Chords, bass, drums and tune all draw from one generator in the order they are mixed. A change
// to the tempo, the drums or a voice count therefore also changes which tune notes come out.
bool Music(const std::vector<std::string>& r, const SSynthStyles& styles, CNoise& noise, std::vector<float>& out,
           std::string& error) {
    double tempo = 0;
    if (r.size() != 2 || !ParseDouble(r[1], tempo) || tempo < 40 || tempo > 240) {
        error = "music needs: STYLE TEMPO (40-240)";
        return false;
    }
    const auto it = styles.music.find(r[0]);
    if (it == styles.music.end()) {
        error = "unknown music style " + r[0];
        return false;
    }
    const SSynthStyle& style = it->second;
    const int root = std::atoi(style.Get("root", "48").c_str());
    const std::vector<int> chords = ParseInts(style.Get("chords", "0,5,7,5"));
    const std::vector<int> scale = ParseInts(style.Get("scale", "0,2,4,7,9"));
    const std::string drums = style.Get("drums", "K-H-S-H-");
    const std::string bass = style.Get("bass", "x-x-x-x-");
    const bool minor = style.Get("mode", "major") == "minor";
    // Text that is not a number reads as 0 and is raised to two bars here.
    const int bars = std::max(2, std::atoi(style.Get("bars", "8").c_str()));
    if (chords.empty() || scale.empty() || drums.empty() || bass.empty()) {
        error = "music style " + r[0] + " is incomplete";
        return false;
    }
    // Eight eighths make a bar, so at tempo 120 an eighth lasts 0.25 s, a bar 2 s and the default
    // eight bars 16 s.
    const int eighth = Samples(60.0 / tempo / 2.0);
    const int bar = eighth * 8;
    const int length = bar * bars;
    // The half second beyond length is the tail that MakeSeamless needs at the end; hits near the
    // last bar's end may ring into it.
    out.assign(static_cast<size_t>(length) + static_cast<size_t>(Samples(0.5)), 0.0f);
    for (int b = 0; b < bars; ++b) {
        // Chords are semitone offsets from the root, one a bar, starting over when the list runs
        // out: four chords are played twice in eight bars. With root 48 and offset 0 the triad
        // starts at note 60, the bass plays 36 and the tune starts from 72.
        const int chord = root + chords[static_cast<size_t>(b) % chords.size()];
        const int third = minor ? 3 : 4;
        for (int n : {0, third, 7})
            AddTone(out, b * bar, bar, NoteHz(chord + n + 12), 3, 1400.0f, 0.18f, noise);
        for (int e = 0; e < 8; ++e) {
            const int at = b * bar + e * eighth;
            // Both patterns restart with the bar. One shorter than eight steps repeats within it,
            // and steps past the eighth are not played.
            const char d = drums[static_cast<size_t>(e) % drums.size()];
            if (d != '-')
                AddHit(out, at, d, noise, 0.5f);
            if (bass[static_cast<size_t>(e) % bass.size()] == 'x')
                AddTone(out, at, eighth, NoteHz(chord - 12), 1, 500.0f, 0.5f, noise);
            // The first eighth of a bar has a tune note without fail, the others two times in
            // three. The draw comes first in the condition so that it is made on the first eighth
            // too; swapping the operands would change the tune.
            if (noise.Below(3) != 0 || e == 0) {
                const int deg = scale[static_cast<size_t>(noise.Below(static_cast<int>(scale.size())))];
                AddTone(out, at, eighth, NoteHz(chord + 24 + deg), 2, 2600.0f, 0.22f, noise);
            }
        }
    }
    // The tail past the last bar rings into the first: the tune loops without a step.
    out = MakeSeamless(std::move(out), length);
    // No FadeEnds here, since a fade at both ends would be heard as a dip each time the tune
    // loops.
    Normalize(out, 0.85f);
    return true;
}

} // namespace

std::string SSynthStyle::Get(const std::string& key, const std::string& fallback) const {
    const auto it = values.find(key);
    return it == values.end() ? fallback : it->second;
}

bool LoadSynthStyles(const std::string& path, SSynthStyles& out, std::string& error) {
    std::string text;
    if (!ToolInput::ReadBoundedText(path, 1 << 20, "a music description", text, error))
        return false;
    std::istringstream file(text);
    // Cleared only once the file has been read. A faulty line later on returns false with the
    // styles before it still in out.
    out = SSynthStyles{};
    std::string line;
    int number = 0;
    while (std::getline(file, line)) {
        ++number;
        // A '#' cuts the line wherever it stands, even inside a value.
        const size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.resize(hash);
        std::stringstream words(line);
        std::string kind, name;
        if (!(words >> kind))
            continue;
        if ((kind != "music" && kind != "chant") || !(words >> name)) {
            error = QuotedName(path) + ":" + std::to_string(number) + ": expected: music|chant NAME key value ...";
            return false;
        }
        SSynthStyle style;
        std::string key, value;
        // Keys and values are single words, which is why lists are written with commas and no
        // spaces. A key given twice keeps its last value, and a name given twice replaces the
        // earlier style as a whole. A name with no pairs is accepted and leaves everything to the
        // fallbacks in Music and Chant.
        while (words >> key) {
            if (!(words >> value)) {
                error = QuotedName(path) + ":" + std::to_string(number) + ": key " + key + " has no value";
                return false;
            }
            style.values[key] = value;
        }
        (kind == "music" ? out.music : out.chants)[name] = style;
    }
    return true;
}

// Looks only at the mood; Crowd checks the word count itself. A mood added here also needs its
// levels set in Crowd, which would otherwise play it as busy.
bool IsCrowdLoopRecipe(const std::vector<std::string>& recipe) {
    return !recipe.empty() && (recipe[0] == "busy" || recipe[0] == "calm" || recipe[0] == "busy-to-calm" ||
                               recipe[0] == "calm-to-busy");
}

bool SynthesizeCue(const std::string& kind, const std::vector<std::string>& recipe, const SSynthStyles& styles,
                   unsigned seed, std::vector<float>& out, std::string& error) {
    // A fresh generator for each call, so a cue depends on its own arguments and not on the cues
    // made before it.
    CNoise noise(seed);
    out.clear();
    if (kind == "fx")
        return Effect(recipe, noise, out, error);
    if (kind == "crowd")
        return Crowd(recipe, noise, out, error);
    if (kind == "chant")
        return Chant(recipe, styles, seed, noise, out, error);
    if (kind == "music")
        return Music(recipe, styles, noise, out, error);
    // Speech and the empty kind end here too, so a caller has to deal with them before calling.
    error = "no synthesiser for kind " + kind;
    return false;
}

// Pitch and length change together, as with a tape played faster: a rate of 1.06 is about a
// semitone up and 0.94 about one down. An unknown variant name gives back the speech unchanged.
std::vector<float> VoiceVariant(const std::vector<float>& speech, const std::string& variant) {
    double rate = 1.0;
    float gain = 1.0f;
    if (variant == "high_up" || variant == "high_up_cut")
        rate = 1.06;
    else if (variant == "scream_down" || variant == "scream_up")
        rate = variant == "scream_up" ? 1.12 : 1.04, gain = 1.3f;
    else if (variant == "low_flat")
        rate = 0.94;
    // An exact comparison is sound here because both values are only ever set from constants.
    if (rate == 1.0 && gain == 1.0f)
        return speech;
    std::vector<float> out;
    const double length = static_cast<double>(speech.size()) / rate;
    if (variant == "high_up_cut")
        out.reserve(static_cast<size_t>(length * 0.8));
    // For 1060 samples at rate 1.06 the whole clip comes to about 1000, and the cut variant stops
    // at about 800, losing its last fifth.
    const size_t count = static_cast<size_t>(variant == "high_up_cut" ? length * 0.8 : length);
    for (size_t i = 0; i + 1 < count; ++i) {
        const double at = static_cast<double>(i) * rate;
        const size_t k = static_cast<size_t>(at);
        // The interpolation below reads sample k + 1, so the loop stops before that would run past
        // the end.
        if (k + 1 >= speech.size())
            break;
        const float f = static_cast<float>(at - static_cast<double>(k));
        // The clamp matters for the scream variants, whose gain of 1.3 can push a loud sample past
        // full scale.
        out.push_back(std::clamp((speech[k] * (1 - f) + speech[k + 1] * f) * gain, -1.0f, 1.0f));
    }
    // Brings the end to rest, above all in the cut variant, which may stop in the middle of a
    // word.
    FadeEnds(out, Samples(0.01));
    return out;
}
