// behaviour-trace's walk-out, stoppage cut-scene, free-kick, corner, penalty, shoot-out, card, half-time and
// substitution scenes: each sets its match state and follows the placements until play resumes, or the
// shoot-out until it has a winner.
#include "tools/behaviourtrace/StoppageScenes.h"

#include "tools/behaviourtrace/RestartScenes.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/officials/Referee.h"
#include "match/officials/RefereeScenePools.h"
#include "match/placements/ScenePlacements.h"
#include "match/placements/StoppagePlacements.h"
#include "tools/matchsim/MatchSim.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// A walk-off counts when the player came this much nearer the tunnel's touch line.
constexpr int kWalked = 4000;
constexpr int kShootOutPeriod = 5;
// The substitution scene's stand-in squads: members, their skill and position flags.
constexpr int kSceneSquad = 18;
constexpr uint8_t kSceneSkill = 60;
constexpr uint16_t kKeeperPosition = 1;
constexpr uint16_t kMidfieldPosition = 0x0200;
// The walk-out's own length: its steps take up to about 1900 ticks before the kick-off.
constexpr int kWalkOutTicks = 3000;
// The scenes a throw-in's cut-scene draws from when no condition of the scene manager holds.
constexpr int kThrowInScenes[] = {10, 13, 14, 17, 18, 19};
// The walk-out reaches its last step (41, which ends it at once) within this many steps; the warm-up's
// steps come before it.
constexpr int kWalkOutSteps = 9;
constexpr int kWarmUpFirst = 36;

bool IsThrowInScene(int type) {
    for (int t : kThrowInScenes)
        if (t == type)
            return true;
    return false;
}

// Prints 't= state= step=' when the match's state or placement step changed since the last call; false
// when neither did.
bool TraceStateChange(const TeamShareStatus& s, int t, int& seenState, int& seenStep, std::string& out) {
    if (s.matchState == seenState && s.placementState == seenStep)
        return false;
    seenState = s.matchState;
    seenStep = s.placementState;
    char line[64];
    snprintf(line, sizeof(line), "t=%d state=%d step=%d\n", t, seenState, seenStep);
    out += line;
    return true;
}

// The walk-out from its first step, nobody touching: prints 't= entrance=' at each step and 't= state=
// step=' at each change of the match; ok when the steps reach the warm-up and the last within nine, the
// kick-off follows with all 22 on the pitch in their own halves, and its taker plays the ball so that play
// resumes.
bool WalkOut(MatchSim::CRun& run, const std::function<void()>& tick, int limit, std::string& out, std::string& pairs) {
    CTeamManager& tm = *run.AI().GetTeamManager();
    TeamShareStatus& s = tm.Status();
    const auto* entrance = static_cast<const CRefereePoolEntrance*>(tm.GetRefereePool(RP_ENTRANCE));
    const bool walkingOut = s.matchState == MS_WALKOUT && entrance;
    int steps = 0, lastStep = -1, seenState = -1, seenStep = -1, onPitch = -1;
    const CPlayer* taker = nullptr;
    for (int t = 0; walkingOut && t <= limit; ++t) {
        if (TraceStateChange(s, t, seenState, seenStep, out) && seenState == MS_KICKOFF && onPitch < 0) {
            onPitch = 0;
            for (int side = 0; side < 2; ++side)
                for (const CPlayer& p : tm.GetTeam(side).m_players) {
                    const M3DXVector3& v = p.GetPosition();
                    onPitch += std::abs(v.x) <= 135168 && std::abs(v.z) <= 86016 && (side == 0 ? v.x <= 0 : v.x >= 0) ? 1 : 0;
                }
        }
        if (s.matchState == MS_WALKOUT && entrance->GetEntranceStep() != lastStep) {
            lastStep = entrance->GetEntranceStep();
            ++steps;
            char line[48];
            snprintf(line, sizeof(line), "t=%d entrance=%d\n", t, lastStep);
            out += line;
        }
        if (tm.Roles().taker)
            taker = tm.Roles().taker;
        if (s.matchState == MS_PLAY)
            break;
        tick();
    }
    pairs = " steps=" + std::to_string(steps) + " last=" + std::to_string(lastStep) +
            " kickoff_on_pitch=" + std::to_string(onPitch) + " taker=" + RestartScenes::Who(tm, taker);
    // Step 41 takes no time: the warm-up (36-40) is the last step seen before the kick-off.
    return walkingOut && steps < kWalkOutSteps && lastStep >= kWarmUpFirst && lastStep < CRefereePoolEntrance::kLastStep &&
           onPitch == 22 && taker && s.matchState == MS_PLAY;
}

