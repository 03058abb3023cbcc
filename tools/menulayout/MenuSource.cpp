// Parsing of the menu layout and touch sources and writing of the game's binary forms.
#include "tools/menulayout/MenuSource.h"

#include <sstream>

namespace MenuSource {

namespace {

// Turns the line-based text sources of menu points and touch boxes into tables in memory, and such
// tables into little-endian bytes. Both parsers hand a lambda to EachStatement, which cuts the
// text into lines of words and stops at the first line the lambda refuses, by which time the
// lambda has put file, line and reason in error. ParseTouch collects boxes in growing vectors and
// fills the fixed-size table after the whole text has been read. The writers know nothing of the
// text, so a parse has to succeed before its result is worth writing.
std::string Where(const std::string& name, int line, const std::string& why) {
    return name + ":" + std::to_string(line) + ": " + why;
}

// The words of a line without its comment.
std::vector<std::string> Words(const std::string& line) {
    // Without a '#', find gives npos and substr keeps the whole line; with one in the first column
    // the text is empty and the line yields no words.
    std::string text = line.substr(0, line.find('#'));
    std::istringstream in(text);
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

// Takes a whole word as a decimal number from low to high. stol throws on a word that holds no
// number or one too large for a long, and both count as a refusal; a tail as in "12x" shows
// because used is then shorter than the word. out may already be overwritten when the range test
// fails, so use it only after true.
bool Number(const std::string& word, long low, long high, long& out) {
    if (word.empty())
        return false;
    size_t used = 0;
    try {
        out = std::stol(word, &used);
    } catch (...) {
        return false;
    }
    return used == word.size() && out >= low && out <= high;
}

// Calls statement(words, lineNo) for each line of text that holds words, in order; false as soon as
// one refuses its line.
template <class Statement> bool EachStatement(const std::string& text, Statement statement) {
    std::istringstream in(text);
    int lineNo = 0;
    for (std::string line; std::getline(in, line);) {
        // Blank and comment lines are counted too, so an error names the line as an editor numbers
        // it.
        ++lineNo;
        const std::vector<std::string> w = Words(line);
        if (!w.empty() && !statement(w, lineNo))
            return false;
    }
    // Also reached when no line held a word: an empty source parses and leaves the defaults the
    // caller set up.
    return true;
}

} // namespace

// The masks keep the two's complement bits of a negative value: -2 is written as FE FF.
void Put16(std::vector<uint8_t>& out, int v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

// Low half first, so all four bytes are little-endian: 0x12345678 is written as 78 56 34 12.
void Put32(std::vector<uint8_t>& out, int v) {
    Put16(out, v & 0xFFFF);
    Put16(out, (v >> 16) & 0xFFFF);
}

bool ParseLayout(const std::string& text, const std::string& name, std::vector<MenuFiles::LayoutPoint>& out,
                 std::string& error) {
    // Replaces whatever the caller's vector held and gives it its full length, so any slot that
    // passes the check below can be stored by index.
    out.assign(MenuFiles::kLayoutEntries, MenuFiles::LayoutPoint{});
    std::vector<bool> seen(MenuFiles::kLayoutSlots, false);
    return EachStatement(text, [&](const std::vector<std::string>& w, int lineNo) {
        long slot = 0;
        if (!Number(w[0], 0, MenuFiles::kLayoutSlots - 1, slot)) {
            error = Where(name, lineNo, "slot must be 0-136");
            return false;
        }
        // Without this test a second line for a slot would silently replace the first.
        if (seen[static_cast<size_t>(slot)]) {
            error = Where(name, lineNo, "slot listed twice");
            return false;
        }
        seen[static_cast<size_t>(slot)] = true;
        // The slot number and ten pairs make 21 words. Testing the count first is what lets the
        // loop below read up to w[20].
        if (w.size() != 1 + 2 * MenuFiles::kLayoutPoints) {
            error = Where(name, lineNo, "a slot needs ten x y pairs");
            return false;
        }
        for (int p = 0; p < MenuFiles::kLayoutPoints; ++p) {
            long x = 0, y = 0;
            if (!Number(w[1 + 2 * p], -32768, 32767, x) || !Number(w[2 + 2 * p], -32768, 32767, y)) {
                error = Where(name, lineNo, "point values must be int16");
                return false;
            }
            // The slots lie one after another with ten points each, so point 2 of slot 3 goes to
            // entry 32.
            out[static_cast<size_t>(slot * MenuFiles::kLayoutPoints + p)] =
                MenuFiles::LayoutPoint{static_cast<int16_t>(x), static_cast<int16_t>(y)};
        }
        return true;
    });
}

// Works in two passes: the statements append boxes to the defaults or to a list's own vector, then
// each list is put together from both. As the merge waits for the end of the text, a 'defaults'
// section may stand anywhere and still reach its lists. After false, out is cleared or partly
// filled.
bool ParseTouch(const std::string& text, const std::string& name, MenuFiles::TouchTable& out, std::string& error) {
    MenuFiles::ClearTouch(out);
    std::vector<TouchRegion> defaults;
    std::vector<TouchRegion> lists[MenuFiles::kTouchSlots][MenuFiles::kTouchLists];
    // Null until a 'defaults' or 'slot' line picks where boxes go. Naming the same slot and list
    // again later goes on appending to it.
    std::vector<TouchRegion>* target = nullptr;
    const bool read = EachStatement(text, [&](const std::vector<std::string>& w, int lineNo) {
        // With further words after it, 'defaults' falls through to the unknown-statement refusal.
        if (w[0] == "defaults" && w.size() == 1) {
            target = &defaults;
            return true;
        }
        if (w[0] == "slot") {
            long slot = 0, list = 0;
            if (w.size() != 4 || w[2] != "list" || !Number(w[1], 0, MenuFiles::kTouchSlots - 1, slot) ||
                !Number(w[3], 0, MenuFiles::kTouchLists - 1, list)) {
                error = Where(name, lineNo, "expected: slot S(0-140) list L(0-2)");
                return false;
            }
            target = &lists[slot][list];
            return true;
        }
        const bool repeat = w[0] == "repeat";
        if (w[0] != "box" && !repeat) {
            error = Where(name, lineNo, "unknown statement '" + w[0] + "'");
            return false;
        }
        if (!target) {
            error = Where(name, lineNo, "a box before any 'defaults' or 'slot' line");
            return false;
        }
        const size_t first = repeat ? 4 : 1;
        if (w.size() != first + 6) {
            error = Where(name, lineNo, repeat ? "expected: repeat N DX DY X Y W H KIND VALUE"
                                               : "expected: box X Y W H KIND VALUE");
            return false;
        }
        // A plain box is handled as a repeat of one without a step, so both statements share the
        // code below.
        long count = 1, dx = 0, dy = 0;
        if (repeat && (!Number(w[1], 1, MenuFiles::kTouchBoxes, count) || !Number(w[2], -480, 480, dx) ||
                       !Number(w[3], -480, 480, dy))) {
            error = Where(name, lineNo, "repeat needs N 1-80 and steps within -480..480");
            return false;
        }
        long v[6];
        for (int i = 0; i < 6; ++i)
            if (!Number(w[first + static_cast<size_t>(i)], -32768, 32767, v[i])) {
                error = Where(name, lineNo, "box values must be int16");
                return false;
            }
        if (v[4] < 0 || v[4] > 9 || v[2] <= 0 || v[3] <= 0) {
            error = Where(name, lineNo, "kind must be 0-9 and the size positive");
            return false;
        }
        for (long i = 0; i < count; ++i) {
            // Worked out in long, so that leaving int16 shows in the next test instead of
            // wrapping. 'repeat 3 40 0 10 20 30 30 1 5' gives boxes at x 10, 50 and 90 with the
            // values 5, 6 and 7.
            const long x = v[0] + i * dx, y = v[1] + i * dy, value = v[5] == 255 ? 255 : v[5] + i;
            if (x < -32768 || x > 32767 || y < -32768 || y > 32767 || value > 32767) {
                error = Where(name, lineNo, "a repeated box leaves the int16 range");
                return false;
            }
            target->push_back(TouchRegion{static_cast<int16_t>(x), static_cast<int16_t>(y),
                                                     static_cast<int16_t>(v[2]), static_cast<int16_t>(v[3]),
                                                     static_cast<int16_t>(v[4]), static_cast<int16_t>(value)});
        }
        return true;
    });
    if (!read)
        return false;
    for (int s = 0; s < MenuFiles::kTouchSlots; ++s)
        for (int l = 0; l < MenuFiles::kTouchLists; ++l) {
            std::vector<TouchRegion> boxes;
            if (s < 136)
                boxes = defaults;
            // The defaults are already in front, so they take the lowest indices and the list's
            // own boxes follow.
            boxes.insert(boxes.end(), lists[s][l].begin(), lists[s][l].end());
            // rec.boxes has a fixed length, so the sum is tested before anything is copied.
            // Defaults count in each list they go into: 70 of them leave room for 10 more boxes.
            if (boxes.size() > static_cast<size_t>(MenuFiles::kTouchBoxes)) {
                error = name + ": slot " + std::to_string(s) + " list " + std::to_string(l) + " holds " +
                        std::to_string(boxes.size()) + " boxes, above 80";
                return false;
            }
            MenuFiles::TouchListRecord& rec = out.lists[s][l];
            rec.count = static_cast<int32_t>(boxes.size());
            for (size_t i = 0; i < boxes.size(); ++i)
                rec.boxes[i] = boxes[i];
        }
    return true;
}

// Writes kLayoutEntries points whatever the input's length: a short vector is filled up with
// default points and surplus ones are dropped, so the file keeps its fixed size.
std::vector<uint8_t> WriteLayout(const std::vector<MenuFiles::LayoutPoint>& points) {
    std::vector<uint8_t> out;
    out.reserve(MenuFiles::kLayoutBytes);
    for (int i = 0; i < MenuFiles::kLayoutEntries; ++i) {
        const MenuFiles::LayoutPoint p = i < static_cast<int>(points.size()) ? points[static_cast<size_t>(i)]
                                                                             : MenuFiles::LayoutPoint{};
        Put16(out, p.x);
        Put16(out, p.y);
    }
    return out;
}

// Goes through the slots and, within each, its lists. Each list takes 4 bytes for the count and 12
// for each box in use, so an empty list is 4 bytes and the file's length depends on the counts.
std::vector<uint8_t> WriteTouch(const MenuFiles::TouchTable& table) {
    std::vector<uint8_t> out;
    for (const auto& slot : table.lists)
        for (const MenuFiles::TouchListRecord& rec : slot) {
            Put32(out, rec.count);
            for (int i = 0; i < rec.count && i < MenuFiles::kTouchBoxes; ++i) {
                const TouchRegion& b = rec.boxes[i];
                // This is the order of the values in the file; the source's VALUE is the field id
                // and comes last.
                for (int v : {b.x, b.y, b.width, b.height, b.kind, b.id})
                    Put16(out, v);
            }
        }
    return out;
}

} // namespace MenuSource
