// A file or folder name as the game and its tools show it in a message on standard error.
// Used by the game's start-up messages and every tool's error messages.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// text in double quotes: printable ASCII and well-formed UTF-8 as they are; the quote and the backslash
// escaped with a backslash; every other byte as \xNN.
std::string QuotedName(std::string_view text);

// The length of the well-formed UTF-8 sequence of two to four bytes starting at text[at], else 0
// (overlong forms, UTF-16 surrogates and code points past U+10FFFF are not well formed).
size_t Utf8SequenceLength(std::string_view text, size_t at);
