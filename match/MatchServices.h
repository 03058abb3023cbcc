// The narrow interfaces through which the match simulation reaches what lives above it: the game
// object, the key and touch pads, the match camera, the scene, the sound manager and the multiplayer
// manager. app/ implements them over the real objects; tests and matchsim use recording stand-ins.
#pragma once

class CAIManager;
struct M3DXVector3;
class CM3DXAnimationSet;
class CPlayer;
class IMatchRuler;
class CMyAchievement;

// One action's clip as the scene keeps it: the set (null while not loaded), its period in model time
// (1024 a key frame) and its frame count. Holders keep the action, not the set: the scene may unload
// a clip nobody shows, so a set pointer is good for the frame it was fetched in only.
struct AnimationSetInfo {
    CM3DXAnimationSet* set = nullptr;
    int period = 0;
    int frameCount = 0;
};

// What the match reads and drives of the game object.
class IMatchGameCore {
public:
    virtual ~IMatchGameCore() = default;
    // The averaged frame time in milliseconds, at least 1. The match caps what it reads at 100
    // (MatchFrameMs): a long stall must not throw players and ball across the pitch.
    virtual unsigned GetTickTimeOffset() const = 0;
    // The logic clock: reset and run, one tick of frame time, stop, run again.
    virtual void InitLogicMTime() = 0;
    virtual void UpdateLogicMTime() = 0;
    virtual void PauseLogicMTime() = 0;
    virtual void ResumeLogicMTime() = 0;
    // A suspended match is being resumed from its snapshot.
    virtual bool IsResumingMatch() const = 0;
    // A stored replay is being watched.
    virtual bool IsWatchingSavedReplay() const = 0;
    // The game runs a history challenge, and which (0-21).
    virtual bool IsHistoryChallenge() const = 0;
    virtual int GetHistoryChallengeIndex() const = 0;
    // The match-playing state shows the lost challenge's result screen.
    virtual void ShowHistoryChallengeInfo() = 0;
    // The coach-interaction option of the options menu, copied into every new match description.
    virtual int GetCoachInteractionOption() const = 0;
    // The kind of match the menus chose (5, 7 and 8 are training); the first-match set-up changes it.
    virtual int GetGameMatchKind() const = 0;
    virtual void SetGameMatchKind(int kind) = 0;
    // The tournament settings ask for the first-match training.
    virtual bool IsFirstMatchPending() const = 0;
    // The running competition's ruler and type; null and -1 outside a competition.
    virtual IMatchRuler* GetCompetitionRuler() const = 0;
    virtual int GetCompetitionType() const = 0;
    // The competition type of the created footballer's career.
    static constexpr int kCareerCompetition = 19;
    // The play-camera style the settings choose; -1 when there is no tournament object.
    virtual int GetCameraPlayMode() const = 0;
    // The game's achievements, which the user's goals count toward; null for a game without them.
    virtual CMyAchievement* GetAchievements() const { return nullptr; }
    // The nominal frame rate match durations count in, and the game's clock in milliseconds. The
    // defaults stand for a game without either.
    virtual void SetFpsModify(int fps) { (void)fps; }
    virtual int GetCurMTime() const { return 0; }
    // Frames drawn during the last full second (at least 1); 30 for a game without a frame counter.
    virtual int GetMeasuredFps() const { return 30; }
    // The player's switch option: 0 switches automatically at all times, other values only in possession.
    virtual int GetMatchPlayerSwitch() const { return 0; }
    // The flag the team selection sets when it starts a match (the game-mode and title menus clear it);
    // while it is set a replay frame draws every footballer at the high level of detail.
    virtual bool IsMatchSetupFlag() const { return false; }
    // The one-coach flag the training chooser sets when it starts a lesson (the game-mode and title
    // menus clear it): while it is set only the first bench's coach is drawn.
    virtual bool IsOneCoachFlag() const { return false; }
    // A stand-alone penalty shoot-out is played (its goal nets are white).
    virtual bool IsPenaltyShootOutGame() const { return false; }
    // Opens and closes a named section of the game's frame profile.
    virtual void BeginProfile(const char* section) { (void)section; }
    virtual void EndProfile(const char* section) { (void)section; }
};

// The device's own key pad and touch pad.
class IMatchKeySource;

