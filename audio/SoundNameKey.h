// How a team or footballer name becomes a name-table key: the one folding that the lookups and the
// table generator (tools/soundpak) both use, so every generated key is found.
#pragma once

constexpr int kSoundKeyBytes = 32;

inline bool IsSoundKeyLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Copies at most 31 bytes of name into key without ' ', '.' and '-', lower-casing A-Z; returns the
// key's length. Other bytes (digits, Latin-1 letters) are kept as they are.
inline int FoldSoundName(const char* name, char (&key)[kSoundKeyBytes]) {
    int n = 0;
    for (const char* p = name; *p != '\0' && n < kSoundKeyBytes - 1; ++p) {
        char c = *p;
        if (c == ' ' || c == '.' || c == '-')
            continue;
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        key[n++] = c;
    }
    key[n] = '\0';
    return n;
}

// A footballer's keys: a byte other than A-Z/a-z in the last two places ends the key there; when
// a byte of that kind is left inside, second is the text after the last one and primary its first
// byte followed by second; otherwise primary is the whole key and second is empty. False for a name
// that does not start with a letter or folds to nothing.
inline bool FootballerSoundKeys(const char* name, char (&primary)[kSoundKeyBytes], char (&second)[kSoundKeyBytes]) {
    primary[0] = second[0] = '\0';
    if (name == nullptr || !IsSoundKeyLetter(name[0]))
        return false;
    char key[kSoundKeyBytes] = {};
    const int folded = FoldSoundName(name, key);
    if (folded == 0)
        return false;
    int len = folded;
    if (!IsSoundKeyLetter(key[folded - 1]))
        len = folded - 1;
    if (folded >= 2 && !IsSoundKeyLetter(key[folded - 2]))
        len = folded - 2;
    key[len] = '\0';
    int lastMark = -1;
    for (int i = 0; i < len; ++i)
        if (!IsSoundKeyLetter(key[i]))
            lastMark = i;
    if (lastMark < 0) {
        for (int i = 0; i <= len; ++i)
            primary[i] = key[i];
        return true;
    }
    int n = 0;
    for (int i = lastMark + 1; i < len; ++i)
        second[n++] = key[i];
    second[n] = '\0';
    primary[0] = key[0];
    for (int i = 0; i <= n; ++i)
        primary[i + 1] = second[i];
    return true;
}
