// The fonts the states load for the chosen language: texts while no language is chosen, the game's
// fonts and the glyph fonts of the languages that need one.
#include "app/states/StateFonts.h"

#include "app/Game.h"
#include "core/StringInGame.h"
#include "engine/font/Font.h"

void LoadLanguageFonts(CGame* game) {
    if (game->GetLanguageIndex() == -1)
        StringInGame::Load(0);
    game->InitFont();
    void (CFont::*setSize)() = nullptr;
    switch (game->GetLanguageIndex()) {
    case CFont::kLanguageJapanese:
        CFont::LoadFontJP();
        setSize = &CFont::SetJPFontSize;
        break;
    case CFont::kLanguageChinese:
        CFont::LoadFontCS();
        setSize = &CFont::SetCSFontSize;
        break;
    case CFont::kLanguageKorean:
        CFont::LoadFontKO();
        setSize = &CFont::SetKOFontSize;
        break;
    default:
        return;
    }
    for (int n : {1, 2, 4, 3})
        if (CFont* font = game->GetFont(n))
            (font->*setSize)();
}
