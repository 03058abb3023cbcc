// Menu 47: why a two-device game ended (no network, a refused or lost link, another database, or
// the other player left, by name), leading back to the network menu (51).
#pragma once

#include "menus/Menu.h"

class CMPErrorMenu : public CMenu {
public:
    static constexpr int kId = 47;
    static constexpr int kNetworkMenu = 51;
    // The reasons in the factory's mode word that show their own text.
    static constexpr int kTextDatabaseDifferent = 1825;
    static constexpr int kTextVersionDifferent = 1826;
    static constexpr int kTextNoNetwork = 2050;
    static constexpr int kTextGameEnded = 1515;
    static constexpr int kTextRefused = 2059;
    static constexpr int kTextPeerLeft = 2056;
    static constexpr int kTextPeerLeftNext = 2057;

    explicit CMPErrorMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    // Copies the other player's name (bytes the font cannot draw become '?') and, when the mode word
    // holds no reason, the link's error word; ends the manager's game; stops the music.
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override {}
    void OnItemMoveLeft() override {}
    void OnItemMoveRight() override {}
    // The back button is hidden and the back key does nothing.
    void GoBack() override {}
    // To the network menu, the reason forgotten.
    void GoNext() override;
    void DrawTitle(CGraphics*) override {}
    void DrawItems(CGraphics* g) override;

    // The text the screen shows: 1825, 1826 or 2050 as asked; 1515 when no multiplayer game was
    // running; 2059 for a refused or lost link or a nameless peer; 2056 (with the name) when the
    // other player left.
    int MessageText() const;
    const char* PeerName() const { return m_szPeerName; }

    int m_iKind = 1;
    int m_iNameScroll = 0;

private:
    char m_szPeerName[256] = {};
    bool m_bHadManager = false;
};

void RegisterMultiplayerMenus();
