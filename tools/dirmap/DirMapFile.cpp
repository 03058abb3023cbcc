// The direction map's description reader and ".gtx" encoder.
#include "tools/dirmap/DirMapFile.h"

#include "core/MemoryStream.h"
#include "core/TextNumber.h"
#include "engine/gl/OpenGLESContext.h"
#include "engine/image/GtxFile.h"

#include <sstream>

// Reads the two numbers of the map's description and encodes a finished map as a palette texture
// file. The parser works line by line, needs both keys in either order and lets a later line
// replace an earlier one. It writes the centre only on success, but the size as soon as its line
// is accepted. The encoder puts header, palette and pixels into one buffer that it returns.
bool ParseDirMapDescription(const std::string& text, int* size, int* centre, std::string* error) {
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    bool haveSize = false, haveCentre = false;
    int centreValue = 0;
    while (std::getline(lines, line)) {
        ++number;
        // Without a '#' find gives npos, and substr keeps the whole line.
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string key, value, extra;
        if (!(words >> key))
            continue;
        if (!(words >> value) || (words >> extra)) {
            *error = "line " + std::to_string(number) + ": \"key value\" expected";
            return false;
        }
        if (key == "size" && ParseWholeNumber(value, 16, 1024, size)) {
            haveSize = true;
        } else if (key == "centre" && ParseWholeNumber(value, 0, 512, &centreValue)) {
            // Held back in a local because its real limit depends on the size, which may come on a
            // later line.
            haveCentre = true;
        } else {
            *error = "line " + std::to_string(number) + ": \"" + key + " " + value + "\" is not a size (16 to 1024)" +
                     " or a centre (0 to 512)";
            return false;
        }
    }
    if (!haveSize || !haveCentre) {
        *error = "both \"size\" and \"centre\" are needed";
        return false;
    }
    // Whole-number division: size 101 allows a centre up to 50.
    if (centreValue > *size / 2) {
        *error = "the centre is at most half the size";
        return false;
    }
    *centre = centreValue;
    return true;
}

std::vector<uint8_t> DirectionMapFile(const DirectionMap& map) {
    TextureHeader header;
    header.format = GL_PALETTE8_R5_G6_B5_OES;
    header.type = GL_UNSIGNED_BYTE;
    header.width = static_cast<uint16_t>(map.width);
    header.height = static_cast<uint16_t>(map.height);
    header.paletteCount = 1;
    // The palette is 256 entries of two bytes, 512 in all, and the pixels follow. Entries 9 to 255
    // stay zero, which is black.
    std::vector<uint8_t> body(512 + map.pixels.size(), 0);
    for (int v = 0; v < 9; ++v) {
        int grey = 28 * v;
        // Packs the grey as 5, 6 and 5 bits, low byte first. Value 8 gives grey 224, parts 28, 56
        // and 28, entry 0xE71C, stored as 1C E7.
        uint16_t entry = static_cast<uint16_t>(((grey >> 3) << 11) | ((grey >> 2) << 5) | (grey >> 3));
        body[2 * v] = static_cast<uint8_t>(entry & 0xFF);
        body[2 * v + 1] = static_cast<uint8_t>(entry >> 8);
    }
    std::copy(map.pixels.begin(), map.pixels.end(), body.begin() + 512);
    std::vector<uint8_t> file(TextureHeader::kSize + body.size());
    // The stream writes into the vector's own memory, so the vector has its full size beforehand.
    CMemoryStream out(file.data(), static_cast<int>(file.size()));
    GtxFile::Write(out, header, body.data(), static_cast<int>(body.size()));
    return file;
}
