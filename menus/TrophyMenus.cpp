// The trophy cabinet: page tabs, the circular list of cups with their won marks, the opened cup with
// its winner and the lit 3-D model turning; and the no-trophy page with its OK button.
#include "menus/TrophyMenus.h"

#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/MyAchievement.h"
#include "data/Tournament.h"
#include "engine/camera/GL3DCamera.h"
#include "engine/camera/GlRenderer.h"
#include "engine/device/M3DDevice2.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/model/M3DXMesh.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/M3DTexture2.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/StandingsRules.h"
#include "menus/MenuUnits.h"

#include <cstdio>

namespace Trophies {

// Rows with fewer than 12 cups are filled up with zeros, and 0 is itself a competition. An index
// must therefore stay below the page's kCupCount, or competition 0 turns up where it does not
// belong. Competitions 17, 18 and 19 are on no page.
const int kCupIndex[kPages][kMaxCups] = {
    {1, 6, 7, 9, 8, 10, 11, 12, 13, 27, 14, 15},
    {0, 16, 2, 3, 4, 5},
    {20, 21, 22, 23, 24, 25, 26},
};
// These must match the number of cups written out in kCupIndex: a larger count would show the zero
// filling, a smaller one would hide the last cups.
const int kCupCount[kPages] = {12, 6, 7};
// The third page holds the careers' honours: its tab says so (1626).
const int kPageName[kPages] = {1930, 1922, 1626};
// Indexed by competition, not by row or page: competition 8 uses model 10 and competition 9 uses
// model 9. The zeros at 17 to 19 belong to the competitions that no page lists.
const int kTrophyMesh[kCompetitions] = {1,  2,  3,  4,  5,  6,  7,  8,  10, 9,  11, 12, 13, 14,
                                        24, 25, 15, 0,  0,  0,  16, 17, 18, 19, 20, 21, 22, 23};

bool ScalesUV(int model) { return (model >= 0 && model <= 11 && model != 6) || model == 15; }

// The second remainder is needed because % keeps the sign of a negative number. Wrap(-1, 12) goes
// from -1 to 11 and stays 11, while Wrap(12, 12) gives 0.
int Wrap(int i, int count) { return count > 0 ? ((i % count) + count) % count : 0; }

} // namespace Trophies

namespace {

// Menu ids: GoBack chooses among three of them, and OnEnter compares the news id with the menu
// that was left.
constexpr int kTrophyMenuGameModes = 11;
constexpr int kTrophyMenuNews = 110;
constexpr int kTrophyMenuMasterHub = 81;
constexpr int kTrophyMenuLegendHub = 95;
// Fewer than the smallest page's six cups, so the circular list does not show a cup twice at once.
constexpr int kRows = 5;
// Frames: the page tab (plain, current) and the panel's end caps of the interface sprite; the won
// and not-won marks of slot 11; the rows' arrow of slot 10; the OK button of slot 11.
constexpr int kTrophyTabFrame = 14;
constexpr int kTabCurrentFrame = 15;
constexpr int kPanelTopFrame = 40;
constexpr int kPanelBottomFrame = 41;
constexpr int kNotWonFrame = 18;
constexpr int kWonFrame = 19;
constexpr int kRowArrowFrame = 6;
constexpr int kTrophyOkFrame = 8;
constexpr int kTrophyOkPressedFrame = 9;
// The no-trophy page's picture in the "Trophies" sprite.
constexpr int kTrophyPictureFrame = 1;

float TrophyVS() { return SCALE_LEVEL_BG_Y; }

void TrophyLog(const char* line) { appDebugLog("Menus", line); }

// A layout point of the cabinet, or the default (design units) when the layout leaves it unset.
void TrophyPoint(const CMenuFactory* f, int n, int dx, int dy, int& x, int& y) {
    // Only the default is scaled here; a point from the layout is used as it comes. Since 0, 0
    // means unset, a layout cannot place anything exactly in that corner.
    f->GetReferencePoint(CTrophiesMenu::kId, n, x, y);
    if (x == 0 && y == 0) {
        x = SX(dx);
        y = SY(dy);
    }
}

void TrophyPaintAt(ASprite* sprite, CGraphics* g, int frame, int x, int y) {
    if (sprite)
        sprite->PaintFrame(g, frame, x, y, 0, 0, 0);
}

void TrophyText(CFont* font, CGraphics* g, const char* text, int colour, int x, int y, int anchor) {
    // A missing font or text draws nothing, so the callers pass on fonts and looked-up names
    // without checking them.
    if (!font || !text)
        return;
    font->SetFontColor(colour);
    font->DrawString(g, text, x, y, anchor);
}

void TrophyText(CFont* font, CGraphics* g, int textId, int colour, int x, int y, int anchor) {
    TrophyText(font, g, StringInGame::GetText(textId), colour, x, y, anchor);
}

// The vertical place and the size of a competition's cup in the cabinet's light.
float CupHeight(int cup) {
    // Used together with CupScale when the cup is placed. Competition 22, for example, sits at
    // -1.9 with a scale of 3.0, and one not listed here at -2.1.
    switch (cup) {
    case 20: case 21: case 25: case 26: return -1.8f;
    case 15: case 16: case 17: case 22: return -1.9f;
    default: return -2.1f;
    }
}

float CupScale(int cup) {
    // The factor applies to width and height; RenderCup keeps the depth at 1.5. Only the default
    // of 1.5 therefore scales the model evenly.
    switch (cup) {
    case 11: case 12: case 13: case 25: case 26: return 1.875f;
    case 14: case 24: return 2.25f;
    case 15: case 21: case 22: case 27: return 3.0f;
    case 23: return 4.0f;
    default: return 1.5f;
    }
}

// A turn of 4096 steps in degrees.
float TrophyDegrees(int steps) { return static_cast<float>(steps) * 360.0f / 4096.0f; }

} // namespace

