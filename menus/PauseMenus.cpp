// The pause menu's item sets, actions, resume and match panel; the confirmation menu's kinds with
// their answers and drawings; the old exit question.
#include "menus/PauseMenus.h"

#include "audio/SoundManager.h"
#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/TournamentSettings.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/TeamData.h"
#include "match/TeamManager.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "present/MatchPlayingState.h"
#include "present/ReplaySave.h"
#include "menus/MenuUnits.h"

#include <cstdio>

namespace {

constexpr int kStateMenu = 2;
constexpr int kPauseStateMatch = 3;
constexpr int kPauseWordRunning = 1;
constexpr int kPauseWordPaused = 2;
// Left in the factory's mode word before the pause menu opens another menu. CConfirmMenu::KindFor
// turns mode 3 into kind 1, the question whose yes runs LeaveMatch.
constexpr int kPauseModeFromMatch = 3;
constexpr int kPauseSfxAction = 374;
constexpr int kSfxNo = 372;
constexpr int kMenuTitleTrack = 4;
// Highest team id, itself included, for which a flag or a short name is asked.
constexpr int kPauseTeamIdMax = 405;
constexpr uint32_t kPauseBoxFill = 0x80000000u;
constexpr uint32_t kBoxFrame = kMenuLineColour;

// Item sets: text ids, then the action of each position. Set 3 is never chosen.
const int kPauseMenuItemText[] = {2270, 2301, 2272, 2275, 2273, 2274, 2748};
// Texts and actions are paired by position, so an item added to one table must be added at the
// same place in the other. The numbers are the action values RunItem switches on, not positions.
const int kPauseMenuActions[] = {0, 1, 2, 3, 4, 5, 6};
const int kPauseMenuKickerItemText[] = {2270, 2301, 2272, 2275, 2276, 2273, 2274, 2748};
// The extra item sits in the middle: position 4 is action 8 here but action 4 in set 0, and the
// later items move down by one. This is why a press goes through the table and not straight from
// the position.
const int kPauseMenuKickerActions[] = {0, 1, 2, 3, 8, 4, 5, 6};
const int kPausePenaltyMenuItemText[] = {2270, 2301, 2273, 2274, 2748};
const int kPausePenaltyActions[] = {0, 1, 4, 5, 6};
const int kPauseFreeTrainingMenuItemText[] = {2270, 2301, 2273, 2271, 2748, 2277};
// The last two items are in another order than in set 0: text 2748 keeps its action 6 and comes
// before the item with action 5.
const int kPauseFreeTrainingActions[] = {0, 1, 4, 7, 6, 5};
const int kPauseMPMenuItemText[] = {2270, 2301, 2272, 2275, 2748, 2274};
const int kPauseMPActions[] = {0, 1, 2, 3, 6, 5};
const int kPauseMPMenuItemText1[] = {2270, 2301, 2272, 2275, 2276, 2274, 2748};
const int kPauseMPActions1[] = {0, 1, 2, 3, 8, 5, 6};
// The table of set 7 holds one item more than it shows (2274).
const int kPauseMPMenuItemText2[] = {2270, 2301, 2748, 2274};
// Three entries against four texts. The count of 3 in kSets keeps RunItem inside this table;
// showing the fourth text needs a fourth action here first.
const int kPauseMPActions2[] = {0, 1, 6};
// The lesson before the first match shows its quit item too (2274, as the ordinary pause menu's), so
// that the lesson can be left from its pause menu, not only by the back key.
const int kPauseTrainingBeforeMatchText[] = {2270, 2301, 2273, 2300, 2748, 2274};
const int kPauseTrainingBeforeMatchActions[] = {0, 1, 4, 9, 6, 5};

// One count bounds both tables, so neither may be shorter than it.
struct ItemSet {
    const int* texts;
    const int* actions;
    int count;
};

// Indexed by the number ChooseItemSet returns, so the order of the rows is part of the contract.
// The empty row keeps the later sets at their numbers; its null tables make RunItem and DrawItems
// skip it.
const ItemSet kSets[CPauseMenu::kSetCount] = {
    {kPauseMenuItemText, kPauseMenuActions, 7},
    {kPauseMenuKickerItemText, kPauseMenuKickerActions, 8},
    {kPausePenaltyMenuItemText, kPausePenaltyActions, 5},
    {nullptr, nullptr, 0},
    {kPauseFreeTrainingMenuItemText, kPauseFreeTrainingActions, 6},
    {kPauseMPMenuItemText, kPauseMPActions, 6},
    {kPauseMPMenuItemText1, kPauseMPActions1, 7},
    {kPauseMPMenuItemText2, kPauseMPActions2, 3},
    {kPauseTrainingBeforeMatchText, kPauseTrainingBeforeMatchActions, 6},
};

// Used twice: these play modes choose item set 4, and they make the match panel show one line of
// text in place of clock, score and teams.
bool PauseIsTrainingMode(int playMode) { return playMode == 5 || playMode == 7 || playMode == 8; }

// Null when there is no AI manager, so callers test the result before using it.
CTeamManager* TeamManagerOf(IMenuHost* host) {
    CAIManager* ai = host->GetAIManager();
    return ai ? ai->GetTeamManager() : nullptr;
}

// Also turns away the -1 that stands for a side when there is no team manager.
bool PauseValidTeam(int id) { return id >= 0 && id <= kPauseTeamIdMax; }

// Takes unscaled layout units. The frame lies one unit outside the fill: a box at 112, 92 of 257 x
// 157 gets its frame at 111, 91 with 259 x 159. The colour is left white, so sprites painted next
// are not tinted by the box.
void DrawBox(CGraphics* g, int x, int y, int w, int h, uint32_t fill) {
    g->m_color = fill;
    g->FillRect(SX(x), SY(y), SX(w), SY(h));
    g->m_color = kBoxFrame;
    g->DrawRect(SX(x - 1), SY(y - 1), SX(w + 2), SY(h + 2));
    g->m_color = kWhite;
}

} // namespace

// ---- CPauseMenu ----

