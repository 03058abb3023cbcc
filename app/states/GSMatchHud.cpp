// The match screen of the match-playing state: clock and score panel with flags and sent-off cards,
// added-time board, on-screen controls, radar, attack-and-defence bar and the layout editor.
#include "app/Game.h"
#include "app/input/KeyBits.h"
#include "app/input/TouchScreen.h"
#include "app/states/GSMatchPlaying.h"
#include "audio/SoundCues.h"
#include "audio/SoundManager.h"
#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/NewMatchInfo.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/placements/ScenePlacements.h"
#include "match/placements/StoppagePlacements.h"
#include "menus/MatchSetupMenus.h"
#include "menus/MenuFactory.h"
#include "menus/MenuFlags.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "present/AnimationManager.h"
#include "present/KitComposer.h"
#include "present/SceneLod.h"
#include "present/ZQCamera.h"
#include "tuning/VarIds.h"
#include "tuning/VarsManager.h"
#include "match/MatchGoals.h"

#include <cstdio>

namespace {

// A training match: the lessons and free practice (kinds 5, 7-9) or the training screen's state.
bool IsTrainingKind(bool trainingMode, int kind) { return trainingMode || kind == 5 || kind == 7 || kind == 8 || kind == 9; }

using MatchHud::kSx;
using MatchHud::kSy;

// Each frame number belongs to one sprite, so equal numbers can be different art: 168 is the
// added-time board in the pause sprite and the taker's plate in the replay interface's, 33 is the
// radar in the pause sprite and the stick's knob in the pad sprite. Check which sprite a Paint
// call passes before reusing a number.
constexpr int kFramePanel = 24;
constexpr int kFrameSentOff = 181;
constexpr int kFrameBoard = 168;
constexpr int kFrameRadar = 33;
// The name plate: its back and front, the yellow card, the mentality lamps (lit and unlit) and the
// stamina bar's fill; the shirt number's digits are 107-116.
constexpr int kFramePlateBack = 26, kFramePlateFront = 25, kFramePlateCard = 56, kFramePlateLamps = 49;
constexpr int kFramePlateLampLit = 230, kFramePlateStamina = 231;
constexpr int kFrameTakerPlate = 168; // of the replay interface's sprite
constexpr int kFrameCustomButton = 222;
constexpr int kFrameCustomButtonLit = 225;
// The pause sprite's players of the layout editor's blinking ring round the pad: the stick's and the
// fixed pad's.
constexpr int kPlayerStickRing = 11, kPlayerPadRing = 17;
constexpr int kFramePad = 0;
constexpr int kFrameStickBase = 32;
constexpr int kFrameStickKnob = 33;
// In these pairs the first entry serves camera play mode 0 and the second the other play modes.
// RenderVirtualPad uses one index for both the still frames and the pressed players, so all the
// pairs must keep the same order.
constexpr int kFrameButtonA[2] = {20, 44};
constexpr int kFrameButtonB[2] = {22, 46};
constexpr int kFrameButtonSprint[2] = {48, 50};
constexpr int kPlayerPressedA[2] = {0, 6};
constexpr int kPlayerPressedB[2] = {1, 7};
constexpr int kPlayerPressedSprint[2] = {8, 9};
// Three of these start runs of five in the menu background sprite, one frame per mentality level
// 0-4: the plate takes 48-52, the track 53-57 and the knob 60-64. The bare track, 59, is drawn
// with no level added.
constexpr int kBarTrack = 53, kBarBare = 59, kBarKnob = 60, kBarPlate = 48;
// The order is bound to the pad's art: direction k is painted with number 2 + k, so up-left is 2,
// up is 3 and left is 9.
constexpr unsigned kPadDirections[8] = {KEY_UP_LEFT, KEY_UP, KEY_UP_RIGHT, KEY_RIGHT,
                                        KEY_DOWN_RIGHT, KEY_DOWN, KEY_DOWN_LEFT, KEY_LEFT};
// Indexed by mentality level. RenderDefAndAttBar turns a level outside 0-4 into 2 before it reads
// here.
constexpr const char* kBarLabels[5] = {"Full Defence", "Defence", "Normal", "Attack", "Full Attack"};
// The flag cells of the panel art: left edge from the panel's left, top from its top, size.
constexpr int kFlagCellX[2] = {102, 353};
constexpr int kFlagCellY = 10;
constexpr int kFlagCellW = 22, kFlagCellH = 16;
constexpr int kTextReset = 2751, kTextCancel = 2750, kTextSave = 2749;
constexpr int kTextScoreSeparator = 1502;
constexpr int kSfxCustomMove = 373, kSfxCustomSave = 374;
// The three crowd cheers, 69-71.
constexpr int kSfxFeaturedCheer = 69;

// The fraction is cut off, so two scaled figures added together can come out a pixel short of
// their scaled sum. Joining two HudS calls into one can therefore move what is drawn by a pixel.
int HudS(float design, float factor) { return static_cast<int>(design * factor); }

// Answers false for a missing sprite as well as for a frame out of range, so callers can ask for a
// frame's width right after it without a null test of their own.
bool Has(const ASprite* sprite, int frame) { return sprite && frame >= 0 && frame < sprite->GetFrameCount(); }

// Missing art is skipped silently. The tint is left as it stands, so a caller sets m_color before
// painting.
void Paint(ASprite* sprite, CGraphics* g, int frame, int x, int y, int flags = 0) {
    if (Has(sprite, frame))
        sprite->PaintFrame(g, frame, x, y, flags, 0, 0);
}

void HudLog(const char* text) { appDebugLog("MatchHud", text); }

// The pad centre of the layout (design units, y from the bottom) into the touch screen, which keeps
// it in the portrait order (y from the bottom first).
void SetPadHome(CTouchScreen* ts, int padX, int padY) {
    if (!ts)
        return;
    // The axes cross here: with the layout's pad centre at (70, 60) the X fields take 60 and the Y
    // fields 70. Home, centre, point and origin all get the same place, so the knob starts at rest
    // in the middle of its base.
    ts->m_padHomeX = ts->m_padCentreX = ts->m_padPointX = ts->m_padOriginX = padY;
    ts->m_padHomeY = ts->m_padCentreY = ts->m_padPointY = ts->m_padOriginY = padX;
}

} // namespace

// ---- Team flags ---------------------------------------------------------------------------------

void CGSMatchPlaying::InitTeamFlag() {
    // An index of -1 stands for a side without a flag, whether the team manager is missing or the
    // team id has no flag cell. The drawing code tests for >= 0 before it uses the index.
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    for (int side = 0; side < 2; ++side) {
        const int team = tm ? tm->GetTeam(side).m_teamId : -1;
        m_nTeamFlagIndex[side] = team >= 0 && team < MenuFlags::kTeamCount ? team : -1;
    }
}

// ---- Controls' layout -----------------------------------------------------------------------------

bool CGSMatchPlaying::InitCustomUI() {
    // The art is measured first because the layout needs the sizes to judge the saved positions.
    // The accepted layout is then handed to the touch screen and written back to the tournament,
    // so the picture, the touch regions and the stored positions agree. A size whose art is
    // missing keeps the value it has in a new Sizes.
    CHudLayout::Sizes sizes;
    if (Has(m_pPadButtonSprite, kFrameButtonA[0])) {
        sizes.buttonW = m_pPadButtonSprite->GetFrameWidth(kFrameButtonA[0]);
        sizes.buttonH = m_pPadButtonSprite->GetFrameHeight(kFrameButtonA[0]);
    }
    if (Has(m_pPadButtonSprite, kFramePad)) {
        sizes.padW = m_pPadButtonSprite->GetFrameWidth(kFramePad);
        sizes.padH = m_pPadButtonSprite->GetFrameHeight(kFramePad);
    }
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    ASprite* pause = menus ? menus->GetMenuSprite(MENU_SPRITE_PAUSE) : nullptr;
    if (Has(pause, kFrameRadar)) {
        sizes.radarW = pause->GetFrameWidth(kFrameRadar);
        sizes.radarH = pause->GetFrameHeight(kFrameRadar);
    }
    // The positions come from the tournament when there is one. Otherwise they come from the flat
    // default table, where item i holds x at i * 2 and y at i * 2 + 1; item 3, for example, reads
    // entries 6 and 7.
    int saved[CHudLayout::kItems][2];
    CTournament* t = m_pGame->GetTournament();
    for (int i = 0; i < CHudLayout::kItems; ++i) {
        if (t)
            t->GetHudCustomPos(i, saved[i][0], saved[i][1]);
        else {
            saved[i][0] = CustomInterfaceDefaultPos[i * 2];
            saved[i][1] = CustomInterfaceDefaultPos[i * 2 + 1];
        }
    }
    // Init counts the positions it turned down. They are only logged here, since the layout
    // already holds their defaults by the time it returns.
    int refused = 0;
    m_hud.Init(sizes, saved, &refused);
    m_hud.m_bCustomUIMode = false;
    if (refused > 0) {
        char line[96];
        std::snprintf(line, sizeof line, "%d saved control position(s) off the screen take their defaults", refused);
        HudLog(line);
    }
    if (menus) {
        // Slots 12-14 are the blinking rings that the editor paints round the buttons as 12 +
        // item. The animation follows the same play-mode test as the button art, so ring and
        // button match.
        const int anim = m_pCamera && m_pCamera->GetCameraPlayMode() != 0 ? 26 : 29;
        for (int slot = 12; slot <= 14; ++slot)
            if (slot < ASprite::kAnimSlots)
                menus->SetCurrentAnimation(MENU_SPRITE_PAUSE, slot, anim, true);
    }
    // Save also yields the pad's centre, so it must run even without a touch screen. The scratch
    // regions then take the output that nobody reads.
    CTouchScreen* ts = m_pGame->GetTouchScreen();
    TouchRegiion scratch[12] = {};
    int padX = 0, padY = 0;
    m_hud.Save(ts ? ts->m_regions : scratch, padX, padY);
    SetPadHome(ts, padX, padY);
    // Stored after Init has replaced refused positions, so a bad saved position is overwritten and
    // not turned down again at the next match.
    for (int i = 0; i < CHudLayout::kItems && t; ++i)
        t->SetHudCustomPos(i, m_hud.m_aHUDCustomPos[i][0], m_hud.m_aHUDCustomPos[i][1]);
    return true;
}

void CGSMatchPlaying::SetCustomUIMode(bool on) {
    // The editor's finger is reset on entering and on leaving, so a touch followed in one mode is
    // not carried on in the other.
    m_hud.m_bCustomUIMode = on;
    m_editorFinger.Reset();
}

void CGSMatchPlaying::UpdateCustomUI() {
    // Dragging goes first and can end the frame: when UpdateDrag returns 0 the three menu buttons
    // are not looked at. The finger is read once here and the same reading serves both steps, so
    // they cannot disagree about it.
    const FingerFrame f = m_editorFinger.Next();
    const int x = f.x, y = f.y;
    if (m_hud.UpdateDrag(f.down, x, y, f.moved) == 0)
        return;
    CSoundManager* sound = m_pGame->GetSoundManager();
    CTouchScreen* ts = m_pGame->GetTouchScreen();
    int padX = 0, padY = 0;
    // Reset stays in the editor, so the player can go on arranging. Cancel and save both leave it
    // by ending the custom mode and then opening the pause.
    switch (m_hud.UpdateButtons(f.down, f.released, x, y)) {
    case CHudLayout::kButtonReset:
        if (sound)
            sound->PlaySFX(kSfxCustomMove, 0, 0);
        m_hud.Reset();
        break;
    case CHudLayout::kButtonCancel:
        if (sound)
            sound->PlaySFX(kSfxCustomMove, 0, 0);
        // Back returns the pad's centre through padX and padY, and the touch screen's pad is moved
        // to it. The touch regions need no rewrite here, because edits reach them only through
        // Save.
        m_hud.Back(padX, padY);
        SetPadHome(ts, padX, padY);
        if (ts)
            ts->ClearAll();
        SetCustomUIMode(false);
        DoPause();
        break;
    case CHudLayout::kButtonSave: {
        if (sound)
            sound->PlaySFX(kSfxCustomSave, 0, 0);
        TouchRegiion scratch[12] = {};
        // Save fills the touch regions and the pad's centre from the edited layout. The pad is
        // moved and the touches are cleared only after that, before the pause opens.
        m_hud.Save(ts ? ts->m_regions : scratch, padX, padY);
        SetPadHome(ts, padX, padY);
        if (ts)
            ts->ClearAll();
        // These stored positions are what InitCustomUI reads the next time it lays out the
        // controls. Without a tournament the new layout still holds in m_hud and the touch
        // regions.
        if (CTournament* t = m_pGame->GetTournament())
            for (int i = 0; i < CHudLayout::kItems; ++i)
                t->SetHudCustomPos(i, m_hud.m_aHUDCustomPos[i][0], m_hud.m_aHUDCustomPos[i][1]);
        SetCustomUIMode(false);
        DoPause();
        break;
    }
    default:
        break;
    }
}

