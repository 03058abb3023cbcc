// What the game asks of the news feed: a fetch for a language, and cancelling it. The feed client
// implements it; tests record through a stand-in.
#pragma once

class INewsFeed {
public:
    // Starts fetching the feed of language (a language index of the game).
    virtual void Request(int language) = 0;
    // Cancels a running fetch and frees the feed.
    virtual void Cancel() = 0;

protected:
    ~INewsFeed() = default;
};
