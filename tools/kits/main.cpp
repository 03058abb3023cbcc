// kits: draws every picture the match composes its footballers' and officials' kits from, out of the
// kit sources of content/kits, into the folder the content build packs into "res.pak".
#include "core/QuotedName.h"
#include "engine/font/GlyphMetrics.h"
#include "tools/cli/ToolCli.h"
#include "tools/cli/ToolInput.h"
#include "tools/font/FontRender.h"
#include "tools/image/ImageConvert.h"
#include "tools/kits/KitDraw.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Turns the kit sources into the finished set of kit files. Control runs straight down main: the
// three text sources are parsed into one shared Sources, checked as a whole, then each group of
// pictures is drawn by KitDraw from it and converted and written by WritePicture. The number and
// name sheets take a longer path, through GlyphRow for the font's coverage and ColourSheet for the
// colours, and leave a metrics file beside each picture. The helpers return false with the reason
// in error, and main stops at the first failure, leaving the files already written in place.
const char* const kUsage =
    "usage: kits SRC_DIR FONT OUT_DIR\n"
    "Reads SRC_DIR/layout.txt, kits.txt and teams.txt and draws with the TrueType FONT into OUT_DIR:\n"
    "  Texture/Texture_NNN_A.gtx and _B.gtx   home and away kit of database team NNN - 1\n"
    "  Texture/Texture_gk_A.gtx ... _I.gtx    goalkeeper kits\n"
    "  Texture/Texture_SkinHair1-5.gtx, Texture_SkinHair_0-4.gtx   faces and skin, hair\n"
    "  Texture/Texture_Shoe_RR_CC.gtx (rows 1-4, colours 1-6), Texture/Texture_Shoe_05-08.gtx   boots,\n"
    "  Texture/Texture_Shoe2.gtx   the kit menu's boots\n"
    "  number_10.gtx/.bin, kit_letters.gtx/.bin   shirt-number sheet (one row a colour style) and name sheet\n"
    "  PlayerNumber.bin                        the teams' number styles\n"
    "  ArbitreBlack_cloth.gtx (Blue, Yellow), Black_face.gtx (Blue, Yellow)   the officials\n"
    "  benchplayer_cloth_01-04.gtx             the substitutes' training bibs over their side's kit\n"
    "Each source is text of at most 1 MiB, FONT at most 64 MiB.\n"
    "Exit status: 0 done, 1 a bad or missing source or an unwritable output (named on stderr), 2 usage.\n";

// Returns the exit status for a bad source or an unwritable output, so main can report and leave
// in one statement.
int Fail(const std::string& why) {
    std::fprintf(stderr, "kits: %s\n", why.c_str());
    return 1;
}

// A kit source: text far smaller than this.
bool ReadText(const std::filesystem::path& path, std::string& text, std::string& error) {
    // The limit is 1 << 20 bytes, the 1 MiB that the usage text promises.
    return ToolInput::ReadBoundedText(path.string(), 1 << 20, "a kit source", text, error);
}

// Replaces a file already there, since the stream opens without append. A failed open also ends in
// the error below, because writing to a stream that did not open leaves it failed.
bool WriteBytes(const std::filesystem::path& path, const std::vector<uint8_t>& bytes, std::string& error) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out)
        error = QuotedName(path.string()) + ": cannot be written";
    return static_cast<bool>(out);
}

// A picture as a ".gtx", rows top first: 5-5-5-1 when any pixel is transparent, else 5-6-5.
bool WritePicture(const std::filesystem::path& path, const KitDraw::Picture& p, ImageFormat format, std::string& error) {
    // The format is the caller's choice and is not worked out from the alpha here: kits, hair and
    // bench cloths ask for Rgba5551, skins, boots and officials' faces for Rgb565, and the glyph
    // sheets for Rgba.
    std::vector<uint8_t> bytes;
    if (!ConvertImage(p.rgba, p.width, p.height, format, RowOrder::TopDown, bytes, error))
        return false;
    return WriteBytes(path, bytes, error);
}

