// Construction and accessors of the global data block.
#include "app/Global.h"

#include "app/Game.h"
#include "app/Profile.h"
#include "core/StringInGame.h"
#include "engine/font/Font.h"
#include "engine/math/FMath.h"

#include <cstdio>

// Holds the process-wide block and writes 16-bit glyph strings into its buffer. The constructor
// does not publish the object: SetGlobal does, and until then GameApp and GetProfile return null.
// Both public format calls go through FormatGlyphs and differ in where it starts and whether %m
// takes a string. They share one buffer, so a fresh format replaces the previous text and an
// append must follow the text it extends.
static CGlobal* g_pGlobal = nullptr;

// The community portal's base address; the online settings may point elsewhere.
static const char kPortalBase[] = "http://portal.eleven.invalid";

CGlobal::CGlobal(CGame* game)
    : m_pGame(game), m_pProfile(new CProfile), m_pFMath(new CFMath), m_keyFrameInfo(new PlayerKeyFrameTable()) {
    snprintf(m_portalBase, sizeof(m_portalBase), "%s", kPortalBase);
    const void* names[] = {m_languageNames[0], m_languageNames[1], m_languageNames[2]};
    StringInGame::SetExtraGameStrings(names, 3, m_glyphString);
}

CGlobal::~CGlobal() {
    // StringInGame was given the addresses of this object's buffers, so they are withdrawn before
    // the memory goes.
    StringInGame::SetExtraGameStrings(nullptr, 0, nullptr);
    delete m_keyFrameInfo;
    delete m_pFMath;
    delete m_pProfile;
}

CGlobal* GetGlobal() { return g_pGlobal; }
void SetGlobal(CGlobal* global) { g_pGlobal = global; }
CGame* GameApp() { return g_pGlobal ? g_pGlobal->m_pGame : nullptr; }
CProfile* GetProfile() { return g_pGlobal ? g_pGlobal->m_pProfile : nullptr; }

void CGlobal::FormatGlyphs(int start, bool allowStrings, const char* fmt, va_list args) {
    constexpr int kLast = kGlyphStringLength - 1;
    int out = start;
    // Ending the string before the font check makes a fresh format empty when there is no glyph
    // font, while an append leaves the earlier text as it was.
    m_glyphString[out] = 0;
    CGame* game = m_pGame;
    CGLFont* font = CFont::GlyphFontOf(game ? game->m_languageIndex : CFont::GetLanguage());
    if (!font || !fmt)
        return;
    const uint8_t* map = font->GetByteMap();
    auto put = [&](int code) {
        // Codes past index 510 are dropped, which keeps the last element for the terminator.
        if (out < kLast)
            m_glyphString[out++] = static_cast<uint16_t>(code);
    };
    // Map values are shifted by 2 because 0 ends the string and 1 is the blank: a map value of 10
    // is stored as 12.
    auto putChar = [&](unsigned char c) { put(c == ' ' ? 1 : map[c] + 2); };
    int conversions = 0;
    for (const char* p = fmt; *p; ++p)
        conversions += *p == '%';
    const char* p = fmt;
    for (int i = 0; i < conversions; ++i) {
        while (*p && *p != '%')
            putChar(static_cast<unsigned char>(*p++));
        // Every '%' was counted, yet "%%" is consumed as one conversion, so the format can end
        // before the count does.
        if (!*p)
            break;
        char letter = p[1];
        if (letter == 'm' && allowStrings) {
            const char* text = va_arg(args, const char*);
            for (; text && *text; ++text)
                putChar(static_cast<unsigned char>(*text));
        } else {
            // An int is taken whatever the letter, which keeps later arguments in step; %m without
            // allowStrings also lands here and writes nothing.
            int value = va_arg(args, int);
            if (letter == 'd') {
                char digits[16];
                snprintf(digits, sizeof digits, "%d", value);
                for (const char* d = digits; *d; ++d)
                    putChar(static_cast<unsigned char>(*d));
            } else if (letter == 's') {
                const auto* text = reinterpret_cast<const uint16_t*>(StringInGame::GetText(value));
                // These are already 16-bit glyph codes, so they are copied without the byte map or
                // the shift.
                for (; text && *text; ++text)
                    put(*text);
            } else if (letter == 'c') {
                putChar(static_cast<unsigned char>(value));
            }
        }
        // A '%' that ends the format has no letter; stepping by 1 stops on the terminator instead
        // of passing it.
        p += letter ? 2 : 1;
    }
    m_glyphString[out] = 0;
}

void CGlobal::FormatMultiLanguageStr(const char* fmt, ...) {
    va_list args;
    va_start(args, fmt);
    FormatGlyphs(0, false, fmt, args);
    va_end(args);
}

void CGlobal::CatFormatMultiLanguageStr(const char* fmt, ...) {
    int end = 0;
    while (end < 254 && m_glyphString[end])
        ++end;
    va_list args;
    va_start(args, fmt);
    FormatGlyphs(end, true, fmt, args);
    va_end(args);
}

void CGlobal::InitMUILanguageStr() {
    if (m_pGame)
        m_pGame->m_languageIndex = 6;
    StringInGame::Load(6);
    for (int i = 0; i < 3; ++i) {
        const auto* text = reinterpret_cast<const uint16_t*>(StringInGame::GetText(246 + i));
        int n = 0;
        // Stopping at 19 leaves the twentieth element for the terminator, so a 25-code name keeps
        // its first 19.
        for (; text && text[n] && n < 19; ++n)
            m_languageNames[i][n] = text[n];
        m_languageNames[i][n] = 0;
    }
}
