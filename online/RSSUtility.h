// The news feed as the game object sees it: start a fetch, cancel it. Feeds are not fetched yet.
#pragma once

class CRSSUtility {
public:
    // Cancels a running fetch and frees the feed; there is none yet.
    static void Destory() {}
};
