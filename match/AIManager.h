// The match simulation as the game object sees it: construction in steps, the replay flag that
// slows the loop, computer-play speed and the tick. The simulation itself is not built yet.
#pragma once

class CDevice;
class CGame;
class CInputManager;
class CPlayer;
class CSoundManager;
class CM3DDevice2;
class CTeamManager;

class CAIManager {
public:
    CAIManager() = default;

    // Stores the sound manager for the device; call before the staged construction.
    void InitializeSoundManager(CSoundManager* sound) { m_pSoundManager = sound; }
    // Builds one simulation object per call; 0x80004005 while steps remain, 0 when done.
    // No simulation object exists yet, so construction is done at once.
    int InitializeAIManagerByStep(CM3DDevice2*) { return 0; }

    // Simulation updates per frame while the computer plays both sides: 1, 2, 4 or 8.
    int GetCvCUpdateRatio() const { return 1 << m_cvcSpeed; }
    void IncreaseCvCUpdateRatio() { m_cvcSpeed = m_cvcSpeed < 3 ? m_cvcSpeed + 1 : 3; }
    void DecreaseCvCUpdateRatio() { m_cvcSpeed = m_cvcSpeed > 0 ? m_cvcSpeed - 1 : 0; }

    void SetPaused(unsigned char paused, int) { m_bPaused = paused != 0; }
    bool IsPaused() const { return m_bPaused; }
    // One simulation tick; nothing to advance until the simulation exists.
    void Update() {}

    CTeamManager* GetTeamManager() const { return m_pTeamManager; }
    CInputManager* GetInputManager() const { return m_pInputManager; }

    CGame* m_pGame = nullptr;    // back pointer, set by the game right after construction
    unsigned char m_bReplay = 0; // set while a replay runs
    CSoundManager* m_pSoundManager = nullptr;
    // The simulation's objects; none exists until the simulation builds them.
    CDevice* m_pDevice = nullptr;
    CInputManager* m_pInputManager = nullptr;
    CTeamManager* m_pTeamManager = nullptr;
    CPlayer* m_pPlayers[2][11] = {}; // per side, a slot null when empty

private:
    int m_cvcSpeed = 0;
    bool m_bPaused = false;
};
