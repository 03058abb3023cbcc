// Replays the ruler fuzz target under the test build's sanitizers: every competition type's block at a
// few stages of its season, whole, cut and with bytes changed.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

TEST(RulerFuzzReplay, DamagedBlocksOfEveryType) {
    std::mt19937 random(5);
    for (uint8_t type = 0; type < 20; ++type)
        for (uint8_t rounds : {0, 3, 40}) {
            for (uint8_t mode : {0x00, 0x40, 0x80}) {
                std::vector<uint8_t> input = {type, static_cast<uint8_t>(rounds | mode)};
                LLVMFuzzerTestOneInput(input.data(), input.size());
                for (int n = 0; n < 6; ++n) {
                    input.push_back(static_cast<uint8_t>(random()));
                    input.push_back(static_cast<uint8_t>(random()));
                    input.push_back(static_cast<uint8_t>(1u << (random() % 8)));
                    LLVMFuzzerTestOneInput(input.data(), input.size());
                }
            }
        }
}
