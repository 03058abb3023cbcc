// The language, control, title and play menus and their registration in the maker table.
#include "menus/TitleMenus.h"

#include "audio/SoundManager.h"
#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/SaveChecksums.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/font/FontTexts.h"
#include "engine/font/GLFont.h"
#include "engine/image/GLImage.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "menus/MenuFactory.h"
#include "menus/EndRules.h"
#include "menus/MenuHost.h"
#include "menus/WebLinks.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <string>

// Item 7 of the title menu raises this just before it asks for menu 128, so it already holds when
// that menu is entered.
bool isHelp = false;

namespace {

constexpr int kTitleStateSplash = 5;
// Both the item's place in the language list and the language index given to the host and to
// StringInGame. GoNext passes the focus on as the index, so kNames and kFlags have to stay in
// index order.
constexpr int kTitleLanguageChinese = 6;
// The language menu's Chinese name: its glyphs' ink a little taller than the Latin names' capitals, as
// glyphs set beside Latin letters are, and lowered to their middle.
constexpr float kChineseNameScale = 1.2f;
// In frame pixels, not design units: the Chinese name is drawn at y + 24 + 6 where the other names
// use y + 24.
constexpr int kChineseNameDrop = 6;

void OpenLink(WebLinks::ELink link, int language) {
    const std::string url = WebLinks::Build(link, language);
    nativeOpenBrowser(url.c_str());
}

} // namespace

// ---- CLanguageMenu ----

CLanguageMenu::CLanguageMenu(CMenuFactory* factory) : CMenu(factory) {
    m_bShowNext = false;
    m_bShowBack = false;
    m_bShowTicker = false;
    m_nItemCount = 7;
}

// The string table is loaded twice here: Chinese first, only to copy the one name out of it, then
// English for what the menu shows. The copy in m_chineseName has to be made before the second load
// takes the table's place.
void CLanguageMenu::OnEnter() {
    CMenu::OnEnter();
    // No language is focused at first: DrawItems then highlights none, GoNext refuses to go on,
    // and the first direction key lands on item 0.
    m_nFocus = -1;
    m_bShowTicker = false;
    m_nItemCount = 7;
    m_nTouchList = 0;
    // The Chinese name comes from the Chinese table in the glyph font's 16-bit codes.
    m_pHost->SetLanguageIndex(kTitleLanguageChinese);
    StringInGame::Load(kTitleLanguageChinese);
    const auto* wide = reinterpret_cast<const int16_t*>(StringInGame::GetText(247));
    // n outlives the loop because it also places the terminator. It stops at 19 at the latest, the
    // last index of the 20-element array; a null text leaves it at 0, and DrawItem skips an empty
    // name.
    int n = 0;
    for (; wide && wide[n] && n < 19; ++n)
        m_chineseName[n] = wide[n];
    m_chineseName[n] = 0;
    // The names are shown in English whatever was chosen before.
    m_pHost->SetLanguageIndex(0);
    StringInGame::Load(0);
    // Needed although the table is English again: item 6 is still drawn with the Chinese glyph
    // font.
    CFont::LoadFontCS();
    // A save lost to damage leaves no language: this is the first screen, and the notices show here,
    // in the menu's English.
    for (SNotice& notice : CNewMainMenu::TakeStartNotices())
        QueueNotice(std::move(notice));
}

// Down from 6 wraps to 0 and up from 0 to 6. Right from 3 would be 7 and is cut to 6, the foot of
// the shorter column, so left from there leads to 2 and not back to 3. A direction key with
// nowhere to go, such as left in the left column, still returns true and counts as taken.
bool CLanguageMenu::TakeKeyStep(unsigned step) {
    constexpr int kLeftColumn = 4;
    const int count = m_nItemCount;
    if (count <= 0 || (step != kStepUp && step != kStepDown && step != kStepLeft && step != kStepRight))
        return false;
    // A focus outside the list, as on entry, goes to item 0 whichever direction is pressed.
    int to = m_nFocus;
    if (m_nFocus < 0 || m_nFocus >= count)
        to = 0;
    else if (step == kStepDown)
        to = (m_nFocus + 1) % count;
    else if (step == kStepUp)
        to = (m_nFocus + count - 1) % count;
    else if (step == kStepRight && m_nFocus < kLeftColumn)
        to = std::min(m_nFocus + kLeftColumn, count - 1);
    else if (step == kStepLeft && m_nFocus >= kLeftColumn)
        to = m_nFocus - kLeftColumn;
    // The second argument names the direction of the step: 1 left, 2 right, 3 up, 4 down. The
    // title menu passes the same numbers.
    if (to != m_nFocus)
        StepFocusTo(to, step == kStepLeft ? 1 : step == kStepRight ? 2 : step == kStepUp ? 3 : 4);
    return true;
}

