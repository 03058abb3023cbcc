// The account component's requests and reply readers. Passwords go out only through the secret send
// (never traced, never to a host reached in the clear); reply texts are cut to their fields' lengths.
#include "online/PlayerLogin.h"

#include "online/ServerConfig.h"
#include "online/XPPorting.h"

#include <cstring>

namespace {

// A text that can stand as one request field: no '|' (it would start another field), no control byte.
std::string Pair(const char* key, const std::string& value) { return std::string(key) + "|" + value + "|"; }

} // namespace

// The configuration is loaded before the HTTP side is created, because the service's address comes
// from it.
ZYTPlayerLogin::ZYTPlayerLogin() {
    LoadConfig();
    CreateHttp();
}

// This body sends no logout; it only clears the login state.
ZYTPlayerLogin::~ZYTPlayerLogin() {
    m_isLogin = false;
    m_loginType = 0;
    m_keepAliveClock = 0;
}

// Every field, the last included, ends with '|', so callers append further pairs directly. For
// function 17, game 7 and user ann the result is "f|17|i|7|u|ann|"; a null user leaves the value
// empty, "u||".
std::string ZYTPlayerLogin::Head(int function, const char* user) const {
    return "f|" + std::to_string(function) + "|i|" + std::to_string(m_gameId) + "|u|" + (user ? user : "") + "|";
}

// The trace text is a format with one %s that receives the whole request unmasked. A request that
// carries a password must therefore take the route of SendLogin and sendRegister: MaskSecrets for
// the trace and SendSecretByGet for the send.
int ZYTPlayerLogin::SendTraced(const std::string& request, const char* trace) {
    XP_DEBUG_OUT(trace, request.c_str());
    return SendByGet(request.c_str());
}

int ZYTPlayerLogin::SendLogin(const char* user, const char* password, const char* udid, int o, const char* d,
                              const char* language, bool tqlive) {
    // The optional texts may be null, which leaves their field out, but once given they must pass
    // the same test as the user name and password.
    const bool usable = IsFieldText(user) && IsFieldText(password) && (!udid || IsFieldText(udid)) &&
                        (!d || IsFieldText(d)) && (!language || IsFieldText(language));
    if (!usable) {
        XP_DEBUG_OUT("[Login] no user name or password, or a text that cannot stand in a request: not sent\n");
        // The observer is told from inside this call, before the 0 is returned.
        if (m_observer)
            m_observer->OnRequestFailure(kLogin, kRefused);
        return 0;
    }
    // For game 7, user ann, password pw, o 0, no optional texts, login type 0, tqlive false and no
    // version, the finished request is "f|15|i|7|u|ann|p|pw|un|1|n|1|tqlive|0|".
    std::string request = Head(kLogin, user) + Pair("p", password);
    if (o > 0)
        request += Pair("o", std::to_string(o));
    if (d)
        request += Pair("d", d);
    request += Pair("un", "1") + Pair("n", "1");
    // The language is remembered as soon as it is requested, whatever the reply says; null keeps
    // the earlier one.
    if (language) {
        m_language = language;
        request += Pair("l", language);
    }
    // The type comes from the last login or keep-alive reply. SendLogout does not reset it, so a
    // second login still sends it.
    if (m_loginType > 0)
        request += Pair("t", std::to_string(m_loginType));
    if (udid)
        request += Pair("udid", udid);
    request += Pair("tqlive", tqlive ? "1" : "0");
    const char* version = ZYTPlayerSereverConfig::GetGameVersion();
    if (version && *version)
        request += Pair("ver", version);
    XP_DEBUG_OUT("[Login] %s\n", MaskSecrets(request.c_str()).c_str());
    const int sent = SendSecretByGet(request.c_str());
    // The request's copy of the password goes before the string is released.
    std::fill(request.begin(), request.end(), '\0');
    return sent;
}

