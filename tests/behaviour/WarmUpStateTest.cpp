// The WarmUp state: the six warm-up behaviours, the clip change after (3 x frames + 15) / 2 updates, no
// completion, and the partners in slots 9 and 10 never on the same clip.
#include "BehaviourFixture.h"

#include "match/KeyFrameInfo.h"

#include <cstdlib>
#include <set>

// Drives players through PS_WARM_UP after seeding rand, and watches the clip cycle from outside
// through the state's counter and the player's behaviour. One test follows a single player over
// forty clip lengths; the other steps slots 9 and 10 of each team side by side and compares the
// clips they play.
class WarmUpStateTest : public BehaviourFixture {};

TEST_F(WarmUpStateTest, DrawsTheSixClipsChangesOnTimeAndNeverCompletes) {
    srand(3);
    CPlayer& p = Player(0, 4);
    p.SetState(PS_WARM_UP, nullptr);
    // With 11-frame clips this is (33 + 15) / 2 = 24 updates, so the loop runs 960 updates and
    // must see 40 changes.
    const int len = (3 * 11 + 15) / 2;
    std::set<int> seen;
    int changes = 0;
    for (int u = 1; u <= 40 * len; ++u) {
        const int before = p.GetBehavior();
        ASSERT_GE(before, 239);
        ASSERT_LE(before, 244);
        seen.insert(before);
        p.UpdateState();
        const auto& w = static_cast<const CPlayerState_WarmUp&>(*p.GetCurrentState());
        EXPECT_EQ(w.GetClipLen(), len);
        EXPECT_FALSE(p.IsStateFinished());
        // On update 24, 48 and so on the counter is back at 0; the behaviour is held to its
        // previous value only between those updates.
        if (u % len == 0) {
            EXPECT_EQ(w.GetCount(), 0) << u;
            ++changes;
        } else {
            EXPECT_EQ(w.GetCount(), u % len) << u;
            EXPECT_EQ(p.GetBehavior(), before) << u;
        }
    }
    EXPECT_EQ(changes, 40);
    EXPECT_EQ(seen.size(), 6u);
    EXPECT_EQ(p.GetStateId(), PS_WARM_UP);
}

TEST_F(WarmUpStateTest, PartnersInSlotsNineAndTenNeverShareAClip) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
        srand(seed);
        for (int t = 0; t < 2; ++t) {
            CPlayer& a = Player(t, 9);
            CPlayer& b = Player(t, 10);
            a.SetState(PS_WARM_UP, nullptr);
            b.SetState(PS_WARM_UP, nullptr);
            for (int u = 0; u < 300; ++u) {
                a.UpdateState();
                b.UpdateState();
                PLAYER_ACTION ca = 0, cb = 0;
                signed char m = 0;
                a.GetCurrentAction(&ca, &m);
                b.GetCurrentAction(&cb, &m);
                // Compared once both partners have updated, so each check sees the two at the same
                // update.
                ASSERT_NE(ca, cb) << "seed " << seed << " team " << t << " update " << u;
                ASSERT_EQ(ca, GetPlayerActionFromBehavior(a.GetBehavior()));
            }
        }
    }
}