// ---- the cabinet (25) ----

CTrophiesMenu::CTrophiesMenu(CMenuFactory* factory) : CMenu(factory) { m_nItemCount = Trophies::kPages; }

// Defined here because the header only declares the mesh and texture classes, and the unique_ptr
// members need the complete types to delete them.
CTrophiesMenu::~CTrophiesMenu() = default;

// Puts the menu into the list view with its matching buttons. It leaves the page and the first row
// alone, so closing an opened cup returns to the same place in the list.
void CTrophiesMenu::ShowList() {
    m_nTouchList = kViewList;
    m_bShowBack = true;
    m_bShowNext = false;
    m_nPressedCommand = kCommandNone;
}

void CTrophiesMenu::OnEnter() {
    // Coming back from the news skips the whole block, the base's OnEnter included, so the page,
    // view, focus and won marks stay as they were.
    if (m_pFactory->m_previousMenu != kTrophyMenuNews) {
        CMenu::OnEnter();
        m_nItemCount = Trophies::kPages;
        m_nPressedCommand = kCommandNone;
        m_firstRow = 0;
        // After an interruption the page, the cup and the view are kept; otherwise the cabinet
        // starts on the first page with its first cup, competition 1.
        if (!m_pHost->IsFromInterrupt()) {
            m_page = 0;
            m_currentCup = Trophies::kCupIndex[0][0];
            ShowList();
        }
        // The won marks are copied once per entry and the drawing reads the copy. Without a
        // tournament object all of them are false.
        const CTournament* t = CTournament::GetTournament();
        for (int i = 0; i < Trophies::kCompetitions; ++i)
            m_hasTrophy[i] = t && t->HasTrophy(i);
        m_hasCurrentTrophy = m_hasTrophy[m_currentCup];
        m_nFocus = 0;
    }
    // Needed on both paths, since OnExit has freed the model. It must follow the update of
    // m_hasCurrentTrophy, which decides whether a texture is loaded.
    LoadCup(Trophies::kTrophyMesh[m_currentCup]);
}

void CTrophiesMenu::OnExit() {
    m_cupMesh.reset();
    m_cupTexture.reset();
}

