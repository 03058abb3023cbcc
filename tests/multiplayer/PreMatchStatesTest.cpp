// The states before a two-device match: the bytes of every message, the settings word, the kit
// steps, and two real managers on a loopback address agreeing on sides, clubs, stadium, kits, team
// sheets and settings, with lost datagrams and with a peer that sends malformed or stray messages.
#include "multiplayer/MPM3StatePreMatch.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "multiplayer/PreMatchWire.h"

#include "core/PlatformServices.h"
#include "match/TeamManager.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

using namespace PreMatchWire;

namespace {

// Adds 2 to 201 to the last octet from the process id, so test processes running at once mostly
// bind different loopback addresses and the suite needs no fixed port. Process id 1234 gives 1234
// % 200 = 34 and so 127.0.0.36.
std::string PreMatchStatesLoopback() { return "127.0.0." + std::to_string(2 + static_cast<int>(getpid() % 200)); }

// A manager that records what the game would be told, drops every K-th datagram when asked, and
// notes the ids of the messages it receives in each state.
class CPreMatchManager : public CMultiPlayerManager3 {
public:
    // Binds to and announces the same loopback address. The tests later read m_iListenPort for the
    // port, so only the address is fixed here.
    explicit CPreMatchManager(const char* name) {
        SetBindAddress(PreMatchStatesLoopback().c_str());
        SetLocalAddress(PreMatchStatesLoopback().c_str());
        SetLocalName(name);
    }
    // Release runs while this object is still whole, so callbacks it makes reach the overrides
    // below and the vectors they push into. Tests that call Release themselves reach it a second
    // time here.
    ~CPreMatchManager() override { Release(); }

    void ShowErrorMenu(int code) override { errors.push_back(code); }
    void SetMenuFrameRate(int fps) override { menuFps = fps; }
    // The second and third arguments depend on the state entered. For MPM3_LOADING they are the
    // packed settings word and the stadium, which the tests compare between the two devices.
    void OnMsg_StateEntered(int state, int a, int b, int) override {
        entered.push_back(state);
        if (state == MPM3_LOADING) {
            loadingSettings = a;
            loadingStadium = b;
        }
    }
    // A false return makes the datagram count as lost. With dropEvery 3 the first and second
    // arrivals pass and the third is dropped, then the count goes on. With 0 the test
    // short-circuits and arrived does not move.
    bool AcceptDatagram() override { return dropEvery == 0 || ++arrived % dropEvery != 0; }
    // Notes the message before the base class handles it, because handling may change m_eState and
    // the pair must name the state in which the message arrived. The length check keeps PeekId
    // from reading an id that is not there, as an id takes two bytes.
    void OnDataReceived(int aid, const void* data, int len) override {
        if (len >= 2)
            received.push_back({m_eState, PeekId(data, len)});
        CMultiPlayerManager3::OnDataReceived(aid, data, len);
    }
    // With fixedClock set, time stands still at clock, which lets a test hold the manager inside a
    // single second of the log's rate limit.
    unsigned GetClockMs() override { return fixedClock ? clock : CMultiPlayerManager3::GetClockMs(); }

    std::vector<int> errors, entered;
    std::vector<std::pair<int, int>> received; // (state, message id)
    int menuFps = 0, loadingSettings = -1, loadingStadium = -1;
    // arrived runs on from case to case, so which datagram is lost depends on the traffic before
    // it and not only on the current case.
    int dropEvery = 0, arrived = 0;
    bool fixedClock = false;
    unsigned clock = 0;
};

// Gives null when the manager is in a state of another type, so callers use it both to ask which
// state is current and to reach it. Fetch the pointer again after any step that may change the
// state.
template <class T> T* StateOf(CMultiPlayerManager3& m) { return dynamic_cast<T*>(m.GetCurrentState()); }

// One device's frame: NewFrame comes first and the update follows, in the same order for both
// devices.
void PreMatchStatesFrame(CMultiPlayerManager3& manager) {
    manager.NewFrame();
    manager.UpdateMPManager(40);
}

// What one device's player does in the menus of each state.
struct SPlayer {
    // The side he asks for in side choice. Two players may name the same side, and then the host
    // controls both.
    int side;
    int clubs[2]; // the club he picks for side 0 and side 1 (only his own side's unless he has both)
    // True if he steps the kits once before confirming them.
    bool toggleKit;
};

// One frame of a player's menus on his device.
void Act(CMultiPlayerManager3& m, const SPlayer& p) {
    // Called every frame for as long as the state lasts, so each branch must bear repetition. At
    // most one branch runs, since the current state has a single type.
    if (auto* s = StateOf<CMPM3State_SelectSide>(m)) {
        // The side has to be set before confirming: a confirmation without a side does nothing,
        // and a side set after it is ignored.
        s->SetTeamID(p.side);
        s->SetConfirmed(1); // the lobby's update repeats it on the host until both are in
    } else if (auto* s = StateOf<CMPM3State_SelectTeam>(m)) {
        // When the host leads both sides, the clubs are picked one after the other: side 0 until
        // its confirmation is in, then side 1. Otherwise the player picks for his own side only,
        // and the other entry of clubs, 99 in the tests, must never show up in the result.
        const int side = s->ParentControlsBothSides() ? (s->m_bTeamConfirmed[0] ? 1 : 0) : p.side;
        s->SetTeamIDInDB(p.clubs[side]);
        s->SetConfirmed(1);
    } else if (auto* s = StateOf<CMPM3State_SelectStadium>(m)) {
        // Only the host chooses, and only until choiceMade is set, so later frames do not choose
        // again. The arguments ask for the random stadium, 16, with 9 as its draw, which is why
        // both devices must load stadium 9.
        if (m.m_bParent && !s->m_message.choiceMade)
            s->ChooseStadium(16, 9);
    } else if (auto* s = StateOf<CMPM3State_SelectStrip>(m)) {
        // The check on m_iConfirmed limits this to one step although the branch runs each frame.
        // From kits {0, 0}, a host leading both sides therefore ends at {1, 0}, while two
        // opponents who each step their own kit end at {1, 1}.
        if (p.toggleKit && !s->m_iConfirmed)
            s->SwitchStripType(0);
        s->SetConfirmed();
    } else if (auto* s = StateOf<CMPM3State_SubMain>(m)) {
        // Repeated each frame until the state changes, as are the confirmations in the other
        // states, so one lost datagram does not stop the match.
        s->SetReady();
    } else if (auto* s = StateOf<CMPM3State_Loading>(m)) {
        s->SetConfirmed();
    }
}

// Distinct set-ups on the two devices, so that what they agree on shows.
void PrepareHost(CMultiPlayerManager3& m) {
    NewMatchInfo& setUp = m.GetMatchSetUp();
    setUp.weather = 3; // random: the joining device's draw decides
    setUp.dayNight = 1;
    setUp.difficulty = 4;
    // Only side 0 gets a formation and squad here and only side 1 in PrepareGuest. Finding both on
    // both devices afterwards proves that the team sheets crossed the link.
    setUp.formation[0] = 5;
    // Slot 0 gets roster index 29, slot 1 gets 28, and so on down, so a squad that was never sent
    // is told from one that was. The indexes have to stay within 0 to 29, as the sheet reader
    // refuses 30.
    for (int i = 0; i < NewMatchInfo::kSquadSize; ++i)
        setUp.squad[0][i] = {static_cast<int8_t>(i % 3), static_cast<int8_t>(29 - i)};
    // Must equal the guest's number: different databases send both devices to the error screen
    // instead of on to club choice.
    m.m_iDatabaseVersion = 7;
    SMPPreMatch& extra = m.PreMatch();
    extra.extraTime = 2;
    extra.shootOut = 1;
    extra.optionFlags = 2;
    extra.settingsValue = 5;
    extra.playerSwitch = 1;
    extra.mentality[0] = 3;
}

void PrepareGuest(CMultiPlayerManager3& m) {
    NewMatchInfo& setUp = m.GetMatchSetUp();
    setUp.formation[1] = 7;
    // The index runs from 7 and wraps at 30, so slot 0 holds 7 and slot 23 holds 0. The status
    // falls from 4 to 0 and starts again. Both differ from the host's pattern, so swapped sides
    // would be noticed.
    for (int i = 0; i < NewMatchInfo::kSquadSize; ++i)
        setUp.squad[1][i] = {static_cast<int8_t>(4 - i % 5), static_cast<int8_t>((i + 7) % 30)};
    m.m_iDatabaseVersion = 7;
    m.PreMatch().mentality[1] = 1;
}

class PreMatchPair : public ::testing::Test {
protected:
    // Brings both managers to side choice with the host counting two players, which is where each
    // pair test begins. A failed ASSERT here makes gtest skip the test body.
    void SetUp() override {
        m_host.InitMPData();
        m_guest.InitMPData();
        PrepareHost(m_host);
        PrepareGuest(m_guest);
        ASSERT_EQ(m_host.StartHost(), 0);
        // The host has to be started first, because the guest connects to the port read from it.
        ASSERT_EQ(m_guest.StartConnect(PreMatchStatesLoopback().c_str(), m_host.m_iListenPort), 0);
        ASSERT_TRUE(Pump([&] { return m_guest.m_eState == MPM3_SELECT_SIDE && m_host.GetValidPlayerCount() == 2; }));
    }
    // Runs one frame on the host, then one on the guest, then the players' actions. What a player
    // does in act therefore goes out with the next step's frames.
    void Step(const std::function<void()>& act = {}) {
        PreMatchStatesFrame(m_host);
        // Gives the host's datagrams time to arrive over loopback, so the guest can usually answer
        // them in the same step.
        std::this_thread::sleep_for(std::chrono::microseconds(300));
        PreMatchStatesFrame(m_guest);
        if (act)
            act();
    }
    // Steps until done holds and returns false once the frames run out. The condition is tested
    // after each step, never before the first, so at least one frame always runs. At 200 frames
    // the sleeps alone add up to 60 ms.
    bool Pump(const std::function<bool()>& done, int frames = 200, const std::function<void()>& act = {}) {
        for (int i = 0; i < frames; ++i) {
            Step(act);
            if (done())
                return true;
        }
        return false;
    }
    // Both players act every frame until both devices reach the entrance.
    bool PlayToEntrance(const SPlayer& host, const SPlayer& guest, int frames) {
        return Pump([&] { return m_host.m_eState == MPM3_ENTRANCE && m_guest.m_eState == MPM3_ENTRANCE; }, frames,
                    [&] {
                        Act(m_host, host);
                        Act(m_guest, guest);
                        // Takes the weather draw from the guest's own sheet on each frame it
                        // spends in this state, so the last value seen remains after the state is
                        // gone. Reading it at the entrance would be too late.
                        if (auto* s = StateOf<CMPM3State_SubMain>(m_guest))
                            m_guestWeatherDraw = s->m_ownSheet.word[kRandomWeather];
                    });
    }

