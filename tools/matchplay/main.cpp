// matchplay: starts the real game headless straight into one match, steps it on a virtual clock
// without pacing and prints one line a frame on stdout; the log goes to stderr.
#include "app/AppPlaybook.h"
#include "app/Game.h"
#include "app/input/KeyBits.h"
#include "app/input/Keypad.h"
#include "app/input/TouchScreen.h"
#include "app/states/GSMatchPlaying.h"
#include "app/states/StateFonts.h"
#include "audio/SoundCues.h"
#include "audio/SoundManager.h"
#include "core/Folders.h"
#include "core/PlatformServices.h"
#include "core/QuotedName.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "engine/camera/GL3DCamera.h"
#include "engine/camera/PictureProjection.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/model/M3DXAnimation.h"
#include "engine/math/VectorHelper.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/Input.h"
#include "match/KeyBits.h"
#include "match/KeyFrameInfo.h"
#include "match/MatchServices.h"
#include "match/TeamManager.h"
#include "match/behaviour/PlayerKickStates.h"
#include "app/input/CheatCode.h"
#include "match/Ball.h"
#include "match/Player.h"
#include "match/PlayerIds.h"
#include "match/Team.h"
#include "match/officials/Referee.h"
#include "match/officials/RefereePools.h"
#include "match/placements/StoppagePlacements.h"
#include "menus/AfterMatchMenus.h"
#include "menus/AfterMatchRules.h"
#include "menus/DeveloperMenus.h"
#include "menus/MenuFactory.h"
#include "menus/PauseMenus.h"
#include "platform/EventHandler.h"
#include "platform/InputScript.h"
#include "platform/Screen.h"
#include "platform/Tilt.h"
#include "platform/audio/SdlAudioDevice.h"
#include "present/AnimationManager.h"
#include "present/AudiencesManager.h"
#include "present/CoachAnimManager.h"
#include "present/Fireworks.h"
#include "present/KitComposer.h"
#include "present/ReplaySave.h"
#include "present/WeatherCaster.h"
#include "present/ZQCamera.h"
#include "tuning/BodyScale.h"
#include "tuning/VarIds.h"
#include "tuning/VarsManager.h"
#include "tools/cli/FixtureSave.h"
#include "tools/cli/ToolCli.h"
#include "tools/matchplay/Census.h"
#include "tools/matchplay/GoalPutIn.h"
#include "tools/matchplay/ShortPeriods.h"
#include "tools/matchplay/WornKit.h"
#include "tools/matchsim/KeyScript.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <unistd.h>

// Turns the command line into one Options, prepares files and folders, starts the game through
// AppPlaybook and drives it frame by frame. Each pass of main's loop applies what is due (keys,
// touches, tuning, states, clock), calls onAppUpdate once, prints the frame line from the game's
// state, saves the pictures asked for and presents the frame. The virtual clock moves on only at
// the end of a pass, so the game's time depends on the frames run and not on the machine's speed.
// Pictures and projections have to come between the update and the present, and the data folder is
// removed after the game is closed.
extern bool g_from_and_interrupt;

