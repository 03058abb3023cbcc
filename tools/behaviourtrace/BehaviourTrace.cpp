// The behaviour-trace command: a headless match scene with the footballers' commands, states and
// behaviours and the ball's state and holder printed at every change. A development tool.
#include "tools/behaviourtrace/HumanScene.h"
#include "tools/behaviourtrace/InteractionScene.h"
#include "tools/behaviourtrace/KickScenes.h"
#include "tools/behaviourtrace/OfficialScenes.h"
#include "tools/behaviourtrace/RestartScenes.h"
#include "tools/behaviourtrace/StoppageScenes.h"
#include "tools/behaviourtrace/ReceiveScenes.h"
#include "tools/behaviourtrace/KeeperScenes.h"
#include "tools/behaviourtrace/TackleScenes.h"
#include "tools/matchsim/MatchSim.h"

#include "match/Ball.h"
#include "match/Player.h"
#include "match/TeamManager.h"
#include "match/officials/RefereePool.h"
#include "match/behaviour/PlayerParams.h"

#include "engine/math/VectorHelper.h"

#include "core/QuotedName.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "tools/cli/ToolCli.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

// Help text handed to ToolCli::Start, and the fullest account of each scene's verdict and end-line
// pairs. Its numbers are typed by hand, not taken from the code: the 5 touches in 300 ticks, the
// 90 ticks of the short pass, the 20000 distance, the defaults and the option ranges. A change to
// kDribbleTouches, kPassReceivedTicks, kMinAway, DefaultTicks or the limits in Parse has to be
// repeated here.
static const char kUsage[] =
    "usage: behaviour-trace SCENE [--seed N] [--ticks N] [--tick-ms MS] [--assets DIR] [--keys FILE]\n"
    "       behaviour-trace --help | --version\n"
    "  runs a headless match (22 players, kind 0, no controller) set up for SCENE and prints, at tick 0 for\n"
    "  every player and then whenever a player's command, state or behaviour changes,\n"
    "    t=TICK p=TEAM:SLOT cmd=ID state=ID beh=BEHAVIOUR x=X z=Z dir=DIR16\n"
    "  and whenever the ball's state or holder changes\n"
    "    t=TICK ball=FOOTBALLSTATE holder=TEAM:SLOT|- x=X y=Y z=Z\n"
    "  and last 'end t=TICK result=ok|fail|smoke' with the scene's own key=value pairs; smoke: a human or\n"
    "  skill run without a key to play, which checks nothing (exit status 0). Scenes:\n"
    "    idle    team AI off, ball at rest on the centre spot, every player 20000 or more away; ok when\n"
    "            every outfielder ends in command 1, state 1, behaviour 0 where he started\n"
    "    warmup  both sides' slots 9 and 10 warm up; ok when each pair changes clip and the partners never\n"
    "            share one\n"
    "    dribble home slot 9 holds the ball and dribbles toward a point 40 m ahead; ok when he touches it\n"
    "            on at least 5 times in the first 300 ticks (touches= counts his dribble touches)\n"
    "    shortpass home slot 6 holds the ball and passes to home slot 8, 20 m away; ok when slot 8 holds\n"
    "            it within 90 ticks (ticks= the tick slot 8 holds the ball, -1 never)\n"
    "    receive-ground, receive-lofted  in play, team AI off: home slot 4 owns the ball on a fixed spot and\n"
    "            passes it (ball state 4) or lofts it (5) to home slot 8, who runs GetBall; ok when he holds\n"
    "            the ball within 150 ticks; the end line adds dest=X,Z arrive=TICK ball=TICK held=TICK\n"
    "            holder=TEAM:SLOT|- (his command's point, his arrival and the ball's there, the tick he first\n"
    "            holds it, -1 none; who holds it at the end)\n"
    "    receive-random  in play, team AI off: 100 passes from random angles and distances of 10-30 m (the\n"
    "            seed picks them) to home slot 8 standing on the centre spot, everybody else out of the way;\n"
    "            prints 'case=N angle=A dist=D held=TICKS holder=TEAM:SLOT|-' for each (held -1: not within the\n"
    "            case's ticks); ok when he holds at least 95 (cases=100 captured=C)\n"
    "    human   in play, team AI off: controller 0 steers home slot 9, who holds the ball on the centre spot,\n"
    "            from the key script of --keys; ok when the script has been played to its end\n"
    "            (lines=PLAYED/ALL away=TICKS gap=STEPS carried=UNITS: the ticks his body turned further\n"
    "            from a pad held the same way while he had the ball, to two steps or more; the steps\n"
    "            between the pad and his body when it was let go, -1 never; how far the ball then went on\n"
    "            the pad's last way); without a script, or with one that holds no key, a smoke run\n"
    "    skill   the human scene, tallying the skill moves the script asks for: prints 'move=BEHAVIOUR\n"
    "            touches=N' as each ends (touches: the ball's kicks while he plays it); ok when the script\n"
    "            has been played to its end, he played at least one move and every move touched the ball\n"
    "            (lines=PLAYED/ALL moves=N kinds=DIFFERENT_MOVES untouched=N)\n"
    "  --keys FILE: lines 'TICK KEYBITS [ANGLE]' (decimal tick, hexadecimal key bits, optional 16-bit pad\n"
    "  angle, negative for none; # comments), each held from its tick until the next line; every line\n"
    "  taken is printed as 't=TICK keys=HEX'. A script is text of at most 8 MiB, 100000 lines and 256\n"
    "  characters a line; one that cannot be read or is not such text ends the run with one line and status 1.\n"
    "    runto   home slot 5 runs a fixed table of run kinds and points, one RunTo order after the other;\n"
    "            prints 'case=N ticks=T x=X z=Z' where each run ends; ok when every run ends on its point\n"
    "    turn    home slot 5 turns through a fixed table of quick and animated turns (TurnOn orders);\n"
    "            prints 'case=N beh=TURN_BEHAVIOUR ticks=T' for each; ok when each ends facing its target\n"
    "    shoot   in play, team AI off: home slot 9 shoots from a fixed table of 8 points, behaviours and\n"
    "            powers at full shot accuracy, the ball without its own accuracy spread; prints 'case=N\n"
    "            beh=B power=P aim=X,Z ball=FOOTBALLSTATE' for each;\n"
    "            ok when every case kicks the ball as a shot or lob (2 or 3) toward its aim, within 10240 on\n"
    "            the aim's goal line (shots=ALL kicked=GOOD)\n"
    "    cross   in play, team AI off: home slot 7 crosses from both wings to home slot 9; prints\n"
    "            'kind=K receiver=TEAM:SLOT land=X,Z' for each; ok when each ball comes down within 8000 of\n"
    "            its target (crosses=ALL landed=GOOD)\n"
    "  In the shoot and cross scenes the kicker meets the ball through his own ball-contact analysis, at\n"
    "  his clip's key frame.\n"
    "    tackle  in play, team AI off: home slot 5 makes a fixed table of standing and slide tackles on away\n"
    "            slot 7, who runs across with the ball; prints 'case=N beh=B won=0|1 body=0|1 foul=FOUL_TYPE'\n"
    "            for each; ok when every tackle ends and its won, body and foul columns are the table's\n"
    "            (seed 1); the tackler meets the ball through his own contact analysis\n"
    "    emotion home slot 5 plays every emotion 0-106 in place in turn; prints 'emotion=E beh=B ticks=T'\n"
    "            or 'emotion=E beh=B endless'; ok when each ends or is one of the emotions without an end\n"
    "    keeper  in play, team AI off: shots from a fixed table of 10 points at the away keeper; prints\n"
    "            'case=N save=BEHAVIOUR catch=CATCH_TYPE result=held|parried|fumbled|goal' for each (save -1:\n"
    "            none made; also wide or stopped for a shot that misses or dies); ok when every case ends\n"
    "            and its result is the table's (seed 1)\n"
    "    distribute  the home keeper holds the ball in his band and plays it on: a throw, a short throw, a\n"
    "            kick, and a kick after a human keeper's wait; prints 'kind=K receiver=TEAM:SLOT dist=D\n"
    "            ticks=T' for each; ok when each releases the ball within 200 ticks\n"
    "    kickoff, goalkick, throwin  in play, team AI on, both sides computer-controlled: the match is set\n"
    "            to that restart by the home side and played by the game's placements and takers; ok when\n"
    "            the taker plays the ball and play (state 1) resumes within --ticks (taker=TEAM:SLOT\n"
    "            receiver=TEAM:SLOT)\n"
    "    celebration  the home side scores: prints 'step=GOAL_CELEBRATION_STEP' at every change of its\n"
    "            celebration; ok when the away side's kick-off is staged within --ticks\n"
    "    freekick, corner, penalty, card  in play, team AI on, both sides computer-controlled: a foul free\n"
    "            kick 35 m out (with its wall), a corner, a penalty, or a card and the free kick after it, for\n"
    "            the home side; prints 't= state= step=' at every change; ok when play (state 1) resumes\n"
    "            within --ticks after the taker's kick (taker=TEAM:SLOT, wall=N for the free kick)\n"
    "    shootout  a shoot-out from its first kick: prints 'kick=K taker=TEAM:SLOT score=H-A' for each kick;\n"
    "            ok when it ends with a winner within --ticks (kicks=N pk=H-A)\n"
    "    halftime  the first period ends: the players walk off, the viewer touches the screen and the next\n"
    "            period kicks off; ok when play resumes and players walked toward the tunnel (walked=N)\n"
    "    walkout  the match from its start, nobody touching: prints 't= entrance=STEP' at each walk-out step\n"
    "            and 't= state= step=' at every change; ok when the steps reach the warm-up (36-40) and the last\n"
    "            (41, which ends the walk-out at once) within nine, the kick-off finds all 22 on the pitch in\n"
    "            their own halves and its taker plays the ball (steps= last=STEP_BEFORE_THE_KICK-OFF\n"
    "            kickoff_on_pitch= taker=; at least 3000 ticks)\n"
    "    cutscene  a throw-in decision for the home side with the cut-scene setting on: prints 't= state=\n"
    "            step=' at every change and 't= scene=TYPE actor=TEAM:SLOT' when the scene is drawn; ok when\n"
    "            the scene is one of the throw-in's, the others walk (20 or more), the officials stand through\n"
    "            it, it ends by itself within its cap and the throw-in is taken (scene= actor= walking=\n"
    "            officials_moved= scene_ticks= taker=)\n"
    "    substitution  the away side's number 7 goes off for its first substitute, stopping a home\n"
    "            throw-in; prints 't= state= step=' at every change; ok when the footballer coming on was\n"
    "            built, the scene ended on him by itself, the change was applied and the throw-in follows\n"
    "            (incoming=built|none last_shot=incoming|other applied=yes|no scene_ticks=N)\n"
    "    officials  in play, team AI on: the officials start at their kick-off places and the ball travels\n"
    "            a fixed round of the pitch; prints 't=T ref=OFFICIAL x=X z=Z beh=BEHAVIOUR' at each change\n"
    "            of an official's behaviour; ok when the referee never enters a penalty area and each\n"
    "            assistant stays on his touch line and, farther than 4800 from his offside line's x, runs\n"
    "            toward it (area_entries= off_line= off_touchline=)\n"
    "    coach  in play, team AI on: both coaches seated on their benches; the home coach is told to argue\n"
    "            and, once standing after it, to sit; prints 't=T coach=TEAM:COMMAND:STATE:CLIP' at each change;\n"
    "            ok when he argued, stood, walked back and sat (commands=N: the coaches' command changes)\n"
    "    interaction  in play, team AI on: a foul free kick for the home side opens the away (user's) coach's\n"
    "            moment; the --keys script plays a finger on its window and the coach keys through the key-made\n"
    "            tilt, read as the match screen reads them (key bits: 1, 2, 4 the keys 1-3; 10, 20, 40, 80 the\n"
    "            arrows left, right, up, down; 100 a finger on the window); prints 't=T keys=', 't=T state= step=',\n"
    "            't=T window=0|1', 't=T coach=TEAM:COMMAND' at each change and 't=T gesture=G input=I' when one\n"
    "            is taken; ends when the free kick is set (at least 900 ticks); ok when the window showed and\n"
    "            the free kick followed, straight on without a gesture, after the referee walked to the\n"
    "            offender pointing at him after a protest, the coach playing any gesture's command\n"
    "            (gesture=G window= command= reaction= restart= pointed=)\n"
    "    decision  each decision after a stoppage in turn (kick-off, throw-in, goal kick, corner, offside,\n"
    "            foul free kick, penalty, card, injury); prints 'next=STATE ticks=T' for each; ok when each\n"
    "            leads to its restart after its signalling time (decisions=)\n"
    "  In the restart scenes the takers meet the ball through their own contact analysis.\n"
    "  In runto, turn, tackle, emotion, keeper and distribute, --ticks limits each case (a case that runs out\n"
    "  fails); a shoot or cross case has 150 ticks; in receive-random --ticks limits each pass.\n"
    "  In shoot, cross, tackle and keeper each case draws from a seed of its own, made from the seed and the\n"
    "  case.\n"
    "  Defaults: seed 1 (srand before the match is built), ticks of 33 ms (1-1000), as many as the scene\n"
    "  needs to reach its event with seed 1 (300; coach 900, shootout 8000), the clips of DIR/res.pak and\n"
    "  the database of DIR/res_db.pak (default: the build's assets folder beside bin/).\n"
    "  The same arguments print the same bytes. Exit status 0 ok or smoke, 1 fail (or content that\n"
    "  cannot be loaded), 2 bad arguments or an unknown scene.\n";

