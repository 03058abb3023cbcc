// menu-script: starts the real game headless (no intro videos) over a save holding a language, taps
// through the splash screen and runs a script of menu commands; results on stdout, the log on stderr.
#include "app/AppPlaybook.h"
#include "app/Game.h"
#include "app/input/KeyBits.h"
#include "app/input/Keypad.h"
#include "app/states/GSMatchPlaying.h"
#include "app/states/GSSplash.h"
#include "audio/SoundCues.h"
#include "audio/SoundManager.h"
#include "career/BecomeLegend.h"
#include "career/CareerHubMenu.h"
#include "career/CareerMenus.h"
#include "career/CareerRulers.h"
#include "career/MasterLeague.h"
#include "core/Folders.h"
#include "core/NetStandIn.h"
#include "core/PlatformServices.h"
#include "core/QuotedName.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "data/DataBase.h"
#include "data/MatchRuler.h"
#include "data/MyAchievement.h"
#include "data/TeamMatrix.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "data/rulers/ComposeMatchRuler.h"
#include "data/rulers/ZQLeagueRuler.h"
#include "engine/font/FontTexts.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/Player.h"
#include "match/Device.h"
#include "match/Team.h"
#include "match/TeamManager.h"
#include "menus/AfterMatchMenus.h"
#include "menus/CupLeagueHub.h"
#include "menus/EditBox.h"
#include "menus/ListMenus.h"
#include "menus/Menu.h"
#include "menus/MenuFactory.h"
#include "menus/MenuHost.h"
#include "menus/NewsMenu.h"
#include "online/RSSUtility.h"
#include "menus/TeamChoiceMenu.h"
#include "menus/MultiplayerMenus.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "platform/EventHandler.h"
#include "platform/GLGame.h"
#include "platform/InputScript.h"
#include "platform/Screen.h"
#include "platform/audio/SdlAudioDevice.h"
#include "present/AnimationManager.h"
#include "present/MatchPlayingState.h"
#include "present/ZQCamera.h"
#include "tools/cli/FixtureSave.h"
#include "tools/cli/ToolCli.h"
#include "tools/cli/ToolInput.h"
#include "tools/competition/HeroRun.h"
#include "tools/matchplay/GoalPutIn.h"
#include "tools/matchplay/ShortPeriods.h"
#include "tools/matchplay/WornKit.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#ifndef ELEVEN_BUILD_ASSETS
// Drives the game from a script: main reads the options, prepares the data folder and save, starts
// the game, taps past the splash and hands the words of each line to Run. Run matches them against
// the commands and acts on the game through a Runner. Runner::Frame is where a game frame runs;
// commands that need time to pass call it, and it also applies repeated presses, shortens periods
// and prints changes. Run returns false for a line it cannot read, Runner::Fail marks a command
// that could not do its work, and either ends the script with status 1.
#define ELEVEN_BUILD_ASSETS "assets"
#endif

namespace {

// The ranges in this text are written out again in the conditions of Run and main, for instance
// menu IDs 0-135 and touches within 1024x600. Nothing but the key mask's bound is checked by the
// compiler, so change both places together.
const char* const kUsage =
    "usage: menu-script [--assets DIR] [--data-dir DIR] [--seed N] [--fresh] [--suspended] [--language N]\n"
    "                   [--net-ip A.B.C.D] [--net-name NAME] [--mp-drop-every K] [--frame-ms N] [--verbose]\n"
    "                   SCRIPT\n"
    "Runs the game headless from a save holding a language, taps the splash screen and reads SCRIPT (text,\n"
    "at most 1 MiB),\n"
    "or with --fresh from the data folder as it is (the language menu of a first start when it holds\n"
    "no save). --suspended keeps a suspended match in the save to continue (a friendly of team 3 at home\n"
    "to team 8, 63:00 into the second half at 2-1); --language N saves language N (-128 to 127, default\n"
    "0). When the game shows the language menu first, SCRIPT starts there. --net-ip stands for the\n"
    "machine's address on the local network (two games on one machine use a loopback address: the\n"
    "host-list sweep covers its /24 and the link binds to it); --net-name is this device's player name;\n"
    "--mp-drop-every K (2-1000000) makes the two-device link discard every K-th datagram that arrives.\n"
    "--frame-ms N (1-1000) steps the game's clock N milliseconds a frame instead of following the wall\n"
    "clock, so that a picture taken at a frame of a timed scene is the same on every run.\n"
    "--verbose writes the game's own log lines to standard error.\n"
    "one command a line (# starts a comment):\n"
    "  menu ID [MODE]          switch to menu ID (0-135) with the mode word MODE (default -1)\n"
    "  key K                   up, down, left, right, prevpage, nextpage, ok, back; or a match key\n"
    "                          mask as a number of the match's key bits (within 0x4DFBFFFF; 0x1 the\n"
    "                          pass key), held for one frame, then let go\n"
    "  press KEY...            the keys (as SDL names them: Return, Space, Escape, J, Left, ...) pressed\n"
    "                          together through the game's event queue, as the keyboard sends them, for\n"
    "                          one frame, then let go\n"
    "  hold KEY | let KEY      a key pressed and kept down, or let go, through the event queue\n"
    "  pad BUTTON...           buttons of a virtual gamepad (a, b, x, y, back, start, dpup, dpdown,\n"
    "                          dpleft, dpright, ...) pressed together for one frame, then let go;\n"
    "                          \"pad BUTTON down|up\" holds or lets go of one; \"pad unplug|plug\" pulls\n"
    "                          the gamepad out or plugs it in again (plugged in at its first use)\n"
    "  tap X Y                 a touch at frame pixel (X, Y) of 1024x600, lifted the next frame\n"
    "  drag X1 Y1 X2 Y2 FRAMES a touch moved over FRAMES frames, then lifted\n"
    "  frames N                run N frames\n"
    "  every F key MASK        from now on press the match key mask MASK (as key takes it) for one frame\n"
    "                          every F frames\n"
    "  every F tap X Y         from now on touch frame pixel (X, Y) for one frame every F frames (1-10000)\n"
    "  every F tap X Y on ID   the same, but only in the frames that show menu ID (a button of one screen\n"
    "                          that may or may not come, such as the achievement notice's OK)\n"
    "  every F press KEY [on ID]  the same with a key (as press names it) through the event queue,\n"
    "                          held for one frame every F frames (only while menu ID shows, with on)\n"
    "  every F pad BUTTON [on ID] the same with a button of the virtual gamepad\n"
    "  every off               stop the presses and touches of every\n"
    "  half-minutes M          from now on, when play first runs in a period of the match this device\n"
    "                          runs, its clock jumps to M match minutes (1-45) before the period's end\n"
    "                          (for short whole matches; on the host of a two-device match, whose\n"
    "                          clock the other device follows)\n"
    "  screenshot FILE.png     save the frame\n"
    "  texts on|off            draw the frames' texts or leave them out (from the next frame on)\n"
    "  print focus             print \"focus N pressed P page G\"\n"
    "  print menu              print the menu shown as key=value lines: menu=ID, then what the menu\n"
    "                          describes of itself (focus=F by default; the standings screens their\n"
    "                          rows, first row shown, season and group or page; the challenge list its\n"
    "                          first card, view and progress; the trophy cabinet its view, page, first\n"
    "                          row, cup and whether it is won and textured)\n"
    "  print modes             print what a player's path through the title menu sets back, as key=value\n"
    "                          lines: challenge (the history-challenge mode, 0 or 1), special (the next\n"
    "                          match's kind), competition (the running competition's type, -1 none) and\n"
    "                          network (1 while a two-device game exists)\n"
    "  print newmatch          print the match set-up as key=value lines (teams, formations, stadium,\n"
    "                          weather, daynight, ball, kits, squad orders as 30 comma-separated values,\n"
    "                          the side the user plays (0 home, 1 away) and both sides' 20 tactic values)\n"
    "  print squad             print \"order=\" and the 30 values of the menus' squad order (the squad slot\n"
    "                          shown at each row of the line-up, comma-separated)\n"
    "  print squad TEAM        print \"count=N\" and, for each roster slot of team TEAM (0-405) as the\n"
    "                          database holds it now, \"slot=S id=ID shirt=NUMBER\"\n"
    "  print names TEAM        print \"team=NAME\", \"abbr=SHORT\" and, for each roster slot of team TEAM\n"
    "                          (0-405), \"slot=S name=NAME\": the names as matches show them now\n"
    "  set editor FIELD VALUE  put VALUE (-1-405) in a field of the editor's choice, as the editor's team\n"
    "                          choice and player choice leave it: transfer_step, source, destination,\n"
    "                          slot, lineup_team, strategy_team, transfer_mode, player_team,\n"
    "                          player_slot, hero_team, hero_slot, rename_team (the team a team\n"
    "                          rename renames), abbr_team (the team a short-name rename renames)\n"
    "  print stats             print the statistics page's figures of both teams as key=value lines\n"
    "                          (team0_*, then team1_*: team, goals, the eight rows as shown)\n"
    "  print achievements      print \"new_normal=IDS\" and \"new_hard=IDS\", the achievements still marked\n"
    "                          new as comma-separated ids (empty for none)\n"
    "  start TYPE TEAM         create competition TYPE (0-16) for team TEAM (0-405) as the team choice of\n"
    "                          a new cup or league does, and enter its hub (menu 19)\n"
    "  finish lost             book every round left of the running competition as the after-match\n"
    "                          junction books a match, the user's matches lost 0-2, then show the last\n"
    "                          round's results (menu 49)\n"
    "  career 18|19 CLUB       start a new career of type 18 (club management) or 19 (created footballer)\n"
    "                          for the club, then show its hub (81 or 95)\n"
    "  career-continue 18|19   resume the saved career of the type as the competition menu's continue\n"
    "                          does, then show its hub\n"
    "  career-end-season       play the created footballer's season to its last day with computer\n"
    "                          results, close it into the next season as the season's last screen\n"
    "                          does (InitNextYear), then show the hub (95)\n"
    "  career-template TEAM N  copy squad member N of team TEAM into the created footballer as the player\n"
    "                          choice does, then show the create-hero choice (132) in mode 68\n"
    "  type TEXT               with the on-screen keyboard up, tap the keys of TEXT (the rest of the\n"
    "                          line) in order, shift where the case differs, then OK; else confirm TEXT\n"
    "                          in the shown menu's text field as the keyboard would\n"
    "  print db                print \"version=V newteams=N teams=T\": the team database's version, the\n"
    "                          new teams unlocked and the teams the team choice offers\n"
    "  career-play-season      play the created footballer's season to its last day with computer\n"
    "                          results and leave it open for the season's screens (menu 97 closes it)\n"
    "  career-transfer CLUB    ask for the created footballer's transfer to CLUB as the club choice of\n"
    "                          the season's end does (DoTransfer), then show its answer (menu 98)\n"
    "  print hero              print the created footballer as key=value lines: name, age, nation, club,\n"
    "                          slot, position, league (-1 where he has none), points, growth (the 22\n"
    "                          growth values), counters (their 22 counters), national_member,\n"
    "                          national_slot, skills and new_skills (the 7 flags each), transfer_result\n"
    "  set home ID             put club ID (0-405) in the home-team record, as the club choice leaves it\n"
    "  set league-points N     put N (0-100000) points of the running online league in waiting for\n"
    "                          submission, as its matches would have earned them\n"
    "  league-round N          play the running online league's rounds with computer results until its\n"
    "                          current round is N (0-3230, counted from 0), save it and show its hub (36)\n"
    "  trophy TYPE TEAM        mark the cup of competition TYPE (0-27) won by TEAM (0-405), as winning it does\n"
    "  challenge-result N      mark history challenge N (0-21) achieved, as its first success does\n"
    "  achievement ID [hard]   mark achievement ID of the normal (or hard) set earned and new, as a match\n"
    "                          that earns it does (the achievement notice, menu 27, then shows it)\n"
    "  print hub               print the career hub as key=value lines (menu, week, day, season, money,\n"
    "                          rank, panel (open panels: 0, 1 or 2 with a sub-panel), info_page,\n"
    "                          next_home, next_away, transfer_open, clubs (of the career's league); -1\n"
    "                          where the career has none), and\n"
    "                          on the cup and league hub instead: menu, round, total_rounds,\n"
    "                          status_text, status_value (-1 none), panel, banner_home, banner_away\n"
    "                          (-1 with no fixture shown), over\n"
    "  wait match N            run up to N frames until a match has loaded (fails when none has)\n"
    "  wait state S N          run up to N frames until the menu shown describes itself in state S (the\n"
    "                          online screens' sub-state; fails when it does not)\n"
    "  wait menu ID N          run up to N frames until menu ID shows, over the menus or a match it\n"
    "                          has paused (fails when it does not)\n"
    "  wait mp STATE N         run up to N frames until the two-device game is in state STATE (0-17)\n"
    "  wait hosts COUNT N      run up to N frames until the host list holds COUNT hosts or more\n"
    "  wait running N          run up to N frames until the match runs on screen (loaded, neither paused\n"
    "                          nor behind a menu; fails when it does not)\n"
    "  wait highlights N       run up to N frames until the match's highlight show (after full time)\n"
    "                          shows its Next and Exit (fails when it does not)\n"
    "  wait stoppage N         run up to N frames until the running match's open play stops (a ball\n"
    "                          out of play, a foul, a goal or a period's end; fails when it goes on)\n"
    "  wait changes A B N      run up to N frames until the running match's home side has made A\n"
    "                          substitutions or more and its away side B (0-5; fails when they have not)\n"
    "  print mp                print \"state S aid A peers N busy B\" of the two-device game (state 0\n"
    "                          before a game, -1 without a manager; peers the players present), then\n"
    "                          \"host ROW NAME ADDRESS\"\n"
    "                          for each host a join may pick, in the host list's order, then while a\n"
    "                          match runs \"match STATE\" (its match state: 15 the walk-out, 3 a kick-off)\n"
    "  print match             print the running match as key=value lines: match_state, period, camera\n"
    "                          (the camera's shot mode), camera_style (its play style), stadium (meshes\n"
    "                          loaded), kit0 and kit1 (each side's kit colour as R,G,B),\n"
    "                          worn0 and worn1 (the percent of the pixels within the outlines of\n"
    "                          the side's outfield footballers in view, in the frame last drawn, that\n"
    "                          have its kit colour in light or shade; '-' when none is in view),\n"
    "                          replay=MODE:CURSOR/COUNT while a replay runs (the controls' mode, the\n"
    "                          frames played and recorded), else replay=-, clock (12000 a minute),\n"
    "                          score (home-away), ring=COUNT (the frames the replay ring holds),\n"
    "                          training=STEP (the lesson's step, -1 outside a lesson), entrance=STEP\n"
    "                          (the walk-out's step, -1 outside the walk-out) and ball=X,Z (world\n"
    "                          units / 16), highlights=CURRENT/COUNT:next|exit while the highlight show\n"
    "                          runs (the highlight shown, from 0, of those kept, and the button the keys'\n"
    "                          focus lights), else highlights=-\n"
    "  print mp scene          print \"scene ball X Y Z players X,Z ...\": the running match's ball and 22\n"
    "                          footballers as drawn (world units / 16), team 0's slots first\n"
    "  print lineup            print \"lineup0=M,...\" and \"lineup1=M,...\": the squad member in each of the\n"
    "                          eleven places of each side of the match (after its changes), then\n"
    "                          \"changes=N0-N1\", each side's substitutions\n"
    "  pause                   pause the running match behind its pause menu, whatever its phase of play\n"
    "                          (fails without a running match)\n"
    "  goal SIDE               score a goal for side 0 (home) or 1 (away) in the running match, as\n"
    "                          matchplay's --goal does, then run a frame (fails without a running match)\n"
    "  gamestate N             request game state N (0-13) as the game would, e.g. 7 the sound question\n"
    "  print settings          print the settings in effect as key=value lines (time_type, difficulty,\n"
    "                          language, music_volume, voice_volume, sfx_volume, camera, news, scheme,\n"
    "                          player_switch, sprint)\n"
    "  news fetch FEED         switch the news feed on as the options do and fetch it from FEED (a\n"
    "                          FeedURL value: host[:port]/path with %s for the language code), then run\n"
    "                          frames until the fetch ends (at most 40 s); fails when it is dropped\n"
    "  print rss               print the feed as key=value lines: count, current (the headline the strip\n"
    "                          shows, or the reader's item on menu 110, from 1), title, date, description\n"
    "  print audio             print \"audio_frames=N\": the frames the sound output device has taken so\n"
    "                          far (with SDL's disk driver, the length of its recording)\n"
    "  trace sound             from now on print \"sfx ID\", \"voice ID\" (a commentary clip) or \"music ID\"\n"
    "                          for each sound request that passes the sound manager's filters\n"
    "Prints \"menu A -> B mode M\" at each menu change, \"gamestate N\" at each requested state and\n"
    "\"browser URL\" for each web page the game asks to open (none is opened).\n"
    "Exit status: 0 done; 1 a bad script line, a command that could not do what it says (a screenshot\n"
    "not written, a competition or career refused, a print with nothing to show), each named on stderr\n"
    "and ending the script, or a failed start; 2 usage.\n";

// The frame-stepped clock of --frame-ms: milliseconds since an arbitrary fixed start.
int g_frameMs = 0;
// Frame adds g_frameMs to it, and the game reads it through FrameClock once main has hooked that
// up for --frame-ms. Without the option the step is 0 and the hook is not set, so the value stands
// still and has no effect.
int g_clockMs = 100000;
int FrameClock() { return g_clockMs; }

// Holds what outlives a single command: the game, what Report printed last, the running repeats
// and the input feed. main makes one for the whole run. Commands reach the menus, the match and
// the managers from here each time instead of keeping pointers to them.
struct Runner {
    // Null until the first Frame has asked AppPlaybook for it, and fetched again after each frame,
    // so whoever uses it has to allow for null.
    CGame* game = nullptr;
    // Borrowed from main, where the audio object is declared first and so outlives the Runner.
    const CInstalledSdlAudio* audio = nullptr;
    // The menu Report printed last. It starts at -1, so the first menu seen is printed as "menu -1
    // -> N".
    int lastMenu = -1;
    int lastPending = 0;
    bool failed = false; // a command could not do what it says; the script stops with status 1
    std::string refusal; // why the last line was refused, when it was a command's value out of its bound
    // The presses and touches of "every": each repeated every `period` frames, held for one frame.
    struct Repeated {
        // Repeat takes the frame count modulo this, so it must not be 0 in a stored entry; 'every'
        // accepts 1 to 10000.
        int period = 0;
        // Repeat looks at key first, then at tap, and takes what is left as a match key mask, so
        // an entry fills in one of the three kinds.
        bool tap = false;
        unsigned mask = 0;
        int x = 0, y = 0;
        int menu = -1; // touches only while this menu shows; -1 whatever shows
        std::string key; // a key (SDL's name) or, with pad, a gamepad button, through the event queue
        bool pad = false;
    };
    std::vector<Repeated> repeated;
    // Copies, not references into repeated, so a press is still let go in the next frame after
    // 'every off' has emptied that list.
    std::vector<Repeated> pressed; // the repeated presses and touches that went down in the last frame
    // The keys and the gamepad of press, hold, let and pad, through the platform's event queue.
    InputScript input;
    // Whether a plug line has been fed. The first button plugs the gamepad in and later ones skip
    // that; 'pad unplug' clears the flag, so the next button plugs it in again.
    bool padPlugged = false;
    // Counts all frames since the start, the splash included. 'every 30' therefore fires when this
    // reaches a multiple of 30, which may be the very next frame and not 30 frames after the
    // command.
    long frameCount = 0;
    // 0 leaves the periods at full length.
    int halfMinutes = 0;
    bool shortened[5] = {};

