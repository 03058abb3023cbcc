// The statistics screen (26) with its junction after every match, the round results (49) and the
// achievement notice (27), and their registration in the menu factory.
#include "menus/AfterMatchMenus.h"

#include "audio/SoundManager.h"
#include "core/PlatformServices.h"
#include "core/StringInGame.h"
#include "data/CreatedPlayer.h"
#include "data/DataBase.h"
#include "data/HistoryChallenges.h"
#include "data/MatchRuler.h"
#include "data/MyAchievement.h"
#include "data/SquadOperations.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "data/rulers/ComposeMatchRuler.h"
#include "data/rulers/LeagueRuler.h"
#include "data/rulers/ZQLeagueRuler.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/TeamData.h"
#include "match/TeamManager.h"
#include "menus/ChallengeRules.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "present/MatchPlayingState.h"
#include "data/ResultGoals.h"
#include "menus/MenuUnits.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Runs the screens that follow a match and registers their makers with the menu factory. The
// statistics screen reads the match through IFinishedMatch, and on confirm it gathers facts, lets
// DecideLeave choose a step and carries that step out, booking the result on the way. The round
// results screen lists the current round and moves the competition on when it is left. The
// achievement notice shows one new achievement at a time. The first two screens store a return
// menu in the achievement object before switching to the notice, which opens that menu when it is
// done.
constexpr int kSfxMove = 373;
constexpr int kSfxAction = 374;
constexpr int kModeShootOutGame = 2;
constexpr int kModeLadder = 10;
constexpr int kMenuNews = 110;
constexpr int kAfterMatchPauseWordRunning = 1;
constexpr int kAfterMatchPauseWordPaused = 2;
constexpr int kMpResult = 15;
constexpr int kHeroId = 9999;
constexpr int kTextNoFigure = 2378;
constexpr uint32_t kPanel = 0x7F000000u;
// The rating page's names: the smaller font (see DrawPlayerScore).
constexpr int kNameFont = 1;
constexpr uint32_t kFrame = kMenuLineColour;
constexpr uint32_t kRowBar = 0xC009160Au;
constexpr uint32_t kCellGreen = 0xFF006400u;

void Log(const char* text) { appDebugLog("Menus", text); }

void Fill(CGraphics* g, uint32_t colour, int x, int y, int w, int h) {
    g->m_color = colour;
    g->FillRect(x, y, w, h);
}

void Outline(CGraphics* g, uint32_t colour, int x, int y, int w, int h) {
    g->m_color = colour;
    g->DrawRect(x, y, w, h);
}

// Does nothing without a sprite or for a frame outside its range, so callers can pass on a sprite
// lookup or an achievement id without testing it first.
void PaintFrame(ASprite* s, CGraphics* g, int frame, int x, int y) {
    if (s && frame >= 0 && frame < s->GetFrameCount()) {
        g->m_color = kWhite;
        s->PaintFrame(g, frame, x, y, 0, 0, 0);
    }
}

// A team id of the old database for a history challenge's team index (the id itself when unknown).
int ChallengeTeam(int team, bool challenge) {
    if (!challenge || team < 0 || team >= kChallengeTeamCount)
        return team;
    const int old = ChallengeTeams::GetChallengeTeamIndexInOldDB(team);
    return old >= 0 ? old : team;
}

} // namespace

// --- menu 26 ---

CStatisticsMenu::CStatisticsMenu(CMenuFactory* factory) : CMenu(factory) {
    m_nItemCount = 2;
    m_bShowNext = false;
    m_bShowBack = false;
}

CStatisticsMenu::~CStatisticsMenu() = default;

// An override wins over the running match. Otherwise a wrapper around the AI manager's match is
// built on first use and kept, and built again when the host hands out a different AI manager, so
// that it does not go on reading the old one. This menu owns the wrapper, so callers should fetch
// the pointer anew and not store it.
IFinishedMatch* CStatisticsMenu::Match() const {
    if (m_pMatchOverride)
        return m_pMatchOverride;
    CAIManager* ai = m_pHost->GetAIManager();
    if (!m_pGameMatch || ai != m_pGameMatchAi) {
        m_pGameMatch = MakeTeamManagerMatch(ai);
        m_pGameMatchAi = ai;
    }
    return m_pGameMatch.get();
}

void CStatisticsMenu::OnEnter() {
    CMenu::OnEnter();
    // Coming back from menu 110 keeps the page, the rows and the booked flag. It also skips
    // EndMatch below, which would otherwise count the same match for achievements again.
    if (m_pFactory->m_previousMenu == kMenuNews)
        return;
    m_nPage = 0;
    m_bHubView = m_pFactory->m_nMode == kModeLadder && m_pFactory->m_previousMenu == AfterMatch::kMenuLadderHub;
    m_bShowBack = m_bHubView;
    m_bShowTicker = m_bHubView;
    m_nTouchList = m_bHubView ? 1 : 0;
    // In multiplayer with network mode 0 neither branch applies, and the flag keeps the value it
    // had.
    if (!m_pHost->HasMultiplayer())
        m_bCountDown = false;
    else if (m_pHost->GetNetworkMode() != 0)
        m_bCountDown = true;
    IFinishedMatch* match = Match();
    // Achievements count a match only when it can really end, not between periods, and not for
    // shoot-out games, history challenges or the ladder.
    if (!m_pHost->IsPenaltyShootOutGame() && !m_pHost->IsHistoryChallenge() && match->CanEndMatch() &&
        m_pFactory->m_nMode != kModeLadder) {
        if (CMyAchievement* achievements = m_pHost->GetMyAchievement()) {
            // The low bit of the team id is the player's own side. EndMatch gets that side's
            // deciding goals first and the opponent's second.
            const int own = GetTeamIDInCurrentState() & 1;
            achievements->EndMatch(match->GetSide(own).Deciding(), match->GetSide(1 - own).Deciding());
        }
    }
    if (m_pFactory->m_nMode != kModeLadder)
        InitializeScoreIndex();
    CAIManager* ai = m_pHost->GetAIManager();
    // The speed has to be read before ResetCvCSpeed changes it; GoBack hands the saved value back
    // when play resumes.
    m_nSavedSpeed = ai ? ai->GetCvCUpdateRatio() : 1;
    if (ai)
        ai->ResetCvCSpeed();
    m_bWaiting = m_bWentOn = false;
    m_nHeroRating = 0;
    m_bBooked = false;
    m_nUnattendedFrames = 0;
}

void CStatisticsMenu::OnExit() {
    if (!m_pHost->IsHistoryChallenge() && !m_bHubView)
        m_pFactory->m_nMode = -1;
    m_nPage = 0;
}

// Gives each side's eleven rows the squad positions of the first members who took part, in
// ascending order and packed at the front, with -1 in the rows left over. The two scroll methods
// depend on this: they search outward from row 0 and row 10, and a -1 in row 10 tells them that
// the list is not full.
void CStatisticsMenu::InitializeScoreIndex() {
    IFinishedMatch* match = Match();
    for (int side = 0; side < 2; ++side) {
        int row = 0;
        for (int r = 0; r < 11; ++r)
            m_rows[side][r] = -1;
        const int count = match->GetSquadCount(side);
        for (int pos = 0; pos < count && row < 11; ++pos)
            if (match->TookPart(side, pos))
                m_rows[side][row++] = pos;
    }
}

// Scrolls one step towards the start of the squad. It looks back from the top row for the nearest
// member who took part: if the top row holds position 5 and the member at 4 did not play but the
// one at 3 did, 3 becomes the new top row. An empty list has -1 there, so the search does not run
// and nothing changes.
void CStatisticsMenu::DownScoreIndex(int side) {
    side &= 1;
    IFinishedMatch* match = Match();
    int found = -1;
    for (int pos = m_rows[side][0] - 1; pos >= 0; --pos)
        if (match->TookPart(side, pos)) {
            found = pos;
            break;
        }
    if (found < 0)
        return;
    // Runs from the bottom up, so that each row is read before it is overwritten. The old last row
    // drops out.
    for (int r = 10; r > 0; --r)
        m_rows[side][r] = m_rows[side][r - 1];
    m_rows[side][0] = found;
    m_pFactory->PlaySFX(kSfxMove);
}

