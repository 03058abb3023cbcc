// The online tests' shared pieces: scripted peer, polling loops and temporary folders.
#include "OnlineFixtures.h"

#include "core/Folders.h"
#include "core/PlatformServices.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

// Plays the far end of a TCP connection by hand, pumps a client in bounded steps and redirects the
// game's folders. The peer listens from construction on, at a port the kernel picks and
// getsockname reads back, so a client may connect before Accept is called. Accept must succeed
// before Read or Write have a client to work on. The folder paths are shared by the whole process,
// so a CTempFolders must end before one built earlier does.
CScriptedPeer::CScriptedPeer() {
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    listen(m_listen, 4);
    socklen_t size = sizeof(address);
    getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &size);
    m_port = ntohs(address.sin_port);
}

CScriptedPeer::~CScriptedPeer() {
    Close();
    if (m_listen >= 0)
        close(m_listen);
}

bool CScriptedPeer::Accept() {
    pollfd p = {m_listen, POLLIN, 0};
    if (poll(&p, 1, 2000) <= 0)
        return false;
    m_client = accept(m_listen, nullptr, nullptr);
    return m_client >= 0;
}

std::string CScriptedPeer::Read(int waitMs) {
    std::string text;
    pollfd p = {m_client, POLLIN, 0};
    // Only the first bytes are waited for. Once some have come the timeout is 0, so the loop takes
    // what is already queued and returns.
    while (poll(&p, 1, text.empty() ? waitMs : 0) > 0) {
        char buffer[8192];
        ssize_t got = recv(m_client, buffer, sizeof(buffer), 0);
        // A closed connection stays readable with 0 bytes, so going on would loop for ever.
        if (got <= 0)
            break;
        text.append(buffer, static_cast<size_t>(got));
    }
    return text;
}

void CScriptedPeer::Write(const std::string& bytes) {
    size_t at = 0;
    while (at < bytes.size()) {
        // send may take only part of the bytes, and MSG_NOSIGNAL turns a vanished client into an
        // error instead of a fatal SIGPIPE.
        ssize_t put = send(m_client, bytes.data() + at, bytes.size() - at, MSG_NOSIGNAL);
        if (put <= 0)
            return;
        at += static_cast<size_t>(put);
    }
}

void CScriptedPeer::Close() {
    if (m_client >= 0)
        close(m_client);
    m_client = -1;
}

bool RunUntil(const std::function<void()>& step, const std::function<bool()>& done, int maxSteps) {
    for (int i = 0; i < maxSteps && !done(); ++i) {
        step();
        usleep(1000);
    }
    // Asked again because the last allowed step may have been the one that finished.
    return done();
}

static std::atomic<int> s_folderCount{0};

// The client's trace lines would bury the test output; a test that checks them points the sink itself.
[[maybe_unused]] static const bool s_quiet = (SetDebugLogSink(nullptr), true);

CTempFolders::CTempFolders() {
    m_root = (std::filesystem::temp_directory_path() /
              ("eleven-online-" + std::to_string(getpid()) + "-" + std::to_string(s_folderCount++)))
                 .string();
    // Process ids come round again, so an earlier run may have left a folder of this name.
    std::filesystem::remove_all(m_root);
    std::filesystem::create_directories(Assets());
    std::filesystem::create_directories(Data());
    m_oldAssets = Folders::Assets();
    m_oldData = Folders::Data();
    Folders::SetAssets(Assets());
    Folders::SetData(Data());
}

CTempFolders::~CTempFolders() {
    Folders::SetAssets(m_oldAssets);
    Folders::SetData(m_oldData);
    std::filesystem::remove_all(m_root);
}

void CTempFolders::WriteAsset(const std::string& name, const std::string& text) const {
    std::ofstream(Assets() + "/" + name, std::ios::binary) << text;
}

void CTempFolders::WriteData(const std::string& name, const std::string& text) const {
    std::ofstream(Data() + "/" + name, std::ios::binary) << text;
}

std::string CTempFolders::ReadData(const std::string& name) const {
    std::ifstream in(Data() + "/" + name, std::ios::binary);
    if (!in)
        return "<missing>";
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}
