// The coach's gestures in a match: a swipe or a sudden tilt during the coach-interaction moment, the
// protest's effect on the referee and the decision, and the help pages chosen by touch.
#include "app/Game.h"
#include "app/input/TouchScreen.h"
#include "app/input/Touchpad.h"
#include "app/states/GSMatchPlaying.h"
#include "app/states/StateDrawing.h"
#include "core/StringInGame.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/math/Random.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/TeamManager.h"

namespace {

constexpr int kOutrageByte = NewMatchInfo::kRefereeOutrageByte;

// Regions of the interaction screen (the match screen's touch list; the drawing uses the same boxes).
constexpr int kRegionHelp = 4;
constexpr int kRegionPages[4] = {5, 6, 7, 8};
// The screen a help region opens; region 8 opens page 4 only in the foul mode.
constexpr INTERACTION_TYPE kPageOf[4] = {INTERACTION_TYPE_HELP_1, INTERACTION_TYPE_HELP_2, INTERACTION_TYPE_HELP_3,
                                         INTERACTION_TYPE_HELP_4};

// Boxes in the 480 x 320 landscape frame: the gesture screen's panel, the help panel, the help button
// and the first help tab (the others follow kTabStep apart), as in the touch list.
struct Box {
    int x, y, w, h;
};
constexpr int kLandscapeW = 480, kLandscapeH = 320;
constexpr Box kOperationPanel{40, 16, 400, 104};
constexpr Box kHelpPanel{40, 16, 400, 240};
constexpr Box kHelpButton{396, 24, 36, 36};
constexpr Box kFirstTab{56, 208, 80, 40};
constexpr int kTabStep = 96;

constexpr uint32_t kWindowFrame = 0xFFFFFFFFu;
constexpr uint32_t kWindowPlate = 0xC0202830u;
constexpr uint32_t kWindowBar = 0xFF30C0F0u;
constexpr uint32_t kTabLit = kWindowBar;
constexpr uint32_t kTabDim = 0xFF506070u;
constexpr int kBorder = 4;

// Texts of the gesture screen and the four help pages.
constexpr int kTextTitle = 2700;
constexpr int kTextOperation = 2701;
constexpr int kTextPages[4] = {2702, 2703, 2704, 2705};

} // namespace

void CGSMatchPlaying::AdvanceCoachInteraction() {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    const int side = tm ? tm->CoachUserSide() : -1;
    m_coachInteraction.Update(side >= 0 ? tm->GetTeam(side).GetCoach() : nullptr);
}

namespace {

// A landscape box on the scaled viewport.
Box OnScreen(const Box& b) {
    const int W = ScaledViewportWidth(), H = ScaledViewportHeight();
    return Box{b.x * W / kLandscapeW, b.y * H / kLandscapeH, b.w * W / kLandscapeW, b.h * H / kLandscapeH};
}

// A framed plate; returns the plate's inside.
Box DrawPlate(CGraphics* g, const Box& landscape, uint32_t plate) {
    const Box b = OnScreen(landscape);
    g->m_color = kWindowFrame;
    g->FillRect(b.x, b.y, b.w, b.h);
    g->m_color = plate;
    g->FillRect(b.x + kBorder, b.y + kBorder, b.w - 2 * kBorder, b.h - 2 * kBorder);
    g->m_color = 0xFFFFFFFFu;
    return Box{b.x + kBorder, b.y + kBorder, b.w - 2 * kBorder, b.h - 2 * kBorder};
}

// A bar along the foot of an inside box, filled to share parts of total.
void DrawBar(CGraphics* g, const Box& in, int share, int total) {
    g->m_color = kWindowBar;
    g->FillRect(in.x, in.y + in.h - 10, total > 0 ? in.w * share / total : 0, 10);
    g->m_color = 0xFFFFFFFFu;
}

} // namespace

void CGSMatchPlaying::RenderCoachWindow(CGraphics* g) const {
    if (!m_coachInteraction.IsNeedShowPIP())
        return;
    const Box window{CCoachInteractionManager::kWindowX, CCoachInteractionManager::kWindowY,
                     CCoachInteractionManager::kWindowW, CCoachInteractionManager::kWindowH};
    const Box in = DrawPlate(g, window, kWindowPlate);
    // What a touch on it does, over the time left to take the moment (full when it opens, empty when
    // it closes).
    if (CFont* title = m_pGame->GetFont(2)) {
        const char* text = StringInGame::GetText(kTextTitle);
        title->SetFontColor(0);
        title->InitPage(text, in.w - in.w / 10);
        title->DrawPage(g, text, in.x + in.w / 20, in.y + in.h / 3, 0, 0);
    }
    DrawBar(g, in, CCoachInteractionManager::kPIPFrames - m_coachInteraction.PIPCounter(),
            CCoachInteractionManager::kPIPFrames);
}