void CStatisticsMenu::UpScoreIndex(int side) {
    side &= 1;
    IFinishedMatch* match = Match();
    // A list that does not fill eleven rows already shows everyone who took part, so there is
    // nothing further to bring in.
    if (m_rows[side][10] < 0)
        return;
    int found = -1;
    for (int pos = m_rows[side][10] + 1; pos < match->GetSquadCount(side); ++pos)
        if (match->TookPart(side, pos)) {
            found = pos;
            break;
        }
    if (found < 0)
        return;
    for (int r = 0; r < 10; ++r)
        m_rows[side][r] = m_rows[side][r + 1];
    m_rows[side][10] = found;
    m_pFactory->PlaySFX(kSfxMove);
}

// Up and down name the motion of the rows and not the key: moving the rows up reveals later
// members, so TakeKeyStep answers the down key with this method and the up key with
// OnItemMoveDown.
void CStatisticsMenu::OnItemMoveUp() { UpScoreIndex(m_nFocusSide); }
void CStatisticsMenu::OnItemMoveDown() { DownScoreIndex(m_nFocusSide); }

// Returns false in the ladder mode without acting. Elsewhere it returns true even for steps that
// have no effect, such as left and right on the first page, which has no lists to choose between.
bool CStatisticsMenu::TakeKeyStep(unsigned step) {
    if (m_pFactory->m_nMode == kModeLadder)
        return false;
    switch (step) {
    case kStepConfirm:
        GoNext();
        break;
    case kStepLeft:
    case kStepRight:
        if (m_nPage == 1)
            m_nFocusSide = step == kStepRight ? 1 : 0;
        break;
    case kStepDown:
        if (m_nPage == 1)
            OnItemMoveUp();
        break;
    case kStepUp:
        if (m_nPage == 1)
            OnItemMoveDown();
        break;
    default:
        break;
    }
    return true;
}

void CStatisticsMenu::Describe(std::string& out) const {
    CMenu::Describe(out);
    out += "page=" + std::to_string(m_nPage) + "\n";
}

void CStatisticsMenu::UpdateTouchpad() {
    if (m_pFactory->m_nMode == kModeLadder) {
        CMenu::UpdateTouchpad();
        return;
    }
    // A match the computer played against itself goes on by itself, a page every few seconds, so that
    // it plays to its end unattended; a touch still goes on at once.
    if (!m_pHost->HasMultiplayer() && Match()->ComputerPlaysBoth() &&
        ++m_nUnattendedFrames >= kUnattendedPageSeconds * m_pHost->GetFpsModify()) {
        GoNext();
        return;
    }
    bool down = false, wasDown = false;
    int lx = 0, ly = 0;
    GetMenuPointer(lx, ly, down, wasDown);
    // Acts on release: the pointer is up now and was down before. A finger held on the screen
    // therefore counts once, when it is lifted.
    if (down || !wasDown)
        return;
    if (m_nPage == 1) {
        const TouchList list = m_pFactory->GetTouchList(26, m_nTouchList);
        // Goes from the last region to the first, so the later one wins where two overlap. The
        // left and top edges belong to a region, the right and bottom edges do not. A tap that
        // hits no region falls through to GoNext.
        for (int i = list.count - 1; i >= 0; --i) {
            const TouchRegion& r = list.regions[i];
            if (lx < r.x || lx >= r.x + r.width || ly < r.y || ly >= r.y + r.height)
                continue;
            // 240 is the middle of the 480-unit menu space, so a region that starts beyond it
            // belongs to the right-hand list. The focus moves before the scroll, because the
            // scroll methods work on the focused side. Kinds other than 3 and 4 just move the
            // focus.
            m_nFocusSide = r.x > 240 ? 1 : 0;
            if (r.kind == 3)
                OnItemMoveUp();
            else if (r.kind == 4)
                OnItemMoveDown();
            return;
        }
    }
    GoNext();
}

// Collects what DecideLeave works from, so that the decision itself needs no access to host, match
// or tournament. Values without a source become -1, such as the multiplayer state in a
// single-player match or the competition without a tournament. The challengeMet fact is not filled
// in here; GoNext adds it when the decision asks for it.
AfterMatch::LeaveFacts CStatisticsMenu::ReadLeaveFacts() const {
    AfterMatch::LeaveFacts f;
    IFinishedMatch* match = Match();
    f.page = m_nPage;
    f.matchState = match->GetMatchState();
    f.period = match->GetPeriod();
    f.mode = m_pFactory->m_nMode;
    f.multiplayer = m_pHost->HasMultiplayer();
    f.mpState = f.multiplayer ? m_pHost->GetMultiplayerStateId() : -1;
    f.joiner = f.multiplayer && !m_pHost->IsMultiplayerParent();
    f.resultArrived = m_pHost->IsMultiplayerResultArrived();
    f.wentOn = m_bWentOn;
    CTournament* t = CTournament::GetTournament();
    f.competition = t ? t->GetCurTourType() : -1;
    f.inTournament = t && t->IsInTournament();
    f.canEnd = match->CanEndMatch();
    f.historyChallenge = m_pHost->IsHistoryChallenge();
    CMyAchievement* achievements = m_pHost->GetMyAchievement();
    f.achievementPending = achievements && achievements->HasNew();
    return f;
}

// Confirm keys, taps, the unattended timer and the end of a multiplayer wait all arrive here. The
// steps run in a fixed order: decide, stop sounds, reset the squad order, then either wait or
// resume, and otherwise book, clean up and change the menu. The menu change stays last because the
// steps before it still use this screen's match.
void CStatisticsMenu::GoNext() {
    AfterMatch::LeaveFacts facts = ReadLeaveFacts();
    AfterMatch::LeaveStep step = DecideLeave(facts);
    // AchievedChallengeGoal also stores a success in the tournament, so it is called only when the
    // first decision asks for it. The decision then runs again with the answer filled in.
    if (step.askChallenge) {
        facts.challengeMet = AchievedChallengeGoal();
        step = AfterMatch::DecideLeave(facts);
    }
    switch (step.action) {
    case AfterMatch::LeaveAction::kNothing:
        return;
    case AfterMatch::LeaveAction::kPageChange:
        m_pFactory->PlaySFX(kSfxMove);
        m_nPage = 1;
        // Gives the second page its full time. With the counter still at its limit, the next
        // update of an unattended match would leave that page at once.
        m_nUnattendedFrames = 0;
        InitializeScoreIndex();
        return;
    default:
        break;
    }
    if (step.stopSounds) {
        m_pFactory->StopMusic();
        if (CSoundManager* sound = m_pHost->GetSoundManager()) {
            if (step.stopAllSounds) {
                sound->StopAll();
            } else {
                sound->Stop(1);
                sound->Stop(3);
            }
        }
        // A confirm pressed again during the wait stays silent. UpdateDataFromMPManager clears the
        // flag before it calls GoNext, so the actual departure can be heard.
        if (!m_bWaiting)
            m_pFactory->PlaySFX(kSfxAction);
    }
    if (step.resetSquadOrder)
        for (int i = 0; i < 30; ++i)
            m_pFactory->m_nSquadOrder[i] = i;
    // Returns before Record, so nothing is booked while the other device is not ready.
    // UpdateDataFromMPManager calls GoNext again later, and that call does the booking.
    if (step.action == AfterMatch::LeaveAction::kWait) {
        m_bWaiting = true;
        return;
    }
    if (step.action == AfterMatch::LeaveAction::kResume) {
        GoBack();
        return;
    }
    // Booking comes before ClearCardsAndInjuries, since CreditHero still reads the cards shown in
    // this match.
    Record(step);
    if (step.cardReset)
        Match()->ClearCardsAndInjuries();
    // -2 stands for leaving the mode alone. -1 could not serve for that, because it is a value the
    // mode really takes, as in OnExit.
    if (step.newMode != -2)
        m_pFactory->m_nMode = step.newMode;
    // With a notice due, the next menu is only stored. The trophy state takes over, and
    // CTrophyDisplayMenu::GoBack opens the stored menu afterwards.
    if (step.viaNotice) {
        if (CMyAchievement* achievements = m_pHost->GetMyAchievement())
            achievements->SetReturnMenu(step.nextMenu);
        m_pHost->SetGameState(AfterMatch::kStateTrophy);
        return;
    }
    if (step.gameState >= 0)
        m_pHost->SetGameState(step.gameState);
    m_pFactory->ChangeMenu(step.nextMenu, 0);
}

