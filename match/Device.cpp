// The device: match description, NewMatch and the tick order of host and joining device.
// Used by the AI manager.
#include "match/Device.h"
#include "match/placements/StoppagePlacements.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/CareerHero.h"
#include "match/Input.h"
#include "match/MatchActors.h"
#include "match/TeamManager.h"

#include "core/PlatformServices.h"
#include "data/HistoryChallenges.h"
#include "data/MatchRuler.h"
#include "data/Tournament.h"

#include <string>

namespace {
constexpr int kDeviceHeroOnPitch = 1;
// On a resume, a clock beyond this minute means the teams have already changed ends.
constexpr int kSwapMinute = 44;
constexpr int kChallengeFivePeriodStart = 36000;

// The challenge's minutes of play as a time type: 5, 10, 15 and 20 minutes are types 0-3.
int ChallengeTimeType(int minutes, int current) {
    // Lengths outside the four listed keep the time type the description already has, so an odd
    // record byte never yields an invalid type here.
    switch (minutes) {
    case 5:
        return 0;
    case 10:
        return 1;
    case 15:
        return 2;
    case 20:
        return 3;
    default:
        return current;
    }
}

// Both ranges are inclusive: minute 60 and minute 110 give true, while 45, 90 and 105 give false.
bool StartsInSecondHalf(int minute) { return (minute >= 46 && minute <= 89) || (minute >= 106 && minute <= 120); }
} // namespace

float getTimeBasedInc(int t) {
    // A frame of 31 ms or more counts as exactly one tick, so a long frame is not caught up.
    // Shorter frames count in proportion: 16 ms gives 16 / 33, about 0.48.
    if (t >= 31)
        return 1.0f;
    return static_cast<float>(t) / 33.0f;
}

CDevice::CDevice() { InitializeNewMatchInfo(nullptr); }

int CDevice::ClockFactorForTimeType(int timeType) {
    // Playing minutes times factor stays at 600 for the challenge lengths: 5 x 120, 10 x 60, 15 x
    // 40 and, for type 3 through the default, 20 x 30.
    switch (timeType) {
    case 0:
        return 120;
    case 1:
        return 60;
    case 2:
        return 40;
    case 4:
        return 300;
    default:
        return 30;
    }
}

void CDevice::InitializeNewMatchInfo(NewMatchInfo* info) {
    const IMatchGameCore* core = m_pAIManager ? m_pAIManager->Services().core : nullptr;
    ::InitializeNewMatchInfo(info ? *info : m_info, core ? core->GetCoachInteractionOption() : 0);
    // Cleared even when the caller passes a description of its own, so a shoot-out has to be
    // requested after this call, not before it.
    if (m_pTeamManager)
        m_pTeamManager->Status().straightToPenalties = 0;
}

bool CDevice::ReceiveNewMatchInfo(const uint8_t* bytes, int size, const char* source) {
    // Decoding goes into a local copy, so a refused message leaves m_info as it was. Validation
    // also runs on the copy, before it replaces the device's description.
    NewMatchInfo info;
    if (!NewMatchInfoCodec::Decode(bytes, size, info)) {
        appDebugLog("MATCH", (std::string("match description from ") + (source ? source : "?") + " of " +
                              std::to_string(size) + " bytes refused")
                                 .c_str());
        return false;
    }
    ValidateNewMatchInfo(info, source);
    m_info = info;
    return true;
}

// Every squad member starts the match fresh, in the form his condition gives: the match set-up's, or in
// a competition, for the user's side, the competition's morale record of him.
void CDevice::StartMatchRecords(IMatchRuler* ruler) {
    const std::vector<MoraleEnergy>* morale = ruler ? &ruler->GetMyMoraleEnergy() : nullptr;
    // Side 0 unless a competition says the user plays away. Without a ruler the value has no
    // effect, because morale is null then.
    const int userSide = ruler && !ruler->IsHomeTeam() ? 1 : 0;
    for (int t = 0; t < 2; ++t) {
        CTeam& team = m_pTeamManager->GetTeam(t);
        int conditions[CTeam::kSquad];
        for (int k = 0; k < CTeam::kSquad; ++k) {
            conditions[k] = team.GetNewMatchFatigueStateByPlayerIndexInDB(k);
            // A morale list shorter than the squad covers only its first members; the rest keep
            // the match set-up's condition.
            if (morale && t == userSide && static_cast<size_t>(k) < morale->size())
                conditions[k] = (*morale)[static_cast<size_t>(k)].morale;
            // Conditions 0-4 pass, and so does 6, the mark for an unavailable player. Anything
            // else, such as -1 or 5, becomes the middle value 2.
            if ((conditions[k] < 0 || conditions[k] > 4) && conditions[k] != kConditionUnavailable)
                conditions[k] = 2;
        }
        team.StartMatchRecords(conditions);
    }
}

