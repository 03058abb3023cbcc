// The adapters through which the match reaches the game object, its pads, camera, sound and the
// multiplayer manager. Used by CGame::Initialize.
#include "app/GameMatchServices.h"

#include "app/Game.h"
#include "app/input/KeyBits.h"
#include "app/input/Keypad.h"
#include "app/input/KeypadKeySource.h"
#include "app/Global.h"
#include "app/Profile.h"
#include "app/states/GSMatchPlaying.h"
#include "app/input/Touchpad.h"
#include "audio/SoundCues.h"
#include "audio/SoundManager.h"
#include "data/DataBase.h"
#include "data/Tournament.h"
#include "data/TournamentSettings.h"
#include "menus/Menu.h"
#include "multiplayer/GameNetwork.h"
#include "multiplayer/MPM3State.h"
#include "multiplayer/MPM3StateEntrance.h"
#include "multiplayer/MPM3StateStoppages.h"
#include "multiplayer/MultiPlayerManager3.h"
#include "present/AnimationManager.h"
#include "present/ZQCamera.h"

namespace {

// Lets the match run against narrow interfaces by turning each call into one on the game object or
// its subsystems. The adapters keep a plain game pointer, apart from the multiplayer one, which
// asks the manager's static accessor. Pads, camera, sound and multiplayer manager are looked up
// again at each call, and a missing one gives a neutral answer or a dropped request. CGameServices
// owns one adapter of each kind and hands out their addresses, so it must outlive whoever uses
// them. The scene differs: it is built at the first request and then kept. A separate host serves
// the opposite direction, from the camera back to the game.
class CCore final : public IMatchGameCore {
public:
    explicit CCore(CGame* game) : m_game(game) {}
    unsigned GetTickTimeOffset() const override { return m_game->GetTickTimeOffset(); }
    void InitLogicMTime() override { m_game->InitLogicMTime(); }
    void UpdateLogicMTime() override { m_game->UpdateLogicMTime(); }
    void PauseLogicMTime() override { m_game->PauseLogicMTime(); }
    void ResumeLogicMTime() override { m_game->ResumeLogicMTime(); }
    bool IsResumingMatch() const override { return m_game->m_bResumeMatch; }
    bool IsWatchingSavedReplay() const override { return m_game->m_bWatchingSavedReplay; }
    bool IsHistoryChallenge() const override { return m_game->m_bHistoryChallenge; }
    int GetHistoryChallengeIndex() const override { return m_game->m_historyChallengeIndex; }
    // The challenge's result screen is the match-playing state's.
    void ShowHistoryChallengeInfo() override {
        // The cast gives null when there is no current state or it is another one, so a call
        // outside the match-playing state does nothing.
        if (auto* match = dynamic_cast<CGSMatchPlaying*>(m_game->GetCurrenState()))
            match->ShowHistoryChallengeInfo();
    }
    // The profile's settings keep the option.
    int GetCoachInteractionOption() const override {
        CTournament* t = m_game->GetTournament();
        // The condition covers the whole "t && ..." part, so a missing tournament answers 0, the
        // same as an option that is switched off.
        return t && t->GetMainSetting().IsCoachInteractionOn() ? 1 : 0;
    }
    int GetGameMatchKind() const override { return m_game->m_specialMatchKind; }
    void SetGameMatchKind(int kind) override { m_game->m_specialMatchKind = kind; }
    bool IsFirstMatchPending() const override {
        CTournament* t = m_game->GetTournament();
        return t && t->GetMainSetting().IsFirstMatchPending();
    }
    IMatchRuler* GetCompetitionRuler() const override {
        CTournament* t = m_game->GetTournament();
        // Both tests are needed because a tournament object may be there with no competition being
        // played. A null ruler tells the match that no competition sets its rules.
        return t && t->IsInTournament() ? CTournament::GetCurTournament() : nullptr;
    }
    int GetCompetitionType() const override {
        CTournament* t = m_game->GetTournament();
        // -1 stands for no competition, under the same two conditions that make
        // GetCompetitionRuler answer null. A change to one test belongs in the other as well.
        return t && t->IsInTournament() ? t->GetCurTourType() : -1;
    }
    // This is the stored setting, not the mode the camera is in. CCamera::GetCameraPlayMode asks
    // the camera itself, and without one it falls back to 0 where this falls back to -1.
    int GetCameraPlayMode() const override {
        CTournament* t = m_game->GetTournament();
        return t ? t->GetMainSetting().Get(kSetCameraPlayMode) : -1;
    }
    CMyAchievement* GetAchievements() const override { return m_game->GetMyAchievement(); }
    void SetFpsModify(int fps) override { m_game->SetFpsModify(fps); }
    int GetCurMTime() const override { return CGame::GetCurMTime(); }
    int GetMeasuredFps() const override { return m_game->GetMeasuredFps(); }
    int GetMatchPlayerSwitch() const override { return m_game->GetMatchPlayerSwitch(); }
    bool IsMatchSetupFlag() const override { return m_game->m_bMatchSetup; }
    bool IsOneCoachFlag() const override { return m_game->m_bOneCoach; }
    bool IsPenaltyShootOutGame() const override { return m_game->m_bPenaltyShootOut; }
    void BeginProfile(const char* section) override {
        // The profile is asked for at each call, so sections may stay marked in the match code
        // when there is none; they then cost a null test.
        if (CProfile* profile = GetProfile())
            profile->Begin(section);
    }
    void EndProfile(const char* section) override {
        if (CProfile* profile = GetProfile())
            profile->End(section);
    }

private:
    CGame* m_game;
};

class CPads final : public IMatchPads {
public:
    explicit CPads(CGame* game) : m_game(game) {}
    bool IsKeyPressed(unsigned mask) const override {
        CKeypad* pad = m_game->GetKeypad();
        // One common bit is enough. With a mask of 6 and only bit 2 pressed, 2 & 6 is 2 and the
        // answer is true; callers that need all the keys together must ask for each one
        // separately.
        return pad && (pad->Pressed() & mask) != 0;
    }
    // The outputs are written only when the answer is true, so a caller must not read them after
    // false.
    bool GetTouch(int& x, int& y, bool& isNew) const override {
        CTouchpad* pad = m_game->GetTouchpad();
        const CKeypad* keys = m_game->GetKeypad();
        // A real touch comes first: the skip key counts only while the touch pad is missing or not
        // pressed. The tap it stands for is reported as new at every call that finds the key
        // pressed, whereas a real touch is new only when IsNewPress says so.
        if ((!pad || !pad->IsPressed()) && keys && (keys->Pressed() & KEY_SKIP)) {
            // The desktop's skip key: a tap on the middle of the screen (portrait space).
            x = 160;
            y = 240;
            isNew = true;
            return true;
        }
        if (!pad || !pad->IsPressed())
            return false;
        x = pad->m_x;
        y = pad->m_y;
        isNew = pad->IsNewPress();
        return true;
    }
    // The device's own user reads the game's key pad and touch screen; another user of a two-device
    // match the remote pad his device's keys are replayed on.
    IMatchKeySource* GetKeySource(int user) const override {
        // The source is bound again at each request so that it follows the pad and touch screen
        // the game has now. That is why m_keys is mutable in a const method. User 0 gets a source
        // even when the game has no key pad, unlike the other users.
        if (user == 0) {
            m_keys[0].Bind(m_game->GetKeypad());
            m_keys[0].BindTouchScreen(m_game->GetTouchScreen());
            return &m_keys[0];
        }
        // A user without a remote pad has no key source, so callers must be ready for null.
        CKeypad* pad = m_game->GetRemoteKeypadOfUser(user);
        if (!pad)
            return nullptr;
        // The slot follows the pad and not the user number: remote pad 1 takes m_keys[1] and any
        // other pad m_keys[2]. Two users mapped to the same pad therefore share one source. The
        // pointer goes into this object, so it is valid only as long as the adapter, and nobody
        // may delete it.
        CKeypadKeySource& keys = m_keys[pad == m_game->GetRemoteKeypad(1) ? 1 : 2];
        keys.Bind(pad);
        return &keys;
    }

private:
    CGame* m_game;
    // The own pad's source and those of the two remote pads.
    mutable CKeypadKeySource m_keys[3];
};

// The game's match camera, asked of the game at each call since the game may replace it.
class CCamera final : public IMatchCamera {
public:
    explicit CCamera(CGame* game) : m_game(game) {}
    void ResetStatus() override { Call(&CZQCamera::ResetStatus); }
    void ResetCameraModeStack(int mode) override { Call(&CZQCamera::ResetCameraModeStack, mode); }
    void PushCameraMode(int mode) override { Call(&CZQCamera::PushCameraMode, mode); }
    void PopCameraMode() override { Call(&CZQCamera::PopCameraMode); }
    void SetCameraPlayMode(int mode) override { Call(&CZQCamera::SetCameraPlayMode, mode); }
    void SetOffsideMode(bool on) override { Call(&CZQCamera::SetOffsideMode, on); }
    void SetReplayCameraMode(int mode) override { Call(&CZQCamera::SetReplayCameraMode, mode); }
    int GetCameraMode() const override {
        CZQCamera* c = m_game->GetZQCamera();
        // Without a camera the mode reads as 1, not 0 or -1.
        return c ? c->GetCameraMode() : 1;
    }
    void SetSpecialCameraMode(int mode, int variant) override {
        Call(&CZQCamera::SetSpecialCameraMode, mode, variant);
    }
    void SetFoulCoachMode(bool referee) override { Call(&CZQCamera::SetFoulCoachMode, referee); }
    void SetGoalKickMode() override { Call(&CZQCamera::SetGoalKickMode); }
    void SetFreeKickMode() override { Call(&CZQCamera::SetFreeKickMode); }
    void SetCornerMode() override { Call(&CZQCamera::SetCornerMode); }
    void SetSubstitutionMode() override { Call(&CZQCamera::SetSubstitutionMode); }
    void SetCardMode() override { Call(&CZQCamera::SetCardMode); }
    void SetInjuryMode() override { Call(&CZQCamera::SetInjuryMode); }
    void SetOutPitchMode() override { Call(&CZQCamera::SetOutPitchMode); }
    void SetCoachPrepareMode() override { Call(&CZQCamera::SetCoachPrepareMode); }
    void SetRepositionMode() override { Call(&CZQCamera::SetRepositionMode); }
    void SetInterRaiseCardMode() override { Call(&CZQCamera::SetInterRaiseCardMode); }
    void SetCoachInteractionMode() override { Call(&CZQCamera::SetCoachInteractionMode); }
    void SetRefereeRaiseCardMode() override { Call(&CZQCamera::SetRefereeRaiseCardMode); }
    void SaveStatus() override { Call(&CZQCamera::SaveStatus); }
    void ResumeStatus() override { Call(&CZQCamera::ResumeStatus); }
    void SetFeaturedPlayer(CPlayer* player) override { Call(&CZQCamera::SetFeaturedPlayer, player); }
    void SetThrowInMode(CPlayer* thrower) override { Call(&CZQCamera::SetThrowInMode, thrower); }
    void SetFocusHold(bool hold) override { Call(&CZQCamera::SetFocusHold, hold); }
    int GetCameraPlayMode() const override {
        CZQCamera* c = m_game->GetZQCamera();
        return c ? c->GetCameraPlayMode() : 0;
    }
    void SetCeleberateMode(int step) override { Call(&CZQCamera::SetCeleberateMode, step); }
    void SetHalfMatchMode(int step) override { Call(&CZQCamera::SetHalfMatchMode, step); }
    void SetEndMatchMode(int step) override { Call(&CZQCamera::SetEndMatchMode, step); }
    void SetEntranceMode(int shot) override { Call(&CZQCamera::SetEntranceMode, shot); }
    // Written out instead of going through Call, whose arguments are taken by value: spot would be
    // copied there, while here it stays a reference.
    void SetPlacementMode(const M3DXVector3& spot, const int* angle, int variant) override {
        if (CZQCamera* c = m_game->GetZQCamera())
            c->SetPlacementMode(spot, angle, variant);
    }

private:
    // Takes a camera method and its arguments and drops the request when the game has no camera,
    // so the setters above need no test of their own. The method's result is thrown away, which is
    // why the getters fetch the camera themselves. The name of an overloaded camera method cannot
    // be passed as it stands, because F could not be deduced from it.
    template <typename F, typename... A>
    void Call(F f, A... args) {
        if (CZQCamera* c = m_game->GetZQCamera())
            (c->*f)(args...);
    }
    CGame* m_game;
};

// The sound manager as the match plays through it; asked of the game at each call, since the game
// may replace its sound manager.
class CSound final : public IMatchSound {
public:
    explicit CSound(CGame* game) : m_game(game) {}
    void PlaySFX(int id) override {
        if (CSoundManager* s = m_game->GetSoundManager())
            s->PlaySFX(id, 0, 0);
    }
    void PlayStream(int id) override {
        if (CSoundManager* s = m_game->GetSoundManager())
            s->PlayStream(id);
    }
    int GetCurrentStream() const override {
        const CSoundManager* s = m_game->GetSoundManager();
        // -1 means there is no sound manager; otherwise the manager's own field is passed on
        // unchanged.
        return s ? s->m_currentStream : -1;
    }
    void PlayConcat(const int* clips, int count) override {
        CSoundManager* s = m_game->GetSoundManager();
        // A null or empty clip list stops here and never reaches the manager.
        if (s && clips && count > 0)
            s->PlayConcat(clips, count, false);
    }
    // The name table's row of the surname leads to the first of his three clips.
    int FindNameClip(const char* surname) const override {
        int rows = 0;
        // A null surname skips the search and counts as not found. The call needs rows as an
        // argument, but its value is not used afterwards.
        const int row = surname ? CSoundManager::FindSoundIndex(surname, rows) : -1;
        // The row is checked against the table's length before it is used as an index: kNameRows -
        // 1 is the last one accepted, while kNameRows itself and a negative row both give -1.
        return row >= 0 && row < kNameRows ? kcNameIndexList[row] : -1;
    }
    int FindTeamClip(int teamId, int variant) const override {
        // The team's sound is found by its name, and the name comes from the database, so without
        // a current database or with a negative id there is nothing to search for.
        if (!CDataBase::GetCurrentDataBase() || teamId < 0)
            return -1;
        return CSoundManager::FindTeamSound(CDataBase::GetTeamName(teamId), variant);
    }
    // The search is static, so it answers even when the game has no sound manager; the same holds
    // for the name and team searches.
    int FindMinuteClip(int m) const override { return CSoundManager::FindMinuteSound(m); }
    void SetBusyNoiseFlag(bool on) override {
        if (CSoundManager* s = m_game->GetSoundManager())
            s->SetBusyNoiseFlag(on);
    }
    void PushNoise(int id) override {
        if (CSoundManager* s = m_game->GetSoundManager())
            s->pushNoise(id);
    }
    void ResumeBankBGM() override {
        if (CSoundManager* s = m_game->GetSoundManager())
            s->ResumeBankBGM();
    }
    void StopBGM() override {
        if (CSoundManager* s = m_game->GetSoundManager())
            s->StopBGM();
    }
    void CloseBGM() override {
        if (CSoundManager* s = m_game->GetSoundManager())
            s->CloseBGM();
    }
    void StartBankBGM() override {
        if (CSoundManager* s = m_game->GetSoundManager())
            s->StartBankBGM();
    }
    void PlayBGM(int id, bool loop) override {
        CSoundManager* s = m_game->GetSoundManager();
        // The negative test has to come before the cast: -1 as a 32-bit unsigned number would be
        // 4294967295 and would ask for a piece of music that does not exist.
        if (s && id >= 0)
            s->PlayMusic(static_cast<unsigned>(id), loop);
    }
    bool IsBGMPlaying() const override {
        CSoundManager* s = m_game->GetSoundManager();
        // A negative m_currentMusic means no music has been chosen, and the test keeps such a
        // value from being passed to isPlaying.
        return s && s->m_currentMusic >= 0 && s->isPlaying(s->m_currentMusic);
    }
    bool IsSFXPlaying(int id) const override {
        CSoundManager* s = m_game->GetSoundManager();
        return s && s->isPlaying(id);
    }
    void StopAll() override {
        if (CSoundManager* s = m_game->GetSoundManager())
            s->StopAll();
    }
    void StopAllButCrowd() override {
        if (CSoundManager* s = m_game->GetSoundManager())
            s->StopAllButCrowd();
    }
    void Stop(int channel) override {
        if (CSoundManager* s = m_game->GetSoundManager())
            s->Stop(channel);
    }
    void StopStream(int channel) override {
        // The channel is narrowed to a signed char, so callers must keep it between -128 and 127;
        // 200 would arrive as -56.
        if (CSoundManager* s = m_game->GetSoundManager())
            s->StopStream(static_cast<signed char>(channel));
    }

private:
    CGame* m_game;
};

// The side a user's record names, -1 for none: the record came from the set-up's exchange.
int SideOfRecord(const PlayerInfo* info) {
    // Only sides 0 and 1 pass; a record naming side 2 gives -1. A null record gives -1 too, so
    // callers can hand over the result of a failed lookup directly.
    return info && (info->m_iTeam == 0 || info->m_iTeam == 1) ? info->m_iTeam : -1;
}

// Has no game pointer and asks for the manager at each call, so the manager may come and go while
// the match holds this adapter. Without one the answers describe a single device: one user, no
// host, no other users and no side.
class CMultiplayer final : public IMatchMultiplayer {
public:
    bool Exists() const override { return CMultiPlayerManager3::GetMultiPlayerManager3() != nullptr; }
    bool IsHost() const override {
        CMultiPlayerManager3* m = CMultiPlayerManager3::GetMultiPlayerManager3();
        return m && m->m_bParent;
    }
    // Network mode 3 is the relay server's.
    bool IsThroughRelay() const override { return CGameNetwork::m_iNetworkMode == 3; }
    int GetTeamOfPlayer(int aid) const override {
        CMultiPlayerManager3* m = CMultiPlayerManager3::GetMultiPlayerManager3();
        // A negative id is refused before the lookup because -1 is how GetOwnTeam asks for this
        // device's own record. Let through, an unknown user would be answered with the own side.
        return SideOfRecord(m && aid >= 0 ? m->GetPlayerInfoByAID(aid) : nullptr);
    }
    int GetValidUserCount() const override {
        CMultiPlayerManager3* m = CMultiPlayerManager3::GetMultiPlayerManager3();
        // With no manager there is still the device's own user, hence 1 and not 0.
        return m ? m->GetValidPlayerCount() : 1;
    }
    int GetOtherUserId(int index) const override {
        CMultiPlayerManager3* m = CMultiPlayerManager3::GetMultiPlayerManager3();
        return m ? m->GetAIDFromValidChildByIndex(index) : -1;
    }
    bool IsUserValid(int id) const override {
        CMultiPlayerManager3* m = CMultiPlayerManager3::GetMultiPlayerManager3();
        // A user is valid when the manager has a record for him. As in GetTeamOfPlayer, a negative
        // id must not reach the lookup.
        return m && id >= 0 && m->GetPlayerInfoByAID(id);
    }
    int GetOwnTeam() const override {
        CMultiPlayerManager3* m = CMultiPlayerManager3::GetMultiPlayerManager3();
        return SideOfRecord(m ? m->GetPlayerInfoByAID(-1) : nullptr);
    }
    // team and slot are written only on success, so a caller that ignores the result must set them
    // beforehand. Number 10 is accepted and 11 refused.
    bool GetOwnPlayer(int& team, int& slot) const override {
        CMultiPlayerManager3* m = CMultiPlayerManager3::GetMultiPlayerManager3();
        const PlayerInfo* info = m ? m->GetPlayerInfoByAID(-1) : nullptr;
        // The record came from the set-up's exchange: a side or number out of range names nobody.
        if (!info || (info->m_iTeam != 0 && info->m_iTeam != 1) || info->m_iNumber >= 11)
            return false;
        team = info->m_iTeam;
        slot = info->m_iNumber;
        return true;
    }
    void EnterMPState(int state, int a, int b, int c) override {
        if (CMultiPlayerManager3* m = CMultiPlayerManager3::GetMultiPlayerManager3())
            m->EnterMatchState(static_cast<MPMANAGER3_STATE>(state), a, b, c);
    }
    int GetCurrentMPState() const override {
        CMultiPlayerManager3* m = CMultiPlayerManager3::GetMultiPlayerManager3();
        CMPM3State* state = m ? m->GetCurrentState() : nullptr;
        // -1 covers both a missing manager and a manager that has no current state.
        return state ? state->GetState() : -1;
    }
    int GetHostEntranceStep() const override {
        return MultiplayerHostEntranceStep(CMultiPlayerManager3::GetMultiPlayerManager3());
    }
    bool TakeShootOutComment() override {
        return TakeMultiplayerShootOutComment(CMultiPlayerManager3::GetMultiPlayerManager3());
    }
};

// Builds the scene when the AI manager asks and installs it as the match state's loader; it lives
// for the program's life.
class CSceneMaker final : public IMatchSceneMaker {
public:
    explicit CSceneMaker(CGame* game) : m_game(game) {}
    ~CSceneMaker() override {
        // This body runs before m_pScene is destroyed, so the match-playing state lets go of its
        // loader while the scene still exists. Without it the static loader would point at freed
        // memory. If no scene was built, no loader was set here and none is cleared.
        if (m_pScene)
            CGSMatchPlaying::SetSceneLoader(nullptr);
    }
    IMatchScene* CreateScene(CAIManager* ai) override {
        // The scene is built once. Later calls return the same one and do not look at their ai
        // argument, so the first AI manager to ask is the one the scene was made with.
        if (!m_pScene) {
            m_pScene = std::make_unique<CAnimationManager>(m_game->GetM3DDevice2(), ai);
            // The state gets a plain pointer; ownership stays with m_pScene.
            CGSMatchPlaying::SetSceneLoader(m_pScene.get());
        }
        return m_pScene.get();
    }

private:
    CGame* m_game;
    std::unique_ptr<CAnimationManager> m_pScene;
};

// Holds the adapters by value and gives out pointers to its own members. It must therefore stay at
// one address and live as long as the match uses any of them.
class CGameServices final : public IMatchServiceSet {
public:
    explicit CGameServices(CGame* game)
        : m_core(game), m_pads(game), m_camera(game), m_sound(game), m_sceneMaker(game) {}
    MatchServices Services() override {
        // A new struct is filled at each call, but always with the same addresses, so copies of it
        // are interchangeable.
        MatchServices s;
        s.sceneMaker = &m_sceneMaker;
        s.core = &m_core;
        s.pads = &m_pads;
        s.camera = &m_camera;
        s.sound = &m_sound;
        s.multiplayer = &m_multiplayer;
        return s;
    }

private:
    CCore m_core;
    CPads m_pads;
    CCamera m_camera;
    CSound m_sound;
    CMultiplayer m_multiplayer;
    // Declared last and so destroyed first: the scene goes while the other adapters still exist.
    CSceneMaker m_sceneMaker;
};

} // namespace

