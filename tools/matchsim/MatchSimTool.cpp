// The matchsim command: one match run headless from the command line, a status line every N ticks on
// standard output. A development tool for watching the simulation without a window.
#include "tools/matchsim/MatchSim.h"
#include "tools/matchsim/ScriptedPlayer.h"

#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Player.h"
#include "match/PowerGauge.h"
#include "match/TeamManager.h"

#include "core/QuotedName.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "engine/math/VectorHelper.h"
#include "tools/cli/ToolCli.h"

#include <cerrno>
#include <vector>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

// Runs one headless match from the command line and writes its lines to standard output, keeping
// errors and timings on standard error. The arguments become an Options for the run, plus a few
// file-level values that main applies itself: the key script, the shots and the first owner of the
// ball. Main then opens the two packs, makes their manager current, builds the run and loops over
// its ticks, gathering text in one buffer. The order matters: arguments before the scripted
// player, the current manager before the run, and the run gone before the manager is cleared.
static const char kUsage[] =
    "usage: matchsim [--kind K] [--in-play] [--seed N] [--ticks N] [--tick-ms MS] [--time-type T]\n"
    "                [--home ID] [--away ID] [--formation H,A] [--difficulty D] [--every N] [--assets DIR]\n"
    "                [--timing] [--ball X,Z] [--hold-ball X,Z] [--kicker T:S]\n"
    "                [--kick TICK:STATE:P1,P2,P3,P4,P5,P6]... [--path] [--players]\n"
    "                [--full] [--match-type T] [--penalties] [--cutscenes 0|1] [--keys FILE]\n"
    "                [--owner T:S[@X,Z]] [--shoot TICK:X,Z,POWER]... [--side-view] [--sound-log]\n"
    "       matchsim --help | --version\n"
    "  runs one match headless and prints every N-th tick (default every tick) as\n"
    "  t=TICK clock=UNITS period=P state=MATCH_STATE placement=PLACEMENT_STATE ball=STATE owner=TEAM:SLOT\n"
    "  recv=HOME_SLOT,AWAY_SLOT (each side's expected receiver, '-' for none) pos=X,Y,Z score=HOME-AWAY "
    "restart=STATE:TEAM:A,B stop=STOPPAGE pk=KICKS:HOME-AWAY ('-' outside the\n"
    "  shoot-out) refpool=TYPE (the officials' pool, '-' before the first) support0=N support1=N (each side's\n"
    "  supporters) presser0=SLOT presser1=SLOT (each side's main presser of the carrier, '-' for none)\n"
    "  cards=Y0/R0-Y1/R1 offside=TEAM:SLOT subs=N0-N1 att=D0,D1 (1: the side attacks +x; the ends swap\n"
    "  each period), '-' for none; --players adds\n"
    "  the 22 footballers as p<team>.<slot>=<x>,<z>:<command>:<state>:<behaviour>:<fatigue>, then their team AI\n"
    "  as a<team>.<slot>=<pool>:<gx>,<gz>:<tgx>,<tgz> (pool type or '-', current cell, formation target cell,\n"
    "  team frame) and each team's offside line as off<team>=<x>. Defaults:\n"
    "  kind 0 (0-5, 7-9), seed 1, 1000 ticks of 33 ms (1-1000), time type 0 (0-4), teams 0 and 1 (0-405),\n"
    "  formations 0,0 (0-23), the set-up's difficulty 0 (0-5), the clips and key frames of DIR/res.pak and\n"
    "  the database of DIR/res_db.pak (default: the build's assets folder beside bin/), whose squads the\n"
    "  teams play with. --in-play starts\n"
    "  in open play; --ball puts the ball down at X,Z before the first tick; --hold-ball puts it down there,\n"
    "  owned by nobody, before every tick; --kicker makes footballer T:S stand at the ball and own it,\n"
    "  under his control,\n"
    "  before each kick; --kick calls SetBallOutTo(STATE, P1..P6, -1, -1)\n"
    "  at the start of tick TICK (repeatable); --path prints 'path t= n= target= dest=X,Z reach= s=X,Y,Z;...'\n"
    "  after each kick. --timing adds 'ticks= sim_s= wall_s= ratio= worst_tick= worst_us=' (the slowest\n"
    "  tick and its wall time) on standard error at the end. The same\n"
    "  arguments print the same bytes. --full plays until the match ends (then the last tick's line), a\n"
    "  viewer touching the screen during each walk-off and going on to the next period;\n"
    "  --match-type sets the match type (0-3), --penalties the straight-to-penalties flag, --cutscenes\n"
    "  the set-up's cut-scene setting (default 1: stoppages go through their cut-scene). At the end:\n"
    "  'stats ticks= clock= goals=H-A ...\n"
    "  passes=HR/HK-AR/AK ... watchdog=0|1'; passes gives each side's\n"
    "  kicks of a pass kind (K) and those received (R: a team-mate of the kicker owned the ball next, before\n"
    "  an opponent did or the ball left play); shots counts each side's shots outside the shoot-out and\n"
    "  on_target those the shooting side's shot danger calls on target (crossing inside the goal's frame);\n"
    "  saves the keepers' saves of shots on target; open_play_s the seconds of open play in the periods;\n"
    "  kicks_per_1000 the kicks of the match per 1000 ticks; fouls the fouls each side committed,\n"
    "  free_kicks the free kicks each side was awarded, tackles the standing and slide tackles each side\n"
    "  started, won_back the times each side took the ball from the other in open play, cut_outs the\n"
    "  opponents' passes each side's footballers went to take in front, shots_in_area the shots each side\n"
    "  struck from inside the opponents' penalty area, keeper_throws the passes each side's keeper threw\n"
    "  from his hands; then the records the\n"
    "  competition receives: 'result home=ID away=ID goals=H-A' (the match's goals; a shoot-out's follow\n"
    "  apart as 'shootout=H-A'), 'goals 0=SCORER/ASSIST,... 1=...' (database ids, 65535 none; '-' no goal;\n"
    "  a shoot-out's kicks are no goals) and 'ratings 0=ID:RATING,... 1=...' (everyone who took part, 550-1000).\n"
    "  The watchdog fires when a state other than\n"
    "  play lasts over 3000 ticks or the run passes 200000 ticks. --keys FILE plays a key script (lines\n"
    "  'TICK KEYBITS [ANGLE]': from TICK on the hexadecimal key bits are held, the optional angle is the\n"
    "  pad's; a line 'wait ball', 'wait state N' or 'wait drill N' holds back the lines after it until the\n"
    "  steered footballer owns the ball, the match is in state N or training drill N is under way, and their\n"
    "  ticks then count from that tick; at most 8 MiB, 100000 lines and 256 characters a line, else status 1) through "
    "a key pad into controller 0, who plays for team 0 and is switched between its\n"
    "  footballers as in the game; each line then ends with ctl=SLOT cpos=X,Z (the footballer he steers and\n"
    "  where he stands, '-' none) and gauge=KIND:POWER (the power gauge's kind, hexadecimal, and power, '-' while "
    "idle).\n"
    "  --side-view turns the script's pad as the game's side camera turns the key pad: up is toward the\n"
    "  goal team 0 attacks, in either half (outside penalties). A run with --keys ends with the closing lines too. "
    "--owner T:S[@X,Z] gives footballer T:S (moved to X,Z first) the ball at his feet before the first tick.\n"
    "  --shoot makes the footballer with the ball shoot at X,Z with power POWER (0-100) at the start of tick TICK,\n"
    "  as a person's shot aimed there (repeatable): a footballer steered by the key script's controller shoots\n"
    "  where he is told, any other with his finishing's error; a shot refused (nobody has the ball, or he cannot\n"
    "  kick now) is said on standard error.\n"
    "  --sound-log gives the match a sound (the game's sound manager without an engine, so its filters\n"
    "  apply; the commentary then draws from the match's random source) and prints 'snd t=TICK KIND IDS...'\n"
    "  for each request that passes them (KIND sfx, stream or concat, IDS the cue ids in order; KIND noise\n"
    "  for a change of crowd noise asked for, which the crowd plays at its next turn), and\n"
    "  'shot t=TICK team=T danger=D' at each shot of the match (D the shooting side's shot danger: 0 harmless,\n"
    "  1 on target, 2 a near miss) and 'goal t=TICK team=T score=H-A rating=TOTAL' at each goal (TOTAL the\n"
    "  goal rating of a home goal in open play, '-' for a goal that is not rated). With it,\n"
    "  after the first tick 'names team=T CLIPS...' gives the falling name clip of each side's\n"
    "  footballer in line-up slots 0-10 ('-' for one without a clip; the rising and flat clips follow it).\n"
    "  In a training match (--kind 7 for the first drill series, 8 for the second; both run as kind 5)\n"
    "  each line ends with drill=STATE:DONE, the current drill and whether it is finished; the runner\n"
    "  goes on to the next drill of the series once one is finished, as the training screen does on a tap.\n"
    "  Exit status 0 done, 1 data that cannot be loaded, 2 bad arguments, 3 the watchdog fired.\n";

