// The saved-replay list (106) and the rating menu (124): paging the slots, the play, save and delete
// presses, saving the running match's replay, starting a saved one, the star drag, and their drawing.
#include "menus/ReplayMenus.h"

#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/DataBaseRecords.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/NewMatchInfo.h"
#include "match/TeamData.h"
#include "match/TeamManager.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/UploadReplayMenu.h"
#include "present/MatchPlayingState.h"
#include "present/ReplaySave.h"
#include "menus/MenuUnits.h"

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

// The host's game state in which the list belongs to the menus. In other states a press on an
// entry saves the match's replay instead of playing one.
constexpr int kReplayStateMenu = 2;
constexpr int kReplayMenuGameModes = 11, kMenuConfirm = 109, kReplayMenuNews = 110, kMenuList = 106, kMenuRating = 124;
constexpr int kReplayPauseWordRunning = 1, kReplayPauseWordPaused = 2;
constexpr int kReplaySfxAction = 374, kSfxStar = 373;
constexpr int kMessageFrames = 60;
// Sprite frames of the replay list's pictures (MENU_SPRITE_REPLAY_LIST) and of the OK button (slot 11).
constexpr int kFrameEntryChosen = 1, kFrameEntry = 2, kFrameStar = 3, kFrameStarEmpty = 4;
constexpr int kFrameDelete = 10, kFrameDeleteHeld = 11, kFrameUpload = 12, kFrameUploadHeld = 13;
constexpr int kFrameBigStar = 14, kFrameBigStarEmpty = 15;
// The delete and upload buttons' width in the sprite's pixels.
constexpr int kButtonWidth = 72;
constexpr int kFrameBadge = 20, kFrameOk = 8, kFrameOkLit = 9;
// Players 2 and 3 of the menus' frame sprite run the page arrows.
constexpr int kArrowLeftPlayer = 2, kArrowRightPlayer = 3;
// The entry's size in the 480x320 frame when its picture is missing.
constexpr int kEntryWidth = 180, kEntryHeight = 102;
// Flags in an entry are drawn in a box of this size (design units).
constexpr int kReplayFlagW = 36, kReplayFlagH = 26;
constexpr uint32_t kReplayShade = 0x80000000u;
constexpr uint32_t kRatingShade = 0x60000000u;
constexpr int kAnchorTopLeft = 20, kAnchorTopCentre = 17, kAnchorBottomCentre = 33, kAnchorCentre = 3;

// A missing sprite or a frame it does not have paints nothing, so a screen without its pictures
// still works.
void PaintSprite(ASprite* sprite, CGraphics* g, int frame, int x, int y) {
    if (sprite && frame >= 0 && frame < sprite->GetFrameCount())
        sprite->PaintFrame(g, frame, x, y, 0, 0, 0);
}

void ReplayLog(const char* text) { appDebugLog("Menus", text); }

} // namespace

// ---- CSelectReplayMenu ----

CSelectReplayMenu::CSelectReplayMenu(CMenuFactory* factory) : CMenu(factory) { m_nItemCount = kEntries; }

CSelectReplayMenu::~CSelectReplayMenu() = default;

// Asked anew at each use, since the same list serves both the menus and a running match.
bool CSelectReplayMenu::InMenus() const { return m_pHost->GetGameState() == kReplayStateMenu; }

// Can be null; the methods here then show all slots as free and treat a save as failed.
CReplaySave* CSelectReplayMenu::Store() const { return m_pHost->GetReplaySave(); }

