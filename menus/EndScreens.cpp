// The end screens: the end-match question and after-shoot-out menu, the game-over screen with its
// composed kit and its footballer's two clips, and the competition result sheet with its scroll.
#include "menus/EndScreens.h"

#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "data/Tournament.h"
#include "engine/camera/GlRenderer.h"
#include "engine/device/M3DDevice2.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/model/M3DXAnimation.h"
#include "engine/model/M3DXSkinMesh.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/M3DTexture2.h"
#include "match/AIManager.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/EndRules.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/VersusBadge.h"
#include "present/KitComposer.h"
#include "data/ResultGoals.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kEndMenuNews = 110;
constexpr int kModeCareerDatabase = 30;
constexpr uint32_t kGrey = 0xFF888888u;
constexpr uint32_t kBoxLine = 0xFF808080u;
constexpr uint32_t kBoxFill = 0x90159C00u;
constexpr uint32_t kSheetPanel = 0xA0000000u;
constexpr uint32_t kStageText = 0xFF7FE07Fu;

void EndLog(const char* text) { appDebugLog("Menus", text); }

// The result sheet's clip: x, y, width, height in layout units.
constexpr int kSheetClip[4] = {54, 90, 415, 180};

GLfixed EndFixed(float v) { return static_cast<GLfixed>(v * 65536.0f); }

// A team's flag at 65 % of its atlas size with its top-left at (x, y). The 2-D clip tests the untransformed
// corner, so a flag in the clipped sheet is drawn unclipped, and only when the sheet's window
// [top, bottom) holds it whole.
void DrawSmallFlag(CMenuFactory* factory, CGraphics* g, int team, int x, int y, int top = 0,
                   int bottom = GL_VIEWPORT_HEIGHT) {
    g->m_color = kWhite;
    if (!g_pGL) {
        factory->DrawFlag(g, team, x, y);
        return;
    }
    if (y < top || y + SY(22) > bottom)
        return;
    g_pGL->glPushMatrix();
    g_pGL->glTranslatex(EndFixed(static_cast<float>(x)), EndFixed(static_cast<float>(y)), 0);
    g_pGL->glScalex(EndFixed(0.65f), EndFixed(0.65f), EndFixed(1.0f));
    const bool clipped = top != 0 || bottom != GL_VIEWPORT_HEIGHT;
    if (clipped)
        g->ResetClip();
    factory->DrawFlag(g, team, 0, 0);
    if (clipped)
        g->SetClip(SX(kSheetClip[0]), SY(kSheetClip[1]), SX(kSheetClip[2]), SY(kSheetClip[3]));
    g_pGL->glPopMatrix();
}

void Apply(CMenuFactory* factory, IMenuHost* host, const EndRules::Step& s) {
    if (s.gameState >= 0)
        host->SetGameState(s.gameState);
    if (s.clearMode)
        factory->m_nMode = -1;
    if (s.menu >= 0)
        factory->ChangeMenu(s.menu, 0);
}

// The 2011 look's button plate (lit when focused) with a text centred on it; cy in screen pixels.
void DrawButton(CMenuFactory* factory, CFont* font, CGraphics* g, bool focused, int textId, int cy) {
    g->m_color = kWhite;
    if (ASprite* buttons = factory->GetMenuSprite(MENU_SPRITE_BG_01)) {
        const int frame = focused ? 9 : 8;
        buttons->PaintFrame(g, frame, (GL_VIEWPORT_WIDTH - buttons->GetFrameWidth(frame)) / 2,
                            cy - buttons->GetFrameHeight(frame) / 2, 0, 0, 0);
    }
    if (font) {
        font->SetFontColor(0);
        font->DrawString(g, textId, GL_VIEWPORT_WIDTH / 2, cy, 3);
    }
}

bool InCompetition() {
    CTournament* t = CTournament::GetTournament();
    return t && t->IsInTournament();
}

int RunningType() {
    CTournament* t = CTournament::GetTournament();
    return t ? t->GetCurTourType() : -1;
}

