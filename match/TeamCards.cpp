// CTeam's cards, injuries and match ratings: bookings, the sent-off player leaving the pitch, the
// forfeit of a side left with six, and the seven rating items. Fouls, the card scene and the records use them.
#include "match/Team.h"

#include "match/Ball.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/ShareStatus.h"
#include "match/TeamManager.h"

#include "core/PlatformServices.h"

#include <string>

namespace {

// Indexed like PlayerMatchStat::items, so the two must keep the same order; GetPlyScoreInOneMatch
// also picks its formula by this index.
constexpr int kWeights[CTeam::kScoreItems] = {20, 5, 3, 20, 5, 20, 10};
constexpr int kRatingBase = 550;
constexpr int kRatingMax = 1000;
constexpr int kResultBonus = 20;
// lastFoulCard takes three values here: 1 for no card, 2 for yellow, 3 for red.
constexpr int kLastCardYellow = 2;
constexpr int kCardsLastCardRed = 3;
constexpr int kLastFoulNoCard = 1;
// Beside the halfway line's touch line, where substituted and sent-off players stand.
constexpr int kOffPitchZ = 124416;
// One sixteenth of kOffPitchZ (124416 / 16 = 7776); change the two together.
constexpr int kOffPitchRenderZ = 7776;
// Six or fewer on the pitch forfeit; seven play on.
constexpr int kForfeitLimit = 6;
constexpr int kCardsShootOutPeriod = 5;
constexpr int kForfeitGoals = 3;
constexpr int kHeroPlays = 1;
constexpr int kHeroOff = 2;

void CardsLogRefused(const char* what, int team, int slot, const char* why) {
    appDebugLog("MATCH", (std::string(what) + " for team " + std::to_string(team) + " slot " + std::to_string(slot) +
                          " refused: " + why)
                             .c_str());
}

} // namespace

// The loops here run to kScoreItems over arrays sized by PlayerMatchStat, so a mismatch must stop
// the build.
static_assert(PlayerMatchStat::kItems == CTeam::kScoreItems && PlayerMatchStat::kRunning == CTeam::kItemRunning);

// Records are kept by squad member, not by slot, so all kSquad entries are cleared. Form and
// fatigue stay as they are; StartMatchRecords sets those.
void CTeam::ResetCardsAndRatings() {
    for (int m = 0; m < kSquad; ++m) {
        m_cards[m] = SCardRecord{};
        m_injured[m] = 0;
        m_sentOff[m] = 0;
        m_reportedRating[m] = 0;
        for (int32_t& v : m_matchStats[m].items)
            v = 0;
    }
    m_teamYellow = 0;
    m_teamRed = 0;
    m_lastCardRed = 0;
    // -1 means that no player is waiting to be punished; IsPlayerNeedLeave then answers false.
    m_cardField = -1;
    m_cardKind = 0;
    m_switchMask = 0;
}

// A card or injury may name only a slot on the pitch whose member belongs to the squad and is still in
// the match. Eleven always play, even for a squad of blank records.
static const char* RefusalOf(const CTeam& t, int slot) {
    if (slot < 0 || slot >= CTeam::kPlayers)
        return "no such slot";
    const int m = t.GetSlotMember(slot);
    // The bound is the larger of squad size and eleven: a count of 0 still admits members 0 to 10,
    // a count of 18 members 0 to 17.
    if (m >= (t.GetPlayerCount() > CTeam::kPlayers ? t.GetPlayerCount() : CTeam::kPlayers))
        return "member beyond the squad";
    if (t.IsMemberSentOff(m))
        return "already sent off";
    return nullptr;
}

// Only counts the booking. A second yellow sends nobody off here: IsPlayerNeedLeave finds the
// count above one and PunishPlayer does the rest. On refusal nothing changes.
bool CTeam::SetYellowCard(int slot) {
    if (const char* why = RefusalOf(*this, slot)) {
        CardsLogRefused("yellow card", m_index, slot, why);
        return false;
    }
    ++m_teamYellow;
    ++m_cards[GetSlotMember(slot)].yellow;
    if (CDevice* device = GetDevice())
        device->GetNewMatchInfo().lastFoulCard = kLastCardYellow;
    // RescindLastCard chooses by this flag whether a yellow or a red is taken back.
    m_lastCardRed = 0;
    m_cardKind = 0;
    return true;
}

// Marks the member as sent off at once, so RefusalOf turns down further cards and injuries, but he
// stays on the pitch until PunishPlayer removes him.
bool CTeam::SetRedCard(int slot) {
    if (const char* why = RefusalOf(*this, slot)) {
        CardsLogRefused("red card", m_index, slot, why);
        return false;
    }
    const int m = GetSlotMember(slot);
    ++m_teamRed;
    m_cards[m].red = 1;
    m_sentOff[m] = 1;
    m_lastCardRed = 1;
    m_cardKind = 1;
    if (CDevice* device = GetDevice())
        device->GetNewMatchInfo().lastFoulCard = kCardsLastCardRed;
    return true;
}