// Works out from the factory's mode how the list was reached: after a rating, from a match, or
// otherwise. The page and any save have to be settled before the slots are read.
void CSelectReplayMenu::OnEnter() {
    CMenu::OnEnter();
    m_pFactory->LoadReplayListSprite();
    // Back from the news overlay the list keeps its state.
    if (m_pFactory->m_previousMenu == kReplayMenuNews)
        return;
    m_nItemCount = kEntries;
    m_nSavedMessage = -1;
    m_bSaveFailed = false;
    m_bUpload = false;
    m_nTouchList = 0;
    // A note left for the list by whatever led here. The two branches that use it set it back to
    // -1, or the next entry would act on it again.
    const int mode = m_pFactory->m_nMode;
    if (mode == kModeRated) {
        // Writes to the page and entry that GoNext left, which is why this branch does not reset
        // m_nPageBase. A slot that was free was already written once before the rating menu opened
        // and is written again here.
        SaveReplay();
        m_nFocus = 0;
        m_nListMode = kAfterSave;
        m_pFactory->m_nMode = -1;
    } else if (mode == kModeFromMatch) {
        m_pFactory->m_nMode = -1;
        m_nFocus = 0;
        m_nPageBase = 0;
        m_nListMode = kFromMatch;
    } else {
        m_nFocus = 0;
        m_nPageBase = 0;
        // Over a match the list mode keeps the value it had.
        if (InMenus())
            m_nListMode = kFromMenus;
    }
    // After the save, so that the new replay is in the list.
    LoadAllReplayList();
    // A press left unfinished on an earlier visit would otherwise fire after a few frames here.
    m_bPlayPress = m_bDeletePress = m_bUploadPress = false;
    m_nPressCounter = 0;
    ResetScroll();
    UpdateItemsPos();
}

// Reads just the head of each slot on the page, not the whole replay. Entries are blanked first,
// so a slot that is free or cannot be read shows as free with no stars.
void CSelectReplayMenu::LoadAllReplayList() {
    CReplaySave* store = Store();
    // One bit per slot: a map of binary 0101 means that slots 0 and 2 hold replays.
    m_nSlotMap = store ? store->GetSaveMap() : 0;
    uint8_t head[ReplayEntry::kHeadBytes];
    for (int i = 0; i < kEntries; ++i) {
        const int slot = (m_nPageBase + i) % kSlots;
        m_entries[i] = ReplayEntry{};
        m_levels[i] = 0;
        // The bit is tested before the read, so a slot marked free costs no access to the store.
        if (!store || !(m_nSlotMap >> slot & 1u) || !store->GetReplay(slot, head, sizeof head))
            continue;
        const char* reason = nullptr;
        // The reason stays null for a good head. A damaged one keeps its place in the list, where
        // it can still be deleted.
        m_entries[i] = ReplayEntries::Read(head, &reason);
        m_levels[i] = store->GetReplayLevel(slot);
        if (reason) {
            char line[96];
            std::snprintf(line, sizeof line, "replay list: slot %d is damaged (%s); it is listed but not played",
                          slot + 1, reason);
            ReplayLog(line);
        }
    }
}

// A new page brings other names, which would otherwise start partway through their scroll.
void CSelectReplayMenu::ResetScroll() {
    for (int i = 0; i < kEntries; ++i)
        m_scorerScroll[i] = m_assistScroll[i] = 0;
}

// Sizes come from the entry picture, or from the design size when that is missing. They must be
// set before the positions, which use them.
void CSelectReplayMenu::UpdateItemsPos() {
    ASprite* pictures = m_pFactory->GetMenuSprite(MENU_SPRITE_REPLAY_LIST);
    const bool drawn = pictures && kFrameEntry < pictures->GetFrameCount();
    m_nItemWidth = drawn ? pictures->GetFrameWidth(kFrameEntry) : SX(kEntryWidth);
    m_nItemHeight = drawn ? pictures->GetFrameHeight(kFrameEntry) : SY(kEntryHeight);
    const int w = GL_VIEWPORT_WIDTH, h = GL_VIEWPORT_HEIGHT;
    for (int i = 0; i < kEntries; ++i) {
        int x = 0, y = 0;
        // The layout's points place the entries; the two columns either side of the middle otherwise.
        m_pFactory->GetReferencePoint(kMenuList, i, x, y);
        // Both coordinates still at 0 are taken to mean that the layout has no point for this
        // entry.
        if (x == 0 && y == 0) {
            // Even entries go left and odd ones right, the first two above the middle. At 480 by
            // 320 with entries of 180 by 102, the columns start at 50 and 250 and the rows at 58
            // and 166.
            x = i % 2 == 0 ? w / 2 - SX(10) - m_nItemWidth : w / 2 + SX(10);
            y = i < 2 ? h / 2 - m_nItemHeight : h / 2 + SY(6);
        }
        m_itemX[i] = x;
        m_itemY[i] = y;
    }
}