IMatchRuler* Ruler() {
    CTournament* t = CTournament::GetTournament();
    return t && t->IsInTournament() ? t->GetCurTournament() : nullptr;
}

bool ValidTeam(int team) { return team >= 0 && team < kTeamCount; }

// The two questions show over the paused match; in the menus' own state they have the stadium
// backdrop behind them.
bool OverTheMatch(IMenuHost* host) { return host->GetGameState() == EndRules::kStateMatch; }

// Layout point n of menu id in screen pixels, or the layout point (fx, fy) when the layout leaves it
// at (0, 0).
void Point(CMenuFactory* factory, int id, int n, int fx, int fy, int& x, int& y) {
    factory->GetReferencePoint(id, n, x, y);
    if (x == 0 && y == 0) {
        x = SX(fx);
        y = SY(fy);
    }
}

} // namespace

// ---- menu 28 ----

namespace {
constexpr int kEndMatchText[4] = {206, 207, 206, 207};
} // namespace

CEndMatchMenu::CEndMatchMenu(CMenuFactory* factory) : CMenu(factory) { m_nItemCount = 2; }

void CEndMatchMenu::OnEnter() {
    CMenu::OnEnter();
    m_nFocus = 1;
    m_bShowBack = m_pFactory->m_nMode == EndRules::kModeFromMatch;
    m_nTextOffset = InCompetition() ? 0 : 2;
}

void CEndMatchMenu::Update() {
    CMenu::Update();
    if (m_pFactory->m_bInterrupted) {
        m_pFactory->m_bInterrupted = false;
        m_nFocus = 1;
    }
}

void CEndMatchMenu::OnItemMoveUp() { m_nFocus = m_nFocus <= 0 ? m_nItemCount - 1 : m_nFocus - 1; }
void CEndMatchMenu::OnItemMoveDown() { m_nFocus = m_nFocus >= m_nItemCount - 1 ? 0 : m_nFocus + 1; }

void CEndMatchMenu::GoNext() {
    Apply(m_pFactory, m_pHost,
          EndRules::EndMatchAnswer(m_nTextOffset, m_nFocus, m_pFactory->m_nMode == EndRules::kModeFromMatch));
}

void CEndMatchMenu::GoBack() {
    if (m_bShowBack)
        m_pFactory->ChangeMenu(EndRules::kMenuPause, 0);
}

void CEndMatchMenu::DrawBG(CGraphics* g) {
    if (!OverTheMatch(m_pHost))
        CMenu::DrawBG(g);
}

void CEndMatchMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 153); }

// The message box of the 2011 look: the question at its top, the two answers below it.
void CEndMatchMenu::DrawItems(CGraphics* g) {
    int boxX = 0, boxY = 0, cx = 0, cy = 0;
    Point(m_pFactory, EndRules::kMenuEndMatch, 0, 90, 62, boxX, boxY);
    Point(m_pFactory, EndRules::kMenuEndMatch, 1, 240, 160, cx, cy);
    const int w = 2 * (GL_VIEWPORT_WIDTH / 2 - boxX), h = SY(190), inset = SX(5);
    g->m_color = kBoxLine;
    CMenuFactory::DrawRoundRect(g, boxX, boxY, w, h);
    CMenuFactory::FillRoundRect(g, boxX + inset, boxY + inset, w - 2 * inset, h - 2 * inset, kBoxFill);
    if (CFont* font = m_pFonts[2]) {
        g->m_color = kWhite;
        font->SetFontColor(0);
        const char* question = StringInGame::GetText(259);
        font->InitPage(question, w - SX(30));
        font->DrawPage(g, question, GL_VIEWPORT_WIDTH / 2, boxY + SY(20), 1, 0);
    }
    for (int i = 0; i < 2; ++i)
        DrawButton(m_pFactory, m_pFonts[4], g, m_nFocus == i, kEndMatchText[(m_nTextOffset + i) & 3], cy + SY(45 * i));
}

// ---- menu 35 ----

namespace {
constexpr int kPenaltyItemText[2] = {155, 124};
} // namespace