CPauseMenu::CPauseMenu(CMenuFactory* factory) : CTwoColumnsMenu(factory) {
    // The cast only fits the type of the inherited pointer. The tables are constants and must not
    // be written through it.
    m_pItemTexts = const_cast<int*>(kSets[0].texts);
    m_nItemSet = 0;
    m_nItemCount = kSets[0].count;
    m_bShowNext = false;
    m_bShowBack = false;
    m_bShowTicker = false;
}

// Looks at the state of the match alone. Whether this player is the one to choose is the separate
// fact userKicks, and ChooseItemSet asks for both.
bool CPauseMenu::IsKickerChoice(const PauseFacts& f) {
    return f.playMode == 0 && f.placementState == 3 && f.matchState >= 6 && f.matchState <= 9;
}

// The first test that holds decides, so the order matters. The lesson comes before everything; a
// match in state 10 gets the short set 7 even in a training play mode, because that test stands
// before the training one.
int CPauseMenu::ChooseItemSet(const PauseFacts& f) {
    if (f.tutorial)
        return 8;
    // Only for a game on one device. A multiplayer match in period 5 passes this line and, unless
    // a later test takes it first, ends at set 7 through the second test of the period.
    if (!f.multiplayer && (f.shootOutGame || f.period == 5))
        return 2;
    if (f.matchState == 10 || f.matchState == 13 || f.matchState == 14 || f.matchState == 15)
        return 7;
    if (PauseIsTrainingMode(f.playMode))
        return 4;
    // Adds the item with action 8: set 1 in place of 0 on one device, set 6 in place of 5 in
    // multiplayer.
    const bool kicker = IsKickerChoice(f) && f.userKicks;
    if (!f.multiplayer)
        return kicker ? 1 : 0;
    if (f.period == 5)
        return 7;
    return kicker ? 6 : 5;
}

int CPauseMenu::ItemCount(int set) { return set >= 0 && set < kSetCount ? kSets[set].count : 0; }

// Null outside the range and also for the empty set 3, so a valid set number alone does not
// promise a table.
const int* CPauseMenu::ItemTexts(int set) { return set >= 0 && set < kSetCount ? kSets[set].texts : nullptr; }

const int* CPauseMenu::Actions(int set) { return set >= 0 && set < kSetCount ? kSets[set].actions : nullptr; }

// Writes the clock as mm:ss into out, which must hold at least eight bytes. The clock runs on
// through the match and is held at the end minute of its period: 46 minutes in period 1 show as
// 45:00.
void CPauseMenu::FormatClock(int period, int64_t clock, char* out) {
    static const int kEndMinute[4] = {45, 90, 105, 120};
    // Period 5 and a match not yet in a period come here too, as does a negative clock.
    if (period < 1 || period > 4 || clock < 0) {
        std::snprintf(out, 8, "00:00");
        return;
    }
    // Widened before the multiplication, so that cap and clock are compared as 64-bit numbers.
    const int64_t cap = static_cast<int64_t>(kEndMinute[period - 1]) * CTeamManager::kClockPerMinute;
    const int64_t shown = clock < cap ? clock : cap;
    int minutes = static_cast<int>(shown / CTeamManager::kClockPerMinute);
    // The remainder within the minute is taken first, then divided by 200 clock units to the
    // second.
    const int seconds = static_cast<int>(shown % CTeamManager::kClockPerMinute / 200);
    // Extra time is shown counted from zero: 95 minutes become 05, the cap of period 3 gives 105 %
    // 90 = 15 and that of period 4 gives 120 % 90 = 30.
    if (period >= 3)
        minutes %= 90;
    // Both fields are two digits at most, which the eight bytes of out hold.
    std::snprintf(out, 8, "%02d:%02d", minutes < 0 ? 0 : minutes % 100, seconds < 0 ? 0 : seconds % 60);
}

// Gathers what ChooseItemSet and the panel decide on. A missing manager or set-piece taker leaves
// the fields concerned at the values PauseFacts starts with. Besides OnEnter, DrawMatchInfo calls
// it at each draw, so it must stay free of side effects.
PauseFacts CPauseMenu::ReadFacts() const {
    PauseFacts f;
    f.multiplayer = m_pHost->HasMultiplayer();
    f.shootOutGame = m_pHost->IsPenaltyShootOutGame();
    f.playMode = m_pHost->GetNextMatchType();
    CAIManager* ai = m_pHost->GetAIManager();
    if (ai && ai->GetDevice())
        f.tutorial = ai->GetDevice()->IsFirstMatchTraining();
    if (CTeamManager* tm = TeamManagerOf(m_pHost)) {
        const TeamShareStatus& s = tm->Status();
        f.period = s.period;
        f.matchState = s.matchState;
        f.placementState = s.placementState;
    }
    bool userDriven = false;
    int team = -1, number = -1;
    // When no taker is reported the three locals mean nothing and userKicks stays as it was.
    if (m_pHost->GetSetPieceTaker(&userDriven, &team, &number)) {
        f.userKicks = userDriven;
        // In a two-device match only the leader whose player number matches the taker chooses.
        if (f.multiplayer)
            f.userKicks = m_pHost->IsMultiplayerTeamLeader() && team == GetTeamIDInCurrentState() &&
                          number == m_pHost->GetMultiplayerPlayerNumber();
    }
    return f;
}

// Fixes the item set for this opening: the facts are read once and the set number, texts and count
// are taken from the same row before the base class enters.
void CPauseMenu::OnEnter() {
    m_nTouchList = 0;
    const PauseFacts f = ReadFacts();
    m_bUserKicks = f.userKicks;
    m_bKickerChoice = IsKickerChoice(f);
    // A multiplayer manager alone is not enough; a network mode must be set as well.
    m_bCountDown = f.multiplayer && m_pHost->GetNetworkMode() != 0;
    if (m_bCountDown) {
        m_nCountDownX = 430;
        m_nCountDownY = 0;
        ResetCountDown();
    }
    // Set number, texts and count have to change together. RunItem looks up actions by the set
    // number while the drawing uses the texts, so a mismatch would run another action than the one
    // shown.
    m_nItemSet = ChooseItemSet(f);
    m_pItemTexts = const_cast<int*>(kSets[m_nItemSet].texts);
    m_nItemCount = kSets[m_nItemSet].count;
    // Both flags are raised when a quit item is chosen and read later in LeaveMatch. Clearing them
    // here keeps a quit that was answered with no from steering the next one.
    m_pFactory->m_bTutorialExit = false;
    m_pFactory->m_bTrainingExit = false;
    CTwoColumnsMenu::OnEnter();
}

