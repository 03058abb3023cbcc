// The start-up states driven frame by frame by a game built over this build's assets (no window):
// the maker-logo state's steps, the choice of the next state, the splash screen's touch and news
// feed, the timed logo, the factory's ids, and the menus stepped with a gamepad and the keys.
#include "tests/startup/StartupSupport.h"

#include "app/AppPlaybook.h"
#include "app/Game.h"
#include "core/StringInGame.h"
#include "data/MyAchievement.h"
#include "app/input/TouchScreen.h"
#include "app/states/GSLanguage.h"
#include "app/states/GSSound.h"
#include "app/states/GSSplash.h"
#include "app/states/GSTrevanik.h"
#include "app/states/GSTrophy.h"
#include "app/states/GSVideo.h"
#include "audio/SoundManager.h"
#include "audio/SoundSystem.h"
#include "app/states/GSMenu.h"
#include "menus/Menu.h"
#include "menus/MenuFactory.h"
#include "menus/OptionsMenu.h"
#include "menus/PlaceholderMenu.h"
#include "online/NewsFeed.h"
#include "platform/EventHandler.h"
#include "tests/support/Contract.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <memory>
#include <vector>

using namespace startuptest;

namespace {

// Notes the sound engine's starts.
class RecordingSound : public ISoundSystem {
public:
    void Initialize(bool) override { ++m_starts; }
    int m_starts = 0;
};

// Notes the feed requests and their language.
class RecordingFeed : public INewsFeed {
public:
    void Request(int language) override {
        ++m_requests;
        m_lastLanguage = language;
    }
    void Cancel() override {}
    int m_requests = 0;
    int m_lastLanguage = -1;
};

class StartupStates : public ::testing::Test {
protected:
    // A game started over a save with language (-1: none saved) and the news-feed flag.
    void Start(int language, bool newsFeed = true) {
        if (language != -1)
            WriteSaveWithLanguage(m_dir.path(), language, newsFeed);
        UseFolders(m_dir.path());
        StartGame();
    }
    // A fresh game on the folders set, starting its sound and asking its feed through the recorders.
    void StartGame() {
        m_game = std::make_unique<CGame>();
        m_game->SetSoundSystem(&m_sound);
        m_game->SetNewsFeed(&m_feed);
        m_game->Initialize();
    }
    // Runs frames until the game has run frame number n (counted from the first Update).
    void RunTo(int n) {
        while (m_frames < n) {
            m_game->Update();
            ++m_frames;
        }
    }
    void Touch(bool down) { g_bMousePressed = down; }
    void TearDown() override { g_bMousePressed = false; }

    TempDir m_dir;
    // Declared before the game, which uses them until it is gone.
    RecordingSound m_sound;
    RecordingFeed m_feed;
    std::unique_ptr<CGame> m_game;
    int m_frames = 0;
};

} // namespace

