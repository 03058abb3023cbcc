// The mplink command: runs the game's real local-link transport, or the real multiplayer manager over
// it, from the command line, stepping it 25 times a second as the game's loop does. A development tool.
#include "core/PlatformServices.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "match/AIManager.h"
#include "match/Ball.h"
#include "match/MatchServices.h"
#include "match/ReplayFrame.h"
#include "match/TeamManager.h"
#include "match/officials/RefereePool.h"
#include "engine/math/Random.h"
#include "multiplayer/GameNetwork.h"
#include "multiplayer/HostLog.h"
#include "multiplayer/MPM3StatePreMatch.h"
#include "multiplayer/MPM3StateEntrance.h"
#include "multiplayer/MPM3StateKickOff.h"
#include "multiplayer/MPM3StatePlacement.h"
#include "multiplayer/MPM3StatePlaying.h"
#include "multiplayer/MPM3StateStoppages.h"
#include "multiplayer/MPM3StateResult.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "platform/FramePacing.h"
#include "tools/cli/ToolCli.h"
#include "tools/cli/ToolInput.h"
#include "tools/matchsim/MatchSim.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

static const char kUsage[] =
    "usage: mplink search [--local-ip A.B.C.D] [--frames N]\n"
    "       mplink host [--name NAME] [--bind A.B.C.D] [--frames N] [--idle-ms N]\n"
    "       mplink join ADDRESS [--port P] [--name NAME] [--bind A.B.C.D] [--frames N] [--send-every K]\n"
    "                   [--idle-ms N]\n"
    "       mplink host --playing [--frames N] [--bind A.B.C.D]\n"
    "       mplink host|join ... --prematch FILE\n"
    "       mplink host --match SCRIPT [--frames N] [--bind A.B.C.D] [--update-ms N]\n"
    "       mplink join ADDRESS --match [--frames N] [--drop-every K] [--bind A.B.C.D] [--update-ms N]\n"
    "       mplink join ADDRESS --playing [--frames N] [--keys HEX,HEX,...] [--bind A.B.C.D]\n"
    "       mplink host --match-runner [--seed N] [--penalties] [--bind A.B.C.D] [--update-ms N] [--assets DIR]\n"
    "       mplink join ADDRESS --match-runner [--seed N] [--drop-every K] [--bind A.B.C.D] [--update-ms N]\n"
    "                   [--assets DIR] [--record FILE] [--keys HEX,HEX,...]\n"
    "       mplink --help | --version\n"
    "  search: probes the /24 of the machine's address (or A.B.C.D) and after each probe cycle prints\n"
    "          one line per known host: host SLOT NAME ADDRESS PORT COUNT BUSY\n"
    "  host:   hosts a game and prints listen PORT, child 1 NAME, recv AID LEN and lost AID; it sends\n"
    "          every payload it receives back; its frames count from the first join (it waits for one\n"
    "          at most 10 s)\n"
    "  join:   joins the host at ADDRESS (port 7890 unless given), prints aid N or join-failed CODE: CAUSE\n"
    "          (no answer from, refused by, bad reply from or cannot reach ADDRESS:PORT),\n"
    "          then recv and lost lines; sends a numbered payload every K frames (default 5)\n"
    "  The program steps 25 times a second for N frames (default 250) and ends with\n"
    "  stats sent=N received=N lost=N ping=MS (ping=- when never measured). --bind binds every socket\n"
    "  to that address; --idle-ms sets the idle limit of the link. Names print with every byte outside\n"
    "  0x21-0x7E as '_'.\n"
    "  With --manager, or any of --enter, --pause-at, --resume-at and --drop-every, host and join run\n"
    "  the multiplayer manager instead of echoing; the host's frames then count from the first join\n"
    "  (it waits for one at most 10 s):\n"
    "    host [--enter S:A:B:C@F]...   enters state S with A, B, C at frame F; prints state S A B C\n"
    "                                  at each change and pause-request AID VALUE for each request\n"
    "    join ... [--pause-at F] [--resume-at F] [--drop-every K]\n"
    "                                  prints state S A B C for each change it applies, pause OWNER\n"
    "                                  and resume; asks for a pause or the resume at those frames;\n"
    "                                  --drop-every discards every K-th datagram that arrives\n"
    "  With --playing both devices enter open play (state 17) once the guest has joined. The host plays\n"
    "  a scripted scene (22 players, the ball and 4 officials on fixed paths, the clock running) and\n"
    "  prints per snapshot: snap ELAPSED CLOCK HOLDER X Z (player 0's world position) and keys MASK\n"
    "  (hex, the mask fed into the remote key pad); the guest sends the --keys masks in turn, each for\n"
    "  three updates (then the last again), and prints per update: show ELAPSED CLOCK HOLDER X Z.\n"
    "  With --match the host plays the scripted scene (as --playing) over a match of its own and enters\n"
    "  the states of SCRIPT's lines F enter STATE A B C (STATE 9 or 11-17, A B C its arguments as\n"
    "  signed 16-bit values) at frame F counted from the join; its set-piece steps, holder, taker,\n"
    "  pass target and step timer follow the scene's clock, its score, statistics and shoot-out\n"
    "  results are set anew at each entry, a decision's point (12 with A = 18) is the scripted ball's.\n"
    "  The host prints send STATE KEY=VALUE... for each update whose sent fields differ from the last\n"
    "  line; the guest prints apply STATE KEY=VALUE... for each applied message that changes its\n"
    "  fields. Keys: p0=X,Z (player 0's drawn position; not in 15 and 17), step (9), placement (11-14,\n"
    "  16), timer (11), holder (12, 13, 16, 17), taker (12, 13), target (11, 12, 17), decision=X,Z\n"
    "  (12 with A = 18), goals=G0,G1 (13, 15), shootout=R0,..,R9 (13), stats=C1/../C9-C1/../C9 (14,\n"
    "  15; in 15 each side's possession time follows), possession (14: side 0's per cent).\n"
    "  Updates run every N ms (default 40).\n"
    "  With --prematch FILE host and join play the states before a match (side choice to loading) as\n"
    "  the menus would, from the file's lines FRAME ACTION, each done at that frame or later once the\n"
    "  device is in the action's state: side S (0, 1), confirm (side choice; the host keeps confirming,\n"
    "  as its lobby does, so it moves both on once the guest has confirmed), club ID (chosen and\n"
    "  confirmed), stadium N (the host's choice, 16 random), kit DIR (0 forward, 1 back), kit-confirm,\n"
    "  ready (the team sheet). Loading is confirmed at once. Besides the state lines each device\n"
    "  prints, as it leaves each state: sides T0 T1, clubs C0 C1, stadium N, kits K0 K1, sheet F0 F1\n"
    "  (both sides' formations), and at the entrance settings WORD STADIUM; it ends 20 frames after\n"
    "  the entrance.\n"
    "  The --match and --prematch files are text of at most 1000 lines of at most 200 bytes.\n"
    "  With --match-runner the host plays a whole match of the headless match runner from its walk-out\n"
    "  once the guest has joined: both sides computer-played, clubs 0 and 1, the database of\n"
    "  DIR/res_db.pak and DIR/res.pak, seeded with N (default 1; the guest's seed draws nothing of\n"
    "  the match, which only follows the host's states); with --penalties a draw goes to a shoot-out.\n"
    "  Each device goes on from a period's statistics once both have seen them. Both print state\n"
    "  S A B C at each change and end, once the match is over and both have seen its statistics, with\n"
    "    result GOALS0 GOALS1 goals=T:MIN:SCORER,... stats=C1/../C9/POSS-C1/../C9/POSS ratings=R,..-R,..\n"
    "  (each side's goal list, '-' for none; both sides' statistics counters and possession time and\n"
    "  the ratings of squad entries 0-25 in tenths, as the result carries them), then\n"
    "    lineups M,..-M,.. changes=N0-N1\n"
    "  (the squad member on each side's eleven places and the changes each side made: the host's\n"
    "  computer makes them, the guest takes them from the host's team sheets) and the stats line.\n"
    "  The guest sends the --keys masks round and round, each for three updates; the host feeds what\n"
    "  arrives into the second player's key pad, which no footballer follows, and prints before the\n"
    "  stats line keys fed=UPDATES masks=HEX,... (the masks fed, first seen first, at most 32).\n"
    "  Updates run every N ms (default 2; the game's are 40 apart; 0 runs them back to back), so a\n"
    "  match takes half a minute; one not over after 400000 updates fails (exit status 1).\n"
    "  join --record FILE writes what arrived from the host as a replay fixture: per kept message a line\n"
    "  UPDATE BYTES (hex, '*N' for N zero bytes): every manager message, each walk-out, kick-off, set\n"
    "  piece, penalty, period-end, card and result message with its scene blanked unless it repeats the\n"
    "  last one, no open-play snapshot; and last '# ' and the result line.\n"
    "  Exit status 0, 1 when the join failed or the link could not start (or, with --match-runner, was lost\n"
    "  before the match ended: it ends within the link's idle limit), 2 for a usage error.\n";

