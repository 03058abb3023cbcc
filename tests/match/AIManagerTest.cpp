// The AI manager: staged construction and wiring, the tick while paused and before a match, the
// computer-against-computer speed, and the skipping of replays.
#include "MatchStandIns.h"

#include "match/Ball.h"
#include "match/Input.h"
#include "match/PlayerShove.h"

#include "engine/display/DisplayGlobals.h"

#include <algorithm>

TEST(AIManagerSteps, PendingUntilTheTenthStepThenDoneForEveryLaterCall) {
    CAIManager ai;
    // Nine calls (0 to 8) report pending. The code is cast because the literal is unsigned while
    // the method's result is compared as a signed int.
    for (int step = 0; step <= 8; ++step)
        EXPECT_EQ(ai.InitializeAIManagerByStep(), static_cast<int>(0x80004005u)) << step;
    EXPECT_FALSE(ai.IsInitialized());
    EXPECT_EQ(ai.InitializeAIManagerByStep(), 0);
    EXPECT_TRUE(ai.IsInitialized());
    EXPECT_EQ(ai.InitializeAIManagerByStep(), 0);
}

TEST_F(MatchTest, EveryObjectHoldsTheNinePointersItsOwnSlotItself) {
    // Six objects are checked against the same nine pointers, so an object's slot for its own kind
    // must point back at itself: the device's m_pDevice is the device.
    const CAIBase* records[] = {device, ai.GetInputManager(), &ai.GetContext()->m_base, ai.GetBall(), teams,
                                ai.GetShove()};
    for (const CAIBase* r : records) {
        EXPECT_EQ(r->m_pDevice, device);
        EXPECT_EQ(r->m_pInputManager, ai.GetInputManager());
        EXPECT_EQ(r->m_pContext, ai.GetContext());
        EXPECT_EQ(r->m_pBall, ai.GetBall());
        EXPECT_EQ(r->m_pTeamManager, teams);
        EXPECT_EQ(r->m_pScene, &scene);
        EXPECT_EQ(r->m_pShove, ai.GetShove());
        EXPECT_EQ(r->m_pCamera, &camera);
        EXPECT_EQ(r->m_pAIManager, &ai);
    }
    EXPECT_EQ(ai.GetContext()->m_word, 0);
    // The last step wired the share status.
    EXPECT_EQ(teams->Status().owner, teams);
    EXPECT_EQ(teams->Status().ball, ai.GetBall());
    EXPECT_EQ(teams->Status().stateTeam, &teams->GetTeam(0));
}

TEST_F(MatchTest, UpdateBeforeAnyMatchOrWhilePausedChangesNothing) {
    ai.Update();
    EXPECT_TRUE(log.calls.empty());
    EXPECT_EQ(core.LogicTime(), 0u);

    NewMatch(AI_NORMAL);
    ai.Update();
    EXPECT_EQ(core.LogicTime(), 33u);
    // The second argument is only kept for reading back; the first one stops the ticks.
    ai.SetPaused(1, 7);
    EXPECT_EQ(ai.GetPauseValue(), 7);
    log.calls.clear();
    ai.Update(1);
    EXPECT_TRUE(log.calls.empty());
    ai.SetPaused(0, 0);
    // Read after unpausing but before the next tick: the clock still shows 33, so the paused tick
    // is not made up later.
    EXPECT_EQ(core.LogicTime(), 33u);
    ai.Update(1);
    ASSERT_FALSE(log.calls.empty());
    EXPECT_EQ(log.calls.front(), "scene StorageReplayInfo"); // a captured tick records first
    EXPECT_EQ(core.LogicTime(), 66u);
}

TEST_F(MatchTest, ComputerSpeedAppliesOnlyWhileTheHeroIsOffThePitch) {
    NewMatchInfo& info = device->GetNewMatchInfo();
    info.careerStatus = 2;
    // Four steps up from 1 give 2, 4, 8 and 8 again, as 8 is the ceiling.
    for (int i = 0; i < 4; ++i)
        ai.IncreaseCvCUpdateRatio();
    EXPECT_EQ(ai.GetCvCUpdateRatio(), 8);
    ai.DecreaseCvCUpdateRatio();
    EXPECT_EQ(ai.GetCvCUpdateRatio(), 4);
    // The rows depend on their order, since a refused value leaves the previous one: 3 and 0 keep
    // the 8 set before them, and 16 keeps the 4.
    struct Case {
        int set, expected;
    } cases[] = {{1, 1}, {2, 2}, {8, 8}, {3, 8}, {0, 8}, {4, 4}, {16, 4}};
    for (const Case& c : cases) {
        ai.SetCvCUpdateRatio(c.set);
        EXPECT_EQ(ai.GetCvCUpdateRatio(), c.expected) << c.set;
    }
    // From 4 the steps give 2, then 1, and the other three stay at the floor of 1.
    for (int i = 0; i < 5; ++i)
        ai.DecreaseCvCUpdateRatio();
    EXPECT_EQ(ai.GetCvCUpdateRatio(), 1);
    // Outside such a match the factor is 1 and the speed is forgotten.
    ai.SetCvCUpdateRatio(8);
    info.careerStatus = 0;
    // This read is needed for the next check: it is the only manager call made while the status is
    // 0, so it is what drops the stored 8.
    EXPECT_EQ(ai.GetCvCUpdateRatio(), 1);
    info.careerStatus = 2;
    EXPECT_EQ(ai.GetCvCUpdateRatio(), 1);
}