// The first state loads in frame 1 (fonts and English texts), builds the menus in frame 4, starts
// the sound in frame 5, asks for the language choice in frame 7, which starts in frame 8 on the
// language menu.
TEST_F(StartupStates, MakerLogoStepsWithoutASavedLanguage) {
    Start(-1);
    EXPECT_EQ(m_game->GetPendingGameState(), CGameState::GameStateTrevanik);
    RunTo(1);
    auto* logo = dynamic_cast<CGSTrevanik*>(m_game->GetCurrenState());
    ASSERT_NE(logo, nullptr);
    EXPECT_EQ(CGSTrevanik::s_pGame, m_game.get());
    EXPECT_EQ(logo->m_phase, CGameState::PhaseRunning);
    EXPECT_EQ(logo->m_step, 1);
    EXPECT_EQ(logo->m_frameCounter, 0); // the loading frame's update is not counted
    ASSERT_NE(m_game->GetFont(2), nullptr);
    EXPECT_STREQ(StringInGame::GetText(CGSTrevanik::kTextLoading), "Loading, please wait...");

    EXPECT_EQ(m_sound.m_starts, 0);
    RunTo(3);
    EXPECT_EQ(m_game->GetMenuFactory(), nullptr);
    RunTo(4);
    EXPECT_EQ(logo->m_step, 4);
    ASSERT_NE(m_game->GetMenuFactory(), nullptr);
    EXPECT_EQ(m_sound.m_starts, 0);
    RunTo(5);
    EXPECT_EQ(m_sound.m_starts, 1);
    RunTo(6);
    EXPECT_EQ(m_game->GetPendingGameState(), CGameState::GameStateNone);
    RunTo(7);
    EXPECT_EQ(m_game->GetPendingGameState(), CGameState::GameStateLanguage);
    EXPECT_EQ(m_game->GetCurrenGameState(), CGameState::GameStateTrevanik);
    RunTo(8);
    EXPECT_NE(dynamic_cast<CGSLanguage*>(m_game->GetCurrenState()), nullptr);
    EXPECT_EQ(m_game->GetCurrenState()->m_phase, CGameState::PhaseRunning);
    EXPECT_EQ(m_game->GetMenuFactory()->m_currentMenu, CGSLanguage::kLanguageMenu);
    // Nobody chooses a language: the menu waits for the choice.
    RunTo(40);
    EXPECT_EQ(m_game->GetCurrenGameState(), CGameState::GameStateLanguage);
}

// The game's factory builds a screen for every menu id but the four the menus leave empty by design:
// no id falls to the placeholder (a screen whose maker is not registered would).
TEST_F(StartupStates, EveryMenuIdButTheEmptyOnesHasItsScreen) {
    Start(-1);
    RunTo(4);
    const CMenuFactory* factory = m_game->GetMenuFactory();
    ASSERT_NE(factory, nullptr);
    std::vector<int> placeholders, empty;
    for (int id = 0; id < CMenuFactory::kMenuCount; ++id) {
        const CMenu* menu = factory->GetMenu(id);
        if (!menu)
            empty.push_back(id);
        else if (dynamic_cast<const CPlaceholderMenu*>(menu))
            placeholders.push_back(id);
    }
    EXPECT_EQ(placeholders, std::vector<int>{});
    EXPECT_EQ(empty, (std::vector<int>{42, 56, 82, 87}));
}

// With a saved language the maker logo goes straight to the splash screen, which loads its picture
// and sprite and starts the menu music.
TEST_F(StartupStates, SavedLanguageLeadsToTheSplash) {
    Start(2);
    EXPECT_EQ(m_game->GetLanguageIndex(), 2);
    RunTo(7);
    EXPECT_EQ(m_game->GetPendingGameState(), CGameState::GameStateSplash);
    RunTo(8);
    auto* splash = dynamic_cast<CGSSplash*>(m_game->GetCurrenState());
    ASSERT_NE(splash, nullptr);
    EXPECT_TRUE(splash->m_bReady);
    // Without a GL context the picture has no pixels; the headless runs look at it on screen.
    EXPECT_NE(splash->m_pBackground, nullptr);
    EXPECT_NE(splash->m_pInterface, nullptr);
    EXPECT_EQ(m_game->GetSoundManager()->m_currentMusic, CGSSplash::kMenuMusic);
}