// The caller owns the set but the set does not own game, which is kept as a plain pointer and has
// to outlive it.
std::unique_ptr<IMatchServiceSet> MakeGameMatchServices(CGame* game) { return std::make_unique<CGameServices>(game); }

namespace {

class CCameraHost final : public ICameraHost {
public:
    explicit CCameraHost(CGame* game) : m_game(game) {}
    int GetUserSide() const override { return CMenu::GetTeamIDInCurrentState(); }
    GL3DCamera* GetGLCamera() const override { return m_game->GetGLCamera(); }
    // The replay camera's turn and zoom keys, as the replay controls press them.
    unsigned GetHeldKeys() const override {
        unsigned held = 0;
        // Each key is asked about on its own and the held ones are collected, so with 2 and 128
        // held the result is 130. Other keys that are held never show up in it.
        for (unsigned bit : {2u, 4u, 8u, 128u, 256u, 512u})
            if (CGame::IsKeyHold(bit))
                held |= bit;
        return held;
    }

private:
    CGame* m_game;
};

} // namespace

std::unique_ptr<ICameraHost> MakeGameCameraHost(CGame* game) { return std::make_unique<CCameraHost>(game); }

// Without a camera nothing happens. The manager and host are handed over as they come, and host is
// a plain pointer: whoever holds the result of MakeGameCameraHost keeps owning it.
void AttachGameCamera(CZQCamera* camera, CAIManager* manager, ICameraHost* host) {
    if (!camera)
        return;
    camera->AttachAIManager(manager);
    camera->SetHost(host);
}
