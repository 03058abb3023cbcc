// The speech program's batches: a recording cut at its long breaks into one clip a text, and a batch
// holding a text with nothing to say spoken a text at a time instead.
#include "tools/soundpak/SoundSpeech.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A recording from a pattern: 'x' is 100 samples of sound, '.' 100 samples of quiet.
std::vector<float> Pattern(const std::string& pattern) {
    std::vector<float> out;
    for (char c : pattern)
        for (int i = 0; i < 100; ++i)
            out.push_back(c == 'x' ? 0.4f * std::sin(0.3f * static_cast<float>(i)) + 0.2f : 0.001f);
    return out;
}

} // namespace

TEST(SpeechBatch, ARecordingIsCutInTheMiddleOfEachLongQuiet) {
    struct Case {
        const char* pattern;
        std::vector<size_t> pieces; // each piece's length in samples
    } cases[] = {
        {"xx..x", {500}},                   // a short pause stays inside the text
        {"xx....x", {400, 300}},            // a long one cuts it in its middle
        {"..xx......xx....", {700, 700}},   // quiet around: the trailing quiet holds no piece of its own
        {"......", {}},                     // nothing said
        {"", {}},
    };
    for (const Case& c : cases) {
        std::vector<size_t> lengths;
        for (const std::vector<float>& piece : CutAtLongQuiet(Pattern(c.pattern), 400))
            lengths.push_back(piece.size());
        EXPECT_EQ(lengths, c.pieces) << c.pattern;
    }
}

// The real speech program: skipped where it is not installed (the pack then has no speech either).
TEST(SpeechBatch, EachTextOfABatchGetsItsOwnClipAsIfSpokenAlone) {
    TempDir dir("speech");
    std::vector<float> probe;
    if (!SpeakText("test", dir / "probe.wav", probe))
        GTEST_SKIP() << "the espeak-ng program cannot be run";
    const std::vector<std::string> texts = {"Karlsson plays it forward.", "What a goal!",
                                            "The 25th minute, and it's still level & tense.", "Offside."};
    std::vector<std::vector<float>> clips;
    EXPECT_EQ(SpeakTexts(texts, dir.path().string(), clips), 0u);
    ASSERT_EQ(clips.size(), texts.size());
    for (size_t i = 0; i < texts.size(); ++i) {
        std::vector<float> alone;
        ASSERT_TRUE(SpeakText(texts[i], dir / "alone.wav", alone)) << texts[i];
        // Same words, same voice: within a fifth of the length spoken alone (a break left in would add
        // three seconds).
        EXPECT_NEAR(static_cast<double>(clips[i].size()), static_cast<double>(alone.size()), 0.2 * alone.size())
            << texts[i];
    }

    // A text that says nothing cannot be told from a break: the batch is spoken a text at a time, so the
    // texts after it keep their own words.
    const std::vector<std::string> withBlank = {"Corner kick.", " ", "A free kick to the visitors, far out on the left."};
    EXPECT_EQ(SpeakTexts(withBlank, dir.path().string(), clips), 0u);
    ASSERT_EQ(clips.size(), 3u);
    auto loudest = [](const std::vector<float>& clip) {
        float peak = 0.0f;
        for (float v : clip)
            peak = std::max(peak, std::fabs(v));
        return peak;
    };
    EXPECT_LT(loudest(clips[1]), 0.01f);
    for (size_t i : {size_t{0}, size_t{2}}) {
        std::vector<float> alone;
        ASSERT_TRUE(SpeakText(withBlank[i], dir / "alone.wav", alone));
        EXPECT_NEAR(static_cast<double>(clips[i].size()), static_cast<double>(alone.size()), 0.2 * alone.size())
            << withBlank[i];
    }
}
