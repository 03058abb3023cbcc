// A save is atomic: a process killed at any point of a save leaves the old or the new state, complete.
#include "tests/support/DataFixture.h"

#include "data/SaveJournal.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

namespace {

class SaveAtomicity : public DataTest {};

// State k: the user name, a footballer's custom name, challenge result 0 and the new-teams flag all
// carry k, written by one Save (header, challenge and main database together).
void SetState(CTournament& t, int k) {
    std::string text = "state " + std::to_string(k);
    t.SetTQUserName(text.c_str());
    SPlayerExDatabase& p = t.GetDataBase().players[100];
    p.b[36] = 1;
    memset(p.b + 54, 0, 17);
    memcpy(p.b + 54, text.c_str(), text.size());
    t.SetChallengeResult(0, k % 100);
    t.UnlockNewTeam(k);
}

// The state the loaded profile holds, or -1 when its parts disagree.
int StateOf(CTournament& t) {
    int k = t.IsNewTeamUnlock();
    std::string text = "state " + std::to_string(k);
    if (k == 0)
        return t.GetDataBase().players[100].HasCustomName() ? -1 : 0;
    bool same = text == t.GetTQUserName() && text == t.GetDataBase().players[100].CustomName() &&
                t.GetChallengeResult(0) == k % 100;
    return same ? k : -1;
}

} // namespace

TEST_F(SaveAtomicity, KilledInTheMiddleOfSavingLeavesTheOldOrTheNewState) {
    {
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveCreated);
    }
    std::mt19937 random(12345);
    const int kKills = 40;
    int last = 0;
    int landedInsideSaves = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (int round = 0; round < kKills && std::chrono::steady_clock::now() < deadline; ++round) {
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Saves states last+1, last+2, ... and reports each once it is complete.
            close(pipeFds[0]);
            CTournament t;
            if (t.SaveStartUpCheck() != CTournament::kSaveLoaded)
                _exit(3);
            for (int k = last + 1;; ++k) {
                SetState(t, k);
                if (!t.Save())
                    _exit(4);
                if (write(pipeFds[1], &k, sizeof k) != sizeof k)
                    _exit(5);
            }
        }
        close(pipeFds[1]);
        // Wait until the child has saved twice, which times one save on this machine as loaded as it is
        // now, then kill it at a random moment within about the next save.
        int first = 0;
        ASSERT_EQ(read(pipeFds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
        const auto firstSaved = std::chrono::steady_clock::now();
        ASSERT_EQ(read(pipeFds[0], &first, sizeof first), static_cast<ssize_t>(sizeof first));
        const auto oneSave = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() -
                                                                                   firstSaved);
        const int longest = static_cast<int>(std::clamp<int64_t>(oneSave.count() * 5 / 4, 1000, 2000000));
        usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, longest)(random)));
        kill(child, SIGKILL);
        int status = 0;
        waitpid(child, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself: " << WEXITSTATUS(status);
        int committed = first, k = 0;
        while (read(pipeFds[0], &k, sizeof k) == static_cast<ssize_t>(sizeof k))
            committed = k;
        close(pipeFds[0]);

        bool journalLeft = std::filesystem::exists(CSaveJournal::JournalPath(SaveFile().string()));
        CTournament t;
        ASSERT_EQ(t.SaveStartUpCheck(), CTournament::kSaveLoaded) << "kill " << round;
        int state = StateOf(t);
        // Either the last complete save, or the one it was writing when it died.
        EXPECT_TRUE(state == committed || state == committed + 1)
            << "kill " << round << ": state " << state << " after save " << committed;
        landedInsideSaves += journalLeft || state == committed + 1;
        EXPECT_FALSE(std::filesystem::exists(CSaveJournal::JournalPath(SaveFile().string())));
        EXPECT_FALSE(std::filesystem::exists(m_folder / "zqbsav.damaged"));
        last = state;
    }
    // Kills land inside saves, not only between them.
    EXPECT_GT(landedInsideSaves, 0);
    RecordProperty("kills_inside_saves", landedInsideSaves);
}

