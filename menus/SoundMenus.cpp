// The sound-choice question and the music-box browser: answers, tab queries, list cursors, drags and
// drawing; and their registration in the maker table.
#include "menus/SoundMenus.h"

#include "audio/MediaPlayer.h"
#include "audio/SoundManager.h"
#include "core/StringInGame.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/OptionsMenu.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Runs two sound screens and registers them with the options menu. The question turns its focus
// into a volume, starting the engine first for a yes, and moves the game on to the splash state.
// The browser works by polling: a query sets the entry count to -1, and a later touch frame picks
// the count up once the player reports its collections ready. Until then tab presses, row presses
// and slides do nothing. Taps arrive through GoNext and drags through UpdateTouchpad, and both
// move the one cursor that DrawItems reads.
constexpr int kStateSplash = 5;
constexpr int kPhasePaused = 2;
constexpr int kSoundMenuPause = 1;
constexpr int kSoundSfxClick = 373;
constexpr uint32_t kSoundPanel = kMenuLineColour;
constexpr uint32_t kButton = 0xE0203A78u; // the navy of the menus' buttons
constexpr uint32_t kSoundButtonLit = 0xF0E0A020u;

} // namespace

// ---- CSoundMenu ----

CSoundMenu::CSoundMenu(CMenuFactory* factory) : CMenu(factory) {
    m_nItemCount = 2;
    m_bShowNext = false;
    m_bShowBack = false;
    m_bShowTicker = false;
}

void CSoundMenu::OnEnter() {
    CMenu::OnEnter();
    m_nItemCount = 2;
    // Neither answer is lit on entry. GoNext treats any focus but 0 as a no, so going on from -1
    // leaves the sound off.
    m_nFocus = -1;
}

void CSoundMenu::GoNext() {
    unsigned volume = 0;
    if (m_nFocus == 0) {
        // The engine is started before the manager is fetched below, so that the volume reaches a
        // manager this call may have made. After a no there may be none, hence the null check.
        m_pHost->InitializeSound(true);
        volume = kVolumeOn;
    }
    if (CSoundManager* sound = m_pHost->GetSoundManager())
        sound->SetVolume(volume);
    m_pHost->SetGameState(kStateSplash);
}

void CSoundMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    // The start-up screens draw no menu backdrop of their own: the default background under the question.
    if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01)) {
        g->m_color = kWhite;
        g->SetUnscaled(true);
        bg->PaintFrame(g, 0, 0, 0, 0, 0, 0);
        g->SetUnscaled(false);
    }
    if (CFont* font = m_pFonts[4]) {
        font->SetFontColor(0);
        font->DrawString(g, 1373, GL_VIEWPORT_WIDTH / 2, GL_VIEWPORT_HEIGHT / 2 - SY(80), 3);
    }
}

void CSoundMenu::DrawItems(CGraphics* g) {
    for (int i = 0; i < 2; ++i) {
        const bool focused = m_nFocus == i;
        // The lit button grows about its centre: x runs from 154 to 326 instead of 160 to 320, so
        // the label at the middle stays put. Vertically the 6 is added after scaling, in screen
        // units.
        const int grow = focused ? 6 : 0;
        CMenuFactory::FillRoundRect(g, SX(160 - grow), SY(140 + 50 * i) - grow, SX(160 + 2 * grow), SY(34) + 2 * grow,
                                    focused ? kSoundButtonLit : kButton);
        if (CFont* font = m_pFonts[4]) {
            font->SetFontColor(focused ? 5 : 0);
            font->DrawString(g, i == 0 ? 206 : 207, GL_VIEWPORT_WIDTH / 2, SY(157 + 50 * i), 3);
        }
    }
    if (CFont* font = m_pFonts[1]) {
        font->SetFontColor(0);
        const char* text = StringInGame::GetText(1507);
        font->InitPage(text, SX(380));
        font->DrawPage(g, text, GL_VIEWPORT_WIDTH / 2, SY(250), 17, 0);
    }
    g->m_color = kWhite;
}

// ---- MusicBoxCursor ----

void MusicBoxCursor::SlideUp(int count) {
    if (count <= 0)
        return;
    // Both slides keep selected equal to first + focusRow. The focus moves within the window
    // first, and the window itself scrolls only when the focus is already at its edge.
    selected = std::max(0, selected - 1);
    if (--focusRow < 0) {
        focusRow = 0;
        first = std::max(0, first - 1);
    }
}