namespace {

// ToolCli::Start gets this text in main. The ranges named here are the ones Parse enforces and the
// key=value words are the ones the Print functions below write, so a change to either side belongs
// in this text too.
const char* const kUsage =
    "usage: matchplay [--home ID] [--away ID] [--stadium S] [--weather W] [--night] [--kind K] [--competition T]\n"
    "                 [--control 1|2] [--speed 0-3] [--challenge N] [--random] [--seed N] [--frames N]\n"
    "                 [--key MASK@FRAME]... [--interrupt FRAME] [--screenshot FRAME:FILE.png]...\n"
    "                 [--screenshot-bare FRAME:FILE.png]... [--screenshot-from FRAME:EX,EY,EZ:LX,LY,LZ:FILE.png]...\n"
    "                 [--screenshot-save FILE.png] [--screenshot-kick FILE.png]\n"
    "                 [--census] [--pin-camera EX,EY,EZ:LX,LY,LZ] [--tune INDEX=VALUE]...\n"
    "                 [--tap X,Y@FRAME]... [--drag X1,Y1:X2,Y2@FRAME+N]... [--no-interface]\n"
    "                 [--set-clock MM:SS@FRAME] [--customise FRAME] [--set-state STATE@FRAME]\n"
    "                 [--trace-sound] [--replay FRAME] [--gesture FRAME]... [--cheat BUTTON@FRAME]...\n"
    "                 [--half-minutes M] [--go-on F] [--skip-walk-offs] [--data-dir DIR] [--exit-at F]\n"
    "                 [--continue] [--input-script FILE] [--keys FILE] [--side-view] [--pad-mode 0|1]\n"
    "                 [--save-replay SLOT@FRAME] [--watch-replay SLOT] [--coach-key N@FRAME]...\n"
    "                 [--hide-coaches FRAME]... [--goal SIDE@FRAME]\n"
    "Runs the game headless (SDL_VIDEODRIVER=offscreen) into one match on a virtual clock and prints\n"
    "one line a frame:\n"
    "  frame=N word=0|1|2 state=MATCH_STATE period=P clock=UNITS cam=CAMERAMODE ticks=UPDATES\n"
    "  eye=X,Y,Z look=X,Y,Z (the camera in display units) vis=VISIBLE_PLAYERS faces=PLAYER_FACES\n"
    "  lod=22 DIGITS (levels of detail 0-4, side 0 slots 0-10 then side 1)\n"
    "  stadium=MESHES_LOADED fog=near|far|off\n"
    "  kits=R,G,B/R,G,B (each side's kit colour) ref=0|1|2 (the officials' colour: black, blue, yellow)\n"
    "  (with --census also kit0=% kit1=% (the share of the frame's pixels within 40 levels of each side's\n"
    "  kit colour in every channel) and worn0=%|- worn1=%|- (the same share of the pixels within the\n"
    "  outlines of the side's outfield footballers in view; '-' when none is))\n"
    "  shown=MM:SS|- (the clock the panel showed, '-' when it showed none) bar=LEVEL (the attack-and-\n"
    "  defence bar, 0-4) gauge=FILL (the power gauge, 0 none) radar=DOTS (footballers' dots drawn)\n"
    "  pad=X,Y (the drawn pad's centre in pixels) region6=L,T,R,B (the pad's touch region)\n"
    "  head=X,Y|- (where the name over the ball holder's head was drawn) plate=TEAM:SLOT|- (whose name\n"
    "  plate showed: the focus footballer's, or the penalty taker's)\n"
    "  receiver=TEAM:SLOT:STYLE@X,Y|- (the arrow over the team-mate the user's ball holder would pass to:\n"
    "  style 1 plain, 2 offside; X,Y his anchor point in pixels) intro=CARD:TEAM|- (the walk-out\n"
    "  intro's card: caption, lineup, formation or featured) tag=TEAM:SLOT|coach:TEAM|- (the name tag\n"
    "  of a footballer, or a coach's team card, drawn over a cut-scene or the walk-out)\n"
    "  net=MOVING_NET_PLANES marks=LIVE/KEPT (the slide furrows of this frame's sliders / kept and fading)\n"
    "  arrow=DIR16|- (the direction arrow on the grass under the user's footballer) offside=LINES_DRAWN\n"
    "  (the offside line's draws so far)\n"
    "  crowd=CROWD_GROUPS_DRAWN figures=PITCH_SIDE_BODIES_DRAWN screens=GIANT_SCREENS_DRAWN\n"
    "  flags=TEAM_FLAGS_DRAWN (the cup row's flags) lens=PARTICLES (the rain or snow drawn over the picture)\n"
    "  weather=QUADS (the rain streaks, snowflakes or confetti drawn in the stadium)\n"
    "  owner=TEAM:SLOT|- (the footballer with the ball) score=HOME-AWAY\n"
    "  save=TEAM:BEHAVIOUR:CLIP_FRAME:KEY|- (a keeper in his save: his side, the save's behaviour, the clip\n"
    "  frame his clip's time has reached and the clip's key frame, where the hands meet the ball)\n"
    "  gk=R,G,B/R,G,B|- (each side's goalkeeper's shirt colour, once his kit is chosen)\n"
    "  replay=MODE:CURSOR/COUNT shot=N while a replay runs (the controls' mode 0 none, 1 waiting, 2 playing,\n"
    "  3 paused; the frames played and the frames recorded; the replay camera's shot), else replay=-\n"
    "  entrance=STEP (the camera's walk-out step) fans=N|- (the close-up fans drawn by the frame; - in a\n"
    "  match without them)\n"
    "  fireworks=LIT (the walk-out's fireworks up or burst while they are shown)\n"
    "  scene=BX,BY,BZ/X,Z/X,Z (world units: the ball, and the last footballer of each line-up)\n"
    "  ctl=SLOT cpos=X,Z (the footballer the device's controller steers and where he stands, '-' none)\n"
    "  att=D0,D1 (each side's attack direction flag: the ends) side=TEAM|- (the side of the state's restart)\n"
    "  seen=N (the footballers in the picture: the middle of the body inside it) taker=TEAM:SLOT:IN|- (the set\n"
    "  piece's taker, IN 1 when he is in the picture, 0 when not)\n"
    "  drill=STATE:DONE in a training match (the current drill and whether it is finished)\n"
    "  caption=ID:FRAME|- (the big caption shown and its frame) rating=N.N|- (the goal rating the panel\n"
    "  shows) training=STEP|- (the lesson's step in a training match)\n"
    "  coach=MODE:FRAME|- (while a decision offers the coach's moment: its mode 0-3 and the window's\n"
    "  drawn frame 1-90) coachui=TYPE:COUNT:GESTURE|- (while its screen is up: 0 the gesture screen, 1-4\n"
    "  a help page; the gesture screen's drawn frames; the gesture chosen, -1 none) protest=OUTRAGE:FOUL\n"
    "  (the referee's outrage 0-99 and the last foul's type) reaction=STEP:WALKED/WALK|- (in the referee's\n"
    "  reaction to the coach, state 17: its step and the ticks of his walk to the offender)\n"
    "('-' marks a value not available). IDs are database team ids (defaults 0 and 1); stadium 0-16,\n"
    "weather 0 fine, 1 rain, 2 snow; kind the match kind 0-9; competition a competition type 0-19 the match\n"
    "is played in (type 0, a cup, shows the team-flag row in its stadiums); control 1 one human side, 2 the computer\n"
    "plays both (the practice kinds 1-3 are a person's whatever the control: the controller gets their own\n"
    "footballers and their kick-off waits for the pass key); speed the computer-against-computer speed index; "
    "challenge a history\n"
    "challenge 0-21;\n"
    "--random keeps the start-up random match; --key holds a key mask (decimal or 0x hex) for one\n"
    "frame; --interrupt raises the interruption flag at a frame; --screenshot saves that frame's\n"
    "1024x600 picture as PNG (repeatable); --screenshot-bare draws that frame once more without the interface\n"
    "(no HUD, no intro panels) after its other pictures and saves that (repeatable); --screenshot-from does\n"
    "the same from a camera of its own (eye and look-at in display units; the run's camera kept for the next\n"
    "frame); --screenshot-save saves the picture of the first frame a keeper's\n"
    "save reaches its clip's key frame and prints saveshot frame=N team=T behaviour=B clip=F key=K after\n"
    "that frame's line; --screenshot-kick draws the first frame a shot's clip reaches its key frame once more\n"
    "without the interface from a camera 6 m beside the kicker (his feet at the picture's middle; the run's\n"
    "camera and interface kept for the next frame), saves it and prints kickshot frame=N team=T slot=S\n"
    "behaviour=B clip=F key=K contact=C feet=X,Y knee=Y ahead=X ball=X,Y,R (F the clip frame as drawn; C\n"
    "the clip frame drawn in the first frame after the ball left his foot, -1 not yet; his feet's\n"
    "pixel, the row of his knees, the column 35 cm ahead of his feet, the ball's centre pixel and radius in\n"
    "pixels); with --census each screenshot frame also prints\n"
    "  census frame=N green=% white=% black=% top=MEAN_LUMINANCE_OF_THE_TOP_10%_ROWS\n"
    "  crowd0=% crowd1=% (pixels above the first mostly green row near each side's kit colour)\n"
    "  crowdcolours=DISTINCT_5-6-5_COLOURS_OF_THOSE_PIXELS\n"
    "(black: every channel below 16; green: g above r + 20 and b + 20; white: every channel above 200).\n"
    "Each screenshot frame also prints officialshot frame=N 0=X,Y,S 1=X,Y,S 2=X,Y,S 3=X,Y,S (each\n"
    "official's feet at pixel X,Y of the picture, y down, and S the pixel row of his shoulders; '-' for\n"
    "one behind the camera), and coachshot frame=N drawn=COACHES_DRAWN 0=X,Y 1=X,Y (each coach's chest at\n"
    "pixel X,Y, '-' behind the camera).\n"
    "--pin-camera holds the camera's eye and look-at (display units) after its update, for pictures;\n"
    "--tune holds a tuning variable (0-465, e.g. 454 Coach&Bench, 455 Cam&Secu, 457 Stadium, 458 Audience,\n"
    "459 Adverts, 460 PGLines) at a value from the frame the match's table exists.\n"
    "--tap touches the 1024x600 screen at X,Y for one frame; --drag presses at X1,Y1 at FRAME, moves in a\n"
    "straight line to X2,Y2 over N frames and lifts there the frame after (both through the game's touch\n"
    "events);\n"
    "--no-interface draws the match without its 2-D interface (for comparing pictures); --set-clock sets\n"
    "the match clock before that frame's update; --customise pauses the match at a frame and opens the\n"
    "control layout editor as the pause menu's item does; --set-state enters a match state (1-20) before\n"
    "that frame's update.\n"
    "--hide-coaches draws that frame's bench coaches at no height (a picture without them, to compare;\n"
    "repeatable).\n"
    "--goal scores a goal for side 0 (home) or 1 (away) before that frame's update: the ball is put in\n"
    "the net that side attacks with its number 11 as the scorer, and the match takes it as any goal.\n"
    "--replay pauses the match at a frame and chooses the pause menu's replay item, taps the play button\n"
    "the frame after and the exit button once the replay has reached its end (through the game's touch\n"
    "events).\n"
    "--trace-sound prints \"sfx ID\", \"voice ID\" (a commentary clip) or \"music ID\" for each sound\n"
    "request that passes the sound\n"
    "manager's filters, among the frame lines.\n"
    "--gesture enters the hidden test sequence and touches the match screen's top-right corner at a\n"
    "frame (the test gesture: a running match pauses and shows the test menu); --cheat presses button\n"
    "0-92 of the shown test menu before that frame's update (86 saves the players' and the ball's\n"
    "places, 87 loads them); a --cheat while the test menu is not shown is reported and exits 1.\n"
    "--coach-key presses the desktop's coach key N (1-3) at a frame: its sudden tilt, made from the key as\n"
    "the game's window makes it, reaches the game's accelerometer (fed at rest every frame once any\n"
    "--coach-key is given).\n"
    "--half-minutes plays only the last M match minutes (1-45) of each period: when play first runs in\n"
    "a period the clock jumps to M minutes before the period's end (for short whole-match runs).\n"
    "Each time a menu shows once a period has ended (the statistics between periods and after the\n"
    "match, and the menus the match hands over to) a line menu=ID frame=N follows that frame's line, and\n"
    "when it is the statistics page, a line statspage frame=N shots=H|A; ... with the page's rows as it\n"
    "writes them; after the last frame a line stats goals=H-A shots= on_target= fouls= yellow= red= corners=\n"
    "free_kicks= penalties= offsides= possession=H%-A% gives the match's figures as the pages read them;\n"
    "--go-on taps every F frames (1-10000) as a viewer going on would: the middle of the screen while the\n"
    "statistics menu shows, the Exit button while the highlight show runs; --skip-walk-offs taps the middle\n"
    "of the screen every 10 frames of the walk-off at a period's end, which a touch cuts short.\n"
    "--data-dir keeps the game's data folder (the save) in DIR, made when missing, instead of a temporary\n"
    "one removed at the end; every run ends by closing the game as the window closing does (a friendly\n"
    "is then kept in the save to continue), --exit-at at frame F instead of after the last frame;\n"
    "--continue starts from DIR's save with its suspended match continued, as answering yes to the\n"
    "continue question does (needs --data-dir; without a suspended match a new one is played).\n"
    "--save-replay writes the match's replay, as the replay's save button and the replay list do, into\n"
    "slot 1-32 of the saved-replays file at a frame; --watch-replay plays a saved slot instead of a\n"
    "match, as the replay list does, and taps its exit button at its end (both need --data-dir); a\n"
    "replay that cannot be saved or watched is reported and exits 1.\n"
    "--input-script plays the lines of FILE as the game's --input-script does (touches, keys, gamepad\n"
    "buttons and axes, at frames of this run) through the game's event pump, as a person at a desktop\n"
    "plays; the keys' tilt reaches the game's accelerometer (moved on 28 ms a frame).\n"
    "--keys plays a key script of matchsim's --keys (lines TICK KEYBITS and the wait lines 'wait ball', 'wait\n"
    "state N', 'wait drill N'; no pad angle) on the game's key pad, as a person holding those keys: TICK counts\n"
    "the match's updates, and the keys due are held in every frame the match runs (none while it is paused\n"
    "or in its menus); each frame line then ends with keys=HEX, the script's keys of the frame. --side-view\n"
    "plays with the side camera the options offer, which turns the pad's keys: up is toward the goal the\n"
    "person's side attacks, in either half. --pad-mode plays with the control scheme the options offer: 0 the\n"
    "fixed pad, 1 the stick (a fresh save's).\n"
    "Defaults: seed 1, 400 frames.\n"
    "The input script is text of at most 1 MiB; the key script at most 8 MiB, 100000 lines and 256\n"
    "characters a line.\n"
    "Exit status: 0 done, 1 the game could not start, 2 usage.\n";

// --trace-sound: one line for each sound request that passes the sound manager's filters.
void TraceSound(void*, bool music, int id) {
    // Prints a line such as "sfx 12". Requests made during a frame's update come out before that
    // frame's own line, because PrintFrame runs after onAppUpdate.
    std::printf("%s %d\n", CueTraceWord(music, id), id);
}

// --input-script: the event pump's touches and tilt go to the game as the shell hands them on.
class ScriptListener : public IEventsListener {
public:
    // Only a reference is held, so the listener must not be called once the game is gone; main
    // clears the event pump's listener before it closes the app.
    explicit ScriptListener(AppPlaybook& app) : m_app(app) {}
    // The three handlers pass the finger number and the point on unchanged, into the same entry
    // points CFingers uses, so scripted touches and --tap touches take one path through the game.
    void onTouchPress(int id, int x, int y) override { m_app.onTouchPress(id, x, y); }
    void onTouchRelease(int id, int x, int y) override { m_app.onTouchRelease(id, x, y); }
    void onTouchMove(int id, int x, int y) override { m_app.onTouchMove(id, x, y); }

private:
    AppPlaybook& m_app;
};
// A free function given to the event pump as its tilt sink; with no object to hold the app, it
// finds the game through the AppPlaybook singleton.
void ScriptTilt(double x, double y, double z) { AppPlaybook::instance().onAccelerometer(x, y, z); }

// The virtual clock: milliseconds since an arbitrary fixed start, advanced by the frame loop.
double g_clockMs = 100000.0;
// The fraction stays in g_clockMs and only the reading is cut down. With frames of 28.571428 ms
// the readings go 100000, 100028, 100057, 100085: steps of 28 or 29 ms whose rounding never adds
// up.
int VirtualClock() { return static_cast<int>(std::floor(g_clockMs)); }
// The key-made tilt steps by one play frame's whole milliseconds.
constexpr int kTiltPassMs = 28;

// What the command line asked for. A frame field of -1 matches no pass of the loop, which counts
// from 1. After Parse, main changes only the frames field.
struct Options {
    // The -1 of challenge and competition means not asked for: SetUpMatch then writes
    // kNoChallenge, and main leaves the competition alone.
    int home = 0, away = 1, stadium = 0, weather = 0, kind = 0, control = 1, speed = 0, challenge = -1, competition = -1;
    bool night = false, random = false, census = false, pin = false, noInterface = false, traceSound = false;
    // Tells main to enable the hidden sequence before the match state is entered. The corner touch
    // itself is an ordinary entry in touches.
    bool gesture = false;
    int pinEye[3] = {}, pinLook[3] = {};
    // Wider than int because --seed reaches 4294967295; it is cast to unsigned when srand takes
    // it.
    long long seed = 1;
    int frames = 400;
    int interruptFrame = -1;
    // The mask is set on the key pad before the update of its frame and cleared after that frame
    // is presented, so the keys are down for exactly one update.
    struct Key {
        unsigned mask;
        int frame;
    };
    std::vector<Key> keys;
    struct Shot {
        int frame;
        std::string path;
        bool bare; // drawn once more without the interface (HUD and intro) before it is saved
        bool from; // ...and from its own camera
        // Display units, read only when from is set; Parse leaves them zero for the other kinds of
        // picture.
        int eye[3], look[3];
    };
    std::vector<Shot> shots;
    std::string saveShot; // the picture of the first frame a keeper's save reaches its key frame
    std::string kickShot; // the first shot's key frame, drawn again from beside the kicker
    struct Tune {
        int index, value;
    };
    std::vector<Tune> tunes;
    // A touch pressed at (x1, y1) at frame, moved to (x2, y2) by frame + frames and lifted the frame
    // after; a tap has 0 frames.
    struct Touch {
        int x1, y1, x2, y2, frame, frames;
    };
    std::vector<Touch> touches;
    int setClockFrame = -1;
    int customiseFrame = -1;
    int replayFrame = -1;
    // The frames drawn with the coaches at no height (pictures without them).
    std::vector<int> hideCoachesFrames;
    // Shared by two lists: in cheats the button is a test menu button 0-92, in coachKeys it is a
    // coach key 1-3.
    struct Cheat {
        int button, frame;
    };
    std::vector<Cheat> cheats;
    // The desktop's coach keys 1-3 (sudden tilts) and their frames.
    std::vector<Cheat> coachKeys;
    int setStateFrame = -1, setState = 0;
    // A goal put in for a side (0 home, 1 away) before a frame's update; frame -1 none.
    int goalFrame = -1, goalSide = 0;
    // Counted in the match clock's own units, not in seconds. Parse builds it from MM:SS, and it
    // is written to the match only at setClockFrame.
    uint32_t setClock = 0;
    // 0 plays whole periods.
    int halfMinutes = 0;
    // 0 never taps the statistics menu or the highlight show.
    int goOn = 0;
    bool skipWalkOffs = false;
    // Empty means a temporary folder that is removed at the end. Options that depend on a lasting
    // save are refused while this is empty.
    std::string dataDir;
    // 0 for none. Otherwise main lowers frames to it when it is the smaller of the two; it never
    // makes a run longer.
    int exitAt = 0;
    bool resume = false;
    // Saved-replay slots 1-32; 0 for none.
    int saveReplaySlot = 0, saveReplayFrame = -1;
    int watchReplaySlot = 0;
    std::string inputScript;
    // A key script held on the game's key pad, and the side camera chosen in the options.
    std::string keyScript;
    bool sideView = false;
    // The options' control scheme: 0 the fixed pad, 1 the stick; -1 leaves the save's.
    int padMode = -1;
};

// Where --gesture touches: the top-right corner of the 1024 x 600 match screen.
constexpr int kGestureX = 1010;
constexpr int kGestureY = 12;

// X,Y within the 1024 x 600 screen.
bool ParsePoint(const std::string& text, int& x, int& y) {
    // The bounds are the last pixels, 1023 and 599. The x is written before y is tested, so a
    // caller may use the point only when the answer is true.
    const size_t comma = text.find(',');
    return comma != std::string::npos && ToolCli::ParseInt(text.substr(0, comma), 0, 1023, x) &&
           ToolCli::ParseInt(text.substr(comma + 1), 0, 599, y);
}

// X,Y@FRAME (tap) or X1,Y1:X2,Y2@FRAME+N (drag).
bool ParseTouch(const std::string& text, bool drag, Options::Touch& t) {
    // For a drag, "100,50:200,50@30+4" reads as a press at (100,50) in frame 30, moves in frames
    // 31 to 34 that end at (200,50), and a lift in frame 35.
    const size_t at = text.find('@');
    if (at == std::string::npos)
        return false;
    const std::string where = text.substr(0, at), when = text.substr(at + 1);
    if (!drag) {
        t.frames = 0;
        if (!ParsePoint(where, t.x1, t.y1) || !ToolCli::ParseInt(when, 1, 10000000, t.frame))
            return false;
        // A tap ends where it starts, so CFingers lifts the finger at the very point it pressed.
        t.x2 = t.x1;
        t.y2 = t.y1;
        return true;
    }
    // The colon and the plus are tested first in the chain: && stops there, so no substring is cut
    // at a position that was not found.
    const size_t colon = where.find(':'), plus = when.find('+');
    return colon != std::string::npos && plus != std::string::npos && ParsePoint(where.substr(0, colon), t.x1, t.y1) &&
           ParsePoint(where.substr(colon + 1), t.x2, t.y2) && ToolCli::ParseInt(when.substr(0, plus), 1, 10000000, t.frame) &&
           ToolCli::ParseInt(when.substr(plus + 1), 1, 10000, t.frames);
}

// Feeds the touches due at frame through the game's touch events, before the frame's update. The
// fingers on the screen: each touch holds a finger number (1-9, as the game's touch handling takes
// them) from its press to its release, the lowest one free at its press, so that a long run's touches
// never run out of numbers.
class CFingers {
public:
    // m_finger[i] belongs to touches[i], so a caller may append to the list between frames but
    // must not remove or reorder entries: a finger held down would pass to another touch.
    void Feed(AppPlaybook& app, const std::vector<Options::Touch>& touches, int frame) {
        // Touches added since the last frame get a 0, meaning no finger yet; the older entries
        // keep theirs.
        m_finger.resize(touches.size(), 0);
        for (size_t i = 0; i < touches.size(); ++i) {
            const Options::Touch& t = touches[i];
            // Step 0 is the press, steps 1 to t.frames are the moves and step t.frames + 1 is the
            // lift. Outside that range the touch is not due. A tap has only steps 0 and 1.
            const int step = frame - t.frame;
            if (step < 0 || step > t.frames + 1)
                continue;
            // Held at t.frames for the lift, so the finger goes up at the end point and not one
            // step past it. A drag from x 100 to 200 over 4 frames gives 100, 125, 150, 175, 200,
            // then a lift at 200.
            const int along = step > t.frames ? t.frames : step;
            // The test for 0 frames keeps a tap from dividing by zero. Multiplying before dividing
            // keeps the whole-number steps even.
            const int x = t.frames ? t.x1 + (t.x2 - t.x1) * along / t.frames : t.x1;
            const int y = t.frames ? t.y1 + (t.y2 - t.y1) * along / t.frames : t.y1;
            if (step == 0) {
                // The search starts at 1 because 0 in m_finger stands for no finger.
                int id = 1;
                while (id < kFingers && m_held[id])
                    ++id;
                // Nine fingers are already down. The touch is reported and left with finger 0,
                // which the later steps look for.
                if (id == kFingers) {
                    std::fprintf(stderr, "matchplay: more than %d touches at once at frame %d; one is dropped\n",
                                 kFingers - 1, frame);
                    continue;
                }
                m_held[id] = true;
                m_finger[i] = id;
                app.onTouchPress(id, x, y);
            } else if (m_finger[i] == 0) {
                // A touch that was dropped at its press has no finger, so its moves and its lift
                // are kept from the game as well.
                continue;
            } else if (step > t.frames) {
                // The release is sent with the number before the number is freed. A touch later in
                // the list that presses in this same frame can then take it at once.
                app.onTouchRelease(m_finger[i], x, y);
                m_held[m_finger[i]] = false;
                m_finger[i] = 0;
            } else {
                app.onTouchMove(m_finger[i], x, y);
            }
        }
    }

private:
    // One more than the fingers in use, since index 0 is never handed out.
    static constexpr int kFingers = 10;
    bool m_held[kFingers] = {};
    std::vector<int> m_finger;
};

// The replay controls' play and exit buttons in the 480 x 320 landscape frame.
constexpr int kPlayButton[2] = {46, 274};
constexpr int kExitButton[2] = {218, 288};
// The highlight show's Exit button.
constexpr int kHighlightExit[2] = {440, 280};

// A tap on the 1024 x 600 screen at a landscape point.
Options::Touch LandscapeTap(const int (&p)[2], int frame) {
    // Scales each axis separately and cuts to whole pixels: the play button {46, 274} becomes (98,
    // 513) and the exit button {218, 288} becomes (465, 540). The tap has 0 frames, so it is
    // lifted in the frame after.
    const int x = p[0] * 1024 / 480, y = p[1] * 600 / 320;
    return Options::Touch{x, y, x, y, frame, 0};
}

// The menu on screen once a period has ended (state 13 or 14 with the match paused by a menu, or
// after the match has handed over to the menus); -1 for none.
int MenuAfterPeriod(CGame* game) {
    CMenuFactory* menus = game->GetMenuFactory();
    if (!menus)
        return -1;
    auto* match = dynamic_cast<CGSMatchPlaying*>(game->GetCurrenState());
    // Outside the match state the current menu counts as it is, with no test of the period; before
    // the game has any state the answer is -1.
    if (!match)
        return game->GetCurrenState() ? menus->m_currentMenu : -1;
    CTeamManager* tm = game->GetAIManager() ? game->GetAIManager()->GetTeamManager() : nullptr;
    const int state = tm ? tm->GetMatchState() : -1;
    // Both tests are needed. A pause menu opened during play is paused but in another state, and a
    // period that is over with the match still running has no menu to report.
    if (match->GetPauseWord() != CGameState::PhasePaused || (state != MS_PERIODOVER && state != MS_HIGHLIGHTS))
        return -1;
    return menus->m_currentMenu;
}

// The statistics page's rows as the page writes them for each side, while it shows.
void PrintStatisticsPage(int frame, CGame* game) {
    CMenuFactory* menus = game->GetMenuFactory();
    // The cast answers null when that menu is missing or of another class, and then no line is
    // printed.
    auto* page = menus ? dynamic_cast<CStatisticsMenu*>(menus->GetMenu(AfterMatch::kMenuStatistics)) : nullptr;
    if (!page || !game->GetAIManager())
        return;
    // The words label the page's rows by index, so their order has to follow the row numbers
    // FormatRow takes.
    static const char* const kRows[8] = {"shots", "penalties", "free_kicks", "corners",
                                         "fouls", "yellow",    "red",        "possession"};
    std::printf("statspage frame=%d", frame);
    char cell[2][64];
    for (int row = 0; row < 8; ++row) {
        for (int side = 0; side < 2; ++side)
            page->FormatRow(row, side, cell[side], sizeof(cell[side]));
        // Rows after the first are led by a semicolon, which gives "statspage frame=900 shots=3|2;
        // penalties=0|1; ..." with the home side before the bar.
        std::printf("%s %s=%s|%s", row ? ";" : "", kRows[row], cell[0], cell[1]);
    }
    std::printf("\n");
}

// At exit, the match's figures in matchsim's words, read as the after-match pages read them.
void PrintMatchStatistics(CGame* game) {
    CAIManager* ai = game->GetAIManager();
    if (!ai || !ai->GetTeamManager())
        return;
    // Goes through the same IFinishedMatch view for both sides, so the figures are read in one way
    // and printed as home-away pairs.
    const std::unique_ptr<IFinishedMatch> match = MakeTeamManagerMatch(ai);
    const IFinishedMatch::SideFigures h = match->GetSide(0), a = match->GetSide(1);
    // Only the home share is worked out; the other side is printed as 100 minus it, so the two
    // always add up to 100 whatever the rounding.
    const int share = AfterMatch::PossessionShare(h.possession, a.possession);
    std::printf("stats goals=%d-%d shots=%d-%d on_target=%d-%d fouls=%d-%d yellow=%d-%d red=%d-%d corners=%d-%d "
                "free_kicks=%d-%d penalties=%d-%d offsides=%d-%d possession=%d%%-%d%%\n",
                h.goals, a.goals, h.shots, a.shots, h.onTarget, a.onTarget, h.fouls, a.fouls, h.yellow, a.yellow, h.red,
                a.red, h.corners, a.corners, h.freeKicks, a.freeKicks, h.penalties, a.penalties, h.offsides, a.offsides,
                share, 100 - share);
}

// Pauses the match and runs the pause menu's replay item; false (logged) when the item is not offered.
bool ChooseReplayItem(CGame* game) {
    auto* state = dynamic_cast<CGSMatchPlaying*>(game->GetCurrenState());
    CMenuFactory* menus = game->GetMenuFactory();
    if (!state || !menus)
        return false;
    // The match is paused before the menu is looked at, because the rows offered depend on the
    // item set the pause menu holds at this pause.
    state->DoPause();
    auto* pause = dynamic_cast<CPauseMenu*>(menus->GetMenu(CGSMatchPlaying::kMenuPause));
    const int* actions = pause ? CPauseMenu::Actions(pause->m_nItemSet) : nullptr;
    // The row is found by its action and not by a fixed index, since the same item may stand in
    // another place in another set. With no action table the loop does not run and the item counts
    // as not offered.
    for (int i = 0; actions && i < CPauseMenu::ItemCount(pause->m_nItemSet); ++i)
        if (actions[i] == CPauseMenu::kReplay) {
            pause->RunItem(i);
            // Running the item is not taken as success by itself: the answer is whether a replay
            // is now on, and main queues the play tap only then.
            return game->GetAIManager()->IsInReplay();
        }
    std::fputs("matchplay: the pause menu offers no replay item\n", stderr);
    return false;
}

// --save-replay: the running match's replay written into a slot (1-32) as the replay list writes it;
// false, reported, when there is none or the file refuses it.
bool SaveShownReplay(CGame* game, int slot) {
    CReplaySave* file = game->GetReplaySave();
    // The buffer has the full size of a slot, the same size that is handed to SaveReplay. Slots
    // are 1-32 on the command line and 0-31 in the file, hence slot - 1 in the call.
    std::vector<uint8_t> record(CReplaySave::kSlotBytes);
    if (!file || !game->FillMatchReplay(record.data()) ||
        file->SaveReplay(slot - 1, record.data(), CReplaySave::kSlotBytes) < 0) {
        std::fprintf(stderr, "matchplay: the replay cannot be saved in slot %d\n", slot);
        return false;
    }
    return true;
}

// Parse's message for --key spells this bound out as text. If the set of key bits changes, the
// build stops here until the text is brought into line.
static_assert(kKeypadKeyBits == 0x4DFBFFFFu, "the usage names the key bits' bound");

// MASK@FRAME: a mask of key bits (no bit the match does not read) and a frame the run can reach.
bool ParseKey(const std::string& text, Options::Key& key) {
    // An @ in first place would leave no mask to read, so it is refused like a missing one.
    const size_t at = text.find('@');
    if (at == std::string::npos || at == 0)
        return false;
    const std::string mask = text.substr(0, at);
    // strtoull sets errno on overflow but does not clear it on success, so an old value would make
    // a good mask look bad.
    errno = 0;
    char* end = nullptr;
    // Base 0 takes both forms of the usage: "0x10@5" and "16@5" give mask 16 at frame 5. By the
    // same rule a leading 0 means octal, so 010 is 8.
    const unsigned long long m = std::strtoull(mask.c_str(), &end, 0);
    // A result of 0 covers both a zero mask and text without digits. The rest refuses trailing
    // characters and bits outside the match's keys. The minus sign has its own test because
    // strtoull accepts one and wraps the value round.
    if (errno != 0 || *end != '\0' || m == 0 || (m & ~static_cast<unsigned long long>(kKeypadKeyBits)) != 0 || mask[0] == '-')
        return false;
    key.mask = static_cast<unsigned>(m);
    return ToolCli::ParseInt(text.c_str() + at + 1, 0, 10000000, key.frame);
}

// EX,EY,EZ:LX,LY,LZ, whole display units within the stadium's reach.
bool ParsePin(const std::string& text, int eye[3], int look[3]) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
    // Reads three numbers split by commas. The third takes everything up to the end of the text,
    // so no comma is looked for after it. The output is filled as it goes and is complete only
    // when the answer is true.
    auto triple = [](const std::string& t, int out[3]) {
        size_t start = 0;
        for (int k = 0; k < 3; ++k) {
            const size_t comma = k < 2 ? t.find(',', start) : t.size();
            if (comma == std::string::npos || !ToolCli::ParseInt(t.substr(start, comma - start), -100000, 100000, out[k]))
                return false;
            start = comma + 1;
        }
        return true;
    };
    return triple(text.substr(0, colon), eye) && triple(text.substr(colon + 1), look);
}