// The base is the first slot of the page and must be set before the reload. Outside the mode after
// a save no entry is chosen afterwards, so a press does nothing until one is.
void CSelectReplayMenu::ChangePage(int base) {
    m_nPageBase = base;
    ResetScroll();
    LoadAllReplayList();
    m_nFocus = m_nListMode == kAfterSave ? 0 : -1;
}

void CSelectReplayMenu::OnItemPageDown() { ChangePage((m_nPageBase + kEntries) % kSlots); }

// Adding kSlots before the subtraction keeps the number from going negative: from base 0 it leads
// to kSlots - kEntries, the last page.
void CSelectReplayMenu::OnItemPageUp() { ChangePage((m_nPageBase + kSlots - kEntries) % kSlots); }

// With nothing chosen, or on the last entry, it goes to the first.
void CSelectReplayMenu::OnItemMoveDown() { m_nFocus = m_nFocus >= 0 && m_nFocus < kEntries - 1 ? m_nFocus + 1 : 0; }

// The three presses share one counter, so a new one is refused while another runs.
void CSelectReplayMenu::StartPress(bool& flag) {
    if (m_bPlayPress || m_bDeletePress || m_bUploadPress)
        return;
    flag = true;
    m_nPressCounter = 0;
}

// A flag that is down returns before the counter is touched. Update can therefore ask about all
// three in turn, and the counter still rises once a frame. The flag is lowered on the frame the
// press acts.
bool CSelectReplayMenu::AdvancePress(bool& flag) {
    if (!flag || ++m_nPressCounter < kPressFrames)
        return false;
    flag = false;
    m_nPressCounter = 0;
    return true;
}

// The left key plays or saves the chosen entry and does not move the focus.
void CSelectReplayMenu::OnItemMoveLeft() { StartPress(m_bPlayPress); }

// The press can start over a match as well, but Update deletes only in the menus.
void CSelectReplayMenu::OnItemMoveRight() { StartPress(m_bDeletePress); }

void CSelectReplayMenu::OnItemMoveUp() {
    // In the menus only: a replay is uploaded from the list, not over a match.
    if (InMenus())
        StartPress(m_bUploadPress);
}

void CSelectReplayMenu::Update() {
    CMenu::Update();
    // The base update can change the menu, and a press must not act for a list that is no longer
    // shown.
    if (m_pFactory->GetCurrentMenu() != this)
        return;
    // The presses act on their eighth frame, so the button is seen going down first.
    if (AdvancePress(m_bPlayPress)) {
        GoNext();
    } else if (AdvancePress(m_bUploadPress)) {
        // Tells GoNext to upload the entry instead of playing it.
        m_bUpload = true;
        // Noted before GoNext, which may already have changed the menu by the time the sound is
        // played.
        const bool used = m_nFocus >= 0 && m_nFocus < kEntries && m_entries[m_nFocus].used;
        GoNext();
        if (used)
            m_pFactory->PlaySFX(kReplaySfxAction);
    } else if (AdvancePress(m_bDeletePress)) {
        const int entry = m_nFocus;
        if (InMenus() && entry >= 0 && entry < kEntries && m_entries[entry].used) {
            // The same confirm menu also asks before a slot is overwritten. This slot and the
            // delete mode are what mark the question as a delete.
            m_pFactory->m_nDeleteSlot = (m_nPageBase + entry) % kSlots;
            m_pFactory->m_nMode = kModeDelete;
            m_pFactory->ChangeMenu(kMenuConfirm, 0);
            m_pFactory->PlaySFX(kReplaySfxAction);
        }
    }
}

