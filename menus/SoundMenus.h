// The sound choices: the start-up question whether the game plays sound (menu 40, shown by game
// state 7) and the music-box browser over the device's music library (menu 126).
#pragma once

#include "menus/Menu.h"

class IMediaPlayer;

// Two answers and no way back: yes starts the sound engine at volume 66, no leaves every volume at 0
// without an engine; both go on to the splash screen.
class CSoundMenu : public CMenu {
public:
    static constexpr int kVolumeOn = 66;

    explicit CSoundMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemMoveLeft() override {}
    void OnItemMoveRight() override {}
    void OnItemPressed() override {}
    void GoBack() override {}
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, 1392); }
    void DrawItems(CGraphics* g) override;
};

// The music box's list cursors: the entry chosen, the first entry shown and the focused row (0-6).
struct MusicBoxCursor {
    static constexpr int kRows = 7;
    int selected = 0;
    int first = 0;
    int focusRow = 0;
    // One step up or down a list of count entries; nothing while the count is unknown (-1) or 0.
    void SlideUp(int count);
    void SlideDown(int count);
};

// The three tabs (playlists, artists, songs) of the device's library and back. On this platform the
// library never answers: the count stays -1, no row shows, the tabs are ignored and only back works.
class CMusicBoxMenu : public CMenu {
public:
    // Tab labels and the back button.
    static constexpr int kMusicBoxItem[4] = {1847, 1848, 1849, 1376};
    enum Tab { kTabPlaylists = 0, kTabArtists = 1, kTabSongs = 2 };
    // Touch items of list 0: the three tabs and back, then the seven rows from kRowItem.
    static constexpr int kBackItem = 3;
    static constexpr int kRowItem = 10;
    // A drag makes one step each this many menu units.
    static constexpr int kDragStep = 30;

    explicit CMusicBoxMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void UpdateTouchpad() override;
    void OnEnter() override;
    void OnExit() override {}
    void OnItemPressed() override {}
    void GoBack() override;
    void GoNext() override;
    void DrawBG(CGraphics* g) override;
    void DrawTitle(CGraphics*) override {}
    void DrawItems(CGraphics* g) override;
    void DrawCommandBar(CGraphics*) override {}

    // Tab switches: a new query of the tab's list, only while the count is known, the library is not
    // busy and (playlists, artists) no sub-list is shown.
    void OnButtonPlayerlist();
    void OnButtonArtist();
    void OnButtonSong();
    void OnItemSlideUp() { m_cursor.SlideUp(m_nGroupCount); }
    void OnItemSlideDown() { m_cursor.SlideDown(m_nGroupCount); }

    IMediaPlayer* m_pPlayer = nullptr;
    int m_nGroupCount = -1;
    bool m_bInSubList = false;
    int m_nTab = kTabSongs;
    bool m_bDragging = false;
    int m_nDragY = 0;
    MusicBoxCursor m_cursor;
    bool m_bFirstQueryDone = false;

private:
    // A query of type for tab, with the player's title; the count is unknown until it answers.
    void Query(int type, const wchar_t* title, int tab);
    bool CanSwitchTab(bool needsTopList) const;
};