// Reads the options into o; false with why naming the option and what it takes.
bool Parse(int argc, char** argv, Options& o, std::string& why) {
    // Plain flags are handled first and go straight to the next word. Whatever is left takes a
    // value, and the chain below fills ok and takes; the three tests at the end of the loop turn
    // those into one message. A single-value option given twice keeps the last value, a repeatable
    // one adds to its list.
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--night") {
            o.night = true;
            continue;
        }
        if (a == "--random") {
            o.random = true;
            continue;
        }
        if (a == "--census") {
            o.census = true;
            continue;
        }
        if (a == "--no-interface") {
            o.noInterface = true;
            continue;
        }
        if (a == "--trace-sound") {
            o.traceSound = true;
            continue;
        }
        if (a == "--continue") {
            o.resume = true;
            continue;
        }
        if (a == "--skip-walk-offs") {
            o.skipWalkOffs = true;
            continue;
        }
        if (a == "--side-view") {
            o.sideView = true;
            continue;
        }
        // Values are consumed together with their option further down, so a word that arrives here
        // without leading dashes belongs to nothing.
        if (a.rfind("--", 0) != 0) {
            why = "unexpected argument " + QuotedName(a);
            return false;
        }
        // The options below all take a value; one without is named as unknown when it is none of them.
        const bool last = i + 1 >= argc;
        // The next word is taken as the value whatever it looks like: in "--home --away" the
        // second word is tried as a team id and refused. At the end of the line an empty text
        // stands in, so the branches can run without a null pointer.
        const char* v = last ? "" : argv[++i];
        bool ok = false;
        // Doubles as the sign that a branch matched: it stays null for an option nobody knows, so
        // every branch has to set it even when the value is bad.
        const char* takes = nullptr; // what the option takes, for the message
        if (a == "--home")
            ok = ToolCli::ParseInt(v, 0, NewMatchInfo::kTeamIdMax, o.home), takes = "a team id 0 to 405";
        else if (a == "--away")
            ok = ToolCli::ParseInt(v, 0, NewMatchInfo::kTeamIdMax, o.away), takes = "a team id 0 to 405";
        else if (a == "--stadium")
            ok = ToolCli::ParseInt(v, 0, 16, o.stadium), takes = "0 to 16";
        else if (a == "--weather")
            ok = ToolCli::ParseInt(v, 0, 2, o.weather), takes = "0 to 2";
        else if (a == "--kind")
            ok = ToolCli::ParseInt(v, 0, 9, o.kind), takes = "0 to 9";
        else if (a == "--control")
            ok = ToolCli::ParseInt(v, 1, 2, o.control), takes = "1 or 2";
        else if (a == "--pad-mode")
            ok = ToolCli::ParseInt(v, 0, 1, o.padMode), takes = "0 or 1";
        else if (a == "--speed")
            ok = ToolCli::ParseInt(v, 0, 3, o.speed), takes = "0 to 3";
        else if (a == "--challenge")
            ok = ToolCli::ParseInt(v, 0, 21, o.challenge), takes = "0 to 21";
        else if (a == "--competition")
            ok = ToolCli::ParseInt(v, 0, 19, o.competition), takes = "a competition type 0 to 19";
        else if (a == "--seed")
            ok = ToolCli::ParseNumber(v, 0, 4294967295LL, o.seed), takes = "0 to 4294967295";
        else if (a == "--frames")
            ok = ToolCli::ParseInt(v, 0, 10000000, o.frames), takes = "0 to 10000000 frames";
        else if (a == "--interrupt")
            ok = ToolCli::ParseInt(v, 0, 10000000, o.interruptFrame), takes = "a frame 0 to 10000000";
        else if (a == "--screenshot-save")
            o.saveShot = v, ok = !o.saveShot.empty(), takes = "FILE.png";
        else if (a == "--screenshot-kick")
            o.kickShot = v, ok = !o.kickShot.empty(), takes = "FILE.png";
        else if (a == "--screenshot" || a == "--screenshot-bare") {
            // Only the first colon splits, so "120:out/a.png" is frame 120 and any later colon
            // stays in the file name. A colon with nothing behind it is refused.
            takes = "FRAME:FILE.png, the frame 1 to 10000000";
            const std::string text = v;
            const size_t colon = text.find(':');
            Options::Shot shot{};
            shot.bare = a == "--screenshot-bare";
            ok = colon != std::string::npos && colon + 1 < text.size() &&
                 ToolCli::ParseInt(text.substr(0, colon), 1, 10000000, shot.frame);
            if (ok) {
                shot.path = text.substr(colon + 1);
                o.shots.push_back(shot);
            }
        } else if (a == "--screenshot-from") {
            takes = "FRAME:EX,EY,EZ:LX,LY,LZ:FILE.png, the frame 1 to 10000000";
            const std::string text = v;
            const size_t first = text.find(':');
            // A colon that was not found is passed on as npos. Searching on from it would start at
            // npos + 1, which wraps to 0, and the first colon would be found again.
            const size_t second = first == std::string::npos ? first : text.find(':', first + 1);
            const size_t third = second == std::string::npos ? second : text.find(':', second + 1);
            Options::Shot shot{};
            // A picture from its own camera has to be drawn again, so it is marked bare too; that
            // puts it in the loop's second pass over the shots.
            shot.bare = shot.from = true;
            // The text between the first and third colons holds eye and look-at with the second
            // colon between them, which is the form ParsePin reads. What follows the third is the
            // path.
            ok = third != std::string::npos && third + 1 < text.size() &&
                 ToolCli::ParseInt(text.substr(0, first), 1, 10000000, shot.frame) &&
                 ParsePin(text.substr(first + 1, third - first - 1), shot.eye, shot.look);
            if (ok) {
                shot.path = text.substr(third + 1);
                o.shots.push_back(shot);
            }
        } else if (a == "--tune") {
            takes = "INDEX=VALUE";
            const std::string text = v;
            const size_t eq = text.find('=');
            Options::Tune t{};
            // The index is held below kVarCount here because the frame loop uses it to subscript
            // the table with no further test.
            ok = eq != std::string::npos && ToolCli::ParseInt(text.substr(0, eq), 0, VarsManager::kVarCount - 1, t.index) &&
                 ToolCli::ParseInt(text.substr(eq + 1), -1000000, 1000000, t.value);
            if (ok)
                o.tunes.push_back(t);
        } else if (a == "--pin-camera") {
            takes = "X,Y,Z:X,Y,Z";
            ok = ParsePin(v, o.pinEye, o.pinLook);
            o.pin = ok;
        } else if (a == "--tap" || a == "--drag") {
            takes = a == "--tap" ? "X,Y@FRAME within 1024x600" : "X1,Y1:X2,Y2@FRAME+N within 1024x600";
            Options::Touch t{};
            ok = ParseTouch(v, a == "--drag", t);
            if (ok)
                o.touches.push_back(t);
        } else if (a == "--set-state") {
            takes = "STATE@FRAME, the state 1 to 20";
            const std::string text = v;
            const size_t at = text.find('@');
            ok = at != std::string::npos && ToolCli::ParseInt(text.substr(0, at), 1, 20, o.setState) &&
                 ToolCli::ParseInt(text.substr(at + 1), 1, 10000000, o.setStateFrame);
        } else if (a == "--goal") {
            takes = "SIDE@FRAME, the side 0 or 1";
            const std::string text = v;
            const size_t at = text.find('@');
            ok = at != std::string::npos && ToolCli::ParseInt(text.substr(0, at), 0, 1, o.goalSide) &&
                 ToolCli::ParseInt(text.substr(at + 1), 1, 10000000, o.goalFrame);
        } else if (a == "--replay") {
            takes = "a frame 1 to 10000000";
            ok = ToolCli::ParseInt(v, 1, 10000000, o.replayFrame);
        } else if (a == "--hide-coaches") {
            takes = "a frame 1 to 10000000";
            int f = 0;
            ok = ToolCli::ParseInt(v, 1, 10000000, f);
            if (ok)
                o.hideCoachesFrames.push_back(f);
        } else if (a == "--gesture") {
            takes = "a frame 1 to 10000000";
            // Becomes a tap with 0 frames in the common list of touches, so CFingers presses and
            // lifts it like any other.
            Options::Touch t{};
            ok = ToolCli::ParseInt(v, 1, 10000000, t.frame);
            t.x1 = t.x2 = kGestureX;
            t.y1 = t.y2 = kGestureY;
            if (ok)
                o.touches.push_back(t);
            // Only ever turned on, so the sequence stays enabled when the option is given more
            // than once.
            o.gesture = o.gesture || ok;
        } else if (a == "--coach-key") {
            takes = "N@FRAME, the key 1 to 3";
            const std::string text = v;
            const size_t at = text.find('@');
            Options::Cheat k{};
            ok = at != std::string::npos && ToolCli::ParseInt(text.substr(0, at), 1, 3, k.button) &&
                 ToolCli::ParseInt(text.substr(at + 1), 1, 10000000, k.frame);
            if (ok)
                o.coachKeys.push_back(k);
        } else if (a == "--cheat") {
            takes = "BUTTON@FRAME, the button 0 to 92";
            const std::string text = v;
            const size_t at = text.find('@');
            Options::Cheat c{};
            ok = at != std::string::npos &&
                 ToolCli::ParseInt(text.substr(0, at), 0, CCheatMenu::kLabels - 1, c.button) &&
                 ToolCli::ParseInt(text.substr(at + 1), 1, 10000000, c.frame);
            if (ok)
                o.cheats.push_back(c);
        } else if (a == "--half-minutes") {
            takes = "1 to 45 match minutes";
            ok = ToolCli::ParseInt(v, 1, 45, o.halfMinutes);
        } else if (a == "--keys") {
            takes = "a key script";
            o.keyScript = v;
            ok = !o.keyScript.empty();
        } else if (a == "--input-script") {
            takes = "a file of input lines";
            o.inputScript = v;
            ok = !o.inputScript.empty();
        } else if (a == "--data-dir") {
            takes = "a folder";
            o.dataDir = v;
            ok = !o.dataDir.empty();
        } else if (a == "--save-replay") {
            takes = "SLOT@FRAME, the slot 1 to 32";
            const std::string text = v;
            const size_t at = text.find('@');
            ok = at != std::string::npos &&
                 ToolCli::ParseInt(text.substr(0, at), 1, CReplaySave::kSlots, o.saveReplaySlot) &&
                 ToolCli::ParseInt(text.substr(at + 1), 1, 10000000, o.saveReplayFrame);
        } else if (a == "--watch-replay") {
            takes = "a slot 1 to 32";
            ok = ToolCli::ParseInt(v, 1, CReplaySave::kSlots, o.watchReplaySlot);
        } else if (a == "--exit-at") {
            takes = "a frame 1 to 10000000";
            ok = ToolCli::ParseInt(v, 1, 10000000, o.exitAt);
        } else if (a == "--go-on") {
            takes = "1 to 10000 frames";
            ok = ToolCli::ParseInt(v, 1, 10000, o.goOn);
        } else if (a == "--customise") {
            takes = "a frame 1 to 10000000";
            ok = ToolCli::ParseInt(v, 1, 10000000, o.customiseFrame);
        } else if (a == "--set-clock") {
            takes = "MM:SS@FRAME";
            const std::string text = v;
            const size_t colon = text.find(':'), at = text.find('@');
            int minutes = 0, seconds = 0;
            // The colon has to stand before the @, or the length at - colon - 1 of the seconds
            // would wrap to a huge number. "43:30@10" gives 43 minutes and 30 seconds at frame 10.
            ok = colon != std::string::npos && at != std::string::npos && colon < at &&
                 ToolCli::ParseInt(text.substr(0, colon), 0, 200, minutes) &&
                 ToolCli::ParseInt(text.substr(colon + 1, at - colon - 1), 0, 59, seconds) &&
                 ToolCli::ParseInt(text.substr(at + 1), 1, 10000000, o.setClockFrame);
            // Worked out even for a refused value, which does no harm to the run because Parse
            // returns false just below.
            o.setClock = static_cast<uint32_t>(minutes * MatchHud::kClockPerMinute + seconds * MatchHud::kClockPerSecond);
        } else if (a == "--key") {
            takes = "MASK@FRAME, a mask of the match's key bits (within 0x4DFBFFFF) held at a frame 0 to 10000000";
            Options::Key key{};
            ok = ParseKey(v, key);
            if (ok)
                o.keys.push_back(key);
        }
        // The order decides the message: an unknown option is named as unknown even when it is the
        // last word, a known one at the end lacks its value, and only then is the value itself
        // blamed.
        if (!takes) {
            why = ToolCli::UnknownOption(a);
            return false;
        }
        if (last) {
            why = ToolCli::MissingValue(a, takes);
            return false;
        }
        if (!ok) {
            why = ToolCli::BadValue(a, takes, v);
            return false;
        }
    }
    return true;
}