// Books the match once per entry, whatever presses the confirm.
void CStatisticsMenu::Record(const AfterMatch::LeaveStep& step) {
    if (step.record == AfterMatch::LeaveRecord::kNone || m_bBooked)
        return;
    CTournament* t = CTournament::GetTournament();
    IMatchRuler* ruler = t ? t->GetCurTournament() : nullptr;
    if (!ruler) {
        Log("the match ends with no competition running: nothing booked");
        return;
    }
    // Set only after a competition was found, so a call that found none leaves the match open for
    // booking.
    m_bBooked = true;
    IFinishedMatch* match = Match();
    switch (step.record) {
    case AfterMatch::LeaveRecord::kMatch:
        SetMyMatchValue(*ruler, *match, false);
        break;
    case AfterMatch::LeaveRecord::kHero:
        CreditHero();
        break;
    case AfterMatch::LeaveRecord::kMatchAndRound: {
        CZQLeagueRuler* ladder = CTournament::GetZQLeague();
        CAIManager* ai = m_pHost->GetAIManager();
        CTeamManager* tm = ai ? ai->GetTeamManager() : nullptr;
        // The report must be attached while SetMyMatchValue and IncRound run. It is detached right
        // after them, so that the ladder does not keep a pointer to a team manager it does not
        // own.
        if (ladder && tm)
            ladder->SetMatchReport(tm);
        SetMyMatchValue(*ruler, *match, false);
        // Of the record kinds, this is the one that moves the round on here.
        // CAllMatchResultMenu::GoNext calls IncRound itself, so a kind that leads to that menu
        // must not do it as well, or a round would be skipped.
        ruler->IncRound();
        if (ladder)
            ladder->SetMatchReport(nullptr);
        break;
    }
    case AfterMatch::LeaveRecord::kNone:
        break;
    }
    if (step.save)
        t->AutoSaveTournament();
}

// Books the match and then adds to the created footballer's career: growth points, rating, cards,
// man of the match and possibly a place in the line-up. Once a ruler is found the booking comes
// first, so the early returns further down lose the personal credit but not the result.
void CStatisticsMenu::CreditHero() {
    CTournament* t = CTournament::GetTournament();
    IMatchRuler* ruler = t ? t->GetCurTournament() : nullptr;
    if (!ruler)
        return;
    auto* compose = dynamic_cast<CComposeMatchRuler*>(ruler);
    const int kind = compose ? compose->GetCurMatchType() : CCalendar::MATCH_LEAGUE;
    // Friendlies and national cup matches count for the national team, all other kinds for the
    // club. A ruler that is not a CComposeMatchRuler is treated as a league, so it falls to the
    // club.
    const bool national = kind == CCalendar::MATCH_FRIENDLY || kind == CCalendar::MATCH_NATIONAL_CUP;
    IFinishedMatch* match = Match();
    SetMyMatchValue(*ruler, *match, national);
    auto* season = dynamic_cast<ICreatedPlayerSeason*>(ruler);
    auto* places = dynamic_cast<ICreatedPlayerPlaces*>(ruler);
    // The credit needs both extra interfaces and the composite ruler. The static flag limits the
    // message to once per run of the program.
    if (!season || !places || !compose) {
        static bool logged = false;
        if (!logged)
            Log("the career does not show its created footballer: his match is not credited");
        logged = true;
        return;
    }
    const MatchResult result = match->GetMatchResult();
    const int heroTeam = national ? places->GetNationalTeamId() : places->GetMyClubTeamId();
    // The ratings and cards list both squads one after the other, home first. A footballer in slot
    // 7 of the away team is therefore at index kSquad + 7.
    const int base = result.away == heroTeam ? IFinishedMatch::kSquad : 0;
    const int slot = season->GetHeroSquadSlot(national);
    if (slot < 0 || slot >= IFinishedMatch::kSquad) {
        char line[96];
        std::snprintf(line, sizeof(line), "the created footballer's squad slot %d is outside 0-29: no credit", slot);
        Log(line);
        return;
    }
    const std::vector<unsigned short> ratings = match->GetPlayerScore();
    if (ratings.size() < 2u * IFinishedMatch::kSquad)
        return;
    const int rating = ratings[static_cast<size_t>(base + slot)];
    m_nHeroRating = rating;
    season->SetGrowthPoints(season->GetGrowthPoints() + AfterMatch::HeroCareerPoints(rating));
    season->AddRatingSum(national, rating);
    // Stays -1 when the footballer is not in the season's list. The season rating and the record's
    // rating are then left as they were, and the line-up step at the end does not apply.
    int average = -1;
    for (const PlayerGoalAssist& p : season->GetSeasonPlayers(national))
        if (p.playerId == kHeroId) {
            average = p.GetRealScore();
            break;
        }
    if (average >= 0)
        season->SetSeasonRating(national, average);
    const std::vector<PlayerCardsInjuryInfo> cards = match->GetPlayerCardsInjuryInfo();
    const int s = compose->GetSeason();
    BaLHeroStatistic& record = national ? season->GetYearHeroRecrodsNational(s) : season->GetYearHeroRecrodsClub(s);
    if (average >= 0)
        record.rating = average;
    // The cards come from a separate list whose length is not tied to that of the ratings, so the
    // index is tested again.
    if (static_cast<size_t>(base + slot) < cards.size()) {
        record.redCards += cards[static_cast<size_t>(base + slot)].red;
        record.yellowCards += cards[static_cast<size_t>(base + slot)].yellow;
    }
    season->SetManOfMatch(false);
    // The maximum runs over both squads and includes his own rating, so the test below holds when
    // he equals it. Sharing the best rating with another player is enough.
    const int best = *std::max_element(ratings.begin(), ratings.begin() + 2 * IFinishedMatch::kSquad);
    if (rating >= best) {
        ++record.manOfMatch;
        season->SetManOfMatch(true);
    }
    // A season average of 62 or more brings a player from outside the line-up into it. His stored
    // slot has to follow the move, because the next match's rating is looked up by that slot. A
    // negative answer means no move, and the slot stays.
    if (!places->IsInLineup(national) && average > 61) {
        const int to = CSquadOperations::ForTournament(*t).BaLHeroJoinMainLineup(national);
        if (to >= 0)
            season->SetHeroSquadSlot(national, to);
    }
}

void CStatisticsMenu::GoBack() {
    // The platform's back key does not end or resume a match: only the hub view goes back by it.
    if (ishandleBack && !m_bHubView)
        return;
    if (m_pFactory->m_nMode == kModeLadder) {
        Match()->ClearCardsAndInjuries();
        m_pFactory->ChangeMenu(AfterMatch::kMenuLadderHub, 0);
        return;
    }
    IMatchPlayingState* state = m_pHost->GetMatchPlayingState();
    // Only a match held in the paused state is started again. The pause word goes back to running
    // before the next period starts, and a joining device passes true so that the match knows its
    // role.
    if (state && state->GetPauseWord() == kAfterMatchPauseWordPaused) {
        state->SetPauseWord(kAfterMatchPauseWordRunning);
        const bool joiner = m_pHost->HasMultiplayer() && !m_pHost->IsMultiplayerParent();
        Match()->StartNextPeriod(joiner);
    }
    // Counterpart of the ResetCvCSpeed call in OnEnter: play goes on at the speed it had before
    // this screen.
    if (CAIManager* ai = m_pHost->GetAIManager())
        ai->SetCvCUpdateRatio(m_nSavedSpeed);
}

