// The corner-tap buffer of the hidden debug-menu sequence (classifying lift points and comparing the
// letters with g_cheat_mode) and the squad lists' notice of hidden sequence 0.
#include "menus/CheatMode.h"

#include "engine/draw2d/Graphics.h"
#include "engine/font/Font.h"
#include "menus/MenuHost.h"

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

void CCheatBanner::OnLift(IMenuHost* host, int row) {
    if (!host)
        return;
    if (!host->IsHiddenSequenceComplete(0))
        host->FeedHiddenSequence(static_cast<unsigned short>(row < 0 ? 0 : row));
    if (m_count == -1 && host->IsHiddenSequenceComplete(0))
        m_count = kFrames;
}

void CCheatBanner::Draw(CGraphics* g, CFont* font, int x, int y) const {
    if (!g || !font || !Showing())
        return;
    font->DrawStringEN(g, "Cheat Enable", x, y, 0, false, false);
}
