// The placement of slot 20: the substitution scene. The outgoing footballer and the one coming on (built
// for the scene) play their ceremony at the touchline, the change is announced, and the end applies it.
#include "match/placements/ScenePlacements.h"

#include "match/AIManager.h"
#include "match/Commentary.h"
#include "match/Device.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerParams.h"
#include "match/officials/Referee.h"
#include "match/officials/RefereeActs.h"

#include "core/PlatformServices.h"
#include "engine/math/Random.h"

namespace {

constexpr int kSubstitutionNobody = 65535;
// The outgoing and the incoming footballer's emotions by ceremony type.
constexpr int kOutgoingEmotion[3] = {46, 48, 50};
constexpr int kIncomingEmotion[3] = {47, 49, 51};
// The action times at which the camera turns to the incoming footballer in types 1 and 2.
constexpr int kLastTurnTime[3] = {0, 121, 201};
// Where the fourth official stands beside the point in ceremony type 1.
constexpr int kFourthX = -8192;
constexpr int kSubstitutionFourthZ = 7680;
// Commentary clips of the announcement.
constexpr int kClipChange = 5014, kClipOnFor = 5015, kClipComesOn = 5016, kClipForHim = 5017, kClipTeamChange = 5018;
constexpr int kSubstitutionNameClipBase = 462;

} // namespace

int32_t CPlacementSubstitution::s_nTeamId = 0;
int32_t CPlacementSubstitution::s_nUpPlayerId = kSubstitutionNobody;
int32_t CPlacementSubstitution::s_nDownPlayerId = kSubstitutionNobody;
int32_t CPlacementSubstitution::s_PV_Type = 2;
bool CPlacementSubstitution::s_isCheatMenuMode = false;
bool CPlacementSubstitution::s_bAnnounced = false;
CPlayer* CPlacementSubstitution::s_pToDownPlayer = nullptr;
CPlayer* CPlacementSubstitution::s_FocusPlayer = nullptr;
int32_t CPlacementSubstitution::s_nKind = 0;
std::unique_ptr<CPlayer> CPlacementSubstitution::s_pToUpPlayer;

void CPlacementSubstitution::DropIncoming(IMatchScene* scene) {
    if (scene)
        scene->SetSubstitutePlayer(nullptr);
    s_pToUpPlayer.reset();
}

void CPlacementSubstitution::SetPlayerEmotion(CPlayer* p, int emotion) {
    if (!p)
        return;
    if (CPlayerState* state = p->GetCurrentState())
        state->SetComplete(true);
    else
        p->SetState(PS_WAIT);
    if (CPlayerCommand* c = p->GetCurrentCommand())
        c->SetComplete(true);
    _Cmd_Param_Emotion e{emotion, 0, M3DXVector3(0, 0, kPointZ)};
    Orders::SetCommand<PC_EMOTION>(*p, e);
}

void CPlacementSubstitution::BuildIncoming(CTeamManager& tm) {
    IMatchScene* scene = tm.m_pAIManager ? tm.m_pAIManager->Services().scene : nullptr;
    DropIncoming(scene);
    CTeam& side = tm.GetTeam(s_nTeamId);
    // His line-up slot: the pitch slot the change plans him for (the keeper's when none).
    int slot = 0;
    for (int k = 0; k < CTeam::kPlayers; ++k)
        if (side.GetLineUpEntry(k).wanted == s_nUpPlayerId) {
            slot = k;
            break;
        }
    auto p = std::make_unique<CPlayer>();
    p->Bind(&side, &tm.GetTeam(1 - s_nTeamId), slot);
    p->Initialize(&tm.Status(), scene);
    p->SetupPlayerDataBaseAndStatistic(s_nUpPlayerId);
    p->SetControl(CPlayer::kControlCpu);
    const M3DXVector3 point(0, 0, kPointZ);
    p->SetPosition(&point);
    p->SetRotation(0);
    p->SetCommand(PC_WAIT);
    p->SetState(PS_WAIT);
    p->UpdatePosition();
    s_pToUpPlayer = std::move(p);
    if (scene)
        scene->SetSubstitutePlayer(s_pToUpPlayer.get());
}

