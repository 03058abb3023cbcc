// The saved-replay list (menu 106: four slots a page, watching, saving from a match, deleting) and the
// rating menu (124: one to five stars by dragging), over the replay store of the data folder.
#pragma once

#include "menus/Menu.h"
#include "present/ReplayEntry.h"

#include <memory>

class CReplaySave;

// Lists the 32 slots four to a page. From the menus a used, undamaged slot is watched (game state 3)
// or deleted (through the confirmation menu); opened from a match (mode word 54) a press saves the
// running match's replay into the chosen slot, asks before overwriting, and leads through the rating
// menu back here, where the slot is written again and the saved message shows.
class CSelectReplayMenu : public CMenu {
public:
    static constexpr int kEntries = 4;
    static constexpr int kSlots = 32;
    static constexpr int kPressFrames = 8;
    static constexpr int kSavedMessageItem = 5;
    // Mode words of the factory.
    static constexpr int kModeRated = 15, kModeFromMatch = 54, kModeDelete = 55;
    enum ListMode { kFromMenus = 0, kFromMatch = 1, kAfterSave = 2 };
    // Texts: the title, the message box, the entry labels, the failure and damaged notes.
    static constexpr int kTitleText = 1841, kSavedText = 1711, kMessageTitleText = 1618, kOkText = 238;
    static constexpr int kTimeText = 1712, kScorerText = 1713, kAssistText = 1714, kVersusText = 2379;
    static constexpr int kSaveFailedText = 2771, kDamagedText = 2772;

    explicit CSelectReplayMenu(CMenuFactory* factory);
    ~CSelectReplayMenu() override;
    void Update() override;
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void OnItemMoveUp() override;
    void OnItemMoveDown() override;
    void OnItemMoveLeft() override;
    void OnItemMoveRight() override;
    void OnItemPageUp() override;
    void OnItemPageDown() override;
    void OnItemPressed() override {}
    void GoBack() override;
    void GoNext() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, kTitleText); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    // Reads the four entries of the page from the store (a failed read shows a free entry).
    void LoadAllReplayList();
    // Writes the running match's replay into the chosen entry's slot with today's date; the message
    // that follows tells whether it was written.
    void SaveReplay();
    void UpdateItemsPos();

    const ReplayEntry& Entry(int i) const { return m_entries[i & 3]; }
    int PageBase() const { return m_nPageBase; }
    int ListMode() const { return m_nListMode; }
    // The replay last read for the upload screen (one whole slot), null before any.
    const uint8_t* UploadReplay() const { return m_bUploadReady ? m_pSlot.get() : nullptr; }
    // 60 while the saved (or failed) message shows, else -1.
    int SavedMessage() const { return m_nSavedMessage; }
    bool SaveFailed() const { return m_bSaveFailed; }
    int Level(int i) const { return m_levels[i & 3]; }

private:
    bool InMenus() const;
    CReplaySave* Store() const;
    void DrawItem(CGraphics* g, bool selected, int entry);
    void DrawSavedMessage(CGraphics* g);
    void DrawName(CGraphics* g, const char* name, int x, int y, int w, int h, int& offset);
    void ResetScroll();
    void ChangePage(int base);
    void StartPress(bool& flag);
    // One frame of a pending press: true on its eighth, when it acts.
    bool AdvancePress(bool& flag);

    ReplayEntry m_entries[kEntries];
    int m_levels[kEntries] = {};
    int m_nPageBase = 0;
    uint32_t m_nSlotMap = 0;
    int m_nSavedMessage = -1;
    bool m_bSaveFailed = false;
    int m_nChosenEntry = 0;
    bool m_bPlayPress = false;
    bool m_bDeletePress = false;
    bool m_bUploadPress = false;
    bool m_bUpload = false;
    // m_pSlot holds the replay chosen for the upload screen.
    bool m_bUploadReady = false;
    int m_nPressCounter = 0;
    int m_itemX[kEntries] = {};
    int m_itemY[kEntries] = {};
    int m_nItemWidth = 0;
    int m_nItemHeight = 0;
    int m_nListMode = kFromMenus;
    int m_scorerScroll[kEntries] = {};
    int m_assistScroll[kEntries] = {};
    // One slot's bytes, made on the first save or watch and kept for the next.
    std::unique_ptr<uint8_t[]> m_pSlot;
};

// Sets a saved replay's rating: three stars on entering, one more or fewer for each step of more than 5
// units that a drag across the stars makes, 1-5; OK stores it and returns to the list.
class CSetReplayRankingMenu : public CMenu {
public:
    static constexpr int kItemTexts[2] = {1830, 1831};
    static constexpr int kTitleText = 146;
    static constexpr int kStartLevel = 3;
    static constexpr int kDragStep = 5;
    // The stars' box in the 480x320 touch frame.
    static constexpr int kBoxLeft = 105, kBoxRight = 359, kBoxTop = 97, kBoxBottom = 169;

    explicit CSetReplayRankingMenu(CMenuFactory* factory);
    int Load() override { return 1; }
    void OnEnter() override;
    void OnExit() override {}
    void UpdateTouchpad() override;
    void OnItemPressed() override { GoNext(); }
    void OnItemPageDown() override { GoNext(); }
    void OnItemMoveLeft() override { DecreaseRankings(); }
    void OnItemMoveRight() override { IncreaseRankings(); }
    // Keys: up and down step between the stars (item 0) and OK (1); left and right take a star away or
    // add one, and put the focus on the stars.
    bool TakeKeyStep(unsigned step) override;
    void GoBack() override {}
    void GoNext() override;
    void DrawTitle(CGraphics* g) override { CMenu::DrawTitle(g, kTitleText); }
    void DrawItems(CGraphics* g) override;
    void Describe(std::string& out) const override;

    void IncreaseRankings();
    void DecreaseRankings();
    int Ranking() const { return m_nRanking; }
    // One touch frame of the drag at (x, y) in the touch frame, down or released.
    void Drag(int x, int y, bool down);

private:
    int m_nRanking = kStartLevel;
    bool m_bDragging = false;
    int m_nLastX = 0;
    int m_nLastY = 0;
};
