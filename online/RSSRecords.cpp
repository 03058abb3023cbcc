// Reading the feed's records from the RSS tree and the description clean-up, done in linear passes
// so that a long reply costs no more than its length.
#include "online/RSSRecords.h"

#include "online/XmlDocument.h"

#include <cstring>

namespace {

void CopyValue(const slim::XmlNode* node, const char* name, std::string& out) {
    if (const slim::XmlNode* child = node->findChild(name))
        out = child->value;
}

// Every occurrence of entity (which holds no byte of its replacement) becomes that byte.
std::string ReplaceOnce(const std::string& text, const char* entity, char replacement) {
    const size_t n = strlen(entity);
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (text.compare(i, n, entity) == 0) {
            out += replacement;
            i += n;
        } else {
            out += text[i++];
        }
    }
    return out;
}

// "&amp;" to "&" until none is left: the '&' made can start a new "&amp;", so the output's end is
// checked after each byte, which collapses "&amp;amp;" as repeated replacement would.
std::string CollapseAmp(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        out += c;
        if (c == ';' && out.size() >= 5 && out.compare(out.size() - 5, 5, "&amp;") == 0)
            out.resize(out.size() - 4);
    }
    return out;
}

} // namespace

void zq_item::read(const slim::XmlNode* node) {
    CopyValue(node, "title", title);
    if (const slim::XmlNode* child = node->findChild("description"))
        description = trimHTMLstr(child->value);
    CopyValue(node, "link", link);
    CopyValue(node, "attachment_id", attachment_id);
    CopyValue(node, "fileType", fileType);
    CopyValue(node, "fileSize", fileSize);
    CopyValue(node, "width", width);
    CopyValue(node, "height", height);
    CopyValue(node, "pubDate", pubDate);
}

void zq_channel::read(const slim::XmlNode* node) {
    CopyValue(node, "title", title);
    CopyValue(node, "link", link);
    CopyValue(node, "description", description);
    slim::XmlNode::const_iterator it;
    for (const slim::XmlNode* item = node->findFirstChild("item", it); item; item = node->findNextChild("item", it))
        items.emplace_back().read(item);
}

void zq_rss::read(const slim::XmlNode* node) {
    slim::XmlNode::const_iterator it;
    for (const slim::XmlNode* c = node->findFirstChild("channel", it); c; c = node->findNextChild("channel", it))
        channels.emplace_back().read(c);
}

std::string trimHTMLstr(const std::string& text) {
    std::string decoded = CollapseAmp(ReplaceOnce(ReplaceOnce(text, "&lt;", '<'), "&gt;", '>'));
    decoded = ReplaceOnce(ReplaceOnce(decoded, "&quot;", '"'), "&apos;", '\'');
    std::string out;
    out.reserve(decoded.size());
    for (size_t i = 0; i < decoded.size(); ++i) {
        if (decoded[i] != '<') {
            out += decoded[i];
            continue;
        }
        const size_t close = decoded.find('>', i);
        if (close == std::string::npos)
            break;
        i = close;
    }
    return out;
}
