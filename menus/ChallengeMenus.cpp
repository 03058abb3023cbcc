// The history challenges' list, details and line-ups: the cards with flags, captions, stars and locks,
// the details with their scrolling descriptions, and the line-ups that start the challenge match.
#include "menus/ChallengeMenus.h"

#include "core/StringInGame.h"
#include "data/DataBase.h"
#include "data/HistoryChallenges.h"
#include "data/Tournament.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/TeamData.h"
#include "menus/ChallengeRules.h"
#include "menus/GameModeMenu.h"
#include "menus/MatchSetupMenus.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kMenuGameModes = 11;
constexpr int kStateMatch = 3;
// Frames of slot 11: the card (selected, plain), the star (full, empty), the lock; the OK button
// (plain, pressed).
constexpr int kCardSelectedFrame = 1;
constexpr int kCardFrame = 2;
constexpr int kStarFrame = 3;
constexpr int kStarEmptyFrame = 4;
constexpr int kLockFrame = 18;
constexpr int kOkFrame = 8;
constexpr int kOkPressedFrame = 9;
// Frames of the interface sprite: the weather icons (fine, rain, snow) and the title plate.
constexpr int kWeatherFrame[3] = {16, 18, 17};
// The pause sprite's sent-off mark.
constexpr int kSentOffFrame = 71;
// The page chevrons of the shared frame (slot 9).
constexpr int kLeftChevronFrame = 6;
constexpr int kRightChevronFrame = 7;
// A card's size when the sprite is missing.
constexpr int kCardW = 400;
constexpr int kCardH = 230;

float HS() { return SCALE_LEVEL_BG_X; }
float VS() { return SCALE_LEVEL_BG_Y; }

// Gives null when the host has no AI manager, so callers test the result before they touch the
// match set-up.
CDevice* Device(IMenuHost* host) {
    CAIManager* ai = host->GetAIManager();
    return ai ? ai->GetDevice() : nullptr;
}

// The challenge the game holds, or -1 when it is outside 0-21.
int CurrentChallenge(IMenuHost* host) {
    const int c = host->GetHistoryChallengeIndex();
    return c >= 0 && c < kChallengeCount ? c : -1;
}

// The home and away challenge teams of challenge c: the user's team c on the side kHumanHomeAway names.
void ChallengeTeamsOf(int c, int& home, int& away) {
    // The user's team has the challenge's own number and the opponent's lies kChallengeCount
    // higher. With 22 challenges, challenge 3 pairs teams 3 and 25; an odd entry puts 25 at home
    // and 3 away. The index must be a valid challenge, as the table is read unchecked.
    const bool userAway = (kHumanHomeAway[c] & 1) != 0;
    home = userAway ? c + kChallengeCount : c;
    away = userAway ? c : c + kChallengeCount;
}

// A challenge team's database record, whose names and flags the menus show.
int OldTeam(int team) { return ChallengeTeams::GetChallengeTeamIndexInOldDB(team); }

// A team without a database record yields an empty text rather than null, so the result can be
// drawn directly.
const char* AbbrName(int team) {
    const int old = OldTeam(team);
    return old >= 0 ? CDataBase::GetTeamAbbrName(old) : "";
}

const char* FullName(int team) {
    const int old = OldTeam(team);
    return old >= 0 ? CDataBase::GetTeamName(old) : "";
}

// Slot 17 holds the settings background on all three screens.
void HoldSettingsBackground(CMenuFactory* f) {
    // The sprite is loaded only if the slot is empty. Each of the three menus releases the slot in
    // its OnExit, so each must call this again on entry.
    if (!f->GetMenuSprite(MENU_SPRITE_SETTINGS6))
        f->SetMenuSprite(std::make_unique<ASprite>("menu_2011\\MenuBG_Settings6", SCALE_LEVEL_X, 1, false),
                         MENU_SPRITE_SETTINGS6);
}

void Text(CFont* font, CGraphics* g, const char* text, int colour, int x, int y, int anchor) {
    if (!font)
        return;
    font->SetFontColor(colour);
    font->DrawString(g, text, x, y, anchor);
}

