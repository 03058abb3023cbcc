// The native music file reader and its playlists, over files our writer makes from descriptions: cue
// lists, state names, unknown chunks, the transition table as read, damaged files refused with one line,
// and the playlists' draws in sequence, at random, interleaved, peeked and undone.
#include "tests/support/BuildPaths.h"
#include "audio/qel/NativeFile.h"
#include "audio/qel/Streams.h"
#include "tests/qel/QelFixture.h"
#include "tools/qeltool/NativeWriter.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace qel;
using namespace qeltest;

namespace {

// Text descriptions go through the writer to bytes and from there through the reader, so a check
// covers both sides at once. Build and Parse are the two halves of that path. The tests then look
// at the parsed tables directly, or give the playlists to a NativePlaylistsManager and turn its
// draws into segment numbers with Draws. Segments, states and rules are known by their position in
// the description, counted from 0, and the expected numbers rest on that order. A refusal shows as
// a null file plus the line the fixture recorded.
const std::string kNativeFileFixtures = JoinPath(ELEVEN_SOURCE_DIR, "/tests/audio/fixtures");

// A failed build is reported but still returns, because gtest's ASSERT macros cannot be used in a
// function that gives back a value. The caller then goes on with whatever bytes holds.
std::string Build(const std::string& description) {
    std::string bytes, error;
    EXPECT_TRUE(BuildNativeFile(description, kNativeFileFixtures, bytes, error)) << error;
    return bytes;
}

// The reader's result over bytes in memory; null when it refuses them.
std::unique_ptr<NativeFile> Parse(const std::string& bytes) {
    StreamMemoryBufferParams params{bytes.data(), static_cast<int>(bytes.size()), 1, 0};
    QelPtr<StreamInterface> stream(StreamMemoryBufferFactory(&params));
    // The cursor goes to the reader unchecked: for the case of empty bytes the reader itself has
    // to answer, with its line that there is no stream.
    StreamCursorInterface* cursor = stream->CreateNewCursor();
    auto file = std::make_unique<NativeFile>();
    const bool ok = ParseNativeFile(cursor, *file);
    // The cursor goes back before the stream that made it is released, whether or not the parse
    // succeeded. The fixture fails a test that leaves an engine block live.
    stream->DestroyCursor(cursor);
    return ok ? std::move(file) : nullptr;
}

// Copies the cues into plain ints so that they compare with a literal list. The segment has to
// exist, as the index is not checked.
std::vector<int> Cues(const NativeFile& f, size_t segment) { return {f.cues[segment].begin(), f.cues[segment].end()}; }

// Three segments in fact: plain is 0, oneCue 1 and twoCues 2. The damaged-file test patches
// numbers just outside these counts, so adding a segment, playlist or group here can turn one of
// its bad values into a valid one.
const char kTwoSegments[] = "segment plain tone=200 frames=1000\n"
                            "segment oneCue tone=300 frames=800 cues=120\n"
                            "segment twoCues tone=400 frames=600 cues=50,500\n"
                            "playlist p\n"
                            "group p g\n"
                            "element p g plain\n"
                            "element p g oneCue start=0\n"
                            "element p g oneCue start=1\n";

} // namespace

