// The look and body screen (91) and the created-hero display (92): their lists, the position picker,
// the preview's turning and drawing, and the hand-over of the looks to the career.
#include "career/HeroLookMenus.h"

#include "career/BecomeLegend.h"
#include "career/CareerRulers.h"
#include "career/HeroStart.h"
#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/SquadOperations.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cstdio>

namespace {

// Lets the player choose a created footballer's body and looks, then shows the hero with his
// chart, growth values and skills. The look menu holds its choices as list indices in m_values,
// rebuilds the preview texture as they are stepped, and in GoNext converts them for the career
// before opening the display. The display reads the career's hero instead. The factory's mode word
// links the two: it must be set before the display opens, because it decides whether abilities are
// generated, whether Next is offered and where Back leads. Both menus load their preview on entry
// and free it on exit.
constexpr unsigned kThinLine = 0x508097C8u;
constexpr int kHeroLookSoundMove = 373;
constexpr int kHeroLookMenuNation = 127, kHeroLookMenuLook = 91, kMenuShow = 92, kHeroLookMenuLeague = 93,
              kHeroLookMenuHub = 95;

// Our body model under the menu camera: the display's scale of 180 cm draws him a little smaller than the
// game-over footballer; the look screen, further away, keeps its own scale's proportion to the display's.
constexpr float kShowUnit = 0.85f * 30.0f / 17.0f;
// The 0.75 and the 4/3 cancel out, which leaves 30/17 x 14.8203125/27.5078125, about 0.95, against
// 1.5 for kShowUnit.
constexpr float kLookUnit = 0.75f * 30.0f / 17.0f * 14.8203125f / 27.5078125f * 4.0f / 3.0f;
constexpr unsigned kFocusFill = 0x7F7D00A1u;
// The look screen's frames of the menu parts sprite: list rows, the picker's pitch, a marker (44-46 by
// line) and the same lit (12 frames further on).
constexpr int kRowLitFrame = 48, kRowFrame = 49, kPitchFrame = 22, kLitMarkerStep = 12;

// The menus' value arrow of the shared frame sprite (pointing left; mirrored, it reaches left of its point).
constexpr int kArrowFrame = 24;

// Both x values are outer edges: the right arrow is mirrored and reaches left of its point, so the
// pair lies between them.
void DrawArrows(ASprite* frame, CGraphics* g, int left, int right, int y) {
    if (!frame)
        return;
    frame->PaintFrame(g, kArrowFrame, left, y, 0, 0, 0);
    frame->PaintFrame(g, kArrowFrame, right, y, CGraphics::kFlipX, 0, 0);
}

// Indexed by the same row number as m_values, so the order here must follow the property order.
constexpr int kPropertyLabel[HeroCreateRules::kProperties] = {1592, 1593, 1586, 1587, 1866, 1588, 1589, 1590, 1591};
constexpr int kFootText[3] = {1541, 1540, 2130};
constexpr int kLeanText[5] = {1324, 1534, 1535, 1536, 1537};
// Indexed by the shoes choice. The first four texts, 1905 to 1908, belong to the choices that
// BootOfShoes turns into boots 24 to 27.
constexpr int kShoeText[28] = {1905, 1906, 1907, 1908, 1881, 1882, 1883, 1884, 1885, 1886, 1887, 1888, 1889, 1890,
                               1891, 1892, 1893, 1894, 1895, 1896, 1897, 1898, 1899, 1900, 1901, 1902, 1903, 1904};
// Maps a chart axis to an ability: axis 0 shows ability 6, axis 1 ability 0. InitPlayerHexagon
// reads one entry for each of the chart's values.
constexpr int kShowLabel[8] = {6, 0, 5, 4, 3, 1, 7, 2};
constexpr int kHeroLookSkillName[7] = {219, 220, 221, 223, 224, 225, 226};

// The composer's boots for a shoes choice: the four plain pairs first, then the 24 styled ones.
int BootOfShoes(int shoes) { return shoes < 4 ? 24 + shoes : shoes - 4; }

void HeroLookLog(const char* text) { appDebugLog("Career", text); }

// Gives an empty string for a missing text, so callers can draw the result without a null test.
const char* Text(int id) {
    const char* t = StringInGame::GetText(id);
    return t ? t : "";
}

} // namespace

// ---------------------------------------------------------------------------------------------------
// Look and body (91)

