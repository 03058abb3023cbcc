// A footballer as the game side reads him: his team, his stat record, the id of his current
// player state and his behaviour, and what his team binds: slot, teams, position and control mode.
// Everything a footballer does belongs to the players, which are not built yet.
#pragma once

#include "engine/math/Vector.h"

#include <cstdint>

class CInput;
class CTeam;

class CPlayer {
public:
    static constexpr int kStatCount = 23;
    // The team of the player, 0 or 1.
    int GetTeamID() const { return m_teamId; }
    int GetBehavior() const { return m_behavior; }
    // Non-zero: computer control (2); zero: off the pitch (0).
    void SetAvailable(signed char on) { m_nControl = on ? 2 : 0; }
    // Binds a human controller (control 1) or unbinds it (back to computer control when on the pitch).
    void SetInputHandle(CInput* input) {
        m_pInput = input;
        if (input)
            m_nControl = 1;
        else if (m_nControl != 0)
            m_nControl = 2;
    }
    void SetPosition(const M3DXVector3* p) { m_vPos = *p; }
    void SetCommand(int command) { m_nCommand = command; }
    void SetState(int state) { m_stateId = state; }

    int m_teamId = 0;
    // Attack, Power, Speed, Technique, Reaction, Defend, Stamina, Team_Work, GK_Skill, Pass, Head,
    // Dribble, Acceleration, Body_Force, Finishing, Jumping, Influence, SetPiece, Marking,
    // Tackling, OneOnOne, RushOut, Handling.
    unsigned char m_stats[kStatCount] = {};
    int m_stateId = 0;          // PLAYER_STATE of the current player state
    int m_behavior = 0;         // PLAYER_BEHAVIOR
    CInput* m_pInput = nullptr; // the controller bound to him; null while no user controls him
    CTeam* m_pTeam = nullptr;
    CTeam* m_pOpTeam = nullptr;
    int16_t m_nSlot = -1;       // line-up slot 0-10
    int m_nControl = 0;         // 0 off the pitch, 1 human, 2 computer
    int m_nCommand = 0;         // PLAYER_COMMAND
    uint16_t m_nFacing = 0;
    M3DXVector3 m_vPos{0, 0, 0};
};
