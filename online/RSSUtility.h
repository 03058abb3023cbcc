// The news feed fetcher: one GET of the feed of a language, its RSS reply read into the process's one
// feed, and the client the game and its menus ask. Started by the splash and the options, polled by the menus.
#pragma once

#include "online/NewsFeed.h"
#include "online/RSSRecords.h"
#include "online/WebComponent.h"

#include <memory>
#include <string>

class CHTTPLauncher;

class CRSSUtility : public ZYTPlayerWebComponent, public ZYTPlayerObserver {
public:
    // A fetch with no complete reply by then is dropped.
    static constexpr unsigned kTimeoutMs = 30000;
    // The bootstrap key of the feed's address: "host[:port]/path" with one "%s" for the language code.
    static constexpr const char* kFeedKey = "FeedURL";
    static constexpr int kLanguages = 8;

    ~CRSSUtility() override;

    // Starts a fetch of the feed of a language index (0-7): the old feed is freed and an empty one
    // waits for the reply; a fetch in progress is cancelled first. No fetch (and no feed) for another
    // index or when the bootstrap names no usable address.
    static void GetRSS(int language, int type = 0);
    // Once a frame: advances the fetch, if any.
    static void UpdateNet();
    static bool IsBusy();
    // The items of the first channel; 0 without a feed or a channel.
    static int GetCount();
    // Item index of the first channel, or null.
    static const zq_item* GetItem(int index);
    static const zq_rss* GetFeed() { return m_rss.get(); }
    // Cancels and frees the fetcher and frees the feed.
    static void Destory();
    // The feed's address for a language ("http://host/path"), from the bootstrap file; empty when the
    // index is outside 0-7, the key is missing or malformed, or its host is in the reserved
    // ".invalid" domain (no service: nothing is looked up).
    static std::string FeedAddress(int language);
    // A FeedURL value used instead of the bootstrap's, checked the same way (for the tools that point
    // the game at a test server); empty goes back to the bootstrap.
    static void SetFeedSource(const std::string& value) { s_feedSource = value; }

    // The fetcher's own steps (the web component's, with the feed's time-out and reply).
    void Update() override;
    void OnUpdateParse() override;
    // The feed does not use the service configuration.
    int LoadConfig() override { return 1; }

    // It observes itself: each of these ends the fetch and drops the feed.
    void OnNetworkError() override;
    void OnRequestTimeout(int id) override;
    void OnRequestSuccess(int, const char*, int) override {}
    void OnRequestFailure(int, int) override {}

private:
    explicit CRSSUtility(const std::string& url);
    bool Send();
    // Ends the fetch; the fetcher is released by UpdateNet once its Update has returned.
    void Finish(bool keepFeed);

    CHTTPLauncher* m_pLauncher = nullptr; // owned as the component's HTTP object
    int m_requestState = 0;
    unsigned m_sendTime = 0;
    bool m_bFinished = false;

    static inline std::unique_ptr<CRSSUtility> m_pRSS;
    static inline std::unique_ptr<zq_rss> m_rss;
    static inline int m_nRSSType = 0;
    static inline std::string s_feedSource;
};

// The game's news feed, answered by the fetcher above.
class CRSSFeedClient : public INewsFeed {
public:
    void Request(int language) override { CRSSUtility::GetRSS(language, 0); }
    void Cancel() override { CRSSUtility::Destory(); }
    void Poll() override { CRSSUtility::UpdateNet(); }
    bool IsBusy() override { return CRSSUtility::IsBusy(); }
    int GetCount() override { return CRSSUtility::GetCount(); }
    const zq_item* GetItem(int index) override { return CRSSUtility::GetItem(index); }
};
