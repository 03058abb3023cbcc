// The sprite description reader: statements to modules, frames with their rectangles, animations.
// Used by the sprite tool.
#include "tools/sprite/SpriteDescription.h"

#include "core/QuotedName.h"
#include "tools/cli/ToolInput.h"

#include <algorithm>
#include <climits>
#include <fstream>
#include <sstream>

namespace {

// Turns description text into a sprite layout in one forward pass. ReadSpriteDescription fetches
// the text and works out the picture folder, then ParseSpriteDescription takes each line apart and
// has Numbers check most of the numeric arguments. Statements act on the latest frame or
// animation, so the order of the text decides both the numbering and what an index may name. A Box
// for each frame gathers the extent of its parts and gives the frame's rectangle where the text
// sets none.
struct Box {
    // The inverted start values make the first Add set all four edges and let Empty tell a box
    // that got nothing from one of zero width.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    void Add(int x, int y, int w, int h) {
        left = std::min(left, x);
        top = std::min(top, y);
        right = std::max(right, x + w);
        bottom = std::max(bottom, y + h);
    }
    bool Empty() const { return left > right; }
};

// Takes the rest of the line as integers and accepts between required and required + optional of
// them. Callers index values only after a true result, and tell whether an optional one was given
// by the size.
bool Numbers(std::istringstream& in, std::vector<int>& values, size_t required, size_t optional) {
    values.clear();
    long v;
    while (in >> v) {
        if (v < INT_MIN || v > INT_MAX)
            return false;
        values.push_back(static_cast<int>(v));
    }
    // A word such as "x" stops the extraction before the end of the line, so it is refused here
    // instead of being taken as the end of the list.
    if (!in.eof())
        return false;
    return values.size() >= required && values.size() <= required + optional;
}

} // namespace

