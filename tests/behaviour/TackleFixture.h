// The tackle, foul and emotion tests' match: a tackler of team 0 at the origin facing +x, a carrier of
// team 1 with the ball, key frames for the tackle clips and a referee that records the fouls.
#pragma once

#include "BallStateFixture.h"

#include "match/Team.h"
#include "match/behaviour/PlayerStateEmotion.h"
#include "match/behaviour/PlayerTackleStates.h"

#include <cstdlib>
#include <vector>

class CRecordingReferee final : public IFoulReferee {
public:
    struct Call {
        CPlayer* offender;
        int type;
        CPlayer* fouled;
    };
    void DoFoul(CPlayer* offender, int type, CPlayer* fouled) override { calls.push_back({offender, type, fouled}); }
    int RefereeLeniency() const override { return leniency; }
    std::vector<Call> calls;
    int leniency = 0;
};

class TackleFixture : public BallStateFixture {
protected:
    void SetUp() override {
        BallStateFixture::SetUp();
        previous = FoulReferee::Bind(&referee);
        // Standing tackle: contact at frame 4, sought until 6, reach 1000.
        for (int b : {146, 220}) {
            _PlayerKeyFrameInfo& k = Key(b, 4, 0, 80);
            k.endFrame = 6;
            k.reach = 1000;
            k.extraFrame = 4;
        }
        // Slides: contact at frame 3, sought until 7, reach 1500.
        for (int b : {147, 148, 149}) {
            _PlayerKeyFrameInfo& k = Key(b, 3, 0, 81);
            k.endFrame = 7;
            k.reach = 1500;
        }
    }
    void TearDown() override {
        for (CPlayer* p : longClipPlayers)
            Rebind(*p, &scene);
        FoulReferee::Bind(previous);
        srand(1);
    }
    // Team 0's tackler at the origin facing +x.
    CPlayer& Tackler(int slot = 4) {
        CPlayer& p = Player(0, slot);
        SetSpeeds(p);
        StandAtOrigin(p);
        p.SetBallContact(&contact);
        return p;
    }
    // Team 1's carrier at pos facing dir, the ball at his feet, with a Wait command.
    CPlayer& Opponent(const M3DXVector3& pos, int dir = 12, int slot = 5) {
        CPlayer& h = Carrier(1, slot, pos, dir, pos);
        SetSpeeds(h);
        h.SetState(PS_WAIT, nullptr);
        h.SetCommand(PC_WAIT, nullptr);
        return h;
    }
    // Runs p's state (and moves him) until it completes or n ticks have passed; the ticks run.
    static int RunState(CPlayer& p, int n) {
        int i = 0;
        while (!p.IsStateFinished() && i < n) {
            p.UpdateState();
            p.UpdatePosition();
            ++i;
        }
        return i;
    }
    CPlayerState_Foul& FoulState(CPlayer& p) { return static_cast<CPlayerState_Foul&>(*p.GetPlayerState(PS_FOUL)); }
    CPlayerState_Emotion& EmotionState(CPlayer& p) {
        return static_cast<CPlayerState_Emotion&>(*p.GetPlayerState(PS_EMOTION));
    }

    // Gives p the 40-frame clips (his states read their lengths again).
    void LongClips(CPlayer& p) {
        Rebind(p, &longScene);
        longClipPlayers.push_back(&p);
    }
    static void Rebind(CPlayer& p, IMatchScene* s) {
        p.m_pAnimManager = s;
        for (int id = 1; id <= PS_COUNT; ++id)
            if (CPlayerState* st = p.GetPlayerState(id))
                st->Initialize(&p);
    }

    CClipScene longScene{40};
    std::vector<CPlayer*> longClipPlayers;
    CRecordingReferee referee;
    IFoulReferee* previous = nullptr;
};
