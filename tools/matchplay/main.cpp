// matchplay: starts the real game headless straight into one match, steps it on a virtual clock
// without pacing and prints one line a frame on stdout; the log goes to stderr.
#include "app/AppPlaybook.h"
#include "app/Game.h"
#include "app/input/Keypad.h"
#include "app/states/GSMatchPlaying.h"
#include "core/Folders.h"
#include "core/PlatformServices.h"
#include "core/QuotedName.h"
#include "match/AIManager.h"
#include "match/Device.h"
#include "match/TeamManager.h"
#include "menus/MenuFactory.h"
#include "platform/Screen.h"
#include "present/AnimationManager.h"
#include "present/ZQCamera.h"
#include "tuning/VarsManager.h"
#include "tools/cli/FixtureSave.h"
#include "tools/cli/ToolCli.h"
#include "tools/matchplay/Census.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

extern bool g_from_and_interrupt;

namespace {

const char* const kUsage =
    "usage: matchplay [--home ID] [--away ID] [--stadium S] [--weather W] [--night] [--kind K]\n"
    "                 [--control 1|2] [--speed 0-3] [--challenge N] [--random] [--seed N] [--frames N]\n"
    "                 [--key MASK@FRAME]... [--interrupt FRAME] [--screenshot FRAME:FILE.png]...\n"
    "                 [--census] [--pin-camera EX,EY,EZ:LX,LY,LZ] [--tune INDEX=VALUE]...\n"
    "Runs the game headless (SDL_VIDEODRIVER=offscreen) into one match on a virtual clock and prints\n"
    "one line a frame:\n"
    "  frame=N word=0|1|2 state=MATCH_STATE period=P clock=UNITS cam=CAMERAMODE ticks=UPDATES\n"
    "  eye=X,Y,Z look=X,Y,Z (the camera in display units) vis=VISIBLE_PLAYERS faces=PLAYER_FACES\n"
    "  lod=22 DIGITS (levels of detail 0-4, side 0 slots 0-10 then side 1)\n"
    "  stadium=MESHES_LOADED fog=near|far|off\n"
    "  kits=R,G,B/R,G,B (each side's kit colour) ref=0|1|2 (the officials' colour: black, blue, yellow)\n"
    "  (with --census also kit0=% kit1=% (the share of the frame's pixels within 40 levels of each side's\n"
    "  kit colour in every channel))\n"
    "  net=MOVING_NET_PLANES marks=LIVE/KEPT (the slide furrows of this frame's sliders / kept and fading)\n"
    "('-' marks a value not available). IDs are database team ids (defaults 0 and 1); stadium 0-16,\n"
    "weather 0 fine, 1 rain, 2 snow; kind the match kind 0-9; control 1 one human side, 2 the computer\n"
    "plays both; speed the computer-against-computer speed index; challenge a history challenge 0-21;\n"
    "--random keeps the start-up random match; --key holds a key mask (decimal or 0x hex) for one\n"
    "frame; --interrupt raises the interruption flag at a frame; --screenshot saves that frame's\n"
    "1024x600 picture as PNG (repeatable); with --census each screenshot frame also prints\n"
    "  census frame=N green=% white=% black=% top=MEAN_LUMINANCE_OF_THE_TOP_10%_ROWS\n"
    "(black: every channel below 16; green: g above r + 20 and b + 20; white: every channel above 200).\n"
    "--pin-camera holds the camera's eye and look-at (display units) after its update, for pictures;\n"
    "--tune holds a tuning variable (0-465, e.g. 457 Stadium, 459 Adverts, 460 PGLines) at a value from\n"
    "the frame the match's table exists.\n"
    "Defaults: seed 1, 400 frames.\n"
    "Exit status: 0 done, 1 the game could not start, 2 usage.\n";

// The virtual clock: milliseconds since an arbitrary fixed start, advanced by the frame loop.
double g_clockMs = 100000.0;
int VirtualClock() { return static_cast<int>(std::floor(g_clockMs)); }

struct Options {
    int home = 0, away = 1, stadium = 0, weather = 0, kind = 0, control = 1, speed = 0, challenge = -1;
    bool night = false, random = false, census = false, pin = false;
    int pinEye[3] = {}, pinLook[3] = {};
    long long seed = 1;
    int frames = 400;
    int interruptFrame = -1;
    struct Key {
        unsigned mask;
        int frame;
    };
    std::vector<Key> keys;
    struct Shot {
        int frame;
        std::string path;
    };
    std::vector<Shot> shots;
    struct Tune {
        int index, value;
    };
    std::vector<Tune> tunes;
};

// MASK@FRAME, the mask decimal or 0x hexadecimal.
bool ParseKey(const std::string& text, Options::Key& key) {
    const size_t at = text.find('@');
    if (at == std::string::npos || at == 0)
        return false;
    const std::string mask = text.substr(0, at);
    errno = 0;
    char* end = nullptr;
    const unsigned long long m = std::strtoull(mask.c_str(), &end, 0);
    if (errno != 0 || *end != '\0' || m == 0 || m > 0xFFFFFFFFull || mask[0] == '-')
        return false;
    key.mask = static_cast<unsigned>(m);
    return ToolCli::ParseInt(text.c_str() + at + 1, 0, 100000000, key.frame);
}

// EX,EY,EZ:LX,LY,LZ, whole display units within the stadium's reach.
bool ParsePin(const std::string& text, int eye[3], int look[3]) {
    const size_t colon = text.find(':');
    if (colon == std::string::npos)
        return false;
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
        if (a.rfind("--", 0) != 0) {
            why = "unexpected " + a;
            return false;
        }
        if (i + 1 >= argc) {
            why = a + " needs a value";
            return false;
        }
        const char* v = argv[++i];
        bool ok = false;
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
        else if (a == "--speed")
            ok = ToolCli::ParseInt(v, 0, 3, o.speed), takes = "0 to 3";
        else if (a == "--challenge")
            ok = ToolCli::ParseInt(v, 0, 21, o.challenge), takes = "0 to 21";
        else if (a == "--seed")
            ok = ToolCli::ParseNumber(v, 0, 4294967295LL, o.seed), takes = "0 to 4294967295";
        else if (a == "--frames")
            ok = ToolCli::ParseInt(v, 0, 10000000, o.frames), takes = "0 to 10000000 frames";
        else if (a == "--interrupt")
            ok = ToolCli::ParseInt(v, 0, 10000000, o.interruptFrame), takes = "a frame 0 to 10000000";
        else if (a == "--screenshot") {
            takes = "FRAME:FILE.png, the frame 1 to 10000000";
            const std::string text = v;
            const size_t colon = text.find(':');
            Options::Shot shot{};
            ok = colon != std::string::npos && colon + 1 < text.size() &&
                 ToolCli::ParseInt(text.substr(0, colon), 1, 10000000, shot.frame);
            if (ok) {
                shot.path = text.substr(colon + 1);
                o.shots.push_back(shot);
            }
        } else if (a == "--tune") {
            takes = "INDEX=VALUE";
            const std::string text = v;
            const size_t eq = text.find('=');
            Options::Tune t{};
            ok = eq != std::string::npos && ToolCli::ParseInt(text.substr(0, eq), 0, VarsManager::kVarCount - 1, t.index) &&
                 ToolCli::ParseInt(text.substr(eq + 1), -1000000, 1000000, t.value);
            if (ok)
                o.tunes.push_back(t);
        } else if (a == "--pin-camera") {
            takes = "X,Y,Z:X,Y,Z";
            ok = ParsePin(v, o.pinEye, o.pinLook);
            o.pin = ok;
        } else if (a == "--key") {
            takes = "MASK@FRAME";
            Options::Key key{};
            ok = ParseKey(v, key);
            if (ok)
                o.keys.push_back(key);
        }
        if (!takes) {
            why = "unknown option " + a;
            return false;
        }
        if (!ok) {
            why = a + " " + v + ": takes " + takes;
            return false;
        }
    }
    return true;
}

