// The corner-tap buffer of the hidden debug-menu sequence: classifying lift points and comparing the
// letters with g_cheat_mode.
#include "menus/CheatMode.h"

bool CCheatTapBuffer::AddTap(int x, int y, int cornerSize) {
    char letter = '\0';
    if (y >= 0 && y < cornerSize) {
        if (x >= 0 && x < cornerSize)
            letter = 'L';
        else if (x >= 480 - cornerSize && x < 480)
            letter = 'R';
    }
    // A full buffer stays full (the caller has acted on it); a further tap is a mismatch.
    if (letter == '\0' || m_length >= kLength || g_cheat_mode[m_length] != letter) {
        Clear();
        return false;
    }
    m_letters[m_length++] = letter;
    m_letters[m_length] = '\0';
    return m_length == kLength;
}
