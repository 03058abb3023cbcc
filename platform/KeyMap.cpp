// The key table: defaults, the bindings file's changes and the help listing.
#include "platform/KeyMap.h"

#include "core/Folders.h"
#include "core/TextFile.h"
#include "platform/MatchControls.h"

#include <SDL2/SDL_keyboard.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <sstream>
#include <system_error>

namespace {

// Keeps the table that turns a key with its modifiers into a role, and describes that table for
// the user. It starts from the built-in defaults; Load() reads a bindings file and hands its text
// to Apply(), which works out the new table beside the old one and swaps it in at the end. Find()
// answers key presses from the table, and HelpText() lists it together with the moves Apply()
// recorded. Roles index kRoles directly, and the first of them also number the match control bits,
// so the order of roles matters to lookups, messages and controls alike.
struct RoleInfo {
    const char* name;
    const char* meaning;
};

// Indexed by the KeyRole value, so an entry has to stand at its role's position. The first column
// is also the word a bindings file uses, compared with case.
constexpr RoleInfo kRoles[] = {
    {"up", "pad up"},
    {"down", "pad down"},
    {"left", "pad left"},
    {"right", "pad right"},
    {"a", "button A (shoot; held, the power gauge charges)"},
    {"b", "button B (tap: short pass; held: through ball, at a corner the cross)"},
    {"sprint", "sprint button"},
    {"a-forward", "A swiped forward (while a shot charges: kick it now)"},
    {"a-across", "A swiped across (a lobbed shot)"},
    {"b-back", "B swiped back (quick long pass)"},
    {"b-across", "B swiped across (long pass or cross)"},
    {"free", "free screen area: tap (twice: turn), or hold"},
    {"free-swipe", "free screen area swiped"},
    {"skip", "skip the walk-out or a replay; a tap where the match waits for one"},
    {"tilt-left", "tilt left (a throw-in's aim)"},
    {"tilt-right", "tilt right (a throw-in's aim)"},
    {"tilt-forward", "tilt forward"},
    {"tilt-back", "tilt back"},
    {"shake", "shake (fast run; the throw-in)"},
    {"coach-1", "coach gesture 1"},
    {"coach-2", "coach gesture 2"},
    {"coach-3", "coach gesture 3"},
    {"back", "back, and pause in a match"},
    {"fullscreen", "full screen on and off"},
    {"tuning", "tuning editor (debug builds)"},
};
// Catches a role added without its row, but only by count: two rows swapped would still compile
// and give wrong names.
static_assert(std::size(kRoles) == static_cast<size_t>(KeyRole::Count));
// Ties the last match control to Skip, so that ControlBitOf() can tell the match roles from the
// others by comparing the index alone.
static_assert(static_cast<int>(KeyRole::Skip) + 1 == kMatchControlCount);

// A role may have several keys, but a key with the same modifiers appears once. Modifiers of 0 do
// not demand that none is held: Find() falls back to such an entry when no exact one fits.
constexpr KeyBinding kDefaults[] = {
    {SDLK_UP, 0, KeyRole::PadUp},
    {SDLK_w, 0, KeyRole::PadUp},
    {SDLK_DOWN, 0, KeyRole::PadDown},
    {SDLK_s, 0, KeyRole::PadDown},
    {SDLK_LEFT, 0, KeyRole::PadLeft},
    {SDLK_a, 0, KeyRole::PadLeft},
    {SDLK_RIGHT, 0, KeyRole::PadRight},
    {SDLK_d, 0, KeyRole::PadRight},
    {SDLK_j, 0, KeyRole::ButtonA},
    {SDLK_k, 0, KeyRole::ButtonB},
    {SDLK_l, 0, KeyRole::ButtonSprint},
    {SDLK_u, 0, KeyRole::ASwipeForward},
    {SDLK_m, 0, KeyRole::ASwipeAcross},
    {SDLK_i, 0, KeyRole::BSwipeBack},
    {SDLK_COMMA, 0, KeyRole::BSwipeAcross},
    {SDLK_o, 0, KeyRole::FreeArea},
    {SDLK_PERIOD, 0, KeyRole::FreeSwipe},
    {SDLK_SPACE, 0, KeyRole::Skip},
    {SDLK_RETURN, 0, KeyRole::Skip},
    {SDLK_f, 0, KeyRole::TiltLeft},
    {SDLK_h, 0, KeyRole::TiltRight},
    {SDLK_t, 0, KeyRole::TiltForward},
    {SDLK_g, 0, KeyRole::TiltBack},
    {SDLK_r, 0, KeyRole::Shake},
    {SDLK_1, 0, KeyRole::CoachGesture1},
    {SDLK_2, 0, KeyRole::CoachGesture2},
    {SDLK_3, 0, KeyRole::CoachGesture3},
    {SDLK_ESCAPE, 0, KeyRole::Back},
    {SDLK_BACKSPACE, 0, KeyRole::Back},
    {SDLK_F11, 0, KeyRole::FullScreen},
#ifndef NDEBUG
    {SDLK_F1, 0, KeyRole::TuningEditor}, // debug builds only
#endif
};

// The prefixes must be in lower case, since StartsWithNoCase() lowers only the text it is given.
// KeyText() writes them in this order.
constexpr struct {
    const char* prefix;
    unsigned bit;
} kModifierNames[] = {{"shift+", kModShift}, {"ctrl+", kModCtrl}, {"alt+", kModAlt}};

bool StartsWithNoCase(const std::string& text, const char* prefix) {
    size_t i = 0;
    // Reaching the end of the text before the end of the prefix counts as no match. The cast to
    // unsigned char is needed because tolower() is undefined for negative values other than EOF.
    for (; prefix[i]; ++i)
        if (i >= text.size() || std::tolower(static_cast<unsigned char>(text[i])) != prefix[i])
            return false;
    return true;
}

std::string Trimmed(const std::string& text) {
    // The '\r' in the set also removes the line end of files written on Windows. Text made only of
    // these characters gives an empty string; past that test a last character surely exists.
    const size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

} // namespace

// The role's index is its bit number: index 0 gives 1, index 3 gives 8. Roles after Skip give 0,
// meaning they hold no match control.
unsigned ControlBitOf(KeyRole role) {
    const int index = static_cast<int>(role);
    return index < kMatchControlCount ? 1u << index : 0u;
}

// SDL's masks cover the left and right keys together, so either Shift gives kModShift. Other
// states such as Caps Lock and Num Lock are dropped and cannot keep a binding from matching.
unsigned ModifiersOf(unsigned sdlMod) {
    return ((sdlMod & KMOD_SHIFT) ? kModShift : 0u) | ((sdlMod & KMOD_CTRL) ? kModCtrl : 0u) |
           ((sdlMod & KMOD_ALT) ? kModAlt : 0u);
}

KeyMap::KeyMap() : m_bindings(std::begin(kDefaults), std::end(kDefaults)) {}

KeyMap& KeyMap::Active() {
    static KeyMap s_map;
    return s_map;
}

const char* KeyMap::RoleName(KeyRole role) {
    const auto index = static_cast<size_t>(role);
    return index < std::size(kRoles) ? kRoles[index].name : "?";
}

const char* KeyMap::RoleMeaning(KeyRole role) {
    const auto index = static_cast<size_t>(role);
    return index < std::size(kRoles) ? kRoles[index].meaning : "?";
}

// Writes a binding in the form the file accepts, such as "shift+J", so what a message or the help
// shows can be copied into the file.
std::string KeyMap::KeyText(const KeyBinding& binding) {
    std::string text;
    for (const auto& modifier : kModifierNames)
        if (binding.mods & modifier.bit)
            text += modifier.prefix;
    const char* name = SDL_GetKeyName(binding.key);
    return text + (name && *name ? name : "?");
}

std::string KeyMap::Printable(const std::string& name) {
    std::string out;
    size_t shown = 0;
    for (const char c : name) {
        // Tested before a character is added, so a name of exactly kNameChars bytes is shown
        // whole, without dots. The count is of input bytes: an escape of four characters counts as
        // one.
        if (shown == kNameChars) {
            out += "...";
            break;
        }
        const auto byte = static_cast<unsigned char>(c);
        if (byte == '\\' || byte == '"') {
            out += '\\';
            out += c;
        } else if (byte >= 0x20 && byte < 0x7F) {
            out += c;
        } else {
            // Four characters and the closing zero. A two-byte UTF-8 letter comes out as two
            // escapes, for example \xC3\xA9.
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02X", byte);
            out += hex;
        }
        ++shown;
    }
    return out;
}

// Works in passes: read the lines, note the keys that change role, build the new table, then find
// the roles left without a key. Bad lines are reported and skipped while the good ones still
// count. For example, "b J" on the defaults drops K, which was b's, and J, which was a's; b then
// has J alone, and both the move and a's loss are reported.
void KeyMap::Apply(const std::string& text, std::vector<std::string>* problems) {
    struct Line {
        KeyBinding binding;
        int number;
    };
    std::vector<Line> lines;
    // What is said, most pressing first: actions left with no key, then keys moved from another action,
    // then the lines merely not understood, so that a cut list never hides the first two.
    std::vector<std::string> lost, moves, bad;
    std::istringstream in(text);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        line = Trimmed(line);
        if (line.empty() || line[0] == '#')
            continue;
        // With no gap the whole line is the action and the key name stays empty, which is reported
        // below as an unknown key.
        const size_t gap = line.find_first_of(" \t");
        const std::string roleName = line.substr(0, gap);
        std::string keyName = gap == std::string::npos ? std::string() : Trimmed(line.substr(gap));
        auto problem = [&](const std::string& what) {
            bad.push_back("line " + std::to_string(number) + ": " + what + " (ignored)");
        };
        int role = -1;
        for (size_t i = 0; i < std::size(kRoles); ++i)
            if (roleName == kRoles[i].name)
                role = static_cast<int>(i);
        if (role < 0) {
            problem("unknown action \"" + Printable(roleName) +
                    "\"; expected ACTION KEY, ACTION one of those --help lists");
            continue;
        }
        unsigned mods = 0;
        // Repeats until a pass removes nothing, so modifiers may come in any order. "Ctrl+Shift+J"
        // loses "Ctrl+" in the first pass and "Shift+" in the second. The size test leaves at
        // least one character for the key, so "shift+" alone is looked up as it stands and
        // "ctrl++" means ctrl with the plus key.
        for (bool more = true; more;) {
            more = false;
            for (const auto& modifier : kModifierNames)
                if (StartsWithNoCase(keyName, modifier.prefix) && keyName.size() > std::strlen(modifier.prefix)) {
                    mods |= modifier.bit;
                    keyName.erase(0, std::strlen(modifier.prefix));
                    more = true;
                }
        }
        const SDL_Keycode key = keyName.empty() ? SDLK_UNKNOWN : SDL_GetKeyFromName(keyName.c_str());
        if (key == SDLK_UNKNOWN) {
            problem("unknown key \"" + Printable(keyName) + "\" for " + roleName);
            continue;
        }
        const KeyBinding binding{key, mods, static_cast<KeyRole>(role)};
        // The first line to name a key with its modifiers wins, and later ones are reported. This
        // keeps the pair unique in the table. The same key with other modifiers is a separate
        // binding.
        auto same = std::find_if(lines.begin(), lines.end(), [&](const Line& l) {
            return l.binding.key == key && l.binding.mods == mods;
        });
        if (same != lines.end()) {
            problem(Printable(KeyText(binding)) + " is already bound to " + RoleName(same->binding.role) + " on line " +
                    std::to_string(same->number));
            continue;
        }
        lines.push_back({binding, number});
    }
    // A key the file gives to another role than the one it had: said, so that a move is never a surprise,
    // and kept for the help listing.
    m_moves.clear();
    for (const Line& l : lines)
        for (const KeyBinding& old : m_bindings)
            if (old.key == l.binding.key && old.mods == l.binding.mods && old.role != l.binding.role) {
                moves.push_back("line " + std::to_string(l.number) + ": " + Printable(KeyText(l.binding)) +
                                " leaves " + RoleName(old.role) + " for " + RoleName(l.binding.role));
                m_moves.push_back({l.binding, old.role});
            }
    // The roles and keys the file names drop their defaults; the file's bindings follow.
    std::vector<KeyBinding> result;
    // Naming a role drops all its old keys, not just one: "skip X" takes away both Space and
    // Return. To keep a default beside a new key, the file has to list both.
    for (const KeyBinding& old : m_bindings) {
        bool replaced = std::any_of(lines.begin(), lines.end(), [&](const Line& l) {
            return l.binding.role == old.role || (l.binding.key == old.key && l.binding.mods == old.mods);
        });
        if (!replaced)
            result.push_back(old);
    }
    for (const Line& l : lines)
        result.push_back(l.binding);
    // A role that had keys and has none now cannot be used at all.
    for (int r = 0; r < static_cast<int>(KeyRole::Count); ++r) {
        auto holds = [r](const KeyBinding& b) { return static_cast<int>(b.role) == r; };
        // Compares with the old table so that a role which had no key before, such as the tuning
        // editor without its debug default, is not reported as lost.
        const bool had = std::any_of(m_bindings.begin(), m_bindings.end(), holds);
        if (had && std::none_of(result.begin(), result.end(), holds))
            lost.push_back(std::string(kRoles[r].name) + " has no key left (" + kRoles[r].meaning + ")");
    }
    for (std::vector<std::string>* group : {&lost, &moves, &bad})
        problems->insert(problems->end(), group->begin(), group->end());
    m_bindings = std::move(result);
}

