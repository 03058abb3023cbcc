// The client over TLS against the test server on 127.0.0.1: a server whose certificate a trusted
// authority signed for the name asked for signs the player in; a certificate for another name, one
// nobody vouches for, an address the certificate does not name or a server without TLS ends the
// request as a network error before the server reads a request.
#include "OnlineFixtures.h"

#include "core/Version.h"
#include "online/PlayerLogin.h"
#include "online/ServerConfig.h"
#include "online/TlsSocket.h"
#include "online/Win32Socket.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestCertificates.h"
#include "tools/svc-server/SvcServer.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the login and configuration clients against a TLS server inside the same program and
// thread, with RunUntil giving each side a turn. The certificates are made once for the suite and
// shared through statics, while each test gets fresh folders. The server configuration and the
// extra trust are shared by the whole process, so they are reset between tests. The login test
// must first write the service's address through ServiceAt; the configuration test writes the
// bootstrap asset instead and lets the server's reply name the service.
class SecureConnection : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_certificates = std::make_unique<TempDir>("certificates");
        // Only kept here: SetUp checks it, so every test fails with a message when the
        // certificates could not be made.
        s_made = MakeTestCertificates(s_certificates->path().string());
    }
    static void TearDownTestSuite() { s_certificates.reset(); }

    void SetUp() override {
        ASSERT_TRUE(s_made) << "the openssl program made no certificates";
        ZYTPlayerSereverConfig::ForgetConfiguration();
        CWin32Socket::Startup();
    }
    void TearDown() override {
        CWin32Socket::Clearup();
        CTlsSocket::SetExtraTrustPem("");
        ZYTPlayerSereverConfig::ForgetConfiguration();
    }
    static std::string Certificate(const std::string& name) { return *s_certificates / name; }
    // The text of one of the certificate files.
    static std::string CertificateText(const std::string& name) {
        const std::vector<uint8_t> bytes = ReadFileBytes(Certificate(name));
        return std::string(bytes.begin(), bytes.end());
    }

    // The configuration kept in the data folder names the service at url.
    void ServiceAt(const std::string& url) {
        // Drops the address of an earlier call, since the login test comes here once for each case
        // with a new server.
        ZYTPlayerSereverConfig::ForgetConfiguration();
        m_folders.WriteData("serverConfig.sav", std::string("GameVer: ") + g_szVersion +
                                                    "\r\nQPX: 1101\r\nDate: 100-1\r\nXPPHPVerNo: 5\r\nXplayerURL: " +
                                                    url + "\r\ntype: 1\r\n");
        ZYTPlayerSereverConfig reader(g_szVersion);
        ASSERT_EQ(reader.loadConfigFromLocal(), 1);
        ASSERT_EQ(ZYTPlayerSereverConfig::GetXPlayerURL(), url);
    }

    static inline std::unique_ptr<TempDir> s_certificates;
    static inline bool s_made = false;
    CTempFolders m_folders;
};

