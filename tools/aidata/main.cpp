// The aidata command: builds the match's AI data files ("form.bin", "formationtactic.bin", "ai.bin") from
// the readable source content/ai/ai.txt, and dumps a built file through the device's own readers. A
// content tool: results on standard output, the log on standard error.
#include "match/AIData.h"

#include "core/MemoryStream.h"
#include "tools/cli/ToolCli.h"
#include "tools/cli/ToolInput.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

// Builds three binary data files from one text source, or prints such a file as lines of text. For
// a build, Parse fills a Source and stops at the first bad line, LayOut works out the situation
// records from the ten base slots of each formation, and CAIData turns the result into bytes.
// LayOut has to wait for the whole source, because the shift, across and limits lines may come
// after the formations they affect. The bytes are read back by CAIData before a file is written,
// and dump goes through the same readers.
static const char kUsage[] =
    "usage: aidata build SOURCE OUTDIR\n"
    "       aidata dump FILE\n"
    "       aidata --help | --version\n"
    "  build: reads SOURCE (lines 'grid', 'shift', 'across', 'limits', 'formation', 'slot', 'tactic',\n"
    "  'value'; see content/ai/ai.txt; text of at most 4 MiB) and writes form.bin, formationtactic.bin\n"
    "  and ai.bin into OUTDIR.\n"
    "  The situation blocks of each formation are laid out from its ten base records by the shift,\n"
    "  across and limits lines. Every formation 0-23 must be given with its ten slots and its tactic row;\n"
    "  a name must be six digits whose first two count the defenders and midfielders.\n"
    "  dump: prints FILE (named form.bin, formationtactic.bin or ai.bin) as the match\n"
    "  reads it, one record a line:\n"
    "    grid rows=N,L0,L1,L2,L3 columns=N,L0,L1,L2,L3\n"
    "    formation F name=DIGITS base S gx= gz= back= forward= left= right=\n"
    "    formation F block B S gx= gz= back= forward= left= right=\n"
    "    tactic F B0 B1 B2 B3 B4 B5 B6\n"
    "    value OFFSET V\n"
    "  Exit status 0 done, 1 refused or unreadable data, 2 bad arguments.\n";

