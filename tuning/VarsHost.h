// What the tuning registry asks of the game above it: options at creation, player stats and
// states for animation speeds, the followed player, the pointer for the editor's buttons, the
// effects of an edited variable outside the registry and the canvas the editor draws on. The
// game object's side implements it.
#pragma once

class CPlayer;
class IVarsCanvas;

class IVarsHost {
public:
    virtual ~IVarsHost() = default;

    // The game's high-detail flag and nominal frame rate, read when the table is created.
    virtual bool IsHighDetail() = 0;
    virtual int GetFpsModify() = 0;

    // Stat 0 to 22 of the player's stat record.
    virtual int GetPlayerStat(const CPlayer* player, int stat) = 0;
    // The id of the player's current player state, and his current behaviour.
    virtual int GetPlayerStateId(const CPlayer* player) = 0;
    virtual int GetPlayerBehavior(const CPlayer* player) = 0;
    // The first of the 22 players a user controls, and the ball owner; null when none or no match.
    virtual CPlayer* GetUserPlayer() = 0;
    virtual CPlayer* GetBallOwner() = 0;

    // The touch pad's pointer in the 480x320 layout space; true while it is down.
    virtual bool GetLayoutPointer(int* x, int* y) = 0;
    // The player's current move speed, for the editor's overlay.
    virtual float GetPlayerMoveSpeed(const CPlayer* player) = 0;
    // The clip file name of a player animation, or null when unknown.
    virtual const char* GetAnimationName(int anim) = 0;

    // A variable whose change reaches outside the registry (pitch texture 62, pitch tiling 63,
    // animation blending 214, frame-rate factor 359) now holds value.
    virtual void OnVarChanged(int var, int value) = 0;

    // Where the editor draws; null while the game has nothing to draw with.
    virtual IVarsCanvas* GetVarsCanvas() = 0;
};
