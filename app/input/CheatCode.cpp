// The matchers of the hidden input sequences. A mismatch restarts a sequence without trying the
// mismatching value as its first one; a 0 only advances a sequence whose next value is 0.
#include "app/input/CheatCode.h"

namespace {
constexpr int kSequenceCodes = 3;
constexpr int kMaxLength = 8;
// Length, then up to eight values (0 beyond the length).
constexpr int kCheatCode[kSequenceCodes][kMaxLength + 1] = {
    {4, 3, 5, 1, 7, 0, 0, 0, 0},
    {4, 5, 3, 7, 4, 0, 0, 0, 0},
    {4, 7, 4, 3, 5, 0, 0, 0, 0},
};
unsigned char g_cheatState[CHEAT_CODE_COUNT];
int g_cheatInputPos[CHEAT_CODE_COUNT];

bool Valid(CheatCode c) { return c >= 0 && c < CHEAT_CODE_COUNT; }
} // namespace

void CheatInitialize() {
    for (unsigned char& flag : g_cheatState)
        flag = 0;
}

void CheatEnable(CheatCode c) {
    if (Valid(c))
        g_cheatState[c] = 1;
}

void CheatDisable(CheatCode c) {
    if (Valid(c))
        g_cheatState[c] = 0;
}

bool TestCheat(CheatCode c) { return Valid(c) && g_cheatState[c] != 0; }

void CheatInput(unsigned short value) {
    for (int i = 0; i < kSequenceCodes; ++i) {
        const int* sequence = kCheatCode[i] + 1;
        int length = kCheatCode[i][0];
        int& p = g_cheatInputPos[i];
        // A completed sequence waits at its length, where the next expected value reads as 0.
        int expected = p < kMaxLength ? sequence[p] : 0;
        if (value != 0 && value != expected) {
            g_cheatState[i] = 0;
            p = 0;
            continue;
        }
        if (value == expected && p < kMaxLength) {
            ++p;
            if (p == length)
                g_cheatState[i] = 1;
        }
    }
}