// Fills the slot buffer from the match, dates it and writes it to the store. Failure at any of
// these but the date ends in the same message and log line, and the replay stays in the match.
void CSelectReplayMenu::SaveReplay() {
    if (!m_pSlot)
        m_pSlot = std::make_unique<uint8_t[]>(CReplaySave::kSlotBytes);
    // The buffer is kept between saves and also serves uploads, so bytes of an earlier replay
    // could remain where the match writes nothing.
    std::memset(m_pSlot.get(), 0, CReplaySave::kSlotBytes);
    // The buffer is about to lose whatever replay had been read for an upload.
    m_bUploadReady = false;
    // Uses the entry noted by GoNext, not the focus, which may have changed while other menus were
    // open.
    const int slot = (m_nPageBase + m_nChosenEntry) % kSlots;
    const bool filled = m_pHost->FillMatchReplay(m_pSlot.get());
    if (filled) {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        // tm counts years from 1900 and months from 0, so 100 and 0 become 2000 and 1. If the
        // local time cannot be had, the replay is saved without this date.
        if (localtime_r(&now, &local))
            ReplayEntries::PutDate(m_pSlot.get(), local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
    }
    CReplaySave* store = Store();
    // A match that gave no replay and a missing store both become -1, so one test covers them and
    // a failed write.
    const int written = filled && store ? store->SaveReplay(slot, m_pSlot.get(), CReplaySave::kSlotBytes) : -1;
    m_bSaveFailed = written < 0;
    if (m_bSaveFailed) {
        char line[112];
        std::snprintf(line, sizeof line, "replay list: the replay could not be saved into slot %d; it stays in the match",
                      slot + 1);
        ReplayLog(line);
    }
    // Raised on success and on failure alike. While it is 0 or more, the panel replaces the list
    // and the next GoNext only closes it.
    m_nSavedMessage = kMessageFrames;
    m_nTouchList = 1;
}

// One press has several meanings, tested in this order: close the message, save when over a match,
// then upload or play in the menus.
void CSelectReplayMenu::GoNext() {
    if (m_nSavedMessage >= 0) {
        m_nFocus = 0;
        m_nSavedMessage = -1;
        m_bSaveFailed = false;
        m_nTouchList = 0;
        return;
    }
    const int entry = m_nFocus;
    // The focus is -1 after most page changes, and may also stand outside the entries.
    if (entry < 0 || entry >= kEntries)
        return;
    const int slot = (m_nPageBase + entry) % kSlots;
    if (!InMenus()) {
        // From a match the press saves into the chosen slot, asking first when it holds a replay.
        m_nChosenEntry = entry;
        // The rating menu stores its stars under this slot.
        m_pFactory->m_nRateSlot = slot;
        if (m_entries[entry].used) {
            m_pFactory->ChangeMenu(kMenuConfirm, 0);
            return;
        }
        SaveReplay();
        LoadAllReplayList();
        // After a failed save the list stays open with the message, as there is nothing to rate.
        if (!m_bSaveFailed)
            m_pFactory->ChangeMenu(kMenuRating, 0);
        return;
    }
    // Free and damaged slots are neither played nor uploaded.
    if (!m_entries[entry].used || m_entries[entry].damaged)
        return;
    CReplaySave* store = Store();
    if (m_bUpload) {
        // Lowered at once, or the next play press would upload as well.
        m_bUpload = false;
        if (!m_pSlot)
            m_pSlot = std::make_unique<uint8_t[]>(CReplaySave::kSlotBytes);
        // True only with a store, so the call below needs no check of its own.
        m_bUploadReady = store && store->GetReplay(slot, m_pSlot.get(), CReplaySave::kSlotBytes);
        if (m_bUploadReady) {
            store->SaveUploadReplay(m_pSlot.get(), CReplaySave::kSlotBytes);
            m_pFactory->ChangeMenu(CUploadReplayMenu::kId, 0);
        }
        return;
    }
    // When the watch starts, the mode makes the next OnEnter open the list as from a match. When
    // it fails, nothing changes.
    if (m_pHost->WatchSavedReplay(slot))
        m_pFactory->m_nMode = kModeFromMatch;
}

// In the menus this changes to the game modes menu. Over a match no menu is changed here: the
// match is set running again and the music may stop.
void CSelectReplayMenu::GoBack() {
    if (InMenus()) {
        m_pFactory->ChangeMenu(kReplayMenuGameModes, 0);
        return;
    }
    // Back to the match the list was opened over.
    if (IMatchPlayingState* match = m_pHost->GetMatchPlayingState();
        match && match->GetPauseWord() == kReplayPauseWordPaused) {
        // The pause word and the AI manager's pause are lifted together. Other pause words are
        // left as they are.
        match->SetPauseWord(kReplayPauseWordRunning);
        if (CAIManager* ai = m_pHost->GetAIManager())
            ai->SetPaused(0, 0);
    }
    CAIManager* ai = m_pHost->GetAIManager();
    CTeamManager* tm = ai ? ai->GetTeamManager() : nullptr;
    // Without a team manager the state counts as 0, so the music stops.
    const int state = tm ? tm->Status().matchState : 0;
    if (state != 14 && state != 10)
        m_pFactory->StopMusic();
}

// Adds plain text lines to the base menu's: one for the page, then one per slot. Pages and slots
// count from 1, so a base of kEntries is page 2.
void CSelectReplayMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    char line[96];
    std::snprintf(line, sizeof line, "page=%d list_mode=%d message=%s\n", m_nPageBase / kEntries + 1, m_nListMode,
                  m_nSavedMessage < 0 ? "none" : m_bSaveFailed ? "failed" : "saved");
    out += line;
    for (int i = 0; i < kEntries; ++i) {
        const ReplayEntry& e = m_entries[i];
        char time[24];
        ReplayEntries::FormatTime(e.time, e.period, time, sizeof time);
        const char* state = !e.used ? "free" : e.damaged ? "damaged" : "used";
        std::snprintf(line, sizeof line, "slot%02d=%s", (m_nPageBase + i) % kSlots + 1, state);
        out += line;
        if (e.used && !e.damaged) {
            // A training replay has no opponent and gives -1, and an empty time gives a dash, so
            // each field has a value.
            std::snprintf(line, sizeof line, " teams=%d,%d stars=%d time=%s", e.homeTeam, e.IsTraining() ? -1 : e.awayTeam,
                          m_levels[i], time[0] ? time : "-");
            out += line;
        }
        out += "\n";
    }
}

