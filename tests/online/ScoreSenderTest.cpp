// The score sender's text: the fields as formatted, read back by a decoder that reverses the
// scrambling tables, the percent-encoding, the bounds of its buffers, and that it opens no socket.
#include "online/ScoreSender.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

// Reverses ScoreSender's steps with its own tables: percent-decoding, the second table, the number
// permutation and the first substitution. Bytes the first step turned into ',' come back as ','.
std::string Decode(const std::string& scrambled) {
    std::string plain;
    for (size_t k = 0; k < scrambled.size(); ++k) {
        if (scrambled[k] == '%' && k + 2 < scrambled.size()) {
            plain += static_cast<char>(std::stoi(scrambled.substr(k + 1, 2), nullptr, 16));
            k += 2;
        } else {
            plain += scrambled[k];
        }
    }
    std::string text;
    for (char c : plain) {
        const char* at = std::strchr(ScoreSender::kSecond, c);
        if (!at || !c)
            return "<not in the second table>";
        const int number = static_cast<int>(at - ScoreSender::kSecond);
        const char symbol = ScoreSender::SymbolChar(ScoreSender::Permutation(number));
        const char* tables[3] = {ScoreSender::kUpper, ScoreSender::kLower, ScoreSender::kDigits};
        const char firsts[3] = {'A', 'a', '0'};
        char original = ',';
        for (int t = 0; t < 3; ++t)
            if (const char* in = std::strchr(tables[t], symbol); in && symbol != ',')
                original = static_cast<char>(firsts[t] + (in - tables[t]));
        text += original;
    }
    return text;
}

std::string Commas(std::string text) {
    for (char& c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)))
            c = ',';
    return text;
}

int OpenDescriptors() {
    int count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

} // namespace

TEST(ScoreSender, TheRequestDecodesToItsFieldsWithTheScoreScaledAndTheLanguageCode) {
    struct Case {
        const char* name;
        int score, language;
        const char* expected;
    } cases[] = {
        {"score 10 in English", 10, 0, "base/p/Ann/id/7/s/25/t/3/i/4/l/en/w/480/h/320"},
        {"7 rounds 17.5 down", 7, 1, "base/p/Ann/id/7/s/17/t/3/i/4/l/fr/w/480/h/320"},
        {"-3 rounds -7.5 down to -8", -3, 5, "base/p/Ann/id/7/s/-8/t/3/i/4/l/jp/w/480/h/320"},
        {"index 6 is English", 0, 6, "base/p/Ann/id/7/s/0/t/3/i/4/l/en/w/480/h/320"},
        {"an unknown index is English", 4, 42, "base/p/Ann/id/7/s/10/t/3/i/4/l/en/w/480/h/320"},
    };
    for (const Case& c : cases) {
        ScoreSender sender("http://127.0.0.1:9/score?");
        char out[4096];
        ASSERT_TRUE(sender.sendRequestURL(out, sizeof out, "base", "Ann", 7, c.score, 3, 4, c.language, 480, 320))
            << c.name;
        const std::string text = out;
        ASSERT_EQ(text.rfind("http://127.0.0.1:9/score?", 0), 0u) << c.name;
        const std::string scrambled = text.substr(std::strlen("http://127.0.0.1:9/score?"));
        EXPECT_EQ(scrambled.find('/'), std::string::npos) << c.name << ": " << scrambled;
        EXPECT_EQ(Decode(scrambled), Commas(c.expected)) << c.name;
    }
}

TEST(ScoreSender, EveryNumberHasOneSlotAndEverySymbolAValue) {
    ScoreSender sender;
    sender.buildNumMapping();
    bool seen[ScoreSender::kSymbols] = {};
    for (int slot = 0; slot < ScoreSender::kSymbols; ++slot) {
        const std::string text = sender.NumberText(slot);
        ASSERT_EQ(text.size(), 3u) << slot;
        const int n = std::stoi(text);
        ASSERT_GE(n, 0);
        ASSERT_LT(n, ScoreSender::kSymbols);
        EXPECT_FALSE(seen[n]) << n;
        seen[n] = true;
        EXPECT_EQ(ScoreSender::Permutation(n), slot);
    }
    for (int v = 0; v < ScoreSender::kSymbols; ++v)
        EXPECT_EQ(ScoreSender::SymbolValue(ScoreSender::SymbolChar(v)), v);
}

TEST(ScoreSender, URLEncodeEscapesTheListedCharactersAndKeepsTheRest) {
    struct Case {
        const char* in;
        const char* out;
    } cases[] = {
        {" #%&'+,./<>[\\]^{}~", "%20%23%25%26%27%2B%2C%2E%2F%3C%3E%5B%5C%5D%5E%7B%7D%7E"},
        {"Az09-_!*()@:;=?$\"|`", "Az09-_!*()@:;=?$\"|`"},
        {"", ""},
    };
    for (const Case& c : cases) {
        char out[128];
        ASSERT_TRUE(ScoreSender::URLEncode(out, sizeof out, c.in)) << c.in;
        EXPECT_STREQ(out, c.out);
    }
    // Too small for the escapes: empty, never cut in the middle of one.
    char small[6] = "xxxxx";
    EXPECT_FALSE(ScoreSender::URLEncode(small, sizeof small, "a b c"));
    EXPECT_STREQ(small, "");
}

TEST(ScoreSender, ATextThatDoesNotFitGivesAnEmptyResultAndNothingIsOpened) {
    const int before = OpenDescriptors();
    ScoreSender sender("http://127.0.0.1:9/");
    char out[4096] = "old";
    // 600 characters scramble to 1800, past the 1536-byte working buffer.
    const std::string player(600, 'p');
    EXPECT_FALSE(sender.sendRequestURL(out, sizeof out, "b", player.c_str(), 1, 1, 1, 1, 0, 1, 1));
    EXPECT_STREQ(out, "");
    // A text that fits but an output buffer that does not hold the address and the result.
    char tiny[24] = "old";
    EXPECT_FALSE(sender.sendRequestURL(tiny, sizeof tiny, "b", "p", 1, 1, 1, 1, 0, 1, 1));
    EXPECT_STREQ(tiny, "");
    // A player name too long for even the plain text.
    const std::string huge(2000, 'q');
    EXPECT_FALSE(sender.sendRequestURL(out, sizeof out, "b", huge.c_str(), 1, 1, 1, 1, 0, 1, 1));
    EXPECT_STREQ(out, "");
    EXPECT_TRUE(sender.sendRequestURL(out, sizeof out, "b", "p", 1, 1, 1, 1, 0, 1, 1));
    EXPECT_EQ(OpenDescriptors(), before) << "the score sender opened a descriptor";
}
