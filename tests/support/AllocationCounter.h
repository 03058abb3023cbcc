// Counts the heap allocations the program makes through operator new while a counter is armed, so a
// test can check that a per-tick path allocates nothing. Linking this file replaces operator new.
#pragma once

#include <cstddef>

namespace AllocationCounter {
// Starts counting from zero.
void Arm();
// Stops counting and returns the allocations made since Arm.
size_t Disarm();
} // namespace AllocationCounter
