// The online manager and its five stages: each stage owns one web component, is its observer and boils
// its outcomes down to a state and an error code that a screen polls once a frame. Used by the online
// screens (login, league table, replay upload, database update).
#pragma once

#include "online/PlayerDownload.h"
#include "online/PlayerLeague.h"
#include "online/PlayerLogin.h"
#include "online/PlayerVideo.h"
#include "online/ServerConfig.h"

#include <memory>

enum ONLINE_STAGE {
    ONLINE_STAGE_CONFIG = 0,
    ONLINE_STAGE_LOGIN = 1,
    ONLINE_STAGE_ZQLEAGUE = 2,
    ONLINE_STAGE_YOUTUBE = 3,
    ONLINE_STAGE_DOWNLOAD = 4,
    ONLINE_STAGE_COUNT = 5
};

class COnlineStage : public ZYTPlayerObserver {
public:
    // State: idle or last request done, request in progress, last request failed.
    static constexpr int kIdle = 0, kBusy = 1, kFailed = 2;

    ~COnlineStage() override = default;
    void OnNetworkError() override { m_state = kFailed; }
    void OnRequestTimeout(int) override { m_state = kFailed; }
    void OnRequestSuccess(int, const char*, int) override { m_state = kIdle; }
    void OnRequestFailure(int, int code) override {
        m_errorCode = code;
        m_state = kFailed;
    }
    void OnDownloadError(int) override { m_state = kFailed; }

    virtual void Update();
    virtual void Cancel();
    int GetState() const { return m_state; }
    int GetErrorCode() const { return m_errorCode; }
    void ResetErrorCode() { m_errorCode = 0; }
    // The screen's own result codes (the upload screen's empty fields) are kept here too.
    void SetErrorCode(int code) { m_errorCode = code; }

protected:
    // Takes the component and becomes its observer.
    void Own(std::unique_ptr<ZYTPlayerWebComponent> component);
    // The state a request operation leaves: busy when it went out, else what its refusal set.
    void Started(int sent);

    std::unique_ptr<ZYTPlayerWebComponent> m_component;
    int m_state = kIdle;
    int m_errorCode = 0;
};

// Stage 0: the server configuration, asked once a process; the cached one stands in when it cannot be.
class COnlineStageConfig : public COnlineStage {
public:
    COnlineStageConfig();
    // Nothing when the configuration is loaded. Otherwise sends its request (busy); when it cannot be
    // sent and no cache stands in, the stage fails with -1 so that no screen waits for ever.
    void GetServerConfig();
    void Update() override;
    ZYTPlayerSereverConfig* Component() const { return static_cast<ZYTPlayerSereverConfig*>(m_component.get()); }
};

// Stage 1: the account.
class COnlineStageLogin : public COnlineStage {
public:
    COnlineStageLogin();
    // Logs in with the game's fixed arguments (no device id, o 1, language "EN").
    void Login(const char* user, const char* password);
    void Logout();
    bool IsLogin() const { return Component()->IsLogin(); }
    const char* GetUID() const { return Component()->GetUID(); }
    ZYTPlayerLogin* Component() const { return static_cast<ZYTPlayerLogin*>(m_component.get()); }
};

// Stage 2: the online league. Its replies are written into the running league's rows (or those the
// component is given) only when they arrive. The user id is "0" until a login hands one over.
class COnlineStageZQLeague : public COnlineStage {
public:
    COnlineStageZQLeague();
    void SetUID(const char* uid) { m_component->SetUID(uid && *uid ? uid : "0"); }
    // True when the game names no service to send to: the loaded configuration names none, or none
    // could be loaded and the bootstrap file names none (the shipped game). A failure without a
    // service otherwise is a lost connection.
    bool NoService() const;
    // How the last request ended (read once the stage is no longer busy): done only on a reply that
    // says so; refused by a failure reply (its code in the error code, which a screen clears before
    // each request); no service to send to; otherwise lost (time-out, lost connection, a reply that
    // does not read).
    enum Outcome { kDone, kRefused, kLost, kNoService };
    Outcome GetOutcome() const;
    void SubmitScore(unsigned short teamId, const char* teamName, int score);
    void UpdateScoreTable(int start, int teamId, const char* country);
    ZYTPlayerZQLeague* Component() const { return static_cast<ZYTPlayerZQLeague*>(m_component.get()); }
};

// Stage 3: the replay video.
class COnlineStageYoutube : public COnlineStage {
public:
    COnlineStageYoutube();
    void AddVideoInfo(const char* gu, const char* gp, const char* l, const char* vc, bool p, bool scramble,
                      const char* v);
    // Compresses size bytes of data into the stage's buffer (sized by zlib's bound, kept for later
    // uploads) and sends them. A compression failure ends the request at once: failed, -6 for want of
    // memory, -7 otherwise.
    void AddVideoData(const void* data, int size);
    ZYTPlayerYoutube* Component() const { return static_cast<ZYTPlayerYoutube*>(m_component.get()); }

private:
    std::unique_ptr<unsigned char[]> m_videoBuffer;
    size_t m_videoCapacity = 0;
    int m_videoLength = 0;
};

// Stage 4: a download with its progress.
class COnlineStageDownload : public COnlineStage {
public:
    COnlineStageDownload();
    // Received bytes as a percentage of total; 0 before any byte.
    int CalcProgress(float total) const;
    ZQZYTPlayerDownload* Component() const { return static_cast<ZQZYTPlayerDownload*>(m_component.get()); }
};

class COnlineManager {
public:
    virtual ~COnlineManager();

    static COnlineManager* GetInstance() { return s_instance.get(); }
    // Makes the manager when there is none, adds stage 0 and asks for the configuration (again on
    // every call; nothing is sent once it is loaded).
    static void Create();
    // Creates the stage of that slot when the manager exists and the slot is empty.
    static void Add(ONLINE_STAGE stage);
    static std::unique_ptr<COnlineStage> CreateStage(ONLINE_STAGE stage);
    // The stage, or null without a manager or stage.
    static COnlineStage* GetStage(ONLINE_STAGE stage);
    static COnlineStageConfig* GetConfigStage() { return static_cast<COnlineStageConfig*>(GetStage(ONLINE_STAGE_CONFIG)); }
    static COnlineStageLogin* GetLoginStage() { return static_cast<COnlineStageLogin*>(GetStage(ONLINE_STAGE_LOGIN)); }
    static COnlineStageZQLeague* GetZQLeagueStage() {
        return static_cast<COnlineStageZQLeague*>(GetStage(ONLINE_STAGE_ZQLEAGUE));
    }
    static COnlineStageYoutube* GetYoutubeStage() { return static_cast<COnlineStageYoutube*>(GetStage(ONLINE_STAGE_YOUTUBE)); }
    static COnlineStageDownload* GetDownloadStage() {
        return static_cast<COnlineStageDownload*>(GetStage(ONLINE_STAGE_DOWNLOAD));
    }
    // Updates every existing stage, slot 0 first.
    static void Update();
    static bool IsBusy(ONLINE_STAGE stage);
    static bool IsBusy();
    static bool IsInitialized() { return false; }
    // Cancels every running request (no callback follows) and deletes the manager.
    static void Destory() { s_instance.reset(); }

private:
    COnlineManager() = default;

    std::unique_ptr<COnlineStage> m_stages[ONLINE_STAGE_COUNT];
    static inline std::unique_ptr<COnlineManager> s_instance;
};