void CGSMatchPlaying::RenderCustomUIMenu(CGraphics* g) {
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    ASprite* pause = menus ? menus->GetMenuSprite(MENU_SPRITE_PAUSE) : nullptr;
    g->m_color = 0xFFFFFFFFu;
    // The labels are read with the same index as the button positions, so their order must follow
    // the layout's button numbers.
    constexpr int kLabels[CHudLayout::kButtons] = {kTextReset, kTextCancel, kTextSave};
    CFont* font = m_pGame->GetFont(0);
    for (int k = 0; k < CHudLayout::kButtons; ++k) {
        // The position is already in screen pixels, while the rectangle is in design units as x,
        // y, width and height. A rectangle of {10, 20, 60, 30} puts the label at 40 times kSx and
        // 35 times kSy, the middle of the button.
        const int* p = m_hud.m_aCustomMenuButtonPos[k];
        Paint(pause, g, k == m_hud.m_nCustomMenuHighlight ? kFrameCustomButtonLit : kFrameCustomButton, p[0], p[1]);
        if (font) {
            const int16_t* r = m_hud.m_aCustomMenuButtonRect[k];
            font->SetFontColor(0);
            font->DrawString(g, StringInGame::GetText(kLabels[k]), HudS(r[0] + r[2] / 2.0f, kSx),
                             HudS(r[1] + r[3] / 2.0f, kSy), 3);
        }
    }
}

// ---- Clock and score panel ------------------------------------------------------------------------

void CGSMatchPlaying::RenderMatchInfo(CGraphics* g) {
    // Cleared first, so each early return below reports a hidden clock. In the layout editor
    // nothing here is drawn, the virtual pad included, so the editor's controls have to be drawn
    // by a separate call to RenderVirtualPad.
    m_bClockShown = false;
    if (m_hud.m_bCustomUIMode)
        return;
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    if (!tm || !menus)
        return;
    const TeamShareStatus& st = tm->Status();
    const int state = st.matchState;
    const bool replaying = m_pAIManager->IsInReplay();
    // The arrow over the controlled player and the name over the ball holder.
    const int placement = st.placementState;
    // These fields tell what this frame showed: the name over a head, the intro card and the name
    // tag. They are emptied here and filled again by the drawing methods called below, so a value
    // left from the last frame cannot pass for a current one.
    m_nHeadX = m_nHeadY = -1;
    m_introShown = MatchIntro::Card::None;
    m_nTagSide = m_nTagSlot = -1;
    // State 1 passes at any placement step, while other states need a step above 2: state 4 draws
    // the markers at step 3 but not at step 2. States 2 and 3 are also barred at one late step
    // each, 12 and 11.
    if (state != 15 && state != 10 && !replaying && (placement > 2 || state == 1) && state != 5 && state != 7 &&
        state != 9 && !(state == 3 && placement == 11) && !(state == 2 && placement == 12) && st.period != 5 &&
        !m_pAIManager->IsPaused()) {
        CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
        int side = 0, slot = 0;
        // In a two-device match this stays null on purpose, as RenderPeerArrows then draws the
        // arrows for both users.
        CPlayer* controlled = mp ? nullptr : ControlledPlayer(&side, &slot);
        if (mp) {
            // One user's arrow has style 1 while he is without the ball and style 0 when he holds
            // it. In state 4 a holder gets no arrow at all.
            RenderPeerArrows(g);
        } else if (controlled && controlled->GetControl() != CPlayer::kControlOff) {
            if (st.ballOwner != controlled)
                RenderPlayerArrow(g, side, slot, 1);
            else if (state != 4)
                RenderPlayerArrow(g, side, slot, 0);
        }
        // A joining device leaves the names to the host's commentary and shows none.
        UpdateNameOnHead(g, mp && !mp->m_bParent ? nullptr : st.ballOwner, state);
    }
    // Called whatever the marker test above decided; the gauge has its own list of states in which
    // it stays hidden.
    RenderPowerGauge(g);
    const bool paused = m_phase == PhasePaused;
    const int kind = m_pGame->m_specialMatchKind;
    const bool training = IsTrainingKind(m_bTrainingMode, kind);
    // The shoot-out board; its shift makes room for the computer-play speed keys.
    if (!training && (st.period == 5 || m_pGame->m_bPenaltyShootOut) && !replaying && state == 9 && !paused) {
        const bool shifted = m_pAIManager->GetDevice() && m_pAIManager->GetDevice()->GetNewMatchInfo().careerStatus == 2;
        RenderShootOutBoard(g, tm, shifted);
    }
    if (!training && state == 10)
        RenderPeriodEnd(g, tm);
    if (!training && st.period != 5 && state != 10 && state != 15 && state != 11 && state != 18 && !replaying &&
        !m_pGame->m_bPenaltyShootOut) {
        // Worked out even when a pause or state 9 hides the panel below, so the stored clock goes
        // on following the match while m_bClockShown is false.
        m_nShownClock = MatchHud::ShownClock(st.period, st.clock);
        if (state != 9 && !paused) {
            m_bClockShown = true;
            ASprite* pause = menus->GetMenuSprite(MENU_SPRITE_PAUSE);
            g->m_color = 0xFFFFFFFFu;
            const int x0 = HudS(33, kSx), y0 = HudS(9, kSy);
            Paint(pause, g, kFramePanel, x0, y0);
            // The flags in their cells.
            for (int side = 0; side < 2; ++side)
                if (m_nTeamFlagIndex[side] >= 0)
                    menus->DrawFlagInBox(g, m_nTeamFlagIndex[side], x0 + kFlagCellX[side], y0 + kFlagCellY, kFlagCellW,
                                         kFlagCellH);
            // Sent-off cards outside competitions.
            CTournament* t = m_pGame->GetTournament();
            // No tournament at all counts as being outside a competition, so the cards are drawn
            // then too.
            if (!(t && t->IsInTournament())) {
                int count[2] = {};
                for (int side = 0; side < 2; ++side)
                    for (int m = 0; m < CTeam::kSquad; ++m)
                        count[side] += tm->GetTeam(side).IsSentOff(m) ? 1 : 0;
                // The home cards grow to the right from the left mark, the away cards grow to the
                // left from a mark 235 pixels further on. With a step of 10 pixels, the third card
                // of each side stands at left + 20 and left + 215.
                const int step = HudS(5, kSx);
                const int left = static_cast<int>(static_cast<float>(x0) + 55 * kSx) - 5;
                const int y = static_cast<int>(static_cast<float>(y0) + 15 * kSy) - 5;
                for (int k = 0; k < count[0] && k < CTeam::kSquad; ++k)
                    Paint(pause, g, kFrameSentOff, left + k * step, y);
                for (int k = 0; k < count[1] && k < CTeam::kSquad; ++k)
                    Paint(pause, g, kFrameSentOff, left + 235 - k * step, y);
            }
            // Without a device the rate is 0, and RenderExtraTimeHint draws nothing at that rate.
            // The announcement is armed again only in state 1 while no board is due, so a board
            // hidden by a stoppage does not speak a second time on its return.
            const int rate = m_pAIManager->GetDevice() ? m_pAIManager->GetDevice()->GetClockFactor() : 0;
            if (MatchHud::ExtraTimeBoardDue(state, m_nShownClock, rate))
                RenderExtraTimeHint(g, tm);
            else if (state == 1)
                m_bAddedTimeSpoken = false; // the next board speaks again
            if (CFont* font = m_pGame->GetFont(1)) {
                int minutes = 0, seconds = 0;
                MatchHud::ClockFigures(st.period, m_nShownClock, minutes, seconds);
                g->m_color = 0xFFFFFFFFu;
                font->SetFontColor(0);
                // The text is nudged per language index. Counting the 2 pixels added at the end,
                // language 15 stands 2 pixels above the base line, language 6 exactly HudS(2, kSy)
                // below it and language 16 one pixel lower than that.
                const int lang = m_pGame->GetLanguageIndex();
                const bool glyph = lang == 6 || lang == 16;
                int y = static_cast<int>(static_cast<float>(y0) + 2 * kSy) + (glyph ? HudS(2, kSy) : 0);
                y -= lang == 16 ? 1 : lang == 15 ? 4 : lang == 6 ? 2 : 0;
                y += 2;
                const float fx0 = static_cast<float>(x0);
                // Each pair of figures is drawn as one string, closed up against the colon: the
                // figures of the game's font are narrower than the columns of single digits.
                char figures[8];
                std::snprintf(figures, sizeof figures, "%02d", minutes % 100);
                font->DrawStringEN(g, figures, static_cast<int>(fx0 + 23 * kSx - 4), y, 8, false, false);
                font->DrawStringEN(g, ":", static_cast<int>(fx0 + 25 * kSx - 4),
                                   static_cast<int>(static_cast<float>(y0) + 2 * kSy) - (glyph ? 2 : 0) + 2, 1, false,
                                   false);
                // The two glyph languages move the seconds a little further to the right of the
                // colon; the minutes keep their place.
                const int sx = glyph ? HudS(2, kSx) : 0;
                std::snprintf(figures, sizeof figures, "%02d", seconds % 100);
                font->DrawStringEN(g, figures, static_cast<int>(fx0 + 28 * kSx - 5) + sx, y, 4, false, false);
                // Abbreviations and the score between them.
                int ty = static_cast<int>(static_cast<float>(y0) + 2 * kSy);
                ty += lang == 15 ? -3 : glyph ? 2 : 0;
                ty += 2;
                // The score is centred between hx and ax, so moving either abbreviation moves the
                // score by half as much.
                const int hx = static_cast<int>(fx0 + 72 * kSx) - 5;
                const int ax = static_cast<int>(fx0 + 170 * kSy);
                const char* home = CDataBase::GetTeamAbbrName(tm->GetTeam(0).m_teamId);
                const char* away = CDataBase::GetTeamAbbrName(tm->GetTeam(1).m_teamId);
                if (home)
                    font->DrawStringEN(g, home, hx, ty, 1, false, false);
                if (away)
                    font->DrawStringEN(g, away, ax, ty, 1, false, false);
                // The %t takes a text number and puts in that text, here the separator between the
                // two counts. The remainder by 1000 keeps each count to three figures at most.
                CTextLine score;
                score.Format("%d%t%d", MatchGoals::OfMatch(*tm, 0) % 1000, kTextScoreSeparator, MatchGoals::OfMatch(*tm, 1) % 1000);
                font->DrawStringEN(g, score, (hx + ax) / 2, ty, 1, false);
            }
        }
    }
    // State 15 during a replay gets neither the intro nor a name tag, since the second branch
    // leaves state 15 out.
    if (state == 15 && !replaying)
        RenderIntro(g, tm);
    else if (state != 15)
        RenderProductionValue(g, tm);
    // Drawn last, so the controls lie over the panels and tags.
    RenderVirtualPad(g);
}

// ---- The walk-out's intro ---------------------------------------------------------------------

namespace {

// Indexed by the weather number; RenderIntro turns anything outside 0-2 into 0 first.
constexpr int kWeatherTextID[3] = {46, 128, 129};
constexpr int kTextWindUnit = 2425, kTextTemperatureUnit = 2426, kTextStarters = 2325, kTextSubstitutes = 2326;
constexpr int kTextManager = 2324;
// The pause sprite's intro panels: the name tag, the line-up and formation cards and a footballer's
// dot on it, the stadium caption's plate, the versus and the weather panels.
constexpr int kFrameTag = 169, kFrameLineUp = 175, kFrameFormation = 179, kFrameDot = 180;
constexpr int kFrameCaption = 184, kFrameVersus = 185, kFrameWeather = 186;
constexpr uint32_t kIntroPlate = 0xB0101828u;
// The name tag's place and width (its art's width when drawn).
constexpr int kTagX = 96, kTagY = 232, kTagW = 288;
// A name tag's row, from the tag's left: the side's flag (39 x 26), the shirt number ending 8 units
// before the name. Two digits are as wide as the room between the flag and the name, less a gap.
constexpr int kTagFlagX = 10, kTagFlagW = 39, kTagNumberEndX = 96, kTagNameX = 104;
// The strip of the tag's goals or assists line.
constexpr int kFrameTagStat = 171, kTagStatW = 160, kTagStatH = 32;

// A panel of the pause sprite at (x, y); without its art a dark plate of the given size stands in.
void Panel(CGraphics* g, ASprite* pause, int frame, int x, int y, int w, int h) {
    g->m_color = 0xFFFFFFFFu;
    if (Has(pause, frame)) {
        pause->PaintFrame(g, frame, x, y, 0, 0, 0);
        return;
    }
    g->m_color = kIntroPlate;
    g->FillRect(x, y, w, h);
    g->m_color = 0xFFFFFFFFu;
}

int PanelWidth(const ASprite* pause, int frame, int fallback) {
    // Callers place their text from this width and pass the same width to Panel, so a layout
    // without its art still fits the dark plate.
    return Has(pause, frame) ? pause->GetFrameWidth(frame) : fallback;
}

// The last word of a footballer's name (the whole name when it has one word).
const char* Surname(const char* name) {
    // The result points into the given name, which must not be null. "Jo Van Dam" gives "Dam". A
    // space at the very end starts no word, so "Jo " comes back whole and not as an empty string.
    const char* last = name;
    for (const char* c = name; *c; ++c)
        if (*c == ' ' && c[1] != '\0')
            last = c + 1;
    return last;
}

} // namespace

