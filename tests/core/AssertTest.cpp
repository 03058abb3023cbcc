// The contract check: where it is built in, a failed one names file, line and message and aborts;
// a passing one evaluates its condition once; without checks the condition is not evaluated.
#include "core/Assert.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>

TEST(Assert, AFailedCheckNamesFileLineAndMessageThenAborts) {
    if (!eleven::kAssertsOn)
        GTEST_SKIP() << "checks are compiled out in this build";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int line = __LINE__ + 3;
    const std::string said =
        "AssertTest\\.cpp:" + std::to_string(line) + ": check failed: sums add up \\(1 \\+ 1 == 3\\)";
    EXPECT_EXIT(ELEVEN_ASSERT(1 + 1 == 3, "sums add up"), testing::KilledBySignal(SIGABRT), said);
}

TEST(Assert, APassingCheckEvaluatesOnceAndReleaseNotAtAll) {
    int evaluations = 0;
    ELEVEN_ASSERT(++evaluations == 1, "first evaluation");
    EXPECT_EQ(evaluations, eleven::kAssertsOn ? 1 : 0);
}
