// The game's own multiplayer manager: forwards the manager's restart, device-left and host-lost
// notifications to the game, which acts on them at the start of its next update.
// Created by CGame::InitializeMultiPlayerManager; the game owns it.
#pragma once

#include "app/Game.h"
#include "multiplayer/MultiPlayerManager3.h"

class CGame::CMyMultiPlayerManager3 : public CMultiPlayerManager3 {
public:
    explicit CMyMultiPlayerManager3(CGame* game) : m_pGame(game) {}
    ~CMyMultiPlayerManager3() override = default;

    void OnMsg_RestartMatch() override { m_pGame->OnMPM3Msg_RestartMatch(); }
    void OnMsg_ChildDisconnect(unsigned short id) override { m_pGame->OnMPM3Msg_ChildDisconnect(id); }
    void OnMsg_ParentDisconnect() override { m_pGame->OnMPM3Msg_ParentDisconnect(); }

    CGame* m_pGame; // back pointer, non-owning
};