// Whether a picture can be written at path: its folder exists and takes new files, and the path is
// not a folder. Checked before the run, so a long run does not end without its picture.
bool CanWritePicture(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return false;
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    return std::filesystem::is_directory(folder, error) && access(folder.c_str(), W_OK) == 0 &&
           (!std::filesystem::exists(path, error) || access(path.c_str(), W_OK) == 0);
}

void BuildMenus(CGame* game) {
    if (game->GetMenuFactory())
        return;
    RegisterFrontEndMenus();
    RegisterMatchMenus();
    auto factory = std::make_unique<CMenuFactory>(game->GetMenuHost(), game->GetM3DDevice2());
    factory->LoadResource();
    while (factory->LoadMenus()) {
    }
    game->SetMenuFactory(std::move(factory));
}

void SetUpMatch(CGame* game, const Options& o) {
    game->m_bRandomMatch = o.random;
    game->m_specialMatchKind = o.kind;
    game->m_selectedTeam[0] = o.home + 1;
    game->m_selectedTeam[1] = o.away + 1;
    game->m_bHistoryChallenge = o.challenge >= 0;
    game->m_historyChallengeIndex = o.challenge >= 0 ? o.challenge : 0;
    CAIManager* ai = game->GetAIManager();
    NewMatchInfo& info = ai->GetDevice()->GetNewMatchInfo();
    info.stadium = static_cast<int16_t>(o.stadium);
    info.weather = o.weather;
    info.dayNight = o.night ? 1 : 0;
    info.kind = o.kind;
    info.careerStatus = o.control == 2 ? 2 : 0;
    info.challenge = static_cast<uint8_t>(o.challenge >= 0 ? o.challenge : NewMatchInfo::kNoChallenge);
}

