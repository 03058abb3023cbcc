// The online league's client: the service address (from the configuration, else its cache), the
// score submission and the table pages, each boiled down to a state that a menu polls once a frame.
// Owned by the league's ranking menu; talks only to the service the configuration names.
#pragma once

#include "data/rulers/ZQLeagueRuler.h"
#include "online/WebComponent.h"

#include <cstdint>
#include <memory>
#include <string>

class ZYTPlayerSereverConfig;

class CZQLeagueClient : public ZYTPlayerObserver {
public:
    enum State { kIdle = 0, kBusy = 1, kFailed = 2 };
    // How the last request ended: a reply that says it was done, a failure reply (its code in the
    // error code), no reply that reads (time-out, lost connection, garbled reply), or no service.
    enum Outcome { kNone, kDone, kRefused, kLost, kNoService };
    static constexpr int kRows = 10;
    static constexpr int kSubmitId = 601;
    static constexpr int kTableId = 612;

    // version: the game's version text, sent with the configuration request.
    explicit CZQLeagueClient(const char* version);
    ~CZQLeagueClient() override;
    CZQLeagueClient(const CZQLeagueClient&) = delete;
    CZQLeagueClient& operator=(const CZQLeagueClient&) = delete;

    // Where replies go: rows 0-9 of a table page and the user's own row. Written only when a page or
    // a submission's reply arrives, so a request that fails leaves the rows as they were.
    void SetRows(stZQRankingItem* rows, stZQRankingItem* own) {
        m_rows = rows;
        m_own = own;
    }
    // The user id sent with every request ("0" until one is set).
    void SetUID(const char* uid) { m_uid = uid && *uid ? uid : "0"; }

    // Once a frame: steps the configuration request or the league request. Never blocks.
    void Update();
    // Each sets the state busy; the first request of a client first finds the service.
    void SubmitScore(uint16_t teamId, const char* teamName, int score);
    void UpdateScoreTable(int start, int teamId, const char* country);
    // Ends any request without an outcome.
    void Cancel();

    int GetState() const { return m_state; }
    bool IsBusy() const { return m_state == kBusy; }
    int GetErrorCode() const { return m_errorCode; }
    void ResetErrorCode() { m_errorCode = 0; }
    Outcome GetOutcome() const { return m_outcome; }
    // The request texts, built as they are sent (club names lose any '|', which would split a field).
    static std::string SubmitRequest(unsigned gameId, const std::string& uid, uint16_t teamId, const char* teamName,
                                     int score);
    static std::string TableRequest(unsigned gameId, const std::string& uid, int start, int teamId,
                                    const char* country);

    // ZYTPlayerObserver: the league component's and the configuration's outcomes.
    void OnNetworkError() override;
    void OnRequestTimeout(int id) override;
    void OnRequestSuccess(int id, const char* data, int length) override;
    void OnRequestFailure(int id, int code) override;

private:
    class CLeagueComponent;
    enum Phase { kPhaseIdle, kPhaseConfig, kPhaseLeague };
    // Sends the waiting request once the configuration is loaded; the outcome kNoService when it names
    // no usable service.
    void SendWaiting();
    // The configuration could not be had: kNoService when the game names no service, else kLost.
    void ConfigFailed();
    void End(State state, Outcome outcome);

    std::unique_ptr<ZYTPlayerSereverConfig> m_config;
    std::unique_ptr<CLeagueComponent> m_league;
    std::string m_version;
    std::string m_uid = "0";
    stZQRankingItem* m_rows = nullptr;
    stZQRankingItem* m_own = nullptr;
    Phase m_phase = kPhaseIdle;
    int m_state = kIdle;
    int m_errorCode = 0;
    Outcome m_outcome = kNone;
    int m_waitingKind = 0; // 1 submission, 2 table page
    uint16_t m_teamId = 0;
    std::string m_teamName;
    int m_score = 0;
    int m_start = 0;
    int m_filter = -1;
    std::string m_country;
};
