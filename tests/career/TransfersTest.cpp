// The club career's transfer market on the generated database: the checks of queuing a purchase and
// of a release in their order, the money they may spend, and seeded sequences of buys, releases and
// match days that must never lose or duplicate a footballer.
#include "tests/career/CareerTestSupport.h"

#include "data/DataBase.h"
#include "data/SquadOperations.h"
#include "engine/math/Random.h"
#include "tools/competition/CareerRun.h"

#include <algorithm>
#include <string>

namespace {

constexpr unsigned short kTransferClub = 103; // the user's club
constexpr unsigned short kSeller = 120; // a club of the same country to buy from

class TransferTest : public CareerTest {
protected:
    void SetUp() override {
        CareerTest::SetUp();
        ASSERT_TRUE(m_c.Init(6, kTransferClub));
    }
    SDataBase& Db() { return m_t.GetDataBase(); }
    std::vector<uint16_t> Roster(int team) {
        std::vector<uint16_t> ids;
        CDataBase::GetTeamPlayIDs(team, ids);
        return ids;
    }
    void SetValue(uint16_t id, unsigned value) {
        Db().players[id].b[28] = static_cast<uint8_t>(value);
        Db().players[id].b[29] = static_cast<uint8_t>(value >> 8);
    }
    // Makes the money left exactly `left` (nothing queued).
    void SetLeft(int left) { m_c.AddMoney(left - m_c.GetLeftMoney()); }
    // Brings the team's roster to n players: the last ones go to the free players, or players of the
    // donor clubs (from 300 on, never the user's or the seller) come in.
    void Resize(int team, int n) {
        CSquadOperations ops(Db());
        while (static_cast<int>(Roster(team).size()) > n)
            ops.ReleaseToNoneById(team, Roster(team).back());
        for (int donor = 300; static_cast<int>(Roster(team).size()) < n; ++donor) {
            ASSERT_LT(donor, kTeamCount);
            while (static_cast<int>(Roster(team).size()) < n && Roster(donor).size() > 17)
                ASSERT_EQ(ops.TransferPlayerByID(donor, team, Roster(donor).back()), 1);
        }
    }
    CTestableCareer m_c;
};

// How many places each footballer id holds in the club rosters and the free list.
std::vector<uint8_t> Places(const SDataBase& db) {
    std::vector<uint8_t> places(db.players.size() + 1, 0);
    auto count = [&](uint16_t id) { ++places[std::min<size_t>(id, db.players.size())]; };
    for (int team = kFirstClubId; team < kTeamCount; ++team) {
        const int n = db.teams[static_cast<size_t>(team)].PlayerCount();
        for (int s = 0; s < n; ++s)
            count(db.rosters[static_cast<size_t>(team)][static_cast<size_t>(s)]);
    }
    for (uint16_t id : db.freePlayers)
        count(id);
    return places;
}

// The ids of the footballers who hold no place, and those who hold more than one.
std::string Misplaced(const std::vector<uint8_t>& places, const std::vector<uint8_t>& start) {
    std::string out;
    for (size_t id = 0; id < places.size(); ++id)
        if (places[id] > 1 || (start[id] > 0 && places[id] == 0))
            out += " " + std::to_string(id) + ":" + std::to_string(places[id]);
    return out;
}

// Plays the day: the user's match won 3-0 (so the career lasts), the other clubs' round closed.
void PlayDay(CMasterLeague& c) {
    if (c.HasMatch() && c.HasMyMatch()) {
        MatchResult r = CareerRun::ComputerResult(c);
        r.homeGoals = static_cast<int16_t>(c.IsHomeTeam() ? 3 : 0);
        r.awayGoals = static_cast<int16_t>(c.IsHomeTeam() ? 0 : 3);
        CareerRun::BookMyMatch(c, r);
    } else if (c.HasMatch()) {
        c.GotoNextRound();
    }
}

} // namespace

