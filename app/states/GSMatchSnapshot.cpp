// The match state's part of a suspended match: the snapshot written when the game closes during a
// friendly, read back when the player continues it, and the restart that puts it back into play.
#include "app/states/GSMatchPlaying.h"

#include "app/Game.h"
#include "core/PlatformServices.h"
#include "data/Tournament.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/MatchSnapshot.h"
#include "match/Player.h"
#include "match/PlayerIds.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "present/AnimationManager.h"

#include <cstdio>
#include <vector>

namespace {

void SnapshotLog(const char* text) { appDebugLog("MatchPlaying", text); }

// The restart of a continued match: a throw-in on the touch line.
constexpr int kContinueThrowInZ = 86016;
constexpr int kPlacementWait = 3;

} // namespace

// Collects the running match into one record and gives it to the tournament together with a brief
// made from it. Returns false, with a line in the log, if the match is still loading, something it
// needs is absent, or the save fails.
bool CGSMatchPlaying::SaveMatch() {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    const NewMatchInfo* info = SetUp();
    const CFootBall* ball = m_pAIManager ? m_pAIManager->GetBall() : nullptr;
    CTournament* t = m_pGame->GetTournament();
    if (m_phase == PhaseLoading || !tm || !info || !ball || !t) {
        SnapshotLog("the match is not running yet; nothing is kept to continue");
        return false;
    }
    const M3DXVector3& at = ball->GetPosition();
    const int32_t place[3] = {at.x, at.y, at.z};
    std::vector<uint8_t> record(MatchSnapshot::kSize);
    MatchSnapshot::Take(*info, *tm, place, record.data());
    // Without a scene the record is saved without officials, and LoadMatch then leaves them to be
    // drawn anew. They are added after Take, into the record it has filled.
    if (const CAnimationManager* scene = ReplayScene()) {
        short officials[MatchSnapshot::kOfficials];
        scene->GetRefereeAppearance(officials);
        MatchSnapshot::KeepOfficials(officials, record.data());
    }
    uint8_t brief[MatchSnapshot::kBriefSize];
    // Derived from the finished record, so it must follow the steps that write into it.
    MatchSnapshot::BriefOf(record.data(), brief);
    if (!t->SuspendMatch(record.data(), MatchSnapshot::kSize, brief, sizeof brief)) {
        SnapshotLog("the match could not be written to the save; it cannot be continued");
        return false;
    }
    return true;
}

// Goes through its checks in order and keeps the first problem found; a null problem means the
// record was read and accepted. Restore runs only then, so a rejected snapshot is not applied to
// the match.
bool CGSMatchPlaying::LoadMatch() {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    NewMatchInfo* info = SetUp();
    CTournament* t = m_pGame->GetTournament();
    std::vector<uint8_t> bytes(MatchSnapshot::kSize, 0);
    const char* problem = nullptr;
    MatchSnapshot::Record record;
    if (!tm || !info || !t)
        problem = "no match to restore it into";
    else if (!t->LoadMatch(bytes.data(), MatchSnapshot::kSize))
        problem = "it could not be read";
    else
        problem = MatchSnapshot::Read(bytes.data(), MatchSnapshot::kSize, *tm, record);
    if (problem) {
        char line[160];
        std::snprintf(line, sizeof line, "the suspended match is not continued (%s); a new match starts", problem);
        SnapshotLog(line);
        // Both marks are withdrawn, so that this start goes on as a new match and the unusable
        // snapshot is not offered again.
        m_pGame->m_bResumeMatch = false;
        if (t)
            t->WriteMatchContinueFlag(false);
        return false;
    }
    MatchSnapshot::Restore(record, *info, *tm);
    // The officials as the match was saved with them; an older record's are drawn anew.
    if (CAnimationManager* scene = ReplayScene()) {
        if (record.officialsKept == MatchSnapshot::OfficialsKept::Yes)
            scene->KeepRefereeAppearance(record.officials);
        else if (record.officialsKept == MatchSnapshot::OfficialsKept::Damaged)
            SnapshotLog("the suspended match's officials are out of range; they are drawn anew");
    }
    // Kept for SetMatchContinueState, which takes the restart's place along the touch line from
    // the first value.
    for (int i = 0; i < 3; ++i)
        m_savedBall[i] = record.ball[i];
    return true;
}

// Call it after a successful LoadMatch, since it uses the saved ball. The players are told to wait
// before the match state changes. The throw-in goes to team 1 whoever had the ball, at the saved x
// but at a fixed z, so the ball does not return to its exact old place.
void CGSMatchPlaying::SetMatchContinueState() {
    CTeamManager* tm = m_pAIManager ? m_pAIManager->GetTeamManager() : nullptr;
    if (!tm)
        return;
    for (int side = 0; side < 2; ++side)
        for (int slot = 0; slot < CTeam::kPlayers; ++slot)
            if (CPlayer* p = tm->GetTeam(side).GetPlayer(slot))
                p->SetCommand(PC_WAIT);
    tm->SetMatchState(MS_THROWIN, &tm->GetTeam(1), m_savedBall[0], kContinueThrowInZ);
    tm->SetPlacementState(kPlacementWait);
}