// While UpdateNotice reports true, the menu's own update is left out for that frame, so the list
// does not react behind a notice.
void CLanguageMenu::Update() {
    if (!UpdateNotice())
        CMenu::Update();
}

void CLanguageMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    DescribeNotice(out);
}

// Applies the focused language step by step: host index, saved setting, string table, fonts, and
// last the change of game state. The fonts come after the table because UpdateStringSize is given
// a text from the newly loaded one.
void CLanguageMenu::GoNext() {
    const int language = m_nFocus;
    // Covers the -1 set on entry: without a pick nothing is set, saved or loaded, and the menu
    // stays.
    if (language < 0 || language > 6)
        return;
    m_pHost->SetLanguageIndex(language);
    m_bShowTicker = true;
    // A failed save is only logged; the language still applies to this run. Without a tournament
    // object nothing is stored at all.
    if (CTournament* t = CTournament::GetTournament()) {
        t->SetLanguage(language);
        if (!t->SaveSetting())
            appDebugLog("Menus", "the chosen language could not be saved: it is asked again at the next start");
    }
    StringInGame::Load(language);
    if (language == kTitleLanguageChinese) {
        for (int i = 0; i < 3; ++i)
            if (CFont* font = m_pHost->GetFont(i))
                font->UpdateStringSize(StringInGame::GetText(0), true);
        for (int i : {1, 2, 4, 3})
            if (CFont* font = m_pHost->GetFont(i))
                font->SetCSFontSize();
    } else {
        // The Chinese glyph font loaded on entry for the language's name goes with the menu (its sheets
        // are drawn at the screen's size); an entry loads it again.
        CFont::FreeFontCS();
        CFont::FreeFontKO();
    }
    if (CSoundManager* sound = m_pHost->GetSoundManager())
        sound->SetVolume(66);
    m_pHost->SetGameState(kTitleStateSplash);
}

// Item 5, for example, is row 1 of the right column: its y is y0 + SY(50), and its button is drawn
// mirrored at width - x0 where item 1 has it at x0.
void CLanguageMenu::DrawItem(CGraphics* g, int item, int x0, int y0, bool focused) {
    // Left column items 0-3 from x0; the right column mirrors it from the right edge.
    const bool right = item >= 4;
    const int row = right ? item - 4 : item;
    const int y = y0 + row * SY(50);
    const int width = MenuWidth();
    const int centre = width / 2;
    g->m_color = 0xFFFFFFFFu;
    if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE))
        ui->PaintFrame(g, focused ? 15 : 14, right ? width - x0 : x0, y, right ? 1 : 0, 0, 0);
    // The names run outward from the flags: a left column name ends at nameX and a right column
    // name begins there, so names of different lengths keep the same distance to their flags.
    const int nameX = right ? centre + SX(100) : centre - SX(100);
    const int anchor = right ? (4 | 2) : (8 | 2);
    if (CFont* font = m_pFonts[4]) {
        font->SetFontColor(0);
        if (item == kTitleLanguageChinese) {
            font->SetCSFontSize();
            // The glyph sheet's large style is drawn smaller than the names' Latin font: scaled about its
            // anchor, the name stands as tall as the others beside it, and as they do on its row's middle
            // (its glyphs' ink sits above their cell's middle).
            if (m_chineseName[0] && FontTexts::Shown()) {
                const int nameY = y + 24 + kChineseNameDrop;
                g->BeginScale(kChineseNameScale, kChineseNameScale, nameX, nameY);
                CFont::s_font_cs.DrawString(g, reinterpret_cast<const short*>(m_chineseName), nameX, nameY, anchor);
                g->EndScale();
            }
        } else {
            font->DrawString(g, StringInGame::GetText(kNames[item]), nameX, y + 24, anchor);
        }
    }
    g->m_color = 0xFFFFFFFFu;
    // The flag sits between the name and the centre.
    const int flagX = right ? centre + SX(100) - 11 - 96 : centre - SX(100) + 11;
    m_pFactory->DrawFlag(g, kFlags[item], flagX, y - 9);
}