class IMatchPads {
public:
    virtual ~IMatchPads() = default;
    // Whether any key of mask was pressed this frame.
    virtual bool IsKeyPressed(unsigned mask) const = 0;
    // The touch pad's first point in its own coordinates, and whether it is a new touch (pressed
    // now, not at the previous update). False when no touch is down.
    virtual bool GetTouch(int& x, int& y, bool& isNew) const = 0;
    // The key pad of user: 0 the device's own, otherwise the pad that replays the keys of the
    // multiplayer user of that id; null when there is none.
    virtual IMatchKeySource* GetKeySource(int user) const {
        (void)user;
        return nullptr;
    }
};

// The match camera.
class IMatchCamera {
public:
    virtual ~IMatchCamera() = default;
    virtual void ResetStatus() = 0;
    virtual void ResetCameraModeStack(int mode) = 0;
    virtual void PushCameraMode(int mode) = 0;
    virtual void PopCameraMode() = 0;
    virtual void SetCameraPlayMode(int mode) = 0;
    virtual void SetOffsideMode(bool on) = 0;
    // The play-camera style 0-9 (10 before the first SetCameraPlayMode); 0 for a camera without styles.
    virtual int GetCameraPlayMode() const { return 0; }
    virtual void SetReplayCameraMode(int mode) = 0;
    // The cut-away shots the simulation selects (each pushes its mode), the shot on screen, and the
    // save and restore around a set piece. The defaults stand for a camera that films nothing.
    virtual int GetCameraMode() const { return 1; }
    virtual void SetSpecialCameraMode(int mode, int variant) {
        (void)mode;
        (void)variant;
    }
    virtual void SetFoulCoachMode(bool referee) { (void)referee; }
    virtual void SetGoalKickMode() {}
    virtual void SetFreeKickMode() {}
    virtual void SetCornerMode() {}
    virtual void SetSubstitutionMode() {}
    virtual void SetCardMode() {}
    virtual void SetInjuryMode() {}
    virtual void SetOutPitchMode() {}
    virtual void SetCoachPrepareMode() {}
    virtual void SetRepositionMode() {}
    virtual void SetInterRaiseCardMode() {}
    virtual void SetCoachInteractionMode() {}
    virtual void SetRefereeRaiseCardMode() {}
    virtual void SaveStatus() {}
    virtual void ResumeStatus() {}
    // The scripted views of the match's phases: celebration, half time and full time steps, the
    // walk-out shot.
    virtual void SetCeleberateMode(int step) { (void)step; }
    virtual void SetHalfMatchMode(int step) { (void)step; }
    virtual void SetEndMatchMode(int step) { (void)step; }
    virtual void SetEntranceMode(int shot) { (void)shot; }
    // The player the close-ups of modes 31 and 32 follow (the thrower, the goalkeeper after a catch);
    // the throw-in shot of a thrower; the hold that keeps the play camera's focus off the ball.
    virtual void SetFeaturedPlayer(CPlayer* player) { (void)player; }
    virtual void SetThrowInMode(CPlayer* thrower) { (void)thrower; }
    virtual void SetFocusHold(bool hold) { (void)hold; }
    // The set piece from behind its spot (world units); the kick direction is read through angle every
    // frame, so it outlives the shot.
    virtual void SetPlacementMode(const M3DXVector3& spot, const int* angle, int variant) {
        (void)spot;
        (void)angle;
        (void)variant;
    }
};

