// The game's side of the match's neighbour interfaces: the game object, its pads, the match camera,
// the sound manager and the multiplayer manager as the AI manager reaches them. Made by the game
// object at start-up and owned by the AI manager.
#pragma once

#include "match/AIManager.h"

#include <memory>

class CGame;

// The adapters over game, and the maker of the match scene.
std::unique_ptr<IMatchServiceSet> MakeGameMatchServices(CGame* game);