void CLanguageMenu::DrawItems(CGraphics* g) {
    int fx = 0, fy = 0, ix = 0, iy = 0;
    // A reference point of (0, 0) is taken as not given, and the fixed design position is used
    // instead. The same test guards the second point below and the item positions of the title and
    // play menus.
    m_pFactory->GetReferencePoint(41, 0, fx, fy);
    if (fx == 0 && fy == 0) {
        fx = SX(9);
        fy = SY(43);
    }
    m_pFactory->GetReferencePoint(41, 1, ix, iy);
    if (ix == 0 && iy == 0) {
        ix = SX(30);
        iy = SY(60);
    }
    g->m_color = kMenuLineColour;
    g->DrawRect(fx, fy, MenuWidth() - 2 * fx, SY(246));
    g->ResetClip();
    // The focused item is left out here and drawn after the loop, so it lies on top wherever its
    // picture overlaps a neighbour's.
    for (int item = 0; item < 7; ++item)
        if (item != m_nFocus)
            DrawItem(g, item, ix, iy, false);
    if (m_nFocus >= 0 && m_nFocus < 7)
        DrawItem(g, m_nFocus, ix, iy, true);
    // Last, so that a notice covers the whole list.
    DrawNotice(g);
}

// ---- CControlMenu ----

namespace {

// Name text, font, anchor, icon frame, description (237 a section header), icon offset x and y.
constexpr int kControlRows[CControlMenu::kRows][7] = {
    {1, 4, 1, 23, 237, 0, 0},        {1319, 2, 4, 3, 1464, 0, 0},  {1320, 2, 4, 4, 1465, 0, 0},
    {1330, 2, 4, 5, 1466, 0, 0},     {1329, 2, 4, 6, 1467, 0, 0},  {1327, 2, 4, 7, 1468, 0, 0},
    {1340, 2, 4, 8, 1469, 10, 0},    {1328, 2, 4, 9, 1470, 0, 0},  {1471, 2, 4, 10, 1472, 0, 0},
    {1346, 2, 4, 11, 1473, 0, 0},    {1342, 2, 4, 12, 1474, 0, 0}, {1343, 2, 4, 14, 1476, 0, 0},
    {1344, 2, 4, 15, 1477, 0, 0},    {1345, 2, 4, 16, 1478, 0, 5}, {2, 4, 1, 23, 237, 0, 0},
    {1318, 2, 4, 17, 1479, 0, 0},    {1320, 2, 4, 18, 1465, 0, 0}, {1321, 2, 4, 19, 1480, -5, 0},
    {1326, 2, 4, 20, 1481, 0, 0},    {1325, 2, 4, 21, 1482, 0, 0}, {1323, 2, 4, 22, 1483, 0, 0},
};

} // namespace

CControlMenu::CControlMenu(CMenuFactory* factory) : CMenu(factory) {}

// Defined here, where Sprite.h is included, because the unique_ptr needs the complete ASprite type
// to delete it.
CControlMenu::~CControlMenu() = default;

// Each visit starts at the top of the list with no drag under way, and loads its own copy of the
// control sprite, which OnExit frees again. The item count of 0 fits a list with nothing to
// choose.
void CControlMenu::OnEnter() {
    CMenu::OnEnter();
    m_bDragging = false;
    m_nOffset = kTop;
    m_bShowBack = false;
    m_bShowNext = true;
    m_nItemCount = 0;
    m_pControl = std::make_unique<ASprite>("Control", 1.0f, 1, false);
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG_01, 0, 2, true);
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG_01, 1, 3, true);
}

void CControlMenu::OnExit() { m_pControl.reset(); }

void CControlMenu::GoBack() { m_pFactory->ChangeMenu(23, 0); }

void CControlMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    out += "offset=" + std::to_string(m_nOffset) + "\n";
}

// Without a finger down the list scrolls by itself, one unit an update; during a drag it follows
// the finger instead. A drag from y 200 to 170 lowers the offset by 30 and moves the content up by
// as much. The update that sees the release only ends the drag, and the scrolling resumes with the
// next one.
void CControlMenu::UpdateTouchpad() {
    CMenu::UpdateTouchpad();
    int lx = 0, ly = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(lx, ly, down, wasDown);
    if (!m_bDragging) {
        // Only a fresh press starts a drag, so a finger already down when the menu opens does not
        // grab the list.
        if (down && !wasDown) {
            m_nLastX = lx;
            m_nLastY = ly;
            m_bDragging = true;
        }
        --m_nOffset;
    } else if (down) {
        if (ly != m_nLastY || lx != m_nLastX) {
            m_nOffset += ly - m_nLastY;
            m_nLastX = lx;
            m_nLastY = ly;
        }
    } else {
        m_bDragging = false;
    }
    // Clamped on every update, so a drag past either end is not stored up and the list answers at
    // once when the finger turns back. It also stops the automatic scroll at kBottom.
    m_nOffset = std::clamp(m_nOffset, kBottom, kTop);
}

// The list and the picture are laid out in the 480x320 design units (the scroll offset too) and
// drawn in frame pixels; the sprite's pictures are drawn at the frame's size.
void CControlMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    CMenuFactory::FillRoundRect(g, SX(10), SY(50), SX(460), SY(235), 0xA0FFFFFFu);
}