void CGSMatchPlaying::RenderIntro(CGraphics* g, CTeamManager* tm) {
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    // Once the entrance is past step 40 the intro is over. The cheer's memory is dropped here, so
    // the next walk-out can cheer again.
    const int step = m_pCamera ? m_pCamera->GetEntranceStep() : MatchIntro::kNoStep;
    if (!menus || step > 40) {
        m_bIntroCheered = false;
        return;
    }
    const int t = tm->Status().stepTimer;
    // Advance brings the card window up to the entrance step and timer, and At then reads that
    // window. The order matters, as the other way round the card would lag a frame behind the
    // camera.
    MatchIntro::Advance(m_introWindow, step, t);
    const MatchIntro::Shown shown = MatchIntro::At(m_introWindow, t);
    // The crowd cheers once as the away side's featured footballer takes the tag over. What was shown
    // is cleared with every frame's panel, so the guard keeps its own memory of the card.
    const bool awayFeatured = shown.card == MatchIntro::Card::Featured && shown.team == 1;
    // The step timer picks one of the three cheers: at t = 100 the remainder is 1 and sound 70
    // plays. The flag below follows the card each frame, so the cheer sounds only in the first
    // frame of the away side's card.
    if (awayFeatured && !m_bIntroCheered)
        if (CSoundManager* sound = m_pGame->GetSoundManager())
            sound->PlaySFX(kSfxFeaturedCheer + t % 3, 0, 0);
    m_bIntroCheered = awayFeatured;
    m_introShown = shown.card;
    m_nIntroShownTeam = shown.team;
    switch (shown.card) {
    case MatchIntro::Card::LineUp:
        RenderIntroLineUp(g, tm, shown.team, shown.time);
        return;
    case MatchIntro::Card::Formation:
        RenderIntroFormation(g, tm, shown.team);
        return;
    case MatchIntro::Card::Featured: {
        // The home side's front man, then the away side's; the close-up shows the footballer named.
        CPlayer* featured = tm->GetTeam(shown.team).GetPlayer(shown.team == 0 ? 9 : 10);
        // The camera is told in each frame of the card, before the tag is drawn, so that the
        // close-up and the tag are about the same footballer.
        if (m_pCamera)
            m_pCamera->SetCeremonyFeatured(featured);
        RenderPlayerScript(g, featured, tm);
        return;
    }
    case MatchIntro::Card::Caption:
        break;
    default:
        return;
    }
    // Only the caption card gets this far; the other cards have returned above. It is made of
    // three panels: the stadium, the two sides and the weather.
    ASprite* pause = menus->GetMenuSprite(MENU_SPRITE_PAUSE);
    // The stadium's name takes the big white font: its black one would not read on the dark plate.
    CFont* name = m_pGame->GetFont(4);
    CFont* small = m_pGame->GetFont(2);
    // Without a device there is no match information. The stadium is then looked up as -1, the
    // place line is left out and the weather falls back to entry 0.
    const NewMatchInfo* info = m_pAIManager->GetDevice() ? &m_pAIManager->GetDevice()->GetNewMatchInfo() : nullptr;
    const int W = 1024, H = 600;
    // The stadium caption: a plate across the top with the ground's name.
    const int capW = PanelWidth(pause, kFrameCaption, 800), capY = HudS(8, kSy);
    Panel(g, pause, kFrameCaption, W / 2 - capW / 2, capY, capW, 64);
    const int stadium = MatchIntro::CaptionStadium(info ? info->stadium : -1);
    // The ground's name, and under it the place it stands in ("city, country"; the glyph languages
    // show the city alone).
    if (name) {
        name->SetFontColor(0);
        name->DrawString(g, StringInGame::GetText(MatchIntro::StadiumNameText(stadium)), W / 2, capY + 22, 3);
    }
    if (small && info) {
        char venue[128];
        const bool glyphs = StringInGame::IsWideLanguage(m_pGame->GetLanguageIndex());
        small->SetFontColor(0);
        if (glyphs) {
            // Both start at -1, so a stadium without a city text simply shows no second line.
            int city = -1, country = -1;
            StadiumOrder::PlaceTexts(stadium, city, country);
            if (city >= 0)
                small->DrawString(g, StringInGame::GetText(city), W / 2, capY + 49, 3);
        } else if (StadiumOrder::PlaceLine(stadium, false, venue, sizeof venue)) {
            small->DrawString(g, venue, W / 2, capY + 49, 3);
        }
    }
    // The versus panel: each side's flag and name, a name wider than its box scrolling through it.
    const int vsW = PanelWidth(pause, kFrameVersus, 480);
    const int px = W / 2 - vsW / 2, py = H / 2 - 80;
    Panel(g, pause, kFrameVersus, px, py, vsW, 160);
    const int box = static_cast<int>(MatchIntro::kNameBox * kSx);
    for (int side = 0; side < 2; ++side) {
        // The panel is 160 high with its two rows at 40 and 120, so the home side fills the upper
        // half and the away side the lower.
        const int rowY = py + (side == 0 ? 40 : 120);
        if (m_nTeamFlagIndex[side] >= 0)
            menus->DrawFlagInBox(g, m_nTeamFlagIndex[side], px + 36, rowY - 18, 54, 36);
        const char* team = CDataBase::GetTeamName(tm->GetTeam(side).m_teamId);
        if (!name || !team)
            continue;
        name->SetFontColor(0);
        // The width has to be measured in the font that draws the name, just before it is read.
        // The offset is kept per side between frames and NameScroll moves it on. As it is
        // subtracted from the centre, a growing offset carries the name to the left, and the clip
        // hides whatever is outside the box.
        name->UpdateStringSizeEN(team, false);
        int& offset = m_nIntroNameScroll[side];
        offset = MatchIntro::NameScroll(offset, name->GetStringWidth(), box);
        const int centre = px + 110 + box / 2;
        g->SetClip(centre - box / 2, rowY - 19, box, 38);
        name->DrawStringEN(g, team, centre - offset, rowY, 3, false, false);
        g->ResetClip();
    }
    // The weather panel: the weather, the wind and the temperature.
    const int wxW = PanelWidth(pause, kFrameWeather, 480);
    const int wx = W - wxW - 20, wy = H - 64;
    Panel(g, pause, kFrameWeather, wx, wy, wxW, 48);
    if (small) {
        // A weather number outside the table, or no match information, shows the first entry.
        const int weather = info && info->weather >= 0 && info->weather < 3 ? info->weather : 0;
        // One line buffer serves the wind and then the temperature. This works because each text
        // is drawn before the next Format overwrites it.
        CTextLine text;
        small->SetFontColor(0);
        small->DrawString(g, StringInGame::GetText(kWeatherTextID[weather]), wx + 24, wy + 24, 6);
        small->DrawStringEN(g, text.Format("%d %t", m_nWind, kTextWindUnit), wx + 184, wy + 24, 6, false);
        small->DrawStringEN(g, text.Format("%d %t", m_nTemperature, kTextTemperatureUnit), wx + 334, wy + 24, 6, false);
    }
}

// The card's title: the side's flag and name on its band.
void CGSMatchPlaying::RenderIntroCardTitle(CGraphics* g, const CTeam& side, int team, int x, int y) {
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    CFont* title = m_pGame->GetFont(2);
    // The side's number is masked to 0 or 1 for the flag table. A team without a flag or a name
    // leaves that part of the band empty, and the card goes on.
    g->m_color = 0xFFFFFFFFu;
    if (menus && m_nTeamFlagIndex[team & 1] >= 0)
        menus->DrawFlagInBox(g, m_nTeamFlagIndex[team & 1], x + 36, y + 7, 39, 26);
    if (!title)
        return;
    title->SetFontColor(0);
    if (const char* name = CDataBase::GetTeamName(side.m_teamId))
        title->DrawStringEN(g, name, x + 88, y + 20, 6, false, false);
}

void CGSMatchPlaying::RenderIntroLineUp(CGraphics* g, CTeamManager* tm, int team, int time) {
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    CFont* font = m_pGame->GetFont(1);
    if (!menus || !font)
        return;
    ASprite* pause = menus->GetMenuSprite(MENU_SPRITE_PAUSE);
    const CTeam& side = tm->GetTeam(team & 1);
    // The heading stands 58 below the card's top and each row 22 further: the goalkeeper's slot at
    // 80 and the eleventh at 300, inside the card's 352. A taller row needs a new height for the
    // card and for the substitutes' clip.
    const int X = 40, Y = 110, w = PanelWidth(pause, kFrameLineUp, 544), rowH = 22;
    Panel(g, pause, kFrameLineUp, X, Y, w, 352);
    RenderIntroCardTitle(g, side, team, X, Y);
    font->SetFontColor(0);
    font->DrawString(g, StringInGame::GetText(kTextStarters), X + 24, Y + 58, 6);
    char row[48];
    for (int slot = 0; slot < CTeam::kPlayers; ++slot) {
        // Rows go by line-up slot, and the slot gives the squad place. After a change of line-up
        // the left column shows who fills the slots, not simply the first eleven of the squad.
        const int member = side.GetSlotMember(slot);
        MatchIntro::CardRowText(side, member, true, row, sizeof row);
        font->DrawStringEN(g, row, X + 24, Y + 58 + (slot + 1) * rowH, 6, false, false);
    }
    // The substitutes: the squad's places from 11 on, resting for a squad of 22, scrolling otherwise.
    int squad = 0;
    // The squad ends at the first empty name, so a gap in the records would hide the footballers
    // after it.
    while (squad < CTeam::kSquad && side.GetSquadRecord(squad).name[0] != '\0')
        ++squad;
    const MatchIntro::Substitutes subs = MatchIntro::SubstitutesOf(squad);
    if (subs.rows == 0)
        return;
    const int sx = X + 296;
    font->SetFontColor(5);
    font->DrawString(g, StringInGame::GetText(kTextSubstitutes), sx, Y + 58, 6);
    font->SetFontColor(0);
    g->m_color = 0xFFFFFFFFu; // the rows are drawn in the graphics' colour, which the title left cyan
    // The clip leaves the heading out: it starts half a row below the heading's line and is eleven
    // rows, 242 pixels, high. Its width stops 16 pixels before the card's right edge, since 296 +
    // (w - 312) is w - 16.
    const int top = Y + 58 + rowH / 2, height = 11 * rowH;
    const int offset = subs.scrolls ? MatchIntro::SubstitutesOffset(time) : 0;
    g->SetClip(sx, top, w - 312, height);
    // A scrolling list is drawn twice, so that rows follow when the first copy has moved up. The
    // second copy starts after one blank row: with 12 substitutes it lies 13 rows, or 286 pixels,
    // below the first.
    for (int copy = 0; copy < (subs.scrolls ? 2 : 1); ++copy)
        for (int i = 0; i < subs.rows; ++i) {
            const int member = CTeam::kPlayers + i;
            MatchIntro::CardRowText(side, member, true, row, sizeof row);
            const int y = Y + 58 + (i + 1 + copy * (subs.rows + 1)) * rowH + offset;
            font->DrawStringEN(g, row, sx, y, 6, false, false);
        }
    g->ResetClip();
}

void CGSMatchPlaying::RenderIntroFormation(CGraphics* g, CTeamManager* tm, int team) {
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    CFont* font = m_pGame->GetFont(1);
    CFont* small = m_pGame->GetFont(0);
    if (!menus || !font || !small)
        return;
    ASprite* pause = menus->GetMenuSprite(MENU_SPRITE_PAUSE);
    const CTeam& side = tm->GetTeam(team & 1);
    const int X = 40, Y = 28, w = PanelWidth(pause, kFrameFormation, 480);
    Panel(g, pause, kFrameFormation, X, Y, w, 544);
    RenderIntroCardTitle(g, side, team, X, Y);
    // The formation's lines, counted from its slots: defence, midfield, attack.
    int lines[4] = {};
    for (int slot = 1; slot < CTeam::kPlayers; ++slot) {
        const int line = side.SlotFormation(slot).line;
        ++lines[line >= 1 && line <= 3 ? line : 2];
    }
    char text[48];
    std::snprintf(text, sizeof text, "%d-%d-%d", lines[1], lines[2], lines[3]);
    font->SetFontColor(0);
    font->DrawStringEN(g, text, X + w - 44, Y + 20, 0x0A, false, false);
    // Each starter's dot at his formation cell, his shirt number on it and his name under it.
    const MatchIntro::Pitch pitch;
    const int dotW = Has(pause, kFrameDot) ? pause->GetFrameWidth(kFrameDot) : 28;
    const int dotH = Has(pause, kFrameDot) ? pause->GetFrameHeight(kFrameDot) : 28;
    for (int slot = 0; slot < CTeam::kPlayers; ++slot) {
        const STeamSlotFormation& cell = side.SlotFormation(slot);
        int x = 0, y = 0;
        // The goalkeeper's slot does not use its formation cell and stands at the fixed point
        // (-16, 0). FormationDot answers relative to the card, hence the card's corner added
        // below.
        MatchIntro::FormationDot(pitch, slot == 0 ? -16 : cell.record[0], slot == 0 ? 0 : cell.record[1], x, y);
        x += X;
        y += Y;
        if (Has(pause, kFrameDot)) {
            g->m_color = 0xFFFFFFFFu;
            pause->PaintFrame(g, kFrameDot, x - dotW / 2, y - dotH / 2, 0, 0, 0);
        } else {
            g->m_color = 0xFFE0B020u;
            g->FillCircle(x, y, dotW / 2);
            g->m_color = 0xFFFFFFFFu;
        }
        const int member = side.GetSlotMember(slot);
        // The false asks for the short form of the row, the shirt number alone, which fits on the
        // dot. The surname goes 8 pixels under the dot's lower edge, whatever the dot's size.
        MatchIntro::CardRowText(side, member, false, text, sizeof text);
        small->SetFontColor(0);
        small->DrawStringEN(g, text, x, y, 3, false, false);
        small->DrawStringEN(g, Surname(side.GetSquadRecord(member).name), x, y + dotH / 2 + 8, 3, false, false);
    }
}

