// Whole numbers read from text a person wrote: command-line values, input scripts and content
// descriptions. Used by the command line, the shell's input script and the content tools.
#pragma once

#include <string>

// Reads all of text as a decimal whole number from low to high. False, with out unchanged, for
// empty text, anything after the digits, or a value outside the range.
bool ParseWholeNumber(const std::string& text, long low, long high, int* out);
