// One match official as the team manager keeps him: his type, control mode, command and state ids and
// where he stands. Owned by CTeamManager (four, by value); his own AI joins with the officials' pieces.
#pragma once

#include "engine/math/Vector.h"

#include <cstdint>

struct TeamShareStatus;
class IMatchScene;

// The referee, the assistants on each touchline, the fourth official.
enum REFEREE_TYPE : int { REFEREE_MAIN = 0, REFEREE_ASSISTANT_1 = 1, REFEREE_ASSISTANT_2 = 2, REFEREE_FOURTH = 3 };

class CReferee {
public:
    static constexpr int kCount = 4;
    static constexpr int kControlOff = 0;
    static constexpr int kControlCpu = 2;

    // Binds him to the match's status and scene.
    void Initialize(TeamShareStatus* status, IMatchScene* scene) {
        m_pStatus = status;
        m_pScene = scene;
    }
    // Command and state ids (0 none, 1 the idle ones).
    void SetCommand(int id) { m_nCommand = id; }
    void SetState(int id) { m_nState = id; }
    int GetCommand() const { return m_nCommand; }
    int GetState() const { return m_nState; }
    void SetPosition(const M3DXVector3& p) { m_vPos = p; }
    const M3DXVector3& GetPosition() const { return m_vPos; }
    void SetRotation(int angle) { m_nFacing = static_cast<uint16_t>(angle); }
    int GetFacing() const { return m_nFacing; }

    int m_nType = 0;
    int m_nControl = kControlOff;

private:
    TeamShareStatus* m_pStatus = nullptr;
    IMatchScene* m_pScene = nullptr;
    int m_nCommand = 0;
    int m_nState = 0;
    M3DXVector3 m_vPos{0, 0, 0};
    uint16_t m_nFacing = 0;
};
