// The factory of a team's 21 pools. Until the AI issues build them, each slot holds a pool that
// reports its type and level and does nothing.
#include "match/TeamPools.h"

namespace {

constexpr int kTypes[POOL_COUNT] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 8, 15, 19, 20};
constexpr int kLevels[POOL_COUNT] = {5, 0, 0, 0, 0, 0, 0, 0, 2, 10, 10, 10, 10, 8, 8, 11, 10, 10, 11, 8, 8};

// A pool of the slot that does nothing yet.
class CEmptyPool final : public CAIPool {
public:
    explicit CEmptyPool(int slot) : m_slot(slot) {}
    int GetType() const override { return kTypes[m_slot]; }
    int GetLevel() const override { return kLevels[m_slot]; }

private:
    int m_slot;
};

} // namespace

namespace TeamPools {

const AI_POOL_TYPE kCreationOrder[POOL_COUNT] = {
    POOL_FORMATION, POOL_DRIBBLE,  POOL_GO_FOR_BALL, POOL_MARK,    POOL_PRESS,       POOL_SUPPORT,   POOL_TACTIC,
    POOL_SPEECH_CONTROL, POOL_KICK_OFF, POOL_CORNER_KICK, POOL_EMOTION, POOL_GOAL_KICK, POOL_THROW_IN, POOL_CARD,
    POOL_INTERACTION, POOL_FREE_KICK, POOL_PENALTY, POOL_HALF_TIME, POOL_ENTRANCE, POOL_REPOSITION, POOL_SUBSTITUTION,
};

int TypeOfSlot(int slot) { return slot >= 0 && slot < POOL_COUNT ? kTypes[slot] : -1; }
int LevelOfSlot(int slot) { return slot >= 0 && slot < POOL_COUNT ? kLevels[slot] : 0; }

std::unique_ptr<CAIPool> Create(int slot) {
    if (slot < 0 || slot >= POOL_COUNT)
        return nullptr;
    return std::make_unique<CEmptyPool>(slot);
}

} // namespace TeamPools
