// The footballer card's pages, slide and scrolls, and the list rows with values.
#include "menus/PlayerCard.h"

#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/SquadOperations.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/sprite/Sprite.h"
#include "match/TeamData.h"
#include "menus/MenuFactory.h"
#include "menus/SquadRules.h"
#include "menus/MenuUnits.h"

#include <cstdio>

namespace {

// One colour for the list rows' underline and for the lines between the card's rows, so the two
// stay alike.
constexpr uint32_t kRule = 0xFF533D85u;
// The record's bytes 18, 13, 15, 17, 16, 14, 20, 19 as indexes of the decoded abilities.
constexpr int kChartSkills[COctagon::kValues] = {5, 0, 4, 3, 2, 1, 7, 6};
// The chart at the size the squad screens draw it, so its labels stay on the card.
constexpr float kChartScale = 1.0f;
constexpr int kLeanText[5] = {1324, 1534, 1535, 1536, 1537};
// Frames of the MENU_SPRITE_SETTINGS2 sprite that LoadParts loads; the signs below are frames of
// MENU_SPRITE_BG_02 instead.
constexpr int kRowFrame = 2, kRowLitFrame = 1, kChartFrame = 19, kPageOnFrame = 20, kPageOffFrame = 21;
// The menu parts sprite's signs beside a row's value: money, condition, injury.
constexpr int kMoneyFrame = 50, kConditionFrame = 25, kInjuryFrame = 27;

// Converts to the 16.16 fixed point that glTranslatex takes: 50 becomes 3276800. Magnitudes of
// 32768 and up do not fit; the slide's shift stays within 450.
GLfixed CardFixed(float v) { return static_cast<GLfixed>(v * 65536.0f); }

} // namespace

namespace PlayerCardRules {

// Values outside 0 to 100 are clamped first, so 87 gives 8 and 7, 130 gives 10 and 0, and -5 gives
// 0 and 0.
Digits AbilityDigits(int value) {
    const int v = value < 0 ? 0 : value > 100 ? 100 : value;
    return Digits{v / 10, v % 10};
}

// The box is 75 units high and a text takes 15, so five texts fit without moving and the sixth
// starts the scroll.
int NextSpecialScroll(int offset, int lines, int listed) {
    if (lines < 6)
        return 0;
    // With six texts listed the offset climbs to 90, then jumps to -70, which puts the first text
    // at the bottom edge of the box to rise into it again.
    return offset + 1 > 15 * listed ? -70 : offset + 1;
}

// The offset is subtracted from the text's x, so a negative one moves the name right. A name 140
// wide goes from 0 to 100, restarts at -140 and slides back through its normal place.
int NextNameScroll(int offset, int nameWidth, int boxWidth) {
    if (nameWidth < boxWidth)
        return 0;
    return offset + 1 > 100 ? -nameWidth : offset + 1;
}

} // namespace PlayerCardRules

void CPlayerCard::LoadParts(CMenuFactory* factory) {
    // A sprite already in the factory is kept, so several screens can call this. The factory takes
    // ownership of the new one, and a null factory loads nothing.
    if (factory && !factory->GetMenuSprite(MENU_SPRITE_SETTINGS2))
        factory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\MenuBG_Settings2", SCALE_LEVEL_X, 1, false),
                               MENU_SPRITE_SETTINGS2);
}

// Brings a reused card back to its members' starting values. The chart keeps its last points,
// which are not drawn while there is no player.
void CPlayerCard::Reset() {
    m_page = 0;
    m_slideIdle = true;
    m_slideCount = kSlideFrames;
    m_slideRight = true;
    ResetScrolls();
    SetPlayer(nullptr);
}

// Only notes the direction and refills the count; the page number changes when Step reaches the
// end. A drag during a running slide is refused and leaves that slide's direction alone.
bool CPlayerCard::StartSlide(bool toRight) {
    if (!m_slideIdle)
        return false;
    m_slideIdle = false;
    m_slideCount = kSlideFrames;
    m_slideRight = toRight;
    return true;
}

bool CPlayerCard::Step() {
    if (m_slideIdle)
        return false;
    // Call Step once a frame: the count goes from 10 to 1 over nine calls that return false, and
    // the tenth reaches 0 and turns the page.
    if (--m_slideCount > 0)
        return false;
    // The card is idle again on the same frame as the page turns, so the next Draw shows the new
    // page unshifted and a new drag is accepted.
    m_slideIdle = true;
    m_slideCount = kSlideFrames;
    if (m_slideRight)
        PageRight();
    else
        PageLeft();
    return true;
}

