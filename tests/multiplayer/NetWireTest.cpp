// The local link's bytes on the wire: ports, tag, the host record, the datagram header and the
// handshake name, and the readers' refusals of records and datagrams that do not fit.
#include "multiplayer/GameNetwork.h"
#include "multiplayer/NetWire.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <arpa/inet.h>

#include <cstring>
#include <vector>

namespace {

// Encodes a whole record first and then cuts or grows the copy to `size`, so a short case holds
// the true leading bytes of a valid record and a long one ends in a zero byte. Tag and port are
// taken as given, even when invalid, because the refusal tests need records that the decoder must
// turn down.
std::vector<uint8_t> Record(uint32_t tag, uint32_t port, size_t size = NetWire::kRecordSize) {
    _Network_Discover_ParentInfo info{};
    info.m_uGameTag = tag;
    info.m_uPort = port;
    strcpy(info.m_szName, "pitch-side");
    info.m_uPlayerCount = 1;
    std::vector<uint8_t> bytes(NetWire::kRecordSize + 8, 0);
    NetWire::EncodeParentInfo(info, bytes.data());
    bytes.resize(size);
    return bytes;
}

} // namespace

TEST(NetWire, PortsAndTagAreTheFixedWireValues) {
    EXPECT_EQ(NetWire::kDiscoverPort, 7891);
    EXPECT_EQ(NetWire::kListenPortFirst, 7890);
    EXPECT_EQ(NetWire::kListenPortLast, 7635);
    // Both ends belong to the range, hence the + 1: 7890 down to 7635 gives 256 ports to try.
    EXPECT_EQ(NetWire::kListenPortFirst - NetWire::kListenPortLast + 1, 256);
    // Data ports as a peer sees them on the wire, in network byte order.
    const uint16_t parent = htons(NetWire::kParentDataPort);
    // htons puts the high byte first in memory, so reading the value byte by byte shows the wire
    // order on a host of either endianness. The bytes 0x87 0x69 are port 34665 and 0x88 0x69 are
    // 34921, exactly 256 apart.
    const uint16_t child = htons(NetWire::kChildDataPort);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&parent);
    const uint8_t* c = reinterpret_cast<const uint8_t*>(&child);
    EXPECT_EQ(p[0], 0x87);
    EXPECT_EQ(p[1], 0x69);
    EXPECT_EQ(c[0], 0x88);
    EXPECT_EQ(c[1], 0x69);
    uint8_t tag[4];
    // Unlike the ports, the tag goes least significant byte first, so the four bytes 04 0E 91 00
    // stand for 0x00910E04. Those same four bytes alone make up a probe, and three of them are too
    // few.
    NetWire::PutU32(tag, NetWire::kGameTag);
    EXPECT_EQ(std::vector<uint8_t>(tag, tag + 4), (std::vector<uint8_t>{0x04, 0x0E, 0x91, 0x00}));
    EXPECT_TRUE(NetWire::IsProbe(tag, 4));
    EXPECT_FALSE(NetWire::IsProbe(tag, 3));
}

