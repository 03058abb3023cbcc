// The match-playing state inside a whole game: loading frame counts, the update gates, pause, period
// end, the interruption reload, the camera planes, and the game object's paths into the real state.
#include "app/AppPlaybook.h"
#include "app/Game.h"
#include "app/input/KeyBits.h"
#include "app/input/DesktopControls.h"
#include "app/input/Keypad.h"
#include "app/input/TouchScreen.h"
#include "app/states/GSMatchPlaying.h"
#include "app/states/MatchHudRules.h"
#include "audio/SoundManager.h"
#include "data/MyAchievement.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/image/Image.h"
#include "engine/sprite/Sprite.h"
#include "engine/texture/M3DTexture2.h"
#include "match/AIManager.h"
#include "engine/display/DisplayGlobals.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/ShareStatus.h"
#include "match/Input.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/officials/RefereePools.h"
#include "match/behaviour/PlayerParams.h"
#include "menus/AfterMatchMenus.h"
#include "menus/Menu.h"
#include "menus/MenuHost.h"
#include "menus/MenuFactory.h"
#include "multiplayer/MPM3StatePreMatch.h"
#include "multiplayer/MPM3StateResult.h"
#include "multiplayer/MPMessages.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "multiplayer/PreMatchWire.h"
#include "platform/MatchControls.h"
#include "present/AnimationManager.h"
#include "present/MatchRecovery.h"
#include "present/ZQCamera.h"
#include "tests/support/GameSurface.h"
#include "tests/support/UploadHashContext.h"
#include "tuning/VarsManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <vector>

extern bool g_from_and_interrupt;

namespace {

// A scene whose loader needs a set number of calls, with bodies it makes on reload and frees on release.
class CountingScene : public IMatchSceneLoader {
public:
    explicit CountingScene(int calls) : m_calls(calls) {}
    ~CountingScene() override { ReleaseMeshAndTex(); }
    int LoadMeshAndTexture(CM3DTextureManager*) override { return ++m_made < m_calls ? 1 : 0; }
    void ReleaseMeshAndTex() override {
        delete[] m_pBodies;
        m_pBodies = nullptr;
        ++m_releases;
    }
    // A reload on live bodies would leak them: the state must release first.
    void Reload() override {
        EXPECT_EQ(m_pBodies, nullptr) << "reload over live bodies";
        m_pBodies = new int[64];
    }
    int m_calls;
    int m_made = 0;
    int m_releases = 0;
    int* m_pBodies = nullptr;
};

class MatchPlaying : public GameSurface {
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
        // The game's first state is the maker logo; the match replaces it.
        m_game->Update();
    }
    void TearDown() override {
        CGSMatchPlaying::SetSceneLoader(nullptr);
        g_from_and_interrupt = false;
        // A link made by a test (the two-device loading) marks the process as networked until the menus
        // reset it; the next test's friendly must not be taken for a two-device match.
        CGameNetwork::m_iNetworkMode = 0;
        GameSurface::TearDown();
    }
    CGSMatchPlaying* State() const { return dynamic_cast<CGSMatchPlaying*>(m_game->GetCurrenState()); }
    // Asks for the match and runs frames until it has loaded; the number of the frame it loaded in.
    int StartMatch(int maxFrames = 400) {
        m_game->SetGameState(CGameState::GameStateMatchPlaying);
        for (int frame = 1; frame <= maxFrames; ++frame) {
            m_game->Update();
            if (State() && State()->m_phase != CGameState::PhaseLoading)
                return frame;
        }
        return -1;
    }
    CTeamManager* Teams() const { return m_game->GetAIManager()->GetTeamManager(); }
    // A match in play whose scene keeps two highlights, each of a little over 20 frames (a goal's, then
    // another); its scene, null (a failure) when it did not come to that.
    CAnimationManager* StartMatchWithTwoHighlights() {
        auto* scene = StartMatch() > 0 ? dynamic_cast<CAnimationManager*>(m_game->GetAIManager()->Services().scene) : nullptr;
        if (!scene) {
            ADD_FAILURE() << "no match scene";
            return nullptr;
        }
        Teams()->Status().matchState = MS_PLAY;
        for (int i = 0; i < 20; ++i)
            m_game->Update();
        scene->SaveReplayInfo(2);
        scene->Ring().Clear();
        for (int i = 0; i < 20; ++i)
            m_game->Update();
        scene->SaveReplayInfo(1);
        if (scene->Highlights().Count() != 2) {
            ADD_FAILURE() << "the scene keeps " << scene->Highlights().Count() << " highlights, not two";
            return nullptr;
        }
        return scene;
    }
    // The camera showing mode over the play camera.
    void SetCameraMode(int mode) {
        m_game->GetZQCamera()->ResetCameraModeStack(1);
        if (mode != 1)
            m_game->GetZQCamera()->PushCameraMode(mode);
    }
    int CurrentMenu() const { return m_game->GetMenuFactory()->m_currentMenu; }
    void PressAndReleaseCorner() {
        m_game->GetKeypad()->SetPending(KEY_CORNER_BUTTON, true);
        m_game->Update();
        m_game->GetKeypad()->SetPending(KEY_CORNER_BUTTON, false);
        m_game->Update();
    }
};

} // namespace

TEST_F(MatchPlaying, LoadsInFrameSixPlusSceneCallsPlus206AndRunsOneUncountedUpdate) {
    for (int sceneCalls : {1, 8}) {
        CountingScene scene(sceneCalls);
        CGSMatchPlaying::SetSceneLoader(&scene);
        const int frame = StartMatch();
        // A scene of eight calls has the kits' second step, which comes off the wait.
        EXPECT_EQ(frame, 6 + sceneCalls + 206 - (sceneCalls >= 6 ? 1 : 0)) << sceneCalls;
        ASSERT_NE(State(), nullptr);
        EXPECT_EQ(State()->m_phase, CGameState::PhaseRunning);
        EXPECT_EQ(State()->m_nTicks, 1) << "the loading frame runs Update once";
        EXPECT_EQ(State()->m_frameCounter, 0) << "that Update is not counted";
        m_game->Update();
        EXPECT_EQ(State()->m_frameCounter, 1);
        EXPECT_EQ(State()->m_nTicks, 2);
        // Leave the match so the next case starts a fresh state.
        m_game->SetGameState(CGameState::GameStateMenu);
        m_game->Update();
        CGSMatchPlaying::SetSceneLoader(nullptr);
    }
}

// The loading screen's wait has counted every loading frame taken off it when the loading steps end
// (its own first count comes in that frame): the match picture's warm-ups behind the loading screen are
// placed by that count, each in a frame after the steps'.
TEST_F(MatchPlaying, TheWaitHasCountedTheSpentLoadingFramesWhenTheStepsEnd) {
    CountingScene scene(8); // with the kits' second step
    CGSMatchPlaying::SetSceneLoader(&scene);
    m_game->SetGameState(CGameState::GameStateMatchPlaying);
    int counted = -1;
    for (int frame = 1; frame <= 400 && counted < 0; ++frame) {
        m_game->Update();
        if (State() && State()->m_phase == CGameState::PhaseLoading && State()->m_loaderStep == 5)
            counted = nCount;
    }
    EXPECT_EQ(counted, CGSMatchPlaying::kSpentLoadingFrames + 1);
}

// Two devices: the host, its own loading done, confirms it and holds at its last loading step while the
// other device has not confirmed; the other's confirmation, as the link brings it, moves the session on
// and the match leaves loading in that same frame.
TEST_F(MatchPlaying, ATwoDeviceMatchHoldsItsLoadingUntilTheOtherDeviceConfirms) {
    CountingScene scene(1);
    CGSMatchPlaying::SetSceneLoader(&scene);
    CMultiPlayerManager3 mp;
    mp.m_bParent = 1;
    mp.m_iAID = 0;
    mp.SetPlayerInfo("keeper", 0);
    mp.SetPlayerInfo("striker", 1);
    ASSERT_TRUE(mp.EnterMPState(MPM3_LOADING, 0, 3));
    auto* loading = dynamic_cast<CMPM3State_Loading*>(mp.GetCurrentState());
    ASSERT_NE(loading, nullptr);
    const int alone = 6 + 1 + 206;
    EXPECT_EQ(StartMatch(alone + 60), -1) << "held while the other device loads";
    ASSERT_NE(State(), nullptr);
    EXPECT_EQ(State()->m_phase, CGameState::PhaseLoading);
    EXPECT_EQ(loading->m_bPlayerConfirmed[0], 1) << "this device's loading confirmed";
    EXPECT_EQ(loading->m_bPlayerConfirmed[1], 0);
    EXPECT_TRUE(mp.IsCurrentMPState(MPM3_LOADING));
    uint8_t message[PreMatchWire::kLoadingSize] = {};
    const int size = PreMatchWire::WriteLoadingGuest(message, 1);
    loading->OnReceivedData(1, message, size);
    m_game->Update();
    EXPECT_FALSE(mp.IsCurrentMPState(MPM3_LOADING)) << "the host moves both devices on";
    EXPECT_NE(State()->m_phase, CGameState::PhaseLoading) << "and leaves loading in the same frame";
    m_game->SetGameState(CGameState::GameStateMenu);
    m_game->Update();
}