CPenaltyMenu::CPenaltyMenu(CMenuFactory* factory) : CMainMenu(factory) {
    m_nItemCount = 2;
    m_bShowNext = true;
    m_bShowBack = true;
}

void CPenaltyMenu::OnEnter() {
    CMenu::OnEnter();
    m_nFirstRow = 0;
    m_nFocus = -1;
    m_bArmed = false;
}

void CPenaltyMenu::GoNext() {
    if (!m_bArmed)
        m_pFactory->m_previousMenu = EndRules::kMenuShootOut;
    Apply(m_pFactory, m_pHost, EndRules::ShootOutAnswer(m_bArmed, m_nFocus));
}

void CPenaltyMenu::GoBack() { m_pFactory->ChangeMenu(EndRules::kMenuStatistics, 0); }

void CPenaltyMenu::DrawBG(CGraphics* g) {
    if (!OverTheMatch(m_pHost))
        CMenu::DrawBG(g);
}

void CPenaltyMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 148); }

void CPenaltyMenu::DrawItems(CGraphics* g) {
    int cx = 0, cy = 0;
    Point(m_pFactory, EndRules::kMenuShootOut, 0, 240, 140, cx, cy);
    for (int i = 0; i < m_nItemCount; ++i)
        DrawButton(m_pFactory, m_pFonts[4], g, m_nFocus == i, kPenaltyItemText[i], cy + SY(43 * i));
}

// ---- menu 32 ----

namespace {
// Per orientation: the footballer's feet (x, y, z in the menu camera's units) and the size factor
// (size x factor / 4096 scales the body).
struct Placement {
    float x, y, z, factor;
};
constexpr Placement kPlayerPlacement[4] = {
    {0.0f, -1.8f, -4.0f, 30.0f}, {0.0f, -1.6f, -4.0f, 30.0f}, {0.0f, -1.5f, -4.0f, 30.0f}, {0.0f, -1.6f, -4.0f, 30.0f}};
constexpr int kSquadEntryShown = 10;
} // namespace

CGameOverMenu::CGameOverMenu(CMenuFactory* factory)
    : CMenu(factory), m_AngryController(std::make_unique<CM3DXAnimationController>()),
      m_LoseController(std::make_unique<CM3DXAnimationController>()) {
    m_bShowBack = false;
}

CGameOverMenu::~CGameOverMenu() { FreeRes(); }

void CGameOverMenu::LoadRes() {
    FreeRes();
    m_AngryController = std::make_unique<CM3DXAnimationController>();
    m_LoseController = std::make_unique<CM3DXAnimationController>();
    m_pAngrySet = m_AngryController->Load("act\\Angry.anim", 1);
    m_pLoseSet = m_LoseController->Load("act\\Lose_Pose.anim", 1);
    m_nGesturePeriod = m_pAngrySet ? m_pAngrySet->GetPeriod() : 0;
    m_nPosePeriod = m_pLoseSet ? m_pLoseSet->GetPeriod() : 0;
    if (!g_pGL || !m_pDevice)
        return;
    m_pMesh = std::make_unique<CM3DXSkinMesh>();
    if (m_pMesh->Load("Player4.smesh", m_pDevice, nullptr, 0) != kM3DOk || !m_pAngrySet || !m_pLoseSet) {
        static bool logged = false;
        if (!logged)
            EndLog("the game-over footballer's body or clips are missing: the screen is shown without him");
        logged = true;
        m_pMesh.reset();
        return;
    }
    m_pMesh->SetupAnimationControllers(m_AngryController.get());
    m_pMesh->InitPatchFrame();
}

void CGameOverMenu::FreeRes() {
    m_pPlayerTexture.reset();
    m_pMesh.reset();
    m_pPixels.reset();
    m_pAngrySet = m_pLoseSet = nullptr;
}

void CGameOverMenu::OnEnter() {
    CMenu::OnEnter();
    LoadRes();
    SetupBackground();
    m_pPixels = std::make_unique<uint16_t[]>(kTextureSize * kTextureSize);
    m_nAnimFrame = EndRules::GameOverStartFrame(m_nGesturePeriod);
    m_bPoseBound = false;
    BuildPlayerTexture();
}

