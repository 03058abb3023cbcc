// The match scene's in-half highlights: filling a highlight record from the scene, applying one, and the
// highlight show that parks the live match and steps through the kept highlights.
#include "present/AnimationManager.h"

#include "data/DataBase.h"
#include "data/DataBaseRecords.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/NewMatchInfo.h"
#include "match/Team.h"
#include "match/TeamManager.h"

#include <cstring>

namespace {

namespace HL = HighlightLayout;
using HL::kSize; using HL::kSetUp; using HL::kSetUpBytes; using HL::kTime; using HL::kPeriod; using HL::kScorer;
using HL::kAssistant; using HL::kRefereeColour; using HL::kRefereeLooks; using HL::kRing; using HL::kTeamBlock;
using HL::kTeamBlockBytes; using HL::kTeamLineUp; using HL::kGoalCounts;
constexpr int kNameField = HL::kNameBytes;
using HighlightBytes::Get16;
using HighlightBytes::Get32;
using HighlightBytes::Put16;
using HighlightBytes::Put32;

// Stands for no scorer or no assistant; SavePlayerName then leaves the name field all zero.
constexpr int kNobody = 0xFFFF;
constexpr int kLabelWindow = 100; // a goal names a highlight within 100 clock steps of it

} // namespace

void CAnimationManager::SavePlayerName(int, int playerId, uint8_t* out) {
    // The whole field is zeroed first, so a missing player leaves an empty name and not old bytes.
    std::memset(out, 0, kNameField);
    if (playerId == kNobody || playerId < 0)
        return;
    _PlayerDataBase record{};
    CDataBase::LoadPlayerDataBase(playerId, &record, -1);
    // A name that fills its array has no terminator of its own, so the last byte is forced to zero
    // before the name is read as a string.
    record.name[sizeof(record.name) - 1] = 0;
    HighlightBytes::PutName(out, record.name);
}

void CAnimationManager::SaveReplayInfo(uint8_t* buffer, bool goalHighlight) {
    if (!buffer)
        return;
    // buffer must hold kSize bytes. Whatever is not filled below, such as the set-up when there is
    // none or the names when no goal fits, stays zero.
    std::memset(buffer, 0, kSize);
    if (NewMatchInfo* info = SetUp()) {
        // The set-up is encoded whole into a local form, and only its first kSetUpBytes go into
        // the record.
        uint8_t form[NewMatchInfo::kSize];
        NewMatchInfoCodec::Encode(*info, form);
        std::memcpy(buffer + kSetUp, form, kSetUpBytes);
    }
    buffer[kRefereeColour] = static_cast<uint8_t>(m_nRefereeKitColour);
    for (int i = 0; i < 4; ++i)
        buffer[kRefereeLooks + i] = static_cast<uint8_t>(m_RefereeLook[i]);
    CTeamManager* tm = m_pAI ? m_pAI->GetTeamManager() : nullptr;
    const CFootBall* ball = m_pAI ? m_pAI->GetBall() : nullptr;
    const uint32_t clock = tm ? tm->Status().clock : 0;
    const int period = tm ? tm->GetPeriod() : 1;
    Put32(buffer + kTime, static_cast<int32_t>(clock));
    buffer[kPeriod] = static_cast<uint8_t>(period);
    // The goal that names the highlight: team 1's last, else team 0's.
    const GoalRecord* goal = nullptr;
    if (ball)
        for (int team = 1; team >= 0 && !goal; --team)
            if (ball->GetGoalCount(team) > 0)
                goal = &ball->GetGoalRecord(team, ball->GetGoalCount(team) - 1);
    const CDevice* device = m_pAI ? m_pAI->GetDevice() : nullptr;
    const uint32_t step = static_cast<uint32_t>(device ? device->GetClockFactor() : 30);
    // The subtraction is unsigned, so a goal clock later than the present one wraps to a huge
    // value and fails. With a clock factor of 30 the window is 3000: a goal at 5000 still counts
    // at 7999 but not at 8000.
    const bool recent = goal && goal->period == period &&
                        clock - static_cast<uint32_t>(goal->clock) < static_cast<uint32_t>(kLabelWindow) * step;
    if (goal && (goalHighlight || recent)) {
        // A goal highlight takes the goal's own clock and period, however old the goal is. A
        // merely recent goal lends only its names, and the time stays that of saving.
        if (goalHighlight) {
            Put32(buffer + kTime, goal->clock);
            buffer[kPeriod] = goal->period;
        }
        SavePlayerName(0, goal->scorer < 0 ? kNobody : goal->scorer, buffer + kScorer);
        SavePlayerName(0, goal->assistant < 0 ? kNobody : goal->assistant, buffer + kAssistant);
    }
    // Saving the highlight being watched keeps its own label.
    const int current = m_Highlights.Current();
    if (current >= 0 && m_Highlights.Slot(current) != buffer) {
        const uint8_t* shown = m_Highlights.Slot(current);
        // One copy covers time (4 bytes), period (1) and both names, so these fields must stay
        // next to each other in this order. It runs after the goal's label and replaces it.
        std::memcpy(buffer + kTime, shown + kTime, 4 + 1 + 2 * kNameField);
    }
    // The block is stored as raw bytes and read back the same way in ApplaySavedReplay, so it must
    // remain plain data without pointers of its own.
    std::memcpy(buffer + kRing, &m_Ring.Block(), sizeof(ReplayRingBlock));
    // The team blocks' line-ups are those of the oldest frame, so applying starts with its players.
    const uint8_t (&oldest)[2][ReplayRingBlock::kLineUpSlots] = m_Ring.Block().lineUps[m_Ring.OldestIndex()];
    for (int side = 0; side < 2; ++side) {
        uint8_t* entries = buffer + kTeamBlock + side * kTeamBlockBytes + kTeamLineUp;
        for (int k = 0; k < ReplayRingBlock::kLineUpSlots; ++k) {
            // Entries are three bytes apart. For k = 2, bytes 6 and 7 both get the slot's value
            // and byte 8 stays zero; applying reads back only the first of the three.
            entries[3 * k] = oldest[side][k];
            entries[3 * k + 1] = oldest[side][k];
        }
        Put16(buffer + kGoalCounts + 2 * side, ball ? ball->GetGoalCount(side) : 0);
    }
}