    CPreMatchManager m_host{"host"};
    CPreMatchManager m_guest{"guest"};
    // Stays -1 until the guest has been seen in the team sheet state. It keeps its value between
    // cases and is compared only when the two players are opponents.
    int m_guestWeatherDraw = -1;
};

} // namespace

// ---------------------------------------------------------------------------------------------
// The messages' bytes

TEST(PreMatchWire, EveryMessageHasItsSizeAndItsFieldsAtTheirOffsets) {
    PlayerInfo table[2]{};
    // Each record holds the valid flag, the name, the side and the player number. The two rows
    // differ in the name, side and player number, so a writer that mixed up the rows or swapped
    // the last two fields would be caught.
    table[0] = {1, "host", 1, 255};
    table[1] = {1, "guest", 0, 3};
    uint8_t b[kLargestSize];
    // Each case writes one message into b and returns the size written. Only the listed offsets
    // are compared, chosen at the first and last bytes of fields where a shifted layout would
    // show.
    const struct {
        const char* what;
        std::function<int()> write;
        int size;
        std::vector<std::pair<int, int>> bytes; // (offset, value) checked
    } cases[] = {
        {"side host",
         [&] {
             // After the two-byte id come two records of 259 bytes, at 2 and at 261: flag, 256
             // bytes of name, side, player. They end at 2 + 2 * 259 = 520, where the two
             // confirmations stand. The versions follow at 524 and 528, low byte first, so
             // 0x01020304 puts 4 at 524 and 1 at 527.
             return WriteSideHost(b, table, {{1, 0}, {0x01020304, -1}, -1}, false);
         },
         532,
         {{0, 9},
          {2, 1},
          {3, 'h'},
          {259, 1},
          {260, 255},
          {261, 1},
          {262, 'g'},
          {518, 0},
          {519, 3},
          {520, 1},
          {521, 0},
          {524, 4},
          {527, 1},
          {528, 0xFF},
          {531, 0xFF}}},
        {"side guest",
         [&] {
             // The side is at 2, the confirmation at 4 and the 32-bit version at 8, which puts
             // 0x0D, the lowest byte, first.
             return WriteSideGuest(b, {1, 1, 0x0A0B0C0D});
         },
         12,
         {{0, 9}, {2, 1}, {4, 1}, {8, 0x0D}, {11, 0x0A}}},
        {"club host",
         [&] {
             // Club 405 is 0x195, hence 0x95 then 1. The frame rates are at 6 and 8 and the
             // confirmations are single bytes at 10 and 11. Byte 529 must be 0 although the buffer
             // was filled with 0xAA, so the writer has to clear the message to its very end.
             return WriteClubHost(b, {{405, 12}, {35, 40}, {1, 0}});
         },
         530,
         {{0, 10}, {2, 0x95}, {3, 1}, {4, 12}, {6, 35}, {8, 40}, {10, 1}, {11, 0}, {529, 0}}},
        {"club guest",
         [&] {
             // Club 300 is 0x12C, hence 44 then 1. The name starts at the odd offset 9, so the
             // five letters of guest end at 13 and the NUL is at 14. The rest up to 267 is cleared
             // too.
             return WriteClubGuest(b, {300, 1, 40}, "guest");
         },
         268,
         {{0, 10}, {2, 44}, {3, 1}, {4, 1}, {6, 40}, {8, 0}, {9, 'g'}, {13, 't'}, {14, 0}, {267, 0}}},
        {"stadium",
         [&] {
             // The id is a field of the struct, since two states share this layout under the ids
             // 11 and 12. In 0x3205 the low byte, 5, is the wind at 46 and the high byte, 0x32 or
             // 50, is the temperature at 47. The -2 shows that a negative value is written in
             // two's complement.
             return WriteStadium(b, {11, 16, 1, -2, 9, 0x3205, 1, 1, 5, {1, 0}});
         },
         58,
         {{0, 11},
          {6, 16},
          {8, 1},
          {20, 0xFE},
          {21, 0xFF},
          {40, 9},
          {46, 5},
          {47, 0x32},
          {48, 1},
          {50, 1},
          {52, 5},
          {54, 1},
          {56, 0},
          {57, 0}}},
        {"kit host",
         [&] {
             // The kits take 16 bits each, at 2 and 4, while the confirmations are single bytes at
             // 6 and 7.
             return WriteKitHost(b, {{1, 0}, {0, 1}});
         },
         8,
         {{0, 13}, {2, 1}, {4, 0}, {6, 0}, {7, 1}}},
        {"kit guest",
         [&] {
             // The guest names only his own kit, at 2, and his confirmation, at 4, so his form is
             // two bytes shorter than the host's under the same id.
             return WriteKitGuest(b, {1, 1});
         },
         6,
         {{0, 13}, {2, 1}, {4, 1}}},
        {"loading host",
         [&] {
             // The writer wants a pointer to two confirmation bytes. The temporary vector lives
             // until the full expression ends, so the pointer holds for the whole call.
             return WriteLoadingHost(b, std::vector<uint8_t>{1, 0}.data());
         },
         4,
         {{0, 15}, {2, 1}, {3, 0}}},
        {"loading guest", [&] { return WriteLoadingGuest(b, 1); }, 4, {{0, 15}, {2, 1}, {3, 0}}},
        {"keep-alive",
         [&] {
             // The size comes from this lambda and not from the writer, so the four zero bytes are
             // the real check: without the write they would still be 0xAA.
             WriteKeepAlive(b);
             return 4;
         },
         4,
         {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
    };
    auto check = [&](const char* what, int size, const std::vector<std::pair<int, int>>& bytes) {
        // The ASSERT ends only this lambda, not the test. It keeps a wrong table entry from
        // comparing a byte past the end of the message.
        for (const auto& [offset, value] : bytes) {
            ASSERT_LT(offset, size) << what;
            EXPECT_EQ(b[offset], value) << what << " byte " << offset;
        }
    };
    for (const auto& c : cases) {
        // A fill other than zero makes a byte that the writer forgot visible, above all where 0 is
        // expected.
        memset(b, 0xAA, sizeof b);
        EXPECT_EQ(c.write(), c.size) << c.what;
        check(c.what, c.size, c.bytes);
    }

    // Team sheets: side 0 at 2, side 1 at 136, the taker word at 270 (host); own sheet at 2 and the
    // taker at 136 (guest).
    STeamSheet sheets[2]{};
    // A sheet is 67 words, or 134 bytes, which puts the second at 2 + 134 = 136 and the word after
    // both at 270.
    sheets[0].word[kReady] = 1;
    // Two roster indexes share a word. The first slot is the low byte, 0x1C at offset 4, and the
    // second is the high byte, 0x1D at offset 5.
    sheets[0].word[kSquadIds] = 0x1D1C;
    // This is word 66, the last of the sheet, so its bytes at 136 + 132 = 268 and 269 also check
    // that the sheet does not run into the taker word at 270.
    sheets[1].word[kReferee + 4] = 0x0102;
    EXPECT_EQ(WriteSheetsHost(b, sheets, 0x0C00), 272);
    check(
        "sheets host", 272,
        {{0, 14}, {2, 1}, {4, 0x1C}, {5, 0x1D}, {136, 0}, {136 + 2 * 66, 2}, {137 + 2 * 66, 1}, {270, 0}, {271, 0x0C}});
    // The guest sends one sheet and the taker word: 2 + 134 + 2 = 138 bytes.
    EXPECT_EQ(WriteSheetsGuest(b, sheets[0], 0x0100), 138);
    check("sheets guest", 138, {{0, 14}, {2, 1}, {4, 0x1C}, {136, 0}, {137, 1}});
    STeamSheet back{};
    int taker = -1;
    // Reads back what was just written, so that writer and reader are held to the same layout over
    // the whole sheet and not only at the listed bytes.
    ASSERT_EQ(ReadSheetsGuest(b, 138, back, taker), kRead);
    EXPECT_EQ(memcmp(&back, &sheets[0], sizeof back), 0);
    EXPECT_EQ(taker, 0x0100);

    // A guest's name longer than its room is cut with its NUL inside the message.
    const std::string longName(400, 'n');
    WriteClubGuest(b, {1, 0, 30}, longName.c_str());
    // The name has the 259 bytes from 9 to 267. The cut leaves 258 letters, the last at 266, and
    // the NUL in the final byte, which the reader insists on.
    EXPECT_EQ(b[266], 'n');
    EXPECT_EQ(b[267], 0);
    SClubGuest guest{};
    EXPECT_EQ(ReadClubGuest(b, 268, guest), kRead);
}

TEST(PreMatchWire, TheSettingsWordPacksAndUnpacksTheFiveSettings) {
    const struct {
        SSettings settings;
        int word;
    } cases[] = {
        {{1, 2, 3, 1, 5}, 381},
        {{0, 0, 0, 0, 0}, 0},
        {{0, 3, 0, 0, 31}, 0x7C6},
    };
    for (const auto& c : cases) {
        // The day or night flag is bit 0, the weather bits 1-2, the extra time bits 3-4, the
        // shoot-out bit 5 and the appearance bits 6-10. The first case is 1 + (2 << 1) + (3 << 3)
        // + (1 << 5) + (5 << 6) = 1 + 4 + 24 + 32 + 320 = 381.
        EXPECT_EQ(PackSettings(c.settings), c.word);
        const SSettings back = UnpackSettings(c.word | 0xF800); // bits 11-15 carry nothing
        EXPECT_EQ(back.dayNight, c.settings.dayNight);
        EXPECT_EQ(back.weather, c.settings.weather);
        EXPECT_EQ(back.extraTime, c.settings.extraTime);
        EXPECT_EQ(back.shootOut, c.settings.shootOut);
        EXPECT_EQ(back.appearance, c.settings.appearance);
    }
}

// Each case starts from a message the writer made, spoils at most one thing and checks the
// reader's verdict. kNotMine is for a message with another id or too short to hold one, kMalformed
// for the right id with a bad length or value.
TEST(PreMatchWire, ReadersDropShortAndOutOfRangeMessagesWhole) {
    PlayerInfo table[2]{};
    table[0] = {1, "host", 0, 255};
    table[1] = {1, "guest", 1, 255};
    uint8_t good[kLargestSize];
    using Mutate = std::function<void(uint8_t*)>;
    // Writes a 16-bit field low byte first, as the messages hold it, so a case can put in a value
    // out of range without going through a writer.
    const auto put16 = [](uint8_t* b, int offset, int v) {
        b[offset] = static_cast<uint8_t>(v);
        b[offset + 1] = static_cast<uint8_t>(v >> 8);
    };
    // A case runs in this order: write the message, mutate its bytes, cut bytes off the end, then
    // read and compare with expected.
    struct SCase {
        const char* what;
        std::function<int(uint8_t*)> write;
        std::function<EResult(const uint8_t*, int)> read;
        Mutate mutate;
        int cut; // bytes taken off the end
        EResult expected;
    };
    // The record offsets used in the cases count from the first record at 2. Thus 2 + 257 is the
    // first player's side and 2 + 258 his player number, but 2 + 259 = 261 is already the valid
    // flag of the second record.
    const auto sideHost = [&](uint8_t* b) { return WriteSideHost(b, table, {{0, 1}, {3, 3}, -1}, false); };
    const auto readSideHost = [](const uint8_t* b, int n) {
        PlayerInfo t[2];
        SSideHost m{};
        return ReadSideHost(b, n, false, t, m);
    };
    const auto readSideGuest = [](const uint8_t* b, int n) {
        SSideGuest m{};
        return ReadSideGuest(b, n, m);
    };
    const auto readClubHost = [](const uint8_t* b, int n) {
        SClubHost m{};
        return ReadClubHost(b, n, m);
    };
    const auto readClubGuest = [](const uint8_t* b, int n) {
        SClubGuest m{};
        return ReadClubGuest(b, n, m);
    };
    // The reader is told which id to expect, so the same bytes under the twin state's id 12 come
    // back as kNotMine rather than malformed.
    const auto readStadium = [](const uint8_t* b, int n) {
        SStadium m{};
        return ReadStadium(b, n, kStadiumId, m);
    };
    const auto readKitHost = [](const uint8_t* b, int n) {
        SKitHost m{};
        return ReadKitHost(b, n, m);
    };
    const auto readKitGuest = [](const uint8_t* b, int n) {
        SKitGuest m{};
        return ReadKitGuest(b, n, m);
    };
    // In the taker word only the high byte counts: 0 names nobody and 1 to 22 number the eleven
    // players of side 0 and then those of side 1. So 22 << 8 is read, 23 << 8 is refused, and so
    // is any word with a low byte set.
    const auto readSheetsHost = [](const uint8_t* b, int n) {
        STeamSheet s[2];
        int t = 0;
        return ReadSheetsHost(b, n, s, t);
    };
    const auto readLoadingGuest = [](const uint8_t* b, int n) {
        int c = 0;
        return ReadLoadingGuest(b, n, c);
    };
    // The frame rates 40 and 35 lie within the accepted 15 to 40. The cases below replace one of
    // them by 0, 14 or 41.
    const auto clubHost = [](uint8_t* b) { return WriteClubHost(b, {{12, 40}, {40, 35}, {0, 1}}); };
    const auto stadium = [](uint8_t* b) { return WriteStadium(b, {11, 3, 1, 0, 0, 0x0202, 0, 0, 2, {0, 1}}); };
    const auto sheetsHost = [](uint8_t* b) {
        STeamSheet s[2]{};
        s[0].word[kRandomA] = 2;
        return WriteSheetsHost(b, s, 0);
    };
    // For cases that fail by what was written or by the cut alone, and for those that must be
    // read.
    const Mutate none = [](uint8_t*) {};
    const SCase cases[] = {
        {"side table", sideHost, readSideHost, none, 0, kRead},
        {"side table a byte short", sideHost, readSideHost, none, 1, kMalformed},
        {"side table: a name without its NUL", sideHost, readSideHost, [](uint8_t* b) { memset(b + 3, 'x', 256); }, 0,
         kMalformed},
        {"side table: an empty name on a valid record", sideHost, readSideHost, [](uint8_t* b) { b[3] = 0; }, 0,
         kMalformed},
        {"side table: a control byte in a name", sideHost, readSideHost, [](uint8_t* b) { b[4] = 0x07; }, 0,
         kMalformed},
        {"side table: side 2", sideHost, readSideHost, [](uint8_t* b) { b[2 + 257] = 2; }, 0, kMalformed},
        {"side table: player 11", sideHost, readSideHost, [](uint8_t* b) { b[2 + 258] = 11; }, 0, kMalformed},
        {"side table: valid flag 2", sideHost, readSideHost, [](uint8_t* b) { b[2 + 259] = 2; }, 0, kMalformed},
        {"side table: confirmation 7", sideHost, readSideHost, [](uint8_t* b) { b[521] = 7; }, 0, kMalformed},
        {"side choice",
         [](uint8_t* b) {
             // Side -1 stands for a player who has not chosen yet and must be read. The accepted
             // range is therefore -1 to 1, and the cases below try 2 and -2 just outside it.
             return WriteSideGuest(b, {-1, 0, 1});
         },
         readSideGuest, none, 0, kRead},
        {"side choice 11 bytes",
         [](uint8_t* b) {
             return WriteSideGuest(b, {1, 0, 1});
         },
         readSideGuest, none, 1, kMalformed},
        {"side choice: side 2",
         [](uint8_t* b) {
             return WriteSideGuest(b, {2, 0, 1});
         },
         readSideGuest, none, 0, kMalformed},
        {"side choice: side -2",
         [](uint8_t* b) {
             return WriteSideGuest(b, {-2, 0, 1});
         },
         readSideGuest, none, 0, kMalformed},
        {"a stray id goes unread",
         [](uint8_t* b) {
             // This message has only 6 bytes where the side choice needs 12, and still the answer
             // is kNotMine. The id has to be judged before the length, or messages of other states
             // would count as malformed.
             return WriteKitGuest(b, {0, 0});
         },
         readSideGuest, none, 0, kNotMine},
        {"clubs", clubHost, readClubHost, none, 0, kRead},
        {"clubs: club 406", clubHost, readClubHost, [&](uint8_t* b) { put16(b, 4, 406); }, 0, kMalformed},
        {"clubs: frame rate 0", clubHost, readClubHost, [&](uint8_t* b) { put16(b, 6, 0); }, 0, kMalformed},
        {"clubs: frame rate 41", clubHost, readClubHost, [&](uint8_t* b) { put16(b, 8, 41); }, 0, kMalformed},
        {"clubs: frame rate 14", clubHost, readClubHost, [&](uint8_t* b) { put16(b, 8, 14); }, 0, kMalformed},
        {"clubs 529 bytes", clubHost, readClubHost, none, 1, kMalformed},
        {"club choice: no NUL after the name",
         [](uint8_t* b) {
             // The mutation overwrites all 259 bytes of the name, from 9 to 267, so no NUL is left
             // to end it.
             return WriteClubGuest(b, {3, 0, 40}, "g");
         },
         readClubGuest, [](uint8_t* b) { memset(b + 9, 'x', 259); }, 0, kMalformed},
        {"club choice: frame rate 15",
         [](uint8_t* b) {
             // 15 is the lowest frame rate accepted; 14 is refused above in the host's form.
             return WriteClubGuest(b, {3, 0, 15}, "g");
         },
         readClubGuest, none, 0, kRead},
        {"stadium", stadium, readStadium, none, 0, kRead},
        {"stadium 57 bytes", stadium, readStadium, none, 1, kMalformed},
        {"stadium 17", stadium, readStadium, [&](uint8_t* b) { put16(b, 6, 17); }, 0, kMalformed},
        {"stadium: wind 1", stadium, readStadium, [](uint8_t* b) { b[46] = 1; }, 0, kMalformed},
        {"stadium: temperature 51", stadium, readStadium, [](uint8_t* b) { b[47] = 51; }, 0, kMalformed},
        {"stadium: appearance 6", stadium, readStadium, [&](uint8_t* b) { put16(b, 52, 6); }, 0, kMalformed},
        {"stadium: home flag 2", stadium, readStadium, [&](uint8_t* b) { put16(b, 56, 2); }, 0, kMalformed},
        {"stadium message of the twin state",
         [](uint8_t* b) {
             return WriteStadium(b, {12, 3, 1, 0, 0, 0x0202, 0, 0, 2, {0, 1}});
         },
         readStadium, none, 0, kNotMine},
        {"kits: kit 2",
         [](uint8_t* b) {
             return WriteKitHost(b, {{0, 2}, {0, 0}});
         },
         readKitHost, none, 0, kMalformed},
        {"kits 7 bytes",
         [](uint8_t* b) {
             return WriteKitHost(b, {{0, 1}, {0, 0}});
         },
         readKitHost, none, 1, kMalformed},
        {"kit choice: kit 1, confirmed",
         [](uint8_t* b) {
             // The upper end of the range: kit 1 is the last, as kit 2 is refused.
             return WriteKitGuest(b, {1, 1});
         },
         readKitGuest, none, 0, kRead},
        {"kit choice: kit -1",
         [](uint8_t* b) {
             // Unlike a side, a kit has no value for not yet chosen, so -1 is malformed here.
             return WriteKitGuest(b, {-1, 0});
         },
         readKitGuest, none, 0, kMalformed},
        {"sheets", sheetsHost, readSheetsHost, none, 0, kRead},
        {"sheets 271 bytes", sheetsHost, readSheetsHost, none, 1, kMalformed},
        {"sheets: formation 24", sheetsHost, readSheetsHost, [&](uint8_t* b) { put16(b, 2 + 2 * kFormation, 24); }, 0,
         kMalformed},
        {"sheets: roster index 30", sheetsHost, readSheetsHost,
         [&](uint8_t* b) { put16(b, 136 + 2 * kSquadIds, 0x1E00); }, 0, kMalformed},
        {"sheets: status 5", sheetsHost, readSheetsHost, [&](uint8_t* b) { put16(b, 2 + 2 * kSquadStatus, 0x0005); }, 0,
         kMalformed},
        {"sheets: status 6 (not available)", sheetsHost, readSheetsHost,
         [&](uint8_t* b) { put16(b, 2 + 2 * kSquadStatus, 0x0600); }, 0, kRead},
        {"sheets: stadium 17", sheetsHost, readSheetsHost, [&](uint8_t* b) { put16(b, 2 + 2 * kStadium, 17); }, 0,
         kMalformed},
        {"sheets: random weather 3", sheetsHost, readSheetsHost,
         [&](uint8_t* b) { put16(b, 2 + 2 * kRandomWeather, 3); }, 0, kMalformed},
        {"sheets: taker 22", sheetsHost, readSheetsHost, [&](uint8_t* b) { put16(b, 270, 22 << 8); }, 0, kRead},
        {"sheets: taker 23", sheetsHost, readSheetsHost, [&](uint8_t* b) { put16(b, 270, 23 << 8); }, 0, kMalformed},
        {"sheets: taker with a low byte", sheetsHost, readSheetsHost, [&](uint8_t* b) { put16(b, 270, 0x0101); }, 0,
         kMalformed},
        {"loading 3 bytes", [](uint8_t* b) { return WriteLoadingGuest(b, 1); }, readLoadingGuest, none, 1, kMalformed},
        {"loading: confirmation 2", [](uint8_t* b) { return WriteLoadingGuest(b, 2); }, readLoadingGuest, none, 0,
         kMalformed},
        {"one byte", [](uint8_t* b) { return WriteLoadingGuest(b, 1); }, readLoadingGuest, none, 3, kNotMine},
    };
    for (const SCase& c : cases) {
        // Clears what the previous, perhaps longer, message left, so no case passes or fails
        // because of old bytes.
        memset(good, 0, sizeof good);
        const int size = c.write(good);
        c.mutate(good);
        // The cut only shortens the length passed in; the bytes stay in the buffer. With a cut of
        // 3, the 4-byte loading message becomes a single byte, too short even for its id, and so
        // counts as kNotMine.
        EXPECT_EQ(c.read(good, size - c.cut), c.expected) << c.what;
    }
}

// Through a relay the club message also carries the player table and the receiver's aid, read only
// when the datagram holds them.
TEST(PreMatchWire, TheRelaysPartOfTheClubMessageIsReadOnlyWhenItCame) {
    PlayerInfo table[2]{};
    table[0] = {1, "host", 0, 255};
    table[1] = {1, "guest", 1, 255};
    uint8_t b[kClubHostRelaySize];
    const SClubHost clubs{{12, 40}, {40, 35}, {0, 1}};
    const struct {
        // The aid is the value as sent, which is one less than the aid the device then takes. Only
        // 0 and 1 are accepted, for the aids 1 and 2.
        int size, aid;
        int cut;
        EResult expected;
    } cases[] = {
        {kClubHostRelaySize, 1, 0, kRead},
        {kClubHostRelaySize, 0, 0, kRead},
        {kClubHostRelaySize, 2, 0, kMalformed}, // an aid of 3
        {kClubHostRelaySize, -1, 0, kMalformed},
        {kClubHostRelaySize, 1, 1, kNotMine}, // 533 bytes: the relay added nothing whole
        {kClubHostRelaySize, 1, 4, kNotMine},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(WriteClubHostRelay(b, clubs, table, c.aid), c.size);
        PlayerInfo read[2]{};
        int aid = -1;
        EXPECT_EQ(ReadClubRelayPart(b, c.size - c.cut, read, aid), c.expected) << c.aid << " " << c.cut;
        // The outputs mean something only after kRead, so the table and aid are compared in those
        // cases alone.
        if (c.expected == kRead) {
            EXPECT_EQ(aid, c.aid);
            EXPECT_STREQ(read[1].m_szName, "guest");
        }
        SClubHost back{};
        // The clubs must be read in every case, even with a bad aid or with the extra part cut off
        // entirely. The two parts are judged apart, so the same message serves a direct link and a
        // relay.
        EXPECT_EQ(ReadClubHost(b, c.size - c.cut, back), kRead);
        EXPECT_EQ(back.club[1], 40);
    }
    // The joining device's club state takes the table and its aid from it.
    const int mode = CGameNetwork::m_iNetworkMode;
    {
        CMultiPlayerManager3 guest; // (a new transport sets the direct mode)
        // Has to follow the construction of the manager, which would otherwise overwrite the mode,
        // and come before the state is entered.
        CGameNetwork::m_iNetworkMode = 3;
        guest.m_iAID = 1;
        ASSERT_TRUE(guest.EnterMPState(MPM3_SELECT_TEAM));
        // Sends 1 where the device now has aid 1, so the expected aid of 2 can only come from the
        // message.
        WriteClubHostRelay(b, clubs, table, 1);
        guest.HandleReceivedData(1, b, kClubHostRelaySize);
        EXPECT_EQ(guest.m_iAID, 2);
        // The state keeps its own copy of the aid, and the two must change together.
        EXPECT_EQ(guest.GetCurrentState()->m_iAID, 2);
        EXPECT_STREQ(guest.m_PlayerInfo[0].m_szName, "host");
        EXPECT_EQ(guest.GetMatchSetUp().teamId[1], 40);
        // An aid of 5 is out of range: the aid stays 2 and the message adds one to the malformed
        // count.
        WriteClubHostRelay(b, clubs, table, 5);
        guest.HandleReceivedData(1, b, kClubHostRelaySize);
        EXPECT_EQ(guest.m_iAID, 2);
        EXPECT_EQ(guest.GetMalformedCount(), 1);
        guest.Release();
    }
    // The mode is a static shared by every manager in the process, so tests that run later would
    // otherwise start in this one.
    CGameNetwork::m_iNetworkMode = mode;
}

// ---------------------------------------------------------------------------------------------
// The kits' rules (one manager, no link)

TEST(PreMatchStates, KitsStartFromTheClubsAndStepThroughAllFourPairs) {
    // When both sides picked the same club, the second side starts in the other kit, so that the
    // teams do not begin alike. With different clubs both start in kit 0.
    const struct {
        int clubs[2];
        int start[2];
    } starts[] = {{{20, 20}, {0, 1}}, {{20, 30}, {0, 0}}};
    for (const auto& c : starts) {
        CMultiPlayerManager3 manager;
        manager.m_bParent = 1;
        manager.SetPlayerInfo("host", 0);
        manager.m_PlayerInfo[0].m_iTeam = 0;
        // The clubs have to be in the set-up before the state is entered, because the starting
        // kits are worked out from them on entry.
        manager.GetMatchSetUp().teamId[0] = static_cast<int16_t>(c.clubs[0]);
        manager.GetMatchSetUp().teamId[1] = static_cast<int16_t>(c.clubs[1]);
        manager.EnterMPState(MPM3_SELECT_STRIP);
        auto* strip = StateOf<CMPM3State_SelectStrip>(manager);
        ASSERT_NE(strip, nullptr);
        EXPECT_EQ(strip->m_iStripTypes[0], c.start[0]);
        EXPECT_EQ(strip->m_iStripTypes[1], c.start[1]);
        manager.Release();
    }
    // The host alone controls both sides: direction 0 forwards, any other backwards.
    CMultiPlayerManager3 manager;
    manager.m_bParent = 1;
    manager.SetPlayerInfo("host", 0);
    manager.m_PlayerInfo[0].m_iTeam = 0;
    // Gives both sides the same club, whichever it is by default, so the steps below start from
    // the known pair {0, 1}.
    manager.GetMatchSetUp().teamId[1] = manager.GetMatchSetUp().teamId[0];
    manager.EnterMPState(MPM3_SELECT_STRIP);
    auto* strip = StateOf<CMPM3State_SelectStrip>(manager);
    ASSERT_NE(strip, nullptr);
    // The pair counts like a two-bit number with side 0 as the low bit, and a step adds one modulo
    // 4. From {0, 1}, which is 2, it goes to {1, 1} = 3, {0, 0} = 0, {1, 0} = 1 and back to 2.
    const int forward[][2] = {{1, 1}, {0, 0}, {1, 0}, {0, 1}};
    for (const auto& pair : forward) {
        strip->SwitchStripType(0);
        EXPECT_EQ(strip->m_iStripTypes[0], pair[0]);
        EXPECT_EQ(strip->m_iStripTypes[1], pair[1]);
        // A step writes the set-up at once, without waiting for the confirmation, so the state and
        // the set-up may never disagree.
        EXPECT_EQ(manager.GetMatchSetUp().kit[0], pair[0]);
        EXPECT_EQ(manager.GetMatchSetUp().kit[1], pair[1]);
    }
    // The same count downwards, starting again from 2: {1, 0} = 1, {0, 0} = 0, {1, 1} = 3 and back
    // to {0, 1}.
    const int backward[][2] = {{1, 0}, {0, 0}, {1, 1}, {0, 1}};
    for (const auto& pair : backward) {
        strip->SwitchStripType(-1);
        EXPECT_EQ(strip->m_iStripTypes[0], pair[0]);
        EXPECT_EQ(strip->m_iStripTypes[1], pair[1]);
    }
    // Confirming takes both sides' kits into the team sheets' state at once.
    strip->SetConfirmed();
    // No second player is in the table, so nothing has to be waited for and the change of state
    // happens inside SetConfirmed.
    EXPECT_EQ(manager.m_eState, MPM3_SUB_MAIN);
    manager.Release();
}

// Unlike the message readers, which refuse a message whole, this state judges the appearance and
// the stadium one by one. In the last case both are refused while the weather, 3, is still taken.
TEST(PreMatchStates, TheLoadingStateUnpacksTheSettingsWordIntoTheSetUp) {
    // An appearance or stadium of -1 in the table means that the value is refused and the earlier
    // one stays.
    const struct {
        int word, stadium;
        int dayNight, weather, extraTime, shootOut, appearance, setUpStadium;
        int malformed;
    } cases[] = {
        {381, 4, 1, 2, 3, 1, 5, 4, 0},
        {0, 16, 0, 0, 0, 0, 0, 16, 0},
        {0x7C6 | 0xF800, 17, 0, 3, 0, 0, -1, -1, 2}, // appearance 31 and stadium 17 refused
    };
    for (const auto& c : cases) {
        CMultiPlayerManager3 manager;
        manager.m_bParent = 1;
        // Stadium 6 and the appearance 2 below occur in none of the cases, so a refused value is
        // told from one that was written.
        manager.GetMatchSetUp().stadium = 6;
        manager.PreMatch().appearance = 2;
        ASSERT_TRUE(manager.EnterMPState(MPM3_LOADING, c.word, c.stadium));
        EXPECT_EQ(manager.GetMatchSetUp().dayNight, c.dayNight);
        EXPECT_EQ(manager.GetMatchSetUp().weather, c.weather);
        EXPECT_EQ(manager.PreMatch().extraTime, c.extraTime);
        EXPECT_EQ(manager.PreMatch().shootOut, c.shootOut);
        EXPECT_EQ(manager.PreMatch().appearance, c.appearance < 0 ? 2 : c.appearance);
        EXPECT_EQ(manager.GetMatchSetUp().stadium, c.setUpStadium < 0 ? 6 : c.setUpStadium);
        // Each refused value counts by itself, so the last case gives 2 and not 1.
        EXPECT_EQ(manager.GetMalformedCount(), c.malformed);
        manager.Release();
    }
}

// A peer that sends every kind of wrong message in every state: each one is dropped, counted, and
// changes nothing; the log says so at most once a second.
TEST(PreMatchStates, MalformedAndStrayMessagesChangeNothingAndAreLoggedOnceASecond) {
    // Collects the log in a temporary file that disappears when it is closed.
    FILE* sink = tmpfile();
    ASSERT_NE(sink, nullptr);
    FILE* before = DebugLogSink();
    SetDebugLogSink(sink);
    // Runs all seven states once as host and once as joining device, with a fresh manager each
    // time: 14 managers in all.
    for (int parent = 0; parent < 2; ++parent) {
        for (MPMANAGER3_STATE state : {MPM3_SELECT_SIDE, MPM3_SELECT_TEAM, MPM3_SELECT_STADIUM, MPM3_MATCH_SETTING,
                                       MPM3_SELECT_STRIP, MPM3_SUB_MAIN, MPM3_LOADING}) {
            CPreMatchManager manager(parent ? "host" : "guest");
            // The clock stays at 1000 for the manager's whole life, so the once-a-second limit
            // allows it a single log line however many messages it drops.
            manager.fixedClock = true;
            manager.clock = 1000;
            manager.InitMPData();
            manager.m_bParent = static_cast<signed char>(parent);
            // The table and the aid are filled in by hand, as there is no connection to do it. The
            // host has aid 0 and the guest 1, the same numbers as their rows.
            manager.m_iAID = parent ? 0 : 1;
            manager.SetPlayerInfo("host", 0);
            manager.SetPlayerInfo("guest", 1);
            manager.m_PlayerInfo[0].m_iTeam = 0;
            manager.m_PlayerInfo[1].m_iTeam = 1;
            // The loading state takes 0 as its settings word and 3 as its stadium, both valid, so
            // entering it counts nothing as malformed.
            ASSERT_TRUE(manager.EnterMPState(state, 0, 3));
            // Copied after the entry, because entering a state may itself write the set-up, as
            // loading does with the stadium. Only changes made by the messages should show.
            const NewMatchInfo setUpInState = manager.GetMatchSetUp();
            CMPM3State* object = manager.GetCurrentState();
            // The aid of the other device: messages must seem to come from the peer and not from
            // the manager itself.
            const int from = parent ? 1 : 0;
            // Every pre-match message with every 16-bit field past its id set to 0x7FFF (out of every
            // range), and each message of the form this device reads cut short by one byte; then a
            // flood of one kind.
            uint8_t b[kLargestSize];
            PlayerInfo table[2]{};
            memcpy(table, manager.m_PlayerInfo, sizeof table);
            struct SMessage {
                std::vector<uint8_t> bytes;
                int reader; // 0 read by the host, 1 by the joining device, 2 by both
            };
            std::vector<SMessage> messages;
            // The size argument runs the writer before the body copies b, so each entry holds the
            // message just written and b is free for the next one.
            auto add = [&](int size, int reader) { messages.push_back({std::vector<uint8_t>(b, b + size), reader}); };
            STeamSheet sheets[2]{};
            add(WriteSideHost(b, table, {{1, 1}, {0, 0}, -1}, false), 1);
            add(WriteSideGuest(b, {1, 1, 0}), 0);
            add(WriteClubHost(b, {{1, 2}, {40, 40}, {1, 1}}), 1);
            add(WriteClubGuest(b, {1, 1, 40}, "x"), 0);
            // Both devices read this form, and the two ids belong to two states with the same
            // layout. Each of those states must count its own id and leave the other unread.
            add(WriteStadium(b, {11, 1, 1, 0, 0, 0x0202, 1, 1, 1, {0, 1}}), 2);
            add(WriteStadium(b, {12, 1, 1, 0, 0, 0x0202, 1, 1, 1, {0, 1}}), 2);
            add(WriteKitHost(b, {{1, 1}, {1, 1}}), 1);
            add(WriteKitGuest(b, {1, 1}), 0);
            add(WriteSheetsHost(b, sheets, 0), 1);
            add(WriteSheetsGuest(b, sheets[0], 0), 0);
            add(WriteLoadingHost(b, std::vector<uint8_t>{1, 1}.data()), 1);
            add(WriteLoadingGuest(b, 1), 0);
            for (const SMessage& m : messages) {
                std::vector<uint8_t> bad = m.bytes;
                // Starts at 2 to leave the id whole, so the message still reaches its reader and
                // fails on its values. The bytes 0xFF and 0x7F make 0x7FFF, low byte first.
                for (size_t i = 2; i + 1 < bad.size(); i += 2)
                    bad[i] = 0xFF, bad[i + 1] = 0x7F;
                // Only the form this device reads is cut short. The other form can be longer: the
                // host's 8-byte kit message without its last byte still covers the 6 bytes of the
                // guest's.
                if (m.reader == 2 || m.reader == (parent ? 0 : 1))
                    manager.HandleReceivedData(from, m.bytes.data(), static_cast<int>(m.bytes.size()) - 1);
                manager.HandleReceivedData(from, bad.data(), static_cast<int>(bad.size()));
            }
            // At least the state's own message in both wrong forms was counted; others of other
            // states went unread.
            const int counted = manager.GetMalformedCount();
            EXPECT_GE(counted, 2) << "state " << state << " host " << parent;
            for (int i = 0; i < 2000; ++i)
                manager.HandleReceivedData(from, "\x0D\x00\x07\x00", 4); // kit 7, or a kit message cut short
            // Id 0x0D is 13, the kit message, which only the kit state reads. There each of the
            // 2000 counts; in the other states it is a stray message and adds nothing.
            EXPECT_EQ(manager.GetMalformedCount() - counted, state == MPM3_SELECT_STRIP ? 2000 : 0)
                << "state " << state << " host " << parent;
            // The same pointer shows that no message made the manager leave the state and build it
            // again.
            EXPECT_EQ(manager.GetCurrentState(), object) << "state " << state;
            EXPECT_EQ(manager.m_eState, state);
            EXPECT_TRUE(manager.GetMatchSetUp() == setUpInState) << "state " << state << " host " << parent;
            EXPECT_EQ(manager.m_PlayerInfo[0].m_iTeam, 0);
            EXPECT_EQ(manager.m_PlayerInfo[1].m_iTeam, 1);
            EXPECT_STREQ(manager.m_PlayerInfo[1].m_szName, "guest");
            EXPECT_TRUE(manager.errors.empty());
            manager.Release();
        }
    }
    // Puts the old sink back before the file is read, so nothing logs into a file about to be
    // closed.
    SetDebugLogSink(before);
    // One line per manager that saw anything malformed (its clock never moved), not one per message.
    rewind(sink);
    char line[512];
    int lines = 0;
    while (fgets(line, sizeof line, sink))
        if (strstr(line, "malformed message(s) dropped"))
            ++lines;
    fclose(sink);
    // Without this the upper bound would also hold for a log that never reached the file.
    EXPECT_GT(lines, 0);
    // 14 is two roles times seven states, one line at most for each manager.
    EXPECT_LE(lines, 14);
}

// Shows that confirming and moving on are two conditions: the only player can satisfy the first,
// but club choice also needs a second player.
TEST(PreMatchStates, AHostAloneConfirmsButStaysInSideChoice) {
    CPreMatchManager host("host");
    host.InitMPData();
    host.m_bParent = 1;
    host.SetPlayerInfo("host", 0);
    host.EnterMPState(MPM3_SELECT_SIDE);
    auto* side = StateOf<CMPM3State_SelectSide>(host);
    ASSERT_NE(side, nullptr);
    side->SetConfirmed(1); // no side yet: nothing
    EXPECT_EQ(side->m_bPlayerConfirmed[0], 0);
    side->SetTeamID(1);
    EXPECT_EQ(host.m_PlayerInfo[0].m_iTeam, 1);
    // The menu may repeat the confirmation every frame, so repeating it must neither undo it nor
    // move the host on.
    for (int i = 0; i < 3; ++i)
        side->SetConfirmed(1);
    EXPECT_EQ(host.m_eState, MPM3_SELECT_SIDE);
    EXPECT_TRUE(side->HadAllPlayerConfirmed());
    side->SetTeamID(0); // confirmed: the side stays
    EXPECT_EQ(host.m_PlayerInfo[0].m_iTeam, 1);
    host.Release();
}

// A paused match's free-kick taker menu on the joining device names the taker in its sheet's word.
TEST(PreMatchStates, TheTakerWordChoosesTheFreeKickTakerOnTheHost) {
    // Stands in for a match in progress by handing the manager a real team manager, on which the
    // taker can be changed and looked up.
    class CMatchManager : public CMultiPlayerManager3 {
    public:
        CTeamManager* GetMatchTeamManager() override { return &teams; }
        CTeamManager teams;
    };
    // The high byte counts the players from 1, eleven to a side. 0x0C00 is 12, and 12 - 1 = 11
    // gives side 1, slot 0; 0x1600 is 22, and 21 gives side 1, slot 10. A word of 0 names nobody
    // and leaves side 0, slot 5.
    const struct {
        int word;
        int side, slot; // the taker afterwards
        bool restarted;
    } cases[] = {
        {0x0C00, 1, 0, true}, {0x0100, 0, 0, true},  {0x0600, 0, 5, false}, // the taker already: nothing restarts
        {0, 0, 5, false},     {0x1600, 1, 10, true},
    };
    for (const auto& c : cases) {
        CMatchManager host;
        host.m_bParent = 1;
        host.SetPlayerInfo("host", 0);
        host.SetPlayerInfo("guest", 1);
        host.m_PlayerInfo[0].m_iTeam = 0;
        host.m_PlayerInfo[1].m_iTeam = 1;
        // Side 0, slot 5 is the player named by 0x0600, so that case asks for the taker who is
        // already there.
        host.teams.Roles().taker = host.teams.PlayerAt(0, 5);
        // Set to 0 so that a 3 afterwards can only mean that the placement was started again by
        // the message.
        host.teams.Status().placementState = 0;
        ASSERT_TRUE(host.EnterMPState(MPM3_SUB_MAIN, 1, 1));
        uint8_t b[kSheetsGuestSize];
        STeamSheet sheet{};
        WriteSheetsGuest(b, sheet, c.word);
        host.HandleReceivedData(1, b, sizeof b);
        int side = -1, slot = -1;
        // Turns the taker back into side and slot. The -1 values before it would show a player who
        // is in neither team.
        host.teams.FindPlayer(host.teams.Roles().taker, side, slot);
        EXPECT_EQ(side, c.side) << std::hex << c.word;
        EXPECT_EQ(slot, c.slot) << std::hex << c.word;
        EXPECT_EQ(host.teams.Status().placementState == 3, c.restarted) << std::hex << c.word;
        // The word is kept as received even if it names nobody or changes nothing.
        EXPECT_EQ(StateOf<CMPM3State_SubMain>(host)->m_iParentTaker, c.word);
        host.Release();
    }
}

// ---------------------------------------------------------------------------------------------
// Two devices over the loopback link

TEST_F(PreMatchPair, BothDevicesReachTheEntranceWithTheSameSettingsUnderEitherSidePolicy) {
    const struct {
        const char* what;
        SPlayer host, guest;
        int dropEvery;
        // The clubs and kits expected on both devices. In the cases with both players on one side
        // these are the host's picks, and the guest's 5 and 6 must not appear.
        int clubs[2], kits[2];
    } cases[] = {
        {"each leads his side", {0, {20, 99}, true}, {1, {99, 30}, true}, 0, {20, 30}, {1, 1}},
        {"each leads his side, every 10th datagram lost",
         {0, {20, 99}, true},
         {1, {99, 30}, true},
         10,
         {20, 30},
         {1, 1}},
        {"each leads his side, every 3rd datagram lost",
         {0, {21, 99}, false},
         {1, {99, 31}, true},
         3,
         {21, 31},
         {0, 1}},
        {"both on side 0: the host chooses all", {0, {20, 30}, true}, {0, {5, 6}, true}, 10, {20, 30}, {1, 0}},
        {"both on side 1, every 3rd datagram lost", {1, {22, 33}, true}, {1, {5, 6}, true}, 3, {22, 33}, {1, 0}},
    };
    // SetUp has already brought the pair to side choice, so only the later cases have to be led
    // back there.
    bool first = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!first) {
            // Back to side choice for the next case, as a restarted match does.
            m_host.EnterMPState(MPM3_SELECT_SIDE);
            // Waits until the guest has followed before the set-ups are filled in again, so both
            // devices start the case from the same state.
            ASSERT_TRUE(Pump([&] { return m_guest.m_eState == MPM3_SELECT_SIDE; }));
            // Clears the sides of the last case, as -1 means not chosen. Otherwise a player could
            // confirm with his old side.
            m_host.m_PlayerInfo[0].m_iTeam = m_host.m_PlayerInfo[1].m_iTeam = -1;
            PrepareHost(m_host);
            PrepareGuest(m_guest);
        }
        first = false;
        // Starts the record of messages anew for this case, whereas entered keeps growing, which
        // is why only its tail is looked at below.
        m_host.received.clear();
        // Both directions lose datagrams, so the host's messages and the guest's both have to be
        // repeated until they get through.
        m_host.dropEvery = m_guest.dropEvery = c.dropEvery;
        ASSERT_TRUE(PlayToEntrance(c.host, c.guest, 400));
        m_host.dropEvery = m_guest.dropEvery = 0;

        // The host took every state in order; the joining device follows the host's latest state, so
        // it may miss one the host left within a frame, but never goes back.
        const std::vector<int> order = {2, 3, 4, 6, 7, 8, 9};
        // One complete run enters seven states, so the last seven entries are those of this case.
        std::vector<int> hostTail(m_host.entered.end() - 7, m_host.entered.end());
        EXPECT_EQ(hostTail, order);
        // Searching backwards finds the last entry into side choice, and base() points just past
        // it. The tail therefore holds only the states after side choice.
        auto fromSideChoice = std::find(m_guest.entered.rbegin(), m_guest.entered.rend(), 2).base();
        std::vector<int> guestTail(fromSideChoice, m_guest.entered.end());
        EXPECT_TRUE(std::is_sorted(guestTail.begin(), guestTail.end())) << ::testing::PrintToString(guestTail);
        // Six states follow side choice, so up to two may be missed when the host moves on within
        // a frame. The entrance itself must be among those seen.
        EXPECT_GE(guestTail.size(), 4u);
        EXPECT_EQ(guestTail.back(), 9);
        // The same match on both devices.
        EXPECT_EQ(m_guest.loadingSettings, m_host.loadingSettings);
        EXPECT_EQ(m_guest.loadingStadium, m_host.loadingStadium);
        EXPECT_EQ(m_host.loadingStadium, 9); // the random stadium's draw
        const NewMatchInfo& h = m_host.GetMatchSetUp();
        const NewMatchInfo& g = m_guest.GetMatchSetUp();
        // The expected values come from the case table and not from the other device, since two
        // devices that agree on something wrong should fail too.
        for (int side = 0; side < 2; ++side) {
            EXPECT_EQ(h.teamId[side], c.clubs[side]);
            EXPECT_EQ(g.teamId[side], c.clubs[side]);
            EXPECT_EQ(h.kit[side], c.kits[side]);
            EXPECT_EQ(g.kit[side], c.kits[side]);
        }
        EXPECT_EQ(g.stadium, h.stadium);
        EXPECT_EQ(g.weather, h.weather);
        EXPECT_EQ(g.dayNight, h.dayNight);
        // Only PrepareHost sets the difficulty, so a 4 on the guest came over the link. The same
        // goes for the extra time, the shoot-out, the option flags, the settings value and the
        // player switch below.
        EXPECT_EQ(g.difficulty, 4);
        const SMPPreMatch& he = m_host.PreMatch();
        const SMPPreMatch& ge = m_guest.PreMatch();
        EXPECT_EQ(ge.appearance, he.appearance);
        EXPECT_EQ(ge.extraTime, 2);
        EXPECT_EQ(ge.shootOut, 1);
        EXPECT_EQ(ge.optionFlags, 2);
        EXPECT_EQ(ge.settingsValue, 5);
        EXPECT_EQ(ge.playerSwitch, 1);
        EXPECT_EQ(ge.home[0], he.home[0]);
        EXPECT_EQ(ge.wind, he.wind);
        EXPECT_EQ(ge.temperature, he.temperature);
        // Decides which device leads what. With opponents each sends his own sheet; with both on
        // one side the host's values hold for both teams.
        const bool opponents = c.host.side != c.guest.side;
        if (opponents) {
            // Each device's own squad and formation reached the other.
            EXPECT_EQ(g.formation[0], 5);
            // Read on the host although only the guest set it, so it crossed in the opposite
            // direction to the line before.
            EXPECT_EQ(h.formation[1], 7);
            EXPECT_TRUE(memcmp(g.squad[0], h.squad[0], sizeof g.squad[0]) == 0);
            EXPECT_TRUE(memcmp(g.squad[1], h.squad[1], sizeof g.squad[1]) == 0);
            // Slot 0 of the host's pattern is 29 - 0 and slot 0 of the guest's is (0 + 7) % 30 =
            // 7. This rules out two squads that match only because neither was sent.
            EXPECT_EQ(g.squad[0][0].index, 29);
            EXPECT_EQ(h.squad[1][0].index, 7);
            EXPECT_EQ(ge.mentality[0], 3);
            EXPECT_EQ(he.mentality[1], 1);
            // The random weather is the joining device's own draw; the officials look alike.
            EXPECT_EQ(h.weather, m_guestWeatherDraw);
            EXPECT_EQ(memcmp(he.referee, ge.referee, sizeof he.referee), 0);
        } else {
            // The joining device has no side to lead: it never sends its club choice or sheet, only
            // keep-alives.
            int keepAlives = 0;
            for (const auto& [state, id] : m_host.received) {
                EXPECT_TRUE(id != kClubId && id != kSheetsId) << "state " << state;
                // Counts keep-alives only in the two states where a guest with a side would send
                // his choice or his sheet, as these are the ones where silence might look like a
                // lost connection.
                keepAlives += id == kKeepAliveId && (state == MPM3_SELECT_TEAM || state == MPM3_SUB_MAIN);
            }
            EXPECT_GT(keepAlives, 0);
            // The host's sheet still reaches a guest who leads no side.
            EXPECT_EQ(g.formation[0], 5);
        }
        // The smaller frame rate; a joining device without a side never tells its own, so the first
        // value, 30, stands.
        EXPECT_EQ(m_guest.menuFps, opponents ? 40 : 30);
        if (opponents) {
            EXPECT_EQ(m_host.menuFps, 40);
        }
        EXPECT_TRUE(m_host.errors.empty());
        EXPECT_TRUE(m_guest.errors.empty());
        // A lost datagram goes missing whole and is never seen as a damaged one, so even the lossy
        // cases must count nothing here.
        EXPECT_EQ(m_host.GetMalformedCount(), 0);
        EXPECT_EQ(m_guest.GetMalformedCount(), 0);
    }
}

