// The fonts the states load for the chosen language: the game's fonts, and for the glyph-font
// languages their shared glyph font, sized for each of the game's fonts.
#pragma once

class CGame;

// Loads the English texts while no language is chosen, the game's fonts, and for Japanese, Chinese
// or Korean the glyph font, sized for fonts 1, 2, 4 and 3 in turn (the last leaves the size of the
// menu text). game must not be null.
void LoadLanguageFonts(CGame* game);
