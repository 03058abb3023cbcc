// Marks a fresh profile as past its first match, for the whole-game fixtures that start from a fresh
// save and play ordinary matches. Header only; used by the game, match and menu test fixtures.
#pragma once

#include "app/Game.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"

#include <gtest/gtest.h>

// A fresh save's first friendly is the first-match introduction. A fixture that expects an ordinary
// match marks the introduction as played and saved, as its end does.
inline void MarkFirstMatchPlayed(CGame& game) {
    CTournament* t = game.GetTournament();
    ASSERT_NE(t, nullptr) << "the game holds no profile";
    t->GetMainSetting().Set(kSetFirstMatchIntro, 0);
    EXPECT_TRUE(t->SaveSetting());
}
