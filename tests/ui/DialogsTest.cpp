/*
 * Tests message boxes, guarded handlers and the save dialog along two paths. While a
 * RecordingResponder lives, it takes each request, notes it and replies from a queue, so no window
 * opens. Without one a real modal dialog comes up and blocks the caller, so a timer has to be
 * armed beforehand to inspect and answer it from inside the dialog's event loop. The numeric
 * results are 1 for OK, 6 for yes and 7 for no.
 */
#include "TestDialogs.h"

#include "granary/modkit/MessageBox.h"
#include "granary/platform/Error.h"
#include "granary/ui/Dialogs.h"
#include "granary/ui/Translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include <functional>
#include <stdexcept>

using namespace granary;

namespace {

// What the box looked like while it was up.
struct SeenBox {
    // Stays false when no box came up in time, so tests check it before the other fields.
    bool found = false;
    QString title;
    QString text;
    Qt::TextFormat format = Qt::AutoText;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    // For comparison with a known window; the box itself may be gone by then.
    QWidget *parent = nullptr;
};

// Waits for the modal box that the code under test opens, notes what it
// shows and lets `act` answer it as an operator would.
void whenBoxShows(SeenBox &seen, std::function<void(QMessageBox *)> act)
{
    // Clock and timer live on the heap because this function returns before the box opens; the
    // callback frees them in both of its endings.
    auto *clock = new QElapsedTimer;
    clock->start();
    auto *poll = new QTimer;
    poll->setInterval(10);
    // `seen` is held by reference and has to outlive the blocking call, while `act` is copied into
    // the callback.
    QObject::connect(poll, &QTimer::timeout, poll, [poll, clock, &seen, act] {
        // Null until the box is up; the callback then returns and looks again 10 ms later.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box) {
            // Gives up after five seconds, which leaves `found` false.
            if (clock->elapsed() > 5000) {
                poll->deleteLater();
                delete clock;
            }
            return;
        }
        // Stopped before `act` runs: simulated input can process events, and another tick would
        // then use the deleted clock. The timer goes through deleteLater() because its own signal
        // is still being delivered.
        poll->stop();
        poll->deleteLater();
        delete clock;
        seen.found = true;
        seen.title = box->windowTitle();
        seen.text = box->text();
        seen.format = box->textFormat();
        seen.icon = box->icon();
        for (QAbstractButton *button : box->buttons())
            seen.buttons.append(button->text());
        seen.parent = box->parentWidget();
        // Comes last, since the answer ends the box and the fields above have to be read while it
        // is still up.
        act(box);
    });
    poll->start();
}

// Compares the full label, so a mnemonic or an extra space in a button's text counts as no match.
QAbstractButton *buttonWithText(QMessageBox *box, const QString &text)
{
    for (QAbstractButton *button : box->buttons()) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

enum class Answer { Click, Escape, Close };

} // namespace

// Lets Answer serve as a test data column; the macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Answer)

class DialogsTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls the slot with the _data suffix first and then runs its partner once per row.
    void messageBoxThroughResponder_data();
    void messageBoxThroughResponder();
    void messageBoxOnScreen_data();
    void messageBoxOnScreen();
    void messageBoxShowsTextAsGiven();
    void messageBoxSitsOverActiveWindow();

    void guardedStopsAtFailingStep_data();
    void guardedStopsAtFailingStep();
    void guardedHandlerBehindButton();
    void standardErrorOnScreen();

    void saveFileNameThroughResponder();
    void saveDialogOnScreenReadsChinese();
    void respondersNestAndRestore();
};

void DialogsTest::messageBoxThroughResponder_data()
{
    // Flags 0 give a notice with a single OK, flags 4 a yes/no question. A queued 6 must not
    // change a notice's result of 1, and a question without a queued answer has to come out as 7,
    // so nothing is confirmed by default.
    QTest::addColumn<int>("flags");
    QTest::addColumn<QList<int>>("queued");
    QTest::addColumn<int>("expected");

    QTest::newRow("notice is OK") << 0 << QList<int>{} << 1;
    QTest::newRow("notice ignores queued answers") << 0 << QList<int>{6} << 1;
    QTest::newRow("confirmation answered yes") << 4 << QList<int>{6} << 6;
    QTest::newRow("confirmation answered no") << 4 << QList<int>{7} << 7;
    QTest::newRow("unanswered confirmation is no") << 4 << QList<int>{} << 7;
}