TEST(NetWire, HostRecordIsLittleEndianFieldByField) {
    _Network_Discover_ParentInfo info{};
    info.m_uGameTag = NetWire::kGameTag;
    // 7889 is 0x1ED1, which must appear as D1 1E 00 00 in the second word of the record.
    info.m_uPort = 7889;
    strcpy(info.m_szName, "host");
    strcpy(info.m_szAddress, "10.1.2.3");
    info.m_uPlayerCount = 2;
    info.m_uBusy = 1;
    uint8_t bytes[NetWire::kRecordSize];
    NetWire::EncodeParentInfo(info, bytes);
    const uint8_t head[] = {0x04, 0x0E, 0x91, 0x00, 0xD1, 0x1E, 0x00, 0x00, 'h', 'o', 's', 't', 0};
    EXPECT_EQ(memcmp(bytes, head, sizeof head), 0);
    // The address starts at 264 because two 4-byte words and a 256-byte name come before it. It
    // takes 64 bytes, which puts the player count at 328 and the busy word at 332. Moving any
    // field breaks these offsets for peers.
    EXPECT_STREQ(reinterpret_cast<const char*>(bytes + 264), "10.1.2.3");
    const uint8_t tail[] = {2, 0, 0, 0, 1, 0, 0, 0};
    EXPECT_EQ(memcmp(bytes + 328, tail, sizeof tail), 0);

    _Network_Discover_ParentInfo back{};
    ASSERT_TRUE(NetWire::DecodeParentInfo(bytes, sizeof bytes, back));
    EXPECT_EQ(back.m_uPort, 7889u);
    EXPECT_STREQ(back.m_szName, "host");
    EXPECT_STREQ(back.m_szAddress, "") << "the receiver writes the address from the source";
    EXPECT_EQ(back.m_uPlayerCount, 2u);
    EXPECT_EQ(back.m_uBusy, 1u);
}

// A reply is accepted only with the exact record size, the matching tag and a port from 1 to
// 65535. The port has to be judged as a full 32-bit word: 65536 cut to 16 bits would turn into 0,
// and 0xFFFFFFFF into 65535, which is a valid port. The wrong tag differs from the real one by 1
// in its lowest byte.
TEST(NetWire, DiscoveryRepliesThatDoNotFitAreRefused) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool accepted;
    } cases[] = {
        {"a whole record", Record(NetWire::kGameTag, 7890), true},
        {"lowest port", Record(NetWire::kGameTag, 1), true},
        {"highest port", Record(NetWire::kGameTag, 65535), true},
        {"one byte short", Record(NetWire::kGameTag, 7890, NetWire::kRecordSize - 1), false},
        {"one byte long", Record(NetWire::kGameTag, 7890, NetWire::kRecordSize + 1), false},
        {"only the probe", Record(NetWire::kGameTag, 7890, 4), false},
        {"wrong tag", Record(0x00910E05, 7890), false},
        {"port 0", Record(NetWire::kGameTag, 0), false},
        {"port 65536", Record(NetWire::kGameTag, 65536), false},
        {"not listening", Record(NetWire::kGameTag, 0xFFFFFFFFu), false},
    };
    for (const Case& c : cases) {
        _Network_Discover_ParentInfo info{};
        EXPECT_EQ(NetWire::DecodeParentInfo(c.bytes.data(), c.bytes.size(), info), c.accepted) << c.what;
    }
}

TEST(NetWire, NamesFromTheNetworkEndWithinTheirField) {
    std::vector<uint8_t> bytes = Record(NetWire::kGameTag, 7890);
    // The name begins at byte 8, after the tag and the port. Filling all 256 bytes leaves the
    // decoder to place the terminator itself, which costs the last character and gives a length of
    // 255.
    memset(bytes.data() + 8, 'x', NetWire::kNameSize); // no terminator at all
    _Network_Discover_ParentInfo info{};
    ASSERT_TRUE(NetWire::DecodeParentInfo(bytes.data(), bytes.size(), info));
    EXPECT_EQ(strlen(info.m_szName), static_cast<size_t>(NetWire::kNameSize - 1));

    uint8_t field[NetWire::kNameSize];
    memset(field, 'y', sizeof field);
    char name[NetWire::kNameSize];
    NetWire::DecodeName(field, name);
    EXPECT_EQ(strlen(name), static_cast<size_t>(NetWire::kNameSize - 1));

    // The encoder has to cut 400 characters to the field and still keep its last byte zero.
    std::string longName(400, 'z');
    NetWire::EncodeName(longName.c_str(), field);
    EXPECT_EQ(field[NetWire::kNameSize - 1], 0);
    // The field still holds the long name here, so the zeros after "me" show that the shorter name
    // does not leave old characters directly behind its terminator.
    NetWire::EncodeName("me", field);
    EXPECT_EQ(memcmp(field, "me\0\0", 4), 0);
}