namespace {

// The command line after Parse. Later main also uses ticks as a result: the branches that count
// their own ticks store that count in it, and the end line prints it as t=.
struct Args {
    std::string scene;
    unsigned seed = 1;
    int ticks = -1; // -1 until --ticks gives it: the scene's own default
    int tickMs = 33;
    // Filled with ToolCli::DefaultAssets() by main before Parse runs, so --assets simply
    // overwrites it.
    fs::path assets;
    // Path of the key script; empty means none was given, and main then loads nothing.
    std::string keys;
};

// A scene's run without --ticks: long enough for its event with seed 1. The coach sits again after
// about 450 ticks; the shoot-out's kicks take about 270 ticks each, and a sudden death may run long.
int DefaultTicks(const std::string& scene) {
    // These values stand in only when --ticks is absent. The restart, stoppage and interaction
    // branches of main raise a smaller limit to a floor of their own, so a kickoff run with the
    // default 300 gets 600.
    if (scene == "coach")
        return 900;
    if (scene == "shootout")
        return 8000;
    return 300;
}

// The refusal of option argv[i]: a value it lacks or refused, or an unknown option.
int RefuseOption(int argc, char** argv, int i) {
    // The ranges in these texts repeat the bounds Parse hands to ParseNumber and ParseInt:
    // 4294967295 is its 0xFFFFFFFF. Change both together, or the refusal names a range the parser
    // does not apply. An option missing from this table is one Parse does not know either.
    return ToolCli::RefuseArgument(argc, argv, i,
                                   {{"--seed", "a seed from 0 to 4294967295"},
                                    {"--ticks", "a tick count from 0 to 100000000"},
                                    {"--tick-ms", "a tick length from 1 to 1000 ms"},
                                    {"--assets", "a folder"},
                                    {"--keys", "a key script"}});
}

// -1 when the arguments are good, else the status of their refusal (2), which is printed.
int Parse(int argc, char** argv, Args& a) {
    // Options and the scene name may come in any order. An argument that does not begin with two
    // dashes is the scene; one that does takes the next argument as its value, even if that value
    // begins with dashes too. A repeated option overwrites the earlier value, while a second scene
    // is refused.
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option.rfind("--", 0) != 0) {
            if (!a.scene.empty())
                return ToolCli::Refuse("takes one SCENE, not " + QuotedName(a.scene) + " and " + QuotedName(option));
            a.scene = option;
            continue;
        }
        // An option in last place has no value to read. Leaving here also keeps the argv[++i]
        // below inside the array.
        if (i + 1 >= argc)
            return RefuseOption(argc, argv, i);
        const std::string value = argv[++i];
        bool ok = true;
        if (option == "--seed") {
            long long seed = 0;
            // Parsed as a long long because the upper bound, 0xFFFFFFFF, does not fit a signed
            // 32-bit int; after the range check the cast to unsigned loses nothing.
            ok = ToolCli::ParseNumber(value, 0, 0xFFFFFFFFLL, seed);
            a.seed = static_cast<unsigned>(seed);
        } else if (option == "--ticks") {
            ok = ToolCli::ParseInt(value, 0, 100000000, a.ticks);
        } else if (option == "--tick-ms") {
            ok = ToolCli::ParseInt(value, 1, 1000, a.tickMs);
        } else if (option == "--assets") {
            a.assets = value;
        } else if (option == "--keys") {
            a.keys = value;
        } else {
            // An unknown option takes the same way out as a bad value. It has already consumed the
            // argument after it, so an unknown option in last place is reported by the check above
            // instead.
            ok = false;
        }
        // The index has moved on to the value by now, so i - 1 points back at the option that is
        // refused.
        if (!ok)
            return RefuseOption(argc, argv, i - 1);
    }
    if (a.scene.empty())
        return ToolCli::Refuse("needs a SCENE");
    // Done after the loop because the default depends on the scene, which may follow the options.
    // An explicit --ticks 0 is not negative and therefore stays 0.
    if (a.ticks < 0)
        a.ticks = DefaultTicks(a.scene);
    // Has to agree with the dispatch in main. A name accepted here that no branch there recognises
    // would end in the last branch and run as the warm-up, since SetUpWarmUp is its final else.
    // The scene families answer for their own names, so a new scene inside one of them needs no
    // change here.
    const bool known = a.scene == "idle" || a.scene == "warmup" || a.scene == "human" || a.scene == "skill" || a.scene == "runto" || a.scene == "turn" ||
           a.scene == "dribble" || a.scene == "shortpass" || TackleScenes::IsTackleScene(a.scene) ||
           a.scene == "receive-random" || KeeperScenes::IsKeeperScene(a.scene) || RestartScenes::IsRestartScene(a.scene) || OfficialScenes::IsOfficialScene(a.scene) ||
           StoppageScenes::IsStoppageScene(a.scene) || a.scene == "interaction" ||
           CReceiveScene::IsReceiveScene(a.scene) || CKickScene::IsKickScene(a.scene);
    return known ? -1 : ToolCli::Refuse("unknown scene " + QuotedName(a.scene));
}

