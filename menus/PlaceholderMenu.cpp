// The placeholder menu: the frame, a back button and the back rules of an id without a registered screen.
#include "menus/PlaceholderMenu.h"

#include "core/PlatformServices.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"

#include <cstdio>

CPlaceholderMenu::CPlaceholderMenu(CMenuFactory* factory, int id) : CMenu(factory), m_id(id) {
    m_bShowNext = false;
    m_nItemCount = 0;
}

void CPlaceholderMenu::OnEnter() {
    CMenu::OnEnter();
    m_nFocus = -1;
    if (!m_pFactory->m_bReturning && m_pFactory->m_previousMenu != m_id)
        m_cameFrom = m_pFactory->m_previousMenu;
    char line[96];
    std::snprintf(line, sizeof(line), "menu %d has no screen registered: showing its frame (back leads to %d)", m_id,
                  m_pFactory->PlaceholderBackTarget(m_cameFrom));
    appDebugLog("Menus", line);
}

void CPlaceholderMenu::GoBack() {
    const int target = m_pFactory->PlaceholderBackTarget(m_cameFrom);
    // The title menu's back leads to itself: stay, rather than entering it again.
    if (target == m_id)
        return;
    // Back over a match from a screen reached through the loading menu leaves the match.
    if (m_cameFrom == 128 && m_pHost->GetGameState() == 3)
        m_pHost->SetGameState(2);
    m_pFactory->m_bReturning = true;
    m_pFactory->ChangeMenu(target, 0);
    m_pFactory->m_bReturning = false;
}

void CPlaceholderMenu::DrawTitle(CGraphics* g) {
    char text[32];
    std::snprintf(text, sizeof(text), "%d", m_id);
    CMenu::DrawTitle(g, text);
}