void CPlacementSubstitution::PresetCeremony(int type) {
    s_isCheatMenuMode = type >= 0 && type <= 2;
    if (s_isCheatMenuMode)
        s_PV_Type = type;
}

void CPlacementSubstitution::NewMatch(IMatchScene* scene) {
    s_nTeamId = 0;
    s_nUpPlayerId = s_nDownPlayerId = kSubstitutionNobody;
    s_PV_Type = 2;
    s_isCheatMenuMode = false;
    s_bAnnounced = false;
    s_pToDownPlayer = s_FocusPlayer = nullptr;
    s_nKind = 0;
    DropIncoming(scene);
}

void CPlacementSubstitution::OnInitializeAction() {
    TeamShareStatus* st = Status();
    CTeamManager* tm = Manager();
    if (!m_pTeam || m_pTeam->GetTeamIndex() != 0 || !st || !tm)
        return;
    st->substitutionRequested = 0;
    s_bAnnounced = false;
    // A change asked for but not yet checked goes through the line-up checks first.
    if (!st->substitutionWaiting)
        tm->DoSubstitution(false);
    // The change shown: each side's first pitch slot whose member is to change, team 1's winning. The
    // changes are read from the line-up as they stand, so that nothing is logged or counted twice: the
    // team manager logs and applies them once, at the scene's end.
    int changes[2] = {};
    for (int side = 0; side < 2; ++side) {
        const CTeam& t = tm->GetTeam(side);
        for (int slot = 0; slot < CTeam::kPlayers; ++slot) {
            const STeamLineUpEntry& e = t.GetLineUpEntry(slot);
            if (e.current == e.wanted)
                continue;
            if (changes[side]++ == 0) {
                s_nTeamId = side;
                s_nDownPlayerId = e.current;
                s_nUpPlayerId = e.wanted;
            }
        }
    }
    s_nKind = changes[0] && changes[1] ? 1 : changes[0] + changes[1] >= 2 ? 2 : changes[0] + changes[1] == 1 ? 3 : 0;
    m_bNothingToShow = s_nKind == 0;
    if (m_bNothingToShow) {
        s_pToDownPlayer = s_FocusPlayer = nullptr;
        DropIncoming(tm->m_pAIManager ? tm->m_pAIManager->Services().scene : nullptr);
        appDebugLog("MATCH", "a substitution scene with no change planned ends at once");
        return;
    }
    CTeam& side = tm->GetTeam(s_nTeamId);
    const int slot = tm->FindPlayerByTeamIDAndStIndex(s_nTeamId, s_nDownPlayerId);
    s_pToDownPlayer = side.GetPlayer(slot < 0 ? 0 : slot);
    BuildIncoming(*tm);
    if (!s_isCheatMenuMode)
        s_PV_Type = Math::Random(0, 2);
    // Type 1 opens on the footballer coming on, the others on the one going off.
    s_FocusPlayer = s_PV_Type == 1 ? s_pToUpPlayer.get() : s_pToDownPlayer;
    m_nSceneTime = s_PV_Type == 0 ? kShortScene : kLongScene;
    const M3DXVector3 point(0, 0, kPointZ);
    SetPlayerEmotion(s_pToDownPlayer, kOutgoingEmotion[s_PV_Type]);
    SetPlayerEmotion(s_pToUpPlayer.get(), kIncomingEmotion[s_PV_Type]);
    if (s_PV_Type == 1) {
        CReferee& fourth = tm->GetReferee(REFEREE_FOURTH);
        fourth.SetPosition(M3DXVector3(point.x + kFourthX, point.y, point.z + kSubstitutionFourthZ));
        if (fourth.CurrentCommand())
            fourth.CurrentCommand()->SetComplete(true);
        fourth.SetCommand(RA_WAIT);
        if (fourth.CurrentState())
            fourth.CurrentState()->SetComplete(true);
        fourth.SetState(RA_WAIT);
    }
}

