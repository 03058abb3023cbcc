// The game's side of saved replays: taking a slot to watch (its set-up, teams and match kind put in
// place for the match state), filling a slot from the running match, and going back to the list.
#include "app/Game.h"

#include "core/PlatformServices.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/NewMatchInfo.h"
#include "menus/MenuFactory.h"
#include "present/AnimationManager.h"
#include "present/ReplayEntry.h"
#include "present/ReplayHighlights.h"
#include "present/ReplaySave.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int kMenuReplayList = 106;
constexpr int kModeFromMatch = 54;

void GameReplaysLog(const char* text) { appDebugLog("Game", text); }

} // namespace

bool CGame::WatchSavedReplay(int slot) {
    CDevice* device = m_pAIManager ? m_pAIManager->GetDevice() : nullptr;
    if (!m_pReplaySave || !device)
        return false;
    if (!m_pSavedReplay)
        m_pSavedReplay = std::make_unique<uint8_t[]>(CReplaySave::kSlotBytes);
    char line[112];
    if (!m_pReplaySave->GetReplay(slot, m_pSavedReplay.get(), CReplaySave::kSlotBytes)) {
        std::snprintf(line, sizeof line, "saved replay %d cannot be read; it is not played", slot + 1);
        GameReplaysLog(line);
        return false;
    }
    const char* reason = nullptr;
    const ReplayEntry entry = ReplayEntries::Read(m_pSavedReplay.get(), &reason);
    if (reason) {
        std::snprintf(line, sizeof line, "saved replay %d is damaged (%s); it is not played", slot + 1, reason);
        GameReplaysLog(line);
        return false;
    }
    // The slot's set-up bytes over the live set-up's fixed form; the rest of the set-up stays.
    NewMatchInfo& info = device->GetNewMatchInfo();
    uint8_t form[NewMatchInfo::kSize];
    NewMatchInfoCodec::Encode(info, form);
    std::memcpy(form, m_pSavedReplay.get() + HighlightLayout::kSetUp, HighlightLayout::kSetUpBytes);
    NewMatchInfo replayed = info;
    NewMatchInfoCodec::Decode(form, NewMatchInfo::kSize, replayed);
    ValidateNewMatchInfo(replayed, "saved replay set-up");
    info = replayed;
    m_bHistoryChallenge = entry.challenge != NewMatchInfo::kNoChallenge;
    m_historyChallengeIndex = m_bHistoryChallenge ? entry.challenge : 0;
    m_selectedTeam[0] = entry.homeTeam + 1;
    m_selectedTeam[1] = entry.awayTeam + 1;
    m_specialMatchKind = entry.aiType;
    m_bWatchingSavedReplay = true;
    m_nSavedReplaySlot = slot;
    SetGameState(CGameState::GameStateMatchPlaying);
    return true;
}

bool CGame::FillMatchReplay(uint8_t* slot) {
    if (!slot || m_currentStateId != CGameState::GameStateMatchPlaying || !m_pAIManager)
        return false;
    auto* scene = dynamic_cast<CAnimationManager*>(m_pAIManager->Services().scene);
    if (!scene)
        return false;
    scene->SaveReplayInfo(slot, false);
    return true;
}

void CGame::EndSavedReplay() {
    SetGameState(CGameState::GameStateMenu);
    m_bWatchingSavedReplay = false;
    m_nSavedReplaySlot = -1;
    // What the replay's set-up chose for that match only.
    m_specialMatchKind = 0;
    m_bHistoryChallenge = false;
    if (m_pMenuFactory) {
        m_pMenuFactory->m_nMode = kModeFromMatch;
        m_pMenuFactory->ChangeMenu(kMenuReplayList, 0, 0, 10);
    }
}
