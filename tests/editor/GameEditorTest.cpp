// The editor through the game object: with a match holding the table, the game's frame runs the
// editor's step and draws it with its own 2-D context and font 1 after the match state's render.
#include "tests/support/GameSurface.h"

#include "app/GameState.h"
#include "tuning/VarsManager.h"

#include <memory>

namespace {

constexpr int kEditorGrey = 128;

class BareMatchState : public CGameState {
public:
    explicit BareMatchState(CGame* game) : CGameState(game) {}
    void Render() override {}
    void Update() override {}
};

class GameEditorPixels : public GameSurface {
protected:
    void SetUp() override {
        GameSurface::SetUp();
        m_game->m_makeState = [](CGame* g, CGameState::GameState) -> CGameState* { return new BareMatchState(g); };
    }
    void TearDown() override {
        m_vars.reset();
        GameSurface::TearDown();
    }
    void Frame() {
        m_game->Update();
        g_pGL->glClearColor(kEditorGrey / 255.0f, kEditorGrey / 255.0f, kEditorGrey / 255.0f, 1);
        g_pGL->glClear(GL_COLOR_BUFFER_BIT);
        m_game->Paint();
        ReadFrame();
    }

    std::unique_ptr<VarsManager> m_vars;
};

} // namespace

TEST_F(GameEditorPixels, MatchFrameDrawsTheOpenEditorWithTheGamesFont) {
    m_game->SetGameState(CGameState::GameStateMatchPlaying);
    m_game->Update();
    m_vars = std::make_unique<VarsManager>();
    VarsManager::setGamePtr(m_game.get());
    // Closed: the match frame shows nothing of it.
    Frame();
    EXPECT_GT(Coverage({0, 0, kWidth, kHeight}, {kEditorGrey, kEditorGrey, kEditorGrey}, 2), 0.9999);

    VarsManager::openEditor();
    Frame();
    // The panel's right edge is shaded; the "L" button is dark with its white label in the middle.
    EXPECT_GT(Coverage({310, 118, 4, 292}, {kEditorGrey / 2, kEditorGrey / 2, kEditorGrey / 2}, 8), 0.97);
    EXPECT_GT(Coverage({10, 9, 89, 10}, {15, 15, 15}, 8), 0.99);
    int white = 0;
    for (int y = 38; y < 58; ++y)
        for (int x = 40; x < 70; ++x)
            white += At(x, y).r > 170 && At(x, y).g > 170;
    EXPECT_GT(white, 10);
}