// The splash leaves on a lifted touch only once 31 frames are drawn, fetching the news feed for the
// language when the flag is set.
TEST_F(StartupStates, SplashLeavesOnALateLiftedTouchAndFetchesTheFeedWhenWanted) {
    for (bool newsFeed : {true, false}) {
        SCOPED_TRACE(newsFeed ? "news feed on" : "news feed off");
        m_frames = 0;
        m_game.reset();
        TempDir fresh;
        WriteSaveWithLanguage(fresh.path(), 3, newsFeed);
        UseFolders(fresh.path());
        StartGame();
        RunTo(8);
        auto* splash = dynamic_cast<CGSSplash*>(m_game->GetCurrenState());
        ASSERT_NE(splash, nullptr);
        const int requests = m_feed.m_requests;

        // No frames are drawn here, so the drawn-frame count is set as the screen would have it.
        splash->m_drawnFrames = CGSSplash::kTouchAfterFrames - 1;
        Touch(true);
        RunTo(9);
        Touch(false);
        RunTo(10);
        EXPECT_EQ(m_game->GetPendingGameState(), CGameState::GameStateNone);

        splash->m_drawnFrames = CGSSplash::kTouchAfterFrames;
        RunTo(11); // still up: nothing was lifted
        EXPECT_EQ(m_game->GetPendingGameState(), CGameState::GameStateNone);
        Touch(true);
        RunTo(12); // held: nothing yet
        EXPECT_EQ(m_game->GetPendingGameState(), CGameState::GameStateNone);
        Touch(false);
        RunTo(13);
        EXPECT_EQ(m_game->GetPendingGameState(), CGameState::GameStateMenu);
        EXPECT_EQ(splash->m_pInterface, nullptr);
        EXPECT_EQ(m_feed.m_requests, requests + (newsFeed ? 1 : 0));
        if (newsFeed) {
            EXPECT_EQ(m_feed.m_lastLanguage, 3);
        }
        // The menu state follows.
        RunTo(14);
        EXPECT_NE(dynamic_cast<CGSMenu*>(m_game->GetCurrenState()), nullptr);
    }
}

TEST(StartupSplash, PictureNameAndPromptBlink) {
    EXPECT_EQ(CGSSplash::BackgroundName(0, 1.0f), "splash_noe.gtx");
    EXPECT_EQ(CGSSplash::BackgroundName(6, 1.0f), "splash_noe.gtx");
    EXPECT_EQ(CGSSplash::BackgroundName(16, 1.0f), "splash_kor.gtx");
    EXPECT_EQ(CGSSplash::BackgroundName(16, 2.0f), "splash_kor@2x.gtx");
    EXPECT_EQ(CGSSplash::BackgroundName(1, 1.1f), "splash_noe.gtx");
    EXPECT_EQ(CGSSplash::BackgroundName(1, 1.2f), "splash_noe@2x.gtx");

    const struct {
        int drawn;
        bool shown;
    } cases[] = {{0, false}, {30, false}, {31, true}, {49, true}, {50, false}, {59, false}, {60, true}, {79, true}};
    for (const auto& c : cases)
        EXPECT_EQ(CGSSplash::PromptShown(c.drawn), c.shown) << c.drawn;
}

// The timed logo (no path of the start-up requests it) leaves for the splash after 100 counts of
// its frame counter, which both it and the game advance: in frame 52.
TEST_F(StartupStates, TimedLogoLeavesForTheSplash) {
    Start(0);
    m_game->SetGameState(CGameState::GameStateVideo);
    RunTo(51);
    ASSERT_NE(dynamic_cast<CGSVideo*>(m_game->GetCurrenState()), nullptr);
    EXPECT_EQ(m_game->GetPendingGameState(), CGameState::GameStateNone);
    RunTo(52);
    EXPECT_EQ(m_game->GetPendingGameState(), CGameState::GameStateSplash);
}

// Entering the trophy state always shows the trophy display first, and the next match is no
// random one.
TEST_F(StartupStates, TrophyStateOpensTheTrophyDisplay) {
    Start(0);
    RunTo(5); // the menus exist from frame 4
    ASSERT_NE(m_game->GetMenuFactory(), nullptr);
    m_game->GetMenuFactory()->ChangeMenu(5, 0, 0, 0);
    EXPECT_TRUE(m_game->m_bRandomMatch);
    // The notice shows only with something new to announce (else it returns at once).
    m_game->GetMyAchievement()->SetAchievement(3, false);
    m_game->GetMyAchievement()->SetReturnMenu(5);
    m_game->SetGameState(CGameState::GameStateTrophy);
    RunTo(6);
    ASSERT_NE(dynamic_cast<CGSTrophy*>(m_game->GetCurrenState()), nullptr);
    EXPECT_EQ(m_game->GetCurrenState()->m_phase, CGameState::PhaseRunning);
    EXPECT_EQ(m_game->GetMenuFactory()->m_currentMenu, CGSTrophy::kTrophyMenu);
    EXPECT_FALSE(m_game->m_bRandomMatch);
}

