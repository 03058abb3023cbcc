// The tuning variables of the states with the ball (speeds and ball control), by number, with their
// reader. Used by the TurnOnWithBall and RunToWithBall states' .cpp files only.
#pragma once

#include "match/PlayerVars.h"

namespace BallStateVars {
enum : int {
    RUN_PUSHB_DRIB_INFL = 246,
    RUN_BALL = 247,
    RUN_BALL_FRIC = 248,
    RUN_BALL_FAST = 249,
    RUN_FAST_FRIC = 250,
    TURN_DRIBBLE_INFLUENCE = 251,
    TURN45_BALL = 252,
    TURN45_FRIC = 253,
    TURN45_FAST_BALL = 254,
    TURN45_FAST_FRIC = 255,
    TURN90_BALL_INF_65 = 256, // 256-259: the speed bands up to 65, 75, 85 and above
    TURN90_FRIC = 260,
    TURN90_FAST_BALL = 261,
    TURN90_FAST_FRIC = 262,
    TURN135_BALL = 263,
    TURN135_FRIC = 264,
    TURN180_BALL = 265,
    TURN180_FRIC = 266,
    TURN180_FAST_BALL = 267,
    TURN180_FAST_FRIC = 268,
    CTL90 = 272,
    CTL90_FRIC = 273,
    CTL90_LOW = 274,
    CTL90_LOW_FRIC = 275,
    CTL90_HIGH = 276,
    CTL90_HIGH_FRIC = 277,
    CTL180 = 280,
    CTL180_FRIC = 281,
    CTL180_HIGH = 282,
    CTL180_HIGH_FRIC = 283,
    HIGH_RUN = 284,
    HIGH_RUN_FRIC = 285,
    JUMP_RUN = 286,
    JUMP_RUN_FRIC = 287,
    HEAD_RUN = 288,
    HEAD_RUN_FRIC = 289,
    ADJUST_PUSH_V = 313,
};

// The player's live stats the touches read.
enum : int { kStatSpeed = 2, kStatTechnique = 3, kStatDribble = 11 };

inline int Get(int n) { return PlayerVars::Get(n); }
} // namespace BallStateVars