CBALPlayerStyleMenu::CBALPlayerStyleMenu(CMenuFactory* factory) : CMainMenu(factory) {
    m_bShowBack = true;
    m_nFocus = -1;
}

// Takes the list index of the hair style, not the code stored in the career, which the display's
// Draw3D maps separately. Styles other than 1 and 2 give -1.
int CBALPlayerStyleMenu::HairMeshOfStyle(int style) { return style == 1 ? 0 : style == 2 ? 2 : -1; }

void CBALPlayerStyleMenu::OnEnter() {
    CMenu::OnEnter();
    // Choices start again from 0 on every entry, also when coming back from the display.
    std::fill(std::begin(m_values), std::end(m_values), 0);
    m_nFocus = 0;
    m_nFirstRow = 0;
    m_turning = false;
    m_nItemCount = HeroCreateRules::kProperties;
    m_bShowBack = m_bShowNext = true;
    m_nNextLabel = 2;
    m_clock = 0;
    m_turn = 0;
    SetupBackground();
    m_preview.Load(m_pDevice);
    // Needs m_values already cleared, since the texture is composed from it; the first view is
    // therefore choice 0 throughout.
    BuildPlayerTexture();
    m_dragging = false;
    // The picker's cursor and the marker under the finger start on the chosen position, as no drag
    // is under way.
    m_posCursor = m_posUnder = m_values[kPosition];
}

void CBALPlayerStyleMenu::OnExit() { m_preview.Free(); }

void CBALPlayerStyleMenu::BuildPlayerTexture() {
    CBecomeLegend* career = GetBecomeLegend();
    CHeroPreview::Look look;
    look.kitTeam = career ? career->GetMyNationalTeamId() : 0;
    look.skin = m_values[kSkin];
    // Style 3 passes -1 whatever hair texture is chosen; the texture choice itself is kept in
    // m_values.
    look.hair = m_values[kHairStyle] == 3 ? -1 : m_values[kHairTexture];
    // Choice 2 becomes boot 26 and choice 10 boot 6.
    look.boot = BootOfShoes(m_values[kShoes]);
    m_preview.BuildTexture(look);
}

// Moves the focused row's value by one choice. StepChoice is told the row because each property
// has its own range. When a touch moves the focus from row 2 to row 5, the remembered row differs
// from the current one and nothing is stepped; touching row 5 again steps it.
void CBALPlayerStyleMenu::StepValue(bool up) {
    // A touch on another row's arrow only moves the focus there; the keypad acts on the focused row.
    const bool act = m_focusBeforeTouch == kNotTouching || m_focusBeforeTouch == m_nFocus;
    if (act && m_nFocus >= 0 && m_nFocus < HeroCreateRules::kProperties)
        m_values[m_nFocus] = HeroCreateRules::StepChoice(m_nFocus, m_values[m_nFocus], up);
    BuildPlayerTexture();
}

void CBALPlayerStyleMenu::UpdateTouchpad() {
    // The row is remembered before the base's touch handling, which can move the focus and call
    // StepValue. It goes back to kNotTouching straight afterwards, ahead of the early return, or
    // later keypad steps would be taken for touches.
    m_focusBeforeTouch = m_nFocus;
    const bool kept = BaseTouchpadKeepsMenu();
    m_focusBeforeTouch = kNotTouching;
    if (!kept)
        return;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    // On the position row the finger works the picker, so the body cannot be turned there.
    if (m_nFocus == kPosition) {
        if (down && !m_dragging) {
            const int at = HeroCreateRules::PositionAt(x, y);
            // A drag begins only on the current marker; a press on another one changes nothing.
            m_dragging = at >= 0 && at == m_posCursor;
            m_posUnder = m_posCursor;
        } else if (down && m_dragging) {
            const int at = HeroCreateRules::PositionAt(x, y);
            // Off the markers the target falls back to the current position, so letting go there
            // leaves the choice as it was.
            m_posUnder = at >= 0 ? at : m_posCursor;
        } else if (!down && m_dragging) {
            // The choice is written only on release; until then the drag changes m_posUnder alone.
            m_values[kPosition] = m_posCursor = m_posUnder;
            m_dragging = false;
        }
        m_lastX = x;
        m_lastY = y;
        return;
    }
    if (!m_turning) {
        if (down) {
            m_lastX = x;
            m_lastY = y;
            // Turning starts only inside the preview's box, but once begun it goes on until the
            // finger lifts, even outside it.
            m_turning = x >= 311 && x <= 449 && y >= 63 && y <= 244;
        }
        return;
    }
    if (!down) {
        m_turning = false;
        return;
    }
    // Each step needs more than 5 of travel from the last anchor: from x 380, 376 does nothing,
    // 374 turns once to the left and becomes the anchor.
    if (std::abs(x - m_lastX) > 5) {
        const bool left = x < m_lastX;
        m_lastX = x;
        m_turn = left ? HeroCreateRules::TurnLeft(m_turn) : HeroCreateRules::TurnRight(m_turn);
    }
}

