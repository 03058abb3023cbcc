// The match talking back: the clock-and-score remarks, the big captions with their voices, the goal
// rating panel, the speed control, the substitution board and the throw-in tip of the match state.
#include "app/Game.h"
#include "app/input/TouchScreen.h"
#include "app/states/GSMatchPlaying.h"
#include "app/states/StateDrawing.h"
#include "audio/SoundManager.h"
#include "data/DataBase.h"
#include "engine/display/DisplayGlobals.h"
#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "engine/sprite/Sprite.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/GoalRating.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/MenuFactory.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "present/ZQCamera.h"

#include <cstdio>
#include <cstring>

namespace {

using MatchHud::kSx;
using MatchHud::kSy;

// A name's offset is counted from one past this base: offset 0 gives clip 463.
constexpr int kNameClipBase = 462;
constexpr int kGoalCelebrationCamera = 10;
constexpr int kFrameRatingPanel = 164;
constexpr int kFrameRatingBar = 155;
constexpr int kRatingAnimPlayer = 10;
constexpr int kFrameRatioPlate = 170;
constexpr int kFrameSlower = 226, kFrameSlowerHeld = 227;
constexpr int kFrameFaster = 228, kFrameFasterHeld = 229;
constexpr int kTalkFrameBoard = 5;
constexpr int kFrameArriving = 93, kFrameDeparting = 94;
constexpr int kTipAnimPlayer = 8;
constexpr int kStateFoulKick = 11; // a caption's card state

int Scaled(float v) { return static_cast<int>(v); }

// The name clip of a side's club in a variant, -1 without one.
int TeamClip(IMatchSound* sound, const CTeam& team, int variant) {
    // Row 0 is a valid clip, so only a negative row means that the club has none. The result is
    // then -1 and not the base minus one, which would be some other clip's number.
    const int row = sound ? sound->FindTeamClip(team.m_teamId, variant) : -1;
    return row < 0 ? -1 : MatchTalk::kTeamClipBase + row;
}

} // namespace

// ---- Remarks and captions ---------------------------------------------------------------------

void CGSMatchPlaying::PlaySoundPlan(const MatchTalk::SoundPlan& plan) {
    // Carries out the steps in the order of the plan. A concat step hands over its whole list of
    // ids, the single sounds use just the first, and closing the crowd needs none. Without a sound
    // manager the plan is dropped.
    CSoundManager* sound = m_pGame->GetSoundManager();
    if (!sound)
        return;
    for (int i = 0; i < plan.count; ++i) {
        const MatchTalk::SoundStep& s = plan.steps[i];
        switch (s.kind) {
        case MatchTalk::SoundStep::kSfx:
            sound->PlaySFX(s.ids[0], 0, 0);
            break;
        case MatchTalk::SoundStep::kSfxLoop:
            sound->PlaySFX(s.ids[0], 1, 0);
            break;
        case MatchTalk::SoundStep::kStream:
            sound->PlayStream(s.ids[0], 0);
            break;
        case MatchTalk::SoundStep::kConcat:
            sound->PlayConcat(s.ids, s.count, false);
            break;
        case MatchTalk::SoundStep::kCloseCrowd:
            sound->CloseBGM();
            break;
        }
    }
}

// Fills in the facts of the moment and lets MatchTalk decide whether a remark is due; a negative
// answer means silence. m_bTimeCommentSpoken is handed over with them as the record of what has
// been said.
void CGSMatchPlaying::SpeakCurTimeScoreComments() {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    if (!tm || m_phase != PhaseRunning)
        return;
    const TeamShareStatus& s = tm->Status();
    MatchTalk::TimeFacts f;
    // The clock is unsigned, and a value above 0x7FFFFFFF would turn negative in the int, so it is
    // capped there first.
    f.clock = static_cast<int>(s.clock > 0x7FFFFFFFu ? 0x7FFFFFFFu : s.clock);
    f.period = s.period;
    f.home = tm->GetTeam(0).m_score;
    f.away = tm->GetTeam(1).m_score;
    // A leader exists only if the scores differ: at 2-1 the clip is that of team 0, at 1-2 that of
    // team 1. In a draw the field keeps its default.
    if (f.home != f.away)
        f.leaderClip = TeamClip(m_pAIManager->Services().sound, tm->GetTeam(f.home > f.away ? 0 : 1), 0);
    MatchTalk::SoundPlan plan;
    if (MatchTalk::TimeRemark(f, m_bTimeCommentSpoken, MatchTalk::Draws{}, plan) >= 0)
        PlaySoundPlan(plan);
}