// Undoes the card kind named by m_lastCardRed for the member now in the slot. If he has no such
// card it returns false before any count is touched, so team and member totals stay in step.
bool CTeam::RescindLastCard(int slot) {
    if (slot < 0 || slot >= kPlayers)
        return false;
    const int m = GetSlotMember(slot);
    if (m_lastCardRed) {
        if (!m_cards[m].red)
            return false;
        --m_teamRed;
        m_cards[m].red = 0;
        m_sentOff[m] = 0;
    } else {
        if (m_cards[m].yellow <= 0)
            return false;
        --m_teamYellow;
        --m_cards[m].yellow;
    }
    m_lastCardRed = 0;
    m_cardKind = 0;
    if (CDevice* device = GetDevice())
        device->GetNewMatchInfo().lastFoulCard = kLastFoulNoCard;
    return true;
}

// Only sets a flag; the player stays on. UpdateCPUTeamTactic later reads it to look for a
// replacement.
bool CTeam::SetInjury(int slot) {
    if (const char* why = RefusalOf(*this, slot)) {
        CardsLogRefused("injury", m_index, slot, why);
        return false;
    }
    m_injured[GetSlotMember(slot)] = 1;
    return true;
}

// A slot outside the eleven reads as 0, and the remainder keeps the member index inside the array.
int CTeam::GetYellowCard(int slot) const {
    return slot >= 0 && slot < kPlayers ? m_cards[GetSlotMember(slot) % kSquad].yellow : 0;
}

int CTeam::GetRedCard(int slot) const {
    return slot >= 0 && slot < kPlayers ? m_cards[GetSlotMember(slot) % kSquad].red : 0;
}

int CTeam::GetInjury(int slot) const {
    return slot >= 0 && slot < kPlayers ? m_injured[GetSlotMember(slot) % kSquad] : 0;
}

// The answer concerns the slot in m_cardField, not the argument, so that field must be set before
// PunishPlayer is called.
bool CTeam::IsPlayerNeedLeave(int) const {
    if (m_cardField < 0 || m_cardField >= kPlayers)
        return false;
    const SCardRecord& c = m_cards[GetSlotMember(m_cardField) % kSquad];
    return c.yellow > 1 || c.red != 0;
}

// Carries out a sending-off once the card has been given: the player leaves, his controller is
// passed on, and the side is checked for a forfeit. Works only in a match of type AI_NORMAL.
void CTeam::PunishPlayer(int slot) {
    CDevice* device = GetDevice();
    if (!device || device->GetAIType() != AI_NORMAL)
        return;
    if (slot < 0 || slot >= kPlayers) {
        appDebugLog("MATCH", ("punishing slot " + std::to_string(slot) + " refused: no such slot").c_str());
        m_cardField = -1;
        return;
    }
    // Must be asked before m_cardField is reset below, because the answer depends on it.
    if (IsPlayerNeedLeave(slot)) {
        CPlayer& p = m_players[slot];
        // Needed for a second yellow, which unlike a red has not set this mark yet.
        m_sentOff[GetSlotMember(slot)] = 1;
        TakeOffPitch(p);
        NewMatchInfo& info = device->GetNewMatchInfo();
        // Turns the player's controller into a bit of m_switchMask, input 2 giving 1 << 2 = 4;
        // without a controller the index is -1 and no bit is set.
        const int input = p.GetInput() && m_pInputManager ? m_pInputManager->IndexOf(p.GetInput()) : -1;
        if (input >= 0)
            m_switchMask |= 1u << input;
        if (info.careerStatus == kHeroPlays) {
            // The career hero sent off leaves the human without a player: no hand-over.
            if (slot == info.heroMatchIndex) {
                info.careerStatus = kHeroOff;
                p.SetInputRaw(nullptr);
                info.heroMatchIndex = -1;
                if (m_pStatus)
                    m_pStatus->clearedPerCompetition = 1;
            }
        } else if (m_switchMask) {
            SetupPlayerInputHandle();
        }
        m_switchMask = 0;
    }
    m_cardField = -1;

    // Counted after the removal above, and also when nobody had to leave. A side that has lost
    // four still has seven and plays on; the fifth loss leaves six and ends the match.
    int onPitch = 0;
    for (const CPlayer& p : m_players)
        onPitch += p.GetControl() != CPlayer::kControlOff ? 1 : 0;
    CTeamManager* owner = m_pStatus ? m_pStatus->owner : nullptr;
    if (onPitch > kForfeitLimit || !owner || !m_pOpponent)
        return;
    // The forfeit: 0-3 whatever the score was.
    m_score = 0;
    m_pOpponent->m_score = kForfeitGoals;
    // The ball keeps goal counts of its own, which have to match the scores just set.
    if (CFootBall* ball = owner->m_pBall) {
        const int opp = m_pOpponent->m_index & 1;
        ball->SetGoalCount(m_index & 1, 0);
        ball->ForfeitGoals(opp, kForfeitGoals);
    }
    m_pStatus->period = 2;
    owner->SetMatchState(MS_PERIODEND, this, -1, -1);
}

