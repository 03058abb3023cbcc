// The news feed as the game object sees it: start a fetch, cancel it. Feeds are not fetched yet.
#pragma once

class CRSSUtility {
public:
    // Cancels a running fetch and frees the feed; there is none yet.
    static void Destory() {}
    // Asks for the feed of a language; the online client is not built, so the request is only
    // counted and nothing is fetched.
    static void GetRSS(int language, int) {
        ++s_requests;
        s_lastLanguage = language;
    }
    static inline int s_requests = 0;
    static inline int s_lastLanguage = -1;
};