// Collects what the caption voices and the result remark may need to name. Without a team manager
// the defaults are returned, so callers need no test of their own.
MatchTalk::CaptionFacts CGSMatchPlaying::GatherCaptionFacts() const {
    MatchTalk::CaptionFacts f;
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    if (!tm)
        return f;
    IMatchSound* sound = m_pAIManager->Services().sound;
    f.home = tm->GetTeam(0).m_score;
    f.away = tm->GetTeam(1).m_score;
    if (const CPlayer* taker = tm->Roles().taker; taker && sound) {
        const int offset = sound->FindNameClip(taker->GetSurname());
        // The same -1 as in TeamClip stands for a name without a clip; offset 4, for example,
        // gives 462 + 4 + 1 = 467.
        f.takerClip = offset < 0 ? -1 : kNameClipBase + offset + 1;
    }
    for (int side = 0; side < 2; ++side)
        if (tm->GetTeam(side).m_duelState == -1) {
            // The first side whose m_duelState is -1 is taken and the search stops, so side 0 wins
            // if both qualify. Both variants of the name are fetched, since the choice between
            // them is made later.
            f.quietTeamClip[0] = TeamClip(sound, tm->GetTeam(side), 0);
            f.quietTeamClip[1] = TeamClip(sound, tm->GetTeam(side), 1);
            break;
        }
    f.homeNameV0 = TeamClip(sound, tm->GetTeam(0), 0);
    f.homeNameV1 = TeamClip(sound, tm->GetTeam(0), 1);
    return f;
}

int CGSMatchPlaying::GetMatchResultComments() {
    const MatchTalk::CaptionFacts f = GatherCaptionFacts();
    MatchTalk::SoundPlan plan;
    // ResultRemark takes variant 1 of the home name before variant 0, the reverse of the order in
    // which they are gathered. Both are clip numbers, so a swap would go unnoticed by the
    // compiler.
    const int first = MatchTalk::ResultRemark(f.home, f.away, f.homeNameV1, f.homeNameV0, MatchTalk::Draws{}, plan);
    PlaySoundPlan(plan);
    return first;
}

// Follows the caption requested in the shared status. A new request restarts the frame count,
// while an unchanged one carries on from where it was. Captions are left out of saved replays, but
// the goal rating gets its turn in either case.
void CGSMatchPlaying::RenderSpeakerComments(CGraphics* g) {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    if (tm) {
        const int request = tm->Status().hudComment;
        if (request != -1 && !m_pGame->m_bWatchingSavedReplay) {
            if (request != m_nSpeakerCaption) {
                m_nSpeakerCaption = request;
                m_nCaptionFrame = 0;
            }
            DrawComments(g, request);
        }
    }
    DrawGoalRating(g);
}