TEST_F(QelTest, NativeFileCueListsStatesChunksAndTransitionsAreAsRead) {
    auto file = Parse(Build(kTwoSegments));
    ASSERT_NE(file, nullptr);
    // Each list has four entries: 0, the entry, the exit and the last frame. With 1000 frames the
    // last is 999, and without cues the entry falls to 0 and the exit to 999. One cue at 120 of
    // 800 frames moves the entry alone, so the exit stays at 799.
    EXPECT_EQ(Cues(*file, 0), (std::vector<int>{0, 0, 999, 999})) << "no cues: 0 to the end";
    EXPECT_EQ(Cues(*file, 1), (std::vector<int>{0, 120, 799, 799})) << "one cue is the entry";
    EXPECT_EQ(Cues(*file, 2), (std::vector<int>{0, 50, 500, 599}));
    // The element with start mode 1 starts at cue 0, the other at its entry cue 120.
    NativePlaylistsManager play(file->playlists);
    // The three pointers are compared after the last draw, so an element handed out has to stay
    // readable while later ones are drawn.
    const PlaylistElement* e[3];
    for (auto& one : e)
        one = play.GetPlaylistElement(0, 0, 0);
    ASSERT_TRUE(e[0] && e[1] && e[2]);
    // The test picks the cue index itself: 0 for start mode 1, otherwise 1. Both elements name
    // segment 1, whose cues begin 0, 120, so this shows that the two start modes were read apart.
    EXPECT_EQ(file->cues[static_cast<size_t>(e[1]->segment)][e[1]->startMode == 1 ? 0 : 1], 120);
    EXPECT_EQ(file->cues[static_cast<size_t>(e[2]->segment)][e[2]->startMode == 1 ? 0 : 1], 0);

    // Same-named states: the later wins. An unknown chunk between known ones changes nothing else.
    const std::string states = std::string(kTwoSegments) + "state calm p\nstate calm p\nstate goal p\n"
                                                           "rule r0\nrule r1\nrule r2\n"
                                                           "transition calm goal rule=r2\ntransition calm calm rule=r0\n"
                                                           "transition goal calm rule=r1 restart=1\n";
    auto named = Parse(Build(states));
    // One unknown chunk has the odd length 13 and the other has length 0. The reader has to step
    // over both exactly, or the chunks behind them would be read from the wrong place.
    auto junk = Parse(Build(states + "chunk Junk 13 after=Stat\nchunk Xtra 0 after=Afmt\n"));
    ASSERT_NE(named, nullptr);
    ASSERT_NE(junk, nullptr);
    // The states stand at 0 (calm), 1 (calm) and 2 (goal). The second calm replaces the first in
    // the name table, which leaves two names for three states.
    EXPECT_EQ(named->stateNames.at("calm"), 1);
    EXPECT_EQ(named->stateNames.size(), 2u);
    EXPECT_EQ(junk->unknownChunks, 2);
    EXPECT_EQ(junk->chunkCount, named->chunkCount + 2);
    // The two counters are meant to differ, so they are levelled before the dumps are compared. A
    // difference that remains then comes from the junk chunks disturbing something else.
    junk->chunkCount = named->chunkCount;
    junk->unknownChunks = 0;
    EXPECT_EQ(DumpNativeFile(*junk), DumpNativeFile(*named));
    // The records of state 1 (the later calm) name goal, then calm: mapped as read, so destination 0
    // takes goal's rule 2 and destination 1 calm's rule 0.
    EXPECT_EQ(named->transitions[0].size(), 0u);
    ASSERT_EQ(named->transitions[1].size(), 2u);
    EXPECT_EQ(named->transitions[1][0].rule, 2);
    EXPECT_EQ(named->transitions[1][1].rule, 0);
    ASSERT_EQ(named->transitions[2].size(), 1u);
    EXPECT_TRUE(named->transitions[2][0].restart);
}