    // Names what a command could not do on standard error and marks the run failed.
    void Fail(const char* what) {
        std::fprintf(stderr, "menu-script: %s\n", what);
        // Nothing is thrown and no frame is stopped: the command has to return by itself, and main
        // ends the script once it sees the flag.
        failed = true;
    }

    // Looked up at each call instead of being kept, because game is fetched again after each
    // frame.
    CMenuFactory* Menus() const { return game ? game->GetMenuFactory() : nullptr; }

    // Reports what changed since the last look: a new menu, a newly requested state.
    void Report() {
        if (!game)
            return;
        const int pending = game->GetPendingGameState();
        // A requested state is printed when it appears or changes. 0 is not printed but is
        // remembered, so the same state requested again after a look at 0 is printed a second
        // time: 7, 7, 0, 7 gives two lines.
        if (pending != 0 && pending != lastPending)
            std::printf("gamestate %d\n", pending);
        lastPending = pending;
        CMenuFactory* menus = Menus();
        const int state = game->GetCurrenGameState();
        // The current menu is compared in these three states alone. A change made in another one,
        // such as during a match, is printed when one of them is back, with the menu last printed
        // as its starting point.
        const bool showing = state == CGameState::GameStateMenu || state == CGameState::GameStateLanguage ||
                             state == CGameState::GameStateSound;
        if (menus && showing && menus->m_currentMenu != lastMenu) {
            std::printf("menu %d -> %d mode %d\n", lastMenu, menus->m_currentMenu, menus->m_nMode);
            lastMenu = menus->m_currentMenu;
        }
        // Flushed at each look, so that a program reading the output through a pipe sees events as
        // they happen and not when a buffer fills up.
        std::fflush(stdout);
    }

    // Whether the frames show menu id: over the menus, or as the achievement notice of its own state.
    bool ShowsMenu(int id) {
        const int state = game ? game->GetCurrenGameState() : 0;
        // The factory is tested first, so without a game the answer is false and no null pointer
        // is followed.
        return Menus() && Menus()->m_currentMenu == id &&
               (state == CGameState::GameStateMenu || state == CGameState::GameStateTrophy);
    }

    // Lets go of what went down in the last frame, then presses and touches what is due in this one.
    void Repeat() {
        CKeypad* pad = game ? game->GetKeypad() : nullptr;
        // One press or release of an entry's kind. Keys and gamepad buttons become a line of the
        // input script and go through the event queue; touches go straight to AppPlaybook and
        // masks to the keypad. Without a game there is no keypad, and a mask then does nothing.
        auto act = [this, pad](const Repeated& each, bool down) {
            if (!each.key.empty()) {
                std::string error;
                const std::string line = each.pad ? "1 pad " + each.key + (down ? " down\n" : " up\n")
                                                  : std::string(down ? "1 keydown " : "1 keyup ") + each.key + "\n";
                // A line that does not parse is passed over here; 'every' has tried the key on a
                // probe before storing it.
                if (input.parse(line, &error))
                    input.feed(1);
            } else if (each.tap)
                (down ? AppPlaybook::instance().onTouchPress(0, each.x, each.y)
                      : AppPlaybook::instance().onTouchRelease(0, each.x, each.y));
            else if (pad)
                pad->SetPending(each.mask, down);
        };
        // Releases come before new presses. With 'every 1' the same key is let go and pressed
        // again in one call; the other way round it would end up released.
        for (const Repeated& each : pressed)
            act(each, false);
        pressed.clear();
        // The menu is tested for the press alone. The release follows in the next frame whatever
        // shows by then, so a tap that closes its own menu does not leave the touch down.
        for (const Repeated& each : repeated)
            if (frameCount % each.period == 0 && (each.menu < 0 || ShowsMenu(each.menu))) {
                act(each, true);
                pressed.push_back(each);
            }
    }

