// The walk-out state of a two-device match: its two messages byte by byte, the host's message from
// its scene and walk-out step, and the joining device showing each received scene once.
#include "match/TeamManager.h"
#include "match/officials/RefereePool.h"
#include "multiplayer/MPM3StateEntrance.h"
#include "multiplayer/MultiPlayerManager3.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Stands in for the match on either device: the state reads the host's scene, the teams and the
// touch through these overrides, and a scene the joining device would show lands in applied, where
// its copies can be counted.
class CWalkOutManager : public CMultiPlayerManager3 {
public:
    // Released here because the overrides and members of this class are already gone once the base
    // destructor runs.
    ~CWalkOutManager() override { Release(); }
    const _ReplayInfo_OneFrame* GetSceneFrame() override { return &scene; }
    void ApplyRemoteScene(const _ReplayInfo_Remote& s) override { applied.push_back(s); }
    CTeamManager* GetMatchTeamManager() override { return &teams; }
    bool TouchBegan() override { return touch; }

    _ReplayInfo_OneFrame scene{};
    std::vector<_ReplayInfo_Remote> applied;
    CTeamManager teams;
    bool touch = false;
};

class CCapturingEntrance : public CMPM3State_Entrance {
public:
    using CMPM3State_Entrance::CMPM3State_Entrance;
    // Copies the bytes, so each update's message can still be compared after later ones, and
    // returns 1 whatever the length.
    int SendData(const void* data, uint16_t len) override {
        const auto* b = static_cast<const uint8_t*>(data);
        sent.emplace_back(b, b + len);
        return 1;
    }
    std::vector<std::vector<uint8_t>> sent;
};

// Reads a low-byte-first word without a bounds check. The result is 0 to 65535, so callers cast to
// int16_t where a negative value is expected.
int U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | (b[at + 1] << 8); }

} // namespace

// The 956 bytes are a 4-byte head with the id, the scene from 4, the step at 952 and the comment
// at 954. In the scene 22 players of 36 bytes fill 792, the ball takes 12 and four officials of 36
// end at 948, and 4 + 948 gives 952.
TEST(EntranceWire, TheWalkOutMessagesByteByByte) {
    EntranceWire::SHost host;
    host.scene.players[0].x = 321;
    host.scene.ball.angle[2] = -77;
    host.scene.officials[3].animTime = 0x01020304;
    host.entranceStep = 41;
    // Four spare bytes filled with 0xEE reveal a write past the end.
    std::vector<uint8_t> bytes(EntranceWire::kHostSize + 4, 0xEE);
    ASSERT_EQ(EntranceWire::WriteHost(bytes.data(), host), 956);
    EXPECT_EQ(U16(bytes, 0), 16);
    EXPECT_EQ(U16(bytes, 2), 0);
    EXPECT_EQ(U16(bytes, 4), 321) << "player 0's x opens the scene";
    // -77 as an unsigned word is 65536 - 77 = 65459, or 0xFFB3.
    EXPECT_EQ(U16(bytes, 4 + 792 + 10), 0xFFB3) << "the ball's third angle";
    EXPECT_EQ(bytes[4 + 804 + 3 * 36 + 12], 0x04) << "the last official's clip time, low byte first";
    EXPECT_EQ(U16(bytes, 952), 41);
    EXPECT_EQ(U16(bytes, 954), 0xFFFF) << "no comment";
    EXPECT_EQ(bytes[956], 0xEE) << "nothing written past the message";

    EntranceWire::SHost back;
    EXPECT_TRUE(EntranceWire::ReadHost(bytes.data(), 956, back));
    EXPECT_EQ(back.scene.players[0].x, 321);
    EXPECT_EQ(back.scene.officials[3].animTime, 0x01020304);
    EXPECT_EQ(back.entranceStep, 41);
    EXPECT_EQ(back.commentary, -1);
    EXPECT_FALSE(EntranceWire::ReadHost(bytes.data(), 955, back)) << "short";
    EXPECT_FALSE(EntranceWire::ReadHost(nullptr, 956, back));
    // The length is still right here, so only the id can cause the refusal.
    bytes[0] = 17;
    EXPECT_FALSE(EntranceWire::ReadHost(bytes.data(), 956, back)) << "another state's id";

    const struct {
        bool touch;
        uint8_t high;
    } guests[] = {{false, 0x00}, {true, 0x08}};
    for (const auto& c : guests) {
        uint8_t guest[6] = {};
        ASSERT_EQ(EntranceWire::WriteGuest(guest, c.touch), 6);
        const uint8_t expected[6] = {16, 0, 0, 0, 0, c.high};
        EXPECT_EQ(std::vector<uint8_t>(guest, guest + 6), std::vector<uint8_t>(expected, expected + 6));
        // Starts as the opposite of the expected value, so a read that leaves it alone fails the
        // check.
        bool touch = !c.touch;
        EXPECT_TRUE(EntranceWire::ReadGuest(guest, 6, touch));
        EXPECT_EQ(touch, c.touch);
        EXPECT_FALSE(EntranceWire::ReadGuest(guest, 5, touch));
    }
}

