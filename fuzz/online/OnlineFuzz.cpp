// Fuzz target: arbitrary bytes as a reply's head, as a chunked body, as a reply body for a web
// component and for the configuration, as bootstrap or cache lines, as UTF-8 or address text, as an XML
// document, as a news feed, and as the replies of the account, league, video and download components. Nothing may crash, read outside its buffers, report more than one outcome,
// or keep more than its limits allow.
#include "core/Folders.h"
#include "core/PlatformServices.h"
#include "online/PlayerDownload.h"
#include "online/PlayerLeague.h"
#include "online/PlayerLogin.h"
#include "online/PlayerSocket.h"
#include "online/PlayerVideo.h"
#include "online/RSSRecords.h"
#include "online/ServerConfig.h"
#include "online/XPPorting.h"
#include "online/XmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

// Input: byte 0 chooses the reader; the rest is the outside text.
//   0: a response head (ParseHeader, limit 4096)
//   1: a chunked body (DecodeChunked, limit 4096)
//   2: a web component's reply body
//   3: the configuration's reply body
//   4: bootstrap or cache text, line by line
//   5: UTF-8 decoded into a small target and encoded back; the same bytes as address text
//   6: an XML document, its tree walked and written back
//   7: a news feed's reply read into its records, and the description clean-up
//   8: the account component's reply (login, keep-alive, products, push server)
//   9: the league component's reply, read into the ten rows and the own row
//  10: the video component's reply
//  11: the download component's reply
namespace {

class CCountingObserver : public ZYTPlayerObserver {
public:
    void OnNetworkError() override { ++m_count; }
    void OnRequestTimeout(int) override { ++m_count; }
    void OnRequestSuccess(int, const char* data, int length) override {
        ++m_count;
        // A text ends at its terminator; a download's bytes (zeros included) end with the reply.
        const bool outside = m_reply ? data && (data < m_reply || data + length > m_reply + m_replyLength)
                                     : data && static_cast<size_t>(length) > std::string(data).size();
        if (length < 0 || outside)
            __builtin_trap();
    }
    void OnRequestFailure(int, int) override { ++m_count; }
    int m_count = 0;
    const char* m_reply = nullptr;
    int m_replyLength = 0;
};

class CFuzzComponent : public ZYTPlayerWebComponent {
public:
    CFuzzComponent() {
        m_host = "127.0.0.1:1";
        CreateHttp();
    }
};

// The league component opens no connection without a configured service; this one gets a loopback
// one to hold the replies.
class CFuzzLeague : public ZYTPlayerZQLeague {
public:
    CFuzzLeague() {
        m_host = "127.0.0.1:1";
        CreateHttp();
    }
};

void Setup() {
    static bool done = false;
    if (done)
        return;
    done = true;
    SetDebugLogSink(nullptr);
    // No folder to write into: the configuration's cache writes fail instead of touching a real one.
    Folders::SetData("/nonexistent-eleven-fuzz-data");
    Folders::SetAssets("/nonexistent-eleven-fuzz-assets");
}

void ParseReply(ZYTPlayerWebComponent& component, const std::string& text, bool bytes = false) {
    CCountingObserver observer;
    component.RegisterObserver(&observer);
    component.GetHttp()->SetResponseData(text.data(), static_cast<int>(text.size()));
    if (bytes) {
        observer.m_reply = component.GetHttp()->GetResponse();
        observer.m_replyLength = component.GetHttp()->GetResponseLen();
    }
    component.OnUpdateParse();
    if (observer.m_count != 1)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Setup();
    if (size < 1)
        return 0;
    const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 12) {
    case 0: {
        HttpWire::HeaderInfo info;
        if (HttpWire::ParseHeader(text.data(), text.size(), 4096, info) && info.lengthKnown && info.length > 4096)
            __builtin_trap();
        break;
    }
    case 1: {
        std::string body;
        HttpWire::DecodeChunked(text.data(), text.size(), 4096, &body);
        if (body.size() > 4096)
            __builtin_trap();
        break;
    }
    case 2: {
        CFuzzComponent component;
        ParseReply(component, text);
        break;
    }
    case 3: {
        ZYTPlayerSereverConfig::ForgetConfiguration();
        ZYTPlayerSereverConfig config("0.1.0");
        ParseReply(config, text);
        for (const auto& [key, value] : ZYTPlayerSereverConfig::Table())
            if (key.empty() || key.size() > ZYTPlayerSereverConfig::kKeyMax ||
                value.size() > ZYTPlayerSereverConfig::kValueMax)
                __builtin_trap();
        ZYTPlayerSereverConfig::ForgetConfiguration();
        break;
    }
    case 5: {
        // A target smaller than the text for odd lengths: the converters must stop at its end.
        const int capacity = static_cast<int>(text.size() / 2 + (text.size() & 1 ? 1 : 40));
        std::basic_string<uint16_t> units(static_cast<size_t>(capacity), 0x5555);
        int count = ConvertUTF8ToUnicode(units.data(), capacity, text.data(), static_cast<int>(text.size()));
        if (count < 0 || count >= capacity || units[static_cast<size_t>(count)] != 0)
            __builtin_trap();
        std::string bytes(static_cast<size_t>(count) * 3 + 1, 'x');
        int written = ConvertUnicodeToUTF8(bytes.data(), static_cast<int>(bytes.size()), units.data(), count);
        if (written < 0 || static_cast<size_t>(written) >= bytes.size() || bytes[static_cast<size_t>(written)] != 0 ||
            ConvertUnicodeToUTF8_Old(nullptr, 0, units.data()) > static_cast<int>(bytes.size()))
            __builtin_trap();
        char address[kXPAddressTextSize];
        XP_API_IP_INT2STR(XP_API_IP_STR2INT(text.c_str()), address);
        break;
    }
    case 6: {
        slim::XmlDocument doc;
        doc.loadFromMemory(text.data(), text.size());
        // The tree stays within the reader's limits, walked without recursion.
        std::vector<std::pair<const slim::XmlNode*, int>> pending{{&doc, 0}};
        int nodes = 0;
        while (!pending.empty()) {
            auto [node, depth] = pending.back();
            pending.pop_back();
            if (depth > slim::XmlDocument::kMaxDepth + 1 || nodes > slim::XmlDocument::kMaxNodes)
                __builtin_trap();
            for (const auto& child : node->children()) {
                ++nodes;
                pending.emplace_back(child.get(), depth + 1);
            }
        }
        std::string written;
        if (doc.isWritable())
            doc.writeNode(written, -1);
        break;
    }
    case 7: {
        slim::XmlDocument doc;
        doc.loadFromMemory(text.c_str(), strnlen(text.c_str(), text.size()));
        zq_rss feed;
        if (const slim::XmlNode* rss = doc.findChild("rss"))
            feed.read(rss);
        // The clean-up only ever removes or shortens.
        if (trimHTMLstr(text).size() > text.size())
            __builtin_trap();
        break;
    }
    case 8: {
        ZYTPlayerLogin login;
        ParseReply(login, text);
        if (login.getProductListCount() > ZYTPlayerLogin::kProductsMax || login.getProductName(login.getProductListCount()) ||
            login.getProductID(-1) != -1)
            __builtin_trap();
        for (int i = 0; i < login.getProductListCount(); ++i)
            if (strlen(login.getProductName(i)) > ZYTPlayerLogin::kProductNameMax)
                __builtin_trap();
        if (strlen(login.getAPNSIP()) > ZYTPlayerLogin::kAddressMax || login.GetSuggestedName().size() > 15)
            __builtin_trap();
        break;
    }
    case 9: {
        stZQRankingItem rows[ZYTPlayerZQLeague::kOwnRow + 2] = {};
        rows[ZYTPlayerZQLeague::kOwnRow + 1].rank = 0x5A5A;
        CFuzzLeague league;
        league.SetRankingRows(rows);
        ParseReply(league, text);
        // Every text ends inside its field, and nothing is written past the own row.
        for (int i = 0; i <= ZYTPlayerZQLeague::kOwnRow; ++i)
            if (rows[i].name[sizeof(rows[i].name) - 1] != 0 || rows[i].country[sizeof(rows[i].country) - 1] != 0)
                __builtin_trap();
        if (rows[ZYTPlayerZQLeague::kOwnRow + 1].rank != 0x5A5A)
            __builtin_trap();
        break;
    }
    case 10: {
        ZYTPlayerYoutube video;
        ParseReply(video, text);
        if (video.GetVideoId().size() > ZYTPlayerYoutube::kVideoIdMax || video.GetVideoId().find('"') != std::string::npos)
            __builtin_trap();
        break;
    }
    case 11: {
        ZQZYTPlayerDownload download;
        ParseReply(download, text, true);
        break;
    }
    default: {
        std::string key, value;
        bool tooLong = false;
        int lines = 0;
        for (int at = 0; (at = ZYTPlayerSereverConfig::ReadLine(text, static_cast<size_t>(at), key, value, &tooLong)) >= 0;) {
            if (static_cast<size_t>(at) > text.size() || ++lines > static_cast<int>(text.size()) + 1)
                __builtin_trap();
            if (!tooLong && (key.size() > ZYTPlayerSereverConfig::kKeyMax || value.size() > ZYTPlayerSereverConfig::kValueMax))
                __builtin_trap();
        }
        break;
    }
    }
    return 0;
}