// The teams' rosters and conditions, the officials' switches, the challenge's sent-off starters on the
// pitch and the user's tactic words wait for the objects that own them; the actors receive the calls the
// teams and players will answer. A career match asks the career whether its hero starts.
void CDevice::NewMatch(int kind, bool client) {
    CAIManager* ai = m_pAIManager;
    CTeamManager* tm = m_pTeamManager;
    if (!ai || !tm) {
        appDebugLog("MATCH", "NewMatch before the AI manager is built is ignored");
        return;
    }
    StoppagePlacements::ClearStatics();
    const MatchServices& sv = ai->Services();
    IMatchGameCore* core = sv.core;
    IMatchActors& actors = ai->Actors();
    const bool resuming = core && core->IsResumingMatch();
    const bool savedReplay = core && core->IsWatchingSavedReplay();
    IMatchRuler* ruler = core ? core->GetCompetitionRuler() : nullptr;
    const bool multiplayer = sv.multiplayer && sv.multiplayer->Exists();
    // From here on -1 stands for "no challenge". An index out of range is turned into -1 as well,
    // so the table lookups below stay within bounds.
    int challenge = core && core->IsHistoryChallenge() ? core->GetHistoryChallengeIndex() : -1;
    if (challenge >= kChallengeCount || (core && core->IsHistoryChallenge() && challenge < 0)) {
        appDebugLog("MATCH", ("history challenge " + std::to_string(challenge) + " does not exist; a plain match is played")
                                 .c_str());
        challenge = -1;
    }
    // A null record means a plain match; the later steps test this pointer to tell the two cases
    // apart.
    const uint8_t* record = challenge >= 0 ? HistoryChallengeMatchInfos[challenge] : nullptr;
    const int userSide = challenge >= 0 ? (kHumanHomeAway[challenge] & 1) : 0;

    // Kind 6 has no meaning of its own, so it falls back to a normal match like any value outside
    // 0-9.
    if (kind < 0 || kind == 6 || kind > 9) {
        appDebugLog("MATCH", ("unknown match kind " + std::to_string(kind) + " played as kind 0").c_str());
        kind = AI_NORMAL;
    }
    ValidateNewMatchInfo(m_info, "the match set-up");

    tm->Status().substitutionWaiting = 0;
    if (m_info.teamId[0] == -1)
        m_info.teamId[0] = 12;
    if (m_info.teamId[1] == -1)
        m_info.teamId[1] = 1;
    m_training.InitTrainingState(kind, m_info.firstMatchTraining != 0);
    // Only the description gets the folded kind. The local kind keeps the entry value, so for
    // entry 8 m_info.kind is 5 while SetupPlayersAvailableStatus still receives 8.
    m_info.kind = InitTrainingState(kind);

    if (resuming || m_info.kind == AI_NORMAL || m_info.kind == AI_TRAINING) {
        // The shoot-out request is set before NewMatch runs, so it is carried across ClearAll by
        // hand.
        const int8_t penalties = tm->Status().straightToPenalties;
        tm->ClearAll(resuming);
        tm->Status().straightToPenalties = penalties;
    }
    if (CFootBall* ball = ai->GetBall())
        ball->ResetForNewMatch();
    // In a challenge the record decides about the shoot-out, replacing the value carried over
    // above; this has to come after the restore.
    if (record)
        tm->Status().straightToPenalties = record[4] != 0;
    m_client = client ? 1 : 0;

    // Every kind but the normal match runs under fixed conditions, whatever the set-up chose. A
    // challenge record or a competition can still replace some of these values further down.
    if (m_info.kind != AI_NORMAL) {
        m_info.weather = 0;
        m_info.dayNight = 0;
        m_info.kindZeroFlag[0] = m_info.kindZeroFlag[1] = 0;
        m_info.difficulty = 4;
        if (m_info.kind == AI_TRAINING)
            m_info.coach[3] = 0;
    }
    if (record) {
        m_info.timeType = ChallengeTimeType(record[9], m_info.timeType);
        m_info.matchType = record[3] != 0;
        // The record counts difficulty from 1 and the description from 0, so a stored 3 becomes 2.
        m_info.difficulty = record[10] - 1;
        m_info.weather = record[13];
        m_info.teamId[userSide] = static_cast<int16_t>(challenge);
        // The opponent's team id is the challenge index shifted by the number of challenges, which
        // keeps the two sides' id ranges apart.
        m_info.teamId[1 - userSide] = static_cast<int16_t>(challenge + kChallengeCount);
        for (auto& side : m_info.records)
            for (NewMatchInfo::PlayerRecord& r : side)
                r.sentOff = 0;
        // Rows 1-11 name a starter already sent off; anything else names nobody.
        for (int k = 0; k < 2; ++k) {
            // Byte 1 belongs to the user's side and byte 2 to the opponent. With userSide 1 and
            // byte 1 equal to 4, records[1][3] is marked.
            const int row = record[1 + k];
            if (row >= 1 && row <= NewMatchInfo::kStarters)
                m_info.records[k == 0 ? userSide : 1 - userSide][row - 1].sentOff = 1;
        }
        // The record's bytes were written after the first validation, so the description is
        // checked again before anything is derived from it.
        ValidateNewMatchInfo(m_info, "the history challenge");
    }
    m_clockFactor = ClockFactorForTimeType(m_info.timeType);

    if (ruler) {
        if (core->GetCompetitionType() != IMatchGameCore::kCareerCompetition)
            m_info.careerStatus = 0;
        else if (!resuming)
            CareerHero::StartMatch(m_info);
        tm->Status().clearedPerCompetition = 0;
    }
    ai->ResetCvCSpeed();
    // A playing hero whose match index is outside 1-10 takes his database index instead.
    if (m_info.careerStatus == kDeviceHeroOnPitch && (m_info.heroMatchIndex < 1 || m_info.heroMatchIndex > 10))
        m_info.heroMatchIndex = m_info.heroDbIndex;

    tm->GetTeam(0).m_attackDirection = 1;
    tm->GetTeam(1).m_attackDirection = 0;
    // The default ends set above are those of a fresh start; a match resumed beyond minute 44 has
    // them reversed.
    if (resuming && tm->Status().clock > static_cast<uint32_t>(kSwapMinute * CTeamManager::kClockPerMinute)) {
        tm->GetTeam(0).m_attackDirection = 0;
        tm->GetTeam(1).m_attackDirection = 1;
    }
    // Byte 5 is the minute at which the challenge begins. Minute 70, for example, starts with the
    // ends reversed.
    if (record && StartsInSecondHalf(record[5])) {
        tm->GetTeam(0).m_attackDirection = 0;
        tm->GetTeam(1).m_attackDirection = 1;
    }
    if (!savedReplay)
        for (int t = 0; t < 2; ++t)
            actors.LoadFormationInfo(t, m_info.formation[t]);

    // The competition's settings win over the set-up's and a challenge's. The clock factor was
    // computed from the earlier time type, so it is derived again here.
    if (ruler) {
        m_info.matchType = ruler->GetMatchType() ? 1 : 0;
        m_info.difficulty = ruler->GetDifficult();
        m_info.timeType = ruler->GetTimeType();
        m_clockFactor = ClockFactorForTimeType(m_info.timeType);
    }
    if (!resuming && !record)
        actors.SetStartingLineUp(CPU_TEAM_GAMEPLAY() & 1);

    for (int t = 0; t < 2; ++t) {
        // The ids are final only now, after the replacement of -1 and the challenge's own ids.
        tm->GetTeam(t).m_teamId = static_cast<unsigned short>(m_info.teamId[t]);
        actors.LoadTeamAndPlayerStatisticInfo(t, m_info.teamId[t]);
    }
    // A starter sent off before a challenge starts is not available.
    if (record)
        for (int t = 0; t < 2; ++t)
            for (int j = 0; j < NewMatchInfo::kStarters; ++j)
                if (m_info.records[t][j].sentOff)
                    m_info.squad[t][j].condition = 6;
    // Must follow the loop above, which writes condition 6 for sent-off starters. A saved replay
    // skips this, as it does the formations and the player statistics.
    if (!savedReplay)
        StartMatchRecords(ruler);
    // The controllers follow the users of this match (a two-device match's users may have changed).
    if (CInputManager* inputs = ai->GetInputManager())
        inputs->AllocInputManagerByUserCount(sv.multiplayer, sv.pads);
    for (int t = 0; t < 2; ++t)
        actors.SetupPlayersAvailableStatus(t, kind, client);
    // The starters stand at their kick-off places for the formations and ends just set up.
    if (m_info.kind == AI_NORMAL)
        tm->PlaceStartersForKickOff();

    tm->Status().hudComment = -1;
    if (!savedReplay)
        actors.ApplyPlayerStatistics();
    // A resumed match keeps the counters it had gathered.
    if (!resuming)
        for (int t = 0; t < 2; ++t)
            tm->GetTeam(t).ResetMatchCounters();

    ai->SetPaused(0, 0);
    if (ai->IsInReplay())
        ai->EndReplay();
    for (int t = 0; t < 2; ++t)
        actors.CleanPools(t);

    const bool history = core && core->IsHistoryChallenge();
    // The introductory lesson replaces only an ordinary match: no saved replay, competition,
    // multiplayer session, history challenge or career hero.
    if (core && core->IsFirstMatchPending() && !savedReplay && !ruler && m_info.kind == AI_NORMAL && !multiplayer &&
        !history && m_info.careerStatus == 0) {
        m_info.firstMatchTraining = 1;
        // The lesson's drills start at its introduction (they were set up for an ordinary match above).
        m_training.InitTrainingState(AI_TRAINING_7, true);
        m_info.kind = InitTrainingState(AI_TRAINING_7);
        // The core is told entry kind 7, while the description holds the folded kind 5.
        core->SetGameMatchKind(AI_TRAINING_7);
        // Side 1 was set up for an ordinary match earlier, so its availability is set again for
        // training.
        actors.SetupPlayersAvailableStatus(1, AI_TRAINING, client);
    } else {
        m_info.firstMatchTraining = 0;
    }
    // Written for plain matches too, so that an earlier challenge's index does not linger in the
    // description.
    m_info.challenge = record ? static_cast<uint8_t>(challenge) : NewMatchInfo::kNoChallenge;

    m_bMatchReady = true;
    if (record) {
        // Bytes 7 and 8 are the scores of the user and the opponent. They go in after
        // ResetMatchCounters, and the early return below means a challenge sets no match state or
        // period here and leaves the rematch copy alone.
        tm->GetTeam(userSide).m_score = record[7];
        tm->GetTeam(1 - userSide).m_score = record[8];
        if (core)
            core->InitLogicMTime();
        if (challenge == 5)
            tm->SetPeriodStart(kChallengeFivePeriodStart);
        actors.InitTactic();
        return;
    }
    // A resumed match keeps its state and period; only a fresh one is sent to its opening state
    // and period 1.
    if (!resuming) {
        if (m_info.kind == AI_NORMAL || m_info.kind == AI_TRAINING) {
            tm->SetMatchState(MS_WALKOUT, &tm->GetTeam(0), 0, 0);
        } else {
            if (kind == AI_TRAINING_9 && sv.camera) {
                sv.camera->ResetStatus();
                sv.camera->ResetCameraModeStack(1);
            }
            tm->SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
        }
        tm->Status().period = 1;
    }
    if (core)
        core->InitLogicMTime();
    // Runs before the rematch copy, which reads the tactic values this step gives the teams.
    actors.InitTactic();
    if (!ruler) {
        // The rematch's copy of side 0 as it starts: its formation, offsets and five tactics (the
        // strategy pages refresh it before a match; a rematch restores it).
        m_info.userFormation = m_info.formation[0];
        // The set-up keeps tactics 0, 11, 13, 12 and 18 in this order.
        static constexpr int kRematchTactics[5] = {0, 11, 13, 12, 18};
        const CTeam& first = tm->GetTeam(0);
        for (int s = 0; s < NewMatchInfo::kStarters; ++s) {
            m_info.userTactic1[s] = first.SlotFormation(s).strategyOffset[0];
            m_info.userTactic2[s] = first.SlotFormation(s).strategyOffset[1];
        }
        // The copy is indexed by position in the list, not by tactic number: userTeamTactic[2]
        // holds tactic 13 and userTeamTactic[3] holds tactic 12.
        for (int r = 0; r < 5; ++r)
            m_info.userTeamTactic[r] = first.GetTeamTactic(kRematchTactics[r]);
    }
}

