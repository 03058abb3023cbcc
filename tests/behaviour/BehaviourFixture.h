// The footballer tests' match (ten-frame clips, own key-frame table), with a way to put a recording
// state into a player's table. Shared by the behaviour tests.
#pragma once

#include "tests/match/PlayerFixture.h"

#include "match/Ball.h"
#include "match/behaviour/PlayerParams.h"
#include "match/behaviour/PlayerStates.h"

#include <cstring>
#include <vector>

// A state that keeps a copy of every record it is started with and completes at once.
template <int Id, class Record> class CRecordingState final : public CPlayerState {
public:
    int GetState() const override { return Id; }
    void Start(void* param) override {
        CPlayerState::Start(param);
        starts.push_back(param ? *static_cast<const Record*>(param) : Record{});
        SetComplete(true);
    }
    void Update() override {}
    std::vector<Record> starts;
};

class BehaviourFixture : public PlayerFixture {
protected:
    // Replaces the player's state object of Id with a recording one; returns it (owned by the player).
    template <int Id, class Record> CRecordingState<Id, Record>& Recording(CPlayer& p) {
        auto state = std::make_unique<CRecordingState<Id, Record>>();
        CRecordingState<Id, Record>& r = *state;
        state->Initialize(&p);
        p.m_apState[Id] = std::move(state);
        return r;
    }
    CPlayerState_Wait& Wait(CPlayer& p) { return static_cast<CPlayerState_Wait&>(*p.GetPlayerState(PS_WAIT)); }
    // The speed set the movement tests run with unless they give their own.
    static void SetSpeeds(CPlayer& p, int walk = 200, int step = 250, int jog = 300, int run = 500, int fast = 800) {
        p.m_nWalkSpeed = static_cast<uint16_t>(walk);
        p.m_nStepSpeed = static_cast<uint16_t>(step);
        p.m_nRunLowSpeed = static_cast<uint16_t>(jog);
        p.m_nRunSpeed = static_cast<uint16_t>(run);
        p.m_nFastSpeed = static_cast<uint16_t>(fast);
    }
    // p standing still in Wait at the origin, facing +x (dir 4).
    static void StandAtOrigin(CPlayer& p) {
        p.m_vPos = p.m_vPrevPos = M3DXVector3(0, 0, 0);
        p.SetRotation(4 * 4096);
        p.m_nSpeed = 0;
        p.m_fSpeed = 0;
        p.m_vVelocity = M3DXVector3(0, 0, 0);
        p.SetState(PS_WAIT, nullptr);
    }
    CFootBall& Ball() { return *ai.GetBall(); }
};
