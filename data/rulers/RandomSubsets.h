// Random subsets of team-id sets: keep n random elements, or move n random elements from one set to
// another. Used by the champions' cup field and the league ruler.
#pragma once

#include "data/PickRandom.h"

#include <cstddef>
#include <set>

// Removes random elements (PickARandomElementOfSet) until s holds at most n.
template <class T> void SelectFixedElesSet(int n, std::set<T>& s) {
    while (s.size() > static_cast<size_t>(n < 0 ? 0 : n)) {
        s.erase(PickARandomElementOfSet(s));
    }
}

// Draws elements of src into dst until dst holds n; each drawn element leaves src even when dst already
// held it. Stops early when src runs dry (callers give enough elements).
template <class T> void SelectFixedElesFromSet(int n, std::set<T>& dst, std::set<T>& src) {
    while (dst.size() < static_cast<size_t>(n < 0 ? 0 : n) && !src.empty()) {
        T e = PickARandomElementOfSet(src);
        dst.insert(e);
        src.erase(e);
    }
}
