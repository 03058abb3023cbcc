// A small XML tree: named nodes with attributes and text, read leniently from a byte buffer and
// written back as plain text. Its one reader in the game is the news feed; outside bytes are bounded.
#pragma once

#include <cstddef>
#include <list>
#include <memory>
#include <string>

class CFileStream;

namespace slim {

enum NodeType { DOCUMENT = 0, ELEMENT = 1, COMMENT = 2 };
// The output encoding of save: only plain bytes.
enum Encode { ANSI = 0 };

struct XmlBase {
    std::string name;
    std::string value;
};

struct XmlAttribute : XmlBase {};

// A node owns its attributes and children. An element's value holds its text; a comment keeps its
// text in the name.
class XmlNode : public XmlBase {
public:
    using NodeList = std::list<std::unique_ptr<XmlNode>>;
    using const_iterator = NodeList::const_iterator;
    using AttributeList = std::list<XmlAttribute>;

    XmlNode(NodeType type, XmlNode* parent) : m_type(type), m_parent(parent) {}
    // Frees the subtree without recursion, so a deep tree cannot exhaust the stack.
    virtual ~XmlNode();
    XmlNode(const XmlNode&) = delete;
    XmlNode& operator=(const XmlNode&) = delete;

    NodeType type() const { return m_type; }
    XmlNode* parent() const { return m_parent; }
    const NodeList& children() const { return m_children; }
    const AttributeList& attributes() const { return m_attributes; }

    // Appends an element or a comment named name (empty when null); null for another type.
    XmlNode* addChild(const char* name, NodeType type);
    // Appends an attribute; null texts leave the field empty.
    XmlAttribute* addAttribute(const char* name, const char* value);
    // The first child named name exactly, or null.
    XmlNode* findChild(const char* name) const;
    // The first child named name, or null; it is left at it (at the end when none).
    XmlNode* findFirstChild(const char* name, const_iterator& it) const;
    // The next child named name after it, or null; it moves the same way.
    XmlNode* findNextChild(const char* name, const_iterator& it) const;
    // The first attribute named name, or null.
    const XmlAttribute* findAttribute(const char* name) const;
    void clearChild();
    void clearAttribute() { m_attributes.clear(); }

    // Append the node (or each child at depth + 1) as text, indented by depth tabs.
    void writeNode(std::string& out, int depth) const;
    void writeChildNodes(std::string& out, int depth) const;

private:
    NodeType m_type;
    XmlNode* m_parent;
    AttributeList m_attributes;
    NodeList m_children;
};

class XmlDocument : public XmlNode {
public:
    // Deeper nesting or more nodes than these fail the parse.
    static constexpr int kMaxDepth = 256;
    static constexpr int kMaxNodes = 100000;

    XmlDocument() : XmlNode(DOCUMENT, nullptr) {}

    // Clears the document and parses len bytes. 0 for a text of 2 bytes or fewer, one that starts
    // with a byte-order mark, a closing tag with nothing open, a '!' tag under 5 bytes, unclosed
    // elements, or a tree over the limits; the nodes read before a failure stay. 1 on success.
    int loadFromMemory(const char* data, size_t len);
    // Reads the whole stream, then loadFromMemory.
    int loadFromStream(CFileStream& stream);
    // Opens a file of the game by its name (the folder rule of CFileStream::Open); 0 when it does not open.
    int loadFromFile(const char* path);
    // Writes the declaration and the tree to a file of the game named so. 0 for an encoding other than plain bytes,
    // a name or value holding '<', '>', '&' or '"' (nothing is escaped, so it would not read back),
    // or a file that cannot be written whole.
    int save(const char* path, Encode encode = ANSI) const;

    // Whether every name and value of the tree can be written without escaping.
    bool isWritable() const;

private:
    int parse(const char* begin, const char* end);
};

// Reads the start tag label[0..len) into node: its name, then its "name="value"" attributes.
void parseLabel(XmlNode* node, const char* label, size_t len);

// UTF-8 sequences of one to three bytes into wide characters, at most count of them; stops before
// an invalid or truncated sequence. Returns the number written.
unsigned utf8toutf16(const char* src, unsigned len, wchar_t* dst, unsigned count);
// Wide characters below 0x10000 as one to three bytes, stopping before one that would not fit (or
// one above the plane). Returns the bytes written.
unsigned utf16toutf8(const wchar_t* src, unsigned count, char* dst, unsigned size);
// 1 when the bytes are a sequence of well-formed UTF-8 characters of one to four bytes, else 0.
int detectUtf8(const char* data, unsigned len);

} // namespace slim