TEST(StartupFactory, MakesTheStartUpStatesAndNothingForEmptyIds) {
    CGame game;
    const struct {
        CGameState::GameState id;
        bool (*is)(CGameState*);
    } made[] = {
        {CGameState::GameStateVideo, [](CGameState* s) { return dynamic_cast<CGSVideo*>(s) != nullptr; }},
        {CGameState::GameStateSplash, [](CGameState* s) { return dynamic_cast<CGSSplash*>(s) != nullptr; }},
        {CGameState::GameStateLanguage, [](CGameState* s) { return dynamic_cast<CGSLanguage*>(s) != nullptr; }},
        {CGameState::GameStateTrevanik, [](CGameState* s) { return dynamic_cast<CGSTrevanik*>(s) != nullptr; }},
        {CGameState::GameStateTrophy, [](CGameState* s) { return dynamic_cast<CGSTrophy*>(s) != nullptr; }},
        {CGameState::GameStateSound, [](CGameState* s) { return dynamic_cast<CGSSound*>(s) != nullptr; }},
    };
    for (const auto& m : made) {
        std::unique_ptr<CGameState> state(CGame::CreateGameState(&game, m.id));
        EXPECT_TRUE(m.is(state.get())) << m.id;
        EXPECT_EQ(state->m_phase, CGameState::PhaseLoading);
        EXPECT_EQ(state->m_loaderStep, 0);
    }
    for (int id : {0, 6, 10, 12})
        EXPECT_EQ(CGame::CreateGameState(&game, static_cast<CGameState::GameState>(id)), nullptr) << id;
    EXPECT_BROKEN_CONTRACT("game state id outside the list",
                           EXPECT_EQ(CGame::CreateGameState(&game, static_cast<CGameState::GameState>(14)), nullptr));
}

