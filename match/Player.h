// A footballer as the game side reads him: his team, his stat record, the id of his current
// player state and his behaviour. Everything a footballer does belongs to the players, which
// are not built yet.
#pragma once

class CInput;

class CPlayer {
public:
    static constexpr int kStatCount = 23;
    // The team of the player, 0 or 1.
    int GetTeamID() const { return m_teamId; }
    int GetBehavior() const { return m_behavior; }

    int m_teamId = 0;
    // Attack, Power, Speed, Technique, Reaction, Defend, Stamina, Team_Work, GK_Skill, Pass, Head,
    // Dribble, Acceleration, Body_Force, Finishing, Jumping, Influence, SetPiece, Marking,
    // Tackling, OneOnOne, RushOut, Handling.
    unsigned char m_stats[kStatCount] = {};
    int m_stateId = 0;          // PLAYER_STATE of the current player state
    int m_behavior = 0;         // PLAYER_BEHAVIOR
    CInput* m_pInput = nullptr; // the controller bound to him; null while no user controls him
};
