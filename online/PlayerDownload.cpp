// The download component: request text, received bytes, and a reply handed over whole from the byte
// after its head, so that a file beginning with "s|" arrives as it is.
#include "online/PlayerDownload.h"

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
    auto usable = [](const char* text) { return IsFieldText(text) && *text; };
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

bool ZQZYTPlayerDownload::NamesNoService() const {
    return ZYTPlayerSereverConfig::NamesNoService(m_host) &&
           (ZYTPlayerSereverConfig::IsLoaded() || ZYTPlayerSereverConfig::BootstrapNamesNoService());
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

void ZQZYTPlayerDownload::OnUpdateParse() {
    const char* reply = m_pHttp ? m_pHttp->GetResponse() : nullptr;
    const int length = m_pHttp ? m_pHttp->GetResponseLen() : 0;
    if (reply && length >= 2 && reply[1] == '|' && (reply[0] == 's' || reply[0] == 'e')) {
        // Exactly one head token: whatever follows it belongs to the file, even "s|" again.
        StartResponseParser(reply, length);
        m_cursor = reply + 2;
        if (reply[0] == 's')
            OnUpdateSuccess(kFunction);
        else
            OnUpdateFailure(kFunction);
        return;
    }
    ZYTPlayerWebComponent::OnUpdateParse();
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
