// A game side for the registry's tests: settable options, players as plain stat records, a
// pointer for the editor's buttons, a log of the variables that reached the game and a canvas
// slot for the editor's drawing.
#pragma once

#include "tuning/VarsHost.h"
#include "tuning/VarsManager.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

struct TestPlayer {
    int stats[23];
    int state = 0;
    int behavior = 0;
};

inline CPlayer* AsPlayer(TestPlayer* p) { return reinterpret_cast<CPlayer*>(p); }
inline const TestPlayer* FromPlayer(const CPlayer* p) { return reinterpret_cast<const TestPlayer*>(p); }

class TestVarsHost : public IVarsHost {
public:
    bool IsHighDetail() override { return highDetail; }
    int GetFpsModify() override { return fps; }
    int GetPlayerStat(const CPlayer* p, int stat) override { return FromPlayer(p)->stats[stat]; }
    int GetPlayerStateId(const CPlayer* p) override { return FromPlayer(p)->state; }
    int GetPlayerBehavior(const CPlayer* p) override { return FromPlayer(p)->behavior; }
    CPlayer* GetUserPlayer() override { return user; }
    CPlayer* GetBallOwner() override { return owner; }
    bool GetLayoutPointer(int* x, int* y) override {
        *x = pointerX;
        *y = pointerY;
        return pointerDown;
    }
    float GetPlayerMoveSpeed(const CPlayer*) override { return moveSpeed; }
    const char* GetAnimationName(int) override { return animName; }
    void OnVarChanged(int var, int value) override { changes.push_back({var, value}); }
    IVarsCanvas* GetVarsCanvas() override { return canvas; }

    bool highDetail = true;
    int fps = 60;
    CPlayer* user = nullptr;
    CPlayer* owner = nullptr;
    bool pointerDown = false;
    int pointerX = 0, pointerY = 0;
    const char* animName = nullptr;
    float moveSpeed = 0.0f;
    IVarsCanvas* canvas = nullptr;
    struct Change {
        int var, value;
    };
    std::vector<Change> changes;
};

// Installs a host for one test and keeps the process-wide lighting sets as they were found.
class TuningTest : public ::testing::Test {
protected:
    void SetUp() override {
        memcpy(m_savedSets, gSettingsSets, sizeof(m_savedSets));
        VarsManager::s_pHost = &host;
    }
    void TearDown() override {
        VarsManager::s_pHost = nullptr;
        memcpy(gSettingsSets, m_savedSets, sizeof(m_savedSets));
    }
    TestVarsHost host;

private:
    int m_savedSets[kSettingsSetCount][kSettingsSetSize];
};