TEST_F(SecureConnection, OnlyACertificateTheClientTrustsForTheNameAskedForCarriesTheLogin) {
    // Each row after the first changes one input of the one that works, the certificate, the trust
    // or the host, so a failure points at that check alone.
    struct Case {
        const char* what;
        const char* certificate; // the server's, without its extension; empty for a server without TLS
        bool trustAuthority;
        const char* host;
        bool signsIn;
    } cases[] = {
        {"signed for the name by a trusted authority", "localhost", true, "localhost", true},
        {"signed for another name", "elsewhere.test", true, "localhost", false},
        {"signed by nobody the client trusts", "localhost", false, "localhost", false},
        {"signed by itself", "self", true, "localhost", false},
        {"an address the certificate does not name", "localhost", true, "127.0.0.1", false},
        {"a server that speaks no TLS", "", true, "localhost", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new server for each row starts with no requests, so the counts below belong to this
        // row. Port 0 leaves the choice of port to the system, and Port() tells which it was.
        CSvcServer server;
        ASSERT_TRUE(server.Start(0));
        if (*c.certificate) {
            ASSERT_TRUE(server.EnableTls(Certificate(std::string(c.certificate) + ".pem").c_str(),
                                         Certificate(std::string(c.certificate) + ".key").c_str()));
        }
        // The reply is chosen by the request's number, the 15 in "f|15|"; its u field, 77, is what
        // GetUID returns after success.
        server.SetReply("15", "f|15|r|s|u|77|t|2");
        ASSERT_TRUE(CTlsSocket::SetExtraTrustPem(c.trustAuthority ? CertificateText("ca.pem") : ""));
        ServiceAt(std::string("https://") + c.host + ":" + std::to_string(server.Port()) + "/svc.php");

        ZYTPlayerLogin login;
        CRecordingObserver observer;
        login.RegisterObserver(&observer);
        ASSERT_EQ(login.SendLogin("A", "B", nullptr, 1, nullptr, "EN", false), 1) << "sent over TLS to any host";
        // The handshake needs answers from both sides, so each step moves the client once and then
        // the server once; running either alone would get nowhere.
        ASSERT_TRUE(RunUntil(
            [&] {
                login.Update();
                server.Poll(0);
            },
            [&] { return !observer.m_outcomes.empty(); }));
        EXPECT_EQ(observer.m_outcomes.back().kind, c.signsIn ? "success" : "network-error");
        if (c.signsIn) {
            EXPECT_STREQ(login.GetUID(), "77");
            ASSERT_EQ(server.Requests().size(), 1u);
            EXPECT_EQ(server.Requests()[0].decoded.rfind("f|15|", 0), 0u);
            EXPECT_NE(server.Requests()[0].decoded.find("|u|A|p|B|"), std::string::npos);
        } else {
            // The message is built only when the check fails, and then Requests() has a first
            // entry to show.
            EXPECT_TRUE(server.Requests().empty()) << "the server read " << server.Requests()[0].decoded;
        }
    }
}

TEST_F(SecureConnection, TheConfigurationIsAskedOverTlsWhenItsAddressSaysHttps) {
    CSvcServer server;
    ASSERT_TRUE(server.Start(0));
    ASSERT_TRUE(server.EnableTls(Certificate("localhost.pem").c_str(), Certificate("localhost.key").c_str()));
    const std::string base = "https://localhost:" + std::to_string(server.Port());
    server.SetReply("1", "f|1|r|s|XplayerURL|" + base + "/svc.php|XplayDWURL|" + base + "/dw.php|type|1|XPPHPVerNo|5");
    ASSERT_TRUE(CTlsSocket::SetExtraTrustPem(CertificateText("ca.pem")));
    // The bootstrap asset gives only the address to ask; the service's own address, ending in
    // /svc.php, comes from the reply above.
    m_folders.WriteAsset("oconf.bar", "QPX: 1101\nConfigURL: https://localhost:" + std::to_string(server.Port()) + "\n");
    EXPECT_FALSE(ZYTPlayerSereverConfig::BootstrapNamesNoService());

    ZYTPlayerSereverConfig config(g_szVersion);
    CRecordingObserver observer;
    config.RegisterObserver(&observer);
    int result = -1;
    ASSERT_TRUE(config.SendGetServerConfig(result));
    ASSERT_TRUE(config.GetHttp()->IsSecure());
    ASSERT_TRUE(RunUntil(
        [&] {
            config.Update();
            server.Poll(0);
        },
        [&] { return !observer.m_outcomes.empty(); }));
    EXPECT_EQ(observer.m_outcomes.back().kind, "success");
    EXPECT_STREQ(ZYTPlayerSereverConfig::GetXPlayerURL(), (base + "/svc.php").c_str());
    // The shipped form of a service that is not there stays one, with or without the scheme.
    m_folders.WriteAsset("oconf.bar", "QPX: 1101\nConfigURL: https://online.invalid\n");
    // The asset is looked at again on this call: the rewritten address changes the answer from
    // false to true although a configuration is already loaded.
    EXPECT_TRUE(ZYTPlayerSereverConfig::BootstrapNamesNoService());
}

TEST_F(SecureConnection, ExtraTrustWithoutACertificateIsRefused) {
    const std::string authority = CertificateText("ca.pem");
    EXPECT_FALSE(CTlsSocket::SetExtraTrustPem("not a certificate\n"));
    // Half of the text has lost the END line, so no whole certificate is left in it; the same text
    // uncut is accepted below.
    EXPECT_FALSE(CTlsSocket::SetExtraTrustPem(authority.substr(0, authority.size() / 2)));
    EXPECT_TRUE(CTlsSocket::SetExtraTrustPem(authority));
}

} // namespace