// Moves the render position along with the real one, so that both show him beside the pitch.
void CTeam::TakeOffPitch(CPlayer& p) {
    p.SetAvailable(0);
    p.m_vPos = M3DXVector3{0, 0, kOffPitchZ};
    p.m_vRenderPos = M3DXVector3{0, 0, kOffPitchRenderZ};
}

// The divisor that evens out ratings between match lengths. Types 1 to 4 give 20, 30, 40 and 4;
// anything else gives 10, which leaves the weighted items unscaled.
int CTeam::RatingTimeFactor(int timeType) {
    static constexpr int kFactors[4] = {20, 30, 40, 4};
    return timeType >= 1 && timeType <= 4 ? kFactors[timeType - 1] : 10;
}

// Turns a raw count into rating points. With weight 5, a count of 6 and factor 20, item 1 gives 5
// * 6 * 10 / 20 = 15; with factor 10 it gives 30.
int CTeam::GetPlyScoreInOneMatch(int member, int item) const {
    if (item < 0 || item >= kScoreItems)
        return 0;
    const CDevice* device = GetDevice();
    const unsigned t = static_cast<unsigned>(RatingTimeFactor(device ? device->GetNewMatchInfo().timeType : 0));
    const unsigned v = static_cast<unsigned>(m_matchStats[Member(member)].items[item]);
    const unsigned w = static_cast<unsigned>(kWeights[item]);
    switch (item) {
    // Only full ten thousands count, since the division comes first: 45000 with factor 20 gives 4
    // * 200 / 20 = 40.
    case 0: return static_cast<int>((v / 10000u) * 200u / t);
    case 3:
    // These two items are not scaled by match length.
    case 5: return static_cast<int>(v * w);
    default: return static_cast<int>(w * v * 10u / t);
    }
}

// A reported rating above zero wins outright. Otherwise the item points and the result bonus are
// added to the base: 60 points in a lost match give 550 + 60 - 20 = 590.
int CTeam::GetPlyTotalScoreInOneMatch(int member) const {
    if (const int reported = m_reportedRating[Member(member)]; reported > 0)
        return reported;
    // Summed in 64 bits so that large items cannot overflow before the clamp below.
    int64_t total = kRatingBase;
    for (int item = 0; item < kScoreItems; ++item)
        total += static_cast<unsigned>(GetPlyScoreInOneMatch(member, item));
    const int against = m_pOpponent ? m_pOpponent->m_score : 0;
    if (m_score > against)
        total += kResultBonus;
    else if (m_score < against)
        total -= kResultBonus;
    // A loser without points would have 530 and is lifted to 550; 1040 is cut to 1000.
    return static_cast<int>(total < kRatingBase ? kRatingBase : total > kRatingMax ? kRatingMax : total);
}

void CTeam::ResetPlyScoreInOneMatch(int member, int item) {
    if (item >= 0 && item < kScoreItems)
        m_matchStats[Member(member)].items[item] = 0;
}

// Takes the conditions by squad member and leaves the rating items alone; ResetCardsAndRatings
// clears those.
void CTeam::StartMatchRecords(const int (&conditions)[kSquad]) {
    for (int m = 0; m < kSquad; ++m) {
        PlayerMatchStat& r = m_matchStats[m];
        r.form = conditions[m];
        r.effortFatigue = 0;
        r.runFatigue = 0;
        r.restAdjust = 0;
    }
}

// Gives the raw count, not the weighted points of GetPlyScoreInOneMatch.
int CTeam::GetOnFieldPlyScoreInfo(int slot, int item) const {
    if (slot < 0 || slot >= kPlayers || item < 0 || item >= kScoreItems)
        return 0;
    return m_matchStats[GetSlotMember(slot) % kSquad].items[item];
}

int CTeam::IncOnFieldPlyScoreInfo(int slot, int item) {
    if (slot < 0 || slot >= kPlayers || item < 0 || item >= kScoreItems)
        return 0;
    int32_t& v = m_matchStats[GetSlotMember(slot) % kSquad].items[item];
    // Item 0 grows by speed, the others by one. A speed of 2500 adds 25, so 400 such calls reach
    // the 10000 that first earns points; a speed below 100 adds nothing.
    v += item == 0 ? m_players[slot].GetSpeed() / 100 : 1;
    return v;
}

// The player's own shot item rises in every period, shoot-out included.
void CTeam::CountShot(int slot, bool onTarget) {
    IncOnFieldPlyScoreInfo(slot, kItemShots);
    // A shoot-out's kicks are no shots of the match.
    if (!m_pStatus || m_pStatus->period != kCardsShootOutPeriod)
        ++m_stats[kStatShots];
    if (onTarget)
        ++m_stats[kStatShotsOnTarget];
}