void Text(CFont* font, CGraphics* g, const CTextLine& line, int colour, int x, int y, int anchor) {
    if (!font)
        return;
    font->SetFontColor(colour);
    font->DrawString(g, line, x, y, anchor);
}

void Text(CFont* font, CGraphics* g, int textId, int colour, int x, int y, int anchor) {
    Text(font, g, StringInGame::GetText(textId), colour, x, y, anchor);
}

void PaintAt(ASprite* sprite, CGraphics* g, int frame, int x, int y) {
    if (sprite)
        sprite->PaintFrame(g, frame, x, y, 0, 0, 0);
}

// The title plate and its heading, as the detail and line-up pages open.
void DrawHeading(CMenuFactory* f, CFont* font, CGraphics* g, int textId, float below) {
    g->m_color = 0xFFFFFFFFu;
    f->DrawTitleBand(g, MenuWidth() / 2, SY(43));
    Text(font, g, textId, 0, MenuWidth() / 2, SY(43) + static_cast<int>(below * VS()), 1 | 16);
}

} // namespace

// ---- the list (133) ----

CHistoryChallengeMenu::CHistoryChallengeMenu(CMenuFactory* factory) : CMainMenu(factory) { m_nItemCount = 100; }

void CHistoryChallengeMenu::OnEnter() {
    CMenu::OnEnter();
    HoldSettingsBackground(m_pFactory);
    m_nFirstChallenge = 0;
    m_nItemCount = 100;
    m_pHost->SetHistoryChallengeMode(true);
    ShowCards();
}

void CHistoryChallengeMenu::OnExit() { m_pFactory->ReleaseMenuSprite(MENU_SPRITE_SETTINGS6); }

// Next stays hidden until a card has the focus; Update turns it on then. Dropping the focus also
// stops a position left from the message view from choosing a card.
void CHistoryChallengeMenu::ShowCards() {
    m_nTouchList = kViewCards;
    m_bShowBack = true;
    m_bShowNext = false;
    m_nFocus = -1;
}

// Back and next are both hidden, so the message's OK button is the way out, through GoNext. The
// focus is cleared so that the button is first drawn unpressed.
void CHistoryChallengeMenu::ShowLocked() {
    m_nTouchList = kViewLocked;
    m_bShowBack = m_bShowNext = false;
    m_nFocus = -1;
    // A press still waiting on the card would otherwise leave the message at once.
    EndClickEffect();
    m_nPressedCommand = kCommandNone;
}

void CHistoryChallengeMenu::Update() {
    CMenu::Update();
    // The base update may already have switched to another menu, in which case this one must not
    // change its view any more. The locked message has no cards to check either.
    if (m_pFactory->GetCurrentMenu() != this || m_nTouchList != kViewCards)
        return;
    if (m_nFocus >= 0) {
        // The focus is a position on the page, not a challenge number. On a page that starts at
        // 20, focus 3 means 23, which is past the last of 22 challenges, so the focus is dropped.
        const int c = m_nFirstChallenge + m_nFocus;
        if (c >= kChallengeCount)
            m_nFocus = -1;
        else if (!Challenges::IsOpen(CTournament::GetTournament(), c))
            ShowLocked();
    }
    // The view is tested again because ShowLocked may have just replaced the cards, and its hidden
    // next button must stay hidden.
    if (m_nTouchList == kViewCards)
        m_bShowNext = m_nFocus >= 0;
}

// After a page step the same focus position stands for a different challenge. If that one is
// locked or absent the focus is dropped quietly here; otherwise the next Update would bring up the
// locked message though nobody chose the card.
void CHistoryChallengeMenu::DropFocusOnClosedCard() {
    if (m_nFocus < 0)
        return;
    const int c = m_nFirstChallenge + m_nFocus;
    if (c >= kChallengeCount || !Challenges::IsOpen(CTournament::GetTournament(), c))
        m_nFocus = -1;
}

void CHistoryChallengeMenu::OnItemPageUp() {
    if (m_nTouchList != kViewCards)
        return;
    // StepPage works on the number of the page's first challenge, so the focus has to be checked
    // again afterwards against the cards now shown.
    m_nFirstChallenge = Challenges::StepPage(m_nFirstChallenge, -1);
    DropFocusOnClosedCard();
}