// Unlike in SendLogin, e and c are required, and o is a flag that is always sent as 0 or 1. A
// successful reply goes through the default branch of OnUpdateSuccess, so registering does not log
// the user in; a refusal with code 48 may bring a suggested name, which OnUpdateFailure keeps.
int ZYTPlayerLogin::sendRegister(const char* user, const char* password, const char* e, const char* c, bool ef,
                                 const char* udid, bool o, const char* d, bool tqlive) {
    const bool usable = IsFieldText(user) && IsFieldText(password) && IsFieldText(e) && IsFieldText(c) &&
                        (!udid || IsFieldText(udid)) && (!d || IsFieldText(d));
    if (!usable) {
        XP_DEBUG_OUT("ZYTPlayerUser::sendRegister: a text is missing or cannot stand in a request: not sent\n");
        if (m_observer)
            m_observer->OnRequestFailure(kRegister, kRefused);
        return 0;
    }
    std::string request = Head(kRegister, user) + Pair("p", password) + Pair("e", e) + Pair("c", c) +
                          Pair("ef", ef ? "1" : "0") + Pair("o", o ? "1" : "0");
    if (d)
        request += Pair("d", d);
    if (udid)
        request += Pair("udid", udid);
    const char* version = ZYTPlayerSereverConfig::GetGameVersion();
    if (version && *version)
        request += Pair("ver", version);
    request += Pair("tqlive", tqlive ? "1" : "0");
    XP_DEBUG_OUT("ZYTPlayerUser::sendRegister before String2Blob -> buffer = %s\n", MaskSecrets(request.c_str()).c_str());
    // The result is held in a variable so that the request can be overwritten after the send has
    // read it and before the return.
    const int sent = SendSecretByGet(request.c_str());
    std::fill(request.begin(), request.end(), '\0');
    return sent;
}

// The flag drops before the request goes out, so KeepAlive stops at once even if no reply ever
// comes.
int ZYTPlayerLogin::SendLogout() {
    m_isLogin = false;
    return SendTraced(Head(kLogout, GetUID()), "[Logout] before String2Blob -> buffer = %s\n");
}

// The clock restarts before the send and whatever its result, otherwise ShouldSendKeepAlive would
// stay true and Update would send again on its next call.
int ZYTPlayerLogin::SendKeepAlive() {
    m_keepAliveClock = static_cast<unsigned>(XP_API_GET_TIME());
    return SendTraced(Head(kKeepAlive, GetUID()), "SendKeepAlive -> buffer = %s\n");
}

// A lobby request also restarts the keep-alive period, so the next keep-alive is due more than
// 90,000 ms after it.
int ZYTPlayerLogin::SendGetLobbyServer() {
    m_keepAliveClock = static_cast<unsigned>(XP_API_GET_TIME());
    return SendTraced(Head(kLobby, GetUID()), "SendGetLobbyServer -> buffer = %s\n");
}

// The user comes from the caller, not from the stored UID. Only null leaves out ver or hu; an
// empty text is still sent as an empty field.
int ZYTPlayerLogin::SendGetLobbyServerWithGameCenter(const char* user, const char* hu, const char* version) {
    m_keepAliveClock = static_cast<unsigned>(XP_API_GET_TIME());
    std::string request = Head(kLobby, user);
    if (version)
        request += Pair("ver", version);
    if (hu)
        request += Pair("hu", hu);
    return SendTraced(request, "SendGetLobbyServer -> buffer = %s\n");
}

// A null cn still sends the field, as "cn||".
int ZYTPlayerLogin::SendGameInvitationGetLobbyServer(const char* cn) {
    m_keepAliveClock = static_cast<unsigned>(XP_API_GET_TIME());
    return SendTraced(Head(kInvitationLobby, GetUID()) + Pair("cn", cn ? cn : ""),
                      "SendGameInvitationGetLobbyServer -> buffer = %s\n");
}