void CBALPlayerStyleMenu::GoNext() {
    CBecomeLegend* career = GetBecomeLegend();
    // Without a career the screen stays open and only the log tells why.
    if (!career) {
        HeroLookLog("no created footballer's career to give his looks");
        return;
    }
    // Height, weight, position and hair style are converted from list indices to the career's own
    // values; foot, lean, hair texture, skin and shoes go over as plain indices. The argument
    // order matters, as most share one type and the compiler would not notice a swap.
    career->RegistPlayerOtherInfo(static_cast<uint8_t>(HeroCreateRules::HeightOfIndex(m_values[kHeight])),
                                  static_cast<uint8_t>(HeroCreateRules::WeightOfIndex(m_values[kWeight])),
                                  static_cast<uint8_t>(m_values[kFoot]), static_cast<uint8_t>(m_values[kLean]),
                                  HeroCreateRules::ConvPos(m_values[kPosition]),
                                  static_cast<uint8_t>(m_values[kHairTexture]),
                                  static_cast<uint8_t>(HeroCreateRules::HairStyleCode(m_values[kHairStyle])),
                                  static_cast<uint8_t>(m_values[kSkin]), static_cast<uint8_t>(m_values[kShoes]));
    // The display's OnEnter tests this word, so it is set before the change of menu.
    m_pFactory->m_nMode = HeroStart::kModeShow;
    m_pFactory->ChangeMenu(kMenuShow, 0);
}

void CBALPlayerStyleMenu::GoBack() {
    m_pFactory->m_nMode = HeroStart::kModeName;
    m_pFactory->ChangeMenu(kHeroLookMenuNation, 0);
}

void CBALPlayerStyleMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    if (!g)
        return;
    CMenuFactory::DrawPanel(g, SX(8), SY(40), SX(289), SY(245));
    g->m_color = kMenuLineColour;
    g->DrawRect(SX(303), SY(40), SX(171), SY(245));
    g->m_color = kWhite;
}

void CBALPlayerStyleMenu::DrawTitle(CGraphics* g) {
    CMenu::DrawTitle(g, 1594);
    // The clock counts milliseconds and advances once per drawn title: at 30 frames a second each
    // adds 33. The lower bound of 1 keeps the division valid.
    const int fps = std::max(1, m_pHost->GetFpsModify());
    m_clock += 1000 / fps;
}