namespace {

// How long a host waits for the other device to join. A joining program built with the sanitizers
// takes several seconds to load its packs, and many more on a loaded machine.
constexpr unsigned kJoinWaitMs = 30000;

int UsageError(const std::string& text) {
    fprintf(stderr, "mplink: %s\n", text.c_str());
    return 2;
}

bool ParseNumber(const char* text, long low, long high, long& out) {
    char* end = nullptr;
    errno = 0;
    long v = strtol(text, &end, 10);
    if (!*text || *end || errno || v < low || v > high)
        return false;
    out = v;
    return true;
}

// A name from the network, printable on one field of a line.
std::string Printable(const char* name) {
    std::string out;
    for (const char* p = name; *p; ++p) {
        unsigned char c = static_cast<unsigned char>(*p);
        out += (c < 0x21 || c > 0x7E) ? '_' : static_cast<char>(c);
    }
    return out.empty() ? "_" : out;
}

// One line of a --prematch file: at frame or later, in state, the verb with its value.
struct SPreMatchAction {
    long frame;
    int state;
    std::string verb;
    int value;
};

// Hands each line of a script file but '#' comments and empty lines to take(line, number), which sets
// error and answers false to stop; at most 1000 lines of at most 200 bytes. False with a reason.
template <class TakeLine>
bool ReadScriptLines(const std::string& path, std::string& error, TakeLine take) {
    // Past 1000 lines of 200 bytes and their ends the script is refused anyway: a larger file, or one
    // that is not text, is not read whole.
    std::string text;
    if (!ToolInput::ReadBoundedText(path, 1000 * 202, "a script", text, error))
        return false;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        if (++number > 1000 || line.size() > 200) {
            error = path + ": more than 1000 lines or a line over 200 bytes";
            return false;
        }
        if (line.empty() || line[0] == '#')
            continue;
        if (!take(line, number))
            return false;
    }
    return true;
}

// Reads a --prematch file (at most 1000 lines of at most 200 bytes); false with a reason.
bool ReadPreMatchFile(const std::string& path, std::vector<SPreMatchAction>& out, std::string& error) {
    struct SVerb {
        const char* name;
        int state;
        int low, high; // the value's range; low > high: no value
    };
    static const SVerb kVerbs[] = {{"side", 2, 0, 1},     {"confirm", 2, 1, 0}, {"club", 3, 0, 405},
                                   {"stadium", 4, 0, 16}, {"kit", 6, 0, 1},     {"kit-confirm", 6, 1, 0},
                                   {"ready", 7, 1, 0}};
    return ReadScriptLines(path, error, [&](const std::string& line, int number) {
        char verb[32] = {};
        long frame = 0;
        long value = 0;
        int used = 0;
        const int fields = sscanf(line.c_str(), "%ld %31s %n", &frame, verb, &used);
        const SVerb* known = nullptr;
        for (const SVerb& v : kVerbs)
            if (fields == 2 && strcmp(verb, v.name) == 0)
                known = &v;
        bool ok = known && frame >= 0;
        if (ok && known->low <= known->high)
            ok = ParseNumber(line.c_str() + used, known->low, known->high, value);
        else if (ok)
            ok = line.c_str()[used] == 0;
        if (!ok) {
            error = path + ":" + std::to_string(number) + ": expected FRAME side S|confirm|club ID|stadium N|kit DIR|" +
                    "kit-confirm|ready";
            return false;
        }
        out.push_back({frame, known->state, verb, static_cast<int>(value)});
        return true;
    });
}

// One line of a --match script: at frame, enter state with a, b, c.
struct SScriptEntry {
    long frame;
    int state, a, b, c;
};

// Reads a --match script (at most 1000 lines of at most 200 bytes, '#' comments); false with a reason.
bool ReadMatchScript(const std::string& path, std::vector<SScriptEntry>& out, std::string& error) {
    const bool whole = ReadScriptLines(path, error, [&](const std::string& line, int number) {
        SScriptEntry e{};
        int used = 0;
        const bool read = sscanf(line.c_str(), "%ld enter %d %d %d %d %n", &e.frame, &e.state, &e.a, &e.b, &e.c,
                                 &used) == 5 &&
                          line.c_str()[used] == 0;
        auto word = [](int v) { return v >= -32768 && v <= 32767; };
        if (!read || e.frame < 0 || e.frame > 1000000 || (e.state != 9 && (e.state < 11 || e.state > 17)) ||
            !word(e.a) || !word(e.b) || !word(e.c)) {
            error = path + ":" + std::to_string(number) + ": expected FRAME enter STATE A B C (STATE 9 or 11-17)";
            return false;
        }
        out.push_back(e);
        return true;
    });
    std::stable_sort(out.begin(), out.end(),
                     [](const SScriptEntry& x, const SScriptEntry& y) { return x.frame < y.frame; });
    return whole;
}

class CLink : public CGameNetwork {
public:
    void OnHostsInfoEnum(const _Network_Discover_ParentInfo& info, int slot) override {
        printf("host %d %s %s %u %u %u\n", slot, Printable(info.m_szName).c_str(), info.m_szAddress, info.m_uPort,
               info.m_uPlayerCount, info.m_uBusy);
    }
    void OnHostsInfoEnumEnd() override { fflush(stdout); }
    void OnChildConnected(int aid, const char* name) override {
        m_bChildSeen = true;
        printf("child %d %s\n", aid, Printable(name).c_str());
        fflush(stdout);
    }
    void OnDataReceived(int aid, const void* data, int len) override {
        printf("recv %d %d\n", aid, len);
        fflush(stdout);
        if (m_bEcho)
            SendData(data, len, aid);
    }
    void OnDisconnected(int aid) override {
        if (m_bJoined || m_iRole == 1) {
            printf("lost %d\n", aid);
            fflush(stdout);
        }
    }
    void OnJoined(int aid) override {
        m_bJoined = true;
        printf("aid %d\n", aid);
        fflush(stdout);
    }
    bool m_bEcho = false;
    bool m_bJoined = false;
    bool m_bChildSeen = false;
};

