// The footballer tests with the ball: a contact analysis whose answers the test gives, a sound that
// records what it plays, and helpers that hand a player the ball. Shared by the kick and carry tests.
#pragma once

#include "BehaviourFixture.h"

#include "match/BallContact.h"
#include "match/Input.h"
#include "match/ShareStatus.h"
#include "match/behaviour/PlayerBallStates.h"
#include "match/behaviour/PlayerKickCommands.h"

#include <vector>

// Answers collide and kick as set; counts the questions and keeps the last kick type asked.
class CFakeContact final : public IBallContact {
public:
    bool CanCollideBall(const CPlayer&, int, int, int, int, int, int, int) override {
        ++collideAsked;
        return collide;
    }
    bool FindKickAction(const CPlayer&, int type, const M3DXVector3&, _PlayerGetBallParam* out) override {
        ++kickAsked;
        lastType = type;
        if (kick)
            *out = action;
        return kick;
    }
    bool collide = false;
    bool kick = false;
    _PlayerGetBallParam action{};
    int collideAsked = 0;
    int kickAsked = 0;
    int lastType = -1;
};

class CRecordingSound final : public IMatchSound {
public:
    void PlaySFX(int) override {}
    void PlayStream(int id) override { streams.push_back(id); }
    void SetBusyNoiseFlag(bool) override {}
    void ResumeBankBGM() override {}
    void PlayConcat(const int* clips, int count) override {
        lines.emplace_back(clips, clips + count);
    }
    int FindNameClip(const char* surname) const override { return surname && *surname ? 7 : nameOffset; }
    int nameOffset = -1;
    std::vector<int> streams;
    std::vector<std::vector<int>> lines;
};

class BallStateFixture : public BehaviourFixture {
protected:
    void SetUp() override {
        BehaviourFixture::SetUp();
        MatchServices services = ai.Services();
        services.sound = &sound;
        ai.SetServices(services);
    }
    // Binds the fake analysis to p, puts him at pos facing dir and gives him the ball at ballPos.
    CPlayer& Carrier(int team, int slot, const M3DXVector3& pos, int dir, const M3DXVector3& ballPos) {
        CPlayer& p = Player(team, slot);
        p.SetBallContact(&contact);
        p.m_vPos = pos;
        p.SetRotation(dir * 4096);
        Ball().PutDownFootball(ballPos.x, ballPos.z);
        Status().ballOwner = &p;
        p.m_nDistToBall = M3DXVector3(ballPos.x - pos.x, 0, ballPos.z - pos.z).Length();
        return p;
    }
    // Key-frame record of behaviour b: key frame, start frame, action.
    _PlayerKeyFrameInfo& Key(int b, int keyFrame, int startFrame, int action) {
        _PlayerKeyFrameInfo& k = keyFrames->records[b];
        k.keyFrame = static_cast<int16_t>(keyFrame);
        k.startFrame = static_cast<uint8_t>(startFrame);
        k.action = static_cast<int16_t>(action);
        k.behavior = b;
        return k;
    }
    // Where a save's hands can meet the ball: its last contact frame, ground reach, signed side distance,
    // greatest move before the key frame and the contact's height band.
    struct SaveReach {
        int endFrame, reach, side, maxMove, minHeight, maxHeight;
    };
    _PlayerKeyFrameInfo& SaveKey(int b, int keyFrame, int action, const SaveReach& r) {
        _PlayerKeyFrameInfo& k = Key(b, keyFrame, 0, action);
        k.endFrame = static_cast<int16_t>(r.endFrame);
        k.reach = static_cast<int16_t>(r.reach);
        k.side = static_cast<int16_t>(r.side);
        k.maxMove = static_cast<int16_t>(r.maxMove);
        k.minHeight = static_cast<int16_t>(r.minHeight);
        k.maxHeight = static_cast<int16_t>(r.maxHeight);
        return k;
    }
    CPlayerState_ShortPass& ShortPassState(CPlayer& p) {
        return static_cast<CPlayerState_ShortPass&>(*p.GetPlayerState(PS_SHORT_PASS));
    }
    CPlayerState_TurnOnWithBall& TurnState(CPlayer& p) {
        return static_cast<CPlayerState_TurnOnWithBall&>(*p.GetPlayerState(PS_TURN_ON_WITH_BALL));
    }
    CPlayerState_RunToWithBall& RunState(CPlayer& p) {
        return static_cast<CPlayerState_RunToWithBall&>(*p.GetPlayerState(PS_RUN_TO_WITH_BALL));
    }

    CFakeContact contact;
    CRecordingSound sound;
};