bool CPauseMenu::HasReplay() const {
    IMatchPlayingState* match = m_pHost->GetMatchPlayingState();
    return match && match->GetHighlightCount() > 0;
}

// After an interruption presses are ignored until GoBack has taken the flag down.
void CPauseMenu::OnItemPressed() {
    if (m_pFactory->m_bInterrupted)
        return;
    RunItem(m_nFocus);
}

// Turns a position of the current set into an action and runs it. The range check matters because
// the focus can be -1, as Replay leaves it when there is nothing to show.
void CPauseMenu::RunItem(int pos) {
    const int count = ItemCount(m_nItemSet);
    const int* actions = Actions(m_nItemSet);
    if (!actions || pos < 0 || pos >= count)
        return;
    const int action = actions[pos];
    switch (action) {
    // Goes through GoBack and not straight to Resume, so that a multiplayer pause is released and
    // the pause word is checked. It returns at once, without the action sound.
    case kResume:
        m_pFactory->m_nMode = kPauseModeFromMatch;
        GoBack();
        return;
    case kOptions:
        OpenFromMatch(23);
        break;
    case kLineUp:
        OpenFromMatch(7);
        break;
    case kStrategy:
        OpenFromMatch(6);
        break;
    case kReplay:
        Replay();
        break;
    // With this flag LeaveMatch really leaves, even during the lesson before the first match,
    // where yes would otherwise start the real match.
    case kQuit:
        m_pFactory->m_bTutorialExit = true;
        OpenFromMatch(109);
        break;
    case kLayoutEditor: {
        IMatchPlayingState* match = m_pHost->GetMatchPlayingState();
        // The editing mode is switched on only after its set-up succeeded. Touches are cleared
        // then, so the tap on this item is not carried into the editor.
        if (match && match->InitCustomUI()) {
            match->SetCustomUIMode(true);
            m_pHost->ClearTouchScreen();
        } else {
            appDebugLog("Menus", "pause menu: the control layout editor is not available");
        }
        break;
    }
    // The flag sends LeaveMatch to menu 22 when no tournament type, cup or league claims the way
    // out first. It also gives the question the ordinary menu background.
    case kQuitTraining:
        m_pFactory->m_bTrainingExit = true;
        OpenFromMatch(109);
        break;
    case kTakers:
        OpenFromMatch(8);
        break;
    // Raises neither flag, and OnEnter cleared both. That is how LeaveMatch tells this item from
    // quit: yes then turns the lesson into the real match.
    case kQuitTutorial:
        OpenFromMatch(109);
        break;
    // An unknown action returns before the sound, so nothing suggests that it did something.
    default:
        return;
    }
    m_pFactory->PlaySFX(kPauseSfxAction);
}

// The mode is written before the change because the opened menu reads it on entry; the
// confirmation menu picks its kind from it.
void CPauseMenu::OpenFromMatch(int menu) {
    m_pFactory->m_nMode = kPauseModeFromMatch;
    m_pFactory->ChangeMenu(menu, 0);
}

void CPauseMenu::Replay() {
    CAIManager* ai = m_pHost->GetAIManager();
    IMatchPlayingState* match = m_pHost->GetMatchPlayingState();
    // With a replay already running the item acts as back.
    if (ai && ai->IsInReplay()) {
        GoBack();
        return;
    }
    // Nothing to replay: dropping the focus to -1 makes a repeated press without a new choice fall
    // out at RunItem's range check.
    if (!match || match->GetHighlightCount() <= 0) {
        m_nFocus = -1;
        return;
    }
    match->StartHighlightReplay();
    // The replay plays in the running match, so a pause is lifted here. The highlight replay is
    // started before the match runs again.
    if (match->GetPauseWord() == kPauseWordPaused) {
        match->SetPauseWord(kPauseWordRunning);
        m_pHost->ClearTouchScreen();
        if (ai)
            ai->SetPaused(0, 0);
        m_pHost->ResetTiltReference();
    }
    m_pHost->ClearMultiTouchMap();
}

// Ends in one of three ways: it consumes an interruption, opens the quit question, or resumes the
// match. The multiplayer pause is released ahead of all of them.
void CPauseMenu::GoBack() {
    if (m_pHost->HasMultiplayer())
        m_pHost->ReleaseMultiplayerPause();
    if (m_pFactory->m_bInterrupted) {
        // Back after an interruption only puts the focus on the first item; the count stays the
        // current set's so that no press reaches past its tables.
        m_pFactory->m_bInterrupted = false;
        m_nFocus = 0;
        m_nItemCount = ItemCount(m_nItemSet);
        return;
    }
    IMatchPlayingState* match = m_pHost->GetMatchPlayingState();
    // This check is also what allows Resume to use the match without testing it.
    if (!match || match->GetPauseWord() != kPauseWordPaused)
        return;
    // Back then asks before leaving instead of resuming. The flag is set as for the quit item, so
    // yes leaves the match from the lesson too.
    if (ishandleBack) {
        m_pFactory->m_bTutorialExit = true;
        m_pFactory->m_nMode = kPauseModeFromMatch;
        m_pFactory->ChangeMenu(109, 0);
        return;
    }
    Resume();
}

// Needs an existing match playing state; GoBack has checked it. The pause is lifted in several
// places, the match's pause word, the AI manager and the sound, and they must agree.
void CPauseMenu::Resume() {
    IMatchPlayingState* match = m_pHost->GetMatchPlayingState();
    match->SetPauseWord(kPauseWordRunning);
    match->ClearPauseRequest();
    if (CAIManager* ai = m_pHost->GetAIManager())
        ai->SetPaused(0, 0);
    if (CSoundManager* sound = m_pHost->GetSoundManager())
        sound->Resume(0);
    m_pHost->ResetTiltReference();
}