// The multiplayer manager, printing what the tool shows.
class CToolManager : public CMultiPlayerManager3 {
public:
    ~CToolManager() override { Release(); }
    void OnChildConnected(int aid, const char* name) override {
        CMultiPlayerManager3::OnChildConnected(aid, name);
        printf("child %d %s\n", aid, Printable(name).c_str());
        fflush(stdout);
    }
    void OnJoined(int aid) override {
        printf("aid %d\n", aid);
        fflush(stdout);
        CMultiPlayerManager3::OnJoined(aid);
    }
    void OnDataReceived(int aid, const void* data, int len) override {
        if (m_pRecord && aid == 0 && m_recordFilter.Keep(static_cast<const uint8_t*>(data), len, m_recorded))
            fprintf(m_pRecord, "%s\n", HostLog::Line(m_lUpdate, m_recorded).c_str());
        int value = 0;
        if (m_bParent && MPMessage::ReadPauseRequest(data, len, value)) {
            printf("pause-request %d %d\n", aid, value);
            fflush(stdout);
        }
        CMultiPlayerManager3::OnDataReceived(aid, data, len);
    }
    void OnMsg_StateEntered(int state, int a, int b, int c) override {
        ++m_iStateEntries;
        // The host's first line names its port: its start's own state change is not shown.
        if (state < MPM3_SELECT_SIDE || (m_bParent && !m_bStarted))
            return;
        if (!m_preMatch.empty())
            PrintAgreed(state, a, b);
        printf("state %d %d %d %d\n", state, a, b, c);
        if (!m_bParent && state == MPM3_SUB_MAIN && a == 1) {
            printf("pause %d\n", b);
            m_bPauseShown = true;
        } else if (!m_bParent && state != MPM3_SUB_MAIN && m_ePrevState == MPM3_SUB_MAIN && m_bPauseShown) {
            printf("resume\n");
            m_bPauseShown = false;
        }
        fflush(stdout);
    }
    void OnMsg_ConnectParent(signed char ok) override { m_bJoinFailed = !ok; }
    void OnMsg_ParentDisconnect() override {
        m_bLinkLost = true;
        printf("lost 0\n");
        fflush(stdout);
    }
    void OnMsg_ChildDisconnect(unsigned short aid) override {
        m_bLinkLost = true;
        printf("lost %d\n", aid);
        fflush(stdout);
    }
    // --- open play (--playing) ---
    // The scripted scene is the tool's running match.
    // With --match-runner the runner's match is the match (its AI manager is the manager's).
    // With --match the scripted scene plays over the AI manager's match.
    bool MatchRuns() override { return m_bPlaying || m_bMatchRunner || m_bMatchScript; }
    const _ReplayInfo_OneFrame* GetSceneFrame() override { return m_bPlaying || m_bMatchScript ? &m_scene : nullptr; }
    CTeamManager* GetMatchTeamManager() override {
        if (m_bMatchRunner || m_bMatchScript)
            return CMultiPlayerManager3::GetMatchTeamManager();
        return m_bPlaying ? &m_teams : nullptr;
    }
    unsigned GetClockMs() override { return m_uFrameClock; }
    unsigned GetLocalKeyMask() override {
        if (m_keys.empty())
            return 0;
        // Each mask is held for a few updates, as keys are: the host reads the newest mask of each of
        // its updates, so a mask sent once is missed when two arrive in one of them (a loaded machine).
        constexpr size_t kUpdatesPerMask = 3;
        // A whole match goes round the masks; open play's script ends on its last one.
        const size_t step = m_iKeysSent++ / kUpdatesPerMask;
        return m_keys[m_bMatchRunner ? step % m_keys.size() : std::min(step, m_keys.size() - 1)];
    }
    void UpdateRemoteKeypad(int index, unsigned mask) override {
        // The runner's match: the second player's key pad takes the guest's mask, which no footballer
        // follows (both sides are the computer's); the masks fed are kept for the end's line.
        if (m_bMatchRunner && index == 1) {
            ++m_iKeysFed;
            constexpr size_t kMasksKept = 32;
            if (std::find(m_fedMasks.begin(), m_fedMasks.end(), mask) == m_fedMasks.end() &&
                m_fedMasks.size() < kMasksKept)
                m_fedMasks.push_back(mask);
            return;
        }
        // Called by the host's Playing state right after each snapshot it sent.
        if (!m_bPlaying)
            return;
        if (const auto* playing = dynamic_cast<const CMPM3State_Playing*>(GetCurrentState())) {
            const _MPM3Message_P_Playing& f = playing->ReceivedFrame();
            printf("snap %u %u %d %d %d\n", f.elapsedMs, f.Clock(), f.holder, m_iPlayer0X, m_iPlayer0Z);
        }
        printf("keys %x\n", mask);
        fflush(stdout);
    }
    void ApplyRemoteScene(const _ReplayInfo_Remote& scene) override {
        if (m_bMatchScript) {
            m_iShownX = scene.players[0].x;
            m_iShownZ = scene.players[0].z;
            m_bApplied = true;
            m_iAppliedEntry = m_iStateEntries;
            return;
        }
        if (!m_bPlaying)
            return;
        if (const auto* playing = dynamic_cast<const CMPM3State_Playing*>(GetCurrentState())) {
            const _MPM3Message_P_Playing& f = playing->ShownFrame();
            // The scene places actors at the drawn position times 16.
            printf("show %u %u %d %d %d\n", f.elapsedMs, f.Clock(), f.holder, scene.players[0].x * 16,
                   scene.players[0].z * 16);
            fflush(stdout);
        }
    }
    // The scripted scene at t milliseconds: player 0 runs straight at constant speed, the others,
    // the ball and the officials circle; the holder changes every second; the clock runs.
    void ScriptScene(unsigned t) { ScriptScene(t, m_teams); }
    void ScriptScene(unsigned t, CTeamManager& teams) {
        auto place = [](ReplayActorEntry& e, int worldX, int worldY, int worldZ, int facing, int action, unsigned t) {
            e.x = static_cast<int16_t>(worldX / 16);
            e.y = static_cast<int16_t>(worldY / 16);
            e.z = static_cast<int16_t>(worldZ / 16);
            e.facing = static_cast<uint16_t>(facing);
            e.mirror = static_cast<int16_t>(t / 1000 % 2);
            e.action = static_cast<int16_t>(action);
            e.animTime = static_cast<int32_t>(t % 2000 / 10) << 8;
        };
        m_iPlayer0X = -200000 + static_cast<int>(t) * 12;
        m_iPlayer0Z = -60000 + static_cast<int>(t) * 5;
        place(m_scene.players[0], m_iPlayer0X, 0, m_iPlayer0Z, 23, 1, t);
        for (int i = 1; i < 22; ++i) {
            const int deg = static_cast<int>((t / 20 + static_cast<unsigned>(i) * 17) % 360);
            const int x = (i < 11 ? -1 : 1) * (i % 11) * 9000 + (deg < 180 ? deg : 360 - deg) * 40;
            place(m_scene.players[i], x, (i % 3) * 320, (i * 7000) % 120000 - 60000, deg, i, t);
        }
        for (int i = 0; i < 4; ++i)
            place(m_scene.officials[i], i * 50000 - 75000, 0, static_cast<int>(t % 20000) * 3 - 30000, 90 * i, i + 1,
                  t);
        m_scene.ball = {static_cast<int16_t>((static_cast<int>(t) * 8 % 200000 - 100000) / 16),
                        static_cast<int16_t>(t % 1000 / 4),
                        static_cast<int16_t>(-1000),
                        {static_cast<int16_t>(t), static_cast<int16_t>(t * 2), static_cast<int16_t>(t * 3)}};
        teams.Status().clock = t * 10;
        const unsigned slot = t / 1000 % 23;
        teams.Status().ballOwner =
            slot < 22 ? teams.PlayerAt(static_cast<int>(slot / 11), static_cast<int>(slot % 11)) : nullptr;
    }
    // --- the scripted states (--match) ---
    // The host's match at t milliseconds in state: the set piece's step, holder, taker, pass target and
    // step timer run with the clock (the taker holds the ball from a set piece's step 3); at an entry
    // (entered: the count of entries so far) the score, statistics and shoot-out results are set anew
    // and a decision's point is put where the scripted ball is.
    void ScriptStatus(unsigned t, int state, bool entered) {
        CTeamManager* tm = GetMatchTeamManager();
        if (!tm)
            return;
        TeamShareStatus& s = tm->Status();
        auto at = [tm](unsigned slot) {
            return slot < 22 ? tm->PlayerAt(static_cast<int>(slot / 11), static_cast<int>(slot % 11)) : nullptr;
        };
        s.placementState = static_cast<int>(t / 400 % 5);
        s.stepTimer = static_cast<int>(t / 40 % 1000);
        tm->Roles().taker = at(t / 700 % 22);
        s.ballOwner = state == MPM3_PLACEMENT && s.placementState >= 3 ? tm->Roles().taker : at(t / 300 % 23);
        tm->SetClientPassTarget(at((t / 500 + 3) % 23), false);
        if (!entered)
            return;
        const int n = ++m_iEntries;
        for (int side = 0; side < 2; ++side) {
            CTeam& team = tm->GetTeam(side);
            team.m_score = (n + side) % 4;
            for (int k = 1; k <= MatchCounters::kCount; ++k)
                MatchCounters::Set(team, k, (n * 3 + k * 7 + side * 11) % 200);
            team.m_possessionTime = side ? 4000 : 3000 + n * 250;
        }
        for (int k = 0; k < 10; ++k)
            s.shootoutResults[k] = k < n % 10 ? (n + k) % 2 : -1;
        PendingDecision& d = tm->Decision();
        d.a = m_scene.ball.x * 16 / 128 * 128;
        d.b = m_scene.ball.z * 16 / 128 * 128;
    }
    // The fields of state as this device holds them (see the usage); "" without a match.
    std::string Fields(int state, int matchState) {
        CTeamManager* tm = GetMatchTeamManager();
        if (!tm)
            return "";
        const TeamShareStatus& s = tm->Status();
        std::string f;
        auto add = [&f](const char* key, const std::string& value) { f += std::string(" ") + key + "=" + value; };
        auto slot = [tm](const CPlayer* p) { return std::to_string(MatchSlots::SlotOf(tm, p)); };
        auto pair = [](int x, int z) { return std::to_string(x) + "," + std::to_string(z); };
        auto stats = [tm](bool possession) {
            std::string line;
            for (int side = 0; side < 2; ++side) {
                const ResultWire::SStats st = ResultWire::TakeStats(tm->GetTeam(side));
                line += side ? "-" : "";
                for (int k = 0; k < MatchCounters::kCount; ++k) {
                    line += k ? "/" : "";
                    line += std::to_string(st.counters[k]);
                }
                if (possession)
                    line += "/" + std::to_string(st.possession);
            }
            return line;
        };
        if (state != MPM3_RESULT && state != MPM3_PLAYING)
            add("p0", m_bParent ? pair(m_scene.players[0].x, m_scene.players[0].z) : pair(m_iShownX, m_iShownZ));
        if (state == MPM3_ENTRANCE) {
            const CRefereePool* pool = tm->GetRefereePool(RP_ENTRANCE);
            const auto* entrance = dynamic_cast<const CMPM3State_Entrance*>(GetCurrentState());
            add("step", std::to_string(m_bParent ? (pool ? pool->GetEntranceStep() : 0)
                                                 : (entrance ? entrance->GetEntranceStep() : -1)));
        }
        if (state != MPM3_ENTRANCE && state != MPM3_RESULT && state != MPM3_PLAYING)
            add("placement", std::to_string(s.placementState));
        if (state == MPM3_MATCH_KICK_OFF)
            add("timer", std::to_string(s.stepTimer));
        if (state == MPM3_PLACEMENT || state == MPM3_PENALTY || state == MPM3_CARD || state == MPM3_PLAYING)
            add("holder", slot(s.ballOwner));
        if (state == MPM3_PLACEMENT || state == MPM3_PENALTY)
            add("taker", slot(tm->Roles().taker));
        if (state == MPM3_MATCH_KICK_OFF || state == MPM3_PLACEMENT || state == MPM3_PLAYING)
            add("target", slot(tm->GetPotentialReceiver()));
        if (state == MPM3_PLACEMENT && matchState == MS_DECISION)
            add("decision", pair(tm->Decision().a, tm->Decision().b));
        if (state == MPM3_PENALTY || state == MPM3_RESULT)
            add("goals", pair(tm->GetTeam(0).m_score, tm->GetTeam(1).m_score));
        if (state == MPM3_PENALTY) {
            std::string results;
            for (int k = 0; k < 10; ++k) {
                results += k ? "," : "";
                results += std::to_string(s.shootoutResults[k]);
            }
            add("shootout", results);
        }
        if (state == MPM3_HALF_END || state == MPM3_RESULT)
            add("stats", stats(state == MPM3_RESULT));
        // The period's end carries side 0's share in per cent, which the joining device keeps as its time.
        if (state == MPM3_HALF_END)
            add("possession", std::to_string(m_bParent ? MatchCounters::PossessionPercent(tm->GetTeam(0), tm->GetTeam(1))
                                                       : tm->GetTeam(0).m_possessionTime));
        return f;
    }
    // After an update: the host's sent fields, or the fields a message just applied on the guest, as a
    // line when they changed.
    void PrintFields() {
        const CMPM3State* state = GetCurrentState();
        if (!state)
            return;
        const int number = state->GetState();
        if (number != 9 && (number < 11 || number > 17))
            return;
        if (!m_bParent) {
            // Only what a message of this state object brought: a copy of the state change arriving
            // after it in the same update makes a new object, which starts the set piece again.
            const auto* result = dynamic_cast<const CMPM3State_Result*>(state);
            const bool applied =
                result ? result->m_iApplied > m_iResultsApplied : m_bApplied && m_iAppliedEntry == m_iStateEntries;
            m_iResultsApplied = result ? result->m_iApplied : 0;
            m_bApplied = false;
            if (!applied)
                return;
        }
        const auto* placement = dynamic_cast<const CMPM3State_Placement*>(state);
        const std::string line = std::string(m_bParent ? "send " : "apply ") + std::to_string(number) +
                                 Fields(number, placement ? placement->GetMatchState() : 0);
        if (line == m_lastFields)
            return;
        m_lastFields = line;
        printf("%s\n", line.c_str());
        fflush(stdout);
    }
    // --- the states before a match (--prematch) ---
    // What the states left behind agreed, once per state, as the device leaves it.
    void PrintAgreed(int state, int a, int b) {
        const NewMatchInfo& setUp = GetMatchSetUp();
        for (int left : {2, 3, 4, 6, 7}) {
            if (left >= state || left <= m_iAgreedPrinted)
                continue;
            m_iAgreedPrinted = left;
            if (left == 2)
                printf("sides %d %d\n", m_PlayerInfo[0].m_iTeam, m_PlayerInfo[1].m_iTeam);
            else if (left == 3)
                printf("clubs %d %d\n", setUp.teamId[0], setUp.teamId[1]);
            else if (left == 4)
                printf("stadium %d\n", setUp.stadium);
            else if (left == 6)
                printf("kits %d %d\n", setUp.kit[0], setUp.kit[1]);
            else
                printf("sheet %d %d\n", setUp.formation[0], setUp.formation[1]);
        }
        if (state == MPM3_LOADING) {
            m_iSettings = a;
            m_iSettingsStadium = b;
        } else if (state == MPM3_ENTRANCE) {
            printf("settings %d %d\n", m_iSettings, m_iSettingsStadium);
        }
    }
    // Does what the file asks for this frame, as the menus of each state would.
    void PlayPreMatch(long frame) {
        while (m_iNextAction < m_preMatch.size()) {
            const SPreMatchAction& a = m_preMatch[m_iNextAction];
            // An action of a state this device has already left (or skipped) is dropped.
            if (m_eState > a.state && m_eState <= MPM3_LOADING) {
                ++m_iNextAction;
                continue;
            }
            if (frame < a.frame || m_eState != a.state)
                break;
            ++m_iNextAction;
            Apply(a);
        }
        if (auto* side = dynamic_cast<CMPM3State_SelectSide*>(GetCurrentState()); side && m_bParent && m_bLobbyConfirms)
            side->SetConfirmed(1);
        else if (auto* loading = dynamic_cast<CMPM3State_Loading*>(GetCurrentState()))
            loading->SetConfirmed();
        // The pre-match overview keeps confirming: a guest's sheet takes it once the host's is ready.
        else if (auto* sheets = dynamic_cast<CMPM3State_SubMain*>(GetCurrentState()); sheets && m_bSheetReady)
            sheets->SetReady();
    }
    void Apply(const SPreMatchAction& a) {
        CMPM3State* state = GetCurrentState();
        if (auto* side = dynamic_cast<CMPM3State_SelectSide*>(state)) {
            if (a.verb == "side") {
                side->SetTeamID(a.value);
            } else {
                side->SetConfirmed(1);
                m_bLobbyConfirms = true;
            }
        } else if (auto* team = dynamic_cast<CMPM3State_SelectTeam*>(state)) {
            team->SetTeamIDInDB(a.value);
            team->SetConfirmed(1);
        } else if (auto* stadium = dynamic_cast<CMPM3State_SelectStadium*>(state)) {
            // The random stadium's draw, never one of the two stadiums not offered (8, 12).
            int drawn = Math::Random(0, 13);
            drawn += drawn >= 8 ? 1 : 0;
            drawn += drawn >= 12 ? 1 : 0;
            if (m_bParent)
                stadium->ChooseStadium(a.value, a.value == 16 ? drawn : 0);
        } else if (auto* strip = dynamic_cast<CMPM3State_SelectStrip*>(state)) {
            if (a.verb == "kit")
                strip->SwitchStripType(a.value);
            else
                strip->SetConfirmed();
        } else if (dynamic_cast<CMPM3State_SubMain*>(state)) {
            m_bSheetReady = true;
        }
    }
    std::vector<SPreMatchAction> m_preMatch;
    size_t m_iNextAction = 0;
    bool m_bLobbyConfirms = false;
    bool m_bPauseShown = false;
    bool m_bSheetReady = false;
    int m_iAgreedPrinted = 0;
    int m_iSettings = 0, m_iSettingsStadium = 0;