// The joining device charges no gauge and runs no offside test of its own: over its user's ball holder
// it draws the gauge the host sent for him, and on his pass target the host's offside mark (the team
// manager's mirrored gauge and offside flag), whatever its own controller and offside test say. The
// host draws its own.
TEST_F(MatchPlaying, TheJoiningDevicesHudDrawsTheGaugeAndOffsideMarkTheHostSent) {
    ASSERT_GT(StartMatch(), 0);
    CGSMatchPlaying* s = State();
    CGraphics* g = m_game->GetGraphics();
    CTeamManager& tm = *Teams();
    int side = 0, slot = 0;
    CPlayer* user = s->ControlledPlayer(&side, &slot);
    ASSERT_NE(user, nullptr);
    ASSERT_NE(slot, 0) << "a goalkeeper holding the ball has no gauge";
    CPlayer* mate = tm.GetTeam(side).GetPlayer(slot == 10 ? 9 : slot + 1);
    CInput* own = user->GetInput();
    ASSERT_NE(own, nullptr);
    CMenuFactory* menus = m_game->GetMenuFactory();
    if (!menus->GetMenuSprite(MENU_SPRITE_PAUSE))
        menus->LoadResource(); // the match screen's pictures, as the game has them after its menus
    ASSERT_NE(menus->GetMenuSprite(MENU_SPRITE_PAUSE), nullptr) << "the gauge's pictures";
    SetCameraMode(1);
    CMultiPlayerManager3 mp;
    mp.m_pAIManager = m_game->GetAIManager();
    TeamShareStatus& st = tm.Status();
    const struct {
        const char* name;
        bool host;
        ClientGauge sent;       // the gauge the host sent for the joining device's user
        bool sentOffside;       // the host's offside mark of the pass target
        bool ownCharging;       // this device's own controller
        int ownPower;
        int gauge, arrowStyle;  // drawn: the gauge's fill (0 none) and the target's arrow (2 offside)
    } cases[] = {
        {"joining, nothing sent", false, {}, false, true, 70, 0, 1},
        {"joining, the host's charge and mark", false, {2, 60, 1, 0}, true, false, 0, MatchHud::GaugeFill(60), 2},
        {"host, its own charge and test", true, {2, 60, 1, 0}, true, true, 30, MatchHud::GaugeFill(30), 1},
    };
    for (const auto& c : cases) {
        mp.m_bParent = c.host ? 1 : 0;
        mp.m_iAID = c.host ? 0 : 1;
        st.matchState = MS_PLAY;
        st.period = 1;
        st.ballOwner = user;
        st.lastPasser = nullptr;
        st.expectedReceiver[side] = nullptr;
        st.clientGauge = c.sent;
        tm.GetTeam(side).m_possessionState = 1;
        tm.SetClientPassTarget(mate, c.sentOffside);
        own->m_bGaugeCharging = c.ownCharging ? 1 : 0;
        own->m_iGaugePower = c.ownPower;
        s->m_nGaugeHold = 0;
        s->RenderPowerGauge(g);
        s->RenderPlayerArrowInfo(g);
        EXPECT_EQ(s->m_nGaugeValue, c.gauge) << c.name;
        EXPECT_EQ(s->m_nArrowReceiverStyle, c.arrowStyle) << c.name;
        EXPECT_EQ(s->m_pArrowReceiver, mate) << c.name;
    }
    own->m_bGaugeCharging = 0;
    own->m_iGaugePower = 0;
    m_game->SetGameState(CGameState::GameStateMenu);
    m_game->Update();
}

TEST_F(MatchPlaying, TheOptionsCutSceneSettingReachesTheMatchsDecisions) {
    for (bool on : {false, true}) {
        CountingScene scene(1);
        CGSMatchPlaying::SetSceneLoader(&scene);
        m_game->m_bCutScenes = on;
        ASSERT_GT(StartMatch(), 0);
        auto* decision = static_cast<CRefereePoolDecision*>(Teams()->GetRefereePool(RP_DECISION));
        ASSERT_NE(decision, nullptr);
        EXPECT_EQ(decision->CutScenes(), on) << "a stoppage goes to its cut-scene only with the setting on";
        m_game->SetGameState(CGameState::GameStateMenu);
        m_game->Update();
        CGSMatchPlaying::SetSceneLoader(nullptr);
    }
}

// A new profile's first friendly is the first-match introduction (its guided training from the first
// drill). Once the introduction has given way to the match the profile says so, and the next friendly
// is an ordinary one.
TEST_F(MatchPlaying, ANewProfilesFirstFriendlyIsTheIntroductionAndTheNextIsNot) {
    CTournament* t = m_game->GetTournament();
    t->GetMainSetting().Set(kSetFirstMatchIntro, 1); // as a new save holds it
    for (int match = 1; match <= 2; ++match) {
        CountingScene scene(1);
        CGSMatchPlaying::SetSceneLoader(&scene);
        // As the main menu leaves things on entry.
        m_game->GetMenuHost()->ClearMatchModeFlags();
        ASSERT_GT(StartMatch(), 0) << "match " << match;
        CDevice* device = m_game->GetAIManager()->GetDevice();
        const bool first = match == 1;
        EXPECT_EQ(device->IsFirstMatchTraining(), first) << "match " << match;
        EXPECT_EQ(m_game->m_specialMatchKind, first ? AI_TRAINING_7 : AI_NORMAL) << "match " << match;
        EXPECT_EQ(State()->TrainingStep(), first ? 2 : -1) << "match " << match;
        if (first) {
            State()->EndGuidedTraining();
            EXPECT_FALSE(t->GetMainSetting().IsFirstMatchPending());
            EXPECT_EQ(Teams()->GetMatchState(), MS_WALKOUT) << "the introduction gives way to the match";
        }
        m_game->SetGameState(CGameState::GameStateMenu);
        m_game->Update();
        CGSMatchPlaying::SetSceneLoader(nullptr);
    }
}

// The profile's coach-interaction setting reaches a person's match through the match set-up the main
// menu makes: with it on an offside waits for the decision moment and a card's restart for the
// referee's walk back; with it off the offside's free kick and the foul's restart follow at once.
TEST_F(MatchPlaying, TheCoachInteractionSettingDecidesAnOffsideAndACardsRestart) {
    for (bool on : {true, false}) {
        m_game->GetTournament()->GetMainSetting().Set(kSetCoachInteraction, on ? 2 : 0);
        CountingScene scene(1);
        CGSMatchPlaying::SetSceneLoader(&scene);
        m_game->GetAIManager()->GetDevice()->InitializeNewMatchInfo(nullptr); // the main menu's entry
        ASSERT_GT(StartMatch(), 0);
        CTeamManager* tm = Teams();
        CTeam& attackers = tm->GetTeam(0);
        CTeam& defenders = tm->GetTeam(1);
        auto place = [&](CPlayer* p, int x, int z) {
            const M3DXVector3 at{attackers.ConvertPos(x), 0, z};
            p->SetPosition(&at);
        };
        for (int slot = 1; slot < CTeam::kPlayers; ++slot)
            place(defenders.GetPlayer(slot), 50000 - slot * 100, slot * 3000 - 15000);
        CPlayer* passer = attackers.GetPlayer(6);
        CPlayer* forward = attackers.GetPlayer(10);
        for (int slot = 1; slot < CTeam::kPlayers; ++slot)
            place(attackers.GetPlayer(slot), 0, slot * 3000 - 15000);
        place(passer, 20000, 0);
        place(forward, 70000, 1000);
        TeamShareStatus& s = tm->Status();
        s.matchState = MS_PLAY;
        s.matchStateAtPlacement = MS_PLAY;
        s.ballOwner = passer;
        tm->FindAllOffsidePlayer(&attackers);
        ASSERT_TRUE(tm->IsInOffsidePlayerList(forward)) << on;
        EXPECT_TRUE(tm->CallOffsideOnReceive(forward)) << on;
        EXPECT_EQ(tm->GetMatchState(), on ? MS_DECISION : MS_FREEKICK) << "offside, setting " << on;

        tm->SetMatchState(MS_CARD, &defenders, attackers.ConvertPos(30000), 0);
        tm->SetPlacementState(5);
        tm->UpdatePlacement();
        EXPECT_EQ(tm->GetMatchState(), on ? MS_REPOSITION : MS_FOULFREEKICK) << "card, setting " << on;

        m_game->SetGameState(CGameState::GameStateMenu);
        m_game->Update();
        CGSMatchPlaying::SetSceneLoader(nullptr);
    }
}

TEST_F(MatchPlaying, ConstructionShowsLoadingMenuAndCreatesTheTuningTable) {
    if (VarsManager::m_pVarMngr) {
        delete VarsManager::m_pVarMngr;
        VarsManager::m_pVarMngr = nullptr;
    }
    m_game->SetGameState(CGameState::GameStateMatchPlaying);
    m_game->Update();
    ASSERT_NE(State(), nullptr);
    EXPECT_EQ(CurrentMenu(), CGSMatchPlaying::kMenuLoading);
    EXPECT_NE(State()->m_pLoadingMenu, nullptr);
    EXPECT_NE(VarsManager::m_pVarMngr, nullptr);
    // The loading menu never leaves by itself; its back leads nowhere unless it is entered as help.
    for (int i = 0; i < 20; ++i)
        m_game->Update();
    State()->m_pLoadingMenu->GoBack();
    EXPECT_EQ(CurrentMenu(), CGSMatchPlaying::kMenuLoading);
    isHelp = true;
    State()->m_pLoadingMenu->OnEnter();
    State()->m_pLoadingMenu->GoBack();
    EXPECT_EQ(CurrentMenu(), 0);
    isHelp = false;
}

TEST_F(MatchPlaying, RandomMatchEndsTheStateStepInItsFirstCall) {
    m_game->m_bRandomMatch = true;
    m_game->SetGameState(CGameState::GameStateMatchPlaying);
    m_game->Update();
    ASSERT_NE(State(), nullptr);
    EXPECT_EQ(State()->m_nStateLoadStep, CGSMatchPlaying::kStateSteps);
    EXPECT_EQ(State()->m_loaderStep, 1) << "the state step ended in the first frame; the texture step has its own";
    const NewMatchInfo& info = m_game->GetAIManager()->GetDevice()->GetNewMatchInfo();
    for (int side = 0; side < 2; ++side) {
        EXPECT_GE(info.teamId[side], 0);
        EXPECT_LE(info.teamId[side], 207);
    }
    EXPECT_LE(info.stadium, 15);
    EXPECT_EQ(info.weather, 0);
    EXPECT_GE(State()->m_nWind, 1);
    EXPECT_LE(State()->m_nWind, 4);
    EXPECT_GE(State()->m_nTemperature, 10);
    EXPECT_LE(State()->m_nTemperature, 30);
}

TEST_F(MatchPlaying, SecondTextureStepWithTexturesHeldKeepsThem) {
    ASSERT_GT(StartMatch(), 0);
    static const unsigned short kPixel[4] = {};
    State()->m_textures.Attach(new CM3DTexture2(kPixel, 2, 2, "held.pvr", GL_RGB, GL_UNSIGNED_SHORT_5_6_5, GL_LINEAR,
                                                GL_LINEAR, MIPMAP_NONE));
    const int held = State()->m_textures.GetTextureCount();
    int calls = 1;
    while (!State()->InitiaTexture() && calls < 10)
        ++calls;
    EXPECT_EQ(calls, 3) << "the step's three frames: after the state's, the textures', the playground's";
    EXPECT_EQ(State()->m_textures.GetTextureCount(), held);
}

TEST_F(MatchPlaying, SetUpFromOutsideIsBroughtIntoRange) {
    struct Case {
        int weather, stadium, challenge;
        int wantWeather, wantStadium, wantChallenge, changed;
    } cases[] = {
        {2, 16, 21, 2, 16, 21, 0},
        {3, 0, 255, 0, 0, 255, 1},
        {-1, 17, 22, 0, 0, 255, 3},
        {0, -4, 254, 0, 0, 255, 2},
    };
    for (const Case& c : cases) {
        NewMatchInfo info;
        info.weather = c.weather;
        info.stadium = static_cast<int16_t>(c.stadium);
        info.challenge = static_cast<uint8_t>(c.challenge);
        EXPECT_EQ(CGSMatchPlaying::SanitiseSetUp(info, "test"), c.changed) << c.weather << "/" << c.stadium;
        EXPECT_EQ(info.weather, c.wantWeather);
        EXPECT_EQ(info.stadium, c.wantStadium);
        EXPECT_EQ(info.challenge, c.wantChallenge);
    }
    // A language without a caption sprite of its own uses the English one.
    for (int language : {-1, 7, 15, 16})
        EXPECT_STREQ(CGSMatchPlaying::CaptionCode(language), "EN") << language;
    EXPECT_STREQ(CGSMatchPlaying::CaptionCode(6), "CN");
}

