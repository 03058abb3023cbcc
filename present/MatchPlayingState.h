// What the game object's back, menu and in-game-menu keys and the on-screen controls ask of the
// running match state. The match state implements it; the game finds it on its current state.
#pragma once

class IMatchPlayingState {
public:
    // False while the match is in a phase that forbids the pause.
    virtual bool CanPauseBeShown() = 0;
    // Pauses the match and opens the pause menu.
    virtual void DoPause() = 0;
    // Starts the resume countdown of a multiplayer pause.
    virtual void BeginPauseCountDown() = 0;
    // Drops that countdown: a resume or a new pause supersedes it.
    virtual void CancelPauseCountDown() = 0;
    // True while the running replay is the half-time highlights, which a resume leaves playing.
    virtual bool IsHalfTimeHighlights() = 0;
    // Ends the running replay and carries on with the match.
    virtual void StartReplay() = 0;
    // The pause id the host of a multiplayer match stores when it pauses.
    virtual void SetPauseId(int id) = 0;
    // Whether the match shows its own pause menu, and whether its resume count-down runs. A match
    // state that has neither reports false.
    virtual bool IsShowingPause() { return false; }
    virtual bool IsPauseCountDownRunning() { return false; }
    // 0 while no training panel awaits a touch.
    virtual int GetTrainingPanelState() = 0;

protected:
    ~IMatchPlayingState() = default;
};
