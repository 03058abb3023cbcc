// Base of the game states: the stepped loader, the phase, the frame counter.
// CGame owns exactly one state at a time and drives it each frame.
#pragma once

class CGame;
class CGraphics;

class CGameState {
public:
    enum GameState {
        GameStateNone = 0,
        GameStateTest = 1,
        GameStateMenu = 2,
        GameStateMatchPlaying = 3,
        GameStateVideo = 4,
        GameStateSplash = 5,
        GameStateQuorvex = 6,
        GameStateSound = 7,
        GameStateStadium = 8,
        GameStateLanguage = 9,
        GameStateIGP = 10,
        GameStateTrevanik = 11,
        GameStateTrevanikLive = 12,
        GameStateTrophy = 13,
    };

    // Phases: 0 loading, 1 running, 2 running while paused, 3 held; others count as loading.
    enum Phase { PhaseLoading = 0, PhaseRunning = 1, PhasePaused = 2, PhaseHeld = 3 };

    explicit CGameState(CGame* game);
    virtual ~CGameState();

    // Runs the loading steps from the stored step on, continuing within this call while each
    // reports done; true, with the phase set to running, once all six are done.
    virtual bool Initialize();
    virtual bool InitiaMatrix() { return true; }
    virtual bool InitiaOthers() { return true; }
    virtual bool InitiaMeshData() { return true; }
    virtual bool InitiaSound() { return true; }
    virtual bool InitiaTexture() { return true; }
    virtual bool InitiaState() { return true; }
    virtual void Release() {}
    virtual void Render() = 0;
    // The timing overlay of the global profiler, drawn with font 1 while m_bShowProfile is set.
    void DrawProfile(CGraphics* graphics);
    // A hook for a build stamp at the end of a state's drawing; this build draws none.
    void DrawTestStamp(CGraphics*) {}
    // The game's key queries on the main key pad: 1 when any key of mask is pressed or held now.
    static int IsKeyPressed(int mask);
    static int IsKeyHold(int mask);
    static int IsAnyKeyPressed();
    virtual void Update() = 0;

    CGame* m_pGame;
    int m_phase = PhaseLoading;
    int m_loaderStep = 0;
    bool m_bShowProfile = false;
    int m_frameCounter = 0;

private:
    bool RunLoaderStep(int step);
};
