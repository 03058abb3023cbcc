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
    CFootBall& Ball() { return *ai.GetBall(); }
};