void CControlMenu::DrawItems(CGraphics* g) {
    g->SetClip(SX(20), SY(50), SX(440), SY(235));
    const int lang = m_pHost->GetLanguageIndex();
    const bool wide = lang == kTitleLanguageChinese || lang == 16;
    // Only rows that can reach the panel (y 50 to 285) are drawn. At offset -535 this gives (535 -
    // 235) / 60 = 5, and row 5 stands at -535 + 305 + 300 = 70. Once the division is not negative,
    // the first row's y lies between 11 and 70, and the sixth row from there would start at 311 or
    // lower, so five are enough. At offset 60 the result is negative and max holds it at row 0; at
    // the end min stops at row 20.
    const int first = std::max(0, (-m_nOffset - 235) / 60);
    for (int r = first; r <= std::min(first + 4, kRows - 1); ++r) {
        const int* row = kControlRows[r];
        const int y = m_nOffset + 305 + 60 * r;
        CFont* nameFont = m_pFonts[row[1]];
        // A section header has a name and a double line but no icon or description, so the rest of
        // the loop is passed over.
        if (row[4] == 237) {
            if (nameFont) {
                nameFont->SetFontColor(1); // dark on the light panel, as its two lines
                nameFont->DrawString(g, row[0], SX(240), SY(y), 17);
            }
            g->m_color = 0xFF000000u;
            g->FillRect(SX(20), SY(y + 22), SX(440), 2);
            g->FillRect(SX(20), SY(y + 24), SX(440), 2);
            continue;
        }
        g->m_color = 0xFFFFFFFFu;
        if (m_pControl) {
            m_pControl->PaintFrame(g, 2, SX(20), SY(y), 0, 0, 0);
            // The last two columns shift single icons within their box: the row with 10 in the x
            // column is drawn at design x 30 instead of 20.
            m_pControl->PaintFrame(g, row[3], SX(20 + row[5]), SY(y + row[6]), 0, 0, 0);
        }
        if (nameFont) {
            nameFont->SetFontColor(0);
            nameFont->DrawString(g, row[0], SX(wide ? 440 : 42), SY(y), row[2]);
        }
        if (CFont* page = m_pFonts[1]) {
            const char* text = StringInGame::GetText(row[4]);
            page->SetFontColor(0);
            // One font object serves all the descriptions, so it is set up for this row's text and
            // width before each DrawPage.
            page->InitPage(text, SX(wide ? 200 : 215));
            page->DrawPage(g, text, SX(230), SY(y), 4, 0);
        }
    }
    g->ResetClip();
    // Drawn after the list's clip is lifted, as the picture sets its own, wider one.
    DrawVirtualInterface(g);
}

void CControlMenu::DrawVirtualInterface(CGraphics* g) {
    // Kept inside the panel as it scrolls away, clear of the title bar.
    g->SetClip(SX(10), SY(50), SX(460), SY(235));
    // The picture stands still while the offset falls from 60 to 0 and moves with the list after
    // that: its centre line value is 170 at both 60 and 0, and 70 at offset -100. The list's first
    // row is at 305 when the offset reaches 0, still below the panel's edge at 285.
    const int o = std::min(m_nOffset, 0);
    g->m_color = 0xFFFFFFFFu;
    if (m_pControl)
        m_pControl->PaintFrame(g, 0, SX(240), SY(170 + o), 0, 0, 0);
    if (CFont* font = m_pFonts[2]) {
        font->SetFontColor(1);
        font->DrawString(g, 142, SX(130), SY(70 + o), 17);
        font->DrawString(g, 1462, SX(340), SY(70 + o), 17);
        font->DrawString(g, 1461, SX(130), SY(260 + o), 17);
        font->DrawString(g, 1463, SX(340), SY(260 + o), 17);
    }
    g->m_color = 0xFFFF0000u;
    // Each row is a line's start beside a label and its end on the picture, in design units. The
    // upper lines start 10 below their labels (label at 70, line at 80), the lower ones 10 above
    // theirs (260 and 250).
    static constexpr int kPointers[4][4] = {{130, 80, 166, 115}, {340, 80, 255, 151}, {130, 250, 162, 220},
                                            {340, 250, 289, 216}};
    for (const auto& p : kPointers)
        for (int t = -1; t <= 1; ++t) // three pixels wide at the frame's size
            g->DrawLine(SX(p[0]) + t, SY(p[1] + o), SX(p[2]) + t, SY(p[3] + o));
    g->m_color = 0xFFFFFFFFu;
    g->ResetClip();
}

// ---- CNewMainMenu ----

