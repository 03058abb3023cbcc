// A timed full-screen logo that leads to the splash screen. The factory builds it; the start-up
// does not pass through it.
#pragma once

#include "app/GameState.h"

class CGLImage;

class CGSVideo : public CGameState {
public:
    // Frame-counter value after which the logo gives way to the splash screen.
    static constexpr int kShowFrames = 100;

    explicit CGSVideo(CGame* game) : CGameState(game) {}
    ~CGSVideo() override;

    bool InitiaOthers() override;
    void Update() override;
    void Render() override;

    CGLImage* m_pLogo = nullptr;
};
