// The online services' configuration: the game id and configuration host from the bootstrap file,
// the request for the configuration, its process-wide table and the cache file that stands in for it.
// Owned by the configuration stage; every other web component reads the table when it is made.
#pragma once

#include "online/WebComponent.h"

#include <map>
#include <string>

// A date as the cache keeps it: years since 1900 and the day of the year (0 to 365).
struct GameDate {
    int year = 0;
    int day = 0;
};

class ZYTPlayerSereverConfig : public ZYTPlayerWebComponent {
public:
    // The bootstrap file (read only) and the cache file, as logical paths.
    static constexpr const char* kBootstrapPath = "app/native/Data/oconf.bar";
    static constexpr const char* kCacheName = "serverConfig.sav";
    static constexpr const char* kCachePath = "data/serverConfig.sav";
    static constexpr const char* kConfigPath = "/ope/ServerConfig.php";
    // Lines of both files: keys of at most 31 bytes, values of at most 255, cache lines of at most
    // 255 bytes with their line end. Longer ones are skipped with a log line.
    static constexpr size_t kKeyMax = 31;
    static constexpr size_t kValueMax = 255;
    static constexpr size_t kLineMax = 255;
    static constexpr int kMissingKey = 40;

    // version: the game's version text (at most 49 bytes kept). Reads the bootstrap file.
    explicit ZYTPlayerSereverConfig(const char* version);

    // Reads the bootstrap file: "QPX" (the game id) and "ConfigURL" (the configuration host, "name"
    // or "name:port", asked over TLS when written "https://name[:port]"). Returns 1, or 0 when the file or the host is missing (nothing can be sent).
    int LoadConfig() override;
    // Asks for the configuration. result -1 (false): no game id, version or configuration host;
    // result 1 (true): loaded already in this process, nothing sent; result 0 (true): sent.
    bool SendGetServerConfig(int& result);
    void OnUpdateSuccess(int id) override;
    void OnUpdateFailure(int id) override;
    // Writes the cache file whole (a temporary file renamed over it); 1, or 0 when it cannot be.
    int SaveServerConfig();
    // Reads the cache file into the table; 1 when the table then holds a complete configuration.
    int loadConfigFromLocal();
    // True when the saved date is more than days before the current one (see ServerConfig.cpp).
    bool isOutOfDate(int days) const;
    static void GetCurTimeDate(GameDate* date);
    void SetDates(const GameDate& saved, const GameDate& current) {
        m_savedDate = saved;
        m_currentDate = current;
    }

    // The table's value of key, empty when absent.
    static const char* GetValue(const char* key);
    static const char* GetXPlayerURL() { return GetValue("XplayerURL"); }
    static const char* GetPhpVer() { return GetValue("XPPHPVerNo"); }
    static const char* GetXPlayerDWURL() { return GetValue("XplayDWURL"); }
    static const char* GetwebURLType() { return GetValue("type"); }
    static const char* GetXPlayerMPURL() { return GetValue("XPlayMPURL"); }
    static const char* GetGameMinVersion() { return GetValue("min"); }
    static const char* GetGameLatestVersion() { return GetValue("latest"); }
    static const char* GetChatRoomDomain() { return GetValue("ChatRoomDomain"); }
    static const char* GetChatDomain() { return GetValue("ChatDomain"); }
    static const char* GetChatServer() { return GetValue("ChatServer"); }
    static int GetQpx() { return m_webConfig_qpx; }
    static const char* GetGameVersion() { return s_GameVersion; }
    static bool IsConfigured() { return m_isConfigured; }
    static bool IsLoaded() { return s_isLoadConfig; }
    static const std::map<std::string, std::string>& Table() { return s_urlMap; }
    // The process forgets its configuration, as at start: for a data folder that changed.
    static void ForgetConfiguration();

    // One "key: value" line of the bootstrap or cache text at text[at..]: the key before the first
    // ':', the value after it, both left-trimmed of blanks; one CR before the LF dropped. Returns
    // the offset after the line, or -1 at the end or at an empty line. A line, key or value over its
    // limit comes back with *tooLong set.
    static int ReadLine(const std::string& text, size_t at, std::string& key, std::string& value, bool* tooLong);
    // The value of key in the bootstrap file (its last line of that key within the limits); empty
    // when the file or the key is missing.
    static std::string BootstrapValue(const char* key);
    // True for a host ("name" or "name:port") that stands for no service: none at all, or a reserved
    // ".invalid" name, which the shipped configuration uses so that nothing leaves the machine.
    static bool NamesNoService(const std::string& host);
    // True when the bootstrap file's configuration host names no service.
    static bool BootstrapNamesNoService() { return NamesNoService(ConfigHost(BootstrapValue("ConfigURL"), nullptr)); }
    // The configuration host of a "ConfigURL" value: the value itself, or after "https://", which asks
    // for the configuration over TLS (*secure set when not null).
    static std::string ConfigHost(const std::string& value, bool* secure);
    // "name" or "name:port" with nothing else: no path, no user part, no blanks, at most 255 bytes.
    static bool IsHostAndPort(const std::string& text);

protected:
    void OnTimedOut(int id) override;
    void OnTransportError(int id) override;

private:
    // Reads pairs from the reply cursor into the table; "configured" sets the flag instead when
    // markConfigured. Returns false only for a pair refused by the table's limits (logged).
    void ReadPairs(bool markConfigured);
    static bool Complete();
    static void Insert(const std::string& key, const std::string& value);

    GameDate m_savedDate;
    GameDate m_currentDate;

    static inline std::map<std::string, std::string> s_urlMap;
    static inline bool s_isLoadConfig = false;
    static inline bool m_isConfigured = false;
    static inline int m_webConfig_qpx = 0;
    static inline char s_GameVersion[50] = {};
};
