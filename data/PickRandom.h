// A uniformly drawn element of an ordered set of team ids, through the game's random source.
// Used by the tournament object's league of nations and the competition rulers.
#pragma once

#include "engine/math/Random.h"

#include <iterator>
#include <set>

// The element at position Math::Random(size - 1) in ascending order; T() for an empty set (callers
// never pass one). The set is not changed.
template <class T> T PickARandomElementOfSet(const std::set<T>& elements) {
    if (elements.empty())
        return T();
    auto it = elements.begin();
    std::advance(it, Math::Random(static_cast<int>(elements.size()) - 1));
    return *it;
}