TEST_F(MatchPlaying, ResumeFlagWithoutSnapshotIsClearedAndTheMatchStartsFresh) {
    // The save holds the continue mark but no snapshot (its room reads as zeros): refused, and the
    // mark is cleared so the question is not asked again.
    ASSERT_TRUE(m_game->GetTournament()->WriteMatchContinueFlag(true));
    m_game->m_bResumeMatch = true;
    ASSERT_GT(StartMatch(), 0);
    EXPECT_FALSE(m_game->m_bResumeMatch);
    EXPECT_FALSE(m_game->GetTournament()->ReadMatchContinueFlag());
    EXPECT_EQ(Teams()->GetTeam(0).m_score, 0);
    EXPECT_NE(Teams()->Status().matchState, MS_THROWIN);
}

TEST_F(MatchPlaying, ClosingTheGameKeepsOnlyAFriendlyAndContinuingItRestartsWithAnAwayThrowIn) {
    m_game->m_selectedTeam[0] = 4;
    m_game->m_selectedTeam[1] = 9;
    ASSERT_GT(StartMatch(), 0);
    CTournament* t = m_game->GetTournament();
    ASSERT_NE(t, nullptr);
    CTeamManager* tm = Teams();
    tm->Status().period = 2;
    tm->Status().clock = 63u * 12000u;
    tm->GetTeam(0).m_score = 2;
    tm->GetTeam(1).m_score = 1;
    m_game->GetAIManager()->GetBall()->SetPosition(M3DXVector3(30720, 0, -2560));

    // Closing during anything but a friendly keeps nothing.
    struct Case {
        const char* name;
        int kind;
        bool challenge, savedReplay, league;
    } cases[] = {
        {"training match", 5, false, false, false},
        {"history challenge", 0, true, false, false},
        {"saved replay", 0, false, true, false},
        {"league match", 0, false, false, true},
    };
    for (const Case& c : cases) {
        m_game->m_specialMatchKind = c.kind;
        m_game->m_bHistoryChallenge = c.challenge;
        m_game->m_bWatchingSavedReplay = c.savedReplay;
        if (c.league)
            t->EnterTournament(0);
        m_game->SaveMatch();
        EXPECT_FALSE(t->ReadMatchContinueFlag()) << c.name;
        EXPECT_FALSE(m_game->m_bMatchSaved) << c.name;
        if (c.league)
            t->ExitTournament();
    }
    m_game->m_specialMatchKind = 0;
    m_game->m_bHistoryChallenge = false;
    m_game->m_bWatchingSavedReplay = false;
    m_game->SaveMatch();
    EXPECT_TRUE(m_game->m_bMatchSaved);
    ASSERT_TRUE(t->ReadMatchContinueFlag());
    int32_t brief[5] = {};
    ASSERT_TRUE(t->LoadMatchBrief(brief, sizeof brief));
    EXPECT_EQ(brief[0], 63 * 12000);
    EXPECT_EQ(brief[1], 3);
    EXPECT_EQ(brief[2], 8);
    EXPECT_EQ(brief[3], 2);
    EXPECT_EQ(brief[4], 1);

    // A fresh match in between forgets everything; continuing brings the saved one back.
    m_game->SetGameState(CGameState::GameStateMenu);
    m_game->Update();
    m_game->m_selectedTeam[0] = 1;
    m_game->m_selectedTeam[1] = 2;
    m_game->m_bResumeMatch = true;
    t->WriteMatchContinueFlag(false);
    ASSERT_GT(StartMatch(), 0);
    EXPECT_FALSE(m_game->m_bResumeMatch);
    const TeamShareStatus& st = tm->Status();
    EXPECT_EQ(st.period, 2);
    EXPECT_GE(st.clock, 63u * 12000u);
    EXPECT_LT(st.clock, 63u * 12000u + 12000u) << "the clock goes on from where it was";
    EXPECT_EQ(tm->GetTeam(0).m_score, 2);
    EXPECT_EQ(tm->GetTeam(1).m_score, 1);
    EXPECT_EQ(m_game->GetAIManager()->GetDevice()->GetNewMatchInfo().teamId[0], 3);
    EXPECT_EQ(m_game->GetAIManager()->GetDevice()->GetNewMatchInfo().teamId[1], 8);
    EXPECT_EQ(st.matchState, MS_THROWIN);
    EXPECT_EQ(st.stateTeam, &tm->GetTeam(1));
    EXPECT_EQ(st.argA, 30720);
    EXPECT_EQ(st.argB, 86016);
}

TEST_F(MatchPlaying, ComputerAgainstComputerAtSpeedThreeRunsEightUpdatesAndOneDuringReplay) {
    m_game->GetAIManager()->GetDevice()->GetNewMatchInfo().careerStatus = 2;
    ASSERT_GT(StartMatch(), 0);
    m_game->GetAIManager()->SetCvCUpdateRatio(8);
    int ticks = State()->m_nTicks, counted = State()->m_frameCounter;
    m_game->Update();
    EXPECT_EQ(State()->m_nTicks - ticks, 8);
    EXPECT_EQ(State()->m_frameCounter - counted, 8);
    m_game->GetAIManager()->StartReplay(0);
    counted = State()->m_frameCounter;
    m_game->Update();
    EXPECT_EQ(State()->m_frameCounter - counted, 1);
    m_game->GetAIManager()->EndReplay();
}

// A foul in a match on screen is judged by the fouled player's Foul state, as in the headless runner:
// the referee's decision, then the card scene, the referee's walk back (the profile's coach interaction
// is on, as a new save's), then the restart at the foul point with the offender sent off first.
TEST_F(MatchPlaying, AFoulOnScreenShowsTheCardSendsTheOffenderOffAndRestartsAtTheSpot) {
    CountingScene scene(1);
    CGSMatchPlaying::SetSceneLoader(&scene);
    m_game->GetAIManager()->GetDevice()->GetNewMatchInfo().careerStatus = 2;
    ASSERT_GT(StartMatch(), 0);
    CTeamManager* tm = Teams();
    tm->PlaceStartersForKickOff();
    tm->SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
    CPlayer* offender = tm->GetTeam(0).GetPlayer(5);
    CPlayer* victim = tm->GetTeam(1).GetPlayer(9);
    const M3DXVector3 spot{-20000, 0, 3000};
    victim->SetPosition(&spot);
    const M3DXVector3 beside{-20600, 0, 3000};
    offender->SetPosition(&beside);
    // A foul the fouled player's state reports whatever the contact (a red card for an outfielder).
    _Cmd_Param_Foul foul{};
    foul.pTackler = offender;
    foul.bSlideTackle = 1;
    foul.bForcedFoul = 1;
    std::vector<int> states{tm->GetMatchState()};
    Orders::SetCommand<PC_FOUL>(*victim, foul);
    CAIManager* ai = m_game->GetAIManager();
    for (int frame = 0; frame < 900 && tm->GetMatchState() != MS_FOULFREEKICK; ++frame) {
        if (tm->GetMatchState() != states.back())
            states.push_back(tm->GetMatchState());
        m_game->Update();
        // The booking's replay ends where the screen draws it; here at once, as a viewer's touch does.
        if (ai->IsInReplay())
            ai->EndReplay();
    }
    states.push_back(tm->GetMatchState());
    const std::vector<int> path{MS_PLAY, MS_DECISION, MS_CARD, MS_REPOSITION, MS_FOULFREEKICK};
    EXPECT_EQ(states, path);
    EXPECT_EQ(tm->GetTeam(0).GetTeamRedCount(), 1);
    EXPECT_EQ(tm->GetTeam(0).m_foulCount, 1);
    EXPECT_EQ(offender->GetControl(), CPlayer::kControlOff) << "sent off before the free kick";
    EXPECT_EQ(tm->Status().stateTeam, &tm->GetTeam(1));
    EXPECT_EQ(tm->Status().argA, spot.x);
    EXPECT_EQ(tm->Status().argB, spot.z);
}

TEST_F(MatchPlaying, GatesStopTheFrameBeforeTheTick) {
    ASSERT_GT(StartMatch(), 0);
    const int ticks = State()->m_nTicks;
    VarsManager::m_bVarSettingIsActivated = true;
    m_game->Update();
    VarsManager::m_bVarSettingIsActivated = false;
    EXPECT_EQ(State()->m_nTicks, ticks) << "the tuning editor holds the match";
    State()->m_phase = CGameState::PhasePaused;
    m_game->Update();
    EXPECT_EQ(State()->m_nTicks, ticks) << "a paused match only runs its menu";
    State()->m_phase = CGameState::PhaseRunning;
    m_game->Update();
    EXPECT_EQ(State()->m_nTicks, ticks + 1);
}

TEST_F(MatchPlaying, CornerButtonReleasePausesUnlessPauseIsRefused) {
    ASSERT_GT(StartMatch(), 0);
    Teams()->Status().matchState = MS_PLAY;
    PressAndReleaseCorner();
    EXPECT_EQ(State()->m_phase, CGameState::PhasePaused);
    EXPECT_EQ(CurrentMenu(), CGSMatchPlaying::kMenuPause);
    EXPECT_TRUE(m_game->GetAIManager()->IsPaused());

    // In the walk-out the key is ignored.
    State()->m_phase = CGameState::PhaseRunning;
    m_game->GetAIManager()->SetPaused(0, 0);
    Teams()->Status().matchState = MS_WALKOUT;
    PressAndReleaseCorner();
    EXPECT_EQ(State()->m_phase, CGameState::PhaseRunning);
    // While the start-up random match plays, too.
    Teams()->Status().matchState = MS_PLAY;
    m_game->m_bRandomMatch = true;
    PressAndReleaseCorner();
    EXPECT_EQ(State()->m_phase, CGameState::PhaseRunning);
}

