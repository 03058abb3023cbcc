// The configuration component: bootstrap reading, the configuration request and reply, and the cache
// file. Both files and the reply are outside bytes: lines and pairs past their limits are skipped.
#include "online/ServerConfig.h"

#include "core/RawFile.h"
#include "online/XPPorting.h"

#include <cstring>
#include <ctime>

namespace {

// Files larger than this are not configuration files.
constexpr int kFileMax = 1 << 20;

// Keeps one settings table for the whole process and fills it from a server reply or, failing
// that, from a saved copy on disk. Construction reads the bootstrap file for the game id and host,
// then makes the HTTP client from them. SendGetServerConfig clears the table and sends the
// request; the outcome arrives later in the handlers. A reply with the required keys marks the
// table loaded and rewrites the cache, while a timeout or transport error tries the cache before
// reporting failure. The table, loaded flag, game id and version are static, so instances share
// them.
bool ReadWholeFile(const char* path, std::string& text) {
    int handle = XP_API_FILE_OPEN(path, "rb");
    if (!handle)
        return false;
    int length = XP_API_FILE_GET_LENGTH(handle);
    if (length > kFileMax) {
        XP_DEBUG_OUT("[ZYTPlayerSereverConfig] %s is too large, read in part \n", path);
        length = kFileMax;
    }
    text.assign(static_cast<size_t>(length), '\0');
    int got = length > 0 ? XP_API_FILE_READ(text.data(), 1, length, handle) : 0;
    // Trims to the bytes really read, so a short read leaves no zero bytes at the end for the line
    // parser.
    text.resize(static_cast<size_t>(got));
    XP_API_FILE_CLOSE(handle);
    return true;
}

// Insert relies on this to keep line breaks out of the table, since a CR or LF in a value would
// start a new line in the cache file. The unsigned cast keeps bytes from 0x80 up from counting as
// control bytes where char is signed.
bool HasControlByte(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f)
            return true;
    return false;
}

} // namespace

ZYTPlayerSereverConfig::ZYTPlayerSereverConfig(const char* version) {
    memset(s_GameVersion, 0, sizeof(s_GameVersion));
    if (version)
        strncpy(s_GameVersion, version, sizeof(s_GameVersion) - 1);
    GetCurTimeDate(&m_currentDate);
    // Must come before the client is made, because it sets the host, path and TLS flag passed
    // there. Called from a constructor, the virtual call runs this class's version.
    LoadConfig();
    m_pHttp = std::make_unique<ZYTPlayerHttp>(m_host.c_str(), nullptr, m_path.c_str(), m_secure);
}

// Resets only the static state; an instance keeps its host, URL and dates. Pointers obtained
// earlier from GetValue into the table are no longer valid afterwards.
void ZYTPlayerSereverConfig::ForgetConfiguration() {
    s_urlMap.clear();
    s_isLoadConfig = false;
    m_isConfigured = false;
    m_webConfig_qpx = 0;
    memset(s_GameVersion, 0, sizeof(s_GameVersion));
}

int ZYTPlayerSereverConfig::ReadLine(const std::string& text, size_t at, std::string& key, std::string& value,
                                     bool* tooLong) {
    *tooLong = false;
    key.clear();
    value.clear();
    if (at >= text.size())
        return -1;
    size_t end = text.find('\n', at);
    size_t next = end == std::string::npos ? text.size() : end + 1;
    if (end == std::string::npos)
        end = text.size();
    size_t lineEnd = end;
    if (lineEnd > at && text[lineEnd - 1] == '\r')
        --lineEnd;
    // An empty line gives the same -1 as the end of the text, so the reading loops stop there and
    // lines after it are not read.
    if (lineEnd == at)
        return -1;
    std::string line = text.substr(at, lineEnd - at);
    // Only the first colon splits, so a "name:port" value keeps its port. For "QPX: 12" with CR LF
    // at offset 0, the key is "QPX", the value "12" and the returned offset 9. Without a colon the
    // whole line is the key and the value stays empty.
    size_t colon = line.find(':');
    key = line.substr(0, colon);
    if (colon != std::string::npos)
        value = line.substr(colon + 1);
    key.erase(0, key.find_first_not_of(' ') == std::string::npos ? key.size() : key.find_first_not_of(' '));
    value.erase(0, value.find_first_not_of(' ') == std::string::npos ? value.size() : value.find_first_not_of(' '));
    *tooLong = line.size() + 2 > kLineMax || key.size() > kKeyMax || value.size() > kValueMax;
    // The offset is valid even when tooLong is set, which lets callers skip that line and carry
    // on.
    return static_cast<int>(next);
}