// An empty language is left out just like a null one, and m_language is not changed.
int ZYTPlayerLogin::SendGetProductInfo(const char* language) {
    std::string request = Head(kProductInfo, GetUID());
    if (language && *language)
        request += Pair("l", language);
    return SendTraced(request, "ZYTPlayerLogin::SendGetProductInfo -> buffer = %s\n");
}

int ZYTPlayerLogin::SendGetAPNSInfo(int t) {
    return SendTraced(Head(kPushInfo, GetUID()) + Pair("t", std::to_string(t)),
                      "ZYTPlayerLogin::SendGetAPNSInfo -> buffer = %s\n");
}

// The comparison is strict: a difference of exactly 90,000 is not yet due. With the clock at
// 4294960000 and the time wrapped round to 82705, the unsigned difference is 7296 + 82705 = 90001,
// so a keep-alive is due.
bool ZYTPlayerLogin::ShouldSendKeepAlive() const {
    return m_isLogin && static_cast<unsigned>(XP_API_GET_TIME()) - m_keepAliveClock > kKeepAliveMs;
}

void ZYTPlayerLogin::KeepAlive() {
    if (ShouldSendKeepAlive())
        SendKeepAlive();
}

void ZYTPlayerLogin::Update() {
    KeepAlive();
    ZYTPlayerWebComponent::Update();
}

// Replies are read by position from m_cursor, so the order of the reads is the reply's format.
// Login and logout report to the observer themselves and return; the other functions go on to the
// base class's callback after their own reading.
void ZYTPlayerLogin::OnUpdateSuccess(int id) {
    char token[kTokenSize];
    switch (id) {
    case kLogin: {
        if (!IsNextResponseStringToken("u")) {
            if (m_observer)
                m_observer->OnRequestFailure(kLogin, kMissingKey);
            return;
        }
        // The UID is stored before "t" is checked, so a reply that lacks "t" fails the login but
        // has already replaced the UID.
        SetUID(GetNextResponseToken(token, sizeof(token)));
        if (!IsNextResponseStringToken("t")) {
            if (m_observer)
                m_observer->OnRequestFailure(kLogin, kMissingKey);
            return;
        }
        m_loginType = GetNextResponseIntToken();
        // Each test takes one token whether it matches or not.
        if (IsNextResponseStringToken("un"))
            m_un = GetNextResponseToken(token, sizeof(token));
        // After "t" the keys are expected in the order un, n, gct. If the rest is "n|5|gct|8|",
        // the first test uses up n, this one uses up 5, and gct still matches; m_un and m_n then
        // keep their earlier values.
        if (IsNextResponseStringToken("n"))
            m_n = GetNextResponseToken(token, sizeof(token));
        if (IsNextResponseStringToken("gct"))
            m_gct = GetNextResponseToken(token, sizeof(token));
        // The login state is complete before the observer is called, so IsLogin and the getters
        // already answer for the new login inside the callback.
        m_isLogin = true;
        // The first keep-alive follows a whole period after the login, whatever the clock read before.
        m_keepAliveClock = static_cast<unsigned>(XP_API_GET_TIME());
        // The observer receives only what follows the keys read above, or length 0 when there is
        // no cursor.
        const int length = m_cursor ? static_cast<int>(strlen(m_cursor)) : 0;
        if (m_observer)
            m_observer->OnRequestSuccess(kLogin, m_cursor, length);
        return;
    }
    case kKeepAlive:
        // The first token is skipped; the second is the login type, which the next SendLogin sends
        // as t.
        GetNextResponseToken(token, sizeof(token));
        m_loginType = GetNextResponseIntToken();
        break;
    case kLogout: {
        // Cleared again here, because a login reply read after SendLogout would have set it back
        // to true.
        m_isLogin = false;
        const int length = m_cursor ? static_cast<int>(strlen(m_cursor)) : 0;
        if (m_observer)
            m_observer->OnRequestSuccess(kLogout, m_cursor, length);
        return;
    }
    case kPushInfo:
        ReadPushInfo();
        break;
    case kProductInfo:
        ReadProducts();
        break;
    default:
        break;
    }
    ZYTPlayerWebComponent::OnUpdateSuccess(id);
}

