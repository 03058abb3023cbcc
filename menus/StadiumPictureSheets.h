// The stadium pictures of the stadium choice and the match overview: the three picture sheets, loaded
// while one of those menus shows, and one stadium's picture drawn from them into a quad.
#pragma once

#include "engine/image/GLImage.h"
#include "menus/StadiumPictures.h"

#include <memory>

class CGraphics;

class CStadiumPictureSheets {
public:
    // Loads the sheets not yet loaded; a missing one is logged once by each owner (a screen loads them at
    // every entry) and its pictures are left out.
    void Load();
    void Release();
    // The sheet a stadium's picture lies on, null when it has none or the sheet is missing.
    CGLImage* SheetOf(int stadium) const;
    // Draws the stadium's picture with its top left corner at (x, y), stretched to width x height;
    // false when it has no picture.
    bool Draw(CGraphics* g, int stadium, int x, int y, float width, float height) const;

private:
    std::unique_ptr<CGLImage> m_sheets[StadiumPictures::kSheets];
    bool m_bLoggedMissing = false;
};