void DialogsTest::messageBoxThroughResponder()
{
    QFETCH(int, flags);
    QFETCH(QList<int>, queued);
    QFETCH(int, expected);

    test::RecordingResponder responder;
    // Queued before the call, because the answer is needed while ShowMessageBox() is still
    // running.
    for (int id : queued)
        responder.answerNext(id);

    QCOMPARE(ShowMessageBox(QStringLiteral("确定要删除吗？"), flags), expected);

    QCOMPARE(responder.messages().size(), 1);
    const ui::MessageRequest &request = responder.messages().first();
    // A yes/no question has this kind too; it differs from a notice only in its flags.
    QCOMPARE(request.kind, ui::MessageKind::Notice);
    QCOMPARE(request.caption, QStringLiteral("提示"));
    QCOMPARE(request.text, QStringLiteral("确定要删除吗？"));
    QCOMPARE(request.flags, flags);
    QVERIFY(responder.errors().isEmpty());
}

void DialogsTest::messageBoxOnScreen_data()
{
    QTest::addColumn<int>("flags");
    QTest::addColumn<Answer>("answer");
    QTest::addColumn<QString>("button");
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<int>("expected");

    // Escape and the frame's close button have to count as the cautious answer: 7 for a question,
    // 1 for a notice, which has nothing to refuse. Those rows leave the button name empty because
    // nothing is clicked.
    const QStringList ok{QStringLiteral("确定")};
    const QStringList yesNo{QStringLiteral("是"), QStringLiteral("否")};
    QTest::newRow("OK pressed") << 0 << Answer::Click << QStringLiteral("确定") << ok << 1;
    QTest::newRow("notice escaped") << 0 << Answer::Escape << QString() << ok << 1;
    QTest::newRow("notice closed") << 0 << Answer::Close << QString() << ok << 1;
    QTest::newRow("yes pressed") << 4 << Answer::Click << QStringLiteral("是") << yesNo << 6;
    QTest::newRow("no pressed") << 4 << Answer::Click << QStringLiteral("否") << yesNo << 7;
    QTest::newRow("confirmation escaped") << 4 << Answer::Escape << QString() << yesNo << 7;
    QTest::newRow("confirmation closed") << 4 << Answer::Close << QString() << yesNo << 7;
}

void DialogsTest::messageBoxOnScreen()
{
    QFETCH(int, flags);
    QFETCH(Answer, answer);
    QFETCH(QString, button);
    QFETCH(QStringList, buttons);
    QFETCH(int, expected);

    // A responder left over from another test would take the request, and no box would ever
    // appear.
    QVERIFY(!ui::dialogResponder());
    SeenBox seen;
    whenBoxShows(seen, [answer, button](QMessageBox *box) {
        switch (answer) {
        case Answer::Click:
            if (QAbstractButton *target = buttonWithText(box, button))
                QTest::mouseClick(target, Qt::LeftButton);
            else
                box->done(-1); // no such button: end the box, the checks below fail
            break;
        case Answer::Escape:
            QTest::keyClick(box, Qt::Key_Escape);
            break;
        case Answer::Close:
            box->close(); // the frame's close button
            break;
        }
    });

    // Blocks in the box's own event loop until the callback answers, so `seen` is complete when
    // the checks start.
    const int result = ShowMessageBox(QStringLiteral("是否继续？"), flags);

    QVERIFY(seen.found);
    QCOMPARE(seen.title, QStringLiteral("提示"));
    QCOMPARE(seen.buttons, buttons);
    QCOMPARE(result, expected);
}

void DialogsTest::messageBoxShowsTextAsGiven()
{
    // Holds what a label could reinterpret: tags, an ampersand, line breaks and an empty line.
    // Under automatic format detection the <b> could turn the text into rich text, hence the check
    // for PlainText.
    const QString text = QStringLiteral("车牌号 <b>京A·12345</b> & 姓名\n第二行\n\n第四行");
    SeenBox seen;
    whenBoxShows(seen, [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });

    ShowMessageBox(text, 0);

    QVERIFY(seen.found);
    QCOMPARE(seen.text, text);
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.icon, QMessageBox::Information);
}