// What was last printed of a player, to print only changes.
struct Seen {
    // Starts at -1, the mark of nothing printed yet. The tick 0 call with all set overwrites it
    // for all players, so later comparisons are against values that were really printed.
    int cmd = -1, state = -1, beh = -1;
};

// Turns the match state into trace lines by comparing it with what was printed last. Callers make
// it after the scene's set-up, call both methods once at tick 0 with the flag set, then once after
// each tick with it clear. A change that comes and goes within one tick leaves no line, because
// the state is read only between ticks.
class CTracer {
public:
    // Keeps references to the run and the output string, so both must outlive the tracer. The text
    // is gathered in the string and reaches stdout only at the end of main.
    CTracer(MatchSim::CRun& run, std::string& out) : m_run(run), m_out(out) {}

    void Players(int t, bool all) {
        CTeamManager* tm = m_run.AI().GetTeamManager();
        for (int side = 0; side < 2; ++side)
            for (int n = 0; n < CTeam::kPlayers; ++n) {
                const CPlayer& p = tm->GetTeam(side).m_players[n];
                Seen& s = m_seen[side][n];
                // Position and direction are printed but not compared: a footballer who runs 10 m
                // with the same command, state and behaviour adds no line. Comparing them as well
                // would print a line in nearly every tick of a run.
                if (!all && s.cmd == p.GetCommandId() && s.state == p.GetStateId() && s.beh == p.GetBehavior())
                    continue;
                // Stored first and printed from the copy, so the line shows exactly the values the
                // next tick is compared with.
                s = {p.GetCommandId(), p.GetStateId(), p.GetBehavior()};
                char line[160];
                snprintf(line, sizeof(line), "t=%d p=%d:%d cmd=%d state=%d beh=%d x=%d z=%d dir=%d\n", t, side, n,
                         s.cmd, s.state, s.beh, p.m_vPos.x, p.m_vPos.z, p.GetDir());
                m_out += line;
            }
    }