// A throw-in decision with the cut-scene setting on (the away side put the ball out): the decision leads to
// the stoppage cut-scene, which stages a scene of the throw-in's set while the others walk to their places
// and the officials stand; the scene ends by itself, before its cap, and the throw-in follows. Prints 't=
// state= step=' at each change and 't= scene=TYPE actor=' when the scene is drawn; ok when all that held
// and play resumed after the throw.
bool CutScene(MatchSim::CRun& run, const std::function<void()>& tick, int limit, std::string& out, std::string& pairs) {
    CTeamManager& tm = *run.AI().GetTeamManager();
    TeamShareStatus& s = tm.Status();
    ScenePlacements::SetCutScenes(tm, true);
    // The away side's number 7 put the ball out: the scenes of the one at fault stage him.
    s.lastBallLoser = tm.GetTeam(1).GetPlayer(7);
    PendingDecision& d = tm.Decision();
    d.state = MS_THROWIN;
    d.team = &tm.GetTeam(0);
    d.a = 40000;
    d.b = 86016;
    tm.SetMatchState(MS_DECISION, d.team, 0, 0);
    int seenState = -1, seenStep = -1, type = -1, walking = -1, sceneTicks = 0, officialsMoved = 0;
    const CPlayer* actor = nullptr;
    const CPlayer* taker = nullptr;
    bool thrown = false;
    for (int t = 0; t <= limit; ++t) {
        TraceStateChange(s, t, seenState, seenStep, out);
        if (s.matchState == MS_REPOSITION) {
            ++sceneTicks;
            for (int r = 0; r < CReferee::kCount; ++r)
                officialsMoved += tm.GetReferee(r).m_nTargetSpeed != 0 ? 1 : 0;
            if (s.placementState == 11 && type < 0) {
                type = CPlacementReposition::GetRPType();
                actor = CPlacementReposition::GetPVPlayer();
                walking = 0;
                for (int side = 0; side < 2; ++side)
                    for (const CPlayer& p : tm.GetTeam(side).m_players)
                        walking += &p != actor && (p.GetCommandId() == PC_EMOTION || p.GetCommandId() == PC_RUN_TO) ? 1 : 0;
                char line[80];
                snprintf(line, sizeof(line), "t=%d scene=%d actor=%s\n", t, type, RestartScenes::Who(tm, actor).c_str());
                out += line;
            }
        }
        if (s.matchState == MS_THROWIN && tm.Roles().taker)
            taker = tm.Roles().taker;
        thrown = thrown || (taker && s.matchState == MS_PLAY);
        if (thrown)
            break;
        tick();
    }
    pairs = " scene=" + std::to_string(type) + " actor=" + RestartScenes::Who(tm, actor) + " walking=" + std::to_string(walking) +
            " officials_moved=" + std::to_string(officialsMoved) + " scene_ticks=" + std::to_string(sceneTicks) +
            " taker=" + RestartScenes::Who(tm, taker);
    return IsThrowInScene(type) && actor && walking >= 20 && officialsMoved == 0 && sceneTicks > 0 &&
           sceneTicks < CPlacementReposition::kSceneFrameCap && thrown;
}

} // namespace

using RestartScenes::Who;

