// The online account's web component: login, logout and the keep-alive that follows a login, with the
// registration, lobby, product and push-server requests. Owned by the login stage (online/OnlineManager.h).
#pragma once

#include "online/WebComponent.h"

#include <string>
#include <vector>

class ZYTPlayerLogin : public ZYTPlayerWebComponent {
public:
    static constexpr int kLogin = 15, kRegister = 11, kKeepAlive = 16, kLogout = 17, kLobby = 107,
                         kInvitationLobby = 108, kProductInfo = 95, kPushInfo = 83;
    // A login reply without its "u" or "t" key.
    static constexpr int kMissingKey = 40;
    // The server counts a login as gone after some minutes: a keep-alive goes out this often.
    static constexpr unsigned kKeepAliveMs = 90000;
    // Texts that come back from the server are cut to these lengths.
    static constexpr size_t kSuggestedNameMax = 15, kProductNameMax = 255, kProductFieldMax = 511,
                            kAddressMax = 31, kPathMax = 255;
    // At most this many products are kept from one reply.
    static constexpr int kProductsMax = 256;

    // Takes the service's address from the loaded configuration.
    ZYTPlayerLogin();
    ~ZYTPlayerLogin() override;

    // Keep-alive when due, then the exchange.
    void Update() override;
    // "f|15|i|GAME|u|USER|p|PASSWORD|" with o (when positive), d, un, n, l, t (when the last login
    // type is positive), udid, tqlive and ver. The password is never traced. Returns 1 when sent; 0
    // after OnRequestFailure(15, -100) without a user or password, or with a text holding '|' or a
    // control byte (it would change the request's fields).
    int SendLogin(const char* user, const char* password, const char* udid, int o, const char* d,
                  const char* language, bool tqlive);
    // Registration (11); 0 after OnRequestFailure(11, -100) without user, password, e or c.
    int sendRegister(const char* user, const char* password, const char* e, const char* c, bool ef, const char* udid,
                     bool o, const char* d, bool tqlive);
    // Logged out at once, before any reply.
    int SendLogout();
    int SendKeepAlive();
    int SendGetLobbyServer();
    int SendGetLobbyServerWithGameCenter(const char* user, const char* hu, const char* version);
    int SendGameInvitationGetLobbyServer(const char* cn);
    int SendGetProductInfo(const char* language);
    int SendGetAPNSInfo(int t);

    void KeepAlive();
    // Logged in and more than 90,000 ms since the keep-alive clock (an unsigned difference, so the
    // clock's wrap does not matter).
    bool ShouldSendKeepAlive() const;

    void OnUpdateSuccess(int id) override;
    void OnUpdateFailure(int id) override;

    bool IsLogin() const { return m_isLogin; }
    int GetLoginType() const { return m_loginType; }
    const std::string& GetUnValue() const { return m_un; }
    const std::string& GetNValue() const { return m_n; }
    const std::string& GetGctValue() const { return m_gct; }
    const std::string& GetSuggestedName() const { return m_suggestedName; }
    const std::string& GetLanguage() const { return m_language; }

    const char* getAPNSIP() const { return m_pushAddress.c_str(); }
    int getAPNSPort() const { return m_pushPort; }
    const char* getAPNSFeedBackIP() const { return m_feedbackAddress.c_str(); }
    int getAPNSFeedBackPort() const { return m_feedbackPort; }
    const char* getAPNSPublicPemPath() const { return m_certificatePath.c_str(); }
    const char* getAPNSPrivateKeyPemPath() const { return m_keyPath.c_str(); }
    const char* getAPNSPrivateKeyPassword() const { return m_keyPassword.c_str(); }

    int getProductListCount() const { return static_cast<int>(m_products.size()); }
    // Entry i's values; -1 (null for the name) when i is outside the list.
    int getProductQPX(int i) const;
    int getProductID(int i) const;
    const char* getProductName(int i) const;
    void clearProductInfo() { m_products.clear(); }

private:
    struct Product {
        int gameId = 0;
        int id = 0;
        std::string name;
    };
    // "f|N|i|GAME|u|UID|": the head every request of the account starts with.
    std::string Head(int function, const char* user) const;
    int SendTraced(const std::string& request, const char* trace);
    void ReadPushInfo();
    void ReadProducts();

    int m_loginType = 0;
    bool m_isLogin = false;
    unsigned m_keepAliveClock = 0;
    std::string m_pushAddress, m_feedbackAddress, m_certificatePath, m_keyPath, m_keyPassword;
    int m_pushPort = 0, m_feedbackPort = 0;
    std::vector<Product> m_products;
    std::string m_n, m_un, m_language, m_gct, m_suggestedName;
};
