// The decisions of the hero-creation screens as pure functions of plain facts: the name rule, the
// look table, the preview's sizes, the league carousel's swipe and the squad view's drags. Used by the
// creation menus (career/HeroCreateMenus, HeroLookMenus, HeroOfferMenus) and their tests.
#pragma once

#include "menus/NameEntry.h"
#include "menus/SquadRules.h"

#include <cstdint>

namespace HeroCreateRules {

// The longest hero name.
constexpr int kNameMax = NameRules::kNameMax;
// Whether text is a hero name: 1 to 12 characters, each an ASCII letter, a digit, '.' or ' '.
bool IsValidName(const char* text);
// Capitalises in place the 'a'-'z' that start the text or follow ' ' or '.'; returns text.
char* UppercaseWordInitial(char* text);
// The name as the entry screen keeps it: cut to 12 characters, then word initials capitalised.
// out holds at least kNameMax + 1 bytes.
void ShownName(const char* typed, char* out);

// --- the look and body screen ---
constexpr int kProperties = 9;
// The choices of each property: height, weight, two play properties, position, hair texture, hair
// style, skin, shoes.
constexpr int kChoices[kProperties] = {61, 111, 3, 5, 13, 5, 4, 5, 28};
// Height in cm of choice i: 180-210 for 0-30, then 150-179.
int HeightOfIndex(int i);
// Weight in kg of choice i: 80-150 for 0-70, then 40-79.
int WeightOfIndex(int i);
// The value index one step down or up, wrapping within the property's choices.
int StepChoice(int property, int index, bool up);
// The hair-style code the career stores for a style choice 0-3 (0, 3, 1, 2); 0 for any other.
int HairStyleCode(int style);
// The position flags of position choice 0-12 (one bit); 0 outside.
uint16_t ConvPos(int choice);
// The position text id of choice 0-12; 0 outside.
int PositionText(int choice);
// The marker frame and point of position choice 0-12 on the picker's pitch.
struct Marker {
    int frame, x, y;
};
Marker PositionMarker(int choice);
// The choice 0-12 whose touch cell (design units, picker origin at 306, 59 from the marker's
// point) holds (x, y); -1 for none.
int PositionAt(int x, int y);
// The look screen's height scale of h cm: 22.203125 below 155, 32.8125 above 205, linear between.
float LookHeightScale(int heightCm);
// Its width factor of w kg: 0.8 below 50, then +0.1 every 20 kg from 50 up to 1.3 from 130.
float LookWidthFactor(int weightKg);
// The hero display's uniform scale of h cm: 883456 / 65536 below 160, 1042032 / 65536 above 196.
float ShowHeightScale(int heightCm);
// The preview's turn: steps of 200 in 4096ths, back to 0 past 4000 either way.
int TurnLeft(int angle);
int TurnRight(int angle);

// --- the hero display ---
// The highest list scroll: the growth values below the 16 visible lines plus the special skills.
constexpr int kHiddenGrowthLines = 6;
inline int MaxListScroll(int skills) { return kHiddenGrowthLines + skills; }
// The colour a growth or ability value is drawn in (ARGB): the squad screens' ability colours.
inline uint32_t ValueColour(int value) { return SquadRules::AbilityColour(value); }

// --- the league carousel ---
constexpr int kLeagues = 10;
// The ten league countries' flag teams, in carousel order (entry k is row k of the league grid).
constexpr int kNationArray[kLeagues] = {2, 7, 12, 10, 0, 6, 51, 54, 53, 38};
struct Carousel {
    bool tracking = false;
    int last = 0;   // the finger's last horizontal position, on release its last movement
    int frames = 0; // frames with movement since the swipe began
    int lastMove = 0; // the last frame's movement
    bool flinging = false;
    bool flingLeft = false;
    int stepsLeft = 0;
    int offset = 0; // the strip's displacement, design units
    int index = 0;  // 0-9, the entry under the cursor
};
// One frame of the finger over the carousel (h, v design units; moved: the point changed).
void TrackSwipe(Carousel& c, bool down, bool moved, int h, int v);
// One frame of a fling.
void StepFling(Carousel& c);
// The strip step at the end of the frame: -1 one league back (the grid's previous row), +1 one on,
// 0 none.
int StepStrip(Carousel& c);

// --- the offers ---
// Whether a mode word names one of the three offers' squads (51-53).
inline bool IsOfferMode(int mode) { return mode >= 51 && mode <= 53; }

// --- the squad view's drags ---
enum class DragAction { None, CursorUp, CursorDown, PageLeft, PageRight };
// What a moved finger does, given the anchor and the point (design units): a vertical move of 14 or
// more left of 260 moves the cursor; else a horizontal move of more than 35 on the card turns the page.
DragAction SquadDrag(int anchorX, int anchorY, int x, int y, bool cardDrag);

} // namespace HeroCreateRules
