// The media player's title buffer: a bounded copy with line feeds turned into spaces.
#include "audio/MediaPlayer.h"

void IMediaPlayer::SetTitleName(const wchar_t* title) {
    int n = 0;
    for (; title && title[n] != L'\0' && n < kTitleSize - 1; ++n)
        m_title[n] = title[n] == L'\n' ? L' ' : title[n];
    m_title[n] = L'\0';
}
