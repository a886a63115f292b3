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

// The same with a query on the case's database, m_query, dropped before it.
class QueryTestBase : public DatabaseTestBase {
protected:
    std::unique_ptr<db::Query> m_query;

    void setUpFixture() override
    {
        DatabaseTestBase::setUpFixture();
        m_query = std::make_unique<db::Query>(&m_db->connection());
    }
    void tearDownFixture() override
    {
        m_query.reset();
        DatabaseTestBase::tearDownFixture();
    }
};

} // namespace granary::test
