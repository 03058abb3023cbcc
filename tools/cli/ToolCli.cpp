// The tools' shared command-line conventions: log on standard error, --help, --version, whole numbers
// in a range and the build's assets folder.
#include "tools/cli/ToolCli.h"

#include "core/PlatformServices.h"
#include "core/QuotedName.h"
#include "core/Version.h"
#include "tools/cli/ToolInput.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>

namespace ToolCli {

// Takes the shared switches out of a tool's arguments, answers --help and --version, parses whole
// numbers and words the refusals of a wrong command line. Start stores the tool's name here and
// Refuse prints it, so a tool calls Start before anything that may refuse. The other refusing
// functions only choose the words: each ends in Refuse, which gives exit status 2. The pointer is
// kept without a copy, so the name must outlive the run.
static const char* s_name = "tool";

int Start(const char* name, const char* usage, int& argc, char** argv) {
    s_name = name;
    ToolInput::GuardMain(name);
    bool verbose = false, quiet = false;
    int kept = 1;
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--verbose") == 0)
            verbose = true;
        else if (strcmp(argv[i], "--quiet") == 0)
            quiet = true;
        else
            argv[kept++] = argv[i];
    }
    // With camtrace --quiet --style 3, argc goes from 4 to 3 and --style moves to argv[1]. The
    // freed slot then gets the null that ends argv.
    argc = kept;
    argv[argc] = nullptr;
    SetDebugLogSink(verbose ? stderr : nullptr);
    // The build runs its content tools so: their summaries would be stray lines in its output.
    if (quiet && !freopen("/dev/null", "w", stdout))
        fputs("cannot silence standard output\n", stderr);
    if (argc < 2)
        return -1;
    // Only the first argument left after the switches are taken out counts, so --verbose --help
    // still prints the usage.
    if (strcmp(argv[1], "--help") == 0 || strcmp(argv[1], "-h") == 0) {
        fputs(usage, stdout);
        return 0;
    }
    if (strcmp(argv[1], "--version") == 0) {
        printf("%s %s\n", name, g_szVersion);
        return 0;
    }
    return -1;
}

int Refuse(const std::string& what) {
    fprintf(stderr, "%s: %s\n%s --help shows the usage\n", s_name, what.c_str(), s_name);
    return 2;
}

std::string UnknownOption(const std::string& option) { return "unknown option " + QuotedName(option); }

std::string MissingValue(const std::string& option, const std::string& takes) { return option + " needs " + takes; }

std::string BadValue(const std::string& option, const std::string& takes, const std::string& value) {
    return option + " takes " + takes + ", not " + QuotedName(value);
}

static bool LooksLikeOption(const std::string& w) {
    // A lone dash and a number such as -5 count as plain words. The cast keeps isalpha defined for
    // bytes above 127, which a signed char holds as negative.
    return w.size() > 1 && w[0] == '-' && (w[1] == '-' || isalpha(static_cast<unsigned char>(w[1])));
}

// what: "takes" or "list takes".
static int RefuseWordsOf(const std::string& what, const std::vector<std::string>& words, const std::string& takes) {
    for (const std::string& w : words)
        if (LooksLikeOption(w))
            return Refuse(UnknownOption(w));
    const size_t given = words.size();
    return Refuse(what + " " + takes + ", not " + std::to_string(given) + (given == 1 ? " argument" : " arguments"));
}

int RefuseWords(const std::vector<std::string>& words, const std::string& takes) {
    return RefuseWordsOf("takes", words, takes);
}

int RefuseWords(int argc, char** argv, const std::string& takes) {
    return RefuseWords(std::vector<std::string>(argv + 1, argv + argc), takes);
}

int RefuseCommand(int argc, char** argv, std::initializer_list<Command> commands) {
    std::string names;
    size_t n = 0;
    // n is already one past the current index when it is compared with the size, so the last name
    // gets the "or": three commands read as "a, b or c".
    for (const Command& c : commands)
        names += std::string(n++ == 0 ? "" : n == commands.size() ? " or " : ", ") + c.name;
    if (argc < 2)
        return Refuse("needs a command: " + names);
    for (const Command& c : commands)
        if (std::string(argv[1]) == c.name)
            return RefuseWordsOf(std::string(c.name) + " takes", std::vector<std::string>(argv + 2, argv + argc), c.takes);
    if (LooksLikeOption(argv[1]))
        return Refuse(UnknownOption(argv[1]));
    return Refuse("unknown command " + QuotedName(argv[1]) + ": " + names);
}

int RefuseArgument(int argc, char** argv, int i, std::initializer_list<Option> options) {
    const std::string arg = argv[i];
    for (const Option& o : options) {
        if (arg != o.name)
            continue;
        // With i 3, argc 4 and one value, 3 + 1 >= 4 means the value is missing. values must be at
        // least 1, since argv[i + 1] is read next.
        if (i + o.values >= argc)
            return Refuse(MissingValue(arg, o.takes));
        std::string value = argv[i + 1];
        for (int k = 2; k <= o.values; ++k)
            value += std::string(" ") + argv[i + k];
        return Refuse(BadValue(arg, o.takes, value));
    }
    if (LooksLikeOption(arg))
        return Refuse(UnknownOption(arg));
    return Refuse("unexpected argument " + QuotedName(arg));
}

bool ParseNumber(const std::string& text, long long low, long long high, long long& out) {
    char* end = nullptr;
    errno = 0;
    long long v = strtoll(text.c_str(), &end, 10);
    // An empty text would otherwise pass as 0, because strtoll stops at its end without an error.
    // errno, cleared above, tells an overflow from a true limit value.
    if (text.empty() || *end != '\0' || errno != 0 || v < low || v > high)
        return false;
    out = v;
    return true;
}

bool ParseInt(const std::string& text, int low, int high, int& out) {
    long long v = 0;
    if (!ParseNumber(text, low, high, v))
        return false;
    // low and high are ints, so a value between them survives the cast.
    out = static_cast<int>(v);
    return true;
}

std::filesystem::path DefaultAssets() {
    std::error_code ec;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
    // Two parents up from the binary: /opt/game/bin/camtrace gives /opt/game/assets.
    return ec ? std::filesystem::path("assets") : self.parent_path().parent_path() / "assets";
}

} // namespace ToolCli
