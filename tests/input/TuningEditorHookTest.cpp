// The game object runs the tuning editor's step while a match holds the table, and only then.
#include "InputTestGame.h"

TEST_F(InputTest, EditorStepRunsWithTheMatchOnly) {
    // Outside a match the flags stay as they are.
    VarsManager::m_bVarSettingIsActivated = false;
    VarsManager::m_bVisible = true;
    game.Update();
    EXPECT_TRUE(VarsManager::m_bVisible);

    EnterMatch();
    VarsManager::openEditor();
    game.Update();
    EXPECT_TRUE(VarsManager::m_bVisible);
    EXPECT_TRUE(VarsManager::gVarButtons[VAR_BUTTON_L].visible);
    // A closed editor takes the overlay and its buttons away at the next frame.
    VarsManager::m_bVarSettingIsActivated = false;
    game.Update();
    EXPECT_FALSE(VarsManager::m_bVisible);
    for (const Button& b : VarsManager::gVarButtons)
        EXPECT_FALSE(b.visible);
}