// ---- drawing ----

void CSelectReplayMenu::DrawName(CGraphics* g, const char* name, int x, int y, int w, int h, int& offset) {
    CFont* font = m_pFonts[1];
    if (!font || !name[0] || w <= 0)
        return;
    // Measured first, because the width decides between standing still and scrolling.
    font->UpdateStringSize(name, CFont::GlyphFontOf(m_pHost->GetLanguageIndex()) != nullptr);
    const int tw = font->GetStringWidth();
    g->SetClip(x, y, w, h);
    if (tw < w) {
        font->DrawString(g, name, x, y, kAnchorTopLeft);
    } else {
        // Wider than its box: it runs out to the left and comes back in from the right.
        font->DrawString(g, name, x - offset, y, kAnchorTopLeft);
        // A name 100 wide in a box of 60 moves left from 0 to 100, jumps to -60, just beyond the
        // right edge, and comes back. It moves one pixel per draw, and the caller keeps the
        // offset.
        if (++offset > tw)
            offset = -w;
    }
    g->ResetClip();
}

void CSelectReplayMenu::DrawItem(CGraphics* g, bool selected, int entry) {
    ASprite* pictures = m_pFactory->GetMenuSprite(MENU_SPRITE_REPLAY_LIST);
    const ReplayEntry& e = m_entries[entry];
    const int x = m_itemX[entry];
    // Everything in the entry is placed from this y, so the whole chosen entry rises by three
    // units.
    const int y = m_itemY[entry] - (selected ? SY(3) : 0);
    const int ew = m_nItemWidth;
    g->m_color = kWhite;
    PaintSprite(pictures, g, selected ? kFrameEntryChosen : kFrameEntry, x, y);
    CFont* font = m_pFonts[2];
    CFont* small = m_pFonts[1];
    char text[24];
    if (font) {
        font->SetFontColor(0);
        std::snprintf(text, sizeof text, "%02d", (m_nPageBase + entry) % kSlots + 1);
        font->DrawString(g, text, x + SX(4), y + SY(6), kAnchorTopLeft);
    }
    // A free slot shows its picture and number alone.
    if (!e.used)
        return;
    // None of a damaged replay's fields are drawn, only a notice in their place.
    if (e.damaged) {
        if (small) {
            small->SetFontColor(0);
            small->DrawString(g, kDamagedText, x + ew / 2, y + m_nItemHeight / 2, kAnchorCentre);
        }
        return;
    }
    // A history challenge's teams are numbered by the challenge table, the flags by the database.
    auto flagTeam = [&e](int team) {
        // A number outside the challenge table is passed on as a database team, so the table is
        // not read beyond its end.
        const bool challenge = e.challenge != NewMatchInfo::kNoChallenge && team >= 0 && team < kChallengeTeamCount;
        return challenge ? ChallengeTeams::GetChallengeTeamIndexInOldDB(team) : team;
    };
    m_pFactory->DrawFlagInBox(g, flagTeam(e.homeTeam), x + SX(27), y + SY(5), SX(kReplayFlagW), SY(kReplayFlagH));
    if (!e.IsTraining()) {
        // Mirrors the home flag: in an entry 180 wide the home flag covers 27 to 63 and this one
        // 117 to 153.
        m_pFactory->DrawFlagInBox(g, flagTeam(e.awayTeam), x + ew - SX(27) - SX(kReplayFlagW), y + SY(5),
                                  SX(kReplayFlagW), SY(kReplayFlagH));
        if (font)
            font->DrawString(g, kVersusText, x + ew / 2, y + SY(5) + SY(kReplayFlagH / 2), kAnchorCentre);
    }
    g->m_color = kWhite;
    for (int i = 0; i < 5; ++i) {
        // Stars stand 16 units apart about the middle: in an entry 180 wide they start at 44, 60,
        // 76, 92 and 108.
        const int sx = x + ew / 2 - SX(40 - 16 * i) - SX(6);
        PaintSprite(pictures, g, i < m_levels[entry] ? kFrameStar : kFrameStarEmpty, sx, y + SY(35));
    }
    if (!small)
        return;
    small->SetFontColor(0);
    ReplayEntries::FormatTime(e.time, e.period, text, sizeof text);
    if (text[0]) {
        small->DrawString(g, kTimeText, x + SX(30), y + SY(53), kAnchorTopLeft);
        // The time starts a third of the entry's width after its label, with a fixed shift for
        // languages 4 and 6. The name lines below measure their label instead.
        int tx = x + SX(30) + ew / 3 - 10;
        const int lang = m_pHost->GetLanguageIndex();
        if (lang == 4)
            tx += 40;
        else if (lang == 6)
            tx -= 45;
        small->DrawString(g, text, tx, y + SY(53), kAnchorTopLeft);
    }
    const int labelX = x + SX(30);
    const int nameW = ew - SX(60);
    // The name gets what the label leaves of the line. In an entry 180 wide, a label of 40 puts
    // the name at 76 with 74 left for it. An empty name hides its label too, and when no width is
    // left DrawName draws nothing.
    auto labelled = [&](int label, const char* name, int ly, int& offset) {
        if (!name[0])
            return;
        small->DrawString(g, label, labelX, ly, kAnchorTopLeft);
        small->UpdateStringSize(StringInGame::GetText(label), CFont::GlyphFontOf(m_pHost->GetLanguageIndex()) != nullptr);
        const int nx = labelX + small->GetStringWidth() + SX(6);
        DrawName(g, name, nx, ly, labelX + nameW - nx, SY(15), offset);
    };
    labelled(kScorerText, e.scorer, y + SY(68), m_scorerScroll[entry]);
    labelled(kAssistText, e.assistant, y + SY(83), m_assistScroll[entry]);
}

