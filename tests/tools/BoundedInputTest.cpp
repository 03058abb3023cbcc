// The tools' readers stop at their format's largest size: an endless, oversized or damaged input ends the
// run with one line and status 1, and a check verb fails for anything that is not what it checks.
#include "tests/support/BuildPaths.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace {

struct Outcome {
    bool exited = false; // by itself, within the time allowed
    int status = -1;
    std::string out, err;
};

std::string ReadText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Starts a tool with its arguments, its standard error in errFile and its standard output beside it
// (".out"); limited: under a limit of CPU time (not wall time: a loaded machine only slows it) and of
// memory (the sanitizer's own RSS limit where address space cannot be limited).
pid_t Spawn(const std::vector<std::string>& argv, const std::filesystem::path& errFile, bool limited = false) {
    pid_t child = fork();
    if (child != 0)
        return child;
    int out = open((errFile.string() + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    if (limited) {
        rlimit cpu{60, 60};
        setrlimit(RLIMIT_CPU, &cpu);
#if defined(__SANITIZE_ADDRESS__)
        const char* asan = getenv("ASAN_OPTIONS");
        setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":hard_rss_limit_mb=1500").c_str(), 1);
#else
        rlimit memory{4ul << 30, 4ul << 30};
        setrlimit(RLIMIT_AS, &memory);
#endif
    }
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execv(args[0], args.data());
    _exit(127);
}

// Runs a tool with its arguments, its standard output and error kept (the first beside errFile); a run
// still going after `seconds` is killed and counts as not exited.
Outcome RunTool(const std::vector<std::string>& argv, const std::filesystem::path& errFile, int seconds = 5) {
    pid_t child = Spawn(argv, errFile);
    Outcome o;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child) {
            o.exited = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!o.exited) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
    }
    o.status = o.exited && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.err = ReadText(errFile);
    o.out = ReadText(errFile.string() + ".out");
    return o;
}

// Feeds zeros into a named pipe for as long as the test lets it. The writer holds the pipe open from
// before the tool starts (a reader that finds no writer refuses the pipe at once).
class EndlessPipe {
public:
    explicit EndlessPipe(const std::filesystem::path& path) : m_path(path) {
        mkfifo(path.c_str(), 0600);
        // Opened for reading and writing, a FIFO opens at once; the writer keeps this end.
        const int fd = open(m_path.c_str(), O_RDWR);
        m_writer = fork();
        if (m_writer == 0) {
            static const char zeros[65536] = {};
            while (fd >= 0 && write(fd, zeros, sizeof zeros) > 0) {
            }
            _exit(0);
        }
        close(fd);
    }
    ~EndlessPipe() {
        kill(m_writer, SIGKILL);
        waitpid(m_writer, nullptr, 0);
        std::filesystem::remove(m_path);
    }

private:
    std::filesystem::path m_path;
    pid_t m_writer = -1;
};

std::string Tool(const char* name) { return std::string(ELEVEN_TOOL_DIR) + "/" + name; }

// Each reader and the file name it is given (the name chooses the format for menulayout and aidata).
const struct {
    const char* tool;
    const char* verb;
    const char* fileName;
} kReaders[] = {
    {"menulayout", "dump", "menu_layout.bin"}, {"menulayout", "dump", "touch_320_480.db"},
    {"keyframes", "dump", "KeyFrameInfo.dat"}, {"aidata", "dump", "form.bin"},
    {"aidata", "dump", "formationtactic.bin"},  {"aidata", "dump", "ai.bin"},
    {"soundpak", "check", "sound.pack"},        {"soundpak", "list", "sound.pack"},
};

} // namespace

