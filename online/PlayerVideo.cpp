// The video component's requests: the information request through the secret send, the data request
// compressed into a buffer sized by zlib's bound, and the reply that carries the video id.
#include "online/PlayerVideo.h"

#include "online/XPPorting.h"

#include <zlib.h>

#include <cstring>
#include <memory>
#include <new>
#include <vector>

// Builds each request as a text of name|value| pairs and passes it to the inherited send
// operations, whose result goes back to the caller. The information request has to succeed first:
// its reply comes in through OnUpdateSuccess, which keeps the video id that sendAddVideoData puts
// in its request and uses as the upload's file name. That id is the state the calls share, and
// each information reply replaces or clears it. A request refused here reaches the observer as a
// failure and returns 0.
ZYTPlayerYoutube::ZYTPlayerYoutube() {
    LoadConfig();
    CreateHttp();
}

int ZYTPlayerYoutube::sendCheckReplayVideoAvailable() {
    // A null UID becomes an empty value, since a null pointer must not be appended to a string:
    // with game id 7 the text is "f|104|i|7|u||".
    const std::string request = "f|" + std::to_string(kAvailable) + "|i|" + std::to_string(m_gameId) + "|u|" +
                                (GetUID() ? GetUID() : "") + "|";
    XP_DEBUG_OUT("ZYTPlayerYoutube::sendCheckReplayVideoAvailable -> buffer = %s\n", request.c_str());
    return SendByGet(request.c_str());
}

std::string ZYTPlayerYoutube::Scramble(const char* name, const char* password) {
    const size_t keyLength = name ? strlen(name) : 0;
    if (keyLength == 0 || !password)
        return std::string();
    std::vector<unsigned char> bytes(strlen(password));
    // The name repeats under the password: name "ab" and password "xyz" give 0x19, 0x1b, 0x1b.
    // Equal characters give a zero byte, so the result is passed on with its length and not as a C
    // string.
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<unsigned char>(password[i] ^ name[i % keyLength]);
    char* blob = SSEncDec_ByteArray2Blob(bytes.data(), static_cast<int>(bytes.size()));
    std::fill(bytes.begin(), bytes.end(), 0);
    std::string out = blob ? blob : "";
    XP_API_FREE(blob);
    return out;
}

int ZYTPlayerYoutube::sendAddVideoInfo(const char* gu, const char* gp, const char* l, const char* vc, bool p,
                                       bool scramble, const char* v) {
    // The order matters: gu is dereferenced only after it has passed the text check. Only v may be
    // null, which leaves its field out.
    const bool usable = IsFieldText(gu) && IsFieldText(gp) && IsFieldText(l) && IsFieldText(vc) &&
                        (!v || IsFieldText(v)) && !(scramble && !*gu);
    if (!usable) {
        XP_DEBUG_OUT("ZYTPlayerYoutube::sendAddVideoInfo: a text is missing or cannot stand in a request: not sent\n");
        if (m_observer)
            m_observer->OnRequestFailure(kInfo, kRefused);
        return 0;
    }
    std::string password = scramble ? Scramble(gu, gp) : std::string(gp);
    std::string request = "f|" + std::to_string(kInfo) + "|i|" + std::to_string(m_gameId) + "|u|" +
                          (GetUID() ? GetUID() : "") + "|gu|" + gu + "|gp|" + password + "|l|" + l + "|vc|" + vc +
                          "|p|" + (p ? "1" : "0") + "|";
    if (scramble)
        request += "pt|1|";
    if (v)
        request += std::string("v|") + v + "|";
    XP_DEBUG_OUT("ZYTPlayerYoutube::sendAddVideoInfo -> buffer = %s\n", MaskSecrets(request.c_str()).c_str());
    // The result is held so that the local texts carrying the password can be overwritten before
    // returning.
    const int sent = SendSecretByGet(request.c_str());
    std::fill(password.begin(), password.end(), '\0');
    std::fill(request.begin(), request.end(), '\0');
    return sent;
}