void CHistoryChallengeMenu::OnItemPageDown() {
    if (m_nTouchList != kViewCards)
        return;
    m_nFirstChallenge = Challenges::StepPage(m_nFirstChallenge, 1);
    DropFocusOnClosedCard();
}

// Serves both views: in the locked message it returns to the cards, and among the cards it opens
// the focused challenge.
void CHistoryChallengeMenu::GoNext() {
    if (m_nTouchList == kViewLocked) {
        ShowCards();
        return;
    }
    // The focus is tested by itself because the sum alone can mislead: with no focus (-1) on a
    // page that starts at 4, c is 3, a valid challenge of the page before.
    const int c = m_nFirstChallenge + m_nFocus;
    if (m_nFocus < 0 || m_nFocus >= Challenges::kCardsPerPage || c >= kChallengeCount)
        return;
    // The lock is checked here as well as in Update, so a confirm cannot open a closed challenge
    // whichever of the two runs first.
    if (!Challenges::IsOpen(CTournament::GetTournament(), c)) {
        ShowLocked();
        return;
    }
    // The index must be stored before the menu changes, because the details and the line-ups read
    // the challenge back from the host through CurrentChallenge.
    m_pHost->SetHistoryChallengeIndex(c);
    // The stadium is drawn at random on each opening of a challenge, so going back and choosing
    // the same card again may change it. Without a device the set-up is left alone.
    if (CDevice* device = Device(m_pHost))
        device->GetNewMatchInfo().stadium = static_cast<int16_t>(StadiumOrder::GetStadium(3, m_pHost->Random(0, 13)));
    m_pFactory->ChangeMenu(CHistoryChallengeDetailMenu::kId, 0);
}

void CHistoryChallengeMenu::GoBack() {
    // Back does nothing while the locked message is up; it has to be closed with its OK button
    // first.
    if (m_nTouchList == kViewCards)
        m_pFactory->ChangeMenu(kMenuGameModes, 0);
}

// Gives the place of a card position 0-3: even positions on the left, odd on the right, the first
// two in the upper row. The size comes from the plain card's frame, with the fixed size standing
// in when the sprite or its frame has no extent.
void CHistoryChallengeMenu::CardBox(int card, int& x, int& y, int& w, int& h) const {
    const ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01);
    w = bg && bg->GetFrameWidth(kCardFrame) > 0 ? bg->GetFrameWidth(kCardFrame) : kCardW;
    h = bg && bg->GetFrameHeight(kCardFrame) > 0 ? bg->GetFrameHeight(kCardFrame) : kCardH;
    const int W = MenuWidth(), H = MenuHeight();
    const int gap = static_cast<int>(3 * VS());
    x = card % 2 == 0 ? W / 2 - SX(10) - w : W / 2 + SX(10);
    // The gap cancels out in the upper row, which ends exactly at mid-height; the lower row starts
    // two gaps below it.
    y = card < 2 ? H / 2 - h - gap + gap : H / 2 + gap + gap;
}

