// The XML tree: what the lenient reader builds and refuses, its limits on depth and nodes, the
// writer's form and its refusal of bytes it would have to escape, and the UTF-8 helpers.
#include "OnlineFixtures.h"

#include "online/XmlDocument.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using slim::XmlDocument;
using slim::XmlNode;

namespace {

// The length is passed explicitly, so the reader works from a byte count and not from a
// terminator. The result goes back untouched: 1 for a text that was read, 0 for one that was
// refused.
int Load(XmlDocument& doc, const std::string& text) { return doc.loadFromMemory(text.data(), text.size()); }

// The tree as one line: name=value[attr=value,...](children), comments as #text.
std::string Shape(const XmlNode& node) {
    std::string out;
    for (const auto& child : node.children()) {
        if (!out.empty())
            out += ' ';
        // A comment prints its name only and skips the rest. Its text is kept with its blanks,
        // which is why "<!-- note --><a/>" gives "# note  a" with two spaces: one from the
        // comment, one as separator.
        if (child->type() == slim::COMMENT) {
            out += '#' + child->name;
            continue;
        }
        out += child->name;
        // An element with an empty value prints without '=', so the shape cannot tell an empty
        // text from no text at all.
        if (!child->value.empty())
            out += '=' + child->value;
        if (!child->attributes().empty()) {
            out += '[';
            // Every attribute is closed by ';', the last one too: one attribute prints as
            // "[x=1;]".
            for (const auto& a : child->attributes())
                out += a.name + '=' + a.value + ';';
            out += ']';
        }
        // This recurses once per level, so it suits only the shallow trees compared here, not the
        // hand-built deep one further down.
        if (!child->children().empty())
            out += '(' + Shape(*child) + ')';
    }
    return out;
}

} // namespace

