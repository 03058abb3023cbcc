// The key scripts the headless tools play through a key pad: lines "TICK KEYBITS [ANGLE]". Shared by
// matchsim's --keys and behaviour-trace's human scene.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace MatchSim {

// One script line: from tick on, keys held (and the pad angle, -1 none).
struct KeyLine {
    int tick = 0;
    unsigned keys = 0;
    int angle = -1;
};

// Script files are small: more lines or bytes than these are refused, as is a line over 256 characters.
constexpr size_t kMaxKeyLines = 100000;
constexpr size_t kMaxKeyScriptBytes = 8 << 20;

// Reads FILE's lines "TICK KEYBITS [ANGLE]" (decimal tick, hexadecimal key bits, optional decimal 16-bit
// angle; a negative angle means none; blank lines and # comments skipped). Ticks never go back. False,
// with one line on standard error naming the tool, the file (and the line), for anything else: a file
// that is not text (a NUL byte) or is larger than the bound is refused before it is read whole.
bool LoadKeyScript(const std::string& path, const char* tool, std::vector<KeyLine>& out);

} // namespace MatchSim