void DialogsTest::messageBoxSitsOverActiveWindow()
{
    QWidget window;
    window.setWindowTitle(QStringLiteral("主窗口"));
    window.resize(400, 300);
    window.show();
    QApplication::setActiveWindow(&window);
    // The box is expected to take the active window as its parent, so activation has to be
    // complete before the box opens.
    QVERIFY(QTest::qWaitForWindowActive(&window));

    SeenBox seen;
    whenBoxShows(seen, [](QMessageBox *box) { QTest::keyClick(box, Qt::Key_Escape); });
    ShowMessageBox(QStringLiteral("已保存"), 0);

    QVERIFY(seen.found);
    QCOMPARE(seen.parent, &window);
}

void DialogsTest::guardedStopsAtFailingStep_data()
{
    // The number selects what the handler throws. Rows 1 and 2 throw the text of their own `shown`
    // column; row 3 has to repeat the literal in the handler, and row 4 throws an int, which
    // carries no text, so the general message is expected.
    QTest::addColumn<int>("failure");
    QTest::addColumn<QString>("shown");

    QTest::newRow("database error") << 1 << QStringLiteral("数据库连接已断开");
    QTest::newRow("file error") << 2 << QStringLiteral("找不到皮肤文件：/tmp/a_skin.skn");
    QTest::newRow("library error") << 3 << QStringLiteral("bad conversion");
    QTest::newRow("anything else") << 4 << QStringLiteral("未知错误");
}

void DialogsTest::guardedStopsAtFailingStep()
{
    QFETCH(int, failure);
    QFETCH(QString, shown);

    test::RecordingResponder responder;
    QStringList done;
    // guarded() turns the exception into a false result and one error box. `done` ends up with
    // just "first", which shows that the step began and that what follows the throw was skipped.
    const bool ok = ui::guarded([&] {
        done << QStringLiteral("first");
        switch (failure) {
        case 1:
            throw DbError(shown);
        case 2:
            throw IoError(shown);
        case 3:
            throw std::runtime_error("bad conversion");
        default:
            throw 42;
        }
        done << QStringLiteral("second");
    });

    QVERIFY(!ok);
    QCOMPARE(done, QStringList{QStringLiteral("first")});
    // An error shows up in both records: its text in errors() and the whole request, with caption
    // and flags, in messages().
    QCOMPARE(responder.errors(), QStringList{shown});
    QCOMPARE(responder.messages().size(), 1);
    QCOMPARE(responder.messages().first().caption, QStringLiteral("错误"));
    QCOMPARE(responder.messages().first().flags, 0);
}

// As a screen wires it: the handler behind a button fails half way, the
// operator sees one error box, the rest of the handler does not run and the
// next click runs the handler again.
void DialogsTest::guardedHandlerBehindButton()
{
    test::RecordingResponder responder;
    QPushButton button(QStringLiteral("保存"));
    int started = 0;
    int finished = 0;
    QObject::connect(&button, &QPushButton::clicked, &button, [&] {
        // The guard sits inside the slot because Qt does not support exceptions that leave a slot
        // through signal delivery.
        ui::guarded([&] {
            ++started;
            throw DbError(QStringLiteral("表 b_slinfo 不存在"));
            ++finished;
        });
    });

    // click() runs the handler before it returns, so the result can be checked at once without an
    // event loop.
    button.click();
    QCOMPARE(responder.errors(), QStringList{QStringLiteral("表 b_slinfo 不存在")});
    button.click();

    QCOMPARE(started, 2);
    QCOMPARE(finished, 0);
    QCOMPARE(responder.errors().size(), 2);

    // The success path: the handler runs to its end, the result is true, and the count of two
    // messages does not grow.
    QCOMPARE(ui::guarded([&] { ++finished; }), true);
    QCOMPARE(finished, 1);
    QCOMPARE(responder.messages().size(), 2);
}

