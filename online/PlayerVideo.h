// The replay video's web component: the video's information (which yields a video id), then the
// compressed replay as a multipart upload. Owned by the upload stage (online/OnlineManager.h).
#pragma once

#include "online/WebComponent.h"

#include <string>

class ZYTPlayerYoutube : public ZYTPlayerWebComponent {
public:
    static constexpr int kAvailable = 104, kInfo = 105, kData = 106;
    // Compression failures: no memory, and any other.
    static constexpr int kNoMemory = -6, kCompressFailed = -7;
    static constexpr size_t kVideoIdMax = 31;

    // Takes the service's address from the loaded configuration.
    ZYTPlayerYoutube();

    int sendCheckReplayVideoAvailable();
    // "f|105|i|GAME|u|UID|gu|USER|gp|PASSWORD|l|L|vc|VC|p|0/1|", with scramble the password combined
    // with the user name byte by byte (XOR, the name repeated) and 6-bit encoded, and "pt|1|"; "v|V|"
    // when v is given. The scramble only hides the password from a casual look: the request goes
    // through the secret send (never traced, never to a host reached in the clear). 0 after
    // OnRequestFailure(105, -100) for a missing text, a text that cannot stand in a request, or an
    // empty user name with scramble (no byte to combine with).
    int sendAddVideoInfo(const char* gu, const char* gp, const char* l, const char* vc, bool p, bool scramble,
                         const char* v);
    // Sends length bytes of data compressed behind their length (4 bytes, most significant first) as
    // "f|106|i|GAME|u|UID|vid|VIDEO|" with the video id as the file name. 0 after OnRequestFailure(106,
    // -100) without data, length or video id; after OnRequestFailure(106, -6 or -7) when compression fails.
    int sendAddVideoData(const char* data, int& length);
    // Like SendByPost, but a multipart upload of the data (a POST: it never times out).
    int SendVideoByPost(const char* request, const char* data, int& length, const char* filename);

    void OnUpdateSuccess(int id) override;

    // The video id of the last accepted information request; empty when none.
    const std::string& GetVideoId() const { return m_videoId; }
    bool HasVideoId() const { return m_hasVideoId; }
    // The password combined with the name as the scrambled request carries it (6-bit text); empty
    // for an empty name.
    static std::string Scramble(const char* name, const char* password);

private:
    std::string m_videoId;
    bool m_hasVideoId = false;
};