    void Ball(int t, bool always) {
        CTeamManager* tm = m_run.AI().GetTeamManager();
        const CFootBall* ball = m_run.AI().GetBall();
        const CPlayer* holder = tm->Status().ballOwner;
        const int state = ball->GetBallState();
        // The holder is compared by address and the ball's position not at all, so a ball rolling
        // freely in one state stays silent until its state or its owner changes.
        if (!always && state == m_ballState && holder == m_holder)
            return;
        m_ballState = state;
        m_holder = holder;
        char who[16] = "-";
        int team = 0, slot = 0;
        // The dash stays when nobody holds the ball, and also when FindPlayer cannot place the
        // holder in a team, so team and slot are not printed unless they were found.
        if (holder && tm->FindPlayer(holder, team, slot))
            snprintf(who, sizeof(who), "%d:%d", team, slot);
        const M3DXVector3& b = ball->GetPosition();
        char line[160];
        snprintf(line, sizeof(line), "t=%d ball=%d holder=%s x=%d y=%d z=%d\n", t, state, who, b.x, b.y, b.z);
        m_out += line;
    }

private:
    MatchSim::CRun& m_run;
    std::string& m_out;
    // One entry for each side and slot, indexed like the teams' m_players. The goalkeeper in slot
    // 0 is traced like the others.
    Seen m_seen[2][CTeam::kPlayers];
    int m_ballState = -1;
    const CPlayer* m_holder = nullptr;
};

// The idle scene's set-up: everyone at least kMinAway from the ball on the centre spot.
constexpr int kMinAway = 20000;

// Also the groundwork of other set-ups: SetUpCarrier and the moving scenes in main call it first,
// then place the footballers they need. It puts the ball on the centre spot, so anything that
// wants the ball elsewhere has to move it afterwards.
void SetUpIdle(MatchSim::CRun& run) {
    run.AI().GetBall()->PutDownFootball(0, 0);
    CTeamManager* tm = run.AI().GetTeamManager();
    for (int side = 0; side < 2; ++side)
        for (int n = 0; n < CTeam::kPlayers; ++n) {
            CPlayer& p = tm->GetTeam(side).m_players[n];
            // Length2f is compared with the square of kMinAway, so no square root is needed to
            // sort out those already far enough. They keep their places.
            const float d = p.m_vPos.Length2f();
            if (d >= static_cast<float>(kMinAway) * kMinAway)
                continue;
            // Pushed straight out from the spot (along the halfway line when he stands on it).
            M3DXVector3 at = p.m_vPos;
            // A footballer exactly on the spot has no direction to be pushed in, and the division
            // by len below would be by zero. One unit along x gives him one: the home side goes to
            // negative x, the away side to positive x.
            if (at.x == 0 && at.z == 0)
                at.x = side == 0 ? -1 : 1;
            const float len = std::sqrt(static_cast<float>(at.x) * at.x + static_cast<float>(at.z) * at.z);
            // The extra unit offsets what the casts to int cut off. From (3000, 4000) len is 5000
            // and k is 4.0002, giving 12000.6 and 16000.8, cut to (12000, 16000), which is 20000
            // away. Without it a product falling just under a whole number would end up short of
            // the limit.
            const float k = (kMinAway + 1) / len;
            M3DXVector3 pos(static_cast<int>(at.x * k), 0, static_cast<int>(at.z * k));
            p.SetPosition(&pos);
            // The previous position follows the new one, so the jump does not remain as a
            // difference between the two, as if he had covered it in one tick.
            p.m_vPrevPos = pos;
        }
}

void SetUpWarmUp(MatchSim::CRun& run) {
    CTeamManager* tm = run.AI().GetTeamManager();
    // The walk-out's last steps: everybody warms up at his place until the kick-off.
    if (CRefereePool* entrance = tm->GetRefereePool(RP_ENTRANCE))
        entrance->SkipByUser();
    for (int side = 0; side < 2; ++side)
        for (int n : {9, 10})
            tm->GetTeam(side).m_players[n].SetState(PS_WARM_UP, nullptr);
}

// The runto scene's orders: run kind, speed, facing, and the point (world units).
struct RunCase {
    int kind, speed, face, x, z;
};
// The order of the rows matters: each run starts where the one before ended, so moving a row
// changes the distance and the direction of its neighbours. The row that runs backward to (24000,
// 3000), for example, begins at (8000, 4000), the point of the side-step row.
constexpr RunCase kRunCases[] = {
    {0, 0, 1, 20000, 10000},    // run
    {0, 3, 1, 16000, 2000},     // jog
    {0, 1, 1, -15000, -15000},  // sprint asked: the order runs at class 0
    {1, 420, 1, -15000, 15000}, // a paced run
    {1, 150, 1, -9000, 18000},  // below the jog: clamped up to it
    {4, 0, 1, 8000, 18000},     // paced to the ball (at rest: a sprint)
    {0, 0, 0, 8000, 4000},      // facing the play: side steps
    {0, 0, 0, 24000, 3000},     // facing the play: running backward
    {0, 2, 0, 18000, -2000},    // facing the play: stepping backward
    {0, 0, 1, -6000, -2000},    // a turn about, then the run
};