// Checks the goal of the current history challenge and stores a first success. The index is
// clamped, since it is used directly on the challenge tables.
bool CStatisticsMenu::AchievedChallengeGoal() {
    const int c = std::clamp(m_pHost->GetHistoryChallengeIndex(), 0, kChallengeCount - 1);
    IFinishedMatch* match = Match();
    const int user = kHumanHomeAway[c] & 1;
    Challenges::GoalFacts facts;
    facts.challenge = c;
    facts.goals = match->GetSide(user).Deciding();
    facts.against = match->GetSide(1 - user).Deciding();
    facts.lost = match->IsHistoryChallengeLose();
    facts.againstBeforeShootOut = match->GetGoalsBeforeShootOut(1 - user);
    // A negative id means the challenge names no scorer, and the goal list is not fetched.
    // Otherwise one goal by that player on the user's side is enough.
    const int scorer = Challenges::RequiredScorer(c);
    if (scorer >= 0) {
        const MatchStatisticsInfo info = match->GetMatchStatisticsInfo();
        for (const MatchGoalEntry& goal : info.goals[user])
            facts.requiredScorerScored = facts.requiredScorerScored || goal.scorer == scorer;
    }
    const bool met = Challenges::GoalMet(facts);
    if (!met)
        return false;
    if (CTournament* t = CTournament::GetTournament()) {
        // The flag is cleared on each success and set again only while the stored result is still
        // -1. Meeting the same challenge later therefore does not count as a first unlock. A
        // failed attempt has already returned and leaves the flag alone.
        t->SetChallengeFirstTimeUnlock(false);
        if (t->GetChallengeResult(c) == -1) {
            t->SetChallengeFirstTimeUnlock(true);
            t->SetChallengeResult(c, 0);
            t->SaveChallengeResults();
        }
    }
    return true;
}

// Writes one cell of the statistics table as text. The rows read the figures of the asked side,
// except the last, which needs both sides' possession; that is why both are loaded first. The row
// numbers must stay in step with the label table in DrawStatistics.
void CStatisticsMenu::FormatRow(int row, int side, char* out, int size) const {
    if (m_pFactory->m_nMode == kModeShootOutGame) {
        std::snprintf(out, static_cast<size_t>(size), "%s", StringInGame::GetText(kTextNoFigure));
        return;
    }
    IFinishedMatch::SideFigures f[2];
    if (m_pFactory->m_nMode == kModeLadder) {
        // The ladder's stored blocks: six little-endian words, corners and penalties first.
        if (CZQLeagueRuler* ladder = CTournament::GetZQLeague()) {
            const ZQLastMatch& last = ladder->GetLastMatch();
            const uint8_t* blocks[2] = {last.homeStatistics, last.awayStatistics};
            for (int s = 0; s < 2; ++s) {
                auto word = [&](int i) {
                    const uint8_t* b = blocks[s] + 4 * i;
                    // Putting the word together byte by byte works for any alignment and byte
                    // order of the device: the bytes 5, 1, 0, 0 give 261. The top byte is made
                    // unsigned first, because 128 or more shifted by 24 does not fit an int.
                    return static_cast<int>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
                };
                f[s].corners = word(0);
                f[s].penalties = word(1);
            }
        }
    } else {
        f[0] = Match()->GetSide(0);
        f[1] = Match()->GetSide(1);
    }
    const IFinishedMatch::SideFigures& t = f[side & 1];
    const size_t n = static_cast<size_t>(size);
    switch (row) {
    case 0:
        std::snprintf(out, n, "%d (%d)", t.shots, t.onTarget);
        break;
    case 1:
        std::snprintf(out, n, "%d", t.penalties);
        break;
    case 2:
        std::snprintf(out, n, "%d", t.freeKicks);
        break;
    case 3:
        std::snprintf(out, n, "%d", t.corners);
        break;
    case 4:
        std::snprintf(out, n, "%d (%d)", t.fouls, t.offsides);
        break;
    case 5:
        std::snprintf(out, n, "%d", t.yellow);
        break;
    case 6:
        std::snprintf(out, n, "%d", t.red);
        break;
    default: {
        const int share = AfterMatch::PossessionShare(f[0].possession, f[1].possession);
        // Both cells come from one share, so they add up to 100 despite rounding: 57 on the left
        // gives 43 on the right.
        std::snprintf(out, n, "%d%%", side == 0 ? share : 100 - share);
        break;
    }
    }
}

// Puts everyone who took part into one list, side 0 first, and lets ChooseManOfMatch mark entries
// by bit: bit i stands for entry i. The positions array keeps the side and squad position of the
// same entry, so that a caller can turn a bit back into a player. The limit of 64 is the number of
// bits in marks. Before the match can end, the method returns false with no marks.
bool CStatisticsMenu::FindManOfMatch(uint64_t& marks, int positions[64][2], int& count) const {
    marks = 0;
    count = 0;
    IFinishedMatch* match = Match();
    if (!match->CanEndMatch())
        return false;
    AfterMatch::MotmEntry entries[64];
    for (int side = 0; side < 2; ++side)
        for (int pos = 0; pos < match->GetSquadCount(side) && count < 64; ++pos) {
            if (!match->TookPart(side, pos))
                continue;
            const IFinishedMatch::Member m = match->GetMember(side, pos);
            int whole = 0, tenth = 0;
            // The rating is split and joined again in tenths, so that a 7.4 is compared as 74,
            // with the same rounding the page shows.
            AfterMatch::SplitPlayerScore(m.rating, whole, tenth);
            entries[count] =
                AfterMatch::MotmEntry{whole * 10 + tenth, side, m.goals, m.assists, m.red, m.yellow, m.item0};
            positions[count][0] = side;
            positions[count][1] = pos;
            ++count;
        }
    marks = AfterMatch::ChooseManOfMatch(entries, count, match->GetSide(0).Deciding(), match->GetSide(1).Deciding(),
                                         CTRL_TEAM_GAMEPLAY() & 1);
    return marks != 0;
}

// Polled from DrawItems, so the wait for the other device moves on only as frames are drawn. It
// does nothing until a confirm has started the wait.
void CStatisticsMenu::UpdateDataFromMPManager() {
    if (!m_bWaiting)
        return;
    const int state = m_pHost->GetMultiplayerStateId();
    const bool joiner = !m_pHost->IsMultiplayerParent();
    bool goOn = false;
    if (state == kMpResult) {
        // This screen is done; the host goes on once both devices' are.
        const bool bothDone = m_pHost->SetMultiplayerResultReady();
        // Between periods a joining device goes back to play only with the host's kick-off, which
        // brings the next period's state: resumed before it, its match would still stand at the
        // period's end, with the period already counted on, and open this screen again as if the
        // match were over.
        goOn = bothDone && (!joiner || Match()->CanEndMatch());
    } else if (joiner) {
        goOn = AfterMatch::HostPlaysOn(state);
    }
    if (goOn) {
        // Both flags must be set before the call: ReadLeaveFacts passes m_bWentOn to the decision,
        // and a waiting flag still set would mute the confirm sound.
        m_bWaiting = false;
        m_bWentOn = true;
        GoNext();
    }
}

// True on a joining device that is in the result state but does not have the host's result yet.
// Drawing then shows the waiting page in place of the match figures.
bool CStatisticsMenu::AwaitsHostsResult() const {
    return m_pHost->HasMultiplayer() && !m_pHost->IsMultiplayerParent() &&
           m_pHost->GetMultiplayerStateId() == kMpResult && !m_pHost->IsMultiplayerResultArrived();
}

void CStatisticsMenu::DrawTitle(CGraphics* g) {
    if (m_pFactory->m_nMode == kModeLadder)
        CMenu::DrawTitle(g, 1920);
}