    bool m_bPlaying = false;
    bool m_bMatchRunner = false;
    // --match-runner host: the updates that fed the second player's key pad and the masks fed.
    long m_iKeysFed = 0;
    std::vector<unsigned> m_fedMasks;
    // --match: the scripted states; what the guest's last applied scene showed of player 0, whether a
    // message was applied in this update and by the how-manieth state entered, the states entered, the
    // result messages applied so far, the last fields line.
    bool m_bMatchScript = false;
    int m_iShownX = 0, m_iShownZ = 0;
    bool m_bApplied = false;
    long m_iAppliedEntry = 0, m_iStateEntries = 0;
    int m_iResultsApplied = 0;
    int m_iEntries = 0;
    std::string m_lastFields;
    // --record: the file, the update the arriving messages belong to, the filter and a kept message.
    FILE* m_pRecord = nullptr;
    long m_lUpdate = 0;
    HostLog::CFilter m_recordFilter;
    std::vector<uint8_t> m_recorded;
    unsigned m_uFrameClock = 0;
    std::vector<unsigned> m_keys;
    size_t m_iKeysSent = 0;
    _ReplayInfo_OneFrame m_scene{};
    CTeamManager m_teams;
    int m_iPlayer0X = 0, m_iPlayer0Z = 0;

    bool m_bJoinFailed = false;
    bool m_bStarted = false;
    bool m_bLinkLost = false; // the other device was reported gone (its idle limit, or a refused port)
};

