// What the game asks of the news feed: a fetch for a language, cancelling it, its per-frame poll and
// the items read. The feed client implements it; tests put a stand-in in its place.
#pragma once

struct zq_item;

class INewsFeed {
public:
    // Starts fetching the feed of language (a language index of the game).
    virtual void Request(int language) = 0;
    // Cancels a running fetch and frees the feed.
    virtual void Cancel() = 0;
    // Once a frame: advances a running fetch.
    virtual void Poll() {}
    // Whether a fetch runs; the number of headlines read; headline index (null outside them).
    virtual bool IsBusy() { return false; }
    virtual int GetCount() { return 0; }
    virtual const zq_item* GetItem(int) { return nullptr; }

protected:
    ~INewsFeed() = default;
};