void CStatisticsMenu::DrawBG(CGraphics* g) {
    if (m_pFactory->m_nMode == kModeLadder) {
        CMenu::DrawBG(g);
        Outline(g, kFrame, SX(9), SY(40), SX(462), SY(246));
        g->DrawLine(SX(9), SY(66), SX(471), SY(66));
        m_pFactory->DrawTitleBand(g, SX(240), SY(43));
        if (CFont* font = m_pFonts[2]) {
            font->SetFontColor(0);
            font->DrawString(g, 2390, SX(240), SY(61), 3);
        }
        return;
    }
    // The same test as in DrawItems. The two have to agree, or the statistics panel would lie
    // behind the waiting page.
    if (m_bWaiting || AwaitsHostsResult())
        return;
    if (m_nPage == 1) {
        Fill(g, kPanel, SX(60) + 2, SY(68) + 2, SX(360) - 4, SY(240) - 4);
        Fill(g, kPanel, SX(60) + 2, SY(68) + 2, SX(180) - 2, SY(240) - 4);
        Fill(g, kPanel, SX(240), SY(68) + 2, SX(180) - 2, SY(240) - 4);
    } else if (m_pHost->IsPenaltyShootOutGame()) {
        Fill(g, kPanel, SX(60), SY(68), SX(360), SY(240));
    } else {
        Fill(g, kPanel, SX(60), SY(68) + 37, SX(360), SY(195) + 50);
    }
}

void CStatisticsMenu::DrawItems(CGraphics* g) {
    // Comes before any drawing because it can end the wait and, through GoNext, change the page or
    // leave the screen.
    UpdateDataFromMPManager();
    if (m_bWaiting || AwaitsHostsResult()) {
        DrawWaiting(g, true);
        return;
    }
    const bool ladder = m_pFactory->m_nMode == kModeLadder;
    const int top = 20 - SY(20) + (m_bHubView ? SY(10) : 0);
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_PAUSE);
    if (!ladder)
        PaintFrame(sprite, g, m_pHost->IsPenaltyShootOutGame() || m_nPage == 1 ? 174 : 199, SX(60), 3);
    IFinishedMatch* match = Match();
    const bool challenge = m_pHost->IsHistoryChallenge();
    int ids[2] = {match->GetSide(0).teamId, match->GetSide(1).teamId};
    int goals[2] = {match->GetSide(0).goals, match->GetSide(1).goals};
    int shootOut[2] = {match->GetSide(0).shootOutGoals, match->GetSide(1).shootOutGoals};
    if (ladder) {
        // The ladder shows its stored last match and not the one in the engine, with the player's
        // own team on the left. Setting the shoot-out goals to 0 keeps the extra line in brackets
        // hidden.
        if (CZQLeagueRuler* zq = CTournament::GetZQLeague()) {
            ids[0] = zq->GetLastMatch().myTeam;
            ids[1] = zq->GetLastMatch().opponent;
            goals[0] = zq->GetLastMatch().myGoals;
            goals[1] = zq->GetLastMatch().opponentGoals;
            shootOut[0] = shootOut[1] = 0;
        }
    } else {
        ids[0] = ChallengeTeam(ids[0], challenge);
        ids[1] = ChallengeTeam(ids[1], challenge);
    }
    g->m_color = kWhite;
    if (ladder) {
        m_pFactory->DrawFlag(g, ids[0], SX(97), top + SY(79));
        m_pFactory->DrawFlag(g, ids[1], SX(338), top + SY(79));
    } else {
        const int ox = SX(85), oy = top + SY(56) - 12;
        g->BeginScale(0.87f, 0.87f, ox, oy);
        m_pFactory->DrawFlag(g, ids[0], ox + SX(31), oy);
        m_pFactory->DrawFlag(g, ids[1], ox + SX(280), oy);
        g->EndScale();
        PaintFrame(sprite, g, 178, SX(210), SY(45) - 8);
    }
    if (CFont* font = m_pFonts[2]) {
        font->SetFontColor(0);
        const int y = ladder ? SY(125) : SY(15) + 3;
        const int scoreY = ladder ? SY(100) : SY(15);
        font->DrawString(g, ladder ? CDataBase::GetTeamName(ids[0]) : CDataBase::GetTeamAbbrName(ids[0]),
                         SX(ladder ? 117 : 130), y, 1);
        font->DrawString(g, ladder ? CDataBase::GetTeamName(ids[1]) : CDataBase::GetTeamAbbrName(ids[1]),
                         SX(ladder ? 363 : 350), y, 1);
        font->DrawString(g, 1502, SX(240), scoreY, 1);
        font->DrawNumber(g, goals[0], SX(220), scoreY, 1);
        font->DrawNumber(g, goals[1], SX(260), scoreY, 1);
        // A shoot-out's goals stand apart, under the match's.
        if (shootOut[0] > 0 || shootOut[1] > 0)
            for (int side = 0; side < 2; ++side) {
                char kicks[16];
                std::snprintf(kicks, sizeof kicks, "(%d)", shootOut[side]);
                font->DrawString(g, kicks, SX(side ? 260 : 220), scoreY + SY(16), 1);
            }
    }
    if (m_nPage == 1) {
        DrawPlayerScore(g, top);
        return;
    }
    if (m_pHost->IsPenaltyShootOutGame())
        DrawShootOut(g, top);
    else
        DrawStatistics(g, top);
    if (!ladder)
        if (CFont* font = m_pFonts[1])
            font->DrawString(g, 1931, SX(240), SY(255) + 90, 1);
}

void CStatisticsMenu::DrawStatistics(CGraphics* g, int top) {
    // Positive entries are text ids. -1 and -2 mark the yellow and red card rows, which show a
    // coloured square in place of a word. The order has to match the cases of FormatRow.
    static const int kLabels[8] = {156, 149, 158, 159, 160, -1, -2, 161};
    const bool ladder = m_pFactory->m_nMode == kModeLadder;
    CFont* font = m_pFonts[2];
    // The rows sit inside the panel of DrawBG, under its header.
    const int panelTop = ladder ? top + SY(68) : SY(68) + 37;
    if (!ladder && font)
        font->DrawString(g, 1410, SX(240), panelTop + 4, 1);
    char cell[64];
    for (int row = 0; row < 8; ++row) {
        // Outside the ladder the rows start 22 units down, below the heading, and are 19 apart:
        // row 2 lies 60 units under the panel's top.
        const int y = ladder ? panelTop + SY(19 * row) : panelTop + SY(22 + 19 * row);
        if (!ladder) {
            Fill(g, kRowBar, SX(62), y - 2, SX(356), SY(17));
        } else if (row < 7) {
            // Separators stand between rows, so eight rows get seven lines.
            g->m_color = kFrame;
            g->DrawLine(SX(100), SY(154 + 19 * row), SX(384), SY(154 + 19 * row));
        }
        if (kLabels[row] > 0) {
            if (font)
                font->DrawString(g, kLabels[row], SX(240), y, 1);
        } else {
            Fill(g, kLabels[row] == -1 ? 0xFFFFFF00u : 0xFFFF0000u, SX(234), y, SX(12), SY(12));
            Outline(g, kLabels[row] == -1 ? 0xFF005000u : 0xFF000000u, SX(234), y, SX(12), SY(12));
        }
        if (!font)
            continue;
        for (int side = 0; side < 2; ++side) {
            // The shoot-out's placeholder is a table text, drawn as one (glyph codes in some languages).
            if (m_pFactory->m_nMode == kModeShootOutGame) {
                font->DrawString(g, kTextNoFigure, SX(side == 0 ? 120 : 360), y, 1);
                continue;
            }
            FormatRow(row, side, cell, sizeof(cell));
            font->DrawString(g, cell, SX(side == 0 ? 120 : 360), y, 1);
        }
    }
}

// Shows a window of five kicks for each side, left column for side 0 and right column for side 1.
// The green cell is drawn even where no kick has been taken yet.
void CStatisticsMenu::DrawShootOut(CGraphics* g, int top) {
    const IFinishedMatch::ShootOut record = Match()->GetShootOut();
    CFont* font = m_pFonts[2];
    for (int row = 0; row < 5; ++row)
        for (int col = 0; col < 2; ++col) {
            const int x = SX(col == 0 ? 70 : 245), y = top + SY(80 + 36 * row);
            Fill(g, kCellGreen, x, y, SX(165), SY(30));
            // Maps a cell to the number of the kick it shows, counted back from the latest one. A
            // negative number means that the cell stays empty.
            const int kick = AfterMatch::ShootOutKick(record.latest, row, col);
            if (kick < 0 || !font)
                continue;
            // The record is a ring, so a kick is stored at its number modulo the ring's length,
            // and long shoot-outs overwrite their oldest kicks.
            const int at = kick % IFinishedMatch::kShootOutRing;
            font->DrawString(g, record.scored[at] == 1 ? "O" : "X", x + SX(12), y + SY(8), 4);
            // The ring stores the kicker's place in the line-up, while GetMember expects a squad
            // position; GetLineUpMember converts between them.
            const IFinishedMatch::Member m = Match()->GetMember(col, Match()->GetLineUpMember(col, record.kicker[at]));
            font->DrawString(g, m.name, x + SX(34), y + SY(8), 4);
        }
}

