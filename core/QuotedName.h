// A file or folder name as the game and its tools show it in a message on standard error.
// Used by the game's start-up messages and every tool's error messages.
#pragma once

#include <string>
#include <string_view>

// text in double quotes: printable ASCII and well-formed UTF-8 as they are; the quote and the backslash
// escaped with a backslash; every other byte as \xNN.
std::string QuotedName(std::string_view text);