// The speed index as the speed keys would leave it; a new match starts at index 0, so it is applied
// once the match is set up.
void ApplySpeed(CGame* game, int speed) {
    static constexpr int kRatio[4] = {1, 2, 4, 8};
    game->GetAIManager()->SetCvCUpdateRatio(kRatio[speed]);
}

void PrintFrame(int frame, CGame* game, int ticks, bool census) {
    auto* match = dynamic_cast<CGSMatchPlaying*>(game->GetCurrenState());
    CTeamManager* tm = game->GetAIManager() ? game->GetAIManager()->GetTeamManager() : nullptr;
    CZQCamera* cam = game->GetZQCamera();
    if (!match || !tm) {
        std::printf("frame=%d word=- state=- period=- clock=- cam=- ticks=%d eye=- look=- vis=- faces=- lod=- stadium=- "
                    "fog=-\n",
                    frame, ticks);
        return;
    }
    // The camera's eye and look-at in display units, as its last frame update left them.
    const M3DXVector3 eye = cam ? cam->m_eye : M3DXVector3{0, 0, 0};
    const M3DXVector3 look = cam ? cam->m_lookAt : M3DXVector3{0, 0, 0};
    std::printf("frame=%d word=%d state=%d period=%d clock=%u cam=%d ticks=%d eye=%d,%d,%d look=%d,%d,%d", frame,
                match->m_phase, tm->GetMatchState(), tm->GetPeriod(), tm->Status().clock,
                cam ? cam->GetCameraMode() : 1, ticks, eye.x, eye.y, eye.z, look.x, look.y, look.z);
    // The scene's last sort: what the frame drew.
    static const char* const kFog[3] = {"off", "near", "far"};
    const int fog = static_cast<int>(match->m_PlayGround.LastFog());
    char stadium[48];
    std::snprintf(stadium, sizeof stadium, " stadium=%d fog=%s", match->m_PlayGround.LoadedMeshCount(), kFog[fog]);
    const auto* scene = dynamic_cast<const CAnimationManager*>(game->GetAIManager()->Services().scene);
    if (!scene) {
        std::printf(" vis=- faces=- lod=-%s\n", stadium);
        return;
    }
    char lod[23];
    for (int k = 0; k < 22; ++k)
        lod[k] = static_cast<char>('0' + scene->PlayerView(k / 11, k % 11).lod);
    lod[22] = 0;
    std::printf(" vis=%d faces=%d lod=%s%s", scene->VisiblePlayers(), scene->TotalPlayerFaces(), lod, stadium);
    const int* k0 = scene->TeamKitColour(0);
    const int* k1 = scene->TeamKitColour(1);
    std::printf(" kits=%d,%d,%d/%d,%d,%d ref=%d", k0[0], k0[1], k0[2], k1[0], k1[1], k1[2], scene->RefereeKitColour());
    if (census) {
        static std::vector<unsigned char> pixels;
        Screen::instance().readFrame(pixels);
        long hits[2] = {0, 0};
        for (size_t i = 0; i + 3 < pixels.size(); i += 4)
            for (int side = 0; side < 2; ++side) {
                const int* k = side ? k1 : k0;
                hits[side] += std::abs(pixels[i] - k[0]) <= 40 && std::abs(pixels[i + 1] - k[1]) <= 40 &&
                              std::abs(pixels[i + 2] - k[2]) <= 40;
            }
        const double all = static_cast<double>(pixels.size() / 4);
        std::printf(" kit0=%.2f kit1=%.2f", 100.0 * static_cast<double>(hits[0]) / all, 100.0 * static_cast<double>(hits[1]) / all);
    }
    std::printf(" net=%d marks=%d/%d", scene->MovingNetPlanes(), scene->SlideTraces().LiveCount(),
                scene->SlideTraces().KeptCount());
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv) {
    const int started = ToolCli::Start("matchplay", kUsage, argc, argv);
    if (started >= 0)
        return started;
    Options o;
    std::string why;
    if (!Parse(argc, argv, o, why)) {
        std::fprintf(stderr, "matchplay: %s\n%s", why.c_str(), kUsage);
        return 2;
    }
    for (const Options::Shot& shot : o.shots)
        if (!CanWritePicture(shot.path)) {
            std::fprintf(stderr, "matchplay: cannot write %s\n", QuotedName(shot.path).c_str());
            return 1;
        }

    char pattern[] = "/tmp/matchplay-XXXXXX";
    if (!mkdtemp(pattern)) {
        std::fputs("matchplay: cannot make a data folder\n", stderr);
        return 1;
    }
    const std::filesystem::path data = pattern;
    auto cleanUp = [&data] {
        std::error_code ignored;
        std::filesystem::remove_all(data, ignored);
    };
    Folders::SetAssets(ToolCli::DefaultAssets().string());
    Folders::SetData(data.string());
    if (!ToolCli::WriteFixtureSave(false, 0)) {
        std::fprintf(stderr, "matchplay: no database pack in %s\n", ToolCli::DefaultAssets().string().c_str());
        cleanUp();
        return 1;
    }
    SetDeviceTimeHook(&VirtualClock);
    std::srand(static_cast<unsigned>(o.seed));
    if (!Screen::instance().init()) {
        // The screen has said why, in one line (run with SDL_VIDEODRIVER=offscreen).
        SetDeviceTimeHook(nullptr);
        cleanUp();
        return 1;
    }
    AppPlaybook& app = AppPlaybook::instance();
    app.onAppInit(1024, 600);
    CGame* game = app.getGameApp();
    int status = 0;
    if (!game || !game->GetAIManager() || !game->GetAIManager()->GetDevice()) {
        std::fputs("matchplay: the game did not start\n", stderr);
        status = 1;
    } else {
        g_from_and_interrupt = false;
        BuildMenus(game);
        SetUpMatch(game, o);
        game->SetGameState(CGameState::GameStateMatchPlaying);
        int lastTicks = 0;
        CGSMatchPlaying* lastMatch = nullptr;
        std::vector<unsigned char> pixels;
        bool speedApplied = false;
        for (int frame = 1; frame <= o.frames; ++frame) {
            if (!speedApplied && lastMatch && lastMatch->m_nStateLoadStep >= CGSMatchPlaying::kStateSteps) {
                ApplySpeed(game, o.speed);
                speedApplied = true;
            }
            for (const Options::Key& key : o.keys)
                if (key.frame == frame)
                    game->GetKeypad()->SetPending(key.mask, true);
            if (o.interruptFrame == frame)
                g_from_and_interrupt = true;
            if (VarsManager::isInited())
                for (const Options::Tune& t : o.tunes)
                    VarsManager::m_Vars[t.index].value = t.value;
            if (auto* state = dynamic_cast<CGSMatchPlaying*>(game->GetCurrenState()); state && o.pin)
                state->PinCamera(M3DXVector3{o.pinEye[0], o.pinEye[1], o.pinEye[2]},
                                 M3DXVector3{o.pinLook[0], o.pinLook[1], o.pinLook[2]});
            app.onAppUpdate();
            auto* match = dynamic_cast<CGSMatchPlaying*>(game->GetCurrenState());
            if (frame == 1 && !match) {
                std::fputs("matchplay: the game made no match state\n", stderr);
                status = 1;
                break;
            }
            if (match != lastMatch)
                lastTicks = 0;
            lastMatch = match;
            const int ticks = match ? match->m_nTicks - lastTicks : 0;
            lastTicks = match ? match->m_nTicks : 0;
            PrintFrame(frame, game, ticks, o.census);
            for (const Options::Shot& shot : o.shots) {
                if (shot.frame != frame)
                    continue;
                if (!Screen::instance().saveFrame(shot.path)) {
                    std::fprintf(stderr, "matchplay: cannot write %s\n", shot.path.c_str());
                    status = 1;
                }
                if (o.census) {
                    Screen::instance().readFrame(pixels);
                    const Census::Figures f = Census::Count(pixels, 1024, 600);
                    std::printf("census frame=%d green=%.2f white=%.2f black=%.2f top=%.1f\n", frame, f.green, f.white,
                                f.black, f.top);
                }
            }
            // The frame ends as the game's loop ends it: without the swap the driver's queued work
            // piles up and the process grows frame after frame.
            Screen::instance().present();
            for (const Options::Key& key : o.keys)
                if (key.frame == frame)
                    game->GetKeypad()->SetPending(key.mask, false);
            const bool replay = game->GetAIManager()->IsInReplay();
            g_clockMs += replay ? 40.0 : 28.571428;
        }
        std::fflush(stdout);
    }
    app.onAppDestroy();
    Screen::instance().destroy();
    SetDeviceTimeHook(nullptr);
    cleanUp();
    return status;
}