void CPlacementSubstitution::Announce() {
    s_bAnnounced = true;
    CTeamManager* tm = Manager();
    IMatchSound* sound = tm && tm->m_pAIManager ? tm->m_pAIManager->Services().sound : nullptr;
    if (!sound)
        return;
    const CTeam& t = tm->GetTeam(s_nTeamId);
    const int up = sound->FindNameClip(t.GetSquadRecord(s_nUpPlayerId).name);
    const int down = sound->FindNameClip(t.GetSquadRecord(s_nDownPlayerId).name);
    const int r = Math::Random(100);
    if (up >= 0 && down >= 0 && s_nKind == 3 && r < 70) {
        if (r < 40) {
            const int clips[4] = {kClipComesOn, kSubstitutionNameClipBase + 1 + up, kClipForHim,
                                  kSubstitutionNameClipBase + down};
            sound->PlayConcat(clips, 4);
        } else {
            const int clips[3] = {kSubstitutionNameClipBase + 1 + down, kClipOnFor, kSubstitutionNameClipBase + up};
            sound->PlayConcat(clips, 3);
        }
        return;
    }
    const int team = Commentary::TeamClip(*sound, t, Commentary::kFalling);
    if (team >= 0 && r < 60 && s_nKind != 1) {
        const int clips[2] = {kClipTeamChange, team};
        sound->PlayConcat(clips, 2);
        return;
    }
    sound->PlayStream(kClipChange);
}

void CPlacementSubstitution::End() {
    s_isCheatMenuMode = false;
    SetPlacementState(5);
    if (TeamShareStatus* st = Status())
        st->substitutionRequested = 0;
    if (CTeamManager* tm = Manager())
        tm->RealDoSubstitution(true);
}

void CPlacementSubstitution::Update() {
    const TeamShareStatus* st = Status();
    if (!st || st->matchState != MS_SUBSTITUTION) {
        if (m_count > 0)
            Clean();
        return;
    }
    if (!m_pTeam || m_pTeam->GetTeamIndex() != 0)
        return;
    const int step = st->placementState;
    if (step != 2 && step != 4)
        return;
    if (m_bNothingToShow) {
        End();
        return;
    }
    m_fActionTimer += getTimeBasedInc(FrameMs());
    if (!s_bAnnounced && m_fActionTimer >= kAnnounceTime)
        Announce();
    const int type = s_PV_Type >= 0 && s_PV_Type <= 2 ? s_PV_Type : 0;
    const int turn = kTurnTime[type];
    if (step == 2) {
        if (m_fActionTimer >= turn) {
            SetPlacementState(4);
            // Type 0 turns to the footballer coming on, type 1 to the one going off.
            if (type == 0)
                s_FocusPlayer = s_pToUpPlayer.get();
            else if (type == 1)
                s_FocusPlayer = s_pToDownPlayer;
        }
        return;
    }
    // Types 1 and 2 end on the footballer coming on.
    if (type != 0 && m_fActionTimer >= kLastTurnTime[type])
        s_FocusPlayer = s_pToUpPlayer.get();
    // Every ceremony ends when both footballers' emotions are over and the last shot, on the footballer
    // coming on, has lasted a turn, or at the latest when its time is up: none waits for a touch, so a
    // match nobody watches goes on.
    const auto over = [](const CPlayer* p) {
        return !p || p->GetCommandId() != PC_EMOTION || (p->GetCurrentCommand() && p->GetCurrentCommand()->IsComplete());
    };
    const bool both = over(s_pToDownPlayer) && over(s_pToUpPlayer.get());
    const int lastShotEnd = (type == 0 ? turn : kLastTurnTime[type]) + turn;
    if ((both && m_fActionTimer >= lastShotEnd) || m_fActionTimer > m_nSceneTime)
        End();
}