// Glyphs of chars (chars[0] unused) drawn with the font into one row of cells, glyph i in cell i, as
// coverage bytes, with their metrics.
bool GlyphRow(const std::string& ttf, const std::vector<char32_t>& chars, int size, int cellW, int cellH,
              std::vector<uint8_t>& coverage, int& width, GlyphMetrics& metrics, std::string& error) {
    RgbaPicture sheet;
    if (!RenderGlyphSheet(ttf, chars, size, cellW, cellH, metrics, sheet, error))
        return false;
    // The rendered sheet wraps its glyphs over several rows of q cells. Its width is taken as
    // whole cells plus one extra pixel column, hence the - 1.
    const int q = (sheet.width - 1) / cellW;
    const int count = static_cast<int>(chars.size());
    // The same extra column is kept in the single row: the 11 entries of the digits at 24 pixels a
    // cell give 11 * 24 + 1 = 265. That column and cell 0 stay at zero coverage.
    width = count * cellW + 1;
    coverage.assign(static_cast<size_t>(width) * static_cast<size_t>(cellH), 0);
    // Starts at 1 because entry 0 is only a placeholder, which keeps a glyph's index equal to its
    // cell number.
    for (int i = 1; i < count; ++i)
        for (int y = 0; y < cellH; ++y)
            for (int x = 0; x < cellW; ++x) {
                // Finds glyph i in the wrapped sheet: with q = 4, glyph 6 lies in column 2 of row
                // 1. Only the alpha byte, at offset 3 of the pixel, is copied as coverage.
                const int sx = (i % q) * cellW + x, sy = (i / q) * cellH + y;
                coverage[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(i * cellW + x)] =
                    sheet.rgba[(static_cast<size_t>(sy) * static_cast<size_t>(sheet.width) + static_cast<size_t>(sx)) * 4 + 3];
            }
    // Maps each character code to its cell, so '0' gives 1 in the digit sheet but 31 in the letter
    // sheet. The cell number is stored in one byte, so a list must not grow past index 255.
    for (int i = 1; i < count; ++i)
        if (chars[static_cast<size_t>(i)] < 256)
            metrics.byteMap[chars[static_cast<size_t>(i)]] = static_cast<uint8_t>(i);
    return true;
}

bool WriteSheet(const std::filesystem::path& out, const std::string& name, const std::string& ttf,
                const std::vector<char32_t>& chars, int size, int cellW, int cellH,
                const std::vector<std::array<uint32_t, 2>>& styles, bool outline, std::string& error) {
    std::vector<uint8_t> coverage;
    int width = 0;
    GlyphMetrics metrics;
    if (!GlyphRow(ttf, chars, size, cellW, cellH, coverage, width, metrics, error))
        return false;
    const KitDraw::Picture sheet = KitDraw::ColourSheet(coverage, width, cellH, styles, outline);
    // The metrics are written only once the picture has succeeded.
    return WritePicture(out / (name + ".gtx"), sheet, ImageFormat::Rgba, error) &&
           WriteBytes(out / (name + ".bin"), GlyphMetricsFile::Write(metrics), error);
}

} // namespace