// The turn scene's orders: the turn in direction steps from his facing, and his pace before it (0
// standing, 1 running, 2 sprinting).
struct TurnCase {
    int steps, pace;
};
// The steps count from the facing he has when the case begins, which is where the turn before left
// him. Positive and negative values turn opposite ways; 8 is half of the 16 directions.
constexpr TurnCase kTurnCases[] = {
    {2, 0}, {-3, 0}, {4, 1}, {-4, 1}, {8, 1}, {-6, 0}, {5, 2}, {-6, 2}, {3, 1}, {-1, 1},
};

// Runs ticks until done() or the limit; returns the ticks used (limit + 1 when it ran out).
template <class Done> int TickUntil(MatchSim::CRun& run, CTracer& tracer, int& t, int limit, Done done) {
    // The condition is tested after the tick and its trace lines, so a case takes at least one
    // tick and its last change is still printed. With a limit of 0 nothing runs and 1 comes back,
    // which callers read as run out because it exceeds the limit. The counter t goes on across
    // cases and is not reset.
    for (int n = 1; n <= limit; ++n) {
        run.Tick();
        ++t;
        tracer.Players(t, false);
        tracer.Ball(t, false);
        if (done())
            return n;
    }
    return limit + 1;
}

// Gives home slot 5 the orders of kRunCases in turn and waits for each command to complete. A case
// that runs out of ticks does not stop the scene: it is printed with ticks at limit + 1, not
// counted, and the next order is given from wherever he stands.
bool RunToScene(MatchSim::CRun& run, CTracer& tracer, int& t, int limit, std::string& out, std::string& pairs) {
    CPlayer& p = run.AI().GetTeamManager()->GetTeam(0).m_players[5];
    int ended = 0;
    for (size_t n = 0; n < sizeof(kRunCases) / sizeof(kRunCases[0]); ++n) {
        const RunCase& c = kRunCases[n];
        _Cmd_Param_RunTo order{};
        order.iRunKind = c.kind;
        order.iSpeed = c.speed;
        order.bFaceRun = c.face;
        order.vDest = M3DXVector3(c.x, 0, c.z);
        Orders::SetCommand<PC_RUN_TO>(p, order);
        // Taken once, right after the order, so the wait below asks this command whether it is
        // complete and not whichever one is current later. The object therefore has to stay alive
        // until the wait ends.
        CPlayerCommand* cmd = p.GetCurrentCommand();
        const int ticks = TickUntil(run, tracer, t, limit, [&] { return cmd->IsComplete(); });
        // There is no tolerance: he must stand on the exact units of the table's point. Finishing
        // the command one unit away counts as a failure.
        const bool onPoint = ticks <= limit && p.m_vPos.x == c.x && p.m_vPos.z == c.z;
        ended += onPoint ? 1 : 0;
        char line[96];
        snprintf(line, sizeof(line), "case=%zu ticks=%d x=%d z=%d\n", n, ticks, p.m_vPos.x, p.m_vPos.z);
        out += line;
        // A short rest between the runs.
        TickUntil(run, tracer, t, 3, [] { return false; });
    }
    char text[64];
    const int all = static_cast<int>(sizeof(kRunCases) / sizeof(kRunCases[0]));
    snprintf(text, sizeof(text), " runs=%d on_point=%d", all, ended);
    pairs = text;
    return ended == all;
}

// Follows the pattern of RunToScene with turn orders, but first gives the footballer the pace the
// case asks for, so that turns from standing, running and sprinting can all be tried without
// running up to them.
bool TurnScene(MatchSim::CRun& run, CTracer& tracer, int& t, int limit, std::string& out, std::string& pairs) {
    CPlayer& p = run.AI().GetTeamManager()->GetTeam(0).m_players[5];
    int faced = 0;
    for (size_t n = 0; n < sizeof(kTurnCases) / sizeof(kTurnCases[0]); ++n) {
        const TurnCase& c = kTurnCases[n];
        // His pace before the turn: the behaviour and speed a run or sprint would have set.
        const int speed = c.pace == 0 ? 0 : (c.pace == 1 ? p.GetRunSpeed() : p.GetRunSpeed() + 100);
        // Behaviour and speed are set as a matching set: standing is behaviour 0 at speed 0,
        // running is 2 at GetRunSpeed(), sprinting is 3 at 100 more. This comes before the order,
        // so the turn command finds him already at that pace.
        p.SetBehavior(c.pace == 0 ? 0 : (c.pace == 1 ? 2 : 3), 1);
        p.SetSpeed(speed);
        // The speed is held in an integer and in a float member; both get the same value so that
        // they do not contradict each other when the turn begins.
        p.m_fSpeed = static_cast<float>(speed);
        // The mask wraps the sum into 0 to 15 in both directions: from 14, four steps give 18,
        // which becomes 2; from 1, minus three steps give -2, which becomes 14. The check after
        // the turn compares GetDir() with this value, so it has to be wrapped.
        const int target = (p.GetDir() + c.steps) & 15;
        _Cmd_Param_TurnOn order{};
        order.iDir = target;
        Orders::SetCommand<PC_TURN_ON>(p, order);
        CPlayerCommand* cmd = p.GetCurrentCommand();
        int behavior = -1;
        const int ticks = TickUntil(run, tracer, t, limit, [&] {
            // Notes the behaviour in the first tick that shows him in the turn state, since he may
            // have left it by the time the command completes. It stays -1 in the printed line when
            // that state was never seen.
            if (behavior < 0 && p.GetStateId() == PS_TURN_ON)
                behavior = p.GetBehavior();
            return cmd->IsComplete();
        });
        // The direction step and the fine facing must both be right. A step is 4096 units of a
        // 65536-unit circle, so target 2 asks for a facing of exactly 8192; a clip that stopped a
        // little short would fail here even if its direction step already read 2.
        faced += ticks <= limit && p.GetDir() == target && p.GetFacing() == target * 4096 ? 1 : 0;
        char line[96];
        snprintf(line, sizeof(line), "case=%zu beh=%d ticks=%d\n", n, behavior, ticks);
        out += line;
        TickUntil(run, tracer, t, 3, [] { return false; });
    }
    char text[64];
    const int all = static_cast<int>(sizeof(kTurnCases) / sizeof(kTurnCases[0]));
    snprintf(text, sizeof(text), " turns=%d on_target=%d", all, faced);
    pairs = text;
    return faced == all;
}

