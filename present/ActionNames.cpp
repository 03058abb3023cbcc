// The clip-name table: exactly the clips content/models/clips.txt makes, so every name loads.
#include "present/ActionNames.h"

const char* const szActName[] = {
    "000_WAIT.anim",
    "001_WALK.anim",
    "002_RUN.anim",
    "050_KICK.anim",
};

const int kActNameCount = static_cast<int>(sizeof(szActName) / sizeof(szActName[0]));