CNewMainMenu::CNewMainMenu(CMenuFactory* factory) : CPagedMenu(factory) {
    m_nItemCount = 8;
    m_pDrawnItems = kItems;
    // The title menu leads on through its entries only.
    m_bShowNext = false;
}

// Coming from menu 110 or 33 only the picture, the background animation and the notices are
// renewed. Every other way in also puts the match flags, the tournament and the network game back
// to their idle state, so code that leads here need not end them itself.
void CNewMainMenu::OnEnter() {
    m_pHost->SetMatchSetupFlag(false);
    m_pHost->SetOneCoachFlag(false);
    if (!m_pPageTexture) {
        CGLImage* image = CGLImage::CreateImage("Twitter.gtx");
        // An image object that holds no picture is dropped, so the pointer alone tells DrawItem
        // whether to draw the picture or the text label.
        if (image && image->IsNull()) {
            delete image;
            image = nullptr;
        }
        m_pPageTexture = image;
    }
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG, 4, 9, false);
    // Ahead of the early return below, so that notices are queued whichever menu came before.
    for (SNotice& notice : TakeStartNotices())
        QueueNotice(std::move(notice));
    const int prev = m_pFactory->m_previousMenu;
    if (prev == 110 || prev == 33) {
        // Back from the about screen or the news: page, focus and state as they were.
        m_nFocus = m_nSavedFocus;
        m_nTouchList = m_nPage;
        return;
    }
    m_nItemCount = 8;
    if (CTournament* t = CTournament::GetTournament())
        t->UnlockNewTeam(m_pHost->GetNewTeamsFlag());
    m_pFactory->m_nMode = -1;
    m_pHost->ClearMatchModeFlags();
    if (CAIManager* ai = m_pHost->GetAIManager())
        if (CDevice* device = ai->GetDevice())
            device->InitializeNewMatchInfo(nullptr);
    if (CTournament* t = CTournament::GetTournament())
        t->ExitTournament();
    m_pHost->EndNetworkGame();
    // After an interrupt the base entry is skipped, while the resets above have been made all the
    // same.
    if (!m_pHost->IsFromInterrupt())
        CPagedMenu::OnEnter();
    // Menu 128 is opened by item 7, an entry of page 1, so coming back from it returns to that
    // page. This follows the base OnEnter so that nothing there can overrule the page.
    if (prev == 128) {
        m_nPage = 1;
        m_bShowBack = true;
    }
    menuCurMainPage = m_nPage;
    m_nTouchList = m_nPage;
    m_nPressedCommand = kCommandNone;
}

// The focus is kept for a return from menu 110 or 33. The texture pointer has to be nulled after
// the delete, because OnEnter loads the picture only when it finds null.
void CNewMainMenu::OnExit() {
    m_nSavedFocus = m_nFocus;
    delete m_pPageTexture;
    m_pPageTexture = nullptr;
    CPagedMenu::OnExit();
}

void CNewMainMenu::OnItemMoveDown() {
    if (m_nFocus < kBackItem)
        ++m_nFocus;
}

bool CNewMainMenu::TakeKeyStep(unsigned step) {
    // Right acts only on page 0 and left only on page 1; the other two combinations are taken
    // without effect. The same sounds, click effect and page turn are used as in GoNext.
    if (step == kStepRight || step == kStepLeft) {
        // The page arrow and the back button, as their taps turn the page.
        if ((step == kStepRight) != (m_nPage == 0))
            return true;
        m_pFactory->PlaySFX(step == kStepRight ? 374 : 372);
        StartClickEffect();
        // Both directions use this one call, as there are just two pages. m_nPage has changed once
        // it returns, which is why the touch list and the focus are set afterwards.
        OnItemPageDown();
        m_nTouchList = m_nPage;
        m_nPressedCommand = kCommandNone;
        int shown[4];
        // The focus moves to the first entry shown on the new page, or to -1 if that page shows
        // none.
        m_nFocus = ShownItems(m_nPage, shown) > 0 ? shown[0] : -1;
        return true;
    }
    if ((step != kStepUp && step != kStepDown) || m_nPage != 0)
        return CPagedMenu::TakeKeyStep(step);
    // Page 0: its entries, then the community button at the top right.
    int order[5];
    // ShownItems gives at most four entries, and the community button takes the slot behind them,
    // hence five elements.
    const int n = ShownItems(0, order);
    order[n] = kCommunity;
    int at = -1;
    for (int i = 0; i <= n; ++i)
        if (order[i] == m_nFocus)
            at = i;
    const int count = n + 1;
    // Going up adds count - 1 so the remainder never turns negative. With four entries count is 5:
    // up from index 0 gives 4, the community button, and down from 4 gives 0. If the focus is on
    // none of them, down starts at the first entry and up at the community button.
    const int next = at < 0 ? (step == kStepDown ? 0 : count - 1) : (at + (step == kStepDown ? 1 : count - 1)) % count;
    StepFocusTo(order[next], step == kStepDown ? 4 : 3);
    return true;
}