void DialogsTest::standardErrorOnScreen()
{
    SeenBox seen;
    whenBoxShows(
        seen, [](QMessageBox *box) { QTest::mouseClick(buttonWithText(box, QStringLiteral("确定")), Qt::LeftButton); });

    // The line break and the angle brackets have to reach the box unchanged, as with a notice; the
    // title and the Critical icon are what set an error apart.
    ui::showStandardError(DbError(QStringLiteral("无法连接到服务器\n<请检查网络>")));

    QVERIFY(seen.found);
    QCOMPARE(seen.title, QStringLiteral("错误"));
    QCOMPARE(seen.text, QStringLiteral("无法连接到服务器\n<请检查网络>"));
    QCOMPARE(seen.format, Qt::PlainText);
    QCOMPARE(seen.icon, QMessageBox::Critical);
    QCOMPARE(seen.buttons, QStringList{QStringLiteral("确定")});
}

void DialogsTest::saveFileNameThroughResponder()
{
    test::RecordingResponder responder;
    // One answer for two calls: the first takes it, the second finds the queue empty and gets an
    // empty name. Both still count as requests.
    responder.answerNextSaveFileName(QStringLiteral("/tmp/发款明细.csv"));

    const QString filter = QStringLiteral("All files (*.csv)");
    QCOMPARE(ui::getSaveFileName(nullptr, QStringLiteral("Save file"), filter, false),
             QStringLiteral("/tmp/发款明细.csv"));
    // Nothing more queued: the operator cancels.
    QCOMPARE(ui::getSaveFileName(nullptr, QStringLiteral("Save file"), filter), QString());
    QCOMPARE(responder.saveRequests(), (QStringList{QStringLiteral("Save file"), QStringLiteral("Save file")}));
    QVERIFY(responder.messages().isEmpty());

    // The preset reaches the dialog; the filter's extension is added to a
    // name typed without one, and only then.
    responder.clear();
    // Queued after clear(), so the answers belong to the calls below. The first name has no
    // extension and gets ".csv"; the second keeps its ".txt".
    responder.answerNextSaveFileName(QStringLiteral("/tmp/缴款明细表"));
    responder.answerNextSaveFileName(QStringLiteral("/tmp/收购.txt"));
    QCOMPARE(ui::getSaveFileName(nullptr, QStringLiteral("Save file"), filter, false, QStringLiteral("缴款明细表"),
                                 QStringLiteral("csv")),
             QStringLiteral("/tmp/缴款明细表.csv"));
    QCOMPARE(ui::getSaveFileName(nullptr, QStringLiteral("Save file"), filter, false, QStringLiteral("收购明细表"),
                                 QStringLiteral("csv")),
             QStringLiteral("/tmp/收购.txt"));
    // The queue is empty again. A cancelled dialog has to return an empty name, not a bare ".csv".
    QCOMPARE(ui::getSaveFileName(nullptr, QStringLiteral("Save file"), filter, false, QStringLiteral("收购明细表"),
                                 QStringLiteral("csv")),
             QString());
    QCOMPARE(responder.savePresets(),
             (QStringList{QStringLiteral("缴款明细表"), QStringLiteral("收购明细表"), QStringLiteral("收购明细表")}));
}

