#pragma once

#include "FixturePerCase.h"
#include "ScreenFixture.h"

#include <memory>

namespace granary::test {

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
