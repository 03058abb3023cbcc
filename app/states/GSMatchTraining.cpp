// The guided training lessons inside the match state: the panel with the lesson's title, instruction
// and step counter, its buttons, the lesson's end, and guided training giving way to a match.
#include "app/Game.h"
#include "app/input/KeyBits.h"
#include "app/input/Keypad.h"
#include "app/input/TouchScreen.h"
#include "app/input/Touchpad.h"
#include "app/states/GSMatchPlaying.h"
#include "app/states/StateDrawing.h"
#include "audio/SoundManager.h"
#include "core/StringInGame.h"
#include "data/MyAchievement.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "core/PlatformServices.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/KeyBits.h"
#include "match/MatchActors.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/Menu.h"
#include "menus/MenuFactory.h"
#include "tuning/VarIds.h"
#include "tuning/VarsManager.h"

#include <cstring>

namespace {

using MatchHud::kSx;
using MatchHud::kSy;

constexpr int kSfxFold = 372;
constexpr int kSfxPage = 373;
constexpr int kMenuTraining = 22;
constexpr int kLessonTitle = 2123;
constexpr int kPanelWidth = 613;
constexpr int kFrameBadge = 207, kFrameBadgeIntro = 217;
constexpr int kFrameStepOpen = 208, kFrameStepDone = 213, kFramePrevious = 209;
constexpr int kTrainingFrameNext = 210, kFrameNextLit = 211, kFrameFolded = 212, kFrameFold = 214;
// These are text ids, not sprite frames: kTextSkip and kFrameBadge are both 207 but index
// different tables.
constexpr int kTextSkip = 207, kTextStart = 206;
// The question box's answer button and its lit face (menu_2011\MenuBG_01).
constexpr int kFrameAnswer = 8, kFrameAnswerLit = 9;

// Truncates towards zero instead of rounding, so 50.9 becomes 50.
int TrainingS(float v) { return static_cast<int>(v); }

} // namespace

// Gives -1 when there is no AI manager, no device or training mode is off, so callers must test
// for a negative step before using it as an index.
int CGSMatchPlaying::TrainingStep() const {
    const CDevice* device = m_pAIManager ? m_pAIManager->GetDevice() : nullptr;
    return device && m_bTrainingMode ? device->Training().Current() : -1;
}

// Without a device the request is dropped silently. Unlike TrainingStep, this does not look at
// m_bTrainingMode.
void CGSMatchPlaying::SetTrainingStep(int step) {
    if (CDevice* device = m_pAIManager ? m_pAIManager->GetDevice() : nullptr)
        device->Training().SetTrainingState(step);
}

// Brings the task flags up to date first, because InstructionText chooses the text from those same
// flags. UpdateTraining ends most passes here, so a step changed earlier in a pass gets its new
// instruction in the same pass.
void CGSMatchPlaying::UpdateTrainingText() {
    CDevice* device = m_pAIManager ? m_pAIManager->GetDevice() : nullptr;
    if (!device)
        return;
    const int s = device->Training().Current();
    TrainingPanel::UpdateTaskFlag(m_bTrainingTaskDone, s, device->Training().IsDone());
    const CTouchScreen* ts = m_pGame->GetTouchScreen();
    const bool guided = device->IsFirstMatchTraining();
    const TrainingPanel::TextChoice c =
        TrainingPanel::InstructionText(s, m_bTrainingTaskDone, guided, ts && ts->m_controlValue == 1);
    if (c.startLesson2) {
        // Guided training moves straight on to the second lesson from a kick-off.
        device->GetNewMatchInfo().kind = CDevice::InitTrainingState(AI_TRAINING_8);
        // The current lesson is held in three places: the match info's kind, the device's training
        // object and the game's m_specialMatchKind. They have to change together, as they also do
        // in EndGuidedTraining.
        device->Training().InitTrainingState(AI_TRAINING_8, true);
        m_pGame->m_specialMatchKind = AI_TRAINING_8;
        if (CTeamManager* tm = m_pAIManager->GetTeamManager())
            tm->SetMatchState(MS_KICKOFF, &tm->GetTeam(0), 0, 0);
        // Leaves without storing c.textId, which was chosen for the step before the switch. The
        // next call reads the new step and picks its text.
        return;
    }
    if (c.textId == m_nTrainingTextId)
        return;
    m_nTrainingTextId = c.textId;
    // The panel draws the table's own string (a copy would cut a glyph string at its first zero byte).
    m_nTrainingTextShown = c.textId;
}

