// The match screen's parts for the other device and the set pieces: the waiting overlay while the other
// device pauses, the arrows over both devices' footballers, the free-kick switch, the kicker's heartbeat,
// and the pause sprite's animations beyond its players.
#include "app/Game.h"
#include "app/input/TouchScreen.h"
#include "app/input/Touchpad.h"
#include "app/states/GSMatchPlaying.h"
#include "app/states/StateDrawing.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/Menu.h"
#include "menus/MenuFactory.h"
#include "multiplayer/MultiPlayerManager3.h"

namespace {

// The free-kick switch button's two faces are the controls sprite's animation players 3 and 4; its
// place is over its touch box (design units of the 480 x 320 frame).
constexpr int kSwitchPlayer[2] = {3, 4};
constexpr int kSwitchX = 400, kSwitchY = 60;
constexpr int kFrameWaitingBadge = 14;
// Black with alpha 0x70, 112 of 255, so the match picture stays visible at a little over half
// strength under the overlay.
constexpr uint32_t kWaitingShade = 0x70000000u;

} // namespace

// Decides from the pause value whose pause it is. The host counts 0 as its own and anything else
// as the other device's; the joining device compares the value with its own m_iAID. Without a
// multiplayer manager, or while nothing is paused, the answer is false.
bool CGSMatchPlaying::PausedByOtherDevice() const {
    const CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    if (!mp || !m_pAIManager || !m_pAIManager->IsPaused())
        return false;
    const int by = m_pAIManager->GetPauseValue();
    return mp->m_bParent ? by != 0 : by != mp->m_iAID;
}