// The save dialog of the export, as it comes up without a responder: its
// column headers, the size, type and date of a folder and a file, and every
// label, button and tool tip, in Chinese on a PC of any locale.
void DialogsTest::saveDialogOnScreenReadsChinese()
{
    // Has to come before the dialog is created, so that its labels are translated as they are
    // built.
    QVERIFY(ui::installQtTranslations());
    QTemporaryDir folder;
    QVERIFY(QDir(folder.path()).mkdir(QStringLiteral("往年")));
    QFile file(folder.filePath(QStringLiteral("统计.csv")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Four bytes, which is where the expected size "4 字节" comes from.
    file.write("1,2\n");
    file.close();

    QStringList headers;
    QList<QStringList> rows; // size, type, date of each entry
    QStringList latin;
    // Queued before the blocking call below and run by the dialog's own event loop, once the
    // dialog is the active modal widget.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        QVERIFY(dialog);
        auto *view = dialog->findChild<QTreeView *>();
        QVERIFY(view);
        QAbstractItemModel *model = view->model();
        const QModelIndex root = view->rootIndex();
        // The file system model fills in the background, so this waits until both the folder and
        // the file are listed.
        QTRY_COMPARE(model->rowCount(root), 2);
        // Sorted by name, with folders ahead of files, so that the row numbers checked later are
        // fixed.
        model->sort(0);
        for (int col = 0; col < model->columnCount(root); ++col)
            headers.append(model->headerData(col, Qt::Horizontal).toString());
        for (int row = 0; row < model->rowCount(root); ++row) {
            QStringList cells;
            // Column 0, the name, is left out, which makes index 0 of a stored row the size, 1 the
            // type and 2 the date.
            for (int col = 1; col < 4; ++col)
                cells.append(model->index(row, col, root).data().toString());
            rows.append(cells);
        }
        // A mnemonic such as "(&S)" is no English.
        const QRegularExpression english(QStringLiteral("[A-Za-z]{2,}"));
        QStringList read;
        for (const QLabel *label : dialog->findChildren<QLabel *>())
            read << label->text();
        for (const QAbstractButton *button : dialog->findChildren<QAbstractButton *>())
            read << button->text() << button->toolTip();
        // Texts with two Latin letters in a row are collected instead of failing at once, so the
        // final comparison covers the whole dialog.
        for (const QString &text : read) {
            if (text.contains(english))
                latin.append(text);
        }
        // The preset name is there to take.
        static_cast<QDialog *>(dialog)->accept();
    });
    // Accepting the preset "明细" unchanged has to return "明细.csv", so the extension is added on the
    // real dialog's path as well.
    const QString chosen = ui::getSaveFileName(nullptr, QStringLiteral("导出"), QStringLiteral("逗号分隔文件 (*.csv)"),
                                               true, folder.filePath(QStringLiteral("明细")), QStringLiteral("csv"));
    QCOMPARE(chosen, folder.filePath(QStringLiteral("明细.csv")));

    QCOMPARE(headers, (QStringList{QStringLiteral("名称"), QStringLiteral("体积"), QStringLiteral("类型"),
                                   QStringLiteral("修改日期")}));
    // The folder first, then the file.
    QCOMPARE(rows.size(), 2);
    // A folder shows no size. The date is left out here because it depends on when the test runs.
    QCOMPARE(rows[0].mid(0, 2), (QStringList{QString(), QStringLiteral("文件夹")}));
    QCOMPARE(rows[1].mid(0, 2), (QStringList{QStringLiteral("4 字节"), QStringLiteral("CSV 文件")}));
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Ten characters of date, a space and five of time, such as "08:30", make 16, so a time with
    // seconds would fail.
    for (const QStringList &row : rows)
        QVERIFY2(row[2].startsWith(today + u' ') && row[2].size() == 16, qPrintable(row[2]));
    QCOMPARE(latin, QStringList());
}

void DialogsTest::respondersNestAndRestore()
{
    QCOMPARE(ui::dialogResponder(), nullptr);
    {
        test::RecordingResponder outer;
        // Queued on the outer responder and left waiting while the inner one is in charge.
        outer.answerNext(ui::kIdYes);
        {
            test::RecordingResponder inner;
            QCOMPARE(ui::dialogResponder(), &inner);
            // The inner queue is empty, so the question comes out as no; the yes waiting in the
            // outer queue must not be used.
            QCOMPARE(ShowMessageBox(QStringLiteral("内层"), 4), ui::kIdNo);
            QCOMPARE(inner.texts(), QStringList{QStringLiteral("内层")});
        }
        QCOMPARE(ui::dialogResponder(), &outer);
        // The inner responder is gone and the outer one is back with its queue intact, so this
        // question gets the yes. Its record holds "外层" alone, since "内层" went to the inner one.
        QCOMPARE(ShowMessageBox(QStringLiteral("外层"), 4), ui::kIdYes);
        QCOMPARE(outer.texts(), QStringList{QStringLiteral("外层")});
        QCOMPARE(outer.lastText(), QStringLiteral("外层"));
        outer.clear();
        QVERIFY(outer.messages().isEmpty());
    }
    QCOMPARE(ui::dialogResponder(), nullptr);
}

// Creates a full QApplication, which the real boxes, the button and the save dialog need.
QTEST_MAIN(DialogsTest)
#include "DialogsTest.moc"