void CBALPlayerStyleMenu::DrawItems(CGraphics* g) {
    if (!g)
        return;
    CFont* font = m_pFonts[2];
    CFont* small = m_pFonts[1];
    ASprite* parts = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02);
    ASprite* arrows = m_pFactory->GetMenuSprite(MENU_SPRITE_BG);
    for (int i = 0; i < HeroCreateRules::kProperties; ++i) {
        // The pitch is scaled first and then multiplied, so rows keep equal spacing even where the
        // scaling rounds.
        const int y = SY(44) + i * SY(26);
        const bool focused = i == m_nFocus;
        if (parts)
            parts->PaintFrame(g, focused ? kRowLitFrame : kRowFrame, SX(12), y + SY(3), 0, 0, 0);
        if (focused) {
            // The plain fill replaces the lit row frame only when the parts sprite is not there.
            if (!parts) {
                g->m_color = kFocusFill;
                g->FillRect(SX(12), y + SY(2), SX(281), SY(22));
            }
            g->m_color = kWhite;
            DrawArrows(arrows, g, SX(147), SX(281), y + SY(4));
        }
        g->m_color = kWhite;
        if (!font || !small)
            continue;
        small->SetFontColor(5);
        small->DrawString(g, kPropertyLabel[i], SX(20), y + SY(10), CGraphics::kVCenter);
        small->SetFontColor(0);
        // Composed as the font draws the table's texts (glyph codes in some languages).
        CTextLine value;
        // The choice indexes the text tables below without a check, so it must stay within the
        // range StepChoice keeps for its row.
        const int v = m_values[i];
        switch (i) {
        case kHeight:
            value.Format("%d cm", HeroCreateRules::HeightOfIndex(v));
            break;
        case kWeight:
            value.Format("%d kg", HeroCreateRules::WeightOfIndex(v));
            break;
        case kFoot: value.Format("%t", kFootText[v]); break;
        case kLean: value.Format("%t", kLeanText[v]); break;
        case kPosition:
            value.Format("%t", HeroCreateRules::PositionText(v));
            break;
        // Hair texture, hair style and skin have consecutive texts and need no table: hair texture
        // 3 is text 1870.
        case kHairTexture: value.Format("%t", 1867 + v); break;
        case kHairStyle: value.Format("%t", 1872 + v); break;
        case kSkin: value.Format("%t", 1876 + v); break;
        default: value.Format("%t", kShoeText[v]); break;
        }
        small->DrawString(g, value, SX(215), y + SY(10), CGraphics::kHCenter | CGraphics::kVCenter);
    }
    g->m_color = kWhite;
    // On other rows this side belongs to the 3D body, and only its turning arrows are drawn here.
    // Draw3D makes the opposite test, so body and picker do not overlap.
    if (m_nFocus != kPosition) {
        DrawArrows(arrows, g, SX(311), SX(465), SY(145));
        return;
    }
    // The position picker: the half pitch (goal at the bottom), the current marker, or every marker
    // while one is dragged, the one under the finger lit. Markers are coloured by line.
    const int a = SX(306), b = SY(59);
    if (!parts)
        return;
    parts->PaintFrame(g, kPitchFrame, a + SX(10), b + SY(10), 0, 0, 0);
    // Draws one marker with its name. Marker positions are relative to the pitch, whose frame sits
    // 10 units inside the corner at 306, 59; the markers add 16. A marker at x 50 is therefore
    // centred on 372. The size serves only to place the name, which sits a little lower under a
    // lit marker: 11 + 6 units against 8 + 6.
    auto marker = [&](int i, bool lit) {
        const HeroCreateRules::Marker m = HeroCreateRules::PositionMarker(i);
        const int size = lit ? SX(22) : SX(16);
        const int cx = SX(m.x + 306 + 16), cy = SY(m.y + 59 + 16);
        parts->PaintFrame(g, lit ? m.frame + kLitMarkerStep : m.frame, cx, cy, 0, 0, 0);
        if (CFont* tiny = m_pFonts[1]) {
            tiny->SetFontColor(0);
            g->m_color = kWhite;
            tiny->DrawString(g, Text(HeroCreateRules::PositionText(i)), cx, cy + size / 2 + SY(6),
                             CGraphics::kHCenter | CGraphics::kVCenter);
        }
    };
    if (!m_dragging) {
        // Refreshed from the value, because the keypad can change it too, and UpdateTouchpad
        // starts a drag only on m_posCursor.
        m_posCursor = m_values[kPosition];
        marker(m_posCursor, true);
        g->m_color = kWhite;
        return;
    }
    for (int i = 0; i < 13; ++i)
        marker(i, i == m_posUnder);
    g->m_color = kWhite;
}

void CBALPlayerStyleMenu::Draw3D() {
    if (m_nFocus == kPosition)
        return;
    // Height sets the scale on all three axes; weight then widens x alone, so a heavier choice
    // makes him broader but not taller or deeper.
    const float s = HeroCreateRules::LookHeightScale(HeroCreateRules::HeightOfIndex(m_values[kHeight])) * kLookUnit;
    CHeroPreview::Pose pose;
    pose.x = 1.3f;
    pose.y = -1.95f;
    pose.z = -4.0f;
    pose.scaleX = s * HeroCreateRules::LookWidthFactor(HeroCreateRules::WeightOfIndex(m_values[kWeight]));
    pose.scaleY = pose.scaleZ = s;
    pose.rotZ = 10;
    pose.rotY = 202 + m_turn; // the body, built facing +z, turned a little from facing the camera
    // 33 milliseconds of clock make 1024 units of animation time, the amount the display adds for
    // each frame it draws.
    pose.time = m_clock * 1024 / 33;
    pose.hairMesh = HairMeshOfStyle(m_values[kHairStyle]);
    m_preview.Draw(m_pHost->GetRenderer(), pose);
}

void CBALPlayerStyleMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    std::string values;
    for (int v : m_values) {
        values += values.empty() ? "" : ",";
        values += std::to_string(v);
    }
    // The choices are written as list indices in row order, not as the centimetres, kilograms or
    // codes given to the career.
    out += "values=" + values + "\nturn=" + std::to_string(m_turn) + "\nbody=" + (m_preview.HasBody() ? "1" : "0") +
           "\n";
}

// ---------------------------------------------------------------------------------------------------
// Created-hero display (92)

CBALShowPlayerMenu::CBALShowPlayerMenu(CMenuFactory* factory) : CMainMenu(factory) {}

void CBALShowPlayerMenu::OnEnter() {
    CMenu::OnEnter();
    m_pCareer = GetBecomeLegend();
    m_nFocus = -1;
    m_nFirstRow = 0;
    // True only on the way through creation; from the hub the same screen shows the hero unchanged
    // and without Next.
    const bool creating = m_pFactory->m_nMode == HeroStart::kModeShow;
    m_bShowBack = true;
    m_bShowNext = creating;
    m_nNextLabel = 2;
    // Has to come before InitPlayerHexagon, which copies the abilities into the chart. Each entry
    // in creation mode generates them again.
    if (creating && m_pCareer)
        m_pCareer->BaLPlayerGenRandAbility();
    InitPlayerHexagon();
    m_frames = 0;
    m_nameScroll = 0;
    // -1 means no finger is being followed.
    m_lastY = -1;
    SetupBackground();
    m_preview.Load(m_pDevice);
    BuildPlayerTexture();
    // Holds the numbers of the earned skills in rising order, so it is shorter than the skill
    // table; DrawItems looks the names up through it.
    m_skills.clear();
    if (m_pCareer)
        for (int k = 0; k < CBecomeLegendPlayer::kSkills; ++k)
            if (m_pCareer->GetHero().EarnedSkills()[static_cast<size_t>(k)])
                m_skills.push_back(static_cast<uint8_t>(k));
    m_listScroll = 0;
}

void CBALShowPlayerMenu::OnExit() { m_preview.Free(); }

void CBALShowPlayerMenu::InitPlayerHexagon() {
    // Zeros stay in place without a career, giving an empty chart instead of unset values.
    int values[COctagon::kValues] = {};
    if (m_pCareer)
        for (int i = 0; i < COctagon::kValues; ++i)
            values[i] = m_pCareer->GetHero().Abilities()[static_cast<size_t>(kShowLabel[i])];
    m_chart.Init(values, 1.0f);
}

void CBALShowPlayerMenu::BuildPlayerTexture() {
    CHeroPreview::Look look;
    if (m_pCareer) {
        const CBecomeLegendPlayer& hero = m_pCareer->GetHero();
        look.kitTeam = m_pCareer->GetMyNationalTeamId();
        // The look slots read here are 5 for the hair texture, 6 for the style code, 7 for the
        // skin and 8 for the shoes.
        look.skin = hero.GetLook(7);
        // This tests the stored code 2, not the list index 3 that the look menu tests.
        look.hair = hero.GetLook(6) == 2 ? -1 : hero.GetLook(5);
        // Capped at 27, the last of the 28 shoe choices, which gives boot 23.
        look.boot = BootOfShoes(std::min<int>(hero.GetLook(8), 27));
    }
    m_preview.BuildTexture(look);
}

void CBALShowPlayerMenu::OnItemMoveUp() {
    // Up follows the finger, not the list: it raises the scroll and brings later lines in. The
    // limit grows with the number of earned skills.
    if (m_listScroll < HeroCreateRules::MaxListScroll(static_cast<int>(m_skills.size()))) {
        ++m_listScroll;
        m_pFactory->PlaySFX(kHeroLookSoundMove);
    }
}

void CBALShowPlayerMenu::OnItemMoveDown() {
    // The mirror of the step above, stopping at the first line.
    if (m_listScroll >= 1) {
        --m_listScroll;
        m_pFactory->PlaySFX(kHeroLookSoundMove);
    }
}

