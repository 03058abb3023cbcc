// What the match controls and the back key ask of the menu framework: which team the user of
// this machine controls, and whether the ball picker is open. The menus themselves are not built yet.
#pragma once

#include "data/Tournament.h"

// Set while the ball picker of the match settings is open; the back key is ignored then.
inline bool isballScreen = false;

class CMenu {
public:
    // The team (0 or 1) the user of this machine controls. A local multiplayer session answers
    // with its own state's team once multiplayer exists; until then the locally controlled side.
    static int GetTeamIDInCurrentState() { return CTRL_TEAM_GAMEPLAY(); }
};