bool ZYTPlayerSereverConfig::IsHostAndPort(const std::string& text) {
    if (text.empty() || text.size() > static_cast<size_t>(ZYTPlayerHttp::kHostMax))
        return false;
    for (char c : text) {
        unsigned char u = static_cast<unsigned char>(c);
        if (u <= 0x20 || u >= 0x7f || c == '/' || c == '@' || c == '?' || c == '#' || c == '\\')
            return false;
    }
    return true;
}

std::string ZYTPlayerSereverConfig::ConfigHost(const std::string& value, bool* secure) {
    const bool named = ZYTPlayerHttp::IsSecureUrl(value.c_str());
    if (secure)
        *secure = named;
    return named ? value.substr(8) : value;
}

std::string ZYTPlayerSereverConfig::BootstrapValue(const char* key) {
    std::string text, found, name, value;
    if (!key || !ReadWholeFile(kBootstrapPath, text))
        return found;
    bool tooLong = false;
    // Each pass replaces the offset with the start of the next line, and -1 ends the loop. A later
    // match overwrites an earlier one, unlike Insert, where the first value stays.
    for (int at = 0; (at = ReadLine(text, static_cast<size_t>(at), name, value, &tooLong)) >= 0;)
        if (!tooLong && name == key)
            found = value;
    return found;
}

int ZYTPlayerSereverConfig::LoadConfig() {
    std::string text;
    if (!ReadWholeFile(kBootstrapPath, text)) {
        XP_DEBUG_OUT("[ZYTPlayerSereverConfig] load config - %s not found \n", kBootstrapPath);
        return 0;
    }
    std::string host;
    std::string key, value;
    bool tooLong = false;
    for (int at = 0; (at = ReadLine(text, static_cast<size_t>(at), key, value, &tooLong)) >= 0;) {
        if (tooLong) {
            XP_DEBUG_OUT("[ZYTPlayerSereverConfig] %s: a line over its limit is skipped \n", kBootstrapPath);
            continue;
        }
        if (key == "QPX") {
            int id = ReadInt(value.c_str());
            // Zero means no game id, and SendGetServerConfig refuses to send with it. The id is
            // stored even if no host is found later in the file.
            m_webConfig_qpx = id > 0 ? id : 0;
            m_gameId = static_cast<unsigned>(m_webConfig_qpx);
        } else if (key == "ConfigURL") {
            bool secureValue = false;
            const std::string named = ConfigHost(value, &secureValue);
            // Host and TLS flag change together, so a bad ConfigURL line leaves an earlier good
            // pair untouched.
            if (IsHostAndPort(named)) {
                host = named;
                m_secure = secureValue;
            }
            else
                XP_DEBUG_OUT("[ZYTPlayerSereverConfig] %s: ConfigURL is not a host and port \n", kBootstrapPath);
        }
    }
    if (host.empty()) {
        XP_DEBUG_OUT("[ZYTPlayerSereverConfig] load config - no configuration host in %s \n", kBootstrapPath);
        return 0;
    }
    m_host = host;
    m_path = kConfigPath;
    m_url = (m_secure ? "https://" : "http://") + host + kConfigPath;
    return 1;
}

bool ZYTPlayerSereverConfig::NamesNoService(const std::string& host) {
    // The port goes first, then case and one closing dot are evened out: "Foo.INVALID.:80" becomes
    // "foo.invalid" and matches. The dot in the suffix is required, so "notinvalid" does not
    // match.
    std::string name = host.substr(0, host.find(':'));
    for (char& c : name)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    if (!name.empty() && name.back() == '.')
        name.pop_back();
    return name.empty() || name == "invalid" ||
           (name.size() > 8 && name.compare(name.size() - 8, 8, ".invalid") == 0);
}