TEST_F(MatchPlaying, PauseMayShowOnlyInPlayPhases) {
    ASSERT_GT(StartMatch(), 0);
    CGSMatchPlaying* s = State();
    struct Case {
        int state, placement, camera, replayView;
        bool allowed;
    } cases[] = {
        {1, 0, 1, 0, true},   {4, 1, 1, 0, true},   {10, 0, 1, 0, false}, {11, 0, 1, 0, false},
        {13, 0, 1, 0, false}, {14, 0, 1, 0, false}, {15, 0, 1, 0, false}, {16, 0, 1, 0, false},
        {17, 0, 1, 0, false}, {18, 0, 1, 0, false}, {19, 0, 1, 0, true},  {1, 0, 10, 0, false},
        {2, 1, 1, 0, false},  {5, 1, 1, 0, false},  {5, 3, 1, 0, true},   {1, 0, 1, 2, false},
    };
    for (const Case& c : cases) {
        Teams()->Status().matchState = c.state;
        Teams()->Status().placementState = c.placement;
        SetCameraMode(c.camera);
        s->m_nReplayViewMode = c.replayView;
        EXPECT_EQ(s->CanPauseBeShown(), c.allowed) << c.state << "/" << c.placement << "/" << c.camera;
    }
    s->BeginPauseCountDown();
    EXPECT_EQ(s->m_nPauseCountDown, 9 * m_game->GetFpsModify());
}

// On the host of a two-device match the pause count-down ends in a pause for the device that asked:
// the host's own shows its pause menu; the other device's pauses the match on its behalf at the
// host's next step (state 7 naming it, where its line-up changes travel) while the host's screen shows
// no pause menu of its own.
TEST_F(MatchPlaying, TheHostsPauseCountDownPausesTheMatchForTheDeviceThatAskedForIt) {
    ASSERT_GT(StartMatch(), 0);
    CGSMatchPlaying* s = State();
    CMultiPlayerManager3 mp;
    mp.m_bParent = 1;
    mp.m_iAID = 0;
    mp.m_pAIManager = m_game->GetAIManager();
    mp.SetPlayerInfo("keeper", 0);
    mp.SetPlayerInfo("striker", 1);
    for (const int requester : {1, 0}) {
        SCOPED_TRACE(requester);
        s->m_phase = CGameState::PhaseRunning;
        m_game->GetAIManager()->SetPaused(0, 0);
        m_game->GetMenuFactory()->m_currentMenu = -1;
        ASSERT_TRUE(mp.EnterMPState(MPM3_PLAYING));
        Teams()->Status().matchState = MS_PLAY;
        s->SetPauseId(requester);
        s->BeginPauseCountDown();
        s->m_nPauseCountDown = 2;
        for (int frame = 0; frame < 4; ++frame)
            m_game->Update();
        EXPECT_EQ(mp.m_eState, MPM3_SUB_MAIN);
        EXPECT_EQ(mp.m_StateMsg.a, 1);
        EXPECT_EQ(mp.m_StateMsg.b, requester);
        EXPECT_TRUE(m_game->GetAIManager()->IsPaused());
        EXPECT_EQ(s->m_phase, requester == 0 ? CGameState::PhasePaused : CGameState::PhaseRunning);
        EXPECT_EQ(CurrentMenu() == CGSMatchPlaying::kMenuPause, requester == 0);
        mp.m_iPendingPause = 0;
        mp.m_iPauseRequester = -1;
    }
}

// A joining device's count-down request is one datagram; lost, the host never starts its count-down.
// At the end of its own count-down (asked for with the back key, after a count-down of the host's
// earlier pause) the device asks for the pause itself, a request sent again every update until the
// host's paused state names it; the end of a count-down the host asked for leaves it to the host.
TEST_F(MatchPlaying, AJoiningDevicesCountDownEndsInARequestTheHostCannotMiss) {
    ASSERT_GT(StartMatch(), 0);
    CGSMatchPlaying* s = State();
    CMultiPlayerManager3 mp;
    mp.m_bParent = 0;
    mp.m_iAID = 1;
    mp.m_pAIManager = m_game->GetAIManager();
    ASSERT_TRUE(mp.EnterMPState(MPM3_PLAYING));
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own);
        s->m_phase = CGameState::PhaseRunning;
        m_game->GetMenuFactory()->m_currentMenu = -1;
        Teams()->Status().matchState = MS_PLAY;
        mp.m_iPendingPause = 0;
        s->CancelPauseCountDown();
        s->SetPauseId(0); // the host's pause before
        if (own) {
            m_game->handleBack();
            ASSERT_TRUE(s->IsPauseCountDownRunning());
            m_game->handleBack(); // a second press while it runs starts nothing new
        } else {
            s->BeginPauseCountDown();
        }
        s->m_nPauseCountDown = 2;
        for (int frame = 0; frame < 4; ++frame)
            m_game->Update();
        EXPECT_EQ(mp.m_iPendingPause, own ? 2 : 0);
        EXPECT_FALSE(m_game->GetAIManager()->IsPaused()) << "only the host pauses the match";
    }
    s->CancelPauseCountDown();
    mp.m_iPendingPause = 0;
}

// Over a paused two-device match the menus answer the device whose pause it is, the host, or any
// device once no pause count-down runs; a joining device paused by the other device's count-down
// waits.
TEST_F(MatchPlaying, ThePausedMatchsMenusAnswerTheDeviceWhosePauseItIs) {
    ASSERT_GT(StartMatch(), 0);
    CGSMatchPlaying* s = State();
    CMultiPlayerManager3 mp;
    mp.m_iAID = 1;
    const struct {
        int parent, countDown, pausedFor;
        bool operates;
    } cases[] = {
        {0, 1, 1, true},  // the joining device's own pause, after its count-down
        {0, 1, 0, false}, // the host's pause, while this device's count-down still runs
        {0, 0, 0, true},  // no count-down
        {1, 1, 0, true},  // the host
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.parent) + " " + std::to_string(c.countDown) + " " + std::to_string(c.pausedFor));
        mp.m_bParent = static_cast<signed char>(c.parent);
        mp.m_iAID = c.parent ? 0 : 1;
        s->m_phase = CGameState::PhasePaused;
        s->m_bPauseCountDown = c.countDown != 0;
        m_game->GetAIManager()->SetPaused(1, c.pausedFor);
        m_game->GetMenuFactory()->m_bInterrupted = true; // cleared by a menu update
        m_game->Update();
        EXPECT_EQ(!m_game->GetMenuFactory()->m_bInterrupted, c.operates);
    }
    m_game->GetAIManager()->SetPaused(0, 0);
}

TEST_F(MatchPlaying, PeriodEndOpensStatisticsOrInAShootOutTheRematch) {
    ASSERT_GT(StartMatch(), 0);
    Teams()->Status().matchState = MS_PERIODOVER;
    Teams()->Status().stepTimer = 2;
    m_game->Update();
    EXPECT_EQ(State()->m_phase, CGameState::PhasePaused);
    EXPECT_EQ(CurrentMenu(), CGSMatchPlaying::kMenuStatistics);

    State()->m_phase = CGameState::PhaseRunning;
    m_game->m_bPenaltyShootOut = true;
    m_game->Update();
    EXPECT_EQ(CurrentMenu(), CGSMatchPlaying::kMenuRematch);
    EXPECT_EQ(m_game->GetPendingGameState(), CGameState::GameStateMenu);
    m_game->m_bPenaltyShootOut = false;
}