void CAnimationManager::ApplaySavedReplay(const uint8_t* buffer, bool rebuildTextures) {
    if (!buffer)
        return;
    CTeamManager* tm = m_pAI ? m_pAI->GetTeamManager() : nullptr;
    CFootBall* ball = m_pAI ? m_pAI->GetBall() : nullptr;
    if (tm) {
        // Applying overwrites the running match's clock, period, goal counts and ring, so whatever
        // must come back afterwards has to be in the live record first.
        tm->Status().clock = static_cast<uint32_t>(Get32(buffer + kTime));
        const int period = buffer[kPeriod];
        // A period outside 1 to 5 becomes 1.
        tm->Status().period = period >= 1 && period <= 5 ? period : 1;
    }
    if (ball)
        for (int side = 0; side < 2; ++side)
            ball->SetGoalCount(side, Get16(buffer + kGoalCounts + 2 * side));
    std::memcpy(&m_Ring.Block(), buffer + kRing, sizeof(ReplayRingBlock));
    // The copied bytes replace the whole ring, indices included, so they are put in order before
    // playback starts from them.
    m_Ring.Sanitise();
    m_Ring.StartPlayback();
    uint8_t lineUps[2][ReplayRingBlock::kLineUpSlots];
    for (int side = 0; side < 2; ++side) {
        const uint8_t* entries = buffer + kTeamBlock + side * kTeamBlockBytes + kTeamLineUp;
        for (int k = 0; k < ReplayRingBlock::kLineUpSlots; ++k)
            lineUps[side][k] = entries[3 * k];
    }
    ShowLineUps(lineUps);
    if (NewMatchInfo* info = SetUp())
        for (int side = 0; side < 2; ++side) {
            const int choice = Get16(buffer + kSetUp + 44 + 2 * side);
            // Written before the textures are rebuilt, because LoadSideKits reads it. A value
            // outside -1 to 3 becomes -1, which LoadSideKits sees as 65535 and so counts as no
            // preset keeper kit.
            info->kitChoice[side] = static_cast<int16_t>(choice >= -1 && choice <= 3 ? choice : -1);
        }
    // Slot and team of -1 without a player mean every place on both sides, with the kit pictures
    // read afresh.
    if (rebuildTextures)
        BuildPlayerTexture(-1, -1, nullptr, nullptr);
    const int colour = buffer[kRefereeColour];
    m_nRefereeKitColour = colour <= 2 ? colour : 0;
    for (int i = 0; i < 4; ++i)
        m_RefereeLook[i] = buffer[kRefereeLooks + i] <= 3 ? buffer[kRefereeLooks + i] : 0;
    // Comes after the colour and looks are set, since the textures are composed from them.
    if (rebuildTextures)
        BuildRefereeTexture();
}

void CAnimationManager::StartReplayInHalfMatch() {
    // With no current highlight, SaveReplayInfo does not copy a watched highlight's label over the
    // live record.
    m_Highlights.SetCurrent(-1);
    SaveReplayInfo(m_Highlights.Live(), false);
}

int CAnimationManager::SwitchToNextReplay(bool keepTextures) {
    m_Ring.ClearOffsidePause();
    if (m_Highlights.Count() == 0) {
        // With nothing to show the players' textures are rebuilt even if the caller asked to keep
        // them, and 0 tells it that no highlight was applied.
        BuildPlayerTexture(-1, -1, nullptr, nullptr);
        m_Highlights.SetCurrent(-1);
        return 0;
    }
    // Only the first step of a show saves the live state. Once the flag is set, coming to index 0
    // again must not save, because the ring then holds a highlight and would replace the live one.
    if (m_Highlights.Next() == 0 && !m_Highlights.m_bLiveSaved) {
        // The live ring and counts as they are now: a highlight show may run after play went on.
        uint8_t* live = m_Highlights.Live();
        // Must come before the highlight is applied below, which overwrites m_Ring. Clock, period,
        // names and line-ups in the live record stay as StartReplayInHalfMatch stored them.
        std::memcpy(live + kRing, &m_Ring.Block(), sizeof(ReplayRingBlock));
        if (const CFootBall* ball = m_pAI ? m_pAI->GetBall() : nullptr)
            for (int side = 0; side < 2; ++side)
                Put16(live + kGoalCounts + 2 * side, ball->GetGoalCount(side));
        m_Highlights.m_bLiveSaved = true;
    }
    ApplaySavedReplay(m_Highlights.Slot(m_Highlights.Current()), !keepTextures);
    return 1;
}

void CAnimationManager::EndReplayInHalfMatch() {
    // If the show ends before its first step, this call can still save the live ring. The
    // highlight it applies is then replaced by the live record.
    SwitchToNextReplay(true);
    ApplaySavedReplay(m_Highlights.Live(), false);
    // Cleared only after the live record is applied, so the next show saves the live state anew.
    m_Highlights.m_bLiveSaved = false;
    m_Highlights.SetCurrent(-1);
}
