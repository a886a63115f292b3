// The snapshot viewer, opened through its real entry, against a database of
// the engine under test with day picture tables and JPEG pictures made here.

#include "ScreenTest.h"
#include "ScreenFixture.h"

#include "granary/camera/Jpeg.h"
#include "granary/db/Dialect.h"
#include "granary/modkit/TicketStatus.h"
#include "granary/ui/StringGrid.h"

#include <QComboBox>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QScrollBar>

using namespace Qt::StringLiterals;
using namespace granary;
using namespace granary::test;

namespace {

struct Ticket {
    QString number; // 收购单号; null for none
    QString name;
    QString idCard;
    QString phone;
    QString plate;
    QString date;
    QString status;
};

// Four tickets on two days, one of them without a ticket number.
const Ticket kTickets[] = {
    {u"0305-001"_s, u"张三"_s, u"410101199001011234"_s, u"13800000001"_s, u"豫A12345"_s, u"2026-03-05"_s,
     status::kIssued},
    {u"0305-002"_s, u"李四"_s, u"41010119850202567X"_s, u"13900000002"_s, u"豫B67890"_s, u"2026-03-05 09:30:00"_s,
     status::kPaid},
    {u"0306-001"_s, u"张三丰"_s, u"410102197003033333"_s, u"13800000003"_s, u"豫A88888"_s, u"2026-03-06"_s,
     status::kTare},
    {QString(), u"o'neil"_s, QString(), u"13700000004"_s, u"豫C00001"_s, u"2026-03-06"_s, status::kGross},
};

const QStringList kPictureColumns = {u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s, u"p1"_s, u"p2"_s, u"p3"_s, u"p4"_s, u"fk"_s};

// One colour per picture column, far apart from each other and from grey.
QColor columnColour(const QString &column)
{
    static const QHash<QString, QColor> colours = {
        {u"m1"_s, QColor(220, 30, 30)},  {u"m2"_s, QColor(30, 200, 30)},  {u"m3"_s, QColor(30, 30, 220)},
        {u"m4"_s, QColor(230, 220, 20)}, {u"p1"_s, QColor(20, 220, 220)}, {u"p2"_s, QColor(220, 20, 220)},
        {u"p3"_s, QColor(250, 140, 0)},  {u"p4"_s, QColor(120, 0, 200)},  {u"fk"_s, QColor(0, 120, 60)},
    };
    return colours.value(column);
}

// Another picture for the sales row of the same ticket key.
const QColor kSalesColour(255, 255, 255);

QByteArray solidJpeg(const QColor &colour, QSize size = QSize(160, 120))
{
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(colour);
    return camera::encodeJpeg(picture, 60);
}

bool near(QRgb shown, const QColor &expected, int tolerance = 24)
{
    return std::abs(qRed(shown) - expected.red()) <= tolerance
           && std::abs(qGreen(shown) - expected.green()) <= tolerance
           && std::abs(qBlue(shown) - expected.blue()) <= tolerance;
}

QString describe(QRgb rgb)
{
    return u"(%1,%2,%3)"_s.arg(qRed(rgb)).arg(qGreen(rgb)).arg(qBlue(rgb));
}

} // namespace

class ScreenTest : public ScreenTestBase<> {
    Q_OBJECT

private:
    QStringList m_ids; // b_slinfo ID of each of kTickets

    QWidget *open(QPointer<QWidget> *page = nullptr)
    {
        return f->open(u"korb"_s, u"snapviewer"_s, u"fm_buyweigh"_s, page);
    }

    static ui::StringGrid *grid(QWidget *form) { return component<ui::StringGrid>(form, u"g1"_s); }
    static QComboBox *fieldBox(QWidget *form) { return component<QComboBox>(form, u"cb_xm"_s); }
    static QLineEdit *textEdit(QWidget *form) { return component<QLineEdit>(form, u"et_nr"_s); }
    static QWidget *image(QWidget *form, int n) { return component<QWidget>(form, u"img"_s + QString::number(n)); }