// ---- Name tags and team cards ------------------------------------------------------------------

CFont* CGSMatchPlaying::RenderTagPlate(CGraphics* g, int side, int slot, CTeamManager* tm) {
    // Draws what a footballer's tag and a manager's card have in common: the plate, the flag and
    // the team's name. It returns the title font with its colour set, for the caller's own line.
    // Null means the caller should stop; the plate may already be on the screen when only the font
    // is missing.
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    if (!menus)
        return nullptr;
    ASprite* pause = menus->GetMenuSprite(MENU_SPRITE_PAUSE);
    Panel(g, pause, kFrameTag, kTagX, kTagY, PanelWidth(pause, kFrameTag, kTagW), 96);
    // Recorded as soon as the plate is drawn, so the fields tell of a visible tag even when no
    // text could be added. A team card passes slot -1.
    m_nTagSide = side & 1;
    m_nTagSlot = slot;
    if (m_nTeamFlagIndex[side & 1] >= 0)
        menus->DrawFlagInBox(g, m_nTeamFlagIndex[side & 1], kTagX + kTagFlagX, kTagY + 46, kTagFlagW, 26);
    CFont* font = m_pGame->GetFont(2);
    if (!font)
        return nullptr;
    font->SetFontColor(0);
    if (const char* team = CDataBase::GetTeamName(tm->GetTeam(side & 1).m_teamId))
        font->DrawStringEN(g, team, kTagX + PanelWidth(pause, kFrameTag, kTagW) / 2, kTagY + 20, 3, false, false);
    return font;
}

void CGSMatchPlaying::RenderPlayerScript(CGraphics* g, CPlayer* p, CTeamManager* tm) {
    // A null player, one without a database record and one outside the two line-ups draw nothing,
    // so callers pass on whatever they have without testing it. The record test also covers
    // RenderTagName and its direct use of m_pDataBase.
    int side = 0, slot = 0;
    if (!p || !p->m_pDataBase || !FindLineUpSlot(p, side, slot))
        return;
    CFont* font = RenderTagPlate(g, side, slot, tm);
    if (!font)
        return;
    RenderTagName(g, p, font);
    RenderTagStat(g, p, side, tm);
}

void CGSMatchPlaying::RenderTagName(CGraphics* g, const CPlayer* p, CFont* font) {
    // The player must have a database record, which both callers have tested before they come
    // here.
    const int x = kTagX, y = kTagY;
    char number[8];
    std::snprintf(number, sizeof number, "%d", p->m_pDataBase->shirtNumber);
    // The number ends a gap before the name, however wide its digits are.
    font->DrawStringEN(g, number, x + kTagNumberEndX, y + 59, CGraphics::kRight | CGraphics::kVCenter, false, false);
    // A name too long for the tag takes the smaller font, and is cut at the tag's edge past that.
    const int room = kTagW - kTagNameX - 10;
    // The room is 288 - 104 - 10 = 174 units and is counted from the constants, not from the art's
    // width. A name exactly 174 wide keeps the larger font. The smaller font needs its colour set,
    // because RenderTagPlate set only the colour of its own.
    CFont* nameFont = font;
    font->UpdateStringSizeEN(p->m_pDataBase->name, false);
    if (font->GetStringWidth() > room)
        if (CFont* smaller = m_pGame->GetFont(1)) {
            nameFont = smaller;
            nameFont->SetFontColor(0);
        }
    g->SetClip(x + kTagNameX, y + 40, room, 40);
    nameFont->DrawStringEN(g, p->m_pDataBase->name, x + kTagNameX, y + 59, 6, false, false);
    g->ResetClip();
}

// ---- Information boxes over the replays of a stoppage --------------------------------------------

CPlayer* CGSMatchPlaying::FocusInfoSubject(MatchHud::FocusInfo::Kind kind, CTeamManager* tm, int& card) const {
    using K = MatchHud::FocusInfo::Kind;
    // The card stays -1 for each kind of box but a booking, and -1 is what keeps the card's
    // picture off the tag.
    card = -1;
    const TeamShareStatus& st = tm->Status();
    switch (kind) {
    case K::Scorer: {
        // The latest goal's scorer (an own goal's too), found among the footballers of his side.
        const CFootBall* ball = m_pAIManager->GetBall();
        if (!ball)
            return nullptr;
        // Only the last goal of each side needs a look. The period decides first and the clock
        // second, so a goal early in period 2 beats one late in period 1. A full tie goes to side
        // 1, which is compared last with >=.
        const GoalRecord* last = nullptr;
        for (int side = 0; side < 2; ++side) {
            const int n = ball->GetGoalCount(side);
            if (n <= 0 || n > CFootBall::kMaxGoals)
                continue;
            const GoalRecord& r = ball->GetGoalRecord(side, n - 1);
            if (!last || r.period > last->period || (r.period == last->period && r.clock >= last->clock))
                last = &r;
        }
        if (!last || last->scorer < 0)
            return nullptr;
        // The scorer is looked for on his own side, which for an own goal is not the side
        // credited. The search covers the slots of the line-up only, so a scorer who is no longer
        // in them gives null.
        for (int slot = 0; slot < CTeam::kPlayers; ++slot) {
            CPlayer* p = m_pAIManager->GetPlayer(last->scorerSide & 1, slot);
            if (p && ball->Facts().DatabaseId(p) == last->scorer)
                return p;
        }
        return nullptr;
    }
    case K::OffsidePlayer:
        return st.offsidePlayer;
    case K::Booked: {
        // The booked side is the one the card's free kick goes against; without a free kick's side, the
        // last passer's.
        int carded = -1;
        // The state's team is the one that takes the free kick, so the card belongs to the other:
        // when team 0 takes it, side 1 is booked.
        if (st.stateTeam)
            carded = st.stateTeam == &tm->GetTeam(0) ? 1 : 0;
        int side = 0, slot = 0;
        if (carded < 0 && st.lastPasser && FindLineUpSlot(st.lastPasser, side, slot))
            carded = side;
        if (carded < 0)
            return nullptr;
        // The side keeps the slot of its carded footballer; outside the eleven slots there is no
        // one to show. Any card kind but 0 is reported as 1.
        CTeam& team = tm->GetTeam(carded);
        if (team.m_cardField < 0 || team.m_cardField >= CTeam::kPlayers)
            return nullptr;
        card = team.m_cardKind != 0 ? 1 : 0;
        return team.GetPlayer(team.m_cardField);
    }
    case K::LastPasser:
        return st.lastPasser;
    default:
        return nullptr;
    }
}

void CGSMatchPlaying::RenderFocusPlayerInfo(CGraphics* g) {
    using K = MatchHud::FocusInfo::Kind;
    // The box goes through three stages over several frames: a comment opens it, it waits for its
    // placement step and is drawn there, and FocusInfoOver closes it. While it is open, drawn or
    // not, RenderPlayerName keeps its plate away.
    m_bFocusInfoDrawn = false;
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    if (!tm)
        return;
    const int state = tm->GetMatchState(), step = tm->Status().placementState;
    if (m_focusInfo.kind == K::None) {
        const int comment = tm->Status().hudComment;
        if (comment < 0)
            return;
        const MatchHud::FocusInfo box = MatchHud::FocusInfoFor(comment);
        if (box.kind == K::Caption) {
            // A replay's name tag, each frame while its comment stands; no box waits.
            int card = -1;
            // After a goal the tag names the scorer if he can be found; otherwise, and in other
            // states, it names the last passer. These tags keep nothing, so they end with the
            // comment.
            CPlayer* p = state == MS_GOAL ? FocusInfoSubject(K::Scorer, tm, card) : nullptr;
            RenderPlayerScript(g, p ? p : tm->Status().lastPasser, tm);
            return;
        }
        if (box.kind == K::None)
            return;
        // The footballer is chosen once, when the box opens, and then kept. A later touch of the
        // ball by someone else cannot change the name while the box waits for its step.
        m_focusInfo = box;
        m_bFocusInfoShown = false;
        m_pFocusInfoPlayer = FocusInfoSubject(box.kind, tm, m_nFocusInfoCard);
        m_anNameScroll[0] = m_anNameScroll[1] = 0;
    }
    // Closing empties all that opening filled and draws nothing in this frame. A new comment can
    // open the next box at the following call at the earliest.
    if (MatchHud::FocusInfoOver(m_focusInfo, m_bFocusInfoShown, state, step)) {
        m_focusInfo = {};
        m_bFocusInfoShown = false;
        m_pFocusInfoPlayer = nullptr;
        m_nFocusInfoCard = -1;
        m_anNameScroll[0] = m_anNameScroll[1] = 0;
        return;
    }
    // The box is open but its moment has not come, or has gone by; nothing is drawn and it stays
    // open until the test above ends it.
    if (step != m_focusInfo.step)
        return;
    // The card is read again in each drawn frame, while the footballer is left as chosen because
    // the returned pointer is not used.
    if (m_focusInfo.kind == K::Booked)
        FocusInfoSubject(K::Booked, tm, m_nFocusInfoCard);
    DrawFocusPlayerInfo(g, tm);
    // Marks that the box's step was reached, even if the drawing gave up for want of a player or
    // font. Whether something was really drawn is told by m_bFocusInfoDrawn.
    m_bFocusInfoShown = true;
}

void CGSMatchPlaying::DrawFocusPlayerInfo(CGraphics* g, CTeamManager* tm) {
    int side = 0, slot = 0;
    // Works like RenderPlayerScript, with the same tests and the same plate and name, but ends
    // with the card in place of the strip of goals.
    const CPlayer* p = m_pFocusInfoPlayer;
    if (!p || !p->m_pDataBase || !FindLineUpSlot(p, side, slot))
        return;
    CFont* font = RenderTagPlate(g, side, slot, tm);
    if (!font)
        return;
    RenderTagName(g, p, font);
    // The card he was shown, at the tag's right end beside his name.
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    ASprite* pause = menus ? menus->GetMenuSprite(MENU_SPRITE_PAUSE) : nullptr;
    if (m_nFocusInfoCard >= 0) {
        // The two card frames lie side by side: card 0 gives frame 56, the yellow one, and card 1
        // gives 55.
        const int frame = kFramePlateCard - (m_nFocusInfoCard & 1);
        if (Has(pause, frame)) {
            g->m_color = 0xFFFFFFFFu;
            pause->PaintFrame(g, frame, kTagX + PanelWidth(pause, kFrameTag, kTagW) - 44, kTagY + 44, 0, 0, 0);
        }
    }
    m_bFocusInfoDrawn = true;
}

// His goals (or assists) in this match slide down from under the tag on a strip of their own.
void CGSMatchPlaying::RenderTagStat(CGraphics* g, CPlayer* p, int side, CTeamManager* tm) {
    CFootBall* ball = m_pAIManager->GetBall();
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    ASprite* pause = menus ? menus->GetMenuSprite(MENU_SPRITE_PAUSE) : nullptr;
    CFont* font = m_pGame->GetFont(1);
    if (!ball || !font)
        return;
    // Goal records name footballers by database id, so the player is turned into his id once and
    // compared with each record.
    const int id = ball->Facts().DatabaseId(p);
    int goals = 0, assists = 0;
    // A goal counts for his own side's records only: an own goal is no goal of his, nor a shoot-out kick.
    const int n = std::min(MatchGoals::MatchGoalCount(*ball, side), CFootBall::kMaxGoals);
    for (int i = 0; i < n; ++i) {
        const GoalRecord& r = ball->GetGoalRecord(side, i);
        goals += r.scorer == id && r.scorerSide == side;
        assists += r.assistant == id;
    }
    // TagStatOf decides which of the two counts is shown; text 0 means there is nothing to tell
    // and no strip appears.
    const MatchIntro::TagStat stat = MatchIntro::TagStatOf(goals, assists);
    if (stat.text == 0)
        return;
    const int w = PanelWidth(pause, kFrameTagStat, kTagStatW), h = kTagStatH;
    const int x = kTagX + PanelWidth(pause, kFrameTag, kTagW) - w - 16, top = kTagY + 96;
    // The strip starts one height above its final place and the clip begins at the tag's foot.
    // With h = 32 and the foot at 328, a slide of 0 puts it at 296, wholly hidden, and a slide of
    // 32 puts it at 328, wholly out.
    const int y = top - h + MatchIntro::TagStatSlide(tm->Status().stepTimer, h);
    g->SetClip(x, top, w, h);
    Panel(g, pause, kFrameTagStat, x, y, w, h);
    font->SetFontColor(0);
    font->DrawString(g, StringInGame::GetText(stat.text), x + 16, y + h / 2, 6);
    char count[8];
    std::snprintf(count, sizeof count, "%d", stat.count);
    font->DrawStringEN(g, count, x + w - 16, y + h / 2, 10, false, false);
    g->ResetClip();
}

