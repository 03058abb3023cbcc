// The match-playing state's instant replay: starting it from the pause menu, the touch controls (play,
// pause, restart, scrubbing, camera drags and pinches, focus steps, exit), the highlight show with its
// keys, and the replay interface.
#include "app/states/GSMatchPlaying.h"

#include "app/Game.h"
#include "app/input/Touchpad.h"
#include "app/input/TouchScreen.h"
#include "app/states/MatchHudRules.h"
#include "app/states/ReplayControls.h"
#include "audio/SoundManager.h"
#include "core/StringInGame.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Player.h"
#include "match/TeamManager.h"
#include "menus/Menu.h"
#include "menus/MenuFactory.h"
#include "menus/MenuFlags.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "present/AnimationManager.h"
#include "present/ZQCamera.h"

#include <cstdlib>

namespace {

using MatchHud::kSx;
using MatchHud::kSy;

// kSfxPlay also answers the save button and the highlight show's Next and Exit; kSfxExit belongs
// to the replay bar's exit alone, and kSfxFocus to a change of camera focus or of the focused show
// button.
constexpr int kSfxPlay = 374, kSfxExit = 372, kSfxFocus = 373;
constexpr int kReplayFramePanel = 0, kFramePanelPlaying = 1, kFrameBar = 2, kFrameBarEdge = 3, kFrameLabel = 32;
constexpr int kModuleHandle = 15;
constexpr int kFrameNext = 165, kFrameNextPressed = 187, kFrameExit = 166, kFrameExitPressed = 188;
constexpr int kFrameHighlightFocus = 197; // the keys' focus, under the focused button
// The show's buttons' points (landscape units), Next left of Exit.
constexpr int kNextX = 375, kExitX = 425, kShowButtonY = 280;
constexpr int kTextAutomaticReplay = 1928;
constexpr int kHighlightState = 14;
constexpr int kReplayMenuReplayList = 106, kModeReplayListFromMatch = 54, kPhasePausedByMenu = 2;
constexpr int kFrameSaveButton = 5, kTextReplayLabel = 1503;
// The save button's place in the top-left corner; its label follows it after a gap.
constexpr int kSaveX = 10, kSaveY = 8, kSaveLabelGap = 8, kSaveLabelY = 18;
// Slots 0 to 10 are footballers, so RenderReplayInterface writes a name only for a slot below this
// value.
constexpr int kReplayFocusBall = 11; // the replay focus's slot when it follows the ball

// Truncates, so positions built from two calls can differ from one call. At factor 1.5,
// ReplayS(320) - ReplayS(45) is 480 - 67 = 413, while ReplayS(275) is 412. Folding such a pair
// into one call can move the drawing by a pixel.
int ReplayS(float design, float factor) { return static_cast<int>(design * factor); }

// A missing sprite or a frame number outside the sprite draws nothing, so callers pass the menu
// sprite on without testing it.
void ReplayPaint(ASprite* sprite, CGraphics* g, int frame, int x, int y) {
    if (sprite && frame >= 0 && frame < sprite->GetFrameCount())
        sprite->PaintFrame(g, frame, x, y, 0, 0, 0);
}

} // namespace

// Null without an AI manager, and also when the scene service is absent or of another type. A
// non-null result therefore proves that m_pAIManager is set, which StartHighlightShow relies on
// when it goes on to use it.
CAnimationManager* CGSMatchPlaying::ReplayScene() const {
    return m_pAIManager ? dynamic_cast<CAnimationManager*>(m_pAIManager->Services().scene) : nullptr;
}

// The count is that of the replay ring, the same one StartHighlightReplay tests, and not that of
// the scene's Highlights(), which the highlight show walks through. Without a scene it is 0.
int CGSMatchPlaying::GetHighlightCount() {
    const CAnimationManager* scene = ReplayScene();
    return scene ? scene->Ring().Count() : 0;
}

void CGSMatchPlaying::StartHighlightReplay() {
    const CAnimationManager* scene = ReplayScene();
    // A running replay must be refused here: StartReplay treats a request during a replay as a
    // wish to close it. An empty ring is refused because there is nothing to play.
    if (!m_pAIManager || m_pAIManager->IsInReplay() || !scene || scene->Ring().Count() <= 0)
        return;
    StartReplay();
    if (CSoundManager* sound = m_pGame->GetSoundManager())
        sound->PlaySFX(kSfxPlay, 0, 0);
}

