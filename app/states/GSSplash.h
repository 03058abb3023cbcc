// The splash screen: the title picture with a blinking "touch to start" prompt; a lifted touch (or a
// key's or gamepad's confirm) after its first 31 frames opens the menus, fetching the news feed on the
// way when it is wanted.
#pragma once

#include "app/GameState.h"

#include <string>

class ASprite;
class CGLImage;

class CGSSplash : public CGameState {
public:
    // Frames drawn before a touch counts; the prompt shows kPromptOn frames of every kPromptCycle.
    static constexpr int kTouchAfterFrames = 31;
    static constexpr int kPromptCycle = 30;
    static constexpr int kPromptOn = 20;
    static constexpr int kTextTouchToStart = 2424;
    static constexpr int kMenuMusic = 4;
    static constexpr int kSfxConfirm = 374;

    explicit CGSSplash(CGame* game);
    ~CGSSplash() override;

    // The "Interface" sprite and the menu music.
    bool InitiaOthers() override;
    // The background picture of the language.
    bool InitiaMatrix() override;
    void Update() override;
    void Render() override;
    // Back from an interruption: sound, sprite, music and picture again.
    void InterruptManager();

    // "splash_kor" for Korean, else "splash_noe"; "@2x" on large scales; then ".gtx".
    static std::string BackgroundName(int language, float scaleX);
    // Whether the prompt shows at this count of drawn frames.
    static bool PromptShown(int drawnFrames);

    CGLImage* m_pBackground = nullptr;
    int m_drawnFrames = 0;
    ASprite* m_pInterface = nullptr;
    bool m_bReady = false;
    int m_unused0 = 0;
    int m_unused1 = 0;

private:
    void LoadInterfaceSprite();
};
