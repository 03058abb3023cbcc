// The stadium tool's source files read as lines of words ('#' starts a comment), each line handed to the
// reader that knows its words. Used by the crowd's and the pitch side's colour readers.
#pragma once

#include "core/QuotedName.h"
#include "tools/cli/ToolInput.h"

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

namespace SourceLines {

// Every source of the stadium tool is text of at most this many bytes.
constexpr size_t kLargest = 1 << 20;

// Calls line(words, why) for each line that has words; when it returns false the reading stops with
// error "path:N: why". False, with error, as well when the file cannot be read, is larger than kLargest
// or is not text.
template <typename Line>
bool Read(const std::string& path, Line&& line, std::string& error) {
    std::string whole;
    if (!ToolInput::ReadBoundedText(path, kLargest, "a stadium source", whole, error))
        return false;
    std::istringstream in(whole);
    std::string text;
    for (int lineNo = 1; std::getline(in, text); ++lineNo) {
        std::istringstream words(text.substr(0, text.find('#')));
        std::vector<std::string> w;
        for (std::string s; words >> s;)
            w.push_back(s);
        std::string why;
        if (!w.empty() && !line(w, why)) {
            error = path + ":" + std::to_string(lineNo) + ": " + why;
            return false;
        }
    }
    return true;
}

} // namespace SourceLines
