// Included ahead of every C++ source of an optimised GCC 12 build (top CMakeLists.txt): the standard
// string's headers are read with -Wrestrict off, so that the compiler's false report of an overlapping
// copy inside std::string's insert (reached by `"x" + std::string(...)` once inlined at -O2 and above)
// stays out of the build log; every other -Wrestrict finding, in our code or elsewhere, still shows.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wrestrict"
#include <string>
#pragma GCC diagnostic pop