bool CGameOverMenu::ChoosePlayer(_PlayerDataBase& out) const {
    if (InCompetition()) {
        IMatchRuler* ruler = Ruler();
        const int team = ruler ? ruler->GetMyTeamId() : -1;
        if (!ValidTeam(team))
            return false;
        std::vector<uint16_t> ids;
        CDataBase::GetTeamPlayIDs(team, ids);
        if (ids.size() <= static_cast<size_t>(kSquadEntryShown) || !CDataBase::GetPlayerInfo(ids[kSquadEntryShown]))
            return false;
        CDataBase::LoadPlayerDataBase(ids[kSquadEntryShown], &out, team);
        out.teamId = static_cast<uint16_t>(team);
        return true;
    }
    CAIManager* ai = m_pHost->GetAIManager();
    CTeamManager* tm = ai ? ai->GetTeamManager() : nullptr;
    const CPlayer* player = tm ? tm->GetTeam(0).GetPlayer(kSquadEntryShown) : nullptr;
    if (!player || !player->m_pDataBase)
        return false;
    out = *player->m_pDataBase;
    return true;
}

void CGameOverMenu::BuildPlayerTexture() {
    m_bHasPlayer = ChoosePlayer(m_PlayerRecord);
    if (!m_pPixels)
        return;
    const int team = m_bHasPlayer && ValidTeam(m_PlayerRecord.teamId) ? m_PlayerRecord.teamId : 0;
    char name[64];
    std::snprintf(name, sizeof name, "Texture\\Texture_%03d_%c.gtx", team + 1, 'A');
    KitLayer kit;
    KitCompose::LoadLayer(name, kit);
    CKitComposer composer;
    composer.LoadShared();
    CKitComposer::Place place;
    place.teamId = team;
    place.slot = kSquadEntryShown;
    place.number = m_PlayerRecord.shirtNumber;
    place.skin = EndRules::DrawsSkin(m_PlayerRecord.ability[8]) ? m_PlayerRecord.ability[8] : -1;
    const int hairStyle = m_PlayerRecord.value4 & 0x0F;
    place.hair = EndRules::DrawsHair(m_PlayerRecord.value3, hairStyle) ? m_PlayerRecord.value3 : -1;
    place.hairStyle = hairStyle;
    place.boot = 24;
    place.name = m_bHasPlayer ? m_PlayerRecord.name : "";
    composer.Compose(kit, place, m_pPixels.get());
    m_pPlayerTexture.reset();
    if (g_pGL)
        m_pPlayerTexture = std::make_unique<CM3DTexture2>(m_pPixels.get(), kTextureSize, kTextureSize, "Player.gtx",
                                                          GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_LINEAR_MIPMAP_LINEAR,
                                                          GL_LINEAR, MIPMAP_GENERATE);
}

void CGameOverMenu::Update() {
    CMenu::Update();
    if (m_nAnimFrame == 0 && !m_bPoseBound) {
        m_bPoseBound = true;
        if (m_pMesh)
            m_pMesh->SetupAnimationControllers(m_LoseController.get());
    }
}

void CGameOverMenu::StepClip() {
    const EndRules::ClipTime t = EndRules::GameOverClip(m_nAnimFrame, m_nGesturePeriod, m_nPosePeriod);
    if (CM3DXAnimationSet* set = t.gesture ? m_pAngrySet : m_pLoseSet)
        set->SetTime(t.time);
    ++m_nAnimFrame;
}

void CGameOverMenu::GoNext() {
    const int next = EndRules::GameOverNext(InCompetition(), RunningType());
    if (next >= 0)
        m_pFactory->ChangeMenu(next, 0);
}

