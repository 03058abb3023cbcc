// The placements of the scripted scenes: the walk-out before the first kick-off (slot 18), the
// stoppage cut-scene (slot 19) and the substitution scene (slot 20). Made by TeamPools::Create; each
// follows its scene's steps, which the team manager and the officials' pools move on.
#pragma once

#include "match/placements/Placements.h"

#include <cstdint>

// Slot 18: the side's players through the walk-out steps: out of sight, in two files in the tunnel,
// walking out behind the officials, lined up for the anthems, then spread to their places to warm up.
class CPlacementEntrance final : public CPlacementPool {
public:
    static constexpr int kParkZ = -155648;
    static constexpr int kWalkOrRun = 49152;

    int GetType() const override { return TeamPools::TypeOfSlot(POOL_ENTRANCE); }
    int GetLevel() const override { return 11; }
    void OnInitializeAction() override;
    void Update() override;
    // The step this side follows (the officials' pool's, taken at each step change).
    int GetEntranceStep() const { return m_eEntranceStep; }
    int GetWalkDelay(int slot) const { return slot >= 0 && slot < 11 ? m_nWalkDelay[slot] : -1; }
    // The formation spot the side's player of a slot walks to before the kick-off.
    M3DXVector3 FormationSpot(int slot) const;

private:
    void Park();
    void PlaceInFiles(int baseZ, int fileX, bool walk);
    void LineUp();
    void ToPositions();
    void Walk(CPlayer* p, int type, const M3DXVector3& to);
    int SideSign() const;

    int32_t m_eEntranceStep = 41;
    int32_t m_nWalkDelay[11] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

class CCoach;
class CPVManager;

// Slot 19: the stoppage cut-scene. Every player walks or runs toward his place for the coming restart
// and then faces the ball, while one actor plays the scene drawn for the stoppage. The scene's record
// (the type shown, the actor, the timers) is shared by both sides and read by the camera; it is
// cleared for each new match.
class CPlacementReposition final : public CPlacementPool {
public:
    static constexpr int kWalkOrRun = 49153;
    static constexpr int kCoachSceneCounts = 200;
    // A scene whose actor never finishes (or that has none) ends by itself after this many frames of
    // 33 ms.
    static constexpr int kSceneFrameCap = 300;

    int GetType() const override { return POOL_REPOSITION; }
    int GetLevel() const override { return 8; }
    void OnInitializeAction() override;
    void Update() override;

    // The scene shown (1-41, 0 none) and its actor (null none).
    static int GetRPType() { return s_RP_type; }
    static CPlayer* GetPVPlayer() { return s_pPVPlayer; }
    // The coach a coach scene (types 37-41) features (null none).
    static CCoach* GetPVCoach() { return s_pPVCoach; }
    static int GetExitTimer() { return s_exitTimer; }
    static void SetDrawPIP(bool on) { s_bIsDrawPIP = on; }
    static bool IsDrawPIP() { return s_bIsDrawPIP; }
    // The match's chooser of the stoppage scenes.
    static CPVManager& PV();
    // Back to the start of a match: no scene, no actor, the timers at their start values, the
    // chooser's lists and flags cleared.
    static void NewMatch();

    // The actor of a scene type for the restart side (null for a type without a footballer actor);
    // a missing actor gives the last possessor.
    CPlayer* ActorOf(int type) const;
    // The actor plays the emotion: his state and command end, then the Emotion command to his target.
    static void SetPlayerPVAction(CPlayer* actor, int emotion);
    // Makes the coach the scene's actor: his current command ends and he gets command c.
    static void SetCoachPVAction(CCoach* coach, int c);

private:
    void SetPlayerPosition();
    void Stage();
    void EndScene();

    static int32_t s_RP_type;
    static CPlayer* s_pPVPlayer;
    static CCoach* s_pPVCoach;
    static int32_t s_exitTimer;
    static bool s_bIsDrawPIP;
    static int32_t s_nSceneMs;
    static bool s_bNoScene;
};

namespace ScenePlacements {
// Makes the placement of slot 18, 19 or 20; null for any other slot.
std::unique_ptr<CAIPool> Create(int slot);
// Whether Create makes the slot's placement.
bool IsBuilt(int slot);
// The match set-up's cut-scene setting, for every part that reads it: the decision's stoppage
// cut-scene, the goal's celebration and cut-scene, and the chooser of the scenes.
void SetCutScenes(CTeamManager& manager, bool on);
// Gives a command and updates the player's command and state until it is past its first step (at
// most a few rounds), so that a walk is already under way when the shot starts.
void StartAtOnce(CPlayer* p);
} // namespace ScenePlacements