// Both start at 0, not at their negative restart values, so the texts of a newly chosen footballer
// are first seen in place.
void CPlayerCard::ResetScrolls() {
    m_nameScroll = 0;
    m_specialScroll = 0;
}

// A blank record counts as no player, like null. The old values are cleared before that test, so
// none of them outlive a change to no player. Page and scrolls are not touched: the caller resets
// those.
void CPlayerCard::SetPlayer(const SPlayerExDatabase* record) {
    m_hasPlayer = record != nullptr && !record->IsBlank();
    m_player = {};
    if (!m_hasPlayer)
        return;
    DecodePlayer(*record, &m_player);
    int values[COctagon::kValues];
    // Puts the abilities in the chart's own order: its first value is ability 5, its second
    // ability 0.
    for (int k = 0; k < COctagon::kValues; ++k)
        values[k] = m_player.ability[kChartSkills[k]];
    m_octagon.Init(values, kChartScale);
}

// Draws from back to front: frame or cursor bar, underline, texts, then the sign. A missing sprite
// only leaves out its picture, but without a font the row ends after the frame and lines, with no
// sign either.
void CPlayerCard::DrawValueRow(CGraphics* g, CMenuFactory* factory, CFont* font, int x, int y, int positionText,
                               const char* name, int value, bool cursor, int nameScroll, bool framed, int pitch,
                               RowValue kind) {
    ASprite* sprite = factory ? factory->GetMenuSprite(MENU_SPRITE_SETTINGS2) : nullptr;
    g->m_color = kWhite;
    if (framed && sprite)
        sprite->PaintFrame(g, cursor ? kRowLitFrame : kRowFrame, SX(x - 10), SY(y - 3), 0, 0, 0);
    // A framed row shows the cursor by its lit frame; an unframed one needs this bar. It ends one
    // unit above the underline: with a pitch of 20 it covers y + 2 to y + 19 and the line is at y
    // + 20.
    if (!framed && cursor) {
        g->m_color = 0x80B400FFu;
        g->FillRect(SX(x - 10), SY(y + 2), SX(250), SY(pitch - 3));
    }
    if (!framed) {
        g->m_color = kRule;
        g->FillRect(SX(x - 10), SY(y + pitch), SX(270), 1);
    }
    g->m_color = kWhite;
    if (!font)
        return;
    const int mid = SY(y + pitch / 2);
    font->SetFontColor(cursor ? 0 : 5);
    // A negative text id leaves the position column empty.
    if (positionText >= 0)
        font->DrawString(g, positionText, SX(x + 11), mid, CGraphics::kHCenter | CGraphics::kVCenter);
    // The clip keeps a long or scrolling name off the position and the value. It must be lifted
    // before the value is drawn, as that stands outside this box.
    g->SetClip(SX(x + 35), SY(y), SX(116), SY(pitch));
    font->DrawString(g, name, SX(x + 35) - (cursor ? nameScroll : 0), mid, CGraphics::kVCenter);
    g->ResetClip();
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    ASprite* signs = factory ? factory->GetMenuSprite(MENU_SPRITE_BG_02) : nullptr;
    // The signs in their own colours, whatever tint the row's text left.
    if (kind == RowValue::kMoney) {
        font->DrawString(g, text, SX(x + 213), mid, CGraphics::kRight | CGraphics::kVCenter);
        g->m_color = kWhite;
        // Half the frame's height is taken off so that the sign is centred on the text's middle
        // line.
        if (signs)
            signs->PaintFrame(g, kMoneyFrame, SX(x + 218), mid - signs->GetFrameHeight(kMoneyFrame) / 2, 0, 0, 0);
        return;
    }
    g->m_color = kWhite;
    if (signs) {
        // The injury sign stands at 108, inside the name's box (35 to 151), so it has to be
        // painted after the name; the condition sign at 158 is clear of it.
        const bool injured = kind == RowValue::kInjuredCondition;
        const int frame = injured ? kInjuryFrame : kConditionFrame;
        signs->PaintFrame(g, frame, SX(x + (injured ? 108 : 158)), mid - signs->GetFrameHeight(frame) / 2, 0, 0, 0);
    }
    font->DrawString(g, text, SX(x + 212), mid, CGraphics::kRight | CGraphics::kVCenter);
    font->DrawString(g, "%", SX(x + 229), mid, CGraphics::kRight | CGraphics::kVCenter);
}

