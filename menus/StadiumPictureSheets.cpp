// The stadium picture sheets: loading with one log line for a missing sheet, and a picture drawn through
// a scale about its top left corner.
#include "menus/StadiumPictureSheets.h"

#include "core/PlatformServices.h"
#include "engine/draw2d/Graphics.h"

// Holds the sheet images in fixed slots and paints one stadium's rectangle out of them. Load fills
// only the empty slots, so a later call tries a failed sheet again, and Release empties them.
// SheetOf and Draw answer null and false while a sheet is absent.
void CStadiumPictureSheets::Load() {
    for (int s = 0; s < StadiumPictures::kSheets; ++s) {
        if (m_sheets[s])
            continue;
        std::unique_ptr<CGLImage> sheet(CGLImage::CreateImage(StadiumPictures::kSheetNames[s]));
        if (sheet && !sheet->IsNull()) {
            m_sheets[s] = std::move(sheet);
        } else if (!m_bLoggedMissing) {
            m_bLoggedMissing = true;
            appDebugLog("StadiumPictures", "a stadium picture sheet is missing: its stadiums are shown without a picture");
        }
    }
}

void CStadiumPictureSheets::Release() {
    for (auto& sheet : m_sheets)
        sheet.reset();
}

CGLImage* CStadiumPictureSheets::SheetOf(int stadium) const {
    const StadiumPictures::Place place = StadiumPictures::Of(stadium);
    return place.sheet >= 0 ? m_sheets[place.sheet].get() : nullptr;
}

bool CStadiumPictureSheets::Draw(CGraphics* g, int stadium, int x, int y, float width, float height) const {
    const StadiumPictures::Place place = StadiumPictures::Of(stadium);
    CGLImage* sheet = SheetOf(stadium);
    if (!g || !sheet || place.w <= 0 || place.h <= 0 || width <= 0 || height <= 0)
        return false;
    g->m_color = 0xFFFFFFFFu;
    // The region keeps its own size and the scale stretches it from (x, y), so that corner stays
    // put: 442 wide in a 460 wide quad is scaled by about 1.04.
    g->BeginScale(width / place.w, height / place.h, x, y);
    g->DrawRegion(sheet, place.x, place.y, place.w, place.h, 0, x, y, 0);
    g->EndScale();
    return true;
}