// The check reads up to the first zero byte, or 255 bytes if none comes, and what it reads must be
// non-empty, free of control bytes and valid UTF-8. C0 AF is a two-byte spelling of '/', ED A0 80
// would be U+D800 and F4 90 80 80 would be U+110000, all forbidden by UTF-8.
TEST(NetWire, AHelloIsANameOfPrintableTextAndWellFormedUtf8) {
    // Pads with zeros to the full field, since the check takes a pointer without a length and may
    // read that far. The explicit length 5 in one of the cases below keeps the bytes after an
    // embedded zero, which a plain literal would lose.
    auto field = [](const std::string& text) {
        std::vector<uint8_t> bytes(NetWire::kNameSize, 0);
        memcpy(bytes.data(), text.data(), std::min(text.size(), bytes.size()));
        return bytes;
    };
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        bool hello;
    } cases[] = {
        {"a plain name", field("guest"), true},
        {"a name beyond ASCII", field("Åsa på kanten \xe2\x9a\xbd"), true},
        {"255 bytes and no terminator", field(std::string(NetWire::kNameSize, 'n')), true},
        {"bytes after the terminator are not read", field(std::string("ok\0\x01\xff", 5)), true},
        {"empty", field(""), false},
        {"a control byte", field("tab\there"), false},
        {"the delete byte", field("del\x7f"), false},
        {"a lone continuation byte", field("x\x80y"), false},
        {"an overlong form", field("\xc0\xaf"), false},
        {"a surrogate", field("\xed\xa0\x80"), false},
        {"past U+10FFFF", field("\xf4\x90\x80\x80"), false},
        {"a sequence cut by the terminator", field("\xe2\x9a"), false},
        {"a sequence cut by the field's end", field(std::string(254, 'n') + "\xc3\xa5"), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NetWire::IsWellFormedName(c.bytes.data()), c.hello) << c.what;

    // A long name is cut before a character, never inside one, so that it stays a hello.
    uint8_t bytes[NetWire::kNameSize];
    // The two-byte character would fill bytes 254 and 255, but byte 255 is kept for the
    // terminator. The encoder therefore drops the whole character and the name ends at 254 bytes.
    const std::string longName = std::string(254, 'n') + "\xc3\xa5" + "tail";
    NetWire::EncodeName(longName.c_str(), bytes);
    EXPECT_EQ(strnlen(reinterpret_cast<const char*>(bytes), NetWire::kNameSize), 254u);
    EXPECT_TRUE(NetWire::IsWellFormedName(bytes));
    // One byte less in front and the same character fills bytes 253 and 254, so nothing is cut and
    // the length is 255.
    const std::string fits = std::string(253, 'n') + "\xc3\xa5";
    NetWire::EncodeName(fits.c_str(), bytes);
    EXPECT_EQ(strnlen(reinterpret_cast<const char*>(bytes), NetWire::kNameSize), 255u);
}

TEST(NetWire, HeaderIsLittleEndianAndTheRelayWordFollowsTheClocks) {
    SNetDataHeader header{5, 0x01020304, 0xA0B0C0D0, 7, 0x11223344};
    // Room for the 20-byte relay header plus 5 payload bytes, which agrees with the length 5 in
    // the header. With fewer bytes the decode below would be refused.
    uint8_t bytes[NetWire::kRelayHeaderSize + 5] = {};
    NetWire::EncodeHeader(header, false, bytes);
    const uint8_t expected[] = {5, 0, 0, 0, 4, 3, 2, 1, 0xD0, 0xC0, 0xB0, 0xA0, 7, 0, 0, 0};
    EXPECT_EQ(memcmp(bytes, expected, sizeof expected), 0);
    // The first 16 bytes are laid out the same in both forms; the relay form only adds one word at
    // offset 16.
    NetWire::EncodeHeader(header, true, bytes);
    const uint8_t relay[] = {0x44, 0x33, 0x22, 0x11};
    EXPECT_EQ(memcmp(bytes + 16, relay, sizeof relay), 0);

    SNetDataHeader back{};
    const uint8_t* payload = nullptr;
    ASSERT_TRUE(NetWire::DecodeDatagram(bytes, sizeof bytes, true, back, payload));
    EXPECT_EQ(back.m_uIndex, 0x01020304u);
    EXPECT_EQ(back.m_uParentClock, 0xA0B0C0D0u);
    EXPECT_EQ(back.m_uRelayWord, 0x11223344u);
    // The payload pointer points into the received buffer rather than to a copy, so it is good
    // only as long as that buffer is.
    EXPECT_EQ(payload, bytes + NetWire::kRelayHeaderSize);
}

