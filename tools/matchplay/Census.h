// The picture census of matchplay: the share of green, white and black pixels of a frame and the mean
// luminance of its top rows, with the one pixel classifier the tool and its tests share.
#pragma once

#include <cstdint>
#include <vector>

namespace Census {

// The classes: black when every channel is below 16; green when g > r + 20 and g > b + 20; white when
// every channel is above 200.
bool IsBlack(const uint8_t* rgb);
bool IsGreen(const uint8_t* rgb);
bool IsWhite(const uint8_t* rgb);
// Snow on the pitch: pale and nearly grey, every channel 140 or more and within 48 of the others.
bool IsSnow(const uint8_t* rgb);
// Luminance 0-255 of a pixel (Rec. 601 weights).
float Luminance(const uint8_t* rgb);

struct Figures {
    double green = 0, white = 0, black = 0; // percent of all pixels
    double top = 0;                         // mean luminance of the top 10 % of rows
};
// Figures of a width x height RGBA picture, rows top first.
Figures Count(const std::vector<uint8_t>& rgba, int width, int height);

// True when every channel of the pixel lies within 40 levels of the colour (0-255 red, green, blue).
bool NearColour(const uint8_t* rgb, const int* colour);
// The percent of all pixels of an RGBA picture near each side's kit colour (NearColour), in one pass that
// reads each pixel once: the tool counts every frame of a census run.
void KitShares(const std::vector<uint8_t>& rgba, const int* kit0, const int* kit1, double share[2]);
// True when the pixel has the colour's hue at any brightness: the pixel, brought to the colour's
// brightest channel, lies within 40 levels of the colour in every channel, and is not nearly black (its
// brightest channel 48 or more). A colour whose channels are all below 48 is matched by NearColour.
bool NearHue(const uint8_t* rgb, const int* colour);
// A footballer's outline in the picture: the box from the top of his head to his feet, as wide as his
// shoulders and arms (pixels, x right and y down, both ends included).
struct Box {
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
};
// The box of a footballer whose feet and head top project to (x, bottom) and (x, top): a third of his
// height wide, about his centre line.
Box Outline(float x, float top, float bottom);
// The percent of the pixels inside any of the boxes (each pixel once, however many boxes hold it; the
// parts outside the picture left out) that have the colour's hue (NearHue: a kit in light and shade);
// -1 when no pixel is inside.
double ShareInBoxes(const std::vector<uint8_t>& rgba, int width, int height, const std::vector<Box>& boxes,
                    const int* colour);

// The crowd above the pitch: the rows from the first row that is not mostly pitch (green or snow) down to
// the next row that is (the far touchline's side of the pitch; half the height when none is), so that a
// pale sky over the stands and a snowy pitch below them are no crowd; a picture of pitch alone has none.
// The percent of all pixels of those rows near each side's kit colour, and how many distinct colours (to
// 5-6-5) those pixels take, so that a crowd in one flat colour shows as one.
struct Crowd {
    double share[2] = {0, 0};
    int colours = 0;
};
Crowd CountCrowd(const std::vector<uint8_t>& rgba, int width, int height, const int* kit0, const int* kit1);

} // namespace Census