void CPauseMenu::DrawItems(CGraphics* g) {
    // Draws run again and again, so the flag keeps the message to one log entry.
    if (!m_pFonts[2] && !m_bFontMissingLogged) {
        // Without the font the buttons show no labels and the match panel no clock, score or names.
        appDebugLog("Menus", "pause menu: font 2 is missing; its labels and match panel are not drawn");
        m_bFontMissingLogged = true;
    }
    if (m_pItemTexts) {
        // The first row's top follows the screen height: 320 / 2.3 cuts to 139, less 28 gives 111.
        const int top = static_cast<int>(static_cast<float>(GL_VIEWPORT_HEIGHT) / 2.3f) - 28;
        CTwoColumnsMenu::DrawItems(g, m_pItemTexts, top);
    }
    DrawMatchInfo(g);
}

void CPauseMenu::DrawMatchInfo(CGraphics* g) {
    // The reference point is in frame pixels (the layout is read scaled); the panel is laid out around it.
    int rx = 0, ry = 0;
    m_pFactory->GetReferencePoint(1, 1, rx, ry);
    // An x of 0 is taken as no reference point and replaced by the middle of the screen; y is used
    // as read.
    const int cx = rx == 0 ? GL_VIEWPORT_WIDTH / 2 : rx;
    const int cy = ry;
    g->m_color = kWhite;
    // Painted before the font is tested, so the panel's picture shows even without the font.
    if (ASprite* pause = m_pFactory->GetMenuSprite(MENU_SPRITE_PAUSE))
        pause->PaintFrame(g, 148, cx - (pause->GetFrameWidth(148) + 512) / 2, cy / 3 - 20, 0, 0, 0);
    CFont* font = m_pFonts[2];
    if (!font)
        return;
    font->SetFontColor(0);
    const PauseFacts f = ReadFacts();
    if (PauseIsTrainingMode(f.playMode)) {
        font->DrawString(g, 2338, cx, cy - SY(35), 17);
        return;
    }
    CTeamManager* tm = TeamManagerOf(m_pHost);
    char text[48];
    // The stand-alone penalty game has no clock to show but still gets its score and teams.
    if (!f.shootOutGame) {
        FormatClock(f.period, tm ? static_cast<int64_t>(tm->Status().clock) : 0, text);
        font->DrawString(g, text, cx, cy - SY(35), 17);
    }
    // Without a team manager both ids are -1, which fails the id check below, so flags and names
    // are left out while the score reads zero on both sides.
    const int home = tm ? tm->GetSideTeamId(0) : -1;
    const int away = tm ? tm->GetSideTeamId(1) : -1;
    CTextLine score;
    font->DrawString(g, score.Format("%d%t%d", tm ? tm->GetSideGoals(0) : 0, 1502, tm ? tm->GetSideGoals(1) : 0), cx, cy,
                     17);
    // The short names under the flags in every language: moved out and up for the glyph languages they
    // lay on the flags.
    const int nameY = cy + SY(10);
    // In a history challenge the names come from the old database's teams; the flags keep the ids.
    const bool challenge = m_pHost->IsHistoryChallenge();
    // The translated id serves the names only. Flag and name are therefore checked separately,
    // since one id can be valid when the other is not.
    const int homeName = challenge ? ChallengeTeams::GetChallengeTeamIndexInOldDB(home) : home;
    const int awayName = challenge ? ChallengeTeams::GetChallengeTeamIndexInOldDB(away) : away;
    if (PauseValidTeam(home))
        m_pFactory->DrawFlag(g, home, cx - SX(113), cy - SY(31));
    if (PauseValidTeam(homeName))
        if (const char* name = CDataBase::GetTeamAbbrName(homeName))
            font->DrawString(g, name, cx - SX(70), nameY, 8 | 16);
    if (PauseValidTeam(away))
        m_pFactory->DrawFlag(g, away, cx + SX(67), cy - SY(31));
    if (PauseValidTeam(awayName))
        if (const char* name = CDataBase::GetTeamAbbrName(awayName))
            font->DrawString(g, name, cx + SX(70), nameY, 4 | 16);
}

// ---- CConfirmMenu ----

const int CConfirmMenu::kMenuTitle[kKinds] = {1841, 1700, 1700, 1700, 1700, 1700, 1700, 1987, 1700,
                                              1841, 1595, 1929, 1626, 1595, 1595, 1595, 1700};
// Indexed by kind like the titles, so a new kind needs an entry in both. The entries of kinds 15
// and 16 are not drawn: DrawBG returns before the question box for them.
const int CConfirmMenu::kMessageText[kKinds] = {1371, 1371, 1371, 1371, 1371, 1371, 1371, 1371, 1371,
                                                1371, 1371, 2104, 2104, 1371, 1371, 1371, 1371};

CConfirmMenu::CConfirmMenu(CMenuFactory* factory) : CMenu(factory) {
    m_nItemCount = 3;
    m_bShowNext = false;
    m_bShowBack = false;
}

// Finds which question to ask, the first match winning: mode 70, then two special cases of the
// previous menu, then the mode, then the previous menu. From menu 19, mode 0 gives kind 10, mode
// 12 gives kind 3 and mode -1 gives kind 4.
int CConfirmMenu::KindFor(int mode, int previousMenu, int previousKind) {
    if (mode == 70)
        return 15;
    if (previousMenu == 106)
        return mode == 55 ? 9 : 0;
    if (previousMenu == 19 && mode == 0)
        return 10;
    switch (mode) {
    case 3:
        return 1;
    case 12:
        return 3;
    case 19:
        return 6;
    case 56:
        return 11;
    case 57:
        return 12;
    case 13:
        return 5;
    case 58:
        return 13;
    case 59:
        return 14;
    // These share kind 15 with mode 70. What differs between them is decided later from
    // m_nEntryMode, not from the kind.
    case 71:
    case 72:
        return 15;
    default:
        break;
    }
    switch (previousMenu) {
    case 19:
        return 4;
    case 58:
        return 7;
    case 36:
        return 8;
    case 130:
        return 16;
    default:
        // Nothing recognised: the question asked before stays.
        return previousKind;
    }
}

