// behaviour-trace's free-kick, corner, penalty, shoot-out, card, half-time and substitution scenes: each
// sets its match state and follows the placements until play resumes, or the shoot-out until it has a
// winner.
#include "tools/behaviourtrace/StoppageScenes.h"

#include "tools/behaviourtrace/RestartScenes.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Device.h"
#include "match/Player.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "match/placements/ScenePlacements.h"
#include "match/placements/StoppagePlacements.h"
#include "tools/matchsim/MatchSim.h"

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

} // namespace

using RestartScenes::Who;

bool StoppageScenes::IsStoppageScene(const std::string& scene) {
    return scene == "freekick" || scene == "corner" || scene == "penalty" || scene == "shootout" || scene == "card" ||
           scene == "halftime" || scene == "substitution";
}

bool StoppageScenes::NeedsViewer(const std::string& scene) { return scene == "halftime"; }

bool StoppageScenes::Play(const std::string& scene, MatchSim::CRun& run, const std::function<void()>& tick, int limit,
                          std::string& out, std::string& pairs) {
    CTeamManager& tm = *run.AI().GetTeamManager();
    for (int side = 0; side < 2; ++side)
        for (CPlayer& p : tm.GetTeam(side).m_players)
            if (p.GetControl() != CPlayer::kControlOff)
                p.SetControl(CPlayer::kControlCpu);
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