void CBALShowPlayerMenu::UpdateTouchpad() {
    if (!BaseTouchpadKeepsMenu())
        return;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    // Lifting the finger or leaving the list's area forgets the anchor, so coming back in starts a
    // new drag and does not jump.
    if (!down || x < 5 || x > 314 || y < 40 || y > 284) {
        m_lastY = -1;
        return;
    }
    // One line per 14 of travel and at most one per frame: from y 200, reaching 186 scrolls once
    // and makes 186 the new anchor.
    if (m_lastY >= 0 && std::abs(y - m_lastY) >= 14) {
        if (y < m_lastY)
            OnItemMoveUp();
        else
            OnItemMoveDown();
        m_lastY = y;
    } else if (m_lastY < 0) {
        m_lastY = y;
    }
}

void CBALShowPlayerMenu::GoNext() {
    // Next belongs to creation alone; in other modes the call does nothing, even if it is reached
    // without the button.
    if (m_pFactory->m_nMode != HeroStart::kModeShow)
        return;
    m_pFactory->m_nMode = HeroStart::kModeLeague;
    m_pFactory->ChangeMenu(kHeroLookMenuLeague, 0);
}

void CBALShowPlayerMenu::GoBack() {
    // Only the creation goes back to the looks; from the hub, and in any other mode, back is the hub.
    m_pFactory->ChangeMenu(m_pFactory->m_nMode == HeroStart::kModeShow ? kHeroLookMenuLook : kHeroLookMenuHub, 0);
}

void CBALShowPlayerMenu::DrawTitle(CGraphics* g) {
    CMenu::DrawTitle(g, 1599);
    // Counts drawn titles; Draw3D takes its animation time from this, so the walk advances with
    // drawing and not with Update.
    ++m_frames;
}

void CBALShowPlayerMenu::DrawItems(CGraphics* g) {
    CFont* font = m_pFonts[1];
    if (!g || !font)
        return;
    int px = SX(5), py = SY(40), qx = SX(320), qy = SY(40);
    m_pFactory->GetReferencePoint(kMenuShow, 0, px, py);
    m_pFactory->GetReferencePoint(kMenuShow, 1, qx, qy);
    const int m = SY(5), h = SY(15);
    // Width and height run from the reference point to fixed right and bottom edges, so moving the
    // point resizes the panel.
    const int W = SX(315) - px, H = SY(290) - m - py;
    CMenuFactory::DrawPanel(g, px, py, W, H);
    g->m_color = kThinLine;
    // Fifteen rules part sixteen lines, enough for eight labels, each with its value below.
    for (int n = 1; n <= 15; ++n)
        g->FillRect(px + SX(45), py + m + n * h, W - SX(45), 1);
    g->m_color = kWhite;
    // The data column.
    const CBecomeLegendPlayer* hero = m_pCareer ? &m_pCareer->GetHero() : nullptr;
    auto line = [&](int n) { return py + 5 + m + n * h; };
    const int labelX = px + SX(10);
    const int creating = m_pFactory->m_nMode == HeroStart::kModeShow;
    const int labels[8] = {1571, 1572, 1573, 1574, 1575, 1576, 1600, 1601};
    for (int k = 0; k < (creating ? 6 : 8); ++k) {
        font->SetFontColor(5);
        font->DrawString(g, labels[k], labelX, line(2 * k), CGraphics::kVCenter);
    }
    if (hero) {
        char text[48];
        font->SetFontColor(0);
        font->DrawString(g, hero->GetName(), labelX, line(1), CGraphics::kVCenter);
        font->DrawString(g, CDataBase::GetTeamName(hero->GetNation()), labelX, line(3), CGraphics::kVCenter);
        std::snprintf(text, sizeof text, "%d", hero->GetAge());
        font->DrawString(g, text, labelX, line(5), CGraphics::kVCenter);
        font->DrawString(g, CSquadOperations::GetPosTextIndex(hero->GetPosition(), true), labelX, line(7),
                         CGraphics::kVCenter);
        std::snprintf(text, sizeof text, "%d cm", hero->GetLook(1));
        font->DrawString(g, text, labelX, line(9), CGraphics::kVCenter);
        std::snprintf(text, sizeof text, "%d kg", hero->GetLook(2));
        font->DrawString(g, text, labelX, line(11), CGraphics::kVCenter);
        if (!creating && m_pCareer) {
            font->DrawString(g, CDataBase::GetTeamName(m_pCareer->GetMyClubTeamId()), labelX, line(13),
                             CGraphics::kVCenter);
            font->DrawString(g, hero->IsNationalMember() ? 206 : 207, labelX, line(15), CGraphics::kVCenter);
        }
    }
    // The scroll bar and the list of growth values and skills.
    const int barX = px + m + SX(100);
    g->m_color = kMenuLineColour;
    g->FillRect(barX, py + m + SY(20), 1, H - SY(45));
    const int skills = static_cast<int>(m_skills.size());
    // The thumb moves by the scroll's share of its run: with a run of 180 and a limit of 12,
    // scroll 6 puts it 90 down. The lower bound of 1 avoids dividing by zero when nothing scrolls.
    const int thumbY =
        py + m + SY(20) + m_listScroll * (H - SY(60)) / std::max(1, HeroCreateRules::MaxListScroll(skills));
    g->FillRect(barX - SX(3), thumbY, SX(7), SY(12));
    g->m_color = kWhite;
    const int listX = px + SX(180) - 30;
    for (int k = 0; k < kVisibleLines && hero; ++k) {
        // One index runs through both parts of the list: growth values first, then earned skills.
        // Index TECH_PARAM_TOTAL + 2 is the third earned skill, and lines past the last one stay
        // blank.
        const int i = m_listScroll + k;
        const int y = py + m + k * h + SY(7);
        if (i < TECH_PARAM_TOTAL) {
            // A hero exists only when the career does, so the loop's test on hero covers this
            // pointer as well.
            const int value = m_pCareer->GetHero().GrowthValues()[static_cast<size_t>(i)];
            font->SetFontColor(5);
            font->DrawString(g, 1433 + i, listX, y, CGraphics::kVCenter);
            char text[8];
            std::snprintf(text, sizeof text, "%d", value);
            // The value's colour goes through the graphics colour together with font colour 4, and
            // white is restored so that the next line is not tinted.
            g->m_color = HeroCreateRules::ValueColour(value);
            font->SetFontColor(4);
            font->DrawString(g, text, px + W - m - SX(5), y, CGraphics::kVCenter | CGraphics::kRight);
            g->m_color = kWhite;
        } else if (i - TECH_PARAM_TOTAL < skills) {
            font->SetFontColor(0);
            font->DrawString(g, kHeroLookSkillName[m_skills[static_cast<size_t>(i - TECH_PARAM_TOTAL)]], listX, y,
                             CGraphics::kVCenter);
        }
    }
    // The chart panel beside the walking hero.
    const int chartW = SX(475) - qx;
    g->m_color = kMenuLineColour;
    g->DrawRect(qx, qy, chartW, H);
    g->m_color = kWhite;
    font->SetFontColor(0);
    // Falls back to the list's font when the first font is not loaded.
    m_chart.Paint(g, m_pFonts[0] ? m_pFonts[0] : font, SX(393) + 10, SY(80) + 10, 0x80FF0000u);
}

