// Line-by-line reader of clip descriptions with range checks on every value.
#include "tools/video/ClipDescription.h"

#include "core/TextNumber.h"

#include <sstream>

namespace {

// Splits a line into words; a double-quoted run is one word (quotes removed), and is reported.
bool SplitWords(const std::string& line, std::vector<std::string>* words, std::vector<bool>* quoted,
                std::string* error) {
    // Each pass starts at the next unread character and moves i past a blank or a whole word.
    // words and quoted grow together, so the same index fits both.
    size_t i = 0;
    while (i < line.size()) {
        char c = line[i];
        if (c == ' ' || c == '\t' || c == '\r') {
            ++i;
            continue;
        }
        // Ends the line as a comment. A "#" inside quotes does not get here, because the quoted
        // run is taken in one step below.
        if (c == '#')
            break;
        if (c == '"') {
            size_t end = line.find('"', i + 1);
            if (end == std::string::npos) {
                *error = "unterminated text";
                return false;
            }
            // There is no escape for a quote inside the text. An empty pair of quotes still gives
            // a word, of length 0.
            words->push_back(line.substr(i + 1, end - i - 1));
            quoted->push_back(true);
            i = end + 1;
            continue;
        }
        size_t end = i;
        // A "#" ends a word even without a blank before it, so 255#red gives 255. A quote does
        // not: ab"c stays one word.
        while (end < line.size() && line[end] != ' ' && line[end] != '\t' && line[end] != '\r' && line[end] != '#')
            ++end;
        words->push_back(line.substr(i, end - i));
        quoted->push_back(false);
        i = end;
    }
    return true;
}

} // namespace