struct SEnter {
    int state, a, b, c;
    long frame;
};

bool ParseEnter(const char* text, SEnter& out) {
    int used = 0;
    if (sscanf(text, "%d:%d:%d:%d@%ld%n", &out.state, &out.a, &out.b, &out.c, &out.frame, &used) != 5 ||
        text[used] != 0)
        return false;
    return out.state >= 2 && out.state <= 17 && out.state != 10 && out.frame >= 0;
}

// A comma-separated list of hexadecimal 32-bit masks, at most 10000.
bool ParseKeys(const char* text, std::vector<unsigned>& out) {
    out.clear();
    const char* p = text;
    while (*p && out.size() < 10000) {
        char* end = nullptr;
        errno = 0;
        const unsigned long v = strtoul(p, &end, 16);
        if (end == p || errno || v > 0xFFFFFFFFul || (*end && *end != ','))
            return false;
        out.push_back(static_cast<unsigned>(v));
        p = *end ? end + 1 : end;
    }
    return !out.empty() && !*p;
}

// The failed join's line: the error screen's code, then its cause and the host it tried.
void PrintJoinFailed(const CGameNetwork& link) {
    char cause[192];
    link.DescribeJoinFailure(cause, sizeof cause);
    printf("join-failed %d: %s\n", link.ErrorWord().GetMultiplayerErrorCode(), cause);
}

