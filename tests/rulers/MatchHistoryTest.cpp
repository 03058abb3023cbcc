// The match history file: places, the mask, the oldest record pushed out, the start-up length check.
#include "tests/support/DataFixture.h"

#include "data/MatchHistorySave.h"

#include <array>

namespace {

class MatchHistory : public DataTest {
protected:
    static std::array<uint8_t, 80> Record(uint8_t tag) {
        std::array<uint8_t, 80> r;
        r.fill(tag);
        return r;
    }
    std::filesystem::path File() const { return m_folder / "history"; }
};

} // namespace

TEST_F(MatchHistory, NewestFirstAndTheOldestPushedOut) {
    CMatchHistorySave h("history");
    ASSERT_TRUE(h.SaveStartUpCheck());
    EXPECT_EQ(h.GetSaveMap(), 0u);
    std::array<uint8_t, 80> out{};
    EXPECT_EQ(h.GetMatchHistory(0, out.data(), 72), 0);
    h.SaveMatchHistory(Record(1).data(), 72);
    EXPECT_EQ(h.GetSaveMap(), 1u);
    for (uint8_t tag = 2; tag <= 20; ++tag)
        h.SaveMatchHistory(Record(tag).data(), 72);
    EXPECT_EQ(h.GetSaveMap(), 0xFFFFFu);
    h.SaveMatchHistory(Record(21).data(), 72);
    EXPECT_EQ(h.GetSaveMap(), 0xFFFFFu);
    EXPECT_EQ(h.GetMatchHistoryCount(), 20);
    EXPECT_EQ(std::filesystem::file_size(File()), 4u + 72 * 20);
    ASSERT_EQ(h.GetMatchHistory(0, out.data(), 72), 1);
    EXPECT_EQ(out[71], 21);
    ASSERT_EQ(h.GetMatchHistory(19, out.data(), 72), 1);
    EXPECT_EQ(out[0], 2); // record 1 dropped out
    EXPECT_TRUE(h.SaveStartUpCheck());
    // Byte counts above 72 are clamped: neither the read nor the write reaches the next place.
    out.fill(0xEE);
    h.GetMatchHistory(0, out.data(), 80);
    EXPECT_EQ(out[72], 0xEE);
    h.SaveMatchHistory(Record(30).data(), 80);
    h.GetMatchHistory(1, out.data(), 72);
    EXPECT_EQ(out[0], 21);
}

TEST_F(MatchHistory, StartUpCheckWantsTheWholeHighestPlace) {
    // Mask with place 2 used: the file must reach 4 + 72 * 3.
    std::vector<uint8_t> bytes(4 + 72 * 3 - 1, 0);
    bytes[0] = 0x04;
    WriteFileBytes(File(), bytes);
    CMatchHistorySave h("history");
    EXPECT_FALSE(h.SaveStartUpCheck());
    bytes.push_back(0);
    WriteFileBytes(File(), bytes);
    EXPECT_TRUE(h.SaveStartUpCheck());
}