void CGSMatchPlaying::RenderCoachScreen(CGraphics* g) const {
    const CCoachInteractionManager& im = m_coachInteraction;
    const INTERACTION_TYPE type = im.GetInteractionUIType();
    if (type == INTERACTION_TYPE_NONE)
        return;
    CFont* title = m_pGame->GetFont(2);
    CFont* body = m_pGame->GetFont(1);
    const bool help = im.IsInteractionUIHelpMode();
    const Box in = DrawPlate(g, help ? kHelpPanel : kOperationPanel, kWindowPlate);
    const int pad = in.w / 40;
    if (title) {
        title->SetFontColor(0);
        title->DrawString(g, kTextTitle, in.x + in.w / 2, in.y + pad, 17);
    }
    const int textId = help ? kTextPages[static_cast<int>(type) - 1] : kTextOperation;
    const Box button = DrawPlate(g, kHelpButton, help ? kTabLit : kTabDim);
    if (title)
        title->DrawStringEN(g, "?", button.x + button.w / 2, button.y + button.h / 4, 17, false, false);
    if (body) {
        const char* text = StringInGame::GetText(textId);
        body->SetFontColor(0);
        body->InitPage(text, in.w - 2 * pad - OnScreen(kHelpButton).w);
        body->DrawPage(g, text, in.x + pad, in.y + pad + (title ? title->GetLineHeight() : 0) + pad, 0, 0);
    }
    if (!help) {
        // The gesture window's time: it runs down while the screen waits for the protest.
        const int left = CCoachInteractionManager::kOperationEnd - im.OperationCounter();
        DrawBar(g, in, left > 0 ? left : 0, CCoachInteractionManager::kOperationEnd);
        return;
    }
    const int tabs = im.GetInteractionMode() == INTERACTION_MODE_FOUL ? 4 : 3;
    for (int i = 0; i < tabs; ++i) {
        const Box tab = DrawPlate(g, Box{kFirstTab.x + i * kTabStep, kFirstTab.y, kFirstTab.w, kFirstTab.h},
                                  kPageOf[i] == type ? kTabLit : kTabDim);
        if (title)
            title->DrawNumber(g, i + 1, tab.x + tab.w / 2, tab.y + tab.h / 4, 17);
    }
}

int CGSMatchPlaying::ReCalcFoulType(int kind) {
    CDevice* device = m_pAIManager ? m_pAIManager->GetDevice() : nullptr;
    if (!device)
        return 0;
    NewMatchInfo& info = device->GetNewMatchInfo();
    int outrage = info.coach[kOutrageByte];
    m_nLastRefereeOutrage = outrage;
    const int r = Math::Random(0, 4);
    info.lastFoulCard = CoachProtest::ReCalcFoulType(kind, r, outrage, info.lastFoulCard);
    info.coach[kOutrageByte] = static_cast<int8_t>(outrage);
    return info.lastFoulCard;
}

int CGSMatchPlaying::RefereeOutrage() const {
    const CDevice* device = m_pAIManager ? m_pAIManager->GetDevice() : nullptr;
    return device ? device->GetNewMatchInfo().coach[kOutrageByte] : 0;
}

void CGSMatchPlaying::UpdateInteraction() {
    CCoachInteractionManager& im = m_coachInteraction;
    if (m_bCoachGestureDone && !im.IsNeedUpdateInteractionOperation() && !im.IsInteractionUIHelpMode())
        return;
    const int mode = im.GetInteractionMode();
    m_nLastRefereeOutrage = RefereeOutrage();
    const CTouchpad* pad = m_pGame->GetTouchpad();
    // The screen's buttons answer the finger's lift (the touch list's page-4 tab is read only then).
    const bool lifted = pad && !pad->IsPressed() && pad->WasPressed();
    const int region = m_pGame->UpdateReplayTouchpad(0);
    bool gestured = false;
    if (!m_bCoachGestureDone && !im.IsInteractionUIHelpMode()) {
        CTouchScreen* ts = m_pGame->GetTouchScreen();
        if (ts)
            ts->Update(0);
        // The pointer's portrait point in the landscape frame the swipe is measured in.
        int lx = 0, ly = 0;
        if (pad)
            ToLandscape(pad->m_x, pad->m_y, &lx, &ly);
        int g = m_coachDrag.Feed(pad && pad->IsPressed(), lx, ly);
        if (g == 0 && ts)
            g = ts->ParseCoachAccelerometer();
        if (CoachGesture::Accepts(mode, g)) {
            im.SetCoachGesture(CoachGesture::OfInput(g));
            const int kind = CoachProtest::ProtestKindOf(g);
            if (kind != 0)
                ReCalcFoulType(kind);
            m_bCoachGestureDone = gestured = true;
            if (CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr)
                tm->Status().stepTimer = 0;
        }
    }
    if (!lifted || gestured)
        return;
    if (region == kRegionHelp) {
        im.SetInteractionUIType(im.IsInteractionUIHelpMode() ? INTERACTION_TYPE_OPERATION : INTERACTION_TYPE_HELP_1);
        return;
    }
    if (!im.IsInteractionUIHelpMode())
        return;
    for (int i = 0; i < 4; ++i)
        if (region == kRegionPages[i] && (i < 3 || mode == INTERACTION_MODE_FOUL))
            im.SetInteractionUIType(kPageOf[i]);
}