    // "half-minutes": the running match's clock jumped into each period's last minutes.
    void ShortenMatch() {
        // Outside the match-playing state ai is null and nothing happens. Frame calls this after
        // the game's update, and shortened goes along with each call, so its marks last from frame
        // to frame.
        CAIManager* ai = game && game->GetCurrenGameState() == CGameState::GameStateMatchPlaying ? game->GetAIManager()
                                                                                                  : nullptr;
        if (halfMinutes > 0 && ai && ai->GetTeamManager())
            ShortPeriods::Shorten(*ai->GetTeamManager(), halfMinutes, shortened);
    }

    // Moves the clock first and queues the repeated input before the events are handled, so the
    // update of the same frame sees both. Returns false when the game has asked to quit; that
    // frame is then neither updated nor drawn, and loops over frames stop at it.
    bool Frame() {
        g_clockMs += g_frameMs;
        ++frameCount;
        if (!repeated.empty() || !pressed.empty())
            Repeat();
        EventHandler::instance().handleEvents();
        if (GLGame::instance().m_quitgame)
            return false;
        AppPlaybook::instance().onAppUpdate();
        ShortenMatch();
        Screen::instance().present();
        // Read after the update, which may have been the one that created the game, so that Report
        // and the next command work with the current one.
        game = AppPlaybook::instance().getGameApp();
        Report();
        return true;
    }