void CGameOverMenu::DrawBG(CGraphics* g) {
    if (m_pHost->GetDisplayMode() != m_nDisplayMode)
        SetupBackground();
    // A clear paints the grey: cheaper than a full-screen fill, and it leaves the texturing state the
    // fonts draw with as the sprites left it.
    if (g_pGL) {
        constexpr float kLevel = static_cast<float>(kGrey & 0xFF) / 255.0f;
        g_pGL->glClearColor(kLevel, kLevel, kLevel, 1.0f);
        g_pGL->glClear(GL_COLOR_BUFFER_BIT);
        return;
    }
    g->m_color = kGrey;
    g->FillRect(0, 0, GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
}

void CGameOverMenu::DrawItems(CGraphics* g) {
    ++m_nBlink;
    int mx = 0, my = 0, px = 0, py = 0;
    Point(m_pFactory, EndRules::kMenuGameOver, 0, 242, 245, mx, my);
    Point(m_pFactory, EndRules::kMenuGameOver, 1, 240, 280, px, py);
    g->m_color = kWhite;
    if (CFont* font = m_pFonts[4]) {
        font->SetFontColor(0);
        font->DrawString(g, 1339, mx, my, 1);
    }
    if (CFont* font = m_pFonts[2]; font && m_nBlink % 30 < 20) {
        font->SetFontColor(0);
        font->DrawString(g, 2424, px, py, 1);
    }
}

// The footballer is drawn in the menu's 3-D pass, after its 2-D layer, under the menu camera.
void CGameOverMenu::Draw3D() {
    GlRenderer* renderer = m_pHost->GetRenderer();
    if (!g_pGL || !renderer || !m_pDevice || !m_pMesh || !m_pPlayerTexture) {
        StepClip();
        return;
    }
    g_pGL->glClear(GL_DEPTH_BUFFER_BIT);
    g_pGL->glEnable(GL_CULL_FACE);
    g_pGL->glCullFace(GL_BACK);
    renderer->BeginRender();
    renderer->PerspectiveCorrection(true);
    g_pGL->glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const Placement& p = kPlayerPlacement[GetOrientation() & 3];
    const float size = static_cast<float>(EndRules::BodySize(m_PlayerRecord.height)) * p.factor / 4096.0f;
    const M3DXVector3f at{p.x, p.y, p.z};
    const M3DXVector3f scale{size, size, size};
    m_pDevice->PushAndTranslate(&at);
    m_pDevice->PushAndScale(&scale);
    StepClip();
    // The body is built facing +z: unturned, he faces the menu's camera.
    m_pMesh->DrawSkin(m_pPlayerTexture.get(), nullptr, nullptr);
    m_pDevice->PopMatrix(2);
    renderer->EndRender();
    g_pGL->glTexEnvx(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    g_pGL->glDisable(GL_DEPTH_TEST);
    g_pGL->glDisable(GL_CULL_FACE);
}

// ---- menu 122 ----

namespace {
// Standings columns from the row's x: rank, points, won, drawn, lost, for, against, difference.
constexpr int kColumnX[8] = {120, 168, 206, 239, 266, 300, 341, 375};
constexpr int kColumnText[8] = {94, 87, 88, 89, 90, 91, 92, 93};
constexpr int kLeaderText[3] = {65, 66, 67};
constexpr int kEndLine = 22;
} // namespace

CGameResultsMenu::CGameResultsMenu(CMenuFactory* factory) : CMenu(factory) {}

bool CGameResultsMenu::IsWin() const {
    IMatchRuler* ruler = Ruler();
    if (!ruler)
        return false;
    CTournament* t = CTournament::GetTournament();
    if (t->IsLeague()) {
        const std::vector<TeamSortItem>& sorted = ruler->GetTeamSorted();
        return ruler->GetCurRound() == ruler->GetTotalRound() && !sorted.empty() &&
               sorted.front().teamId == ruler->GetMyTeamId();
    }
    return ruler->IsWin();
}

int CGameResultsMenu::LeaderCount() const {
    return (m_nTopScorer != 0) + (m_nTopAssist != 0) + (m_nTopRated != 0);
}

void CGameResultsMenu::ReadSheet() {
    m_nTopScorer = m_nTopAssist = m_nTopRated = 0;
    m_Standings.clear();
    m_MyResults.clear();
    m_bWon = false;
    CTournament* t = CTournament::GetTournament();
    IMatchRuler* ruler = Ruler();
    m_nType = t ? t->GetCurTourType() : -1;
    m_bLeague = t && t->IsLeague();
    if (!ruler) {
        EndLog("the result sheet without a competition: an empty sheet");
        return;
    }
    m_Standings = ruler->GetTeamSorted();
    m_bWon = IsWin();
    const int myTeam = ruler->GetMyTeamId();
    int* leaders[3] = {&m_nTopScorer, &m_nTopAssist, &m_nTopRated};
    for (int type = 0; type < 3; ++type) {
        const std::vector<PlayerGoalAssist>& list = ruler->GetPlayerSorted(static_cast<SORT_TYPE>(type));
        if (list.empty())
            continue;
        const uint16_t id = list.front().playerId;
        if (id == kNoPlayer || !CDataBase::GetPlayerInfo(id))
            continue;
        _PlayerDataBase record{};
        CDataBase::LoadPlayerDataBase(id, &record, m_pFactory->m_nMode == kModeCareerDatabase ? -1 : -2);
        uint16_t team = t->GetPlayerCurTeamID(id);
        if (team == 0xFFFF)
            team = record.teamId;
        if (ValidTeam(team) && team == myTeam)
            *leaders[type] = id;
    }
    if (!m_bLeague)
        for (const MatchResult& r : ruler->GetMyResults())
            if (ValidTeam(r.home) && ValidTeam(r.away))
                m_MyResults.push_back(r);
}

void CGameResultsMenu::OnEnter() {
    if (m_pFactory->m_previousMenu == kEndMenuNews)
        return;
    CMenu::OnEnter();
    m_bShowNext = true;
    m_bShowBack = false;
    m_nScroll = 0;
    m_nHold = EndRules::kSheetHoldFrames;
    m_bWasDown = false;
    ReadSheet();
    VersusBadge::Load(m_pFactory);
    const int rows = EndRules::SheetRowUnits(m_bLeague, m_bLeague ? static_cast<int>(m_Standings.size())
                                                                  : static_cast<int>(m_MyResults.size()));
    m_nScrollLimit = EndRules::SheetScrollLimit(rows, LeaderCount(), SCALE_LEVEL_BG_Y);
}

void CGameResultsMenu::UpdateTouchpad() {
    CMenu::UpdateTouchpad();
    bool down = false, wasDown = false;
    int u = 0, v = 0;
    GetMenuPointer(u, v, down, wasDown);
    const int dy = down && m_bWasDown ? v - m_nLastV : 0;
    if (down)
        m_nHold = 0;
    if (m_nHold > 0)
        --m_nHold;
    else
        m_nScroll = EndRules::SheetScroll(m_nScroll, down, EndRules::InSheetArea(u, v), dy, m_nScrollLimit,
                                          SCALE_LEVEL_BG_Y);
    m_bWasDown = down;
    m_nLastV = v;
}

void CGameResultsMenu::GoNext() {
    IMatchRuler* ruler = Ruler();
    const int next = EndRules::ResultSheetNext(ruler ? ruler->GetCLType() : -1, RunningType(), m_bWon);
    if (next >= 0)
        m_pFactory->ChangeMenu(next, 0);
    else if (!ruler)
        m_pFactory->ChangeMenu(EndRules::kMenuTitle, 0);
}

void CGameResultsMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 1921); }

