// The ids of the footballer's layers: commands (what he is after), states (what he does now),
// behaviours (how he moves) and clips. Used by the player, his commands and states, pools and ball.
#pragma once

// PLAYER_COMMAND: 0 means "no command"; 1-20 index the player's command table.
enum PLAYER_COMMAND : int {
    PC_NONE = 0,
    PC_WAIT = 1,
    PC_INPUT_HANDLE = 2,
    PC_GK_WAIT = 3,
    PC_GK_RUSH_OUT = 4,
    PC_RUN_TO = 5,
    PC_GET_BALL = 6,
    PC_FOUL = 7,
    PC_SLIDE_TACKLE = 8,
    PC_TACKLE = 9,
    PC_DRIBBLE = 10,
    PC_TURN_ON = 11,
    PC_SHORT_PASS = 12,
    PC_LONG_PASS = 13,
    PC_SHOOT = 14,
    PC_LOSE_BALL_INERTIA = 15,
    PC_PRESS = 16,
    PC_THROW_IN = 17,
    PC_PLACEMENT = 18,
    PC_EMOTION = 19,
    PC_ASSIST_KICK = 20,
    PC_COUNT = 20,
};

// PLAYER_STATE: 0 means "no state"; 1-24 index the player's state table.
enum PLAYER_STATE : int {
    PS_NONE = 0,
    PS_WAIT = 1,
    PS_TURN_ON = 2,
    PS_RUN_ON = 3,
    PS_RUN_TO = 4,
    PS_TRAP = 5,
    PS_INERTIA = 6,
    PS_TURN_ON_WITH_BALL = 7,
    PS_RUN_TO_WITH_BALL = 8,
    PS_DRIBBLE_SIDE = 9,
    PS_FOUL = 10,
    PS_SHORT_PASS = 11,
    PS_LONG_PASS = 12,
    PS_SHOOT = 13,
    PS_SPECIAL_DRIBBLE = 14,
    PS_SLIDE_TACKLE = 15,
    PS_TACKLE = 16,
    PS_GK_GUARD_MOVE = 17,
    PS_GK_SAVE = 18,
    PS_GK_KICK_OUT = 19,
    PS_GK_RUN_WITH_BALL = 20,
    PS_THROW_IN = 21,
    PS_PLACEMENT = 22,
    PS_EMOTION = 23,
    PS_WARM_UP = 24,
    PS_COUNT = 24,
};

// PLAYER_BEHAVIOR: 346 values, 0-345.
using PLAYER_BEHAVIOR = int;
// PLAYER_ACTION: an index into the scene's clip table.
using PLAYER_ACTION = int;

constexpr int kBehaviorCount = 346;