void BuildMenus(CGame* game) {
    // Does nothing when the game already has its menus, so a second factory never replaces the
    // first.
    if (game->GetMenuFactory())
        return;
    RegisterFrontEndMenus();
    auto factory = std::make_unique<CMenuFactory>(game->GetMenuHost(), game->GetM3DDevice2());
    factory->LoadResource();
    // LoadMenus does a part of the work at each call and answers true while there is more, so it
    // is called until it answers false.
    while (factory->LoadMenus()) {
    }
    // The game gets the factory only after the loading is done, and owns it from then on.
    game->SetMenuFactory(std::move(factory));
}

void SetUpMatch(CGame* game, const Options& o) {
    game->m_bRandomMatch = o.random;
    game->m_specialMatchKind = o.kind;
    // These fields count teams from 1 while the options use database ids from 0: --home 0 is
    // stored as 1.
    game->m_selectedTeam[0] = o.home + 1;
    game->m_selectedTeam[1] = o.away + 1;
    game->m_bHistoryChallenge = o.challenge >= 0;
    game->m_historyChallengeIndex = o.challenge >= 0 ? o.challenge : 0;
    CAIManager* ai = game->GetAIManager();
    // A reference into the device's own record, so the writes below take effect directly. main has
    // already made sure that the manager and the device exist.
    NewMatchInfo& info = ai->GetDevice()->GetNewMatchInfo();
    info.stadium = static_cast<int16_t>(o.stadium);
    info.weather = o.weather;
    info.dayNight = o.night ? 1 : 0;
    info.kind = o.kind;
    // The computer plays both sides as it does while a career's footballer is off the pitch; the practice
    // kinds give the controller their own footballers, so they stay a person's whatever the control.
    const bool practice = o.kind >= 1 && o.kind <= 3;
    // --control 2 with kind 0 gives 2, both sides played by the computer; --control 2 with kind 2
    // gives 0, because a practice kind stays a person's.
    info.careerStatus = o.control == 2 && !practice ? 2 : 0;
    info.challenge = static_cast<uint8_t>(o.challenge >= 0 ? o.challenge : NewMatchInfo::kNoChallenge);
}

// The speed index as the speed keys would leave it; a new match starts at index 0, so it is applied
// once the match is set up.
void ApplySpeed(CGame* game, int speed) {
    // The ratio doubles with each index, so --speed 3 asks for a ratio of 8. Parse keeps the index
    // within 0-3, which is what makes the subscript valid.
    static constexpr int kRatio[4] = {1, 2, 4, 8};
    game->GetAIManager()->SetCvCUpdateRatio(kRatio[speed]);
}