// The menu that the no answer returns to. With -1 GoBack changes no menu: kinds 13, 14 and 16 name
// their targets in GoNext, and kinds 11, 12 and 15 offer no second answer.
int CConfirmMenu::NoMenu(int kind) {
    switch (kind) {
    case 0:
    case 9:
        return 106;
    case 1:
        return 1;
    case 3:
        return 50;
    case 4:
    case 10:
        return 19;
    case 5:
        return 81;
    case 6:
        return 95;
    case 7:
        return 58;
    case 8:
        return 36;
    default:
        return -1;
    }
}

void CConfirmMenu::OnEnter() {
    // Back from the news overlay: the question that was open stays as it was.
    if (m_pFactory->m_previousMenu == 110)
        return;
    m_bCountDown = m_pHost->HasMultiplayer() && m_pHost->GetNetworkMode() != 0;
    if (m_bCountDown) {
        m_nCountDownX = 430;
        m_nCountDownY = 0;
        ResetCountDown();
    }
    m_nFocus = -1;
    m_nItemCount = 3;
    m_bShowBack = false;
    m_bShowNext = false;
    // Kept apart because the factory's mode word can change while kind 15 still needs the mode it
    // was opened with, for its background, its text and its yes answer.
    m_nEntryMode = m_pFactory->m_nMode;
    m_nKind = KindFor(m_nEntryMode, m_pFactory->m_previousMenu, m_nKind);
    if (m_nKind == 16) {
        // Cleared first, so that without a tournament no numbers of an earlier opening are drawn.
        for (int32_t& v : m_brief)
            v = 0;
        if (CTournament* t = CTournament::GetTournament())
            t->LoadMatchBrief(m_brief, sizeof(m_brief));
    }
    m_bShowTicker = m_nKind != 1 && m_nKind != 15;
    // Kind 15 places its single button differently and has a touch list of its own.
    m_nTouchList = m_nKind == 15 ? 2 : 1;
    CMenu::OnEnter();
}

void CConfirmMenu::Update() {
    CMenu::Update();
    int px = 0, py = 0;
    bool down = false, wasDown = false;
    m_pHost->GetTouchpad(&px, &py, &down, &wasDown);
    // While the finger is down on an answer, the touched command follows it, and DrawItems lights
    // that button even when the focus is elsewhere.
    if (down && (m_nTouchedItem == 0 || m_nTouchedItem == 1))
        m_nTouchedCommand = m_nTouchedItem;
}

// Answers by focus: 0 is yes, 1 is no. Each no that needs more than a return to the menu of NoMenu
// has its own case below; the others go through GoBack.
void CConfirmMenu::GoNext() {
    const int focus = m_nFocus;
    if (focus == 1)
        m_pFactory->PlaySFX(kSfxNo);
    if (focus == 0) {
        Yes();
        return;
    }
    // OnEnter sets the focus to -1, so a press can arrive before an answer is chosen.
    if (focus != 1) {
        // A press on neither answer: no in the save questions, else nothing.
        if (m_nKind == 10 || m_nKind == 13 || m_nKind == 14) {
            // falls through to the no answer below
        } else {
            if (m_nKind <= 7 || m_nKind == 9)
                m_nPressedCommand = kCommandNone;
            return;
        }
    }
    switch (m_nKind) {
    // These kinds show one button only, the yes, so a no has nothing to do.
    case 11:
    case 12:
    case 15:
        return;
    case 13:
        m_pFactory->ChangeMenu(81, 0);
        return;
    case 14:
        m_pFactory->ChangeMenu(95, 0);
        return;
    // Refusing the saved match clears both the host's resume flag and the tournament's continue
    // flag before menu 4 opens.
    case 16:
        m_pHost->SetResumeSavedMatch(false);
        if (CTournament* t = CTournament::GetTournament())
            t->WriteMatchContinueFlag(false);
        m_pFactory->ChangeMenu(4, 0);
        return;
    default:
        GoBack();
        return;
    }
}

// Carries out the question's action. The tournament may be missing, so each use of it is guarded,
// and the menu change still happens without it.
void CConfirmMenu::Yes() {
    CTournament* t = CTournament::GetTournament();
    switch (m_nKind) {
    case 0:
        m_pFactory->m_nMode = 15;
        m_pFactory->ChangeMenu(124, 0);
        break;
    case 1:
        LeaveMatch();
        break;
    case 3:
        if (!(m_pHost->HasMultiplayer() && m_pHost->GetNetworkMode() == 3)) {
            m_pHost->SetGameState(kStateMenu);
            m_pFactory->ChangeMenu(0, 0);
            m_pHost->EndNetworkGame();
        }
        m_pFactory->m_nMode = -1;
        break;
    // Leaves the tournament without a save call of its own, unlike kind 8.
    case 4:
    case 5:
    case 6:
        if (t)
            t->ExitTournament();
        m_pFactory->m_nMode = -1;
        m_pFactory->ChangeMenu(11, 0);
        break;
    case 7:
        // Leaving the online main menu ends the network game and goes to the title menu; its back
        // leads here, so returning to it would trap the player.
        m_pHost->EndNetworkGame();
        m_pFactory->m_nMode = -1;
        m_pFactory->ChangeMenu(0, 0);
        break;
    // The save has to come before the exit, while the tournament is still the current one.
    case 8:
        if (t) {
            t->AutoSaveTournament();
            t->ExitTournament();
        }
        m_pFactory->m_nMode = -1;
        m_pFactory->ChangeMenu(11, 0);
        break;
    case 9:
        m_pFactory->m_nMode = -1;
        if (CReplaySave* store = m_pHost->GetReplaySave())
            store->DeleteReplay(m_pFactory->m_nDeleteSlot);
        // The slot is used up, so no later yes can delete by the old number.
        m_pFactory->m_nDeleteSlot = -1;
        m_pFactory->ChangeMenu(106, 0);
        break;
    // Yes and no both end in menu 19; the save is the only difference. Kinds 13 and 14 work the
    // same way with menus 81 and 95.
    case 10:
        if (t)
            t->SaveTournament();
        m_pFactory->ChangeMenu(19, 0);
        break;
    case 11:
        m_pFactory->ChangeMenu(81, 0);
        break;
    case 12:
        m_pFactory->ChangeMenu(95, 0);
        break;
    case 13:
        if (t)
            t->SaveTournament();
        m_pFactory->ChangeMenu(81, 0);
        break;
    case 14:
        if (t)
            t->SaveTournament();
        m_pFactory->ChangeMenu(95, 0);
        break;
    // Mode 70 is asked over a match, which is unpaused here and put into state 10. The other modes
    // of this kind have no match to go on with and open menu 133.
    case 15:
        if (m_nEntryMode == 70) {
            if (IMatchPlayingState* match = m_pHost->GetMatchPlayingState())
                match->SetPauseWord(kPauseWordRunning);
            if (CAIManager* ai = m_pHost->GetAIManager()) {
                ai->SetPaused(0, 0);
                if (CTeamManager* tm = ai->GetTeamManager())
                    tm->SetMatchState(10, &tm->GetTeam(0), -1, -1);
            }
        } else {
            m_pFactory->m_nMode = -1;
            m_pFactory->ChangeMenu(133, 0);
        }
        break;
    // The host's flag carries the resume into the match state entered below, while the
    // tournament's continue flag is taken down, as it is after a no.
    case 16:
        m_pHost->SetResumeSavedMatch(true);
        if (t)
            t->WriteMatchContinueFlag(false);
        m_pHost->SetGameState(kPauseStateMatch);
        break;
    default:
        break;
    }
}