// TICK:STATE:P1,P2,P3,P4,P5,P6, every number an integer.
static bool ParseKick(const std::string& value, MatchSim::Options& o) {
    // The kick is built in a local and joins o.kicks only at the end, so a value refused halfway
    // leaves the list as it was.
    MatchSim::Kick k;
    const size_t a = value.find(':');
    // A missing first colon is carried on as npos, so the single test of b below covers both
    // colons. Searching from npos + 1 would wrap to 0 and start again at the front of the text.
    const size_t b = a == std::string::npos ? a : value.find(':', a + 1);
    // For 120:2:5,0,0,0,0,0 a is 3 and b is 5, so the tick is read from "120" and the state from
    // "2". Ticks start at 1 because the loop in main does.
    if (b == std::string::npos || !ToolCli::ParseInt(value.substr(0, a), 1, 100000000, k.tick) ||
        !ToolCli::ParseInt(value.substr(a + 1, b - a - 1), 0, 13, k.state))
        return false;
    size_t from = b + 1;
    // Exactly six numbers are accepted: a comma must follow each of the first five and none may
    // follow the sixth. Five numbers fail at i = 4, where the comma is missing, and seven fail at
    // i = 5, where one is left over.
    for (int i = 0; i < 6; ++i) {
        const size_t comma = value.find(',', from);
        if ((i < 5) != (comma != std::string::npos))
            return false;
        // The last part runs to the end of the text, so trailing characters reach ParseInt with
        // the number instead of being dropped here.
        const std::string part = value.substr(from, i < 5 ? comma - from : std::string::npos);
        if (!ToolCli::ParseInt(part, -1000000, 1000000, k.p[i]))
            return false;
        // After the sixth number comma is npos and this wraps to 0, which does no harm because the
        // loop ends there.
        from = comma + 1;
    }
    // Kicks keep the order of the command line, and repeating the option adds to the list instead
    // of replacing an entry.
    o.kicks.push_back(k);
    return true;
}

