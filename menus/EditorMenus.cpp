// The team editor's hub and routing pages: where each item leads and with which mode word, the hub's
// buttons, the team page's staggered rows and the slanted pages' entry animation.
#include "menus/EditorMenus.h"

#include "core/StringInGame.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

namespace {

// The hubs' list button of slot 10: plain and lit.
constexpr int kPlateFrame = 4, kPlateLitFrame = 3;

// A layout point of a menu, or its default (design units) when the layout leaves it unset.
void Reference(const CMenuFactory* f, int menu, int& x, int& y) {
    f->GetReferencePoint(menu, 0, x, y);
    if (x == 0 && y == 0)
        y = 70;
}

const CEditorSlantedMenu::SItem kPlayerItems[] = {{1647, 40, 358, 65, 0}};
const CEditorSlantedMenu::SItem kTeamEditItems[] = {
    {1649, 38, 358, 75, -25}, {1650, 39, 354, 70, 45}, {1651, 41, 351, 58, 115}, {1652, 42, 346, 30, 183}};

} // namespace

// ---- CEditorMenu (111) ----

void CEditorMenu::OnEnter() {
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_SETTINGS6))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\MenuBG_Settings6", SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_SETTINGS6);
    CPagedMenu::OnEnter();
    m_nItemCount = 4;
    m_bShowNext = false;
    m_bShowBack = true;
}

void CEditorMenu::OnExit() {
    CPagedMenu::OnExit();
    m_pFactory->ReleaseMenuSprite(MENU_SPRITE_SETTINGS6);
}

void CEditorMenu::OnItemPressed() {
    switch (m_nFocus) {
    case 0:
        m_pFactory->ChangeMenu(EditorRoutes::kTeamMenu, 0);
        break;
    case 1:
        m_pFactory->m_nMode = 40;
        m_pFactory->ChangeMenu(EditorRoutes::kTeamChoice, 0);
        break;
    case 2:
        m_pFactory->ChangeMenu(EditorRoutes::kDatabaseCheck, 0);
        break;
    case 3:
        m_pFactory->m_editor.transferMode = EditorRoutes::kResetFromEditor;
        m_pFactory->ChangeMenu(EditorRoutes::kResetQuestion, 0);
        break;
    default:
        break;
    }
}

void CEditorMenu::GoBack() { m_pFactory->ChangeMenu(EditorRoutes::kPlayMenu, 0); }

void CEditorMenu::DrawItems(CGraphics* g) {
    int x = 0, y = 0;
    Reference(m_pFactory, EditorRoutes::kHub, x, y);
    CPagedMenu::DrawItems(g, kItems, x, y);
}

// ---- CEditorTeamMenu (112) ----

void CEditorTeamMenu::OnEnter() {
    CPagedMenu::OnEnter();
    m_nItemCount = 5;
    m_bShowNext = false;
    m_bShowBack = true;
}

void CEditorTeamMenu::OnItemPressed() {
    if (m_nFocus < 0 || m_nFocus >= 5)
        return;
    // Transfers start from their first step: the team that gives a footballer.
    if (m_nFocus == 2)
        m_pFactory->m_editor.transferStep = 0;
    m_pFactory->m_nMode = kModes[m_nFocus];
    m_pFactory->ChangeMenu(EditorRoutes::kTeamChoice, 0);
}

void CEditorTeamMenu::GoBack() { m_pFactory->ChangeMenu(EditorRoutes::kHub, 0); }

bool CEditorTeamMenu::TakeKeyStep(unsigned step) {
    // Its five buttons stand on one page, one under another: no page to turn.
    if (step == kStepLeft || step == kStepRight)
        return true;
    if (step != kStepUp && step != kStepDown)
        return false;
    const int n = m_nItemCount;
    if (n <= 0)
        return true;
    const int to = m_nFocus < 0 || m_nFocus >= n ? (step == kStepDown ? 0 : n - 1)
                                                 : (m_nFocus + (step == kStepDown ? 1 : n - 1)) % n;
    StepFocusTo(to, step == kStepDown ? 4 : 3);
    return true;
}

void CEditorTeamMenu::DrawItems(CGraphics* g) {
    int x = 0, y = 0;
    Reference(m_pFactory, EditorRoutes::kTeamMenu, x, y);
    // Five rows, each stepped right of the one above; the button's own offset (SX(21)) taken back so
    // the plate lands on its row.
    for (int i = 0; i < 5; ++i) {
        const bool lit = (m_nTouchedMask & (1u << i)) || i == m_nFocus;
        DrawItem(g, &kItems[i], 0, lit, SX(x + 10 + 10 * i) - SX(21), SY(y - 33 + 50 * i));
    }
    if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG))
        bg->PaintFrame(g, 3, SX(x), SY(y - 70), 0, 0, 0);
}

// ---- CEditorSlantedMenu (113, 114) ----

