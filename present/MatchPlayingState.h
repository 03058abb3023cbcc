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
    // The back key taken by the running match itself (the first match's lesson offer answers no to
    // it); false when the match has no use for it and pauses as ever.
    virtual bool TakeBackKey() { return false; }

    // What the in-match menus ask besides; the defaults answer as a state without these parts.
    // The pause word: 1 running, 2 paused by the menu (the menus set 1 to resume); 0 while loading.
    virtual int GetPauseWord() { return 0; }
    virtual void SetPauseWord(int) {}
    // The pause request the pause key raised; the pause menu clears it when play resumes.
    virtual bool IsPauseRequested() { return false; }
    virtual void ClearPauseRequest() {}
    // Highlights of this match the scene keeps (0: none, the pause menu's replay item is greyed).
    virtual int GetHighlightCount() { return 0; }
    // Starts the replay of the stored highlights (nothing without any).
    virtual void StartHighlightReplay() {}
    // Opens the on-screen control layout editor; false when this state has none.
    virtual bool InitCustomUI() { return false; }
    // Opens (true) or closes the layout editor over the paused match.
    virtual void SetCustomUIMode(bool) {}

protected:
    ~IMatchPlayingState() = default;
};