TEST_F(MatchTest, ReplaySkipping) {
    // Touch pad points: with the screen unrotated, landscape x = touch y and y = 320 - touch x, so
    // (310, 15) is landscape (15, 10), inside the keep-out box, and (100, 200) lies outside it.
    struct Case {
        const char* name;
        signed char skippable;
        unsigned key;
        bool touch, isNew;
        int tx, ty;
        bool atEnd;
        int endsAtFrame; // 0: still running after 20 frames
        bool sound;
    } cases[] = {
        {"not skippable ignores keys and touches", 0, 1, true, true, 100, 200, false, 0, false},
        {"a key ends it after the sixteenth frame", 1, 1, false, false, 0, 0, false, 16, false},
        {"the other replay key", 1, 0x8000000, false, false, 0, 0, false, 16, false},
        {"another key does nothing", 1, 2, false, false, 0, 0, false, 0, false},
        {"a new touch outside ends it after the third frame", 1, 0, true, true, 100, 200, false, 3, true},
        {"a touch inside the box never ends it", 1, 0, true, true, 310, 15, false, 0, false},
        {"a held touch is not new", 1, 0, true, false, 100, 200, false, 0, false},
        {"the last frame ends it", 1, 0, false, false, 0, 0, true, 1, false},
    };
    g_screenAngle = 0;
    NewMatch(AI_NORMAL);
    for (const Case& c : cases) {
        // The pad state is set once and held for the whole run, so a key down from frame 1 still
        // ends the replay only at frame 16.
        pads.m_pressed = c.key;
        pads.m_down = c.touch;
        pads.m_new = c.isNew;
        pads.m_x = c.tx;
        pads.m_y = c.ty;
        scene.m_atEnd = c.atEnd;
        // Reset to -1 so that a 27 found afterwards comes from this row's replay ending, not from
        // an earlier row.
        teams->Status().hudComment = -1;
        ai.StartReplay(c.skippable);
        int ended = 0;
        for (int frame = 1; frame <= 20 && !ended; ++frame) {
            // Cleared on each frame, so the sound search after the loop sees only the last frame
            // drawn, which is the ending one if the replay ended.
            log.calls.clear();
            ai.Render();
            if (!ai.IsInReplay())
                ended = frame;
        }
        EXPECT_EQ(ended, c.endsAtFrame) << c.name;
        const bool played = std::find(log.calls.begin(), log.calls.end(), "sound PlaySFX 373") != log.calls.end();
        EXPECT_EQ(played, c.sound) << c.name;
        EXPECT_EQ(teams->Status().hudComment, ended ? 27 : -1) << c.name;
        // A replay that outlasted the 20 frames is closed by hand; otherwise the next row's
        // StartReplay would fall inside it.
        if (ai.IsInReplay())
            ai.EndReplay();
    }
}

TEST_F(MatchTest, OneHighlightPerReplayUntilItEnds) {
    NewMatch(AI_NORMAL);
    ai.StartReplay(1);
    // Started while the first replay still runs, so it must save nothing; with the start after
    // EndReplay, that makes two saves from three starts.
    ai.StartReplay(1);
    ai.EndReplay();
    ai.StartReplay(1);
    int saved = 0;
    for (const std::string& call : log.calls)
        saved += call == "scene SaveReplayInfo 15";
    EXPECT_EQ(saved, 2);
    const std::vector<std::string> pushes = {"camera PushCameraMode 11"};
    EXPECT_NE(std::find(log.calls.begin(), log.calls.end(), pushes[0]), log.calls.end());
}

TEST_F(MatchTest, LiveDrawingOnHostAndClient) {
    NewMatch(AI_NORMAL);
    log.calls.clear();
    ai.Render();
    // The whole log is compared, so an extra call or a changed order fails too.
    EXPECT_EQ(log.calls, (std::vector<std::string>{"scene SetEnvironmentMap 4", "scene RenderAll 1"}));
    ai.SetPaused(1, 0);
    log.calls.clear();
    ai.Render();
    EXPECT_EQ(log.calls.back(), "scene RenderAll 0");
    ai.SetPaused(0, 0);

    device->NewMatch(AI_NORMAL, true);
    TeamShareStatus& s = teams->Status();
    // Set after NewMatch, so that starting the match cannot overwrite them. The offside line and
    // the free kick circle must then follow RenderAll in that order.
    s.matchState = MS_FREEKICK;
    s.placementState = 1;
    s.offsideLine = true;
    log.calls.clear();
    ai.Render();
    EXPECT_EQ(log.calls, (std::vector<std::string>{"scene SetEnvironmentMap 4", "scene RenderAll 1",
                                                   "scene RenderOffsideLine", "scene RenderFreeKickCircle"}));
}
