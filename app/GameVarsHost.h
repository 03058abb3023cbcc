// The game's side of the tuning registry: options, players, the pointer, the effects of edited
// variables and the editor's canvas, answered from the game object and the match. CGame installs
// one at start-up.
#pragma once

#include "app/GameVarsCanvas.h"
#include "tuning/VarsHost.h"

class CGame;

class CGameVarsHost : public IVarsHost {
public:
    explicit CGameVarsHost(CGame* game) : m_pGame(game) {}

    bool IsHighDetail() override;
    int GetFpsModify() override;
    int GetPlayerStat(const CPlayer* player, int stat) override;
    int GetPlayerStateId(const CPlayer* player) override;
    int GetPlayerBehavior(const CPlayer* player) override;
    CPlayer* GetUserPlayer() override;
    CPlayer* GetBallOwner() override;
    bool GetLayoutPointer(int* x, int* y) override;
    float GetPlayerMoveSpeed(const CPlayer* player) override;
    const char* GetAnimationName(int anim) override;
    void OnVarChanged(int var, int value) override;
    // The game's 2-D context with font 1; null before both exist.
    IVarsCanvas* GetVarsCanvas() override;

private:
    CGame* m_pGame;
    CGameVarsCanvas m_canvas;
};