TEST_F(TransferTest, PurchasesAreCheckedInOrderAndOnlyTheCommittedMoneyChanges) {
    struct Case {
        const char* what;
        int sellerSize;
        int ownFill;  // the user's squad and queue together (0: as generated)
        int valueVsLeft; // the player's value less the money left
        int expected;
    };
    const Case cases[] = {
        {"worth the money left", 20, 0, 0, CMasterLeague::kTooLittleMoney},
        {"worth one less", 20, 0, -1, CMasterLeague::kTransferAllowed},
        {"a seller of 16", 16, 0, -50, CMasterLeague::kClubAtMinimum},
        {"a seller of 17", 17, 0, -50, CMasterLeague::kTransferAllowed},
        {"squad and queue at 30", 20, 30, -50, CMasterLeague::kSquadFull},
        {"squad and queue at 30, unaffordable", 20, 30, 0, CMasterLeague::kTooLittleMoney},
        {"a seller of 16, unaffordable", 16, 0, 0, CMasterLeague::kTooLittleMoney},
    };
    const std::vector<uint16_t> generated = Roster(kTransferClub);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        m_t.LoadDBFromPak(true);
        ASSERT_TRUE(m_c.Init(6, kTransferClub));
        Resize(kSeller, k.sellerSize);
        const std::vector<uint16_t> seller = Roster(kSeller);
        // The queue fills the squad up to the wanted total with cheap players of another club.
        if (k.ownFill > 0) {
            Resize(83, 25);
            Resize(kTransferClub, k.ownFill - 5);
            const std::vector<uint16_t> other = Roster(83);
            for (size_t i = 0; i < 5; ++i) {
                SetValue(other[i], 1);
                ASSERT_EQ(m_c.QueuePurchase(83, other[i]), CMasterLeague::kTransferAllowed) << i;
            }
        }
        SetLeft(400);
        const uint16_t id = seller[3];
        SetValue(id, static_cast<unsigned>(400 + k.valueVsLeft));
        const int money = m_c.GetMoney(), used = m_c.GetUsedMoney();
        const std::vector<uint16_t> queue = m_c.GetTodoTransfers();
        EXPECT_EQ(m_c.QueuePurchase(kSeller, id), k.expected);
        EXPECT_EQ(m_c.GetMoney(), money);
        EXPECT_EQ(Roster(kSeller), seller);
        if (k.expected == CMasterLeague::kTransferAllowed) {
            EXPECT_TRUE(m_c.IsInTodoTransfer(id));
            EXPECT_EQ(m_c.GetUsedMoney(), used + 400 + k.valueVsLeft);
            EXPECT_EQ(m_c.GetLeftMoney(), money - used - 400 - k.valueVsLeft);
        } else {
            EXPECT_EQ(m_c.GetTodoTransfers(), queue);
            EXPECT_EQ(m_c.GetUsedMoney(), used);
        }
    }
}

TEST_F(TransferTest, AQueuedPlayerIsRefusedAgainAndTheSellerKeepsSixteenOverSeveralVisits) {
    Resize(kSeller, 18);
    const std::vector<uint16_t> seller = Roster(kSeller);
    for (uint16_t id : seller)
        SetValue(id, 10);
    EXPECT_EQ(m_c.QueuePurchase(kSeller, seller[0]), CMasterLeague::kTransferAllowed);
    // The same player listed again on a later visit.
    EXPECT_EQ(m_c.QueuePurchase(kSeller, seller[0]), CMasterLeague::kSquadFull);
    EXPECT_EQ(m_c.GetTodoTransfers().size(), 1u);
    // 18 less two queued leaves 16; a third would take the seller below.
    EXPECT_EQ(m_c.QueuePurchase(kSeller, seller[1]), CMasterLeague::kTransferAllowed);
    EXPECT_EQ(m_c.QueuePurchase(kSeller, seller[2]), CMasterLeague::kClubAtMinimum);
    // Not the seller's player, and the user's own club as seller.
    SetValue(Roster(83)[0], 10);
    Resize(kTransferClub, 20);
    SetValue(Roster(kTransferClub)[0], 10);
    EXPECT_EQ(m_c.QueuePurchase(kSeller, Roster(83)[0]), CMasterLeague::kSquadFull);
    EXPECT_EQ(m_c.QueuePurchase(kTransferClub, Roster(kTransferClub)[0]), CMasterLeague::kSquadFull);
    EXPECT_EQ(m_c.GetTodoTransfers().size(), 2u);
}