void CGSMatchPlaying::RenderTeamCard(CGraphics* g, int side, CTeamManager* tm) {
    // A manager has no slot and no shirt number, so the card shows his title where a footballer's
    // name would be.
    if (CFont* font = RenderTagPlate(g, side, -1, tm))
        font->DrawString(g, StringInGame::GetText(kTextManager), kTagX + kTagNameX, kTagY + 59, 6);
}

void CGSMatchPlaying::RenderProductionValue(CGraphics* g, CTeamManager* tm) {
    const int state = tm->GetMatchState();
    // FeaturedOf makes the choice from the state, the placement step, the camera and the replay;
    // the cases only fetch the person. None of them tests for null, since RenderPlayerScript draws
    // nothing for a missing player.
    switch (MatchIntro::FeaturedOf(state, tm->Status().placementState, CameraMode(), m_pAIManager->IsInReplay())) {
    case MatchIntro::Featured::SceneActor:
        if (CPlayer* actor = CPlacementReposition::GetPVPlayer()) {
            RenderPlayerScript(g, actor, tm);
        } else if (CCoach* coach = CPlacementReposition::GetPVCoach()) {
            // A scene with a coach and no player gets the team card, and the side is found by
            // comparing the coach with each team's own.
            for (int side = 0; side < 2; ++side)
                if (tm->GetTeam(side).GetCoach() == coach)
                    RenderTeamCard(g, side, tm);
        }
        return;
    case MatchIntro::Featured::CornerTaker:
        RenderPlayerScript(g, CPlacementCornerKick::KickPlayer(), tm);
        return;
    case MatchIntro::Featured::FreeKickTaker:
        RenderPlayerScript(g, CPlacementFreekick::KickPlayer(), tm);
        return;
    case MatchIntro::Featured::GoalKickTaker:
        if (state == MS_GOALKICK)
            RenderPlayerScript(g, tm->Roles().taker, tm);
        return;
    case MatchIntro::Featured::ThrowInTaker:
        if (state == MS_THROWIN)
            RenderPlayerScript(g, tm->Roles().taker, tm);
        return;
    case MatchIntro::Featured::CameraFocus:
        RenderPlayerScript(g, m_pCamera ? m_pCamera->GetFeaturedPlayer() : nullptr, tm);
        return;
    default:
        return;
    }
}

void CGSMatchPlaying::RenderExtraTimeHint(CGraphics* g, CTeamManager* tm) {
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    ASprite* pause = menus ? menus->GetMenuSprite(MENU_SPRITE_PAUSE) : nullptr;
    if (!Has(pause, kFrameBoard))
        return;
    const TeamShareStatus& st = tm->Status();
    const int rate = m_pAIManager->GetDevice() ? m_pAIManager->GetDevice()->GetClockFactor() : 0;
    // A rate of 0 or less has no meaning as a clock speed, and the count of ticks below is worked
    // out with it. There is no board without one.
    if (rate <= 0)
        return;
    const int w = pause->GetFrameWidth(kFrameBoard), h = pause->GetFrameHeight(kFrameBoard);
    const int x = HudS(34, kSx), y0 = HudS(2, kSy);
    // The board slides inside a clip of its own size, so the part outside the resting place is cut
    // off. The figure is a second frame painted at the same offset and therefore moves with the
    // board.
    const int offset = MatchHud::ExtraTimeBoardOffset(MatchHud::ExtraTimeTicks(st.period, st.clock, rate), h);
    const int minutes = MatchHud::AddedMinutes(st.stoppageBase);
    g->SetClip(x, y0, w, h);
    Paint(pause, g, kFrameBoard, x, y0 + offset);
    Paint(pause, g, MatchHud::AddedMinutesFrame(minutes), x, y0 + offset);
    g->ResetClip();
    CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    CSoundManager* sound = m_pGame->GetSoundManager();
    // While another stream is playing the method leaves without setting the flag, so it tries
    // again at the next frame and speaks once the stream has ended. A joining device stays silent,
    // and so does a board of 0 minutes.
    if (m_bAddedTimeSpoken || minutes == 0 || (mp && !mp->m_bParent) || !sound || sound->isPlayingCurrentStream())
        return;
    int ids[3];
    // The announcement is either one clip or a sequence of three. The three ids are copied into a
    // member that must already hold three entries; with another size the sequence is left out, but
    // the flag is set all the same.
    const int n = MatchHud::AddedTimeSpeech(minutes, ids);
    if (n == 1) {
        sound->PlayStream(ids[0]);
    } else if (n == 3 && m_addedTimeSpeech.size() == 3) {
        for (int k = 0; k < 3; ++k)
            m_addedTimeSpeech[static_cast<size_t>(k)] = ids[k];
        sound->PlayConcat(m_addedTimeSpeech, false);
    }
    m_bAddedTimeSpoken = true;
}

// ---- Controls ---------------------------------------------------------------------------------------

void CGSMatchPlaying::RenderVirtualPad(CGraphics* g) {
    // The editor and the match share this method. The editor draws all its items with their rings
    // whatever the match is doing, while the match drops the controls in the states, steps and
    // camera modes listed below.
    if (VarsManager::m_bVarSettingIsActivated || !m_pPadButtonSprite)
        return;
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    if (!tm)
        return;
    const int state = tm->GetMatchState();
    const bool custom = m_hud.m_bCustomUIMode;
    if (!custom) {
        const int placement = tm->Status().placementState;
        const int mode = CameraMode();
        // Placement step 1 hides the controls in any state, and step 3 hides them for as long as
        // the step timer is at 2 or less. At step 11 they go only in states 3, 4, 5, 6 and 8, so
        // state 1 keeps them there.
        if (m_phase != PhaseRunning || state == 15 || m_pAIManager->IsInReplay() || mode == 10 || mode == 11 ||
            mode == 18 || mode == 19 || mode == 20 || mode == 31 || (state >= 10 && state <= 11) ||
            (state >= 13 && state <= 14) || (state >= 17 && state <= 20) || placement == 1 ||
            (placement == 3 && tm->Status().stepTimer <= 2) ||
            ((state == 3 || state == 4 || state == 5 || state == 6 || state == 8) && placement == 11))
            return;
    }
    ASprite* pad = m_pPadButtonSprite;
    // Picks the entry of the frame and player pairs: 0 for camera play mode 0, 1 for the others.
    const int set = m_pCamera && m_pCamera->GetCameraPlayMode() != 0 ? 1 : 0;
    const bool sprint = VarsManager::currentValue(VAR_ACCEL_TEST_BUTTON) != 0;
    CTouchScreen* ts = m_pGame->GetTouchScreen();
    // The options' control scheme: the stick (mode 1, the default) or the fixed pad.
    const bool stick = ts && ts->m_padMode == 1;
    g->m_color = 0xFFFFFFFFu;
    g->EnableBatch(true);
    if (custom) {
        CMenuFactory* menus = m_pGame->GetMenuFactory();
        ASprite* pause = menus ? menus->GetMenuSprite(MENU_SPRITE_PAUSE) : nullptr;
        int x = 0, y = 0;
        // The rings come before the pad and the buttons, so the art lies on top and the ring shows
        // round its edge. The loop needs the button items to be numbered without a gap, from A to
        // sprint.
        for (int item = CHudLayout::kItemA; item <= CHudLayout::kItemSprint; ++item) {
            if (item == CHudLayout::kItemSprint && !sprint)
                continue;
            m_hud.DrawnPos(item, x, y);
            PaintPausePlayer(pause, g, 12 + item, x - 3, y - 3);
        }
        // The pad is as movable as the buttons and blinks in its ring as they do.
        m_hud.DrawnPos(CHudLayout::kItemPad, x, y);
        // The pad's position is its centre, unlike a button's, which is its top left corner. Half
        // the frame is therefore taken off for the pad and nothing for the buttons.
        if (stick && Has(pad, kFrameStickBase) && Has(pad, kFrameStickKnob)) {
            PaintPausePlayer(pause, g, kPlayerStickRing, x - pad->GetFrameWidth(kFrameStickBase) / 2,
                             y - pad->GetFrameHeight(kFrameStickBase) / 2 + 2);
            Paint(pad, g, kFrameStickBase, x - pad->GetFrameWidth(kFrameStickBase) / 2,
                  y - pad->GetFrameHeight(kFrameStickBase) / 2);
            Paint(pad, g, kFrameStickKnob, x - pad->GetFrameWidth(kFrameStickKnob) / 2,
                  y - pad->GetFrameHeight(kFrameStickKnob) / 2);
        } else if (Has(pad, kFramePad)) {
            PaintPausePlayer(pause, g, kPlayerPadRing, x - pad->GetFrameWidth(kFramePad) / 2 - 3,
                             y - pad->GetFrameHeight(kFramePad) / 2 - 4);
            Paint(pad, g, kFramePad, x - pad->GetFrameWidth(kFramePad) / 2, y - pad->GetFrameHeight(kFramePad) / 2);
        }
        // Read as frames[item], so the three button items must be numbered 0 to 2 in this order.
        const int* frames[3] = {kFrameButtonA, kFrameButtonB, kFrameButtonSprint};
        for (int item = CHudLayout::kItemA; item <= CHudLayout::kItemSprint; ++item) {
            if (item == CHudLayout::kItemSprint && !sprint)
                continue;
            m_hud.DrawnPos(item, x, y);
            Paint(pad, g, frames[item][set], x, y);
        }
        RenderDefAndAttBar(g);
        return;
    }
    // The pad from the touch screen's centre (its portrait order: y from the bottom first). The fixed
    // pad lights its held directions; the stick's knob stands where the thumb holds it, as the touch
    // screen keeps it (a key's or a gamepad's direction holds it on the rim, as a thumb would), and
    // rests on the centre while nothing holds the pad.
    const int padX = ts ? ts->m_padCentreY : 0, padY = ts ? ts->m_padCentreX : 0;
    const int baseFrame = stick ? kFrameStickBase : kFramePad;
    const int baseW = Has(pad, baseFrame) ? pad->GetFrameWidth(baseFrame) : 0;
    const int baseH = Has(pad, baseFrame) ? pad->GetFrameHeight(baseFrame) : 0;
    // The pad's y counts from the foot of a 600 high screen and is turned over here: a larger padY
    // puts the pad higher up. Taking off half the frame turns the centre into a corner for
    // painting.
    const int baseX = static_cast<int>(static_cast<float>(padX) * kSx - static_cast<float>(baseW) / 2 + 1);
    const int baseY = static_cast<int>(600.0f - static_cast<float>(padY) * kSy - static_cast<float>(baseH) / 2);
    Paint(pad, g, baseFrame, baseX, baseY);
    if (!stick) {
        for (int k = 0; k < 8; ++k)
            if (CGame::IsKeyHold(kPadDirections[k]))
                pad->PaintAFrame(g, 2 + k, 0, baseX, baseY, 0, 0, 0);
    } else if (Has(pad, kFrameStickKnob)) {
        // The touch screen is there whenever the stick is, because the stick's own test includes
        // it. The point's axes cross as the centre's do, Y to the right and X upward.
        const bool held = ts->m_status[TOUCH_PAD].pressed;
        const int knobX = held ? ts->m_padPointY : padX, knobY = held ? ts->m_padPointX : padY;
        Paint(pad, g, kFrameStickKnob,
              static_cast<int>(static_cast<float>(knobX) * kSx - static_cast<float>(pad->GetFrameWidth(kFrameStickKnob)) / 2),
              static_cast<int>(600.0f - static_cast<float>(knobY) * kSy -
                               static_cast<float>(pad->GetFrameHeight(kFrameStickKnob)) / 2 + 2));
    }
    CPlayer* controlled = ControlledPlayer();
    // The footballer counts as the goalkeeper when he is the one in slot 0 of his team. The team
    // id is tested first, since a negative one must not be used as an index.
    const bool keeper = controlled && controlled->GetTeamID() >= 0 && tm->GetTeam(controlled->GetTeamID()).GetPlayer(0) == controlled;
    const bool shootOutOnly = m_pGame->m_bPenaltyShootOut;
    const int* posA = m_hud.m_aHUDCustomPos[CHudLayout::kItemA];
    const int* posB = m_hud.m_aHUDCustomPos[CHudLayout::kItemB];
    const int* posS = m_hud.m_aHUDCustomPos[CHudLayout::kItemSprint];
    // A held button plays its pressed animation and moves it on a frame; a released one shows the
    // still frame. A player number beyond the sprite's animation slots falls back to the still
    // frame as well.
    auto button = [&](int control, const int players[2], const int frames[2], const int* pos) {
        if (ts && ts->m_status[control].pressed && players[set] < ASprite::kAnimSlots)
            pad->PaintAndUpdateCurrentAnimation(g, players[set], pos[0], pos[1], 0, 0, 0);
        else
            Paint(pad, g, frames[set], pos[0], pos[1]);
    };
    // Each button goes when it has no use: A in states 3 and 6 and for a goalkeeper facing a
    // shoot-out kick, B throughout state 9 and a shoot-out, and sprint in both and in states 3, 6
    // and 8. The tuning value can take sprint away altogether.
    if (state != 6 && state != 3 && !(keeper && (state == 9 || shootOutOnly)))
        button(TOUCH_A, kPlayerPressedA, kFrameButtonA, posA);
    if (state != 9 && !shootOutOnly)
        button(TOUCH_B, kPlayerPressedB, kFrameButtonB, posB);
    if (sprint && state != 3 && state != 6 && state != 8 && state != 9 && !shootOutOnly)
        button(TOUCH_SPRINT, kPlayerPressedSprint, kFrameButtonSprint, posS);
    RenderDefAndAttBar(g);
}

