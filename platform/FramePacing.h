// Frame pacing of the main loop: the budget a pass may take and the sleep that fills it.
// Pure functions, used by the shell and the game's adapter.
#pragma once

namespace FramePacing {

constexpr float kMenuBudgetMs = 16.666666f;  // 60 frames per second
constexpr float kMatchBudgetMs = 28.571428f; // 35 in a match
constexpr float kSlowBudgetMs = 40.0f;       // 25 while a replay runs or a multiplayer manager exists

// The budget of a pass: replay or multiplayer wins over the match, the match over the menus.
inline float ChooseBudget(bool replayOrMultiplayer, bool inMatch) {
    if (replayOrMultiplayer)
        return kSlowBudgetMs;
    return inMatch ? kMatchBudgetMs : kMenuBudgetMs;
}

// Milliseconds to sleep after a pass of elapsedMs whole milliseconds: the budget minus the
// elapsed time, truncated toward zero; an overrun sleeps nothing and nothing carries over.
inline int SleepMs(float budgetMs, int elapsedMs) {
    int sleep = static_cast<int>(budgetMs - static_cast<float>(elapsedMs));
    return sleep > 0 ? sleep : 0;
}

} // namespace FramePacing