// The match screen's figures of the frame just drawn.
void PrintHud(const CGSMatchPlaying& match, CGame* game) {
    // The shown clock is split into minutes and seconds by the panel's own units. The minutes are
    // taken modulo 100, so the field keeps two digits.
    if (match.m_bClockShown)
        std::printf(" shown=%02u:%02u", static_cast<unsigned>(match.m_nShownClock / MatchHud::kClockPerMinute % 100),
                    static_cast<unsigned>(match.m_nShownClock % MatchHud::kClockPerMinute / MatchHud::kClockPerSecond));
    else
        std::printf(" shown=-");
    std::printf(" bar=%d gauge=%d radar=%d", match.m_bar.level, match.m_nGaugeValue, match.m_nRadarDots);
    // The touch screen keeps the pad's centre in the upright frame, so the axes change places
    // here: its y scaled gives the picture's x, and 600 less its scaled x gives the picture's y.
    // The region's edges are printed as stored.
    if (CTouchScreen* ts = game->GetTouchScreen()) {
        const TouchRegiion& r = ts->m_regions[TOUCH_PAD];
        std::printf(" pad=%d,%d region6=%d,%d,%d,%d", static_cast<int>(static_cast<float>(ts->m_padCentreY) * MatchHud::kSx),
                    static_cast<int>(600.0f - static_cast<float>(ts->m_padCentreX) * MatchHud::kSy), r.left, r.top, r.right,
                    r.bottom);
    }
    // A negative x marks a name that was not drawn, and the y is then not looked at.
    if (match.m_nHeadX >= 0)
        std::printf(" head=%d,%d", match.m_nHeadX, match.m_nHeadY);
    else
        std::printf(" head=-");
    int side = 0, slot = 0;
    if (match.FindLineUpSlot(match.m_pPlatePlayer, side, slot))
        std::printf(" plate=%d:%d", side, slot);
    else
        std::printf(" plate=-");
    if (match.FindLineUpSlot(match.m_pArrowReceiver, side, slot))
        std::printf(" receiver=%d:%d:%d@%d,%d", side, slot, match.m_nArrowReceiverStyle, match.m_nArrowReceiverX,
                    match.m_nArrowReceiverY);
    else
        std::printf(" receiver=-");
    static const char* const kCards[] = {"-", "caption", "lineup", "formation", "featured"};
    // The range test keeps a value without a word in kCards from being used as an index; 0 means
    // that no card is up.
    const int card = static_cast<int>(match.m_introShown);
    if (card > 0 && card < 5)
        std::printf(" intro=%s:%d", kCards[card], match.m_nIntroShownTeam);
    else
        std::printf(" intro=-");
    // The footballer's case comes first because it needs both side and slot. A side without a slot
    // is what marks a coach's card.
    if (match.m_nTagSide >= 0 && match.m_nTagSlot >= 0)
        std::printf(" tag=%d:%d", match.m_nTagSide, match.m_nTagSlot);
    else if (match.m_nTagSide >= 0)
        std::printf(" tag=coach:%d", match.m_nTagSide);
    else
        std::printf(" tag=-");
}

// The frame of his clip the scene draws: it sets the clip's time to twice his animation time, and the
// clip's kept keys, one a frame, spread evenly over its period (so this reads the clip itself, whatever
// time a frame of it lasts).
int DrawnClipFrame(const CPlayer& p) {
    // Each step down from scene to action, clip set and keys may be missing, so every one is
    // tested and a gap ends as 0 keys, which leads to the fallback.
    IMatchScene* scene = p.GetScene();
    PLAYER_ACTION action = 0;
    p.GetCurrentAction(&action, nullptr);
    const AnimationSetInfo* info = scene ? scene->GetAnimationSetInfo(action) : nullptr;
    const CM3DXAnimationSet* set = info ? info->set : nullptr;
    const int keys = set && set->GetNumInterpolators() > 0 ? set->GetInterpolatorByIndex(0)->GetKeyCount() : 0;
    // Without at least two keys and a positive period there is nothing to spread, so the frame
    // comes from the fixed time of a clip frame. info is read only when keys is 2 or more, which
    // cannot be while it is null.
    if (keys < 2 || info->period <= 0)
        return p.GetAnimTime() * 2 / kClipTimePerFrame;
    // The keys - 1 gaps share the period evenly. With 31 keys, a period of 30000 and an animation
    // time of 5000, the clip stands at 10000 and the frame is 10000 * 30 / 30000 = 10. The 64-bit
    // step keeps the product from overflowing.
    return static_cast<int>(static_cast<int64_t>(p.GetAnimTime()) * 2 * (keys - 1) / info->period);
}

// A keeper in his save: the first found of either side, the save's behaviour, the clip's frame as the
// scene draws it and the frame where the hands meet the ball.
struct KeeperSave {
    // Null when nobody is in a save; the other fields then hold their defaults and mean nothing.
    const CPlayer* keeper = nullptr;
    int team = 0, behaviour = 0, frame = 0, keyFrame = -1;
};

KeeperSave FindKeeperSave(const CTeamManager& tm) {
    KeeperSave k;
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < CTeam::kPlayers; ++s)
            if (const CPlayer* p = tm.GetTeam(t).GetPlayer(s); p && p->GetStateId() == PS_GK_SAVE) {
                // A save without key frame information reports -1, which main's test for a key
                // frame above 0 passes over, so no picture is taken for it.
                const _PlayerKeyFrameInfo* info = p->GetKeyFrameInfo();
                k.keeper = p;
                k.team = t;
                k.behaviour = static_cast<int>(p->GetBehavior());
                k.frame = DrawnClipFrame(*p);
                k.keyFrame = info ? info->keyFrame : -1;
                return k;
            }
    return k;
}

// Each official's behaviour, clip frame and place; the assistants' with the x of the offside line the
// open-play pool keeps them level with.
void PrintOfficials(CTeamManager& tm) {
    // The cast gives null when the open-play pool is of another class; the officials are then
    // printed without the offside line's x.
    const auto* normal = dynamic_cast<const CRefereePoolNormal*>(tm.GetRefereePool(RP_NORMAL));
    std::printf(" officials=");
    for (int type = 0; type < CReferee::kCount; ++type) {
        const CReferee& r = tm.GetReferee(type);
        // Each entry reads behaviour:frame@x,z, with the animation time divided by 1024 to give
        // the frame. Entries are split by semicolons and stand in the order of the officials'
        // types.
        std::printf("%s%d:%d@%d,%d", type ? ";" : "", r.GetBehavior(), r.m_nAnimTime / 1024, r.m_vPos.x, r.m_vPos.z);
        if (normal && (type == REFEREE_ASSISTANT_1 || type == REFEREE_ASSISTANT_2))
            std::printf("/%d", (type == REFEREE_ASSISTANT_1 ? normal->GetLineTopRefereeDestPos()
                                                            : normal->GetLineBottomRefereeDestPos())
                                   .x);
    }
}

// The officials' shoulders above their feet, in display units: 116 of the body's 141 cm, the body drawn
// 177 cm tall at about 1.6 display units a centimetre.
constexpr int kOfficialShoulder = 235;

// After a screenshot: where each official stands in the picture and the row of his shoulders.
void PrintOfficialShot(int frame, CGame* game, CTeamManager& tm) {
    std::printf("officialshot frame=%d", frame);
    for (int type = 0; type < CReferee::kCount; ++type) {
        const CReferee& r = tm.GetReferee(type);
        // Feet and shoulders share x and z and differ only in height, so the two projections show
        // how tall he stands in the picture. The render place is used because that is where he was
        // drawn, not the place the match logic holds.
        const M3DXVector3 feet{r.m_vRenderPos.x, 0, r.m_vRenderPos.z};
        const M3DXVector3 shoulder{feet.x, kOfficialShoulder, feet.z};
        int x = 0, y = 0, sx = 0, sy = 0;
        // Both points have to project; if either fails the official is printed as '-', so a
        // half-known entry never appears.
        if (WornKit::PicturePixel(game, feet, x, y) && WornKit::PicturePixel(game, shoulder, sx, sy))
            std::printf(" %d=%d,%d,%d", type, x, y, sy);
        else
            std::printf(" %d=-", type);
    }
    std::printf("\n");
}

// A seated coach's chest above his feet, in display units (about 60 cm).
constexpr int kCoachChest = 100;

// After a screenshot: where each coach's chest is in the picture (he is drawn at his animation place)
// and how many coaches the frame drew.
void PrintCoachShot(int frame, CGame* game) {
    // The frame need not have a scene of this class, or coaches in it. Without them no coachshot
    // line is printed at all, unlike a coach who merely does not project and is shown as '-'.
    const auto* scene = dynamic_cast<const CAnimationManager*>(game->GetAIManager()->Services().scene);
    const CCoachAnimManager* coaches = scene ? scene->CoachAnim() : nullptr;
    if (!coaches)
        return;
    std::printf("coachshot frame=%d drawn=%d", frame, scene->CoachesDrawn());
    for (int side = 0; side < 2; ++side) {
        const CCoach* coach = coaches->Coach(side);
        int x = 0, y = 0;
        // Uses the animation place for x and z and a fixed height for the chest. A coach who does
        // not exist is tested first, so his place is never read.
        if (coach && WornKit::PicturePixel(game, M3DXVector3{coach->GetAnimPos().x, kCoachChest, coach->GetAnimPos().z}, x, y))
            std::printf(" %d=%d,%d", side, x, y);
        else
            std::printf(" %d=-", side);
    }
    std::printf("\n");
}

// A footballer striking a shot: the first found of either side in the Shoot state, his shot's
// behaviour, the clip's frame as the scene draws it, the frame where his foot meets the ball and whether
// the ball has left his foot.
struct Kick {
    // Null when nobody is shooting. TakeKickShot follows this pointer without a test, so it has to
    // be checked before that call.
    const CPlayer* kicker = nullptr;
    int team = 0, slot = 0, behaviour = 0, frame = 0, keyFrame = -1;
    bool kicked = false;
};

Kick FindKick(const CTeamManager& tm) {
    Kick k;
    for (int t = 0; t < 2; ++t)
        for (int s = 0; s < CTeam::kPlayers; ++s)
            if (const CPlayer* p = tm.GetTeam(t).GetPlayer(s); p && p->GetStateId() == PS_SHOOT) {
                const _PlayerKeyFrameInfo* info = p->GetKeyFrameInfo();
                k.kicker = p;
                k.team = t;
                k.slot = s;
                k.behaviour = static_cast<int>(p->GetBehavior());
                k.frame = DrawnClipFrame(*p);
                k.keyFrame = info ? info->keyFrame : -1;
                // The cast needs no check of the class because the state is asked for by the same
                // id, PS_SHOOT; the pointer itself is still tested before it is used.
                const auto* shoot = static_cast<const CPlayerState_Shoot*>(p->GetPlayerState(PS_SHOOT));
                k.kicked = shoot && shoot->IsKicked();
                return k;
            }
    return k;
}

// The footballer model stands 226 display units tall at scale 1 (141 cm at 1.6 units a centimetre);
// his knees are at 0.29 of that.
constexpr float kModelHeight = 226.0f, kKneeShare = 0.29f;

// Draws the frame once more, without the interface, from 6 m beside the kicker and 1.1 m up, looking
// at his hips, saves it and prints where his feet, knees, the ground 35 cm ahead of him and the ball
// fall in it. The camera the run pinned (or none) and the interface are restored for the next frame.
bool TakeKickShot(CGame* game, CGSMatchPlaying& match, const Options& o, const Kick& k, int frame, int contact) {
    // Everything below is worked out from the place and facing he was drawn with, so the picture
    // shows the same moment as the frame line.
    const CPlayer& p = *k.kicker;
    const M3DXVector3 feet = p.GetRenderPos();
    // A vector of length 4096 along his facing, so a product divided by 4096 is a distance in
    // display units. Turning (x, z) into (-z, x) is the quarter turn: facing (4096, 0) puts the
    // eye 960 units along z, which is 6 m at 160 units a metre.
    const M3DXVector3 dir = CVectorHelper::Vec3FromDegreeAndLen(4096, p.GetFacing());
    // At scale 1 the knees are at 226 * 0.29, cut to 65 units; a taller footballer's rise with his
    // scale.
    const int knee = static_cast<int>(kModelHeight * kKneeShare * GetPlayerScaleFromHeight(p.GetHeightCm()));
    // Beside him: his facing turned a quarter, 640 units (4 m) out.
    const M3DXVector3 eye{feet.x - dir.z * 960 / 4096, 180, feet.z + dir.x * 960 / 4096};
    // The look-at is at twice the knee height, 130 units at scale 1, and stands straight above his
    // feet, which keeps him in the middle column.
    match.PinCamera(eye, M3DXVector3{feet.x, knee * 2, feet.z});
    // Kept and put back rather than set to 1, so that a run with --no-interface stays without it.
    const unsigned char interface = g_bShowInterface;
    g_bShowInterface = 0;
    match.Render();
    g_bShowInterface = interface;
    // The picture is saved straight after the extra drawing, while it is still the last thing
    // drawn. The result is only acted on once the camera has been put back.
    const bool saved = Screen::instance().saveFrame(o.kickShot);
    // 56 of the 4096ths of his facing is 56 display units, or 35 cm at 160 units a metre.
    const M3DXVector3 ahead{feet.x + dir.x * 56 / 4096, 0, feet.z + dir.z * 56 / 4096};
    const CFootBall* ball = game->GetAIManager()->GetBall();
    // With no ball a zero point is used to keep the sums below defined; the test of ball further
    // down then makes the whole line '-'.
    const M3DXVector3 b = ball ? ball->GetPosition() : M3DXVector3{};
    // The ball's position is its lowest point; its radius is 320 match units (16 a display unit).
    constexpr int kBallRadius = 320;
    // A shift by 4 turns match units into display units, so the radius of 320 becomes 20. The
    // radius is added before the shift because the stored place is the ball's underside.
    const M3DXVector3 ballCentre{b.x >> 4, (b.y + kBallRadius) >> 4, b.z >> 4};
    const M3DXVector3 ballTop{b.x >> 4, (b.y + 2 * kBallRadius) >> 4, b.z >> 4};
    int fx = 0, fy = 0, kx = 0, ky = 0, ax = 0, ay = 0, bx = 0, by = 0, tx = 0, ty = 0;
    // The points are projected while the camera beside the kicker is still pinned, since
    // PicturePixel uses the game's current camera. Restoring the camera first would give pixels
    // that do not fit the saved picture.
    const bool seen = WornKit::PicturePixel(game, feet, fx, fy) &&
                      WornKit::PicturePixel(game, M3DXVector3{feet.x, knee, feet.z}, kx, ky) &&
                      WornKit::PicturePixel(game, ahead, ax, ay) && ball &&
                      WornKit::PicturePixel(game, ballCentre, bx, by) && WornKit::PicturePixel(game, ballTop, tx, ty);
    // Done before either return, so a failed save cannot leave the run looking through this
    // camera.
    if (o.pin)
        match.PinCamera(M3DXVector3{o.pinEye[0], o.pinEye[1], o.pinEye[2]},
                        M3DXVector3{o.pinLook[0], o.pinLook[1], o.pinLook[2]});
    else
        match.UnpinCamera();
    // No kickshot line is printed for a picture that was not written; main turns the false into
    // exit status 1.
    if (!saved) {
        std::fprintf(stderr, "matchplay: cannot write %s\n", o.kickShot.c_str());
        return false;
    }
    std::printf("kickshot frame=%d team=%d slot=%d behaviour=%d clip=%d key=%d contact=%d", frame, k.team, k.slot,
                k.behaviour, k.frame, k.keyFrame, contact);
    // One point that does not project makes all of them '-'. The radius is the distance in rows
    // between the ball's centre and its top, hence taken without sign.
    if (seen)
        std::printf(" feet=%d,%d knee=%d ahead=%d ball=%d,%d,%d\n", fx, fy, ky, ax, bx, by, std::abs(by - ty));
    else
        std::printf(" feet=- knee=- ahead=- ball=-\n");
    return true;
}