// Works as a switch: with no replay running it starts one, and during an ordinary replay it closes
// it. While the highlight show is on, the running replay is ended and a new one is started in the
// same call.
void CGSMatchPlaying::StartReplay() {
    if (!m_pAIManager)
        return;
    if (m_pAIManager->IsInReplay()) {
        // A second request closes the replay.
        m_pAIManager->EndReplay();
        if (!m_bHighlightsShown) {
            m_nReplayViewMode = ReplayBar::kHidden;
            return;
        }
    }
    CTeamManager* tm = m_pAIManager->GetTeamManager();
    // A replay asked for in placement state 1 counts as automatic. It leaves the view mode as it
    // is, so the control bar is not brought up; other replays open the bar in its waiting mode.
    const bool automatic = tm && tm->Status().placementState == 1;
    m_pAIManager->StartReplay(automatic ? 1 : 0);
    if (!automatic)
        m_nReplayViewMode = ReplayBar::kWaiting;
    if (m_pCamera)
        m_pCamera->SetReplayFocus();
    // Gesture, scrub and step are left over from the last replay and are cleared, so that an old
    // drag does not move the new one.
    m_replayTouch.Reset();
    m_bReplayScrub = false;
    m_nReplayStep = 0;
}

// Gathers one frame of touch input. UpdateReplay calls it once and hands the same result to the
// show or to the scrub, so both judge the finger by the same reading.
ReplayTouchFrame CGSMatchPlaying::ReadReplayTouches() {
    const FingerFrame f = m_replayFinger.Next();
    ReplayTouchFrame in;
    in.held = f.down;
    in.released = f.released;
    in.x = f.x;
    in.y = f.y;
    if (const CTouchpad* pad = m_pGame->GetTouchpad(); pad && pad->m_bMultiPressed) {
        // Of the two pinching fingers only the landscape x is kept; y is a throwaway that the
        // conversion needs as a target.
        int y = 0;
        in.multi = true;
        ToLandscape(pad->m_x1, pad->m_y1, &in.x1, &y);
        ToLandscape(pad->m_x2, pad->m_y2, &in.x2, &y);
    }
    return in;
}

// Asked both by the corner tap in UpdateReplay and by the drawing of the button in
// RenderReplayInterface, so a button that is not offered does not react either. Change the
// condition here and not in one of the two places.
bool CGSMatchPlaying::CanSaveShownReplay() const {
    return !m_pGame->m_bWatchingSavedReplay && !CMultiPlayerManager3::GetMultiPlayerManager3();
}