// A joining device's statistics screen between periods leads it back into the next period with the
// host's kick-off, whatever order the host's copy of both screens done, its kick-off (or a burst of
// states behind it) and the user's presses come in: play resumes once, in the next period, and the
// match is not left. At full time the same screen ends the match for the rematch menu.
TEST_F(MatchPlaying, AJoiningDevicesStatisticsLeadBackIntoTheNextPeriodOrEndTheMatch) {
    ASSERT_GT(StartMatch(), 0);
    auto* statistics = dynamic_cast<CStatisticsMenu*>(m_game->GetMenuFactory()->GetMenu(CGSMatchPlaying::kMenuStatistics));
    ASSERT_NE(statistics, nullptr);
    statistics->InitMenuFont(); // the menus were made before the game loaded its fonts
    constexpr int kNever = 1000;
    const struct {
        const char* name;
        int period;       // the period that ended
        int bothDoneAt;   // the frame from which the host's result says both screens are done
        int kickOffAt;    // the frame the host's kick-off arrives in (kNever: none, the match ends)
        bool playBehind;  // open play's state arrives in the same frame, after the kick-off
        int pressesFrom;  // the first frame the user presses on the screen
    } cases[] = {
        {"both done, the kick-off two frames later", 1, 12, 14, false, 6},
        {"both done and the kick-off in one frame", 1, 12, 12, false, 6},
        {"the kick-off without the host's copy", 1, kNever, 14, false, 6},
        {"the kick-off and open play in one frame", 1, 12, 14, true, 6},
        {"the user presses after the kick-off", 1, 12, 14, false, 20},
        {"full time", 2, 12, kNever, false, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        if (m_game->GetPendingGameState() != CGameState::GameStateNone) {
            m_game->Update(); // a case before left the match: a new one
            ASSERT_GT(StartMatch(), 0);
        }
        CGSMatchPlaying* s = State();
        ASSERT_NE(s, nullptr);
        CTeamManager& tm = *Teams();
        CMultiPlayerManager3 mp;
        mp.m_bParent = 0;
        mp.m_iAID = 1;
        mp.m_pAIManager = m_game->GetAIManager();
        s->m_phase = CGameState::PhaseRunning;
        tm.Status().period = c.period;
        tm.Status().matchState = MS_PLAY;
        ASSERT_TRUE(mp.EnterMPState(MPM3_RESULT));
        ASSERT_EQ(tm.GetMatchState(), MS_PERIODOVER);
        int opened = 0, presses = 0;
        bool paused = false;
        for (int frame = 0; frame < 40 && m_game->GetPendingGameState() == CGameState::GameStateNone; ++frame) {
            // The host's result every frame; between periods its last copy is the one saying both
            // screens are done, as it goes on to its kick-off in that frame.
            if (mp.IsCurrentMPState(MPM3_RESULT) && (frame <= c.bothDoneAt || c.kickOffAt == kNever)) {
                ResultWire::SHost result;
                result.ready = 1;
                result.period = static_cast<int8_t>(c.period);
                result.seen[0] = 1;
                result.seen[1] = frame >= c.bothDoneAt ? 1 : 0;
                uint8_t bytes[ResultWire::kHostSize];
                mp.HandleReceivedData(0, bytes, ResultWire::WriteHost(bytes, result));
            }
            if (frame == c.kickOffAt) {
                uint8_t bytes[MPMessage::kStateChangeSize];
                MPMessage::WriteStateChange(bytes, {MPM3_MATCH_KICK_OFF, 1, 0, 0});
                mp.HandleReceivedData(0, bytes, MPMessage::kStateChangeSize);
                if (c.playBehind) {
                    MPMessage::WriteStateChange(bytes, {MPM3_PLAYING, 0, 0, 0});
                    mp.HandleReceivedData(0, bytes, MPMessage::kStateChangeSize);
                }
            }
            m_game->Update();
            const bool nowPaused = s->m_phase == CGameState::PhasePaused && CurrentMenu() == CGSMatchPlaying::kMenuStatistics;
            opened += nowPaused && !paused ? 1 : 0;
            paused = nowPaused;
            if (!paused)
                continue;
            // The screen as the game draws it over the paused match; a user who sees figures presses on.
            m_game->GetMenuFactory()->PaintMenu();
            if (frame >= c.pressesFrom && s->m_phase == CGameState::PhasePaused && !statistics->m_bWaiting &&
                !statistics->AwaitsHostsResult() && CurrentMenu() == CGSMatchPlaying::kMenuStatistics) {
                statistics->GoNext();
                ++presses;
            }
            paused = s->m_phase == CGameState::PhasePaused && CurrentMenu() == CGSMatchPlaying::kMenuStatistics;
        }
        EXPECT_EQ(opened, 1) << "the screen shows once";
        if (c.kickOffAt == kNever) {
            EXPECT_EQ(CurrentMenu(), CGSMatchPlaying::kMenuRematch);
            EXPECT_EQ(m_game->GetPendingGameState(), CGameState::GameStateMenu);
            EXPECT_EQ(presses, 2);
            continue;
        }
        EXPECT_EQ(m_game->GetPendingGameState(), CGameState::GameStateNone) << "the match goes on";
        EXPECT_EQ(s->m_phase, CGameState::PhaseRunning);
        EXPECT_EQ(tm.GetPeriod(), 2);
        EXPECT_NE(tm.GetMatchState(), MS_PERIODOVER);
    }
    m_game->SetGameState(CGameState::GameStateMenu);
    m_game->Update();
}

TEST_F(MatchPlaying, HighlightsWithoutStoredReplayGoToThePeriodEnd) {
    ASSERT_GT(StartMatch(), 0);
    Teams()->Status().matchState = MS_HIGHLIGHTS;
    m_game->Update();
    EXPECT_EQ(Teams()->GetMatchState(), MS_PERIODOVER);
}

// A corner seen from behind its spot (mode 4) leaves the stands' front rows at the lens undrawn.
TEST_F(MatchPlaying, CameraNearPlaneByMatchStateAndMode) {
    ASSERT_GT(StartMatch(), 0);
    struct Case {
        int state, mode, nearPlane;
    } cases[] = {{1, 1, 655}, {19, 1, 196}, {1, 24, 196}, {1, 34, 196}, {4, 10, 655}, {6, 4, 19200}, {7, 4, 655}, {6, 1, 655}};
    for (const Case& c : cases) {
        Teams()->Status().matchState = c.state;
        SetCameraMode(c.mode);
        State()->UpdateCamera();
        EXPECT_EQ(m_game->GetGLCamera()->GetNearPlane(), c.nearPlane) << c.state << "/" << c.mode;
        EXPECT_EQ(m_game->GetGLCamera()->GetFarPlane(), 1310720);
    }
}

// The match asks for its scripted shots through its camera service; in the game that service is the
// game's camera, so each shot reaches the camera on screen (the walk-out's, half and full time's and the
// goal celebration's), and the play style the team AI reads is the camera's own.
TEST_F(MatchPlaying, TheMatchsScriptedShotsAndPlayStyleReachTheGamesCamera) {
    std::srand(1);
    IMatchCamera* service = m_game->GetAIManager()->Services().camera;
    CZQCamera* camera = m_game->GetZQCamera();
    ASSERT_NE(service, nullptr);
    ASSERT_NE(camera, nullptr);
    ASSERT_NE(static_cast<IMatchCamera*>(camera), service) << "the service is the game's adapter, not the camera";
    struct Case {
        const char* shot;
        void (*ask)(IMatchCamera&);
        int mode;
    } cases[] = {
        {"walk-out step 36", [](IMatchCamera& c) { c.SetEntranceMode(36); }, 2},
        {"walk-out opening shot", [](IMatchCamera& c) { c.SetEntranceMode(0); }, 2},
        {"half time", [](IMatchCamera& c) { c.SetHalfMatchMode(0); }, 8},
        {"full time", [](IMatchCamera& c) { c.SetEndMatchMode(0); }, 9},
        {"celebration", [](IMatchCamera& c) { c.SetCeleberateMode(0); }, 10},
    };
    for (const Case& c : cases) {
        camera->ResetStatus();
        camera->ResetCameraModeStack(1);
        c.ask(*service);
        EXPECT_EQ(camera->GetCameraMode(), c.mode) << c.shot;
    }
    camera->ResetStatus();
    camera->ResetCameraModeStack(1);
    service->SetEntranceMode(17);
    EXPECT_EQ(camera->GetEntranceStep(), 17);
    camera->ResetStatus();
    camera->ResetCameraModeStack(1);
    // A fresh camera holds style 10 until a match sets one: a service answering for no camera says 0.
    ASSERT_NE(camera->GetCameraPlayMode(), 0);
    EXPECT_EQ(service->GetCameraPlayMode(), camera->GetCameraPlayMode());
}

// The match's music requests and stops reach the game's sound manager, not only its effects.
TEST_F(MatchPlaying, TheMatchsMusicRequestsAndStopsReachTheGamesSoundManager) {
    IMatchSound* service = m_game->GetAIManager()->Services().sound;
    CSoundManager* sound = m_game->GetSoundManager();
    ASSERT_NE(service, nullptr);
    ASSERT_NE(sound, nullptr);
    std::vector<int> tracks;
    CSoundManager::SetRequestTrace(
        [](void* ctx, bool music, int id) {
            if (music)
                static_cast<std::vector<int>*>(ctx)->push_back(id);
        },
        &tracks);
    service->PlayBGM(3, true);
    EXPECT_EQ(sound->m_currentMusic, 3);
    service->StopBGM();
    EXPECT_EQ(sound->m_currentMusic, -1);
    service->PlayBGM(-1, true); // no track: nothing asked of the manager
    service->PlayBGM(5, false);
    EXPECT_EQ(sound->m_currentMusic, 5);
    service->StopAll();
    EXPECT_EQ(sound->m_currentMusic, -1);
    CSoundManager::SetRequestTrace(nullptr, nullptr);
    EXPECT_EQ(tracks, (std::vector<int>{3, 5}));
}

TEST_F(MatchPlaying, InterruptionReloadTakesFifteenFramesAndEndsPaused) {
    CountingScene scene(1);
    CGSMatchPlaying::SetSceneLoader(&scene);
    ASSERT_GT(StartMatch(), 0);
    for (int reload = 0; reload < 2; ++reload) {
        Teams()->Status().matchState = MS_PLAY;
        State()->m_phase = CGameState::PhaseRunning;
        m_game->GetAIManager()->SetPaused(0, 0);
        const int ticks = State()->m_nTicks;
        g_from_and_interrupt = true;
        int frames = 0;
        while (g_from_and_interrupt && frames < 40) {
            m_game->Update();
            ++frames;
        }
        EXPECT_EQ(frames, reload == 0 ? 15 : 14) << "from -5 at start, from -4 after a finished reload";
        EXPECT_EQ(State()->m_nTicks, ticks) << "no tick during the reload";
        EXPECT_EQ(State()->m_phase, CGameState::PhasePaused);
        EXPECT_EQ(CurrentMenu(), CGSMatchPlaying::kMenuPause);
        EXPECT_EQ(intSteps, CGSMatchPlaying::kReloadFirst + 1);
        EXPECT_NE(State()->m_pArrowSprite, nullptr);
    }
    EXPECT_GE(scene.m_releases, 2);
}

// The comeback mark belongs to the match: the reload after an interruption keeps it (the match goes
// on), a new match starts without it.
TEST_F(MatchPlaying, TheComebackMarkOutlivesAnInterruptionButNotItsMatch) {
    constexpr int kComeback = 45;
    CountingScene scene(1);
    CGSMatchPlaying::SetSceneLoader(&scene);
    CMyAchievement* achievements = m_game->GetMyAchievement();
    ASSERT_NE(achievements, nullptr);
    const auto wonComeback = [&] {
        return achievements->GetAchievement(kComeback, false) || achievements->GetAchievement(kComeback, true);
    };
    for (const bool interrupted : {true, false}) {
        SCOPED_TRACE(interrupted ? "interrupted" : "a new match");
        ASSERT_GT(StartMatch(), 0);
        *achievements = CMyAchievement();
        achievements->SetMatch(nullptr);
        achievements->SetComeback();
        if (interrupted) {
            g_from_and_interrupt = true;
            for (int frame = 0; frame < 40 && g_from_and_interrupt; ++frame)
                m_game->Update();
            ASSERT_FALSE(g_from_and_interrupt);
        } else {
            m_game->SetGameState(CGameState::GameStateMenu);
            m_game->Update();
            ASSERT_GT(StartMatch(), 0);
        }
        achievements->EndMatch(2, 1);
        EXPECT_EQ(wonComeback(), interrupted);
        m_game->SetGameState(CGameState::GameStateMenu);
        m_game->Update();
    }
}

// The captions' sprite outlives a match: the next match of the same language reads nothing, another
// language and the reload after an interruption read it again.
TEST_F(MatchPlaying, TheCaptionsAreKeptFromOneMatchToTheNextOfTheSameLanguage) {
    struct Case {
        const char* what;
        int language;
        bool interrupt;
        bool loaded;
        const char* name;
    } cases[] = {{"first match", 0, false, true, "feizi_EN"},
                 {"same language", 0, false, false, "feizi_EN"},
                 {"another language", 2, false, true, "feizi_FR"},
                 {"reload after an interruption", 2, true, true, "feizi_FR"}};
    for (const Case& c : cases) {
        m_game->m_languageIndex = c.language;
        if (c.interrupt) {
            g_from_and_interrupt = true;
            for (int frame = 0; frame < 40 && g_from_and_interrupt; ++frame)
                m_game->Update();
        } else {
            m_game->SetGameState(CGameState::GameStateMenu);
            m_game->Update();
            ASSERT_GT(StartMatch(), 0) << c.what;
        }
        ASSERT_NE(State(), nullptr) << c.what;
        EXPECT_EQ(State()->m_bCaptionsLoaded, c.loaded) << c.what;
        ASSERT_NE(State()->m_pCaptionSprite, nullptr) << c.what;
        EXPECT_EQ(State()->m_pCaptionSprite, m_game->MatchCaptions().get()) << c.what;
        EXPECT_STREQ(State()->m_pCaptionSprite->Name(), c.name) << c.what;
    }
}

// The captions' picture (1024 x 1056, the captions of six languages) is read in one loading frame, its
// pixels prepared in the next, its texture's storage made in the one after and its rows sent in bands
// in the frames after that, after the layout's
// own frame; a load makes it once, from the file of the pictures the match draws (the bands add up to
// the picture a whole load uploads), whatever the language of the layout, also when a reload after an
// interruption comes while it is half loaded.
class MatchPlayingUploads : public MatchPlaying {
protected:
    OpenGLES::OpenGLESContext* MakeContext() override { return m_uploads = new UploadHashContext(); }
    // The hashes of the captions-sized pictures uploaded since the last call (0: storage made without
    // pixels; a picture sent in bands counts with its last band).
    std::vector<uint64_t> CaptionPictures() {
        std::vector<uint64_t> hashes;
        for (const auto& u : m_uploads->uploads)
            if (u.level == 0 && u.width == 1024 && u.height == 1056)
                hashes.push_back(u.hash);
        m_uploads->uploads.clear();
        return hashes;
    }
    UploadHashContext* m_uploads = nullptr;
};

TEST_F(MatchPlayingUploads, TheCaptionsPictureIsReadThenMadeInBandsInFramesOfTheirOwn) {
    CaptionPictures();
    {
        const ASprite whole("feizi_EN", 1.0f, 1, false);
        ASSERT_NE(whole.GetImage(), nullptr);
    }
    const std::vector<uint64_t> english = CaptionPictures();
    ASSERT_EQ(english.size(), 1u);
    struct Case {
        const char* what;
        int language;
        bool interrupt; // a reload after an interruption while the picture is read but not yet made
        const char* name;
    } cases[] = {{"English", 0, false, "feizi_EN"}, {"French", 2, false, "feizi_FR"}, {"half loaded", 4, true, "feizi_IT"}};
    for (const Case& c : cases) {
        m_game->SetGameState(CGameState::GameStateMenu);
        m_game->Update();
        m_game->m_languageIndex = c.language;
        m_game->MatchCaptions().reset();
        m_game->SetGameState(CGameState::GameStateMatchPlaying);
        int layoutFrame = -1, readFrame = -1, storageFrame = -1, madeFrame = -1;
        std::vector<uint64_t> made;
        for (int frame = 1; frame <= 500; ++frame) {
            m_game->Update();
            CGSMatchPlaying* state = State();
            if (!state)
                continue;
            const bool busy = state->m_captionImage.Busy();
            if (busy && layoutFrame < 0)
                layoutFrame = frame;
            if (busy && readFrame < 0 && frame > layoutFrame && state->m_nOthersLoadStep == 4) {
                readFrame = frame;
                if (c.interrupt)
                    g_from_and_interrupt = true;
            }
            for (uint64_t hash : CaptionPictures()) {
                if (hash == 0) {
                    if (storageFrame < 0)
                        storageFrame = frame;
                    continue;
                }
                if (madeFrame < 0)
                    madeFrame = frame;
                made.push_back(hash);
            }
            if (state->m_phase != CGameState::PhaseLoading && !g_from_and_interrupt)
                break;
        }
        CGSMatchPlaying* state = State();
        ASSERT_NE(state, nullptr) << c.what;
        EXPECT_EQ(state->m_phase, CGameState::PhaseRunning) << c.what;
        EXPECT_FALSE(g_from_and_interrupt) << c.what;
        EXPECT_EQ(readFrame, layoutFrame + 1) << c.what << ": the layout's frame, then the reading's";
        if (!c.interrupt) {
            EXPECT_EQ(storageFrame, readFrame + 2) << c.what << ": then the pixels', then the texture's storage";
            EXPECT_EQ(madeFrame, storageFrame + CGSMatchPlaying::kCaptionBands)
                << c.what << ": then its bands, one a frame, the picture whole with the last";
            EXPECT_EQ(made, english) << c.what << ": one picture, the one of the captions' file";
        } else {
            ASSERT_FALSE(made.empty()) << c.what;
            for (uint64_t hash : made)
                EXPECT_EQ(hash, english[0]) << c.what;
        }
        ASSERT_NE(state->m_pCaptionSprite, nullptr) << c.what;
        EXPECT_EQ(state->m_pCaptionSprite, m_game->MatchCaptions().get()) << c.what;
        EXPECT_STREQ(state->m_pCaptionSprite->Name(), c.name) << c.what;
        ASSERT_NE(state->m_pCaptionSprite->GetImage(), nullptr) << c.what;
        EXPECT_EQ(state->m_pCaptionSprite->GetImage()->GetWidth(), 1024) << c.what;
        EXPECT_FALSE(state->m_captionImage.Busy()) << c.what;
    }
}

TEST_F(MatchPlaying, LostGraphicsContextStartsTheReload) {
    ASSERT_GT(StartMatch(), 0);
    Teams()->Status().matchState = MS_PLAY;
    AppPlaybook::instance().onContextLost();
    EXPECT_TRUE(g_from_and_interrupt);
    for (int i = 0; i < 15 && g_from_and_interrupt; ++i)
        m_game->Update();
    EXPECT_FALSE(g_from_and_interrupt);
    EXPECT_EQ(State()->m_phase, CGameState::PhasePaused);
}

TEST_F(MatchPlaying, InterruptionDuringTheWalkOutDoesNotPause) {
    ASSERT_GT(StartMatch(), 0);
    Teams()->Status().matchState = MS_WALKOUT;
    State()->m_phase = CGameState::PhaseRunning;
    g_from_and_interrupt = true;
    for (int i = 0; i < 15; ++i)
        m_game->Update();
    EXPECT_FALSE(g_from_and_interrupt);
    EXPECT_EQ(State()->m_phase, CGameState::PhaseRunning);
}

TEST_F(MatchPlaying, ChallengeStartMinuteSetsPeriodClockAndKickOff) {
    ASSERT_GT(StartMatch(), 0);
    struct Case {
        int minute, period, kickOffTeam;
    } cases[] = {{0, 1, 0}, {44, 1, 1}, {89, 2, 1}, {90, 3, 0}, {104, 3, 1}, {119, 4, 1}, {120, 5, 1}};
    for (const Case& c : cases) {
        Teams()->Status().matchState = MS_PLAY;
        State()->ApplyChallengeStart(c.minute, false, 1);
        EXPECT_EQ(Teams()->GetPeriod(), c.period) << c.minute;
        EXPECT_EQ(Teams()->Status().clock, static_cast<uint32_t>(c.minute * 12000)) << c.minute;
        if (Teams()->GetMatchState() == MS_KICKOFF) {
            EXPECT_EQ(Teams()->Status().stateTeam, &Teams()->GetTeam(c.kickOffTeam)) << c.minute;
        }
    }
    for (int i = 0; i < 200; ++i) {
        int wind = 0, temperature = 0;
        CGSMatchPlaying::DrawWindTemperature(2, wind, temperature);
        ASSERT_TRUE(wind >= 1 && wind <= 4) << wind;
        ASSERT_TRUE(temperature >= -10 && temperature <= 0) << temperature;
    }
}

TEST_F(MatchPlaying, GameResumeOfARunningMatchShowsThePause) {
    ASSERT_GT(StartMatch(), 0);
    Teams()->Status().matchState = MS_PLAY;
    m_game->Resume();
    EXPECT_EQ(State()->m_phase, CGameState::PhasePaused);
    EXPECT_EQ(CurrentMenu(), CGSMatchPlaying::kMenuPause);
    EXPECT_TRUE(State()->IsShowingPause());
}

TEST_F(MatchPlaying, LostChallengeShowsItsResultOverThePausedMatch) {
    ASSERT_GT(StartMatch(), 0);
    m_game->GetAIManager()->Services().core->ShowHistoryChallengeInfo();
    EXPECT_EQ(State()->m_phase, CGameState::PhasePaused);
    EXPECT_EQ(CurrentMenu(), CGSMatchPlaying::kMenuConfirm);
    EXPECT_EQ(m_game->GetMenuFactory()->m_nMode, CGSMatchPlaying::kConfirmChallengeResult);
    EXPECT_TRUE(m_game->GetAIManager()->IsPaused());
}

TEST(MatchPlayingRules, StadiumTextureLetters) {
    struct Case {
        int stadium, weather, dayNight;
        std::vector<std::string> names;
    } cases[] = {
        {4, 0, 0, {"pvr\\Stadium_04A.pvr", "pvr\\Stadium_04B.pvr", "pvr\\Stadium_04c.pvr", "pvr\\Stadium_04F.pvr"}},
        {14, 0, 0,
         {"pvr\\Stadium_14A.pvr", "pvr\\Stadium_14K.pvr", "pvr\\Stadium_14C_noe.pvr", "pvr\\Stadium_14F.pvr"}},
        {16, 0, 0, {"pvr\\Stadium_16A.pvr", "pvr\\Stadium_16D.pvr"}},
        {0, 0, 0,
         {"pvr\\Stadium_00A.pvr", "pvr\\Stadium_00B.pvr", "pvr\\Stadium_00C_noe.pvr", "pvr\\Stadium_00F.pvr",
          "pvr\\Stadium_00K.pvr"}},
        {8, 0, 1, {"pvr\\stadium_08A_night.pvr", "pvr\\stadium_08B_night.pvr"}},
        {12, 2, 0, {"pvr\\stadium_12A_Dark.pvr", "pvr\\stadium_12B_Dark.pvr"}},
        {12, 0, 0, {"pvr\\stadium_12A.pvr", "pvr\\stadium_12B.pvr"}},
    };
    for (const Case& c : cases) {
        char names[CGSMatchPlaying::kStadiumTextureMax][40];
        const int n = CGSMatchPlaying::StadiumTextureNames(c.stadium, c.weather, c.dayNight, names);
        ASSERT_EQ(n, static_cast<int>(c.names.size())) << c.stadium;
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(names[i], c.names[i]) << c.stadium;
    }
}

TEST(MatchPlayingRules, RimLightSlotAndAttackDefenceSteps) {
    for (int id : {-1, 6, 99})
        EXPECT_EQ(CGSMatchPlaying::RimLightSlot(id), -1) << id;
    for (int id = 0; id <= 5; ++id)
        EXPECT_EQ(CGSMatchPlaying::RimLightSlot(id), id);
    struct Step {
        int from, left, right;
    } steps[] = {{7, 4, 4}, {5, 4, 4}, {4, 3, 4}, {3, 2, 4}, {2, 1, 3}, {0, 0, 1}, {-2, 0, 0}};
    for (const Step& s : steps) {
        EXPECT_EQ(CGSMatchPlaying::OnItemMoveLeft(s.from), s.left) << s.from;
        EXPECT_EQ(CGSMatchPlaying::OnItemMoveRight(s.from), s.right) << s.from;
    }
}

TEST(MatchPlayingRules, ExtraTimeOnlyWithStoppageAtThePeriodsEnd) {
    struct Case {
        int period;
        uint32_t clock;
        int stoppage;
        bool challenge5, extra;
    } cases[] = {
        {1, 45 * 12000, 0, false, false},     {1, 45 * 12000, 1, false, true},  {1, 45 * 12000 - 1, 1, false, false},
        {2, 90 * 12000, 1, false, true},      {3, 105 * 12000, 5, false, true}, {4, 119 * 12000, 5, false, false},
        {2, 90 * 12000, 0, true, true},       {1, 45 * 12000, 0, true, false},  {5, 0, 1, false, true},
    };
    for (const Case& c : cases) {
        TeamShareStatus status;
        status.period = c.period;
        status.clock = c.clock;
        status.stoppageBase = c.stoppage;
        EXPECT_EQ(CGSMatchPlaying::IsExtraTime(status, c.challenge5), c.extra) << c.period << "/" << c.clock;
    }
}

namespace {

// The main pointer at a landscape point (480 x 320), down or lifted, as the touch events leave it.
void Finger(int lx, int ly, bool down) {
    if (g_screenAngle == 270) {
        g_mouseX = ly;
        g_mouseY = 480 - lx;
    } else {
        g_mouseY = lx;
        g_mouseX = 320 - ly;
    }
    g_bMousePressed = down;
}

// A tap at a landscape point: pressed for one frame, lifted the next.
void TapFor(CGame* game, int lx, int ly) {
    Finger(lx, ly, true);
    game->Update();
    Finger(lx, ly, false);
    game->Update();
}

} // namespace

TEST_F(MatchPlaying, PauseItemReplayPlaysPausesScrubsRestartsAndExitsToTheLiveScene) {
    ASSERT_GT(StartMatch(), 0);
    Teams()->Status().matchState = MS_PLAY;
    Teams()->Status().placementState = 0;
    SetCameraMode(1);
    auto* scene = dynamic_cast<CAnimationManager*>(m_game->GetAIManager()->Services().scene);
    ASSERT_NE(scene, nullptr);
    for (int i = 0; i < 40; ++i)
        m_game->Update();
    const int count = scene->Ring().Count();
    ASSERT_GE(count, 30) << "one ring frame a frame at 30 frames a second";
    EXPECT_EQ(State()->GetHighlightCount(), count);
    CPlayer* p = m_game->GetAIManager()->GetPlayer(0, 9);
    const M3DXVector3 livePos = p->m_vRenderPos;
    const int liveAction = p->m_nAction;
    const M3DXVector3 liveBall = m_game->GetAIManager()->GetBall()->GetPosition();
    const int ticks = State()->m_nTicks;

    State()->StartHighlightReplay();
    ASSERT_TRUE(m_game->GetAIManager()->IsInReplay());
    EXPECT_EQ(State()->m_nReplayViewMode, ReplayBar::kWaiting);
    EXPECT_EQ(m_game->GetZQCamera()->GetCameraMode(), 11);
    auto tap = [&](int x, int y) { TapFor(m_game.get(), x, y); };
    Finger(0, 0, false);
    m_game->Update();
    EXPECT_EQ(scene->Ring().PlayCursor(), 0) << "waiting for play";
    tap(46, 274);
    EXPECT_EQ(State()->m_nReplayViewMode, ReplayBar::kPlaying);
    const int before = scene->Ring().PlayCursor();
    for (int i = 0; i < 5; ++i)
        m_game->Update();
    EXPECT_EQ(scene->Ring().PlayCursor(), before + 5);
    tap(46, 274);
    EXPECT_EQ(State()->m_nReplayViewMode, ReplayBar::kPaused);
    const int paused = scene->Ring().PlayCursor();
    m_game->Update();
    EXPECT_EQ(scene->Ring().PlayCursor(), paused);
    EXPECT_EQ(State()->m_nTicks, ticks) << "the match does not tick during the replay";

    // Scrubbing while playing: the handle follows the finger, the frame's own advance taken back.
    tap(46, 274);
    const int handle = ReplayBar::HandleX(scene->Ring().PlayCursor(), count);
    Finger(handle + 5, 290, true);
    m_game->Update();
    Finger(269 + 105, 290, true);
    m_game->Update();
    EXPECT_EQ(scene->Ring().PlayCursor(), ReplayBar::ScrubTarget(269 + 105, 0, count));
    Finger(269 + 105, 290, false);
    m_game->Update();

    // At the end it pauses; play then restarts from the first frame.
    for (int i = 0; i < count + 5 && State()->m_nReplayViewMode == ReplayBar::kPlaying; ++i)
        m_game->Update();
    EXPECT_EQ(State()->m_nReplayViewMode, ReplayBar::kPaused);
    EXPECT_EQ(scene->Ring().PlayCursor(), count - 1);
    tap(46, 274);
    EXPECT_EQ(State()->m_nReplayViewMode, ReplayBar::kPlaying);
    EXPECT_LE(scene->Ring().PlayCursor(), 1);

    // Exit: the live scene exactly as it was parked, the play camera back.
    tap(218, 288);
    EXPECT_FALSE(m_game->GetAIManager()->IsInReplay());
    EXPECT_EQ(State()->m_nReplayViewMode, ReplayBar::kHidden);
    EXPECT_NE(m_game->GetZQCamera()->GetCameraMode(), 11);
    EXPECT_EQ(p->m_vRenderPos, livePos);
    EXPECT_EQ(p->m_nAction, liveAction);
    EXPECT_EQ(m_game->GetAIManager()->GetBall()->GetPosition(), liveBall);
    m_game->Update();
    EXPECT_EQ(State()->m_nTicks, ticks + 1) << "play goes on";
}

TEST_F(MatchPlaying, HighlightShowAppliesFirstFrameLineUpsCyclesAndExitsToThePeriodEnd) {
    ASSERT_GT(StartMatch(), 0);
    Teams()->Status().matchState = MS_PLAY;
    SetCameraMode(1);
    auto* scene = dynamic_cast<CAnimationManager*>(m_game->GetAIManager()->Services().scene);
    ASSERT_NE(scene, nullptr);
    // No highlight: the scene says so and rebuilds nothing of the current index.
    EXPECT_EQ(scene->SwitchToNextReplay(true), 0);
    EXPECT_EQ(scene->Highlights().Current(), -1);
    for (int i = 0; i < 20; ++i)
        m_game->Update();
    CTeam& team = Teams()->GetTeam(0);
    const int member = team.GetSlotMember(5);
    scene->SaveReplayInfo(2); // a goal highlight of the play so far
    // A substitution after it: slot 5 now shows another member.
    const int other = member == 20 ? 21 : 20;
    team.LoadOnePlayerData(5, other);
    // More than a ring's length later: the next highlight's oldest frame shows the new member.
    scene->Ring().Clear();
    for (int i = 0; i < 20; ++i)
        m_game->Update();
    scene->SaveReplayInfo(1); // another highlight
    EXPECT_EQ(scene->Highlights().Kept(), 1);
    EXPECT_EQ(scene->Highlights().Count(), 2);

    CM3DTexture2* kit4 = scene->KitTexture(0, 4);
    Teams()->Status().matchState = MS_HIGHLIGHTS;
    const uint32_t clock = Teams()->Status().clock = 12345;
    m_game->Update();
    ASSERT_TRUE(State()->m_bHighlightsShown);
    ASSERT_TRUE(m_game->GetAIManager()->IsInReplay());
    EXPECT_EQ(scene->Highlights().Current(), 0);
    EXPECT_EQ(team.GetSlotMember(5), member) << "the goal highlight starts with its first frame's line-up";
    EXPECT_EQ(scene->KitTexture(0, 4), kit4) << "an unchanged place keeps its kit";
    EXPECT_FALSE(State()->m_bHighlightsAllowed);

    // Next: the second highlight, then the first again.
    auto tap = [&](int x, int y) { TapFor(m_game.get(), x, y); };
    Finger(0, 0, false);
    m_game->Update();
    tap(370, 280);
    EXPECT_EQ(scene->Highlights().Current(), 1);
    EXPECT_EQ(team.GetSlotMember(5), other);
    tap(370, 280);
    EXPECT_EQ(scene->Highlights().Current(), 0);

    // Exit: the live match back, the clock as the show found it, the period's end.
    tap(440, 280);
    EXPECT_FALSE(State()->m_bHighlightsShown);
    EXPECT_FALSE(m_game->GetAIManager()->IsInReplay());
    EXPECT_TRUE(State()->m_bHighlightsAllowed);
    EXPECT_EQ(Teams()->GetMatchState(), MS_PERIODOVER);
    EXPECT_EQ(Teams()->Status().clock, clock);
    EXPECT_EQ(team.GetSlotMember(5), other) << "the live line-up";
    EXPECT_EQ(scene->Highlights().Current(), -1);
}

// With nobody at the controls (the computer plays both sides) the show plays each highlight once and
// then ends as Exit ends it; with a person at them it goes back to the first highlight.
TEST_F(MatchPlaying, AComputerMatchsHighlightShowEndsByItselfAfterItsLastHighlight) {
    CAnimationManager* scene = StartMatchWithTwoHighlights();
    ASSERT_NE(scene, nullptr);
    Finger(0, 0, false);
    NewMatchInfo& info = m_game->GetAIManager()->GetDevice()->GetNewMatchInfo();
    for (const int careerStatus : {0, 2}) {
        info.careerStatus = careerStatus;
        Teams()->Status().matchState = MS_HIGHLIGHTS;
        const uint32_t clock = Teams()->Status().clock = 23456;
        m_game->Update();
        ASSERT_TRUE(State()->m_bHighlightsShown) << careerStatus;
        int seen = 1 << scene->Highlights().Current(), frames = 0;
        // Both highlights are a little over 20 frames long: 200 frames play each more than once.
        for (; frames < 200 && State()->m_bHighlightsShown; ++frames) {
            m_game->Update();
            if (scene->Highlights().Current() >= 0)
                seen |= 1 << scene->Highlights().Current();
        }
        EXPECT_EQ(seen, 3) << "both highlights shown, careerStatus " << careerStatus;
        if (careerStatus == 2) {
            EXPECT_LT(frames, 200) << "the show ended by itself";
            EXPECT_FALSE(m_game->GetAIManager()->IsInReplay());
            EXPECT_EQ(Teams()->GetMatchState(), MS_PERIODOVER);
            EXPECT_EQ(Teams()->Status().clock, clock);
            EXPECT_EQ(scene->Highlights().Current(), -1);
        } else {
            EXPECT_EQ(frames, 200) << "the show waits for Exit";
            EXPECT_EQ(Teams()->GetMatchState(), MS_HIGHLIGHTS);
            TapFor(m_game.get(), 440, 280);
            EXPECT_FALSE(State()->m_bHighlightsShown);
            EXPECT_EQ(Teams()->GetMatchState(), MS_PERIODOVER);
        }
    }
}

// The show is left with the keys and the gamepad as the desktop's input reaches it (the back presses, then
// the held controls of the pass): the focus lights Next from the start, the arrows move it, a confirm
// presses the focused button and back leaves. A key held into the show or through it presses once; back
// pressed three times in one frame leaves once; the pad pulled out during the show pauses nothing; and the
// press that left it reaches nothing after it: the period's end follows with its statistics page.
TEST_F(MatchPlaying, TheHighlightShowAnswersTheKeysAndTheGamepadOnePressAStep) {
    CAnimationManager* scene = StartMatchWithTwoHighlights();
    ASSERT_NE(scene, nullptr);
    Finger(0, 0, false);
    CDesktopControls desk;
    // One pass of the desktop's input, as the shell makes it: the back presses, then the held controls.
    auto pass = [&](unsigned held, int backs = 0) {
        for (int i = 0; i < backs; ++i)
            m_game->handleBack();
        desk.Apply(m_game.get(), held);
        m_game->Update();
    };
    auto shown = [&] { return scene->Highlights().Current(); };
    // Return held from before the show: it presses nothing when the show comes.
    pass(kControlSkip);
    Teams()->Status().matchState = MS_HIGHLIGHTS;
    pass(kControlSkip);
    ASSERT_TRUE(State()->m_bHighlightsShown);
    ASSERT_TRUE(State()->HighlightShowShows());
    EXPECT_EQ(State()->m_nHighlightFocus, HighlightReel::kNext) << "Next lit from the start";
    for (int i = 0; i < 5; ++i)
        pass(kControlSkip);
    EXPECT_EQ(shown(), 0) << "a key held into the show presses nothing";
    pass(0);
    // Return pressed and held: Next once (the highlights are a little over 20 frames long).
    pass(kControlSkip);
    EXPECT_EQ(shown(), 1);
    for (int i = 0; i < 8; ++i)
        pass(kControlSkip);
    EXPECT_EQ(shown(), 1) << "held, it pressed Next once";
    pass(0);
    // The pad's A, held as the gamepad holds it (A is also the skip control): Next once more.
    pass(kControlA | kControlSkip);
    EXPECT_EQ(shown(), 0);
    pass(0);
    // The pad pulled out pauses a running match: the show is no pause's place, it goes on.
    m_game->PauseRunningMatch();
    pass(0);
    EXPECT_EQ(State()->m_phase, CGameState::PhaseRunning);
    EXPECT_TRUE(State()->HighlightShowShows()) << "the show goes on without its pad";
    // Right lights Exit, left Next again; nothing is pressed by the arrows.
    pass(kControlRight);
    EXPECT_EQ(State()->m_nHighlightFocus, HighlightReel::kExit);
    pass(0);
    pass(kControlLeft);
    EXPECT_EQ(State()->m_nHighlightFocus, HighlightReel::kNext);
    pass(0);
    EXPECT_TRUE(State()->HighlightShowShows());
    // Escape three times in one frame: the show is left once, for the period's end, no pause menu.
    pass(0, 3);
    EXPECT_FALSE(State()->m_bHighlightsShown);
    EXPECT_EQ(Teams()->GetMatchState(), MS_PERIODOVER);
    EXPECT_EQ(State()->m_phase, CGameState::PhaseRunning) << "no pause menu over the period's end";
    auto toStatistics = [&](unsigned held) {
        for (int frames = 0; frames < 30 && CurrentMenu() != AfterMatch::kMenuStatistics; ++frames)
            pass(held);
        EXPECT_EQ(CurrentMenu(), AfterMatch::kMenuStatistics) << "the period's end shows its statistics";
        EXPECT_EQ(State()->m_phase, CGameState::PhasePaused);
        std::string page;
        m_game->GetMenuFactory()->GetCurrentMenu()->Describe(page);
        EXPECT_NE(page.find("page=0"), std::string::npos) << "the key that left turned no page: " << page;
    };
    toStatistics(0);

    // The show again, on Next: Right and Return in one frame press the Exit moved to, and Return held on
    // reaches nothing after the show.
    pass(0);
    m_game->GetMenuFactory()->ChangeMenu(0, 0);
    State()->m_phase = CGameState::PhaseRunning;
    Teams()->Status().matchState = MS_HIGHLIGHTS;
    pass(0);
    ASSERT_TRUE(State()->HighlightShowShows());
    EXPECT_EQ(State()->m_nHighlightFocus, HighlightReel::kNext) << "each show starts on Next";
    pass(kControlRight | kControlSkip);
    EXPECT_FALSE(State()->m_bHighlightsShown);
    EXPECT_EQ(Teams()->GetMatchState(), MS_PERIODOVER);
    toStatistics(kControlSkip);
}

// Rough input through the show, one case a show: keys and buttons held on, pressed together or many
// times in a frame, a pad pulled out or its Start pressed. Each frame takes one step at most (a highlight
// onward, or the show left), a held control takes one only, and once the show is left the period's end
// follows with its statistics page unturned: the game is never left without a screen.
TEST_F(MatchPlaying, RoughInputTakesOneStepAtATimeAndTheShowAlwaysLeadsToAScreen) {
    CAnimationManager* scene = StartMatchWithTwoHighlights();
    ASSERT_NE(scene, nullptr);
    Finger(0, 0, false);
    CDesktopControls desk;
    // One frame of input as the shell takes it: the back presses (Escape, Backspace, the pad's Back),
    // the pause requests (Start, the pad in use pulled out) when the match runs, then the held controls.
    struct Frame {
        unsigned held;
        int backs;
        bool pause;
    };
    auto pass = [&](const Frame& f) {
        for (int i = 0; i < f.backs; ++i)
            m_game->handleBack();
        if (f.pause && State()->m_phase == CGameState::PhaseRunning)
            m_game->PauseRunningMatch();
        desk.Apply(m_game.get(), f.held);
        m_game->Update();
    };
    const unsigned kPadA = kControlA | kControlSkip; // the pad's A also holds the skip control
    const unsigned R = kControlSkip;                 // Return or Space
    const Frame none{0, 0, false};
    const struct Case {
        const char* name;
        std::vector<Frame> frames;
        int nexts;       // highlights stepped on
        bool left;       // the show left
        int focus;       // the button lit at the end, while the show goes on
    } cases[] = {
        {"Return held", std::vector<Frame>(10, {R, 0, false}), 1, false, HighlightReel::kNext},
        {"pad A held", std::vector<Frame>(10, {kPadA, 0, false}), 1, false, HighlightReel::kNext},
        {"Return pressed on every other frame", {{R, 0, false}, none, {R, 0, false}, none, {R, 0, false}}, 3,
         false, HighlightReel::kNext},
        {"Down held moves the focus once", std::vector<Frame>(4, {kControlDown, 0, false}), 0, false,
         HighlightReel::kExit},
        {"pad B held leaves once", std::vector<Frame>(10, {kControlB, 0, false}), 0, true, HighlightReel::kNext},
        {"Escape four times in a frame", {{0, 4, false}}, 0, true, HighlightReel::kNext},
        {"Escape on two frames running", {{0, 1, false}, {0, 1, false}}, 0, true, HighlightReel::kNext},
        {"Escape and pad B in one frame", {{kControlB, 2, false}, {kControlB, 0, false}}, 0, true, HighlightReel::kNext},
        {"Escape and Return in one frame: Return's Next only", {{R, 1, false}, {R, 0, false}, none}, 1, false,
         HighlightReel::kNext},
        {"pad A and B in one frame: A's Next only", {{kPadA | kControlB, 0, false}, {kPadA | kControlB, 0, false}}, 1,
         false, HighlightReel::kNext},
        {"the pad pulled out with A held", {{kPadA, 0, false}, {kPadA, 0, true}, none, none}, 1, false,
         HighlightReel::kNext},
        {"Start pressed again and again", std::vector<Frame>(5, {0, 0, true}), 0, false, HighlightReel::kNext},
        {"Right and Escape in one frame", {{kControlRight, 1, false}}, 0, true, HighlightReel::kNext},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh show, on its first highlight with Next lit.
        m_game->GetMenuFactory()->ChangeMenu(0, 0);
        State()->m_phase = CGameState::PhaseRunning;
        Teams()->Status().matchState = MS_HIGHLIGHTS;
        pass(none);
        ASSERT_TRUE(State()->HighlightShowShows());
        int nexts = 0;
        bool left = false;
        for (const Frame& f : c.frames) {
            const int before = scene->Highlights().Current();
            pass(f);
            if (left) {
                EXPECT_FALSE(State()->m_bHighlightsShown) << "the show came back";
                continue;
            }
            if (!State()->m_bHighlightsShown) {
                left = true;
                continue;
            }
            EXPECT_TRUE(State()->HighlightShowShows()) << "the show goes on, with nothing over it";
            EXPECT_EQ(State()->m_phase, CGameState::PhaseRunning);
            nexts += scene->Highlights().Current() != before ? 1 : 0;
        }
        EXPECT_EQ(nexts, c.nexts);
        EXPECT_EQ(left, c.left);
        if (!left) {
            EXPECT_EQ(State()->m_nHighlightFocus, c.focus);
            pass(none);
            pass({0, 1, false});
            ASSERT_FALSE(State()->m_bHighlightsShown) << "Escape leaves";
        }
        EXPECT_EQ(Teams()->GetMatchState(), MS_PERIODOVER);
        // The period's end, with nothing held: its statistics page, on its first page.
        for (int frames = 0; frames < 30 && CurrentMenu() != AfterMatch::kMenuStatistics; ++frames) {
            EXPECT_EQ(State()->m_phase, CGameState::PhaseRunning) << "no pause menu over the period's end";
            pass(none);
        }
        ASSERT_EQ(CurrentMenu(), AfterMatch::kMenuStatistics);
        EXPECT_EQ(State()->m_phase, CGameState::PhasePaused);
        std::string page;
        m_game->GetMenuFactory()->GetCurrentMenu()->Describe(page);
        EXPECT_NE(page.find("page=0"), std::string::npos) << page;
        pass(none);
    }
}

// The test gesture's corner, landscape x above 450 and y at most 29, from the pointer's portrait
// coordinates under both screen angles.
TEST(MatchTestGesture, CornerIsTheTopRightOfTheLandscapeScreen) {
    const int angle = g_screenAngle;
    struct {
        int angle, x, y;
        bool inside;
    } cases[] = {{90, 300, 460, true}, {90, 300, 450, false}, {90, 291, 479, true}, {90, 290, 479, false},
                 {270, 10, 20, true},  {270, 29, 20, true},   {270, 30, 20, false}, {270, 10, 30, false}};
    for (const auto& c : cases) {
        g_screenAngle = c.angle;
        EXPECT_EQ(CGSMatchPlaying::IsTestGestureTouch(c.x, c.y), c.inside) << c.angle << ": " << c.x << "," << c.y;
    }
    g_screenAngle = angle;
}