void CGSMatchPlaying::DrawComments(CGraphics* g, int caption) {
    CTeamManager* tm = m_pAIManager->GetTeamManager();
    // Counted up on each call, even if nothing is drawn below, so a caption that is held back
    // still runs out and clears its request.
    const int m = m_nCaptionFrame++;
    const int state = tm->GetMatchState();
    if (state == kStateFoulKick) {
        // The carded side's opponent's last card tells red from yellow.
        const int carded = tm->Status().stateTeam ? tm->Status().stateTeam->GetTeamIndex() : -1;
        // With no team on record carded is -1, and the caption is resolved as not red. Otherwise 1
        // - (carded & 1) picks the other side: 0 gives 1 and 1 gives 0.
        const bool red = carded >= 0 && tm->GetTeam(1 - (carded & 1)).IsLastCardRed();
        caption = MatchTalk::ResolveCardCaption(caption, state, red);
    }
    const int frame = MatchTalk::CaptionFrame(caption);
    // The picture stops after kCaptionFrames, but the request stays until kCaptionClearAfter has
    // passed. A caption without a frame waits out the same time, with no picture and no voice.
    if (m >= MatchTalk::kCaptionFrames || frame < 0) {
        if (m > MatchTalk::kCaptionClearAfter) {
            // Both are cleared together: with the old number left in m_nSpeakerCaption, the same
            // caption asked for again would not restart its frame count.
            m_nSpeakerCaption = -1;
            tm->Status().hudComment = -1;
            if (m_pReplaySprite)
                m_pReplaySprite->SetCurrentAnimation(kRatingAnimPlayer, 17, true);
        }
        return;
    }
    const int bound = MatchTalk::CaptionBoundState(caption);
    // A caption tied to a match state is silent and invisible outside it, though its frames go on
    // being counted.
    if (bound >= 0 && state != bound)
        return;
    // The count passes each of these frames once per caption, so a voice is not repeated. The test
    // stands before the replay and shoot-out check below, which holds back the picture but not the
    // voice.
    if (m == MatchTalk::kCaptionVoiceFirst || m == MatchTalk::kCaptionVoiceSecond) {
        MatchTalk::SoundPlan plan;
        MatchTalk::CaptionSounds(caption, m, GatherCaptionFacts(), MatchTalk::Draws{}, plan);
        PlaySoundPlan(plan);
    }
    const bool replay = m_pAIManager->IsInReplay();
    if (replay || m_pGame->m_bPenaltyShootOut || !HasFrame(m_pCaptionSprite, frame))
        return;
    const int w = ScaledViewportWidth(), h = ScaledViewportHeight();
    g->m_color = 0xFFFFFFFFu;
    // The offset is added to the middle of the screen, so 0 means centred; the caption sits 60
    // design units above mid-height.
    m_pCaptionSprite->PaintFrame(g, frame, MatchTalk::CaptionOffset(m, w) + w / 2, h / 2 - Scaled(60 * SCALE_LEVEL_BG_Y), 0, 0,
                                 0);
}

// ---- Goal rating ------------------------------------------------------------------------------