// Each side's goalkeeper's shirt colour, read from his kit picture where the side's kit colour is read
// (null until the scene has chosen his kit); the picture is loaded again only when that choice changes.
struct KeeperKitColours {
    // -1 matches no real choice, so the first kit chosen for a side is always loaded.
    int kit[2] = {-1, -1};
    int rgb[2][3] = {};
    const int* Of(const CAnimationManager& scene, int side) {
        const int chosen = scene.GoalkeeperKit(side);
        if (chosen < 0 || chosen > 8)
            return nullptr;
        // The result points into rgb and stays there between frames, so loading and sampling
        // happen once for each change of kit and not once a frame.
        if (chosen != kit[side]) {
            kit[side] = chosen;
            char name[48];
            std::snprintf(name, sizeof name, "Texture\\Texture_gk_%c.gtx", 'A' + chosen);
            KitLayer layer;
            KitCompose::LoadLayer(name, layer);
            KitCompose::SampleKitColour(layer, rgb[side]);
        }
        return rgb[side];
    }
};

// The set piece's taker: the corner's and free kick's kicker, else the restart's taker.
const CPlayer* SetPieceTaker(CTeamManager& tm) {
    // Each restart keeps its kicker in a different place. States that are not a set piece answer
    // null, which prints as '-'.
    switch (tm.GetMatchState()) {
    case MS_CORNER:
        return CPlacementCornerKick::KickPlayer();
    case MS_FREEKICK:
    case MS_FOULFREEKICK:
        return CPlacementFreekick::KickPlayer();
    case MS_THROWIN:
    case MS_GOALKICK:
    case MS_PENALTY:
        return tm.Roles().taker;
    default:
        return nullptr;
    }
}

// Who the drawn picture shows: the footballers in it, and whether the set piece's taker is.
void PrintInPicture(CGame* game, CTeamManager& tm) {
    int seen = 0;
    // One counter runs through both line-ups: with 11 to a side, 13 is side 1, slot 2.
    for (int k = 0; k < 2 * CTeam::kPlayers; ++k) {
        const CPlayer* p = tm.GetTeam(k / CTeam::kPlayers).GetPlayer(k % CTeam::kPlayers);
        // Those whose control is off are left out even when their place would fall inside the
        // picture.
        if (p && p->GetControl() != CPlayer::kControlOff && WornKit::InPicture(game, *p))
            ++seen;
    }
    std::printf(" seen=%d", seen);
    int team = 0, slot = 0;
    const CPlayer* taker = SetPieceTaker(tm);
    // The taker is printed only if he is found in a line-up, since the line names him by team and
    // slot. The last figure tells whether the middle of his body is in the picture.
    if (taker && tm.FindPlayer(taker, team, slot))
        std::printf(" taker=%d:%d:%d", team, slot, WornKit::InPicture(game, *taker) ? 1 : 0);
    else
        std::printf(" taker=-");
}