namespace {
// The key bindings' notice until a menu takes it.
CMenu::SNotice s_keysNotice;
} // namespace

// Each call replaces the notice of the one before, and an empty list removes it. Six problems give
// four lines and then "... (+2)".
void CNewMainMenu::SetKeyBindingProblems(const std::vector<std::string>& problems) {
    s_keysNotice = {};
    if (problems.empty())
        return;
    s_keysNotice.text = kKeysNoticeText;
    for (size_t i = 0; i < problems.size() && i < kKeysNoticeLines; ++i)
        s_keysNotice.lines.push_back(problems[i]);
    if (problems.size() > kKeysNoticeLines)
        s_keysNotice.lines.push_back("... (+" + std::to_string(problems.size() - kKeysNoticeLines) + ")");
}

// Both sources are emptied as they are read, so the caller has to queue what it gets or the
// notices are lost. Without a tournament object only the key bindings' notice can come.
std::vector<CMenu::SNotice> CNewMainMenu::TakeStartNotices() {
    std::vector<SNotice> notices;
    if (CTournament* t = CTournament::GetTournament()) {
        for (const CTournament::SSaveNotice& taken : t->TakeSaveNotices()) {
            SNotice notice{NoticeText(taken.kind), {}, {}};
            // A block without a name is left out of the list; the notice itself is still shown.
            for (int block : taken.blocks)
                if (const int name = BlockNameText(block); name >= 0)
                    notice.names.push_back(name);
            notices.push_back(std::move(notice));
        }
    }
    if (s_keysNotice.text != 0) {
        notices.push_back(std::move(s_keysNotice));
        // Moving the notice out need not clear its text id, and that id is what marks it as
        // waiting. This reset keeps a second call from handing it out again.
        s_keysNotice = {};
    }
    return notices;
}

// An unknown kind gives 0, the value that stands for no text.
int CNewMainMenu::NoticeText(int kind) {
    switch (kind) {
    case CTournament::kCannotReadAccess:
        return kCannotReadAccessText;
    case CTournament::kCannotRead:
        return kCannotReadText;
    case CTournament::kStartedAnew:
        return kStartedAnewText;
    case CTournament::kNotSaved:
        return kNotSavedText;
    case CTournament::kLostCompetition:
        return kLostCompetitionText;
    case CTournament::kReplacedPart:
        return kReplacedPartText;
    case CTournament::kProfileChecked:
        return kProfileCheckedText;
    case CTournament::kUnchecked:
        return kUncheckedText;
    case CTournament::kFolderNotWritable:
        return kFolderNotWritableText;
    default:
        return 0;
    }
}

// The single blocks are named directly. The others form two runs, copies and rulers, each counted
// from its own first block: kCopyBlock0 + 2 and kRulerBlock0 + 2 both give the name of competition
// 2. The result is -1 for a block without a name, which TakeStartNotices leaves out.
int CNewMainMenu::BlockNameText(int block) {
    namespace C = SaveChecksums;
    switch (block) {
    case C::kSuspendedMatch:
        return kSuspendedMatchName;
    case C::kChallenges:
        return kChallengesName;
    case C::kMainDataBase:
        return kTeamsName;
    default:
        break;
    }
    if (block >= C::kCopyBlock0 && block < C::kBlockCount)
        return EndRules::CompetitionNameText(block >= C::kRulerBlock0 ? block - C::kRulerBlock0
                                                                      : block - C::kCopyBlock0);
    return -1;
}

void CNewMainMenu::Update() {
    if (UpdateNotice())
        return;
    // GoBack is empty in this menu, so a back command is turned into item 11 for GoNext to handle
    // as the back button. This waits until the click effect stands at 0; if the command is still
    // item 11 when the effect is at 5, it is turned back below.
    if (m_nPressedCommand == kCommandBack && m_nClickEffect == 0)
        m_nPressedCommand = kBackItem;
    m_nTouchList = m_nPage;
    CMenu::Update();
    // Set again after the base update, since a page turned during it would leave the touch boxes
    // of the old page in use.
    m_nTouchList = m_nPage;
    if (m_nPressedCommand == kBackItem && m_nClickEffect == 5)
        m_nPressedCommand = kCommandBack;
    if (m_nTouchedItem == kBackItem)
        m_nTouchedCommand = 1;
}