// The tens end at one x and the units begin four pixels after it, so the digits of all rows line
// up; 7 is drawn as 0 and 7. The font must not be null, which DrawPage checks first.
void CPlayerCard::DrawAbility(CGraphics* g, CFont* font, int value, int label, int y) {
    font->SetFontColor(0);
    font->DrawString(g, label, SX(280), SY(y), CGraphics::kVCenter);
    const PlayerCardRules::Digits d = PlayerCardRules::AbilityDigits(value);
    char text[8];
    g->m_color = SquadRules::AbilityColour(value);
    font->SetFontColor(4);
    std::snprintf(text, sizeof text, "%d", d.tens);
    font->DrawString(g, text, SX(445), SY(y), CGraphics::kRight | CGraphics::kVCenter);
    std::snprintf(text, sizeof text, "%d", d.units);
    font->DrawString(g, text, SX(445) + 4, SY(y), CGraphics::kVCenter);
    // Without this the ability's colour would tint what is drawn next.
    g->m_color = kWhite;
}

// Draws the page m_page names from the decoded player. On the last page it also moves the
// special-ability scroll on, so it is to be called once a frame.
void CPlayerCard::DrawPage(CGraphics* g, CMenuFactory* factory, CFont* font) {
    if (!font)
        return;
    const _PlayerDataBase& p = m_player;
    if (m_page == 0) {
        // Rules between the eight rows only: under the last one the chart's top name stands.
        g->m_color = kRule;
        for (int k = 1; k < 8; ++k)
            g->FillRect(SX(285) - 10, SY(50 + 15 * k) - 7, SX(175) + 10, 1);
        g->m_color = kWhite;
        char text[64];
        for (int row = 0; row < 8; ++row) {
            const int y = SY(50 + 15 * row);
            font->SetFontColor(5);
            font->DrawString(g, 1571 + row, SX(280), y, 20);
            font->SetFontColor(0);
            // After the name's own case, a row uses whichever of valueLine, value and valueText it
            // has set. With none set it shows its label alone, as happens for a nationality that
            // is not below kFirstClubId.
            int valueText = -1;
            const char* value = nullptr;
            // A number with its unit's text, composed as the font draws the text.
            CTextLine line;
            const CTextLine* valueLine = nullptr;
            switch (row) {
            case 0:
                value = p.name;
                break;
            case 1:
                // The nation's name, as the team of that nation is called.
                value = p.nationality < kFirstClubId ? CDataBase::GetTeamName(p.nationality) : nullptr;
                break;
            case 2:
                std::snprintf(text, sizeof text, "%d", p.age);
                value = text;
                break;
            case 3:
                valueText = CSquadOperations::GetPosTextIndex(p.positions, true);
                break;
            case 4:
                valueLine = &line.Format("%d %t", p.height, 249);
                break;
            case 5:
                valueLine = &line.Format("%d %t", p.weight, 250);
                break;
            case 6:
                valueText = p.value2 == 0 ? 1541 : p.value2 == 1 ? 1540 : 2130;
                break;
            default:
                // A value1 of 5 or more takes the first text, as the table has five entries.
                valueText = p.value1 < 5 ? kLeanText[p.value1] : kLeanText[0];
                break;
            }
            // The name is the one value that scrolls, so it alone is clipped. Draw has already
            // chosen its offset for this frame.
            if (row == 0) {
                g->SetClip(SX(330), y, SX(132), SY(15));
                font->DrawString(g, value, SX(460) - m_nameScroll, y, 24);
                g->ResetClip();
            } else if (valueLine) {
                font->DrawString(g, *valueLine, SX(460), y, 24);
            } else if (value) {
                font->DrawString(g, value, SX(460), y, 24);
            } else if (valueText >= 0) {
                font->DrawString(g, valueText, SX(460), y, 24);
            }
        }
        // The backdrop centred on the chart, inside the names round it, as the line-up card draws it.
        ASprite* sprite = factory ? factory->GetMenuSprite(MENU_SPRITE_SETTINGS2) : nullptr;
        if (sprite)
            sprite->PaintFrame(g, kChartFrame, SX(372) - sprite->GetFrameWidth(kChartFrame) / 2,
                               SY(221) - sprite->GetFrameHeight(kChartFrame) / 2, 0, 0, 0);
        // The chart takes its place in design units, where the sprite above needed SX and SY.
        m_octagon.Paint(g, nullptr, 372, 221, 0xA0FF4020u);
        m_octagon.Paint2D(g, font, 329, 222, 0xFFFFE070u);
        return;
    }
    int abilities[TeamAbility::kDerived];
    int specials[TeamAbility::kSpecials];
    // Worked out afresh on each frame that either ability page is shown. The loop below reads
    // entries up to 21, so kDerived must not be less than 22.
    TeamAbility::CalculatePlayerAllAbility(p, abilities, specials);
    g->m_color = kRule;
    // Both pages get all fourteen lines. On the last page the lower ones run through the special
    // abilities, whose unscrolled texts at 186, 201 and so on stand just under the lines at 185
    // and 200.
    for (int k = 1; k <= 14; ++k)
        g->FillRect(SX(285), SY(50 + 15 * k), SX(175), 1);
    g->m_color = kWhite;
    // Each page starts again at the top: ability 14 is the first of page 2, with label 1447 at y
    // 57.
    const int first = m_page == 1 ? 0 : 14, last = m_page == 1 ? 14 : 22;
    for (int a = first; a < last; ++a)
        DrawAbility(g, font, abilities[a], 1433 + a, 57 + 15 * (a - first));
    if (m_page != 2)
        return;
    // Counts the special abilities the player has, so the list has no gaps: having numbers 0 and 5
    // fills rows 0 and 1.
    int listed = 0;
    g->SetClip(SX(272), SY(183), SX(160), SY(75));
    font->SetFontColor(5);
    for (int k = 0; k < TeamAbility::kSpecials; ++k)
        if (specials[k] == 1) {
            // This scroll is inside SY and so counts design units, while the name's is subtracted
            // after SX and counts pixels.
            font->DrawString(g, 219 + k, SX(270) + 9, SY(183 + 15 * listed - m_specialScroll + 3), 20);
            ++listed;
        }
    g->ResetClip();
    // Moved on after drawing, because the number of texts is known only now.
    m_specialScroll = PlayerCardRules::NextSpecialScroll(m_specialScroll, listed, listed);
}