    void insertTickets()
    {
        for (const Ticket &t : kTickets) {
            f->execute(u"insert into b_slinfo (收购单号,姓名,身份证,电话,车牌号,日期,状态) values (?,?,?,?,?,?,?)"_s,
                       {t.number.isNull() ? QVariant() : QVariant(t.number), t.name,
                        t.idCard.isNull() ? QVariant() : QVariant(t.idCard), t.phone, t.plate, t.date, t.status});
        }
        m_ids.clear();
        for (const QStringList &row : f->select(u"select ID from b_slinfo order by ID"_s))
            m_ids.append(row.at(0));
    }

    void createDayTable(const QString &day)
    {
        f->execute(db::dialect::createDayPictureTableSql(f->database.engine(), day));
    }

    // A picture row of the ticket with each named column holding its picture.
    void insertPictureRow(const QString &day, const QString &kind, const QString &ticketId,
                          const QHash<QString, QByteArray> &pictures)
    {
        QStringList columns{u"CZMS"_s, u"SJID"_s};
        QVariantList values{kind, ticketId.toInt()};
        for (auto it = pictures.begin(); it != pictures.end(); ++it) {
            columns.append(it.key());
            values.append(it.value());
        }
        const QString marks = QStringList(columns.size(), u"?"_s).join(u',');
        f->execute(u"insert into "_s + db::dialect::quoteName(day) + u" ("_s + columns.join(u',') + u") values ("_s
                       + marks + u')',
                   values);
    }

    QHash<QString, QByteArray> allPictures(const QColor &override = QColor())
    {
        QHash<QString, QByteArray> pictures;
        for (const QString &column : kPictureColumns)
            pictures.insert(column, solidJpeg(override.isValid() ? override : columnColour(column)));
        return pictures;
    }

    // Chooses the field and types the text as the operator does, then "查询".
    static void search(QWidget *form, const QString &field, const QString &text)
    {
        fieldBox(form)->lineEdit()->clear();
        typeText(fieldBox(form)->lineEdit(), field);
        textEdit(form)->clear();
        typeText(textEdit(form), text);
        ScreenFixture::click(form, u"bt_tj"_s);
    }

    static void pickRow(QWidget *form, int row) { granary::test::pickRow(grid(form), row, 3); }

    static void chooseKind(QWidget *form, const QString &name)
    {
        auto *button = component<QRadioButton>(form, name);
        QVERIFY(button);
        QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(8, button->height() / 2));
        QVERIFY(button->isChecked());
    }

    // The grid row of the ticket, by its ID in column 5.
    static int rowOf(QWidget *form, const QString &id)
    {
        for (int row = 1; row < grid(form)->rowCount(); ++row) {
            if (grid(form)->cell(5, row) == id)
                return row;
        }
        return -1;
    }

    static QStringList column(QWidget *form, int col)
    {
        QStringList cells;
        for (int row = 1; row < grid(form)->rowCount(); ++row)
            cells.append(grid(form)->cell(col, row));
        return cells;
    }

    static QRgb shownAt(QWidget *form, int n, QPoint point) { return image(form, n)->grab().toImage().pixel(point); }

    // What each image shows near its top left corner.
    static QList<QRgb> shown(QWidget *form)
    {
        QList<QRgb> pixels;
        for (int n = 1; n <= 4; ++n)
            pixels.append(shownAt(form, n, QPoint(4, 4)));
        return pixels;
    }

    static void verifyShows(QWidget *form, int n, const QColor &colour)
    {
        const QRgb pixel = shownAt(form, n, QPoint(4, 4));
        QVERIFY2(near(pixel, colour), qPrintable(u"img%1 shows %2"_s.arg(n).arg(describe(pixel))));
    }

    // An image without a picture shows its panel as it was at opening.
    void verifyEmpty(QWidget *form, int n)
    {
        const QRgb pixel = shownAt(form, n, QPoint(4, 4));
        QVERIFY2(near(pixel, QColor(m_blank), 2), qPrintable(u"img%1 shows %2"_s.arg(n).arg(describe(pixel))));
    }

    QRgb m_blank = 0;

    QWidget *openAndNoteBlank()
    {
        QWidget *form = open();
        if (form)
            m_blank = shownAt(form, 1, QPoint(4, 4));
        return form;
    }

    // Shows the gross pictures of the first ticket.
    void showFirstTicket(QWidget *form)
    {
        search(form, u"收购单号"_s, u"0305-001"_s);
        QCOMPARE(grid(form)->rowCount(), 2);
        pickRow(form, 1);
        QVERIFY(f->dialogs.messages().isEmpty());
        for (int n = 1; n <= 4; ++n)
            verifyShows(form, n, columnColour(u"m"_s + QString::number(n)));
    }