void CTrophiesMenu::LoadCup(int model) {
    // The old cup goes first, so a failed load leaves both pointers null and RenderCup draws no
    // cup instead of the previous one.
    m_cupMesh.reset();
    m_cupTexture.reset();
    // Static, so each kind of failure is logged once per run and not again for every cup the
    // player steps through.
    static bool s_loggedMesh = false, s_loggedTexture = false;
    char name[32];
    std::snprintf(name, sizeof(name), "%02d.mesh", model);
    auto mesh = std::make_unique<CM3DXMesh>();
    if (mesh->Load(name, m_pDevice, static_cast<CM3DTextureManager*>(nullptr), false) != kM3DOk) {
        if (!s_loggedMesh)
            TrophyLog(
                (std::string("the trophy model ") + name + " cannot be loaded: the cabinet shows no cup").c_str());
        s_loggedMesh = true;
        return;
    }
    if (Trophies::ScalesUV(model)) {
        // The unique_ptr owns the returned array and frees it at the end of this block. It holds
        // two floats per vertex, hence the loop's limit; a coordinate of 8 becomes 0.5.
        const std::unique_ptr<float[]> uv(mesh->GetUVBuffer());
        for (uint32_t i = 0; i < 2 * mesh->m_nVertexCount; ++i)
            uv[i] *= 0.0625f;
        mesh->SetUVBuffer(uv.get());
    }
    // The model is stored before the texture is tried, so a cup without a texture can still be
    // drawn.
    m_cupMesh = std::move(mesh);
    // No texture is loaded for a cup not won, and RenderCup takes the null pointer as its sign to
    // draw in grey.
    if (!m_hasCurrentTrophy)
        return;
    std::snprintf(name, sizeof(name), "pvr/%02d.pvr", model);
    auto texture = std::make_unique<CM3DTexture2>(name, false, GL_LINEAR_MIPMAP_LINEAR, GL_LINEAR, MIPMAP_GENERATE, false);
    // A won cup whose texture is missing leaves the pointer null too, and so is drawn in the same
    // grey.
    if (texture->IsMissing()) {
        if (!s_loggedTexture)
            TrophyLog(
                (std::string("the trophy texture ") + name + " cannot be loaded: the cup is drawn plain").c_str());
        s_loggedTexture = true;
        return;
    }
    m_cupTexture = std::move(texture);
}

void CTrophiesMenu::SelectCup(bool sound) {
    // The callers set m_page and m_firstRow first; the current cup follows from them. Page 1 with
    // first row 1 gives competition 16, whose model is 15.
    m_currentCup = Trophies::kCupIndex[m_page][Trophies::Wrap(m_firstRow, Trophies::kCupCount[m_page])];
    // Must come before LoadCup, which reads this flag to decide on the texture.
    m_hasCurrentTrophy = m_hasTrophy[m_currentCup];
    LoadCup(Trophies::kTrophyMesh[m_currentCup]);
    if (sound)
        m_pFactory->PlaySFX(373);
}

void CTrophiesMenu::OnItemMoveUp() {
    // Up moves the rows upwards, so the next cup comes to the top. On the second page, with six
    // cups, row 5 is followed by row 0.
    m_firstRow = Trophies::Wrap(m_firstRow + 1, Trophies::kCupCount[m_page]);
    SelectCup(true);
}

void CTrophiesMenu::OnItemMoveDown() {
    // Down brings the previous cup to the top. From row 0 of the first page it goes to row 11.
    m_firstRow = Trophies::Wrap(m_firstRow - 1, Trophies::kCupCount[m_page]);
    SelectCup(true);
}

void CTrophiesMenu::OnItemMoveLeft() {
    // The focus is read as a tab number here and wrapped, so even -1 gives a valid page, the last
    // one. Choosing the page already shown returns to its first cup without a sound.
    const int page = Trophies::Wrap(m_nFocus, Trophies::kPages);
    const bool changed = page != m_page;
    m_page = page;
    m_firstRow = 0;
    SelectCup(changed);
}

void CTrophiesMenu::OnItemMoveRight() {
    // The focus counts from the top row shown, not from the start of the page. On the first page,
    // focus 2 with first row 11 gives Wrap(13, 12) = 1, competition 6. The opened cup also becomes
    // the top row for the return to the list.
    m_firstRow = Trophies::Wrap(m_nFocus + m_firstRow, Trophies::kCupCount[m_page]);
    if (m_nTouchList == kViewList) {
        m_nTouchList = kViewDetail;
        m_bShowBack = false;
        m_bShowNext = true;
    }
    SelectCup(true);
}

void CTrophiesMenu::GoNext() {
    // In the detail view this only closes the cup. The focus is not looked at, so it cannot change
    // the page by accident.
    if (m_nTouchList == kViewDetail) {
        ShowList();
        return;
    }
    // Focus 0 to 2 are the page tabs; 3 is one past them and leaves the cabinet.
    if (m_nFocus == 3) {
        GoBack();
        return;
    }
    m_page = Trophies::Wrap(m_nFocus, Trophies::kPages);
    m_firstRow = 0;
    SelectCup(true);
}