// False only when the file exists but cannot be read. A missing file is the normal case and keeps
// the defaults; lines with problems still give true, as the rest of the file is applied.
bool KeyMap::Load(const std::string& path) {
    std::error_code error;
    // The error_code form of exists() does not throw; when the check itself fails, the result is
    // false and the file is treated as missing.
    if (path.empty() || !std::filesystem::exists(path, error))
        return true;
    std::string text, readError;
    if (!ReadTextFile(path, 64 * 1024, &text, &readError)) {
        std::fprintf(stderr, "eleven: key bindings %s: the default keys stay\n", readError.c_str());
        return false;
    }
    std::vector<std::string> problems;
    Apply(text, &problems);
    for (size_t i = 0; i < problems.size() && i < kShownProblems; ++i)
        std::fprintf(stderr, "eleven: %s %s\n", path.c_str(), problems[i].c_str());
    // The printed list is cut at kShownProblems, and Apply() puts the gravest problems first, so
    // those are printed before the rest. m_problems keeps the full list.
    if (problems.size() > kShownProblems)
        std::fprintf(stderr, "eleven: %s: %zu more like these\n", path.c_str(), problems.size() - kShownProblems);
    m_problems = std::move(problems);
    return true;
}

// An exact match of key and modifiers wins wherever it stands in the table; otherwise the key's
// binding without modifiers is used. With only plain J bound, Shift and J still gives J's role, so
// holding a modifier does not block play. The reverse does not hold: a binding of shift+J ignores
// J alone. *role is left untouched when nothing is found.
bool KeyMap::Find(SDL_Keycode key, unsigned mods, KeyRole* role) const {
    const KeyBinding* plain = nullptr;
    for (const KeyBinding& binding : m_bindings) {
        if (binding.key != key)
            continue;
        if (binding.mods == mods) {
            *role = binding.role;
            return true;
        }
        // Only remembered, not returned, because an exact match may still follow further on.
        if (binding.mods == 0 && !plain)
            plain = &binding;
    }
    if (!plain)
        return false;
    *role = plain->role;
    return true;
}

