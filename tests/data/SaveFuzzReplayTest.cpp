// Replays the save fuzz target under the test build's sanitizers on real files and damaged copies of
// them: a whole save, its blocks in turn, and the database files of the pack.
#include "tests/support/DataFixture.h"

#include <random>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

class SaveFuzzReplay : public DataTest {};

void Feed(uint8_t mode, const std::vector<uint8_t>& body) {
    std::vector<uint8_t> input = {mode};
    input.insert(input.end(), body.begin(), body.end());
    LLVMFuzzerTestOneInput(input.data(), input.size());
}

// The input itself, cut at a few places, and with bytes changed at random.
void FeedVariants(uint8_t mode, const std::vector<uint8_t>& body, std::mt19937& random) {
    Feed(mode, body);
    for (size_t cut : {size_t(0), size_t(1), body.size() / 3, body.size() / 2, body.size() - 1})
        Feed(mode, std::vector<uint8_t>(body.begin(), body.begin() + static_cast<long>(std::min(cut, body.size()))));
    for (int round = 0; round < 12; ++round) {
        std::vector<uint8_t> changed = body;
        for (int n = 0; n < 8; ++n)
            changed[std::uniform_int_distribution<size_t>(0, changed.size() - 1)(random)] ^=
                static_cast<uint8_t>(1 << (round % 8));
        Feed(mode, changed);
    }
}

} // namespace

TEST_F(SaveFuzzReplay, SaveFilesAndDataBaseFiles) {
    CTournament t;
    ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
    std::vector<uint8_t> save = ReadFileBytes(SaveFile());
    std::mt19937 random(7);
    FeedVariants(0, save, random);
    std::vector<uint8_t> blocks(save.begin(), save.begin() + 629);
    blocks.insert(blocks.end(), save.begin() + SaveLayout::kChallengeOffset, save.end());
    FeedVariants(1, blocks, random);

    auto files = DataBaseFiles(GeneratedDataBase());
    for (int challenge = 0; challenge < 2; ++challenge) {
        std::vector<uint8_t> body;
        int first = challenge ? 4 : 0, count = challenge ? 3 : 4;
        for (int i = 0; i < count - 1; ++i) {
            uint32_t n = static_cast<uint32_t>(files[static_cast<size_t>(first + i)].second.size());
            for (int b = 0; b < 4; ++b)
                body.push_back(static_cast<uint8_t>(n >> (8 * b)));
        }
        for (int i = 0; i < count; ++i)
            body.insert(body.end(), files[static_cast<size_t>(first + i)].second.begin(),
                        files[static_cast<size_t>(first + i)].second.end());
        FeedVariants(static_cast<uint8_t>(2 + challenge), body, random);
    }
}