void CGSMatchPlaying::OpenTrainingPause() {
    if (CSoundManager* sound = m_pGame->GetSoundManager()) {
        sound->StopBankSound(0);
        sound->PlaySFX(kSfxPause, 0, 0);
    }
    ChangeMenu(kMenuPause, 0);
    if (m_pAIManager)
        m_pAIManager->SetPaused(1, 0);
    // From this phase on RenderTrainingInterface draws nothing and OfferShows is false, so the
    // panel and its offer stay out of the way of the pause menu.
    m_phase = PhasePaused;
    UpdateTrainingText();
}

// Takes 0 for the first lesson and 1 for the second. The result is recorded before HasNew is
// asked, so that an award earned by this very lesson leads to the trophy state.
void CGSMatchPlaying::FinishLesson(int lesson) {
    CMyAchievement* achievements = m_pGame->GetMyAchievement();
    bool award = false;
    if (achievements) {
        achievements->SetTrainingFinished(lesson, true);
        achievements->UpdateTraining();
        achievements->CheckStadiumPlayed();
        award = achievements->HasNew();
    }
    if (award) {
        m_pGame->SetGameState(CGameState::GameStateTrophy);
        return;
    }
    if (CMenuFactory* menus = m_pGame->GetMenuFactory())
        menus->m_nMode = -1;
    // The menu is chosen before the state change. CGSMenu's constructor keeps the current menu
    // when it is entered from the match, so the training menu is what the player sees.
    ChangeMenu(kMenuTraining, 0);
    m_pGame->SetGameState(CGameState::GameStateMenu);
}

// Turns the running lesson into an ordinary match without leaving the match state: the lesson kind
// is cleared, the players' availability is set up for a normal match, play restarts from the
// walk-out and the score returns to nil.
void CGSMatchPlaying::EndGuidedTraining() {
    CDevice* device = m_pAIManager ? m_pAIManager->GetDevice() : nullptr;
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    // Both objects are checked before anything is written, so the change to a match is not left
    // half done.
    if (!device || !tm)
        return;
    NewMatchInfo& info = device->GetNewMatchInfo();
    info.kind = AI_NORMAL;
    info.firstMatchTraining = 0;
    device->Training().InitTrainingState(AI_NORMAL, false);
    m_pGame->m_specialMatchKind = AI_NORMAL;
    for (int side = 0; side < 2; ++side)
        m_pAIManager->Actors().SetupPlayersAvailableStatus(side, AI_NORMAL, device->IsClient());
    tm->SetMatchState(MS_WALKOUT, &tm->GetTeam(0), 0, 0);
    // After this TrainingStep gives -1 and OfferShows is false.
    m_bTrainingMode = false;
    // Goals are counted both in the team and in the ball, so both counts are cleared. Otherwise
    // goals from the lessons would carry over into the match.
    for (int side = 0; side < 2; ++side) {
        tm->GetTeam(side).m_score = 0;
        if (CFootBall* ball = m_pAIManager->GetBall())
            ball->SetGoalCount(side, 0);
    }
    if (CTournament* t = m_pGame->GetTournament()) {
        Var& button = VarsManager::m_Vars[VAR_ACCEL_TEST_BUTTON];
        // The stored setting is held within the variable's own limits: with a range of 0 to 1, a
        // stored 3 would become 1.
        button.value = ClampToRange(t->GetMainSetting().Get(kSetSprintButton), button.min, button.max);
        // Cleared before SaveSetting so that the save includes it. If the save fails, this is only
        // logged and the match goes on.
        t->GetMainSetting().Set(kSetFirstMatchIntro, 0);
        if (!t->SaveSetting())
            appDebugLog("MatchPlaying", "the settings after guided training could not be saved");
    }
}