TEST(XmlReader, BuildsTheTreeAsWritten) {
    const struct {
        const char* text;
        int result;
        const char* shape;
    } cases[] = {
        {"<a><b>x</b><c/></a>", 1, "a(b=x c)"},
        // Text beside child elements is dropped; entities stay as they are.
        {"<a>lead<b>x</b>tail</a>", 1, "a(b=x)"},
        {"<a>Tom &amp; Jerry &lt;3</a>", 1, "a=Tom &amp; Jerry &lt;3"},
        {"<a> spaced\n</a>", 1, "a= spaced\n"},
        // A closing tag of another name closes the open element.
        {"<a><b>x</c></a>", 1, "a(b=x)"},
        // Declarations are skipped; comments and '!' labels become comment nodes.
        {"<?xml version=\"1.0\"?><!-- note --><a/>", 1, "# note  a"},
        {"<!DOCTYPE rss><a/>", 1, "#CTYPE r a"},
        // Attributes: double quotes only, in order; a '>' inside a value ends the tag early.
        {"<a x=\"1\" y=\"two words\"/>", 1, "a[x=1;y=two words;]"},
        {"<a x='1'/>", 1, "a"},
        {"<a x=\"1>2\"/>", 0, "a"},
        {"<a x=\"1\">v</a>", 1, "a=v[x=1;]"},
        // Failures, with what was read before them kept.
        {"</a>", 0, ""},
        {"<a><b></b>", 0, "a(b)"},
        {"<a><!x></a>", 0, "a"},
        {"<abc", 1, ""},
        {"ab", 0, ""},
        {"<>", 0, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Each row gets its own document, so a shape expected after a failure shows what that text
        // left behind: "<a><b></b>" returns 0 because a is never closed, yet a(b) stays in the
        // tree.
        XmlDocument doc;
        EXPECT_EQ(Load(doc, c.text), c.result);
        EXPECT_EQ(Shape(doc), c.shape);
    }
}

TEST(XmlReader, AByteOrderMarkIsRefusedAndTheSameTextWithoutItRead) {
    const std::string body = "<rss><channel/></rss>";
    // The UTF-8 mark and both UTF-16 marks are put before the same plain text, so the mark alone
    // makes the difference.
    for (const char* mark : {"\xEF\xBB\xBF", "\xFE\xFF", "\xFF\xFE"}) {
        XmlDocument doc;
        EXPECT_EQ(Load(doc, mark + body), 0);
        EXPECT_TRUE(doc.children().empty());
    }
    XmlDocument doc;
    EXPECT_EQ(Load(doc, body), 1);
    EXPECT_NE(doc.findChild("rss"), nullptr);
    // A second load starts from an empty document.
    EXPECT_EQ(Load(doc, "<b/>"), 1);
    // The same document held rss a moment ago; a load that appended would give "rss(channel) b".
    EXPECT_EQ(Shape(doc), "b");
}

TEST(XmlReader, FindsChildrenByNameInOrder) {
    XmlDocument doc;
    ASSERT_EQ(Load(doc, "<r><i>1</i><x/><i>2</i><i>3</i></r>"), 1);
    const XmlNode* r = doc.findChild("r");
    ASSERT_NE(r, nullptr);
    std::string seen;
    XmlNode::const_iterator it;
    // The iterator carries the position between calls, while the name is given again each time.
    // The x between the first two i elements is passed over, and null ends the loop.
    for (const XmlNode* i = r->findFirstChild("i", it); i; i = r->findNextChild("i", it))
        seen += i->value;
    EXPECT_EQ(seen, "123");
    EXPECT_EQ(it, r->children().end());
    EXPECT_EQ(r->findFirstChild("none", it), nullptr);
    // Asking on after a search that found nothing gives null again; it does not start over.
    EXPECT_EQ(r->findNextChild("i", it), nullptr);
    EXPECT_EQ(r->findChild(nullptr), nullptr);
}

TEST(XmlReader, DepthAndNodeCountAreBoundedAndADeepTreeFreesWithoutRecursion) {
    // nested(2) gives "<a><a></a></a>", so the argument is the number of elements open at the
    // deepest point.
    auto nested = [](int depth) {
        std::string open, close;
        for (int i = 0; i < depth; ++i) {
            open += "<a>";
            close += "</a>";
        }
        return open + close;
    };
    XmlDocument doc;
    // Both limits are inclusive: exactly kMaxDepth levels load, and one more is refused.
    EXPECT_EQ(Load(doc, nested(XmlDocument::kMaxDepth)), 1);
    EXPECT_EQ(Load(doc, nested(XmlDocument::kMaxDepth + 1)), 0);
    std::string flat;
    for (int i = 0; i < XmlDocument::kMaxNodes; ++i)
        flat += "<b/>";
    EXPECT_EQ(Load(doc, flat), 1);
    EXPECT_EQ(doc.children().size(), static_cast<size_t>(XmlDocument::kMaxNodes));
    // Comments count towards the node limit as elements do, so a single one after kMaxNodes
    // elements makes the load fail.
    EXPECT_EQ(Load(doc, flat + "<!--x-->"), 0);

    // A tree far deeper than any parse allows, built by hand, is freed by the destructor.
    auto deep = std::make_unique<XmlDocument>();
    XmlNode* node = deep.get();
    // Each new node becomes the parent of the next, giving a chain 200000 levels long. A
    // destructor that called itself for each level could run out of stack here.
    for (int i = 0; i < 200000; ++i)
        node = node->addChild("d", slim::ELEMENT);
    deep.reset();
}

TEST(XmlWriter, WritesTheFixedFormAndRefusesWhatWouldNeedEscaping) {
    CTempFolders folders;
    XmlDocument doc;
    XmlNode* root = doc.addChild("feed", slim::ELEMENT);
    root->addAttribute("version", "2");
    root->addChild("note", slim::COMMENT);
    root->addChild("title", slim::ELEMENT)->value = "Cup final";
    XmlNode* empty = root->addChild("empty", slim::ELEMENT);
    // A null value is accepted and written as an empty one, a="".
    empty->addAttribute("a", nullptr);
    // A node of type DOCUMENT cannot be a child. The call returns null and the expected output
    // below has no trace of it.
    EXPECT_EQ(doc.addChild("x", slim::DOCUMENT), nullptr);
    ASSERT_EQ(doc.save("out.xml"), 1);
    // The comparison is byte for byte: the declaration ends in a bare \n, the lines after it in
    // \r\n, with one tab per level.
    EXPECT_EQ(folders.ReadData("out.xml"), "<?xml version=\"1.0\" ?>\n"
                                           "<feed version=\"2\">\r\n"
                                           "\t<!--note-->\r\n"
                                           "\t<title>Cup final</title>\r\n"
                                           "\t<empty a=\"\"/>\r\n"
                                           "</feed>\r\n");
    // What it wrote reads back as the same tree.
    XmlDocument back;
    ASSERT_EQ(back.loadFromFile("out.xml"), 1);
    // The tabs and line breaks the writer adds are text beside child elements, which the reader
    // drops. Both sides therefore give "feed[version=2;](#note title=Cup final empty[a=;])".
    EXPECT_EQ(Shape(back), Shape(doc));
    EXPECT_EQ(doc.save("out.xml", static_cast<slim::Encode>(1)), 0);
    // Each character is tried as element text and as an attribute value. The double quote is
    // refused in text as well, although only an attribute value is delimited by it.
    for (const char* bad : {"a<b", "a>b", "Tom & Jerry", "say \"hi\""}) {
        SCOPED_TRACE(bad);
        XmlDocument d;
        d.addChild("t", slim::ELEMENT)->value = bad;
        EXPECT_EQ(d.save("bad.xml"), 0);
        XmlDocument a;
        a.addChild("t", slim::ELEMENT)->addAttribute("k", bad);
        EXPECT_EQ(a.save("bad.xml"), 0);
    }
    // None of the eight refused saves may leave a file behind, not even a partial one.
    EXPECT_EQ(folders.ReadData("bad.xml"), "<missing>");
    EXPECT_EQ(doc.loadFromFile("none.xml"), 0);
}

TEST(XmlUtf8, ConvertsAndStopsAtWhatItCannotTake) {
    wchar_t wide[8] = {};
    // "é€" then a cut three-byte sequence.
    const char text[] = "a\xC3\xA9\xE2\x82\xAC\xE2\x82";
    // The eight bytes are one for 'a', two for U+00E9, three for U+20AC and two of an unfinished
    // sequence. The result counts the units written, so the cut tail adds nothing.
    EXPECT_EQ(slim::utf8toutf16(text, sizeof(text) - 1, wide, 8), 3u);
    EXPECT_EQ(wide[1], static_cast<wchar_t>(0xE9));
    EXPECT_EQ(wide[2], static_cast<wchar_t>(0x20AC));
    EXPECT_EQ(slim::utf8toutf16(text, sizeof(text) - 1, wide, 2), 2u);
    // A four-byte sequence would need two UTF-16 units; the converter stops at it instead of
    // writing a surrogate pair.
    EXPECT_EQ(slim::utf8toutf16("\xF0\x9F\x98\x80", 4, wide, 8), 0u);
    char back[8] = {};
    const wchar_t chars[] = {L'a', 0xE9, 0x20AC};
    EXPECT_EQ(slim::utf16toutf8(chars, 3, back, 8), 6u);
    EXPECT_EQ(std::string(back, 6), "a\xC3\xA9\xE2\x82\xAC");
    // After 'a' and U+00E9 three of the five bytes are used. U+20AC needs three more, so it is
    // left out whole and not cut.
    EXPECT_EQ(slim::utf16toutf8(chars, 3, back, 5), 3u);
    const wchar_t above[] = {static_cast<wchar_t>(0x1F600)};
    EXPECT_EQ(slim::utf16toutf8(above, 1, back, 8), 0u);
    // Detection is wider than conversion, since it accepts the four-byte sequence. It refuses a
    // cut sequence, overlong forms (C0 AF, E0 80 AF), a value above U+10FFFF (F4 90 80 80) and a
    // lone continuation byte.
    const struct {
        const char* bytes;
        int utf8;
    } detect[] = {{"plain", 1}, {"\xC3\xA9", 1}, {"\xF0\x9F\x98\x80", 1}, {"\xC3", 0}, {"\xC0\xAF", 0},
                  {"\xE0\x80\xAF", 0}, {"\xF4\x90\x80\x80", 0}, {"\xA9", 0}};
    for (const auto& d : detect)
        EXPECT_EQ(slim::detectUtf8(d.bytes, static_cast<unsigned>(strlen(d.bytes))), d.utf8) << d.bytes;
}
