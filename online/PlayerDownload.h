// The download component of the team-database update, and the online manager that runs the
// configuration stage while the update's screens are open. Both are polled from the menus' frames.
#pragma once

#include "online/ServerConfig.h"

#include <memory>

class ZQZYTPlayerDownload : public ZYTPlayerWebComponent {
public:
    // The request's function number.
    static constexpr int kFunction = 5;
    // The largest reply a download accepts.
    static constexpr size_t kReplyLimit = 32u << 20;
    // A pack of some hundred kilobytes may take seconds: a download times out after this long.
    static constexpr unsigned kTimeoutMs = 30000;

    // Takes the download service's address from the loaded configuration.
    ZQZYTPlayerDownload();
    int LoadConfig() override;

    // Asks the download service for item with the access key ("f|5|i|GAME|u|KEY|p|ITEM|"); the number
    // is not used. True when sent; false after OnRequestFailure(5, -100) without a game id or service
    // address, without texts (or texts holding '|' or control bytes), or when refused.
    bool SendDownloadFile(int, const char* key, const char* item);
    // The reply bytes received so far.
    int GetReceived() const;
    void ClearReceived() { m_clearedAt = GetReceivedRaw(); }
    // Received bytes as a percentage of total (0-100; 0 for a total of 0 or less).
    int CalcProgress(float total) const;
    // The whole reply after its head goes to the observer, its bytes as they came (a pack may hold
    // any byte).
    void OnUpdateSuccess(int id) override;

private:
    int GetReceivedRaw() const;
    int m_clearedAt = 0;
};

// The configuration stage of the online services (stage 0): asks for the server configuration once,
// falling back to the cached one, so that the components made afterwards know where to send.
enum ONLINE_STAGE { ONLINE_STAGE_CONFIG = 0 };

class COnlineManager : public ZYTPlayerObserver {
public:
    static void Create();
    static COnlineManager* GetInstance() { return s_instance.get(); }
    static void Destory() { s_instance.reset(); }
    static void Update() {
        if (s_instance)
            s_instance->Poll();
    }
    // True while the stage's request runs.
    static bool IsBusy(ONLINE_STAGE stage) { return stage == ONLINE_STAGE_CONFIG && s_instance && s_instance->m_busy; }

    void OnNetworkError() override { m_busy = false; }
    void OnRequestTimeout(int) override { m_busy = false; }
    void OnRequestSuccess(int, const char*, int) override { m_busy = false; }
    void OnRequestFailure(int, int) override { m_busy = false; }

private:
    COnlineManager();
    void Poll();

    std::unique_ptr<ZYTPlayerSereverConfig> m_config;
    bool m_busy = false;
    static inline std::unique_ptr<COnlineManager> s_instance;
};
