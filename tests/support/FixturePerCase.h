#pragma once

#include <QObject>

namespace granary::test {

// What a test class whose cases each want a fixture of their own repeats: a
// fresh fixture for each case, dropped after it, so that no case sees
// another one's rows, dialogs or open pages.
class FixturePerCase : public QObject {
    Q_OBJECT

protected:
    virtual void setUpFixture() = 0;
    virtual void tearDownFixture() = 0;

private Q_SLOTS:
    // A test class with an init or cleanup of its own runs that instead,
    // and calls setUpFixture or tearDownFixture from it.
    void init() { setUpFixture(); }
    void cleanup() { tearDownFixture(); }
};

} // namespace granary::test
