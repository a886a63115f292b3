// Renders a sample form dressed in the built skin to a PNG, to look at the
// skin as an operator sees it. Runs offscreen; no display needed.
//
//   granary-skin-preview [<skin file> [<png file>]]

#include "granary/platform/Error.h"
#include "granary/ui/Skin.h"
#include "granary/ui/StringGrid.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>

#include <cstdio>

namespace {

// Lays out a form with sample data at fixed coordinates, puts the loaded skin on it and saves one
// picture of the form and one of a message box. The build functions each fill a part of the first
// tab page, so moving one section can make it overlap its neighbours. main loads the skin before
// it creates a widget, applies it once the page is filled, and only then shows and grabs.
class PreviewForm : public QWidget {
public:
    using QWidget::QWidget;
};

// Sets a position but no size: Qt fits a child label to its text when it is first shown.
QLabel *label(const QString &text, QWidget *parent, int x, int y)
{
    auto *l = new QLabel(text, parent);
    l->move(x, y);
    return l;
}

template <typename W>
W *place(W *widget, int x, int y, int w, int h)
{
    widget->setGeometry(x, y, w, h);
    return widget;
}

void buildTicketSection(QWidget *page)
{
    auto *box = place(new QGroupBox(QStringLiteral("售粮客户信息登记"), page), 12, 12, 420, 196);
    label(QStringLiteral("姓名："), box, 16, 38);
    place(new QLineEdit(QStringLiteral("张建国"), box), 96, 34, 120, 25);
    label(QStringLiteral("电话："), box, 226, 38);
    place(new QLineEdit(QStringLiteral("13800138000"), box), 276, 34, 128, 25);
    label(QStringLiteral("车牌号："), box, 16, 74);
    auto *plate = place(new QLineEdit(QStringLiteral("豫A·3F721"), box), 96, 70, 120, 25);
    plate->setReadOnly(true);
    label(QStringLiteral("车辆类别："), box, 226, 74);
    auto *kind = place(new QComboBox(box), 306, 70, 98, 25);
    kind->addItems({QStringLiteral("农用车"), QStringLiteral("货车"), QStringLiteral("三轮车")});
    label(QStringLiteral("品种："), box, 16, 110);
    auto *variety = place(new QComboBox(box), 96, 106, 120, 25);
    variety->setEditable(true);
    variety->addItems({QStringLiteral("小麦"), QStringLiteral("玉米"), QStringLiteral("稻谷")});
    label(QStringLiteral("日期："), box, 226, 110);
    auto *date = place(new QDateEdit(QDate(2024, 6, 1), box), 276, 106, 128, 25);
    date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    date->setCalendarPopup(true);
    place(new QCheckBox(QStringLiteral("手录称重"), box), 96, 146, 100, 24)->setChecked(true);
    // Radio buttons under one parent exclude each other, so the next one stays unchecked and the
    // picture shows both states.
    place(new QRadioButton(QStringLiteral("去尾法"), box), 206, 146, 80, 24)->setChecked(true);
    place(new QRadioButton(QStringLiteral("四舍五入法"), box), 290, 146, 110, 24);

    auto *list = place(new QListWidget(page), 448, 20, 200, 188);
    list->addItems(
        {QStringLiteral("0601-001  张建国"), QStringLiteral("0601-002  李秀英"), QStringLiteral("0601-003  王志强")});
    // A list item draws a check box only once it has a check state, so the unchecked ones need
    // theirs set too.
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(i == 0 ? Qt::Checked : Qt::Unchecked);
    list->setCurrentRow(1);
}

void buildGrid(QWidget *page)
{
    auto *grid = place(new granary::ui::StringGrid(page), 12, 220, 636, 168);
    grid->setColCount(7);
    grid->setRowCount(6);
    const QStringList header{QString(),
                             QStringLiteral("序号"),
                             QStringLiteral("收购单号"),
                             QStringLiteral("姓名"),
                             QStringLiteral("品种"),
                             QStringLiteral("毛重"),
                             QStringLiteral("状态")};
    // The loop indexes both this array and header up to colCount, so a change to the 7 columns
    // must change both.
    const int widths[] = {10, 50, 110, 110, 90, 100, 100};
    for (int col = 0; col < grid->colCount(); ++col) {
        grid->setCell(col, 0, header.at(col));
        grid->setColWidth(col, widths[col]);
    }
    const QStringList names{QStringLiteral("张建国"), QStringLiteral("李秀英"), QStringLiteral("王志强"),
                            QStringLiteral("赵丽娟"), QStringLiteral("刘德明")};
    const QStringList states{QStringLiteral("发号"), QStringLiteral("称毛重"), QStringLiteral("称皮重"),
                             QStringLiteral("付款"), QStringLiteral("称毛重")};
    // Row 0 holds the headings, so tickets start at row 1 and read the lists at row - 1. Row 3,
    // for example, gets 0601-003, names.at(2), 小麦 because 3 is odd, and 12000 + 3 * 345 = 13035.
    for (int row = 1; row < grid->rowCount(); ++row) {
        grid->setCell(1, row, QString::number(row));
        grid->setCell(2, row, QStringLiteral("0601-%1").arg(row, 3, 10, QLatin1Char('0')));
        grid->setCell(3, row, names.at(row - 1));
        grid->setCell(4, row, row % 2 ? QStringLiteral("小麦") : QStringLiteral("玉米"));
        grid->setCell(5, row, QString::number(12000 + row * 345));
        grid->setCell(6, row, states.at(row - 1));
    }
    grid->setRow(2);
}

void buildButtons(QWidget *page)
{
    const QStringList captions{QStringLiteral("刷新"), QStringLiteral("打印"), QStringLiteral("付款"),
                               QStringLiteral("关闭")};
    // Buttons 74 wide at steps of 80 start at 330, 410, 490 and 570, so the row ends at 644,
    // inside the grid's right edge at 648.
    int x = 330;
    for (const QString &caption : captions) {
        place(new QPushButton(caption, page), x, 400, 74, 25);
        x += 80;
    }
    place(new QPushButton(QStringLiteral("已停用"), page), 12, 400, 74, 25)->setEnabled(false);
    auto *dflt = place(new QPushButton(QStringLiteral("提交称重"), page), 100, 400, 90, 25);
    dflt->setDefault(true);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Read after QApplication has taken out the options Qt handles itself, such as -platform, so
    // index 1 is the skin and index 2 the PNG.
    const QStringList args = app.arguments();
    const QString skinPath = args.size() > 1 ? args.at(1) : QStringLiteral(GRANARY_DEFAULT_SKIN);
    const QString pngPath = args.size() > 2 ? args.at(2) : QStringLiteral(GRANARY_DEFAULT_PREVIEW);

    granary::ui::SkinData skin;
    try {
        skin.loadFromCompressedFile(skinPath);
    } catch (const granary::Error &error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }

    PreviewForm form;
    form.resize(684, 480);
    auto *tabs = place(new QTabWidget(&form), 8, 8, 668, 464);
    auto *page = new QWidget;
    tabs->addTab(page, QStringLiteral("发号定价"));
    tabs->addTab(new QWidget, QStringLiteral("称量毛重"));
    tabs->addTab(new QWidget, QStringLiteral("付款结账"));
    buildTicketSection(page);
    buildGrid(page);
    buildButtons(page);
    skin.applyTo(&form);
    form.show();
    // Delivers the pending show, layout and paint events before the grab.
    app.processEvents();
    if (!form.grab().save(pngPath)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(pngPath));
        return 1;
    }

    // Declared after form, its parent, so it is destroyed first; in the other order the form would
    // delete a stack object.
    QMessageBox box(QMessageBox::Question, QStringLiteral("提示"),
                    QStringLiteral("确定要删除收购单 0601-002 吗？\n删除后不能恢复。"), QMessageBox::NoButton, &form);
    box.setTextFormat(Qt::PlainText);
    QPushButton *yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
    box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
    box.setDefaultButton(yes);
    box.show();
    app.processEvents();
    const QFileInfo png(pngPath);
    // The second picture goes beside the first: out/skin.png gives out/skin-box.png.
    // completeBaseName cuts only the last suffix, so a.b.png gives a.b-box.png.
    box.grab().save(png.path() + u'/' + png.completeBaseName() + u"-box.png");
    return 0;
}