namespace {

// The lines of a formation, used as an index: 0 defenders, 1 midfielders, 2 the players left over.
// The source writes them as D M F.
constexpr int kLines = 3;

// What Parse gathers from the source. Grid lines, tactics and values go straight into data; the
// other fields are the input of LayOut or record what has been given so far.
struct Source {
    CAIData data;
    // Indexed by situation (0 attack, 1 defend), band and line: "shift defend 2 -1 -2 -3" fills
    // shift[1][2] with -1, -2, -3. A band that is not given stays 0 and moves nobody.
    int shift[2][5][kLines] = {};
    int across[5][kLines] = {};
    // Lowest and highest gx, then lowest and highest gz. The defaults are the whole 33 x 21 grid,
    // so a source without a limits line only keeps the cells on it.
    int limits[4] = {-16, 16, -10, 10};
    bool formationSeen[AIData::kFormations] = {};
    // Slots must come in order, so this is both the number of slots given and the number of the
    // last one.
    int slotsSeen[AIData::kFormations] = {};
    bool tacticSeen[AIData::kFormations] = {};
    _TeamFormation heads[AIData::kFormations] = {};
};

// The result is false in all cases, so that Parse can report and give up in one return statement.
bool Fail(const std::string& path, int line, const std::string& why) {
    fprintf(stderr, "aidata: %s:%d: %s\n", path.c_str(), line, why.c_str());
    return false;
}

// Reads the rest of the line and stops at the first word that is not a whole number. A line with
// no words left succeeds with an empty list, so callers have to check the count.
bool ReadInts(std::istringstream& in, std::vector<int>& out) {
    std::string word;
    while (in >> word) {
        int v = 0;
        // The lowest int is written as a subtraction because 2147483648 itself does not fit an
        // int.
        if (!ToolCli::ParseInt(word, -2147483647 - 1, 2147483647, v))
            return false;
        out.push_back(v);
    }
    return true;
}

bool Parse(const std::string& path, Source& src) {
    // The source is a short text (at most 4 MiB): a larger file, or one that is not text, is refused
    // before it is read whole.
    constexpr size_t kLargestSource = 4 << 20;
    std::string whole, error;
    if (!ToolInput::ReadBoundedText(path, kLargestSource, "an AI source", whole, error)) {
        fprintf(stderr, "aidata: %s\n", error.c_str());
        return false;
    }
    std::istringstream file(whole);
    std::string text;
    int lineNo = 0;
    // The formation that slot and tactic lines belong to: the one named last, or -1 before the
    // first.
    int current = -1;
    while (std::getline(file, text)) {
        ++lineNo;
        // Cutting the comment first means that a line holding nothing else has no key left and is
        // skipped like a blank one. It still counts in lineNo.
        if (const size_t hash = text.find('#'); hash != std::string::npos)
            text.erase(hash);
        std::istringstream in(text);
        std::string key;
        if (!(in >> key))
            continue;
        if (key == "formation") {
            std::string index, name;
            int f = 0;
            if (!(in >> index >> name) || !ToolCli::ParseInt(index, 0, AIData::kFormations - 1, f))
                return Fail(path, lineNo, "formation needs an index 0-23 and a name");
            if (name.size() != 6 || name.find_first_not_of("0123456789") != std::string::npos)
                return Fail(path, lineNo, "a formation name is six digits");
            if (src.formationSeen[f])
                return Fail(path, lineNo, "formation " + index + " given twice");
            src.formationSeen[f] = true;
            for (int k = 0; k < 6; ++k)
                src.heads[f].name[k] = name[k];
            current = f;
            continue;
        }
        std::vector<int> v;
        if (key == "grid") {
            // When the word is missing, which stays empty and the check below refuses the line.
            std::string which;
            in >> which;
            if (!ReadInts(in, v) || v.size() != 5 || (which != "rows" && which != "columns"))
                return Fail(path, lineNo, "grid rows|columns COUNT L0 L1 L2 L3");
            // v[0] is the line count; the four grid lines follow it. They must rise strictly, so
            // two equal lines are refused as well.
            for (int i = 1; i < 5; ++i)
                if (v[i] < -32768 || v[i] > 32767 || (i > 1 && v[i] <= v[i - 1]))
                    return Fail(path, lineNo, "grid lines are rising 16-bit values");
            // SetGridLines takes both directions at once. The present values are read back first,
            // so that a "grid rows" line changes the rows and leaves the columns and their count
            // as they were.
            int rows[4], cols[4];
            for (int i = 0; i < 4; ++i) {
                rows[i] = src.data.GetRowGridLine(i);
                cols[i] = src.data.GetColumnGridLine(i);
            }
            int* target = which == "rows" ? rows : cols;
            for (int i = 0; i < 4; ++i)
                target[i] = v[1 + i];
            src.data.SetGridLines(rows, cols, which == "rows" ? v[0] : src.data.RowLineCount(),
                                  which == "columns" ? v[0] : src.data.ColumnLineCount());
            continue;
        }
        if (key == "shift") {
            std::string situation;
            in >> situation;
            if (!ReadInts(in, v) || v.size() != 4 || (situation != "attack" && situation != "defend") || v[0] < 0 ||
                v[0] > 4)
                return Fail(path, lineNo, "shift attack|defend BAND D M F");
            // The comparison gives the index: 0 for attack and 1 for defend. The band was checked
            // to be 0-4 above, before it is used here.
            for (int l = 0; l < kLines; ++l)
                src.shift[situation == "defend"][v[0]][l] = v[1 + l];
            continue;
        }
        // The keys handled from here on take numbers only. An unknown key is therefore reported as
        // such only when numbers or nothing follow it; with a word behind it, this message comes
        // first.
        if (!ReadInts(in, v))
            return Fail(path, lineNo, "numbers expected after '" + key + "'");
        if (key == "across") {
            if (v.size() != 4 || v[0] < 0 || v[0] > 4)
                return Fail(path, lineNo, "across BAND D M F");
            for (int l = 0; l < kLines; ++l)
                src.across[v[0]][l] = v[1 + l];
        } else if (key == "limits") {
            // The limits may be narrower than the grid but not wider, and not reversed. LayOut
            // relies on this: whatever it clamps to them fits into an int8_t.
            if (v.size() != 4 || v[0] < -16 || v[1] > 16 || v[0] > v[1] || v[2] < -10 || v[3] > 10 || v[2] > v[3])
                return Fail(path, lineNo, "limits GXMIN GXMAX GZMIN GZMAX inside the 33 x 21 grid");
            for (int k = 0; k < 4; ++k)
                src.limits[k] = v[k];
        } else if (key == "slot") {
            if (current < 0)
                return Fail(path, lineNo, "slot before any formation");
            if (v.size() != 7 || v[0] < 1 || v[0] > 10 || v[1] < -16 || v[1] > 16 || v[2] < -10 || v[2] > 10)
                return Fail(path, lineNo, "slot S(1-10) GX(-16..16) GZ(-10..10) BACK FORWARD LEFT RIGHT");
            for (int k = 3; k < 7; ++k)
                if (v[k] < 0 || v[k] > 16)
                    return Fail(path, lineNo, "extents are 0-16 cells");
            // The first slot must be 1 and each later one the next number, which refuses gaps and
            // repeats. A count of 10 at the end therefore means that all ten were filled.
            if (v[0] != src.slotsSeen[current] + 1)
                return Fail(path, lineNo, "slots are given in order 1-10");
            src.slotsSeen[current] = v[0];
            // The six numbers after the slot number are gx, gz, back, forward, left and right.
            // "slot 3 -5 2 ..." puts -5 into slot[2][0]. The ranges checked above make the cast
            // lossless.
            for (int k = 0; k < 6; ++k)
                src.heads[current].slot[v[0] - 1][k] = static_cast<int8_t>(v[1 + k]);
        } else if (key == "tactic") {
            if (current < 0 || v.size() != AIData::kTacticBytes)
                return Fail(path, lineNo, "tactic needs a formation and seven values");
            for (int k = 0; k < AIData::kTacticBytes; ++k) {
                if (v[k] < -128 || v[k] > 127)
                    return Fail(path, lineNo, "tactic values are signed bytes");
                src.data.SetDefaultTactic(current, k, v[k]);
            }
            src.tacticSeen[current] = true;
        } else if (key == "value") {
            if (v.size() < 2)
                return Fail(path, lineNo, "value OFFSET V...");
            int at = v[0];
            for (size_t k = 1; k < v.size(); ++k) {
                // One line can fill neighbouring values, because the offset moves on by the width
                // of each. If the value at 40 is one byte wide, "value 40 7 8" puts 7 at 40 and 8
                // at 41. A width of 0 means that no value starts there, and the line is refused.
                const int w = AIData::ValueWidthAt(at);
                if (w == 0)
                    return Fail(path, lineNo, "no value starts at offset " + std::to_string(at));
                // Only one-byte values are checked for range here. Build reads the finished bytes
                // back later, which is where the game's own limits apply.
                if (w == 1 && (v[k] < -128 || v[k] > 127))
                    return Fail(path, lineNo, "the value at " + std::to_string(at) + " is a signed byte");
                src.data.SetValue(at, v[k]);
                at += w;
            }
        } else {
            return Fail(path, lineNo, "unknown line '" + key + "'");
        }
    }
    // Checked after the last line, because formations may come in any order. The line number in
    // these messages is therefore that of the end of the source.
    for (int f = 0; f < AIData::kFormations; ++f) {
        if (!src.formationSeen[f] || src.slotsSeen[f] != 10 || !src.tacticSeen[f])
            return Fail(path, lineNo, "formation " + std::to_string(f) + " needs its ten slots and its tactic row");
        const _TeamFormation& h = src.heads[f];
        // LayOut gives slots first to defenders, then to midfielders, and the rest to the third
        // line, so the two counts may not pass ten. Exactly ten leaves the third line empty. At
        // least one defender is required.
        if (h.Defenders() + h.Midfielders() > 10 || h.Defenders() == 0)
            return Fail(path, lineNo, "formation " + std::to_string(f) + ": defenders and midfielders exceed ten");
    }
    return true;
}

int Clamp(int v, int lo, int hi) { return v < lo ? lo : v > hi ? hi : v; }

// Each block moves every line's base cells by the band's shift and across value, inside the limits.
void LayOut(Source& src) {
    for (int f = 0; f < AIData::kFormations; ++f) {
        const _TeamFormation& h = src.heads[f];
        // The base records are stored as given; shifts and limits act only on the situation
        // records below.
        src.data.Formations().Set(f, h);
        const int d = h.Defenders(), m = h.Midfielders();
        for (int b = 0; b < AIData::kBlocks; ++b) {
            // A block number is situation * 25 + row * 5 + column. Block 37 is column 2, row 2,
            // situation 1, since 37 = 25 + 10 + 2. The arrays in Source have room for two
            // situations, so block numbers have to stay below 50.
            const int column = b % 5, row = (b / 5) % 5, situation = b / 25;
            for (int s = 1; s <= 10; ++s) {
                const int line = s <= d ? 0 : s <= d + m ? 1 : 2;
                const int8_t* base = h.slot[s - 1];
                _TeamFormation_PlayerInfo r;
                // The sum is formed as an int and clamped before it is narrowed: a base of 14 with
                // a shift of 5 gives 19, which the default limit turns into 16. Narrowing first
                // could wrap a large sum to the wrong side.
                r.gx = static_cast<int8_t>(
                    Clamp(base[0] + src.shift[situation][column][line], src.limits[0], src.limits[1]));
                // Across the pitch the move comes from the row of the block and does not depend on
                // the situation, unlike the shift.
                r.gz = static_cast<int8_t>(Clamp(base[1] + src.across[row][line], src.limits[2], src.limits[3]));
                // The four extents are the same in each block; only the cell moves.
                r.back = base[2];
                r.forward = base[3];
                r.left = base[4];
                r.right = base[5];
                src.data.SetSituation(f, b, s, r);
            }
        }
    }
}

bool WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    // If the file could not be opened, the stream is already in a failed state and write does
    // nothing, so the test below covers that case too.
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

int Build(const std::string& source, const std::string& outDir) {
    auto src = std::make_unique<Source>();
    // Parse has already printed the reason, so only the status is left to give.
    if (!Parse(source, *src))
        return 1;
    LayOut(*src);
    // What is written must be what the game accepts: each file goes through the game's reader first.
    std::vector<uint8_t> form = src->data.WriteFormations(), tactic = src->data.WriteTactics(),
                         ai = src->data.WriteAI();
    {
        // A fresh object, so that the check sees what the bytes hold and nothing left from
        // building them.
        auto check = std::make_unique<CAIData>();
        CMemoryStream a(form.data(), static_cast<int>(form.size()));
        CMemoryStream b(tactic.data(), static_cast<int>(tactic.size()));
        CMemoryStream c(ai.data(), static_cast<int>(ai.size()));
        // Reading stops at the first file that is refused, and Refusal then gives the reason for
        // that one.
        if (!check->ReadFormations(a, AIData::kFormName) || !check->ReadTactics(b, AIData::kTacticName) ||
            !check->ReadAI(c, AIData::kAIName)) {
            fprintf(stderr, "aidata: %s holds a value outside its range: %s\n", source.c_str(), check->Refusal().c_str());
            return 1;
        }
    }
    const std::filesystem::path dir(outDir);
    // outDir must already exist, since opening a file does not create its directory. Nothing is
    // written unless all three files passed the check above.
    if (!WriteFile(dir / AIData::kFormName, form) || !WriteFile(dir / AIData::kTacticName, tactic) ||
        !WriteFile(dir / AIData::kAIName, ai)) {
        fprintf(stderr, "aidata: cannot write into %s\n", outDir.c_str());
        return 1;
    }
    return 0;
}

// Ends the line. The callers print the start of it, with the formation, block and slot, before
// they call this.
void PrintRecord(const _TeamFormation_PlayerInfo& r) {
    printf(" gx=%d gz=%d back=%d forward=%d left=%d right=%d\n", r.gx, r.gz, r.back, r.forward, r.left, r.right);
}

// A file the match would refuse prints nothing but the reason, which the match only logs.
int Refused(const CAIData& data) {
    fprintf(stderr, "aidata: %s\n", data.Refusal().c_str());
    return 1;
}

int Dump(const std::string& path) {
    // Only the file's name decides which reader is used, not its contents, so a renamed copy is
    // not recognised.
    const std::string name = std::filesystem::path(path).filename().string();
    // Each file has one size; the largest of them bounds a file of another name.
    const size_t largest = name == AIData::kTacticName ? AIData::kTacticSize
                           : name == AIData::kAIName   ? AIData::kAISize
                                                       : AIData::kFormSize;
    std::vector<uint8_t> bytes;
    std::string error;
    if (!ToolInput::ReadBounded(path, largest, bytes, error)) {
        fprintf(stderr, "aidata: %s\n", error.c_str());
        return 1;
    }
    CMemoryStream in(bytes.data(), static_cast<int>(bytes.size()));
    auto data = std::make_unique<CAIData>();
    if (name == AIData::kFormName) {
        if (!data->ReadFormations(in, path.c_str()))
            return Refused(*data);
        printf("grid rows=%d", data->RowLineCount());
        for (int i = 0; i < 4; ++i)
            printf(",%d", data->GetRowGridLine(i));
        printf(" columns=%d", data->ColumnLineCount());
        for (int i = 0; i < 4; ++i)
            printf(",%d", data->GetColumnGridLine(i));
        printf("\n");
        for (int f = 0; f < AIData::kFormations; ++f) {
            const _TeamFormation* h = data->Formations().Get(f);
            for (int s = 1; s <= 10; ++s) {
                const int8_t* b = h->slot[s - 1];
                printf("formation %d name=%s base %d", f, data->Formations().GetFormationName(f), s);
                // A base record is a plain row of six numbers. It is put into the same type as a
                // situation record, in the order gx, gz, back, forward, left, right, so that both
                // print alike.
                PrintRecord(_TeamFormation_PlayerInfo{b[0], b[1], b[2], b[3], b[4], b[5]});
            }
            for (int b = 0; b < AIData::kBlocks; ++b)
                for (int s = 1; s <= 10; ++s) {
                    printf("formation %d block %d %d", f, b, s);
                    PrintRecord(data->Situation(f, b, s));
                }
        }
        return 0;
    }
    if (name == AIData::kTacticName) {
        if (!data->ReadTactics(in, path.c_str()))
            return Refused(*data);
        for (int f = 0; f < AIData::kFormations; ++f) {
            printf("tactic %d", f);
            for (int k = 0; k < AIData::kTacticBytes; ++k)
                printf(" %d", data->GetDefaultTactic(f, k));
            printf("\n");
        }
        return 0;
    }
    if (name == AIData::kAIName) {
        if (!data->ReadAI(in, path.c_str()))
            return Refused(*data);
        // Walks over each byte offset but prints only those where a value starts, so a wider value
        // gives one line and not one for each of its bytes.
        for (int at = 0; at < AIData::kAISize; ++at)
            if (AIData::ValueWidthAt(at))
                printf("value %d %d\n", at, data->Value(at));
        return 0;
    }
    // The file has been read by now, so one that is missing or too large is reported as that and
    // not by its name.
    fprintf(stderr, "aidata: %s is none of form.bin, formationtactic.bin and ai.bin\n", path.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // A status of 0 or more means that the call has been dealt with here and the program ends with
    // it; a negative one lets the command run.
    if (int status = ToolCli::Start("aidata", kUsage, argc, argv); status >= 0)
        return status;
    const std::string command = argc > 1 ? argv[1] : "";
    // argc counts the program's name and the command too, so 4 means two arguments. A known
    // command with the wrong number of them falls through to RefuseCommand, which is given the
    // arguments each command takes.
    if (command == "build" && argc == 4)
        return ToolInput::RunGuarded("aidata", [&] { return Build(argv[2], argv[3]); });
    if (command == "dump" && argc == 3)
        return ToolInput::RunGuarded("aidata", [&] { return Dump(argv[2]); });
    return ToolCli::RefuseCommand(argc, argv, {{"build", "SOURCE OUTDIR"}, {"dump", "FILE"}});
}