// Runs the yes of kind 1, which has two meanings. In the lesson before the first match, when not
// chosen through quit, it goes on into the real match; otherwise the match is left for the menu it
// belongs to.
void CConfirmMenu::LeaveMatch() {
    CAIManager* ai = m_pHost->GetAIManager();
    CDevice* device = ai ? ai->GetDevice() : nullptr;
    CTournament* t = CTournament::GetTournament();
    CSoundManager* sound = m_pHost->GetSoundManager();
    if (device && device->IsFirstMatchTraining() && !m_pFactory->m_bTutorialExit) {
        // The tutorial becomes the real match, starting with the entrance.
        NewMatchInfo& info = device->GetNewMatchInfo();
        info.kind = CDevice::InitTrainingState(0);
        info.firstMatchTraining = 0;
        m_pHost->SetNextMatchType(0);
        m_pHost->EndTutorialMatch();
        // Both sides' players are set up anew before the match state changes to 15, the entrance.
        if (CTeamManager* tm = ai->GetTeamManager()) {
            for (int side = 0; side < 2; ++side)
                tm->GetTeam(side).SetupPlayersAvailableStatus(0, 0);
            tm->SetMatchState(15, &tm->GetTeam(0), -1, -1);
        }
        if (t) {
            t->GetMainSetting().Set(kSetFirstMatchIntro, 0);
            t->SaveSetting();
        }
        IMatchPlayingState* match = m_pHost->GetMatchPlayingState();
        // The music is stopped while the match is still paused and the bank's music resumed once
        // it runs.
        if (match && match->GetPauseWord() == kPauseWordPaused) {
            if (sound)
                sound->StopBGM();
            // The menu closes with the pause: the match runs again under the entrance.
            match->SetPauseWord(kPauseWordRunning);
            match->ClearPauseRequest();
            ai->SetPaused(0, 0);
            if (sound)
                sound->ResumeBankBGM();
        }
    } else {
        m_pHost->SetGameState(kStateMenu);
        // Without a tournament the type is -1, which matches none of the numbers below, and the
        // cup test is skipped, so the training and network tests decide.
        const int type = t ? t->GetCurTourType() : -1;
        int next = 0;
        // The first match decides the menu. A cup or league therefore wins over the training flag,
        // and menu 0 remains when nothing fits.
        if (type == 19) {
            next = 95;
        } else if (type == 18) {
            next = 81;
        } else if (type == 17) {
            m_pFactory->m_nMode = 10;
            next = 36;
        } else if (t && (t->IsCup() || t->IsLeague())) {
            next = 19;
        } else if (m_pFactory->m_bTrainingExit) {
            next = 22;
        } else if (m_pHost->HasMultiplayer() && m_pHost->GetNetworkMode() == 3) {
            next = 58;
        }
        m_pFactory->ChangeMenu(next, 0);
        // Match sounds are stopped before the sound is resumed from the pause, and the title track
        // starts last so that StopAll cannot end it.
        if (sound) {
            sound->StopAll();
            sound->Resume(0);
        }
        m_pFactory->PlayTrack(kMenuTitleTrack);
    }
    // Reached from both branches: after the lesson's change as after leaving, no saved match is
    // left marked to be resumed.
    m_pHost->SetResumeSavedMatch(false);
    if (t)
        t->WriteMatchContinueFlag(false);
}

// Kind 15 cannot be backed out of; its one button is the way on.
void CConfirmMenu::GoBack() {
    if (m_nKind == 15)
        return;
    const int target = NoMenu(m_nKind);
    if (target >= 0)
        m_pFactory->ChangeMenu(target, 0);
    if (m_nKind != 1 && m_nKind != 4 && m_nKind != 5 && m_nKind != 6 && m_nKind != 9)
        m_pFactory->PlaySFX(kSfxNo);
}

void CConfirmMenu::DrawTitle(CGraphics* g) {
    // Besides the kinds drawn without a title, this keeps the table index in range.
    if (m_nKind == 1 || m_nKind == 15 || m_nKind == 16 || m_nKind < 0 || m_nKind >= kKinds)
        return;
    CMenu::DrawTitle(g, kMenuTitle[m_nKind]);
}

