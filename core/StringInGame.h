// The game's text table: one language file loaded from the packs, its texts addressed by id.
// Used by every screen that shows text, the fonts and the game object's start-up.
#pragma once

// Languages 0-5 (en, br, fr, de, it, sp) hold 8-bit UTF-8 texts; 6 (cn), 15 and 16 hold 16-bit glyph
// strings (code 0 ends, 1 is a blank, k >= 2 is glyph k - 2 of the language's glyph font). Only
// languages 0 to 6 have files. Texts are used in place inside one buffer per language.
class StringInGame {
public:
    static constexpr int kTextCount = 2783;  // ids 0 to 2782
    static constexpr int kVersionTextId = 261;

    virtual ~StringInGame() { Free(); }

    // Replaces the loaded language with "text\iPhone_euro_<code>.lang" from the resource manager.
    // A missing or damaged file loads what it holds whole and logs the rest; ids without a text
    // read as "". Afterwards bytes 2, 4, 6 and 7 of text 261 carry the version (characters 0, 2, 4
    // of g_szVersion and g_c4thVersionNumber) when that text has at least 8 bytes.
    static void Load(int language);
    // The text of an id 0..2772 of the loaded language; "" (also readable as an empty 16-bit string)
    // for an id without a text. An id outside the table is a checked contract; Release reads "" then
    // too. Never a pointer outside the loaded buffer.
    static char* GetText(int id);
    // Frees the loaded language; every id then reads "".
    static void Free();
    // Texts loaded by the last Load.
    static int GetLoadedCount();

    // True when p is a game text (from the start of text 0 to the start of the last loaded text), the
    // start of one of the registered name buffers, or within the first 509 bytes of the registered
    // formatting buffer. The glyph fonts use it to tell 16-bit game strings from 8-bit ones.
    static bool IsGameString(const void* p);
    // Registers the 16-bit buffers outside the table that also hold game strings (the language
    // names and the formatting buffer of the global data block); nulls unregister.
    static void SetExtraGameStrings(const void* const* names, int nameCount, const void* formatBuffer);

    // The 8-bit and 16-bit parsers over a whole file of length bytes: fill texts (kTextCount slots)
    // and count with the texts found whole inside the file.
    static void Text_loadTextBlock(void* file, int length, char** texts, int& count);
    static void Text_loadTextBlockSpec(void* file, int length, char** texts, int& count);

    // Converts a UTF-8 string in place to single bytes (C2 x -> x, C3 x -> x + 0x40, C4 87 -> AA,
    // E2 80 B2 -> AB, other E2 80 dropped, other lead bytes dropped with the byte after them, never
    // past the terminator); returns the length in bytes before the conversion.
    static int MapSpecialChars(char* s);

    // 6, 15 and 16.
    static bool IsWideLanguage(int language) { return language == 6 || language == 15 || language == 16; }
    // "en", "br", "fr", "de", "it", "sp", "cn" for 0 to 6; null for languages with no file.
    static const char* GetLanguageCode(int language);
};