// Reads a description from disk and checks a few lines of the dump, then builds it again as IMA
// ADPCM. For that the text before the first "segment" is dropped and another format line put in
// its place, so both files share segments and cues.
TEST_F(QelTest, NativeFileThreeStatesFixtureReadsBack) {
    std::ifstream in(kNativeFileFixtures + "/three_states.txt");
    // The extra brackets around the first iterator are needed: without them C++ takes the line for
    // a function declaration.
    const std::string description((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto file = Parse(Build(description));
    ASSERT_NE(file, nullptr);
    const std::string dump = DumpNativeFile(*file);
    EXPECT_EQ(dump.substr(0, dump.find('\n')), "segments=3 states=3 playlists=3 rules=6");
    // 88200 bytes for 44100 frames are two bytes a frame, and the last cue is again the frame
    // count less one.
    EXPECT_NE(dump.find("segment 0: frames=44100 bytes=88200 cues=0,2205,39690,44099"), std::string::npos) << dump;
    EXPECT_EQ(RuleFrames(file->rules[0].fadeOutDuration, file->chunks.samplingRate), 11025);
    // Also as IMA ADPCM: the same frames in a quarter of the bytes and a little more.
    auto ima = Parse(Build("format ima rate=22050 channels=1 block-align=512\n" + description.substr(description.find("segment"))));
    ASSERT_NE(ima, nullptr);
    EXPECT_EQ(ima->chunks.formatTag, 17);
    EXPECT_EQ(ima->segments[0].frames, 44100u);
    // A mono block of 512 bytes has a 4-byte header that carries one frame, then 508 bytes of two
    // frames each: 1 + 1016 = 1017. 43 blocks hold 43731 of the 44100 frames, so a 44th is needed
    // for the other 369.
    EXPECT_EQ(ima->segments[0].dataLength, 44u * 512u) << "44 blocks of 1017 frames";
}

// Each case breaks one thing in a file that is otherwise good and names a piece of the line the
// reader must log for it. The state, rule and transition are added so that their chunks exist to
// be patched.
TEST_F(QelTest, NativeFilesOutsideTheLayoutAreRefusedWithOneLine) {
    const std::string good = Build(std::string(kTwoSegments) + "state calm p\nrule r\ntransition calm calm rule=r\n");
    // The unpatched file has to pass first, otherwise the refusals below would prove nothing about
    // the patches.
    ASSERT_NE(Parse(good), nullptr);
    // Byte surgery on a good file: a 32-bit value at the offset of a chunk's id plus delta.
    auto patched = [&good](const char* id, size_t delta, uint32_t value) {
        std::string bytes = good;
        // This takes the first place where the id's letters occur. From there delta 4 is the
        // chunk's size, 8 its record count and 12 the start of its first record; for "QelN", 20 is
        // the data offset.
        const size_t at = bytes.find(id) + delta;
        for (int i = 0; i < 4; ++i)
            bytes[at + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
        return bytes;
    };
    // The low two bytes of the data offset, enough while the chunks end below 65536. The casts
    // keep a byte of 0x80 or more from turning negative before the two are joined.
    const size_t d = static_cast<unsigned char>(good[20]) | static_cast<unsigned char>(good[21]) << 8;
    // The bad values sit close to the limit where they can: a cue at 800 is the first position
    // past a segment of 800 frames, and rule 2 is asked of a file with the single rule 0. Setting
    // the Segm count to 9 spreads the bytes of three records over nine, which makes each too
    // short. The state name is overwritten over its full 28 bytes so that no terminating zero is
    // left in it.
    const struct {
        const char* name;
        std::string bytes;
        const char* line;
    } cases[] = {
        {"not QelN", "QelX" + good.substr(4), "does not start with"},
        {"empty", "", "there is no stream"},
        {"header of 20 bytes", patched("QelN", 4, 20), "header is not 16 bytes"},
        {"header cut short", good.substr(0, 20), "header is cut short"},
        {"data offset past the end", patched("QelN", 20, static_cast<uint32_t>(good.size() + 1)), "outside the file"},
        {"chunk area cut short", good.substr(0, d - 20), "outside the file"},
        {"Afmt of 14 bytes", patched("Afmt", 4, 14), "\"Afmt\" is not 12"},
        {"a chunk longer than the area", patched("Segm", 4, 0x7FFFFFF0), "runs past the chunk area"},
        {"no records", patched("Segm", 8, 0), "holds no record"},
        {"Segm records of 8 bytes", patched("Segm", 8, 9), "shorter than 12"},
        {"a cue of segment 7", patched("Cues", 16, 7), "names a segment"},
        {"a cue past its segment", patched("Cues", 20, 800), "outside its segment"},
        {"a state of playlist 3", patched("Stat", 12, 3), "names a playlist"},
        {"a state name without its end", [&] { std::string b = good; b.replace(b.find("calm"), 28, 28, 'x'); return b; }(),
         "no end inside"},
        {"a group of playlist 1", patched("Grps", 12, 1), "names a playlist"},
        {"an element of group 4", patched("Grpe", 20, 4), "names a playlist or group"},
        {"an element of segment 9", patched("Grpe", 24, 9), "names a segment"},
        {"a transition from state 5", patched("Trsn", 12, 5), "leaves a state"},
        {"a transition by rule 2", patched("Trsn", 20, 2), "names a rule"},
        {"Afmt twice", Build(std::string(kTwoSegments) + "chunk Afmt 12 after=Afmt\n"), "appears twice"},
        {"samples cut off", good.substr(0, good.size() - 2), "past the end of the file"},
    };
    for (const auto& c : cases) {
        // Cleared for each case, so that the counts of 1 below belong to this parse and not to the
        // refusals before it.
        ClearLog();
        EXPECT_EQ(Parse(c.bytes), nullptr) << c.name;
        EXPECT_EQ(Logged("Native file refused"), 1) << c.name;
        // One recorded line may satisfy both counts. Expecting exactly 1 also catches a reader
        // that goes on after the first fault and repeats itself.
        EXPECT_EQ(Logged(c.line), 1) << c.name;
    }
}

namespace {

// The segments a playlist hands out by GetPlaylistElement, -1 for null, n times, on a cursor's copy.
std::vector<int> Draws(NativePlaylistsManager& play, int n, int playlist = 0) {
    std::vector<int> out;
    // Null does not end the loop, so a list that ends in several -1 also shows that an exhausted
    // playlist stays exhausted.
    for (int i = 0; i < n; ++i) {
        const PlaylistElement* e = play.GetPlaylistElement(playlist, 0, 0);
        out.push_back(e ? e->segment : -1);
    }
    return out;
}

// Segments a to e, for the playlists' elements.
const char kSegments[] = "segment a tone=200 frames=100\nsegment b tone=200 frames=100\nsegment c tone=200 frames=100\n"
                         "segment d tone=200 frames=100\nsegment e tone=200 frames=100\n";

} // namespace

// Each case gives a playlist and the segments it has to hand out, with a to e as 0 to 4. A budget
// of 4 cuts the six draws of two passes to 0, 1, 2, 0. Interleaving takes one element from each
// group in turn: A gives 0, B gives 2, then A gives 1 as B has run out.
TEST_F(QelTest, NativePlaylistsHandOutTheirElements) {
    const struct {
        const char* name;
        const char* playlist;
        std::vector<int> draws; // -2: any segment
    } cases[] = {
        {"sequential, 2 passes of 3", "playlist p\ngroup p g passes=2\nelement p g a\nelement p g b\nelement p g c\n",
         {0, 1, 2, 0, 1, 2, -1, -1}},
        {"sequential, budget 4", "playlist p\ngroup p g passes=2 budget=4\nelement p g a\nelement p g b\nelement p g c\n",
         {0, 1, 2, 0, -1}},
        {"groups in turn, twice", "playlist p loops=2\ngroup p g\ngroup p h\nelement p g a\nelement p h b\nelement p h c\n",
         {0, 1, 2, 0, 1, 2, -1}},
        {"interleaved A (a1, a2) and B (b1)",
         "playlist p mode=interleave\ngroup p A\ngroup p B\nelement p A a\nelement p A b\nelement p B c\n",
         {0, 2, 1, -1, -1}},
        {"endless loops", "playlist p loops=-1\ngroup p g\nelement p g d\nelement p g e\n", {3, 4, 3, 4, 3, 4, 3, 4}},
    };
    for (const auto& c : cases) {
        auto file = Parse(Build(std::string(kSegments) + c.playlist));
        ASSERT_NE(file, nullptr) << c.name;
        NativePlaylistsManager play(file->playlists);
        // The length of the expected list sets how often the playlist is asked, so a trailing -1
        // is a real draw past the end.
        EXPECT_EQ(Draws(play, static_cast<int>(c.draws.size())), c.draws) << c.name;
        // After a reset the playlist starts over.
        play.ResetPlaylist(0);
        EXPECT_EQ(Draws(play, 1)[0], c.draws[0]) << c.name;
    }
}

TEST_F(QelTest, NativeRandomGroupsDrawByWeightWithTheirWindow) {
    // A fixed seed makes draws that take from rand come out the same at each run with one C
    // library, which keeps the share limits below from failing now and then.
    srand(103);
    // Depth -1: each element once, then exhausted; the playlist's reset brings them all back.
    auto once = Parse(Build(std::string(kSegments) + "playlist p\ngroup p g kind=random depth=-1\n"
                                                     "element p g a\nelement p g b\nelement p g c\n"));
    ASSERT_NE(once, nullptr);
    NativePlaylistsManager play(once->playlists);
    for (int round = 0; round < 3; ++round) {
        // Three elements and one draw more: the fourth must be null. With that one removed, three
        // draws that form a set of three values cannot contain a repeat.
        std::vector<int> draws = Draws(play, 4);
        EXPECT_EQ(draws[3], -1) << round;
        draws.pop_back();
        EXPECT_EQ(std::set<int>(draws.begin(), draws.end()), (std::set<int>{0, 1, 2})) << round;
        play.ResetPlaylist(0);
    }
    // Depth 0 may repeat; weights 0 everywhere draw uniformly; weight 3 against 1 about three times as often.
    const struct {
        const char* name;
        const char* elements;
        int mostShare, leastShare; // per cent of 600 draws, over the elements
        bool repeats;
    } cases[] = {
        {"depth 0", "element p g a\nelement p g b\n", 60, 40, true},
        {"weights 0", "element p g a weight=0\nelement p g b weight=0\nelement p g c weight=0\n", 40, 27, true},
        {"weights 3 and 1", "element p g a weight=3\nelement p g b weight=1\n", 75, 25, true},
        {"depth 1 never repeats", "element p g a\nelement p g b\nelement p g c\n", 40, 27, false},
    };
    for (const auto& c : cases) {
        // The depth hangs on the case's name, so renaming that case would silently test depth 0
        // instead.
        const std::string depth = std::string(c.name) == "depth 1 never repeats" ? "1" : "0";
        auto file = Parse(Build(std::string(kSegments) + "playlist p\ngroup p g kind=random passes=-1 depth=" + depth +
                                "\n" + c.elements));
        ASSERT_NE(file, nullptr) << c.name;
        NativePlaylistsManager draw(file->playlists);
        const std::vector<int> draws = Draws(draw, 600);
        std::vector<int> counts(5, 0);
        bool repeated = false;
        for (size_t i = 0; i < draws.size(); ++i) {
            // Has to stop the test here, since a -1 from an exhausted group would index far
            // outside counts. The endless passes of the group are what keep 600 draws from running
            // out.
            ASSERT_GE(draws[i], 0) << c.name;
            ++counts[static_cast<size_t>(draws[i])];
            repeated = repeated || (i > 0 && draws[i] == draws[i - 1]);
        }
        EXPECT_EQ(repeated, c.repeats) << c.name;
        const int most = *std::max_element(counts.begin(), counts.end());
        int least = 600;
        // Segments without a draw are skipped, because counts has five places and a case uses two
        // or three. An element that wrongly never comes is still caught by the upper limit: with
        // two left out of three, one of them must reach 300 draws, above the 282 allowed.
        for (int n : counts)
            least = n > 0 ? std::min(least, n) : least;
        // Shares are compared in whole numbers with 7 points of slack on either side. For weights
        // 3 and 1, the most frequent may reach 82 per cent, 492 draws, and the least must reach 18
        // per cent, 108 draws, around the expected 450 and 150.
        EXPECT_LE(most * 100, (c.mostShare + 7) * 600) << c.name;
        EXPECT_GE(least * 100, (c.leastShare - 7) * 600) << c.name;
    }
    // Two passes of a random group: only the first ends by count, so the group goes on past 6 draws.
    auto passes = Parse(Build(std::string(kSegments) + "playlist p\ngroup p g kind=random passes=2\n"
                                                       "element p g a\nelement p g b\nelement p g c\n"));
    ASSERT_NE(passes, nullptr);
    NativePlaylistsManager twice(passes->playlists);
    const std::vector<int> draws = Draws(twice, 12);
    EXPECT_EQ(std::count(draws.begin(), draws.end(), -1), 0) << "later passes do not end by count";
    // Twelve draws are four times the three elements. The first three take the count from 2 to 1,
    // and it stays there.
    EXPECT_EQ(twice.GetPlaylist(0)->GetGroup(0)->GetRemainingPasses(), 1);
}

TEST_F(QelTest, NativePlaylistsPeekWithoutChangeAndUndoOneDraw) {
    const char* playlists[] = {
        "playlist p\ngroup p g passes=2\nelement p g a\nelement p g b\nelement p g c\n",
        "playlist p loops=2\ngroup p g\ngroup p h kind=random depth=-1\nelement p g a\nelement p h b\nelement p h c\n",
        "playlist p mode=interleave loops=2\ngroup p A\ngroup p B kind=random\nelement p A a\nelement p A b\nelement p B c\n"
        "element p B d\n",
    };
    for (const char* p : playlists) {
        auto file = Parse(Build(std::string(kSegments) + p));
        ASSERT_NE(file, nullptr) << p;
        // The seed is set before the manager is made, here and for the second one, so that an
        // index drawn ahead at construction comes from the same sequence too.
        srand(7);
        NativePlaylistsManager plain(file->playlists);
        const std::vector<int> expected = Draws(plain, 10);
        srand(7);
        NativePlaylistsManager peeking(file->playlists);
        std::vector<int> seen;
        // Two peeks before each draw: a peek that moved the playlist on, or used up a random
        // number for good, would shift seen against expected. The first playlist ends after six
        // draws, so peeking at an exhausted one is covered as well.
        for (int i = 0; i < 10; ++i) {
            peeking.PeekAtNextPlaylistElement(0);
            peeking.PeekAtNextPlaylistElement(0);
            seen.push_back(Draws(peeking, 1)[0]);
        }
        EXPECT_EQ(seen, expected) << p;
    }
    // One draw undone: a sequential group gives the same element again; a random group takes the element
    // back into its draw (its pre-drawn index then addresses the list as it stands).
    auto sequential = Parse(Build(std::string(kSegments) + "playlist p\ngroup p g passes=-1\nelement p g a\nelement p g b\n"));
    ASSERT_NE(sequential, nullptr);
    NativePlaylistsManager play(sequential->playlists);
    // Each round moves on by one element in the end: draw, undo, draw again. Four rounds over two
    // elements give 0, 1, 0, 1, so an undo across the wrap into the next pass is included.
    for (int i = 0; i < 4; ++i) {
        const int drawn = Draws(play, 1)[0];
        play.SetPlaylistToPreviousState(0);
        EXPECT_EQ(Draws(play, 1)[0], drawn) << "draw " << i;
    }
    auto random = Parse(Build(std::string(kSegments) + "playlist p\ngroup p g kind=random depth=-1\n"
                                                       "element p g a\nelement p g b\nelement p g c\n"));
    ASSERT_NE(random, nullptr);
    NativePlaylistsManager undo(random->playlists);
    Draws(undo, 1);
    undo.SetPlaylistToPreviousState(0);
    // Without the undo two elements would be left and the third draw would already be null. With
    // it all three come once more before the -1.
    std::vector<int> draws = Draws(undo, 4);
    EXPECT_EQ(draws[3], -1);
    EXPECT_EQ(std::set<int>(draws.begin(), draws.begin() + 3), (std::set<int>{0, 1, 2}));
}
