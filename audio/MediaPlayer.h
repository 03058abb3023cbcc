// The game's window on the device's own music library (query songs, artists and playlists, play,
// stop, report state) and this platform's player, which has no library. Used by the music-box menu.
#pragma once

#include <cwchar>

// Main query types of the library.
enum EMediaQuery { kMediaQueryArtists = 2, kMediaQuerySongs = 3, kMediaQueryPlaylists = 4 };

class IMediaPlayer {
public:
    static constexpr int kTitleSize = 256;

    virtual ~IMediaPlayer() = default;

    // The library's state: whether a query runs, whether its collections are ready, how many groups
    // the last query found, whether music of the library plays.
    virtual bool IsBusy() = 0;
    virtual bool IsCollectionsReady() = 0;
    virtual int GetNumberOfGroups() = 0;
    virtual bool IsPlaying() = 0;
    // Starts a query of the main query type after Reset.
    virtual void Reset(int type) = 0;
    virtual void QueryCollection() = 0;
    virtual void ClearCollections() = 0;

    void SetMainQueryType(int type) { m_mainQueryType = type; }
    int GetMainQueryType() const { return m_mainQueryType; }
    // Copies at most 255 wide characters of title (null: empty) and always ends the buffer; every
    // line feed becomes a space.
    void SetTitleName(const wchar_t* title);
    const wchar_t* GetTitleName() const { return m_title; }

    // The entry the browser points at (-1 before each query).
    int m_currentItem = -1;

private:
    wchar_t m_title[kTitleSize] = {};
    int m_mainQueryType = 0;
};

// This platform has no music library: a query never completes, and music counts as playing so that
// the game's own music is never held back for it.
class CNoMediaPlayer : public IMediaPlayer {
public:
    bool IsBusy() override { return false; }
    bool IsCollectionsReady() override { return false; }
    int GetNumberOfGroups() override { return 30; }
    bool IsPlaying() override { return true; }
    void Reset(int) override {}
    void QueryCollection() override {}
    void ClearCollections() override {}
};