void CGSMatchPlaying::DrawGoalRating(CGraphics* g) {
    // Reset on each call, so it is non-zero only while the panel is being drawn with a score.
    m_nShownRating = 0;
    const CGoalRatingManager* rating = CGoalRatingManager::GetInstance();
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    if (!rating || !tm)
        return;
    // The score is handled in tenths and cut off, not rounded: 8.75 becomes 87, shown as 8.7.
    const int TalkS = static_cast<int>(10 * rating->GetTotalScore());
    const int placement = tm->Status().placementState;
    // All three must hold: the goal state, placement 0 or 12, and the celebration camera. The
    // result goes into the show's step and does not end the method, so the step also runs when the
    // goal no longer qualifies.
    const bool qualifies = tm->GetMatchState() == MS_GOAL && (placement == 0 || placement == 12) &&
                           CameraMode() == kGoalCelebrationCamera;
    // There is no presentation switch among the options: the panel always slides in and counts up.
    const MatchOverlay::RatingFrame f = MatchOverlay::StepRatingShow(m_ratingShow, TalkS, qualifies, true, kSx);
    if (!f.shown || !m_pReplaySprite)
        return;
    m_nShownRating = f.score;
    const int x = f.offset, y = Scaled(212 * kSy);
    g->m_color = 0xFFFFFFFFu;
    ASprite* s = m_pReplaySprite;
    if (HasFrame(s, kFrameRatingPanel))
        s->PaintFrame(g, kFrameRatingPanel, x, y, 0, 0, 0);
    const int title = MatchOverlay::RatingTitleFrame(m_pGame->GetLanguageIndex());
    if (HasFrame(s, title))
        s->PaintFrame(g, title, x + 3, y + 10, 0, 0, 0);
    // The tint is meant for the bar alone; white is set again right after it, or the digits would
    // take on the colour.
    g->m_color = MatchOverlay::RatingTint(f.score);
    if (HasFrame(s, kFrameRatingBar))
        s->PaintFrame(g, kFrameRatingBar, x, y, 0, 0, 0);
    g->m_color = 0xFFFFFFFFu;
    // The rolling animation plays while the shown number is still counting up to the final one.
    if (f.score != TalkS)
        s->PaintAndUpdateCurrentAnimation(g, kRatingAnimPlayer, x + 153, y - 3, 0, 0, 0);
    // The digits wait until the panel has finished sliding in, which is offset 0.
    if (f.offset != 0)
        return;
    int hundreds, tens, units;
    MatchOverlay::RatingDigits(f.score, hundreds, tens, units);
    // The number's origin; while it pulses it swells and fades back from the middle of its digits.
    int ox = x + 203, oy = y + 48;
    float scale = 1.0f;
    if (f.pulse) {
        // Worked at pulse step 5: the scale is 10 / 25 + 1 = 1.4, the alpha (21 & 31) * 8 = 168,
        // and the number is lifted by 5. At step 15 the scale is back to 1 with an alpha of 248
        // and no lift.
        scale = static_cast<float>(15 - f.pulseStep) / 25.0f + 1.0f;
        g->m_color = static_cast<uint32_t>(((f.pulseStep + 16) & 31) * 8) << 24 | 0x00FFFFFFu;
        oy += static_cast<int>((f.pulseStep - 15) * 0.5f);
        // The drawing scale in force must be closed before the swollen one is opened around the
        // number's origin. The second pulse block below reopens the normal scale, so the two must
        // stay paired.
        g->EndScale();
        g->BeginScale(scale * SCALE_LEVEL_X, scale * SCALE_LEVEL_Y, ox, oy);
    }
    // A negative value means there is no such digit: it appears from 100 tenths on, for a score of
    // 10.0.
    if (hundreds >= 0)
        s->PaintFrame(g, MatchOverlay::RatingDigitFrame(hundreds), ox - 25, oy, 0, 0, 0);
    s->PaintFrame(g, MatchOverlay::RatingDigitFrame(tens), ox - 27, oy - 4, 0, 0, 0);
    if (HasFrame(s, MatchOverlay::kRatingPointFrame))
        s->PaintFrame(g, MatchOverlay::kRatingPointFrame, ox + 8, oy + 22, 0, 0, 0);
    s->PaintFrame(g, MatchOverlay::RatingDigitFrame(units), ox + 16, oy - 4, 0, 0, 0);
    if (f.pulse) {
        g->EndScale();
        g->BeginScale(SCALE_LEVEL_X, SCALE_LEVEL_Y, 0, 0);
    }
    g->m_color = 0xFFFFFFFFu;
}

// ---- Speed control ----------------------------------------------------------------------------

void CGSMatchPlaying::RenderCvCRatio(CGraphics* g) {
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    ASprite* pause = menus ? menus->GetMenuSprite(MENU_SPRITE_PAUSE) : nullptr;
    const CTouchScreen* ts = m_pGame->GetTouchScreen();
    if (!pause || !m_pAIManager)
        return;
    g->m_color = 0xFFFFFFFFu;
    if (HasFrame(pause, kFrameRatioPlate))
        pause->PaintFrame(g, kFrameRatioPlate, Scaled(362 * kSx), Scaled(2 + 7 * kSy), 0, 0, 0);
    const bool slower = ts && ts->m_status[TOUCH_SPEED_DOWN].pressed;
    const bool faster = ts && ts->m_status[TOUCH_SPEED_UP].pressed;
    const int slowFrame = slower ? kFrameSlowerHeld : kFrameSlower, fastFrame = faster ? kFrameFasterHeld : kFrameFaster;
    if (HasFrame(pause, slowFrame))
        pause->PaintFrame(g, slowFrame, Scaled(360 * kSx), Scaled(5 * kSy), 0, 0, 0);
    if (HasFrame(pause, fastFrame))
        pause->PaintFrame(g, fastFrame, Scaled(450 * kSx), Scaled(5 * kSy), 0, 0, 0);
    if (CFont* font = m_pGame->GetFont(2)) {
        // The lift depends on the language, which moves both parts of the text together.
        const int y = Scaled(28 * kSy - 8 - MatchOverlay::RatioTextLift(m_pGame->GetLanguageIndex()));
        char ratio[12];
        std::snprintf(ratio, sizeof ratio, "%d", m_pAIManager->GetCvCUpdateRatio());
        font->SetFontColor(0);
        // The sign and the number are drawn separately, so the sign keeps its place when the
        // number gets wider.
        font->DrawStringEN(g, "x", Scaled(410 * kSx), y, 33, false, false);
        font->DrawStringEN(g, ratio, Scaled(428 * kSx), y, 33, false, false);
    }
    g->m_color = 0xFFFFFFFFu;
}