// Two touches are dropped before the base class sees them: on page 1 a release right of x 320, and
// on either page a press in the lower left corner (x 0 to 99, y 230 to 319). These returns also
// put off a picked entry's action to a later update.
void CNewMainMenu::UpdateTouchpad() {
    int lx = 0, ly = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(lx, ly, down, wasDown);
    if (m_nPage == 1 && !down && wasDown && lx > 320)
        return;
    if (down && lx >= 0 && lx <= 99 && ly >= 230 && ly <= 319)
        return;
    CMenu::UpdateTouchpad();
    ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG);
    // A picked entry acts only once the background's leaving animation has ended, or at once if
    // the sprite is absent. m_bPicked is cleared first, so the action runs once for each pick.
    if (m_bPicked && (!bg || bg->IsAnimationDone(4))) {
        m_bPicked = false;
        OnItemPressed();
    }
}

// The back button and the page arrow turn the page and the community button acts at once. Any
// other entry goes through the base class and starts animation 11; its OnItemPressed follows from
// UpdateTouchpad when that animation is done. Further presses are ignored while an entry is
// picked.
void CNewMainMenu::GoNext() {
    // A back command turned into item 11 by Update acts as the back button whatever the focus.
    const int item = m_nPressedCommand == kBackItem ? kBackItem : m_nFocus;
    if (item == kBackItem && m_nPage == 1) {
        m_pFactory->PlaySFX(372);
        StartClickEffect();
        OnItemPageDown();
        m_nPressedCommand = kCommandNone;
    } else if (item == kPageArrow && m_nPage == 0) {
        m_pFactory->PlaySFX(374);
        StartClickEffect();
        OnItemPageDown();
        m_nPressedCommand = kCommandNone;
    } else if (item == kCommunity) {
        OnItemPressed();
    } else if (!m_bPicked) {
        CPagedMenu::GoNext();
        m_pFactory->SetCurrentAnimation(MENU_SPRITE_BG, 4, 11, false);
    }
    m_nTouchList = m_nPage;
}

// Goes by the focus alone, so the focus must not move between the pick and the end of the leaving
// animation.
void CNewMainMenu::OnItemPressed() {
    switch (m_nFocus) {
    case 0:
        m_pHost->SetNextMatchType(0);
        m_pFactory->ChangeMenu(130, 0);
        break;
    case 1:
        m_pFactory->ChangeMenu(23, 0);
        break;
    case 2:
        OpenLink(WebLinks::LINK_PROMOTION, m_pHost->GetLanguageIndex());
        break;
    case 4:
        m_pFactory->ChangeMenu(33, 0);
        break;
    case 5: {
        const std::string url = WebLinks::Build(WebLinks::LINK_TWITTER, m_pHost->GetLanguageIndex());
        appDebugLog("NewMainMenu", url.c_str());
        nativeOpenBrowser(url.c_str());
        appDebugLog("NewMainMenu", url.c_str());
        break;
    }
    case 6:
        OpenLink(WebLinks::LINK_FACEBOOK, m_pHost->GetLanguageIndex());
        break;
    case 7:
        isHelp = true;
        m_pFactory->ChangeMenu(128, 0);
        m_nPressedCommand = kCommandNone;
        break;
    case kCommunity: {
        const std::string url = WebLinks::Build(WebLinks::LINK_PORTAL, m_pHost->GetLanguageIndex());
        appDebugLog("NewMainMenu", url.c_str());
        nativeOpenBrowser(url.c_str());
        break;
    }
    default:
        break;
    }
}

void CNewMainMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG);
    if (!bg)
        return;
    g->m_color = 0xFFFFFFFFu;
    bg->PaintAndUpdateCurrentAnimation(g, 4, 0, 0, 0, 0, 0);
    // Animation 9 from OnEnter gives way to 10 when it has run out. While an entry is picked the
    // finished animation 11 is left in place: replacing it would make UpdateTouchpad see a running
    // animation and hold the entry's action back.
    if (bg->IsAnimationDone(4) && !m_bPicked && bg->GetCurrentAnimation(4) != 10)
        bg->SetCurrentAnimation(4, 10, true);
}

void CNewMainMenu::DrawItems(CGraphics* g) {
    int x = 0, y = 0;
    m_pFactory->GetReferencePoint(0, 0, x, y);
    if (x == 0 && y == 0)
        y = 70;
    if (CFont* font = m_pFonts[4])
        font->SetFontColor(0);
    CPagedMenu::DrawItems(g, kItems, x, y);
    // The community button and the page arrow below belong to page 0 only.
    if (m_nPage != 0)
        return;
    g->m_color = 0xFFFFFFFFu;
    const bool communityHeld = (m_nTouchedMask & (1u << kCommunityBox)) || m_nFocus == kCommunity;
    if (ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE)) {
        const int frame = communityHeld ? 66 : 65;
        ui->PaintFrame(g, frame, MenuWidth() - ui->GetFrameWidth(frame), 0, 0, 0, 0);
    }
    if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
        int ax = 0, ay = 0;
        m_pFactory->GetReferencePoint(0, 1, ax, ay);
        // Focus alone does not light the arrow: a click effect must be running too, or a finger
        // must rest on its touch box. The community button above lights up on focus alone.
        const bool arrowHeld = (m_nFocus == kPageArrow && m_nClickEffect >= 0) || (m_nTouchedMask & (1u << kArrowBox));
        bg->PaintFrame(g, arrowHeld ? 17 : 18, static_cast<int>(845 / SCALE_LEVEL_X), ay + 3, 0, 0, 0);
    }
    DrawNotice(g);
}

void CNewMainMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    DescribeNotice(out);
}

void CNewMainMenu::DrawItem(CGraphics* g, const int* item, int row, bool highlighted, int x, int y) {
    // Only the entry with text 2413 has a picture, and only if it loaded; in every other case the
    // base class draws button and label.
    if (*item != 2413 || !m_pPageTexture) {
        CPagedMenu::DrawItem(g, item, row, highlighted, x, y);
        return;
    }
    // The button as the paged menus draw it, then the picture where the label would be.
    const int bx = x + 21 * row + SX(21);
    // Buttons are staggered, each row 21 pixels further right and 100 lower: row 2 is at x + 42 +
    // SX(21) and y + 200. The picture uses the same steps, so both have to change together.
    if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
        g->m_color = 0xFFFFFFFFu;
        if (highlighted && m_bPicked)
            bg->PaintAndUpdateCurrentAnimation(g, 0, bx, y + 100 * row, 0, 0, 0);
        else
            bg->PaintFrame(g, highlighted ? 5 : 4, bx, y + 100 * row, 0, 0, 0);
    }
    g->m_color = 0xFFFFFFFFu;
    g->DrawImage(m_pPageTexture, bx + kPagedLabelX, y + 100 * row + kPagedLabelY,
                 CGraphics::kHCenter | CGraphics::kVCenter);
}

// ---- CKickOffMenu ----

int CKickOffMenu::Load() {
    m_nItemCount = 4;
    m_pDrawnItems = kItems;
    return 1;
}

// The settings sprite is loaded only if the factory does not hold it yet, and OnExit releases it.
// The button flags are set after the base entry so that they have the last word.
void CKickOffMenu::OnEnter() {
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS6))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\MenuBG_Settings6", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_SETTINGS6);
    CPagedMenu::OnEnter();
    m_bShowNext = false;
    m_pFactory->m_nMode = -1;
    m_bShowBack = true;
}

void CKickOffMenu::OnExit() {
    CPagedMenu::OnExit();
    m_pFactory->ReleaseMenuSprite(MENU_SPRITE_SETTINGS6);
}

void CKickOffMenu::GoBack() { m_pFactory->ChangeMenu(0, 0); }

// Settings and mode are written before each ChangeMenu, so the next menu finds them in place.
void CKickOffMenu::OnItemPressed() {
    switch (m_nFocus) {
    case 0: {
        m_pFactory->ResetMatchSetting();
        m_pHost->SetNextMatchType(0);
        CTournament* t = CTournament::GetTournament();
        // With a match to continue, the quick match leads to menu 109, otherwise to menu 4; a
        // missing tournament object counts as no such match.
        m_pFactory->ChangeMenu(t && t->ReadMatchContinueFlag() ? 109 : 4, 0);
        break;
    }
    case 1:
        m_pHost->SetNextMatchType(0);
        m_pFactory->ChangeMenu(11, 0);
        break;
    case 2:
        m_pFactory->m_nMode = 35;
        m_pFactory->ChangeMenu(111, 0);
        break;
    case 3:
        m_pFactory->ChangeMenu(51, 0);
        break;
    default:
        break;
    }
}

void CKickOffMenu::DrawItems(CGraphics* g) {
    int x = 0, y = 0;
    m_pFactory->GetReferencePoint(130, 0, x, y);
    if (x == 0 && y == 0)
        y = 70;
    CPagedMenu::DrawItems(g, kItems, x, y);
}

// ---- registration ----

void RegisterTitleMenus() {
    // The numbers are the ids that ChangeMenu takes: the title menu's first entry asks for 130,
    // and the play menu's GoBack for 0. A menu's id has to be changed here and at its callers
    // together.
    MenuMakers::Set(0, MakeMenu<CNewMainMenu>);
    MenuMakers::Set(29, MakeMenu<CControlMenu>);
    MenuMakers::Set(41, MakeMenu<CLanguageMenu>);
    MenuMakers::Set(130, MakeMenu<CKickOffMenu>);
}
