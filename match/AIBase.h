// The record of shared pointers every simulation object carries, filled by the AI manager's wiring
// step, and the shared context record. Included by every object of the match simulation.
#pragma once

class CAIManager;
class CDevice;
class CFootBall;
class CInputManager;
class CPlayerShove;
class CTeamManager;
class IMatchCamera;
class IMatchScene;
struct CMatchContext;

// Nine pointers in a fixed order; an object's own slot points to itself once wired. The scene and the
// camera live above the simulation and are reached through their interfaces; they carry no record of
// their own. Constructors leave every slot null: only CAIManager's wiring step fills them.
struct CAIBase {
    CAIBase() = default;
    CAIBase(const CAIBase&) = default;
    CAIBase& operator=(const CAIBase&) = default;
    virtual ~CAIBase() = default;

    CDevice* m_pDevice = nullptr;
    CInputManager* m_pInputManager = nullptr;
    CMatchContext* m_pContext = nullptr;
    CFootBall* m_pBall = nullptr;
    CTeamManager* m_pTeamManager = nullptr;
    IMatchScene* m_pScene = nullptr;
    CPlayerShove* m_pShove = nullptr;
    IMatchCamera* m_pCamera = nullptr;
    CAIManager* m_pAIManager = nullptr;

    // Copies all nine slots of other.
    void WireFrom(const CAIBase& other) { *this = other; }
};

// A plain record the AI manager creates: the shared pointers and one word (0) that nothing reads.
struct CMatchContext {
    CAIBase m_base;
    int m_word = 0;
};
