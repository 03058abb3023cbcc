// The news feed client: start a fetch, cancel it. Feeds are not fetched yet.
#pragma once

#include "online/NewsFeed.h"

class CRSSUtility : public INewsFeed {
public:
    // Cancels a running fetch and frees the feed; there is none yet.
    static void Destory() {}
    // Asks for the feed of a language; the online client is not built, so nothing is fetched.
    static void GetRSS(int, int) {}

    void Request(int language) override { GetRSS(language, 0); }
    void Cancel() override { Destory(); }
};