void CBALShowPlayerMenu::Draw3D() {
    // Without a career a height of 180 stands in, so the body is still drawn at a normal size.
    const int height = m_pCareer ? m_pCareer->GetHero().GetLook(1) : 180;
    const float s = HeroCreateRules::ShowHeightScale(height) * kShowUnit;
    CHeroPreview::Pose pose;
    pose.x = 1.1f;
    pose.y = -1.75f;
    pose.z = -3.0f;
    // One scale serves all three axes, so unlike on the look screen weight does not show here.
    pose.scaleX = pose.scaleY = pose.scaleZ = s;
    pose.rotY = -64; // facing the camera (the body is built facing +z)
    pose.rotX = 128;
    pose.time = m_frames * 1024;
    const int code = m_pCareer ? m_pCareer->GetHero().GetLook(6) : 0;
    // Maps the stored style code, not the list index: 1 gives mesh 1, 3 gives mesh 0, and anything
    // else -1.
    pose.hairMesh = code == 1 ? 1 : code == 3 ? 0 : -1;
    m_preview.Draw(m_pHost->GetRenderer(), pose);
}

void CBALShowPlayerMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    // The skills figure is a count, not a list. Growth values follow in ability order, and without
    // a career that entry stays empty.
    out += "scroll=" + std::to_string(m_listScroll) + "\nskills=" + std::to_string(m_skills.size()) + "\nbody=" +
           (m_preview.HasBody() ? "1" : "0") + "\ngrowth=";
    if (m_pCareer)
        for (int i = 0; i < TECH_PARAM_TOTAL; ++i) {
            out += i ? "," : "";
            out += std::to_string(m_pCareer->GetHero().GrowthValues()[static_cast<size_t>(i)]);
        }
    out += "\n";
}