void CGSMatchPlaying::RenderMultiplayerWaiting(CGraphics* g) {
    if (!g || !PausedByOtherDevice())
        return;
    // Render clears this flag just before calling here, so it holds only for a frame that drew the
    // overlay.
    m_bWaitingShown = true;
    g->BeginDraw2D(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
    g->BeginScale(SCALE_LEVEL_X, SCALE_LEVEL_Y, 0, 0);
    g->m_color = kWaitingShade;
    g->FillRect(0, 0, ScaledViewportWidth(), ScaledViewportHeight());
    g->m_color = 0xFFFFFFFFu;
    if (MatchHud::WaitingBadgeShown(m_frameCounter) && HasFrame(m_pCaptionSprite, kFrameWaitingBadge))
        m_pCaptionSprite->PaintFrame(g, kFrameWaitingBadge, static_cast<int>(240 * SCALE_LEVEL_BG_X),
                                     static_cast<int>(140 * SCALE_LEVEL_BG_Y), 0, 0, 0);
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    if (g_iMPOtherPauseTick > 0) {
        // The seconds the other device's pause may still last.
        ASprite* digits = menus ? menus->GetMenuSprite(MENU_SPRITE_BG_01) : nullptr;
        // A frame rate of zero or less counts as 1, which keeps the division below valid.
        const int fps = m_pGame->GetFpsModify() > 0 ? m_pGame->GetFpsModify() : 1;
        // Ticks become whole seconds, cut to two digits: 754 ticks at 30 a second give 25, so
        // units 5 and tens 2; 125 seconds would show as 25.
        const int seconds = (g_iMPOtherPauseTick / fps) % 100;
        const int units = DigitFrameUnits(seconds % 10), tens = DigitFrameTens(seconds / 10);
        const int x = static_cast<int>(217 * SCALE_LEVEL_BG_X), y = static_cast<int>(255 * SCALE_LEVEL_BG_Y);
        if (HasFrame(digits, units) && HasFrame(digits, tens)) {
            // Both digits are painted at the same point, so what sets them apart is the frame
            // picked for units or tens.
            digits->PaintFrame(g, units, x, y, 0, 0, 0);
            digits->PaintFrame(g, tens, x, y, 0, 0, 0);
        }
        // The count falls by one for each drawn overlay frame, even when the digit frames are
        // missing. At zero the current menu's waiting picture takes over.
        --g_iMPOtherPauseTick;
    } else if (CMenu* menu = menus ? menus->GetCurrentMenu() : nullptr) {
        menu->DrawWaiting(g, true);
    }
    g->EndScale();
    g->EndDraw2D(true);
}

void CGSMatchPlaying::RenderPeerArrows(CGraphics* g) {
    CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    if (!mp || CameraMode() == 11)
        return;
    for (int aid = 0; aid < 2; ++aid) {
        const PlayerInfo* info = mp->GetPlayerInfoByAID(aid);
        // A record from the other device is outside bytes: a side or number out of range draws nothing.
        if (info && (info->m_iTeam == 0 || info->m_iTeam == 1) && info->m_iNumber < 11)
            RenderPlayerArrow(g, info->m_iTeam, info->m_iNumber, 100 + aid, true);
    }
}

// A match without a second device has no rival for the kick, so the answer is true. With one, a
// missing record or an out-of-range side or number gives false before either is used as an index.
bool CGSMatchPlaying::IsLocalSetPieceKicker() const {
    CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    if (!mp)
        return true;
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    const PlayerInfo* mine = mp->GetPlayerInfoByAID(mp->m_iAID);
    if (!tm || !mine || !(mine->m_iTeam == 0 || mine->m_iTeam == 1) || mine->m_iNumber >= 11)
        return false;
    const CPlayer* taker = tm->Roles().taker;
    // Compares footballers by pointer; with no taker chosen the result is false.
    return taker && taker == tm->GetTeam(mine->m_iTeam).GetPlayer(mine->m_iNumber);
}

// Only raises a request on the team manager. UpdateRunning calls this before the simulation's
// step, so the request is already there when that step runs in the same frame.
void CGSMatchPlaying::UpdateFreeKickSwitch() {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    const CTouchpad* pad = m_pGame->GetTouchpad();
    if (!tm || !pad || tm->m_nFreeKickSwitchState != 1 || !pad->IsNewPress() || !IsLocalSetPieceKicker())
        return;
    int lx = 0, ly = 0;
    // The touch is turned from the pad's coordinates to landscape ones before the hit test.
    ToLandscape(pad->m_x, pad->m_y, &lx, &ly);
    if (MatchHud::FreeKickSwitchHit(lx, ly))
        tm->m_nFreeKickSwitchRequest = 1;
}

void CGSMatchPlaying::RenderFreekickSwitchBtn(CGraphics* g) {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    if (!tm || !m_pPadButtonSprite)
        return;
    const int face = tm->Status().freeKickSwitch;
    // The face indexes a two-entry table, so any other value draws nothing. Face 0 uses player 3
    // and face 1 player 4, which InitiaOthers gave animations 18 and 20.
    if (face != 0 && face != 1)
        return;
    g->m_color = 0xFFFFFFFFu;
    m_pPadButtonSprite->PaintAndUpdateCurrentAnimation(g, kSwitchPlayer[face], static_cast<int>(kSwitchX * SCALE_LEVEL_BG_X),
                                                       static_cast<int>(kSwitchY * SCALE_LEVEL_BG_Y), 0, 0, 0);
    m_bSwitchShown = true;
}

void CGSMatchPlaying::UpdatePenaltyHeartbeat() {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    if (!tm)
        return;
    // The joining device takes the level with the host's status.
    const CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    if (mp && !mp->m_bParent)
        return;
    TeamShareStatus& st = tm->Status();
    if (st.matchState != MS_PENALTY) {
        // Each penalty's kicker starts from his first beats.
        st.heartCalmCounter = 0;
        st.heartCalming = 0;
        return;
    }
    if (CPlayer* kicker = st.roles.taker) {
        int drop = 0;
        // Called for what it stores in the shared status; the returned rate and the drop are not
        // needed here.
        GetPlayerHeartbeat(kicker, drop);
    }
}

// Works out the beat from the period, clock, score difference and the player's own maximum, then
// stores level and calming state in the shared status. The calm counter is read from there and
// written back, so an extra call in a frame may also move the calming on.
int CGSMatchPlaying::GetPlayerHeartbeat(CPlayer* player, int& drop) {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    // Set before the early return, so the caller gets a defined value even without a team manager
    // or player.
    drop = 0;
    if (!tm || !player)
        return 0;
    TeamShareStatus& st = tm->Status();
    const int difference = tm->GetTeam(0).m_score - tm->GetTeam(1).m_score;
    int counter = st.heartCalmCounter;
    const MatchHud::Heartbeat h =
        MatchHud::PlayerHeartbeat(st.period, st.clock, difference, player->GetPlayerHeartBeatMaxDes(), counter);
    st.heartCalmCounter = counter;
    st.heartbeatLevel = h.zone;
    st.heartCalming = h.calming ? 1 : 0;
    drop = h.drop;
    return h.bpm;
}

void CGSMatchPlaying::PaintPausePlayer(ASprite* pause, CGraphics* g, int player, int x, int y) {
    if (!pause)
        return;
    if (player >= 0 && player < ASprite::kAnimSlots) {
        pause->PaintAndUpdateCurrentAnimation(g, player, x, y, 0, 0, 0);
        return;
    }
    // Beyond the sprite's players the animation runs on the state's frame counter, looping.
    const int anim = PausePlayerAnimation(player);
    // A player number without a pair in the table gives animation -1, hence no frames and nothing
    // drawn.
    const int frames = anim >= 0 ? pause->GetAFrames(anim) : 0;
    if (frames <= 0)
        return;
    // A frame time of zero or less counts as one tick, so the total length is at least 1 and the
    // remainder below is defined.
    auto time = [&](int i) { return pause->GetAFrameTime(anim, i) > 0 ? pause->GetAFrameTime(anim, i) : 1; };
    int length = 0;
    for (int i = 0; i < frames; ++i)
        length += time(i);
    int t = m_frameCounter % length, i = 0;
    // In C++ the remainder of a negative counter is negative; adding the length brings it back
    // into the loop.
    if (t < 0)
        t += length;
    // Takes off whole frame times until the rest falls inside one. With times 2, 3 and 1 and
    // counter 10, t starts at 4, becomes 2 after the first frame, and frame 1 is drawn. The bound
    // keeps i on an existing frame.
    for (; i < frames - 1 && t >= time(i); ++i)
        t -= time(i);
    pause->PaintAFrame(g, anim, i, x, y, 0, 0, 0);
}