// Resets out first, then fills it as it reads; after a false result it can hold the statements
// before the bad one and must not be used.
bool ParseSpriteDescription(const std::string& text, const std::string& base, const std::string& name,
                            SpriteDescription& out, std::string& error) {
    out = SpriteDescription();
    SpriteLayout& l = out.layout;
    std::vector<Box> frameBoxes;
    std::vector<bool> frameRectSet;
    bool inFrame = false, inAnim = false;
    std::istringstream lines(text);
    std::string line;
    int number = 0;
    // Captures number by reference, so a message carries the line being read; the checks after the
    // loop set it to 0 because they belong to no single line.
    auto fail = [&](const std::string& reason) {
        error = QuotedName(name) + ":" + std::to_string(number) + ": " + reason;
        return false;
    };
    while (std::getline(lines, line)) {
        ++number;
        // The comment is cut before the words are split, so a file name cannot contain "#".
        size_t hash = line.find('#');
        if (hash != std::string::npos)
            line.erase(hash);
        std::istringstream in(line);
        std::string word;
        if (!(in >> word))
            continue;
        std::vector<int> v;
        if (word == "image" || word == "variant") {
            SpriteDescription::Variant variant;
            if (word == "variant" && !(in >> variant.suffix))
                return fail("variant needs a suffix and a file");
            std::string file;
            if (!(in >> file))
                return fail(word + " needs a file");
            variant.path = base.empty() ? file : base + "/" + file;
            if (word == "image") {
                // Variants must have a suffix, so an empty one at index 0 means an image line was
                // already read.
                if (!out.images.empty() && out.images[0].suffix.empty())
                    return fail("a second image line");
                // Put at the front so that the main picture is variant 0 even when variant lines
                // come before it.
                out.images.insert(out.images.begin(), variant);
            } else {
                if (variant.suffix != "_Black" && variant.suffix != "_red" && variant.suffix != "_green")
                    return fail("variant suffixes are _Black, _red and _green");
                out.images.push_back(variant);
            }
        } else if (word == "format") {
            if (!(in >> out.format))
                return fail("format needs a name");
        } else if (word == "module") {
            if (!Numbers(in, v, 4, 0))
                return fail("module needs X Y W H");
            // These are the limits of the 16-bit types the values are cast to below.
            if (v[0] < -32768 || v[0] > 32767 || v[1] < -32768 || v[1] > 32767 || v[2] < 0 || v[2] > 65535 ||
                v[3] < 0 || v[3] > 65535)
                return fail("module values out of range");
            if (l.ModuleCount() >= 1024)
                return fail("more than 1024 modules");
            l.moduleX.push_back(static_cast<int16_t>(v[0]));
            l.moduleY.push_back(static_cast<int16_t>(v[1]));
            l.moduleWidth.push_back(static_cast<uint16_t>(v[2]));
            l.moduleHeight.push_back(static_cast<uint16_t>(v[3]));
        } else if (word == "frame") {
            if (l.FrameCount() >= 1024)
                return fail("more than 1024 frames");
            l.frameModuleCount.push_back(0);
            // The frame's parts will start at the current end of the shared part list; its
            // rectangle stays 0 0 0 0 if it gets neither parts nor a rect.
            l.frameFirstModule.push_back(static_cast<int16_t>(l.FrameModuleCount()));
            l.frameRects.insert(l.frameRects.end(), 4, 0);
            l.frameCollision.insert(l.frameCollision.end(), 4, 0);
            frameBoxes.emplace_back();
            frameRectSet.push_back(false);
            inFrame = true;
            inAnim = false;
        } else if (word == "fm" || word == "ff" || word == "tile") {
            if (!inFrame)
                return fail(word + " outside a frame");
            const bool tile = word == "tile";
            if (tile ? !Numbers(in, v, 5, 1) : !Numbers(in, v, 3, 1))
                return fail(word + (tile ? " needs MODULE DX DY NX NY [FLIPS]" : " needs INDEX DX DY [FLIPS]"));
            const size_t flipsAt = tile ? 5 : 3;
            int flips = v.size() > flipsAt ? v[flipsAt] : 0;
            if (flips < 0 || flips > 7 || v[1] < -32768 || v[1] > 32767 || v[2] < -32768 || v[2] > 32767)
                return fail("offset or flips out of range");
            if (tile && (v[3] < 1 || v[4] < 1 || v[3] > 255 || v[4] > 255))
                return fail("tile counts must be 1-255");
            int f = l.FrameCount() - 1;
            // x and y serve only the bounding box; the layout stores the offsets as written in
            // v[1] and v[2].
            int w, h, x = v[1], y = v[2];
            if (word != "ff") {
                if (v[0] < 0 || v[0] >= l.ModuleCount())
                    return fail("module " + std::to_string(v[0]) + " is not defined");
                w = l.moduleWidth[v[0]];
                h = l.moduleHeight[v[0]];
            } else {
                // f is the current frame, so a frame can include neither itself nor a later one,
                // which rules out cycles. The rectangle read below is final, since statements
                // change only the latest frame.
                if (v[0] < 0 || v[0] >= f)
                    return fail("frame " + std::to_string(v[0]) + " is not an earlier frame");
                // An earlier frame's parts need not begin at its origin. With a rectangle of -8
                // -16 16 16, "ff 0 10 0" covers x 2 to 18 and y -16 to 0.
                x += l.frameRects[v[0] * 4];
                y += l.frameRects[v[0] * 4 + 1];
                w = l.frameRects[v[0] * 4 + 2];
                h = l.frameRects[v[0] * 4 + 3];
            }
            // Rotation exchanges the sides, and this must come before the tile steps are worked
            // out: an 8x16 module with flips 4 repeats every 16 across and every 8 down.
            if (flips & 4)
                std::swap(w, h);
            // A tile statement repeats the module NX times across and NY times down, edge to edge.
            const int nx = tile ? v[3] : 1, ny = tile ? v[4] : 1;
            // Only the upper end needs a check, because tile steps are never negative and the
            // first offset was checked above. From DX 0, 200 copies of width 200 would put the
            // last at 39800, which is refused.
            const long lastX = static_cast<long>(v[1]) + static_cast<long>(w) * (nx - 1);
            const long lastY = static_cast<long>(v[2]) + static_cast<long>(h) * (ny - 1);
            if (lastX > 32767 || lastY > 32767)
                return fail("offset or flips out of range");
            // Checked for the whole tile before a part is added: 15 x 17 just fits an empty frame,
            // 16 x 16 does not.
            if (l.frameModuleCount[f] + nx * ny > 255)
                return fail("more than 255 parts in a frame");
            // A frame finds its parts by first index and count alone, so a new part must land
            // directly after its last one.
            if (l.frameFirstModule[f] + l.frameModuleCount[f] != l.FrameModuleCount())
                return fail("frame parts must follow their frame");
            for (int j = 0; j < ny; ++j)
                for (int i = 0; i < nx; ++i) {
                    l.AddFrameModule(v[0], v[1] + i * w, v[2] + j * h, flips, word == "ff");
                    ++l.frameModuleCount[f];
                    frameBoxes[f].Add(x + i * w, y + j * h, w, h);
                }
            // Redone after each part statement from the box so far; a rect statement wins whether
            // it stands before or after the parts.
            if (!frameRectSet[f] && !frameBoxes[f].Empty()) {
                const Box& b = frameBoxes[f];
                l.frameRects[f * 4] = static_cast<int16_t>(b.left);
                l.frameRects[f * 4 + 1] = static_cast<int16_t>(b.top);
                l.frameRects[f * 4 + 2] = static_cast<int16_t>(b.right - b.left);
                l.frameRects[f * 4 + 3] = static_cast<int16_t>(b.bottom - b.top);
            }
        } else if (word == "rect") {
            if (!inFrame)
                return fail("rect outside a frame");
            // Numbers runs first, so v[2] and v[3] exist when they are tested.
            if (!Numbers(in, v, 4, 0) || v[2] < 0 || v[3] < 0)
                return fail("rect needs X Y W H");
            int f = l.FrameCount() - 1;
            for (int i = 0; i < 4; ++i)
                l.frameRects[f * 4 + i] = static_cast<int16_t>(v[i]);
            frameRectSet[f] = true;
        } else if (word == "anim") {
            if (l.AnimCount() >= 65535)
                return fail("too many animations");
            l.animFrameCount.push_back(0);
            l.animFirstFrame.push_back(static_cast<int16_t>(l.AnimFrameCount()));
            // Opening an animation closes the frame, so a later fm, ff, tile or rect needs a new
            // frame statement.
            inAnim = true;
            inFrame = false;
        } else if (word == "af") {
            if (!inAnim)
                return fail("af outside an animation");
            if (!Numbers(in, v, 4, 1))
                return fail("af needs FRAME TIME DX DY [FLIPS]");
            int flips = v.size() > 4 ? v[4] : 0;
            if (v[0] < 0 || v[0] >= l.FrameCount() || v[0] > 255)
                return fail("frame " + std::to_string(v[0]) + " is not defined (animations reach frames 0-255)");
            if (v[1] < 0 || v[1] > 255 || flips < 0 || flips > 7)
                return fail("time or flips out of range");
            int a = l.AnimCount() - 1;
            if (l.animFrameCount[a] == 255)
                return fail("more than 255 frames in an animation");
            // Each animation frame is five consecutive values in this order, with flips stored as
            // 0 when left out.
            const int16_t fields[5] = {static_cast<int16_t>(v[0]), static_cast<int16_t>(v[1]),
                                       static_cast<int16_t>(v[2]), static_cast<int16_t>(v[3]),
                                       static_cast<int16_t>(flips)};
            l.animFrames.insert(l.animFrames.end(), fields, fields + 5);
            ++l.animFrameCount[a];
        } else {
            return fail("unknown statement \"" + word + "\"");
        }
    }
    if (out.images.empty() || !out.images[0].suffix.empty()) {
        number = 0;
        return fail("no image line");
    }
    // Start indices were cast to 16 bits as they were stored, so larger totals cannot be
    // represented.
    if (l.FrameModuleCount() > 32767 || l.AnimFrameCount() > 32767) {
        number = 0;
        return fail("too many frame parts or animation frames");
    }
    return true;
}

bool ReadSpriteDescription(const std::string& path, SpriteDescription& out, std::string& error) {
    // A description is a short text: at most 4 MiB, refused before it is read whole when it is not text.
    constexpr size_t kLargestDescription = 4 << 20;
    std::string text;
    if (!ToolInput::ReadBoundedText(path, kLargestDescription, "a sprite description", text, error))
        return false;
    // "content/a/x.sprite" gives "content/a"; a path without a slash gives an empty base, which
    // leaves picture paths as written.
    size_t slash = path.find_last_of('/');
    std::string base = slash == std::string::npos ? std::string() : path.substr(0, slash);
    return ParseSpriteDescription(text, base, path, out, error);
}
