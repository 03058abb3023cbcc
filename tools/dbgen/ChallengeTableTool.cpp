// The challengetable command: turns the history challenges' situations (content/db/challenge_matches.txt)
// into the definitions of the game's challenge tables, compiled into the data library.
#include "tools/cli/ToolCli.h"
#include "tools/dbgen/ChallengeTable.h"

#include <cstdio>
#include <fstream>

static const char kUsage[] =
    "usage: challengetable SOURCE OUT\n"
    "       challengetable --help | --version\n"
    "  reads the challenges' situations in SOURCE and writes the 22 records and the required scorers' rows as C++\n"
    "  definitions to OUT; SOURCE is text of at most 1 MiB\n";

int main(int argc, char** argv) {
    if (int status = ToolCli::Start("challengetable", kUsage, argc, argv); status >= 0)
        return status;
    if (argc != 3)
        return ToolCli::RefuseWords(argc, argv, "SOURCE OUT");
    std::vector<SChallengeSituation> situations;
    std::string error;
    if (!LoadChallengeSituations(argv[1], situations, error)) {
        fprintf(stderr, "challengetable: %s\n", error.c_str());
        return 1;
    }
    std::string text = "// Made by tools/dbgen/challengetable from content/db/challenge_matches.txt; do not edit.\n" +
                       ChallengeTableDefinitions(situations);
    std::string temporary = std::string(argv[2]) + ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            fprintf(stderr, "challengetable: %s cannot be written\n", temporary.c_str());
            return 1;
        }
    }
    if (std::rename(temporary.c_str(), argv[2]) != 0) {
        fprintf(stderr, "challengetable: %s cannot be written\n", argv[2]);
        return 1;
    }
    return 0;
}
