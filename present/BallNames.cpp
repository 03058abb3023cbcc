// The ball mesh table: types 0-5, 6-12, 13 and 14-16 share a mesh each.
#include "present/BallNames.h"

namespace BallNames {

namespace {

// One row covers an inclusive range of ball types, so a single type such as 13 has first equal to
// last.
struct SBallMesh {
    int first;
    int last;
    const char* high;
    const char* low;
};

constexpr SBallMesh kMeshes[] = {
    {0, 5, "football_360_01-05.mesh", "football_152_01-05.mesh"},
    {6, 12, "football_360_06-12.mesh", "football_152_06-12.mesh"},
    {13, 13, "football_384_13.mesh", "football_184_13.mesh"},
    {14, 16, "football_392_14-17.mesh", "football_184_14-17.mesh"},
};

} // namespace

const char* MeshName(int ballType, bool highDetail) {
    // The ranges do not overlap, so at most one row matches: type 7 falls in 6-12.
    for (const SBallMesh& m : kMeshes)
        if (ballType >= m.first && ballType <= m.last)
            return highDetail ? m.high : m.low;
    return nullptr;
}

} // namespace BallNames
