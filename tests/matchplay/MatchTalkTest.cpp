// The match talking back inside a whole game: captions with their voices and their end, the sounds of
// the pause, the substitution boards one after the other, the speed keys, the training panel with its
// buttons and guided training giving way to a match, and the coach's swipe in the interaction moment.
#include "app/Game.h"
#include "app/input/KeyBits.h"
#include "app/input/Keypad.h"
#include "app/input/TouchScreen.h"
#include "app/input/Touchpad.h"
#include "app/states/GSMatchPlaying.h"
#include "audio/SoundCues.h"
#include "audio/SoundManager.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/Menu.h"
#include "menus/MenuFactory.h"
#include "tests/support/GameSurface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

extern bool g_from_and_interrupt;

namespace {

// The sound requests that pass the sound manager, as "sfx ID" / "voice ID" / "music ID".
struct SoundLog {
    std::vector<std::string> lines;
    SoundLog() {
        CSoundManager::SetRequestTrace(
            [](void* c, bool music, int id) {
                static_cast<SoundLog*>(c)->lines.push_back(std::string(CueTraceWord(music, id)) + " " + std::to_string(id));
            },
            this);
    }
    ~SoundLog() { CSoundManager::SetRequestTrace(nullptr, nullptr); }
    bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

class MatchTalk : public GameSurface {
protected:
    void SetUp() override {
        GameSurface::SetUp();
        g_from_and_interrupt = false;
        RegisterFrontEndMenus();
        auto factory = std::make_unique<CMenuFactory>(m_game->GetMenuHost(), m_game->GetM3DDevice2());
        while (factory->LoadMenus()) {
        }
        m_game->SetMenuFactory(std::move(factory));
        m_game->m_bRandomMatch = false;
        m_game->Update();
    }
    void TearDown() override {
        g_from_and_interrupt = false;
        GameSurface::TearDown();
    }
    CGSMatchPlaying* State() const { return dynamic_cast<CGSMatchPlaying*>(m_game->GetCurrenState()); }
    void StartMatch() {
        m_game->SetGameState(CGameState::GameStateMatchPlaying);
        for (int frame = 1; frame <= 400; ++frame) {
            m_game->Update();
            if (State() && State()->m_phase != CGameState::PhaseLoading)
                return;
        }
        FAIL() << "the match did not load";
    }
    CTeamManager* Teams() const { return m_game->GetAIManager()->GetTeamManager(); }
    CDevice* Device() const { return m_game->GetAIManager()->GetDevice(); }
    // The pointer at a landscape point for one frame of the training screen, down or lifted.
    void Pointer(int lx, int ly, bool down) {
        CTouchpad* pad = m_game->GetTouchpad();
        pad->m_bPrevPressed = pad->m_bPressed;
        pad->m_bPressed = down;
        pad->m_x = g_screenAngle == 270 ? ly : 320 - ly;
        pad->m_y = g_screenAngle == 270 ? 480 - lx : lx;
    }
    // A tap on a landscape point: down for a frame, then lifted, each frame running the training update.
    void TapTraining(int lx, int ly) {
        Pointer(lx, ly, true);
        State()->UpdateTraining();
        Pointer(lx, ly, false);
        State()->UpdateTraining();
        Pointer(lx, ly, false);
    }
};

} // namespace

// The walk-out's featured cards: the crowd cheers once as the away side's card takes over, not on every
// frame it stays up.
TEST_F(MatchTalk, TheAwaySidesFeaturedCardCheersOnce) {
    StartMatch();
    CGraphics* g = m_game->GetGraphics();
    TeamShareStatus& st = Teams()->Status();
    st.matchState = 15;
    m_game->GetAIManager()->Services().camera->SetEntranceMode(33);
    SoundLog log;
    const auto cheers = [&log] {
        return std::count_if(log.lines.begin(), log.lines.end(),
                             [](const std::string& l) { return l == "sfx 69" || l == "sfx 70" || l == "sfx 71"; });
    };
    // The home side's card from 100, the away side's from 236 to 370 (a frame a tick).
    for (int t = 100; t <= 380; ++t) {
        st.stepTimer = t;
        State()->RenderMatchInfo(g);
        if (t == 236) {
            EXPECT_EQ(cheers(), 1) << "the cheer as the away card takes over";
        }
    }
    EXPECT_EQ(cheers(), 1) << "one cheer for the whole card";
}

// A caption requested by the match flies for 80 frames, speaks at 45 (the half-time whistle and its
// crowd), is cleared after 100; a new request of another caption starts again from 0.
TEST_F(MatchTalk, ACaptionSpeaksAtItsFramesAndIsClearedAfterAHundred) {
    StartMatch();
    CGraphics* g = m_game->GetGraphics();
    TeamShareStatus& st = Teams()->Status();
    st.hudComment = 0;
    SoundLog log;
    int spokenAt = -1;
    for (int frame = 0; frame <= 101; ++frame) {
        const size_t before = log.lines.size();
        State()->RenderSpeakerComments(g);
        if (log.lines.size() > before && spokenAt < 0)
            spokenAt = frame;
        if (frame == 79) {
            EXPECT_EQ(State()->m_nSpeakerCaption, 0);
            EXPECT_EQ(State()->m_nCaptionFrame, 80);
        }
    }
    EXPECT_EQ(spokenAt, 45);
    EXPECT_TRUE(log.Has("sfx 78")) << "the whistle of the caption";
    EXPECT_EQ(State()->m_nSpeakerCaption, -1);
    EXPECT_EQ(st.hudComment, -1);
    // A caption of the table's empty entries is never drawn nor voiced, and is cleared the same way.
    st.hudComment = 20;
    log.lines.clear();
    for (int frame = 0; frame <= 101; ++frame)
        State()->RenderSpeakerComments(g);
    EXPECT_TRUE(log.lines.empty());
    EXPECT_EQ(st.hudComment, -1);
    // A corner caption outside the corner state is not shown and says nothing.
    st.hudComment = 8;
    for (int frame = 0; frame <= 40; ++frame)
        State()->RenderSpeakerComments(g);
    EXPECT_TRUE(log.lines.empty());
}

// The pause key's release plays the pause sound (379); the end of a period the whistle (78).
TEST_F(MatchTalk, ThePauseAndThePeriodEndAreHeard) {
    StartMatch();
    Teams()->Status().matchState = MS_PLAY;
    SoundLog log;
    m_game->GetKeypad()->SetPending(KEY_CORNER_BUTTON, true);
    m_game->Update();
    m_game->GetKeypad()->SetPending(KEY_CORNER_BUTTON, false);
    m_game->Update();
    ASSERT_EQ(State()->m_phase, CGameState::PhasePaused);
    EXPECT_TRUE(log.Has("sfx 379"));
    m_game->GetMenuFactory()->ChangeMenu(CGSMatchPlaying::kMenuPause, 0, 0, 10);
    State()->m_phase = CGameState::PhaseRunning;
    m_game->GetAIManager()->SetPaused(0, 0);
    Teams()->SetMatchState(MS_PERIODOVER, &Teams()->GetTeam(0), -1, -1);
    Teams()->Status().stepTimer = 2;
    log.lines.clear();
    State()->Update();
    EXPECT_TRUE(log.Has("sfx 78"));
}

// Two substitutions at once: the home side's shows first; it closes at 106 with the timer back at 20
// and the second starts; with both shown the board's flags fall.
TEST_F(MatchTalk, SubstitutionBoardsShowOneAfterTheOther) {
    StartMatch();
    CTeamManager* tm = Teams();
    for (int side : {1, 0}) {
        CTeam& t = tm->GetTeam(side);
        ASSERT_GT(t.GetPlayerCount(), CTeam::kPlayers) << "a bench to bring on";
        const uint8_t out = t.GetLineUpEntry(7).current, in = t.GetLineUpEntry(CTeam::kPlayers).current;
        t.LineUpEntry(7).wanted = in;
        t.LineUpEntry(CTeam::kPlayers).wanted = out;
    }
    tm->DoSubstitution(false);
    tm->RealDoSubstitution(true);
    ASSERT_TRUE(tm->Status().substitutionBoard);
    CGraphics* g = m_game->GetGraphics();
    int32_t records[2][11][2];
    State()->ReadSubstitutionRecords(records);
    ASSERT_NE(records[0][7][0], records[0][7][1]);
    ASSERT_NE(records[1][7][0], records[1][7][1]);
    State()->m_nBoardTimer = 105;
    State()->RenderSubstitutionInfo(g);
    State()->ReadSubstitutionRecords(records);
    EXPECT_NE(records[0][7][0], records[0][7][1]) << "still showing at 105";
    State()->m_nBoardTimer = 106;
    State()->RenderSubstitutionInfo(g);
    State()->ReadSubstitutionRecords(records);
    EXPECT_EQ(records[0][7][0], records[0][7][1]) << "the home board closed";
    EXPECT_NE(records[1][7][0], records[1][7][1]) << "the away board waits its turn";
    EXPECT_EQ(State()->m_nBoardTimer, 20);
    State()->m_nBoardTimer = 106;
    State()->RenderSubstitutionInfo(g);
    State()->RenderSubstitutionInfo(g);
    EXPECT_FALSE(tm->Status().substitutionBoard);
    EXPECT_FALSE(tm->Status().substitutionBoardInPlay);
}

// The computer's speed keys act on release: faster doubles the ratio up to 8, slower halves it to 1.
TEST_F(MatchTalk, TheSpeedKeysChangeTheRatioOnRelease) {
    Device()->GetNewMatchInfo().careerStatus = 2;
    StartMatch();
    CTouchScreen* ts = m_game->GetTouchScreen();
    CAIManager* ai = m_game->GetAIManager();
    auto press = [&](int lx, int ly) {
        const TouchPoint p{static_cast<int16_t>(g_screenAngle == 270 ? ly : 320 - ly),
                           static_cast<int16_t>(g_screenAngle == 270 ? 480 - lx : lx)};
        ts->TouchBegan(p, 1);
        ts->Update(0);
        const int held = ai->GetCvCUpdateRatio();
        ts->TouchEnded(p, 1);
        ts->Update(0);
        return held;
    };
    EXPECT_EQ(ai->GetCvCUpdateRatio(), 1);
    const int ratios[] = {2, 4, 8, 8};
    for (int r : ratios) {
        const int before = ai->GetCvCUpdateRatio();
        EXPECT_EQ(press(460, 20), before) << "nothing while held";
        EXPECT_EQ(ai->GetCvCUpdateRatio(), r);
    }
    press(390, 20);
    EXPECT_EQ(ai->GetCvCUpdateRatio(), 4);
}

// The first lesson's panel: the title and instruction of its step, the counter, fold and unfold by
// touch; the previous button goes back a step, the next button waits for the step to be done.
TEST_F(MatchTalk, TheTrainingPanelFoldsAndPages) {
    m_game->m_specialMatchKind = AI_TRAINING_7;
    StartMatch();
    ASSERT_TRUE(State()->m_bTrainingMode);
    EXPECT_EQ(State()->TrainingStep(), 3);
    EXPECT_EQ(State()->m_nTrainingTextId, 179);
    EXPECT_EQ(State()->GetTrainingPanelState(), 0);
    TapTraining(373, 62); // the fold button
    EXPECT_EQ(State()->GetTrainingPanelState(), 1);
    TapTraining(60, 20); // the folded panel's button
    EXPECT_EQ(State()->GetTrainingPanelState(), 0);
    State()->SetTrainingStep(6);
    State()->UpdateTrainingText();
    EXPECT_EQ(State()->m_nTrainingTextId, 182);
    TapTraining(303, 158); // next: the step is not done
    EXPECT_EQ(State()->TrainingStep(), 6);
    TapTraining(151, 158); // previous
    EXPECT_EQ(State()->TrainingStep(), 5);
    State()->RenderTrainingInterface(m_game->GetGraphics());
}

// Guided training: the welcome page's Yes kicks off; lesson 1 complete leads straight to lesson 2;
// its end turns the training into an ordinary match from the walk-out, 0-0, with the settings saved.
TEST_F(MatchTalk, GuidedTrainingGoesToLessonTwoThenToAMatch) {
    m_game->m_specialMatchKind = AI_TRAINING_7;
    StartMatch();
    CDevice* device = Device();
    device->GetNewMatchInfo().firstMatchTraining = 1;
    device->Training().InitTrainingState(AI_TRAINING_7, true);
    State()->UpdateTrainingText();
    EXPECT_EQ(State()->m_nTrainingTextId, 1924);
    TapTraining(326, 176); // Yes
    EXPECT_EQ(State()->TrainingStep(), 3);
    EXPECT_EQ(Teams()->GetMatchState(), MS_KICKOFF);
    for (int s = 4; s <= 9; ++s)
        State()->m_bTrainingTaskDone[s] = true;
    State()->SetTrainingStep(10);
    State()->UpdateTrainingText();
    EXPECT_EQ(m_game->m_specialMatchKind, AI_TRAINING_8);
    EXPECT_EQ(State()->TrainingStep(), 11);
    Teams()->GetTeam(0).m_score = 2;
    m_game->GetTournament()->GetMainSetting().Set(kSetFirstMatchIntro, 1);
    for (int s = 12; s <= 18; ++s)
        State()->m_bTrainingTaskDone[s] = true;
    State()->SetTrainingStep(18);
    TapTraining(303, 158); // next at the last step
    EXPECT_FALSE(State()->m_bTrainingMode);
    EXPECT_EQ(Teams()->GetMatchState(), MS_WALKOUT);
    EXPECT_EQ(Teams()->GetTeam(0).m_score, 0);
    EXPECT_EQ(device->GetAIType(), AI_NORMAL);
    EXPECT_EQ(m_game->GetTournament()->GetMainSetting().Get(kSetFirstMatchIntro), 0);
}

// The first match's lesson offer answers the keys: left and right pick No or Yes (lit), confirm
// answers the pick, and the skip key that confirms reaches no walk-out under it; the back key says no.
// Answered, it is gone: the back key then pauses as ever, and the lesson's next button takes the skip
// key once its step is done.
TEST_F(MatchTalk, TheLessonOfferAnswersTheKeysAndTheSkipKeyReachesNothingUnderIt) {
    m_game->m_specialMatchKind = AI_TRAINING_7;
    StartMatch();
    CDevice* device = Device();
    CMenuFactory* menus = m_game->GetMenuFactory();
    CKeypad* keys = m_game->GetKeypad();
    auto offer = [&] {
        device->GetNewMatchInfo().firstMatchTraining = 1;
        device->Training().InitTrainingState(AI_TRAINING_7, true);
        State()->m_bTrainingMode = true;
        State()->UpdateTrainingText();
        m_game->GetTournament()->GetMainSetting().Set(kSetFirstMatchIntro, 1);
    };
    auto step = [&](unsigned steps, bool skip = false) {
        keys->SetPending(KEY_SKIP, skip);
        keys->Update();
        menus->SetKeySteps(steps);
        State()->UpdateTraining();
    };
    offer();
    ASSERT_TRUE(State()->OfferShows());
    EXPECT_EQ(State()->m_nOfferFocus, 1) << "Yes is picked first";
    step(kStepLeft);
    EXPECT_EQ(State()->m_nOfferFocus, 0);
    step(kStepRight);
    step(kStepLeft | kStepUp | kStepDown);
    EXPECT_EQ(State()->m_nOfferFocus, 0);
    EXPECT_EQ(State()->TrainingStep(), 2) << "picking answers nothing";
    // Confirmed with the skip key (Return): No, and the key's press is nobody else's.
    step(kStepConfirm, true);
    EXPECT_FALSE(State()->m_bTrainingMode);
    EXPECT_EQ(Teams()->GetMatchState(), MS_WALKOUT);
    EXPECT_EQ(keys->Pressed() & KEY_SKIP, 0u) << "the walk-out under the offer is not skipped";
    EXPECT_EQ(m_game->GetTournament()->GetMainSetting().Get(kSetFirstMatchIntro), 0) << "answered for good";
    EXPECT_FALSE(State()->TakeBackKey()) << "no offer: the back key pauses";
    step(0);

    // The back key says no whatever is picked.
    offer();
    State()->m_nOfferFocus = 1;
    EXPECT_TRUE(State()->TakeBackKey());
    step(0);
    EXPECT_FALSE(State()->m_bTrainingMode);

    // Left and confirm pressed together: the pick, then the answer to it.
    offer();
    State()->m_nOfferFocus = 1;
    step(kStepLeft | kStepConfirm);
    EXPECT_FALSE(State()->m_bTrainingMode);

    // Yes by J or pad A: the lesson's kick-off.
    offer();
    State()->m_nOfferFocus = 1;
    step(kStepConfirm);
    ASSERT_TRUE(State()->m_bTrainingMode);
    EXPECT_EQ(State()->TrainingStep(), 3);
    EXPECT_EQ(Teams()->GetMatchState(), MS_KICKOFF);

    // The next button answers the skip key only once its step is done.
    State()->SetTrainingStep(6);
    State()->UpdateTrainingText();
    step(0, true);
    EXPECT_EQ(State()->TrainingStep(), 6);
    step(0);
    State()->m_bTrainingTaskDone[6] = true;
    step(0, true);
    EXPECT_EQ(State()->TrainingStep(), 7);
}

// In the coach-interaction moment a swipe of 30 pixels is the coach's gesture (once); one of 29 is not;
// a mode that refuses the direction takes nothing.
TEST_F(MatchTalk, TheCoachsSwipeIsTakenOnceInTheMoment) {
    StartMatch();
    CGSMatchPlaying* s = State();
    auto swipe = [&](int dx) {
        for (int i = 0; i <= 3; ++i) {
            Pointer(200 + dx * i / 3, 150, true);
            s->UpdateInteraction();
        }
        Pointer(200 + dx, 150, false);
        s->UpdateInteraction();
        Pointer(200 + dx, 150, false);
    };
    s->m_coachInteraction.EnterInteractionMode(INTERACTION_MODE_CPU_GOALKICK);
    s->m_coachInteraction.EnterInteractionUI(INTERACTION_TYPE_OPERATION);
    swipe(40);
    EXPECT_FALSE(s->m_bCoachGestureDone) << "a right swipe is refused in mode 0";
    swipe(-29);
    EXPECT_FALSE(s->m_bCoachGestureDone);
    swipe(-30);
    EXPECT_TRUE(s->m_bCoachGestureDone);
    EXPECT_EQ(s->m_coachInteraction.GetCoachGesture(), CoachGesture::OfInput(CoachProtest::kGestureLeft));
}

// The gesture screen's help button opens the first help page and closes the help again; the tabs turn
// the pages (the fourth only after a foul), each on the finger's lift; the match waits while a page
// is read.
TEST_F(MatchTalk, TheHelpButtonAndTabsTurnTheCoachsHelpPagesWhileTheMatchWaits) {
    StartMatch();
    CGSMatchPlaying* s = State();
    CCoachInteractionManager& im = s->m_coachInteraction;
    Teams()->SetMatchState(MS_PLAY, nullptr, -1, -1);
    auto tap = [&](int lx, int ly) {
        Pointer(lx, ly, true);
        s->UpdateInteraction();
        Pointer(lx, ly, false);
        s->UpdateInteraction();
        Pointer(lx, ly, false);
    };
    constexpr int kHelp[2] = {414, 42};
    auto tab = [](int i) { return 96 + 96 * i; }; // the tabs' middles, at y 228
    const struct {
        INTERACTION_MODE mode;
        int x, y;
        INTERACTION_TYPE want;
    } steps[] = {
        {INTERACTION_MODE_FOUL, tab(1), 228, INTERACTION_TYPE_OPERATION}, // no tabs on the gesture screen
        {INTERACTION_MODE_FOUL, kHelp[0], kHelp[1], INTERACTION_TYPE_HELP_1},
        {INTERACTION_MODE_FOUL, tab(2), 228, INTERACTION_TYPE_HELP_3},
        {INTERACTION_MODE_FOUL, tab(3), 228, INTERACTION_TYPE_HELP_4},
        {INTERACTION_MODE_FOUL, tab(0), 228, INTERACTION_TYPE_HELP_1},
        {INTERACTION_MODE_FOUL, kHelp[0], kHelp[1], INTERACTION_TYPE_OPERATION},
        {INTERACTION_MODE_CPU_GOALKICK, kHelp[0], kHelp[1], INTERACTION_TYPE_HELP_1},
        {INTERACTION_MODE_CPU_GOALKICK, tab(3), 228, INTERACTION_TYPE_HELP_1}, // page 4 is the foul's
        {INTERACTION_MODE_CPU_GOALKICK, tab(1), 228, INTERACTION_TYPE_HELP_2},
    };
    for (const auto& step : steps) {
        if (im.GetInteractionMode() != step.mode) {
            im.EnterInteractionMode(step.mode);
            im.OpenOperation();
        }
        tap(step.x, step.y);
        EXPECT_EQ(im.GetInteractionUIType(), step.want) << step.mode << " " << step.x << "," << step.y;
    }
    // A page is up: the match does not tick; back on the gesture screen it does.
    const int ticks = s->m_nTicks;
    m_game->Update();
    EXPECT_EQ(s->m_nTicks, ticks);
    tap(kHelp[0], kHelp[1]);
    ASSERT_EQ(im.GetInteractionUIType(), INTERACTION_TYPE_OPERATION);
    m_game->Update();
    EXPECT_EQ(s->m_nTicks, ticks + 1);
}

// On the desktop the sudden tilt comes from the accelerometer reading: a jolt along z is the furious
// protest (input 1, gesture 2), taken once; the outrage rises by 20 and is held at 99, in the match's
// set-up, and the foul either stays or is waved to type 1.
TEST_F(MatchTalk, ASuddenTiltIsTheCoachsFuriousProtest) {
    StartMatch();
    CGSMatchPlaying* s = State();
    CCoachInteractionManager& im = s->m_coachInteraction;
    CTouchScreen* ts = m_game->GetTouchScreen();
    NewMatchInfo& info = Device()->GetNewMatchInfo();
    const struct {
        int outrage, want;
    } cases[] = {{30, 50}, {85, 99}};
    for (const auto& c : cases) {
        info.coach[0] = static_cast<int8_t>(c.outrage);
        info.lastFoulCard = 2;
        s->m_bCoachGestureDone = false;
        im.EnterInteractionMode(INTERACTION_MODE_FOUL);
        im.OpenOperation();
        ts->UpdateAccelerometer(0.0, 0.0, -1.0, 0.0);
        ts->ClearAll();
        s->UpdateInteraction();
        EXPECT_FALSE(s->m_bCoachGestureDone) << "at rest";
        ts->UpdateAccelerometer(0.0, 0.0, 0.0, 0.0); // z jumps by a whole g
        s->UpdateInteraction();
        ASSERT_TRUE(s->m_bCoachGestureDone) << c.outrage;
        EXPECT_EQ(im.GetCoachGesture(), 2);
        EXPECT_EQ(info.coach[0], c.want);
        EXPECT_EQ(s->m_nLastRefereeOutrage, c.outrage);
        EXPECT_TRUE(info.lastFoulCard == 1 || info.lastFoulCard == 2) << info.lastFoulCard;
        // A second jolt is not a second protest.
        ts->UpdateAccelerometer(0.0, 0.0, -1.0, 0.0);
        s->UpdateInteraction();
        EXPECT_EQ(info.coach[0], c.want);
    }
}