namespace {
// These values have no field in Options. ParseArguments fills them and main reads them, so they
// mean nothing until the arguments have been parsed. An empty keys means that no script is played.
std::string keys;
bool sideView = false;
// A team of -1 means --owner was not given; main tests the team alone, as an accepted value sets
// team and slot together.
int ownerTeam = -1, ownerSlot = -1;
// Set when --owner has an @ part. Without it the footballer keeps the place the match's set-up
// gave him, and ownerX and ownerZ are not read.
bool ownerMoved = false;
int ownerX = 0, ownerZ = 0;

// A shot of --shoot: at the start of tick `tick` the footballer with the ball shoots at x,z.
struct Shot {
    // x and z are pitch coordinates, as for --ball, and power runs from 0 to 100. The tick counts
    // from 1, like the loop in main.
    int tick = 0, x = 0, z = 0, power = 0;
};
// The list need not be sorted by tick: main scans all of it every tick, and shots with the same
// tick are tried in the order they were given.
std::vector<Shot> shots;

// TICK:X,Z,POWER.
bool ParseShot(const std::string& value) {
    // For 120:110000,0,80 the colon is at 3 and the commas are at 10 and 12, giving tick 120, x
    // 110000, z 0 and power 80. As in ParseKick, a missing separator is passed along as npos, so
    // testing b is enough.
    Shot s;
    const size_t colon = value.find(':');
    const size_t a = colon == std::string::npos ? colon : value.find(',', colon + 1);
    const size_t b = a == std::string::npos ? a : value.find(',', a + 1);
    if (b == std::string::npos || !ToolCli::ParseInt(value.substr(0, colon), 1, 100000000, s.tick) ||
        !ToolCli::ParseInt(value.substr(colon + 1, a - colon - 1), -400000, 400000, s.x) ||
        !ToolCli::ParseInt(value.substr(a + 1, b - a - 1), -400000, 400000, s.z) ||
        !ToolCli::ParseInt(value.substr(b + 1), 0, 100, s.power))
        return false;
    // Reached only with all four numbers in range, so Shoot and the loop in main need no checks of
    // their own.
    shots.push_back(s);
    return true;
}

// The footballer with the ball starts a shot at the shot's target, as a person's shot does.
void Shoot(MatchSim::CRun& run, const Shot& shot) {
    // The owner is looked up when the shot is due, not when the option is parsed, so whoever has
    // the ball at that moment shoots. It is null while nobody owns the ball.
    CPlayer* p = run.AI().GetTeamManager()->Status().ballOwner;
    // The target lies on the ground: its height is 0 and only x and z come from the option.
    M3DXVector3 target(shot.x, 0, shot.z);
    if (!p)
        fprintf(stderr, "matchsim: --shoot at tick %d: nobody has the ball\n", shot.tick);
    else if (!p->TestActionAvailable(CActionPowerGuage::kShoot, shot.power, nullptr, &target, 0))
        fprintf(stderr, "matchsim: --shoot at tick %d: the footballer with the ball cannot shoot now\n", shot.tick);
}

} // namespace

