#pragma once

#include "TestDatabase.h"
#include "TestDialogs.h"
#include "TestHostPage.h"
#include "TestProgramFolder.h"

#include "granary/db/Query.h"
#include "granary/modkit/Subsoft.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <memory>
#include <optional>

// What every test of the parameter modules stands on: a fresh database of the
// engine under test, a temporary program folder with the build's skin, dialogs
// answered by a recorder, and a host page to open the modules in.
namespace granary::test {

struct AdminFixture {
    TestProgramFolder programFolder;
    TestDatabase database;
    RecordingResponder dialogs;
    std::unique_ptr<TestHostPage> host = std::make_unique<TestHostPage>(database.connection());

    db::Connection &connection() { return database.connection(); }

    void execute(const QString &sql, const QVariantList &params = {})
    {
        db::Query query(&connection());
        RunSql(query, sql, params, false);
    }

    // 内容 of an a_zcxx item; nullopt when the row is missing.
    std::optional<QString> item(const QString &name)
    {
        db::Query query(&connection());
        RunSql(query, QStringLiteral("select 内容 from a_zcxx where 项目=?"), {name}, true);
        if (query.eof())
            return std::nullopt;
        return query.text(QStringLiteral("内容"));
    }

    void setItem(const QString &name, const QString &content)
    {
        execute(QStringLiteral("update a_zcxx set 内容=? where 项目=?"), {content, name});
    }

    static void click(QWidget *form, const QString &button)
    {
        auto *widget = form ? form->findChild<QPushButton *>(button) : nullptr;
        QVERIFY2(widget, qPrintable(QStringLiteral("no button ") + button));
        QTest::mouseClick(widget, Qt::LeftButton);
    }
};

// The lines of a text box, none for an empty box.
inline QStringList boxLines(const QPlainTextEdit *box)
{
    const QString text = box->toPlainText();
    return text.isEmpty() ? QStringList() : text.split(u'\n');
}

} // namespace granary::test