// The offer is the choice on guided training's step 2, between leaving for the match and starting
// the lesson. Back key handling and UpdateTraining both ask here, so they agree on when keys
// belong to it.
bool CGSMatchPlaying::OfferShows() const {
    const CDevice* device = m_pAIManager ? m_pAIManager->GetDevice() : nullptr;
    return m_bTrainingMode && m_phase == PhaseRunning && !m_bTrainingPanelHidden && device &&
           device->IsFirstMatchTraining() && device->Training().Current() == 2;
}

// Only notes the key; the next UpdateTraining pass acts on it through TakeOfferKeys. True tells
// the caller that the offer has used the press.
bool CGSMatchPlaying::TakeOfferBackKey() {
    if (!OfferShows())
        return false;
    m_bOfferBackKey = true;
    return true;
}

bool CGSMatchPlaying::TakeSkipPress() {
    CKeypad* keys = m_pGame->GetKeypad();
    if (!keys || !(keys->Pressed() & KEY_SKIP))
        return false;
    // The press is dropped once it has been used, so that a single press does not act again in a
    // later check.
    keys->Forget(KEY_SKIP);
    return true;
}

// Translates keys into the panel regions that taps give, so UpdateTraining needs one path for
// both. The left answer, focus 0, is kRegionPrevious and the right one is kRegionNext.
int CGSMatchPlaying::TakeOfferKeys() {
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    const unsigned steps = menus ? menus->TakeKeySteps() : 0;
    // The skip key answers the offer as the other confirm keys do; it skips no walk-out under it.
    const bool skip = TakeSkipPress();
    // Keys pressed together act in the menus' order: the pick, then confirm, then back.
    const int pick = (steps & kStepLeft) ? 0 : (steps & kStepRight) ? 1 : m_nOfferFocus;
    if (pick != m_nOfferFocus) {
        m_nOfferFocus = pick;
        if (CSoundManager* sound = m_pGame->GetSoundManager())
            sound->PlaySFX(kSfxPage, 0, 0);
    }
    // The pick has already been applied here. With focus 1, left and confirm arriving together set
    // the focus to 0 and answer kRegionPrevious; if left and right arrive together, left wins.
    if ((steps & kStepConfirm) || skip)
        return m_nOfferFocus == 0 ? TrainingPanel::kRegionPrevious : TrainingPanel::kRegionNext;
    // Back gives the left answer whichever one is lit.
    if (m_bOfferBackKey || (steps & kStepBack))
        return TrainingPanel::kRegionPrevious;
    return TrainingPanel::kRegionNone;
}

