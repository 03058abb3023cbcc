// The web pages the title menu opens: one settings table of hosts and campaign codes, and the
// links built from it with the query keys each page expects.
#pragma once

#include <string>

namespace WebLinks {

// Hosts and codes of the pages. The hosts are reserved example names until the game has pages of
// its own; changing them here changes every link.
struct SSettings {
    const char* redirectBase;  // the advertising redirect service's page
    const char* portalBase;    // the community portal's index page
    const char* from;          // the "from" key of the redirect links
    const char* game;          // the "game" key
    const char* op;            // the "op" key
    const char* gameType;      // the "game_type" key of the promotion link
    const char* emb;           // the "emb" key of the promotion link
    int serviceId;             // the "QPX" key of the portal link
};
const SSettings& Settings();

enum ELink { LINK_PROMOTION = 0, LINK_TWITTER = 1, LINK_FACEBOOK = 2, LINK_PORTAL = 3 };

// The two-letter code of a language index 0-6; "EN" for any other index.
const char* LanguageCode(int language);
// The whole link of a page for the current language (only the portal's depends on it).
std::string Build(ELink link, int language);

} // namespace WebLinks
