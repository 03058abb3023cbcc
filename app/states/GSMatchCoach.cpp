// The coach's gestures in a match: a swipe or a sudden tilt during the coach-interaction moment, the
// protest's effect on the referee and the decision, and the help pages chosen by touch.
#include "app/Game.h"
#include "app/input/TouchScreen.h"
#include "app/input/Touchpad.h"
#include "app/states/GSMatchPlaying.h"
#include "app/states/StateDrawing.h"
#include "engine/draw2d/Graphics.h"
#include "engine/math/Random.h"
#include "match/AIManager.h"
#include "match/TeamManager.h"

namespace {

// Regions of the interaction screen.
constexpr int kRegionHelp = 4;
constexpr int kRegionPages[4] = {5, 6, 7, 8};
// The screen a help region opens; region 8 opens page 4 only in the foul mode.
constexpr INTERACTION_TYPE kPageOf[4] = {INTERACTION_TYPE_HELP_1, INTERACTION_TYPE_HELP_2, INTERACTION_TYPE_HELP_3,
                                         INTERACTION_TYPE_HELP_4};

// The window's box in the 480 x 320 landscape frame, and its colours.
constexpr int kWindowX = 240, kWindowY = 160, kWindowW = 192, kWindowH = 128;
constexpr int kLandscapeW = 480, kLandscapeH = 320;
constexpr uint32_t kWindowFrame = 0xFFFFFFFFu;
constexpr uint32_t kWindowPlate = 0xC0202830u;
constexpr uint32_t kWindowBar = 0xFF30C0F0u;

} // namespace

void CGSMatchPlaying::AdvanceCoachInteraction() {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    const int side = tm ? tm->CoachUserSide() : -1;
    m_coachInteraction.Update(side >= 0 ? tm->GetTeam(side).GetCoach() : nullptr);
}

void CGSMatchPlaying::RenderCoachWindow(CGraphics* g) const {
    if (!m_coachInteraction.IsNeedShowPIP())
        return;
    const int W = ScaledViewportWidth(), H = ScaledViewportHeight();
    const int x = kWindowX * W / kLandscapeW, y = kWindowY * H / kLandscapeH;
    const int w = kWindowW * W / kLandscapeW, h = kWindowH * H / kLandscapeH;
    const int border = 4;
    g->m_color = kWindowFrame;
    g->FillRect(x, y, w, h);
    g->m_color = kWindowPlate;
    g->FillRect(x + border, y + border, w - 2 * border, h - 2 * border);
    // The time left to take the moment: full when it opens, empty when it closes.
    const int left = CCoachInteractionManager::kPIPFrames - m_coachInteraction.PIPCounter();
    g->m_color = kWindowBar;
    g->FillRect(x + border, y + h - border - 10, (w - 2 * border) * left / CCoachInteractionManager::kPIPFrames, 10);
    g->m_color = 0xFFFFFFFFu;
}

int CGSMatchPlaying::ReCalcFoulType(int kind) {
    m_nLastRefereeOutrage = m_nRefereeOutrage;
    const int r = Math::Random(0, 4);
    m_nFoulType = CoachProtest::ReCalcFoulType(kind, r, m_nRefereeOutrage, m_nFoulType);
    return m_nFoulType;
}

void CGSMatchPlaying::UpdateInteraction() {
    CCoachInteractionManager& im = m_coachInteraction;
    if (m_bCoachGestureDone && !im.IsNeedUpdateInteractionOperation() && !im.IsInteractionUIHelpMode())
        return;
    const int mode = im.GetInteractionMode();
    m_nLastRefereeOutrage = m_nRefereeOutrage;
    const CTouchpad* pad = m_pGame->GetTouchpad();
    const bool tap = pad && pad->IsPressed() && !pad->WasPressed();
    const int region = m_pGame->UpdateReplayTouchpad(0);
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
            m_nCoachGesture = CoachGesture::OfInput(g);
            const int kind = CoachProtest::ProtestKindOf(g);
            if (kind != 0)
                ReCalcFoulType(kind);
            m_bCoachGestureDone = true;
            if (CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr)
                tm->Status().stepTimer = 0;
        }
    }
    if (!tap)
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
