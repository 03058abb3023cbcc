// Bounded whole-file reading: the size is checked before anything is read.
#include "core/TextFile.h"
#include "core/QuotedName.h"

#include <filesystem>
#include <fstream>
#include <sstream>

// Asks for the size before opening, so an oversized file is never read; *text is set only on
// success. An empty file succeeds with empty text: inserting no characters fails only the string
// stream, and the check looks at file.
bool ReadTextFile(const std::string& path, size_t maxBytes, std::string* text, std::string* error) {
    std::error_code sizeError;
    const std::uintmax_t size = std::filesystem::file_size(path, sizeError);
    if (sizeError || size > maxBytes) {
        *error =
            QuotedName(path) + (sizeError ? ": cannot be read" : ": too large (at most " + std::to_string(maxBytes) + " bytes)");
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    std::stringstream contents;
    contents << file.rdbuf();
    if (!file) {
        *error = QuotedName(path) + ": cannot be read";
        return false;
    }
    *text = contents.str();
    return true;
}