// ---- Substitution board -----------------------------------------------------------------------

void CGSMatchPlaying::ReadSubstitutionRecords(int32_t records[2][11][2]) const {
    const CTeamManager* tm = m_pAIManager->GetTeamManager();
    for (int side = 0; side < 2; ++side)
        for (int slot = 0; slot < CTeam::kPlayers; ++slot) {
            const CTeamManager::SubstitutionPair& p = tm->GetSubstitutionLog(side, slot);
            records[side][slot][0] = p.off;
            records[side][slot][1] = p.on;
        }
}

// Shows one substitution at a time: it finds the first record not yet shown, draws it for the
// current timer value, and clears it when its time is over, so that the next call finds the
// following one.
void CGSMatchPlaying::RenderSubstitutionInfo(CGraphics* g) {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    if (!tm)
        return;
    TeamShareStatus& st = tm->Status();
    // The timer is raised to kBoardRestart if it lies below, so the layout, fade and blink
    // functions do not see a smaller value. It is read and reset here but not advanced.
    const int t = m_nBoardTimer < MatchOverlay::kBoardRestart ? MatchOverlay::kBoardRestart : m_nBoardTimer;
    if (MatchOverlay::SubBoardHeld(t, st.substitutionBoardInPlay != 0))
        return;
    int32_t records[2][11][2];
    ReadSubstitutionRecords(records);
    int side = 0, slot = 0;
    if (!MatchOverlay::FirstUnshownRecord(records, side, slot)) {
        // With no record left the board is switched off completely, both its flags and its timer;
        // later requests start from 0 again.
        st.substitutionBoard = st.substitutionBoardInPlay = 0;
        m_nBoardTimer = 0;
        return;
    }
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    ASprite* pause = menus ? menus->GetMenuSprite(MENU_SPRITE_PAUSE) : nullptr;
    CFont* font = m_pGame->GetFont(1);
    const MatchOverlay::BoardRows rows = MatchOverlay::SubBoardRows(t, kSx, kSy);
    const int x0 = Scaled(90 * kSx), w = Scaled(288 * kSx), h = rows.rowHeight;
    g->m_color = 0xFFFFFFFFu;
    if (HasFrame(pause, kTalkFrameBoard))
        pause->PaintFrame(g, kTalkFrameBoard, x0, rows.top, 0, 0, 0);
    g->m_color = 0x7F000000u;
    g->FillRoundRect(x0, rows.arriving, w, h);
    // The departing row fades with the timer, and its background, arrow and text each ask for the
    // fade again with their own colour and strongest alpha.
    g->m_color = MatchOverlay::SubBoardFade(t, 0x7F000000u, 127);
    g->FillRoundRect(x0, rows.departing, w, h);
    // Blinking is done by colour: 0 has no alpha, so the arrow is invisible in the off phase
    // without a separate branch.
    g->m_color = MatchOverlay::SubBoardBlink(t) ? 0u : 0xFFFFFFFFu;
    // x0 is already in screen units, so only the distance added to it is scaled.
    if (HasFrame(pause, kFrameArriving))
        pause->PaintFrame(g, kFrameArriving, Scaled(x0 + 5 * kSx), Scaled(rows.arriving - kSy), 0, 0, 0);
    g->m_color = MatchOverlay::SubBoardFade(t, 0xFFFFFFFFu, 255);
    if (HasFrame(pause, kFrameDeparting))
        pause->PaintFrame(g, kFrameDeparting, Scaled(x0 + w - 25 * kSx), Scaled(rows.departing - kSy), 0, 0, 0);
    g->m_color = 0xFFFFFFFFu;
    const CTeam& team = tm->GetTeam(side);
    if (font && CDataBase::GetCurrentDataBase()) {
        font->SetFontColor(0);
        font->DrawStringEN(g, CDataBase::GetTeamName(team.m_teamId), Scaled(240 * kSx), Scaled(rows.top + 10 * kSy), 3,
                           false, false);
        // The arriving row, then the departing one (its fade applied again).
        const int members[2] = {records[side][slot][1], records[side][slot][0]};
        const int tops[2] = {rows.arriving, rows.departing};
        for (int r = 0; r < 2; ++r) {
            const int member = members[r];
            // A number outside the squad would read past its records, so that row stays without
            // text; the other is still drawn.
            if (member < 0 || member >= CTeam::kSquad)
                continue;
            const _PlayerDataBase& player = team.GetSquadRecord(member);
            char number[12], name[256] = {};
            std::snprintf(number, sizeof number, "%d", player.shirtNumber);
            std::snprintf(name, sizeof name, "%s", player.name);
            g->m_color = r == 0 ? 0xFFFFFFFFu : MatchOverlay::SubBoardFade(t, 0xFFFFFFFFu, 255);
            font->SetFontColor(4);
            const int ty = tops[r] + h / 2;
            font->DrawStringEN(g, number, Scaled(x0 + 90 * kSx), ty, 6, false, false);
            // GetStringWidth below refers to the string measured last, so the name must be
            // measured before the marquee step.
            font->UpdateStringSizeEN(name, false);
            const int box = Scaled(80 * kSx);
            m_anSubstNameScroll[r] = MatchOverlay::SubBoardMarquee(m_anSubstNameScroll[r], font->GetStringWidth(), box);
            // Cuts the name to its box, since a scrolled name would otherwise run over the shirt
            // number to its left. It is lifted after each name so that the rest of the screen is
            // drawn whole.
            g->SetClip(Scaled(x0 + 160 * kSx), tops[r], box, h);
            font->DrawStringEN(g, name, Scaled(x0 + 160 * kSx - m_anSubstNameScroll[r]), ty, 6, false, false);
            g->ResetClip();
        }
    }
    g->m_color = 0xFFFFFFFFu;
    const int close = MatchOverlay::SubBoardClose(t, st.substitutionBoardInPlay != 0);
    // 0 keeps the record for the next frame. Any other answer finishes it, and 2 takes the whole
    // board down as well.
    if (close == 0)
        return;
    if (close == 2)
        st.substitutionBoard = st.substitutionBoardInPlay = 0;
    // Clearing the record is what marks it as shown; without it, FirstUnshownRecord would return
    // the same one for ever. The timer and both scroll values restart for the next pair of names.
    tm->ClearSubstitutionLog(side, slot);
    m_nBoardTimer = MatchOverlay::kBoardRestart;
    m_anSubstNameScroll[0] = m_anSubstNameScroll[1] = 0;
}

// ---- Throw-in tip -----------------------------------------------------------------------------

void CGSMatchPlaying::RenderTips(CGraphics* g) {
    if (m_phase == PhasePaused || m_nReplayViewMode != 0 || m_nTipsState != 1)
        return;
    CMenuFactory* menus = m_pGame->GetMenuFactory();
    ASprite* pause = menus ? menus->GetMenuSprite(MENU_SPRITE_PAUSE) : nullptr;
    if (!pause)
        return;
    g->m_color = 0xFFFFFFFFu;
    pause->PaintAndUpdateCurrentAnimation(g, kTipAnimPlayer, Scaled(400 * kSx), Scaled(45 * kSy), 0, 0, 0);
}
