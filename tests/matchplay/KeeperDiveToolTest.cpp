// build/bin/matchplay at a penalty of a person's match: the person's keeper, holding a direction on the
// pad, dives to that side, the save= field follows his clip to its key frame and the picture taken there
// shows him stretched out across the goal, his figure wider than it is tall; the taker's shot, drawn from
// beside him at his clip's key frame, shows his kicking leg swung out below his knees, and the ball leaves
// his foot as the drawn clip shows that key frame.
#include "tests/support/BuildPaths.h"
#include "tests/matchplay/ToolPicture.h"
#include "tests/support/GameRun.h"
#include "tests/support/TempDir.h"
#include "tests/support/ToolRun.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The NAME= field of a frame's line; "" when absent.
std::string FrameField(const std::string& out, int frame, const std::string& name) {
    std::istringstream in(out);
    const std::string prefix = "frame=" + std::to_string(frame) + " ";
    for (std::string text; std::getline(in, text);)
        if (text.rfind(prefix, 0) == 0)
            return Field(text, name.c_str());
    return "";
}

struct Save {
    int team = -1, behaviour = -1, clip = -1, key = -1;
};

// A save= field; behaviour -1 for "-" or anything unreadable.
Save SaveOf(const std::string& field) {
    Save s;
    if (std::sscanf(field.c_str(), "%d:%d:%d:%d", &s.team, &s.behaviour, &s.clip, &s.key) != 4)
        s = Save{};
    return s;
}

// The keeper's figure in a picture. A pixel is of his shirt when its colour in proportion (each
// channel over the sum of the three) lies within 0.05 of the shirt's: the shirt and the socks in light
// and in shade, but not the crowd's red or yellow, the skin or the grass. The picture is cut into
// 16-pixel cells; a cell at least a third of such pixels is part of a figure (the crowd's scattered
// shirts are not), cells up to 7 cells apart belong together (the shorts and the gloves between the
// shirt and the socks), and the keeper is the group holding the most such pixels. His width and
// height are those of that group's shirt pixels.
struct Figure {
    int pixels = 0, width = 0, height = 0;
};

