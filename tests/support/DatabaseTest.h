#pragma once

#include "FixturePerCase.h"
#include "TestDatabase.h"

#include <memory>

namespace granary::test {

// The base of a test class whose every case runs on a fresh database of the
// engine under test, m_db, dropped after the case.
class DatabaseTestBase : public FixturePerCase {
protected:
    std::unique_ptr<TestDatabase> m_db;

    void setUpFixture() override { m_db = std::make_unique<TestDatabase>(); }
    void tearDownFixture() override { m_db.reset(); }
};

} // namespace granary::test
