// A real two-device match replayed from the record its joining device kept (data/host_seed29.log), into
// another joining device: it follows the host's states to the host's result. And the record itself:
// which messages it keeps, its lines and their bad forms.
#include "tests/support/BuildPaths.h"
#include "core/ResFile.h"
#include "core/ResourceManager.h"
#include "match/AIManager.h"
#include "match/MatchServices.h"
#include "match/TeamManager.h"
#include "multiplayer/HostLog.h"
#include "multiplayer/MPM3StateEntrance.h"
#include "multiplayer/MPM3StatePlaying.h"
#include "multiplayer/MPM3StateStoppages.h"
#include "multiplayer/MPM3StateResult.h"
#include "multiplayer/MPMessages.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "tools/matchsim/MatchSim.h"

#include <gtest/gtest.h>

#include <fstream>
#include <initializer_list>
#include <set>
#include <string>
#include <vector>

namespace {

// The joining device's manager whose match is the runner's.
class CReplayManager final : public CMultiPlayerManager3 {
public:
    ~CReplayManager() override { Release(); }
    bool MatchRuns() override { return true; }
};

// The match's multiplayer neighbour: the manager, as the game's and mplink's are.
class CReplayLink final : public IMatchMultiplayer {
public:
    explicit CReplayLink(CMultiPlayerManager3& manager) : m_manager(manager) {}
    bool Exists() const override { return true; }
    bool IsHost() const override { return false; }
    void EnterMPState(int, int, int, int) override {}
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

// Records of real matches (`mplink join --match-runner --record`, every 4th datagram lost, so with
// whole break states missing too), without any open-play snapshot: replayed update by update into a
// joining device, which walks out, follows kick-offs, set pieces, period ends (the shoot-out's kicks)
// and the result, and ends with the host's line. Seed 29: 0-0, 4-3 in the shoot-out, the line both
// devices printed. Seed 23 (0-2), kept by a joining device on a loaded machine: the kick-off after the
// first goal, its state change and all its messages, arrived in one update between a set piece's
// messages; that device printed the goal as 1:0:-1.
static void ReplayRecord(const char* file, std::initializer_list<int> seenStates, int period) {
    std::ifstream in(std::string(ELEVEN_HOST_LOG_DIR) + "/" + file);
    ASSERT_TRUE(in) << "the record";
    struct SMessage {
        long update;
        std::vector<uint8_t> bytes;
    };
    std::vector<SMessage> messages;
    std::string line, expected;
    while (std::getline(in, line)) {
        if (line.rfind("# ", 0) == 0) {
            expected = line.substr(2);
            continue;
        }
        SMessage m;
        ASSERT_TRUE(HostLog::ParseLine(line, m.update, m.bytes)) << line.substr(0, 40);
        ASSERT_TRUE(messages.empty() || m.update >= messages.back().update);
        messages.push_back(std::move(m));
    }
    ASSERT_FALSE(messages.empty());
    ASSERT_EQ(expected.rfind("result ", 0), 0u);

    CResFile res, db;
    ASSERT_TRUE(res.OpenPath((std::string(ELEVEN_ASSETS_DIR) + "/res.pak").c_str()));
    ASSERT_TRUE(db.OpenPath((std::string(ELEVEN_ASSETS_DIR) + "/res_db.pak").c_str()));
    CResourceManager resources;
    resources.AddResFile(&res, 1);
    resources.AddResFile(&db, 2);
    CResourceManager::SetCurrent(&resources);
    struct SReset {
        ~SReset() { CResourceManager::SetCurrent(nullptr); }
    } reset;

    CReplayManager manager;
    CReplayLink link(manager);
    MatchSim::Options options;
    options.full = options.viewer = options.squads = true;
    options.multiplayer = &link;
    options.client = true;
    MatchSim::CRun run(options);
    ASSERT_TRUE(run.AIDataLoaded());
    manager.InitMPData();
    manager.m_pAIManager = &run.AI();
    manager.m_iAID = 1;
    manager.EnterMPState(MPM3_SELECT_SIDE);

    std::set<int> states;
    size_t next = 0;
    int index = 0;
    for (long update = 0; next < messages.size(); ++update) {
        if (manager.m_eState >= MPM3_ENTRANCE)
            run.AI().Update();
        manager.NewFrame();
        for (; next < messages.size() && messages[next].update == update; ++next) {
            manager.m_iPrvReceiveIndex = ++index;
            manager.OnDataReceived(0, messages[next].bytes.data(), static_cast<int>(messages[next].bytes.size()));
        }
        manager.UpdateMPManager(2);
        states.insert(manager.m_eState);
    }
    for (int state : seenStates)
        EXPECT_TRUE(states.count(state)) << "state " << state;
    EXPECT_EQ(run.AI().GetTeamManager()->GetMatchState(), MS_PERIODOVER);
    EXPECT_EQ(run.AI().GetTeamManager()->GetPeriod(), period);
    EXPECT_EQ(ResultWire::MatchLine(run.AI()), expected);
}

TEST(HostLogReplay, AJoiningDeviceReplayingARecordedMatchEndsWithTheHostsResult) {
    {
        SCOPED_TRACE("seed 29, to the shoot-out");
        ReplayRecord("host_seed29.log",
                     {MPM3_ENTRANCE, MPM3_MATCH_KICK_OFF, MPM3_PLACEMENT, MPM3_PENALTY, MPM3_HALF_END, MPM3_RESULT,
                      MPM3_PLAYING},
                     5);
    }
    {
        SCOPED_TRACE("seed 23, a kick-off in one burst");
        ReplayRecord("host_seed23_burst.log",
                     {MPM3_ENTRANCE, MPM3_MATCH_KICK_OFF, MPM3_PLACEMENT, MPM3_HALF_END, MPM3_RESULT, MPM3_PLAYING}, 2);
    }
}

// What the record keeps of arriving messages, and its lines both ways.
TEST(HostLogReplay, TheRecordKeepsStatesAndChangedBreakMessagesInItsLines) {
    HostLog::CFilter filter;
    std::vector<uint8_t> kept;
    std::vector<uint8_t> change(MPMessage::kStateChangeSize);
    MPMessage::WriteStateChange(change.data(), {12, 6, 1, -1});
    std::vector<uint8_t> kickOff(968, 0x33);
    kickOff[0] = 18;
    kickOff[1] = 0;
    std::vector<uint8_t> snapshot(60, 0x44);
    snapshot[0] = 24;
    snapshot[1] = 0;
    auto keep = [&](const std::vector<uint8_t>& m) { return filter.Keep(m.data(), static_cast<int>(m.size()), kept); };

    EXPECT_TRUE(keep(change));
    EXPECT_TRUE(keep(change)) << "every copy of a state change";
    EXPECT_FALSE(keep(snapshot)) << "no open-play snapshot";
    ASSERT_TRUE(keep(kickOff));
    EXPECT_EQ(kept[3], 0x33);
    EXPECT_EQ(kept[4], 0) << "the scene blanked";
    EXPECT_EQ(kept[951], 0);
    EXPECT_EQ(kept[952], 0x33);
    kickOff[500] = 0x55;
    kickOff[960] = 0x66;
    EXPECT_FALSE(keep(kickOff)) << "only its scene and step timer changed";
    kickOff[952] = 3;
    EXPECT_TRUE(keep(kickOff)) << "its step changed";
    EXPECT_FALSE(filter.Keep(nullptr, 10, kept));
    EXPECT_FALSE(filter.Keep(kickOff.data(), 1, kept));

    const std::vector<uint8_t> bytes = {0x16, 0, 0, 0, 0, 0xFF, 0, 0, 7};
    const std::string text = HostLog::Line(42, bytes);
    EXPECT_EQ(text, "42 16 *4 ff 00 00 07");
    long update = 0;
    std::vector<uint8_t> back;
    ASSERT_TRUE(HostLog::ParseLine(text, update, back));
    EXPECT_EQ(update, 42);
    EXPECT_EQ(back, bytes);
    for (const char* bad : {"", "12", "x 01", "-1 01", "5 0g", "5 1", "5 123", "5 *0", "5 *3000", "5 01 *2048"})
        EXPECT_FALSE(HostLog::ParseLine(bad, update, back)) << '"' << bad << '"';
}