void CGameResultsMenu::FormatHeadline(CTextLine& out) const {
    const int nameText = EndRules::CompetitionNameText(m_nType);
    IMatchRuler* ruler = Ruler();
    const int myTeam = ruler ? ruler->GetMyTeamId() : -1;
    int round = ruler ? ruler->GetRankingRound(static_cast<unsigned short>(myTeam)) : -1;
    const bool endedInGroups = ruler && ruler->IsGrouped() && round >= 0 && round <= ruler->GroupEndRound();
    const EndRules::Headline h = EndRules::ChooseHeadline(m_bWon, m_bLeague, m_nType, endedInGroups);
    const int text = EndRules::HeadlineText(h);
    const char* colon = m_pHost->GetLanguageIndex() == 2 ? " :" : ":";
    int number = -1;
    if (h == EndRules::Headline::kPlace) {
        for (size_t i = 0; i < m_Standings.size(); ++i)
            if (m_Standings[i].teamId == myTeam)
                number = static_cast<int>(i) + 1;
    } else if (h == EndRules::Headline::kRound && ruler && round >= 0) {
        number = 2 * static_cast<int>(ruler->GetRoundMatchResults(round).size());
    }
    // A competition without a name text starts the line at its colon.
    if (nameText >= 0)
        out.Format(number >= 0 ? "%t%s %t %d" : "%t%s %t", nameText, colon, text, number);
    else
        out.Format(number >= 0 ? "%s %t %d" : "%s %t", colon, text, number);
}

