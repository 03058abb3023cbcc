// The download component (request text, received bytes, a reply handed over whole) and the online
// manager's configuration stage with its fallback to the cached configuration.
#include "online/PlayerDownload.h"

#include "core/Version.h"
#include "online/XPPorting.h"

#include <string>

ZQZYTPlayerDownload::ZQZYTPlayerDownload() {
    LoadConfig();
    CreateHttp();
    m_pHttp->SetResponseLimit(kReplyLimit);
    m_getTimeoutMs = kTimeoutMs;
}

int ZQZYTPlayerDownload::LoadConfig() {
    ZYTPlayerWebComponent::LoadConfig();
    // The download service has its own address.
    SetServiceUrl(ZYTPlayerSereverConfig::GetXPlayerDWURL());
    return 1;
}

bool ZQZYTPlayerDownload::SendDownloadFile(int, const char* key, const char* item) {
    // Texts that would break the request's fields are refused like missing ones.
    auto usable = [](const char* text) {
        if (!text || !*text)
            return false;
        for (const char* p = text; *p; ++p)
            if (*p == '|' || static_cast<unsigned char>(*p) < 0x20)
                return false;
        return true;
    };
    if (m_gameId == 0 || m_url.empty() || !usable(key) || !usable(item)) {
        XP_DEBUG_OUT("ZQZYTPlayerDownload: no configuration or no texts: request refused\n");
        if (m_observer)
            m_observer->OnRequestFailure(kFunction, kRefused);
        return false;
    }
    const std::string request =
        "f|" + std::to_string(kFunction) + "|i|" + std::to_string(m_gameId) + "|u|" + key + "|p|" + item + "|";
    XP_DEBUG_OUT("[SendDownloadFile] before String2Blob -> buffer = %s\n", request.c_str());
    return SendByGet(request.c_str()) == 1;
}

int ZQZYTPlayerDownload::GetReceivedRaw() const { return m_pHttp ? m_pHttp->GetResponseLen() : 0; }

int ZQZYTPlayerDownload::GetReceived() const {
    const int raw = GetReceivedRaw();
    return raw > m_clearedAt ? raw - m_clearedAt : 0;
}

int ZQZYTPlayerDownload::CalcProgress(float total) const {
    if (total <= 0)
        return 0;
    const float percent = static_cast<float>(GetReceived()) / total * 100.0f;
    return percent >= 100.0f ? 100 : static_cast<int>(percent);
}

void ZQZYTPlayerDownload::OnUpdateSuccess(int id) {
    const char* reply = m_pHttp ? m_pHttp->GetResponse() : nullptr;
    const int length = m_pHttp ? m_pHttp->GetResponseLen() : 0;
    int rest = 0;
    if (reply && m_cursor && m_cursor >= reply && m_cursor <= reply + length)
        rest = length - static_cast<int>(m_cursor - reply);
    if (m_observer)
        m_observer->OnRequestSuccess(id, rest > 0 ? m_cursor : nullptr, rest);
}

// ---- COnlineManager ----

COnlineManager::COnlineManager() : m_config(std::make_unique<ZYTPlayerSereverConfig>(g_szVersion)) {
    m_config->RegisterObserver(this);
}

void COnlineManager::Create() {
    s_instance.reset(new COnlineManager());
    COnlineManager& m = *s_instance;
    int result = -1;
    const bool sent = m.m_config->SendGetServerConfig(result);
    m.m_busy = sent && result == 0;
    // Nothing could be asked: the configuration kept from an earlier run stands in.
    if (!m.m_busy && !ZYTPlayerSereverConfig::IsLoaded())
        m.m_config->loadConfigFromLocal();
}

void COnlineManager::Poll() {
    if (!m_busy)
        return;
    m_config->Update();
    // A request refused or failed without the cache taking over: the cache is tried once more.
    if (!m_busy && !ZYTPlayerSereverConfig::IsLoaded())
        m_config->loadConfigFromLocal();
}