void CStatisticsMenu::DrawPlayerScore(CGraphics* g, int top) {
    IFinishedMatch* match = Match();
    const int pageTop = SY(68) + 20 + SY(5) + (m_bHubView ? 35 : 0);
    (void)top;
    CFont* font = m_pFonts[2];
    if (font)
        font->DrawString(g, 1732, SX(240), pageTop + SY(3), 1);
    uint64_t marks = 0;
    int positions[64][2] = {};
    int count = 0;
    // The return value is not needed: without a choice the marks are 0, and the loop further down
    // draws nothing.
    FindManOfMatch(marks, positions, count);
    const int lang = m_pHost->GetLanguageIndex();
    // These languages get a plain dot in the rating. The others take whatever stands between the
    // digits from text 1865.
    const bool dotted = lang == 6 || lang == 15 || lang == 16;
    ASprite* sprite = m_pFactory->GetMenuSprite(MENU_SPRITE_PAUSE);
    // A name's box ends a gap short of the widest rating ("10.0") centred in its column, so that a long
    // name running through its box never crosses the figures beside it. The names take the smaller
    // font: in the rows' font a common name ("B. Palinho") outgrew its box and only ran through it in
    // fragments, and stood on the separator under its row.
    int nameW = SX(90);
    if (font) {
        // Built with the same two formats as the ratings below, so the measured width fits the
        // language in use.
        CTextLine widest;
        if (dotted)
            widest.Format("%d.%d", 10, 0);
        else
            widest.Format("%d%t%d", 10, 1865, 0);
        font->UpdateStringSize(widest);
        // Names start 10 pixels after unit 112 and ratings are centred on unit 208. What remains
        // after half a rating's width and a gap of 4 units is the room for a name, with 90 units
        // as the upper limit.
        nameW = std::min(nameW, SX(208) - font->GetStringWidth() / 2 - SX(4) - (SX(112) + 10));
    }
    for (int row = 0; row < 11; ++row) {
        const int y = pageTop + SY(22 + 18 * row);
        for (int side = 0; side < 2; ++side) {
            const int pos = m_rows[side][row];
            if (pos < 0)
                continue;
            const IFinishedMatch::Member m = match->GetMember(side, pos);
            // The right-hand list repeats the left one 162 units further on: shirt numbers at 95
            // and 257, names from 112 and 274. The ratings are shifted by 167 instead.
            const int base = side == 0 ? 0 : 162;
            if (font) {
                font->DrawNumber(g, m.shirt, SX(95 + base), y, 1);
                m_pFactory->DrawScrollingName(g, m.name, SX(112 + base) + 10, y, nameW, SY(18), kNameFont, kWhite, 4,
                                              side == 1, 0);
                int whole = 0, tenth = 0;
                AfterMatch::SplitPlayerScore(m.rating, whole, tenth);
                CTextLine rating;
                if (dotted)
                    rating.Format("%d.%d", whole, tenth);
                else
                    rating.Format("%d%t%d", whole, 1865, tenth);
                font->DrawString(g, rating, SX(208 + (side == 0 ? 0 : 167)), y, 1);
            }
            // The bits count entries in the order of FindManOfMatch and not rows, so each marked
            // entry is compared by side and squad position. A marked player who is scrolled out of
            // view gets no mark.
            for (int i = 0; i < count; ++i)
                if ((marks >> i & 1) && positions[i][0] == side && positions[i][1] == pos)
                    PaintFrame(sprite, g, 177, SX(208 + (side == 0 ? 0 : 167) - (side == 0 ? 154 : 158)), y - SY(2));
        }
        if (row < 10)
            PaintFrame(sprite, g, 176, SX(60), y + SY(16));
    }
    if (!(m_pFactory->m_nMode == kModeLadder) && m_pFonts[1])
        m_pFonts[1]->DrawString(g, 1931, SX(240), SY(305) + 8 - (dotted ? 10 : 0), 1);
}

// --- menu 49 ---

namespace {
// The list box per orientation: x, y, width, height in screen pixels.
constexpr int kGroupListCoord[4][4] = {{85, 0, 852, 552}, {127, 67, 426, 456}, {42, 156, 426, 456}, {127, 67, 426, 456}};
} // namespace

CAllMatchResultMenu::CAllMatchResultMenu(CMenuFactory* factory) : CMenu(factory) {
    m_bShowBack = false;
    m_nItemCount = 1;
}

int CAllMatchResultMenu::BoxHeight() const { return kGroupListCoord[GetOrientation() & 3][3]; }

// The offset below which the list has left through the top. With both scale factors at 1.0 and
// four lines, a league gives -140; other competitions give -80 - 140 - 170 = -390, where the first
// part allows for the empty line that DrawItems leaves before each pair of matches.
int CAllMatchResultMenu::LowerBound(int n, bool league) {
    const int row = static_cast<int>(35 * SCALE_LEVEL_BG_X);
    if (league)
        return -(n * row);
    return -(n * static_cast<int>(40 * SCALE_LEVEL_BG_Y)) / 2 - n * row - 170;
}

int CAllMatchResultMenu::UpperBound() { return static_cast<int>(240 * SCALE_LEVEL_BG_Y); }

void CAllMatchResultMenu::OnEnter() {
    CMenu::OnEnter();
    m_nLines = 0;
    m_bDragging = false;
    m_bLeft = false;
    IMatchRuler* ruler = CTournament::GetCurTournament();
    if (ruler) {
        const std::vector<MatchResult>& results = ruler->GetCurRoundMatchResults();
        if (results.size() > static_cast<size_t>(kMaxLines)) {
            static bool logged = false;
            if (!logged)
                Log("a round of more than 32 results: the first 32 are shown");
            logged = true;
        }
        // The lines are copied as plain numbers, so the drawing does not depend on the ruler's
        // list, which GoNext moves on to the next round.
        for (const MatchResult& r : results) {
            if (m_nLines >= kMaxLines)
                break;
            int* line = m_lines[m_nLines++];
            line[0] = r.home;
            line[1] = r.away;
            line[2] = static_cast<uint16_t>(r.homeGoals);
            line[3] = static_cast<uint16_t>(r.awayGoals);
            // -1 means there was no shoot-out. DrawItems tests only this field, so a shoot-out in
            // which the first team scored 0 still shows its line.
            line[4] = ResultGoals::HadShootOut(r) ? ResultGoals::ShootOutGoals(r, 0) : -1;
            line[5] = ResultGoals::ShootOutGoals(r, 1);
            // ResultGoals is asked for the goals only when both stored figures are non-negative,
            // that is, when there is a real score to take apart.
            if (r.homeGoals >= 0 && r.awayGoals >= 0) {
                line[2] = ResultGoals::Goals(r, 0);
                line[3] = ResultGoals::Goals(r, 1);
            }
        }
    }
    // Starts the list near the lower end of the box, from where it drifts upward.
    m_nOffset = BoxHeight() - static_cast<int>(100 * SCALE_LEVEL_BG_X);
}

void CAllMatchResultMenu::UpdateTouchpad() {
    CMenu::UpdateTouchpad();
    bool down = false, wasDown = false;
    int lx = 0, ly = 0;
    GetMenuPointer(lx, ly, down, wasDown);
    if (!m_bDragging) {
        if (down) {
            m_nAnchorY = ly;
            m_bDragging = true;
        }
        // The drift of one pixel also applies on the call in which a touch begins; after that the
        // list moves with the finger until it is lifted.
        --m_nOffset;
    } else if (!down) {
        m_bDragging = false;
    } else if (ly != m_nAnchorY) {
        // The anchor moves along with the finger, so each call adds only the distance since the
        // last one.
        m_nOffset += ly - m_nAnchorY;
        m_nAnchorY = ly;
    }
    CTournament* t = CTournament::GetTournament();
    // Once everything has left through the top, the list comes in again from below. The upper
    // limit is applied afterwards, so it holds for the restart as well as for a drag downward.
    if (m_nOffset < LowerBound(m_nLines, t && t->IsLeague()))
        m_nOffset = BoxHeight();
    m_nOffset = std::min(m_nOffset, UpperBound());
}