// The card is a position on the page, and the caller must make sure that it stands for an existing
// challenge, since the caption and ranking tables are indexed without a check. The colour is back
// at full white on return.
void CHistoryChallengeMenu::DrawItem(CGraphics* g, bool selected, int card) {
    const int c = m_nFirstChallenge + card;
    int x = 0, y = 0, cw = 0, ch = 0;
    CardBox(card, x, y, cw, ch);
    const float hs = HS(), vs = VS();
    ASprite* bg = m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01);
    ASprite* ui = m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE);
    const bool open = Challenges::IsOpen(CTournament::GetTournament(), c);
    g->m_color = 0xFFFFFFFFu;
    PaintAt(bg, g, selected ? kCardSelectedFrame : kCardFrame, x, y);
    const int language = m_pHost->GetLanguageIndex();
    const int headerY = y + 92;
    PaintAt(ui, g, Challenges::LeftHeaderFrame(language), x + 14, headerY);
    const int right = Challenges::RightHeaderFrame(language);
    // The frame is placed by its left edge, so its width is subtracted to end it 14 pixels inside
    // the card's right edge. The width counts as 0 without the sprite, and PaintAt then draws
    // nothing.
    PaintAt(ui, g, right, x + cw - 14 - (ui ? ui->GetFrameWidth(right) : 0), headerY);
    char number[12]; // any int
    // Challenges count from 0 inside the program and from 1 on the card, so challenge 0 shows as
    // 01.
    std::snprintf(number, sizeof(number), "%02d", c + 1);
    Text(m_pFonts[1], g, number, 0, x + static_cast<int>(2 * hs) + 11, y + static_cast<int>(2 * vs) + 14, 20);

    // A locked card is drawn dimmed.
    g->m_color = open ? 0xFFFFFFFFu : 0x80808080u;
    int home = 0, away = 0;
    ChallengeTeamsOf(c, home, away);
    const int flagX = static_cast<int>(4 + 27 * hs) + 4;
    const int flagY = y + static_cast<int>(5 * vs) + 7;
    // In the challenge mode the flags of the challenge teams are their database teams' flags.
    m_pFactory->DrawFlag(g, home, x + flagX, flagY);
    m_pFactory->DrawFlag(g, away, x + static_cast<int>(cw - flagX - 110 + 10 * hs) + 4, flagY);
    Text(m_pFonts[1], g, 2379, 0, x + cw / 2 + 4, y + static_cast<int>(5 * vs) + 42 + 7, 1 | 16);
    const int nameY = y + 7 + static_cast<int>(47 * vs);
    Text(m_pFonts[1], g, AbbrName(home), 0, x + cw / 2 - SX(36) + 4, nameY, 1 | 16);
    Text(m_pFonts[1], g, AbbrName(away), 0, x + cw / 2 + SX(36) + 4, nameY, 1 | 16);
    const int line = static_cast<int>(17 * vs);
    Text(m_pFonts[1], g, Challenges::kCaption1[c], 0, x + cw / 2 + 4, nameY + line, 1 | 16);
    // A negative entry means that the challenge has no second caption line.
    if (Challenges::kCaption2[c] >= 0)
        Text(m_pFonts[1], g, Challenges::kCaption2[c], 0, x + cw / 2 + 4, nameY + 2 * line, 1 | 16);

    const int starY = y + static_cast<int>(93 * vs) + 7;
    // The lock is drawn at full brightness to stand out from the dimmed card, so the colour is
    // raised for it and lowered again before the stars.
    g->m_color = 0xFFFFFFFFu;
    if (!open)
        PaintAt(bg, g, kLockFrame, x + static_cast<int>(cw / 2 - 20 * hs) - 90, starY);
    g->m_color = open ? 0xFFFFFFFFu : 0x80808080u;
    // Distances to the left of the card's middle, in unscaled units. They fall by 16 each, which
    // spaces the stars evenly from 40 left of the middle to 24 right of it.
    static const int kStarOffsets[5] = {40, 24, 8, -8, -24};
    for (int k = 0; k < 5; ++k) {
        const int sx = x + static_cast<int>(cw / 2 - kStarOffsets[k] * hs) + 4;
        // An empty star is painted at all five places and a full one over it for the ranking: a
        // ranking of 3 fills the first three and leaves two empty.
        PaintAt(bg, g, kStarEmptyFrame, sx, starY);
        if (k < Challenges::kRanking[c])
            PaintAt(bg, g, kStarFrame, sx, starY);
    }
    g->m_color = 0xFFFFFFFFu;
}