int CGSMatchPlaying::UserSide() const {
    // Without a controlled footballer the answer is side 0, so callers get a usable index in any
    // case.
    CPlayer* p = ControlledPlayer();
    return p ? (p->GetTeamID() & 1) : 0;
}

CPlayer* CGSMatchPlaying::ControlledPlayer(int* sideOut, int* slotOut) const {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    CInputManager* inputs = m_pAIManager ? m_pAIManager->GetInputManager() : nullptr;
    CInput* input = inputs ? inputs->GetInput(0) : nullptr;
    // The null test on the input matters: without it the comparison below would match the first
    // footballer who has no input and call him controlled.
    if (!tm || !input)
        return nullptr;
    // The controlled footballer is the one who holds input 0. The outputs are written only when he
    // is found, so callers set their own starting values.
    for (int side = 0; side < 2; ++side)
        for (int slot = 0; slot < 11; ++slot) {
            CPlayer* p = tm->GetTeam(side).GetPlayer(slot);
            if (p && p->GetInput() == input) {
                if (sideOut)
                    *sideOut = side;
                if (slotOut)
                    *slotOut = slot;
                return p;
            }
        }
    return nullptr;
}

// ---- End of a period and the shoot-out ----------------------------------------------------------------

void CGSMatchPlaying::RenderPeriodEnd(CGraphics* g, CTeamManager* tm) {
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    ASprite* pause = menus ? menus->GetMenuSprite(MENU_SPRITE_PAUSE) : nullptr;
    CFont* font = m_pGame->GetFont(1);
    // Frame 198 is the highest this method takes from the sprite. If it is there, so are 182, 187,
    // 196 and 197, whose sizes are read below without a test.
    if (!Has(pause, 198) || !font)
        return;
    const TeamShareStatus& st = tm->Status();
    g->m_color = 0xFFFFFFFFu;
    const int boardX = (1024 - 512 - pause->GetFrameWidth(182)) / 2;
    // The score board's top edge is the fixed point: the list of scorers and the title are stacked
    // upward from it, so more rows push the title up and leave the board where it is.
    const int B = HudS(270, kSy);
    Paint(pause, g, 182, boardX, B);
    font->SetFontColor(0);
    const int centre = HudS(240, kSx);
    const int title = st.period == 1 || st.period == 3 ? 1546 : 1547;
    if (st.stepTimer >= 1 && !m_pGame->m_bPenaltyShootOut) {
        CFootBall* ball = m_pAIManager->GetBall();
        int count[2] = {};
        for (int side = 0; side < 2 && ball; ++side) {
            // Capped at the room for goal facts. The same array serves one side after the other,
            // which works because BuildScorerLines has turned the first side's goals into lines
            // before the second side's overwrite them.
            const int goals = std::min(MatchGoals::MatchGoalCount(*ball, side), CFootBall::kMaxGoals);
            for (int i = 0; i < goals; ++i) {
                const GoalRecord& r = ball->GetGoalRecord(side, i);
                m_goalFacts[i] = MatchHud::GoalFact{r.clock, r.scorer, r.scorerSide};
            }
            count[side] = MatchHud::BuildScorerLines(m_goalFacts, goals, side, m_scorerLines[side]);
        }
        // The longer list sets the height for both sides, so the two columns share one panel.
        const int rows = count[0] > count[1] ? count[0] : count[1];
        const int P = pause->GetFrameHeight(196), h197 = pause->GetFrameHeight(197), h198 = pause->GetFrameHeight(198);
        const int h187 = pause->GetFrameHeight(187);
        if (MatchGoals::OfMatch(*tm, 0) > 0 || MatchGoals::OfMatch(*tm, 1) > 0) {
            // The panel is a head, one strip per row and a foot, stacked upward. With a strip of
            // 20, a foot of 8 and three rows, the strips start 28, 48 and 68 above B. At 0-0 no
            // panel is painted, but the title keeps the same distance rule.
            Paint(pause, g, 197, boardX, B - rows * P - h197 - 1);
            for (int i = rows; i >= 1; --i)
                Paint(pause, g, 196, boardX, B - h198 - i * P);
            Paint(pause, g, 198, boardX, B - h198 - 1);
        }
        const int T = B - rows * P - h187 - h198 - h197;
        Paint(pause, g, 187, centre - pause->GetFrameWidth(187) / 2, T);
        font->DrawString(g, StringInGame::GetText(title), centre, T + 6, 0x11);
        constexpr int kTextMinuteSuffix = 1940, kTextOwnGoalTag = 1942;
        const int L = HudS(12, kSy);
        const int W = static_cast<int>(165 * kSx);
        CTextLine minutes, name;
        font->SetFontColor(1);
        for (int side = 0; side < 2; ++side) {
            for (int i = 0; i < count[side]; ++i) {
                const MatchHud::ScorerLine& line = m_scorerLines[side][i];
                // A line without a known scorer keeps an empty name, and so does one whose name is
                // not in the database; its minutes are still shown.
                const char* who = line.scorer >= 0 ? CDataBase::GetPlayerName(static_cast<unsigned short>(line.scorer)) : "";
                if (side == 1 && line.ownGoal)
                    name.Format("%s (%t)", who ? who : "", kTextOwnGoalTag);
                else
                    name.Format("%s", who ? who : "");
                MatchHud::ScorerMinutesText(line, side == 1, kTextMinuteSuffix, kTextOwnGoalTag, minutes);
                // Name and minutes share the width W, so the name is measured first and the
                // minutes get what is left. With W = 350, a name of 120 and a gap of 10, the
                // minutes have 220 to scroll in.
                font->UpdateStringSizeEN(name, false);
                const int nameW = font->GetStringWidth();
                font->UpdateStringSizeEN(minutes, false);
                const int textW = font->GetStringWidth();
                const int y = B - L - h198 - i * P;
                const int gap = HudS(5, kSx);
                if (side == 0) {
                    const int N = HudS(46, kSx) + HudS(18, kSx);
                    font->DrawStringEN(g, name, N, y, 0x14, false);
                    const int boxX = N + nameW + gap;
                    // Each row keeps its own offset between frames, so rows of different lengths
                    // scroll independently. The clip stops the minutes from running over the name
                    // or out of the column.
                    int& offset = m_anScorerScrollHome[i];
                    offset = MatchHud::ScorerMarquee(offset, textW, W - nameW - gap, false);
                    g->SetClip(boxX, y - HudS(10, kSy), W - nameW - gap, HudS(20, kSy));
                    font->DrawStringEN(g, minutes, boxX - offset, y, 0x14, false);
                    g->ResetClip();
                } else {
                    // The away column mirrors the home one: the name ends at A, and the box for
                    // the minutes lies to its left and ends a gap before the name.
                    const int A = static_cast<int>(static_cast<float>(HudS(240, kSx) + HudS(216, kSx)) - 45 * kSx);
                    font->DrawStringEN(g, name, A, y, 0x18, false);
                    const int boxEnd = A - nameW - gap;
                    int& offset = m_anScorerScrollAway[i];
                    offset = MatchHud::ScorerMarquee(offset, textW, W - nameW - gap, true);
                    g->SetClip(boxEnd - (W - nameW - gap), y - HudS(10, kSy), W - nameW - gap, HudS(20, kSy));
                    font->DrawStringEN(g, minutes, boxEnd - offset, y, 0x18, false);
                    g->ResetClip();
                }
            }
        }
        font->SetFontColor(0);
    }
    // The flags, abbreviations and score on the board.
    CFont* big = m_pGame->GetFont(4);
    // The score in the abbreviations' light font: the heavy score font's figures are dark.
    CFont* score = m_pGame->GetFont(4);
    const int textY = B + HudS(6, kSy);
    // The away flag's place is counted from the right edge of the 1024 wide screen, less its own
    // width of 42, so the two flags lie symmetrically.
    if (m_nTeamFlagIndex[0] >= 0)
        menus->DrawFlagInBox(g, m_nTeamFlagIndex[0], HudS(75, kSx), B + 6, 42, 28);
    if (m_nTeamFlagIndex[1] >= 0)
        menus->DrawFlagInBox(g, m_nTeamFlagIndex[1], 1024 - HudS(75, kSx) - 42, B + 6, 42, 28);
    if (big) {
        big->SetFontColor(0);
        if (const char* home = CDataBase::GetTeamAbbrName(tm->GetTeam(0).m_teamId))
            big->DrawStringEN(g, home, HudS(46, kSx) + static_cast<int>(90 * kSx), textY, 0, false, false);
        if (const char* away = CDataBase::GetTeamAbbrName(tm->GetTeam(1).m_teamId))
            big->DrawStringEN(g, away, HudS(46, kSx) + static_cast<int>(387 * kSx - 90 * kSx), textY, 8, false, false);
    }
    if (score) {
        CTextLine text;
        text.Format("%d%t%d", MatchGoals::OfMatch(*tm, 0) % 1000, kTextScoreSeparator, MatchGoals::OfMatch(*tm, 1) % 1000);
        score->SetFontColor(0);
        score->DrawStringEN(g, text, 512, textY, 1, false);
    }
}

void CGSMatchPlaying::RenderPenaltyScore(CGraphics* g, int result, int x, int y) {
    // A result of 1 and one of -1 each have a mark. Any other value, such as 0, leaves the place
    // empty.
    ASprite* replay = m_pReplaySprite;
    if (result == 1)
        Paint(replay, g, 182, x, y);
    else if (result == -1)
        Paint(replay, g, 183, x, y);
}

void CGSMatchPlaying::RenderShootOutBoard(CGraphics* g, CTeamManager* tm, bool shifted) {
    g->m_color = 0xFFFFFFFFu;
    // The shift is 80 design units and is applied three times: to the board here, to the names
    // below and to the mark columns through ShootOutColumnX. A change to one needs the same change
    // in the other two.
    Paint(m_pReplaySprite, g, 169, HudS(shifted ? 226 : 306, kSx), HudS(9, kSy));
    CFont* font = m_pGame->GetFont(1);
    const int x = HudS(45, kSx) + static_cast<int>((shifted ? 190 : 270) * kSx);
    const int homeY = HudS(13, kSy), awayY = HudS(13, kSy) + HudS(26, kSy) / 2;
    if (font) {
        font->SetFontColor(0);
        if (const char* home = CDataBase::GetTeamAbbrName(tm->GetTeam(0).m_teamId))
            font->DrawStringEN(g, home, x, homeY, 0, false, false);
        if (const char* away = CDataBase::GetTeamAbbrName(tm->GetTeam(1).m_teamId))
            font->DrawStringEN(g, away, x, awayY, 0, false, false);
    }
    const TeamShareStatus& st = tm->Status();
    // The results are stored kick by kick in turn, home first: pair 2 reads entry 4 for the home
    // side and entry 5 for the away side. ShootOutMarkShown keeps back the marks of kicks not yet
    // due to be shown.
    for (int pair = 0; pair < 5; ++pair) {
        const int column = MatchHud::ShootOutColumnX(pair, shifted) + HudS(10, kSx);
        if (MatchHud::ShootOutMarkShown(pair, st.shootoutKicks, true))
            RenderPenaltyScore(g, st.shootoutResults[pair * 2], column, homeY + HudS(9, kSy));
        if (MatchHud::ShootOutMarkShown(pair, st.shootoutKicks, false))
            RenderPenaltyScore(g, st.shootoutResults[pair * 2 + 1], column, awayY + HudS(10, kSy));
    }
}

// ---- Markers over footballers ---------------------------------------------------------------------

bool CGSMatchPlaying::FindLineUpSlot(const CPlayer* p, int& side, int& slot) const {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    if (!tm || !p)
        return false;
    // Compares pointers over the eleven slots of both sides. When nothing matches, side and slot
    // keep the caller's values, so the result has to be tested before they are used.
    for (int s = 0; s < 2; ++s)
        for (int k = 0; k < 11; ++k)
            if (tm->GetTeam(s).GetPlayer(k) == p) {
                side = s;
                slot = k;
                return true;
            }
    return false;
}

void CGSMatchPlaying::UpdateNameOnHead(CGraphics* g, CPlayer* candidate, int matchState) {
    if (MatchHud::NameOnHeadStep(m_nameOnHead, candidate, matchState == 1) && candidate) {
        // His clip (inside the penalty area the excited one), unless the commentary is speaking.
        CSoundManager* sound = m_pGame->GetSoundManager();
        // The surname leads to a row of name clips, negative when there is none. From the row's
        // entry the clip lies 462 further on, or 463 inside the area. A clip that finds another
        // stream playing is left out and not queued.
        int rows = 0;
        const int row = CSoundManager::FindSoundIndex(candidate->GetSurname(), rows);
        if (sound && row >= 0 && row < kNameRows && !sound->isPlayingCurrentStream())
            sound->PlayStream(kcNameIndexList[row] + (candidate->IsInForbiddenZone(0) ? 463 : 462));
    }
    // Drawn from the remembered player and not from the candidate, so a name can stay up in a
    // frame that has no candidate.
    if (MatchHud::NameOnHeadShown(m_nameOnHead))
        RenderPlayerNameOnHead(g, static_cast<const CPlayer*>(m_nameOnHead.player));
}