bool ZYTPlayerSereverConfig::SendGetServerConfig(int& result) {
    if (m_webConfig_qpx == 0 || s_GameVersion[0] == 0 || m_url.empty()) {
        result = -1;
        return false;
    }
    // The flag is static, so a load by another instance counts too. Nothing is sent and the
    // observer is not called from here.
    if (s_isLoadConfig) {
        result = 1;
        return true;
    }
    EndActive();
    // Insert keeps the first value of a key, so entries left by an incomplete or failed reply
    // would otherwise win over the new ones.
    s_urlMap.clear();
    // Game id 12 and version 1.0 give "f|1|i|12|v|1.0|".
    std::string request = "f|1|i|" + std::to_string(m_webConfig_qpx) + "|v|" + s_GameVersion + "|";
    XP_DEBUG_OUT("[GetWebConfig] before String2Blob -> buffer = %s\n", request.c_str());
    char* blob = SSEncDec_String2Blob(request.c_str());
    // A null blob gives an empty query, which the test below turns into result -1.
    std::string query = blob ? std::string("b=") + blob : std::string();
    XP_API_FREE(blob);
    XP_DEBUG_OUT("SendByGet %s\n", query.c_str());
    if (query.empty() || query.size() >= static_cast<size_t>(kQuerySize) ||
        !m_pHttp->sendByGetWithNoVer(m_url.c_str(), query.c_str())) {
        result = -1;
        return false;
    }
    m_enable = true;
    m_isPost = false;
    // The handlers of this class test for this id to recognise the configuration request.
    m_pendingId = 1;
    result = 0;
    return true;
}

// A complete cache turns the timeout into a success, reported with null data and length 0 because
// there is no reply text. Otherwise the base class handles it as usual.
void ZYTPlayerSereverConfig::OnTimedOut(int id) {
    if (id == 1 && loadConfigFromLocal()) {
        if (m_observer)
            m_observer->OnRequestSuccess(1, nullptr, 0);
        return;
    }
    ZYTPlayerWebComponent::OnTimedOut(id);
}

void ZYTPlayerSereverConfig::OnTransportError(int id) {
    if (id == 1 && loadConfigFromLocal()) {
        if (m_observer)
            m_observer->OnRequestSuccess(1, nullptr, 0);
        return;
    }
    ZYTPlayerWebComponent::OnTransportError(id);
}

// The limits match those ReadLine applies, counting ": " and CR LF, so a stored pair can be read
// back from the cache: a 10-byte key allows a 241-byte value. A colon in the key would split the
// line too early, and a leading blank would be trimmed away.
void ZYTPlayerSereverConfig::Insert(const std::string& key, const std::string& value) {
    if (key.size() > kKeyMax || value.size() > kValueMax || key.size() + 2 + value.size() + 2 > kLineMax ||
        key.find(':') != std::string::npos || key[0] == ' ' || HasControlByte(key) || HasControlByte(value)) {
        XP_DEBUG_OUT("[ZYTPlayerSereverConfig] a pair over the limits is skipped \n");
        return;
    }
    s_urlMap.emplace(key, value); // the first value of a key stays
}

void ZYTPlayerSereverConfig::ReadPairs(bool markConfigured) {
    char key[kHeadTokenSize];
    char value[kHeadTokenSize];
    for (;;) {
        GetNextResponseToken(key, sizeof(key));
        // An empty key ends the list. An empty value is still consumed, which keeps keys and
        // values in step, but it is not stored.
        if (!key[0])
            break;
        GetNextResponseToken(value, sizeof(value));
        // On the success path this key sets the flag and stays out of the table; with
        // markConfigured false it is stored like any other pair.
        if (markConfigured && strcmp(key, "configured") == 0) {
            if (value[0])
                m_isConfigured = ReadInt(value) == 1;
            continue;
        }
        if (value[0])
            Insert(key, value);
    }
}

// Presence is enough, because both callers of Insert drop empty values first.
bool ZYTPlayerSereverConfig::Complete() {
    return s_urlMap.count("XplayerURL") && s_urlMap.count("type") && s_urlMap.count("XPPHPVerNo");
}

void ZYTPlayerSereverConfig::OnUpdateSuccess(int id) {
    if (id != 1) {
        ZYTPlayerWebComponent::OnUpdateSuccess(id);
        return;
    }
    ReadPairs(true);
    // Pairs already read stay in the table, but the loaded flag stays unset, so another request
    // can be sent and will clear them.
    if (!Complete()) {
        if (m_observer)
            m_observer->OnRequestFailure(1, kMissingKey);
        return;
    }
    s_isLoadConfig = true;
    // A failed write is only logged; the configuration in memory still counts as loaded.
    if (!SaveServerConfig())
        XP_DEBUG_OUT("SaveProfile(), Error creating file %s \n", kCachePath);
    if (m_observer)
        m_observer->OnRequestSuccess(1, m_cursor, m_cursor ? static_cast<int>(strlen(m_cursor)) : 0);
}

