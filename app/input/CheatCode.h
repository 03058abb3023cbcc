// Hidden input sequences: screens feed the rows a user taps, and a sequence entered completely
// sets its flag until the next non-zero value. Free functions over static state; main thread.
#pragma once

enum CheatCode { CHEAT_CODE_0, CHEAT_CODE_1, CHEAT_CODE_2, CHEAT_CODE_3, CHEAT_CODE_COUNT };

// Clears the four flags.
void CheatInitialize();
void CheatEnable(CheatCode c);
void CheatDisable(CheatCode c);
bool TestCheat(CheatCode c);
// Feeds one value to the matchers of codes 0 to 2 (code 3 has no sequence).
void CheatInput(unsigned short value);
