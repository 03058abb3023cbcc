// A saved replay's head as the replay list reads it: the time text of each period, the set-up checks
// that keep a damaged slot from being played, names cut at their 16 bytes and the saving date.
#include "present/ReplayEntry.h"

#include "match/NewMatchInfo.h"
#include "present/ReplayHighlights.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

namespace HL = HighlightLayout;

// A head of a friendly between teams 3 and 8, 47:30 into the first half, scored by "Tomas Verhaeg".
std::vector<uint8_t> Head() {
    // Starts from all zeros, so a field that isn't set below, such as the assistant's name, reads
    // as empty.
    std::vector<uint8_t> head(ReplayEntry::kHeadBytes, 0);
    NewMatchInfo info;
    info.kind = 0;
    info.teamId[0] = 3;
    info.teamId[1] = 8;
    info.challenge = NewMatchInfo::kNoChallenge;
    uint8_t form[NewMatchInfo::kSize];
    NewMatchInfoCodec::Encode(info, form);
    // Only the first kSetUpBytes of the encoded form go in; the time, period and scorer are then
    // written at their own offsets.
    std::memcpy(head.data(), form, HL::kSetUpBytes);
    // Time counts 200 units a second, 12000 a minute, so 47:30 is 564000 + 6000 = 570000.
    HighlightBytes::Put32(head.data() + HL::kTime, 47 * 12000 + 30 * 200);
    head[HL::kPeriod] = 1;
    HighlightBytes::PutName(head.data() + HL::kScorer, "Tomas Verhaeg");
    return head;
}

} // namespace

TEST(ReplayEntryTest, TheTimeTextOfEachPeriod) {
    struct Case {
        const char* name;
        int minutes, seconds, period;
        const char* text;
    };
    // Added time is split off only past the 45th or 90th minute of its own half: 47:30 in period 1
    // leaves 2:30 over 45:00, while 45:59 stays whole and 46:00 in period 2 is ordinary play.
    const Case cases[] = {
        {"first half added time", 47, 30, 1, "45:00(+02:30)"},
        {"first half", 30, 5, 1, "30:05"},
        {"the 45th minute itself", 45, 59, 1, "45:59"},
        {"second half added time", 92, 10, 2, "90:00(+02:10)"},
        {"second half past 45 is plain", 46, 0, 2, "46:00"},
        {"extra time is plain", 104, 15, 3, "104:15"},
    };
    for (const Case& c : cases) {
        char text[24];
        ReplayEntries::FormatTime(c.minutes * 12000 + c.seconds * 200, c.period, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.name;
    }
    // The buffer starts non-empty, so the check fails if FormatTime returns without writing a
    // terminator for time 0.
    char text[24] = "x";
    ReplayEntries::FormatTime(0, 1, text, sizeof text);
    EXPECT_STREQ(text, "") << "no time, no text";
}

TEST(ReplayEntryTest, ASetUpOutsideItsRangesIsDamaged) {
    struct Case {
        const char* name;
        int offset, size, value;
        const char* reason; // null: accepted
    };
    // Offsets are bytes from the head's start. Several rows sit right at a limit, as challenge 21
    // passes and 22 fails. Match kind has no single upper bound: 3 is refused but 5 is accepted.
    const Case cases[] = {
        {"home team 406", 50, 2, 406, "team id"},
        {"away team -1", 52, 2, -1, "team id"},
        {"match kind 3", 16, 4, 3, "match kind"},
        {"training kind 5", 16, 4, 5, nullptr},
        {"challenge 21", 744, 1, 21, nullptr},
        {"challenge 22", 744, 1, 22, "history challenge"},
        {"stadium 17", 40, 2, 17, "stadium"},
        {"weather 3", 4, 4, 3, "weather"},
        {"a kit choice the match set-up makes", 46, 2, 5, nullptr},
        {"period 6", HL::kPeriod, 1, 6, "period"},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> head = Head();
        // Stores the value low byte first, so 406 (0x196) becomes 0x96, 0x01. The unsigned cast
        // makes -1 come out as 0xFF in both bytes.
        for (int i = 0; i < c.size; ++i)
            head[static_cast<size_t>(c.offset + i)] = static_cast<uint8_t>(static_cast<uint32_t>(c.value) >> (8 * i));
        // A non-null start value shows that Read itself sets the reason to null for an accepted
        // head.
        const char* reason = "unset";
        const ReplayEntry e = ReplayEntries::Read(head.data(), &reason);
        // A damaged slot still counts as used; only the damaged flag sets it apart.
        EXPECT_TRUE(e.used) << c.name;
        EXPECT_EQ(e.damaged, c.reason != nullptr) << c.name;
        EXPECT_STREQ(reason, c.reason) << c.name;
    }
}

TEST(ReplayEntryTest, AHeadReadsItsValuesAndNamesStopAtSixteenBytes) {
    std::vector<uint8_t> head = Head();
    // The 'B' straight after the field would show up in the name if Read ran past the 16 bytes.
    std::memset(head.data() + HL::kAssistant, 'A', 16); // no terminating byte
    head[HL::kAssistant + 16] = 'B';
    const ReplayEntry e = ReplayEntries::Read(head.data());
    EXPECT_FALSE(e.damaged);
    EXPECT_EQ(e.homeTeam, 3);
    EXPECT_EQ(e.awayTeam, 8);
    EXPECT_EQ(e.period, 1);
    EXPECT_STREQ(e.scorer, "Tomas Verhaeg");
    EXPECT_EQ(std::string(e.assistant), std::string(16, 'A'));
    EXPECT_FALSE(e.IsTraining());
    EXPECT_FALSE(ReplayEntries::Read(nullptr).used) << "a slot that could not be read is free";

    ReplayEntries::PutDate(head.data(), 2026, 12, 14);
    // The date is packed without padding: two bytes of year, one of month, then the day as a
    // 16-bit value at the odd offset 3.
    EXPECT_EQ(HighlightBytes::Get16(head.data() + HL::kDate) & 0xFFFF, 2026);
    EXPECT_EQ(head[HL::kDate + 2], 12);
    EXPECT_EQ(HighlightBytes::Get16(head.data() + HL::kDate + 3), 14);
}
