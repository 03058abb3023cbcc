// Small text files a person wrote, read whole with a size limit: input scripts and content
// descriptions. Used by the shell's input script and the content tools.
#pragma once

#include <cstddef>
#include <string>

// Reads all of path into *text. False, with "PATH: what" in *error, when it cannot be read or is
// larger than maxBytes.
bool ReadTextFile(const std::string& path, size_t maxBytes, std::string* text, std::string* error);