void CGameResultsMenu::DrawTeamDetail(CGraphics* g, int row, int x, int y, bool flag) {
    CFont* font = m_pFonts[2];
    if (!font)
        return;
    if (flag) {
        if (row >= 0 && ValidTeam(m_Standings[static_cast<size_t>(row)].teamId))
            DrawSmallFlag(m_pFactory, g, m_Standings[static_cast<size_t>(row)].teamId, x, y - SY(3),
                          SY(kSheetClip[1]), SY(kSheetClip[1] + kSheetClip[3]));
        return;
    }
    font->SetFontColor(0);
    g->m_color = kWhite;
    if (row < 0) {
        for (int c = 0; c < 8; ++c)
            font->DrawString(g, kColumnText[c], x + SX(kColumnX[c]), y, 1);
        return;
    }
    const TeamSortItem& s = m_Standings[static_cast<size_t>(row)];
    if (!ValidTeam(s.teamId))
        return;
    font->DrawString(g, CDataBase::GetTeamAbbrName(s.teamId), x + SX(55), y, 4);
    const int values[8] = {row + 1, s.points, s.won, s.drawn, s.lost, s.goalsFor, s.goalsAgainst,
                           static_cast<int16_t>(s.goalsFor - s.goalsAgainst)};
    char text[16];
    for (int c = 0; c < 8; ++c) {
        std::snprintf(text, sizeof text, "%d", values[c]);
        font->DrawString(g, text, x + SX(kColumnX[c]), y, 1);
    }
}