void CConfirmMenu::DrawBG(CGraphics* g) {
    if (m_nKind == 15) {
        // For mode 70 nothing is painted, so the match stays visible behind the box.
        if (m_nEntryMode != 70)
            CMenu::DrawBG(g);
        return;
    }
    if (m_nKind == 16) {
        CMenu::DrawBG(g);
        if (ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG))
            bg->PaintFrame(g, 3, 0, 0, 0, 0, 0);
        return;
    }
    ASprite* pause = m_pFactory->GetMenuSprite(MENU_SPRITE_PAUSE);
    // The question over a match paints three frames of the pause sprite instead of the menu
    // background; leaving a training takes the ordinary one.
    if (m_nKind == 1 && !m_pFactory->m_bTrainingExit) {
        g->m_color = kWhite;
        if (pause) {
            pause->PaintFrame(g, 0, SX(0), SY(195), 0, 0, 0);
            pause->PaintFrame(g, 1, SX(403), SY(0), 0, 0, 0);
            pause->PaintFrame(g, 2, SX(310), SY(157), 0, 0, 0);
        }
    } else {
        CMenu::DrawBG(g);
    }
    DrawQuestionBox(g);
}

// Needs m_nKind between 0 and kKinds - 1, since it indexes the message table directly. The page is
// set up for the same text and font just before it is drawn.
void CConfirmMenu::DrawQuestionBox(CGraphics* g) {
    DrawBox(g, 112, 92, 257, 157, kPauseBoxFill);
    CMenuFactory::DrawPanelHeader(g, SX(112), SY(92), SX(257), SY(34));
    if (CFont* font = m_pFonts[2]) {
        font->SetFontColor(0);
        font->DrawString(g, 1618, SX(240), SY(110), 3);
        const char* text = StringInGame::GetText(kMessageText[m_nKind]);
        font->InitPage(text, SX(240));
        font->DrawPage(g, text, SX(240), SY(160 - 20), 3, 0);
    }
}

// The no button is on the left and yes on the right, so left leads to 1 and right to 0. Up and
// down swap the two, and from no focus they go to yes.
bool CConfirmMenu::TakeKeyStep(unsigned step) {
    if (step != kStepUp && step != kStepDown && step != kStepLeft && step != kStepRight)
        return false;
    const bool single = m_nKind == 11 || m_nKind == 12 || m_nKind == 15;
    int to = 0;
    if (!single) {
        if (step == kStepLeft)
            to = 1;
        else if (step == kStepRight)
            to = 0;
        else
            to = m_nFocus == 0 ? 1 : 0;
    }
    // The second argument tells the direction: 1 left, 2 right, 3 up, 4 down. A step that leads to
    // the focused answer is still taken, so the caller sees it as handled.
    if (to != m_nFocus)
        StepFocusTo(to, step == kStepLeft ? 1 : step == kStepRight ? 2 : step == kStepUp ? 3 : 4);
    return true;
}

void CConfirmMenu::DrawItems(CGraphics* g) {
    if (m_nKind == 15) {
        DrawHistoryChallengeInfo(g);
        return;
    }
    if (m_nKind == 16) {
        DrawContinueMenu(g);
        return;
    }
    ASprite* buttons = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01);
    CFont* font = m_pFonts[2];
    const int lang = m_pHost->GetLanguageIndex();
    // Languages from index 6 on have their labels 9 units higher: 10 below the button's top
    // instead of 19.
    const int textDy = lang >= 6 ? 22 - 12 : 22 - 3;
    const bool single = m_nKind == 11 || m_nKind == 12;
    // Item 1 is no and item 0 yes; the one-button kinds start at 0 and so draw yes alone.
    for (int item = single ? 0 : 1; item >= 0; --item) {
        int x = 0, y = 0; // frame pixels, as the layout's points are
        m_pFactory->GetReferencePoint(109, item == 1 ? 0 : 1, x, y);
        // Only a point with both coordinates 0 counts as not set; the fixed places 110 and 281
        // then keep no on the left and yes on the right.
        if (x == 0 && y == 0) {
            x = SX(item == 1 ? 110 : 281);
            y = SY(202);
        }
        const bool lit = m_nFocus == item || m_nTouchedCommand == item;
        g->m_color = kWhite;
        if (buttons)
            buttons->PaintFrame(g, lit ? 9 : 8, x, y, 0, 0, 0);
        if (font) {
            // Leaving a match has its own pair of labels, 206 and 207; the other questions share
            // 238 and 2341.
            const int text = m_nKind == 1 ? (item == 1 ? 207 : 206) : (item == 1 ? 2341 : 238);
            font->SetFontColor(0);
            // Centred on the button's plate.
            const int half = buttons ? buttons->GetFrameWidth(lit ? 9 : 8) / 2 : SX(45);
            font->DrawString(g, text, x + half, y + SY(textDy), 3);
        }
    }
}

void CConfirmMenu::DrawHistoryChallengeInfo(CGraphics* g) {
    DrawBox(g, 99, 85, 291, 157, kPauseBoxFill);
    int text = 2461;
    if (m_nEntryMode == 71) {
        CTournament* t = CTournament::GetTournament();
        // Mode 71 only. Text 2462 needs the first-time unlock and a result of -1 for challenge 21;
        // a missing tournament gives 2463. Modes 70 and 72 keep 2461.
        text = t && t->GetChallengeFirstTimeUnlock() && t->GetChallengeResult(21) == -1 ? 2462 : 2463;
    }
    CFont* font = m_pFonts[2];
    if (font) {
        font->SetFontColor(0);
        const char* message = StringInGame::GetText(text);
        font->InitPage(message, SX(260));
        font->DrawPage(g, message, SX(245), SY(166), 3, 0);
    }
    int x = 0, y = 0;
    m_pFactory->GetReferencePoint(109, 1, x, y); // frame pixels
    // Only y is taken from the layout, because the single button is centred by its own width.
    if (y == 0)
        y = SY(202);
    ASprite* buttons = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01);
    const int frame = m_nFocus == 0 ? 9 : 8;
    const int w = buttons ? buttons->GetFrameWidth(frame) : 0;
    g->m_color = kWhite;
    if (buttons)
        buttons->PaintFrame(g, frame, SX(240) - w / 2, y, 0, 0, 0);
    if (font)
        font->DrawString(g, 238, SX(240), y + SY(19), 3);
}