void PrintFrame(int frame, CGame* game, int ticks, bool census, const unsigned* keys) {
    // Builds one line in pieces, in a fixed order, with '-' where a value is missing. Nothing here
    // changes the match: it reads what the update has just left, so it belongs between onAppUpdate
    // and the present.
    auto* match = dynamic_cast<CGSMatchPlaying*>(game->GetCurrenState());
    CTeamManager* tm = game->GetAIManager() ? game->GetAIManager()->GetTeamManager() : nullptr;
    CZQCamera* cam = game->GetZQCamera();
    // Outside a match the line is still printed, short and with dashes, so the output keeps one
    // line for every frame. The tick count is the one figure that needs no match.
    if (!match || !tm) {
        std::printf("frame=%d word=- state=- period=- clock=- cam=- ticks=%d eye=- look=- vis=- faces=- lod=- "
                    "stadium=- fog=-\n",
                    frame, ticks);
        return;
    }
    // The camera's eye and look-at in display units, as its last frame update left them.
    const M3DXVector3 eye = cam ? cam->m_eye : M3DXVector3{0, 0, 0};
    const M3DXVector3 look = cam ? cam->m_lookAt : M3DXVector3{0, 0, 0};
    std::printf("frame=%d word=%d state=%d period=%d clock=%u cam=%d ticks=%d eye=%d,%d,%d look=%d,%d,%d",
                frame, match->m_phase, tm->GetMatchState(), tm->GetPeriod(), tm->Status().clock,
                cam ? cam->GetCameraMode() : 1, ticks, eye.x, eye.y, eye.z, look.x, look.y, look.z);
    // The scene's last sort: what the frame drew.
    static const char* const kFog[3] = {"off", "near", "far"};
    // Used as an index into the three words above, so the order of kFog has to follow the values
    // LastFog gives.
    const int fog = static_cast<int>(match->m_PlayGround.LastFog());
    char stadium[48];
    std::snprintf(stadium, sizeof stadium, " stadium=%d fog=%s", match->m_PlayGround.LoadedMeshCount(), kFog[fog]);
    const auto* scene = dynamic_cast<const CAnimationManager*>(game->GetAIManager()->Services().scene);
    // Without the scene there is nothing to say of what was drawn, so the line ends after the
    // stadium's figures, which were put together beforehand for both endings.
    if (!scene) {
        std::printf(" vis=- faces=- lod=-%s\n", stadium);
        return;
    }
    // One digit for each of the 22 footballers and the closing zero. Counting k to 21, k / 11 is
    // the side and k % 11 the slot.
    char lod[23];
    for (int k = 0; k < 22; ++k)
        lod[k] = static_cast<char>('0' + scene->PlayerView(k / 11, k % 11).lod);
    lod[22] = 0;
    std::printf(" vis=%d faces=%d lod=%s%s", scene->VisiblePlayers(), scene->TotalPlayerFaces(), lod, stadium);
    PrintHud(*match, game);
    const int* k0 = scene->TeamKitColour(0);
    const int* k1 = scene->TeamKitColour(1);
    std::printf(" kits=%d,%d,%d/%d,%d,%d ref=%d", k0[0], k0[1], k0[2], k1[0], k1[1], k1[2], scene->RefereeKitColour());
    if (census) {
        // Static so that the buffer for a whole picture is allocated once and not in every frame
        // of a census run.
        static std::vector<unsigned char> pixels;
        // Reads the frame just drawn. Both the kit shares and the outlines below use these pixels,
        // so they speak of the same picture.
        Screen::instance().readFrame(pixels);
        double share[2];
        Census::KitShares(pixels, k0, k1, share);
        std::printf(" kit0=%.2f kit1=%.2f", share[0], share[1]);
        for (int side = 0; side < 2; ++side) {
            // Needs the camera as it was when the pixels were drawn, which holds here because the
            // extra pictures from other cameras are made later. A negative share means that no
            // outline held a pixel.
            const double worn = WornKit::Share(game, *tm, *scene, pixels, side, side ? k1 : k0);
            if (worn < 0)
                std::printf(" worn%d=-", side);
            else
                std::printf(" worn%d=%.1f", side, worn);
        }
    }
    std::printf(" net=%d marks=%d/%d", scene->MovingNetPlanes(), scene->SlideTraces().LiveCount(),
                scene->SlideTraces().KeptCount());
    if (scene->ArrowDrawn())
        std::printf(" arrow=%d", scene->ArrowDirection());
    else
        std::printf(" arrow=-");
    std::printf(" offside=%d", scene->OffsideLineDraws());
    std::printf(" crowd=%d figures=%d screens=%d", match->m_PlayGround.LastCrowdGroups(), scene->PitchSideFiguresDrawn(),
                match->m_PlayGround.LastGiantScreens());
    std::printf(" flags=%d lens=%d", scene->TeamFlagsDrawn(), match->m_nLensDrawn);
    const CWeatherCaster* caster = match->m_PlayGround.WeatherCaster();
    std::printf(" weather=%d", caster ? caster->LastQuads() : 0);
    int team = 0, slot = 0;
    // The owner may be missing, or be someone FindPlayer does not know; both print as '-'.
    const CPlayer* owner = tm->Status().ballOwner;
    if (owner && tm->FindPlayer(owner, team, slot))
        std::printf(" owner=%d:%d", team, slot);
    else
        std::printf(" owner=-");
    std::printf(" score=%d-%d", tm->GetTeam(0).m_score, tm->GetTeam(1).m_score);
    if (const KeeperSave k = FindKeeperSave(*tm); k.keeper)
        std::printf(" save=%d:%d:%d:%d", k.team, k.behaviour, k.frame, k.keyFrame);
    else
        std::printf(" save=-");
    // Lives for the whole run, so that the kit pictures are not loaded again in every frame.
    static KeeperKitColours keeperKits;
    const int* g0 = keeperKits.Of(*scene, 0);
    const int* g1 = keeperKits.Of(*scene, 1);
    // The field holds both colours or neither: until both keepers' kits are chosen it is '-'.
    if (g0 && g1)
        std::printf(" gk=%d,%d,%d/%d,%d,%d", g0[0], g0[1], g0[2], g1[0], g1[1], g1[2]);
    else
        std::printf(" gk=-");
    // The replay camera's shot is asked for only during a replay, and is 0 when there is no
    // camera.
    if (game->GetAIManager()->IsInReplay())
        std::printf(" replay=%d:%d/%d shot=%d", match->m_nReplayViewMode, scene->Ring().PlayCursor(), scene->Ring().Count(),
                    cam ? cam->GetReplayCameraMode() : 0);
    else
        std::printf(" replay=-");
    // The walk-out's step, its close-up fans and its fireworks in the air.
    const CFireworksManager* fireworks = match->m_PlayGround.Fireworks();
    std::printf(" entrance=%d", cam ? cam->GetEntranceStep() : 0);
    if (const CAudiencesManager* fans = scene->CloseUpCrowd())
        std::printf(" fans=%d", fans->LastDrawn());
    else
        std::printf(" fans=-");
    std::printf(" fireworks=%d", fireworks && match->m_PlayGround.FireworksShown() ? fireworks->GetLitCount() : 0);
    // What the test menu's scene file keeps: the ball and (of the 22) the last of each line-up.
    if (const CFootBall* ball = game->GetAIManager()->GetBall()) {
        const M3DXVector3& b = ball->GetPosition();
        const M3DXVector3& a = tm->GetTeam(0).GetPlayer(10)->GetPosition();
        const M3DXVector3& c = tm->GetTeam(1).GetPlayer(10)->GetPosition();
        std::printf(" scene=%d,%d,%d/%d,%d/%d,%d", b.x, b.y, b.z, a.x, a.z, c.x, c.z);
    }
    // The footballer the device's controller steers.
    const CInput* input = game->GetAIManager()->GetInputManager() ? game->GetAIManager()->GetInputManager()->GetInput(0)
                                                                  : nullptr;
    const CPlayer* steered = input ? input->GetAssociatePlayer() : nullptr;
    if (steered)
        std::printf(" ctl=%d cpos=%d,%d", steered->GetSlot(), steered->GetPosition().x, steered->GetPosition().z);
    else
        std::printf(" ctl=- cpos=-");
    // Each side's end (its attack direction flag) and the side of the state's restart.
    const int stateTeam = tm->TeamIndex(tm->Status().stateTeam);
    std::printf(" att=%d,%d side=", tm->GetTeam(0).GetAttackDirection(), tm->GetTeam(1).GetAttackDirection());
    if (stateTeam >= 0)
        std::printf("%d", stateTeam);
    else
        std::printf("-");
    PrintInPicture(game, *tm);
    // A training match (kind 5, which 7 and 8 become) appends its drill.
    if (const CDevice* device = game->GetAIManager()->GetDevice(); device && device->GetAIType() == AI_TRAINING) {
        char drill[24];
        device->Training().Describe(drill, sizeof drill);
        std::printf(" drill=%s", drill);
    }
    // The match talking back: the caption and its frame, the goal rating shown, the lesson step.
    if (match->m_nSpeakerCaption >= 0)
        std::printf(" caption=%d:%d", match->m_nSpeakerCaption, match->m_nCaptionFrame);
    else
        std::printf(" caption=-");
    if (match->m_nShownRating > 0)
        std::printf(" rating=%d.%d", match->m_nShownRating / 10, match->m_nShownRating % 10);
    else
        std::printf(" rating=-");
    if (match->m_bTrainingMode)
        std::printf(" training=%d", match->TrainingStep());
    else
        std::printf(" training=-");
    const CCoachInteractionManager& im = match->m_coachInteraction;
    if (im.IsNeedShowPIP())
        std::printf(" coach=%d:%d", static_cast<int>(im.GetInteractionMode()), im.PIPCounter());
    else
        std::printf(" coach=-");
    if (im.GetInteractionUIType() != INTERACTION_TYPE_NONE)
        std::printf(" coachui=%d:%d:%d", static_cast<int>(im.GetInteractionUIType()), im.OperationCounter(),
                    im.GetCoachGesture());
    else
        std::printf(" coachui=-");
    if (const CDevice* device = match->m_pAIManager ? match->m_pAIManager->GetDevice() : nullptr)
        std::printf(" protest=%d:%d", device->GetNewMatchInfo().coach[0], device->GetNewMatchInfo().lastFoulCard);
    else
        std::printf(" protest=-");
    if (tm && tm->GetMatchState() == MS_COACHINTERACTION)
        std::printf(" reaction=%d:%d/%d", tm->Status().placementState, tm->Approach().curFrame, tm->Approach().walkFrames);
    else
        std::printf(" reaction=-");
    if (tm)
        PrintOfficials(*tm);
    // The pointer is null without --keys, so the field is left out altogether; with --keys it is
    // printed even when no key is held, as 0.
    if (keys)
        std::printf(" keys=%x", *keys);
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    // 0 or more is an exit status to return at once; a negative answer means that the run goes on.
    const int started = ToolCli::Start("matchplay", kUsage, argc, argv);
    if (started >= 0)
        return started;
    // The game's sound plays through SDL's audio (SDL_AUDIODRIVER chooses where it goes).
    CInstalledSdlAudio audio;
    Options o;
    std::string why;
    if (!Parse(argc, argv, o, why))
        return ToolCli::Refuse(why);
    if (o.resume && o.dataDir.empty())
        return ToolCli::Refuse("--continue needs --data-dir");
    if ((o.saveReplaySlot > 0 || o.watchReplaySlot > 0) && o.dataDir.empty())
        return ToolCli::Refuse("--save-replay and --watch-replay need --data-dir");
    // --exit-at 100 with the default 400 frames runs 100; --exit-at 500 still runs 400.
    if (o.exitAt > 0 && o.exitAt < o.frames)
        o.frames = o.exitAt;
    // The script lives as long as its virtual gamepad may: until the event pump is gone.
    auto script = std::make_unique<InputScript>();
    if (!o.inputScript.empty()) {
        std::string error;
        // Read before any folder is made or the game is started, so a bad script ends the run with
        // status 2 and leaves nothing to clear up.
        if (!script->load(o.inputScript, &error)) {
            std::fprintf(stderr, "matchplay: input script %s\n", error.c_str());
            return 2;
        }
    }
    std::vector<MatchSim::KeyLine> keyLines;
    if (!o.keyScript.empty()) {
        if (!MatchSim::LoadKeyScript(o.keyScript, "matchplay", keyLines, true))
            return 2;
        // The script format can carry a pad angle, but only keys are held here. A line with one is
        // refused rather than played without it.
        for (const MatchSim::KeyLine& line : keyLines)
            if (line.angle >= 0) {
                std::fprintf(stderr, "matchplay: %s: a pad angle is not played here (the direction keys give it)\n",
                             QuotedName(o.keyScript).c_str());
                return 2;
            }
    }
    // Made after keyLines is complete, and the lines are not changed from here on. The cursor
    // keeps its place between frames, so one cursor serves the whole run.
    MatchSim::CKeyScriptCursor keyCursor(keyLines);
    // The paths are tried before the game starts, so one that cannot be written ends the run at
    // once and not at the frame of the picture, which may be many thousands of frames later.
    for (const Options::Shot& shot : o.shots)
        if (!Folders::CanWriteFileAt(shot.path)) {
            std::fprintf(stderr, "matchplay: cannot write %s\n", QuotedName(shot.path).c_str());
            return 1;
        }
    for (const std::string* path : {&o.saveShot, &o.kickShot})
        if (!path->empty() && !Folders::CanWriteFileAt(*path)) {
            std::fprintf(stderr, "matchplay: cannot write %s\n", QuotedName(*path).c_str());
            return 1;
        }

    char pattern[] = "/tmp/matchplay-XXXXXX";
    std::filesystem::path data = o.dataDir;
    if (o.dataDir.empty()) {
        // mkdtemp writes the name it made over the XXXXXX, which is why pattern is an array that
        // can be changed and why data takes it only afterwards.
        if (!mkdtemp(pattern)) {
            std::fputs("matchplay: cannot make a data folder\n", stderr);
            return 1;
        }
        data = pattern;
    } else {
        std::error_code made;
        // The error is not looked at here: the test that follows asks whether the folder is there,
        // which is right both for a new folder and for one that already existed.
        std::filesystem::create_directories(data, made);
        if (!std::filesystem::is_directory(data, made)) {
            std::fprintf(stderr, "matchplay: cannot make the data folder %s\n", QuotedName(o.dataDir).c_str());
            return 1;
        }
    }
    const bool keepData = !o.dataDir.empty();
    // Every way out from here on has to call it, or a temporary folder is left behind. It goes
    // through an error code, so a failed removal throws nothing, and a folder given by --data-dir
    // is never touched.
    auto cleanUp = [&data, keepData] {
        std::error_code ignored;
        if (!keepData)
            std::filesystem::remove_all(data, ignored);
    };
    // The folders are set before the fixture save is written and before the game starts.
    Folders::SetAssets(ToolCli::DefaultAssets().string());
    Folders::SetData(data.string());
    if (!ToolCli::WriteFixtureSave(false, 0)) {
        std::fprintf(stderr, "matchplay: no database pack in %s\n", ToolCli::DefaultAssets().string().c_str());
        cleanUp();
        return 1;
    }
    // Set before the game is started, so that its first reading of the time is already the virtual
    // one. It is taken off again on each way out below.
    SetDeviceTimeHook(&VirtualClock);
    if (o.traceSound)
        CSoundManager::SetRequestTrace(&TraceSound, nullptr);
    // Seeded before the game starts, so every draw from rand during start-up and play follows from
    // --seed.
    std::srand(static_cast<unsigned>(o.seed));
    if (!Screen::instance().init()) {
        // The screen has said why, in one line (run with SDL_VIDEODRIVER=offscreen).
        SetDeviceTimeHook(nullptr);
        cleanUp();
        return 1;
    }
    AppPlaybook& app = AppPlaybook::instance();
    // The same 1024 x 600 is built into the taps, the census and the projections of this tool, so
    // they all have to change together.
    app.onAppInit(1024, 600);
    CGame* game = app.getGameApp();
    ScriptListener scriptListener(app);
    EventHandler& events = EventHandler::instance();
    // Without a script the event pump is not started at all, and the touches of --tap go straight
    // to the app. The same test guards the teardown below.
    if (!o.inputScript.empty()) {
        events.init();
        events.m_listener = &scriptListener;
        events.m_accelerometerSink = &ScriptTilt;
        events.m_tiltStepMs = kTiltPassMs;
    }
    // From here on failures are noted in status and no path returns early, so the teardown at the
    // end always runs.
    int status = 0;
    // Each of these pictures is taken once a run; the flags stop a later save or shot from writing
    // over the file.
    bool saveShotTaken = false, kickShotTaken = false;
    // The shot's clip frame as drawn in the first frame after its ball left his foot (-1: not yet).
    int kickContact = -1;
    if (!game || !game->GetAIManager() || !game->GetAIManager()->GetDevice()) {
        std::fputs("matchplay: the game did not start\n", stderr);
        status = 1;
    } else {
        // Cleared so that the run starts uninterrupted; --interrupt raises it again at its frame.
        g_from_and_interrupt = false;
        BuildMenus(game);
        // The fonts of the chosen language, as the game's states load them; the menus take them as the
        // menu state's language change gives them (the pause menu's labels and match panel).
        LoadLanguageFonts(game);
        if (CMenuFactory* menus = game->GetMenuFactory())
            menus->InitMenusFont();
        // The sound starts as the menus start it before any match.
        game->SoundInitialize(true);
        // The match's set-up has to be in place before the match state is entered further down.
        SetUpMatch(game, o);
        // The side camera as the options menu chooses it for a person's match.
        if (o.sideView)
            if (CTournament* t = game->GetTournament())
                t->GetMainSetting().Set(kSetCameraPlayMode, CZQCamera::kSideView);
        // The control scheme as the options menu sets it: in the settings and on the touch screen.
        if (o.padMode >= 0) {
            if (CTournament* t = game->GetTournament())
                t->GetMainSetting().Set(kSetPadMode, o.padMode);
            if (CTouchScreen* ts = game->GetTouchScreen())
                ts->m_padMode = o.padMode;
        }
        // The match is played as one of that competition's (its cup dressing: confetti, the flag row).
        if (o.competition >= 0)
            if (CTournament* t = game->GetTournament())
                t->EnterTournament(o.competition);
        if (o.resume) {
            // As the continue question's yes: the mark in the save is spent, the match state restores.
            game->m_bResumeMatch = true;
            if (CTournament* t = game->GetTournament())
                t->WriteMatchContinueFlag(false);
        }
        g_bShowInterface = o.noInterface ? 0 : 1;
        if (o.gesture)
            CheatEnable(CHEAT_CODE_0);
        // A saved replay brings its own set-up and takes the place of the normal entry into the
        // match state, so only one of the two is done.
        if (o.watchReplaySlot > 0) {
            // As the replay list's play press: the slot's match set-up, then the match state.
            if (!game->WatchSavedReplay(o.watchReplaySlot - 1)) {
                std::fprintf(stderr, "matchplay: saved replay %d cannot be watched\n", o.watchReplaySlot);
                // With 0 frames the loop does not run, and control falls through to the common
                // teardown.
                o.frames = 0;
                status = 1;
            }
        } else {
            game->SetGameState(CGameState::GameStateMatchPlaying);
        }
        // The match's count of updates at the end of the last frame; the frame line prints the
        // difference.
        int lastTicks = 0;
        CGSMatchPlaying* lastMatch = nullptr;
        std::vector<unsigned char> pixels;
        bool speedApplied = false;
        // A copy, because the loop adds taps of its own while it runs. They are added at the end,
        // as CFingers needs.
        std::vector<Options::Touch> touches = o.touches;
        CFingers fingers;
        Tilt tilt;
        // Keeps the exit button from being tapped again in the frames the replay takes to close.
        bool exitTapped = false;
        // Indexed by the period's number 1-4, so the first entry is not used.
        // ShortPeriods::Shorten sets an entry at the one jump of its period.
        bool shortened[5] = {};
        int shownMenu = -1, shownSince = 0;
        // Frames count from 1, and --frames 0 runs none. What is due is applied before the update,
        // what is printed or saved comes after it, and what lasts one frame is undone at the
        // bottom.
        for (int frame = 1; frame <= o.frames; ++frame) {
            // lastMatch is the state the previous frame ended with. The speed waits until that
            // state has done its loading steps, since an earlier value would be lost to the new
            // match's index 0, and it is applied once in the run.
            if (!speedApplied && lastMatch && lastMatch->m_nStateLoadStep >= CGSMatchPlaying::kStateSteps) {
                ApplySpeed(game, o.speed);
                speedApplied = true;
            }
            // Several keys may share a frame: each mask is set on its own here and cleared on its
            // own after the present.
            for (const Options::Key& key : o.keys)
                if (key.frame == frame)
                    game->GetKeypad()->SetPending(key.mask, true);
            if (o.interruptFrame == frame)
                g_from_and_interrupt = true;
            // Written again in every frame, so a value the game itself changes during an update is
            // back at the asked one before the next.
            if (VarsManager::isInited())
                for (const Options::Tune& t : o.tunes)
                    VarsManager::m_Vars[t.index].value = t.value;
            // The coaches' height, kept while one frame draws them at none.
            const int coachHeight = VarsManager::m_Vars[VAR_HEIGHTS_COACH].value;
            const bool hideCoaches = std::find(o.hideCoachesFrames.begin(), o.hideCoachesFrames.end(), frame) !=
                                     o.hideCoachesFrames.end();
            if (hideCoaches)
                VarsManager::m_Vars[VAR_HEIGHTS_COACH].value = 0;
            // Pinned anew in each frame, because a match state that starts during the run knows
            // nothing of the pin.
            if (auto* state = dynamic_cast<CGSMatchPlaying*>(game->GetCurrenState()); state && o.pin)
                state->PinCamera(M3DXVector3{o.pinEye[0], o.pinEye[1], o.pinEye[2]},
                                 M3DXVector3{o.pinLook[0], o.pinLook[1], o.pinLook[2]});
            // Touches go in before the update, so a tap queued in one frame for frame + 1 is seen
            // by the update of the next pass.
            fingers.Feed(app, touches, frame);
            if (!o.inputScript.empty()) {
                // feed queues the script's lines of this frame and handleEvents then hands them to
                // the listener, so both have to run before the update that is to see them.
                script->feed(frame);
                events.handleEvents();
            }
            if (!o.coachKeys.empty()) {
                for (const Options::Cheat& k : o.coachKeys)
                    if (k.frame == frame)
                        tilt.CoachGesture(k.button);
                // Stepped and sent in every frame, not only at a key, so the sudden tilt can die
                // away and the game sees the device come to rest.
                tilt.Step(kTiltPassMs);
                app.onAccelerometer(Tilt::ToG(tilt.X()), Tilt::ToG(tilt.Y()), Tilt::ToG(tilt.Z()));
            }
            // The frame is tested first, so the match is paused only there. The play button is
            // tapped a frame later, when the replay's controls have had an update.
            if (frame == o.replayFrame && ChooseReplayItem(game))
                touches.push_back(LandscapeTap(kPlayButton, frame + 1));
            // A replay that cannot be saved ends the loop at once with status 1, before this
            // frame's update.
            if (frame == o.saveReplayFrame && !SaveShownReplay(game, o.saveReplaySlot)) {
                status = 1;
                break;
            }
            // The match is paused first, then the editor is opened only if it could be prepared.
            // The touches are cleared so that a finger held from the match does not act in the
            // editor.
            if (frame == o.customiseFrame)
                if (auto* state = dynamic_cast<CGSMatchPlaying*>(game->GetCurrenState())) {
                    state->DoPause();
                    if (state->InitCustomUI()) {
                        state->SetCustomUIMode(true);
                        if (CTouchScreen* ts = game->GetTouchScreen())
                            ts->ClearAll();
                    }
                }
            for (const Options::Cheat& c : o.cheats) {
                if (c.frame != frame)
                    continue;
                CMenuFactory* menus = game->GetMenuFactory();
                // The menu has to be the one on screen, not merely exist, so a --cheat needs its
                // --gesture early enough before it.
                auto* cheat = menus && menus->m_currentMenu == CCheatMenu::kId
                                  ? dynamic_cast<CCheatMenu*>(menus->GetCurrentMenu())
                                  : nullptr;
                if (!cheat) {
                    std::fprintf(stderr, "matchplay: --cheat %d@%d: the test menu is not shown\n", c.button, frame);
                    // The run goes on after a press that had no menu; only the exit status tells
                    // of it at the end.
                    status = 1;
                    continue;
                }
                cheat->Press(c.button);
            }
            // State, goal and clock are applied in this order before the update, so a run can
            // combine them in one frame.
            if (frame == o.setStateFrame)
                if (CTeamManager* tm = game->GetAIManager()->GetTeamManager())
                    tm->SetMatchState(o.setState, nullptr, -1, -1);
            // A goal that cannot be given is reported but leaves the exit status as it was.
            if (frame == o.goalFrame && !GoalPutIn::Score(*game->GetAIManager(), o.goalSide))
                std::fputs("matchplay: --goal: no match to score in\n", stderr);
            if (frame == o.setClockFrame)
                if (CTeamManager* tm = game->GetAIManager()->GetTeamManager())
                    tm->Status().clock = o.setClock;
            // Comes after --set-clock, so the jump is measured from the clock just set: a clock
            // already past the target stays where it is. With halfMinutes 0 the call does nothing.
            if (CTeamManager* tm = game->GetAIManager()->GetTeamManager())
                ShortPeriods::Shorten(*tm, o.halfMinutes, shortened);
            // The script's keys of the match's next update, held while the match runs.
            unsigned scriptKeys = 0;
            if (!keyLines.empty())
                if (auto* running = dynamic_cast<CGSMatchPlaying*>(game->GetCurrenState());
                    running && running->m_phase == CGameState::PhaseRunning) {
                    CInputManager* inputs = game->GetAIManager()->GetInputManager();
                    // The update about to run has the number m_nTicks + 1, so the keys due at that
                    // tick are down when it happens. While the match is paused the cursor is not
                    // stepped, so the script waits with it.
                    scriptKeys = keyCursor.Step(running->m_nTicks + 1, *game->GetAIManager(),
                                                inputs ? inputs->GetInput(0) : nullptr)
                                     .keys;
                    game->GetKeypad()->SetPending(scriptKeys, true);
                }
            // The game's one update of the frame. Everything above prepares it and everything
            // below reads what it left.
            app.onAppUpdate();
            // Asked for again, because the update may have entered or left the match state.
            auto* match = dynamic_cast<CGSMatchPlaying*>(game->GetCurrenState());
            if (frame == 1 && !match) {
                std::fputs("matchplay: the game made no match state\n", stderr);
                status = 1;
                break;
            }
            // Another match state counts its updates from its own start, so the old count must not
            // be taken off it; the first figure of a new match is then its whole count so far.
            if (match != lastMatch)
                lastTicks = 0;
            lastMatch = match;
            const int ticks = match ? match->m_nTicks - lastTicks : 0;
            lastTicks = match ? match->m_nTicks : 0;
            PrintFrame(frame, game, ticks, o.census, o.keyScript.empty() ? nullptr : &scriptKeys);
            const int menu = MenuAfterPeriod(game);
            // Reported only when it changes to a menu, so a page that stays up gives one line.
            // Because shownMenu also takes the -1 between menus, the same page is reported again
            // when it comes back.
            if (menu != shownMenu && menu >= 0) {
                std::printf("menu=%d frame=%d\n", menu, frame);
                if (menu == AfterMatch::kMenuStatistics)
                    PrintStatisticsPage(frame, game);
                shownSince = frame;
            }
            shownMenu = menu;
            // Counts from the frame the page appeared: shown at frame 200 with --go-on 10, the tap
            // is queued at 209 for 210, then at 219 for 220, for as long as the page stays.
            if (o.goOn > 0 && menu == AfterMatch::kMenuStatistics && (frame - shownSince) % o.goOn == o.goOn - 1)
                touches.push_back(Options::Touch{512, 300, 512, 300, frame + 1, 0});
            // The highlight show has no such start to count from, so its taps fall on every
            // multiple of F of the run's frames.
            if (o.goOn > 0 && match && match->IsHalfTimeHighlights() && frame % o.goOn == 0)
                touches.push_back(LandscapeTap(kHighlightExit, frame + 1));
            // The walk-off at a period's end gives way to a touch (once it has begun, its step 3).
            if (o.skipWalkOffs && match && frame % 10 == 0)
                if (const CTeamManager* tm = game->GetAIManager()->GetTeamManager();
                    tm && tm->GetMatchState() == MS_PERIODEND && tm->Status().placementState == 3)
                    touches.push_back(Options::Touch{512, 300, 512, 300, frame + 1, 0});
            if (!o.saveShot.empty() && !saveShotTaken && match && game->GetAIManager()->GetTeamManager()) {
                const KeeperSave k = FindKeeperSave(*game->GetAIManager()->GetTeamManager());
                // Tested with >= and not ==, since the clip may step over its key frame: with key
                // 14 a clip going from 12 to 15 is caught at 15. A key of 0 or -1 is no key and
                // takes no picture.
                if (k.keeper && k.keyFrame > 0 && k.frame >= k.keyFrame) {
                    // Set before the file is written, so a failed write is reported once and not
                    // tried again in the next frames.
                    saveShotTaken = true;
                    if (Screen::instance().saveFrame(o.saveShot)) {
                        std::printf("saveshot frame=%d team=%d behaviour=%d clip=%d key=%d\n", frame, k.team, k.behaviour,
                                    k.frame, k.keyFrame);
                    } else {
                        std::fprintf(stderr, "matchplay: cannot write %s\n", o.saveShot.c_str());
                        status = 1;
                    }
                }
            }
            if (!o.kickShot.empty() && !kickShotTaken && match && game->GetAIManager()->GetTeamManager()) {
                const Kick k = FindKick(*game->GetAIManager()->GetTeamManager());
                // Looked at before the picture is taken, so a ball that leaves the foot in the
                // very frame of the picture is already counted. Only the first such frame is kept.
                if (k.kicker && k.kicked && kickContact < 0)
                    kickContact = k.frame;
                if (k.kicker && k.keyFrame > 0 && k.frame >= k.keyFrame) {
                    kickShotTaken = true;
                    if (!TakeKickShot(game, *match, o, k, frame, kickContact))
                        status = 1;
                }
            }
            // First pass: the pictures of the frame as the run drew it, with the run's own camera.
            // The bare ones wait, because drawing them replaces the picture and moves the camera.
            for (const Options::Shot& shot : o.shots) {
                if (shot.frame != frame || shot.bare)
                    continue;
                if (!Screen::instance().saveFrame(shot.path)) {
                    std::fprintf(stderr, "matchplay: cannot write %s\n", shot.path.c_str());
                    status = 1;
                }
                // The places are projected here, while the camera is still the one the picture was
                // drawn with.
                if (match && game->GetAIManager()->GetTeamManager()) {
                    PrintOfficialShot(frame, game, *game->GetAIManager()->GetTeamManager());
                    PrintCoachShot(frame, game);
                }
                if (o.census) {
                    // Read into a buffer kept across frames, apart from the one PrintFrame uses,
                    // since these figures are wanted at screenshot frames only.
                    Screen::instance().readFrame(pixels);
                    const Census::Figures f = Census::Count(pixels, 1024, 600);
                    std::printf("census frame=%d green=%.2f white=%.2f black=%.2f top=%.1f", frame, f.green, f.white,
                                f.black, f.top);
                    const auto* scene = match && game->GetAIManager()
                                            ? dynamic_cast<const CAnimationManager*>(game->GetAIManager()->Services().scene)
                                            : nullptr;
                    // The crowd's figures need the sides' kit colours, which the scene holds;
                    // without a scene the line ends after the first four.
                    if (scene) {
                        const Census::Crowd c =
                            Census::CountCrowd(pixels, 1024, 600, scene->TeamKitColour(0), scene->TeamKitColour(1));
                        std::printf(" crowd0=%.2f crowd1=%.2f crowdcolours=%d", c.share[0], c.share[1], c.colours);
                    }
                    std::printf("\n");
                }
            }
            // The bare pictures last: the frame drawn again without the interface, the run's own pictures of
            // the frame already saved.
            for (const Options::Shot& shot : o.shots) {
                if (shot.frame != frame || !shot.bare)
                    continue;
                // Without a match there is nothing to draw again, and the picture is saved as it
                // stands.
                if (match) {
                    if (shot.from)
                        match->PinCamera(M3DXVector3{shot.eye[0], shot.eye[1], shot.eye[2]},
                                         M3DXVector3{shot.look[0], shot.look[1], shot.look[2]});
                    // The flag is put back right after the drawing, so it never reaches the next
                    // update; its old value is used because the run may be without the interface
                    // anyway.
                    const unsigned char interface = g_bShowInterface;
                    g_bShowInterface = 0;
                    match->Render();
                    g_bShowInterface = interface;
                    if (shot.from && o.pin)
                        match->PinCamera(M3DXVector3{o.pinEye[0], o.pinEye[1], o.pinEye[2]},
                                         M3DXVector3{o.pinLook[0], o.pinLook[1], o.pinLook[2]});
                    else if (shot.from)
                        match->UnpinCamera();
                }
                // Saving after the camera is restored changes nothing in the file: the pixels were
                // fixed when Render ran.
                if (!Screen::instance().saveFrame(shot.path)) {
                    std::fprintf(stderr, "matchplay: cannot write %s\n", shot.path.c_str());
                    status = 1;
                }
            }
            // The frame ends as the game's loop ends it (the swap, and headless the wait for the frame
            // that releases the driver's queued work): without it the process grows frame after frame.
            Screen::instance().present();
            // Put back only now, after the update and every extra drawing of the frame, so that
            // all its pictures lack the coaches.
            if (hideCoaches)
                VarsManager::m_Vars[VAR_HEIGHTS_COACH].value = coachHeight;
            // Undoes the masks set at the top of the pass; a key wanted for longer needs one --key
            // for each frame.
            for (const Options::Key& key : o.keys)
                if (key.frame == frame)
                    game->GetKeypad()->SetPending(key.mask, false);
            const bool replay = game->GetAIManager()->IsInReplay();
            // Only a replay the options asked for is closed this way. It has to be paused with its
            // cursor at the end, so a pause midway through does not trigger the tap.
            if (replay && match && !exitTapped && match->m_nReplayViewMode == ReplayBar::kPaused &&
                (o.replayFrame > 0 || o.watchReplaySlot > 0))
                if (const CAnimationManager* scene = match->ReplayScene(); scene && scene->IsReplayCursorReachEnd()) {
                    touches.push_back(LandscapeTap(kExitButton, frame + 1));
                    exitTapped = true;
                }
            // 28.571428 ms makes 35 frames a second of game time and 40 ms makes 25 during a
            // replay. It is the last step of the pass, so the whole frame saw one time.
            g_clockMs += replay ? 40.0 : 28.571428;
        }
        // Read while the game still holds the match; after onAppDestroy the manager could not be
        // asked.
        PrintMatchStatistics(game);
        std::fflush(stdout);
    }
    if (!o.inputScript.empty()) {
        // The listener and the sink are taken off first, so nothing the teardown sets off can
        // reach the game. The script lets go of its gamepad before the event pump is closed.
        events.m_listener = nullptr;
        events.m_accelerometerSink = nullptr;
        script->release();
        events.destroy();
    }
    // Closing the game may still write the save, so the data folder has to last beyond it and is
    // removed at the very end. The screen is closed after the game that drew on it.
    app.onAppDestroy();
    CSoundManager::SetRequestTrace(nullptr, nullptr);
    Screen::instance().destroy();
    SetDeviceTimeHook(nullptr);
    cleanUp();
    return status;
}