void CGSMatchPlaying::RenderPlayerNameOnHead(CGraphics* g, const CPlayer* p) {
    int side = 0, slot = 0, edge = 0, x = 0, y = 0;
    CFont* font = m_pGame->GetFont(0);
    // An anchor at a negative place is off the screen, and the name is then left out. The head's
    // position is stored only after a name was really drawn.
    if (!font || !FindLineUpSlot(p, side, slot) || !GetArrowAnimInfo(side, slot, edge, x, y) || x < 0 || y < 0)
        return;
    g->m_color = 0xFFFFFFFFu;
    font->SetFontColor(0);
    font->DrawStringEN(g, p->GetSurname(), x, y + 3, 1, true, false);
    m_nHeadX = x;
    m_nHeadY = y + 3;
}

bool CGSMatchPlaying::GetArrowAnimInfo(int side, int slot, int& edge, int& x, int& y) const {
    const auto* scene = m_pAIManager ? dynamic_cast<const CAnimationManager*>(m_pAIManager->Services().scene) : nullptr;
    // Without an animation scene there is no place on the screen to point at; callers must not use
    // the outputs after a false.
    if (!scene)
        return false;
    const LodBody& view = scene->PlayerView(side, slot);
    // A footballer who is not visible is passed on with clip value 0x10 in place of his own.
    // ArrowAnchor turns the clip and the screen point into an edge and a place.
    MatchHud::ArrowAnchor(view.visible ? view.clip : 0x10, static_cast<float>(view.screen.x),
                          static_cast<float>(view.screen.y), static_cast<float>(view.screen.z), MatchState(), edge, x, y);
    return true;
}

void CGSMatchPlaying::RenderPlayerArrow(CGraphics* g, int side, int slot, int style, bool multiplayer) {
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    ASprite* pause = menus ? menus->GetMenuSprite(MENU_SPRITE_PAUSE) : nullptr;
    int edge = 0, x = 0, y = 0;
    if (!pause || !GetArrowAnimInfo(side, slot, edge, x, y))
        return;
    // A two-device arrow is measured on the plain arrow of its place.
    const int measured = (edge == 1 || edge == 3 ? 66 : 71) + (multiplayer ? 0 : style);
    // The frame is tested before its width and height are read. Edge 1 with style 2 measures frame
    // 68; the two-device arrow at the same edge measures 66.
    if (!Has(pause, measured))
        return;
    int base = 0, px = 0, py = 0, flags = 0;
    // ArrowPlace also gives the base frame for the edge and the flags for the drawing; the style
    // is added to that base when it is painted.
    MatchHud::ArrowPlace(edge, x, y, pause->GetFrameWidth(measured), pause->GetFrameHeight(measured), base, px, py, flags);
    if (multiplayer && CMultiPlayerManager3::GetMultiPlayerManager3())
        style = MatchHud::MultiplayerArrowStyle(style, base);
    g->m_color = 0xFFFFFFFFu;
    Paint(pause, g, base + style, px, py, flags);
}

void CGSMatchPlaying::RenderPlayerArrowInfo(CGraphics* g) {
    // Cleared before any return, so the two fields name a receiver only in a frame in which his
    // arrow was drawn.
    m_pArrowReceiver = nullptr;
    m_nArrowReceiverStyle = -1;
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    if (!tm || m_pAIManager->IsInReplay())
        return;
    const TeamShareStatus& st = tm->Status();
    int side = 0, slot = 0;
    CPlayer* user = ControlledPlayer(&side, &slot);
    CPlayer* receiver = tm->GetPotentialReceiver();
    // Only while the user's side has the ball at his feet and no pass of it is on its way.
    if (!user || !receiver || st.ballOwner != user || receiver == user || receiver->GetTeam() != user->GetTeam() ||
        tm->GetTeam(side).m_possessionState != 1 || st.expectedReceiver[side] != nullptr)
        return;
    int rside = 0, rslot = 0;
    if (!FindLineUpSlot(receiver, rside, rslot))
        return;
    const bool training = IsTrainingKind(m_bTrainingMode, m_pGame->m_specialMatchKind);
    const int state = st.matchState;
    // Offside is tested first and gives style 2, even at step 11 of a goal or a kick-off. Without
    // offside the arrow has style 1, and at that step it is left out.
    int style = -1;
    // A joining device shows the host's offside mark of the target it sent.
    const CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    const bool offside = mp && !mp->m_bParent ? st.offsideDisplay != 0
                                              : st.lastPasser && tm->IsPlayerOffside(receiver, false);
    if (offside && !training && state != MS_WALKOUT)
        style = 2;
    else if (!((state == MS_GOAL || state == MS_KICKOFF) && st.placementState == 11))
        style = 1;
    if (style < 0)
        return;
    RenderPlayerArrow(g, rside, rslot, style);
    // The anchor is asked for once more because RenderPlayerArrow keeps its own to itself; here it
    // goes into the fields that tell where the arrow stood.
    int edge = 0;
    if (GetArrowAnimInfo(rside, rslot, edge, m_nArrowReceiverX, m_nArrowReceiverY)) {
        m_pArrowReceiver = receiver;
        m_nArrowReceiverStyle = style;
    }
}

void CGSMatchPlaying::RenderPowerGauge(CGraphics* g) {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    ASprite* pause = menus ? menus->GetMenuSprite(MENU_SPRITE_PAUSE) : nullptr;
    if (!tm || !pause)
        return;
    const TeamShareStatus& st = tm->Status();
    const int state = st.matchState;
    // In these states the method leaves before the gauge's memory is touched, so its value and
    // hold count stay as they were until it is called in another state.
    if (state == 2 || state == 4 || state == 10 || state == 13 || state == 15 || state == 16 || CameraMode() == 11 ||
        (state == 1 && st.period == 5))
        return;
    int side = 0, slot = 0;
    CPlayer* focus = ControlledPlayer(&side, &slot);
    if (!focus)
        return;
    const bool holder = st.ballOwner == focus;
    CInput* input = focus->GetInput();
    // A joining device charges nothing itself: it draws the gauge the host sent for its user.
    const CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
    const bool joining = mp && !mp->m_bParent;
    const bool charging = joining ? st.clientGauge.keyHeld != 0 : input && input->m_bGaugeCharging;
    const int power = joining ? st.clientGauge.power : input ? input->m_iGaugePower : 0;
    if (holder && slot == 0) {
        m_nGaugeValue = 0; // a goalkeeper holding the ball has no gauge
    } else if (holder && charging) {
        // While he charges, the fill follows the power and the hold count is set to 10. After the
        // release the last fill stays for ten more frames, as long as the same footballer is
        // controlled, and is then emptied.
        m_nGaugeValue = MatchHud::GaugeFill(static_cast<float>(power));
        m_nGaugeHold = 10;
        m_pGaugePlayer = focus;
    } else if (m_nGaugeHold > 0 && m_pGaugePlayer == focus) {
        --m_nGaugeHold;
    } else {
        m_nGaugeValue = 0;
    }
    int edge = 0, x = 0, y = 0;
    if (m_nGaugeValue == 0 || !GetArrowAnimInfo(side, slot, edge, x, y))
        return;
    const int gx = x - HudS(40, kSx) / 2, gy = static_cast<int>(static_cast<float>(y) - 20 * kSy);
    // The empty gauge is painted first and the full one over it under a narrower clip. A value of
    // 90 uncovers the whole width of 40 design units, and 45 uncovers half.
    g->SetClip(gx, gy, HudS(40, kSx), HudS(10, kSy));
    Paint(pause, g, 99, gx, gy);
    g->SetClip(gx, gy, static_cast<int>(static_cast<float>(m_nGaugeValue) * 40 * kSx / 90), HudS(10, kSy));
    Paint(pause, g, 54, gx, gy);
    g->ResetClip();
}

// ---- Name plate -------------------------------------------------------------------------------------

void CGSMatchPlaying::RenderPlayerName(CGraphics* g) {
    // Set again only by the method that really draws a plate, so null means that no plate is on
    // the screen.
    m_pPlatePlayer = nullptr;
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    if (!tm)
        return;
    const int state = tm->GetMatchState();
    const bool custom = m_hud.m_bCustomUIMode;
    // The editor shows the plate through a pause, since it is opened from there. States 10, 13 and
    // 15 and a replay hide it even in the editor.
    if (state == 15 || state == 10 || state == 13 || (!custom && (m_phase != PhaseRunning || m_pAIManager->IsPaused())) ||
        m_pAIManager->IsInReplay())
        return;
    // For a kick in state 9 or a shoot-out the plate names the one who takes it and not the
    // controlled footballer, and it is the smaller plate of the replay interface.
    if ((state == 9 || tm->Status().period == 5) && !custom) {
        RenderPlayerInfo(g, tm->Roles().taker);
        return;
    }
    RenderPlayerName(g, ControlledPlayer());
}

void CGSMatchPlaying::RenderPlayerName(CGraphics* g, CPlayer* p) {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    ASprite* pause = menus ? menus->GetMenuSprite(MENU_SPRITE_PAUSE) : nullptr;
    int side = 0, slot = 0;
    if (!tm || !pause || !p || !p->m_pDataBase || m_pAIManager->IsInReplay() ||
        m_focusInfo.kind != MatchHud::FocusInfo::Kind::None || !FindLineUpSlot(p, side, slot))
        return;
    CTeam& team = tm->GetTeam(side);
    // The attack direction also chooses which of the two scroll offsets the name uses, so the two
    // directions do not disturb each other's scrolling.
    const int direction = team.GetAttackDirection() ? 1 : 0;
    if (!direction && (m_bTrainingMode || m_pGame->m_specialMatchKind == 5))
        return;
    int px = 0, py = 0;
    m_hud.DrawnPos(CHudLayout::kItemPlate, px, py);
    const float x = static_cast<float>(px), y = static_cast<float>(py);
    g->ResetClip();
    g->EnableBatch(true);
    g->m_color = 0xFFFFFFFFu;
    if (m_hud.m_bCustomUIMode)
        PaintPausePlayer(pause, g, 16, px - 9, py + 1);
    if (team.GetYellowCard(slot) > 0)
        Paint(pause, g, kFramePlateCard, static_cast<int>(x - 15 * kSx), static_cast<int>(y + 3 * kSy));
    Paint(pause, g, kFramePlateBack, static_cast<int>(x - 4 * kSx), py);
    Paint(pause, g, kFramePlateLamps, static_cast<int>(x - 3 * kSx), static_cast<int>(y - 4 * kSy + 5));
    // The side's mentality: its lamp lit.
    const int m = team.GetTeamMentality() >= 0 && team.GetTeamMentality() <= 4 ? team.GetTeamMentality() : 2;
    g->SetClip(static_cast<int>(x + static_cast<float>(m) * 20 * kSx), static_cast<int>(y - 10 * kSy), HudS(18, kSx),
               HudS(20, kSy));
    Paint(pause, g, kFramePlateLampLit, static_cast<int>(x - 7 * kSx), static_cast<int>(y - 4 * kSy + 5));
    g->ResetClip();
    Paint(pause, g, kFramePlateFront, px + 1, py);
    // What he has left to run.
    const int u = MatchHud::PlateStaminaWidth(p->GetCurrentFatigue());
    if (u > 0) {
        g->SetClip(static_cast<int>(x - 4 * kSx), static_cast<int>(y + 15 * kSy - 13), static_cast<int>(static_cast<float>(u) * kSx),
                   static_cast<int>(40 * kSy - 6));
        Paint(pause, g, kFramePlateStamina, static_cast<int>(x - 3 * kSx), static_cast<int>(y + 15 * kSy - 6));
        g->ResetClip();
    }
    if (CFont* font = m_pGame->GetFont(0)) {
        font->SetFontColor(0);
        const char* name = p->m_pDataBase->name;
        font->UpdateStringSizeEN(name, false);
        const int w = font->GetStringWidth();
        const int n = static_cast<int>(x + 5 * kSx + 15 * kSx);
        // The name is measured before the offset moves on. Up to 119 pixels it stands centred and
        // still; from 120 it runs through a clip 120 wide by this offset.
        int& offset = m_anNameScroll[direction];
        offset = MatchHud::PlateNameScroll(offset, w);
        if (w < 120) {
            font->DrawStringEN(g, name, n + 40, py + 3, 0x11, false, false);
        } else {
            g->SetClip(n - 20, HudS(7, kSy), 120, HudS(13, kSy));
            font->DrawStringEN(g, name, n + offset, py + 3, 0x14, false, false);
            g->ResetClip();
        }
    }
    // A negative frame means that this digit is not drawn, so both start at -1.
    int tens = -1, units = -1;
    MatchHud::ShirtDigitFrames(p->m_pDataBase->shirtNumber, tens, units);
    if (tens >= 0)
        Paint(pause, g, tens, static_cast<int>(x + 95 * kSx - 20 * kSx - 5), static_cast<int>(y + 3 * kSy + 3));
    if (units >= 0)
        Paint(pause, g, units, static_cast<int>(x + 103 * kSx - 20 * kSx - 5), static_cast<int>(y + 3 * kSy + 3));
    m_pPlatePlayer = p;
}