// The refusal of option argv[i] (a value it lacks or that it refused, or an unknown option): status 2.
static int RefuseOption(int argc, char** argv, int i) {
    // The table says what each option that takes a value expects. Its ranges are typed by hand and
    // repeat the limits in ParseArguments, so a limit changed there must be changed here and in
    // the usage text too.
    return ToolCli::RefuseArgument(argc, argv, i,
                                   {{"--kind", "a kind from 0 to 9 but 6"},
                                    {"--seed", "a seed from 0 to 4294967295"},
                                    {"--ticks", "a tick count from 0 to 100000000"},
                                    {"--tick-ms", "a tick length from 1 to 1000 ms"},
                                    {"--time-type", "a time type from 0 to 4"},
                                    {"--home", "a team from 0 to 405"},
                                    {"--away", "a team from 0 to 405"},
                                    {"--match-type", "a match type from 0 to 3"},
                                    {"--difficulty", "a difficulty from 0 to 5"},
                                    {"--cutscenes", "0 or 1"},
                                    {"--every", "a tick count from 1 to 100000000"},
                                    {"--assets", "a folder"},
                                    {"--formation", "H,A, two formations from 0 to 23"},
                                    {"--ball", "X,Z, each from -400000 to 400000"},
                                    {"--hold-ball", "X,Z, each from -400000 to 400000"},
                                    {"--kicker", "T:S, a team 0 or 1 and a slot from 0 to 10"},
                                    {"--kick", "TICK:STATE:P1,P2,P3,P4,P5,P6 (a tick from 1, a state from 0 to 13)"},
                                    {"--shoot", "TICK:X,Z,POWER (a tick from 1, a power from 0 to 100)"},
                                    {"--keys", "a key script"},
                                    {"--owner", "T:S[@X,Z], a team 0 or 1, a slot from 0 to 10, a place on the pitch"}});
}