// Hosts (printing the port it listens on) or joins address:port, with the game's idle limit unless
// idleMs asks for another; 0, or main's exit status when the link cannot start.
int StartLink(CToolManager& manager, bool host, const std::string& address, int port, long idleMs) {
    if (host) {
        if (manager.StartHost() != 0) {
            fprintf(stderr, "mplink: cannot host: %s\n", strerror(errno));
            return 1;
        }
        printf("listen %d\n", manager.m_iListenPort);
        fflush(stdout);
        manager.m_bStarted = true;
    } else if (manager.StartConnect(address.c_str(), port) != 0) {
        PrintJoinFailed(manager);
        return 1;
    }
    manager.m_iDisconnectTimeout = idleMs > 0 ? static_cast<int>(idleMs) : CMultiPlayerManager3::kIdleLimitMs;
    return 0;
}

unsigned NowMs();

// One frame of the link: the manager's update with the time since the last; false (the failed join's
// line printed) once a join has failed.
bool StepLink(CToolManager& manager, unsigned& last) {
    const unsigned now = NowMs();
    const unsigned elapsed = now - last;
    last = now;
    manager.NewFrame();
    manager.UpdateMPManager(elapsed);
    if (manager.m_bJoinFailed) {
        PrintJoinFailed(manager);
        return false;
    }
    return true;
}

unsigned NowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<unsigned>(ts.tv_sec * 1000 + ts.tv_nsec / 1000000);
}

void SleepUntil(unsigned target) {
    const unsigned now = NowMs();
    const int wait = static_cast<int>(target - now);
    if (wait <= 0)
        return;
    timespec ts{wait / 1000, (wait % 1000) * 1000000L};
    nanosleep(&ts, nullptr);
}

} // namespace

// Host or join with the multiplayer manager; the exit status as main's.
int RunManager(const std::string& command, const std::string& address, int port, const std::string& name,
               const std::string& bindIp, long frames, long idleMs, const std::vector<SEnter>& enters, long pauseAt,
               long resumeAt, long dropEvery, bool playing, const std::vector<unsigned>& keys,
               const std::vector<SPreMatchAction>& preMatch, bool matchScript,
               const std::vector<SScriptEntry>& script, long updateMs) {
    CAIManager ai;
    CToolManager manager;
    manager.m_preMatch = preMatch;
    manager.m_bPlaying = playing;
    manager.m_bMatchScript = matchScript;
    manager.m_keys = keys;
    // The scripted states play over a match of the AI manager's, without packs.
    if (matchScript)
        while (ai.InitializeAIManagerByStep() != 0) {
        }
    if (!bindIp.empty() && !manager.SetBindAddress(bindIp.c_str()))
        return UsageError("--bind needs a dotted IPv4 address");
    if (!bindIp.empty())
        manager.SetLocalAddress(bindIp.c_str());
    if (!name.empty())
        manager.SetLocalName(name.c_str());
    manager.SetDropEvery(static_cast<int>(dropEvery));
    manager.m_pAIManager = &ai;
    manager.InitMPData();
    if (const int failed = StartLink(manager, command == "host", address, port, idleMs))
        return failed;

    const unsigned frameMs = updateMs >= 0 ? static_cast<unsigned>(updateMs)
                                           : static_cast<unsigned>(FramePacing::kSlowBudgetMs);
    unsigned last = NowMs();
    unsigned next = last;
    const unsigned sceneStart = last;
    CTeamManager* scriptTeams = matchScript ? ai.GetTeamManager() : nullptr;
    size_t nextEntry = 0;
    // A host's frames count from the first join, so that a joiner slow to start (a loaded machine)
    // still meets the whole script; it waits for one at most kJoinWaitMs.
    long acted = -1;
    long afterEntrance = 0;
    for (long frame = 0; frame < frames;) {
        manager.m_uFrameClock = NowMs();
        if (playing && manager.m_bParent) {
            manager.ScriptScene(manager.m_uFrameClock - sceneStart);
            if (manager.m_PlayerInfo[1].m_bValid && !manager.IsCurrentMPState(MPM3_PLAYING))
                manager.EnterMPState(MPM3_PLAYING);
        }
        // The script's entries are taken in order, each at its frame or the first one after it.
        bool entered = false;
        if (scriptTeams && manager.m_bParent && manager.m_PlayerInfo[1].m_bValid) {
            manager.ScriptScene(manager.m_uFrameClock - sceneStart, *scriptTeams);
            for (; nextEntry < script.size() && script[nextEntry].frame <= frame; ++nextEntry) {
                const SScriptEntry& e = script[nextEntry];
                manager.EnterMPState(static_cast<MPMANAGER3_STATE>(e.state), e.a, e.b, e.c);
                entered = true;
            }
            manager.ScriptStatus(manager.m_uFrameClock - sceneStart, manager.m_eState, entered);
        }
        if (frame != acted) {
            acted = frame;
            for (const SEnter& e : enters)
                if (e.frame == frame)
                    manager.EnterMPState(static_cast<MPMANAGER3_STATE>(e.state), e.a, e.b, e.c);
            if (frame == pauseAt)
                manager.SetPauseByChild(1);
            if (frame == resumeAt)
                manager.SetPauseByChild(0);
        }
        if (!preMatch.empty())
            manager.PlayPreMatch(frame);
        if (!StepLink(manager, last))
            return 1;
        if (matchScript)
            manager.PrintFields();
        next += frameMs;
        SleepUntil(next);
        if (command != "host" || manager.m_PlayerInfo[1].m_bValid || NowMs() - sceneStart > kJoinWaitMs)
            ++frame;
        // A played set-up ends kAfterEntranceFrames after the entrance (the host repeats the change).
        constexpr long kAfterEntranceFrames = 20;
        if (!preMatch.empty() && manager.m_eState == MPM3_ENTRANCE && ++afterEntrance > kAfterEntranceFrames)
            break;
    }
    if (command == "join" && manager.m_iAID != 1) {
        PrintJoinFailed(manager);
        return 1;
    }
    printf("stats sent=%d received=%d lost=%d ping=%s\n", manager.m_iSentSum, manager.m_iReceivedSum,
           manager.m_iLostPackageSum, manager.PingText().c_str());
    return 0;
}

namespace {

// The match's multiplayer neighbour in the tool: the tool's manager, as the game's is.
class CRunnerLink final : public IMatchMultiplayer {
public:
    explicit CRunnerLink(CMultiPlayerManager3& manager) : m_manager(manager) {}
    bool Exists() const override { return true; }
    bool IsHost() const override { return m_manager.m_bParent != 0; }
    void EnterMPState(int state, int a, int b, int c) override {
        m_manager.EnterMatchState(static_cast<MPMANAGER3_STATE>(state), a, b, c);
    }
    int GetCurrentMPState() const override {
        const CMPM3State* state = m_manager.GetCurrentState();
        return state ? state->GetState() : -1;
    }
    int GetHostEntranceStep() const override { return MultiplayerHostEntranceStep(&m_manager); }
    bool TakeShootOutComment() override { return TakeMultiplayerShootOutComment(&m_manager); }

private:
    CMultiPlayerManager3& m_manager;
};

} // namespace