TEST_F(TransferTest, ReleasesNeedMoreThanHalfTheValueLeftAndASquadAboveSixteen) {
    struct Case {
        const char* what;
        int squad;
        unsigned value;
        int left;
        int expected;
    };
    const Case cases[] = {
        {"200 with 100 left", 20, 200, 100, CMasterLeague::kTooLittleMoney},
        {"200 with 101 left", 20, 200, 101, CMasterLeague::kTransferAllowed},
        {"201 with 100 left", 20, 201, 100, CMasterLeague::kTooLittleMoney},
        {"201 with 101 left, half rounded down", 20, 201, 101, CMasterLeague::kTransferAllowed},
        {"a squad of 16", 16, 10, 400, CMasterLeague::kClubAtMinimum},
        {"a squad of 17", 17, 10, 400, CMasterLeague::kTransferAllowed},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        m_t.LoadDBFromPak(true);
        ASSERT_TRUE(m_c.Init(6, kTransferClub));
        Resize(kTransferClub, k.squad);
        m_c.ResetForTransfer();
        const std::vector<uint16_t> squad = Roster(kTransferClub);
        const uint16_t id = squad[5];
        SetValue(id, k.value);
        SetLeft(k.left);
        const int money = m_c.GetMoney();
        const size_t freeBefore = Db().freePlayers.size();
        EXPECT_EQ(m_c.CheckRelease(id), k.expected);
        if (k.expected != CMasterLeague::kTransferAllowed)
            continue;
        ASSERT_TRUE(m_c.ReleasePlayer(id));
        EXPECT_EQ(m_c.GetMoney(), money - static_cast<int>(k.value / 2));
        EXPECT_FALSE(Has(Roster(kTransferClub), id));
        EXPECT_EQ(Roster(kTransferClub).size(), squad.size() - 1);
        EXPECT_EQ(Db().freePlayers.size(), freeBefore + 1);
        EXPECT_TRUE(Has(Db().freePlayers, id));
        EXPECT_EQ(m_c.GetPlayerRecords().size(), squad.size() - 1);
    }
}

TEST_F(TransferTest, ReleasingSomeoneOutsideTheSquadChangesNothing) {
    const std::vector<uint16_t> stranger = Roster(83);
    SetValue(stranger[0], 10);
    const int money = m_c.GetMoney();
    const std::vector<uint8_t> block = CareerBlock(m_c);
    EXPECT_EQ(m_c.CheckRelease(stranger[0]), CMasterLeague::kClubAtMinimum);
    EXPECT_FALSE(m_c.ReleasePlayer(stranger[0]));
    EXPECT_FALSE(m_c.ReleasePlayer(kNoPlayer));
    EXPECT_EQ(m_c.GetMoney(), money);
    EXPECT_EQ(Roster(83), stranger);
    EXPECT_EQ(CareerBlock(m_c), block);
}

TEST_F(TransferTest, TheQueueNeverSpendsMoneyThatIsNotThere) {
    const std::vector<uint16_t> seller = Roster(kSeller);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        SCOPED_TRACE(seed);
        srand(seed);
        SetValue(seller[2], 300);
        SetLeft(400);
        ASSERT_EQ(m_c.QueuePurchase(kSeller, seller[2]), CMasterLeague::kTransferAllowed);
        // Money spent after queuing: the purchase cannot be paid any more.
        m_c.AddMoney(-200);
        const int money = m_c.GetMoney();
        m_c.DoTransfer();
        EXPECT_EQ(m_c.GetMoney(), money);
        EXPECT_TRUE(m_c.GetTodoTransfers().empty());
        EXPECT_TRUE(m_c.GetTransferResults().empty());
        EXPECT_EQ(Roster(kSeller), seller);
    }
}

TEST_F(TransferTest, AQueuedPlayerWhoLeftTheSellerIsNotBoughtTwice) {
    const std::vector<uint16_t> seller = Roster(kSeller);
    SetValue(seller[4], 5);
    SetLeft(400);
    ASSERT_EQ(m_c.QueuePurchase(kSeller, seller[4]), CMasterLeague::kTransferAllowed);
    // He moves to another club before the match day (the team word follows him).
    CSquadOperations ops(Db());
    ASSERT_EQ(ops.TransferPlayerByID(kSeller, 83, seller[4]), 1);
    // Then the stale word: he is back in the seller's record but not its roster.
    Db().players[seller[4]].SetCurrentTeam(kSeller);
    for (unsigned seed = 1; seed <= 20; ++seed) {
        srand(seed);
        ASSERT_TRUE(m_c.IsInTodoTransfer(seller[4]) || m_c.AddTodoTransfer(seller[4]));
        const int money = m_c.GetMoney();
        m_c.DoTransfer();
        EXPECT_EQ(m_c.GetMoney(), money);
        EXPECT_TRUE(m_c.GetTransferResults().empty());
        EXPECT_FALSE(Has(Roster(kTransferClub), seller[4]));
        EXPECT_EQ(Places(Db())[seller[4]], 1);
        EXPECT_EQ(m_c.GetPlayerRecords().size(), Roster(kTransferClub).size());
    }
}

