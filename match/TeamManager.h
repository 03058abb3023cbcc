// The match's team manager as the game side reads it: the match state and how long it has
// lasted, who holds and who is about to receive the ball, the two flags that hold back the
// throw-in, which way each side plays, and the coarse position groups the squads and
// competitions use. The match's state machines are not built yet.
#pragma once

#include "data/PositionGroups.h"

class CPlayer;

class CTeamManager {
public:
    // Bit 0 (goalkeeper) kept, plus 0x403E for any defence bit, 0x3C0 for any midfield bit and
    // 0xBC00 for any attack bit.
    static int GetBasePosFlagFromDetailPos(int flags) { return PositionGroups::BaseFromDetail(flags); }

    // 1 open play, 4 throw-in, 6 corner kick, 9 penalty; other values are the other phases.
    int m_matchState = 0;
    int m_framesInState = 0;
    CPlayer* m_pBallOwner = nullptr;
    CPlayer* m_pBallReceiver = nullptr;
    // Set and cleared by the substitution and set-piece placement steps.
    unsigned char m_bSubstituting = 0;
    unsigned char m_bPlacing = 0;
    // Which way each side (0 home, 1 away) plays.
    unsigned char m_sideFlag[2] = {};
};