void ZYTPlayerSereverConfig::OnUpdateFailure(int id) {
    // The code comes before any pairs in the reply, so it has to be taken first. Pairs that follow
    // code 101 are stored without marking the table loaded.
    int code = GetNextResponseIntToken();
    if (id == 1 && code == 101)
        ReadPairs(false);
    if (m_observer)
        m_observer->OnRequestFailure(id, code);
}

// Layout, CR LF after every line: "GameVer: <version>", "QPX: <game id>", "Date: <years since
// 1900>-<day of the year>", then "<key>: <value>" for each entry in byte order of the keys.
int ZYTPlayerSereverConfig::SaveServerConfig() {
    char head[256];
    snprintf(head, sizeof(head), "%s: %s\r\n%s: %d\r\n%s: %d-%d\r\n", "GameVer", s_GameVersion, "QPX", m_webConfig_qpx,
             "Date", m_currentDate.year, m_currentDate.day);
    std::string text = head;
    for (const auto& [key, value] : s_urlMap) {
        if (key == "GameVer" || key == "QPX" || key == "Date")
            continue; // the head lines hold these
        text += key + ": " + value + "\r\n";
    }
    return CRawFile::ReplaceInDataFolder(kCacheName, text.data(), static_cast<int>(text.size())) ? 1 : 0;
}

int ZYTPlayerSereverConfig::loadConfigFromLocal() {
    if (s_isLoadConfig)
        return 1;
    std::string text;
    if (!ReadWholeFile(kCachePath, text)) {
        XP_DEBUG_OUT("[ZYTPlayerSereverConfig] loadConfigFromLocal - %s not found \n", kCachePath);
        return 0;
    }
    std::string key, value;
    bool tooLong = false;
    for (int at = 0; (at = ReadLine(text, static_cast<size_t>(at), key, value, &tooLong)) >= 0;) {
        if (tooLong) {
            XP_DEBUG_OUT("[ZYTPlayerSereverConfig] %s: a line over its limit is skipped \n", kCachePath);
            continue;
        }
        // The game id comes from the bootstrap file, so the cached one is ignored. The "GameVer"
        // line does enter the table, and SaveServerConfig must leave it out to avoid writing it
        // twice.
        if (key == "QPX")
            continue;
        if (key == "Date") {
            // The search starts at the second character so that a minus sign on the year is not
            // taken for the separator. "125-40" gives year 125 and day 40; without a separator the
            // day is 0.
            size_t dash = value.find('-', value.empty() ? 0 : 1);
            m_savedDate.year = ReadInt(value.c_str());
            m_savedDate.day = dash == std::string::npos ? 0 : ReadInt(value.c_str() + dash + 1);
            continue;
        }
        if (!key.empty() && !value.empty())
            Insert(key, value);
    }
    // An incomplete cache returns 0, but the entries read so far remain in the table.
    if (!Complete())
        return 0;
    s_isLoadConfig = true;
    return 1;
}

// True when the saved year is before the current one, or the years are equal and the saved day plus
// days is before the current day.
bool ZYTPlayerSereverConfig::isOutOfDate(int days) const {
    if (m_savedDate.year != m_currentDate.year)
        return m_savedDate.year < m_currentDate.year;
    // With a saved day of 10 and 7 days allowed, day 17 is still in date and day 18 is not. The
    // sum is made in long long so that a large days value cannot overflow.
    return static_cast<long long>(m_savedDate.day) + days < m_currentDate.day;
}

void ZYTPlayerSereverConfig::GetCurTimeDate(GameDate* date) {
    time_t now = time(nullptr);
    tm local{};
    localtime_r(&now, &local);
    date->year = local.tm_year;
    date->day = local.tm_yday;
}

// Never returns null. The pointer belongs to the table and stays valid while other keys are added,
// until the table is cleared by a new request or ForgetConfiguration; callers that need the text
// longer must copy it.
const char* ZYTPlayerSereverConfig::GetValue(const char* key) {
    static const char s_emptyUrl[] = "";
    if (!key)
        return s_emptyUrl;
    auto found = s_urlMap.find(key);
    return found == s_urlMap.end() ? s_emptyUrl : found->second.c_str();
}