// Seeded sequences of buys, releases and match days, 40 a season over five seasons of one career:
// each footballer id stays in at most one club roster or the free list, every roster within 16-30,
// and the money never goes below zero through the market.
TEST_F(TransferTest, SeededSequencesOfBuysReleasesAndMatchDaysNeverLoseOrDuplicateAFootballer) {
    const std::vector<uint8_t> start = Places(Db());
    ASSERT_EQ(Misplaced(start, start), "") << "the generated database";
    int sequence = 0, bought = 0, released = 0;
    for (int season = 0; season < 5; ++season) {
        bool seasonOver = false;
        for (int k = 0; k < 40; ++k, ++sequence) {
            srand(1000u + static_cast<unsigned>(sequence));
            const std::string where = "sequence " + std::to_string(sequence);
            m_c.AddMoney(Math::Random(0, 300));
            for (int step = Math::Random(1, 6); step > 0; --step) {
                const int moneyBefore = m_c.GetLeftMoney();
                if (Math::Random(0, 2) != 0) {
                    const int seller = Math::Random(kFirstClubId, kTeamCount - 1);
                    const std::vector<uint16_t> roster = Roster(seller);
                    if (roster.empty())
                        continue;
                    const uint16_t id = roster[static_cast<size_t>(Math::Random(0, static_cast<int>(roster.size()) - 1))];
                    if (m_c.QueuePurchase(seller, id) == CMasterLeague::kTransferAllowed) {
                        ASSERT_GT(m_c.GetLeftMoney(), 0) << where;
                    }
                } else {
                    const std::vector<uint16_t> squad = Roster(kTransferClub);
                    const uint16_t id = squad[static_cast<size_t>(Math::Random(0, static_cast<int>(squad.size()) - 1))];
                    if (m_c.CheckRelease(id) == CMasterLeague::kTransferAllowed) {
                        ASSERT_TRUE(m_c.ReleasePlayer(id)) << where;
                        ++released;
                        ASSERT_GT(m_c.GetLeftMoney(), 0) << where;
                    } else {
                        ASSERT_FALSE(m_c.GetLeftMoney() > CMasterLeague::PlayerValue(id) / 2 &&
                                     Roster(kTransferClub).size() > 16 && Has(Roster(kTransferClub), id))
                            << where;
                    }
                }
                ASSERT_LE(m_c.GetLeftMoney(), moneyBefore) << where;
            }
            // A few match days carry the queue out.
            for (int day = Math::Random(1, 4); day > 0 && !seasonOver; --day) {
                PlayDay(m_c);
                const int money = m_c.GetMoney();
                const bool queued = !m_c.GetTodoTransfers().empty();
                seasonOver = !m_c.GoToNextMatchDay();
                if (queued) {
                    bought += static_cast<int>(m_c.GetTransferResults().size());
                    ASSERT_GE(m_c.GetMoney(), 0) << where;
                    ASSERT_LE(m_c.GetMoney(), money) << where;
                }
            }
            ASSERT_EQ(Misplaced(Places(Db()), start), "") << where;
            for (int team = kFirstClubId; team < kTeamCount; ++team) {
                const int n = CDataBase::GetTeamPlayerCount(team);
                ASSERT_GE(n, 16) << where << " team " << team;
                ASSERT_LE(n, 30) << where << " team " << team;
            }
            ASSERT_EQ(m_c.GetPlayerRecords().size(), Roster(kTransferClub).size()) << where;
        }
        // The rest of the season, then the next one.
        for (int day = 0; day < 400 && !seasonOver; ++day) {
            PlayDay(m_c);
            seasonOver = !m_c.GoToNextMatchDay();
        }
        ASSERT_NE(CareerRun::EndSeason(m_c), CMasterLeague::kGameOver);
    }
    EXPECT_EQ(sequence, 200);
    EXPECT_GT(bought, 0);
    EXPECT_GT(released, 0);
}
