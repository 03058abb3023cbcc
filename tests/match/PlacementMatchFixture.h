// A running match for the placements' tests: both sides computer-controlled, each footballer meeting
// the ball through his own contact analysis, with helpers for the share status, the teams and their pools.
#pragma once

#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "tools/matchsim/MatchSim.h"

#include <gtest/gtest.h>

#include <memory>

class PlacementMatchFixture : public ::testing::Test {
protected:
    void SetUp() override { Start(true); }
    // A new match, in play or from its walk-out.
    void Start(bool inPlay) {
        MatchSim::Options o;
        o.inPlay = inPlay;
        run = std::make_unique<MatchSim::CRun>(o);
        tm = run->AI().GetTeamManager();
        // Both sides computer-controlled.
        for (int t = 0; t < 2; ++t)
            for (CPlayer& p : tm->GetTeam(t).m_players)
                p.SetControl(CPlayer::kControlCpu);
    }
    TeamShareStatus& S() { return tm->Status(); }
    CTeam& Team(int i) { return tm->GetTeam(i); }
    template <class T> T& Pool(int team, int slot) { return static_cast<T&>(*Team(team).GetPool(slot)); }
    // Ticks until pred holds, at most n times; the ticks taken, or -1.
    template <class F> int TickUntil(F pred, int n) {
        for (int i = 0; i < n; ++i) {
            if (pred())
                return i;
            run->Tick();
        }
        return pred() ? n : -1;
    }
    std::unique_ptr<MatchSim::CRun> run;
    CTeamManager* tm = nullptr;
};
