// What the ball reads of the footballers and tells the presentation, through two narrow interfaces:
// the footballers' position, facing, speeds and aim, and the goal nets, achievements and commentary.
#pragma once

#include "engine/math/Vector.h"

class CPlayer;
class CMyAchievement;
class IMatchScene;
struct MatchServices;

// The facts about a footballer the ball's kicks, holding and goals read. CPlayerBallFacts answers
// them from CPlayer; tests and matchsim place their footballers through their own.
class IBallPlayerFacts {
public:
    virtual ~IBallPlayerFacts() = default;
    // Working skill byte k (0-22) of p: 0 attack, 1 power, 9 passing, 10 heading, 14 finishing.
    virtual int Ability(const CPlayer* p, int k) const = 0;
    // p's PLAYER_BEHAVIOR.
    virtual int Behavior(const CPlayer* p) const = 0;
    // A user's controller is bound to p; ReleaseInput unbinds it.
    virtual bool HasInput(const CPlayer* p) const = 0;
    virtual void ReleaseInput(CPlayer* p) = 0;
    // World position and facing (16-bit angle) of p.
    virtual M3DXVector3 Position(const CPlayer* p) const = 0;
    virtual int Facing(const CPlayer* p) const = 0;
    // Body direction, dir16.
    virtual int BodyDir(const CPlayer* p) const = 0;
    // Sprint speed in units per sample, and the current speed in units.
    virtual int FastSpeed(const CPlayer* p) const = 0;
    virtual float Speed(const CPlayer* p) const = 0;
    // The side a human last aimed a shot at with p: -1, 0 or 1.
    virtual int ShootSide(const CPlayer* p) const = 0;
    // p received the ball under control.
    virtual bool IsBallControlled(const CPlayer* p) const = 0;
    // Database id and height in centimetres.
    virtual int DatabaseId(const CPlayer* p) const = 0;
    virtual int HeightCm(const CPlayer* p) const = 0;
    // The ball's place relative to a holding goalkeeper's or thrower's hands at his current frame; false
    // when his animation holds no ball.
    virtual bool GKHandOffset(const CPlayer* p, M3DXVector3& offset) const = 0;
    // Adds a match-score item (3 assist, 5 goal) to p.
    virtual void AddMatchScore(CPlayer* p, int item) = 0;
};

// The presentation and game-side services the ball reaches: net faces, achievements, commentary.
class IBallPresentation {
public:
    virtual ~IBallPresentation() = default;
    // Net face (0 top, 1 back, 2 side -z, 3 side +z) of the goal at end (1 negative x, 0 positive x)
    // was hit at (a, b, c).
    virtual void SetNetHitPos(int end, int face, int a, int b, int c) = 0;
    // The game's achievements object; null when there is none.
    virtual CMyAchievement* Achievements() = 0;
    // Commentary and crowd hooks of ball events (kind: a small event number).
    virtual void BallEvent(int kind) = 0;
};

// The facts as CPlayer holds them: his last shot's aim side, whether he took the ball under control,
// his database id and height from his team's record of him. A keeper holds the ball at his chest, a
// thrower between his hands as his throw-in clips raise and swing them.
class CPlayerBallFacts : public IBallPlayerFacts {
public:
    int Ability(const CPlayer* p, int k) const override;
    int Behavior(const CPlayer* p) const override;
    bool HasInput(const CPlayer* p) const override;
    void ReleaseInput(CPlayer* p) override;
    M3DXVector3 Position(const CPlayer* p) const override;
    int Facing(const CPlayer* p) const override;
    int BodyDir(const CPlayer* p) const override;
    int FastSpeed(const CPlayer* p) const override;
    float Speed(const CPlayer* p) const override;
    int ShootSide(const CPlayer* p) const override;
    bool IsBallControlled(const CPlayer* p) const override;
    int DatabaseId(const CPlayer* p) const override;
    int HeightCm(const CPlayer* p) const override;
    bool GKHandOffset(const CPlayer* p, M3DXVector3& offset) const override;
    void AddMatchScore(CPlayer* p, int item) override;
};

// Hands the ball's net hits to the match's scene and its goals to the game's achievements, reading both
// from the match's services as they stand (none: ignored); no event hooks.
class CSceneBallPresentation final : public IBallPresentation {
public:
    explicit CSceneBallPresentation(const MatchServices& services) : m_services(services) {}
    void SetNetHitPos(int end, int face, int a, int b, int c) override;
    CMyAchievement* Achievements() override;
    void BallEvent(int) override {}

private:
    const MatchServices& m_services;
};

class CIdleBallPresentation final : public IBallPresentation {
public:
    void SetNetHitPos(int, int, int, int, int) override {}
    CMyAchievement* Achievements() override { return nullptr; }
    void BallEvent(int) override {}
};
