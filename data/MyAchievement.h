// The player's achievements as far as the save file keeps them: the 278-byte achievement block, copied
// between this object and the tournament's save header. Used by the game object at start-up.
#pragma once

#include "data/SaveFileLayout.h"

#include <array>
#include <cstdint>

// The achievements' rules (goals, wins, trophies and their points) are not here yet: the object keeps
// the saved block unchanged, so that nothing the save holds is lost.
class CMyAchievement {
public:
    void Initialize() {}
    // Copies the block from the game's tournament (after an existing save was loaded).
    void Load();
    // Copies the block to the game's tournament and writes the save file's header.
    void Save();
    const std::array<uint8_t, SaveLayout::kAchievementSize>& GetBlock() const { return m_block; }

private:
    std::array<uint8_t, SaveLayout::kAchievementSize> m_block{};
};
