// The clip-name table: exactly the clips content/models/clips.txt makes, so every name loads, with the
// player action each plays.
#include "present/ActionNames.h"

const char* const szActName[] = {
    "000_WAIT.anim",
    "001_WALK.anim",
    "002_RUN.anim",
    "050_KICK.anim",
    "004_STRUGGLE_COVER.anim",
    "warmup01.anim",
    "warmup02.anim",
    "warmup03.anim",
    "warmup04.anim",
    "warmup05.anim",
    "warmup06.anim",
};

const int kActNameAction[] = {0, 1, 2, 50, 4, 129, 130, 131, 132, 133, 134};

const int kActNameCount = static_cast<int>(sizeof(szActName) / sizeof(szActName[0]));
static_assert(sizeof(kActNameAction) / sizeof(kActNameAction[0]) == sizeof(szActName) / sizeof(szActName[0]),
              "one player action per clip name");