CEditorSlantedMenu::CEditorSlantedMenu(CMenuFactory* factory, const SItem* items, int count, int title, int back)
    : CMainMenu(factory), m_items(items), m_title(title), m_back(back) {
    m_nItemCount = count;
}

CEditorPlayerMenu::CEditorPlayerMenu(CMenuFactory* factory)
    : CEditorSlantedMenu(factory, kPlayerItems, 1, 1648, EditorRoutes::kHub) {}

CEditorTeamEditMenu::CEditorTeamEditMenu(CMenuFactory* factory)
    : CEditorSlantedMenu(factory, kTeamEditItems, 4, 1653, EditorRoutes::kTeamMenu) {}

void CEditorSlantedMenu::OnEnter() {
    CMenu::OnEnter();
    m_nFirstRow = 0;
    m_nFocus = -1;
    m_nTouchList = 0;
    m_bShowBack = true;
    m_bShowNext = false;
    m_frame = 0;
}

void CEditorSlantedMenu::GoNext() {
    if (m_nFocus < 0 || m_nFocus >= m_nItemCount)
        return;
    m_pFactory->m_nMode = m_items[m_nFocus].mode;
    m_pFactory->ChangeMenu(EditorRoutes::kTeamChoice, 0);
}

void CEditorSlantedMenu::GoBack() { m_pFactory->ChangeMenu(m_back, 0); }

void CEditorSlantedMenu::ItemPlace(const SItem& item, int i, int frame, int& x, int& y, int& alpha) {
    const int f = frame < 0 ? 0 : frame;
    x = item.dx;
    y = item.dy;
    alpha = f >= 7 ? 255 : 255 * f / 7;
    if (f > 6)
        return;
    // Each item comes from its own side, k steps away; halves are cut to whole units.
    const int k = 7 - f;
    const int from[4][2] = {{2 * k, -6 * k}, {15 * k, k / 2}, {-13 * k, k / 2}, {k / 2, 13 * k / 2}};
    x += from[i & 3][0];
    y += from[i & 3][1];
}

void CEditorSlantedMenu::DrawItems(CGraphics* g) {
    const int frame = m_frame;
    if (m_frame < 1000)
        ++m_frame;
    ASprite* plate = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02);
    for (int i = 0; i < m_nItemCount; ++i) {
        int ox = 0, oy = 0, alpha = 0;
        ItemPlace(m_items[i], i, frame, ox, oy, alpha);
        const bool lit = i == m_nFocus || (m_nTouchedMask & (1u << i));
        const unsigned tint = (static_cast<unsigned>(alpha) << 24) | 0xFFFFFFu;
        if (g_pGL) {
            g_pGL->glPushMatrix();
            g_pGL->glTranslatef(static_cast<float>(SX(ox)), static_cast<float>(SY(oy)), 0);
            g_pGL->glRotatef(static_cast<float>(m_items[i].angle), 0, 0, 1);
        }
        // The plate under the text, its left end a little before the text's start; the text sits in
        // the plate's middle, all in the smaller font when a label would run past its plate's right end.
        g->m_color = tint;
        const int frameId = lit ? kPlateLitFrame : kPlateFrame;
        const int px = SX(100 - 14), py = SY(100 - 3);
        int textY = SY(100), room = SX(166) - 2 * (SX(100) - px);
        if (plate) {
            plate->PaintFrame(g, frameId, px, py, 0, 0, 0);
            textY = py + plate->GetFrameModuleY(frameId, 0) + plate->GetFrameModuleHeight(frameId, 0) / 2;
            room = plate->GetFrameWidth(frameId) - 2 * (SX(100) - px);
        }
        CFont* label = LabelFont(room);
        if (label) {
            label->SetFontColor(lit ? 4 : 0);
            g->m_color = tint;
            label->DrawString(g, m_items[i].text, SX(100), textY, CGraphics::kVCenter);
        }
        if (g_pGL)
            g_pGL->glPopMatrix();
    }
}

CFont* CEditorSlantedMenu::LabelFont(int room) const {
    CFont* font = m_pFonts[4];
    if (!font || !m_pFonts[1])
        return font ? font : m_pFonts[1];
    for (int i = 0; i < m_nItemCount; ++i) {
        const char* label = StringInGame::GetText(m_items[i].text);
        font->UpdateStringSize(label ? label : "", CFont::GlyphFontOf(m_pHost->GetLanguageIndex()) != nullptr);
        if (font->GetStringWidth() > room)
            return m_pFonts[1];
    }
    return font;
}

void CEditorSlantedMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    out += "items=" + std::to_string(m_nItemCount) + "\n";
}

// ---- registration ----

void RegisterEditorMenus() {
    MenuMakers::Set(111, MakeMenu<CEditorMenu>);
    MenuMakers::Set(112, MakeMenu<CEditorTeamMenu>);
    MenuMakers::Set(113, MakeMenu<CEditorPlayerMenu>);
    MenuMakers::Set(114, MakeMenu<CEditorTeamEditMenu>);
}