void CAllMatchResultMenu::GoNext() {
    // A second confirm before the menu has changed would otherwise call IncRound again and skip a
    // round. OnEnter clears the flag for the next visit.
    if (m_bLeft)
        return;
    CTournament* t = CTournament::GetTournament();
    IMatchRuler* ruler = t ? t->GetCurTournament() : nullptr;
    if (!t || !ruler) {
        Log("round results without a competition: back to the title menu");
        m_pFactory->ChangeMenu(0, 0);
        return;
    }
    m_bLeft = true;
    // The result infos, the win and game-over answers and the round number below are all read
    // after this step. Moving it would change what RoundNextMenu decides.
    ruler->IncRound();
    for (const SeasonResultInfo& info : ruler->GetResultInfos()) {
        // A trophy is stored on its first win only; a later win keeps the team, time and
        // difficulty of the first. Types outside 0-27 are passed over.
        if (info.clType < 0 || info.clType > 27 || t->GetTrophyInfo(info.clType).Won())
            continue;
        t->SetTrophy(info.clType, STrophyInfo::Make(true, info.teamId, ruler->GetTimeType(), ruler->GetDifficult()));
    }
    // Runs before HasNew is asked below, so that an achievement unlocked by this very round can
    // already lead to the notice.
    CMyAchievement* achievements = m_pHost->GetMyAchievement();
    if (achievements)
        achievements->UpdateAchievementInCupMode();
    AfterMatch::RoundFacts f;
    f.type = t->GetCurTourType();
    f.won = ruler->IsWin();
    f.gameOver = ruler->IsGameOver();
    f.curRound = ruler->GetCurRound();
    f.totalRound = ruler->GetTotalRound();
    f.rulerClType = ruler->GetCLType();
    // For other rulers these three facts keep the defaults of RoundFacts.
    if (auto* league = dynamic_cast<CLeagueRuler*>(ruler)) {
        f.lastRound = league->IsLastRound();
        f.gradeB = league->IsGradeB();
        f.gameRanked = league->GetGameRanked();
    }
    const int next = AfterMatch::RoundNextMenu(f);
    // The same detour as in CStatisticsMenu::GoNext: the menu that would follow is stored, and the
    // notice opens it when it closes.
    if (achievements && achievements->HasNew()) {
        achievements->SetReturnMenu(next);
        m_pHost->SetGameState(AfterMatch::kStateTrophy);
        return;
    }
    m_pFactory->ChangeMenu(next, 0);
}

void CAllMatchResultMenu::DrawBG(CGraphics* g) {
    CMenu::DrawBG(g);
    int x = 0, y = 0;
    m_pFactory->GetReferencePoint(49, 0, x, y); // frame pixels
    // The point (0, 0) counts as no reference point given, and the default corner takes its place.
    if (x == 0 && y == 0) {
        x = SX(9);
        y = SY(40);
    }
    Outline(g, kFrame, x, y, SX(462), SY(246));
}

void CAllMatchResultMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 1405); }

void CAllMatchResultMenu::DrawItems(CGraphics* g) {
    const int* box = kGroupListCoord[GetOrientation() & 3];
    const int x = box[0], y = box[1], w = box[2];
    const int cx = x + w / 2;
    const float sx = SCALE_LEVEL_BG_X, sy = SCALE_LEVEL_BG_Y;
    CTournament* t = CTournament::GetTournament();
    IMatchRuler* ruler = t ? t->GetCurTournament() : nullptr;
    // Group headings and gaps apply to a competition that is not a league and has not reached its
    // elimination rounds.
    const bool grouped = t && !t->IsLeague() && ruler && !ruler->IsElimination();
    const int type = t ? t->GetCurTourType() : -1;
    g->SetClip(x + static_cast<int>(5 * sx), y + static_cast<int>(70 * sy) - 2, w - static_cast<int>(10 * sx),
               static_cast<int>(175 * sy));
    CFont* font = m_pFonts[2];
    const int lineH = static_cast<int>(40 * sy);
    const int f75 = static_cast<int>(75 * sx), f70 = static_cast<int>(70 * sx);
    for (int i = 0; i < m_nLines; ++i) {
        const int h = grouped ? i / 2 : 0;
        if (grouped && i % 2 == 0 && type >= 0 && type <= 2 && font) {
            CTextLine group;
            font->SetFontColor(5);
            font->DrawString(g, group.Format("%t %c", 101, 'A' + i / 2), static_cast<int>(280 * sx),
                             y + m_nOffset + lineH * (i + h) + 5, 8);
        }
        const int top = y + m_nOffset + lineH * (i + h + 1);
        // Saves drawing lines that are well out of view; the clip rectangle does the exact cut at
        // the box.
        if (top + lineH < 0 || top > 600)
            continue;
        const int* line = m_lines[i];
        g->m_color = kWhite;
        m_pFactory->DrawFlag(g, line[0], cx - f75 - 96, top);
        m_pFactory->DrawFlag(g, line[1], cx + f75, top);
        if (!font)
            continue;
        // The names and goals in the list's white: the dark green the sheet once had was lost on the
        // pitch behind the lines.
        font->SetFontColor(0);
        g->m_color = kWhite;
        const int ty = top + static_cast<int>(10 * sy);
        font->DrawString(g, CDataBase::GetTeamAbbrName(line[0]), cx - f70 - f70, ty, 8);
        font->DrawNumber(g, line[2], cx - f70 + static_cast<int>(30 * sx), ty, 4);
        font->DrawString(g, CDataBase::GetTeamAbbrName(line[1]), cx + f70 + f70, ty, 4);
        font->DrawNumber(g, line[3], cx + f70 - static_cast<int>(30 * sx), ty, 8);
        font->DrawString(g, 1502, SX(240), ty, 1);
        if (line[4] >= 0) {
            char kicks[24];
            std::snprintf(kicks, sizeof kicks, "(%d-%d)", line[4], line[5]);
            font->DrawString(g, kicks, SX(240), ty + static_cast<int>(16 * sy), 1);
        }
    }
    g->ResetClip();
}

// --- menu 27 ---

namespace {
const char* SetSpriteName(bool hard) { return hard ? "Trophies_01" : "Trophies"; }
} // namespace

CTrophyDisplayMenu::CTrophyDisplayMenu(CMenuFactory* factory) : CMenu(factory) {
    m_bShowNext = false;
    m_bShowBack = false;
}

// Loads only into an empty slot. To change between the two sets the old sprite has to be released
// first, or its pictures would stay on screen.
void CTrophyDisplayMenu::LoadSetSprite() {
    if (!m_pFactory->GetMenuSprite(MENU_SPRITE_TROPHIES))
        m_pFactory->SetMenuSprite(std::make_unique<ASprite>(SetSpriteName(m_isHardSet), SCALE_LEVEL_X, 1, false),
                                  MENU_SPRITE_TROPHIES);
}

void CTrophyDisplayMenu::OnEnter() {
    CMenu::OnEnter();
    int aiType = 0, difficulty = 0;
    if (CAIManager* ai = m_pHost->GetAIManager())
        if (CDevice* device = ai->GetDevice()) {
            aiType = device->GetNewMatchInfo().kind;
            difficulty = device->GetNewMatchInfo().difficulty;
        }
    CMyAchievement* achievements = m_pHost->GetMyAchievement();
    const uint64_t hardMarks = achievements ? achievements->GetNewMarks(true) : 0;
    // Without a device the kind and difficulty stay 0. The marks of the hard set are passed in as
    // well, because they take part in choosing the set to show.
    m_isHardSet = AfterMatch::NoticeUsesHardSet(aiType, difficulty, hardMarks);
    const int id = achievements ? AfterMatch::LowestNewAchievement(achievements->GetNewMarks(m_isHardSet)) : -1;
    m_bNothingNew = id < 0;
    if (id >= 0) {
        m_achievementId = id;
        if (m_pHost->GetGraphics())
            LoadSetSprite();
    }
    m_nFocus = -1;
    if (CSoundManager* sound = m_pHost->GetSoundManager())
        sound->StopAll();
}

