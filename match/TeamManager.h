// The match's team manager as the game side reads it: the match state and how long it has
// lasted, who holds and who is about to receive the ball, the two flags that hold back the
// throw-in, and which way each side plays. The match's state machines are not built yet.
#pragma once

class CPlayer;

class CTeamManager {
public:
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