int main(int argc, char** argv) {
    const int started = ToolCli::Start("kits", kUsage, argc, argv);
    // A result of zero or more is the exit status to leave with; a negative one means the run goes
    // on.
    if (started >= 0)
        return started;
    if (argc != 4)
        return ToolCli::RefuseWords(argc, argv, "SRC_DIR FONT OUT_DIR");
    const std::filesystem::path src = argv[1], out = argv[3];
    const std::string ttf = argv[2];
    KitDraw::Sources s;
    std::string error, text;
    for (const char* file : {"layout.txt", "kits.txt", "teams.txt"}) {
        if (!ReadText(src / file, text, error))
            return Fail(error);
        // The quoted path is what the parsers put before the line number in their messages.
        const std::string name = QuotedName((src / file).string());
        const bool ok = std::string(file) == "layout.txt" ? KitDraw::ParseLayout(text, name, s.layout, error)
                        : std::string(file) == "kits.txt" ? KitDraw::ParseKits(text, name, s, error)
                                                          : KitDraw::ParseTeams(text, name, s, error);
        if (!ok)
            return Fail(error);
    }
    // Checked before anything is drawn, since the drawing relies on its islands and points being
    // there. No output exists yet, so a bad source leaves OUT_DIR untouched.
    if (!KitDraw::CheckLayout(s.layout, error))
        return Fail(error);
    // Only the counts are tested here; the officials are later fetched by name with at(), which
    // throws if a name is absent.
    if (s.goalkeepers.size() != 9 || s.officials.size() != 3)
        return Fail("kits.txt needs goalkeeper kits A to I and the three officials' kits");
    std::error_code ec;
    // The result in ec is not examined: if the folder cannot be made, the first picture written
    // into it fails and is reported.
    std::filesystem::create_directories(out / "Texture", ec);
    const std::filesystem::path tex = out / "Texture";
    char name[64];
    for (const auto& [id, t] : s.teams)
        for (int kit = 0; kit < 2; ++kit) {
            // File numbers run one above the database id, so team 0 gets Texture_001_A.gtx for
            // home and Texture_001_B.gtx for away.
            std::snprintf(name, sizeof name, "Texture_%03d_%c.gtx", id + 1, 'A' + kit);
            if (!WritePicture(tex / name, KitDraw::DrawKit(s.layout, kit ? t.away : t.home, false), ImageFormat::Rgba5551, error))
                return Fail(error);
        }
    for (const auto& [letter, kit] : s.goalkeepers) {
        std::snprintf(name, sizeof name, "Texture_gk_%c.gtx", letter);
        if (!WritePicture(tex / name, KitDraw::DrawKit(s.layout, kit, true), ImageFormat::Rgba5551, error))
            return Fail(error);
    }
    for (int i = 0; i < 5; ++i) {
        std::snprintf(name, sizeof name, "Texture_SkinHair%d.gtx", i + 1);
        if (!WritePicture(tex / name, KitDraw::DrawSkin(s.layout, s.skins[static_cast<size_t>(i)]), ImageFormat::Rgb565, error))
            return Fail(error);
        // Hair files count from 0 where the skins count from 1, and they go to OUT_DIR itself, not
        // to its Texture folder.
        std::snprintf(name, sizeof name, "Texture_SkinHair_%d.gtx", i);
        if (!WritePicture(out / name, KitDraw::DrawHair(s.layout, s.hair[static_cast<size_t>(i)]), ImageFormat::Rgba5551, error))
            return Fail(error);
    }
    for (int row = 1; row <= 4; ++row)
        for (int colour = 1; colour <= 6; ++colour) {
            std::snprintf(name, sizeof name, "Texture_Shoe_%02d_%02d.gtx", row, colour);
            const auto& c = s.bootColours[static_cast<size_t>(colour - 1)];
            if (!WritePicture(tex / name, KitDraw::DrawBoot(s.layout, row, c[0], c[1]), ImageFormat::Rgb565, error))
                return Fail(error);
        }
    // The boots the kit menu shows its shirts with.
    if (!WritePicture(tex / "Texture_Shoe2.gtx", KitDraw::DrawBoot(s.layout, 1, s.bootColours[0][0], s.bootColours[0][1]),
                      ImageFormat::Rgb565, error))
        return Fail(error);
    // Plain boots carry on the numbering at 5, so file 05 takes plainBoots[0]. Row 0 gets the same
    // colour for body and stripe.
    for (int plain = 5; plain <= 8; ++plain) {
        std::snprintf(name, sizeof name, "Texture_Shoe_%02d.gtx", plain);
        const uint32_t c = s.plainBoots[static_cast<size_t>(plain - 5)];
        if (!WritePicture(tex / name, KitDraw::DrawBoot(s.layout, 0, c, c), ImageFormat::Rgb565, error))
            return Fail(error);
    }
    // The leading 0 fills the unused entry that GlyphRow skips.
    std::vector<char32_t> digits{0};
    for (char32_t c = '0'; c <= '9'; ++c)
        digits.push_back(c);
    std::vector<char32_t> letters{0};
    for (char32_t c = 'A'; c <= 'Z'; ++c)
        letters.push_back(c);
    // The order fixes the cells: A to Z take 1 to 26, these four 27 to 30 and the digits 31 to 40.
    for (char32_t c : {U' ', U'.', U'-', U'\''})
        letters.push_back(c);
    for (char32_t c = '0'; c <= '9'; ++c)
        letters.push_back(c);
    // The numbers in each style's colours; the names white, which the composer tints dark or leaves.
    const std::vector<std::array<uint32_t, 2>> styles(s.numberColours.begin(), s.numberColours.end());
    // The digits get one row for each of the 16 styles, with outlines; the names get a single
    // white row without one. The || stops at the first sheet that fails, so error holds its
    // reason.
    if (!WriteSheet(out, "number_10", ttf, digits, 30, 24, 36, styles, true, error) ||
        !WriteSheet(out, "kit_letters", ttf, letters, 11, 11, 16, {{0xFFFFFF, 0xFFFFFF}}, false, error))
        return Fail(error);
    // 406 is the last team id covered. Team 10's byte is at offset 13, and home style 3 with away
    // style 5 makes it 0x53.
    if (!WriteBytes(out / "PlayerNumber.bin", KitDraw::NumberStyles(s, 406), error))
        return Fail(error);
    // The officials' looks are named by the same three words as their kit colours.
    const char* looks[3] = {"Black", "Blue", "Yellow"};
    // Indexes from 0 into the skins and hair, in the order of looks: Black takes skins[1], which
    // is skin 2, with hair[0].
    const int lookSkin[3] = {1, 3, 0}, lookHair[3] = {0, 1, 2};
    for (int i = 0; i < 3; ++i) {
        std::snprintf(name, sizeof name, "Arbitre%s_cloth.gtx", looks[i]);
        if (!WritePicture(out / name, KitDraw::DrawKit(s.layout, s.officials.at(looks[i]), false), ImageFormat::Rgba5551, error))
            return Fail(error);
        std::snprintf(name, sizeof name, "%s_face.gtx", looks[i]);
        const KitDraw::Picture face = KitDraw::DrawOfficialFace(s.layout, s.skins[static_cast<size_t>(lookSkin[i])],
                                                                s.hair[static_cast<size_t>(lookHair[i])]);
        if (!WritePicture(out / name, face, ImageFormat::Rgb565, error))
            return Fail(error);
    }
    for (int i = 0; i < 4; ++i) {
        std::snprintf(name, sizeof name, "benchplayer_cloth_%02d.gtx", i + 1);
        const auto& c = s.benchCloths[static_cast<size_t>(i)];
        if (!WritePicture(out / name, KitDraw::DrawBenchCloth(s.layout, c[0], c[1]), ImageFormat::Rgba5551, error))
            return Fail(error);
    }
    return 0;
}