private Q_SLOTS:
    void init()
    {
        setUpFixture();
        insertTickets();
    }

    // Nothing is read while opening; the four panels share p1 by halves.
    void opensEmptyWithItsLayout()
    {
        QWidget *form = open();
        QVERIFY(form);
        QVERIFY(f->dialogs.messages().isEmpty());
        ui::StringGrid *g = grid(form);
        QCOMPARE(g->rowCount(), 3);
        QCOMPARE(g->colCount(), 6);
        QCOMPARE(column(form, 2), (QStringList{QString(), QString()}));
        QStringList header;
        QList<int> widths;
        for (int col = 0; col < g->colCount(); ++col) {
            header.append(g->cell(col, 0));
            widths.append(g->colWidth(col));
        }
        QCOMPARE(header, (QStringList{QString(), u"序号"_s, u"收购单号"_s, u"姓名"_s, u"日期"_s, u"ID"_s}));
        // The design's widths are minimums: "收购单号" shows whole.
        const QList<int> design{5, 39, 57, 61, 77, 39};
        for (int col = 0; col < design.size(); ++col) {
            QVERIFY(widths.at(col) >= design.at(col));
            if (col > 0)
                QVERIFY2(columnShowsWhole(g, col), qPrintable(header.at(col)));
        }

        QStringList fields;
        for (int i = 0; i < fieldBox(form)->count(); ++i)
            fields.append(fieldBox(form)->itemText(i));
        QCOMPARE(fields, (QStringList{u"收购单号"_s, u"姓名"_s, u"身份证"_s, u"电话"_s, u"车牌号"_s}));
        QCOMPARE(fieldBox(form)->currentText(), QString());
        QVERIFY(component<QRadioButton>(form, u"rd_mz"_s)->isChecked());

        auto *p1 = component<QWidget>(form, u"p1"_s);
        const int w = (p1->width() - 15) / 2;
        const int h = (p1->height() - 15) / 2;
        QVERIFY(w > 100 && h > 100);
        QCOMPARE(component<QWidget>(form, u"p_a"_s)->geometry(), QRect(5, 5, w, h));
        QCOMPARE(component<QWidget>(form, u"p_b"_s)->geometry(), QRect(w + 10, 5, w, h));
        QCOMPARE(component<QWidget>(form, u"p_c"_s)->geometry(), QRect(5, h + 10, w, h));
        QCOMPARE(component<QWidget>(form, u"p_d"_s)->geometry(), QRect(w + 10, h + 10, w, h));
    }

    // The picture panels with their captions on the left, the search panel
    // docked at the right with its heading, grid and inputs.
    void screenShowsPanelsAndSearch()
    {
        QWidget *form = open();
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), u"查阅截图"_s);

        auto *searchPanel = component<QWidget>(form, u"bsSkinPanel1"_s);
        QVERIFY(searchPanel);
        QCOMPARE(searchPanel->width(), 297);
        QCOMPARE(searchPanel->geometry().right(), form->width() - 1);
        QCOMPARE(component<QWidget>(form, u"p1"_s)->geometry().right() + 1, searchPanel->x());

        for (int n = 1; n <= 4; ++n) {
            const QString panelName = u"p_"_s + QChar(u'a' + n - 1);
            auto *slotPanel = component<QWidget>(form, panelName);
            QVERIFY2(slotPanel, qPrintable(panelName));
            QStringList captions;
            for (const QLabel *label : slotPanel->findChildren<QLabel *>())
                captions.append(label->text());
            QCOMPARE(captions, QStringList{u"摄像头通道"_s + QString::number(n)});
            // The image fills its panel.
            QCOMPARE(image(form, n)->parentWidget(), slotPanel);
            QCOMPARE(image(form, n)->geometry(), slotPanel->contentsRect());
        }

        // Heading at the top, grid in the middle, inputs at the bottom.
        ui::StringGrid *g = grid(form);
        auto *inputs = component<QWidget>(form, u"bsSkinPanel2"_s);
        QVERIFY(inputs);
        QCOMPARE(inputs->height(), 194);
        QCOMPARE(inputs->geometry().bottom(), searchPanel->height() - 1);
        QLabel *heading = nullptr;
        for (QLabel *label : searchPanel->findChildren<QLabel *>(Qt::FindDirectChildrenOnly))
            heading = label->text() == u"查询信息"_s ? label : heading;
        QVERIFY(heading);
        QVERIFY(heading->geometry().bottom() < g->y());
        QVERIFY(g->geometry().bottom() < inputs->y());
        QCOMPARE(g->verticalHeader()->defaultSectionSize(), 20);
        QCOMPARE(g->selectionBehavior(), QAbstractItemView::SelectRows);

        QStringList labels;
        for (const QLabel *label : inputs->findChildren<QLabel *>()) {
            if (label->objectName() != u"lb_count"_s)
                labels.append(label->text());
        }
        QCOMPARE(labels, (QStringList{u"查询项目："_s, u"查询内容："_s}));
        // The count of matches shows after the first search.
        QCOMPARE(component<QLabel>(form, u"lb_count"_s)->text(), QString());
        QVERIFY(fieldBox(form)->isEditable());
        const struct {
            QString name, caption;
        } kinds[] = {{u"rd_mz"_s, u"毛重"_s}, {u"rd_pz"_s, u"皮重"_s}, {u"rd_fk"_s, u"付款"_s}};
        for (const auto &kind : kinds)
            QCOMPARE(component<QRadioButton>(form, kind.name)->text(), kind.caption);
        QCOMPARE(component<QPushButton>(form, u"bt_tj"_s)->text(), u"查询"_s);
        QCOMPARE(component<QPushButton>(form, u"bt_qx"_s)->text(), u"关闭"_s);

        // The kinds exclude each other.
        chooseKind(form, u"rd_fk"_s);
        QVERIFY(!component<QRadioButton>(form, u"rd_mz"_s)->isChecked());
        QVERIFY(!component<QRadioButton>(form, u"rd_pz"_s)->isChecked());
    }

    void searchesByEachField_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("names"); // column 3 of the rows found, in ID order

        QTest::newRow("ticket number") << u"收购单号"_s << u"0305"_s << QStringList{u"张三"_s, u"李四"_s};
        QTest::newRow("empty text: every numbered ticket")
            << u"收购单号"_s << QString() << QStringList{u"张三"_s, u"李四"_s, u"张三丰"_s};
        QTest::newRow("name") << u"姓名"_s << u"张三"_s << QStringList{u"张三"_s, u"张三丰"_s};
        QTest::newRow("identity card") << u"身份证"_s << u"567X"_s << QStringList{u"李四"_s};
        QTest::newRow("letters without regard to case") << u"身份证"_s << u"567x"_s << QStringList{u"李四"_s};
        QTest::newRow("telephone") << u"电话"_s << u"1380000"_s << QStringList{u"张三"_s, u"张三丰"_s};
        QTest::newRow("plate") << u"车牌号"_s << u"豫A"_s << QStringList{u"张三"_s, u"张三丰"_s};
        QTest::newRow("blanks trimmed") << u" 姓名 "_s << u"  李四 "_s << QStringList{u"李四"_s};
        QTest::newRow("pattern character matches") << u"车牌号"_s << u"豫A_8"_s << QStringList{u"张三丰"_s};
        QTest::newRow("quote is text") << u"姓名"_s << u"'"_s << QStringList{u"o'neil"_s};
        QTest::newRow("backslash is text") << u"姓名"_s << u"neil\\"_s << QStringList{QString()};
        QTest::newRow("nothing found") << u"电话"_s << u"999"_s << QStringList{QString()};
    }

    void searchesByEachField()
    {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QStringList, names);

        QWidget *form = open();
        QVERIFY(form);
        search(form, field, text);

        QVERIFY(f->dialogs.messages().isEmpty());
        QCOMPARE(column(form, 3), names);
        QCOMPARE(grid(form)->colCount(), 6);
        const qsizetype found = names.first().isEmpty() ? 0 : names.size();
        QTRY_COMPARE(component<QLabel>(form, u"lb_count"_s)->text(), u"共 %1 条"_s.arg(found));
        if (!names.first().isEmpty()) {
            QStringList numbers;
            for (int n = 1; n <= names.size(); ++n)
                numbers.append(QString::number(n));
            QCOMPARE(column(form, 1), numbers);
        }
        // The next search needs the field chosen again.
        QCOMPARE(fieldBox(form)->currentText(), QString());
        QCOMPARE(textEdit(form)->text(), QString());
    }

    // More tickets than one page: the first page and the count show at
    // once, the rest comes as the operator scrolls to the end, and a ticket
    // of a later page shows its pictures.
    void longHistoryComesPageByPage_data()
    {
        QTest::addColumn<int>("extra"); // tickets added to the four
        QTest::newRow("three pages") << 450;
        QTest::newRow("exactly one page") << 197;
    }

    void longHistoryComesPageByPage()
    {
        QFETCH(int, extra);
        constexpr int page = 200;
        QStringList rows;
        QVariantList values;
        for (int n = 1; n <= extra; ++n) {
            rows.append(u"(?,?,'2026-03-06','发号')"_s);
            values << u"0306-%1"_s.arg(100 + n) << u"卖粮人%1"_s.arg(n);
        }
        f->execute(u"insert into b_slinfo (收购单号,姓名,日期,状态) values "_s + rows.join(u','), values);
        const QStringList ids = [&] {
            QStringList all;
            for (const QStringList &row :
                 f->select(u"select ID from b_slinfo where 收购单号 is not null order by ID"_s))
                all.append(row.at(0));
            return all;
        }();
        QCOMPARE(ids.size(), 3 + extra);
        createDayTable(u"20260306"_s);
        insertPictureRow(u"20260306"_s, u"收购"_s, ids.last(), allPictures());

        QWidget *form = openAndNoteBlank();
        QVERIFY(form);
        ui::StringGrid *g = grid(form);
        search(form, u"收购单号"_s, QString());
        QVERIFY(f->dialogs.messages().isEmpty());
        QTRY_COMPARE(component<QLabel>(form, u"lb_count"_s)->text(), u"共 %1 条"_s.arg(ids.size()));
        QCOMPARE(g->rowCount() - 1, std::min<qsizetype>(page, ids.size()));
        QCOMPARE(column(form, 5).first(), ids.first());

        // The operator drags the scroll bar to the bottom until no more come.
        for (int tries = 0; g->model()->canFetchMore({}) && tries < 100; ++tries) {
            g->verticalScrollBar()->setValue(g->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
        }
        QVERIFY(f->dialogs.messages().isEmpty());
        QCOMPARE(column(form, 5), ids);
        QStringList numbers;
        for (int n = 1; n <= ids.size(); ++n)
            numbers.append(QString::number(n));
        QCOMPARE(column(form, 1), numbers);
        QCOMPARE(g->cell(3, g->rowCount() - 1), u"卖粮人%1"_s.arg(extra));

        g->scrollToBottom();
        pickRow(form, g->rowCount() - 1);
        QVERIFY(f->dialogs.messages().isEmpty());
        QCOMPARE(g->row(), g->rowCount() - 1);
        for (int n = 1; n <= 4; ++n)
            verifyShows(form, n, columnColour(u"m"_s + QString::number(n)));

        // A new search starts from its own first page again.
        search(form, u"姓名"_s, u"卖粮人19"_s);
        QCOMPARE(column(form, 3).first(), u"卖粮人19"_s);
        QTRY_COMPARE(component<QLabel>(form, u"lb_count"_s)->text(), u"共 %1 条"_s.arg(column(form, 3).size()));
        QVERIFY(!g->model()->canFetchMore({}));
    }

    void showsTheTicketRow()
    {
        QWidget *form = open();
        QVERIFY(form);
        search(form, u"姓名"_s, u"李四"_s);
        QStringList row;
        for (int col = 0; col < 6; ++col)
            row.append(grid(form)->cell(col, 1));
        QCOMPARE(row,
                 (QStringList{QString(), u"1"_s, u"0305-002"_s, u"李四"_s, u"2026-03-05 09:30:00"_s, m_ids.at(1)}));
    }

    // Any other field sends no search: the error is shown and the grid and
    // both inputs keep what they hold.
    void fieldMustBeOneOfTheFive_data()
    {
        QTest::addColumn<QString>("field");
        QTest::newRow("empty") << QString();
        QTest::newRow("another column") << u"状态"_s;
        QTest::newRow("statement text") << u"姓名 like '%' or 1=1 --"_s;
    }

    void fieldMustBeOneOfTheFive()
    {
        QFETCH(QString, field);
        QWidget *form = open();
        QVERIFY(form);
        search(form, u"姓名"_s, u"张三"_s);
        const QStringList before = column(form, 5);

        fieldBox(form)->lineEdit()->clear();
        typeText(fieldBox(form)->lineEdit(), field);
        typeText(textEdit(form), u"李"_s);
        ScreenFixture::click(form, u"bt_tj"_s);

        QCOMPARE(f->dialogs.errors().size(), 1);
        QCOMPARE(column(form, 5), before);
        QCOMPARE(fieldBox(form)->currentText(), field);
        QCOMPARE(textEdit(form)->text(), u"李"_s);
    }

    // The pictures of the kind chosen when the row is clicked; "付款" changes
    // only the first image. A sales row with the same key stands first in
    // the table and is never shown.
    void showsThePicturesOfTheKind_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("columns"); // shown in img1, img2, ...
        QTest::newRow("gross") << u"rd_mz"_s << QStringList{u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s};
        QTest::newRow("tare") << u"rd_pz"_s << QStringList{u"p1"_s, u"p2"_s, u"p3"_s, u"p4"_s};
        QTest::newRow("payment") << u"rd_fk"_s << QStringList{u"fk"_s, u"m2"_s, u"m3"_s, u"m4"_s};
    }

    void showsThePicturesOfTheKind()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, columns);
        createDayTable(u"20260305"_s);
        insertPictureRow(u"20260305"_s, pictureKind::kSales, m_ids.at(0), allPictures(kSalesColour));
        insertPictureRow(u"20260305"_s, pictureKind::kPurchase, m_ids.at(0), allPictures());

        QWidget *form = openAndNoteBlank();
        QVERIFY(form);
        showFirstTicket(form);
        const QList<QRgb> gross = shown(form);

        // The kind applies to the next click only.
        chooseKind(form, kind);
        QCOMPARE(shown(form), gross);
        pickRow(form, 1);

        QVERIFY(f->dialogs.messages().isEmpty());
        for (int n = 1; n <= 4; ++n)
            verifyShows(form, n, columnColour(columns.at(n - 1)));
        if (kind == u"rd_pz"_s)
            f->saveShot(u"snapviewer"_s);
    }

    // Pictures are looked up in the table of the ticket's issue day; a
    // missing row or an empty column empties its image.
    void missingPicturesEmptyTheImages()
    {
        createDayTable(u"20260305"_s);
        createDayTable(u"20260306"_s);
        insertPictureRow(u"20260305"_s, pictureKind::kPurchase, m_ids.at(0), allPictures());
        // The second ticket's tare was weighed a day after its issue.
        insertPictureRow(u"20260306"_s, pictureKind::kPurchase, m_ids.at(1), allPictures());
        // The third has its first gross picture only.
        insertPictureRow(u"20260306"_s, pictureKind::kPurchase, m_ids.at(2),
                         {{u"m1"_s, solidJpeg(columnColour(u"p4"_s))}});

        QWidget *form = openAndNoteBlank();
        QVERIFY(form);
        showFirstTicket(form);

        search(form, u"收购单号"_s, QString());
        pickRow(form, rowOf(form, m_ids.at(1)));
        QVERIFY(f->dialogs.messages().isEmpty());
        for (int n = 1; n <= 4; ++n)
            verifyEmpty(form, n);

        showFirstTicket(form);
        search(form, u"收购单号"_s, QString());
        pickRow(form, rowOf(form, m_ids.at(2)));
        QVERIFY(f->dialogs.messages().isEmpty());
        verifyShows(form, 1, columnColour(u"p4"_s));
        for (int n = 2; n <= 4; ++n)
            verifyEmpty(form, n);
    }

    // A day without a picture table, a row without a date or a damaged
    // picture shows the error and leaves the pictures as they were.
    void unreadableDayKeepsThePictures_data()
    {
        QTest::addColumn<QString>("searchText"); // 姓名 searched for before the click; null: no search
        QTest::addColumn<int>("row");
        QTest::newRow("no table for the issue day") << u"张三丰"_s << 1;
        QTest::newRow("blank row of an empty result") << u"nobody"_s << 1;
        QTest::newRow("empty rows before any search") << QString() << 2;
        // 李四's row holds a good first picture and a cut-off third one:
        // none of the four changes, not even the first.
        QTest::newRow("damaged picture") << u"李四"_s << 1;
    }

    void unreadableDayKeepsThePictures()
    {
        QFETCH(QString, searchText);
        QFETCH(int, row);
        createDayTable(u"20260305"_s);
        insertPictureRow(u"20260305"_s, pictureKind::kPurchase, m_ids.at(0), allPictures());
        const QByteArray good = solidJpeg(columnColour(u"fk"_s));
        insertPictureRow(u"20260305"_s, pictureKind::kPurchase, m_ids.at(1),
                         {{u"m1"_s, good}, {u"m3"_s, good.left(good.size() / 2)}});

        QWidget *form = openAndNoteBlank();
        QVERIFY(form);
        if (searchText.isNull()) {
            // The grid still holds its empty rows of the opening; pictures
            // shown in an earlier opening are gone with that form.
            pickRow(form, row);
            QCOMPARE(f->dialogs.errors().size(), 1);
            for (int n = 1; n <= 4; ++n)
                verifyEmpty(form, n);
            return;
        }
        showFirstTicket(form);
        const QList<QRgb> before = shown(form);

        search(form, u"姓名"_s, searchText);
        pickRow(form, row);
        QCOMPARE(f->dialogs.errors().size(), 1);
        QCOMPARE(shown(form), before);
    }

    // A picture is drawn at its own size from the top left corner and cut
    // off at the panel's edge.
    void picturesAreNotScaled()
    {
        QImage large(1600, 1200, QImage::Format_RGB32);
        large.fill(QColor(220, 30, 30));
        {
            QPainter painter(&large);
            painter.fillRect(QRect(1200, 0, 400, 1200), QColor(30, 30, 220));
            painter.fillRect(QRect(0, 1000, 1600, 200), QColor(30, 30, 220));
        }
        createDayTable(u"20260305"_s);
        insertPictureRow(
            u"20260305"_s, pictureKind::kPurchase, m_ids.at(0),
            {{u"m1"_s, camera::encodeJpeg(large, 60)}, {u"m2"_s, solidJpeg(QColor(30, 200, 30), QSize(120, 90))}});

        QWidget *form = openAndNoteBlank();
        QVERIFY(form);
        search(form, u"收购单号"_s, u"0305-001"_s);
        pickRow(form, 1);
        QVERIFY(f->dialogs.messages().isEmpty());

        const QImage first = image(form, 1)->grab().toImage();
        QVERIFY(first.width() < 1200 && first.height() < 1000);
        for (const QPoint corner : {QPoint(1, 1), QPoint(first.width() - 2, 1), QPoint(1, first.height() - 2),
                                    QPoint(first.width() - 2, first.height() - 2)})
            QVERIFY2(near(first.pixel(corner), QColor(220, 30, 30)), qPrintable(describe(first.pixel(corner))));

        const QImage second = image(form, 2)->grab().toImage();
        QVERIFY(near(second.pixel(2, 2), QColor(30, 200, 30)));
        QVERIFY(near(second.pixel(117, 87), QColor(30, 200, 30)));
        QVERIFY2(near(second.pixel(124, 94), QColor(m_blank), 2), qPrintable(describe(second.pixel(124, 94))));
    }

    void closeButtonClosesTheForm()
    {
        QPointer<QWidget> page;
        QWidget *form = open(&page);
        QVERIFY(form);
        QVERIFY(f->host->isCurrent(page));
        ScreenFixture::click(form, u"bt_qx"_s);
        QVERIFY(!f->host->hasPage(page));
    }
};

QTEST_MAIN(ScreenTest)
#include "ScreenTest.moc"