// A whole match of the match runner between two devices; the exit status as main's.
int RunMatchRunner(const std::string& command, const std::string& address, int port, const std::string& bindIp,
                   long idleMs, long dropEvery, unsigned seed, long updateMs, bool penalties,
                   const std::filesystem::path& assets, const std::string& recordPath,
                   const std::vector<unsigned>& keys) {
    CResFile db, res;
    if (!db.OpenPath((assets / "res_db.pak").c_str()) || !res.OpenPath((assets / "res.pak").c_str())) {
        fprintf(stderr, "mplink: cannot open %s (build the content first, or give --assets)\n",
                assets.string().c_str());
        return 1;
    }
    CResourceManager resources;
    resources.AddResFile(&res, 1);
    resources.AddResFile(&db, 2);
    CResourceManager::SetCurrent(&resources);
    struct SResetResources {
        ~SResetResources() { CResourceManager::SetCurrent(nullptr); }
    } resetResources;

    CToolManager manager;
    CRunnerLink link(manager);
    const bool host = command == "host";
    MatchSim::Options options;
    options.full = true;
    options.viewer = true;
    options.squads = true;
    options.seed = seed;
    options.multiplayer = &link;
    options.client = !host;
    options.penalties = penalties;
    MatchSim::CRun run(options);
    if (!run.AIDataLoaded()) {
        fputs("mplink: the AI data of res.pak was refused (see the log); build the content again\n", stderr);
        return 1;
    }
    CTeamManager* tm = run.AI().GetTeamManager();
    manager.m_bMatchRunner = true;
    manager.m_keys = keys;
    if (!bindIp.empty() && !manager.SetBindAddress(bindIp.c_str()))
        return UsageError("--bind needs a dotted IPv4 address");
    if (!bindIp.empty())
        manager.SetLocalAddress(bindIp.c_str());
    manager.SetDropEvery(static_cast<int>(dropEvery));
    std::unique_ptr<FILE, int (*)(FILE*)> record(nullptr, fclose);
    if (!recordPath.empty()) {
        record.reset(fopen(recordPath.c_str(), "w"));
        if (!record) {
            fprintf(stderr, "mplink: cannot write %s\n", recordPath.c_str());
            return 1;
        }
        manager.m_pRecord = record.get();
    }
    manager.m_pAIManager = &run.AI();
    manager.InitMPData();
    if (const int failed = StartLink(manager, host, address, port, idleMs))
        return failed;

    // A device looks at a period's statistics for a second of the game's frames before going on; after
    // the match it waits for the other's "seen" and then ends a second later. The host ends only once
    // the joining device has left (or after kLeaveWaitMs): a joining device not scheduled for a while
    // still gets the result message that tells it both devices are done.
    constexpr int kStatisticsUpdates = 25;
    constexpr unsigned kLeaveWaitMs = 10000;
    unsigned endedAt = 0;
    constexpr long kMostUpdates = 400000;
    unsigned last = NowMs();
    unsigned next = last;
    const unsigned started = last;
    int inResult = 0;
    int afterEnd = -1;
    std::string result;
    for (long update = 0;; ++update) {
        if (update > kMostUpdates || (host && !manager.m_PlayerInfo[1].m_bValid &&
                                      NowMs() - started > kJoinWaitMs && manager.m_eState < MPM3_ENTRANCE)) {
            fprintf(stderr, "mplink: the match did not end (match state %d, period %d, state %d)\n",
                    tm->GetMatchState(), tm->GetPeriod(), static_cast<int>(manager.m_eState));
            return 1;
        }
        manager.m_uFrameClock = NowMs();
        manager.m_lUpdate = update;
        if (host && manager.m_PlayerInfo[1].m_bValid && manager.m_eState < MPM3_ENTRANCE)
            manager.EnterMPState(MPM3_ENTRANCE);
        auto* statistics = dynamic_cast<CMPM3State_Result*>(manager.GetCurrentState());
        const bool atResult = statistics && tm->GetMatchState() == MS_PERIODOVER;
        // The joining device's footballers come back on after a period's statistics, as the game's
        // statistics screen brings them back when it is left.
        if (!host && inResult > 0 && !atResult)
            for (int side = 0; side < 2; ++side)
                tm->GetTeam(side).EnableAllPlayersStatus(1);
        inResult = atResult ? inResult + 1 : 0;
        if (atResult && inResult >= kStatisticsUpdates && statistics->ResultArrived())
            statistics->SetStatisticsSeen();
        const bool matchOver = atResult && tm->CanEndMatch() && statistics->ResultArrived();
        if (matchOver && statistics->BothSeen() && afterEnd < 0) {
            result = ResultWire::MatchLine(run.AI());
            afterEnd = 0;
            endedAt = NowMs();
            if (record)
                fprintf(record.get(), "# %s\n", result.c_str());
        }
        if (host && manager.m_eState >= MPM3_ENTRANCE) {
            if (!atResult)
                run.Tick();
            else if (!tm->CanEndMatch() && tm->GetPeriod() < 5 && statistics->BothSeen())
                run.StartNextPeriod();
        } else if (!host && manager.m_eState >= MPM3_ENTRANCE) {
            run.AI().Update();
        }
        if (!StepLink(manager, last))
            return 1;
        // Without the other device the match cannot end on both: the run ends once the link is lost
        // (within its idle limit), unless the match had already ended and the other device left.
        if (manager.m_bLinkLost && afterEnd < 0) {
            fprintf(stderr, "mplink: the link was lost before the match ended (match state %d, period %d, state %d)\n",
                    tm->GetMatchState(), tm->GetPeriod(), static_cast<int>(manager.m_eState));
            return 1;
        }
        if (afterEnd >= 0 && ++afterEnd > kStatisticsUpdates &&
            (!host || !manager.m_PlayerInfo[1].m_bValid || NowMs() - endedAt > kLeaveWaitMs))
            break;
        next += static_cast<unsigned>(updateMs);
        SleepUntil(next);
    }
    printf("%s\n", result.c_str());
    // Both sides' places as the match ended (the computer's changes included) and the changes each
    // side made (carried out; a decision the computer took back is not one).
    std::string places = "lineups ";
    for (int side = 0; side < 2; ++side)
        for (int k = 0; k < CTeam::kPlayers; ++k) {
            places += k ? "," : side ? "-" : "";
            places += std::to_string(tm->GetTeam(side).GetLineUpEntry(k).current);
        }
    printf("%s changes=%d-%d\n", places.c_str(), tm->GetSubstitutionCount(0), tm->GetSubstitutionCount(1));
    if (host) {
        std::string masks;
        for (unsigned mask : manager.m_fedMasks) {
            char hex[16];
            snprintf(hex, sizeof hex, "%x", mask);
            masks += masks.empty() ? "" : ",";
            masks += std::string(hex);
        }
        printf("keys fed=%ld masks=%s\n", manager.m_iKeysFed, masks.empty() ? "-" : masks.c_str());
    }
    printf("stats sent=%d received=%d lost=%d ping=%s\n", manager.m_iSentSum, manager.m_iReceivedSum,
           manager.m_iLostPackageSum, manager.PingText().c_str());
    return 0;
}