void CDevice::AdvanceFrame() {
    // The tick methods use the AI manager without testing it, so they may run only once it is
    // built.
    IMatchActors& a = m_pAIManager->Actors();
    for (int t = 0; t < 2; ++t)
        for (int p = 0; p < 11; ++p)
            a.PlayerAdvanceFrame(t, p);
    for (int r = 0; r < 4; ++r)
        a.RefereeAdvanceFrame(r);
    a.CoachAdvanceFrame(0);
    a.CoachAdvanceFrame(1);
    if (m_pTeamManager->GetMatchState() == MS_SUBSTITUTION)
        a.SubstituteAdvanceFrame();
}

void CDevice::UpdateAI() {
    IMatchActors& a = m_pAIManager->Actors();
    // Read once, so the whole tick follows one kind even if the description's kind changes on the
    // way.
    const int kind = m_info.kind;
    a.TeamCalGridCoordinates(0);
    a.TeamCalGridCoordinates(1);
    a.UpdateMatchInfo();
    a.BallUpdateInfo();
    a.UpdatePlacement();
    if (kind == AI_NORMAL) {
        a.RefereePoolUpdate();
        for (int r = 0; r < 4; ++r) {
            a.RefereeUpdateAI(r);
            a.RefereeUpdatePosition(r);
        }
    }
    if (!a.IsCoachHelpShown()) {
        a.CoachUpdate(0);
        a.CoachUpdate(1);
    }
    // Kinds 2, 3 and 5 get past this test but fail the next, so team 1 and the crowd stay without
    // updates.
    if (kind != AI_NO_TEAM_AI) {
        a.TeamUpdateAI(0);
        if (kind == AI_NORMAL || kind == AI_BOTH_CROWD) {
            a.TeamUpdateAI(1);
            a.CrowdUpdate();
        }
    }
    for (int t = 0; t < 2; ++t)
        for (int p = 0; p < 11; ++p) {
            // Footballers are updated for every kind, even where team AI is off. Each one finishes
            // decision, fatigue and movement before the next begins, so later players run after
            // earlier ones have moved.
            a.PlayerUpdateAI(t, p);
            a.PlayerUpdateFatigue(t, p);
            a.PlayerUpdatePosition(t, p);
        }
    if (m_pTeamManager->GetMatchState() == MS_SUBSTITUTION) {
        a.SubstituteUpdateAI();
        a.SubstituteUpdatePosition();
    }
    // The ball was already updated before the footballers moved; a held ball is updated a second
    // time now that its holder has his new position.
    if (a.IsBallHeld())
        a.BallUpdateInfo();
    // Comes after all position updates of the tick, so it works on where everyone has ended up.
    a.ShoveAll();
    const int training = a.TrainingState();
    if (training >= 26 && training <= 41)
        a.UpdateTPTraining();
}

void CDevice::AdvanceFrameForClient() {
    IMatchActors& a = m_pAIManager->Actors();
    for (int r = 0; r < 4; ++r)
        a.RefereeAdvanceFrame(r);
}

void CDevice::UpdateAIForClient() {
    // Unlike the host's tick, the joining device tolerates a team manager that does not exist and
    // then just skips the placement.
    if (CTeamManager* tm = m_pAIManager->GetTeamManager())
        tm->UpdatePlacementForClient();
    IMatchActors& a = m_pAIManager->Actors();
    for (int r = 0; r < 4; ++r)
        a.RefereeUpdateAI(r);
    for (int t = 0; t < 2; ++t)
        for (int p = 0; p < 11; ++p)
            a.PlayerUpdateFatigue(t, p);
    // The close-up fans are the scene's own: the joining device places and animates them itself, as
    // often as the host does, in a normal match.
    if (m_info.kind == AI_NORMAL)
        a.CrowdUpdate();
}
