// The placements of the scripted scenes: the walk-out before the first kick-off (slot 18), the
// stoppage cut-scene (slot 19) and the substitution scene (slot 20). Made by TeamPools::Create; each
// follows its scene's steps, which the team manager and the officials' pools move on.
#pragma once

#include "match/placements/Placements.h"

#include <cstdint>
#include <memory>

class IMatchScene;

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

// Slot 20: the substitution scene of match state 20. Only team 0's placement works, whichever side
// changes, and it never has members: the outgoing footballer and a footballer built for the scene for
// the one coming on go to the substitution point at the middle of the +z touchline and play one of
// three paired ceremonies (type 1 with the fourth official beside them) while the camera follows one
// of them, the change is announced once, and at the scene's end the team manager applies it. When
// both sides change, team 1's change is shown and both are applied.
class CPlacementSubstitution final : public CPlacementPool {
public:
    static constexpr int kPointZ = 86016;
    // 33-ms frames a ceremony lasts at most: type 0, and types 1 and 2.
    static constexpr int kShortScene = 300;
    static constexpr int kLongScene = 600;
    // The action time at which a ceremony turns to its second part, by type.
    static constexpr int kTurnTime[3] = {60, 41, 21};
    // The action time at which the change is announced.
    static constexpr int kAnnounceTime = 10;

    int GetType() const override { return POOL_SUBSTITUTION; }
    int GetLevel() const override { return 8; }
    void OnInitializeAction() override;
    void Update() override;

    // The scene's record: the changing side (0 or 1), the squad members coming on and going off
    // (65535 none), the ceremony type (0-2), the footballer the camera follows (null none), whether
    // the change has been announced in this scene.
    static int GetTeamIndex() { return s_nTeamId; }
    static int GetUpMember() { return s_nUpPlayerId; }
    static int GetDownMember() { return s_nDownPlayerId; }
    static int GetCeremonyType() { return s_PV_Type; }
    static CPlayer* GetFocusPlayer() { return s_FocusPlayer; }
    // The outgoing footballer (one of his side's eleven) and the one coming on, who is built for each
    // scene (the only allocation of play, at the scene's start), kept until the next scene or the
    // match's end and owned here; null when none.
    static CPlayer* GetOutgoingPlayer() { return s_pToDownPlayer; }
    static CPlayer* GetIncomingPlayer() { return s_pToUpPlayer.get(); }
    static bool IsAnnounced() { return s_bAnnounced; }
    // The developers' test menu chooses the next ceremony (0-2); -1 lets the scene draw it.
    static void PresetCeremony(int type);
    // Back to the start of a match; the incoming footballer is deleted and the scene, when given, told.
    static void NewMatch(IMatchScene* scene = nullptr);

private:
    void Announce();
    void End();
    // Builds the footballer coming on for the change shown and hands him to the scene.
    void BuildIncoming(CTeamManager& tm);
    // Ends his state and command and gives him a ceremony's emotion on the substitution point.
    static void SetPlayerEmotion(CPlayer* p, int emotion);
    // Frees the incoming footballer and tells the scene (when given), whose pointer would dangle.
    static void DropIncoming(IMatchScene* scene);

    static int32_t s_nTeamId;
    static int32_t s_nUpPlayerId;
    static int32_t s_nDownPlayerId;
    static int32_t s_PV_Type;
    static bool s_isCheatMenuMode;
    static bool s_bAnnounced;
    static CPlayer* s_pToDownPlayer;
    static std::unique_ptr<CPlayer> s_pToUpPlayer;
    static CPlayer* s_FocusPlayer;
    static int32_t s_nKind;
    int32_t m_nSceneTime = kShortScene;
    bool m_bNothingToShow = false;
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
