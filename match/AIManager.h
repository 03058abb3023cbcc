// The match simulation as the game object sees it: staged construction of the device, input manager,
// context, ball, team manager and shove manager, their wiring, the tick, drawing and replays, pause and
// the computer-against-computer speed. Created once by the game; matchsim and the tests drive it bare.
#pragma once

#include "match/AIBase.h"
#include "match/BallNeighbours.h"
#include "match/FootPoses.h"
#include "match/MatchActors.h"
#include "match/GameActors.h"
#include "match/MatchServices.h"

#include <memory>

class CPlayer;
struct PlayerKeyFrameTable;

// An owner of the neighbour adapters the AI manager reaches the game through (app/ makes one).
class IMatchServiceSet {
public:
    virtual ~IMatchServiceSet() = default;
    virtual MatchServices Services() = 0;
};

// A touch pad's point (its own coordinates a, b) in the 480 x 320 landscape frame of the touch boxes,
// by the screen's angle.
void TouchToLandscape(int a, int b, int& u, int& v);

class CAIManager {
public:
    static constexpr int kStepPending = static_cast<int>(0x80004005u);
    static constexpr int kStepCount = 10;
    static constexpr int kReplayKeys = 0x8000000 | 1;
    static constexpr int kEndReplaySound = 373;

    // Every pointer null, every flag and counter 0, the actors idle.
    CAIManager();
    // The same, with the key-frame table the footballers read (owned by the caller, outlives the
    // manager; null: every record reads as zero).
    explicit CAIManager(const PlayerKeyFrameTable* keyFrames) : CAIManager() { m_pKeyFrames = keyFrames; }
    virtual ~CAIManager();
    CAIManager(const CAIManager&) = delete;
    CAIManager& operator=(const CAIManager&) = delete;

    // The neighbours; call before the staged construction. A set of adapters is owned from then on.
    void SetServices(const MatchServices& services) { m_services = services; }
    void AdoptServices(std::unique_ptr<IMatchServiceSet> set);
    const MatchServices& Services() const { return m_services; }
    // The actors the tick drives; null goes back to the match's own (teams, footballers and ball; the
    // rest idle). Not owned.
    void SetActors(IMatchActors* actors) { m_pActors = actors ? actors : &m_gameActors; }
    IMatchActors& Actors() const { return *m_pActors; }
    // The match's own actors (whether or not they are the ones the tick drives).
    CGameActors& GameActors() { return m_gameActors; }

    // Builds one object per call: 0x80004005 while steps remain (steps 0-8), 0 once the last has run
    // (step 9, and every call after it). The argument is not used.
    int InitializeAIManagerByStep(void* device3d = nullptr);
    bool IsInitialized() const { return m_bInitialized; }
    // Destroys the owned objects; the neighbours are left alone.
    void ReleaseAIManager();

    // One tick; capture 1 records the tick for replays first. Ignored while paused (the logic clock
    // stays), and logged once and ignored before the first NewMatch.
    void Update(int capture = 0);
    // Draws the live match, or the replay with its skipping.
    void Render();

    void SetPaused(unsigned char paused, int value);
    bool IsPaused() const { return m_bPaused != 0; }
    int GetPauseValue() const { return m_pauseValue; }

    void StartReplay(signed char skippable);
    void EndReplay();
    bool IsInReplay() const { return m_bInReplay != 0; }
    // The replay shown was started to be kept as a highlight.
    bool IsHighlightReplay() const { return m_bHighlightSaved != 0; }

    // Simulation updates per frame while the computer plays both sides: 1, 2, 4 or 8; 1 (and the
    // speed reset) unless the career's hero is off the pitch.
    int GetCvCUpdateRatio();
    // 1, 2, 4, 8; any other value is ignored.
    void SetCvCUpdateRatio(int ratio);
    void IncreaseCvCUpdateRatio() { m_cvcSpeed = m_cvcSpeed < 3 ? m_cvcSpeed + 1 : 3; }
    void DecreaseCvCUpdateRatio() { m_cvcSpeed = m_cvcSpeed > 0 ? m_cvcSpeed - 1 : 0; }
    void ResetCvCSpeed() { m_cvcSpeed = 0; }

    CDevice* GetDevice() const { return m_pDevice.get(); }
    CInputManager* GetInputManager() const { return m_pInputManager.get(); }
    CMatchContext* GetContext() const { return m_pContext.get(); }
    CFootBall* GetBall() const { return m_pBall.get(); }
    CTeamManager* GetTeamManager() const { return m_pTeamManager.get(); }
    CPlayerShove* GetShove() const { return m_pShove.get(); }
    // The footballer at team (0-1), slot (0-10); null before the team manager exists or outside.
    CPlayer* GetPlayer(int team, int slot) const;
    // The key-frame table handed over at construction; may be null.
    const PlayerKeyFrameTable* GetKeyFrameTable() const { return m_pKeyFrames; }
    // The clips' foot poses the leg choice reads: read from the packs (loading time), or handed over by
    // a test. Empty until then: every pose counts as both feet free.
    void LoadFootPoses();
    void SetFootPoses(std::unique_ptr<CFootPoseTable> poses) { m_pFootPoses = std::move(poses); }
    const CFootPoseTable* GetFootPoses() const { return m_pFootPoses.get(); }

private:
    void Wire();
    void RenderGame();
    void RenderReplay();

    MatchServices m_services;
    const PlayerKeyFrameTable* m_pKeyFrames = nullptr;
    std::unique_ptr<CFootPoseTable> m_pFootPoses;
    std::unique_ptr<IMatchServiceSet> m_pServiceSet;
    CGameActors m_gameActors{*this};
    IMatchActors* m_pActors = &m_gameActors;

    std::unique_ptr<CDevice> m_pDevice;
    std::unique_ptr<CInputManager> m_pInputManager;
    std::unique_ptr<CMatchContext> m_pContext;
    std::unique_ptr<CSceneBallPresentation> m_pBallPresentation;
    std::unique_ptr<CFootBall> m_pBall;
    std::unique_ptr<CTeamManager> m_pTeamManager;
    std::unique_ptr<CPlayerShove> m_pShove;
    unsigned char m_bPaused = 0;
    int m_pauseValue = 0;
    unsigned char m_bInitialized = 0;
    int m_step = 0;
    int m_cvcSpeed = 0;
    signed char m_bSkippable = 0;
    int m_replayFrames = 0;
    signed char m_bInReplay = 0;
    unsigned char m_bHighlightSaved = 0;
    bool m_bWarnedNoMatch = false;
};