void CHistoryChallengeMenu::DrawLockedMessage(CGraphics* g) {
    const int W = MenuWidth(), H = MenuHeight();
    g->m_color = 0x80000000u;
    g->FillRect(SX(99), SY(85), W - SX(198), SY(157));
    g->m_color = kMenuLineColour;
    // The outline lies one menu unit outside the filled box on each side, hence the width and
    // height larger by two.
    g->DrawRect(SX(98), SY(84), W - SX(196), SY(159));
    if (CFont* font = m_pFonts[2]) {
        const char* text = StringInGame::GetText(2459);
        font->SetFontColor(0);
        // InitPage breaks the text to the given width and has to come before DrawPage, which draws
        // the page it prepared.
        font->InitPage(text, SX(250));
        font->DrawPage(g, text, W / 2, H / 2 - static_cast<int>(15 * VS()), 1 | 2, 8);
    }
    // The button looks pressed either when it holds the focus or while touch box 0 is held.
    const bool pressed = m_nFocus == 0 || (m_nTouchedMask & 1u) != 0;
    const int bx = W / 2 - SX(42), by = SY(188);
    g->m_color = 0xFFFFFFFFu;
    PaintAt(m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01), g, pressed ? kOkPressedFrame : kOkFrame, bx, by);
    Text(m_pFonts[2], g, 238, 0, bx + SX(43), by + static_cast<int>(22 * VS()) - 15, 1 | 2);
}

void CHistoryChallengeMenu::DrawItems(CGraphics* g) {
    g->ResetClip();
    if (m_nTouchList == kViewLocked) {
        DrawLockedMessage(g);
        return;
    }
    // The last page may hold fewer challenges than card positions; those past the end are skipped,
    // which also keeps DrawItem inside its tables.
    for (int card = 0; card < Challenges::kCardsPerPage; ++card)
        if (m_nFirstChallenge + card < kChallengeCount)
            DrawItem(g, card == m_nFocus || card == m_nTouchedItem, card);
    const int W = MenuWidth(), H = MenuHeight();
    g->m_color = 0xFFFFFFFFu;
    if (ASprite* frame = m_pFactory->GetMenuSprite(MENU_SPRITE_BG)) {
        // A chevron is shown only where a further page exists in its direction.
        if (m_nFirstChallenge > 0)
            frame->PaintFrame(g, kLeftChevronFrame, SX(30), H / 2, 0, 0, 0);
        if (m_nFirstChallenge != Challenges::kLastPageFirst)
            frame->PaintFrame(g, kRightChevronFrame, W - SX(30), H / 2, 0, 0, 0);
    }
    char text[64];
    // Integer division turns the first challenge into a page number: with four cards to a page, a
    // first challenge of 8 gives 8 / 4 + 1 = 3.
    std::snprintf(text, sizeof(text), "%d/%d", m_nFirstChallenge / Challenges::kCardsPerPage + 1, Challenges::kPages);
    Text(m_pFonts[2], g, text, 5, W - SX(10), H - SY(40), 8 | 32);
    CTextLine completion;
    completion.Format("%t %d%%", 2460, GameModes::ChallengeCompletion(CTournament::GetTournament()));
    Text(m_pFonts[2], g, completion, 0, TitleBarTextRight(), 10, 8 | 16);
}

void CHistoryChallengeMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    out += "first=" + std::to_string(m_nFirstChallenge) + "\nview=" + std::to_string(m_nTouchList) +
           "\nprogress=" + std::to_string(GameModes::ChallengeCompletion(CTournament::GetTournament())) + "\n";
}

// ---- the details (134) ----

CHistoryChallengeDetailMenu::CHistoryChallengeDetailMenu(CMenuFactory* factory) : CMainMenu(factory) {
    m_bShowNext = m_bShowBack = true;
    m_nFocus = 0;
}

void CHistoryChallengeDetailMenu::OnEnter() {
    CMenu::OnEnter();
    HoldSettingsBackground(m_pFactory);
    m_bShowNext = m_bShowBack = true;
    // Both descriptions start again from the top on every entry, wherever their scrolling stood
    // when the menu was left.
    m_scroll[0] = m_scroll[1] = kScrollStart;
}

void CHistoryChallengeDetailMenu::OnExit() { m_pFactory->ReleaseMenuSprite(MENU_SPRITE_SETTINGS6); }

void CHistoryChallengeDetailMenu::GoNext() { m_pFactory->ChangeMenu(CHistoryChallengeLineupMenu::kId, 0); }

void CHistoryChallengeDetailMenu::GoBack() { m_pFactory->ChangeMenu(CHistoryChallengeMenu::kId, 0); }

void CHistoryChallengeDetailMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    // The lower panel takes what the upper one and the gap leave of SY(245), so the two panels
    // together always end at the same height.
    const int top = SY(40), height = static_cast<int>(87 * HS()), gap = static_cast<int>(5 * VS());
    g->m_color = kMenuScreenColour;
    g->FillRect(SX(8), top, SX(460), height);
    g->FillRect(SX(8), top + height + gap, SX(460), SY(245) - height - gap);
    g->m_color = kMenuLineColour;
    g->DrawRect(SX(8), top, SX(460), height);
    g->DrawRect(SX(8), top + height + gap, SX(460), SY(245) - height - gap);
}

// The argument which (0 or 1) selects both the scroll offset and the window for the text. Drawing
// also advances the scroll, so the speed follows the number of frames drawn.
void CHistoryChallengeDetailMenu::DrawDescription(CGraphics* g, int which, int textId) {
    CFont* font = m_pFonts[1];
    if (!font)
        return;
    const int W = MenuWidth();
    const float vs = VS();
    const char* text = StringInGame::GetText(textId);
    font->SetFontColor(0);
    const int lines = font->InitPage(text, SX(420));
    float& offset = m_scroll[which];
    if (lines >= 3) {
        // The offset is a float because it moves a fifth of a pixel per draw: an integer would
        // lose the step, while this shifts the text by one pixel about every five frames.
        offset -= 0.2f;
        // Once the text has moved up by its full height it restarts: 5 lines of 20 pixels wrap at
        // -100.
        if (offset <= -static_cast<float>(lines * font->GetLineHeight()))
            offset = kScrollStart;
    } else {
        // Texts of one or two lines fit their window and stand still.
        offset = kScrollStart;
    }
    const int shift = lines >= 3 ? static_cast<int>(offset) : static_cast<int>(kScrollStart);
    if (which == 0) {
        // The clip hides the lines that have scrolled out of the window, which would otherwise
        // cover the headings and the panel around it. It must be lifted again at the end for
        // whatever is drawn next.
        g->SetClip(0, SY(192), W, 76);
        font->DrawPage(g, text, SX(20), static_cast<int>(193 * vs) + shift + 15, 4, 3);
    } else {
        g->SetClip(0, SY(245), W, SY(38));
        font->DrawPage(g, text, SX(20), static_cast<int>(252 * vs) + shift, 4, 3);
    }
    g->ResetClip();
}