// Tries the uses of a touch in a fixed order: the save corner, then the highlight show, then the
// bar of an ordinary replay. The first that applies ends the update, so one release does not work
// two controls.
void CGSMatchPlaying::UpdateReplay() {
    CAnimationManager* scene = ReplayScene();
    const ReplayTouchFrame in = ReadReplayTouches();
    // The save button in the top-left corner opens the replay list over the paused replay.
    if (in.released && CanSaveShownReplay() && std::abs(in.x - 15) <= 39 && std::abs(in.y - 10) <= 24) {
        // The tap area reaches to x 54 and y 34 in landscape units (15 + 39 and 10 + 24). A back
        // press still waiting is dropped here, or it would end the show once the player returns
        // from the list.
        m_bHighlightBackKey = false;
        if (CSoundManager* sound = m_pGame->GetSoundManager())
            sound->PlaySFX(kSfxPlay, 0, 0);
        if (CMenuFactory* menus = m_pGame->GetMenuFactory()) {
            menus->m_nMode = kModeReplayListFromMatch;
            menus->ChangeMenu(kReplayMenuReplayList, 0, 0, 10);
            m_phase = kPhasePausedByMenu;
        }
        // Leaves even without a menu factory, so the replay does not advance in the frame of the
        // tap.
        return;
    }
    // The show runs with the bar hidden, so hidden mode alone does not mean that nothing is
    // playing. The show flag tells it from an automatic replay, for which there is nothing to do
    // below.
    if (m_nReplayViewMode == ReplayBar::kHidden && m_bHighlightsShown) {
        UpdateHighlightShow(in);
        return;
    }
    if (m_nReplayViewMode == ReplayBar::kHidden || !scene)
        return;
    CTouchScreen* ts = m_pGame->GetTouchScreen();
    CSoundManager* sound = m_pGame->GetSoundManager();
    scene->Ring().ClearOffsidePause();
    const CReplayTouch::Result r = m_replayTouch.Update(in);
    // The sign of focusStep gives the direction and zero means no step. A focus step does not end
    // the update: the command of the same frame is still carried out.
    if (r.focusStep != 0 && m_pCamera) {
        m_pCamera->SwitchReplayFocus(r.focusStep > 0);
        m_pCamera->SetReplayFocusChosen(true);
        if (sound)
            sound->PlaySFX(kSfxFocus, 0, 0);
    }
    switch (r.command) {
    case CReplayTouch::kPlayPause:
        if (sound)
            sound->PlaySFX(kSfxPlay, 0, 0);
        if (!scene->IsReplayCursorReachEnd()) {
            // Any mode but playing turns into playing, so the first press on a waiting bar starts
            // the replay and later presses alternate between pause and play.
            m_nReplayViewMode = m_nReplayViewMode == ReplayBar::kPlaying ? ReplayBar::kPaused : ReplayBar::kPlaying;
        } else {
            // With the cursor at the end there is nothing left to resume, so the button starts the
            // playback over instead of toggling.
            scene->Ring().StartPlayback();
            m_nReplayViewMode = ReplayBar::kPlaying;
        }
        break;
    case CReplayTouch::kExit:
        if (sound) {
            sound->PlaySFX(kSfxExit, 0, 0);
            sound->Resume(0);
        }
        // The replay is ended and the bar hidden before EndSavedReplay runs, so the return to the
        // list finds no replay state left behind.
        m_pAIManager->EndReplay();
        m_bHighlightsShown = false;
        m_nReplayViewMode = ReplayBar::kHidden;
        if (ts)
            ts->ClearAll();
        m_nReplayStep = r.command;
        // Leaving a saved replay goes back to the list it was chosen from.
        if (m_pGame->m_bWatchingSavedReplay)
            m_pGame->EndSavedReplay();
        // Leaves before ScrubReplay, which would otherwise move the cursor of a replay that has
        // just been ended.
        return;
    case CReplayTouch::kNone:
        // The cursor advances here, in frames without a command. Reaching the end switches to
        // paused, and the next press of play then takes the restart branch above.
        if (m_nReplayViewMode == ReplayBar::kPlaying) {
            scene->ForwardReplayCursor();
            if (scene->IsReplayCursorReachEnd())
                m_nReplayViewMode = ReplayBar::kPaused;
        }
        if (ts)
            ts->ClearAll();
        break;
    default:
        // The remaining commands are passed on as pressed touch-screen keys. The next frame
        // without a command releases them through ClearAll.
        if (ts)
            ts->OperateKey(CReplayTouch::KeyBit(r.command), true);
        break;
    }
    // A negative command is stored as step 0.
    m_nReplayStep = r.command < 0 ? 0 : r.command;
    ScrubReplay(*scene, in);
}

// Moves the replay cursor to where the finger holds the bar's handle. The drag must begin on the
// handle; after that m_bReplayScrub keeps it going until the finger lifts, even if the finger
// slides off the handle.
void CGSMatchPlaying::ScrubReplay(CAnimationManager& scene, const ReplayTouchFrame& in) {
    CReplayRing& ring = scene.Ring();
    const int count = ring.Count();
    if (!in.held) {
        m_bReplayScrub = false;
        return;
    }
    if (!m_bReplayScrub && !ReplayBar::GrabsHandle(in.x, in.y, ReplayBar::HandleX(ring.PlayCursor(), count)))
        return;
    m_bReplayScrub = true;
    // The frame's own advance is taken back: a scrub moves the replay only where the finger is.
    if (m_nReplayViewMode == ReplayBar::kPlaying)
        scene.BackwardReplayCursor();
    // Worked out after the step back above, so the target is measured from the corrected cursor.
    const int target = ReplayBar::ScrubTarget(in.x, ring.PlayCursor(), count);
    // The cursor walks one frame at a time because the slide traces are updated at each of them; a
    // jump would leave them out. From cursor 40 to target 37 this loop is skipped and the next one
    // steps back three times. The target must be a frame the ring can reach, or the loop would not
    // end.
    while (ring.PlayCursor() < target) {
        ring.Forward();
        scene.UpdateAllSlideTrace();
    }
    while (ring.PlayCursor() > target) {
        ring.Backward();
        scene.UpdateAllSlideTrace();
    }
}

