// The fixture of the ruler tests: a fresh data folder with a new save
// and the generated database, which the rulers read rosters and abilities from.
#pragma once

#include "tests/support/DataFixture.h"

class RulerDataTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        ASSERT_EQ(m_t.SaveStartUpCheck(), CTournament::kSaveCreated);
    }
    CTournament m_t;
};