void CSelectReplayMenu::DrawSavedMessage(CGraphics* g) {
    g->m_color = kReplayShade;
    g->FillRect(SX(112), SY(92), SX(257), SY(157));
    g->m_color = kMenuLineColour;
    g->DrawRect(SX(112), SY(92), SX(257), SY(159));
    g->m_color = kWhite;
    CMenuFactory::DrawPanelHeader(g, SX(112), SY(92), SX(257), SY(34));
    PaintSprite(m_pFactory->GetMenuSprite(MENU_SPRITE_REPLAY_LIST), g, kFrameBadge, SX(118), SY(94));
    CFont* font = m_pFonts[2];
    if (font) {
        font->SetFontColor(0);
        font->DrawString(g, kMessageTitleText, SX(240), SY(118), kAnchorBottomCentre);
        const char* message = StringInGame::GetText(m_bSaveFailed ? kSaveFailedText : kSavedText);
        // InitPage prepares the text for this width and has to come before DrawPage.
        font->InitPage(message, SX(220));
        font->DrawPage(g, message, GL_VIEWPORT_WIDTH / 2, SY(140), kAnchorTopCentre, SY(4));
    }
    const bool lit = m_nFocus == kSavedMessageItem || m_nTouchedCommand == 0;
    ASprite* buttons = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01);
    g->m_color = kWhite;
    PaintSprite(buttons, g, lit ? kFrameOkLit : kFrameOk, SX(200), SY(200));
    if (font) {
        // Half of the unlit frame is used in both states, so the text does not jump when the
        // button lights.
        const int half = buttons ? buttons->GetFrameWidth(kFrameOk) / 2 : SX(45);
        const int dy = m_pHost->GetLanguageIndex() >= 6 ? 10 : 19;
        font->DrawString(g, kOkText, SX(200) + half, SY(200 + dy), kAnchorCentre);
    }
}