void CGameResultsMenu::DrawItems(CGraphics* g) {
    CFont* big = m_pFonts[4];
    CFont* font = m_pFonts[2];
    IMatchRuler* ruler = Ruler();
    g->m_color = kWhite;
    const int nameText = EndRules::CompetitionNameText(m_nType);
    if (big && nameText >= 0) {
        big->SetFontColor(0);
        big->DrawString(g, nameText, SX(243), SY(45), 1);
    }
    const int myTeam = ruler ? ruler->GetMyTeamId() : -1;
    if (ValidTeam(myTeam)) {
        int fx = 0, fy = 0, nx = 0, ny = 0;
        Point(m_pFactory, EndRules::kMenuResultSheet, 0, 364, 58, fx, fy);
        Point(m_pFactory, EndRules::kMenuResultSheet, 1, 235, 70, nx, ny);
        DrawSmallFlag(m_pFactory, g, myTeam, fx, fy);
        g->m_color = kWhite;
        if (font) {
            font->SetFontColor(0);
            font->DrawString(g, CDataBase::GetTeamAbbrName(myTeam), nx, ny, 4);
        }
    }
    g->m_color = kSheetPanel;
    g->FillRect(SX(50), SY(88), SX(380), SY(184));
    g->m_color = kWhite;
    g->SetClip(SX(kSheetClip[0]), SY(kSheetClip[1]), SX(kSheetClip[2]), SY(kSheetClip[3]));
    const int top = SY(kSheetClip[1]), bottom = SY(kSheetClip[1] + kSheetClip[3]);
    int y = SY(100 + m_nScroll);
    char line[128];
    if (font) {
        font->SetFontColor(0);
        CTextLine headline;
        FormatHeadline(headline);
        font->DrawString(g, headline, SX(240), y, 1);
        y += SY(kEndLine);
        const int ids[3] = {m_nTopScorer, m_nTopAssist, m_nTopRated};
        for (int i = 0; i < 3; ++i) {
            if (ids[i] == 0)
                continue;
            const char* colon = m_pHost->GetLanguageIndex() == 2 || i == 2 ? " :" : ":";
            CTextLine leader;
            leader.Format("%t%s %s", kLeaderText[i], colon, CDataBase::GetPlayerName(static_cast<unsigned short>(ids[i])));
            font->DrawString(g, leader, SX(240), y, 1);
            y += SY(kEndLine);
        }
        y += SY(kEndLine);
    }
    const int rowX = SX(54);
    if (m_bLeague) {
        if (font) {
            font->SetFontColor(0);
            font->DrawString(g, 1570, SX(240), y, 1);
        }
        y += SY(kEndLine);
        DrawTeamDetail(g, -1, rowX, y, false);
        y += SY(kEndLine);
        // Only the rows the window shows are drawn: their flags first, then their texts in one batch
        // (the glyphs share one picture).
        for (int pass = 0; pass < 2; ++pass) {
            g->EnableBatch(pass == 1);
            int rowY = y;
            for (size_t i = 0; i < m_Standings.size(); ++i, rowY += SY(30))
                if (rowY + SY(30) > top && rowY < bottom)
                    DrawTeamDetail(g, static_cast<int>(i), rowX, rowY, pass == 0);
        }
        g->EnableBatch(false);
    } else if (font) {
        font->SetFontColor(0);
        if (m_nType >= 0 && m_nType <= 2) {
            CTextLine matches;
            font->DrawString(g, matches.Format("%t%s", 1923, m_pHost->GetLanguageIndex() == 2 ? " :" : ":"), SX(240), y,
                             1);
        } else {
            font->DrawString(g, 2106, SX(240), y, 1);
        }
        y += SY(kEndLine);
        const size_t stage = m_nType == 1 ? 6 : 3;
        for (size_t i = 0; i < m_MyResults.size(); ++i, y += SY(32)) {
            if (i == stage && (m_nType >= 0 && m_nType <= 2)) {
                g->m_color = kStageText;
                font->DrawString(g, 2106, SX(240), y, 1);
                g->m_color = kWhite;
                y += SY(kEndLine);
            }
            if (y + SY(32) <= top || y >= bottom)
                continue;
            const MatchResult& r = m_MyResults[i];
            DrawSmallFlag(m_pFactory, g, r.home, rowX + SX(99), y - SY(3), top, bottom);
            DrawSmallFlag(m_pFactory, g, r.away, rowX + SX(234), y - SY(3), top, bottom);
            font->SetFontColor(0);
            g->m_color = kWhite;
            font->DrawString(g, CDataBase::GetTeamAbbrName(r.home), rowX + SX(55), y, 4);
            ResultGoals::Text(r, 0, line, sizeof line);
            font->DrawString(g, line, rowX + SX(162), y, 1);
            // The pairing's badge between the two scores, on the line's middle.
            VersusBadge::DrawVS(m_pFactory, g, rowX + SX(184), y + font->GetLineHeight() / 2);
            g->m_color = kWhite;
            ResultGoals::Text(r, 1, line, sizeof line);
            font->DrawString(g, line, rowX + SX(206), y, 1);
            font->DrawString(g, CDataBase::GetTeamAbbrName(r.away), rowX + SX(294), y, 4);
        }
    }
    g->ResetClip();
}

void RegisterEndScreens() {
    MenuMakers::Set(EndRules::kMenuEndMatch, MakeMenu<CEndMatchMenu>);
    MenuMakers::Set(EndRules::kMenuGameOver, MakeMenu<CGameOverMenu>);
    MenuMakers::Set(EndRules::kMenuShootOut, MakeMenu<CPenaltyMenu>);
    MenuMakers::Set(EndRules::kMenuResultSheet, MakeMenu<CGameResultsMenu>);
}