TEST_F(SaveAtomicity, CompleteJournalsAreAppliedAndTornOnesDropped) {
    std::string path = SaveFile().string();
    std::vector<uint8_t> original(1000, 0x11);
    WriteFileBytes(SaveFile(), original);

    // A journal whose writes were not yet applied: the process died after writing it.
    CSaveJournal journal(path);
    journal.Add(10, std::vector<uint8_t>(5, 0x22));
    journal.Add(990, std::vector<uint8_t>(20, 0x33)); // grows the file
    ASSERT_TRUE(journal.Commit());
    std::vector<uint8_t> committed = ReadFileBytes(SaveFile());
    ASSERT_EQ(committed.size(), 1010u);

    // Build the same journal file by hand, then roll the file back as if nothing was applied.
    std::vector<uint8_t> bytes = {'Z', 'Q', 'J', '1', 0, 0, 0, 2, 0, 0, 0, 25};
    auto put = [&](uint32_t v) {
        for (int s = 24; s >= 0; s -= 8)
            bytes.push_back(static_cast<uint8_t>(v >> s));
    };
    put(10);
    put(5);
    bytes.insert(bytes.end(), 5, 0x22);
    put(990);
    put(20);
    bytes.insert(bytes.end(), 20, 0x33);
    std::vector<uint8_t> crcInput = bytes;
    uLong crc = crc32(0, crcInput.data(), static_cast<uInt>(crcInput.size()));
    put(static_cast<uint32_t>(crc));
    std::string journalPath = CSaveJournal::JournalPath(path);

    WriteFileBytes(SaveFile(), original);
    WriteFileBytes(journalPath, bytes);
    EXPECT_EQ(CSaveJournal::Recover(path), CSaveJournal::Recovery::kApplied);
    EXPECT_EQ(ReadFileBytes(SaveFile()), committed);
    EXPECT_FALSE(std::filesystem::exists(journalPath));

    // Every cut of the journal, and a changed byte, is torn: dropped, the file untouched.
    for (size_t cut : {size_t(0), size_t(3), size_t(12), size_t(20), bytes.size() - 1}) {
        WriteFileBytes(SaveFile(), original);
        WriteFileBytes(journalPath, std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(cut)));
        EXPECT_EQ(CSaveJournal::Recover(path), CSaveJournal::Recovery::kDropped) << cut;
        EXPECT_EQ(ReadFileBytes(SaveFile()), original) << cut;
        EXPECT_FALSE(std::filesystem::exists(journalPath));
    }
    std::vector<uint8_t> flipped = bytes;
    flipped[30] ^= 1;
    WriteFileBytes(journalPath, flipped);
    EXPECT_EQ(CSaveJournal::Recover(path), CSaveJournal::Recovery::kDropped);
    EXPECT_EQ(ReadFileBytes(SaveFile()), original);
    EXPECT_EQ(CSaveJournal::Recover(path), CSaveJournal::Recovery::kNothing);
}

// A journal may only write inside the save file's layout: one naming a byte beyond it is damaged and
// dropped (a crafted journal must not grow the file to gigabytes), and a save never queues one.
TEST_F(SaveAtomicity, JournalEntriesStayInsideTheLayout) {
    std::string path = SaveFile().string();
    std::string journalPath = CSaveJournal::JournalPath(path);
    const std::vector<uint8_t> original(1000, 0x11);
    auto journalOf = [](uint32_t offset, uint32_t length) {
        std::vector<uint8_t> bytes = {'Z', 'Q', 'J', '1'};
        auto put = [&](uint32_t v) {
            for (int s = 24; s >= 0; s -= 8)
                bytes.push_back(static_cast<uint8_t>(v >> s));
        };
        put(1);
        put(length);
        put(offset);
        put(length);
        bytes.insert(bytes.end(), length, 0x44);
        put(static_cast<uint32_t>(crc32(0, bytes.data(), static_cast<uInt>(bytes.size()))));
        return bytes;
    };
    const uint32_t end = static_cast<uint32_t>(SaveLayout::kDeclaredSize);
    struct Case {
        uint32_t offset;
        uint32_t length;
        bool applied;
    };
    const Case cases[] = {
        {end - 4, 4, true},       // the last bytes of the layout
        {end - 2, 4, false},      // runs past its end
        {end, 1, false},          // starts at its end
        {0x7FFFFF00u, 4, false},  // two gigabytes in
        {0xFFFFFFF0u, 32, false}, // wraps around
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        WriteFileBytes(SaveFile(), original);
        WriteFileBytes(journalPath, journalOf(c.offset, c.length));
        EXPECT_EQ(CSaveJournal::Recover(path),
                  c.applied ? CSaveJournal::Recovery::kApplied : CSaveJournal::Recovery::kDropped);
        EXPECT_EQ(std::filesystem::file_size(SaveFile()), c.applied ? c.offset + c.length : original.size());
        EXPECT_FALSE(std::filesystem::exists(journalPath));

        WriteFileBytes(SaveFile(), original);
        CSaveJournal journal(path);
        journal.Add(static_cast<int>(c.offset), std::vector<uint8_t>(c.length, 0x55));
        EXPECT_EQ(journal.Commit(), c.applied);
        EXPECT_EQ(std::filesystem::file_size(SaveFile()), c.applied ? c.offset + c.length : original.size());
    }
}