// Works out one region from touch or keys, then applies it to the panel and the step, and last
// handles the corner button, the advance tap and the text. A branch that ends the training returns
// at once, because the rest assumes a lesson is still running.
void CGSMatchPlaying::UpdateTraining() {
    CDevice* device = m_pAIManager ? m_pAIManager->GetDevice() : nullptr;
    if (!device)
        return;
    CSoundManager* sound = m_pGame->GetSoundManager();
    auto play = [sound](int id) {
        if (sound)
            sound->PlaySFX(id, 0, 0);
    };
    const int s = device->Training().Current();
    const bool guided = device->IsFirstMatchTraining();
    const bool tip = m_nTipsState != 0;
    int r = m_pGame->UpdateReplayTouchpad(0);
    // The panel answers a finger's lift, so that pressing one of its buttons does not also advance.
    const CTouchpad* pad = m_pGame->GetTouchpad();
    if (r == TrainingPanel::kRegionAdvance && !(pad && pad->WasPressed() && !pad->IsPressed()))
        r = TrainingPanel::kRegionNone;
    if (OfferShows()) {
        // The keys answer the offer as taps on its two words do.
        if (const int keyed = TakeOfferKeys(); keyed != TrainingPanel::kRegionNone)
            r = keyed;
    } else if (!m_bTrainingPanelHidden && s >= 0 && s < TrainingPanel::kSteps && m_bTrainingTaskDone[s] && s != 2 &&
               s != 3 && s != 11 && TakeSkipPress()) {
        // The skip key presses the next button the panel shows for a step done.
        r = TrainingPanel::kRegionNext;
    }
    // Cleared on each pass that gets this far, whether or not it was used, so an old back press
    // cannot answer a later offer.
    m_bOfferBackKey = false;
    // A folded panel reacts only to the show region, and not while a tip is up. The region is then
    // cleared, or the same tap would go on to the kRegionShow test below and open the pause menu.
    if (m_bTrainingPanelHidden) {
        if (r == TrainingPanel::kRegionShow && !tip) {
            m_bTrainingPanelHidden = false;
            play(kSfxPage);
        }
        r = TrainingPanel::kRegionNone;
    } else if ((r == TrainingPanel::kRegionFold && s != 2) || tip) {
        // Reached by a tap on the fold button or by a tip. The welcome page at step 2 refuses the
        // tap, but a tip folds it too.
        play(kSfxFold);
        m_bTrainingPanelHidden = true;
        r = TrainingPanel::kRegionNone;
    } else if (r == TrainingPanel::kRegionPrevious) {
        play(kSfxPage);
        // On the welcome page this region is the skip answer, so it ends the training instead of
        // going back a step.
        if (guided && s == 2) {
            EndGuidedTraining();
            return;
        }
        const int to = TrainingPanel::PreviousStep(s, m_bTrainingTaskDone);
        if (to >= 0)
            SetTrainingStep(to);
        r = TrainingPanel::kRegionNone;
    } else if (r == TrainingPanel::kRegionNext) {
        r = TrainingPanel::kRegionNone;
        // The range test must come first, as it keeps the flag array from being read outside its
        // kSteps entries. A step whose task is not done ignores the button.
        if (s >= 0 && s < TrainingPanel::kSteps && m_bTrainingTaskDone[s]) {
            play(kSfxPage);
            const int to = TrainingPanel::NextStep(s, m_bTrainingTaskDone);
            if (to >= 0)
                SetTrainingStep(to);
            // The tests from here on use s, the step that was just completed, not the one set
            // above. This one must precede the lesson-end test below, since guided training goes
            // on to a match where a lesson chosen on its own goes to FinishLesson.
            if (guided && s == TrainingPanel::kLesson2Last) {
                EndGuidedTraining();
                return;
            }
            // Accepting the offer restarts play with a kick-off and sets step 3, whatever NextStep
            // chose.
            if (guided && s == 2) {
                if (CTeamManager* tm = m_pAIManager->GetTeamManager())
                    tm->SetMatchState(MS_KICKOFF, &tm->GetTeam(0), 0, 0);
                SetTrainingStep(3);
            }
            if (s == TrainingPanel::kLesson1Last || s == TrainingPanel::kLesson2Last) {
                FinishLesson(s == TrainingPanel::kLesson1Last ? 0 : 1);
                return;
            }
        }
    } else if (r != TrainingPanel::kRegionShow && r != TrainingPanel::kRegionAdvance) {
        r = TrainingPanel::kRegionNone;
    }
    // Read again because the branches above may have changed the step.
    const int now = device->Training().Current();
    if (CGame::IsKeyReleased(KEY_CORNER_BUTTON)) {
        // The welcome page cannot be paused with the corner button; the press only refreshes the
        // text.
        if (now == 2)
            UpdateTrainingText();
        else
            OpenTrainingPause();
        return;
    }
    if (r == TrainingPanel::kRegionAdvance) {
        // Moves on only when the device reports the task done. A negative result leaves the step
        // as it is.
        const int to = device->Training().IsDone() ? TrainingPanel::AdvanceStep(now) : -1;
        if (to >= 0)
            SetTrainingStep(to);
        UpdateTrainingText();
        return;
    }
    if (r == TrainingPanel::kRegionShow && now != 2) {
        OpenTrainingPause();
        return;
    }
    UpdateTrainingText();
}