// -1 when the arguments are good, else the status of their refusal (2), which is printed.
static int ParseArguments(int argc, char** argv, MatchSim::Options& o, fs::path& assets, bool& timing) {
    // Options without a value are handled first and go on to the next argument, so they may stand
    // last on the line. Whatever gets past them is taken to need a value.
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--in-play") {
            o.inPlay = true;
            continue;
        }
        if (option == "--timing") {
            timing = true;
            continue;
        }
        if (option == "--players") {
            o.players = true;
            continue;
        }
        if (option == "--side-view") {
            sideView = true;
            continue;
        }
        if (option == "--path") {
            o.path = true;
            continue;
        }
        if (option == "--full") {
            // A whole match needs the viewer as well: it touches the screen in the walk-off at a
            // period's end and moves the run on to the next period. The tick count of --ticks no
            // longer limits the run.
            o.full = true;
            o.viewer = true;
            continue;
        }
        if (option == "--penalties") {
            o.penalties = true;
            continue;
        }
        if (option == "--sound-log") {
            o.soundLog = true;
            continue;
        }
        // This catches an option whose value is missing and also an unknown word in last place;
        // RefuseOption gets the index of the word itself.
        if (i + 1 >= argc)
            return RefuseOption(argc, argv, i);
        // The next argument is taken as the value whatever it looks like, so "--keys --full" names
        // a script called --full. From here on i points at the value, not at the option.
        const std::string value = argv[++i];
        long long seed = 0;
        bool ok = true;
        // Kind 6 lies inside the parsed range and has to be ruled out separately.
        if (option == "--kind")
            ok = ToolCli::ParseInt(value, 0, 9, o.kind) && o.kind != 6;
        else if (option == "--seed") {
            // The seed goes through a 64-bit number because its upper limit, 4294967295, does not
            // fit in an int.
            ok = ToolCli::ParseNumber(value, 0, 0xFFFFFFFFLL, seed);
            o.seed = static_cast<unsigned>(seed);
        } else if (option == "--ticks")
            ok = ToolCli::ParseInt(value, 0, 100000000, o.ticks);
        else if (option == "--tick-ms")
            ok = ToolCli::ParseInt(value, 1, 1000, o.tickMs);
        else if (option == "--time-type")
            ok = ToolCli::ParseInt(value, 0, 4, o.timeType);
        else if (option == "--home")
            ok = ToolCli::ParseInt(value, 0, 405, o.home);
        else if (option == "--away")
            ok = ToolCli::ParseInt(value, 0, 405, o.away);
        else if (option == "--match-type")
            ok = ToolCli::ParseInt(value, 0, 3, o.matchType);
        else if (option == "--difficulty")
            ok = ToolCli::ParseInt(value, 0, 5, o.difficulty);
        else if (option == "--cutscenes") {
            // ParseInt writes an int, so the flag is read into one and then turned into the bool.
            int on = 1;
            ok = ToolCli::ParseInt(value, 0, 1, on);
            o.cutScenes = on != 0;
        }
        else if (option == "--every")
            ok = ToolCli::ParseInt(value, 1, 100000000, o.every);
        else if (option == "--assets")
            assets = value;
        else if (option == "--formation") {
            const size_t comma = value.find(',');
            ok = comma != std::string::npos && ToolCli::ParseInt(value.substr(0, comma), 0, 23, o.formation[0]) &&
                 ToolCli::ParseInt(value.substr(comma + 1), 0, 23, o.formation[1]);
        } else if (option == "--ball") {
            const size_t comma = value.find(',');
            ok = comma != std::string::npos && ToolCli::ParseInt(value.substr(0, comma), -400000, 400000, o.ballX) &&
                 ToolCli::ParseInt(value.substr(comma + 1), -400000, 400000, o.ballZ);
            // The flag follows the result of the parse, so the run never takes a half-read place
            // for a real one. --hold-ball does the same below.
            o.hasBall = ok;
        } else if (option == "--hold-ball") {
            const size_t comma = value.find(',');
            ok = comma != std::string::npos && ToolCli::ParseInt(value.substr(0, comma), -400000, 400000, o.holdX) &&
                 ToolCli::ParseInt(value.substr(comma + 1), -400000, 400000, o.holdZ);
            o.holdBall = ok;
        } else if (option == "--kicker") {
            const size_t colon = value.find(':');
            ok = colon != std::string::npos && ToolCli::ParseInt(value.substr(0, colon), 0, 1, o.kickerTeam) &&
                 ToolCli::ParseInt(value.substr(colon + 1), 0, 10, o.kickerSlot);
        } else if (option == "--kick") {
            // Every --kick adds one entry, as every --shoot does, whereas repeating an option such
            // as --ball overwrites the earlier value.
            ok = ParseKick(value, o);
        } else if (option == "--shoot") {
            ok = ParseShot(value);
        } else if (option == "--keys") {
            keys = value;
            ok = !value.empty();
        } else if (option == "--owner") {
            // For 1:9@52500,-3000 the colon is at 1, the @ at 3 and the comma at 9, giving team 1,
            // slot 9, x 52500 and z -3000. Without an @ the slot takes the rest of the text.
            const size_t colon = value.find(':');
            const size_t at = value.find('@');
            const size_t comma = value.find(',');
            ok = colon != std::string::npos && ToolCli::ParseInt(value.substr(0, colon), 0, 1, ownerTeam) &&
                 ToolCli::ParseInt(value.substr(colon + 1, at == std::string::npos ? at : at - colon - 1), 0, 10,
                                   ownerSlot);
            if (ok && at != std::string::npos) {
                ownerMoved = true;
                // The comma must come after the @, or the unsigned length comma - at - 1 would
                // wrap to a huge number. The limits are tighter than those of --ball, because a
                // footballer is put here.
                ok = comma != std::string::npos && comma > at &&
                     ToolCli::ParseInt(value.substr(at + 1, comma - at - 1), -130000, 130000, ownerX) &&
                     ToolCli::ParseInt(value.substr(comma + 1), -84000, 84000, ownerZ);
            }
        } else
            ok = false;
        // i was moved on to the value above, so i - 1 is the option that the refusal has to name.
        if (!ok)
            return RefuseOption(argc, argv, i - 1);
    }
    // Real statuses are 0 or more, so -1 can stand for "carry on"; main tests for >= 0.
    return -1;
}