void ZYTPlayerLogin::OnUpdateFailure(int id) {
    const int code = GetNextResponseIntToken();
    char token[kTokenSize];
    // The key test comes last because it takes a token, which should happen only for a
    // registration refused with code 48. A reply such as "48|u|ann1|" leaves ann1 as the
    // suggestion, stored before the observer is told.
    if (id == kRegister && code == 48 && IsNextResponseStringToken("u"))
        m_suggestedName = std::string(GetNextResponseToken(token, sizeof(token))).substr(0, kSuggestedNameMax);
    if (m_observer)
        m_observer->OnRequestFailure(id, code);
}

void ZYTPlayerLogin::ReadPushInfo() {
    // An empty reply keeps the values read earlier.
    if (!m_cursor || !*m_cursor)
        return;
    // The cursor stays where it is: the default success callback hands the same text on.
    const char* saved = m_cursor;
    char token[kTokenSize];
    auto next = [&](size_t limit) { return std::string(GetNextResponseToken(token, sizeof(token))).substr(0, limit); };
    // The seven values have no keys and are known only by their place, so these reads must keep
    // this order. Each is cut to its limit, and the ports pass through text before they become
    // numbers.
    m_pushAddress = next(kAddressMax);
    m_pushPort = ReadInt(next(kPathMax).c_str());
    m_feedbackAddress = next(kAddressMax);
    m_feedbackPort = ReadInt(next(kPathMax).c_str());
    m_certificatePath = next(kPathMax);
    m_keyPath = next(kPathMax);
    m_keyPassword = next(kPathMax);
    m_cursor = saved;
}

void ZYTPlayerLogin::ReadProducts() {
    if (!m_cursor || !*m_cursor)
        return;
    // Clearing comes after the check for an empty reply, so such a reply keeps the previous list.
    clearProductInfo();
    // A separate pointer walks the text and m_cursor stays put, so the base class's callback still
    // sees the whole list. Products are separated by '|' and their parts by '^':
    // "7^12^Gold|7^13^Silver" gives two entries with gameId 7, ids 12 and 13, and names Gold and
    // Silver.
    const char* p = m_cursor;
    while (static_cast<int>(m_products.size()) < kProductsMax) {
        const char* end = strchr(p, '|');
        const std::string field(p, end ? static_cast<size_t>(end - p) : strlen(p));
        // Cut to 511 characters, a field fits the 512-byte part buffer with its terminator even
        // when it holds no '^'.
        const std::string text = field.substr(0, kProductFieldMax);
        Product product;
        char part[kProductFieldMax + 1];
        XP_API_PARSE_DATA_BOUNDED(text.c_str(), part, sizeof(part), 0, '^');
        product.gameId = ReadInt(part);
        XP_API_PARSE_DATA_BOUNDED(text.c_str(), part, sizeof(part), 1, '^');
        product.id = ReadInt(part);
        XP_API_PARSE_DATA_BOUNDED(text.c_str(), part, sizeof(part), 2, '^');
        product.name = std::string(part).substr(0, kProductNameMax);
        m_products.push_back(std::move(product));
        if (!end)
            break;
        p = end + 1;
    }
}

// The range is tested on the signed index before the cast, as a negative one would become a huge
// size_t.
int ZYTPlayerLogin::getProductQPX(int i) const {
    return i >= 0 && i < getProductListCount() ? m_products[static_cast<size_t>(i)].gameId : -1;
}

int ZYTPlayerLogin::getProductID(int i) const {
    return i >= 0 && i < getProductListCount() ? m_products[static_cast<size_t>(i)].id : -1;
}

// The text belongs to the list entry: the pointer ends with the next product reply that refills
// the list or with clearProductInfo.
const char* ZYTPlayerLogin::getProductName(int i) const {
    return i >= 0 && i < getProductListCount() ? m_products[static_cast<size_t>(i)].name.c_str() : nullptr;
}