void CTrophiesMenu::GoBack() {
    const CTournament* t = CTournament::GetTournament();
    // Outside a tournament the type is -1, which matches neither hub and so leads to the game
    // modes.
    const int type = t && t->IsInTournament() ? t->GetCurTourType() : -1;
    m_pFactory->ChangeMenu(type == 18   ? kTrophyMenuMasterHub
                           : type == 19 ? kTrophyMenuLegendHub
                                        : kTrophyMenuGameModes,
                           0);
}

void CTrophiesMenu::Update() {
    CMenu::Update();
    // Checked after the base update, so no drag is followed if the menu has changed during it. An
    // opened cup does not react to drags either.
    if (m_pFactory->GetCurrentMenu() == this && m_nTouchList == kViewList)
        UpdateTouchTeamPage();
}

void CTrophiesMenu::UpdateTouchTeamPage() {
    int lx = 0, ly = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(lx, ly, down, wasDown);
    if (!down)
        return;
    if (!m_isDragTracking) {
        m_isDragTracking = true;
        m_dragAnchorY = ly;
        return;
    }
    // Dragging counts only inside the rows' area and only if the pointer was already down before
    // this update.
    if (!wasDown || lx < 220 || lx > 449 || ly < 66 || ly > 255)
        return;
    const int d = ly - m_dragAnchorY;
    // One step is taken per 40 units passed, and the anchor then moves to the finger. A move of 41
    // steps once and exactly 40 does nothing; a jump of 90 within one update is still a single
    // step.
    if (d > 40) {
        m_dragAnchorY = ly;
        OnItemMoveDown();
    } else if (d < -40) {
        m_dragAnchorY = ly;
        OnItemMoveUp();
    }
}

void CTrophiesMenu::DrawTitle(CGraphics* g) {
    const CTournament* t = CTournament::GetTournament();
    CMenu::DrawTitle(g, t && t->IsInTournament() ? 2087 : 1838);
}

void CTrophiesMenu::DrawItems(CGraphics* g) {
    g->ResetClip();
    int px = 0, py = 0;
    TrophyPoint(m_pFactory, 0, 12, 70, px, py);
    ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE);
    for (int i = 0; i < Trophies::kPages; ++i) {
        const int x = static_cast<int>(px - 5 * SCALE_LEVEL_BG_X);
        // The tabs stand 45 scaled units apart, so the third one is 90 below the first.
        const int y = static_cast<int>(py + 45 * i * TrophyVS());
        g->m_color = 0xFFFFFFFFu;
        TrophyPaintAt(ui, g, i == m_page ? kTabCurrentFrame : kTrophyTabFrame, x, y);
        // The tab's picture reaches 11 pixels above its point: the label sits on its middle.
        const int tabW = ui ? ui->GetFrameWidth(kTrophyTabFrame) : SX(192);
        TrophyText(m_pFonts[4], g, Trophies::kPageName[i], 0, x + tabW / 2, y + 24, 1 | 2);
    }
    if (m_nTouchList == kViewDetail)
        DrawCupDetail(g);
    else
        DrawCupList(g);
}

void CTrophiesMenu::DrawCupList(CGraphics* g) {
    int px = 0, py = 0;
    TrophyPoint(m_pFactory, 1, 210, 40, px, py);
    g->m_color = kMenuScreenColour;
    g->FillRect(px, py, SX(262), SY(246));
    g->m_color = kMenuLineColour;
    g->DrawRect(px, py, SX(262), SY(246));
    int ex = 0, ey = 0;
    TrophyPoint(m_pFactory, 7, 458, 44, ex, ey);
    ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE);
    g->m_color = 0xFFFFFFFFu;
    TrophyPaintAt(ui, g, kPanelTopFrame, ex, ey);
    TrophyPaintAt(ui, g, kPanelBottomFrame, ex, ey + SY(220));
    int rx = 0, ry = 0;
    TrophyPoint(m_pFactory, 2, 212, 48, rx, ry);
    const int step = static_cast<int>(40 * TrophyVS());
    const int count = Trophies::kCupCount[m_page];
    ASprite* marks = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01);
    ASprite* arrows = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02);
    for (int i = 0; i < kRows; ++i) {
        const int x = rx, y = ry + i * step;
        g->m_color = kMenuLineColour;
        g->DrawLine(x + SX(8), y + SY(26), x + SX(250), y + SY(26));
        // The rows run on past the end of the page. On the third page, first row 5 of 7 shows rows
        // 5, 6, 0, 1, 2, which are competitions 25, 26, 20, 21 and 22.
        const int cup = Trophies::kCupIndex[m_page][Trophies::Wrap(m_firstRow + i, count)];
        g->m_color = 0xFFFFFFFFu;
        TrophyPaintAt(marks, g, m_hasTrophy[cup] ? kWonFrame : kNotWonFrame, x + SX(11), y + 2);
        TrophyText(m_pFonts[1], g, StandingsRules::CompetitionName(cup), 0, x + SX(41), y + SY(9), 4 | 2);
        TrophyPaintAt(arrows, g, kRowArrowFrame, x + SX(235), y + 2);
    }
}