// The menus stepped with a gamepad and the arrow keys through the platform's whole input path: SDL's
// virtual joystick and key events, the event pump, the adapter's controls and the menus' steps.
TEST_F(StartupStates, AGamepadAndTheKeysStepTheMenusAndConfirmWithoutATouch) {
    // The shell's window and touch calls play no part here: a listener that does nothing takes them.
    IEventsListener shell;
    EventHandler& events = EventHandler::instance();
    events.m_listener = &shell;
    events.init();
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    Start(-1);
    CGame* const previous = g_pGameApp;
    g_pGameApp = m_game.get();
    auto frame = [&] {
        events.handleEvents();
        AppPlaybook::instance().TakeInput();
        m_game->Update();
        ++m_frames;
    };
    auto button = [&](SDL_GameControllerButton b, bool down) {
        SDL_JoystickSetVirtualButton(pad, b, down ? 1 : 0);
        frame();
    };
    auto key = [&](SDL_Keycode code) {
        for (Uint32 type : {SDL_KEYDOWN, SDL_KEYUP}) {
            SDL_Event event{};
            event.type = type;
            event.key.keysym.sym = code;
            SDL_PushEvent(&event);
            frame();
        }
    };
    CMenuFactory* menus = nullptr;
    // Frames until the menu state shows menu id (at most 300); whether it does.
    auto frameUntilMenu = [&](int id) {
        auto shown = [&] {
            return m_game->GetCurrenGameState() == CGameState::GameStateMenu && menus->m_currentMenu == id;
        };
        for (int i = 0; i < 300 && !shown(); ++i)
            frame();
        return shown();
    };
    while (m_frames < 8)
        frame();
    menus = m_game->GetMenuFactory();
    ASSERT_NE(menus, nullptr);
    ASSERT_EQ(menus->m_currentMenu, CGSLanguage::kLanguageMenu);
    CMenu* menu = menus->GetCurrentMenu();
    ASSERT_EQ(menu->m_nFocus, -1);

    // A notice over the language menu: A lets go of it and does nothing more.
    menu->m_nNoticeText = 1514;
    button(SDL_CONTROLLER_BUTTON_A, true);
    button(SDL_CONTROLLER_BUTTON_A, false);
    EXPECT_EQ(menu->m_nNoticeText, 0);
    EXPECT_EQ(menu->m_nFocus, -1);
    EXPECT_EQ(menu->m_nClickEffect, -1);

    // Down twice reaches the second language; held on, the d-pad steps no further.
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(menu->m_nFocus, 1);
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    // A chooses it, as a tap on it would: the splash follows.
    button(SDL_CONTROLLER_BUTTON_A, true);
    button(SDL_CONTROLLER_BUTTON_A, false);
    for (int i = 0; i < 10 && m_game->GetCurrenGameState() != CGameState::GameStateSplash; ++i)
        frame();
    EXPECT_EQ(m_game->GetLanguageIndex(), 1);
    auto* splash = dynamic_cast<CGSSplash*>(m_game->GetCurrenState());
    ASSERT_NE(splash, nullptr);
    // The splash waits for a touch or A (no frames are drawn here, so the drawn-frame count is set as
    // the screen would have it); the title menu follows it with no item focused.
    splash->m_drawnFrames = CGSSplash::kTouchAfterFrames;
    button(SDL_CONTROLLER_BUTTON_A, true);
    button(SDL_CONTROLLER_BUTTON_A, false);
    ASSERT_TRUE(frameUntilMenu(0));
    menu = menus->GetCurrentMenu();
    EXPECT_EQ(menu->m_nFocus, -1);

    // The arrow keys and the d-pad walk the title's items.
    key(SDLK_DOWN);
    key(SDLK_DOWN);
    EXPECT_EQ(menu->m_nFocus, 1);
    key(SDLK_UP);
    EXPECT_EQ(menu->m_nFocus, 0);
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    EXPECT_EQ(menu->m_nFocus, 1);
    // A opens the second item, the options, with the d-pad and A held on through the change: neither
    // steps nor presses anything there. (No frames are drawn here, and only drawing plays the title's
    // picked animation, which the change waits for: the background sprite that plays it goes.)
    menus->ReleaseMenuSprite(MENU_SPRITE_BG);
    button(SDL_CONTROLLER_BUTTON_A, true);
    ASSERT_TRUE(frameUntilMenu(23));
    menu = menus->GetCurrentMenu();
    const int entered = menu->m_nFocus;
    for (int i = 0; i < 10; ++i)
        frame();
    EXPECT_EQ(menu->m_nFocus, entered);
    EXPECT_EQ(menu->m_nClickEffect, -1);
    button(SDL_CONTROLLER_BUTTON_A, false);
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    // The options' rows have arrows but no item boxes: a new press steps to the next row, and right
    // is that row's right arrow.
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
    const int row = menu->m_nFocus;
    EXPECT_EQ(row, entered + 1);
    auto* options = dynamic_cast<COptionsMenu*>(menu);
    ASSERT_NE(options, nullptr);
    const int value = options->GetItemValue(row);
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
    button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
    EXPECT_NE(options->GetItemValue(row), value);
    // B is the back button: the options are left.
    button(SDL_CONTROLLER_BUTTON_B, true);
    for (int i = 0; i < 10 && menus->m_currentMenu == 23; ++i)
        frame();
    EXPECT_NE(menus->m_currentMenu, 23);

    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    events.destroy();
    events.m_listener = nullptr;
    g_pGameApp = previous;
}
