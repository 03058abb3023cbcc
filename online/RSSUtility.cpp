// The feed fetcher's life: the address from the bootstrap file, one GET, the per-frame poll with its
// time-out, and the reply read as XML into the feed. Replies are outside bytes: bounded by the socket
// (1 MB), cut at their first zero byte, and read by the bounded XML reader.
#include "online/RSSUtility.h"

#include "core/StringInGame.h"
#include "online/ServerConfig.h"
#include "online/XPPorting.h"
#include "online/XmlDocument.h"

#include <cstring>

namespace {

// The feed's language code: the game's own for its seven languages, English for the spare index.
const char* FeedLanguageCode(int language) {
    const char* code = StringInGame::GetLanguageCode(language);
    return code ? code : "en";
}

// A path of printable bytes holding "%s" once and no other '%'.
bool IsFeedPath(const std::string& path) {
    const size_t at = path.find("%s");
    if (path.empty() || path[0] != '/' || at == std::string::npos || path.find('%', at + 1) != std::string::npos ||
        path.find('%') != at)
        return false;
    for (char c : path) {
        const auto u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f)
            return false;
    }
    return true;
}

} // namespace

std::string CRSSUtility::FeedAddress(int language) {
    if (language < 0 || language >= kLanguages)
        return std::string();
    const std::string value =
        s_feedSource.empty() ? ZYTPlayerSereverConfig::BootstrapValue(kFeedKey) : s_feedSource;
    const size_t slash = value.find('/');
    if (slash == std::string::npos)
        return std::string();
    const std::string host = value.substr(0, slash);
    std::string path = value.substr(slash);
    if (!ZYTPlayerSereverConfig::IsHostAndPort(host) || !IsFeedPath(path)) {
        // The trace's formatter knows only %d and %s: the placeholder goes in as an argument.
        XP_DEBUG_OUT("[CRSSUtility] %s: %s is not host[:port]/path with one %s\n", ZYTPlayerSereverConfig::kBootstrapPath,
                     kFeedKey, "%s");
        return std::string();
    }
    // The reserved ".invalid" names never resolve: the shipped address names no service, and asking
    // the resolver about it would only send a query that cannot succeed.
    if (ZYTPlayerSereverConfig::NamesNoService(host))
        return std::string();
    path.replace(path.find("%s"), 2, FeedLanguageCode(language));
    return "http://" + host + path;
}

CRSSUtility::CRSSUtility(const std::string& url) {
    m_url = url;
    m_host = ZYTPlayerHttp::HostOfUrl(url.c_str());
    auto launcher = std::make_unique<CHTTPLauncher>(m_host.c_str(), nullptr, nullptr);
    m_pLauncher = launcher.get();
    m_pHttp = std::move(launcher);
    RegisterObserver(this);
}

CRSSUtility::~CRSSUtility() = default;

void CRSSUtility::GetRSS(int language, int type) {
    m_nRSSType = type;
    const std::string url = FeedAddress(language);
    if (url.empty()) {
        // No feed for this language or no service named: nothing is fetched and no old feed is shown.
        XP_DEBUG_OUT("[CRSSUtility] no feed address for language %d\n", language);
        Destory();
        return;
    }
    if (!m_pRSS || m_pRSS->m_url != url)
        m_pRSS.reset(new CRSSUtility(url));
    m_pRSS->RegisterObserver(m_pRSS.get());
    m_rss = std::make_unique<zq_rss>();
    if (m_pRSS->IsActive())
        m_pRSS->Cancel();
    m_pRSS->m_bFinished = false;
    if (!m_pRSS->Send())
        Destory();
}

bool CRSSUtility::Send() {
    m_requestState = 1;
    m_sendTime = static_cast<unsigned>(XP_API_GET_TIME());
    if (!m_pLauncher->sendByGet(m_url.c_str())) {
        m_requestState = 0;
        return false;
    }
    m_enable = true;
    m_isPost = false;
    return true;
}

void CRSSUtility::UpdateNet() {
    if (!m_pRSS)
        return;
    m_pRSS->Update();
    if (m_pRSS && m_pRSS->m_bFinished)
        m_pRSS.reset();
}

bool CRSSUtility::IsBusy() { return m_pRSS && m_pRSS->m_requestState == 1; }

int CRSSUtility::GetCount() {
    return m_rss && !m_rss->channels.empty() ? static_cast<int>(m_rss->channels[0].items.size()) : 0;
}

const zq_item* CRSSUtility::GetItem(int index) {
    if (index < 0 || index >= GetCount())
        return nullptr;
    return &m_rss->channels[0].items[static_cast<size_t>(index)];
}

void CRSSUtility::Destory() {
    if (m_pRSS)
        m_pRSS->Cancel();
    m_pRSS.reset();
    m_rss.reset();
}

void CRSSUtility::Update() {
    if (!m_enable || !m_pHttp || m_bFinished)
        return;
    m_pHttp->UpdateRequest();
    if (m_pHttp->IsInProgress()) {
        if (static_cast<unsigned>(XP_API_GET_TIME()) - m_sendTime <= kTimeoutMs)
            return;
        Cancel();
        if (m_observer)
            m_observer->OnRequestTimeout(0);
        return;
    }
    m_enable = false;
    XP_DEBUG_OUT("ZYTPlayerWebComponent::Update(): m_enable is changed to false!!\n");
    const int status = m_pHttp->GetStatus();
    if (m_pHttp->IsErrorOccurred() || status < 200 || status > 299) {
        // Only a success carries a feed: an error page, or an answer without a status line, goes as a
        // network error.
        if (m_observer)
            m_observer->OnNetworkError();
        return;
    }
    OnUpdateParse();
}

void CRSSUtility::OnUpdateParse() {
    const char* text = m_pHttp->GetResponse();
    const int length = m_pHttp->GetResponseLen();
    StartResponseParser(text, length);
    if (!text || length <= 0) {
        if (m_observer)
            m_observer->OnNetworkError();
        return;
    }
    // A reply that holds no feed element (junk, or tags nested past the reader's bounds) leaves no
    // feed, as a network error does; a feed cut short keeps what was read of it.
    slim::XmlDocument document;
    document.loadFromMemory(text, strnlen(text, static_cast<size_t>(length)));
    const slim::XmlNode* rss = document.findChild("rss");
    if (!rss) {
        XP_DEBUG_OUT("[CRSSUtility] the reply holds no feed\n");
        Finish(false);
        return;
    }
    if (m_rss)
        m_rss->read(rss);
    Finish(true);
}

void CRSSUtility::OnNetworkError() { Finish(false); }

void CRSSUtility::OnRequestTimeout(int) { Finish(false); }

void CRSSUtility::Finish(bool keepFeed) {
    if (!keepFeed)
        m_rss.reset();
    m_requestState = 0;
    Cancel();
    m_bFinished = true;
}