TEST(BoundedInput, EndlessAndOversizedInputsEndTheRunWithOneLine) {
    TempDir temp("bounded");
    for (const auto& r : kReaders) {
        SCOPED_TRACE(std::string(r.tool) + " " + r.verb + " " + r.fileName);
        const std::filesystem::path err = temp.path() / "err";
        {
            // 64 MiB of zeros, as a file without holes in its meaning (sparse on disk).
            const std::filesystem::path big = temp.path() / r.fileName;
            { std::ofstream(big, std::ios::binary); }
            std::filesystem::resize_file(big, 64u << 20);
            // A finite file: the time allowed is only against a run that never ends.
            Outcome o = RunTool({Tool(r.tool), r.verb, big.string()}, err, 60);
            EXPECT_TRUE(o.exited);
            EXPECT_EQ(o.status, 1) << o.err;
            EXPECT_NE(o.err, "");
            std::filesystem::remove(big);
        }
        {
            const std::filesystem::path fifo = temp.path() / "pipe" / r.fileName;
            std::filesystem::create_directories(fifo.parent_path());
            EndlessPipe pipe(fifo);
            // The sound pack's 64 MiB take a few seconds through a pipe in the sanitizer build on a loaded
            // machine; the other formats end within their first read.
            const bool pack = std::string(r.tool) == "soundpak";
            Outcome o = RunTool({Tool(r.tool), r.verb, fifo.string()}, err, pack ? 30 : 5);
            EXPECT_TRUE(o.exited) << "still reading when killed";
            EXPECT_EQ(o.status, 1) << o.err;
            // The sound engine's pack reader needs a file it can measure, and refuses a pipe outright.
            EXPECT_NE(o.err.find(pack ? "cannot be read" : "larger than"), std::string::npos) << o.err;
        }
    }
}