// Draws the flat part of an opened cup: the panel, the name, and the winner or a hint. The model
// itself comes from Draw3D. The early returns leave out only the winner's details; the heading and
// the mark are already drawn by then.
void CTrophiesMenu::DrawCupDetail(CGraphics* g) {
    int px = 0, py = 0;
    TrophyPoint(m_pFactory, 1, 210, 40, px, py);
    const float vs = TrophyVS();
    g->m_color = kMenuScreenColour;
    g->FillRect(px, py, SX(262), SY(246));
    g->m_color = kMenuLineColour;
    g->DrawRect(px, py, SX(262), SY(246));
    g->DrawLine(px + SX(8), py + SY(26), SX(460), py + SY(26));
    g->m_color = 0xFFFFFFFFu;
    TrophyPaintAt(m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02), g, kRowArrowFrame, px + SX(235),
                  py + static_cast<int>(2 * vs));
    TrophyText(m_pFonts[1], g, StandingsRules::CompetitionName(m_currentCup), 5, px + SX(41), py + SY(9), 4 | 2);
    ASprite* marks = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01);
    if (!m_hasCurrentTrophy) {
        TrophyPaintAt(marks, g, kNotWonFrame, px + SX(11), py + static_cast<int>(2 * vs));
        if (CFont* font = m_pFonts[1]) {
            const char* text = StringInGame::GetText(236);
            font->SetFontColor(0);
            // Narrower than the panel's left half, clear of the cup turning on its right.
            font->InitPage(text, SX(100));
            font->DrawPage(g, text, px + SX(14), py + static_cast<int>(41 * vs) + SY(30), 4, 7);
        }
        return;
    }
    TrophyPaintAt(marks, g, kWonFrame, px + SX(11), py + static_cast<int>(2 * vs));
    const CTournament* t = CTournament::GetTournament();
    if (!t)
        return;
    const STrophyInfo info = t->GetTrophyInfo(m_currentCup);
    // A record from a damaged save shows no winner rather than a stranger's text.
    if (info.TeamId() >= static_cast<unsigned>(kTeamCount) || info.MatchLength() > 3 || info.Difficulty() > 4)
        return;
    int wx = 0, wy = 0;
    TrophyPoint(m_pFactory, 3, 330, 120, wx, wy);
    const int line = static_cast<int>(20 * vs);
    const int team = static_cast<int>(info.TeamId());
    m_pFactory->DrawFlag(g, team, wx - SX(4), wy - SY(40));
    TrophyText(m_pFonts[1], g, CDataBase::GetTeamName(team), 0, wx, wy + SY(20), 4 | 2);
    TrophyText(m_pFonts[1], g, 99, 5, wx, wy + SY(20) + line, 4 | 2);
    // The ranges checked above keep these ids inside their groups of texts: a match length of 0 to
    // 3 gives 22 to 25, and a difficulty of 0 to 4 gives 26 to 30.
    TrophyText(m_pFonts[1], g, 22 + info.MatchLength(), 0, wx, wy + SY(20) + 2 * line, 4 | 2);
    TrophyText(m_pFonts[1], g, 100, 5, wx, wy + SY(20) + 3 * line, 4 | 2);
    TrophyText(m_pFonts[1], g, 26 + info.Difficulty(), 0, wx, wy + SY(20) + 4 * line, 4 | 2);
}

void CTrophiesMenu::Draw3D() {
    // The list view does not call RenderCup, so the cup's angle stands still there and goes on
    // from the same place when a cup is opened.
    if (m_nTouchList == kViewDetail)
        RenderCup();
}