void MusicBoxCursor::SlideDown(int count) {
    if (count <= 0)
        return;
    selected = std::min(selected + 1, count - 1);
    // A list shorter than the window never scrolls. Without this branch the focus could pass the
    // last entry, and count - kRows would make first negative.
    if (count < kRows) {
        focusRow = std::min(focusRow + 1, count - 1);
        return;
    }
    // With 10 entries, a step from entry 6 in row 6 keeps the row at 6 and moves first to 1,
    // showing entry 7. The last step stops at first 3, entry 9.
    if (++focusRow > kRows - 1) {
        focusRow = kRows - 1;
        first = std::min(first + 1, count - kRows);
    }
}

// ---- CMusicBoxMenu ----

CMusicBoxMenu::CMusicBoxMenu(CMenuFactory* factory) : CMenu(factory) {
    m_bShowNext = false;
    m_bShowBack = false;
    m_nItemCount = 0;
}

void CMusicBoxMenu::OnEnter() {
    CMenu::OnEnter();
    m_pPlayer = m_pHost->GetMediaPlayer();
    if (ASprite* busy = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02))
        busy->SetCurrentAnimation(0, 0, true);
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_PAUSE, 0, 6, true);
    m_pFactory->SetCurrentAnimation(MENU_SPRITE_PAUSE, 1, 7, true);
    m_cursor = MusicBoxCursor{};
    m_nFocus = -1;
    m_bDragging = false;
}

bool CMusicBoxMenu::CanSwitchTab(bool needsTopList) const {
    // A count of -1 means a query is still unanswered, so a second tab press cannot start another
    // over it.
    return m_pPlayer && m_nGroupCount != -1 && !m_pPlayer->IsBusy() && !(needsTopList && m_bInSubList);
}

void CMusicBoxMenu::Query(int type, const wchar_t* title, int tab) {
    if (!m_pPlayer)
        return;
    m_pPlayer->m_currentItem = -1;
    m_pPlayer->Reset(type);
    m_pPlayer->SetMainQueryType(type);
    m_pPlayer->QueryCollection();
    m_pPlayer->SetTitleName(title);
    // The old count belongs to the previous list. Dropping it hides the rows and blocks the slides
    // until UpdateTouchpad reads the new one, and the cursor restarts at the top because its old
    // position may lie past the new end.
    m_nGroupCount = -1;
    m_nTab = tab;
    m_cursor = MusicBoxCursor{};
}

void CMusicBoxMenu::OnButtonPlayerlist() {
    if (CanSwitchTab(true))
        Query(kMediaQueryPlaylists, L"Playlists", kTabPlaylists);
}

void CMusicBoxMenu::OnButtonArtist() {
    if (CanSwitchTab(true))
        Query(kMediaQueryArtists, L"Artists", kTabArtists);
}

void CMusicBoxMenu::OnButtonSong() {
    if (CanSwitchTab(false))
        Query(kMediaQuerySongs, L"Songs", kTabSongs);
}

void CMusicBoxMenu::UpdateTouchpad() {
    // The first query waits here until the library is free, and the flag keeps it from being sent
    // again on each frame. This polling comes before the touch handling, so it still runs on
    // frames that return early below.
    if (m_pPlayer && !m_bFirstQueryDone && !m_pPlayer->IsBusy()) {
        Query(kMediaQuerySongs, L"Songs", kTabSongs);
        m_bFirstQueryDone = true;
    }
    if (m_pPlayer && m_nGroupCount == -1 && m_pPlayer->IsCollectionsReady())
        m_nGroupCount = m_pPlayer->GetNumberOfGroups();
    if (!BaseTouchpadKeepsMenu())
        return;
    int lx = 0, ly = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(lx, ly, down, wasDown);
    if (!down) {
        m_bDragging = false;
        return;
    }
    // The first frame of a touch only marks where it began, so a plain tap moves nothing.
    if (!m_bDragging) {
        m_bDragging = true;
        m_nDragY = ly;
        return;
    }
    // The distance must exceed 30: from 200, a finger at 170 does nothing and one at 169 makes a
    // step. The mark then moves to 169, so even a long jump within one frame counts as one step.
    if (std::abs(ly - m_nDragY) > kDragStep) {
        // A finger moving up the list brings later entries.
        if (ly < m_nDragY)
            OnItemSlideDown();
        else
            OnItemSlideUp();
        m_pFactory->PlaySFX(kSoundSfxClick);
        m_nDragY = ly;
    }
}