// The scenes with the ball: the carrier stands in his own half facing the attack with the ball at his
// feet, everyone else 20000 or more away.
constexpr int kDribbleAhead = 40 * 2560;
// The dribbler touches the ball on at least this often in the first 300 ticks; the pass is held by
// its receiver within 90 ticks.
constexpr int kDribbleTicks = 300;
// Kept apart from the number of ticks the scene runs: touches are counted within kDribbleTicks, so
// a larger --ticks does not make this easier to reach.
constexpr int kDribbleTouches = 5;
constexpr int kPassReceivedTicks = 90;
// 51200 units. SetUpShortPass uses it both to place the receiver and to aim the pass.
constexpr int kPassDistance = 20 * 2560;

// Places the given home footballer with the ball for the dribble and the short pass and returns
// him for his order. The ball's position and its ownership are separate facts here: it is laid at
// his foot and he is also entered as ballOwner, which is what the tracer and the pass check read.
CPlayer& SetUpCarrier(MatchSim::CRun& run, int slot) {
    // Has to come first: it lays the ball on the centre spot, which would undo the placing at the
    // carrier's foot below.
    SetUpIdle(run);
    CTeamManager* tm = run.AI().GetTeamManager();
    CTeam& home = tm->GetTeam(0);
    CPlayer& p = home.m_players[slot];
    // Direction and position both pass through the home team's conversions, so the two agree about
    // which way the side plays. 60000 units is a little over 23 m from the centre spot.
    const int dir = home.ConvertDir(4);
    const M3DXVector3 at(home.ConvertPos(-60000), 0, 0);
    p.SetPosition(&at);
    p.m_vPrevPos = at;
    p.SetRotation(dir * 4096);
    // The ball lies 400 units, about 16 cm, in front of him along his facing, not under his body.
    const M3DXVector3 foot = CVectorHelper::Vec3FromDirAndLen(400, dir);
    run.AI().GetBall()->PutDownFootball(at.x + foot.x, at.z + foot.z);
    tm->Status().ballOwner = &p;
    p.SetState(PS_WAIT, nullptr);
    return p;
}

// The command and the state receive the same destination. Setting the state as well puts him into
// the run with the ball at once, so the count of touches starts from the first ticks. If the two
// points differed, the state would begin toward a place the command did not ask for.
void SetUpDribble(MatchSim::CRun& run) {
    CPlayer& p = SetUpCarrier(run, 9);
    const M3DXVector3 ahead = CVectorHelper::Vec3FromDirAndLen(kDribbleAhead, p.GetDir());
    _Cmd_Param_Dribble d{};
    d.vDest = M3DXVector3(p.m_vPos.x + ahead.x, 0, p.m_vPos.z + ahead.z);
    Orders::SetCommand<PC_DRIBBLE>(p, d);
    _State_Param_RunToWithBall r{};
    r.vDest = d.vDest;
    Orders::SetState<PS_RUN_TO_WITH_BALL>(p, r);
}

// The receiver is put straight ahead of the carrier, so no turn is needed before the pass. Unlike
// the dribble, this gives the command alone and leaves the carrier in the waiting state of
// SetUpCarrier.
void SetUpShortPass(MatchSim::CRun& run) {
    CPlayer& p = SetUpCarrier(run, 6);
    CPlayer& mate = run.AI().GetTeamManager()->GetTeam(0).m_players[8];
    const M3DXVector3 ahead = CVectorHelper::Vec3FromDirAndLen(kPassDistance, p.GetDir());
    const M3DXVector3 at(p.m_vPos.x + ahead.x, 0, p.m_vPos.z + ahead.z);
    mate.SetPosition(&at);
    mate.m_vPrevPos = at;
    _Cmd_Param_Kick k{};
    k.pReceiver = &mate;
    // The target is the very point where slot 8 was just placed; moving him without changing this
    // would send the ball to an empty spot.
    k.vTarget = at;
    Orders::SetCommand<PC_SHORT_PASS>(p, k);
}

} // namespace