void CTrophiesMenu::RenderCup() {
    GlRenderer* renderer = m_pHost->GetRenderer();
    if (g_pGL && renderer && m_cupMesh) {
        if (GL3DCamera* camera = renderer->GetCamera())
            camera->SetLookAt(GLTvec3D{23592, 22937, 65536}, GLTvec3D{0, 0, 0});
        renderer->BeginRender();
        renderer->PerspectiveCorrection(true);
        // Only the depth is cleared. The colours stay, so the cup appears on top of the panel
        // already drawn.
        g_pGL->glClear(GL_DEPTH_BUFFER_BIT);
        // Without culling both sides of the model's faces are drawn, and the material below is
        // accordingly set for front and back.
        g_pGL->glDisable(GL_CULL_FACE);
        g_pGL->glEnable(GL_LIGHTING);
        g_pGL->glEnable(GL_LIGHT0);
        // The last component, 0, makes this a directional light. OpenGL transforms it by the
        // matrix current at the glLightfv call, so it is set before the cup's own transforms; set
        // after them, it would turn with the cup.
        const GLfloat position[4] = {0, -10, 50, 0};
        const GLfloat lightDiffuse[4] = {0.8f, 0.8f, 0.8f, 1};
        const GLfloat lightAmbient[4] = {0, 0, 0, 1};
        const GLfloat lightSpecular[4] = {1, 1, 1, 1};
        g_pGL->glLightfv(GL_LIGHT0, GL_POSITION, position);
        g_pGL->glLightfv(GL_LIGHT0, GL_DIFFUSE, lightDiffuse);
        g_pGL->glLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient);
        g_pGL->glLightfv(GL_LIGHT0, GL_SPECULAR, lightSpecular);
        // A cup not won is dull grey: its material takes the 0.3 colour the textured one draws at 1.
        const float tone = m_cupTexture ? 1.0f : 0.3f;
        const GLfloat ambient[4] = {0.9f * tone, 0.9f * tone, 0.9f * tone, 1};
        const GLfloat diffuse[4] = {0.16f, 0.16f, 0.16f, 1};
        // Emission is added regardless of the light, so it carries most of the cup's brightness.
        // With a texture it is 0.83; without one it is 0.83 * 0.3, about 0.25.
        const GLfloat emission[4] = {0.83f * tone, 0.83f * tone, 0.83f * tone, 1};
        const GLfloat specular[4] = {0.9f * tone, 0.9f * tone, 0.9f * tone, 1};
        g_pGL->glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, ambient);
        g_pGL->glMaterialfv(GL_FRONT_AND_BACK, GL_DIFFUSE, diffuse);
        g_pGL->glMaterialfv(GL_FRONT_AND_BACK, GL_EMISSION, emission);
        g_pGL->glMaterialfv(GL_FRONT_AND_BACK, GL_SPECULAR, specular);
        // A tight highlight: with no shininess the specular light would whiten the whole cup.
        g_pGL->glMaterialf(GL_FRONT_AND_BACK, GL_SHININESS, 24.0f);
        // Modulate multiplies the texture by the lit colour, so the shading stays visible on a
        // textured cup.
        g_pGL->glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        g_pGL->glMatrixMode(GL_MODELVIEW);
        g_pGL->glPushMatrix();
        const float s = CupScale(m_currentCup);
        // The transforms reach the model in reverse order: it turns about its own axis, is tilted
        // by 30 steps (about 2.6 degrees), then scaled and finally moved into place. Turning after
        // the move would swing it round the origin.
        g_pGL->glTranslatef(-0.32f, CupHeight(m_currentCup), -4.0f);
        g_pGL->glScalef(s, s, 1.5f);
        g_pGL->glRotatef(TrophyDegrees(30), 0, 0, 1);
        g_pGL->glRotatef(TrophyDegrees(m_cupAngle), 0, 1, 0);
        if (m_cupTexture)
            g_pGL->glColor4f(1, 1, 1, 1);
        else
            g_pGL->glColor4f(0.3f, 0.3f, 0.3f, 1);
        m_cupMesh->Draw(m_cupTexture.get(), nullptr, 0);
        g_pGL->glPopMatrix();
        // The GL state is shared with whatever is drawn next, so the colour and lighting are put
        // back; the 2-D drawing would otherwise be tinted or lit.
        g_pGL->glColor4f(1, 1, 1, 1);
        g_pGL->glDisable(GL_LIGHT0);
        g_pGL->glDisable(GL_LIGHTING);
        renderer->EndRender();
        g_pGL->glDisable(GL_DEPTH_TEST);
    }
    // Each call turns the cup by 40 of 4096 steps, about 3.5 degrees, so a full turn takes about
    // 102 calls and the speed follows the frame rate. The remainder keeps the angle within one
    // turn. It advances even when nothing could be drawn.
    m_cupAngle = (m_cupAngle + 40) % 4096;
}

void CTrophiesMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    // One name=value pair per line, after the base's own. won=1 together with textured=0 shows
    // that the texture or the model of a won cup did not load.
    out += "view=" + std::to_string(m_nTouchList) + "\npage=" + std::to_string(m_page) +
           "\nfirst_row=" + std::to_string(m_firstRow) + "\ncup=" + std::to_string(m_currentCup) +
           "\nwon=" + std::to_string(m_hasCurrentTrophy ? 1 : 0) + "\ntextured=" + std::to_string(m_cupTexture ? 1 : 0) +
           "\n";
}

// ---- the no-trophy page (24) ----

void CTrophyNoneMenu::OnEnter() {
    CMenu::OnEnter();
    // Loaded only into an empty slot and released again by OnExit, so the picture takes up memory
    // only around this page.
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_TROPHIES))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>("Trophies", SCALE_LEVEL_X, 1, false), MENU_SPRITE_TROPHIES);
    // Nothing is in focus at first, so GoNext does nothing until the OK button, item 0, is chosen.
    // The back button leaves at any time.
    m_nFocus = -1;
    m_nItemCount = 1;
    m_nTouchedMask = 0;
    m_bShowBack = true;
}

void CTrophyNoneMenu::OnExit() { m_pFactory->ReleaseMenuSprite(MENU_SPRITE_TROPHIES); }

void CTrophyNoneMenu::GoNext() {
    if (m_nFocus == 0)
        m_pFactory->ChangeMenu(kTrophyMenuGameModes, 0);
}

void CTrophyNoneMenu::GoBack() { m_pFactory->ChangeMenu(kTrophyMenuGameModes, 0); }

void CTrophyNoneMenu::DrawItems(CGraphics* g) {
    const int W = GL_VIEWPORT_WIDTH;
    g->m_color = kMenuScreenColour;
    g->FillRect(SX(110), SY(40), SX(260), SY(245));
    g->m_color = kMenuLineColour;
    g->DrawRect(SX(110), SY(40), SX(260), SY(245));
    g->m_color = 0xFFFFFFFFu;
    ASprite* trophies = m_pFactory->GetMenuSprite(MENU_SPRITE_TROPHIES);
    if (trophies)
        trophies->PaintFrame(g, kTrophyPictureFrame, W / 2 - trophies->GetFrameWidth(kTrophyPictureFrame) / 2, SY(64), 0,
                             0, 0);
    TrophyText(m_pFonts[4], g, 2138, 5, W / 2, SY(150), 1 | 2);
    // The points label carries the points of the achievement named above it, as the notice does.
    TrophyText(m_pFonts[4], g, 2136, 5, W / 2 + SX(12), SY(170), 8 | 2);
    if (CFont* font = m_pFonts[4])
        font->DrawNumber(g, CMyAchievement::kPoints[0][0], W / 2 + SX(18), SY(170), 2);
    TrophyText(m_pFonts[1], g, 2168, 0, W / 2, SY(190), 1 | 2);
    TrophyText(m_pFonts[1], g, 2137, 0, W / 2, SY(210), 1 | 2);
    ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01);
    const bool lit = m_nFocus == 0 || m_nTouchedItem == 0;
    // Without the sprite the button counts as 80 units wide and its label sits 10 below the top,
    // so the text keeps a sensible place.
    const int bw = bg ? bg->GetFrameWidth(kTrophyOkFrame) : SX(80);
    const int bx = (W - bw) / 2, by = SY(249);
    TrophyPaintAt(bg, g, lit ? kTrophyOkPressedFrame : kTrophyOkFrame, bx, by);
    TrophyText(m_pFonts[2], g, 238, 0, bx + bw / 2, by + (bg ? bg->GetFrameHeight(kTrophyOkFrame) / 2 : SY(10)), 1 | 2);
}

void RegisterTrophyMenus() {
    // Enters a maker for each page under its id, by which the menu factory can create it.
    MenuMakers::Set(CTrophiesMenu::kId, MakeMenu<CTrophiesMenu>);
    MenuMakers::Set(CTrophyNoneMenu::kId, MakeMenu<CTrophyNoneMenu>);
}