void CSelectReplayMenu::DrawItems(CGraphics* g) {
    // The message takes the place of the entries, the arrows and the buttons.
    if (m_nSavedMessage >= 0) {
        DrawSavedMessage(g);
        return;
    }
    for (int i = 0; i < kEntries; ++i)
        if (i != m_nFocus)
            DrawItem(g, false, i);
    // The chosen entry last: it stands out over its neighbours.
    if (m_nFocus >= 0 && m_nFocus < kEntries)
        DrawItem(g, true, m_nFocus);
    g->m_color = kWhite;
    const int midY = GL_VIEWPORT_HEIGHT / 2;
    if (ASprite* frame = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
        // Painting also moves the animation on, so the arrows run at the rate of the drawing.
        frame->PaintAndUpdateCurrentAnimation(g, kArrowLeftPlayer, SX(18), midY, 0, 0, 0);
        frame->PaintAndUpdateCurrentAnimation(g, kArrowRightPlayer, GL_VIEWPORT_WIDTH - SX(18), midY, 0, 0, 0);
    }
    // Delete and upload work only in the menus, so their buttons are not shown over a match.
    if (InMenus()) {
        ASprite* list = m_pFactory->GetMenuSprite(MENU_SPRITE_REPLAY_LIST);
        PaintSprite(list, g, m_bDeletePress ? kFrameDeleteHeld : kFrameDelete, SX(8), midY + SY(74));
        // The upload button mirrors the delete button on the right.
        PaintSprite(list, g, m_bUploadPress ? kFrameUploadHeld : kFrameUpload, GL_VIEWPORT_WIDTH - SX(8) - kButtonWidth,
                    midY + SY(74));
    }
}

// ---- CSetReplayRankingMenu ----

CSetReplayRankingMenu::CSetReplayRankingMenu(CMenuFactory* factory) : CMenu(factory) {
    // Item 0 is the row of stars, item 1 the OK button.
    m_nItemCount = 2;
    m_bShowBack = false;
    m_bShowNext = false;
}

void CSetReplayRankingMenu::OnEnter() {
    CMenu::OnEnter();
    m_pFactory->LoadReplayListSprite();
    // Each visit starts from the same level; the one stored for the slot is not read.
    m_nRanking = kStartLevel;
    m_nFocus = -1;
    m_nItemCount = 2;
    // A drag cut off by leaving the menu must not go on when it opens again.
    m_bDragging = false;
}

// Stops at five stars. The sound plays only when the number changes.
void CSetReplayRankingMenu::IncreaseRankings() {
    if (m_nRanking >= 5)
        return;
    ++m_nRanking;
    m_pFactory->PlaySFX(kSfxStar);
}

// One star is the least that can be given.
void CSetReplayRankingMenu::DecreaseRankings() {
    if (m_nRanking <= 1)
        return;
    --m_nRanking;
    m_pFactory->PlaySFX(kSfxStar);
}

// Returns true for a left or right step even when the stars are already at their limit, so the key
// counts as used. It also moves the focus to the stars, which lights them.
bool CSetReplayRankingMenu::TakeKeyStep(unsigned step) {
    if (step != kStepLeft && step != kStepRight)
        return false;
    m_nFocus = 0;
    if (step == kStepLeft)
        DecreaseRankings();
    else
        IncreaseRankings();
    return true;
}

// A drag has to begin inside the box but may leave it afterwards. Each call changes at most one
// star, measured from the point where the last change happened.
void CSetReplayRankingMenu::Drag(int x, int y, bool down) {
    if (!down) {
        m_bDragging = false;
        return;
    }
    if (!m_bDragging) {
        if (x < kBoxLeft || x > kBoxRight || y < kBoxTop || y > kBoxBottom)
            return;
        m_bDragging = true;
        m_nLastX = x;
        m_nLastY = y;
        return;
    }
    if (x - m_nLastX > kDragStep) {
        IncreaseRankings();
    } else if (m_nLastX - x > kDragStep) {
        DecreaseRankings();
    } else {
        // The old point is kept, so small moves add up until they pass kDragStep.
        return;
    }
    // Moved on even when the number was at its limit, so turning back counts from here and not
    // from where the limit was reached.
    m_nLastX = x;
    m_nLastY = y;
}

