// The tuning variables the footballer reads, by number, and a reader that answers 0 before the
// registry exists. Used by the player's .cpp files only.
#pragma once

#include "tuning/VarsManager.h"

namespace PlayerVars {
enum : int {
    CPU_BIKE_MAX_DIST_M = 178,
    BLENDING_NB_FRAMES = 215,
    IPHONE4_COEF = 216,
    STAT_SPD_MIN = 232,
    RUN_SPD_MIN = 233, // 233-244: min/max pairs of the six speed classes
    BACK_PERCENT = 245,
    ACCEL_STAT_MIN = 303,
    IMPULSE_IF_RUNNING = 304,
    ATT_VALUE_MIN = 305, // 305-308 attack, 309-312 defence: step min/max, impulse min/max
    DEF_VALUE_MIN = 309,
};

inline int Get(int n) { return VarsManager::isInited() ? VarsManager::m_Vars[n].value : 0; }
} // namespace PlayerVars
