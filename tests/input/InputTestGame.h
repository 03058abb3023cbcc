// A game for the input tests: the real game object with its key pads and controls, a match of
// plain neighbour objects, and a match state that runs the on-screen controls every frame as
// the match state does.
#pragma once

#include "app/Game.h"
#include "app/Global.h"
#include "core/Folders.h"
#include "app/input/KeyBits.h"
#include "app/input/Keypad.h"
#include "app/input/TouchScreen.h"
#include "app/input/Touchpad.h"
#include "tuning/VarsManager.h"
#include "engine/display/DisplayGlobals.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/TeamManager.h"
#include "present/MatchPlayingState.h"
#include "tests/support/ScreenGlobals.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

class TestMatchState : public CGameState, public IMatchPlayingState {
public:
    explicit TestMatchState(CGame* game) : CGameState(game) {}
    void Render() override {}
    void Update() override {
        if (m_bRunControls)
            m_pGame->GetTouchScreen()->Update(m_controlsMode);
    }
    bool CanPauseBeShown() override { return m_bCanPause; }
    void DoPause() override {
        ++m_pauses;
        m_phase = PhasePaused;
    }
    void BeginPauseCountDown() override { m_bCountDown = true; }
    void CancelPauseCountDown() override { m_bCountDown = false; }
    bool IsHalfTimeHighlights() override { return m_bHighlights; }
    void StartReplay() override { ++m_replaysEnded; }
    void SetPauseId(int) override {}
    int GetTrainingPanelState() override { return m_trainingPanel; }

    bool m_bCountDown = false;
    bool m_bHighlights = false;
    int m_replaysEnded = 0;
    bool m_bRunControls = true;
    int m_controlsMode = 0;
    bool m_bCanPause = true;
    int m_pauses = 0;
    int m_trainingPanel = 1;
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The game's files go to folders of this test's own.
        m_root = m_dir.path();
        std::filesystem::create_directories(m_root / "assets");
        std::filesystem::create_directories(m_root / "data");
        m_folders = std::make_unique<ScopedFolders>((m_root / "assets").string(), (m_root / "data").string());
        PrepareFolders();
        // The layout scales as the display sets them at start-up.
        SCALE_LEVEL_BG_X = 2.1333334f;
        SCALE_LEVEL_BG_Y = 1.875f;
        game.Initialize();
        global = new CGlobal(&game);
        SetGlobal(global);
        ai = game.GetAIManager();
        device = ai->GetDevice();
        teams = ai->GetTeamManager();
        teams->Status().matchState = 1;
        teams->Status().stepTimer = 100;
        vars = new VarsManager();
        screen = game.GetTouchScreen();
        pad = game.GetKeypad();
        // Settle the key pad's press ages, and start with no touch down.
        for (int i = 0; i < 4; ++i)
            pad->Update();
        g_bMousePressed = false;
        game.m_makeState = [](CGame* g, CGameState::GameState id) -> CGameState* {
            return id == CGameState::GameStateMatchPlaying ? new TestMatchState(g) : nullptr;
        };
    }
    void TearDown() override {
        delete vars;
        SetGlobal(nullptr);
        delete global;
        m_folders.reset();
    }
    // Called with the test's folders set, before the game starts: a test may write a save here.
    virtual void PrepareFolders() {}

    // Starts a replay (not skippable) or ends the one running, as the match state would.
    void SetReplay(bool on) {
        if (on && !ai->IsInReplay())
            ai->StartReplay(0);
        else if (!on && ai->IsInReplay())
            ai->EndReplay();
    }
    // Enters the match state; its first frame has run.
    void EnterMatch() {
        game.SetGameState(CGameState::GameStateMatchPlaying);
        game.Update();
        match = static_cast<TestMatchState*>(game.GetCurrenState());
        pad->ClearPending();
    }
    // One game frame; returns the keys the controls produced in it.
    unsigned Frame() {
        game.Update();
        return pad->GetPending();
    }
    // A landscape point as the controls receive it.
    static TouchPoint At(int lx, int ly) {
        return TouchPoint{static_cast<int16_t>(320 - ly), static_cast<int16_t>(lx)};
    }

    // Declared before the game, so the folder outlives it; the screen globals come back after it.
    TempDir m_dir{"input"};
    ScopedScreenGlobals m_screen;
    std::filesystem::path m_root;
    std::unique_ptr<ScopedFolders> m_folders;
    CGame game;
    CGlobal* global = nullptr;
    CAIManager* ai = nullptr;
    // The match objects the game's AI manager built.
    CDevice* device = nullptr;
    CTeamManager* teams = nullptr;
    VarsManager* vars = nullptr;
    CTouchScreen* screen = nullptr;
    CKeypad* pad = nullptr;
    TestMatchState* match = nullptr;
};