// The check verb passes only a whole pack: an empty file, a folder, junk and a member whose stated size
// reaches past its stored bytes all fail it.
TEST(BoundedInput, SoundPackCheckFailsForAnythingButAWholePack) {
    TempDir temp("packcheck");
    const std::filesystem::path err = temp.path() / "err";
    const std::filesystem::path built = std::filesystem::path(ELEVEN_ASSETS_DIR) / "sound.pack";
    const std::vector<uint8_t> pack = ReadFileBytes(built);
    ASSERT_GT(pack.size(), 30u);
    // That the built pack itself passes is the CTest entry soundpak_check_built_pack (decoding every cue
    // takes half a minute in the sanitizer build, so it is not done twice). Half the pack is decoded
    // before it fails.
    const int kWholeCheck = 600;

    auto write = [&](const char* name, const std::vector<uint8_t>& bytes) {
        std::filesystem::path p = temp.path() / name;
        std::ofstream(p, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                 static_cast<std::streamsize>(bytes.size()));
        return p.string();
    };
    // The first member claims 1000 bytes more than it stores: the bytes after it are not its own.
    std::vector<uint8_t> stretched = pack;
    uint32_t size = stretched[22] | stretched[23] << 8 | stretched[24] << 16 | static_cast<uint32_t>(stretched[25]) << 24;
    size += 1000;
    for (int i = 0; i < 4; ++i)
        stretched[22 + static_cast<size_t>(i)] = static_cast<uint8_t>(size >> (8 * i));
    std::vector<uint8_t> junk(200000);
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<uint8_t>(i * 131 + 7);
    std::filesystem::create_directories(temp.path() / "folder.pack");

    const struct {
        const char* what;
        std::string path;
        const char* told; // in standard error
    } cases[] = {
        {"an empty file", write("empty.pack", {}), "not a sound pack"},
        {"a folder", (temp.path() / "folder.pack").string(), "folder"},
        {"junk", write("junk.pack", junk), "not a sound pack"},
        {"a stretched member", write("stretched.pack", stretched), ""},
        {"the first half of the pack", write("half.pack", std::vector<uint8_t>(pack.begin(), pack.begin() + static_cast<long>(pack.size() / 2))), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Outcome o = RunTool({Tool("soundpak"), "check", c.path}, err, kWholeCheck);
        EXPECT_TRUE(o.exited);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_NE(o.err.find(c.told), std::string::npos) << o.err;
    }
}

// A damaged file, a folder in its place or a source cut short ends every tool the same way: one line on
// standard error naming the tool, status 1, no result. Before, some of these ended in an uncaught
// exception (an abort), an out-of-bounds read, or status 0 with a result made of damage.
TEST(BoundedInput, DamagedInputsEndWithOneLineAndNoResult) {
    TempDir temp("damaged");
    auto write = [&](const char* name, const std::string& bytes) {
        const std::filesystem::path p = temp.path() / name;
        std::ofstream(p, std::ios::binary) << bytes;
        return p.string();
    };
    std::filesystem::create_directories(temp.path() / "folder.png");
    std::filesystem::create_directories(temp.path() / "empty");
    std::string junk(3000, '\0');
    for (size_t i = 0; i < junk.size(); ++i)
        junk[i] = static_cast<char>(i * 131 + 7);
    const std::string out = (temp.path() / "out").string();

    const struct {
        const char* what;
        std::vector<std::string> args;
        const char* told = ""; // in the line, besides the tool's name
    } cases[] = {
        // An exception no code of the tool catches: the shared guard ends the run.
        {"a folder for a picture", {"image", "rgba", "top-down", (temp.path() / "folder.png").string(), out}},
        {"a model line cut short", {"model", "mesh", write("tube.txt", "tube\n"), out}},
        {"a bone line cut short", {"model", "smesh", write("bone.txt", "bone\n"), out}},
        {"a model number that is not one",
         {"model", "mesh", write("box.txt", "box - 0 0 0 1 1 x 0 0 1 1\n"), out}},
        {"an empty model source", {"model", "mesh", write("empty.txt", ""), out}},
        // A tube's ring places fall back, or one is missing; an end blend names no bone or the tube's own.
        {"ring places that fall back",
         {"model", "mesh", write("places.txt", "tube - from 0 0 0 to 0 9 0 sides 6 radii 2 3 2 places 0 0.7 0.4 uv 0 0 8 8\n"), out},
         "places rise from 0 to 1, one a radius"},
        {"a ring place short",
         {"model", "mesh", write("short.txt", "tube - from 0 0 0 to 0 9 0 sides 6 radii 2 3 2 places 0 1 uv 0 0 8 8\n"), out},
         "places rise from 0 to 1, one a radius"},
        {"an end blend with no bone",
         {"model", "smesh", write("blendend.txt", "bone A - 0 0 0\ntube A from 0 0 0 to 0 9 0 sides 6 radii 2 2 uv 0 0 8 8 blendend B\n"), out},
         "blendend needs a known bone besides the tube's own, not B"},
        {"an end blend with the tube's own bone",
         {"model", "smesh", write("own.txt", "bone A - 0 0 0\ntube A from 0 0 0 to 0 9 0 sides 6 radii 2 2 uv 0 0 8 8 blendend A\n"), out},
         "blendend needs a known bone besides the tube's own, not A"},
        {"key frames cut off", {"keyframes", "dump", write("KeyFrameInfo.dat", std::string("\x5a\x01\0\0", 4) + std::string(96, '\0'))},
         "announces 346 records in 100 bytes"},
        {"an empty key-frame file", {"keyframes", "dump", write("empty/KeyFrameInfo.dat", "")}, "holds 0 bytes"},
        {"junk for a sound pack", {"qeltool", "pack-list", write("junk.pack", junk)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> argv = c.args;
        argv[0] = Tool(c.args[0].c_str());
        Outcome o = RunTool(argv, temp.path() / "err", 30);
        EXPECT_TRUE(o.exited);
        EXPECT_EQ(o.status, 1) << o.err;
        EXPECT_EQ(o.err.rfind(c.args[0] + ": ", 0), 0u) << o.err;
        EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
        EXPECT_TRUE(!o.err.empty() && o.err.back() == '\n');
        EXPECT_NE(o.err.find(c.told), std::string::npos) << o.err;
        EXPECT_EQ(o.out, "");
    }
}

namespace {

struct Limited {
    int status = -1; // the exit status, -1 when a signal (the CPU limit, say) ended the run
    long peakKiB = 0;
    std::string err, out;
};

// Runs a tool under Spawn's limits; its peak memory is reported.
Limited RunLimited(const std::vector<std::string>& argv, const std::filesystem::path& errFile) {
    pid_t child = Spawn(argv, errFile, true);
    Limited l;
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    l.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    l.peakKiB = usage.ru_maxrss;
    l.err = ReadText(errFile);
    l.out = ReadText(errFile.string() + ".out");
    return l;
}

} // namespace

// Every verb that reads a file it is given stops at the bound its usage names, and refuses a file that is
// not what it reads (no text, no magic) from its first bytes: fed endless zeros, or 64 MiB of them, each
// ends with one line and status 1, within its CPU time and memory. Before, eleven of them read /dev/zero
// for ever, six growing by 70-125 MB a second, and `pak list` and camtrace passed a file of zeros.
TEST(BoundedInput, EveryVerbRefusesEndlessZerosWithOneLine) {
    TempDir temp("zeros");
    const std::string zeros = "/dev/zero";
    const std::filesystem::path big = temp.path() / "zeros.bin";
    { std::ofstream(big, std::ios::binary); }
    std::filesystem::resize_file(big, 64u << 20);
    const std::string longLine = (temp.path() / "long.txt").string();
    std::ofstream(longLine) << "0 1\n" << std::string(300, '1') << " 2\n";
    const std::string out = (temp.path() / "out").string();
    const std::filesystem::path outDir = temp.path() / "outdir";
    std::filesystem::create_directories(outDir);

    const struct {
        std::vector<std::string> args;
        const char* told; // in the line
    } cases[] = {
        {{"qeltool", "qln-dump", zeros}, "QelN"},
        {{"qeltool", "qln-dump", big.string()}, "QelN"},
        {{"qeltool", "stats-raw", zeros, "48000", "2"}, "larger than"},
        {{"matchsim", "--keys", zeros}, "NUL"},
        {{"matchsim", "--keys", longLine}, "line too long"},
        {{"behaviour-trace", "human", "--keys", zeros}, "NUL"},
        {{"behaviour-trace", "human", "--keys", longLine}, "line too long"},
        {{"menu-script", zeros}, "NUL"},
        {{"svc-server", "--port", "0", "--replies", zeros}, "NUL"},
        {{"camtrace", "--style", "0", zeros}, "NUL"},
        {{"camtrace", "--style", "0", big.string()}, "NUL"},
        {{"lang", zeros, out}, "NUL"},
        {{"sprite", zeros, out}, "NUL"},
        {{"model", "mesh", zeros, out}, "NUL"},
        {{"aidata", "build", zeros, outDir.string()}, "NUL"},
        {{"pak", "list", big.string()}, "damaged pack"},
    };
    for (const auto& c : cases) {
        std::string what;
        for (const std::string& a : c.args) {
            what += what.empty() ? "" : " ";
            what += a;
        }
        SCOPED_TRACE(what);
        std::vector<std::string> argv = c.args;
        argv[0] = Tool(c.args[0].c_str());
        const Limited l = RunLimited(argv, temp.path() / "err");
        EXPECT_EQ(l.status, 1) << l.err;
        EXPECT_EQ(l.err.rfind(c.args[0] + ": ", 0), 0u) << l.err;
        EXPECT_EQ(std::count(l.err.begin(), l.err.end(), '\n'), 1) << l.err;
        EXPECT_NE(l.err.find(c.told), std::string::npos) << l.err;
        EXPECT_EQ(l.out, "");
        // What a refusal needs beside the tool itself: well under the bounds' worth of memory.
        EXPECT_LT(l.peakKiB, 1200L << 10);
    }
}

namespace {

// What a verb is given in place of a file: a pipe nobody writes to, the endless device, or a file of
// zeros past every bound the tools have (the largest, 64 MiB).
enum class Feed { kSilentPipe, kEndlessDevice, kOversized };

// One verb that reads a file: its arguments, "@" standing for the file; with folderFile, "@" is a folder
// the file lies in under that name (the verbs that read a source folder). The file's own name is name
// (some verbs choose the format by it). status: what the refusal exits with, as the verb's usage says;
// report: the verb's result is a report of what it found, which it prints even for a refused file.
struct Verb {
    std::vector<std::string> args;
    const char* folderFile = nullptr;
    const char* name = "input";
    int status = 1;
    bool report = false;
};

std::string Content(const char* rest) { return std::string(ELEVEN_CONTENT_DIR) + "/" + rest; }
std::string Generated(const char* rest) { return std::string(BuildPath("content")) + "/" + rest; }

std::vector<Verb> ReadingVerbs() {
    const std::string font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    const std::string table = Content("models/keyframes.txt"), clips = Content("models/clips.txt");
    const std::string smesh = Generated("models/Player4.smesh"), act = Generated("models/act");
    const std::string bootstrap = Content("online/oconf.bar");
    return {
        {{"pak", "list", "@"}},
        {{"pak", "get", "@", "MenuLayout_480_320.bin"}},
        {{"lang", "@", "OUT"}},
        {{"lang", "--glyphs", "@", Content("text/en.txt"), "OUT"}},
        {{"lang", "--merge", "@", Content("text/en.txt"), "OUT"}},
        {{"dbgen", "--glyphs", "@", Content("db"), "OUT", "OUT"}},
        {{"dirmap", "@", "OUT"}},
        {{"image", "rgba", "top-down", "@", "OUT"}},
        {{"model", "mesh", "@", "OUT"}},
        {{"model", "smesh", "@", "OUT"}},
        {{"model", "anim", "@", clips, "run", "OUT"}},
        {{"sprite", "@", "OUT"}},
        {{"font", "latin", "@", "12", "ffffff", "OUT"}},
        {{"font", "glyphs", font, "@", "12", "16", "16", "OUT"}},
        {{"eleven-video", "--font-dir", "/usr/share/fonts/truetype/dejavu", "@", "OUT"}},
        {{"competition", "0", "--assets", "@"}, "res_db.pak"},
        {{"svc-server", "--port", "0", "--replies", "@"}},
        {{"online-probe", "config", "--bootstrap", "@", "--data-dir", "OUT"}},
        {{"online-probe", "config", "--bootstrap", bootstrap, "--data-dir", "OUT", "--trust", "@"}},
        {{"svc-server", "--port", "0", "--tls", "@", table}},
        {{"svc-server", "--port", "0", "--tls", table, "@"}},
        {{"soundpak", "list", "@"}},
        {{"soundpak", "check", "@"}, nullptr, "input", 1, true},
        {{"qeltool", "pack-list", "@"}},
        {{"qeltool", "decode", "@", "m_title.ogg", "OUT"}},
        {{"qeltool", "stats", "@", "m_title.ogg"}},
        {{"qeltool", "play", "@", "m_title.ogg"}},
        {{"qeltool", "play-wav", "@"}},
        {{"qeltool", "qln", "@", "OUT"}},
        {{"qeltool", "qln-dump", "@"}},
        {{"qeltool", "play-qln", "@"}},
        {{"qeltool", "stats-raw", "@", "48000", "2"}},
        {{"flagatlas", "@", "OUT"}, "flags/a.txt"},
        {{"stadium", "@", "OUT"}, "stadium_00.txt"},
        {{"kits", Content("kits"), "@", "OUT"}},
        {{"kits", "@", font, "OUT"}, "layout.txt"},
        {{"menulayout", "build", "@", "OUT"}, "layout_480_320.txt"},
        {{"menulayout", "dump", "@"}, nullptr, "touch_320_480.db"},
        {{"keyframes", "build", "@", clips, smesh, act, "OUT"}},
        {{"keyframes", "build", table, "@", smesh, act, "OUT"}},
        {{"keyframes", "build", table, clips, "@", act, "OUT"}},
        {{"keyframes", "feet", "@", smesh, act, "OUT"}},
        {{"keyframes", "feet", clips, "@", act, "OUT"}},
        {{"keyframes", "dump", "@"}},
        {{"keyframes", "dump-feet", "@"}},
        {{"aidata", "build", "@", "OUT"}},
        {{"aidata", "dump", "@"}, nullptr, "form.bin"},
        {{"soundtable", "@", Content("db"), "OUT"}, "cues.txt"},
        {{"challengetable", "@", "OUT"}},
        {{"matchsim", "--keys", "@"}},
        {{"behaviour-trace", "human", "--keys", "@"}},
        {{"behaviour-trace", "interaction", "--keys", "@"}},
        {{"menu-script", "@"}},
        {{"matchplay", "--keys", "@"}, nullptr, "input", 2},
        {{"matchplay", "--input-script", "@"}, nullptr, "input", 2},
        {{"camtrace", "--style", "0", "@"}},
        {{"mplink", "host", "--prematch", "@"}, nullptr, "input", 2},
        {{"mplink", "host", "--match", "@"}, nullptr, "input", 2},
    };
}

// Puts what feed stands for at path.
void Place(Feed feed, const std::filesystem::path& path, const std::filesystem::path& oversized) {
    std::filesystem::create_directories(path.parent_path());
    if (feed == Feed::kSilentPipe)
        mkfifo(path.c_str(), 0600);
    else
        std::filesystem::create_symlink(feed == Feed::kEndlessDevice ? std::filesystem::path("/dev/zero") : oversized, path);
}

// Runs every reading verb on what feed stands for: each ends by itself with its refusal, on standard
// error and in its status, well within its CPU time and memory, and writes no result. Before, 46 of
// them waited for ever on a pipe nobody writes to, and some read the endless device to 4 GiB or took a
// gigabyte of zeros for their source.
void EveryVerbRefuses(Feed feed) {
    TempDir temp("verbs");
    const std::filesystem::path oversized = temp.path() / "oversized";
    { std::ofstream(oversized, std::ios::binary); }
    std::filesystem::resize_file(oversized, (64u << 20) + 1);
    int n = 0;
    for (const Verb& v : ReadingVerbs()) {
        const std::filesystem::path dir = temp.path() / std::to_string(n++);
        const std::filesystem::path out = dir / "out";
        const std::filesystem::path folder = dir / "folder";
        std::vector<std::string> argv = v.args;
        std::string what;
        for (std::string& a : argv) {
            what += (what.empty() ? "" : " ") + a;
            if (a == "@")
                a = v.folderFile ? folder.string() : (dir / v.name).string();
            else if (a == "OUT")
                a = out.string();
        }
        SCOPED_TRACE(what);
        Place(feed, v.folderFile ? folder / v.folderFile : dir / v.name, oversized);
        if (v.folderFile && std::string(v.args[0]) == "flagatlas")
            std::filesystem::create_directory_symlink(Content("db"), folder / "db");
        argv[0] = Tool(v.args[0].c_str());
        // A run cut off by the wall clock has hung: CPU time and memory bound a run that works hard.
        pid_t child = Spawn(argv, dir / "err", true);
        int status = 0;
        rusage usage{};
        bool exited = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        while (!exited && std::chrono::steady_clock::now() < deadline) {
            exited = wait4(child, &status, WNOHANG, &usage) == child;
            if (!exited)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (!exited) {
            kill(child, SIGKILL);
            wait4(child, &status, 0, &usage);
        }
        const std::string err = ReadText(dir / "err");
        EXPECT_TRUE(exited) << "still waiting when killed";
        EXPECT_TRUE(WIFEXITED(status)) << err;
        EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, v.status) << err;
        EXPECT_EQ(err.rfind(v.args[0] + ": ", 0), 0u) << err;
        if (!v.report) {
            EXPECT_EQ(ReadText(dir / "err.out"), "");
        }
        EXPECT_FALSE(std::filesystem::exists(out) && !std::filesystem::is_directory(out)) << "a result was written";
        EXPECT_LT(usage.ru_maxrss, 1200L << 10);
    }
}

} // namespace

TEST(BoundedInput, EveryVerbRefusesAPipeNobodyWritesTo) { EveryVerbRefuses(Feed::kSilentPipe); }
TEST(BoundedInput, EveryVerbRefusesTheEndlessDevice) { EveryVerbRefuses(Feed::kEndlessDevice); }
TEST(BoundedInput, EveryVerbRefusesAFilePastItsBound) { EveryVerbRefuses(Feed::kOversized); }

// Whether process pid sleeps in a pipe's read: the kernel names where a process waits ("pipe_read",
// "anon_pipe_read", "fifo_pipe_read" as kernels go).
bool WaitsInPipeRead(pid_t pid) {
    const std::string wchan = ReadText("/proc/" + std::to_string(pid) + "/wchan");
    return wchan.size() >= 9 && wchan.compare(wchan.size() - 9, 9, "pipe_read") == 0;
}

// A pipe with a writer is still read as it comes, standard input too: what the writer wrote before it
// went, or writes while the tool waits for it, is the file.
TEST(BoundedInput, APipeWithAWriterIsReadWhole) {
    TempDir temp("piped");
    const std::string path = "100 0 0 -1\n110 0 0 -1\n120 0 0 -1\n";
    for (const bool writerWaits : {false, true}) {
        SCOPED_TRACE(writerWaits ? "written while the tool waits" : "written before the writer went");
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        if (!writerWaits) {
            ASSERT_EQ(write(ends[1], path.data(), path.size()), static_cast<ssize_t>(path.size()));
            close(ends[1]);
        }
        const std::filesystem::path err = temp.path() / "err";
        pid_t child = fork();
        if (child == 0) {
            dup2(ends[0], 0);
            close(ends[0]);
            if (writerWaits)
                close(ends[1]);
            int out = open((err.string() + ".out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            int e = open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(e, 2);
            const std::string tool = Tool("camtrace");
            execl(tool.c_str(), tool.c_str(), "--style", "0", "/dev/stdin", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(ends[0]);
        int status = 0;
        bool ended = false;
        if (writerWaits) {
            // Written once the tool waits for it (or has ended without waiting, which fails below); where
            // the kernel does not tell, after a while all the same.
            const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
            while (!(ended = waitpid(child, &status, WNOHANG) == child) && !WaitsInPipeRead(child) &&
                   std::chrono::steady_clock::now() < giveUp)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            EXPECT_EQ(write(ends[1], path.data(), path.size()), static_cast<ssize_t>(path.size()));
            close(ends[1]);
        }
        if (!ended)
            waitpid(child, &status, 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadText(err);
        const std::string out = ReadText(err.string() + ".out");
        EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), 3) << out;
    }
}
