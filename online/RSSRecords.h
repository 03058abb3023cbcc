// The news feed's records read from an RSS tree (channels and their items) and the clean-up of an
// item's description. Filled by the feed fetcher; read by the menus' headline strip and news reader.
#pragma once

#include <string>
#include <vector>

namespace slim {
class XmlNode;
}

// One headline. Each text is the value of the item's element of that name (empty when missing);
// the description is cleaned of entities and tags.
struct zq_item {
    std::string title;
    std::string description;
    std::string link;
    std::string attachment_id;
    std::string fileType;
    std::string fileSize;
    std::string width;
    std::string height;
    std::string pubDate;

    void read(const slim::XmlNode* node);
};

struct zq_channel {
    std::string title;
    std::string link;
    std::string description;
    std::vector<zq_item> items;

    void read(const slim::XmlNode* node);
};

struct zq_rss {
    std::vector<zq_channel> channels;

    // Appends every "channel" child of node, in order.
    void read(const slim::XmlNode* node);
};

// The text with the entities &lt; &gt; &amp; &quot; &apos; decoded (in that order, each until none is
// left, so "&amp;amp;" becomes "&"), then every tag from '<' through the next '>' (or the end) removed.
// Escaped markup is therefore removed too. Linear in the text's length.
std::string trimHTMLstr(const std::string& text);
