#pragma once

#include "GridRows.h"
#include "TestDatabase.h"
#include "TestDialogs.h"
#include "TestHostPage.h"
#include "TestProgramFolder.h"

#include "granary/db/Query.h"
#include "granary/modkit/Subsoft.h"
#include "granary/ui/StringGrid.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QHeaderView>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

// What the tests of the module screens stand on: a fresh
// database of the engine under test, a temporary program folder with the
// build's skin, dialogs answered by a recorder, and a host page that opens the
// modules through their real entry.
namespace granary::test {

struct ScreenFixture {
    TestProgramFolder programFolder;
    TestDatabase database;
    RecordingResponder dialogs;
    std::unique_ptr<TestHostPage> host;

    // The component name of the result grid on most screens.
    static inline const QString kGrid = QStringLiteral("g");

    explicit ScreenFixture(int operatorId = 1) : host(std::make_unique<TestHostPage>(database.connection(), operatorId))
    {
        // Large enough for the widest screen at its design size.
        host->window()->resize(1320, 620);
    }

    db::Connection &connection() { return database.connection(); }

    void execute(const QString &sql, const QVariantList &params = {})
    {
        db::Query query(&connection());
        RunSql(query, sql, params, false);
    }

    QList<QStringList> select(const QString &sql, const QVariantList &params = {})
    {
        return rows(connection(), sql, params);
    }

    // Sets the content of an a_zcxx item (a list the screens offer, a setting).
    void setItem(const QString &name, const QString &content)
    {
        execute(QStringLiteral("update a_zcxx set 内容=? where 项目=?"), {content, name});
    }

    // The notices and confirmations shown, without the error messages.
    QStringList notices() const
    {
        QStringList result;
        for (const ui::MessageRequest &request : dialogs.messages()) {
            if (request.kind == ui::MessageKind::Notice)
                result.append(request.text);
        }
        return result;
    }

    QWidget *open(const QString &group, const QString &module, const QString &formName,
                  QPointer<QWidget> *page = nullptr)
    {
        QWidget *sheet = host->openModule(group, module);
        if (page)
            *page = sheet;
        return host->form(sheet, formName);
    }

    // With GRANARY_SHOT_DIR set, saves the host window as the operator sees
    // it, for looking at a screen after a test has filled it.
    void saveShot(const QString &name)
    {
        const QString folder = qEnvironmentVariable("GRANARY_SHOT_DIR");
        if (folder.isEmpty())
            return;
        QDir().mkpath(folder);
        QVERIFY(host->window()->grab().save(folder + u'/' + name + QStringLiteral(".png")));
    }

    static void click(QWidget *form, const QString &button)
    {
        auto *widget = form ? form->findChild<QPushButton *>(button) : nullptr;
        QVERIFY2(widget, qPrintable(QStringLiteral("no button ") + button));
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    // Clicks the button with only this answer waiting for the confirmation
    // it asks, and nothing recorded from before.
    void answerAndClick(QWidget *form, const QString &button, int answer)
    {
        dialogs.clear();
        dialogs.answerNext(answer);
        click(form, button);
    }
};

// The two rows of a confirmation: the answer, and whether the action then
// happened (the column named outcome).
inline void addYesNoRows(const char *outcome)
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>(outcome);
    QTest::newRow("yes") << ui::kIdYes << true;
    QTest::newRow("no") << ui::kIdNo << false;
}

// Types text key by key into the widget, as the operator's keyboard (or
// input method, for Chinese characters) would deliver it.
inline void typeText(QWidget *widget, const QString &text)
{
    for (const QChar ch : text) {
        if (ch.unicode() < 0x80)
            QTest::keyClick(widget, char(ch.unicode()));
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(ch), Qt::NoModifier);
    }
}

// Replaces the text of the named edit, or of the named editable combo box,
// typing the new one. Returns the control, null when the form has none of
// that name.
inline QWidget *retype(QWidget *form, const QString &name, const QString &text)
{
    QWidget *control = form ? form->findChild<QWidget *>(name) : nullptr;
    QLineEdit *line = qobject_cast<QLineEdit *>(control);
    if (auto *box = qobject_cast<QComboBox *>(control))
        line = box->lineEdit();
    if (line) {
        line->clear();
        typeText(line, text);
    }
    return control;
}

// Clicks the named button when the form has it; for dialog handlers, where
// a missing button shows in what the test reads back afterwards.
inline void press(QWidget *form, const QString &button)
{
    if (auto *widget = form ? form->findChild<QPushButton *>(button) : nullptr)
        QTest::mouseClick(widget, Qt::LeftButton);
}

// The grid column shows its header and every value in it whole, in the
// fonts and skin it is drawn with.
inline bool columnShowsWhole(ui::StringGrid *grid, int col)
{
    const int width = grid->colWidth(col);
    return static_cast<QAbstractItemView *>(grid)->sizeHintForColumn(col) <= width
           && grid->horizontalHeader()->sectionSizeHint(col) <= width;
}

// The headers of those columns that cut a value or their header.
inline QStringList columnsCut(ui::StringGrid *grid, std::initializer_list<int> cols)
{
    QStringList cut;
    for (const int col : cols) {
        if (!columnShowsWhole(grid, col))
            cut.append(grid->cell(col, 0));
    }
    return cut;
}

// The grid's columns end before its view does: it has room left over.
inline bool hasRoomLeft(ui::StringGrid *grid)
{
    return grid->horizontalHeader()->length() < grid->viewport()->width();
}

template <class W>
W *component(QWidget *form, const QString &objectName)
{
    W *widget = form ? form->findChild<W *>(objectName) : nullptr;
    if (!widget)
        qWarning("no component %s", qPrintable(objectName));
    return widget;
}

// Runs trigger, which is to open a modal dialog, and hands the dialog to
// handle once it is up. A dialog that handle leaves open is closed, so a test
// never hangs on it. Returns the dialog's objectName, empty when none opened.
inline QString runModal(const std::function<void()> &trigger, const std::function<void(QDialog *)> &handle)
{
    QString seen;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        seen = dialog->objectName();
        handle(dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
    trigger();
    // A trigger that opened no dialog leaves the timer pending.
    QCoreApplication::processEvents();
    return seen;
}

} // namespace granary::test
