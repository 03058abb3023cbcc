// menulayout: builds the menu layout and touch-region files from content/menus/, and prints them.
// Results on standard output, the log and errors on standard error.
#include "menus/MenuFiles.h"
#include "tools/cli/ToolCli.h"
#include "tools/cli/ToolInput.h"
#include "tools/menulayout/MenuSource.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <memory>
#include <sstream>

namespace {

// Runs one of two commands on the menu files: build turns three text sources into three binary
// files, and dump prints a binary file as lines of numbers. main checks the shape of the command
// and the slot, then runs Build or Dump inside RunGuarded. Both read their input with an upper
// size, let MenuSource or MenuFiles take it apart, and end at the first failure with status 1
// through Fail. Build writes each file as soon as its source has parsed, so a failure in a later
// source leaves the earlier files written.
const char* const kUsage =
    "usage: menulayout build SRC_DIR OUT_DIR\n"
    "       menulayout dump FILE [SLOT]\n"
    "build reads layout_480_320.txt, layout_480_360.txt and touch.txt of SRC_DIR and writes\n"
    "MenuLayout_480_320.bin, MenuLayout_480_360.bin and touch_320_480.db into OUT_DIR.\n"
    "dump prints a touch file a box a line (slot list index x y w h kind value), or a layout file\n"
    "(.bin) a point a line (slot point x y), all slots or only SLOT.\n"
    "The sources are text of at most 4 MiB; dump's FILE is at most 5480 bytes for a layout file, 407772\n"
    "for a touch file (every list full).\n"
    "Exit status: 0 done, 1 a file error, 2 bad arguments.\n";

// A layout or touch source: far past the largest the content holds.
constexpr size_t kLargestSource = 4 << 20;

// Cuts off an existing file. A failed open leaves the stream failed, the write then does nothing,
// and the conversion to bool reports either. The folder has to exist, as ofstream creates none.
bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int Fail(const std::string& why) {
    std::fprintf(stderr, "menulayout: %s\n", why.c_str());
    return 1;
}

int Build(const std::filesystem::path& src, const std::filesystem::path& dst) {
    std::string text, error;
    // Both layouts go the same way and differ in the size within their file names. text and error
    // are reused, each read replacing the text of the one before.
    for (const char* size : {"320", "360"}) {
        const std::string name = std::string("layout_480_") + size + ".txt";
        if (!ToolInput::ReadBoundedText((src / name).string(), kLargestSource, "a menu layout", text, error))
            return Fail(error);
        std::vector<MenuFiles::LayoutPoint> points;
        // Given the bare file name, so a message begins "layout_480_320.txt:12:" without the
        // folder.
        if (!MenuSource::ParseLayout(text, name, points, error))
            return Fail(error);
        const std::filesystem::path out = dst / (std::string("MenuLayout_480_") + size + ".bin");
        if (!WriteBytes(out, MenuSource::WriteLayout(points)))
            return Fail("cannot write " + out.string());
    }
    if (!ToolInput::ReadBoundedText((src / "touch.txt").string(), kLargestSource, "a touch-region source", text, error))
        return Fail(error);
    // The table has room for 80 boxes in each of 423 lists, about 400 kB, so it lives on the heap
    // and not on the stack.
    auto table = std::make_unique<MenuFiles::TouchTable>();
    if (!MenuSource::ParseTouch(text, "touch.txt", *table, error))
        return Fail(error);
    if (!WriteBytes(dst / "touch_320_480.db", MenuSource::WriteTouch(*table)))
        return Fail("cannot write " + (dst / "touch_320_480.db").string());
    return 0;
}

// The extension alone decides how the bytes are read: ".bin" is a layout and any other name a
// touch file. A negative slot prints all slots.
int Dump(const std::filesystem::path& file, long slot) {
    // A layout file has one size; a touch file is largest with every list full.
    const size_t largest = file.extension() == ".bin"
                               ? MenuFiles::kLayoutBytes
                               : MenuFiles::kTouchSlots * MenuFiles::kTouchLists *
                                     (4 + MenuFiles::kTouchBoxes * MenuFiles::kTouchBoxBytes);
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ToolInput::ReadBounded(file.string(), largest, bytes, error))
        return Fail(error);
    if (file.extension() == ".bin") {
        std::vector<MenuFiles::LayoutPoint> points(MenuFiles::kLayoutEntries);
        if (!MenuFiles::ReadLayout(bytes.data(), bytes.size(), 1.0f, 1.0f, points.data()))
            return Fail(file.string() + ": " + std::to_string(bytes.size()) + " of 5480 bytes");
        // Undoes the index ParseLayout stores by: entry 32 is point 2 of slot 3.
        for (int i = 0; i < MenuFiles::kLayoutEntries; ++i)
            if (slot < 0 || i / MenuFiles::kLayoutPoints == slot)
                std::printf("%d %d %d %d\n", i / MenuFiles::kLayoutPoints, i % MenuFiles::kLayoutPoints, points[i].x,
                            points[i].y);
        return 0;
    }
    auto table = std::make_unique<MenuFiles::TouchTable>();
    if (!MenuFiles::ReadTouch(bytes.data(), bytes.size(), *table))
        return Fail(file.string() + ": damaged touch file");
    for (int s = 0; s < MenuFiles::kTouchSlots; ++s)
        for (int l = 0; l < MenuFiles::kTouchLists; ++l) {
            if (slot >= 0 && s != slot)
                continue;
            // The index printed after slot and list is the box's place in the merged list, so the
            // defaults of a built file come first in it.
            const MenuFiles::TouchListRecord& rec = table->lists[s][l];
            for (int i = 0; i < rec.count; ++i) {
                const TouchRegion& b = rec.boxes[i];
                std::printf("%d %d %d %d %d %d %d %d %d\n", s, l, i, b.x, b.y, b.width, b.height, b.kind, b.id);
            }
        }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // A result of 0 or more is the exit status of a run that ends here; a negative one means go
    // on.
    const int started = ToolCli::Start("menulayout", kUsage, argc, argv);
    if (started >= 0)
        return started;
    const std::string command = argc > 1 ? argv[1] : "";
    if (command == "build" && argc == 4)
        return ToolInput::RunGuarded("menulayout", [&] { return Build(argv[2], argv[3]); });
    if (command == "dump" && (argc == 3 || argc == 4)) {
        // -1 stands for all slots and stays when no SLOT is given.
        long long slot = -1;
        // The bound is that of a touch file. A layout has fewer slots, so 137 to 140 match none of
        // its points and print nothing.
        if (argc == 4 && !ToolCli::ParseNumber(argv[3], 0, MenuFiles::kTouchSlots - 1, slot))
            return ToolCli::Refuse(ToolCli::BadValue("SLOT", "a slot from 0 to " + std::to_string(MenuFiles::kTouchSlots - 1),
                                                     argv[3]));
        return ToolInput::RunGuarded("menulayout", [&] { return Dump(argv[2], static_cast<long>(slot)); });
    }
    return ToolCli::RefuseCommand(argc, argv, {{"build", "SRC_DIR OUT_DIR"}, {"dump", "FILE [SLOT]"}});
}