// Returns 0 when done, 1 for data that cannot be loaded or output that cannot be written, 2 for
// bad arguments and 3 for the watchdog.
int main(int argc, char** argv) {
    // A status of 0 or more means the program is to end here, as after --help or --version; a
    // negative one lets it go on.
    if (int status = ToolCli::Start("matchsim", kUsage, argc, argv); status >= 0)
        return status;
    MatchSim::Options options;
    // A match of the game always has its squads: the footballers' abilities come from the database.
    options.squads = true;
    fs::path assets = ToolCli::DefaultAssets();
    bool timing = false;
    if (const int refused = ParseArguments(argc, argv, options, assets, timing); refused >= 0)
        return refused;
    // Built after the arguments are parsed because it takes sideView at construction.
    MatchSim::CScriptedPlayer scripted(sideView);
    const bool scripting = !keys.empty();
    // The script is loaded before the packs are opened, so a bad script ends the program early.
    if (scripting && !scripted.Load(keys, "matchsim"))
        return 1;

    // The database the teams read their squads from.
    CResFile db;
    if (!db.OpenPath((assets / "res_db.pak").c_str())) {
        fprintf(stderr, "matchsim: cannot open %s (build the content first, or give --assets)\n",
                QuotedName((assets / "res_db.pak").string()).c_str());
        return 1;
    }
    // Both pack files are declared before the manager that is given their addresses, so they are
    // destroyed after it.
    CResFile res;
    if (!res.OpenPath((assets / "res.pak").c_str())) {
        fprintf(stderr, "matchsim: cannot open %s (build the content first, or give --assets)\n",
                QuotedName((assets / "res.pak").string()).c_str());
        return 1;
    }
    CResourceManager manager;
    manager.AddResFile(&res, 1);
    manager.AddResFile(&db, 2);
    // Has to come before the run is built: the run reads its clips and key frames from the current
    // manager while it is being constructed.
    CResourceManager::SetCurrent(&manager);

    // These live outside the block below because they are still needed for the output and the exit
    // status once the run has been destroyed.
    std::string out;
    double wall = 0;
    int ticks = 0;
    bool watchdog = false;
    double worstUs = 0;
    int worstTick = 0;
    {
        // The block limits the run's life, so that on the normal way out it is destroyed while the
        // resource manager is still current.
        MatchSim::CRun run(options);
        if (!run.AIDataLoaded()) {
            fputs("matchsim: the AI data of res.pak was refused (see the log); build the content again\n", stderr);
            CResourceManager::SetCurrent(nullptr);
            return 1;
        }
        // The script's pad is bound before the first tick because the run itself binds no
        // controller.
        if (scripting)
            scripted.Bind(run);
        if (ownerTeam >= 0) {
            CPlayer* owner = run.AI().GetTeamManager()->PlayerAt(ownerTeam, ownerSlot);
            if (ownerMoved) {
                const M3DXVector3 to(ownerX, 0, ownerZ);
                owner->SetPosition(&to);
                // The previous position is moved along with the current one, so the first tick
                // does not see the whole jump as a step he has just made.
                owner->m_vPrevPos = to;
            }
            // The ball goes 500 units in front of him, the way he faces: standing at 20000,3000
            // and facing +x, he gets it at 20500,3000. It is put down before he takes it, so he
            // becomes the owner of a ball already at his feet.
            const M3DXVector3 at = owner->GetPosition() + CVectorHelper::Vec3FromDirAndLen(500, owner->GetDir());
            run.AI().GetBall()->PutDownFootball(at.x, at.z);
            owner->TakeBall(true);
        }
        // The clock starts after the set-up, so wall_s leaves out loading the packs and building
        // the match.
        const auto start = std::chrono::steady_clock::now();
        // With --full the loop has no limit of its own and ends through `last`, which the watchdog
        // makes sure of. Otherwise --ticks 0 runs no tick at all.
        for (int t = 1; options.full || t <= options.ticks; ++t) {
            const auto before = std::chrono::steady_clock::now();
            // The script acts first, then the shots, then the tick itself, so keys and shots due
            // at tick t already count in that tick.
            if (scripting)
                scripted.BeforeTick(run, t);
            for (const Shot& shot : shots)
                if (shot.tick == t)
                    Shoot(run, shot);
            run.Tick();
            // Sound and path lines are collected at every tick, whatever --every says, and they
            // stand before the status line of the same tick.
            out += run.TakeSoundLines();
            if (timing) {
                const double us =
                    std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - before).count();
                // The strict comparison keeps the earliest of equally slow ticks. The time covers
                // the script and the shots as well as the tick, but not the making of the status
                // line.
                if (us > worstUs) {
                    worstUs = us;
                    worstTick = t;
                }
            }
            out += run.TakePathLines();
            const bool last = options.full && (run.Ended() || run.WatchdogFired());
            // With --every 300 and 1000 ticks, lines appear at 300, 600 and 900. Only a whole
            // match forces a line for its last tick. The parser keeps every at 1 or more, so the
            // remainder is always defined.
            if (t % options.every == 0 || last) {
                out += run.Line(t);
                // The status line already ends in a newline, which is taken off so that the
                // script's fields land on the same line and is then put back.
                if (scripting && !out.empty() && out.back() == '\n') {
                    out.pop_back();
                    out += MatchSim::CScriptedPlayer::Fields(run) + "\n";
                }
                // Writing out in pieces keeps the buffer small during long runs; what remains is
                // written after the loop.
                if (out.size() > 60000) {
                    fwrite(out.data(), 1, out.size(), stdout);
                    out.clear();
                }
            }
            if (last)
                break;
        }
        // The tick count, the closing lines and the watchdog's state are taken here because the
        // run is gone after this block.
        ticks = run.Ticks();
        if (options.full || scripting) {
            out += run.FinalLines();
            watchdog = run.WatchdogFired();
        }
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    // The manager is a local of main, so the global pointer to it is cleared before main returns.
    CResourceManager::SetCurrent(nullptr);
    int status = 0;
    // The flush is part of the test because stdout may hold the bytes back, and a full disk may
    // then show only when they are flushed.
    if (fwrite(out.data(), 1, out.size(), stdout) != out.size() || fflush(stdout) != 0) {
        fputs("matchsim: cannot write the status lines\n", stderr);
        status = 1;
    }
    if (timing) {
        // 1000 ticks of 33 ms make 33.0 simulated seconds; done in 0.5 s of wall time, the ratio
        // is 66.0. The line goes to standard error, so standard output stays the same for the same
        // arguments.
        const double sim = static_cast<double>(ticks) * options.tickMs / 1000.0;
        fprintf(stderr, "ticks=%d sim_s=%.3f wall_s=%.6f ratio=%.1f worst_tick=%d worst_us=%.1f\n", ticks, sim, wall,
                wall > 0 ? sim / wall : 0.0, worstTick, worstUs);
    }
    // A failed write outranks the watchdog: if both happen the status is 1, not 3.
    return status != 0 ? status : (watchdog ? 3 : 0);
}