// Starts from a fresh ClipDescription and stops at the first bad line, leaving in clip what the
// earlier lines gave. Lines that set a value of the clip may be repeated, and the last one holds.
// The drawing commands append to clip->elements in the order of the source.
bool ParseClipDescription(const std::string& source, ClipDescription* clip, std::string* error) {
    *clip = ClipDescription();
    std::istringstream lines(source);
    std::string line;
    int number = 0;
    // appear, opacity and across are the current settings: each drawing command copies those it
    // uses into its element, so a change affects only the elements after it.
    int appear = 0;
    int opacity = 255;
    bool across = false;
    while (std::getline(lines, line)) {
        ++number;
        auto fail = [&](const std::string& what) {
            *error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        std::vector<std::string> words;
        std::vector<bool> quoted;
        std::string splitError;
        if (!SplitWords(line, &words, &quoted, &splitError))
            return fail(splitError);
        if (words.empty())
            continue;
        const std::string command = words[0];
        const size_t count = words.size() - 1;
        // Reads the numbers after the command, each within its range; extra words may follow them.
        auto numbers = [&](std::initializer_list<std::pair<int, int>> ranges, int* out, size_t extra = 0) {
            // count leaves out the command, so the word for out[k] is words[k + 1]. Comparing the
            // counts first keeps that index in range in the loop.
            if (count != ranges.size() + extra)
                return false;
            size_t k = 0;
            for (const auto& range : ranges) {
                // A quoted number is refused even if its digits would be in range. Values already
                // read stay in out after a failure, so callers use them only on success.
                if (quoted[k + 1] || !ParseWholeNumber(words[k + 1], range.first, range.second, &out[k]))
                    return false;
                ++k;
            }
            return true;
        };
        constexpr std::pair<int, int> kByte{0, 255};
        constexpr std::pair<int, int> kCoord{-16384, 16384};
        // Room for the longest list, an outline with two colours: X Y W H, radius, thickness and
        // six colour values make 12.
        int v[12];

        if (command == "size") {
            // v is looked at only after numbers has succeeded; before that its entries may be
            // unset.
            if (!numbers({{16, 4096}, {16, 4096}}, v) || v[0] % 2 || v[1] % 2)
                return fail("size needs an even width and height from 16 to 4096");
            clip->width = v[0];
            clip->height = v[1];
        } else if (command == "rate") {
            if (!numbers({{1, 120}}, v))
                return fail("rate needs frames per second from 1 to 120");
            clip->rate = v[0];
        } else if (command == "frames") {
            if (!numbers({{1, 3600}}, v))
                return fail("frames needs a count from 1 to 3600");
            clip->frames = v[0];
        } else if (command == "fade") {
            if (!numbers({{0, 3600}, {0, 3600}}, v))
                return fail("fade needs two frame counts");
            clip->fadeIn = v[0];
            clip->fadeOut = v[1];
        } else if (command == "background") {
            if (!numbers({kByte, kByte, kByte}, v))
                return fail("background needs three values from 0 to 255");
            for (int c = 0; c < 3; ++c)
                clip->background[c] = static_cast<unsigned char>(v[c]);
        } else if (command == "transparent") {
            if (count != 0)
                return fail("transparent takes no value");
            clip->transparent = true;
        } else if (command == "opacity") {
            if (!numbers({kByte}, v))
                return fail("opacity needs a value from 0 to 255");
            opacity = v[0];
        } else if (command == "blend") {
            // The word must be bare, as a quoted "down" counts as text.
            if (count != 1 || quoted[1] || (words[1] != "down" && words[1] != "across"))
                return fail("blend needs down or across");
            across = words[1] == "across";
        } else if (command == "box" || command == "outline") {
            ClipElement e;
            const bool outline = command == "outline";
            e.kind = outline ? ClipElement::Outline : ClipElement::Box;
            e.appear = appear;
            e.opacity = static_cast<unsigned char>(opacity);
            e.across = across;
            // The outline's thickness comes after the radius; the colours follow either.
            const size_t shape = outline ? 6 : 5;
            // shape is the index in v of the first colour value. A box with 8 values has one
            // colour and with 11, that is 5 + 6, two; any other count is tried as the one-colour
            // form, where numbers refuses it.
            const bool blend = count == shape + 6;
            bool ok = false;
            if (outline)
                ok = blend ? numbers({kCoord, kCoord, {1, 4096}, {1, 4096}, {0, 2048}, {1, 2048}, kByte, kByte, kByte,
                                      kByte, kByte, kByte},
                                     v)
                           : numbers({kCoord, kCoord, {1, 4096}, {1, 4096}, {0, 2048}, {1, 2048}, kByte, kByte, kByte}, v);
            else
                ok = blend ? numbers({kCoord, kCoord, {1, 4096}, {1, 4096}, {0, 2048}, kByte, kByte, kByte, kByte, kByte,
                                      kByte},
                                     v)
                           : numbers({kCoord, kCoord, {1, 4096}, {1, 4096}, {0, 2048}, kByte, kByte, kByte}, v);
            // Doubling the radius avoids the rounding of a halved odd size: for a width of 5,
            // radius 2 passes (4 against 5) and radius 3 fails (6 against 5).
            if (!ok || 2 * v[4] > v[2] || 2 * v[4] > v[3])
                return fail(outline ? "outline needs X Y W H RADIUS THICKNESS R G B [R2 G2 B2], the radius at most half "
                                      "the width and height"
                                    : "box needs X Y W H RADIUS R G B [R2 G2 B2], the radius at most half the width and "
                                      "height");
            // Tested for outlines only, because in a box v[5] is already the red value.
            if (outline && (2 * v[5] > v[2] || 2 * v[5] > v[3]))
                return fail("outline's thickness is at most half the width and height");
            e.x = v[0];
            e.y = v[1];
            e.width = v[2];
            e.height = v[3];
            e.radius = v[4];
            e.thickness = outline ? v[5] : 0;
            for (int c = 0; c < 3; ++c) {
                e.rgb[c] = static_cast<unsigned char>(v[shape + c]);
                // With two colours the second triple is the bottom one: for a box rgb comes from
                // v[5] to v[7] and bottom from v[8] to v[10]. With one colour both read the same
                // triple, so the blend has equal ends.
                e.bottom[c] = static_cast<unsigned char>(v[(blend ? shape + 3 : shape) + c]);
            }
            clip->elements.push_back(e);
        } else if (command == "glow") {
            ClipElement e;
            e.kind = ClipElement::Glow;
            e.appear = appear;
            e.opacity = static_cast<unsigned char>(opacity);
            // The element is partly filled by now, but it joins the clip only after this check, so
            // a refused line adds nothing.
            if (!numbers({kCoord, kCoord, {1, 4096}, kByte, kByte, kByte}, v))
                return fail("glow needs X Y RADIUS R G B");
            e.x = v[0];
            e.y = v[1];
            e.radius = v[2];
            // Equal colours in rgb and bottom, as for a box given a single colour.
            for (int c = 0; c < 3; ++c)
                e.rgb[c] = e.bottom[c] = static_cast<unsigned char>(v[3 + c]);
            clip->elements.push_back(e);
        } else if (command == "triangle") {
            ClipElement e;
            e.kind = ClipElement::Triangle;
            e.appear = appear;
            e.opacity = static_cast<unsigned char>(opacity);
            if (!numbers({kCoord, kCoord, kCoord, kCoord, kCoord, kCoord, kByte, kByte, kByte}, v))
                return fail("triangle needs X1 Y1 X2 Y2 X3 Y3 R G B");
            // The corners are stored as X1 Y1 X2 Y2 X3 Y3, the order of the line.
            for (int k = 0; k < 6; ++k)
                e.corners[k] = v[k];
            for (int c = 0; c < 3; ++c)
                e.rgb[c] = e.bottom[c] = static_cast<unsigned char>(v[6 + c]);
            clip->elements.push_back(e);
        } else if (command == "font") {
            // Refusing "/" keeps the value a plain file name. Quotes are allowed here, so a name
            // may contain blanks.
            if (count != 1 || words[1].find('/') != std::string::npos)
                return fail("font needs a file name in the font folder");
            // The clip has one font name, so a later font line replaces it for the texts already
            // read as well.
            clip->font = words[1];
        } else if (command == "appear") {
            if (!numbers({{0, 3600}}, v))
                return fail("appear needs a frame number");
            // Only the range is checked here; the number is not compared with the clip's frame
            // count, which a later line may still set.
            appear = v[0];
        } else if (command == "disc" || command == "ring" || command == "text") {
            ClipElement e;
            e.appear = appear;
            e.opacity = static_cast<unsigned char>(opacity);
            // Index in v of the red value, which differs by command: 3 after X Y and one size, 4
            // for a ring with its additional width.
            int colour = 0;
            if (command == "disc") {
                if (!numbers({kCoord, kCoord, {1, 4096}, kByte, kByte, kByte}, v))
                    return fail("disc needs X Y RADIUS R G B");
                e.kind = ClipElement::Disc;
                e.radius = v[2];
                colour = 3;
            } else if (command == "ring") {
                // The width may equal the radius but not exceed it; as the last test it reads v
                // only when the numbers were good.
                if (!numbers({kCoord, kCoord, {1, 4096}, {1, 4096}, kByte, kByte, kByte}, v) || v[3] > v[2])
                    return fail("ring needs X Y RADIUS WIDTH R G B, the width at most the radius");
                e.kind = ClipElement::Ring;
                e.radius = v[2];
                e.width = v[3];
                colour = 4;
            } else {
                // The extra word makes numbers insist on seven words after the command while it
                // reads six, so words[7] exists when it is tested. It must be quoted, and the
                // limit of 200 counts bytes, so characters of several UTF-8 bytes use it up
                // sooner.
                if (!numbers({kCoord, kCoord, {4, 512}, kByte, kByte, kByte}, v, 1) || !quoted[7] || words[7].empty() ||
                    words[7].size() > 200)
                    return fail("text needs X Y SIZE R G B \"TEXT\" (1 to 200 bytes of text)");
                // The font line has to come before the first text line; its place among the other
                // commands does not matter.
                if (clip->font.empty())
                    return fail("text before any font line");
                e.kind = ClipElement::Text;
                e.size = v[2];
                e.text = words[7];
                colour = 3;
            }
            e.x = v[0];
            e.y = v[1];
            // colour picks the start of the triple, so this one loop serves all three commands.
            for (int c = 0; c < 3; ++c)
                e.rgb[c] = static_cast<unsigned char>(v[colour + c]);
            clip->elements.push_back(e);
        } else {
            // Commands are compared exactly, so one written in capitals ends up here too.
            return fail("unknown command " + command);
        }
    }
    // No command is required: an empty source, or one of comments alone, succeeds and leaves the
    // default values.
    return true;
}