// Begins the show at the end of a period, or moves the match straight on to MS_PERIODOVER when
// there is no scene or no highlight.
void CGSMatchPlaying::StartHighlightShow(CTeamManager& tm) {
    CAnimationManager* scene = ReplayScene();
    if (!scene || scene->Highlights().Count() == 0) {
        tm.SetMatchState(MS_PERIODOVER, nullptr, -1, -1);
        return;
    }
    scene->StartReplayInHalfMatch();
    m_bHighlightsShown = true;
    if (CSoundManager* sound = m_pGame->GetSoundManager()) {
        sound->Stop(2);
        sound->Stop(3);
    }
    m_nReplayFadeStep = -1;
    m_nHighlightFocus = HighlightReel::kNext;
    m_bHighlightBackKey = false;
    // EndHighlightShow writes this value back to the clock, so it must be stored before any path
    // can get there, including the early end below.
    m_nMatchTimeBackup = tm.Status().clock;
    // Hidden mode together with m_bHighlightsShown is what UpdateReplay and HighlightShowShows
    // recognise as the show.
    m_nReplayViewMode = ReplayBar::kHidden;
    m_pAIManager->StartReplay(0);
    // The switch to the first highlight is made even in a shoot-out, because it stands first in
    // the condition. The show goes on only if it succeeds and this is no shoot-out; otherwise it
    // is closed again at once. Clearing m_bHighlightsAllowed makes Exit appear unpressed.
    if (scene->SwitchToNextReplay(true) && !m_pGame->m_bPenaltyShootOut) {
        m_bHighlightsAllowed = false;
        return;
    }
    if (m_pGame->m_bPenaltyShootOut)
        scene->EndReplayInHalfMatch();
    EndHighlightShow(&tm);
}

// False without a manager or device and in multiplayer, so in those cases the show waits for
// someone to press Exit.
bool CGSMatchPlaying::ComputerPlaysBoth() const {
    const CDevice* device = m_pAIManager ? m_pAIManager->GetDevice() : nullptr;
    return device && device->GetCareerStatus() == 2 && !CMultiPlayerManager3::GetMultiPlayerManager3();
}

// Needs a valid m_pAIManager and a clock stored by StartHighlightShow. The clock is put back
// before the state change, so that the period's end starts with the match's own time. With a null
// tm the replay and its flags are still cleared, but clock and match state stay untouched.
void CGSMatchPlaying::EndHighlightShow(CTeamManager* tm) {
    m_pAIManager->EndReplay();
    m_bHighlightsShown = false;
    m_bHighlightBackKey = false;
    if (tm) {
        tm->Status().clock = m_nMatchTimeBackup;
        tm->SetMatchState(MS_PERIODOVER, nullptr, -1, -1);
    }
}

// The phase test matters when the replay list is open over the show: the phase is then no longer
// PhaseRunning, and TakeBackKey does not claim the key for the show.
bool CGSMatchPlaying::HighlightShowShows() const {
    return m_bHighlightsShown && m_nReplayViewMode == ReplayBar::kHidden && m_phase == PhaseRunning &&
           m_pAIManager && m_pAIManager->IsInReplay();
}

// Returns true when the press has been used. During the show it is only noted, and
// TakeHighlightKeys acts on it in the next update; at other times the offer gets its turn.
bool CGSMatchPlaying::TakeBackKey() {
    if (HighlightShowShows()) {
        // However many back presses came this frame, the show's next update leaves it once.
        m_bHighlightBackKey = true;
        return true;
    }
    return TakeOfferBackKey();
}

