// The soundtable command: writes the C++ cue and name-clip tables of the sound layer from
// content/sound and content/db. Used by the build of the audio library.
#include "tools/cli/ToolCli.h"
#include "tools/cli/ToolInput.h"
#include "tools/soundpak/SoundSources.h"

#include <cstdio>
#include <fstream>
#include <sstream>

static const char kUsage[] = "usage: soundtable SOUND_DIR DB_DIR OUT.inc\n"
                             "  reads content/sound/cues.txt and the database sources, writes the cue table and the\n"
                             "  name-clip tables as C++ and prints the two exception team keys; the cue list and\n"
                             "  each database source are text of at most 1 MiB\n"
                             "       soundtable --help | --version\n";

int main(int argc, char** argv) {
    if (int status = ToolCli::Start("soundtable", kUsage, argc, argv); status >= 0)
        return status;
    if (argc != 4)
        return ToolCli::RefuseWords(argc, argv, "SOUND_DIR DB_DIR OUT.inc");
    SDbSources db;
    SSoundTables tables;
    std::string error;
    if (!db.Load(argv[2], error) || !LoadSoundTables(argv[1], db, tables, error)) {
        fprintf(stderr, "soundtable: %s\n", error.c_str());
        return 1;
    }
    const std::string text = WriteSoundTablesSource(tables);
    // An unchanged table is left as it is, so that nothing built from it is made again.
    {
        std::string held, unread;
        if (ToolInput::ReadBounded(argv[3], text.size(), held, unread) && held == text) {
            printf("exception team keys: row 40 \"%s\", row 45 \"%s\"\n", tables.exceptionKeys[0].c_str(),
                   tables.exceptionKeys[1].c_str());
            return 0;
        }
    }
    const std::string temp = std::string(argv[3]) + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            fprintf(stderr, "soundtable: \"%s\" cannot be written\n", temp.c_str());
            return 1;
        }
    }
    if (std::rename(temp.c_str(), argv[3]) != 0) {
        fprintf(stderr, "soundtable: \"%s\" cannot be written\n", argv[3]);
        return 1;
    }
    printf("exception team keys: row 40 \"%s\", row 45 \"%s\"\n", tables.exceptionKeys[0].c_str(),
           tables.exceptionKeys[1].c_str());
    return 0;
}
