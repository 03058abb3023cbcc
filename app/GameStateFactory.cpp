// The factory from state id to state object. Ids whose state is not part of the game make none.
#include "app/Game.h"

#include "core/Assert.h"
#include "core/PlatformServices.h"
#include "app/states/GSLanguage.h"
#include "app/states/GSMatchPlaying.h"
#include "app/states/GSMenu.h"
#include "app/states/GSSound.h"
#include "app/states/GSSplash.h"
#include "app/states/GSStadium.h"
#include "app/states/GSTest.h"
#include "app/states/GSTrevanik.h"
#include "app/states/GSTrophy.h"
#include "app/states/GSVideo.h"

#include <cstdio>

// Turns a state id into a new state object through a single switch. An id with a class gets a heap
// object built over the given game, returned as a raw pointer for the caller to own. The remaining
// ids return null, so the result must be checked before use.
extern bool g_from_and_interrupt;

CGameState* CGame::CreateGameState(CGame* game, CGameState::GameState id) {
    // The range check covers the whole enum, not just the ids with a class: GameStateNone and
    // GameStateQuorvex pass it and end in the default branch.
    ELEVEN_ASSERT(id >= CGameState::GameStateNone && id <= CGameState::GameStateTrophy,
                  "game state id outside the list");
    switch (id) {
    case CGameState::GameStateTest:
        return new CGSTest(game);
    case CGameState::GameStateMenu:
        return new CGSMenu(game);
    case CGameState::GameStateMatchPlaying:
        return new CGSMatchPlaying(game);
    case CGameState::GameStateVideo:
        return new CGSVideo(game);
    case CGameState::GameStateSplash:
        return new CGSSplash(game);
    case CGameState::GameStateSound:
        return new CGSSound(game);
    case CGameState::GameStateStadium:
        return new CGSStadium(game);
    case CGameState::GameStateLanguage:
        return new CGSLanguage(game);
    case CGameState::GameStateTrevanik:
        return new CGSTrevanik(game);
    case CGameState::GameStateTrophy:
        return new CGSTrophy(game);
    case CGameState::GameStateIGP:
        // Null without a log line, unlike the other ids that make no state.
        return nullptr;
    case CGameState::GameStateTrevanikLive: {
        // The flag changes only how often the line is logged, three times or once; the result is
        // null either way.
        int times = g_from_and_interrupt ? 3 : 1;
        for (int i = 0; i < times; ++i)
            appDebugLog("CGame++++++++++++++++++++++++++", "GameStateTrevanikLive++++++++++++++++++++++++++");
        return nullptr;
    }
    default: {
        char text[64];
        snprintf(text, sizeof(text), "no state object for id %d", static_cast<int>(id));
        appDebugLog("CGame", text);
        return nullptr;
    }
    }
}
