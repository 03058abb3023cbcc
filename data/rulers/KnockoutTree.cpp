// The knockout tree of single-match rounds. Used by the rulers' GetEliminationTree.
#include "data/rulers/KnockoutTree.h"

EliminationTree KnockoutTree(const std::vector<std::vector<MatchResult>>& rounds, size_t firstRound,
                             uint32_t curRound) {
    EliminationTree tree;
    for (size_t r = firstRound; r < rounds.size(); ++r) {
        std::vector<bool> bits(rounds[r].size() * 2, false);
        // Rounds from curRound on keep both bits false. Without this check an unplayed record,
        // with -1 goals on both sides, would fail the comparison below and mark its away side as
        // through.
        if (r < curRound)
            for (size_t j = 0; j < rounds[r].size(); ++j) {
                bool homeThrough = rounds[r][j].homeGoals > rounds[r][j].awayGoals;
                // A 2-1 in fixture 3 sets bit 6 and clears bit 7.
                bits[2 * j] = homeThrough;
                bits[2 * j + 1] = !homeThrough;
            }
        tree.push_back(std::move(bits));
    }
    tree.push_back({curRound == rounds.size()});
    return tree;
}