Figure FigureOf(const ToolPicture& p, const int shirt[3]) {
    constexpr int kCell = 16, kGap = 7;
    const double sum = shirt[0] + shirt[1] + shirt[2];
    auto isShirt = [&](const uint8_t* c) {
        const int s = c[0] + c[1] + c[2];
        if (s < 90 || sum <= 0)
            return false;
        for (int k = 0; k < 3; ++k)
            if (std::abs(static_cast<double>(c[k]) / s - shirt[k] / sum) > 0.05)
                return false;
        return true;
    };
    const int gw = (p.width + kCell - 1) / kCell, gh = (p.height + kCell - 1) / kCell;
    std::vector<int> count(static_cast<size_t>(gw) * gh, 0);
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            count[static_cast<size_t>(y / kCell) * gw + x / kCell] += isShirt(p.At(x, y));
    auto dense = [&](int i) { return count[static_cast<size_t>(i)] >= kCell * kCell / 3; };
    std::vector<int> group(count.size(), -1);
    int best = -1, bestPixels = 0;
    for (int start = 0; start < gw * gh; ++start) {
        if (!dense(start) || group[static_cast<size_t>(start)] >= 0)
            continue;
        int pixels = 0;
        std::vector<int> open{start};
        group[static_cast<size_t>(start)] = start;
        while (!open.empty()) {
            const int c = open.back();
            open.pop_back();
            pixels += count[static_cast<size_t>(c)];
            for (int dy = -kGap; dy <= kGap; ++dy)
                for (int dx = -kGap; dx <= kGap; ++dx) {
                    const int x = c % gw + dx, y = c / gw + dy;
                    const int n = y * gw + x;
                    if (x >= 0 && x < gw && y >= 0 && y < gh && dense(n) && group[static_cast<size_t>(n)] < 0) {
                        group[static_cast<size_t>(n)] = start;
                        open.push_back(n);
                    }
                }
        }
        if (pixels > bestPixels) {
            best = start;
            bestPixels = pixels;
        }
    }
    Figure f;
    int left = p.width, right = -1, top = p.height, bottom = -1;
    for (int y = 0; y < p.height && best >= 0; ++y)
        for (int x = 0; x < p.width; ++x)
            if (group[static_cast<size_t>(y / kCell) * gw + x / kCell] == best && isShirt(p.At(x, y))) {
                ++f.pixels;
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (f.pixels > 0) {
        f.width = right - left + 1;
        f.height = bottom - top + 1;
    }
    return f;
}

// The kickshot line: the clip frame drawn when the ball left his foot; the kicker's feet, the row of his
// knees, the column 35 cm ahead of his feet and the ball, in the picture drawn from beside him.
struct Kick {
    int frame = -1, team = -1, slot = -1, behaviour = -1, clip = -1, key = -1, contact = -1;
    int feetX = 0, feetY = 0, knee = 0, ahead = 0, ballX = 0, ballY = 0, ballR = 0;
};

bool ReadKick(const std::string& out, Kick& k) {
    const size_t at = out.find("kickshot ");
    return at != std::string::npos &&
           std::sscanf(out.c_str() + at,
                       "kickshot frame=%d team=%d slot=%d behaviour=%d clip=%d key=%d contact=%d feet=%d,%d knee=%d "
                       "ahead=%d ball=%d,%d,%d",
                       &k.frame, &k.team, &k.slot, &k.behaviour, &k.clip, &k.key, &k.contact, &k.feetX, &k.feetY,
                       &k.knee, &k.ahead, &k.ballX, &k.ballY, &k.ballR) == 14;
}

// The figure's pixels between the row of his knees and a little below his feet, from 35 cm to 1.4 m
// from his feet on one side (+1 the side he faces, -1 behind him): neither grass (green above red and
// blue by 20), nor white paint, nor dark shade (the three channels under 150 together), and outside the
// ball's disc. A leg swung through reaches there; a
// footballer standing, his feet under him, leaves it grass.
int LegPixels(const ToolPicture& p, const Kick& k, int side) {
    const int reach = k.ahead - k.feetX; // 35 cm in pixels, signed toward his facing
    const int from = k.feetX + side * reach, to = k.feetX + side * 4 * reach;
    const int x0 = std::max(0, std::min(from, to)), x1 = std::min(p.width - 1, std::max(from, to));
    const int y1 = std::min(p.height - 1, k.feetY + (k.feetY - k.knee) / 4);
    int n = 0;
    for (int y = std::max(0, k.knee); y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const uint8_t* c = p.At(x, y);
            const int dx = x - k.ballX, dy = y - k.ballY, r = k.ballR * 3 / 2;
            const bool grass = c[1] > c[0] + 20 && c[1] > c[2] + 20;
            const bool white = c[0] > 200 && c[1] > 200 && c[2] > 200;
            const bool shade = c[0] + c[1] + c[2] < 150;
            n += !grass && !white && !shade && dx * dx + dy * dy > r * r;
        }
    return n;
}

// The penalty of a person's match, taken by the computer's side against the person's keeper: the two taps
// skip the walk-out, the test menu's Team B then Penalty Kick give the other side the penalty at the
// person's goal (side 0 defends -x in the first half), and the camera is pinned in front of that goal.
constexpr int kPenaltyFrame = 304;
const char* const kPenalty = "--kind 0 --control 1 --tap 512,300@222 --tap 512,300@232 --gesture 300 --cheat 18@302 "
                             "--cheat 4@304 --pin-camera -7187,200,0:-8398,120,0";

} // namespace

