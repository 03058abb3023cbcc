// Tests of a broken contract: the abort ELEVEN_ASSERT gives in builds with checks (Debug, the
// sanitizer test build), or the safe fallback the Release build keeps.
#pragma once

#include "core/Assert.h"

#include <gtest/gtest.h>

// EXPECT_BROKEN_CONTRACT("what the check says", statement): with checks built in, the statement
// must abort with that check's line; without them it runs as written, so expectations inside it
// test the fallback. The death test runs in a fresh copy of the program, safe beside GL threads.
#if defined(ELEVEN_ASSERTS)
#define EXPECT_BROKEN_CONTRACT(what, ...)                                                                              \
    do {                                                                                                               \
        auto brokenContractCall = [&] { __VA_ARGS__; };                                                                \
        GTEST_FLAG_SET(death_test_style, "threadsafe");                                                                \
        EXPECT_DEATH(brokenContractCall(), "check failed: " what);                                                     \
    } while (0)
#else
#define EXPECT_BROKEN_CONTRACT(what, ...)                                                                              \
    do {                                                                                                               \
        __VA_ARGS__;                                                                                                   \
    } while (0)
#endif