void CHistoryChallengeDetailMenu::DrawItems(CGraphics* g) {
    g->ResetClip();
    // Without a valid challenge nothing is drawn, since the tables below are indexed by n.
    const int n = CurrentChallenge(m_pHost);
    if (n < 0)
        return;
    const uint8_t* record = HistoryChallengeMatchInfos[n];
    const int W = MenuWidth();
    const float vs = VS();
    DrawHeading(m_pFactory, m_pFonts[3], g, Challenges::kCaption1[n], 15);
    int home = 0, away = 0;
    ChallengeTeamsOf(n, home, away);
    g->m_color = 0xFFFFFFFFu;
    m_pFactory->DrawFlag(g, home, SX(113), static_cast<int>(77 * vs) + 7);
    m_pFactory->DrawFlag(g, away, SX(320), static_cast<int>(77 * vs) + 7);
    // The weather byte is capped at 2, the last entry of the three-frame table; being unsigned, it
    // needs no lower bound.
    PaintAt(m_pFactory->GetMenuSprite(MENU_SPRITE_INTERFACE), g, kWeatherFrame[std::min<int>(record[13], 2)], SX(400),
          static_cast<int>(84 * vs) - 13);
    const int nameY = static_cast<int>(132 * vs) - 13;
    Text(m_pFonts[1], g, FullName(home), 0, SX(136), nameY, 1 | 2);
    Text(m_pFonts[1], g, FullName(away), 0, SX(340), nameY, 1 | 2);
    char text[96];
    std::snprintf(text, sizeof(text), "%d:00", record[5]);
    Text(m_pFonts[1], g, text, 0, W / 2, static_cast<int>(113 * vs) - 6, 1 | 2);
    const bool userAway = (kHumanHomeAway[n] & 1) != 0;
    // The record stores the user's goals in byte 7 and the opponent's in byte 8, while the score
    // is drawn home side first. With 1 and 2 stored and the user away, it reads 2 to 1.
    const int homeGoals = userAway ? record[8] : record[7], awayGoals = userAway ? record[7] : record[8];
    CTextLine score;
    Text(m_pFonts[2], g, score.Format("%d %t %d", homeGoals, 1502, awayGoals), 0, W / 2, SY(92), 1 | 2);

    const int rowA = static_cast<int>(147 * vs) + 15, rowB = static_cast<int>(163 * vs) + 15;
    // The playing time in match minutes (the record's own length; the match-length texts name
    // whole matches, not the minutes a challenge runs).
    std::snprintf(text, sizeof(text), "%d'", record[9]);
    Text(m_pFonts[1], g, text, 0, W / 2 - SX(5), rowA, 8 | 2);
    Text(m_pFonts[1], g, record[3] ? 1402 : 136, 0, W - SX(20), rowA, 8 | 2);
    // The clamp keeps the text id within 26 to 31 whatever the record holds.
    Text(m_pFonts[1], g, 25 + std::clamp<int>(record[10], 1, 6), 0, W / 2 - SX(5), rowB, 8 | 2);
    Text(m_pFonts[1], g, 99, 5, SX(20), rowA, 4 | 2);
    Text(m_pFonts[1], g, 100, 5, SX(20), rowB, 4 | 2);
    Text(m_pFonts[1], g, 1612, 5, W / 2 + SX(20), rowA, 4 | 2);
    Text(m_pFonts[1], g, 2456, 5, SX(20), static_cast<int>(183 * vs) + 15, 4 | 2);
    Text(m_pFonts[1], g, 2457, 5, SX(20), static_cast<int>(234 * vs) + 15, 4 | 2);
    // The two descriptions lie in adjoining blocks of one text per challenge: for challenge 0 the
    // ids are 2464 and 2486, for challenge 21 they are 2485 and 2507.
    DrawDescription(g, 0, 2464 + n);
    DrawDescription(g, 1, 2486 + n);
}

// ---- the line-ups (135) ----

CHistoryChallengeLineupMenu::CHistoryChallengeLineupMenu(CMenuFactory* factory) : CMainMenu(factory) {
    m_bShowNext = m_bShowBack = true;
    m_nFocus = 0;
}

void CHistoryChallengeLineupMenu::OnEnter() {
    CMenu::OnEnter();
    HoldSettingsBackground(m_pFactory);
    m_bShowNext = m_bShowBack = true;
    // Teams and players are cleared before the early return, so an entry without a valid challenge
    // cannot keep the line-ups of an earlier one.
    m_teams[0] = m_teams[1] = -1;
    for (auto& side : m_players)
        for (_PlayerDataBase& p : side)
            p = _PlayerDataBase{};
    const int n = CurrentChallenge(m_pHost);
    if (n < 0)
        return;
    ChallengeTeamsOf(n, m_teams[0], m_teams[1]);
    // The match set-up is filled on entry, before GoNext can start the match. Side 0 is the home
    // team with kit 0 and side 1 the away team with kit 1.
    if (CDevice* device = Device(m_pHost)) {
        NewMatchInfo& info = device->GetNewMatchInfo();
        for (int side = 0; side < 2; ++side) {
            info.teamId[side] = static_cast<int16_t>(m_teams[side]);
            info.kit[side] = static_cast<int16_t>(side);
            // Each squad place gets its own number, which overwrites any order left from an
            // earlier match.
            for (int i = 0; i < NewMatchInfo::kSquadSize; ++i)
                info.squad[side][i].index = static_cast<int8_t>(i);
        }
    }
    for (int side = 0; side < 2; ++side) {
        // The players are looked up through a different index than the names and flags, which use
        // OldTeam. A negative result leaves that side with its blank players.
        const int team = ChallengeTeams::GetChallengeTeamIndexInDB(m_teams[side]);
        if (team < 0)
            continue;
        // Players are numbered in consecutive blocks of kChallengeTeamSize per team, so player 3
        // of team 2 has the number 2 * kChallengeTeamSize + 3.
        for (int i = 0; i < kChallengeTeamSize; ++i)
            CDataBase::LoadPlayerDataBase(i + kChallengeTeamSize * team, &m_players[side][i], m_teams[side]);
    }
}

