// The links of the title menu's web pages, from the one table of hosts and codes.
#include "menus/WebLinks.h"

namespace WebLinks {

namespace {

// Builds the title menu's web links by joining a constant settings table with query keys; the kind
// of link picks the keys, and only the portal link reads the language.
constexpr SSettings kSettings = {
    "https://ads.example.com/redirect",
    "https://community.example.org/index.html",
    "eleven",
    "eleven_football",
    "menu",
    "sports",
    "0",
    27121,
};

constexpr const char* kLanguageCodes[7] = {"EN", "BR", "FR", "DE", "IT", "SP", "CN"};

} // namespace

const SSettings& Settings() { return kSettings; }

const char* LanguageCode(int language) {
    return language >= 0 && language < 7 ? kLanguageCodes[language] : "EN";
}

// Values are joined as they stand, without escaping, so table entries must already suit a query. A
// link outside the enum gives an empty string.
std::string Build(ELink link, int language) {
    const SSettings& s = kSettings;
    std::string url;
    switch (link) {
    case LINK_PROMOTION:
        // The promotion link carries lg=EN whatever language is passed.
        url = std::string(s.redirectBase) + "?from=" + s.from + "&game=" + s.game + "&op=" + s.op +
              "&game_type=" + s.gameType + "&lg=EN&emb=" + s.emb;
        break;
    case LINK_TWITTER:
    case LINK_FACEBOOK:
        url = std::string(s.redirectBase) + "?from=" + s.from + "&op=" + s.op + "&game=" + s.game +
              "&t=" + (link == LINK_TWITTER ? "twitter" : "facebook");
        break;
    case LINK_PORTAL:
        url = std::string(s.portalBase) + "?lg=" + LanguageCode(language) + "&QPX=" + std::to_string(s.serviceId);
        break;
    }
    return url;
}

} // namespace WebLinks