// The match scene: drawing and the replay buffer.
class IMatchScene {
public:
    virtual ~IMatchScene() = default;
    // Selects environment texture id for every skinned model drawn next.
    virtual void SetEnvironmentMap(int id) = 0;
    virtual void RenderAll(int running) = 0;
    virtual void RenderOffsideLine() = 0;
    virtual void RenderFreeKickCircle() = 0;
    // Shows the distance circle of a free kick about spot (display units) when the kick has a wall.
    virtual void EnableFreeKickCircle(const M3DXVector3& spot) { (void)spot; }
    virtual void StorageReplayInfo() = 0;
    virtual void SaveReplayInfo(int matchState) = 0;
    virtual void StartReplay() = 0;
    virtual void EndReplay() = 0;
    virtual void ForwardReplayCursor() = 0;
    virtual bool IsReplayCursorReachEnd() const = 0;
    virtual void RenderReplayAll() = 0;
    // The replay ring's slot the next captured frame fills; -1 for a scene without a ring.
    virtual int ReplayWriteSlot() const { return -1; }
    // The ball hit net face (0 roof, 1 back, 2 side at negative z, 3 side at positive z) of the goal at
    // end (0 positive x, 1 negative x) at (a, b) pushing by c. A scene without nets ignores it.
    virtual void SetNetHitPos(int end, int face, int a, int b, int c) { (void)end, (void)face, (void)a, (void)b, (void)c; }
    // The footballer coming on in a substitution scene, drawn while the scene runs (null: none). The
    // match owns him; a scene without one ignores it.
    virtual void SetSubstitutePlayer(CPlayer* player) { (void)player; }

    // The footballers' clips. A clip's period in model time (the player's clip length is half of
    // it) and its frame count; 0 for a clip the scene does not have. Its mirrored twin (the clip
    // itself when it has none) and its root rotation (degrees). The defaults stand for a scene
    // without clips.
    virtual int GetActionPeriod(int action) const {
        (void)action;
        return 0;
    }
    virtual int GetActionFrameCount(int action) const {
        (void)action;
        return 0;
    }
    virtual int GetActionMirror(int action) const { return action; }
    virtual int GetActionRotAngle(int action) const {
        (void)action;
        return 0;
    }
    // The record of action, loading its clip first when it is one loaded on demand; never null for a
    // scene with clips (an action out of range gets action 0's). Null: a scene without clips.
    virtual const AnimationSetInfo* GetAnimationSetInfo(int action) {
        (void)action;
        return nullptr;
    }
    // The record of official's clip action 0-35 (action 0's outside); null for a scene without clips.
    virtual const AnimationSetInfo* GetRefereeAnimationSetInfo(int action) {
        (void)action;
        return nullptr;
    }
    // Where the official's body is at clip time animTime of clip action, as an offset (display units,
    // in the official's own orientation, unscaled by his heading) from his feet's place: the middle of
    // his head and of his two toes' midpoint. False for a scene without the officials' body or clip.
    virtual bool GetRefereeBodyOffset(int action, int animTime, M3DXVector3& offset) {
        (void)action, (void)animTime, (void)offset;
        return false;
    }
    // The close-up fans: one tick of their shot, and a reaction (manAction for the men, womanAction for the
    // women) of the fans present. A scene without fans ignores both.
    virtual void UpdateCloseUpCrowd() {}
    virtual void CloseUpCrowdReact(int manAction, int womanAction) { (void)manAction, (void)womanAction; }
    // A goal: the close-up fans (in the home side's colours) cheer a home goal and boo an away one.
    virtual void CloseUpCrowdGoal(bool homeScored) { (void)homeScored; }
    // The record of bench coach clip action 0-26, loading it first (stand_idle's when it is missing or
    // the action is outside); null for a scene without clips.
    virtual const AnimationSetInfo* GetCoachAnimationSetInfo(int action) {
        (void)action;
        return nullptr;
    }
};

// Makes the scene during the AI manager's staged construction; the maker keeps ownership and the
// scene lives as long as the maker.
class IMatchSceneMaker {
public:
    virtual ~IMatchSceneMaker() = default;
    virtual IMatchScene* CreateScene(CAIManager* ai) = 0;
};

