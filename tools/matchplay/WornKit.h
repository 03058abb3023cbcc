// Where the running match's footballers stand in the picture the match camera drew, and how much of
// their outlines shows their side's kit: the worn-kit census matchplay and menu-script print.
#pragma once

#include <vector>

class CGame;
class CTeamManager;
class CAnimationManager;
class CPlayer;
struct M3DXVector3;

namespace WornKit {

// The pixel (x right, y down) of a display-unit point in the 1024 x 600 picture as the match camera
// drew it; false for a point behind the camera. Loads the camera's matrices, as the scene does before
// drawing, so it is asked only after the frame has been drawn.
bool PicturePixel(CGame* game, const M3DXVector3& p, int& px, int& py);

// Whether a footballer stands in that picture: the middle of his body, at half his drawn height, falls
// inside it. Asked, as PicturePixel, after the frame has been drawn.
bool InPicture(CGame* game, const CPlayer& p);

// The share of the pixels within the outlines of a side's outfield footballers the last sort found in
// view that have the side's kit colour in light or shade (Census::ShareInBoxes over Census::Outline
// boxes): the kit they are drawn in, whatever the crowd and the interface show. -1 when none of them is
// in the picture. The keeper wears his own kit. pixels is the 1024 x 600 RGBA frame.
double Share(CGame* game, CTeamManager& tm, const CAnimationManager& scene, const std::vector<unsigned char>& pixels,
             int side, const int* kit);

} // namespace WornKit
