// The XML tree's reader (one pass of byte searches, bounded in depth and node count), its writer and
// the UTF-8 helpers. Nothing is decoded: names, values and text stay the bytes of the input.
#include "online/XmlDocument.h"

#include "core/FileStream.h"
#include "core/RawFile.h"

#include <cstring>
#include <vector>

namespace slim {

namespace {

// A null want matches nothing, not even a node with an empty name.
bool NameIs(const std::string& have, const char* want) { return want && have == want; }

// The next label from cursor: [begin, end) of its text, and the cursor moved behind it. False when
// there is none (no '<', an empty label, or a missing '>' or "-->").
bool FindLabel(const char*& cursor, const char* end, const char*& labelBegin, const char*& labelEnd,
               const char*& open) {
    const char* lt = static_cast<const char*>(memchr(cursor, '<', static_cast<size_t>(end - cursor)));
    if (!lt)
        return false;
    const char* after = lt + 1;
    // A comment is searched for "-->" and not for the first '>', so its text may hold '>'
    // characters.
    if (end - after >= 7 && memcmp(after, "!--", 3) == 0) {
        for (const char* p = after + 3; end - p >= 3; ++p) {
            p = static_cast<const char*>(memchr(p, '-', static_cast<size_t>(end - p)));
            if (!p || end - p < 3)
                return false;
            if (p[1] == '-' && p[2] == '>') {
                open = lt;
                labelBegin = after;
                // The label keeps the two closing dashes, giving "!--text--", the same shape the
                // plain '>' search below yields. parse cuts both ends by fixed offsets.
                labelEnd = p + 2;
                cursor = p + 3;
                return true;
            }
        }
        return false;
    }
    const char* gt = static_cast<const char*>(memchr(after, '>', static_cast<size_t>(end - after)));
    if (!gt || gt == after)
        return false;
    open = lt;
    labelBegin = after;
    labelEnd = gt;
    cursor = gt + 1;
    return true;
}

bool HasUnwritable(const std::string& text) { return text.find_first_of("<>&\"") != std::string::npos; }

} // namespace

XmlNode::~XmlNode() { clearChild(); }

void XmlNode::clearChild() {
    // Children are moved onto a work list before their node goes, so no destructor recurses.
    std::vector<std::unique_ptr<XmlNode>> pending;
    for (auto& child : m_children)
        pending.push_back(std::move(child));
    m_children.clear();
    while (!pending.empty()) {
        // The node dies at the end of this round, after its children have moved to the list, so
        // its own destructor finds nothing left to clear.
        std::unique_ptr<XmlNode> node = std::move(pending.back());
        pending.pop_back();
        for (auto& child : node->m_children)
            pending.push_back(std::move(child));
        node->m_children.clear();
    }
}

XmlNode* XmlNode::addChild(const char* name, NodeType type) {
    if (type != ELEMENT && type != COMMENT)
        return nullptr;
    // The parent pointer does not own anything; parse follows it to climb back when an element
    // closes.
    auto node = std::make_unique<XmlNode>(type, this);
    if (name)
        node->name = name;
    m_children.push_back(std::move(node));
    return m_children.back().get();
}

XmlAttribute* XmlNode::addAttribute(const char* name, const char* value) {
    // The list never relocates its elements, so the returned pointer survives later additions.
    // Names are not checked for duplicates, and findAttribute returns the first.
    XmlAttribute& a = m_attributes.emplace_back();
    if (name)
        a.name = name;
    if (value)
        a.value = value;
    return &a;
}

XmlNode* XmlNode::findChild(const char* name) const {
    for (const auto& child : m_children)
        if (NameIs(child->name, name))
            return child.get();
    return nullptr;
}

// The iterator is the caller's search state: start it here, then hand it to findNextChild on the
// same node. Removing the children in between invalidates it.
XmlNode* XmlNode::findFirstChild(const char* name, const_iterator& it) const {
    for (it = m_children.begin(); it != m_children.end(); ++it)
        if (NameIs((*it)->name, name))
            return it->get();
    return nullptr;
}

XmlNode* XmlNode::findNextChild(const char* name, const_iterator& it) const {
    // An iterator already at the end must not be advanced, so asking again after the last match
    // just gives null.
    if (it == m_children.end())
        return nullptr;
    for (++it; it != m_children.end(); ++it)
        if (NameIs((*it)->name, name))
            return it->get();
    return nullptr;
}

const XmlAttribute* XmlNode::findAttribute(const char* name) const {
    for (const auto& a : m_attributes)
        if (NameIs(a.name, name))
            return &a;
    return nullptr;
}

void XmlNode::writeNode(std::string& out, int depth) const {
    // The document has no tag of its own and only passes on to its children, one level deeper.
    if (m_type == DOCUMENT) {
        writeChildNodes(out, depth);
        return;
    }
    // A negative depth cast to size_t would become a huge count, so it is held at 0.
    out.append(static_cast<size_t>(depth > 0 ? depth : 0), '\t');
    if (m_type == COMMENT) {
        out += "<!--" + name + "-->\r\n";
        return;
    }
    out += '<' + name;
    for (const auto& a : m_attributes)
        out += ' ' + a.name + "=\"" + a.value + '"';
    // The value is written only for an element without children, which matches parse: it stores
    // text only for such elements.
    if (m_children.empty()) {
        if (value.empty())
            out += "/>\r\n";
        else
            out += '>' + value + "</" + name + ">\r\n";
        return;
    }
    out += ">\r\n";
    writeChildNodes(out, depth);
    out.append(static_cast<size_t>(depth > 0 ? depth : 0), '\t');
    out += "</" + name + ">\r\n";
}

void XmlNode::writeChildNodes(std::string& out, int depth) const {
    for (const auto& child : m_children)
        child->writeNode(out, depth + 1);
}

// The label is the text between '<' and '>' and is not zero-terminated, so every search is bounded
// by end. For item id="7" the name is item, followed by one attribute, id with value 7.
void parseLabel(XmlNode* node, const char* label, size_t len) {
    const char* p = label;
    const char* end = label + len;
    while (p < end && *p != ' ' && *p != '/' && *p != '>')
        ++p;
    node->name.assign(label, p);
    // Only a space leads on to attributes; "br/" ends here with the name "br".
    if (p == end || *p != ' ')
        return;
    while (p < end) {
        while (p < end && *p == ' ')
            ++p;
        if (p == end)
            break;
        const char* nameBegin = p;
        while (p < end && *p != '=' && *p != ' ' && *p != '/' && *p != '>')
            ++p;
        const char* nameEnd = p;
        const char* q1 = static_cast<const char*>(memchr(p, '"', static_cast<size_t>(end - p)));
        // The '/' that ends a self-closing tag also arrives here as an empty name with no quote
        // behind it, and ends the loop without adding an attribute.
        if (!q1)
            break;
        const char* q2 = static_cast<const char*>(memchr(q1 + 1, '"', static_cast<size_t>(end - q1 - 1)));
        if (!q2)
            break;
        XmlAttribute* a = node->addAttribute(nullptr, nullptr);
        a->name.assign(nameBegin, nameEnd);
        a->value.assign(q1 + 1, q2);
        // Each round either breaks or moves behind a closing quote, so the loop always advances.
        p = q2 + 1;
    }
}

int XmlDocument::loadFromMemory(const char* data, size_t len) {
    // The old tree goes first, so even refused input leaves none of it behind.
    clearChild();
    // The mark test below reads three bytes, which this length check guarantees.
    if (!data || len <= 2)
        return 0;
    const auto* b = reinterpret_cast<const unsigned char*>(data);
    if ((b[0] == 0xFE && b[1] == 0xFF) || (b[0] == 0xFF && b[1] == 0xFE) ||
        (b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF))
        return 0;
    return parse(data, data + len);
}

// current is the innermost open element and depth the number of open elements; they must change
// together, and depth 0 means current is the document itself. Self-closing elements and comments
// change neither.
int XmlDocument::parse(const char* begin, const char* end) {
    XmlNode* current = this;
    int depth = 0;
    int nodes = 0;
    const char* cursor = begin;
    const char* labelBegin = nullptr;
    const char* labelEnd = nullptr;
    const char* open = nullptr;
    while (true) {
        // Text has no label of its own: it is whatever lies between the end of the previous label
        // and the next '<'.
        const char* previousEnd = cursor;
        if (!FindLabel(cursor, end, labelBegin, labelEnd, open))
            break;
        const size_t len = static_cast<size_t>(labelEnd - labelBegin);
        const char first = *labelBegin;
        if (first == '/') {
            // The document has no parent, so climbing from depth 0 would make current null.
            if (depth == 0)
                return 0;
            // For <a>hi</a> the previous label ends before "hi" and open points at the closing
            // '<', so the value is "hi". A comment counts as a child too, so an element holding
            // one gets no value.
            if (current->type() == ELEMENT && current->children().empty())
                current->value.assign(previousEnd, open);
            current = current->parent();
            --depth;
        } else if (first == '?') {
            continue;
        } else {
            // Elements and comments are both counted, before the node is created, so the tree
            // never grows past the limit.
            if (++nodes > kMaxNodes)
                return 0;
            if (first == '!') {
                // "!--" and "--" take five bytes; in a shorter label the two offsets below would
                // cross. "!--hi--" gives "hi".
                if (len < 5)
                    return 0;
                current->addChild(nullptr, COMMENT)->name.assign(labelBegin + 3, labelEnd - 2);
            } else {
                XmlNode* element = current->addChild(nullptr, ELEMENT);
                parseLabel(element, labelBegin, len);
                // A label ending in '/' closes itself: the element is stored but not entered, and
                // no closing tag is expected for it.
                if (labelEnd[-1] != '/') {
                    // kMaxDepth elements may be open at once; one more fails the parse, though its
                    // node has already been added.
                    if (depth == kMaxDepth)
                        return 0;
                    current = element;
                    ++depth;
                }
            }
        }
    }
    // Running out of labels is the normal way out of the loop, so the only thing left to check is
    // that every opened element was closed.
    return depth == 0 ? 1 : 0;
}

int XmlDocument::loadFromStream(CFileStream& stream) {
    const int length = stream.GetLength();
    // An empty stream still goes through loadFromMemory, so that the old tree is cleared as in any
    // other failed load.
    if (length <= 0)
        return loadFromMemory(nullptr, 0);
    std::vector<char> buffer(static_cast<size_t>(length));
    const int got = stream.Read(buffer.data(), length);
    // Only the bytes actually read are parsed, and a negative result counts as none.
    return loadFromMemory(buffer.data(), static_cast<size_t>(got > 0 ? got : 0));
}

int XmlDocument::loadFromFile(const char* path) {
    CFileStream stream;
    // When the file does not open, the tree is left as it was; it is cleared only once loading
    // starts.
    if (!path || !stream.Open(path, kFileRead))
        return 0;
    const int result = loadFromStream(stream);
    stream.Close();
    return result;
}

bool XmlDocument::isWritable() const {
    // An explicit work list takes the place of recursion, as in clearChild. Comments are checked
    // as well, their text being the name.
    std::vector<const XmlNode*> pending{this};
    while (!pending.empty()) {
        const XmlNode* node = pending.back();
        pending.pop_back();
        if (HasUnwritable(node->name) || HasUnwritable(node->value))
            return false;
        for (const auto& a : node->attributes())
            if (HasUnwritable(a.name) || HasUnwritable(a.value))
                return false;
        for (const auto& child : node->children())
            pending.push_back(child.get());
    }
    return true;
}

int XmlDocument::save(const char* path, Encode encode) const {
    // All refusals come before the file is opened for writing, so a tree that cannot be written
    // does not touch an existing file.
    if (encode != ANSI || !path || !isWritable())
        return 0;
    std::string text = "<?xml version=\"1.0\" ?>\n";
    // The children are written at depth + 1, so -1 puts the top level at no indentation.
    writeNode(text, -1);
    CFileStream stream;
    if (!stream.Open(path, kFileWrite))
        return 0;
    const bool whole = stream.Write(text.data(), static_cast<int>(text.size())) == static_cast<int>(text.size());
    // The close comes first in the condition, so the file is closed even after a short write.
    return stream.CloseAndCheck() && whole ? 1 : 0;
}

// Unlike ConvertUTF8ToUnicode, this puts no zero behind the result and stops at bad input instead
// of replacing it. The caller must use the returned count.
unsigned utf8toutf16(const char* src, unsigned len, wchar_t* dst, unsigned count) {
    const auto* s = reinterpret_cast<const unsigned char*>(src);
    unsigned i = 0, n = 0;
    while (i < len && n < count) {
        const unsigned c = s[i];
        unsigned need = c < 0x80 ? 1 : (c & 0xE0) == 0xC0 ? 2 : (c & 0xF0) == 0xE0 ? 3 : 0;
        // Tested before the continuation bytes are read, so a sequence cut off by len is never
        // read past its end.
        if (need == 0 || i + need > len)
            break;
        unsigned value = need == 1 ? c : need == 2 ? (c & 0x1F) : (c & 0x0F);
        bool ok = true;
        for (unsigned k = 1; k < need; ++k) {
            ok = ok && (s[i + k] & 0xC0) == 0x80;
            value = (value << 6) | (s[i + k] & 0x3F);
        }
        if (!ok)
            break;
        dst[n++] = static_cast<wchar_t>(value);
        i += need;
    }
    return n;
}

// No final zero is written and no room is kept for one: size may be filled to the last byte.
unsigned utf16toutf8(const wchar_t* src, unsigned count, char* dst, unsigned size) {
    unsigned out = 0;
    for (unsigned i = 0; i < count; ++i) {
        const auto c = static_cast<unsigned long>(src[i]);
        const unsigned need = c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 0;
        if (need == 0 || out + need > size)
            break;
        if (need == 1) {
            dst[out++] = static_cast<char>(c);
        } else if (need == 2) {
            dst[out++] = static_cast<char>(0xC0 | (c >> 6));
            dst[out++] = static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // The top four bits go into the lead, then six bits into each byte: 0x20AC becomes E2
            // 82 AC.
            dst[out++] = static_cast<char>(0xE0 | (c >> 12));
            dst[out++] = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            dst[out++] = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Every byte must belong to a complete character, so text cut in the middle of one gives 0, while
// empty input gives 1.
int detectUtf8(const char* data, unsigned len) {
    const auto* s = reinterpret_cast<const unsigned char*>(data);
    unsigned i = 0;
    while (i < len) {
        const unsigned c = s[i];
        // C0 and C1 could only start overlong two-byte forms, and leads above F4 only values past
        // U+10FFFF, so all of them get 0, as do stray continuation bytes.
        const unsigned need = c < 0x80 ? 1 : (c >= 0xC2 && c <= 0xDF) ? 2 : (c & 0xF0) == 0xE0 ? 3
                              : (c >= 0xF0 && c <= 0xF4) ? 4 : 0;
        if (need == 0 || i + need > len)
            return 0;
        for (unsigned k = 1; k < need; ++k)
            if ((s[i + k] & 0xC0) != 0x80)
                return 0;
        // Overlong three- and four-byte forms and code points above U+10FFFF.
        if ((c == 0xE0 && s[i + 1] < 0xA0) || (c == 0xF0 && s[i + 1] < 0x90) || (c == 0xF4 && s[i + 1] >= 0x90))
            return 0;
        i += need;
    }
    return 1;
}

} // namespace slim