TEST_F(PreMatchPair, DifferentDatabasesSendBothDevicesToTheErrorScreenOnce) {
    // Leaves side choice first, since the version is read on entry and a change while inside the
    // state would go unnoticed.
    m_guest.EnterMPState(MPM3_NONE);
    m_guest.m_iDatabaseVersion = 8;
    m_guest.EnterMPState(MPM3_SELECT_SIDE); // reads its version anew
    ASSERT_TRUE(Pump([&] { return !m_host.errors.empty() && !m_guest.errors.empty(); }, 60));
    // The version messages go on arriving after the error. These further frames would add a second
    // entry to errors if it were raised for each of them.
    for (int i = 0; i < 10; ++i)
        Step();
    EXPECT_EQ(m_host.errors, std::vector<int>{CMPM3State_SelectSide::kErrorDifferentDatabase});
    EXPECT_EQ(m_guest.errors, std::vector<int>{CMPM3State_SelectSide::kErrorDifferentDatabase});
    EXPECT_EQ(m_guest.ErrorWord().GetMultiplayerErrorCode(), 1825);
    // The error does not change the state by itself; what follows is left to the menu that was
    // told of it.
    EXPECT_EQ(m_host.m_eState, MPM3_SELECT_SIDE);
}

TEST_F(PreMatchPair, AGuestWhoConfirmsMovesBothToClubChoiceAndOneWhoLeavesIsCleared) {
    // The guest's side and confirmation reach the host's table, and the table reaches the guest.
    const SPlayer host{1, {20, 20}, false}, guest{0, {30, 30}, false};
    // The players choose crossed sides, the host 1 and the guest 0, so that a side mistaken for a
    // row of the table would show.
    ASSERT_TRUE(Pump([&] { return m_host.m_eState == MPM3_SELECT_TEAM && m_guest.m_eState == MPM3_SELECT_TEAM; }, 100,
                     [&] {
                         Act(m_host, host);
                         Act(m_guest, guest);
                     }));
    // The rows go by aid and not by side: row 1 is the guest, who is on side 0.
    EXPECT_EQ(m_host.m_PlayerInfo[1].m_iTeam, 0);
    EXPECT_EQ(m_guest.m_PlayerInfo[0].m_iTeam, 1);
    EXPECT_EQ(m_guest.m_PlayerInfo[1].m_iTeam, 0);
    EXPECT_STREQ(m_guest.m_PlayerInfo[0].m_szName, "host");

    // Back in side choice the guest leaves: his row is cleared with his confirmation.
    m_host.EnterMPState(MPM3_SELECT_SIDE);
    ASSERT_TRUE(Pump([&] { return m_guest.m_eState == MPM3_SELECT_SIDE; }));
    // Only the guest acts here. If the host confirmed as well, both would move on to club choice
    // before the guest could leave.
    ASSERT_TRUE(Pump([&] { return StateOf<CMPM3State_SelectSide>(m_host)->m_bPlayerConfirmed[1] == 1; }, 100,
                     [&] { Act(m_guest, guest); }));
    m_guest.Stop();
    // Shortens the host's wait for a silent peer, so that the guest's row is cleared within the
    // frames pumped below.
    m_host.m_iDisconnectTimeout = 100;
    ASSERT_TRUE(Pump([&] { return m_host.GetValidPlayerCount() == 1; }, 20));
    // Gives the host's state one more frame after the player count has dropped, before its own
    // fields are checked.
    Step();
    auto* side = StateOf<CMPM3State_SelectSide>(m_host);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->m_bPlayerConfirmed[1], 0);
    // Back to unknown, so a player who joins later is not judged by the version of the one who
    // left.
    EXPECT_EQ(side->GetOtherPlayerDBVersion(), -1);
    side->SetConfirmed(1);
    // With one valid player left the host's confirmation must not move him on, and the guest's
    // earlier one must no longer count.
    EXPECT_EQ(m_host.m_eState, MPM3_SELECT_SIDE);
}
