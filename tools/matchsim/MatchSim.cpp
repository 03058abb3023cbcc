// The headless match runner's set-up, tick loop and status line.
// Used by matchsim, the match tests and the match benchmarks.
#include "tools/matchsim/MatchSim.h"

#include "tools/matchsim/SimSound.h"

#include "match/Ball.h"
#include "match/Commentary.h"
#include "match/DefencePools.h"
#include "match/GoalRating.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/TeamManager.h"
#include "match/placements/ScenePlacements.h"

#include "core/MemoryStream.h"
#include "core/ResourceManager.h"
#include "engine/math/VectorHelper.h"
#include "engine/model/M3DXAnimation.h"
#include "engine/model/M3DXFile.h"
#include "present/ActionNames.h"
#include "present/AnimationManager.h"
#include "tuning/VarsManager.h"
#include "match/MatchGoals.h"
#include "match/ShotDanger.h"
#include "data/ResultGoals.h"

#include <cstdio>
#include <cstdlib>
#include <unordered_map>

namespace MatchSim {

namespace {

// The length of the first animation set of the clip at path in the pack; -1 when there is none.
int ClipPeriod(const char* path) {
    CMemoryStream stream(path);
    if (stream.GetLength() <= 0)
        return -1;
    // The loader fills an array of sets that this function owns: the period is read first, then
    // each set and the array itself are freed.
    CM3DXAnimationSet** sets = nullptr;
    int n = 0;
    M3DXLoadAnimationSetFromStream(&stream, path, sets, &n);
    const int period = n > 0 && sets[0] ? sets[0]->GetPeriod() : -1;
    for (int k = 0; k < n; ++k)
        delete sets[k];
    delete[] sets;
    return period;
}

// Saves of shots on target per side, counted beside a run's own figures: the keeper's save count rising
// while his side faces such a shot (from the shot until the next kick or the end of play), his save
// count at the last tick, and the ticks of open play in the periods (not the shoot-out). Each run's
// entry is made with it and dropped with it; a tick only finds it.
struct ShotCounts {
    // Indexed by the defending side, the one whose keeper made the save.
    int saves[2] = {};
    bool facingShot[2] = {};
    int keeperSaves[2] = {};
    int playTicks = 0;
};
// The map lives inside the function, so it is built at first use and shared by all runs in the
// process. The key is the run's address, which is why the destructor must drop the entry before
// another run can be made at that address.
std::unordered_map<const CRun*, ShotCounts>& AllShotCounts() {
    static std::unordered_map<const CRun*, ShotCounts> counts;
    return counts;
}
// The subscript creates a zeroed entry when there is none. References into an unordered_map stay
// good while other runs are added, so callers may hold one through a tick.
ShotCounts& ShotCountsOf(const CRun* run) { return AllShotCounts()[run]; }

} // namespace

// The game's own rule from a clip's length to its frames, so that a state lasts as long here as on screen.
void CSimScene::LoadClips(const char* const* names, const int* actions, int count) {
    // names and actions run in parallel: names[i] is the clip of actions[i]. An action that is not
    // known, or whose clip has no usable period, is skipped and keeps the length it already had.
    for (int i = 0; i < count; ++i) {
        const int action = actions[i];
        if (!Known(action))
            continue;
        char path[96];
        snprintf(path, sizeof(path), "act\\%s", names[i]);
        const int period = ClipPeriod(path);
        if (period < 0)
            continue;
        m_period[action] = period;
        m_frames[action] = CAnimationManager::FrameCount(period);
    }
}

void CSimScene::LoadRefereeClips() {
    static_assert(kRefereeActions == kRefereeActNameCount);
    for (int a = 0; a < kRefereeActions; ++a) {
        char path[96];
        snprintf(path, sizeof(path), "referee_act\\%s", szRefereeActName[a]);
        // Cleared before the clip is looked up, so an act without a clip ends up with an empty
        // entry and not with one from an earlier load.
        m_referee[a] = {};
        const int period = ClipPeriod(path);
        if (period < 0)
            continue;
        m_referee[a].period = period;
        m_referee[a].frameCount = CAnimationManager::FrameCount(period);
    }
}

// An action out of range gets the entry of act 0, so the answer is never null.
const AnimationSetInfo* CSimScene::GetRefereeAnimationSetInfo(int action) {
    return &m_referee[action >= 0 && action < kRefereeActions ? action : 0];
}

// Without a resource manager there is nothing to read from and the table stays as constructed; the
// run still gets a table to point to.
static std::unique_ptr<PlayerKeyFrameTable> ReadKeyFrames() {
    auto table = std::make_unique<PlayerKeyFrameTable>();
    if (CResourceManager::GetCurrent())
        LoadKeyFrameInfo(*table);
    return table;
}

// Builds a match ready for its first Tick. The order matters: the services go in before the
// stepwise initialisation, the squads' source and the match info before NewMatch reads the set-up,
// and the changes to players, state and ball after it. m_ai receives a bare pointer to the key
// frame table, so m_keyFrames must be declared ahead of it in the class.
CRun::CRun(const Options& options)
    : m_options(options), m_keyFrames(ReadKeyFrames()), m_core(options.tickMs), m_ai(m_keyFrames.get()) {
    // Seeds the C library's generator, which the whole process shares: a second run made meanwhile
    // reseeds the first one's sequence too.
    srand(options.seed);
    ShotCountsOf(this) = ShotCounts{};
    if (CResourceManager::GetCurrent())
        m_scene.LoadClips(szActName, kActNameAction, kActNameCount);
    if (CResourceManager::GetCurrent())
        m_scene.LoadRefereeClips();
    if (CResourceManager::GetCurrent())
        m_ai.LoadFootPoses();
    // VarsManager is reached through a static pointer; the run makes one of its own just when none
    // is there yet.
    if (!VarsManager::m_pVarMngr)
        m_vars = std::make_unique<VarsManager>();
    MatchServices services;
    services.core = &m_core;
    services.scene = &m_scene;
    if (options.sound || options.soundLog) {
        m_pSound = std::make_unique<CSimSound>(m_ai, options.kind, options.soundLog);
        services.sound = m_pSound.get();
    }
    if (options.viewer)
        services.pads = &m_viewer;
    services.multiplayer = options.multiplayer;
    m_ai.SetServices(services);
    m_ai.SetActors(nullptr);
    m_ai.GameActors().SetTeamAIEnabled(options.teamAI);
    // The initialisation goes one step per call and answers 0 when it has finished.
    while (m_ai.InitializeAIManagerByStep() != 0) {
    }
    m_ai.GetBall()->SetNeighbours(&m_facts, nullptr);
    // Sound alone is enough to load the squads, since NameLines looks up the name clips by the
    // players' surnames. When loading fails the teams keep the source they had.
    if ((options.squads || m_pSound) && CResourceManager::GetCurrent()) {
        m_pSquads = std::make_unique<CPackTeamSource>();
        if (m_pSquads->LoadFromPacks())
            for (int side = 0; side < 2; ++side)
                m_ai.GetTeamManager()->GetTeam(side).SetDataSource(m_pSquads.get());
    }
    m_core.SetGameMatchKind(options.kind);
    // The rating manager is a single instance for the process. The flag records that this run
    // created it, so that the destructor leaves alone one that was there before.
    if (!CGoalRatingManager::GetInstance()) {
        CGoalRatingManager::Create();
        m_bOwnsRating = true;
    }
    NewMatchInfo& info = m_ai.GetDevice()->GetNewMatchInfo();
    info.timeType = options.timeType;
    info.teamId[0] = static_cast<int16_t>(options.home);
    info.teamId[1] = static_cast<int16_t>(options.away);
    info.formation[0] = static_cast<int16_t>(options.formation[0]);
    info.formation[1] = static_cast<int16_t>(options.formation[1]);
    // A negative difficulty leaves the value the match info already holds.
    if (options.difficulty >= 0)
        info.difficulty = options.difficulty;
    info.matchType = options.matchType;
    m_ai.GetTeamManager()->Status().straightToPenalties = options.penalties ? 1 : 0;
    m_ai.GetDevice()->NewMatch(options.kind, options.client);
    ScenePlacements::SetCutScenes(*m_ai.GetTeamManager(), options.cutScenes);
    // The set-up hands the human side's controllers to its players; a headless run has no human.
    for (int side = 0; side < 2; ++side)
        for (CPlayer& p : m_ai.GetTeamManager()->GetTeam(side).m_players)
            if (p.GetInput())
                p.SetInputHandle(nullptr);
    // The controllers themselves are taken off both teams as well, after the players have let go
    // of them.
    for (int i = 0; i < m_ai.GetInputManager()->GetInputCount(); ++i)
        m_ai.GetInputManager()->GetInput(i)->ModifyTeamID(-1);
    if (options.inPlay) {
        // Play starts at once: the walk-out's players come back from the tunnel to their kick-off places.
        m_ai.GetTeamManager()->PlaceStartersForKickOff();
        m_ai.GetTeamManager()->SetMatchState(MS_PLAY, nullptr, CTeamManager::kNoPoint, CTeamManager::kNoPoint);
    }
    // Comes after all the other set-up, so that placing the players and changing the state cannot
    // move the ball away from the asked spot.
    if (options.hasBall)
        m_ai.GetBall()->PutDownFootball(options.ballX, options.ballZ);
}

// Gives case n a seed of its own, whatever the cases before it drew: seed 7 and case 2 make 7003.
// Neighbouring run seeds do not meet while n stays below 1000, as seed 7 ends at 8000 and seed 8
// starts at 8001.
void CRun::SeedCase(int n) const { srand(m_options.seed * 1000u + static_cast<unsigned>(n) + 1u); }

CRun::~CRun() {
    // The sound goes before the match: the match forgets it first.
    MatchServices services = m_ai.Services();
    services.sound = nullptr;
    m_ai.SetServices(services);
    if (m_bOwnsRating)
        CGoalRatingManager::Destory();
    AllShotCounts().erase(this);
}

namespace {
// How long the viewer watches the walk-off before touching the screen.
constexpr int kViewerTouchTicks = 120;
// Limits, in ticks, for a match that no longer gets anywhere: the first for one stay in a state
// other than open play, the second for the whole run. Count applies them.
constexpr int kWatchdogStateTicks = 3000;
constexpr int kWatchdogRunTicks = 200000;
// Taking the ball in front: the behaviour of a cut-out pass.
constexpr int kCutOutBehavior = 206;
} // namespace

// Both parts are needed: the period-over state also comes between periods, when CanEndMatch is
// still false and another period follows. The cast is there because the getter is not const.
bool CRun::Ended() const {
    const CTeamManager* tm = const_cast<CAIManager&>(m_ai).GetTeamManager();
    const int state = tm->GetMatchState();
    return (state == MS_PERIODOVER || state == MS_HIGHLIGHTS) && tm->CanEndMatch();
}

// Does the viewer's part between two periods: swaps the ends, enables the players again and sets
// the kick-off. The period number goes up first because the side that kicks off is chosen by the
// new number: side 1 for period 2, side 0 for period 3, side 1 for period 4.
void CRun::StartNextPeriod() {
    CTeamManager* tm = m_ai.GetTeamManager();
    TeamShareStatus& s = tm->Status();
    ++s.period;
    for (int side = 0; side < 2; ++side) {
        CTeam& team = tm->GetTeam(side);
        team.SetAttackDirection(team.GetAttackDirection() ? 0 : 1);
        team.EnableAllPlayersStatus(1);
    }
    CTeam& kicking = tm->GetTeam(s.period == 3 ? 0 : 1);
    tm->SetMatchState(MS_KICKOFF, &kicking, 0, 0);
}

// A kick of a pass kind counts for the kicker's side; it is received when a team-mate of the kicker
// owns the ball next, before an opponent does or the ball leaves play.
void CRun::CountPasses(const TeamShareStatus& s) {
    ShotCounts& shots = ShotCountsOf(this);
    const CFootBall* ball = m_ai.GetBall();
    CTeamManager* tm = m_ai.GetTeamManager();
    const int bs = ball->GetBallState();
    // The ball's kick counter tells a new kick from a ball still flying, so one kick is counted
    // once however many ticks it travels.
    if (ball->m_iKickCount != m_counts.lastKick) {
        m_counts.lastKick = ball->m_iKickCount;
        const bool passKind = bs == FBS_PASS || bs == FBS_LONGPASS || bs == FBS_THROUGHPASS ||
                              bs == FBS_LONGTHROUGHPASS || bs == FBS_CROSS;
        // For a pass the last passer is asked first and the last loser of the ball is the
        // fallback; for a shot below it is the last loser first and then the last shooter.
        const CPlayer* kicker = s.lastPasser ? s.lastPasser : s.lastBallLoser;
        int team = 0, slot = 0;
        ++m_counts.kicks;
        // Any new kick ends the shot a keeper was facing. Count has already looked for saves in
        // this tick, so a save and the clearance after it may fall together.
        shots.facingShot[0] = shots.facingShot[1] = false;
        // Shoot-out kicks are not shots of the match.
        const bool shot = (bs == FBS_SHOOT || bs == FBS_LOBSHOOT) && s.period != 5;
        const CPlayer* shooter = s.lastBallLoser ? s.lastBallLoser : s.lastShooter;
        if (shot && shooter && tm->FindPlayer(shooter, team, slot)) {
            ++m_counts.shots[team];
            // The area is that of the side shot at, hence 1 - team, and the place is where the
            // shooter stands when the kick is noticed.
            if (tm->GetTeam(1 - team).IsPointInMyFBZ(shooter->m_vPos.x, shooter->m_vPos.z))
                ++m_counts.shotsInArea[team];
            const int danger = ShotDanger::Of(tm->GetTeam(team));
            if (m_pSound && m_options.soundLog) {
                char line[64];
                snprintf(line, sizeof line, "shot t=%d team=%d danger=%d\n", m_tick, team, danger);
                m_pathLines += line;
            }
            if (danger == ShotDanger::kOnTarget) {
                ++m_counts.onTarget[team];
                // The flag goes to the defending side. Count turns it into a save if that side's
                // save total rises before the flag is cleared.
                shots.facingShot[1 - team] = true;
            }
        }
        // With an owner already set the ball did not travel as a pass. A new pass takes the place
        // of one still under way, which then stays in passes but never reaches passesReceived.
        if (passKind && kicker && !s.ballOwner && tm->FindPlayer(kicker, team, slot)) {
            ++m_counts.passes[team];
            // The keeper's throws and short throws (behaviours 169-172).
            if (slot == 0 && kicker->GetBehavior() >= 169 && kicker->GetBehavior() <= 172)
                ++m_counts.keeperThrows[team];
            m_counts.passKicker = kicker;
            m_counts.passTeam = team;
        }
    }
    if (!m_counts.passKicker)
        return;
    // From here on the code runs on each tick while a pass is open, not just on the tick of the
    // kick.
    int team = 0, slot = 0;
    // The kicker getting his own ball back settles nothing and the pass stays open. Another owner
    // closes it: of two passes by side 0, one taken by a team-mate and one by an opponent, the
    // count becomes 1 received of 2.
    if (s.ballOwner && s.ballOwner != m_counts.passKicker && tm->FindPlayer(s.ballOwner, team, slot)) {
        if (team == m_counts.passTeam)
            ++m_counts.passesReceived[team];
        m_counts.passKicker = nullptr;
    } else if (s.matchState != MS_PLAY) {
        m_counts.passKicker = nullptr;
    }
}

// A tackle counts when a footballer enters a tackle state, a cut-out when he starts taking the ball in
// front; the ball is won back when its owner belongs to the other side than the last owner in open
// play (a restart starts afresh).
void CRun::CountDefending(const TeamShareStatus& s) {
    CTeamManager* tm = m_ai.GetTeamManager();
    for (int side = 0; side < 2; ++side)
        for (int n = 0; n < CTeam::kPlayers; ++n) {
            const CPlayer& p = tm->GetTeam(side).m_players[n];
            const int st = p.GetStateId();
            const int before = m_counts.footballerState[side][n];
            // Comparing with the state of the tick before counts the entry and not the stay: a
            // tackle lasting 20 ticks adds one. Going straight from one tackle state to the other
            // adds another.
            if (st != before && (st == PS_TACKLE || st == PS_SLIDE_TACKLE))
                ++m_counts.tackles[side];
            if (st != before && st == PS_TRAP && p.GetBehavior() == kCutOutBehavior)
                ++m_counts.cutOuts[side];
            // Stored on each tick, also outside open play, so that a state begun during a restart
            // is not taken for a new one later.
            m_counts.footballerState[side][n] = st;
        }
    // Forgetting the owner here means that the first side to have the ball after a restart has not
    // won it from anybody. The shoot-out is left out in the same way.
    if (s.matchState != MS_PLAY || s.period == 5) {
        m_counts.lastOwnerTeam = -1;
        return;
    }
    int team = 0, slot = 0;
    // A loose ball keeps the last owner's side, so an interception counts: side 0 owns, nobody
    // owns for 15 ticks, side 1 owns, and wonBack[1] goes up by one.
    if (!s.ballOwner || !tm->FindPlayer(s.ballOwner, team, slot))
        return;
    if (m_counts.lastOwnerTeam >= 0 && team != m_counts.lastOwnerTeam)
        ++m_counts.wonBack[team];
    m_counts.lastOwnerTeam = team;
}

// Reads the match once per tick, after the match has moved, and brings the run's own figures up to
// date. Each figure comes from comparing the present value with the one stored at the last call,
// so a skipped call could lose a short state or merge two changes into one.
void CRun::Count() {
    ShotCounts& shots = ShotCountsOf(this);
    CTeamManager* tm = m_ai.GetTeamManager();
    const TeamShareStatus& s = tm->Status();
    // A restart is counted on entering its state, for the side the state belongs to. stateSince is
    // the start of the stay that the watchdog measures below.
    if (s.matchState != m_counts.lastState) {
        const int team = tm->TeamIndex(s.stateTeam);
        if (team >= 0 && s.matchState == MS_THROWIN)
            ++m_counts.throwIns[team];
        if (team >= 0 && s.matchState == MS_GOALKICK)
            ++m_counts.goalKicks[team];
        m_counts.lastState = s.matchState;
        m_counts.stateSince = m_tick;
    }
    if (s.matchState == MS_PLAY && s.period >= 1 && s.period <= 4)
        ++shots.playTicks;
    // A save counts when it meets a shot on target, before this tick's kicks end the shot.
    for (int side = 0; side < 2; ++side) {
        // The saves are added up over the whole squad, so a change of keeper does not make the
        // total fall.
        int n = 0;
        for (int m = 0; m < CTeam::kSquad; ++m)
            n += tm->GetTeam(side).GetMatchScoreItem(m, CTeam::kItemSaves);
        if (n > shots.keeperSaves[side] && shots.facingShot[side]) {
            ++shots.saves[side];
            shots.facingShot[side] = false;
        }
        // Taken over even when no shot was faced, so that a save of another ball is not credited
        // to a later shot.
        shots.keeperSaves[side] = n;
        if (s.matchState != MS_PLAY)
            shots.facingShot[side] = false;
    }
    // CountPasses must come after the save check, because it clears facingShot at a new kick and
    // sets it for a new shot.
    CountPasses(s);
    CountDefending(s);
    const CFootBall* ball = m_ai.GetBall();
    for (int side = 0; side < 2; ++side) {
        const int n = ball->GetGoalCount(side);
        // Logged on the tick the goal count rises. The rating is printed for side 0 when it is
        // above zero, otherwise a '-' stands in its place.
        if (n > m_counts.goals[side] && m_pSound && m_options.soundLog) {
            const float rating = ball->GetLastGoalRating();
            char line[128];
            char total[16] = "-";
            if (side == 0 && rating > 0)
                snprintf(total, sizeof total, "%.2f", rating);
            snprintf(line, sizeof line, "goal t=%d team=%d score=%d-%d rating=%s\n", m_tick, side,
                     ball->GetGoalCount(0), ball->GetGoalCount(1), total);
            m_pathLines += line;
        }
        m_counts.goals[side] = n;
    }
    // The scores at the first tick counted in the shoot-out serve as its base, and a negative base
    // means not taken yet. Line subtracts them: from a base of 2, a score of 5 prints as 3
    // shoot-out goals.
    if (s.period == 5 && m_counts.shootOutBase[0] < 0)
        for (int side = 0; side < 2; ++side)
            m_counts.shootOutBase[side] = tm->GetTeam(side).m_score;
    // Open play has no limit of its own, just the one for the run. Once set, the flag stays set,
    // and Play ends a full match on it.
    if ((s.matchState != MS_PLAY && m_tick - m_counts.stateSince > kWatchdogStateTicks) || m_tick > kWatchdogRunTicks)
        m_counts.watchdog = true;
}

// What the training screen does when the user taps after a finished drill: the next drill of the
// series (a series' last drill, 10 or 18, ends it).
void CRun::NextDrill() {
    // Works on the drill that has finished: 9 moves on to 10, while 10 stays, as it closes its
    // series. Numbers outside 3 to 9 and 11 to 17 are left alone too.
    CTrainingDrill& drill = m_ai.GetDevice()->Training();
    const int s = drill.Current();
    if (m_ai.GetDevice()->GetAIType() == AI_TRAINING && drill.IsDone() && drill.Next() != 0 &&
        ((s >= 3 && s <= 9) || (s >= 11 && s <= 17)))
        drill.SetTrainingState(s + 1);
}

// One step of the match: the scripted ball and kicks are applied first, then the match moves, then
// a viewer's run may start its next period, and the counting comes last so that it sees the result
// of all of it.
void CRun::Tick() {
    ++m_tick;
    NextDrill();
    // The sound learns the tick number before anything in this tick can ask for a clip.
    if (m_pSound)
        m_pSound->BeginTick(m_tick);
    CFootBall* ball = m_ai.GetBall();
    CTeamManager* tm = m_ai.GetTeamManager();
    // The ball is put back on each tick, before the kicks, so a kick in the same tick starts from
    // the held place. Clearing the owner keeps the footballer who reached it from carrying it off.
    if (m_options.holdBall) {
        ball->PutDownFootball(m_options.holdX, m_options.holdZ);
        tm->Status().ballOwner = nullptr;
    }
    for (const Kick& k : m_options.kicks) {
        if (k.tick != m_tick)
            continue;
        // A negative kickerTeam means the ball is kicked with nobody behind it, and the parts
        // about the kicker are skipped.
        CPlayer* kicker =
            m_options.kickerTeam >= 0 ? tm->PlayerAt(m_options.kickerTeam, m_options.kickerSlot) : nullptr;
        if (kicker) {
            // The place is copied before the kick moves the ball. The kicker is put there facing
            // the kick's first two numbers, taken as x and z: with the ball at 100,200 and a kick
            // to 400,200 the offset is 300,0.
            const M3DXVector3 at = ball->GetPosition();
            ball->m_iKickerFacing = CVectorHelper::DegreeFromCoordinate(k.p[0] - at.x, k.p[1] - at.z);
            m_facts.Place(kicker, at, ball->m_iKickerFacing);
            // He owns the ball just while it is being sent off; the owner is cleared again after
            // the kick.
            tm->Status().ballOwner = kicker;
        }
        ball->SetBallOutTo(k.state, k.p[0], k.p[1], k.p[2], k.p[3], k.p[4], k.p[5], -1, -1);
        // The kicker lets the ball go: he becomes the last player to touch and to lose it.
        if (kicker) {
            tm->Status().ballOwner = nullptr;
            tm->Status().lastToucher = kicker;
            tm->Status().lastBallLoser = kicker;
        }
        // Writes the flight worked out for this kick as one line: a head with its figures, then a
        // sample x,y,z for each frame, parted by semicolons.
        if (m_options.path) {
            M3DXVector3 dest{0, 0, 0};
            int destFrame = 0;
            ball->GetBallCurrentDest(&dest, &destFrame);
            char head[160];
            snprintf(head, sizeof(head), "path t=%d n=%d target=%d dest=%d,%d reach=%d s=", m_tick,
                     ball->GetFrameCount(), ball->GetTargetPointFrame(), dest.x, dest.z, ball->m_iReachParamFrame);
            m_pathLines += head;
            for (int i = 0; i < ball->GetFrameCount(); ++i) {
                const M3DXVector3& f = ball->m_vFrames[i];
                char sample[48];
                snprintf(sample, sizeof(sample), "%s%d,%d,%d", i ? ";" : "", f.x, f.y, f.z);
                m_pathLines += sample;
            }
            m_pathLines += "\n";
        }
    }
    // A reference, so it shows the state as it is now. The touch is decided before Update, which
    // reads the pad, and the exact comparison with the timer makes it last a single tick per
    // walk-off.
    const TeamShareStatus& now = tm->Status();
    m_viewer.m_touch = m_options.viewer && now.matchState == MS_PERIODEND && now.placementState == 3 &&
                       now.stepTimer == kViewerTouchTicks;
    m_ai.Update();
    // In a single player's match with a viewer, the next period is started from here once the
    // present one is over and the match cannot end yet.
    if (m_options.viewer && !m_options.multiplayer && tm->GetMatchState() == MS_PERIODOVER && !tm->CanEndMatch() &&
        tm->GetPeriod() < 5)
        StartNextPeriod();
    Count();
}

std::string CRun::TakeSoundLines() {
    if (!m_pSound)
        return std::string();
    // The flag is set at the first call, so the names come out once, ahead of the first sounds.
    if (m_bNamesGiven)
        return m_pSound->TakeLines();
    // The first lines of a run open with each side's name clips.
    m_bNamesGiven = true;
    return NameLines() + m_pSound->TakeLines();
}

// Swapping with an empty string hands over the lines and empties the store, so no line is given
// twice.
std::string CRun::TakePathLines() {
    std::string out;
    out.swap(m_pathLines);
    return out;
}

namespace {
// The members of a side's support pool.
int SupportCount(const CTeam& team) {
    const CAIPool* pool = team.GetPool(POOL_SUPPORT);
    return pool ? pool->GetCount() : 0;
}
} // namespace

// The owner prints as '-' while nobody has the ball. The restart is the state's team and arguments, or
// in the decision state the pending decision. The shoot-out prints as kicks:goals-goals, '-' before.
std::string CRun::Line(int t) const {
    const CTeamManager* tm = const_cast<CAIManager&>(m_ai).GetTeamManager();
    const CFootBall* ball = const_cast<CAIManager&>(m_ai).GetBall();
    const TeamShareStatus& s = tm->Status();
    char owner[16] = "-";
    int team = 0, slot = 0;
    // FindPlayer fills in team and slot, which the later look-ups use again; each result must be
    // printed before the next call.
    if (s.ballOwner && tm->FindPlayer(s.ballOwner, team, slot))
        snprintf(owner, sizeof(owner), "%d:%d", team, slot);
    int rs = s.matchState, rt = tm->TeamIndex(s.stateTeam), ra = s.argA, rb = s.argB;
    // A decision has been made but not carried out: the restart fields then show the state, side
    // and arguments that are to come.
    if (s.matchState == MS_DECISION) {
        const PendingDecision& d = const_cast<CTeamManager*>(tm)->Decision();
        rs = d.state;
        rt = tm->TeamIndex(d.team);
        ra = d.a;
        rb = d.b;
    }
    char recv[16] = "-,-";
    {
        // One place per side, '-' when that side expects no receiver, so that 7,- means slot 7 of
        // side 0 and nobody of side 1.
        char slots[2][8] = {"-", "-"};
        for (int side = 0; side < 2; ++side)
            if (s.expectedReceiver[side] && tm->FindPlayer(s.expectedReceiver[side], team, slot))
                snprintf(slots[side], sizeof(slots[side]), "%d", slot);
        snprintf(recv, sizeof(recv), "%s,%s", slots[0], slots[1]);
    }
    const M3DXVector3& p = ball->GetPosition();
    char pk[48] = "-";
    // Needs the base taken by Count, so a line asked for before that still shows '-'.
    if (s.period == 5 && m_counts.shootOutBase[0] >= 0)
        snprintf(pk, sizeof(pk), "%d:%d-%d", s.shootoutKicks, tm->GetTeam(0).m_score - m_counts.shootOutBase[0],
                 tm->GetTeam(1).m_score - m_counts.shootOutBase[1]);
    char refpool[16] = "-";
    if (tm->GetRefereePoolType() >= 0)
        snprintf(refpool, sizeof(refpool), "%d", tm->GetRefereePoolType());
    char presser[2][12] = {"-", "-"};
    for (int side = 0; side < 2; ++side) {
        const CPressPool* press = tm->GetTeam(side).GetPressPool();
        // No press pool and a pool without a presser both end up as '-'.
        if (const int id = press ? press->GetPressPlayerID() : -1; id >= 0)
            snprintf(presser[side], sizeof(presser[side]), "%d", id);
    }
    char offside[16] = "-";
    if (s.offsidePlayer && tm->FindPlayer(s.offsidePlayer, team, slot))
        snprintf(offside, sizeof(offside), "%d:%d", team, slot);
    const CTeam& h = tm->GetTeam(0);
    const CTeam& a = tm->GetTeam(1);
    char line[512];
    snprintf(line, sizeof(line),
             "t=%d clock=%u period=%d state=%d placement=%d ball=%d owner=%s recv=%s pos=%d,%d,%d score=%d-%d "
             "restart=%d:%d:%d,%d stop=%d pk=%s refpool=%s support0=%d support1=%d presser0=%s presser1=%s cards=%d/%d-%d/%d offside=%s "
             "subs=%d-%d att=%d,%d\n",
             t, s.clock, s.period, s.matchState, s.placementState, ball->GetBallState(), owner, recv, p.x, p.y, p.z,
             h.m_score, a.m_score, rs, rt, ra, rb, s.stoppageBase, pk, refpool, SupportCount(h), SupportCount(a), presser[0], presser[1],
             h.GetTeamYellowCount(), h.GetTeamRedCount(), a.GetTeamYellowCount(), a.GetTeamRedCount(), offside,
             tm->GetSubstitutionCount(0), tm->GetSubstitutionCount(1), h.m_attackDirection != 0 ? 1 : 0,
             a.m_attackDirection != 0 ? 1 : 0);
    std::string out = line;
    const CDevice* device = const_cast<CAIManager&>(m_ai).GetDevice();
    if (device && device->GetAIType() == AI_TRAINING) {
        char drill[24];
        device->Training().Describe(drill, sizeof drill);
        // The line break is taken off to add a field to the same line, and put back afterwards;
        // the player fields below do likewise.
        out.pop_back();
        out += " drill=";
        out += drill;
        out += "\n";
    }
    if (m_options.players) {
        out.pop_back();
        for (int side = 0; side < 2; ++side)
            for (int n = 0; n < CTeam::kPlayers; ++n) {
                const CPlayer& q = tm->GetTeam(side).m_players[n];
                // Each footballer reads x,z:command:state:behaviour:fatigue. line is reused as a
                // buffer here, which is fine because its text was copied to out before.
                snprintf(line, sizeof(line), " p%d.%d=%d,%d:%d:%d:%d:%d", side, n, q.m_vPos.x, q.m_vPos.z,
                         q.GetCommandId(), q.GetStateId(), q.GetBehavior(), q.GetCurrentFatigue());
                out += line;
            }
        for (int side = 0; side < 2; ++side) {
            const CTeam& team = tm->GetTeam(side);
            for (int n = 0; n < CTeam::kPlayers; ++n) {
                const CPlayer& q = team.m_players[n];
                // A second set of fields per footballer: the type of his pool ('-' for none), then
                // his present cell and his target cell, each as x,z. The side's offside line
                // follows its eleven.
                const STeamSlotCell& c = team.SlotCell(n);
                char pool[8] = "-";
                if (q.m_pAIPool)
                    snprintf(pool, sizeof(pool), "%d", q.m_pAIPool->GetType());
                snprintf(line, sizeof(line), " a%d.%d=%s:%d,%d:%d,%d", side, n, pool, c.gx, c.gz, c.targetGx,
                         c.targetGz);
                out += line;
            }
            snprintf(line, sizeof(line), " off%d=%d", side, team.m_offsideLine);
            out += line;
        }
        out += '\n';
    }
    return out;
}

// One line per side, with a number for each of the eleven in slot order. A player whose surname
// has no clip gets '-', which keeps the later slots in their places.
std::string CRun::NameLines() const {
    std::string out;
    if (!m_pSound || !m_options.soundLog)
        return out;
    CTeamManager* tm = const_cast<CAIManager&>(m_ai).GetTeamManager();
    for (int side = 0; side < 2; ++side) {
        char item[32];
        std::snprintf(item, sizeof item, "names team=%d", side);
        out += item;
        const CTeam& team = tm->GetTeam(side);
        for (int slot = 0; slot < CTeam::kPlayers; ++slot) {
            const int clip = m_pSound->FindNameClip(team.GetPlayer(slot)->GetSurname());
            if (clip < 0) {
                out += " -";
                continue;
            }
            std::snprintf(item, sizeof item, " %d", Commentary::kNameClipBase + clip);
            out += item;
        }
        out += '\n';
    }
    return out;
}

// A full match ignores ticks and goes on until it has ended or the watchdog fires; otherwise
// exactly that many ticks are played. The sound and path lines of a tick go out before its status
// line.
void CRun::Play(std::string& out) {
    for (int t = 1; m_options.full || t <= m_options.ticks; ++t) {
        Tick();
        out += TakeSoundLines();
        out += TakePathLines();
        // The closing tick of a full match gets its status line even off the beat. A run of fixed
        // length does not: 10 ticks with every at 4 print lines at 4 and 8.
        const bool last = m_options.full && (Ended() || WatchdogFired());
        if (t % m_options.every == 0 || last)
            out += Line(t);
        if (last)
            break;
    }
}

// The match records as the competition receives them: the result, each side's goal list (scorer and
// assistant ids, 65535 none) and the rating of every member who took part (id:rating).
std::string CRun::RecordLines(const CTeamManager& tm) {
    // Takes the match manager and no run, so it draws on nothing that Count has gathered. Three
    // lines come out, for result, goals and ratings, the shoot-out figure being added when there
    // was one.
    MatchResult r;
    tm.GetMatchResult(r);
    MatchStatisticsInfo goals;
    tm.GetMatchStatisticsInfo(goals);
    std::vector<unsigned short> ratings;
    tm.GetPlayerScore(ratings);
    char item[96];
    snprintf(item, sizeof(item), "result home=%u away=%u goals=%d-%d", r.home, r.away, ResultGoals::Goals(r, 0), ResultGoals::Goals(r, 1));
    std::string out = item;
    if (ResultGoals::HadShootOut(r)) {
        snprintf(item, sizeof(item), " shootout=%d-%d", ResultGoals::ShootOutGoals(r, 0), ResultGoals::ShootOutGoals(r, 1));
        out += item;
    }
    out += "\ngoals";
    for (int side = 0; side < 2; ++side) {
        out += side ? " 1=" : " 0=";
        // A side without goals prints '-', so the field is never blank. Otherwise the goals read
        // scorer/assistant, parted by commas.
        if (goals.goals[side].empty())
            out += '-';
        for (size_t i = 0; i < goals.goals[side].size(); ++i) {
            snprintf(item, sizeof(item), "%s%u/%u", i ? "," : "", goals.goals[side][i].scorer, goals.goals[side][i].assist);
            out += item;
        }
    }
    out += "\nratings";
    for (int side = 0; side < 2; ++side) {
        const CTeam& t = tm.GetTeam(side);
        out += side ? " 1=" : " 0=";
        bool first = true;
        // The eleven on the pitch (a run's squads may be blank records) and every bench entry that
        // holds a member who came on or went off took part.
        const int count = t.GetPlayerCount() > CTeam::kPlayers ? t.GetPlayerCount() : CTeam::kPlayers;
        for (int k = 0; k < count && k < CTeam::kSquad; ++k) {
            // Past the eleven, an entry needs its mark to be listed; an unused substitute is
            // passed over.
            if (k >= CTeam::kPlayers && !t.GetLineUpEntry(k).mark)
                continue;
            // k is a place in the line-up, current the squad member who holds it now. Record and
            // rating are both looked up by the member.
            const int m = t.GetLineUpEntry(k).current;
            // The ratings form one flat list, side 0's squad and then side 1's: member 3 of side 1
            // is at kSquad + 3.
            snprintf(item, sizeof(item), "%s%u:%u", first ? "" : ",", t.GetSquadRecord(m).playerId,
                     ratings[static_cast<size_t>(side * CTeam::kSquad + m)]);
            out += item;
            first = false;
        }
    }
    return out + '\n';
}

// What the game records is read from the teams; the runner adds the restarts it counts itself.
std::string CRun::FinalLines() const {
    const CTeamManager* tm = const_cast<CAIManager&>(m_ai).GetTeamManager();
    const CTeam& h = tm->GetTeam(0);
    const CTeam& a = tm->GetTeam(1);
    // Added in 64 bits, as is the product with 100 below, so that long possession times cannot
    // overflow an int.
    const int64_t possession = static_cast<int64_t>(h.m_possessionTime) + a.m_possessionTime;
    // The share is rounded down and the other side gets the rest, so the two make 100: times of 2
    // and 1 give 66 and 34. When nobody has had the ball it is 50 each.
    const int home = possession > 0 ? static_cast<int>((100 * static_cast<int64_t>(h.m_possessionTime)) / possession) : 50;
    // The keepers' saves of shots on target (a save of any other ball is not counted).
    const ShotCounts& shots = ShotCountsOf(this);
    const int hs = shots.saves[0], as = shots.saves[1];
    // Ticks to whole seconds: 1500 ticks of 50 ms give 75. The shoot-out is not in it.
    const int openPlaySeconds = static_cast<int>(static_cast<int64_t>(shots.playTicks) * m_options.tickMs / 1000);
    // 30 kicks in 6000 ticks give 5; before the first tick the answer is 0, which avoids dividing
    // by zero.
    const int kicksPer1000 = m_tick > 0 ? static_cast<int>(static_cast<int64_t>(m_counts.kicks) * 1000 / m_tick) : 0;
    char line[768];
    // The arguments follow the format's order, side 0 before side 1. Passes read received/made, so
    // 40/52-31/45 says that 40 of side 0's 52 passes arrived.
    snprintf(line, sizeof(line),
             "stats ticks=%d clock=%u goals=%d-%d shots=%d-%d on_target=%d-%d passes=%d/%d-%d/%d fouls=%d-%d "
             "yellow=%d-%d red=%d-%d corners=%d-%d throw_ins=%d-%d goal_kicks=%d-%d free_kicks=%d-%d penalties=%d-%d "
             "offsides=%d-%d possession=%d%%-%d%% saves=%d-%d tackles=%d-%d won_back=%d-%d cut_outs=%d-%d "
             "shots_in_area=%d-%d keeper_throws=%d-%d "
             "kicks_per_1000=%d "
             "open_play_s=%d watchdog=%d\n",
             m_tick, tm->Status().clock, MatchGoals::OfMatch(*tm, 0), MatchGoals::OfMatch(*tm, 1), m_counts.shots[0],
             m_counts.shots[1], m_counts.onTarget[0], m_counts.onTarget[1], m_counts.passesReceived[0],
             m_counts.passes[0], m_counts.passesReceived[1], m_counts.passes[1], h.m_foulCount, a.m_foulCount,
             h.GetTeamYellowCount(), a.GetTeamYellowCount(), h.GetTeamRedCount(), a.GetTeamRedCount(),
             h.m_stats[CTeam::kStatCorners], a.m_stats[CTeam::kStatCorners], m_counts.throwIns[0], m_counts.throwIns[1],
             m_counts.goalKicks[0], m_counts.goalKicks[1], h.m_stats[CTeam::kStatFreeKicks],
             a.m_stats[CTeam::kStatFreeKicks], h.m_stats[CTeam::kStatPenalties], a.m_stats[CTeam::kStatPenalties],
             h.m_stats[CTeam::kStatOffsides], a.m_stats[CTeam::kStatOffsides], home, 100 - home, hs, as,
             m_counts.tackles[0], m_counts.tackles[1], m_counts.wonBack[0], m_counts.wonBack[1], m_counts.cutOuts[0],
             m_counts.cutOuts[1], m_counts.shotsInArea[0], m_counts.shotsInArea[1], m_counts.keeperThrows[0],
             m_counts.keeperThrows[1], kicksPer1000, openPlaySeconds, m_counts.watchdog ? 1 : 0);
    return line + RecordLines(*tm);
}

} // namespace MatchSim