int main(int argc, char** argv) {
    int done = ToolCli::Start("mplink", kUsage, argc, argv);
    if (done >= 0)
        return done;
    if (argc < 2)
        return UsageError("a command is needed (search, host or join); see --help");
    const std::string command = argv[1];
    if (command != "search" && command != "host" && command != "join")
        return UsageError("unknown command " + command);

    CLink link;
    std::string address, name, localIp, bindIp;
    long frames = 250, port = NetWire::kListenPortFirst, sendEvery = 5, idleMs = -1;
    int i = 2;
    if (command == "join") {
        if (argc < 3 || argv[2][0] == '-')
            return UsageError("join needs the host's address");
        address = argv[2];
        i = 3;
    }
    std::vector<SEnter> enters;
    SEnter enter{};
    long pauseAt = -1, resumeAt = -1, dropEvery = 0;
    bool useManager = false, playing = false, matchRunner = false, penalties = false;
    std::string recordPath;
    long seed = 1, updateMs = 2;
    std::filesystem::path assets = ToolCli::DefaultAssets();
    std::vector<unsigned> keys;
    std::vector<SPreMatchAction> preMatch;
    std::vector<SScriptEntry> script;
    bool matchScript = false, updateGiven = false;
    for (; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--manager" && command != "search") {
            useManager = true;
            continue;
        }
        if (option == "--playing" && command != "search") {
            useManager = playing = true;
            continue;
        }
        if (option == "--match-runner" && command != "search") {
            matchRunner = true;
            continue;
        }
        if (option == "--match" && command == "join") {
            useManager = matchScript = true;
            continue;
        }
        if (option == "--penalties" && command == "host") {
            penalties = true;
            continue;
        }
        if (i + 1 >= argc)
            return UsageError(option + " needs a value");
        const char* value = argv[++i];
        if (option == "--frames" && ParseNumber(value, 1, 1000000, frames)) {
        } else if (option == "--idle-ms" && ParseNumber(value, 1, 2000000000, idleMs)) {
        } else if (option == "--local-ip" && command == "search") {
            localIp = value;
        } else if (option == "--bind" && command != "search") {
            bindIp = value;
        } else if (option == "--name" && command != "search") {
            name = value;
        } else if (option == "--port" && command == "join" && ParseNumber(value, 1, 65535, port)) {
        } else if (option == "--send-every" && command == "join" && ParseNumber(value, 1, 1000000, sendEvery)) {
        } else if (option == "--enter" && command == "host" && enters.size() < 1000 && ParseEnter(value, enter)) {
            enters.push_back(enter);
            useManager = true;
        } else if (option == "--pause-at" && command == "join" && ParseNumber(value, 0, 1000000, pauseAt)) {
            useManager = true;
        } else if (option == "--resume-at" && command == "join" && ParseNumber(value, 0, 1000000, resumeAt)) {
            useManager = true;
        } else if (option == "--prematch" && command != "search") {
            std::string error;
            if (!ReadPreMatchFile(value, preMatch, error))
                return UsageError(error);
            useManager = true;
        } else if (option == "--match" && command == "host") {
            std::string error;
            if (!ReadMatchScript(value, script, error))
                return UsageError(error);
            useManager = matchScript = true;
        } else if (option == "--seed" && ParseNumber(value, 0, 2000000000, seed)) {
        } else if (option == "--update-ms" && ParseNumber(value, 0, 1000, updateMs)) {
            updateGiven = true;
        } else if (option == "--assets") {
            assets = value;
        } else if (option == "--record" && command == "join") {
            recordPath = value;
        } else if (option == "--keys" && command == "join" && ParseKeys(value, keys)) {
        } else if (option == "--drop-every" && command == "join" && ParseNumber(value, 2, 1000000, dropEvery)) {
            useManager = true;
        } else {
            return UsageError("bad option or value: " + option + " " + value);
        }
    }
    if (matchRunner)
        return RunMatchRunner(command, address, static_cast<int>(port), bindIp, idleMs, dropEvery,
                              static_cast<unsigned>(seed), updateMs, penalties, assets, recordPath, keys);
    if (useManager)
        return RunManager(command, address, static_cast<int>(port), name, bindIp, frames, idleMs, enters, pauseAt,
                          resumeAt, dropEvery, playing, keys, preMatch, matchScript, script,
                          matchScript && updateGiven ? updateMs : -1);
    if (!localIp.empty() && !link.SetLocalAddress(localIp.c_str()))
        return UsageError("--local-ip needs a dotted IPv4 address");
    if (!bindIp.empty() && !link.SetBindAddress(bindIp.c_str()))
        return UsageError("--bind needs a dotted IPv4 address");
    if (!name.empty())
        link.SetLocalName(name.c_str());
    if (idleMs > 0)
        link.m_iDisconnectTimeout = static_cast<int>(idleMs);

    link.InitializeNetwork();
    if (command == "search") {
        if (!link.StartDiscover()) {
            fprintf(stderr, "mplink: discovery could not start: %s\n", strerror(errno));
            return 1;
        }
    } else if (command == "host") {
        if (link.StartParent() != 0) {
            fprintf(stderr, "mplink: cannot host: %s\n", strerror(errno));
            return 1;
        }
        link.m_bEcho = true;
        printf("listen %d\n", link.m_iListenPort);
        fflush(stdout);
    } else {
        _Network_Discover_ParentInfo info{};
        info.m_uGameTag = NetWire::kGameTag;
        info.m_uPort = static_cast<uint32_t>(port);
        snprintf(info.m_szAddress, sizeof info.m_szAddress, "%s", address.c_str());
        if (link.StartChild(info) != 0) {
            PrintJoinFailed(link);
            return 1;
        }
    }

    const unsigned frameMs = static_cast<unsigned>(FramePacing::kSlowBudgetMs);
    unsigned last = NowMs();
    unsigned next = last;
    uint32_t counter = 0;
    // A host's frames count from the first join, as the manager host's do (waiting at most 10 s), so
    // that a joiner slow to start on a loaded machine still finds it.
    const unsigned started = last;
    for (long frame = 0; frame < frames;) {
        const unsigned now = NowMs();
        const bool counts = command != "host" || link.m_bChildSeen || now - started >= 10000;
        const unsigned elapsed = now - last;
        last = now;
        link.UpdateDiscover();
        link.Update(elapsed);
        if (command == "join") {
            if (link.GetJoinState() == CGameNetwork::JOIN_FAILED) {
                PrintJoinFailed(link);
                return 1;
            }
            // The first payload goes out at once: the host keeps the place only for a device that
            // sends soon after its answer.
            if (link.m_bJoined && (counter == 0 || frame % sendEvery == 0)) {
                uint8_t payload[8];
                NetWire::PutU32(payload, ++counter);
                NetWire::PutU32(payload + 4, static_cast<uint32_t>(frame));
                link.SendData(payload, sizeof payload, 0);
            }
        }
        next += frameMs;
        SleepUntil(next);
        if (counts)
            ++frame;
    }
    if (command == "join" && !link.m_bJoined) {
        PrintJoinFailed(link);
        return 1;
    }
    printf("stats sent=%d received=%d lost=%d ping=%s\n", link.m_iSentSum, link.m_iReceivedSum, link.m_iLostPackageSum,
           link.PingText().c_str());
    return 0;
}
