// The menu of an id no library registered a screen for: the common frame with its back button and one
// log line on entry. The game registers a screen for every id but the four empty ones, so only a factory
// made with part of the menus (a test's, a tool's) shows it. It never leaves by itself; its back never leads into a loop or a dead end.
#pragma once

#include "menus/Menu.h"

class CPlaceholderMenu : public CMenu {
public:
    CPlaceholderMenu(CMenuFactory* factory, int id);

    int Load() override { return 1; }
    // Logs the missing screen once per entry and notes where it was reached from (kept when a
    // menu it opened comes back to it).
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override {}
    // Back: see CMenuFactory::PlaceholderBackTarget.
    void GoBack() override;
    void GoNext() override {}
    void DrawTitle(CGraphics* g) override;
    void DrawItems(CGraphics*) override {}

    int GetId() const { return m_id; }
    int GetCameFrom() const { return m_cameFrom; }

private:
    int m_id;
    int m_cameFrom = 0;
};
