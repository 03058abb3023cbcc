// The game's side of the match's neighbour interfaces: the game object, its pads, the match camera,
// the sound manager and the multiplayer manager as the AI manager reaches them. Made by the game
// object at start-up and owned by the AI manager.
#pragma once

#include "match/AIManager.h"

#include <memory>

class CGame;
class CZQCamera;
class ICameraHost;

// The adapters over game. The scene is not built yet: the match gets none.
std::unique_ptr<IMatchServiceSet> MakeGameMatchServices(CGame* game);

// The camera's hook into the game: the user's side as the menus answer it and the game's 3-D camera.
std::unique_ptr<ICameraHost> MakeGameCameraHost(CGame* game);
// Points camera at the game's AI manager and at host; either may be null.
void AttachGameCamera(CZQCamera* camera, CAIManager* manager, ICameraHost* host);
