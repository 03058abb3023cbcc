// The lang command: turns one language's text source (content/text/<code>.txt) into its ".lang" file.
// Used by the content build; the file format is the game's own (core/LangFile.h).
#include "core/FileStream.h"
#include "core/LangFile.h"
#include "core/QuotedName.h"
#include "core/StringInGame.h"
#include "tools/cli/ToolCli.h"
#include "tools/cli/ToolInput.h"
#include "tools/text/GlyphList.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Source format: UTF-8, one text a line as "id<TAB>text" with ids 0 to StringInGame::kTextCount - 1,
// each exactly once, in any order; empty lines are skipped. The text runs to the end of the line as
// it stands (a "|" or a "\n" pair is the fonts' business). An empty text is allowed: no wording yet.
// A fragment (--merge, made by a content tool such as the database generator) has the same lines
// for some ids; each of them must be empty in the source, and the fragment's text takes its place.

static const char kUsage[] = "usage: lang [--glyphs GLYPHLIST] [--merge FRAGMENT.txt]... SOURCE.txt OUT.lang\n"
                             "  without --glyphs the texts are stored as 8-bit UTF-8, with it as 16-bit glyph codes; each input\n"
                             "  is text of at most 8 MiB\n"
                             "       lang --help | --version\n";

// A text source (or fragment) is at most this long; the seven sources are a few hundred KiB.
static constexpr size_t kLargestSource = 8 << 20;

// The bitmap fonts map characters up to this code.
static constexpr char32_t kLatinLastChar = 351;

static int Fail(const std::string& text) {
    fprintf(stderr, "lang: %s\n", text.c_str());
    return 1;
}

struct Source {
    std::vector<std::optional<std::string>> texts;
    std::vector<int> lines;
};

// Reads the source, or with fragment set merges a fragment into the source read before.
static bool ReadSource(const std::string& path, Source& source, std::string& error, bool fragment = false) {
    std::string text;
    if (!ToolInput::ReadBoundedText(path, kLargestSource, "a text source", text, error))
        return false;
    std::istringstream file(text);
    if (!fragment) {
        source.texts.assign(StringInGame::kTextCount, std::nullopt);
        source.lines.assign(StringInGame::kTextCount, 0);
    }
    std::vector<bool> merged(StringInGame::kTextCount, false);
    std::string line;
    int lineNumber = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        std::string where = QuotedName(path) + ":" + std::to_string(lineNumber) + ": ";
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (lineNumber == 1 && line.rfind("\xEF\xBB\xBF", 0) == 0)
            line.erase(0, 3);
        if (line.empty())
            continue;
        size_t tab = line.find('\t');
        std::string idText = line.substr(0, tab);
        if (tab == std::string::npos || idText.empty() || idText.size() > 4 ||
            idText.find_first_not_of("0123456789") != std::string::npos) {
            error = where + "a line is \"id<TAB>text\" with a decimal id";
            return false;
        }
        int id = std::stoi(idText);
        if (id >= StringInGame::kTextCount) {
            error = where + "id " + idText + " is beyond " + std::to_string(StringInGame::kTextCount - 1);
            return false;
        }
        if (fragment && (merged[static_cast<size_t>(id)] || !source.texts[static_cast<size_t>(id)]->empty())) {
            error = where + "id " + idText + " already has a text" +
                    (merged[static_cast<size_t>(id)] ? " in this fragment" : " in the source");
            return false;
        }
        if (!fragment && source.texts[static_cast<size_t>(id)]) {
            error = where + "id " + idText + " already appears on line " + std::to_string(source.lines[static_cast<size_t>(id)]);
            return false;
        }
        merged[static_cast<size_t>(id)] = true;
        source.texts[static_cast<size_t>(id)] = line.substr(tab + 1);
        source.lines[static_cast<size_t>(id)] = lineNumber;
    }
    if (fragment)
        return true;
    int missing = 0;
    int first = -1;
    for (int id = 0; id < StringInGame::kTextCount; ++id) {
        if (!source.texts[static_cast<size_t>(id)]) {
            ++missing;
            if (first < 0)
                first = id;
        }
    }
    if (missing) {
        error = QuotedName(path) + ": " + std::to_string(missing) + " ids have no line, the first is " + std::to_string(first) +
                " (every id 0 to " + std::to_string(StringInGame::kTextCount - 1) +
                " needs one, empty where no wording exists yet)";
        return false;
    }
    return true;
}