// The declared length counts payload alone, and two limits apply: it must fit in what arrived
// after the header, and header plus payload may not pass 2048 bytes (16 + 2032, or 20 + 2028 with
// the relay word). The cases with 5120 bytes received show that the second limit holds on its own.
// 0xFFFFFFF0 + 16 wraps to 0 in 32 bits, so a check built on that sum would let it through.
TEST(NetWire, DatagramsDeclaringMoreThanArrivedAreRefused) {
    struct Case {
        const char* what;
        uint32_t declared;
        size_t received;
        bool relay;
        bool accepted;
    } cases[] = {
        {"empty payload", 0, 16, false, true},
        {"all that came", 10, 26, false, true},
        {"less than came", 4, 26, false, true},
        {"one more than came", 11, 26, false, false},
        {"short of a header", 0, 15, false, false},
        {"largest payload", 2032, 2048, false, true},
        {"past the largest payload", 2033, 5120, false, false},
        {"huge length", 0xFFFFFFFFu, 5120, false, false},
        {"length that wraps past the header", 0xFFFFFFF0u, 16, false, false},
        {"relay: all that came", 10, 30, true, true},
        {"relay: counted as plain header", 14, 30, true, false},
        {"relay: short of its header", 0, 19, true, false},
        {"relay: largest payload", 2028, 2048, true, true},
        {"relay: past the largest payload", 2029, 5120, true, false},
    };
    std::vector<uint8_t> bytes(NetWire::kRecvBufferSize, 0);
    for (const Case& c : cases) {
        // Only the length word changes between cases; the rest of the buffer stays zero.
        NetWire::PutU32(bytes.data(), c.declared);
        SNetDataHeader header{};
        const uint8_t* payload = nullptr;
        EXPECT_EQ(NetWire::DecodeDatagram(bytes.data(), c.received, c.relay, header, payload), c.accepted) << c.what;
    }
}

// Each step covers 15 host numbers, from start to start + 14, and stops at 254, after which the
// sweep begins again at 1. A start outside 1 to 254, such as 0 or 255, is treated as 1.
TEST(NetWire, TheSweepCoversTheSubnetInSeventeenCycles) {
    struct Case {
        int start, last, next;
    } cases[] = {{1, 15, 16}, {16, 30, 31}, {226, 240, 241}, {241, 254, 1}, {240, 254, 1}, {254, 254, 1},
                 {0, 15, 16}, {255, 15, 16}};
    for (const Case& c : cases) {
        int last = 0, next = 0;
        CGameNetwork::SweepRange(c.start, last, next);
        EXPECT_EQ(last, c.last) << c.start;
        EXPECT_EQ(next, c.next) << c.start;
    }
    // Follows `next` until it comes back to 1. Sixteen full steps cover 1 to 240 and the
    // seventeenth covers the remaining 14 numbers, 241 to 254.
    int start = 1, cycles = 0, last = 0, next = 0;
    do {
        CGameNetwork::SweepRange(start, last, next);
        start = next;
        ++cycles;
    } while (start != 1);
    EXPECT_EQ(cycles, 17);
}
