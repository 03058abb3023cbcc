// The process-wide data block beside the game object: the 16-bit name and formatting buffers, the profiler,
// the key-frame table and scratch buffers. Reached through GetGlobal(); the game through GameApp().
#pragma once

#include "engine/math/Vector.h"
#include "match/KeyFrameInfo.h"

#include <cstdarg>
#include <cstdint>

class CFMath;
class CGame;
class CProfile;

class CGlobal {
public:
    static constexpr int kKeyFrameInfoSize = 9688;
    static_assert(sizeof(PlayerKeyFrameTable) == kKeyFrameInfoSize, "346 key-frame records of 28 bytes");
    static constexpr int kGlyphStringLength = 512;

    explicit CGlobal(CGame* game);
    ~CGlobal();
    CGlobal(const CGlobal&) = delete;
    CGlobal& operator=(const CGlobal&) = delete;

    CGame* m_pGame;       // non-owning
    CProfile* m_pProfile; // owning

    int m_bezierScratch[2] = {};
    int m_formationScratch[4] = {};

    // Pitch positions in world units: the four corner flags and the two goal centres.
    M3DXVector3 m_cornerFlags[4] = {{-8448, 0, -5376}, {-8448, 0, 5376}, {8448, 0, 5376}, {8448, 0, -5376}};
    M3DXVector3 m_goalCentres[2] = {{-8448, 0, 0}, {8448, 0, 0}};
    int m_debugStep = 15;

    CFMath* m_pFMath; // owning: the sine table and fast division of the 2-D drawing

    // owning: the footballers' key-frame records, handed to the AI manager, which reads them
    PlayerKeyFrameTable* m_keyFrameInfo;
    char m_portalBase[128] = {};
    // 16-bit game strings outside the text table (which StringInGame holds); registered with it.
    uint16_t m_languageNames[3][20] = {};
    uint16_t m_glyphString[kGlyphStringLength] = {};

    // Builds a glyph string in m_glyphString from fmt, for the glyph-font languages (6, 15, 16): each
    // character becomes its code in the language's byte map (a space the blank code 1). Each '%'
    // consumes one argument: %d an int written as mapped digits, %s a text id whose 16-bit text is
    // copied, %c an int written as one mapped character, any other letter nothing. Text after the last
    // conversion is left out. In other languages the string is empty. Never writes past the buffer.
    void FormatMultiLanguageStr(const char* fmt, ...);
    // The same, appended at the string's end (at most position 254); %m also takes an 8-bit string.
    void CatFormatMultiLanguageStr(const char* fmt, ...);
    // Loads the Chinese texts (the game's language becomes 6) and copies texts 246-248 into the
    // three language-name buffers.
    void InitMUILanguageStr();

private:
    void FormatGlyphs(int start, bool allowStrings, const char* fmt, va_list args);
};

CGlobal* GetGlobal();
void SetGlobal(CGlobal* global);
// The game object; null before the shell has built it.
CGame* GameApp();
CProfile* GetProfile();