void CTrophyDisplayMenu::Update() {
    // OnEnter only notes that there is nothing to show, and the way back is taken here, on the
    // next update. Clearing the flag first keeps GoBack from running again.
    if (m_bNothingNew) {
        m_bNothingNew = false;
        Log("the achievement notice has nothing new to show: back at once");
        GoBack();
        return;
    }
    CMenu::Update();
}

// Ticks off the achievement on show and opens this menu again while the same set holds more;
// OnEnter then picks the lowest one left. With 3 and 8 new, the notice shows 3, then 8, and then
// leaves.
void CTrophyDisplayMenu::GoNext() {
    CMyAchievement* achievements = m_pHost->GetMyAchievement();
    if (!achievements) {
        GoBack();
        return;
    }
    achievements->ResetNewAchievement(m_achievementId, m_isHardSet);
    if (achievements->GetNewMarks(m_isHardSet) != 0) {
        m_pFactory->ChangeMenu(AfterMatch::kMenuNotice, 0);
        return;
    }
    int aiType = 0;
    if (CAIManager* ai = m_pHost->GetAIManager())
        if (CDevice* device = ai->GetDevice())
            aiType = device->GetNewMatchInfo().kind;
    // After a match of kind 5 both sets can hold news. When the hard set is used up, its sprite
    // has to go, so that LoadSetSprite finds the slot empty and loads the pictures of the other
    // set.
    if (aiType == 5 && m_isHardSet && achievements->GetNewMarks(false) != 0) {
        m_pFactory->ReleaseMenuSprite(MENU_SPRITE_TROPHIES);
        m_pFactory->ChangeMenu(AfterMatch::kMenuNotice, 0);
        return;
    }
    achievements->ResetNewAchievement();
    m_pFactory->ReleaseMenuSprite(MENU_SPRITE_TROPHIES);
    GoBack();
}

bool CTrophyDisplayMenu::TakeKeyStep(unsigned step) {
    // The back key acts like confirm here: both focus the button and press it. Other steps just
    // bring the focus to the button and have no effect once it is there.
    if (step == kStepConfirm || step == kStepBack) {
        m_nFocus = 0;
        PressFocusedItem();
    } else if (m_nFocus != 0) {
        StepFocusTo(0, 4);
    }
    return true;
}

void CTrophyDisplayMenu::GoBack() {
    m_pFactory->ReleaseMenuSprite(MENU_SPRITE_TROPHIES);
    CMyAchievement* achievements = m_pHost->GetMyAchievement();
    int back = 0;
    if (achievements) {
        if (achievements->GetViewAll())
            achievements->ClearViewAll();
        else
            achievements->Save();
        // A notice asked for without a return menu goes to the title menu.
        back = std::max(achievements->GetReturnMenu(), 0);
    }
    // Ends the trophy state that the statistics or round results screen switched on, before the
    // stored return menu opens.
    m_pHost->SetGameState(AfterMatch::kStateMenus);
    m_pFactory->m_nMode = -1;
    m_pFactory->ChangeMenu(back, 0);
}

void CTrophyDisplayMenu::DrawTitle(CGraphics* g) { CMenu::DrawTitle(g, 2376); }

void CTrophyDisplayMenu::DrawItems(CGraphics* g) {
    // After an interruption the sprite can be gone, so it is loaded again here and the music track
    // restarted. Once the slot is filled the condition no longer holds, which keeps this from
    // repeating each frame.
    if (m_pHost->IsFromInterrupt() && !m_pFactory->GetMenuSprite(MENU_SPRITE_TROPHIES)) {
        LoadSetSprite();
        m_pFactory->PlayTrack(3);
    }
    int px = 0, py = 0;
    m_pFactory->GetReferencePoint(27, 0, px, py); // frame pixels
    if (px == 0 && py == 0) {
        px = SX(50);
        py = SY(50);
    }
    // The box reaches down to hold the OK button under the two lines of the common text (the button at
    // its first place stood on their second line).
    Fill(g, 0x80000000u, px, py, SX(380), SY(kNoticeBoxH));
    Outline(g, kFrame, px, py, SX(380), SY(kNoticeBoxH));
    PaintFrame(m_pFactory->GetMenuSprite(MENU_SPRITE_TROPHIES), g, m_achievementId, SX(216), py + SY(15));
    const float vs = SCALE_LEVEL_BG_Y;
    if (CFont* font = m_pFonts[2]) {
        font->SetFontColor(0);
        const char* common = StringInGame::GetText(2137);
        font->InitPage(common, SX(360));
        font->DrawPage(g, common, SX(240), py + static_cast<int>(160 * vs), 1, 3);
        font->SetFontColor(5);
        font->DrawString(g, AfterMatch::AchievementNameText(m_achievementId), SX(240), py + static_cast<int>(70 * vs),
                         1);
        const int lang = m_pHost->GetLanguageIndex();
        // The same shift goes into the label and the number, so they stay 6 units apart in every
        // language. For index 6 it is 160 screen pixels and does not scale with the menu.
        const int d = lang == 6 ? 160 : lang == 2 ? SX(140) : SX(90);
        font->DrawString(g, 2136, px + SX(124) + d, py + static_cast<int>(90 * vs), 8);
        // The table is indexed by set and then by achievement. The clamp keeps an id outside the
        // range from reading past its row.
        font->DrawNumber(g, CMyAchievement::kPoints[m_isHardSet ? 1 : 0][std::clamp(m_achievementId, 0, kAchievementCount - 1)],
                         px + SX(130) + d, py + static_cast<int>(90 * vs), 4);
        font->SetFontColor(0);
        const char* description = StringInGame::GetText(AfterMatch::AchievementDescriptionText(m_achievementId));
        font->InitPage(description, SX(360));
        font->DrawPage(g, description, SX(240), py + static_cast<int>(128 * vs), 3, 8);
        g->m_color = m_isHardSet ? 0xFFF38500u : 0xFFE94100u;
        font->SetFontColor(4);
        font->DrawString(g, m_isHardSet ? 2240 : 2239, px + SX(10), py + SY(10), 4);
    }
    // Key focus on item 0 lights the button, and so does a touch mask of exactly 4, the value that
    // TakeKeyStep passes along with that item.
    const bool lit = m_nFocus == 0 || m_nTouchedMask == 4;
    PaintFrame(m_pFactory->GetMenuSprite(MENU_SPRITE_BG_01), g, lit ? 9 : 8, SX(200), py + SY(kNoticeOkY));
    if (CFont* font = m_pFonts[2]) {
        font->SetFontColor(0);
        font->DrawString(g, 238, SX(245), py + SY(kNoticeOkY + 10), 1);
    }
}

// --- registration ---

namespace {
// Plain functions with one signature, so that a menu can be registered by number now and built
// later, when a factory asks for it. The caller owns the new menu.
std::unique_ptr<CMenu> MakeStatistics(CMenuFactory* f) { return std::make_unique<CStatisticsMenu>(f); }
std::unique_ptr<CMenu> MakeRoundResults(CMenuFactory* f) { return std::make_unique<CAllMatchResultMenu>(f); }
std::unique_ptr<CMenu> MakeNotice(CMenuFactory* f) { return std::make_unique<CTrophyDisplayMenu>(f); }
} // namespace

// Builds nothing itself, so it needs no factory, but it has to run before one of these three menus
// is first opened by number.
void RegisterAfterMatchMenus() {
    MenuMakers::Set(AfterMatch::kMenuStatistics, MakeStatistics);
    MenuMakers::Set(AfterMatch::kMenuRoundResults, MakeRoundResults);
    MenuMakers::Set(AfterMatch::kMenuNotice, MakeNotice);
}