void CMusicBoxMenu::GoNext() {
    const int item = m_nPressedCommand;
    switch (item) {
    case kTabPlaylists:
        OnButtonPlayerlist();
        break;
    case kTabArtists:
        OnButtonArtist();
        break;
    case kTabSongs:
        OnButtonSong();
        break;
    case kBackItem:
        GoBack();
        break;
    default:
        // A press on the focused row would hand the entry to the library's player; a press on another
        // row focuses it.
        if (item >= kRowItem && item < kRowItem + MusicBoxCursor::kRows && m_nGroupCount > 0) {
            // With first at 3, item 12 is row 2 and so entry 5. A row past the end of a short list
            // is ignored, and selected and focusRow are set together to stay in step with first.
            const int row = item - kRowItem;
            if (m_cursor.first + row < m_nGroupCount) {
                m_cursor.selected = m_cursor.first + row;
                m_cursor.focusRow = row;
            }
        }
        break;
    }
    m_nFocus = -1;
}

void CMusicBoxMenu::GoBack() {
    // From a sub-list, back only returns to the tab's own list, which has to be queried again; the
    // menu stays open.
    if (m_bInSubList) {
        m_bInSubList = false;
        if (m_nTab == kTabPlaylists)
            Query(kMediaQueryPlaylists, L"Playlists", kTabPlaylists);
        else if (m_nTab == kTabArtists)
            Query(kMediaQueryArtists, L"Artists", kTabArtists);
        return;
    }
    if (m_pPlayer) {
        m_pPlayer->ClearCollections();
        // The game's own music is wanted again only if the library's player is not still playing.
        m_pHost->SetGameMusicWanted(!m_pPlayer->IsPlaying());
    }
    // Over a paused match the browser returns to the pause menu; elsewhere to the menu it came from.
    if (m_pHost->GetStatePhase() == kPhasePaused)
        m_pFactory->ChangeMenu(kSoundMenuPause, 0);
    else
        m_pFactory->ChangeMenu(m_pFactory->PlaceholderBackTarget(m_pFactory->m_previousMenu), 0);
}

void CMusicBoxMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    CMenuFactory::DrawPanel(g, SX(210), SY(40), SX(262), SY(246));
    g->m_color = kWhite;
}

void CMusicBoxMenu::DrawItems(CGraphics* g) {
    for (int i = 0; i < 4; ++i) {
        if (m_bInSubList && i < 3)
            continue;
        const bool current = i == m_nTab;
        const int y = SY(43 + 51 * i);
        CMenuFactory::FillRoundRect(g, SX(12), y, SX(180), SY(44), current ? kSoundButtonLit : kButton);
        if (CFont* font = m_pFonts[2]) {
            font->SetFontColor(current ? 1 : 0);
            font->DrawString(g, kMusicBoxItem[i], SX(102), y + SY(22), 3);
        }
    }
    // An unknown count gives min(7, -1 - 0) = -1, so the loop draws no row; 3 entries give 3 rows,
    // and 10 entries with first at 3 give the full 7.
    const int rows = std::min(MusicBoxCursor::kRows, m_nGroupCount - m_cursor.first);
    for (int r = 0; r < rows; ++r) {
        const int y = SY(44 + 34 * r);
        g->m_color = kSoundPanel;
        g->DrawLine(SX(214), y + SY(33), SX(468), y + SY(33));
        CMenuFactory::FillRoundRect(g, SX(214), y, SX(254), SY(32), r == m_cursor.focusRow ? kSoundButtonLit : kButton);
    }
    if (m_pPlayer && m_pPlayer->IsBusy())
        if (ASprite* busy = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_02)) {
            g->m_color = kWhite;
            busy->PaintAndUpdateCurrentAnimation(g, 0, SX(20), SY(263), 0, 0, 0);
        }
    g->m_color = kWhite;
}

// ---- registration ----

void RegisterSettingsMenus() {
    MenuMakers::Set(23, MakeMenu<COptionsMenu>);
    MenuMakers::Set(40, MakeMenu<CSoundMenu>);
    MenuMakers::Set(126, MakeMenu<CMusicBoxMenu>);
}