// Draws the saved match from m_brief: entry 0 is the clock, 1 and 2 the team ids, 3 and 4 the
// goals. OnEnter must have filled it. The box is opaque here, where the other boxes let half of
// the background through.
void CConfirmMenu::DrawContinueMenu(CGraphics* g) {
    DrawBox(g, 99, 85, 291, 157, 0xFF000000u);
    const int home = m_brief[1], away = m_brief[2];
    if (PauseValidTeam(home))
        m_pFactory->DrawFlag(g, home, SX(140), SY(126));
    if (PauseValidTeam(away))
        m_pFactory->DrawFlag(g, away, SX(285), SY(126));
    ASprite* buttons = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01);
    g->m_color = kWhite;
    if (buttons) {
        // Same sides as in the other questions, yes right and no left, which TakeKeyStep relies
        // on.
        buttons->PaintFrame(g, m_nFocus == 0 ? 9 : 8, SX(262), SY(202), 0, 0, 0);
        buttons->PaintFrame(g, m_nFocus == 1 ? 9 : 8, SX(111), SY(202), 0, 0, 0);
    }
    CFont* font = m_pFonts[2];
    if (!font)
        return;
    font->SetFontColor(0);
    const int up = m_pHost->GetLanguageIndex() >= 6 ? 8 : 0;
    font->DrawString(g, 238, SX(262 + 45), SY(202 + 19 - up), 3);
    font->DrawString(g, 2341, SX(111 + 45), SY(202 + 19 - up), 3);
    const char* message = StringInGame::GetText(2343);
    font->InitPage(message, SX(260));
    font->DrawPage(g, message, SX(245), SY(116), 3, 0);
    char text[16];
    std::snprintf(text, sizeof(text), "%d", m_brief[3]);
    font->DrawString(g, text, SX(215), SY(155), 3);
    font->DrawString(g, ":", SX(242), SY(155), 3);
    std::snprintf(text, sizeof(text), "%d", m_brief[4]);
    font->DrawString(g, text, SX(265), SY(155), 3);
    // Whole minutes only: a match saved at 37 and a half minutes shows 37:00, and a clock of zero
    // or less shows 0:00.
    const int minutes = m_brief[0] > 0 ? m_brief[0] / CTeamManager::kClockPerMinute : 0;
    std::snprintf(text, sizeof(text), "%2d:00", minutes);
    font->DrawString(g, text, SX(242), SY(180), 3);
    if (PauseValidTeam(home))
        if (const char* name = CDataBase::GetTeamAbbrName(home))
            font->DrawString(g, name, SX(162), SY(175), 3);
    if (PauseValidTeam(away))
        if (const char* name = CDataBase::GetTeamAbbrName(away))
            font->DrawString(g, name, SX(305), SY(175), 3);
}

// ---- CExitMenu ----

CExitMenu::CExitMenu(CMenuFactory* factory) : CMenu(factory) {
    m_nItemCount = 2;
    m_bShowBack = false;
    m_bShowNext = false;
}

void CExitMenu::OnEnter() {
    CMenu::OnEnter();
    // Set after the base class has entered, so the question opens with no answer chosen and a
    // stray press does nothing in GoNext.
    m_nFocus = -1;
}

void CExitMenu::Update() {
    CMenu::Update();
    // An interruption is consumed here and moves the focus to no, the answer that leaves nothing.
    if (m_pFactory->m_bInterrupted) {
        m_pFactory->m_bInterrupted = false;
        m_nFocus = 1;
    }
}

// The same question serves two callers, told apart by the previous menu: 1 is the pause menu and
// 50 the other one. From elsewhere yes does nothing.
void CExitMenu::GoNext() {
    const int previous = m_pFactory->m_previousMenu;
    if (m_nFocus == 0) {
        if (previous == 1) {
            m_pHost->SetGameState(kStateMenu);
            m_pFactory->ChangeMenu(0, 0);
        } else if (previous == 50) {
            // Coming from menu 50, only the multiplayer parent changes the game state; both sides
            // go to menu 0.
            if (m_pHost->HasMultiplayer() && m_pHost->IsMultiplayerParent())
                m_pHost->SetGameState(kStateMenu);
            m_pFactory->ChangeMenu(0, 0);
        }
    } else if (m_nFocus == 1) {
        if (previous == 1)
            m_pFactory->ChangeMenu(1, 0);
        else if (m_pFactory->m_nMode == 12)
            m_pFactory->ChangeMenu(50, 0);
        else
            m_pFactory->ChangeMenu(0, 0);
    }
}

void CExitMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    CMenuFactory::FillRoundRect(g, SX(40), SY(50), SX(400), SY(230), 0x90159C00u);
    if (CFont* font = m_pFonts[4]) {
        font->SetFontColor(0);
        font->DrawString(g, 1371, GL_VIEWPORT_WIDTH / 2, GL_VIEWPORT_HEIGHT / 2 - SY(80), 3);
    }
}

void CExitMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 98); }

void CExitMenu::DrawItems(CGraphics* g) {
    CFont* font = m_pFonts[4];
    ASprite* buttons = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01);
    // The rows are 60 units apart, and the focused one is shifted up and to the left: row 1 is
    // painted at 125, 200, and at 110, 197 with the focus.
    for (int i = 0; i < 2; ++i) {
        const bool focused = m_nFocus == i;
        g->m_color = kWhite;
        if (buttons)
            buttons->PaintFrame(g, focused ? 9 : 8, SX(focused ? 110 : 125), SY((focused ? 137 : 140) + 60 * i), 0, 0,
                                0);
        if (font) {
            font->SetFontColor(0);
            font->DrawString(g, i == 0 ? 206 : 207, GL_VIEWPORT_WIDTH / 2, SY((focused ? 148 : 150) + 60 * i), 3);
        }
    }
}

// Ties the classes to the numbers ChangeMenu is called with, so it has to run before any of these
// menus is opened.
void RegisterPauseMenus() {
    MenuMakers::Set(1, MakeMenu<CPauseMenu>);
    MenuMakers::Set(34, MakeMenu<CExitMenu>);
    MenuMakers::Set(109, MakeMenu<CConfirmMenu>);
}