// Merges menu key steps, the skip press and the noted back press into one set of keys, lets
// HighlightReel move the focus, and returns the command for UpdateHighlightShow. The focus sound
// is played only if the focus really moved.
int CGSMatchPlaying::TakeHighlightKeys() {
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    const unsigned steps = menus ? menus->TakeKeySteps() : 0;
    // Return and Space are both a confirm step and the match's skip key: the skip press is taken too,
    // so that the period's end after the show does not find it.
    const bool skip = TakeSkipPress();
    HighlightReel::Keys keys;
    keys.left = (steps & kStepLeft) != 0;
    keys.right = (steps & kStepRight) != 0;
    keys.up = (steps & kStepUp) != 0;
    keys.down = (steps & kStepDown) != 0;
    keys.confirm = (steps & kStepConfirm) != 0 || skip;
    keys.back = (steps & kStepBack) != 0 || m_bHighlightBackKey;
    // Cleared as soon as it is read, or one back press would count again in the next update.
    m_bHighlightBackKey = false;
    const HighlightReel::Outcome out = HighlightReel::TakeKeys(m_nHighlightFocus, keys);
    if (out.focus != m_nHighlightFocus) {
        m_nHighlightFocus = out.focus;
        if (CSoundManager* sound = m_pGame->GetSoundManager())
            sound->PlaySFX(kSfxFocus, 0, 0);
    }
    return out.command;
}

void CGSMatchPlaying::UpdateHighlightShow(const ReplayTouchFrame& in) {
    CAnimationManager* scene = ReplayScene();
    CTeamManager* tm = m_pAIManager->GetTeamManager();
    if (!scene)
        return;
    // Keys are taken before the tests for the end, so presses do not pile up while a highlight
    // runs.
    const int keyed = TakeHighlightKeys();
    // During the show this counts down the pressed look of the Next button. Set to 8, it falls
    // below zero after nine updates, and the button is drawn pressed until then.
    if (m_nReplayCursor >= 0)
        --m_nReplayCursor;
    scene->ForwardReplayCursor();
    // A highlight that has run out moves on like a press of Next, but without the sound. For an
    // unattended match with three highlights, the show ends when the one at index 2 is over, since
    // 2 >= 3 - 1.
    bool next = scene->IsReplayCursorReachEnd();
    CSoundManager* sound = m_pGame->GetSoundManager();
    // Watched with nobody at the controls (the computer plays both sides), the show ends by itself
    // after its last highlight, as Exit would end it; otherwise the highlights cycle until Exit.
    const bool unattendedEnd = next && ComputerPlaysBoth() && scene->Highlights().Current() >= scene->Highlights().Count() - 1;
    // The finger's release counts, within x 411 to 469 and y 251 to 309; Next below answers to x
    // 341 to 399, so the areas do not overlap. These centres are separate from kExitX and kNextX,
    // which place the drawing, so moving a button means changing both.
    const bool exitPressed = keyed == HighlightReel::kPressExit ||
                             (in.released && std::abs(in.x - 440) <= 29 && std::abs(in.y - 280) <= 29);
    if (unattendedEnd || exitPressed) {
        if (sound && !unattendedEnd)
            sound->PlaySFX(kSfxPlay, 0, 0);
        // The half-match replay is closed before EndHighlightShow moves the match on to the
        // period's end.
        scene->EndReplayInHalfMatch();
        EndHighlightShow(tm);
        m_nReplayCursor = -1;
        m_bHighlightsAllowed = true;
        return;
    }
    if (keyed == HighlightReel::kPressNext || (in.released && std::abs(in.x - 370) <= 29 && std::abs(in.y - 280) <= 29)) {
        if (sound)
            sound->PlaySFX(kSfxPlay, 0, 0);
        next = true;
    }
    if (!next)
        return;
    // The next highlight (the first again after the last); the Next button shows pressed a few frames.
    m_nReplayCursor = 8;
    // If no highlight can be switched to, the show ends here and the match goes on, instead of
    // staying on a finished replay.
    if (!scene->SwitchToNextReplay(true)) {
        EndHighlightShow(tm);
        m_nReplayCursor = 1;
    }
}