TEST(KeeperDiveTool, AKeeperHoldingADirectionAtAPenaltyDivesFlatAcrossTheGoalAtHisKeyFrame) {
    TempDir dir("keeper-dive");
    const std::string dive = dir / "dive.png", standing = dir / "standing.png", kick = dir / "kick.png";
    // The taker strikes the ball about 260 frames after the penalty is given; a little before, the
    // keeper stands on his line in the pinned camera's picture.
    const int standingFrame = 560;
    // The pad held to the right from the penalty's start until after the kick: the keeper's dive.
    std::string out;
    ASSERT_EQ(RunToolAt(HeadlessPrefix() + ELEVEN_MATCHPLAY_TOOL,
                        std::string(kPenalty) + " --frames 600 --drag 128,403:188,403@306+280 --screenshot-save " + dive +
                            " --screenshot " + std::to_string(standingFrame) + ":" + standing +
                            " --screenshot-kick " + kick,
                        out),
              0);
    ASSERT_EQ(FrameField(out, kPenaltyFrame, "state"), "9") << "the penalty";
    // The saveshot line names the frame; its save= field says the same.
    int shotFrame = -1;
    Save shot;
    const size_t at = out.find("saveshot ");
    ASSERT_NE(at, std::string::npos) << "no save reached its key frame";
    ASSERT_EQ(std::sscanf(out.c_str() + at, "saveshot frame=%d team=%d behaviour=%d clip=%d key=%d", &shotFrame, &shot.team,
                          &shot.behaviour, &shot.clip, &shot.key),
              5);
    const Save field = SaveOf(FrameField(out, shotFrame, "save"));
    EXPECT_EQ(field.team, shot.team);
    EXPECT_EQ(field.behaviour, shot.behaviour);
    EXPECT_EQ(field.clip, shot.clip);
    EXPECT_EQ(field.key, shot.key);
    // The person's keeper, and the low dive the held direction chooses (the one that reaches the ball's
    // end point, or the one that comes up short), with its clip's key frame.
    EXPECT_EQ(shot.team, 0);
    ASSERT_TRUE(shot.behaviour == 157 || shot.behaviour == 182) << shot.behaviour;
    EXPECT_EQ(shot.key, shot.behaviour == 157 ? 6 : 7);
    EXPECT_GE(shot.clip, shot.key);
    // Nobody saved before the kick; from its start the save's clip frame climbs to the key frame.
    EXPECT_EQ(FrameField(out, standingFrame, "save"), "-");
    int start = shotFrame;
    while (start > kPenaltyFrame && SaveOf(FrameField(out, start - 1, "save")).behaviour == shot.behaviour)
        --start;
    EXPECT_EQ(FrameField(out, start - 1, "save"), "-");
    EXPECT_LT(SaveOf(FrameField(out, start, "save")).clip, shot.key);
    for (int f = start + 1; f <= shotFrame; ++f)
        EXPECT_GE(SaveOf(FrameField(out, f, "save")).clip, SaveOf(FrameField(out, f - 1, "save")).clip) << "frame " << f;

    // The pictures: the keeper's shirt colour picks out his figure.
    int shirt[3] = {};
    ASSERT_EQ(std::sscanf(FrameField(out, shotFrame, "gk").c_str(), "%d,%d,%d", shirt, shirt + 1, shirt + 2), 3);
    const Figure stretched = FigureOf(ReadToolPicture(dive), shirt);
    const Figure upright = FigureOf(ReadToolPicture(standing), shirt);
    EXPECT_GE(upright.pixels, 3000) << "the keeper stands in the picture";
    EXPECT_GE(stretched.pixels, 3000) << "the keeper is in the picture";
    // The check can fail: the keeper standing on his line before the kick, facing the taker, shows his
    // shirt front and sleeves; stretched across the goal in his dive he is more than twice as wide.
    EXPECT_GT(stretched.width, 2 * upright.width) << stretched.width << "x" << stretched.height << " against "
                                                  << upright.width << "x" << upright.height;
    EXPECT_GT(stretched.width, stretched.height) << stretched.width << "x" << stretched.height;

    // The penalty is struck through the Shoot state: the taker's clip reaches its key frame (as the
    // scene draws it), and the picture drawn then from beside him shows his kicking leg swung out below
    // his knees.
    Kick k;
    ASSERT_TRUE(ReadKick(out, k)) << "no shot reached its key frame";
    EXPECT_EQ(k.team, 1);
    EXPECT_GT(k.frame, standingFrame - 20);
    EXPECT_LT(k.frame, shotFrame);
    EXPECT_EQ(k.clip, k.key);
    EXPECT_GT(k.key, 0);
    EXPECT_GT(k.feetY - k.knee, 60) << "his knees well above his feet";
    EXPECT_GT(k.ahead - k.feetX, 20) << "35 cm ahead, to the picture's right";
    // The ball leaves his foot as the drawn clip shows its key frame, not in the wind-up before it: the
    // match meets it at key x 50 ms, and a clip frame drawn at any other pace shows another frame then.
    // In the picture the ball is still at his boot, within 1.4 m ahead of his feet.
    EXPECT_GE(k.contact, k.key - 1) << "the ball left in the drawn frame " << k.contact << " of key frame " << k.key;
    EXPECT_LE(k.contact, k.key);
    EXPECT_LE(std::abs(k.ballX - k.feetX), 4 * (k.ahead - k.feetX)) << "ball " << k.ballX << " feet " << k.feetX;
    const ToolPicture side = ReadToolPicture(kick);
    // The leg is swung through ahead of him, toward the ball: a clip that leaves him standing at its
    // key frame has nothing of him there, and a body drawn facing away from where he faces shows the
    // leg behind him (0 ahead either way). The picture is the first drawn at or past the key frame, the
    // boot on its way up from the ball, so the lower leg is partly above the knees' row; its non-white
    // pixels also depend on which side of the sock and boot faces the camera.
    const int ahead = LegPixels(side, k, 1), behind = LegPixels(side, k, -1);
    EXPECT_GE(ahead, 300) << "ahead " << ahead << " behind " << behind;
    EXPECT_GT(ahead, 2 * behind) << "ahead " << ahead << " behind " << behind;
}
