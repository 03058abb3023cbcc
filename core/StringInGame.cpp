// Loading, lookup and release of the text table, the version patch of text 261, and the UTF-8
// to single-byte conversion.
#include "core/StringInGame.h"
#include "core/Assert.h"

#include "core/LangFile.h"
#include "core/MemoryStream.h"
#include "core/PlatformServices.h"
#include "core/Version.h"

#include <cstdio>
#include <cstring>

// Holds the texts of one language at a time and hands them out by id. Load drops the old table,
// reads the whole language file into s_buffer, has LangFile::Parse fill s_texts and s_count, and
// last writes the version characters into one text. IsGameString tests a pointer against that
// table and the addresses given to SetExtraGameStrings. The state is static and has no lock, and
// texts have to be fetched again after a Load. MapSpecialChars uses none of it.
static char* s_texts[StringInGame::kTextCount] = {};
static int s_count = 0;
static char* s_buffer = nullptr;

static constexpr int kExtraNameCount = 4;
static const void* s_extraNames[kExtraNameCount] = {};
static const char* s_formatBuffer = nullptr;
static constexpr int kFormatSpan = 509;

// Read as 8-bit or as 16-bit, this is an empty string.
alignas(4) static char s_empty[4] = {};

static const char* const kLanguageCodes[] = {"en", "br", "fr", "de", "it", "sp", "cn"};

// The 7 is the length of kLanguageCodes and has to change with it.
const char* StringInGame::GetLanguageCode(int language) {
    return language >= 0 && language < 7 ? kLanguageCodes[language] : nullptr;
}

// Works before the first Load and when repeated, as delete[] accepts null.
void StringInGame::Free() {
    delete[] s_buffer;
    s_buffer = nullptr;
    s_count = 0;
    memset(s_texts, 0, sizeof(s_texts));
}

int StringInGame::GetLoadedCount() { return s_count; }

char* StringInGame::GetText(int id) {
    ELEVEN_ASSERT(id >= 0 && id < kTextCount, "text id outside the table");
    // Repeats the asserted range, so a bad id still gives the empty text if execution gets past
    // the assertion. s_empty is shared and writable: a caller that wrote to it would change every
    // missing text.
    if (id < 0 || id >= kTextCount || !s_texts[id])
        return s_empty;
    return s_texts[id];
}

static void Parse(void* file, int length, bool wide, char** texts, int& count) {
    const char* problem = nullptr;
    count = LangFile::Parse(static_cast<uint8_t*>(file), length, wide, texts, StringInGame::kTextCount, &problem);
    // A problem is only logged; whatever the parser put into texts and count stays in use.
    if (problem) {
        char text[160];
        snprintf(text, sizeof(text), "%s; %d texts loaded", problem, count);
        appDebugLog("StringInGame", text);
    }
}

void StringInGame::Text_loadTextBlock(void* file, int length, char** texts, int& count) {
    Parse(file, length, false, texts, count);
}

void StringInGame::Text_loadTextBlockSpec(void* file, int length, char** texts, int& count) {
    Parse(file, length, true, texts, count);
}

// Bytes before the terminator of a text, counted in its own width.
static int TextBytes(const char* text, bool wide) {
    if (!wide)
        return static_cast<int>(strlen(text));
    int n = 0;
    // A 16-bit character such as 0x0041 contains one zero byte, so only a zero pair at an even
    // offset ends the text.
    while (text[n] || text[n + 1])
        n += 2;
    return n;
}

void StringInGame::Load(int language) {
    // Freed first, so the early returns below leave an empty table and not the previous language.
    Free();
    const char* code = GetLanguageCode(language);
    if (!code) {
        char text[80];
        snprintf(text, sizeof(text), "language %d has no text file; no texts", language);
        appDebugLog("StringInGame", text);
        return;
    }
    char name[64];
    snprintf(name, sizeof(name), "text\\iPhone_euro_%s.lang", code);

    CMemoryStream* stream = new CMemoryStream(name);
    int length = stream->GetLength();
    if (length < 4) {
        delete stream;
        char text[120];
        snprintf(text, sizeof(text), "%s is missing or shorter than 4 bytes; no texts", name);
        appDebugLog("StringInGame", text);
        return;
    }
    s_buffer = new char[length];
    stream->Read(s_buffer, length);
    stream->Close();
    delete stream;

    bool wide = IsWideLanguage(language);
    if (wide)
        Text_loadTextBlockSpec(s_buffer, length, s_texts, s_count);
    else
        Text_loadTextBlock(s_buffer, length, s_texts, s_count);

    char* version = s_texts[kVersionTextId];
    appDebugLog("StringInGame::Load GetText ....", version ? version : "");
    // The highest byte written is 7, hence at least 8 bytes. Characters 0, 2 and 4 of g_szVersion
    // skip its separators: in a single-byte text, "a.b.c" with fourth character 'd' turns "v
    // 0.0.00" into "v a.b.cd".
    if (version && TextBytes(version, wide) >= 8) {
        version[2] = g_szVersion[0];
        version[4] = g_szVersion[2];
        version[6] = g_szVersion[4];
        version[7] = g_c4thVersionNumber;
    }
}

// Compares addresses, not contents, so a copy of a game text is not recognised.
bool StringInGame::IsGameString(const void* p) {
    const char* at = static_cast<const char*>(p);
    if (!at)
        return false;
    if (s_count > 0 && at >= s_texts[0] && at <= s_texts[s_count - 1])
        return true;
    for (const void* name : s_extraNames) {
        if (name && at == name)
            return true;
    }
    // The format buffer counts as a range, offsets 0 to 508, whereas an extra name has to match
    // exactly.
    return s_formatBuffer && at >= s_formatBuffer && at < s_formatBuffer + kFormatSpan;
}

// Keeps the addresses only. Each call replaces the whole set: slots without a name become null,
// and names after the fourth are ignored.
void StringInGame::SetExtraGameStrings(const void* const* names, int nameCount, const void* formatBuffer) {
    for (int i = 0; i < kExtraNameCount; ++i)
        s_extraNames[i] = names && i < nameCount ? names[i] : nullptr;
    s_formatBuffer = static_cast<const char*>(formatBuffer);
}

// Converts in place: each step reads at least one byte and writes at most one, so out never
// overtakes the reading position. C2 xx becomes xx, and C3 xx becomes xx + 0x40, as in C3 A9 to
// E9, which are the Latin-1 codes.
int StringInGame::MapSpecialChars(char* s) {
    auto* in = reinterpret_cast<uint8_t*>(s);
    int length = static_cast<int>(strlen(s));
    uint8_t* out = in;
    size_t i = 0;
    while (in[i]) {
        uint8_t c = in[i];
        uint8_t next = in[i + 1];
        if (c < 0x80) {
            *out++ = c;
            i += 1;
        } else if (c == 0xC2 && next) {
            *out++ = next;
            i += 2;
        } else if (c == 0xC3 && next) {
            *out++ = static_cast<uint8_t>(next + 0x40);
            i += 2;
        } else if (c == 0xC4 && next == 0x87) {
            *out++ = 0xAA;
            i += 2;
        } else if (c == 0xE2 && next == 0x80 && in[i + 2] == 0xB2) {
            *out++ = 0xAB;
            i += 3;
        } else if (c == 0xE2 && next == 0x80) {
            i += 2;
        } else {
            // A lone last byte advances by 1, otherwise i would jump over the terminator.
            i += next ? 2 : 1;
        }
    }
    *out = 0;
    // This is the length before conversion: C3 A9 returns 2 although one byte remains.
    return length;
}
