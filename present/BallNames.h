// The mesh file of each ball type, in high and low detail: the one table the match scene and the
// menus' ball helper read.
#pragma once

namespace BallNames {

constexpr int kBallTypes = 17;

// The mesh file name of a ball type 0-16 in high or low detail; null for any other type.
const char* MeshName(int ballType, bool highDetail);

} // namespace BallNames
