// The language file format (".lang"): its parser and its writer, shared by the game's text tables
// and the text tool that builds the files from content/text.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Layout, integers little-endian:
//   0   int32  text count K; 0 or less means no texts
//   4   text 0, then text 1, ... text K-1
// An 8-bit text is a byte string ended by a 0 byte; a 16-bit text is a string of 16-bit
// little-endian units ended by a 0 unit. Every text starts at an offset that is a multiple of 4:
// after a terminator the next text begins at the next multiple of 4 (0 to 3 filler bytes, written
// as 0 and ignored when read). Text 0 starts at offset 4.
namespace LangFile {

// Points texts[i] at text i inside file for as many texts as lie whole within length bytes, at
// most maxTexts; returns that count. *problem (when given) is null when every announced text was
// found, else says what cut the table short. The file is not changed.
int Parse(uint8_t* file, int length, bool wide, char** texts, int maxTexts, const char** problem);

// A whole file of the given texts; an 8-bit text may hold no 0 byte, a 16-bit text no 0 unit.
std::vector<uint8_t> Build8(const std::vector<std::string>& texts);
std::vector<uint8_t> Build16(const std::vector<std::vector<uint16_t>>& texts);

} // namespace LangFile
