// CPlayerCard, the three-page card of one footballer (profile with the ability chart, the first
// fourteen abilities, the last eight with the special abilities) with its page slide, and the rows of
// a player list with values. Used by the transfer screens; the editor's squad screens can share it.
#pragma once

#include "data/DataBaseRecords.h"
#include "menus/AbilityChart.h"

#include <cstdint>

class CFont;
class CGraphics;
class CMenuFactory;

namespace PlayerCardRules {

// The digits an ability value is drawn with: tens and units (100 gives 10 and 0).
struct Digits {
    int tens;
    int units;
};
Digits AbilityDigits(int value);
// The special-ability box's offset on the next frame: it scrolls (one a frame, back to -70 once past
// 15 x the listed abilities) only when the texts take 6 lines or more; otherwise it stays at 0.
int NextSpecialScroll(int offset, int lines, int listed);
// A name in the list's box scrolls (cursor row only) when it is at least as wide as the box: one a
// frame, restarting at minus its width once past 100; a narrower one stays at 0.
int NextNameScroll(int offset, int nameWidth, int boxWidth);

} // namespace PlayerCardRules

class CPlayerCard {
public:
    static constexpr int kPages = 3;
    static constexpr int kSlideFrames = 10;
    // The card's frame in the 480 x 320 design space.
    static constexpr int kX = 272, kY = 40, kWidth = 200, kHeight = 245;

    // Loads the squad screens' parts sprite the card and its list rows draw with, unless it is loaded.
    static void LoadParts(CMenuFactory* factory);
    // Page 0, no slide, scrolls at 0, no player.
    void Reset();
    // The keypad's page change, at once: right (page + 1) mod 3, left (page + 2) mod 3.
    void PageRight() { m_page = (m_page + 1) % kPages; }
    void PageLeft() { m_page = (m_page + 2) % kPages; }
    // A horizontal drag on the card: starts a 10-frame slide unless one runs; true when started.
    bool StartSlide(bool toRight);
    // One frame of the slide; at its end the page turns in its direction. True on the frame the page
    // turned.
    bool Step();
    // The name, position and special-ability scrolls restart (the cursor moved).
    void ResetScrolls();
    // The player shown (a copy of his record is decoded); null shows no card.
    void SetPlayer(const SPlayerExDatabase* record);
    bool HasPlayer() const { return m_hasPlayer; }
    int Page() const { return m_page; }
    bool SlideIdle() const { return m_slideIdle; }
    int SlideCount() const { return m_slideCount; }
    // The three page dots and, with a player, the card (shifted and clipped to its frame while a slide
    // runs). Fonts: the menu's font 1.
    void Draw(CGraphics* g, CMenuFactory* factory, CFont* font);

    // What a row's value is: a market value (followed by the money sign) or a condition in per cent
    // (after the condition sign, or the injury sign for an injured player).
    enum class RowValue { kMoney, kCondition, kInjuredCondition };
    // One list row with a value: the row's frame, position text, name clipped to its box (scrolled by
    // nameScroll on the cursor row) and the value right-aligned with its sign; design units.
    static void DrawValueRow(CGraphics* g, CMenuFactory* factory, CFont* font, int x, int y, int positionText,
                             const char* name, int value, bool cursor, int nameScroll, bool framed, int pitch,
                             RowValue kind = RowValue::kMoney);

private:
    void DrawPage(CGraphics* g, CMenuFactory* factory, CFont* font);
    void DrawAbility(CGraphics* g, CFont* font, int value, int label, int y);

    int m_page = 0;
    bool m_slideIdle = true;
    int m_slideCount = kSlideFrames;
    bool m_slideRight = true;
    int m_nameScroll = 0;
    int m_specialScroll = 0;
    bool m_hasPlayer = false;
    _PlayerDataBase m_player = {};
    COctagon m_octagon;
};
