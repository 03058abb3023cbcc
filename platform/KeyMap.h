// The desktop keys that stand in for the tablet's touches, sensors and buttons, in one table: the
// defaults, the player's changes from keys.txt in the settings folder, and the help listing.
// The event pump looks keys up in it; main() loads the file and prints the listing for --help.
#pragma once

#include <SDL2/SDL_keycode.h>

#include <string>
#include <vector>

enum class KeyRole {
    // The match controls, in the order of their MatchControl bits.
    PadUp,
    PadDown,
    PadLeft,
    PadRight,
    ButtonA,
    ButtonB,
    ButtonSprint,
    ASwipeForward,
    ASwipeAcross,
    BSwipeBack,
    BSwipeAcross,
    FreeArea,
    FreeSwipe,
    Skip,
    // The sensors, the system keys and the window.
    TiltLeft,
    TiltRight,
    TiltForward,
    TiltBack,
    Shake,
    CoachGesture1,
    CoachGesture2,
    CoachGesture3,
    Back,
    FullScreen,
    TuningEditor,
    Count
};

// The MatchControl bit of a match control's role, 0 for the other roles.
unsigned ControlBitOf(KeyRole role);

// Modifier bits of a binding: a key bound with a modifier answers only while it is held.
enum KeyModifier : unsigned { kModShift = 1, kModCtrl = 2, kModAlt = 4 };
// SDL's modifier state as KeyModifier bits (either side's key counts).
unsigned ModifiersOf(unsigned sdlMod);

struct KeyBinding {
    SDL_Keycode key;
    unsigned mods; // KeyModifier bits
    KeyRole role;
};

class KeyMap {
public:
    // The default table.
    KeyMap();
    // The table the game uses.
    static KeyMap& Active();

    // Changes the table by a bindings text: one "ROLE KEY" a line (KEY as SDL names keys, optionally
    // after shift+, ctrl+ or alt+), '#' comments and blank lines skipped. A role the text names loses
    // its default keys; a key the text binds leaves the role it had by default. Into *problems, most
    // pressing first: each role the changes left with no key, as "ROLE has no key left"; then each line
    // whose key another role had, as "line N: KEY leaves ROLE for ROLE"; then each bad line (unknown
    // role or key, a key the text already bound), which is ignored, as "line N: what". Names from the
    // text are quoted printable (see Printable).
    void Apply(const std::string& text, std::vector<std::string>* problems);
    // Reads path (a missing file is no problem) and applies it; the first kShownProblems problems are
    // written to stderr, as "eleven: PATH line N: what", and a count of the rest. False when the file
    // exists but cannot be read. The problems of the last Load stay in Problems().
    bool Load(const std::string& path);
    static constexpr size_t kShownProblems = 5;
    const std::vector<std::string>& Problems() const { return m_problems; }
    // A name from the file as it may be shown: printable ASCII kept (a backslash and a quote escaped),
    // every other byte as \xHH, at most kNameChars characters of the name, then "...".
    static std::string Printable(const std::string& name);
    static constexpr size_t kNameChars = 24;

    // The role of a key pressed with these modifiers (KeyModifier bits): a binding with exactly those
    // modifiers first, else the key's binding without any; false when neither exists.
    bool Find(SDL_Keycode key, unsigned mods, KeyRole* role) const;
    const std::vector<KeyBinding>& Bindings() const { return m_bindings; }
    // The keys of every role, one line each, for --help and the README: a key the bindings file took
    // from another role says so ("K (from b)"), and a role it left with no key is listed as "(no key)"
    // with where its keys went ("K went to sprint").
    std::string HelpText() const;

    // The name a role has in keys.txt, and what it does.
    static const char* RoleName(KeyRole role);
    static const char* RoleMeaning(KeyRole role);
    // "shift+J", "Up": a binding's key as keys.txt and the help write it.
    static std::string KeyText(const KeyBinding& binding);

private:
    // A key the last Apply gave to another role: binding as it is now, from the role it had.
    struct Move {
        KeyBinding binding;
        KeyRole from;
    };
    std::vector<KeyBinding> m_bindings;
    std::vector<Move> m_moves;
    std::vector<std::string> m_problems;
};

// keys.txt in the player's settings folder; empty when there is no settings folder.
std::string KeyBindingsPath();