// Runs one scene from start to end: arguments, key script, content, then one of six branches that
// build a match and play it, then a single write of the gathered trace. Each branch leaves its
// verdict in ok, its figures in pairs and the tick count in args.ticks, which the shared ending
// turns into the last line and the exit status.
int main(int argc, char** argv) {
    // Zero or more is an exit status and ends the program here; a negative value lets it go on.
    // Parse follows the same convention.
    if (int status = ToolCli::Start("behaviour-trace", kUsage, argc, argv); status >= 0)
        return status;
    Args args;
    args.assets = ToolCli::DefaultAssets();
    if (const int refused = Parse(argc, argv, args); refused >= 0)
        return refused;
    CHumanScene humanScene;
    const bool skill = args.scene == "skill";
    const bool human = args.scene == "human" || skill;
    const bool interaction = args.scene == "interaction";
    std::vector<MatchSim::KeyLine> interactionKeys;
    // Read before the content is opened, so a bad script is reported without loading anything.
    // Only the interaction scene uses its own list of lines; with any other scene the script goes
    // into humanScene, and one that cannot be loaded ends the run even if that scene would not
    // play it.
    if (!args.keys.empty() &&
        !(interaction ? MatchSim::LoadKeyScript(args.keys, "behaviour-trace", interactionKeys) : humanScene.Load(args.keys)))
        return 1;

    CResFile db;
    CResFile res;
    // Both packs are needed by every scene, so the first that does not open ends the run with
    // status 1 before a match exists.
    for (auto [file, name] : {std::pair{&db, "res_db.pak"}, std::pair{&res, "res.pak"}})
        if (!file->OpenPath((args.assets / name).c_str())) {
            fprintf(stderr, "behaviour-trace: cannot open %s (build the content first, or give --assets)\n",
                    QuotedName((args.assets / name).string()).c_str());
            return 1;
        }
    CResourceManager manager;
    manager.AddResFile(&res, 1);
    manager.AddResFile(&db, 2);
    // The manager is made current before any CRun is constructed, so the match is built with the
    // content in place.
    CResourceManager::SetCurrent(&manager);

    const bool idle = args.scene == "idle";
    const bool dribble = args.scene == "dribble";
    const bool pass = args.scene == "shortpass";
    const bool withBall = dribble || pass;
    const bool receive = CReceiveScene::IsReceiveScene(args.scene);
    // Constructed whatever the scene is, because the last branch uses it in three places: set-up,
    // observation and verdict. The flag picks the lofted pass; for other scenes the object is left
    // idle.
    CReceiveScene receiveScene(args.scene == "receive-lofted");
    const bool randomPasses = args.scene == "receive-random";
    // Scenes that begin with everybody pushed away and the home side in possession, and that play
    // a series of cases in which --ticks limits the single case and not the whole run.
    const bool moving = args.scene == "runto" || args.scene == "turn" || TackleScenes::IsTackleScene(args.scene) ||
                        KeeperScenes::IsKeeperScene(args.scene) || randomPasses;
    const bool kicks = CKickScene::IsKickScene(args.scene);
    MatchSim::Options options;
    options.kind = 0;
    options.seed = args.seed;
    options.ticks = args.ticks;
    options.tickMs = args.tickMs;
    // These are the settings of the scenes with team AI off; of these the warm-up alone is not in
    // play. The restart, interaction and officials branches overwrite inPlay and teamAI before
    // they build their match, as the options are read by the CRun constructor.
    options.inPlay = idle || moving || withBall || receive || human || kicks;
    options.teamAI = false;

    std::string out;
    bool ok = true;
    bool smoke = false; // nothing to play (a human or skill run without keys): it runs to its end and proves nothing
    std::string pairs;
    const bool stoppage = StoppageScenes::IsStoppageScene(args.scene);
    const bool restart = RestartScenes::IsRestartScene(args.scene) || stoppage;
    if (restart) {
        // The kick-off, goal kick and similar restart scenes always start in play; a stoppage
        // scene decides for itself through StartsInPlay.
        options.inPlay = !stoppage || StoppageScenes::StartsInPlay(args.scene);
        options.teamAI = true;
        options.viewer = StoppageScenes::NeedsViewer(args.scene);
        MatchSim::CRun run(options);
        CTracer tracer(run, out);
        tracer.Players(0, true);
        tracer.Ball(0, true);
        int t = 0;
        // The scene receives this function instead of a tick count, so it decides how long to play
        // while counting and tracing stay here. A scene that called run.Tick() directly would
        // advance the match without t and without trace lines.
        const auto tick = [&] {
            run.Tick();
            ++t;
            tracer.Players(t, false);
            tracer.Ball(t, false);
        };
        // A floor of 600 ticks, since a stoppage and its restart need more than the general
        // default of 300. Both the default and --ticks 100 become 600, while the shoot-out's 8000
        // passes unchanged.
        const int limit = args.ticks < 600 ? 600 : args.ticks;
        ok = stoppage ? StoppageScenes::Play(args.scene, run, tick, limit, out, pairs)
                      : RestartScenes::Play(args.scene, run, tick, limit, out, pairs);
        args.ticks = t;
    } else if (interaction) {
        options.inPlay = true;
        options.teamAI = true;
        // No tracer is made here, so the output holds no footballer or ball lines, just what the
        // scene prints itself.
        MatchSim::CRun run(options);
        const int limit = args.ticks < 900 ? 900 : args.ticks;
        ok = InteractionScene::Play(run, interactionKeys, limit, args.tickMs, out, pairs, args.ticks);
    } else if (OfficialScenes::IsOfficialScene(args.scene)) {
        options.inPlay = true;
        options.teamAI = true;
        MatchSim::CRun run(options);
        int t = 0;
        // Counts but does not trace: the lines of this scene come from OfficialScenes, and
        // footballer or ball changes would drown them.
        const auto tick = [&] {
            run.Tick();
            ++t;
        };
        ok = OfficialScenes::Play(args.scene, run, tick, args.ticks, out, pairs);
        args.ticks = t;
    } else if (kicks) {
        MatchSim::CRun run(options);
        CTracer tracer(run, out);
        tracer.Players(0, true);
        tracer.Ball(0, true);
        int t = 0;
        CKickScene scene(args.scene == "cross");
        // The scene advances the match itself and calls back with the tick number for tracing.
        // args.ticks is not passed, because the length of a case is fixed inside the scene.
        ok = scene.Run(
            run,
            [&](int tick) {
                tracer.Players(tick, false);
                tracer.Ball(tick, false);
            },
            t, out, pairs);
        args.ticks = t;
    } else if (moving) {
        MatchSim::CRun run(options);
        // Comes before the tracer, so the lines of tick 0 show the places after the set-up and not
        // those the match was built with.
        SetUpIdle(run);
        // The moving footballer's side has the ball: the per-tick match information keeps it attacking,
        // so his turns are not a defender's quick turns.
        CTeamManager* tm = run.AI().GetTeamManager();
        tm->GetTeam(0).m_possessionState = 1;
        tm->GetTeam(1).m_possessionState = -1;
        CTracer tracer(run, out);
        tracer.Players(0, true);
        tracer.Ball(0, true);
        int t = 0;
        if (TackleScenes::IsTackleScene(args.scene) || KeeperScenes::IsKeeperScene(args.scene) || randomPasses) {
            const auto tick = [&] {
                run.Tick();
                ++t;
                tracer.Players(t, false);
                tracer.Ball(t, false);
            };
            // The random passes also need the seed itself, from which their angles and distances
            // are drawn.
            if (randomPasses)
                ok = RandomPasses::Play(run, tick, args.seed, args.ticks, out, pairs);
            else if (TackleScenes::IsTackleScene(args.scene))
                ok = TackleScenes::Play(args.scene, run, tick, args.ticks, out, pairs);
            else
                ok = KeeperScenes::Play(args.scene, run, tick, args.ticks, out, pairs);
        } else {
            ok = args.scene == "runto" ? RunToScene(run, tracer, t, args.ticks, out, pairs)
                                       : TurnScene(run, tracer, t, args.ticks, out, pairs);
        }
        args.ticks = t;
    } else {
        MatchSim::CRun run(options);
        if (idle)
            SetUpIdle(run);
        else if (dribble)
            SetUpDribble(run);
        else if (pass)
            SetUpShortPass(run);
        else if (receive)
            receiveScene.SetUp(run);
        else if (human)
            humanScene.SetUp(run);
        else
            SetUpWarmUp(run);
        CTeamManager* tm = run.AI().GetTeamManager();
        // Taken after the set-up and before the first tick; the idle verdict compares the final
        // places with these.
        M3DXVector3 start[2][CTeam::kPlayers];
        for (int side = 0; side < 2; ++side)
            for (int n = 0; n < CTeam::kPlayers; ++n)
                start[side][n] = tm->GetTeam(side).m_players[n].m_vPos;
        CTracer tracer(run, out);
        tracer.Players(0, true);
        tracer.Ball(0, true);
        int shared = 0, changes = 0, touches = 0, received = -1;
        int sideChanges[2] = {0, 0};
        // A clip of -1 means none seen yet, so the first clip a footballer shows is not counted as
        // a change.
        PLAYER_ACTION last[2][2] = {{-1, -1}, {-1, -1}};
        // There is no early end: the scene runs all its ticks even after its goal is reached, so
        // args.ticks is already the right number for the end line and is not reassigned.
        for (int t = 1; t <= args.ticks; ++t) {
            // Read ahead of the key script and the tick, so a kick made in this round shows up as
            // a difference afterwards.
            const int before = run.AI().GetBall()->m_iKickCount;
            // The pad input has to be in place before the match advances; given after the tick, a
            // key would act one tick later than the script says.
            if (human)
                humanScene.BeforeTick(run, t, out);
            run.Tick();
            tracer.Players(t, false);
            tracer.Ball(t, false);
            if (skill)
                humanScene.ObserveSkill(run, before, out);
            else if (human)
                humanScene.ObservePad(run);
            const CPlayer* holder = tm->Status().ballOwner;
            // A touch needs both a new kick and the ball in its dribble state, so a pass or a shot
            // is not counted. However far the kick count rises within one tick, it adds a single
            // touch.
            if (dribble && t <= kDribbleTicks && run.AI().GetBall()->m_iKickCount != before &&
                run.AI().GetBall()->GetBallState() == FBS_DRIBBLE)
                ++touches;
            // Keeps the first tick slot 8 owns the ball; losing and regaining it later does not
            // alter the result.
            if (pass && received < 0 && holder == &tm->GetTeam(0).m_players[8])
                received = t;
            // The clip comparison further down belongs to the warm-up; without this the ball and
            // human scenes would fall into it.
            if (withBall || human)
                continue;
            if (receive)
                receiveScene.Observe(run, t);
            else if (!idle)
                for (int side = 0; side < 2; ++side) {
                    PLAYER_ACTION clip[2] = {0, 0};
                    signed char mirror = 0;
                    for (int k = 0; k < 2; ++k) {
                        tm->GetTeam(side).m_players[9 + k].GetCurrentAction(&clip[k], &mirror);
                        // Compares with the tick before: clips 5, 5, 7, 7, 5 count as two changes,
                        // the step to 7 and the step back. Totals are kept for each side, so that
                        // one busy pair cannot hide one that never changes.
                        sideChanges[side] += last[side][k] >= 0 && clip[k] != last[side][k] ? 1 : 0;
                        last[side][k] = clip[k];
                    }
                    // Adds one for each side and tick in which the partners show the same clip. A
                    // single such tick is enough to fail the scene.
                    shared += clip[0] == clip[1] ? 1 : 0;
                }
        }
        changes = sideChanges[0] + sideChanges[1];
        char text[96];
        if (skill) {
            ok = humanScene.FinishSkill(out, pairs, smoke);
            snprintf(text, sizeof(text), "%s", pairs.c_str());
        } else if (human) {
            ok = humanScene.Finish(pairs, smoke);
            // The pad figures describe a script that was played, so a smoke run goes without them.
            if (!smoke)
                humanScene.PadFigures(pairs);
            snprintf(text, sizeof(text), "%s", pairs.c_str());
        } else if (receive) {
            ok = receiveScene.Finish(pairs);
            snprintf(text, sizeof(text), "%s", pairs.c_str());
        } else if (idle) {
            int moved = 0, busy = 0;
            for (int side = 0; side < 2; ++side)
                for (int n = 1; n < CTeam::kPlayers; ++n) {
                    const CPlayer& p = tm->GetTeam(side).m_players[n];
                    const M3DXVector3& s = start[side][n];
                    // Only the first and the last place are compared, to the unit and without the
                    // height. Somebody who wandered off and came back exactly would count as
                    // unmoved, but his changes would still be in the trace.
                    moved += p.m_vPos.x != s.x || p.m_vPos.z != s.z ? 1 : 0;
                    // A footballer counts once here however many of the three differ, so the
                    // figure is a number of players.
                    busy += p.GetCommandId() != PC_WAIT || p.GetStateId() != PS_WAIT || p.GetBehavior() != 0 ? 1 : 0;
                }
            ok = moved == 0 && busy == 0;
            snprintf(text, sizeof(text), " moved=%d not_waiting=%d", moved, busy);
        } else if (dribble) {
            ok = touches >= kDribbleTouches;
            snprintf(text, sizeof(text), " touches=%d", touches);
        } else if (pass) {
            // The lower bound is needed because the -1 of a pass never received would otherwise
            // satisfy the upper one. A ball held at tick 120 is reported as ticks=120 and still
            // fails.
            ok = received >= 0 && received <= kPassReceivedTicks;
            snprintf(text, sizeof(text), " ticks=%d", received);
        } else {
            // Partners that never change clip never share one either: each side's pair must warm up.
            ok = shared == 0 && sideChanges[0] > 0 && sideChanges[1] > 0;
            snprintf(text, sizeof(text), " clip_changes=%d shared=%d", changes, shared);
        }
        pairs = text;
    }
    // The matches are local to their branches and are gone by now, so nothing built from the
    // content remains when the current manager is cleared. This has to happen before main returns
    // and destroys the manager, or the global pointer would outlive it.
    CResourceManager::SetCurrent(nullptr);
    char end[64];
    // Smoke takes precedence over the verdict, so a run that had nothing to play is not reported
    // as ok or fail.
    snprintf(end, sizeof(end), "end t=%d result=%s", args.ticks, smoke ? "smoke" : (ok ? "ok" : "fail"));
    // The figures built in this file begin with a space, which separates them from the result. An
    // idle run that passes gives 'end t=300 result=ok moved=0 not_waiting=0'.
    out += end + pairs + "\n";
    // The trace is written in one piece. Since stdout is buffered, a full disk or a closed pipe
    // may only show at the flush, so both results are checked; a cut-off trace must not end with
    // status 0.
    if (fwrite(out.data(), 1, out.size(), stdout) != out.size() || fflush(stdout) != 0) {
        fputs("behaviour-trace: cannot write the trace\n", stderr);
        return 1;
    }
    // A smoke run checked nothing and failed nothing.
    return ok || smoke ? 0 : 1;
}