// The host sends its scene and the walk-out's step every update; the joining device answers with its
// touch every update and shows each scene it receives once; a short walk-out message is dropped and
// counted, a keep-alive is not a walk-out message.
TEST(EntranceState, TheJoiningDeviceShowsTheHostsWalkOut) {
    CWalkOutManager hostManager;
    hostManager.m_bParent = 1;
    // Set to the loading limit first, so the check below proves that constructing the state
    // replaces it.
    hostManager.m_iDisconnectTimeout = CMultiPlayerManager3::kLoadingIdleLimitMs;
    // The last player's entry, checked again on the joining device, shows that the player array
    // crosses to its end.
    hostManager.scene.players[21].z = -1234;
    CCapturingEntrance host(&hostManager, 0);
    // The state's number, 9, differs from the id 16 that its messages carry.
    EXPECT_EQ(host.GetState(), 9);
    EXPECT_EQ(hostManager.m_iDisconnectTimeout, CMultiPlayerManager3::kIdleLimitMs) << "the loading limit ends";
    host.UpdateMPMState();
    host.UpdateMPMState();
    ASSERT_EQ(host.sent.size(), 2u);
    ASSERT_EQ(host.sent[0].size(), 956u);
    const CRefereePool* pool = hostManager.teams.GetRefereePool(RP_ENTRANCE);
    ASSERT_NE(pool, nullptr);
    EXPECT_EQ(static_cast<int16_t>(U16(host.sent[0], 952)), pool->GetEntranceStep());

    CWalkOutManager childManager;
    childManager.m_iAID = 1;
    CCapturingEntrance child(&childManager, 1);
    childManager.touch = true;
    // With nothing received the update still sends the touch, but applies no scene.
    child.UpdateMPMState();
    ASSERT_EQ(child.sent.size(), 1u);
    EXPECT_EQ(child.sent[0], (std::vector<uint8_t>{16, 0, 0, 0, 0, 0x08}));
    EXPECT_TRUE(childManager.applied.empty()) << "nothing heard yet";
    EXPECT_FALSE(child.HasReceived());

    child.OnReceivedData(0, host.sent[0].data(), 956);
    // Released before the next updates, so the last message sent must carry the current touch and
    // not the earlier one.
    childManager.touch = false;
    child.UpdateMPMState();
    child.UpdateMPMState();
    ASSERT_EQ(childManager.applied.size(), 1u) << "each received scene once";
    EXPECT_EQ(childManager.applied[0].players[21].z, -1234);
    EXPECT_EQ(child.GetEntranceStep(), pool->GetEntranceStep());
    EXPECT_EQ(child.sent.back(), (std::vector<uint8_t>{16, 0, 0, 0, 0, 0}));

    const uint8_t keepAlive[4] = {0, 0, 0, 0};
    child.OnReceivedData(0, keepAlive, 4);
    EXPECT_EQ(childManager.GetMalformedCount(), 0);
    child.OnReceivedData(0, host.sent[1].data(), 955);
    // Complete but from sender 1: it is neither shown nor counted, so the malformed count of 1
    // comes from the short message alone.
    child.OnReceivedData(1, host.sent[1].data(), 956); // not from the host
    child.UpdateMPMState();
    EXPECT_EQ(childManager.applied.size(), 1u);
    EXPECT_EQ(childManager.GetMalformedCount(), 1);
}
