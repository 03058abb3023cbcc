// Whether the fonts draw their strings, pages and numbers at all: menu-script leaves them out for its
// screenshots without texts (the menus' look test compares those with the whole frame).
#pragma once

namespace FontTexts {
void SetShown(bool shown);
bool Shown();
} // namespace FontTexts