// Draws from the state UpdateTraining left behind and changes only the blink counter. The fold,
// previous and next pictures belong to the regions handled there, so a condition changed here
// usually needs its counterpart changed too.
void CGSMatchPlaying::RenderTrainingInterface(CGraphics* g) {
    if (m_phase == PhasePaused || m_pGame->m_bWatchingSavedReplay)
        return;
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    ASprite* pause = menus ? menus->GetMenuSprite(MENU_SPRITE_PAUSE) : nullptr;
    CDevice* device = m_pAIManager ? m_pAIManager->GetDevice() : nullptr;
    if (!pause || !device)
        return;
    const float bx = SCALE_LEVEL_BG_X, by = SCALE_LEVEL_BG_Y;
    // Batching is off while the panel is drawn, so every way out below this line has to switch it
    // on again.
    g->EnableBatch(false);
    g->m_color = 0xFFFFFFFFu;
    ++m_nTrainingBlink;
    if (m_bTrainingPanelHidden) {
        if (HasFrame(pause, kFrameFolded))
            pause->PaintFrame(g, kFrameFolded, TrainingS(54 * bx), TrainingS(9 * by), 0, 0, 0);
        g->EnableBatch(true);
        return;
    }
    const int s = device->Training().Current();
    const bool stepDone = s >= 0 && s < TrainingPanel::kSteps && m_bTrainingTaskDone[s];
    // The panel width is in viewport pixels and is not scaled: a viewport 960 wide gives (960 -
    // 613) / 2 = 173. The offsets added to L are scaled.
    const int L = (ScaledViewportWidth() - kPanelWidth) / 2;
    g->m_color = 0x80000000u;
    g->FillRect(TrainingS(L + 24 * bx - 35), TrainingS(50 + 23 * by - 1), TrainingS(281 * bx - 1),
                TrainingS(82 + 135 * by));
    g->m_color = 0xFFFFFFFFu;
    // The fold button at the box's top-right corner (not on the welcome page, which cannot be folded).
    if (s != 2 && HasFrame(pause, kFrameFold))
        pause->PaintFrame(g, kFrameFold, TrainingS(L + 24 * bx - 35 + 281 * bx - 25), TrainingS(50 + 23 * by + 24), 0,
                          0, 0);
    const int badge = s == 2 ? kFrameBadgeIntro : kFrameBadge;
    if (HasFrame(pause, badge))
        pause->PaintFrame(g, badge, TrainingS(100 * bx), 50, 0, 0, 0);
    CFont* title = m_pGame->GetFont(2);
    CFont* body = m_pGame->GetFont(1);
    const int centre = ScaledViewportWidth() / 2;
    // Stays 0 without a title font, which puts the step marker just left of the centre.
    int titleWidth = 0;
    if (title) {
        title->SetFontColor(0);
        title->DrawString(g, kLessonTitle, centre, TrainingS(50 + 6 * by), 17);
        title->SetFontColor(5);
        const char* name = StringInGame::GetText(TrainingPanel::TitleText(s));
        title->UpdateStringSize(name ? name : "", false);
        titleWidth = title->GetStringWidth();
        title->DrawString(g, TrainingPanel::TitleText(s), centre, TrainingS(50 + 33 * by), 17);
    }
    if (body) {
        body->SetFontColor(0);
        const char* text = m_nTrainingTextShown >= 0 ? StringInGame::GetText(m_nTrainingTextShown) : "";
        // The page is laid out for this width before DrawPage draws it, so both calls must get the
        // same text.
        body->InitPage(text ? text : "", TrainingS(kPanelWidth - 55 * bx));
        body->DrawPage(g, text ? text : "", TrainingS(L + 30 * bx), TrainingS(50 + 55 * by), 0, 0);
    }
    if (s == 2) {
        if (title) {
            const int y = m_pGame->GetLanguageIndex() < 6 ? 330 : 320;
            const int xs[2] = {TrainingS(160 * bx), TrainingS(326 * bx)};
            // The two answers on the question box's buttons, the picked one lit, as the game's yes/no
            // questions draw them (the keys pick; a tap answers either at once).
            if (ASprite* buttons = menus->GetMenuSprite(MENU_SPRITE_BG_01)) {
                // Here y is the top of the text line, and the plates are centred on its middle.
                // With y 330 and a line height of 24 the middle is 342, so a plate 40 high starts
                // at 322.
                const int middle = y + title->GetLineHeight() / 2;
                for (int answer = 0; answer < 2; ++answer) {
                    const int frame = answer == m_nOfferFocus ? kFrameAnswerLit : kFrameAnswer;
                    if (HasFrame(buttons, frame))
                        buttons->PaintFrame(g, frame, xs[answer] - buttons->GetFrameWidth(frame) / 2,
                                            middle - buttons->GetFrameHeight(frame) / 2, 0, 0, 0);
                }
            }
            // White on the plates, as the question box writes its answers.
            title->SetFontColor(0);
            title->DrawString(g, kTextSkip, xs[0], y, 17);
            title->DrawString(g, kTextStart, xs[1], y, 17);
        }
    } else if (s != 3 && s != 11) {
        // The marker stands left of the centred title: with a centre of 480, a title 200 wide and
        // bx 2, it is drawn at 480 - 100 - 40 = 340.
        const int marker = stepDone ? kFrameStepDone : kFrameStepOpen;
        if (HasFrame(pause, marker))
            pause->PaintFrame(g, marker, centre - titleWidth / 2 - TrainingS(20 * bx), TrainingS(54 + 25 * by), 0, 0,
                              0);
        // Steps 4 and 12 show no previous button. Steps 2, 3 and 11 never get here and have no
        // next button either, which is why UpdateTraining leaves them out for the skip key.
        if (s != 4 && s != 12 && HasFrame(pause, kFramePrevious))
            pause->PaintFrame(g, kFramePrevious, TrainingS(L + 55 * bx), TrainingS(50 + 132 * by), 0, 0, 0);
        // The face changes every eight drawn frames: counts 8 to 15 give an odd quotient and the
        // lit face, 16 to 23 the plain one.
        const int next = (m_nTrainingBlink / 8) & 1 ? kFrameNextLit : kTrainingFrameNext;
        if (stepDone && HasFrame(pause, next))
            pause->PaintFrame(g, next, TrainingS(L + kPanelWidth - 80 * bx), TrainingS(50 + 132 * by), 0, 0, 0);
    }
    if (title) {
        title->SetFontColor(0);
        // Has room for seven characters and the closing zero. StepCounter must set the first
        // character even when it returns false, because that character then decides whether
        // anything is drawn.
        char counter[8];
        if (TrainingPanel::StepCounter(s, m_pGame->m_specialMatchKind, counter))
            title->DrawString(g, TrainingPanel::kCounterText, L + 306, TrainingS(50 + 123 * by), 17);
        else if (counter[0])
            title->DrawString(g, counter, L + 306, TrainingS(50 + 139 * by), 17);
    }
    g->m_color = 0xFFFFFFFFu;
    g->EnableBatch(true);
}