std::string KeyMap::HelpText() const {
    std::string text;
    for (int r = 0; r < static_cast<int>(KeyRole::Count); ++r) {
        const auto role = static_cast<KeyRole>(r);
        std::string keys;
        for (const KeyBinding& binding : m_bindings)
            if (binding.role == role) {
                keys += keys.empty() ? "" : ", ";
                keys += Printable(KeyText(binding));
                // Marks a key the file took from another role, as in "J (from a)".
                for (const Move& move : m_moves)
                    if (move.binding.key == binding.key && move.binding.mods == binding.mods && move.binding.role == role)
                        keys += std::string(" (from ") + RoleName(move.from) + ")";
            }
        // A role the bindings file left without its keys is listed too, naming where they went: an
        // action missing from the list would look as if it did not exist.
        std::string went;
        for (const Move& move : m_moves)
            if (move.from == role)
                went += (went.empty() ? "; " : ", ") + Printable(KeyText(move.binding)) + " went to " +
                        RoleName(move.binding.role);
        // A role with neither a key now nor a default in this build is left out, as the tuning
        // editor is in release builds. One that had a default is listed with "(no key)".
        const bool hadDefault = std::any_of(std::begin(kDefaults), std::end(kDefaults),
                                            [role](const KeyBinding& b) { return b.role == role; });
        if (keys.empty() && !hadDefault)
            continue;
        if (keys.empty())
            keys = "(no key)";
        char line[400];
        // The widths pad but do not cut: the longest role name, "tilt-forward", fits the first
        // column, while a long key list pushes the meaning to the right.
        std::snprintf(line, sizeof line, "  %-13s %-22s %s%s\n", kRoles[r].name, keys.c_str(), kRoles[r].meaning,
                      went.c_str());
        text += line;
    }
    return text;
}

// Empty when there is no configuration folder; Load() takes an empty path as no file and the
// defaults stay.
std::string KeyBindingsPath() {
    const std::string folder = Folders::DefaultConfig();
    return folder.empty() ? std::string() : folder + "/keys.txt";
}