int ZYTPlayerYoutube::sendAddVideoData(const char* data, int& length) {
    if (!data || length <= 0 || !m_hasVideoId) {
        XP_DEBUG_OUT("ZYTPlayerYoutube::sendAddVideoData: no data or no video id: not sent\n");
        if (m_observer)
            m_observer->OnRequestFailure(kData, kRefused);
        return 0;
    }
    // The bound is the largest output compress can produce for this length; the 4 extra bytes hold
    // the size prefix.
    const uLong bound = compressBound(static_cast<uLong>(length));
    std::unique_ptr<unsigned char[]> buffer(new (std::nothrow) unsigned char[bound + 4]);
    if (!buffer) {
        if (m_observer)
            m_observer->OnRequestFailure(kData, kNoMemory);
        return 0;
    }
    // The uncompressed size goes first, so 70000 (0x00011170) is written as 00 01 11 70.
    const uint32_t size = static_cast<uint32_t>(length);
    buffer[0] = static_cast<unsigned char>(size >> 24);
    buffer[1] = static_cast<unsigned char>(size >> 16);
    buffer[2] = static_cast<unsigned char>(size >> 8);
    buffer[3] = static_cast<unsigned char>(size);
    // In and out: the room behind the prefix on entry, the compressed size on return.
    uLongf packed = bound;
    const int result = compress(buffer.get() + 4, &packed, reinterpret_cast<const Bytef*>(data), static_cast<uLong>(length));
    if (result != Z_OK) {
        XP_DEBUG_OUT("ZYTPlayerYoutube::sendAddVideoData: compression failed (%d): not sent\n", result);
        if (m_observer)
            m_observer->OnRequestFailure(kData, result == Z_MEM_ERROR ? kNoMemory : kCompressFailed);
        return 0;
    }
    const std::string request = "f|" + std::to_string(kData) + "|i|" + std::to_string(m_gameId) + "|u|" +
                                (GetUID() ? GetUID() : "") + "|vid|" + m_videoId + "|";
    XP_DEBUG_OUT("ZYTPlayerYoutube::sendAddVideoData -> buffer = %s\n", request.c_str());
    // Counts the prefix too; a separate variable leaves the caller's length unchanged.
    int total = static_cast<int>(packed) + 4;
    return SendVideoByPost(request.c_str(), reinterpret_cast<const char*>(buffer.get()), total, m_videoId.c_str());
}

int ZYTPlayerYoutube::SendVideoByPost(const char* request, const char* data, int& length, const char* filename) {
    // The part holds the address of length, not its value.
    const FilePart file{data, &length, filename};
    return Send(request, true, false, &file);
}

void ZYTPlayerYoutube::OnUpdateSuccess(int id) {
    if (id == kInfo) {
        // Cleared before parsing, so a reply without a usable id cannot leave the previous video's
        // id in force.
        m_videoId.clear();
        m_hasVideoId = false;
        char token[kTokenSize];
        // The read position is put back afterwards, so the base handler sees the reply from the
        // same place.
        const char* rest = m_cursor;
        if (IsNextResponseStringToken("vid")) {
            const std::string value = GetNextResponseToken(token, sizeof(token));
            // The id becomes a file name in the upload's header: only a plain, short name is taken.
            const bool plain = !value.empty() && value.size() <= kVideoIdMax &&
                               value.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_.") ==
                                   std::string::npos;
            // "clip_01.a" is kept; "a/b", an empty value or 32 characters are not.
            if (plain) {
                m_videoId = value;
                m_hasVideoId = true;
            } else {
                XP_DEBUG_OUT("ZYTPlayerYoutube: the video id of the reply is not a plain name; none kept\n");
            }
        }
        m_cursor = rest;
    }
    // Runs last, when the id is already settled.
    ZYTPlayerWebComponent::OnUpdateSuccess(id);
}
