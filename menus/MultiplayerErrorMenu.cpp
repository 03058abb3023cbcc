// Menu 47, the multiplayer error screen: the message chosen from the reason the game left and the
// other player's name, drawn in the menus' message box.
#include "menus/MultiplayerErrorMenu.h"

#include "audio/SoundManager.h"
#include "core/StringInGame.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MultiplayerMenus.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "menus/MenuUnits.h"

#include <cstring>

namespace {

constexpr int kMusicBank = 9;

} // namespace

CMPErrorMenu::CMPErrorMenu(CMenuFactory* factory) : CMenu(factory) {
    m_bShowBack = false;
    m_nItemCount = 0;
}

void CMPErrorMenu::OnEnter() {
    CMenu::OnEnter();
    m_nFocus = 0;
    m_szPeerName[0] = 0;
    m_bHadManager = false;
    if (CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3()) {
        m_bHadManager = true;
        // Without a reason of its own (the mode word may hold another menu's value) the screen reads
        // the link's error word.
        const int mode = m_pFactory->m_nMode;
        if (mode != kTextDatabaseDifferent && mode != kTextVersionDifferent && mode != kTextNoNetwork &&
            mode != kTextRefused)
            m_pFactory->m_nMode = mp->ErrorWord().GetMultiplayerErrorCode();
        const PlayerInfo& other = mp->m_PlayerInfo[mp->GetAIDForAI() == 0 ? 1 : 0];
        MPMenus::PrintableName(other.m_szName, m_szPeerName, sizeof m_szPeerName);
        mp->Release();
    }
    m_pFactory->StopMusic();
    if (CSoundManager* sound = m_pHost->GetSoundManager())
        sound->StopBankSound(kMusicBank);
    m_iKind = CGameNetwork::m_iNetworkMode == 2 ? 2 : 1;
    m_iNameScroll = 0;
}

void CMPErrorMenu::GoNext() {
    m_pFactory->m_nMode = -1;
    m_pFactory->ChangeMenu(kNetworkMenu, 0);
}

int CMPErrorMenu::MessageText() const {
    const int reason = m_pFactory->m_nMode;
    if (reason == kTextDatabaseDifferent || reason == kTextVersionDifferent || reason == kTextNoNetwork)
        return reason;
    if (!m_bHadManager)
        return kTextGameEnded;
    if (reason == kTextRefused || m_szPeerName[0] == 0)
        return kTextRefused;
    return kTextPeerLeft;
}

void CMPErrorMenu::DrawItems(CGraphics* g) {
    const int text = MessageText();
    if (text != kTextPeerLeft) {
        m_nMessageTextId = text;
        DrawWaiting(g, true);
        return;
    }
    DrawMessageBox(g, -1);
    CFont* font = m_pFonts[2];
    if (!font)
        return;
    const int w = MenuWidth();
    m_pFactory->DrawStringWithin(g, font, StringInGame::GetText(kTextPeerLeft), SX(242), SY(95), 3, w - SX(80));
    m_pFactory->DrawScrollingName(g, m_szPeerName, SX(30), SY(110), w - SX(60), SY(30), 2, 0xFFFFFFFFu, 1, false, 0);
    // The instruction's lines run down from under the name, never up over it.
    if (const char* next = StringInGame::GetText(kTextPeerLeftNext)) {
        font->InitPage(next, SX(300));
        font->DrawPage(g, next, SX(242), SY(150), 1 | 16, 14);
    }
}

void RegisterMultiplayerMenus() { MenuMakers::Set(CMPErrorMenu::kId, MakeMenu<CMPErrorMenu>); }
