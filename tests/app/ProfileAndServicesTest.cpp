// The timing profiler's section rules and the text-entry control registry.
#include "app/Profile.h"
#include "core/PlatformServices.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

TEST(Profile, BeginTwiceKeepsTheFirstAndEndClosesEveryNamesake) {
    auto profile = std::make_unique<CProfile>();
    profile->Begin("AI Totoal:");
    int start = profile->At(0).start;
    // The section is still open, so this call must neither add an entry nor move the start time.
    profile->Begin("AI Totoal:");
    EXPECT_EQ(profile->Count(), 1);
    EXPECT_EQ(profile->At(0).start, start);
    profile->End("AI Totoal:");
    // Equality is allowed because the clock may not have advanced between the two calls.
    EXPECT_GE(profile->At(0).end, start);
    profile->Clear();
    EXPECT_EQ(profile->Count(), 0);
}

TEST(Profile, FullProfilerAddsNothing) {
    auto profile = std::make_unique<CProfile>();
    // Five sections more than fit. The number keeps the names distinct; with one repeated name the
    // count would stay at 1 and the limit would not be reached.
    for (int i = 0; i < CProfile::kMaxSections + 5; ++i)
        profile->Begin(("section " + std::to_string(i)).c_str());
    EXPECT_EQ(profile->Count(), CProfile::kMaxSections);
    // A name as long as the buffer is cut, never overrun.
    profile->Clear();
    std::string longName(1000, 'x');
    profile->Begin(longName.c_str());
    // One byte of the buffer goes to the terminating zero, so kNameLength - 1 characters remain.
    EXPECT_EQ(std::string(profile->At(0).name).size(), static_cast<size_t>(CProfile::kNameLength - 1));
}

TEST(ControlRegistry, NoDuplicatesAndOrderKeptOnRemoval) {
    // These addresses point to no object, so the registry may store and compare them but must not
    // read through them.
    auto* a = reinterpret_cast<CCustomControl*>(0x10);
    auto* b = reinterpret_cast<CCustomControl*>(0x20);
    auto* c = reinterpret_cast<CCustomControl*>(0x30);
    RegisterControlWin32(a);
    RegisterControlWin32(a);
    RegisterControlWin32(b);
    RegisterControlWin32(c);
    EXPECT_EQ(GetRegisteredControlCount(), 3);
    UnRegisterControlWin32(b);
    UnRegisterControlWin32(reinterpret_cast<CCustomControl*>(0x40)); // absent: nothing happens
    ASSERT_EQ(GetRegisteredControlCount(), 2);
    EXPECT_EQ(GetRegisteredControl(0), a);
    EXPECT_EQ(GetRegisteredControl(1), c);
    // An index equal to the count gives null, so a caller may ask one past the end.
    EXPECT_EQ(GetRegisteredControl(2), nullptr);
    // The registry is shared by the whole process; emptying it lets another test, or a repeat of
    // this one, count from zero.
    UnRegisterControlWin32(a);
    UnRegisterControlWin32(c);
}

TEST(PlatformServices, WifiAddressIsNeverLongerThanItsBuffer) {
    const char* address = getWifiIP();
    ASSERT_NE(address, nullptr);
    // Strictly less, because the terminating zero needs a byte too.
    EXPECT_LT(std::string(address).size(), sizeof(ip_address));
}