void CGSMatchPlaying::RenderPlayerInfo(CGraphics* g, CPlayer* p) {
    // With no taker nothing is drawn and m_pPlatePlayer stays null, as RenderPlayerName left it.
    if (!p || !p->m_pDataBase)
        return;
    g->m_color = 0xFFFFFFFFu;
    Paint(m_pReplaySprite, g, kFrameTakerPlate, 54, 9);
    if (CFont* font = m_pGame->GetFont(1)) {
        font->SetFontColor(0);
        font->DrawStringEN(g, p->m_pDataBase->name, HudS(160, kSx),
                           600 + static_cast<int>(-305 * kSy) - 3 + (m_pGame->GetLanguageIndex() == 6 ? 2 : 0), 1,
                           false, false);
    }
    m_pPlatePlayer = p;
}

// ---- Attack-and-defence bar --------------------------------------------------------------------------

void CGSMatchPlaying::UpdateDefAndAttBar() {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    if (!tm || m_pAIManager->IsInReplay() || tm->GetMatchState() == 9 || tm->Status().period == 5)
        return;
    CTeam& team = tm->GetTeam(UserSide());
    // The team holds the true level: it is read here, changed by the touch and written back below,
    // so a change made elsewhere is picked up and not overwritten. A level outside 0-4 becomes 2
    // and goes back to the team as 2.
    m_bar.level = team.GetTeamMentality();
    if (m_bar.level < 0 || m_bar.level > 4)
        m_bar.level = 2;
    const FingerFrame f = m_barFinger.Next();
    const int* bar = m_hud.m_aHUDCustomPos[CHudLayout::kItemBar];
    MatchHud::BarTouch(m_bar, bar[0], bar[1], f.pressed, f.down, f.x, f.y, f.moved);
    team.SetTeamMentality(m_bar.level);
}

void CGSMatchPlaying::RenderDefAndAttBar(CGraphics* g) {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    if (!tm || !menus || tm->GetMatchState() == 9 || tm->Status().period == 5)
        return;
    ASprite* bg = menus->GetMenuSprite(MENU_SPRITE_BG_01);
    // Guarded again because the bar can be drawn before UpdateDefAndAttBar has put a valid level
    // in it; the frames and the label are all read with this index.
    const int level = m_bar.level >= 0 && m_bar.level <= 4 ? m_bar.level : 2;
    g->EnableBatch(true);
    CFont* font = m_pGame->GetFont(0);
    if (font)
        font->SetFontColor(0);
    int x = 0, y = 0;
    if (m_hud.m_bCustomUIMode) {
        m_hud.DrawnPos(CHudLayout::kItemBar, x, y);
        Paint(bg, g, kBarTrack + level, x, y);
    } else {
        x = m_hud.m_aHUDCustomPos[CHudLayout::kItemBar][0];
        y = m_hud.m_aHUDCustomPos[CHudLayout::kItemBar][1];
        // During a drag the knob starts from the cell of the level the drag began at and follows
        // the finger, while its art and the label show the level reached so far. At rest one frame
        // holds both track and knob.
        if (m_bar.dragging) {
            Paint(bg, g, kBarBare, x, y);
            Paint(bg, g, kBarKnob + level,
                  static_cast<int>(static_cast<float>(x + m_bar.dragStartLevel * MatchHud::kBarCellWidth) +
                                   static_cast<float>(m_bar.dragDX) * kSx),
                  y);
        } else {
            Paint(bg, g, kBarTrack + level, x, y);
        }
    }
    Paint(bg, g, kBarPlate + level, x, y + MatchHud::kBarCellHeight);
    if (font)
        font->DrawStringEN(g, kBarLabels[level], x + 79, y + 46, 3, false, false);
}

// ---- Radar --------------------------------------------------------------------------------------------

void CGSMatchPlaying::UpdateRadar(CPlayer* focus) {
    (void)focus;
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    if (!tm)
        return;
    // The geometry is taken from the viewport at each update, so the points fit its present size.
    // They are worked out for the radar's default place, and RenderRadar moves them to the chosen
    // one.
    m_radarFrame = MatchHud::RadarGeometry(GL_VIEWPORT_WIDTH, GL_VIEWPORT_HEIGHT);
    if (CFootBall* ball = m_pAIManager->GetBall()) {
        const M3DXVector3& p = ball->GetPosition();
        MatchHud::RadarBallPoint(m_radarFrame, p.x, p.z, m_ptRadarBall[0], m_ptRadarBall[1]);
    }
    for (int side = 0; side < 2; ++side)
        for (int slot = 0; slot < 11; ++slot) {
            CPlayer* p = tm->GetTeam(side).GetPlayer(slot);
            // A footballer who is missing or out of control has his flag cleared, and RenderRadar
            // then skips his point.
            m_abRadarPlayer[side][slot] = p && p->GetControl() != CPlayer::kControlOff;
            if (!p)
                continue;
            const int team = p->GetTeamID() & 1;
            MatchHud::RadarPlayerPoint(m_radarFrame, p->GetPosition().x, p->GetPosition().z, team,
                                       m_aRadarPlayers[team][slot][0], m_aRadarPlayers[team][slot][1]);
        }
    CPlayer* controlled = ControlledPlayer();
    // The flag guards the point: without a controlled footballer the old point stays in memory but
    // is not drawn.
    m_bRadarControlled = controlled != nullptr;
    if (controlled)
        MatchHud::RadarFreePoint(m_radarFrame, controlled->GetPosition().x, controlled->GetPosition().z,
                                 m_ptRadarControlled[0], m_ptRadarControlled[1]);
}

void CGSMatchPlaying::RenderRadar(CGraphics* g) {
    m_nRadarDots = 0;
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    ASprite* pause = menus ? menus->GetMenuSprite(MENU_SPRITE_PAUSE) : nullptr;
    if (!tm || !pause)
        return;
    const int state = tm->GetMatchState();
    const int mode = CameraMode();
    // The editor shows the radar through a pause or a replay, but the states and camera modes
    // named first hide it there too. The frame count starts again from 0 after each hiding.
    if (state == 9 || state == 15 || state == 10 || state == 13 || tm->Status().period == 5 || mode == 11 || mode == 10 ||
        (!m_hud.m_bCustomUIMode && (m_phase != PhaseRunning || m_pAIManager->IsInReplay()))) {
        m_nRadarFrames = 0;
        return;
    }
    int px = 0, py = 0;
    m_hud.DrawnPos(CHudLayout::kItemRadar, px, py);
    // The thrower of a throw-in at the near touchline stands at the foot of the picture, where the radar
    // is: it gives way until the ball is thrown (the layout editor shows it whatever the match does).
    if (!m_hud.m_bCustomUIMode && state == MS_THROWIN && ThrowerUnderRadar(px, py)) {
        m_nRadarFrames = 0;
        return;
    }
    const int* d = m_hud.m_aHUDDefaultPos[CHudLayout::kItemRadar];
    // The stored points belong to the default place, so they move by as much as the radar did.
    // With a default of (400, 10) and a drawn place of (380, 30) the shifts are -20 and 26, the 6
    // pixels included.
    const int shiftX = px - d[0];
    const int shiftY = py - d[1] + 6;
    ++m_nRadarFrames;
    g->EnableBatch(true);
    g->m_color = 0xFFFFFFFFu;
    if (m_hud.m_bCustomUIMode && 15 < ASprite::kAnimSlots)
        pause->PaintAndUpdateCurrentAnimation(g, 15, px - 3, py - 1, 0, 0, 0);
    Paint(pause, g, kFrameRadar, px, py);
    // Dot colours from the sides' kit colour classes.
    int home = 38, away = 37, marker = 45;
    int cls[2] = {0, 0};
    if (m_pAIManager) {
        if (auto* scene = dynamic_cast<CAnimationManager*>(m_pAIManager->Services().scene))
            for (int side = 0; side < 2; ++side)
                cls[side] = KitCompose::KitColourClass(scene->TeamKitColour(side));
    }
    // RadarDotFrames replaces the three starting frames according to both kits, so the sides can
    // be told apart. Without an animation scene both classes are 0.
    MatchHud::RadarDotFrames(cls[0], 0, cls[1], 0, home, away, marker);
    const bool training = m_pGame->m_specialMatchKind == 5;
    // Painted before the dots, so the controlled footballer's own dot lies on top of his marker.
    if (m_bRadarControlled)
        Paint(pause, g, marker, m_ptRadarControlled[0] + 2 + shiftX, m_ptRadarControlled[1] - 1 + shiftY, 1);
    const int frames[2] = {home, away};
    for (int side = 0; side < 2; ++side) {
        for (int slot = 0; slot < 11; ++slot) {
            // In match kind 5 the second side shows only its goalkeeper, whose dot is moved one
            // pixel to the right.
            if (training && side == 1 && slot != 0)
                continue;
            if (!m_abRadarPlayer[side][slot])
                continue;
            const int dx = training && side == 1 ? 1 : 0;
            Paint(pause, g, frames[side], m_aRadarPlayers[side][slot][0] + shiftX + dx,
                  m_aRadarPlayers[side][slot][1] + shiftY, 1);
            ++m_nRadarDots;
        }
    }
    // The ball comes last and so stays visible over any dot it meets.
    pause->PaintAndUpdateCurrentAnimation(g, 7, m_ptRadarBall[0] + 2 + shiftX, m_ptRadarBall[1] + shiftY, 1, 0, 0);
}

bool CGSMatchPlaying::ThrowerUnderRadar(int px, int py) const {
    // The anchor over a footballer's head, and how far his figure reaches below it at the play camera's
    // throw-in framing, with a margin either side.
    constexpr int kFigureHeight = 110, kMargin = 16;
    const CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    int side = 0, slot = 0, edge = 0, x = 0, y = 0;
    // When the thrower is unknown or his place on the screen cannot be told, the answer is false
    // and the radar stays.
    if (!tm || !FindLineUpSlot(tm->Roles().taker, side, slot) || !GetArrowAnimInfo(side, slot, edge, x, y) ||
        x < 0 || y < 0)
        return false;
    // A box test on both axes. With px = 400 an anchor at x = 384 counts and one at 383 does not.
    // With py = 480 the figure touches the radar from y = 370 on, since 370 + 110 is 480. The
    // margin applies to the sides only.
    return x >= px - kMargin && x < px + MatchHud::kRadarWidth + kMargin && y + kFigureHeight >= py &&
           y < py + MatchHud::kRadarHeight;
}

// ---- Weather on the lens ----------------------------------------------------------------------------

void CGSMatchPlaying::RenderScreenWeather(CGraphics* g) {
    const CScreenWeather& w = m_screenWeather;
    // Counts the particles painted in this frame; it is cleared before the first return, so dry
    // weather reports 0.
    m_nLensDrawn = 0;
    if (w.WeatherKind() == CScreenWeather::kNone)
        return;
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    ASprite* replay = menus ? menus->GetMenuSprite(MENU_SPRITE_REPLAY) : nullptr;
    const int mode = CameraMode();
    // Does not test the sprite or the frame, so each use below has to ask HasFrame first.
    auto paint = [&](ASprite* sprite, const ScreenParticle& p, int frame) {
        sprite->PaintFrame(g, frame, p.x, p.y, 0, 0, 0);
        ++m_nLensDrawn;
    };
    if (w.WeatherKind() == CScreenWeather::kRain) {
        ASprite* pause = menus ? menus->GetMenuSprite(MENU_SPRITE_PAUSE) : nullptr;
        if (w.StreaksShown(mode)) {
            g->m_color = 0x8FFFFFFFu;
            for (int i = 0; i < CScreenWeather::kStreaks; ++i)
                if (CScreenWeather::OnScreen(w.Fall(i)) && HasFrame(pause, w.Fall(i).frame))
                    paint(pause, w.Fall(i), w.Fall(i).frame);
        }
        if (w.DropsShown(mode))
            for (int i = 0; i < CScreenWeather::kDrops; ++i) {
                // A negative alpha marks a drop that is not to be drawn. Otherwise the alpha
                // becomes the top byte over white: 128 gives 0x80FFFFFF, a half transparent drop.
                const int alpha = w.DropAlpha(i);
                if (alpha < 0 || !HasFrame(replay, w.Drop(i).frame))
                    continue;
                g->m_color = static_cast<uint32_t>(alpha) << 24 | 0xFFFFFFu;
                paint(replay, w.Drop(i), w.Drop(i).frame);
            }
    } else if (HasFrame(replay, CScreenWeather::kSnowFrame)) {
        g->m_color = 0x8FFFFFFFu;
        for (int i = 0; i < w.FlakesDrawn(); ++i)
            if (CScreenWeather::OnScreen(w.Fall(i)))
                paint(replay, w.Fall(i), CScreenWeather::kSnowFrame);
    }
    // The colour is put back to opaque white, so what is drawn next does not take on the weather's
    // transparency.
    g->m_color = 0xFFFFFFFFu;
}
