#pragma once

#include "ScreenFixture.h"

#include <QObject>

#include <memory>

// What every test class of a module screen repeats: a fresh fixture for each
// case, dropped after it, so that no case sees another one's rows, dialogs
// or open pages.
namespace granary::test {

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

// The base of a screen test class: f is the case's fixture (ScreenFixture or
// one built on it), grid the screen's result grid by its component name,
// the fixture's kGrid unless named.
template <class Fixture = ScreenFixture>
class ScreenTestBase : public FixturePerCase {
protected:
    std::unique_ptr<Fixture> f;

    void setUpFixture() override { f = std::make_unique<Fixture>(); }
    void tearDownFixture() override { f.reset(); }

    static ui::StringGrid *grid(QWidget *form, const QString &name = Fixture::kGrid)
    {
        return component<ui::StringGrid>(form, name);
    }
};

} // namespace granary::test
