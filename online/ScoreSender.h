// The score sender: turns a match score into the score server's scrambled request text. It builds the
// text only and never sends it; nothing in the game makes one yet. Tests decode it with the tables.
#pragma once

#include <cstddef>

// Layout of the text before scrambling (fields joined by '/'):
//   BASE "/p/" PLAYER "/id/" ID "/s/" SCORE*10/4 "/t/" T "/i/" I "/l/" LANGUAGE "/w/" W "/h/" H
// SCORE*10/4 is rounded towards minus infinity; LANGUAGE is the two-letter code of the language index.
// Scrambling, in order:
//   1. every upper-case letter, lower-case letter and digit goes through kUpper, kLower or kDigits
//      (A-Z, a-z and 0-9 in order); any other byte becomes ',' (44);
//   2. each character becomes the three digits of the number n with kPermutation[n] equal to its
//      symbol's value (A-Z 0-25, a-z 26-51, 0-9 52-61, ',' 62);
//   3. each group of three digits, read as a number 0-62, becomes kSecond[number];
//   4. the result is percent-encoded (URLEncode).
class ScoreSender {
public:
    static constexpr int kSymbols = 63;
    static constexpr size_t kTextSize = 1536;
    static constexpr const char* kUpper = "QWERTYUIOPASDFGHJKLZXCVBNM";
    static constexpr const char* kLower = "mnbvcxzlkjhgfdsapoiuytrewq";
    static constexpr const char* kDigits = "7294051836";
    static constexpr const char* kSecond = "kT3xQ9mB.fR2vW7aLp~Zc5NhY0sJd8UgE1oK4iX6tMbF_yHrPzVeSnjAlCwDqu-";
    // The slot of number n in the number table: (29 n + 11) mod 63, a permutation of 0-62.
    static constexpr int Permutation(int n) { return (29 * n + 11) % kSymbols; }

    explicit ScoreSender(const char* serverAddress = "");
    virtual ~ScoreSender() = default;

    // Writes the server address and the scrambled request into out (outSize bytes, NUL-ended);
    // false with out empty when the text or the result does not fit. Sends nothing.
    bool sendRequestURL(char* out, size_t outSize, const char* base, const char* player, int id, int score, int t,
                        int i, int language, int w, int h);
    // Scrambles text (NUL-ended, within kTextSize bytes) in place; false with text empty when the
    // scrambled form would not fit.
    bool encode(char* text, size_t size);
    void buildNumMapping();
    void encodeAlphabet(char* text) const;
    // Each character to its three digits; false when three times the text does not fit size.
    bool encodeNumeric(char* text, size_t size) const;
    // Groups of three digits to the second table's characters, then percent-encoded; false when the
    // encoded text does not fit size.
    bool encodeSecondAlphabet(char* text, size_t size) const;
    // Copies in into out escaping space # % & ' + , . / < > [ \ ] ^ { } ~ as %XX; false with out empty
    // when it does not fit outSize.
    static bool URLEncode(char* out, size_t outSize, const char* in);
    // The two-letter code of a language index: en fr de it sp jp en for 0-6, en for any other.
    static const char* LanguageCode(int language);
    // A character's symbol value (0-62) after the first step; -1 for one outside the alphabet.
    static int SymbolValue(char c);
    static char SymbolChar(int value);

    const char* NumberText(int slot) const { return slot >= 0 && slot < kSymbols ? m_numMapping[slot] : ""; }

private:
    // Nothing is ever sent.
    void RealSendURL(const char*) {}

    const char* m_server;
    int m_unused = 0;
    char m_numMapping[kSymbols][4] = {};
};