static int Build(const std::string& sourcePath, const std::vector<std::string>& fragments, const std::string& outPath,
                 const CGlyphList* glyphs) {
    Source source;
    std::string error;
    if (!ReadSource(sourcePath, source, error))
        return Fail(error);
    for (const std::string& fragment : fragments)
        if (!ReadSource(fragment, source, error, true))
            return Fail(error);

    std::vector<std::string> narrow;
    std::vector<std::vector<uint16_t>> wide;
    for (int id = 0; id < StringInGame::kTextCount; ++id) {
        const std::string& text = *source.texts[static_cast<size_t>(id)];
        std::string where = QuotedName(sourcePath) + ":" + std::to_string(source.lines[static_cast<size_t>(id)]) + ": id " +
                            std::to_string(id) + ": ";
        std::vector<char32_t> chars;
        size_t bad = 0;
        if (!DecodeUtf8(text, chars, bad))
            return Fail(where + "invalid UTF-8 at byte " + std::to_string(bad + 1) + " of the text");
        std::vector<uint16_t> codes;
        for (char32_t c : chars) {
            if (c < 0x20 || c == 0x7F)
                return Fail(where + DescribeChar(c) + ": control characters cannot be shown");
            if (!glyphs && c > kLatinLastChar)
                return Fail(where + DescribeChar(c) + " is beyond the fonts' last character U+015F");
            if (glyphs) {
                uint16_t code = glyphs->GetCode(c);
                if (!code)
                    return Fail(where + DescribeChar(c) + " has no glyph; add it to the glyph list");
                codes.push_back(code);
            }
        }
        size_t bytes = glyphs ? 2 * codes.size() : text.size();
        if (id == StringInGame::kVersionTextId && bytes < 8)
            return Fail(where + "the version text needs at least 8 bytes (8 characters, or 4 glyphs)");
        narrow.push_back(text);
        wide.push_back(std::move(codes));
    }

    std::vector<uint8_t> file = glyphs ? LangFile::Build16(wide) : LangFile::Build8(narrow);
    std::string part = outPath + ".part";
    CFileStream out;
    if (!out.OpenPath(part.c_str(), kFileWrite))
        return Fail(QuotedName(part) + ": " + strerror(errno));
    out.Write(file.data(), static_cast<int>(file.size()));
    if (!out.CloseAndCheck() || rename(part.c_str(), outPath.c_str()) != 0) {
        remove(part.c_str());
        return Fail(QuotedName(outPath) + ": cannot be written");
    }
    return 0;
}

int main(int argc, char** argv) {
    if (int status = ToolCli::Start("lang", kUsage, argc, argv); status >= 0)
        return status;
    std::vector<std::string> args(argv + 1, argv + argc);
    std::optional<CGlyphList> glyphs;
    if (args.size() >= 4 && args[0] == "--glyphs") {
        std::string error;
        glyphs.emplace();
        if (!glyphs->Load(args[1], error))
            return Fail(error);
        args.erase(args.begin(), args.begin() + 2);
    }
    std::vector<std::string> fragments;
    while (args.size() > 2 && args[0] == "--merge") {
        fragments.push_back(args[1]);
        args.erase(args.begin(), args.begin() + 2);
    }
    if (args.size() != 2)
        return ToolCli::RefuseWords(args, "[--glyphs GLYPHLIST] [--merge FRAGMENT.txt]... SOURCE.txt OUT.lang");
    return Build(args[0], fragments, args[1], glyphs ? &*glyphs : nullptr);
}