void CPlayerCard::Draw(CGraphics* g, CMenuFactory* factory, CFont* font) {
    ASprite* sprite = factory ? factory->GetMenuSprite(MENU_SPRITE_SETTINGS2) : nullptr;
    g->m_color = kWhite;
    for (int page = 0; page < kPages; ++page)
        if (sprite)
            sprite->PaintFrame(g, page == m_page ? kPageOnFrame : kPageOffFrame, SX(350 + 10 * page), SY(40), 0, 0, 0);
    // The page dots stay on screen without a player.
    if (!m_hasPlayer)
        return;
    if (font) {
        // The name must be measured before GetStringWidth is read.
        font->UpdateStringSize(m_player.name, false);
        // Strictly wider: a name exactly as wide as the box stays still, though NextNameScroll by
        // itself would move it.
        m_nameScroll = font->GetStringWidth() > SX(132) ? PlayerCardRules::NextNameScroll(m_nameScroll, font->GetStringWidth(), SX(132)) : 0;
    }
    // Without a GL context the page is drawn in place during a slide; Step still counts and turns
    // it.
    if (m_slideIdle || !g_pGL) {
        DrawPage(g, factory, font);
        return;
    }
    // While the slide runs the page moves out of the card's frame in the slide's direction.
    const int moved = 500 - 50 * m_slideCount;
    // A count of 10 gives no shift, 9 gives 50 and 1 gives 450.
    const int shift = m_slideRight ? moved : -moved;
    g->SetClip(SX(kX), SY(kY), SX(kWidth), SY(kHeight));
    // The push and pop keep the shift to this page; otherwise everything drawn later would be
    // moved too.
    g_pGL->glPushMatrix();
    g_pGL->glTranslatex(CardFixed(static_cast<float>(shift)), 0, 0);
    DrawPage(g, factory, font);
    g_pGL->glPopMatrix();
    g->ResetClip();
}
