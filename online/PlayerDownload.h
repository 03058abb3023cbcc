// The download component: the team-database update's screens and the download stage poll it from
// their frames (online/OnlineManager.h).
#pragma once

#include "online/ServerConfig.h"


class ZQZYTPlayerDownload : public ZYTPlayerWebComponent {
public:
    // The request's function number.
    static constexpr int kFunction = 5;
    // The largest reply a download accepts.
    static constexpr size_t kReplyLimit = 32u << 20;
    // A pack of some hundred kilobytes may take seconds: a download times out after this long.
    static constexpr unsigned kTimeoutMs = 50000;

    // Takes the download service's address from the loaded configuration.
    ZQZYTPlayerDownload();
    int LoadConfig() override;

    // Asks the download service for item with the access key ("f|5|i|GAME|u|KEY|p|ITEM|"); the number
    // is not used. True when sent; false after OnRequestFailure(5, -100) without a game id or service
    // address, without texts (or texts holding '|' or control bytes), or when refused.
    bool SendDownloadFile(int, const char* key, const char* item);
    // Whether the game names no download service, so that no request could ever be answered: the
    // address is none or a reserved ".invalid" one, and a configuration was had or the game's own
    // bootstrap names no service (else the configuration only could not be fetched).
    bool NamesNoService() const;
    // The reply bytes received so far.
    int GetReceived() const;
    void ClearReceived() { m_clearedAt = GetReceivedRaw(); }
    // Received bytes as a percentage of total (0-100; 0 for a total of 0 or less).
    int CalcProgress(float total) const;
    // A download's reply is "s|" and the file's bytes, or "e|" and a code; a reply with the usual head
    // ("f|5|r|s|...") is read as every component reads it.
    void OnUpdateParse() override;
    // The whole reply after its head goes to the observer, its bytes as they came (a pack may hold
    // any byte, '|' and zeros too).
    void OnUpdateSuccess(int id) override;

private:
    int GetReceivedRaw() const;
    int m_clearedAt = 0;
};