// The sound manager as the match plays through it.
class IMatchSound {
public:
    virtual ~IMatchSound() = default;
    virtual void PlaySFX(int id) = 0;
    virtual void PlayStream(int id) = 0;
    // The commentary clip PlayStream last started (kept until it is stopped), -1 none.
    virtual int GetCurrentStream() const { return -1; }
    // Plays count commentary clips one after another as one line. Silent until the sound engine.
    virtual void PlayConcat(const int* clips, int count) {
        (void)clips;
        (void)count;
    }
    // The offset of a footballer's three name clips from clip 462, -1 when his surname has none.
    virtual int FindNameClip(const char* surname) const {
        (void)surname;
        return -1;
    }
    // The row of the name clip (cue 2919 + row) of database team teamId in variant 0 (falling) or 1
    // (rising), -1 when the team's name has none.
    virtual int FindTeamClip(int teamId, int variant) const {
        (void)teamId;
        (void)variant;
        return -1;
    }
    // The cue that names minute index m (0-119) of the match, -1 when the pack names none.
    virtual int FindMinuteClip(int m) const {
        (void)m;
        return -1;
    }
    virtual void SetBusyNoiseFlag(bool on) = 0;
    // Asks the crowd for a change of noise (a crowd cue) at its next turn.
    virtual void PushNoise(int id) { (void)id; }
    virtual void ResumeBankBGM() = 0;
    // The music of the match: stop it, close it, start the stadium bank, play track id (looped or not),
    // whether a track plays; silent until the sound engine answers them.
    virtual void StopBGM() {}
    virtual void CloseBGM() {}
    virtual void StartBankBGM() {}
    virtual void PlayBGM(int id, bool loop) {
        (void)id;
        (void)loop;
    }
    virtual bool IsBGMPlaying() const { return false; }
    // Whether sound effect id still plays; every sound, or one channel's, or one stream channel stops.
    virtual bool IsSFXPlaying(int id) const {
        (void)id;
        return false;
    }
    virtual void StopAll() {}
    // Every sound but the crowd loop that plays, which goes on under the next scene.
    virtual void StopAllButCrowd() { StopAll(); }
    virtual void Stop(int channel) { (void)channel; }
    virtual void StopStream(int channel) { (void)channel; }
};

// The multiplayer manager, present only in a two-device match.
class IMatchMultiplayer {
public:
    virtual ~IMatchMultiplayer() = default;
    // A multiplayer manager exists, and this device hosts.
    virtual bool Exists() const = 0;
    // The team index (0 or 1) the record of connected player aid (0 or 1) names; -1 when none.
    virtual int GetTeamOfPlayer(int aid) const {
        (void)aid;
        return -1;
    }
    virtual bool IsHost() const = 0;
    // The two devices play through the relay server rather than over a direct link.
    virtual bool IsThroughRelay() const { return false; }
    // The users of the match, for its controllers: how many players' records are valid (this device's
    // own user counted), the id of the index-th other valid user (-1 none), whether the record of user
    // id is still valid (false once he has left), and the side this device's own user plays (-1 none).
    virtual int GetValidUserCount() const { return 1; }
    virtual int GetOtherUserId(int index) const {
        (void)index;
        return -1;
    }
    virtual bool IsUserValid(int id) const {
        (void)id;
        return false;
    }
    virtual int GetOwnTeam() const { return -1; }
    // The footballer this device's user plays (team 0-1, line-up slot 0-10); false when the device's
    // record names none.
    virtual bool GetOwnPlayer(int& team, int& slot) const {
        (void)team;
        (void)slot;
        return false;
    }
    // Sends the peer a match-state message.
    virtual void EnterMPState(int state, int a, int b, int c) = 0;
    // The manager's current state (-1 none): the joining device waits for the host's state of a
    // stoppage before it stages it.
    virtual int GetCurrentMPState() const { return -1; }
    // The joining device: the host's walk-out step last received (-1 outside the walk-out's state).
    virtual int GetHostEntranceStep() const { return -1; }
    // The joining device in a shoot-out: true once, when the host's first message of a kick has been
    // applied, for the kick's comment.
    virtual bool TakeShootOutComment() { return false; }
};

// Every neighbour the match reaches; a null member is a neighbour that is absent (matchsim runs with
// no pads, camera, scene, sound or multiplayer), and its calls are skipped.
struct MatchServices {
    IMatchGameCore* core = nullptr;
    IMatchPads* pads = nullptr;
    IMatchCamera* camera = nullptr;
    IMatchScene* scene = nullptr;
    IMatchSound* sound = nullptr;
    IMatchMultiplayer* multiplayer = nullptr;
    // Asked for the scene at construction when scene is null.
    IMatchSceneMaker* sceneMaker = nullptr;
};

// The frame time the match works with: the core's averaged frame time capped at 100 ms, 33 without a
// core.
inline int MatchFrameMs(const IMatchGameCore* core) {
    if (!core)
        return 33;
    unsigned t = core->GetTickTimeOffset();
    return t > 100 ? 100 : static_cast<int>(t);
}