    // Runs up to n frames until done() holds; when it still does not, fails with the message made by
    // failure() (made only then).
    template <typename Done, typename Failure> void WaitFor(int n, Done done, Failure failure) {
        // done() is asked before each frame, so a condition that already holds costs no frame at
        // all, and a quitting game ends the loop early.
        for (int i = 0; i < n && !done(); ++i)
            if (!Frame())
                break;
        // Asked again because the loop also ends after the last frame or at a quit: a condition
        // met by the n-th frame itself still counts as reached.
        if (!done())
            Fail(failure().c_str());
    }
};

// The user's fixture of the running round, lost 0-2, as the after-match junction reads a match: the
// result, empty statistics, cards and injuries, and every rating 6.0.
class LostMatch : public IFinishedMatch {
public:
    // Keeps a reference to the ruler and asks it for the fixture at each GetMatchResult, so one
    // object serves all the rounds that 'finish lost' books. The ruler has to outlive it.
    explicit LostMatch(IMatchRuler& ruler) : m_ruler(ruler) {}
    bool CanEndMatch() const override { return true; }
    int GetMatchState() const override { return 13; }
    int GetPeriod() const override { return 2; }
    SideFigures GetSide(int) const override { return {}; }
    int GetSquadCount(int) const override { return kSquad; }
    // The first eleven squad places count as having played, and GetLineUpMember puts member N in
    // place N, so the line-up is the squad's own order without substitutions.
    bool TookPart(int, int position) const override { return position < 11; }
    Member GetMember(int, int) const override { return {}; }
    int GetLineUpMember(int, int slot) const override { return slot; }
    ShootOut GetShootOut() const override { return {}; }
    int GetGoalsBeforeShootOut(int) const override { return -1; }
    bool IsHistoryChallengeLose() const override { return false; }
    MatchResult GetMatchResult() const override {
        // The fixture packs both teams into one number, home in the low 16 bits and away in the
        // high ones: 0x00080003 is team 3 at home to team 8.
        const uint32_t fixture = m_ruler.GetCurMatch();
        MatchResult r;
        r.home = static_cast<uint16_t>(fixture & 0xFFFF);
        r.away = static_cast<uint16_t>(fixture >> 16);
        // The user's side gets the 0 and the other one the 2, wherever the user plays. If the home
        // team is not the user's, the user is taken to be the away side, so at team 3 against the
        // user's team 8 the result is 2-0.
        const bool home = r.home == m_ruler.GetMyTeamId();
        r.homeGoals = home ? 0 : 2;
        r.awayGoals = home ? 2 : 0;
        return r;
    }
    MatchStatisticsInfo GetMatchStatisticsInfo() const override { return {}; }
    // One entry for each squad place of both sides; the rating 6.0 is held as 600.
    std::vector<unsigned short> GetPlayerScore() const override { return std::vector<unsigned short>(2 * kSquad, 600); }
    std::vector<PlayerCardsInjuryInfo> GetPlayerCardsInjuryInfo() const override {
        return std::vector<PlayerCardsInjuryInfo>(2 * kSquad);
    }
    // Empty, because no running match stands behind this object whose period could go on or whose
    // cards could be cleared.
    void StartNextPeriod(bool) override {}
    void ClearCardsAndInjuries() override {}

private:
    IMatchRuler& m_ruler;
};

// The hook main installs with SetBrowserHook; the unnamed argument is the pointer given there,
// which is null. The flush keeps the line in place among the other events.
void TraceBrowser(void*, const char* url) {
    std::printf("browser %s\n", url);
    std::fflush(stdout);
}

// CueTraceWord picks the word in front of the number, so that "sfx 12", "voice 12" and "music 12"
// can be told apart although they share the id.
void TraceSound(void*, bool music, int id) {
    std::printf("%s %d\n", CueTraceWord(music, id), id);
    std::fflush(stdout);
}

// Cuts at the first '#' wherever it stands, so no argument can hold one, and splits at white
// space, so a file name with a space comes apart into two words.
std::vector<std::string> Words(const std::string& line) {
    std::istringstream in(line.substr(0, line.find('#')));
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// A match key mask written as a number (decimal or 0x hex) of the key pad's bits. False for a key name
// (which begins with no digit), and with why set for a number that is no such mask.
static_assert(kKeypadKeyBits == 0x4DFBFFFFu, "the usage and the refusal name the key bits' bound");
// Has three outcomes: true with the mask; false with why untouched for a word that does not begin
// with a digit; false with why filled for a number that is no such mask. Run passes
// Runner::refusal as why, which main empties before each line and prints behind a bad one.
bool ParseKeyMask(const std::string& text, unsigned& mask, std::string& why) {
    if (text.empty() || text[0] < '0' || text[0] > '9')
        return false;
    // strtoull reports overflow through errno alone and does not reset it on success, so it is
    // cleared first.
    errno = 0;
    char* end = nullptr;
    // Base 0 takes decimal, 0x for hex and a leading 0 for octal, so 010 is 8. The wide type keeps
    // bits above the 32nd for the test below instead of cutting them off: 0x100000001 is refused
    // and not taken as 0x1.
    const unsigned long long m = std::strtoull(text.c_str(), &end, 0);
    // Refuses overflow, trailing characters, an empty mask and any bit that is no key: 0x40000
    // fails, because bit 18 is missing from 0x4DFBFFFF.
    if (errno != 0 || *end != '\0' || m == 0 || (m & ~static_cast<unsigned long long>(kKeypadKeyBits)) != 0) {
        why = "a match key mask takes the match's key bits, from 0x1 within 0x4DFBFFFF, not \"" + text + "\"";
        return false;
    }
    mask = static_cast<unsigned>(m);
    return true;
}

// Runs one command; false for a line that is not one.
bool Run(Runner& r, const std::vector<std::string>& w) {
    // Taken once, before the command acts, so menu is the one shown when the line began. It may be
    // null, and a command that runs frames must ask again for the menu shown after them.
    CMenuFactory* menus = r.Menus();
    CMenu* menu = menus ? menus->GetCurrentMenu() : nullptr;
    const std::string& c = w[0];
    // Targets of the numeric arguments. ParseInt stands in the conditions themselves, so a value
    // out of range makes the command fail to match, and the line runs on to the return false at
    // the end as a bad line.
    int a = 0, b = 0, x2 = 0, y2 = 0, n = 0;
    if (c == "menu" && (w.size() == 2 || w.size() == 3) && ToolCli::ParseInt(w[1], 0, 135, a)) {
        int mode = -1;
        if (w.size() == 3 && !ToolCli::ParseInt(w[2], -1, 1000, mode))
            return false;
        if (menus) {
            // The mode is set first, so a menu that reads it while being opened finds this
            // command's value. The other commands here that switch menus keep the same order.
            menus->m_nMode = mode;
            menus->ChangeMenu(a, 0);
        }
        // Prints a change that has been made already, without waiting for the next frame.
        r.Report();
        return true;
    }
    if ((c == "press" || c == "hold" || c == "let" || c == "pad") && w.size() >= 2) {
        // Each line of the input script's form, due at once; the pad's buttons go down in one frame and
        // up in the next unless the line says which.
        auto feed = [&r](const std::string& lines) {
            std::string error;
            // A word the parser does not know fails the command with the parser's own message.
            // Nothing is fed then, and the false keeps the callers from running frames for it.
            if (!r.input.parse(lines, &error)) {
                r.Fail(error.c_str());
                return false;
            }
            r.input.feed(1);
            return true;
        };
        auto each = [&w](const char* format) {
            std::string lines;
            // One line for each word after the command, so 'press J K' gives two lines that are
            // due together and both keys go down in the same frame.
            for (size_t i = 1; i < w.size(); ++i)
                lines += std::string("1 ") + format + " " + w[i] + "\n";
            return lines;
        };
        if (c == "hold" || c == "let") {
            if (w.size() != 2)
                return false;
            // The frame lets the game see the event before the next command runs. The key itself
            // stays down after 'hold' until a 'let' names it.
            if (feed(each(c == "hold" ? "keydown" : "keyup")))
                r.Frame();
            return true;
        }
        if (c == "press") {
            // Down, a frame, up, a frame. The chain ends at the first step that fails, so after a
            // refused key or a quitting game nothing more is fed.
            if (feed(each("keydown")) && r.Frame() && feed(each("keyup")))
                r.Frame();
            return true;
        }
        if (w.size() == 2 && (w[1] == "unplug" || w[1] == "plug")) {
            r.padPlugged = w[1] == "plug";
            if (feed("1 pad " + w[1] + "\n"))
                r.Frame();
            return true;
        }
        // The gamepad is plugged in a frame before its first button, as the system announces it.
        if (!r.padPlugged) {
            r.padPlugged = true;
            if (!feed("1 pad plug\n") || !r.Frame())
                return true;
        }
        // A third word is a direction if it reads down or up. 'pad a b' has none, so it goes on to
        // the loop below, which presses both buttons for one frame.
        if (w.size() == 3 && (w[2] == "down" || w[2] == "up")) {
            if (feed("1 pad " + w[1] + " " + w[2] + "\n"))
                r.Frame();
            return true;
        }
        std::string down, up;
        // All the downs go into one feed and all the ups into the next, so the buttons of a chord
        // move together.
        for (size_t i = 1; i < w.size(); ++i) {
            down += "1 pad " + w[i] + " down\n";
            up += "1 pad " + w[i] + " up\n";
        }
        if (feed(down) && r.Frame() && feed(up))
            r.Frame();
        return true;
    }
    if (c == "key" && w.size() == 2) {
        const std::string& k = w[1];
        // Tried before the key names: a word that begins with a digit can only be a mask, and any
        // other leaves r.refusal empty and goes on below.
        if (unsigned mask = 0; ParseKeyMask(k, mask, r.refusal)) {
            // A match key: held for one frame through the keypad, as a pressed key is, then let go.
            CKeypad* pad = r.game ? r.game->GetKeypad() : nullptr;
            if (!pad) {
                r.Fail("no keypad to press a key on");
                return true;
            }
            // Two frames, one with the key down and one with it up, so the next command starts
            // from a released key.
            pad->SetPending(mask, true);
            r.Frame();
            pad->SetPending(mask, false);
            r.Frame();
            return true;
        }
        // A number that is no key mask stops here with its reason set, before it is compared with
        // the key names.
        if (!r.refusal.empty())
            return false;
        // Goes to the game and not to the menu, so unlike the keys below it needs no menu.
        if (k == "back") {
            if (r.game)
                r.game->handleBack();
        } else if (!menu) {
            // Without a menu the known names are accepted and do nothing, while an unknown word is
            // still a bad line.
            return k == "up" || k == "down" || k == "left" || k == "right" || k == "prevpage" || k == "nextpage" ||
                   k == "ok";
        } else if (k == "up") {
            menu->OnItemMoveUp();
        } else if (k == "down") {
            menu->OnItemMoveDown();
        } else if (k == "left") {
            menu->OnItemMoveLeft();
        } else if (k == "right") {
            menu->OnItemMoveRight();
        } else if (k == "prevpage") {
            menu->OnItemPageUp();
        } else if (k == "nextpage") {
            menu->OnItemPageDown();
        } else if (k == "ok") {
            menu->StartClickEffect();
            // Does what a click leaves behind: the focused item becomes the pressed command, and a
            // menu whose focus is negative gets the Next command instead. The menu acts on it in a
            // later frame, which the script has to run.
            menu->m_nPressedCommand = menu->m_nFocus >= 0 ? menu->m_nFocus : CMenu::kCommandNext;
        } else {
            return false;
        }
        r.Report();
        return true;
    }
    if (c == "tap" && w.size() == 3 && ToolCli::ParseInt(w[1], 0, 1023, a) && ToolCli::ParseInt(w[2], 0, 599, b)) {
        // Press and release each get a frame of their own, so the game handles them in two
        // updates.
        AppPlaybook::instance().onTouchPress(0, a, b);
        r.Frame();
        AppPlaybook::instance().onTouchRelease(0, a, b);
        r.Frame();
        return true;
    }
    if (c == "drag" && w.size() == 6 && ToolCli::ParseInt(w[1], 0, 1023, a) && ToolCli::ParseInt(w[2], 0, 599, b) &&
        ToolCli::ParseInt(w[3], 0, 1023, x2) && ToolCli::ParseInt(w[4], 0, 599, y2) &&
        ToolCli::ParseInt(w[5], 1, 3600, n)) {
        AppPlaybook::instance().onTouchPress(0, a, b);
        r.Frame();
        for (int i = 1; i <= n; ++i) {
            // Multiplied before it is divided, so the steps stay even and the last one lands
            // exactly on the end point: from x 100 to 200 in 4 frames the touch moves to 125, 150,
            // 175 and 200.
            AppPlaybook::instance().onTouchMove(0, a + (x2 - a) * i / n, b + (y2 - b) * i / n);
            r.Frame();
        }
        AppPlaybook::instance().onTouchRelease(0, x2, y2);
        r.Frame();
        return true;
    }
    if (c == "frames" && w.size() == 2 && ToolCli::ParseInt(w[1], 0, 1000000, n)) {
        // N may be 0, which runs nothing. A game that quits ends the loop early without failing
        // the command.
        for (int i = 0; i < n; ++i)
            if (!r.Frame())
                break;
        return true;
    }
    if (c == "every" && w.size() == 2 && w[1] == "off") {
        // Entries that went down in the last frame stay in r.pressed and are let go by the next
        // frame.
        r.repeated.clear();
        return true;
    }
    if (c == "every" && w.size() >= 4 && ToolCli::ParseInt(w[1], 1, 10000, n)) {
        Runner::Repeated each;
        each.period = n;
        // A mask that is refused falls through to the return false at the end of this block, with
        // the reason already in r.refusal.
        if (w[2] == "key" && w.size() == 4 && ParseKeyMask(w[3], each.mask, r.refusal)) {
            r.repeated.push_back(each);
            return true;
        }
        // Four words, or six with 'on ID'. The ID is read straight into each.menu, which otherwise
        // keeps its -1 for any menu.
        if ((w[2] == "press" || w[2] == "pad") && (w.size() == 4 || (w.size() == 6 && w[4] == "on")) &&
            (w.size() == 4 || ToolCli::ParseInt(w[5], 0, 135, each.menu))) {
            each.key = w[3];
            each.pad = w[2] == "pad";
            // Refused now rather than at its first press.
            std::string error;
            InputScript probe;
            // Parsed by an InputScript of its own, so that trying the key queues nothing in
            // r.input.
            if (!probe.parse(each.pad ? "1 pad " + each.key + " down\n" : "1 keydown " + each.key + "\n", &error))
                return false;
            // Plugged in now, with a frame to itself, so that the first press that falls due finds
            // the gamepad there.
            if (each.pad && !r.padPlugged) {
                r.padPlugged = true;
                if (r.input.parse("1 pad plug\n", &error)) {
                    r.input.feed(1);
                    r.Frame();
                }
            }
            r.repeated.push_back(each);
            return true;
        }
        // Worked out before the tap test because it also fills each.menu. True for the seven-word
        // form alone, 'every F tap X Y on ID'.
        const bool onMenu = w.size() == 7 && w[5] == "on" && ToolCli::ParseInt(w[6], 0, 135, each.menu);
        if (w[2] == "tap" && (w.size() == 5 || onMenu) && ToolCli::ParseInt(w[3], 0, 1023, each.x) &&
            ToolCli::ParseInt(w[4], 0, 599, each.y)) {
            each.tap = true;
            r.repeated.push_back(each);
            return true;
        }
        return false;
    }
    if (c == "half-minutes" && w.size() == 2 && ToolCli::ParseInt(w[1], 1, 45, n)) {
        // Stores the figure and no more; ShortenMatch acts on it from the next frame on.
        r.halfMinutes = n;
        return true;
    }
    if (c == "texts" && w.size() == 2 && (w[1] == "on" || w[1] == "off")) {
        FontTexts::SetShown(w[1] == "on");
        return true;
    }
    if (c == "screenshot" && w.size() == 2) {
        // Runs no frame itself, so the picture is of what Frame last presented. A change made by
        // the command before shows up once a frame has run.
        if (!Screen::instance().saveFrame(w[1]))
            r.Fail(("cannot write " + w[1]).c_str());
        return true;
    }
    if (c == "print" && w.size() == 2 && w[1] == "focus") {
        int page = 0;
        // The two kinds of paged menu are tried in turn, each with its own m_nPage; another menu
        // prints page 0. A null menu casts to null, so the line is printed even then, with focus
        // -1.
        if (auto* paged = dynamic_cast<CPagedMenu*>(menu))
            page = paged->m_nPage;
        else if (auto* columns = dynamic_cast<CTwoColumnsMenu*>(menu))
            page = columns->m_nPage;
        std::printf("focus %d pressed %d page %d\n", menu ? menu->m_nFocus : -1,
                    menu ? menu->m_nPressedCommand : CMenu::kCommandNone, page);
        std::fflush(stdout);
        return true;
    }
    if (c == "print" && w.size() == 2 && w[1] == "menu") {
        if (!menu) {
            r.Fail("no menu to print");
            return true;
        }
        std::string lines = "menu=" + std::to_string(menus->m_currentMenu) + "\n";
        // The menu adds its own lines behind menu=ID. 'wait state' searches the text of the same
        // call, so a state printed here is one that can be waited for.
        menu->Describe(lines);
        std::fputs(lines.c_str(), stdout);
        std::fflush(stdout);
        return true;
    }
    if (c == "print" && w.size() == 2 && w[1] == "modes") {
        if (!r.game) {
            r.Fail("no game to print the modes of");
            return true;
        }
        // The type is printed while a competition is entered; a tournament object that exists
        // without one counts as -1.
        const CTournament* t = CTournament::GetTournament();
        std::printf("challenge=%d\nspecial=%d\ncompetition=%d\nnetwork=%d\n", r.game->m_bHistoryChallenge ? 1 : 0,
                    r.game->m_specialMatchKind, t && t->IsInTournament() ? t->GetCurTourType() : -1,
                    CMultiPlayerManager3::GetMultiPlayerManager3() ? 1 : 0);
        std::fflush(stdout);
        return true;
    }
    if (c == "print" && w.size() == 2 && w[1] == "newmatch") {
        CAIManager* ai = r.game ? r.game->GetAIManager() : nullptr;
        CDevice* device = ai ? ai->GetDevice() : nullptr;
        if (!device) {
            r.Fail("no match set-up to print");
            return true;
        }
        const NewMatchInfo& info = device->GetNewMatchInfo();
        std::printf("home_team=%d\naway_team=%d\nhome_formation=%d\naway_formation=%d\nstadium=%d\nweather=%d\n"
                    "daynight=%d\nball=%d\nhome_kit=%d\naway_kit=%d\n",
                    info.teamId[0], info.teamId[1], info.formation[0], info.formation[1], info.stadium, info.weather,
                    info.dayNight, info.ballType, info.kit[0], info.kit[1]);
        for (int side = 0; side < 2; ++side) {
            std::printf("%s_order=", side == 0 ? "home" : "away");
            for (int i = 0; i < NewMatchInfo::kSquadSize; ++i)
                std::printf(i ? ",%d" : "%d", info.squad[side][i].index);
            std::printf("\n");
        }
        // The user's side and the tactics come from the team manager and not from the set-up
        // record, so without a manager these lines are left out and the command still succeeds.
        if (CTeamManager* tm = ai->GetTeamManager()) {
            std::printf("user_side=%d\n", CTRL_TEAM_GAMEPLAY());
            for (int side = 0; side < 2; ++side) {
                std::printf("%s_tactics=", side == 0 ? "home" : "away");
                for (int i = 0; i < CTeam::kTactics; ++i)
                    std::printf(i ? ",%d" : "%d", tm->GetTeam(side).GetTeamTactic(i));
                std::printf("\n");
            }
        }
        std::fflush(stdout);
        return true;
    }
    if (c == "print" && w.size() == 3 && w[1] == "squad" && ToolCli::ParseInt(w[2], 0, 405, a)) {
        CTournament* t = CTournament::GetTournament();
        const int count = CDataBase::GetTeamPlayerCount(a);
        // A number from 0 to 405 may still have no squad, which shows as a count of 0 or less.
        if (!t || count <= 0) {
            r.Fail(("no squad of team " + w[2] + " to print").c_str());
            return true;
        }
        std::printf("count=%d\n", count);
        // Lists at most 30 slots, while count= gives the database's own figure.
        for (int slot = 0; slot < count && slot < 30; ++slot)
            std::printf("slot=%d id=%d shirt=%d\n", slot, t->GetTeamMemberIndex(a, slot),
                        t->GetTeamMemberNumber(a, slot));
        std::fflush(stdout);
        return true;
    }
    if (c == "print" && w.size() == 3 && w[1] == "names" && ToolCli::ParseInt(w[2], 0, 405, a)) {
        CTournament* t = CTournament::GetTournament();
        const int count = CDataBase::GetTeamPlayerCount(a);
        if (!t || count <= 0) {
            r.Fail(("no team " + w[2] + " to print the names of").c_str());
            return true;
        }
        const char* name = CDataBase::GetTeamName(a);
        const char* abbr = CDataBase::GetTeamAbbrName(a);
        // A missing name is printed as empty, since printf must not be given null for %s.
        std::printf("team=%s\nabbr=%s\n", name ? name : "", abbr ? abbr : "");
        for (int slot = 0; slot < count && slot < 30; ++slot) {
            // Names are looked up by footballer and not by slot, so the slot is first turned into
            // the id that 'print squad TEAM' prints.
            const char* player = CDataBase::GetPlayerName(static_cast<unsigned short>(t->GetTeamMemberIndex(a, slot)));
            std::printf("slot=%d name=%s\n", slot, player ? player : "");
        }
        std::fflush(stdout);
        return true;
    }
    if (c == "set" && w.size() == 4 && w[1] == "editor" && ToolCli::ParseInt(w[3], -1, 405, a)) {
        if (!menus) {
            r.Fail("no menus to hold the editor's choice");
            return true;
        }
        CMenuFactory::SEditorChoice& e = menus->m_editor;
        // Each name is paired with the address of its field, so a new field needs a row here and a
        // word in the usage. VALUE is checked against one range for all of them, -1 to 405,
        // whatever the field holds.
        const struct {
            const char* name;
            int* field;
        } fields[] = {{"transfer_step", &e.transferStep}, {"source", &e.source},
                      {"destination", &e.destination},    {"slot", &e.slot},
                      {"lineup_team", &e.lineUpTeam},     {"strategy_team", &e.strategyTeam},
                      {"transfer_mode", &e.transferMode}, {"player_team", &e.footballerTeam},
                      {"player_slot", &e.playerSlot},     {"hero_team", &e.heroTeam},
                      {"hero_slot", &e.heroSlot},         {"rename_team", &e.renamed[0].team},
                      {"abbr_team", &e.renamed[1].team}};
        for (const auto& f : fields)
            if (w[2] == f.name) {
                *f.field = a;
                return true;
            }
        return false;
    }
    if (c == "print" && w.size() == 2 && w[1] == "squad") {
        if (!menus) {
            r.Fail("no squad order to print");
            return true;
        }
        std::printf("order=");
        for (int i = 0; i < 30; ++i)
            std::printf(i ? ",%d" : "%d", menus->m_nSquadOrder[i]);
        std::printf("\n");
        std::fflush(stdout);
        return true;
    }
    if (c == "print" && w.size() == 2 && w[1] == "audio") {
        std::printf("audio_frames=%llu\n", r.audio ? r.audio->FramesTaken() : 0ull);
        std::fflush(stdout);
        return true;
    }
    if (c == "print" && w.size() == 2 && w[1] == "stats") {
        // Menu 26 is fetched by number, so the statistics page need not be the one shown. The cast
        // gives null if the factory has another kind of menu, or none, under it.
        auto* stats = menus ? dynamic_cast<CStatisticsMenu*>(menus->GetMenu(26)) : nullptr;
        CAIManager* ai = r.game ? r.game->GetAIManager() : nullptr;
        if (!stats || !ai) {
            r.Fail("no match statistics to print");
            return true;
        }
        // The index is the row number handed to FormatRow, so these names have to stay in the
        // order of the page's rows.
        static const char* const kRows[8] = {"shots", "penalties", "free_kicks", "corners",
                                             "fouls", "yellow",    "red",        "possession"};
        // Supplies the team and goals of each side. The eight rows come from the menu's own
        // FormatRow, so they are printed just as the page writes them.
        std::unique_ptr<IFinishedMatch> match = MakeTeamManagerMatch(ai);
        char cell[64];
        for (int side = 0; side < 2; ++side) {
            const IFinishedMatch::SideFigures f = match->GetSide(side);
            std::printf("team%d_team=%d\nteam%d_goals=%d\n", side, f.teamId, side, f.goals);
            for (int row = 0; row < 8; ++row) {
                stats->FormatRow(row, side, cell, sizeof(cell));
                std::printf("team%d_%s=%s\n", side, kRows[row], cell);
            }
        }
        std::fflush(stdout);
        return true;
    }
    if (c == "print" && w.size() == 2 && w[1] == "achievements") {
        CMyAchievement* achievements = r.game ? r.game->GetMyAchievement() : nullptr;
        for (int hard = 0; hard < 2; ++hard) {
            // Bit N marks achievement N, so marks of 0x5 print as "0,2". Without an achievements
            // object both lines are printed empty and the command does not fail.
            const uint64_t marks = achievements ? achievements->GetNewMarks(hard != 0) : 0;
            std::printf("new_%s=", hard ? "hard" : "normal");
            bool first = true;
            for (int id = 0; id < kAchievementCount; ++id)
                if (marks >> id & 1) {
                    std::printf(first ? "%d" : ",%d", id);
                    first = false;
                }
            std::printf("\n");
        }
        std::fflush(stdout);
        return true;
    }
    // The cast is part of the condition: with any other menu shown, the line goes on to the career
    // hub's 'print hub' further down.
    if (c == "print" && w.size() == 2 && w[1] == "hub" && dynamic_cast<CCupLeagueMainMenu*>(menu)) {
        auto* cupHub = dynamic_cast<CCupLeagueMainMenu*>(menu);
        IMatchRuler* ruler = cupHub ? cupHub->m_pRuler : nullptr;
        if (!ruler) {
            r.Fail("no cup or league hub to print");
            return true;
        }
        int text = 0, value = 0;
        bool hasValue = false;
        // hasValue tells whether the status text comes with a number; where it does not, value is
        // not printed and -1 stands in its place.
        cupHub->StatusLine(text, value, hasValue);
        MatchResult banner;
        // Says whether the hub has a fixture to show. banner is read only when it does.
        const bool fixture = cupHub->BannerFixture(banner);
        std::printf("menu=19\nround=%d\ntotal_rounds=%d\nstatus_text=%d\nstatus_value=%d\npanel=%d\n"
                    "banner_home=%d\nbanner_away=%d\nover=%d\n",
                    ruler->GetCurRound(), ruler->GetTotalRound(), text, hasValue ? value : -1, cupHub->m_iPanel,
                    fixture ? banner.home : -1, fixture ? banner.away : -1, cupHub->m_bOver ? 1 : 0);
        std::fflush(stdout);
        return true;
    }
    if (c == "start" && w.size() == 3 && ToolCli::ParseInt(w[1], 0, 16, a) && ToolCli::ParseInt(w[2], 0, 405, b)) {
        CTournament* t = CTournament::GetTournament();
        if (!t || !menus) {
            r.Fail("no competition can be created before the menus run");
            return true;
        }
        // Each call builds on the one before: the type is entered, its competition is created, and
        // that is then set up for the team. A type that cannot be created stops the command before
        // the menu changes.
        t->EnterTournament(a);
        if (!t->NewTournament()) {
            r.Fail(("competition type " + w[1] + " cannot be created").c_str());
            return true;
        }
        t->InitTournament(static_cast<unsigned short>(b));
        menus->m_nMode = 7;
        menus->ChangeMenu(19, 0);
        r.Report();
        return true;
    }
    if (c == "finish" && w.size() == 2 && w[1] == "lost") {
        CTournament* t = CTournament::GetTournament();
        IMatchRuler* ruler = t && t->IsInTournament() ? t->GetCurTournament() : nullptr;
        // At least one round has to be left, because the loop below books a round before it tests
        // for the end.
        if (!ruler || !menus || ruler->GetTotalRound() == 0 || ruler->GetCurRound() >= ruler->GetTotalRound()) {
            r.Fail("no competition with a round left to finish");
            return true;
        }
        LostMatch lost(*ruler);
        for (;;) {
            SetMyMatchValue(*ruler, lost, false);
            // Tested before IncRound, so the ruler is not moved past its last round and menu 49
            // opens on the round just booked.
            if (ruler->GetCurRound() + 1 >= ruler->GetTotalRound())
                break;
            ruler->IncRound();
        }
        menus->m_nMode = -1;
        menus->ChangeMenu(49, 0);
        r.Report();
        return true;
    }
    if (c == "trophy" && w.size() == 3 && ToolCli::ParseInt(w[1], 0, 27, a) && ToolCli::ParseInt(w[2], 0, 405, b)) {
        // The cup as a won competition leaves it: won by the team, 8-minute halves, normal difficulty.
        CTournament* t = CTournament::GetTournament();
        if (!t) {
            r.Fail("no tournament to hold the trophy");
            return true;
        }
        t->SetTrophy(a, STrophyInfo::Make(true, static_cast<unsigned>(b), 1, 2));
        return true;
    }
    if (c == "achievement" && (w.size() == 2 || (w.size() == 3 && w[2] == "hard")) &&
        ToolCli::ParseInt(w[1], 0, kAchievementCount - 1, a)) {
        CMyAchievement* achievements = r.game ? r.game->GetMyAchievement() : nullptr;
        if (!achievements) {
            r.Fail("no achievements to mark");
            return true;
        }
        // The range check above has kept the id below kAchievementCount. Earned marks can be read
        // back with 'print achievements', in the line of the same set.
        achievements->SetAchievement(a, w.size() == 3);
        return true;
    }
    if (c == "challenge-result" && w.size() == 2 && ToolCli::ParseInt(w[1], 0, 21, a)) {
        CTournament* t = CTournament::GetTournament();
        if (!t) {
            r.Fail("no tournament to hold the result");
            return true;
        }
        t->SetChallengeResult(a, 0);
        return true;
    }
    if (c == "set" && w.size() == 3 && w[1] == "league-points" && ToolCli::ParseInt(w[2], 0, 100000, a)) {
        CZQLeagueRuler* league = CTournament::GetZQLeague();
        if (!league) {
            r.Fail("no online league is running");
            return true;
        }
        league->SetScore(a);
        // A failed save marks the command failed although the points are already set in the
        // running league.
        if (!CTournament::GetTournament()->SaveTournament())
            r.Fail("the online league could not be saved");
        return true;
    }
    if (c == "league-round" && w.size() == 2 && ToolCli::ParseInt(w[1], 0, 3230, a)) {
        CZQLeagueRuler* league = CTournament::GetZQLeague();
        if (!league || !menus) {
            r.Fail("no online league is running");
            return true;
        }
        // Rounds go forward only. An N at or below the current round plays nothing, and the
        // command then saves and shows the hub.
        while (static_cast<int>(league->GetCurRound()) < a)
            league->GotoNextRound();
        if (!CTournament::GetTournament()->SaveTournament())
            r.Fail("the online league could not be saved");
        menus->m_nMode = -1;
        menus->ChangeMenu(36, 0);
        r.Report();
        return true;
    }
    if (c == "set" && w.size() == 3 && w[1] == "home" && ToolCli::ParseInt(w[2], 0, 405, a)) {
        // The club the club choice would leave in the home-team record (the transfer screens read it).
        if (!menus) {
            r.Fail("no menus to set the home team of");
            return true;
        }
        menus->m_teamInfo[0].team = a;
        return true;
    }
    if (c == "career" && w.size() == 3 && ToolCli::ParseInt(w[1], 18, 19, a) &&
        ToolCli::ParseInt(w[2], 0, 65535, b)) {
        CTournament* t = CTournament::GetTournament();
        std::string reason;
        // The club is read as any number up to 65535 and left to StartCareerForClub to judge. t is
        // tested first and again in the message, because reason stays empty when there is no
        // tournament to ask.
        if (!t || !StartCareerForClub(*t, a, b, reason)) {
            r.Fail(("no career: " + (t ? reason : std::string("no tournament"))).c_str());
            return true;
        }
        if (menus) {
            menus->m_nMode = -1;
            // Hub 81 belongs to type 18 and hub 95 to type 19; 'career-continue' uses the same
            // pair.
            menus->ChangeMenu(a == 18 ? 81 : 95, 0);
        }
        r.Report();
        return true;
    }
    if (c == "career-template" && w.size() == 3 && ToolCli::ParseInt(w[1], 0, 65535, a) &&
        ToolCli::ParseInt(w[2], 0, 29, b)) {
        CBecomeLegend* career = GetBecomeLegend();
        // The copy is the last of the three tests, so nothing is changed when there is no career
        // or no menu to show the choice on.
        if (!career || !menus || !career->CreateTemplateHero(a, b)) {
            r.Fail("no footballer to copy into a created footballer's career");
            return true;
        }
        menus->m_editor.heroTeam = a;
        menus->m_nMode = 68;
        menus->ChangeMenu(132, 0);
        r.Report();
        return true;
    }
    if (c == "type" && w.size() >= 2) {
        // The words are joined again with single spaces, so longer gaps in the line shrink to one
        // and spaces at its end are lost. A '#' ends the text, as in any other line.
        std::string text = w[1];
        for (size_t i = 2; i < w.size(); ++i)
            text += " " + w[i];
        if (CCustomControl::s_bIsEditMode) {
            // The keyboard is up: its keys are tapped at their middles, shift first where the case
            // differs, then OK.
            auto tapDesign = [&r](int k) {
                int x = 0, y = 0;
                CCustomControl::KeyCentre(k, x, y);
                // KeyCentre answers in the menus' 480x320 units, while touches are in pixels of
                // the 1024x600 frame. A key at (240, 160) is tapped at (512, 300).
                const int px = x * 1024 / 480, py = y * 600 / 320;
                AppPlaybook::instance().onTouchPress(0, px, py);
                r.Frame();
                AppPlaybook::instance().onTouchRelease(0, px, py);
                r.Frame();
            };
            for (char ch : text) {
                // A character without a key ends the command here. Those before it have been typed
                // already, and OK is not tapped.
                const int k = CCustomControl::KeyOf(ch);
                if (k < 0) {
                    r.Fail((std::string("the keyboard has no key for '") + ch + "'").c_str());
                    return true;
                }
                const bool letter = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z');
                // Shift is needed when the letter's case and the layout disagree, 2 being the
                // layout with capitals. KeyboardType is read afresh for each letter, so with
                // capitals showing 'AB' needs no shift and 'Ab' needs one before the b.
                if (letter && (ch >= 'A' && ch <= 'Z') != (CCustomControl::KeyboardType == 2))
                    tapDesign(CCustomControl::kShiftKey);
                tapDesign(k);
            }
            tapDesign(CCustomControl::kOkButton);
            return true;
        }
        // Without the keyboard the text goes to the shown menu in one call. A null menu casts to
        // null and fails like a menu without a text field.
        auto* entry = dynamic_cast<ITextEntry*>(menu);
        if (!entry || !entry->TypeText(text.c_str()))
            r.Fail("the menu shown has no text field to type into");
        return true;
    }
    if (c == "print" && w.size() == 2 && w[1] == "db") {
        CTournament* t = CTournament::GetTournament();
        if (!t) {
            r.Fail("no database to print");
            return true;
        }
        // The sides the team choice offers: its grid of every flag page (the friendly's and the
        // editor's), and the last side of the last page, where the new teams join.
        const CTeamMatrix grid(-1);
        // Adds up the grid's rows, whose lengths may differ.
        int teams = 0;
        for (int row = 0; row < grid.GetRowCount(); ++row)
            teams += static_cast<int>(grid.GetRowData(row).size());
        const std::vector<uint16_t> last = grid.GetRowData(grid.GetRowCount() - 1);
        // A second count, summed over the areas with the new teams' unlock state taken into
        // account. It is printed as areas= beside the grid's teams=.
        int areaTeams = 0;
        for (int area = 0; area < TeamChoice::kAreas; ++area)
            areaTeams += TeamChoice::AreaTeamCount(area, t->IsNewTeamUnlock());
        std::printf("version=%d newteams=%d teams=%d last=%d areas=%d\n", t->GetDBVer(), t->IsNewTeamUnlock(), teams,
                    last.empty() ? -1 : last.back(), areaTeams);
        return true;
    }
    if (c == "career-continue" && w.size() == 2 && ToolCli::ParseInt(w[1], 18, 19, a)) {
        CTournament* t = CTournament::GetTournament();
        if (t) {
            // The rulers are registered before the career type is entered. HasSaved and
            // LoadTournament take no type and work on the one entered here, so the order has to
            // stay.
            RegisterCareerRulers();
            t->EnterTournament(a);
        }
        if (!t || !t->HasSaved() || !t->LoadTournament()) {
            r.Fail(("no saved career of type " + w[1] + " to continue").c_str());
            return true;
        }
        if (menus) {
            menus->m_nMode = -1;
            menus->ChangeMenu(a == 18 ? 81 : 95, 0);
        }
        r.Report();
        return true;
    }
    if (c == "career-end-season" && w.size() == 1) {
        CBecomeLegend* career = GetBecomeLegend();
        const int season = career ? career->GetSeason() : -1;
        // Plays the season, closes it and compares the season number, all in one condition. The
        // comma expression runs InitNextYear after PlaySeason has succeeded, and a number that has
        // not gone up by exactly one, say from 2 to 3, counts as a failure.
        if (!career || !HeroRun::PlaySeason(*career) || (career->InitNextYear(), career->GetSeason() != season + 1)) {
            r.Fail("no created footballer's season to close");
            return true;
        }
        if (menus) {
            menus->m_nMode = -1;
            menus->ChangeMenu(95, 0);
        }
        r.Report();
        return true;
    }
    if (c == "career-play-season" && w.size() == 1) {
        CBecomeLegend* career = GetBecomeLegend();
        // SeasonOver is asked after PlaySeason, so a season that stops short of its last day fails
        // the command. There is no InitNextYear here, which is the difference from
        // 'career-end-season'.
        if (!career || !HeroRun::PlaySeason(*career) || !career->SeasonOver())
            r.Fail("no created footballer's season to play");
        return true;
    }
    if (c == "career-transfer" && w.size() == 2 && ToolCli::ParseInt(w[1], 0, 65535, a)) {
        CBecomeLegend* career = GetBecomeLegend();
        if (!career) {
            r.Fail("no created footballer to transfer");
            return true;
        }
        // The answer is not tested here: a refused transfer is a valid outcome, which menu 98
        // shows and 'print hero' gives as transfer_result.
        career->DoTransfer(a);
        if (menus) {
            menus->m_nMode = -1;
            menus->ChangeMenu(98, 0);
        }
        r.Report();
        return true;
    }
    if (c == "print" && w.size() == 2 && w[1] == "hero") {
        CBecomeLegend* career = GetBecomeLegend();
        if (!career) {
            r.Fail("no created footballer to print");
            return true;
        }
        CBecomeLegendPlayer& hero = career->GetHero();
        // Takes lists of numbers and lists of flags alike. The unary plus widens small types to
        // int, so a flag prints as 0 or 1 and a byte as its number.
        auto join = [](const auto& values) {
            std::string text;
            for (size_t i = 0; i < values.size(); ++i) {
                text += i ? "," : "";
                text += std::to_string(+values[i]);
            }
            return text;
        };
        // Without a club the hero's own id is negative, and club and slot are then printed as -1
        // instead of being asked for.
        const bool joined = hero.GetClubTeamId() >= 0;
        std::printf("name=%s\nage=%d\nnation=%d\nclub=%d\nslot=%d\nposition=%d\nleague=%d\n", hero.GetName(),
                    hero.GetAge(), hero.GetNation(), joined ? career->GetMyClubTeamId() : -1,
                    joined ? hero.GetSquadSlot(false) : -1, hero.GetPosition(), hero.GetLeagueChoice());
        // The joined strings are temporaries that live until this printf call is over, so their
        // c_str() pointers hold for as long as they are needed.
        std::printf("points=%d\ngrowth=%s\ncounters=%s\nnational_member=%d\nnational_slot=%d\n"
                    "skills=%s\nnew_skills=%s\ntransfer_result=%d\n",
                    hero.GetGrowthPoints(), join(hero.GrowthValues()).c_str(), join(hero.GrowthCounters()).c_str(),
                    hero.IsNationalMember() ? 1 : 0, hero.GetSquadSlot(true), join(hero.EarnedSkills()).c_str(),
                    join(hero.NewSkills()).c_str(), hero.GetTransferResult());
        std::fflush(stdout);
        return true;
    }
    if (c == "print" && w.size() == 2 && w[1] == "hub") {
        CComposeMatchRuler* career = CTournament::GetComposeRuler();
        auto* hub = dynamic_cast<CCareerHubMenu*>(menu);
        if (!career || !hub) {
            r.Fail("no career hub to print");
            return true;
        }
        // Null when the career is not a CMasterLeague. money and transfer_open are then printed as
        // -1.
        auto* ml = dynamic_cast<CMasterLeague*>(career);
        const MatchDate date = career->GetCurDate();
        int panel = 0;
        // Follows the chain from a panel to its sub-panel: none open gives 0, and a panel with one
        // sub-panel gives 2.
        for (CMiniMenu* p = hub->GetPanel(); p; p = p->m_pSubMenu)
            ++panel;
        std::printf("menu=%d\nweek=%d\nday=%d\nseason=%d\nmoney=%d\nrank=%d\npanel=%d\ninfo_page=%d\n"
                    "next_home=%d\nnext_away=%d\ntransfer_open=%d\nclubs=%d\n",
                    menus->m_currentMenu, date.week, date.matchDay, career->GetSeason(), ml ? ml->GetMoney() : -1,
                    hub->m_leaguePosition, panel, hub->m_infoPage, hub->m_nextMatch.home, hub->m_nextMatch.away,
                    ml ? (CCareerHubMenu::IsTransferWindowOpen(date.week) ? 1 : 0) : -1,
                    static_cast<int>(career->GetTeamSorted(CCalendar::MATCH_LEAGUE).size()));
        std::fflush(stdout);
        return true;
    }
    if (c == "wait" && w.size() == 3 && w[1] == "match" && ToolCli::ParseInt(w[2], 1, 100000, n)) {
        // Any phase after loading counts, so a match that is already paused ends the wait as well.
        // 'wait running' is the stricter one.
        auto loaded = [&r]() {
            CGameState* state = r.game ? r.game->GetCurrenState() : nullptr;
            return r.game && r.game->GetCurrenGameState() == CGameState::GameStateMatchPlaying && state &&
                   state->m_phase != CGameState::PhaseLoading;
        };
        r.WaitFor(n, loaded, [] { return std::string("the match did not load"); });
        return true;
    }
    if (c == "wait" && w.size() == 3 && w[1] == "running" && ToolCli::ParseInt(w[2], 1, 100000, n)) {
        // A resumed two-device match goes on once the pause's end has arrived, which may be a little
        // after the manager's state has changed back.
        auto running = [&r]() {
            // state is null without a game, so testing it covers r.game in the next line too.
            CGameState* state = r.game ? r.game->GetCurrenState() : nullptr;
            return state && r.game->GetCurrenGameState() == CGameState::GameStateMatchPlaying &&
                   state->m_phase == CGameState::PhaseRunning;
        };
        r.WaitFor(n, running, [&w] { return "the match did not run within " + w[2] + " frames"; });
        return true;
    }
    if (c == "wait" && w.size() == 3 && w[1] == "highlights" && ToolCli::ParseInt(w[2], 1, 100000, n)) {
        auto shown = [&r]() {
            // The cast gives null while another state than the match is current, so the wait
            // simply goes on until a match is there and its highlight show is up.
            auto* match = r.game ? dynamic_cast<CGSMatchPlaying*>(r.game->GetCurrenState()) : nullptr;
            return match && match->HighlightShowShows();
        };
        r.WaitFor(n, shown, [&w] { return "no highlight show within " + w[2] + " frames"; });
        return true;
    }
    if (c == "wait" && w.size() == 3 && w[1] == "stoppage" && ToolCli::ParseInt(w[2], 1, 100000, n)) {
        auto stopped = [&r]() {
            CAIManager* ai = r.game && r.game->GetCurrenGameState() == CGameState::GameStateMatchPlaying
                                 ? r.game->GetAIManager()
                                 : nullptr;
            CTeamManager* tm = ai ? ai->GetTeamManager() : nullptr;
            // Any match state but MS_PLAY ends the wait, so it is over at once when play is
            // already stopped, as before a kick-off. Without a match the answer stays false until
            // the frames run out.
            return tm && tm->GetMatchState() != MS_PLAY;
        };
        r.WaitFor(n, stopped, [&w] { return "the match's open play did not stop within " + w[2] + " frames"; });
        return true;
    }
    if (c == "wait" && w.size() == 5 && w[1] == "changes" && ToolCli::ParseInt(w[2], 0, 5, a) &&
        ToolCli::ParseInt(w[3], 0, 5, b) && ToolCli::ParseInt(w[4], 1, 100000, n)) {
        // The substitutions carried out so far (wanted ones wait for a stoppage), as "print lineup"
        // counts them.
        auto made = [&r, a, b]() {
            CAIManager* ai = r.game && r.game->GetCurrenGameState() == CGameState::GameStateMatchPlaying
                                 ? r.game->GetAIManager()
                                 : nullptr;
            CTeamManager* tm = ai ? ai->GetTeamManager() : nullptr;
            // Both sides have to reach their figure and may be past it. 'wait changes 0 0 N' is
            // therefore met as soon as a match with its team manager is there.
            return tm && tm->GetSubstitutionCount(0) >= a && tm->GetSubstitutionCount(1) >= b;
        };
        r.WaitFor(n, made, [&w] {
            return "the match's substitutions did not reach " + w[2] + "-" + w[3] + " within " + w[4] + " frames";
        });
        return true;
    }
    if (c == "wait" && w.size() == 4 && (w[1] == "state" || w[1] == "menu" || w[1] == "mp" || w[1] == "hosts") &&
        ToolCli::ParseInt(w[2], 0, 135, a) && ToolCli::ParseInt(w[3], 1, 100000, n)) {
        // The newline belongs to the search, so waiting for state 1 is not met by "state=12".
        const std::string wanted = "state=" + w[2] + "\n";
        auto reached = [&r, &w, &menus, &wanted, a]() {
            if (w[1] == "state") {
                std::string text;
                if (CMenu* shown = menus ? menus->GetCurrentMenu() : nullptr)
                    shown->Describe(text);
                return text.find(wanted) != std::string::npos;
            }
            CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
            // Without a two-device manager both 'mp' and 'hosts' answer false, and the wait goes
            // on in case one appears.
            if (w[1] == "mp")
                return mp && mp->IsCurrentMPState(static_cast<MPMANAGER3_STATE>(a));
            if (w[1] == "hosts") {
                static MPMenus::SHostEntry hosts[CGameNetwork::kParentSlots];
                // The list is built anew at each frame, and its length alone matters here; the
                // entries are scratch space. A COUNT of 0 is met once a manager exists.
                return mp && MPMenus::ListHosts(mp->m_ParentInfo, CGameNetwork::kParentSlots, hosts,
                                                CGameNetwork::kParentSlots) >= a;
            }
            // Menus() gives non-null only with a game, so the lines after this test may use r.game
            // without testing it.
            if (!r.Menus() || r.Menus()->m_currentMenu != a)
                return false;
            // A menu over the match (the statistics at a period's end) shows while the match is paused.
            auto* match = dynamic_cast<CGSMatchPlaying*>(r.game->GetCurrenState());
            return r.game->GetCurrenGameState() == CGameState::GameStateMenu ||
                   (r.game->GetCurrenGameState() == CGameState::GameStateMatchPlaying && match &&
                    match->GetPauseWord() == CGameState::PhasePaused);
        };
        r.WaitFor(n, reached, [&w] {
            return w[1] == "state" ? "the menu shown did not reach state " + w[2]
                                   : "no " + w[1] + " " + w[2] + " within " + w[3] + " frames";
        });
        return true;
    }
    if (c == "print" && w.size() == 2 && w[1] == "match") {
        auto* match = r.game ? dynamic_cast<CGSMatchPlaying*>(r.game->GetCurrenState()) : nullptr;
        CAIManager* ai = r.game ? r.game->GetAIManager() : nullptr;
        CTeamManager* tm = ai ? ai->GetTeamManager() : nullptr;
        const auto* scene = ai ? dynamic_cast<const CAnimationManager*>(ai->Services().scene) : nullptr;
        const CZQCamera* cam = r.game ? r.game->GetZQCamera() : nullptr;
        // All the sources are tested before the first line is printed, so a match that is still
        // loading prints nothing at all and not half its lines.
        if (!match || match->m_phase == CGameState::PhaseLoading || !tm || !scene || !cam) {
            r.Fail("no running match to print");
            return true;
        }
        const int* k0 = scene->TeamKitColour(0);
        const int* k1 = scene->TeamKitColour(1);
        std::printf("match_state=%d\nperiod=%d\ncamera=%d\ncamera_style=%d\nstadium=%d\nkit0=%d,%d,%d\nkit1=%d,%d,%d\n",
                    tm->GetMatchState(), tm->GetPeriod(), cam->GetCameraMode(), cam->GetCameraPlayMode(),
                    match->m_PlayGround.LoadedMeshCount(), k0[0], k0[1], k0[2], k1[0], k1[1], k1[2]);
        // What the footballers wear in the frame last drawn (the one a screenshot would save).
        static std::vector<unsigned char> pixels;
        // Read back once and used for both sides. The buffer is static and keeps its memory from
        // one print to the next.
        Screen::instance().readFrame(pixels);
        for (int side = 0; side < 2; ++side) {
            const double worn = WornKit::Share(r.game, *tm, *scene, pixels, side, side ? k1 : k0);
            // A negative share means that the side has no outfield footballer in view; it is
            // printed as '-' so that nobody takes it for 0 percent.
            if (worn < 0)
                std::printf("worn%d=-\n", side);
            else
                std::printf("worn%d=%.1f\n", side, worn);
        }
        // The replay as matchplay reports it (controls' mode, frames played of those recorded), and
        // the ball's drawn place in world units / 16, which tells one recorded frame from another.
        std::printf("clock=%u\nscore=%d-%d\n", tm->Status().clock, tm->GetTeam(0).m_score, tm->GetTeam(1).m_score);
        std::printf("ring=%d\ntraining=%d\nentrance=%d\n", scene->Ring().Count(), match->TrainingStep(),
                    tm->GetMatchState() == MS_WALKOUT ? tm->GetEntranceStep() : -1);
        if (ai->IsInReplay())
            std::printf("replay=%d:%d/%d\n", match->m_nReplayViewMode, scene->Ring().PlayCursor(), scene->Ring().Count());
        else
            std::printf("replay=-\n");
        // The highlight show while it runs: the highlight shown (from 0) of those kept and the button the
        // keys' focus lights.
        if (match->IsHalfTimeHighlights())
            std::printf("highlights=%d/%d:%s\n", scene->Highlights().Current(), scene->Highlights().Count(),
                        match->m_nHighlightFocus == HighlightReel::kExit ? "exit" : "next");
        else
            std::printf("highlights=-\n");
        // Without a ball the line is left out. The shift divides by 16 and rounds down, so 40
        // prints as 2 and -40 as -3.
        if (const CFootBall* ball = ai->GetBall()) {
            const M3DXVector3& b = ball->GetPosition();
            std::printf("ball=%d,%d\n", b.x >> 4, b.z >> 4);
        }
        std::fflush(stdout);
        return true;
    }
    if (c == "print" && w.size() == 3 && w[1] == "mp" && w[2] == "scene") {
        // The match's scene as drawn: the ball and each footballer's drawn x and z (world units / 16).
        CAIManager* ai = r.game ? r.game->GetAIManager() : nullptr;
        const CFootBall* ball = ai ? ai->GetBall() : nullptr;
        // A ball was found through r.game, so the second test may use it without a check of its
        // own.
        if (!ball || r.game->GetCurrenGameState() != CGameState::GameStateMatchPlaying) {
            r.Fail("no match to print the scene of");
            return true;
        }
        const M3DXVector3& b = ball->GetPosition();
        std::printf("scene ball %d %d %d players", b.x >> 4, b.y >> 4, b.z >> 4);
        // k counts through both sides: k / 11 is the side and k % 11 the slot, so 14 is slot 3 of
        // side 1. A footballer who is not there prints as 0,0, which keeps the 22 places in step.
        // m_vRenderPos is printed as it stands, while the ball's position is shifted first.
        for (int k = 0; k < 22; ++k) {
            const CPlayer* p = ai->GetPlayer(k / 11, k % 11);
            std::printf(" %d,%d", p ? p->m_vRenderPos.x : 0, p ? p->m_vRenderPos.z : 0);
        }
        std::printf("\n");
        std::fflush(stdout);
        return true;
    }
    if (c == "print" && w.size() == 2 && w[1] == "mp") {
        CMultiPlayerManager3* mp = CMultiPlayerManager3::GetMultiPlayerManager3();
        // Works without a manager too, printing -1 for state and aid and 0 for the rest, so a
        // script can use it before a two-device game exists.
        std::printf("state %d aid %d peers %d busy %d\n", mp ? static_cast<int>(mp->m_eState) : -1, mp ? mp->m_iAID : -1,
                    mp ? mp->GetValidPlayerCount() : 0, mp ? mp->m_bBusy : 0);
        if (mp) {
            static MPMenus::SHostEntry hosts[CGameNetwork::kParentSlots];
            const int count =
                MPMenus::ListHosts(mp->m_ParentInfo, CGameNetwork::kParentSlots, hosts, CGameNetwork::kParentSlots);
            // The row printed is the place in the list that ListHosts made, while slot leads back
            // to the host's entry in m_ParentInfo, where the address is.
            for (int i = 0; i < count; ++i)
                std::printf("host %d %s %s\n", i, hosts[i].name, mp->m_ParentInfo[hosts[i].slot].info.m_szAddress);
        }
        CGameState* state = r.game ? r.game->GetCurrenState() : nullptr;
        CAIManager* ai = r.game ? r.game->GetAIManager() : nullptr;
        // The match line is added once the match has loaded; before that the output simply ends
        // after the hosts.
        if (state && r.game->GetCurrenGameState() == CGameState::GameStateMatchPlaying &&
            state->m_phase != CGameState::PhaseLoading && ai && ai->GetTeamManager())
            std::printf("match %d\n", static_cast<int>(ai->GetTeamManager()->Status().matchState));
        std::fflush(stdout);
        return true;
    }
    if (c == "print" && w.size() == 2 && w[1] == "lineup") {
        CAIManager* ai = r.game ? r.game->GetAIManager() : nullptr;
        CTeamManager* tm = ai ? ai->GetTeamManager() : nullptr;
        if (!tm) {
            r.Fail("no match to print the line-up of");
            return true;
        }
        for (int side = 0; side < 2; ++side) {
            std::printf("lineup%d=", side);
            for (int k = 0; k < CTeam::kPlayers; ++k)
                std::printf("%s%d", k ? "," : "", tm->GetTeam(side).GetLineUpEntry(k).current);
            std::printf("\n");
        }
        std::printf("changes=%d-%d\n", tm->GetSubstitutionCount(0), tm->GetSubstitutionCount(1));
        std::fflush(stdout);
        return true;
    }
    if (c == "goal" && w.size() == 2 && ToolCli::ParseInt(w[1], 0, 1, a)) {
        CGameState* state = r.game ? r.game->GetCurrenState() : nullptr;
        CAIManager* ai = r.game ? r.game->GetAIManager() : nullptr;
        // The tests run from left to right: the phase is read after the cast has proved state
        // non-null, and Score is called in a running match alone. A false from Score ends with the
        // same message.
        if (!dynamic_cast<CGSMatchPlaying*>(state) || state->m_phase != CGameState::PhaseRunning || !ai ||
            !GoalPutIn::Score(*ai, a)) {
            r.Fail("no running match to score in");
            return true;
        }
        // The frame lets the game act on the goal before the next command looks at it.
        r.Frame();
        return true;
    }
    if (c == "pause" && w.size() == 1) {
        auto* match = r.game ? dynamic_cast<IMatchPlayingState*>(r.game->GetCurrenState()) : nullptr;
        // A match that is loading or already paused is refused, so a second 'pause' in a row
        // fails.
        if (!match || r.game->GetCurrenState()->m_phase != CGameState::PhaseRunning) {
            r.Fail("no running match to pause");
            return true;
        }
        match->DoPause();
        r.Frame();
        return true;
    }
    if (c == "gamestate" && w.size() == 2 && ToolCli::ParseInt(w[1], 0, 13, a)) {
        if (r.game)
            r.game->SetGameState(static_cast<CGameState::GameState>(a));
        // Called right after the request, so that it can print the state while it is still
        // pending.
        r.Report();
        return true;
    }
    if (c == "print" && w.size() == 2 && w[1] == "settings") {
        CTournament* t = CTournament::GetTournament();
        CSoundManager* sound = r.game ? r.game->GetSoundManager() : nullptr;
        if (!t || !sound) {
            r.Fail("no settings to print");
            return true;
        }
        const MainSetting& s = t->GetMainSetting();
        // The three volumes come from the sound manager and the other values from the main
        // settings, so both have to exist for the print.
        std::printf("time_type=%d\ndifficulty=%d\nlanguage=%d\nmusic_volume=%u\nvoice_volume=%u\nsfx_volume=%u\n"
                    "camera=%d\nnews=%d\nscheme=%d\nplayer_switch=%d\nsprint=%d\n",
                    s.Get(kSetTimeType), s.Get(kSetDifficulty), s.Get(kSetLanguage), sound->m_musicVolume,
                    sound->m_voiceVolume, sound->m_sfxVolume, s.Get(kSetCameraMode), s.Get(kSetNewsFeed),
                    s.Get(kSetPadMode), s.Get(kSetPlayerSwitch), s.Get(kSetSprintButton));
        std::fflush(stdout);
        return true;
    }
    if (c == "news" && w.size() == 3 && w[1] == "fetch") {
        if (!r.game) {
            r.Fail("no game to fetch the news for");
            return true;
        }
        // The source is set before the news is switched on and requested, so that this fetch
        // already goes to FEED.
        CRSSUtility::SetFeedSource(w[2]);
        IMenuHost* host = r.game->GetMenuHost();
        host->SetNewsEnabled(true);
        // Sends the strip back to the first headline, since an index kept from the feed before may
        // lie beyond the end of the new one.
        CMenu::m_nCurRssFeed = 0;
        CMenu::m_nMessagePos = 300;
        host->RequestNews(host->GetLanguageIndex());
        // Up to 2400 frames with a pause of a sixtieth of a second each, so 40 seconds of sleep at
        // most. The sleep is in real time even with --frame-ms, because the network answers by the
        // wall clock and not by the game's.
        for (int i = 0; i < 60 * 40 && host->IsNewsBusy(); ++i) {
            if (!r.Frame())
                break;
            usleep(1000000 / 60);
        }
        // Two ways to fail: the fetch is still running when the time is up or the game quits, or
        // it has ended without a feed.
        if (host->IsNewsBusy() || !CRSSUtility::GetFeed())
            r.Fail("the news feed was not fetched");
        return true;
    }
    if (c == "print" && w.size() == 2 && w[1] == "rss") {
        IMenuHost* host = r.game ? r.game->GetMenuHost() : nullptr;
        if (!host || host->GetNewsCount() <= 0) {
            r.Fail("no news to print");
            return true;
        }
        // The reader screen keeps a place of its own, which goes before the strip's. Both count
        // from 0, and 1 is added for the print.
        int current = CMenu::m_nCurRssFeed;
        if (auto* reader = dynamic_cast<CRSSFeedMenu*>(menu))
            current = reader->m_nCurrent;
        const zq_item* item = host->GetNewsItem(current);
        std::printf("count=%d\ncurrent=%d\ntitle=%s\ndate=%s\ndescription=%s\n", host->GetNewsCount(), current + 1,
                    item ? item->title.c_str() : "", item ? item->pubDate.c_str() : "",
                    item ? item->description.c_str() : "");
        std::fflush(stdout);
        return true;
    }
    if (c == "trace" && w.size() == 2 && w[1] == "sound") {
        // There is no command to turn this off; main takes the hook away after the script.
        CSoundManager::SetRequestTrace(&TraceSound, nullptr);
        return true;
    }
    // Reached by an unknown word and also by a known command with the wrong number of words or a
    // value out of range.
    return false;
}

} // namespace

// Goes through fixed stages: options, script text, data folder and save, start of the game,
// splash, commands, shutdown. The options for address, player name, dropped datagrams, clock, log
// and seed act while they are parsed, so they are in place before the game starts. The script is
// read before the folder is made, so a bad script path leaves nothing behind.
int main(int argc, char** argv) {
    const int started = ToolCli::Start("menu-script", kUsage, argc, argv);
    if (started >= 0)
        return started;
    // The game's sound plays through SDL's audio (SDL_AUDIODRIVER chooses where it goes).
    CInstalledSdlAudio audio;
    // data stays empty without --data-dir, which further down means a temporary folder that is
    // removed at the end.
    std::string assets = ELEVEN_BUILD_ASSETS, data, script;
    bool fresh = false, suspended = false;
    int language = 0;
    // at is the index of the option itself. Where the value is at fault, i has already moved on to
    // it, hence the calls with i - 1.
    const auto refuse = [argc, argv](int at) {
        return ToolCli::RefuseArgument(argc, argv, at,
                                       {{"--language", "a language from -128 to 127"},
                                        {"--net-ip", "a dotted IPv4 address"},
                                        {"--mp-drop-every", "a count from 2 to 1000000"},
                                        {"--net-name", "a name"},
                                        {"--frame-ms", "a frame length from 1 to 1000 ms"},
                                        {"--assets", "a folder"},
                                        {"--data-dir", "a folder"},
                                        {"--seed", "a seed from 0 to 2147483647"}});
    };
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        int seed = 0;
        if (arg == "--fresh") {
            fresh = true;
        } else if (arg == "--suspended") {
            suspended = true;
        } else if (arg == "--language" && i + 1 < argc) {
            if (!ToolCli::ParseInt(argv[++i], -128, 127, language)) 
                return refuse(i - 1);
        } else if (arg == "--net-ip" && i + 1 < argc) {
            // An empty word is refused here too, whatever SetNetAddressStandIn makes of it.
            if (!SetNetAddressStandIn(argv[++i]) || !*argv[i]) 
                return refuse(i - 1);
        } else if (arg == "--mp-drop-every" && i + 1 < argc) {
            int every = 0;
            if (!ToolCli::ParseInt(argv[++i], 2, 1000000, every) || !SetNetDropEveryStandIn(every)) 
                return refuse(i - 1);
        } else if (arg == "--net-name" && i + 1 < argc) {
            SetDeviceNameStandIn(argv[++i]);
        } else if (arg == "--frame-ms" && i + 1 < argc) {
            if (!ToolCli::ParseInt(argv[++i], 1, 1000, g_frameMs)) 
                return refuse(i - 1);
            // From now on the game's time comes from FrameClock, which moves in Frame alone: with
            // --frame-ms 20, fifty frames are one second however long they take to run.
            SetDeviceTimeHook(&FrameClock);
        } else if (arg == "--verbose") {
            SetDebugLogSink(stderr);
        } else if ((arg == "--assets" || arg == "--data-dir" || arg == "--seed") && i + 1 < argc) {
            const std::string value = argv[++i];
            if (arg == "--assets")
                assets = value;
            else if (arg == "--data-dir")
                data = value;
            else if (!ToolCli::ParseInt(value, 0, 2147483647, seed)) 
                return refuse(i - 1); else {
                std::srand(static_cast<unsigned>(seed));
            }
        } else if (script.empty() && !arg.empty() && arg[0] != '-') {
            script = arg;
        } else if (!arg.empty() && arg[0] != '-') {
            // A second plain word is refused instead of replacing the first, so a stray argument
            // cannot quietly change which script runs.
            return ToolCli::Refuse("takes one SCRIPT, not " + QuotedName(script) + " and " + QuotedName(arg));
        } else {
            // Takes unknown options, empty words and a known option at the end of the line, since
            // the branches above ask for i + 1 < argc before they read a value.
            return refuse(i);
        }
    }
    if (script.empty())
        return ToolCli::Refuse("needs a SCRIPT");
    // A script is a short text: a larger file, or one that is not text, ends the run before it is read
    // whole.
    constexpr size_t kLargestScript = 1 << 20;
    std::string text, error;
    // A missing script is answered like a bad argument, with status 2; one that exists but cannot
    // be taken as a script ends with 1.
    if (!std::filesystem::exists(script)) {
        std::fprintf(stderr, "menu-script: %s cannot be read: no such file\n", QuotedName(script).c_str());
        return 2;
    }
    if (!ToolInput::ReadBoundedText(script, kLargestScript, "a menu script", text, error)) {
        std::fprintf(stderr, "menu-script: %s\n", error.c_str());
        return 1;
    }
    std::istringstream in(text);
    // Empty lines stay in the list, so index i is line i + 1 of the script in the messages below.
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);

    std::filesystem::path tempData;
    if (data.empty()) {
        // mkdtemp writes the folder's real name over the X's, so this has to be an array that can
        // be written and not a pointer to a literal.
        char pattern[] = "/tmp/menu-script-XXXXXX";
        if (!mkdtemp(pattern)) {
            std::fputs("menu-script: cannot make a data folder\n", stderr);
            return 1;
        }
        tempData = pattern;
        data = pattern;
    }
    // The folders are settled before the save is written and the game starts, since neither call
    // is given a path.
    Folders::SetAssets(assets);
    Folders::Ensure(data);
    Folders::SetData(data);
    // Without --fresh the save is written into a folder named by --data-dir as well. A script that
    // is to run on a save already there needs --fresh.
    if (!fresh && !ToolCli::WriteFixtureSave(suspended, language)) {
        std::fprintf(stderr, "menu-script: no database pack in %s\n", assets.c_str());
        return 1;
    }

    // Web pages are reported, never opened.
    SetBrowserLogOnly(true);
    SetBrowserHook(&TraceBrowser, nullptr);
    GLGame& shell = GLGame::instance();
    shell.m_skipIntro = true;
    if (!shell.init(&AppPlaybook::instance()))
        return 1;
    EventHandler::instance().m_listener = &shell;
    Runner r;
    r.audio = &audio;
    // The splash takes a lifted touch once it has drawn long enough; tap until the menus run.
    int status = 0;
    // The language state counts as ready too: a start without a save shows it before the menus,
    // and the script begins there.
    auto ready = [&r] {
        if (!r.game)
            return false;
        const int state = r.game->GetCurrenGameState();
        return state == CGameState::GameStateMenu || state == CGameState::GameStateLanguage;
    };
    // Gives up after 2000 rounds. A round that taps runs a second frame, so more frames than that
    // may pass.
    for (int frame = 0; frame < 2000 && !ready(); ++frame) {
        if (!r.Frame())
            break;
        auto* splash = r.game ? dynamic_cast<CGSSplash*>(r.game->GetCurrenState()) : nullptr;
        // Taps the middle of the 1024x600 frame in every fourth round, with a frame between press
        // and release. The release is then handled by the next round's frame.
        if (splash && splash->m_drawnFrames > CGSSplash::kTouchAfterFrames && frame % 4 == 0) {
            AppPlaybook::instance().onTouchPress(0, 512, 300);
            r.Frame();
            AppPlaybook::instance().onTouchRelease(0, 512, 300);
        }
    }
    if (!ready()) {
        std::fputs("menu-script: the game did not reach the menus\n", stderr);
        status = 1;
    } else if (!r.Menus() || !r.Menus()->HasTouchRegions()) {
        // Every tap would reach nothing, and a script of taps would end as if it had walked its screens.
        std::fprintf(stderr, "menu-script: the menus' touch table (touch_320_480.db) is missing or empty in %s\n",
                     QuotedName(assets).c_str());
        status = 1;
    }
    // A status other than 0 ends the loop, so nothing runs after the first line that fails, and
    // nothing at all when the menus were not reached.
    for (size_t i = 0; status == 0 && i < lines.size(); ++i) {
        std::vector<std::string> words = Words(lines[i]);
        if (words.empty())
            continue;
        // Cleared for each line, so a reason printed with a bad line belongs to that line.
        r.refusal.clear();
        if (!Run(r, words)) {
            std::fprintf(stderr, "menu-script: %s:%zu: bad line: %s%s%s\n", script.c_str(), i + 1, lines[i].c_str(),
                         r.refusal.empty() ? "" : ": ", r.refusal.c_str());
            status = 1;
        }
        // The line was read, but the command could not do its work; Fail has already named the
        // reason on standard error.
        if (r.failed)
            status = 1;
    }
    // The hooks go before the shell is destroyed, so sounds or pages requested while the game
    // shuts down print nothing.
    CSoundManager::SetRequestTrace(nullptr, nullptr);
    SetBrowserHook(nullptr, nullptr);
    // Done while the shell still stands, as this input works through the platform's event queue.
    r.input.release();
    shell.destroy();
    // Set only when this run made the folder itself, so one given with --data-dir is left alone.
    // An error while removing is dropped and does not change the exit status.
    if (!tempData.empty()) {
        std::error_code ignored;
        std::filesystem::remove_all(tempData, ignored);
    }
    return status;
}