void CHistoryChallengeLineupMenu::OnExit() { m_pFactory->ReleaseMenuSprite(MENU_SPRITE_SETTINGS6); }

void CHistoryChallengeLineupMenu::GoNext() {
    // Without a valid challenge the confirm is ignored and the page stays.
    if (CurrentChallenge(m_pHost) >= 0)
        m_pHost->SetGameState(kStateMatch);
}

void CHistoryChallengeLineupMenu::GoBack() { m_pFactory->ChangeMenu(CHistoryChallengeDetailMenu::kId, 0); }

void CHistoryChallengeLineupMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    const int W = MenuWidth();
    const int top = static_cast<int>(40 * HS());
    g->m_color = kMenuScreenColour;
    g->FillRect(SX(8), top, SX(460), SY(245));
    g->m_color = kMenuLineColour;
    g->DrawRect(SX(8), top, SX(460), SY(245));
    for (int k = 0; k < kChallengeTeamSize; ++k) {
        // The lines use the same fixed 33-pixel step as the rows in DrawItems: line k = 0 at 199
        // belongs to row 1, whose text is placed from 166 + 33. Change both together.
        const int y = 199 + 33 * k;
        g->DrawLine(93, y, W / 2 - 8, y);
        g->DrawLine(W / 2 + 8, y, W - 93, y);
    }
}

void CHistoryChallengeLineupMenu::DrawItems(CGraphics* g) {
    g->ResetClip();
    const int n = CurrentChallenge(m_pHost);
    if (n < 0)
        return;
    const int W = MenuWidth();
    const float vs = VS();
    DrawHeading(m_pFactory, m_pFonts[3], g, 210, 12);
    const uint8_t* record = HistoryChallengeMatchInfos[n];
    const bool userAway = (kHumanHomeAway[n] & 1) != 0;
    // Bytes 1 and 2 are the user's and the other side's rows sent off; home is drawn on the left.
    const int sentOff[2] = {userAway ? record[2] : record[1], userAway ? record[1] : record[2]};
    const int columnX[2] = {93, W / 2 + 8};
    g->m_color = 0xFFFFFFFFu;
    ASprite* pause = m_pFactory->GetMenuSprite(MENU_SPRITE_PAUSE);
    CFont* font = m_pFonts[1];
    for (int side = 0; side < 2; ++side) {
        const int x = columnX[side];
        // The rows are counted from 1, so a byte of 0 means that nobody was sent off. Row 5 puts
        // the mark at 331 less the scaled 14, level with that row's name.
        if (sentOff[side] >= 1 && sentOff[side] <= kChallengeTeamSize)
            PaintAt(pause, g, kSentOffFrame, x + SX(10), 33 * sentOff[side] + 166 - static_cast<int>(14 * vs));
        // The number drawn is the row itself, not a stored shirt number, and row k shows player k
        // - 1 of the array.
        for (int k = 1; k <= kChallengeTeamSize; ++k) {
            const int y = 166 + 33 * k - static_cast<int>(14 * vs);
            if (!font)
                continue;
            font->SetFontColor(0);
            font->DrawNumber(g, k, x + SX(19), y, 20);
            font->DrawString(g, m_players[side][k - 1].name, x + SX(44), y, 20);
        }
    }
}

// Ties each menu's id to the function that builds it; these are the ids that the menus above pass
// to ChangeMenu.
void RegisterChallengeMenus() {
    MenuMakers::Set(CHistoryChallengeMenu::kId, MakeMenu<CHistoryChallengeMenu>);
    MenuMakers::Set(CHistoryChallengeDetailMenu::kId, MakeMenu<CHistoryChallengeDetailMenu>);
    MenuMakers::Set(CHistoryChallengeLineupMenu::kId, MakeMenu<CHistoryChallengeLineupMenu>);
}