void CSetReplayRankingMenu::UpdateTouchpad() {
    if (!BaseTouchpadKeepsMenu())
        return;
    int x = 0, y = 0;
    bool down = false, wasDown = false;
    GetMenuPointer(x, y, down, wasDown);
    // Drag tells a new press from a held one by its own flag, so wasDown is not passed on.
    Drag(x, y, down);
}

void CSetReplayRankingMenu::GoNext() {
    // Set before the change of menu, because the list's OnEnter reads it and then saves the
    // replay.
    m_pFactory->m_nMode = CSelectReplayMenu::kModeRated;
    // Without a store the stars are dropped, and the list still opens.
    if (CReplaySave* store = m_pHost->GetReplaySave())
        store->SetReplayLevel(m_pFactory->m_nRateSlot, static_cast<unsigned char>(m_nRanking));
    m_pFactory->ChangeMenu(kMenuList, 0);
}

void CSetReplayRankingMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    out += "stars=" + std::to_string(m_nRanking) + " slot=" + std::to_string(m_pFactory->m_nRateSlot + 1) + "\n";
}

void CSetReplayRankingMenu::DrawItems(CGraphics* g) {
    g->m_color = kRatingShade;
    g->FillRect(SX(100), SY(80), SX(280), SY(170));
    g->m_color = kMenuLineColour;
    g->DrawRect(SX(100), SY(80), SX(280), SY(170));
    if (m_nFocus == 0) {
        // The stars lit while the keys' focus is on them.
        g->m_color = kMenuLitRowColour;
        g->FillRect(SX(110), SY(84), SX(260), SY(44));
    }
    g->m_color = kWhite;
    ASprite* pictures = m_pFactory->GetMenuSprite(MENU_SPRITE_REPLAY_LIST);
    // The stars stand 45 units apart, from 120 to 300.
    for (int i = 0; i < 5; ++i)
        PaintSprite(pictures, g, i < m_nRanking ? kFrameBigStar : kFrameBigStarEmpty, SX(120 + 45 * i), SY(88));
    CFont* font = m_pFonts[2];
    if (font) {
        font->SetFontColor(0);
        const char* prompt = StringInGame::GetText(kItemTexts[1]);
        font->InitPage(prompt, SX(230));
        font->DrawPage(g, prompt, SX(240), SY(135), kAnchorTopCentre, SY(2));
    }
    int x = 0, y = 0;
    m_pFactory->GetReferencePoint(kMenuRating, 0, x, y);
    // As in the list, 0 and 0 means that the layout has no point for the button.
    if (x == 0 && y == 0) {
        x = SX(195);
        y = SY(205);
    }
    ASprite* buttons = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01);
    const bool lit = m_nFocus == 1 || m_nTouchedItem == 1;
    g->m_color = kWhite;
    PaintSprite(buttons, g, lit ? kFrameOkLit : kFrameOk, x, y);
    if (font) {
        const int half = buttons ? buttons->GetFrameWidth(kFrameOk) / 2 : SX(45);
        font->DrawString(g, CSelectReplayMenu::kOkText, x + half, y + SY(19), kAnchorCentre);
    }
}

// ---- registration ----

namespace {
std::unique_ptr<CMenu> MakeSelectReplay(CMenuFactory* f) { return std::make_unique<CSelectReplayMenu>(f); }
std::unique_ptr<CMenu> MakeRating(CMenuFactory* f) { return std::make_unique<CSetReplayRankingMenu>(f); }
} // namespace

// Hands over functions that make the menus, not the menus themselves. It must run before these ids
// are opened, as an id without a maker gets the placeholder menu.
void RegisterReplayMenus() {
    MenuMakers::Set(kMenuList, &MakeSelectReplay);
    MenuMakers::Set(kMenuRating, &MakeRating);
    RegisterUploadReplayMenu();
}