// Draws the bar for a replay with controls, or else the show's two buttons in the highlight state.
// The save button, the label and the caption are added on top for any running replay.
void CGSMatchPlaying::RenderReplayInterface(CGraphics* g) {
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    ASprite* sprite = menus ? menus->GetMenuSprite(MENU_SPRITE_REPLAY) : nullptr;
    const CAnimationManager* scene = ReplayScene();
    const float sx = SCALE_LEVEL_BG_X, sy = SCALE_LEVEL_BG_Y;
    if (m_nReplayViewMode != ReplayBar::kHidden && scene) {
        ReplayPaint(sprite, g, m_nReplayViewMode == ReplayBar::kPlaying ? kFramePanelPlaying : kReplayFramePanel,
                    ReplayS(10, sx), ReplayS(320, sy) - ReplayS(70, sy));
        const int barY = ReplayS(320, sy) - ReplayS(45, sy);
        ReplayPaint(sprite, g, kFrameBar, ReplayS(250, sx), barY);
        ReplayPaint(sprite, g, kFrameBarEdge, ReplayS(250, sx) - 1, barY);
        const int handle = ReplayBar::DrawnHandleX(scene->Ring().PlayCursor(), scene->Ring().Count(), sx);
        const int bandY = ReplayS(320, sy) - ReplayS(40, sy) - 1;
        // What is not played yet, under a translucent white band.
        g->m_color = 0xA0FFFFFFu;
        // The band starts beside the handle and its width shrinks as the handle moves right, so
        // the right edge stays put: handle cancels out and leaves ReplayS(18) + ReplayS(270) +
        // 374, which is 662 at scale 1.
        g->FillRect(handle + ReplayS(18, sx) - 25, bandY, ReplayS(270, sx) + 399 - handle, 20);
        // The colour tints later drawing too, so it goes back to opaque white before the handle is
        // painted.
        g->m_color = 0xFFFFFFFFu;
        if (sprite && kModuleHandle < sprite->GetModuleCount())
            sprite->PaintModule(g, kModuleHandle, handle - 6, bandY, 0);
        // The footballer the replay camera follows, named above the bar.
        int side = 0, slot = kReplayFocusBall;
        if (m_pCamera)
            m_pCamera->GetReplayFocusInfo(side, slot);
        // Stays null when the camera follows the ball, and then no font is fetched and no name is
        // written.
        const CPlayer* focus =
            slot >= 0 && slot < kReplayFocusBall && m_pAIManager ? m_pAIManager->GetPlayer(side, slot) : nullptr;
        if (CFont* font = focus ? m_pGame->GetFont(1) : nullptr) {
            font->SetFontColor(0);
            font->DrawStringEN(g, focus->GetSurname(), ReplayS(140, sx), ReplayS(320, sy) - ReplayS(61, sy) - 7, 0,
                               false, false);
        }
    } else if (MatchState() == kHighlightState) {
        // The keys' focus lights its button from the show's start, so that the confirm key's button is
        // known before it is pressed.
        if (m_bHighlightsShown)
            ReplayPaint(sprite, g, kFrameHighlightFocus,
                        ReplayS(m_nHighlightFocus == HighlightReel::kExit ? kExitX : kNextX, sx), ReplayS(kShowButtonY, sy));
        ReplayPaint(sprite, g, m_nReplayCursor >= 0 ? kFrameNextPressed : kFrameNext, ReplayS(kNextX, sx),
                    ReplayS(kShowButtonY, sy));
        // StartHighlightShow clears m_bHighlightsAllowed and leaving the show sets it, so Exit
        // looks pressed once it has been used.
        ReplayPaint(sprite, g, m_bHighlightsAllowed ? kFrameExitPressed : kFrameExit, ReplayS(kExitX, sx),
                    ReplayS(kShowButtonY, sy));
    }
    if (m_pAIManager && m_pAIManager->IsInReplay()) {
        // The save button, and its label, while a replay of this match can be kept.
        if (CanSaveShownReplay()) {
            ReplayPaint(sprite, g, kFrameSaveButton, kSaveX, kSaveY);
            // The label starts after the button's real width: a frame 40 wide puts it at 10 + 40 +
            // 8 = 58, and without the frame it moves up to 18. Unlike the bar, these positions are
            // not scaled.
            const int button = sprite && kFrameSaveButton < sprite->GetFrameCount() ? sprite->GetFrameWidth(kFrameSaveButton) : 0;
            if (CFont* font = m_pGame->GetFont(4)) {
                font->SetFontColor(0);
                font->DrawString(g, StringInGame::GetText(kTextReplayLabel), kSaveX + button + kSaveLabelGap, kSaveLabelY, 0);
            }
        }
        ReplayPaint(sprite, g, kFrameLabel, ReplayS(360, sx), ReplayS(10, sy));
        // With the bar hidden there are no controls to show what is running, so the caption is
        // written instead.
        if (m_nReplayViewMode == ReplayBar::kHidden)
            if (CFont* font = m_pGame->GetFont(3))
                font->DrawString(g, StringInGame::GetText(kTextAutomaticReplay), ReplayS(240, sx), ReplayS(315, sy),
                                 33);
    }
}