bool StoppageScenes::IsStoppageScene(const std::string& scene) {
    return scene == "freekick" || scene == "corner" || scene == "penalty" || scene == "shootout" || scene == "card" ||
           scene == "halftime" || scene == "substitution" || scene == "walkout" || scene == "cutscene";
}

bool StoppageScenes::NeedsViewer(const std::string& scene) { return scene == "halftime"; }

bool StoppageScenes::StartsInPlay(const std::string& scene) { return scene != "walkout"; }

bool StoppageScenes::Play(const std::string& scene, MatchSim::CRun& run, const std::function<void()>& tick, int limit,
                          std::string& out, std::string& pairs) {
    CTeamManager& tm = *run.AI().GetTeamManager();
    for (int side = 0; side < 2; ++side)
        for (CPlayer& p : tm.GetTeam(side).m_players)
            if (p.GetControl() != CPlayer::kControlOff)
                p.SetControl(CPlayer::kControlCpu);
    if (scene == "walkout")
        return WalkOut(run, tick, std::max(limit, kWalkOutTicks), out, pairs);
    if (scene == "cutscene")
        return CutScene(run, tick, limit, out, pairs);
    CTeam& home = tm.GetTeam(0);
    CTeam& away = tm.GetTeam(1);
    TeamShareStatus& s = tm.Status();
    bool ok = false;
    const CPlayer* lastTaker = nullptr;
    int wall = 0, kicks = 0, walked = 0;
    int zAtStart[2][CTeam::kPlayers] = {};
    int zLast[2][CTeam::kPlayers] = {};
    int subOn = -1, sceneTicks = 0;
    bool built = false, focusedOn = false;
    if (scene == "freekick") {
        tm.SetMatchState(MS_FOULFREEKICK, &home, home.ConvertPos(50000), 8000);
    } else if (scene == "corner") {
        tm.SetMatchState(MS_CORNER, &home, home.ConvertPos(135168), -86016);
    } else if (scene == "penalty") {
        tm.SetMatchState(MS_PENALTY, &home, home.ConvertPos(103936), 0);
    } else if (scene == "shootout") {
        s.period = kShootOutPeriod;
        s.shootoutKicks = 0;
        tm.SetMatchState(MS_PENALTY, &home, -1, -1);
    } else if (scene == "substitution") {
        // Without a database the sides have no squads: each gets eighteen plain members (a keeper
        // first and a second keeper on the bench), members 0-10 on the pitch.
        if (away.GetPlayerCount() <= CTeam::kPlayers)
            for (CTeam* t : {&home, &away}) {
                _PlayerDataBase squad[kSceneSquad] = {};
                for (int m = 0; m < kSceneSquad; ++m) {
                    _PlayerDataBase& r = squad[m];
                    r.playerId = static_cast<uint16_t>(100 * (t->GetTeamIndex() + 1) + m);
                    r.positions = m == 0 || m == CTeam::kPlayers ? kKeeperPosition : kMidfieldPosition;
                    for (uint8_t& a : r.ability)
                        a = kSceneSkill;
                    r.height = 180;
                    r.weight = 75;
                    r.age = 25;
                }
                t->SetSquad(squad, kSceneSquad);
                t->ResetLineUp();
            }
        // The away side's number 7 goes off for its first substitute, stopping a throw-in.
        const int off = away.GetLineUpEntry(7).current, on = away.GetLineUpEntry(CTeam::kPlayers).current;
        away.LineUpEntry(7).wanted = static_cast<uint8_t>(on);
        away.LineUpEntry(CTeam::kPlayers).wanted = static_cast<uint8_t>(off);
        if (run.AI().GetDevice())
            run.AI().GetDevice()->GetNewMatchInfo().substitutions = 3;
        if (away.GetPlayerCount() <= CTeam::kPlayers || !tm.DoSubstitution(false)) {
            pairs = " change=refused";
            return false;
        }
        subOn = on;
        PendingDecision& d = tm.Decision();
        d.state = MS_THROWIN;
        d.team = &home;
        d.a = 20000;
        d.b = 86016;
        tm.SetMatchState(MS_SUBSTITUTION, nullptr, 0, 0);
    } else if (scene == "card") {
        away.m_cardField = 6;
        away.m_cardKind = 0;
        tm.SetMatchState(MS_CARD, &home, home.ConvertPos(40000), 20000);
    } else {
        tm.SetMatchState(MS_PERIODEND, &home, -1, -1);
    }
    int seenState = -1, seenStep = -1, seenKicks = -1;
    int ticks = 0;
    for (; ticks <= limit; ++ticks) {
        if (tm.Roles().taker)
            lastTaker = tm.Roles().taker;
        if (s.matchState != seenState || s.placementState != seenStep) {
            seenState = s.matchState;
            seenStep = s.placementState;
            char line[64];
            snprintf(line, sizeof(line), "t=%d state=%d step=%d\n", ticks, seenState, seenStep);
            out += line;
            if (seenState == MS_FOULFREEKICK && seenStep == 3)
                wall = tm.Roles().wallSize;
            if (seenState == MS_PERIODEND && seenStep == 3)
                for (int side = 0; side < 2; ++side)
                    for (int slot = 0; slot < CTeam::kPlayers; ++slot)
                        zAtStart[side][slot] = tm.GetTeam(side).GetPlayer(slot)->m_vPos.z;
        }
        // Where each player got to during the walk-off (the next period's kick-off places them again).
        if (s.matchState == MS_PERIODEND && s.placementState == 3)
            for (int side = 0; side < 2; ++side)
                for (int slot = 0; slot < CTeam::kPlayers; ++slot)
                    zLast[side][slot] = tm.GetTeam(side).GetPlayer(slot)->m_vPos.z;
        if (scene == "substitution") {
            if (s.matchState == MS_SUBSTITUTION) {
                const CPlayer* in = CPlacementSubstitution::GetIncomingPlayer();
                built = built || (in && in->m_pDataBase == &away.GetSquadRecord(subOn));
                focusedOn = in && CPlacementSubstitution::GetFocusPlayer() == in;
                ++sceneTicks;
            } else {
                ok = built && focusedOn && away.GetLineUpEntry(7).current == subOn && s.matchState == MS_THROWIN;
                break;
            }
        } else if (scene == "shootout") {
            if (s.matchState == MS_PENALTY && s.placementState == 3 && s.shootoutKicks != seenKicks) {
                seenKicks = s.shootoutKicks;
                ++kicks;
                char line[96];
                snprintf(line, sizeof(line), "kick=%d taker=%s score=%d-%d\n", seenKicks,
                         Who(tm, tm.Roles().taker).c_str(), home.m_score, away.m_score);
                out += line;
            }
            if (s.matchState == MS_PERIODEND) {
                ok = home.m_score != away.m_score;
                break;
            }
        } else if (s.matchState == MS_PLAY) {
            for (int side = 0; side < 2; ++side)
                for (int slot = 0; slot < CTeam::kPlayers; ++slot)
                    walked += zLast[side][slot] < zAtStart[side][slot] - kWalked ? 1 : 0;
            ok = scene == "halftime" ? walked > 0 : lastTaker != nullptr;
            break;
        }
        tick();
    }
    pairs = " taker=" + Who(tm, lastTaker);
    if (scene == "freekick")
        pairs += " wall=" + std::to_string(wall);
    if (scene == "shootout")
        pairs += " kicks=" + std::to_string(kicks) + " pk=" + std::to_string(home.m_score) + "-" +
                 std::to_string(away.m_score);
    if (scene == "halftime")
        pairs += " walked=" + std::to_string(walked);
    if (scene == "substitution")
        pairs = std::string(" incoming=") + (built ? "built" : "none") + " last_shot=" + (focusedOn ? "incoming" : "other") +
                " applied=" + (away.GetLineUpEntry(7).current == subOn ? "yes" : "no") +
                " scene_ticks=" + std::to_string(sceneTicks);
    return ok;
}
