// A built match whose footballers stand on the pitch under computer control, with a scene whose clips
// all last ten frames and a key-frame table of the test's own. Shared by the footballer tests.
#pragma once

#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/KeyFrameInfo.h"
#include "match/Player.h"
#include "match/TeamManager.h"
#include "tools/matchsim/MatchSim.h"
#include "tuning/VarsManager.h"

#include <gtest/gtest.h>

#include <memory>

// Clips of `frames` frames, eleven unless given (period 2 x (frames - 1) x 1024), clip 7 without length;
// mirror twins and rotations none. The officials' clips last `frames` frames too (period
// 2 x (frames - 1) x 512), their clip 8 `refereeClip8` frames.
class CClipScene final : public IMatchScene {
public:
    explicit CClipScene(int frames = 11, int refereeClip8 = 11) : m_frames(frames) {
        for (int a = 0; a < CReferee::kActions; ++a) {
            const int f = a == 8 ? refereeClip8 : frames;
            m_referee[a] = {nullptr, 2 * 512 * (f > 0 ? f - 1 : 0), f};
        }
    }
    void SetEnvironmentMap(int) override {}
    void RenderAll(int) override {}
    void RenderOffsideLine() override {}
    void RenderFreeKickCircle() override {}
    void StorageReplayInfo() override {}
    void SaveReplayInfo(int s) override { saved.push_back(s); }
    void StartReplay() override {}
    void EndReplay() override {}
    void ForwardReplayCursor() override {}
    bool IsReplayCursorReachEnd() const override { return true; }
    void RenderReplayAll() override {}
    int GetActionPeriod(int action) const override { return action == 7 ? 0 : 2 * (m_frames - 1) * 1024; }
    int GetActionFrameCount(int action) const override { return action == 7 ? 0 : m_frames; }
    const AnimationSetInfo* GetRefereeAnimationSetInfo(int a) override {
        return &m_referee[a >= 0 && a < CReferee::kActions ? a : 0];
    }
    // The officials' body offset it answers with, when bodyKnown is set.
    bool GetRefereeBodyOffset(int, int, M3DXVector3& offset) override {
        offset = bodyOffset;
        return bodyKnown;
    }
    std::vector<int> saved;
    bool bodyKnown = false;
    M3DXVector3 bodyOffset{0, 0, 0};

private:
    int m_frames;
    AnimationSetInfo m_referee[CReferee::kActions];
};

class PlayerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        if (!VarsManager::m_pVarMngr)
            vars = std::make_unique<VarsManager>();
        VarsManager::resetAllVars();
        for (int b = 0; b < kBehaviorCount; ++b)
            keyFrames->records[b].behavior = b;
        MatchServices services;
        services.core = &core;
        services.scene = &scene;
        ai.SetServices(services);
        while (ai.InitializeAIManagerByStep() != 0) {
        }
        device = ai.GetDevice();
        teams = ai.GetTeamManager();
        device->NewMatch(0, false);
        // Play starts at once: the walk-out's players come back to their kick-off places.
        teams->PlaceStartersForKickOff();
        teams->SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
        // Both sides under computer control: no controller plays for either.
        for (int i = 0; i < ai.GetInputManager()->GetInputCount(); ++i)
            ai.GetInputManager()->GetInput(i)->ModifyTeamID(-1);
        for (int t = 0; t < 2; ++t) {
            teams->GetTeam(t).m_attackDirection = t == 0 ? 1 : 0;
            for (int s = 0; s < CTeam::kPlayers; ++s) {
                CPlayer& p = teams->GetTeam(t).m_players[s];
                for (uint8_t& a : ability[t][s])
                    a = 65;
                p.BindRecords(nullptr, ability[t][s], &stats[t][s]);
                p.SetInputRaw(nullptr);
                p.SetAvailable(1);
            }
        }
    }
    CPlayer& Player(int team, int slot) { return teams->GetTeam(team).m_players[slot]; }
    TeamShareStatus& Status() { return teams->Status(); }

    std::unique_ptr<VarsManager> vars;
    std::unique_ptr<PlayerKeyFrameTable> keyFrames = std::make_unique<PlayerKeyFrameTable>();
    MatchSim::CSimCore core{33};
    CClipScene scene;
    CAIManager ai{keyFrames.get()};
    CDevice* device = nullptr;
    CTeamManager* teams = nullptr;
    uint8_t ability[2][CTeam::kPlayers][CPlayer::kStatCount] = {};
    PlayerMatchStat stats[2][CTeam::kPlayers];
};
