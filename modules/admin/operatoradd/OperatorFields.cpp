#include "OperatorFields.h"

#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/platform/Error.h"
#include "granary/platform/Gbk.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStringDecoder>
#include <QStyle>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace granary::admin {

namespace {

constexpr int kListColumns = 4;
constexpr int kItemHeight = 20;

QString DecodeKeyList(const QByteArray &bytes)
{
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QStringDecoder(QStringConverter::Utf8).decode(bytes.mid(3));
    if (bytes.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringConverter::Utf16LE).decode(bytes.mid(2));
    if (bytes.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringConverter::Utf16BE).decode(bytes.mid(2));
    return gbk::decode(bytes);
}

// Lines end at CR, LF or CR LF; a break at the very end starts no line.
QStringList SplitLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype size = text.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && text.at(end) != u'\r' && text.at(end) != u'\n')
            ++end;
        lines.append(text.mid(start, end - start));
        if (end < size && text.at(end) == u'\r' && end + 1 < size && text.at(end + 1) == u'\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

} // namespace

void BuildOperatorFields(OperatorFields &f, QWidget *parent)
{
    f.chbx_qx = new QListWidget(parent);
    f.chbx_qx->setObjectName(u"chbx_qx"_s);
    f.chbx_qx->setGeometry(68, 25, 725, 280);
    // Four columns side by side, however many keys there are and whatever
    // border the skin draws: the keys run along the rows, four to a row, and
    // the column width follows the space inside the border.
    f.chbx_qx->setFlow(QListView::LeftToRight);
    f.chbx_qx->setWrapping(true);
    f.chbx_qx->setResizeMode(QListView::Adjust);
    // Each key as wide as its text: a longer key is not cut to the first one's width.
    f.chbx_qx->setUniformItemSizes(false);
    f.chbx_qx->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    f.chbx_qx->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QListWidget *list = f.chbx_qx;
    const auto fitColumns = [list] {
        // The list lays its rows out short of the room a vertical scroll bar
        // would take, shown or not.
        const int room = list->maximumViewportSize().width()
                         - list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list->verticalScrollBar());
        list->setGridSize(QSize(std::max(room / kListColumns, 1), kItemHeight));
    };
    fitColumns();
    OnResize(list->viewport(), fitColumns);
    f.lb_qx = CaptionBeside(parent, u"lb_qx"_s, u"权限："_s, 22, f.chbx_qx, Qt::AlignTop);

    f.et_xm = new QLineEdit(parent);
    f.et_xm->setObjectName(u"et_xm"_s);
    f.et_xm->setGeometry(68, 325, 247, 20);
    f.lb_xm = CaptionBeside(parent, u"lb_xm"_s, u"姓名："_s, 22, f.et_xm);

    f.et_pw = new QLineEdit(parent);
    f.et_pw->setObjectName(u"et_pw"_s);
    f.et_pw->setGeometry(364, 324, 247, 21);
    f.lb_pw = CaptionBeside(parent, u"lb_pw"_s, u"密码："_s, 323, f.et_pw);

    // The skin's line is taller than these edits; held at the bottom, the
    // line gives up its empty top instead of the descenders.
    for (QLineEdit *edit : {f.et_xm, f.et_pw})
        edit->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    f.et_pw->setEchoMode(QLineEdit::Password);
    f.et_pw->setMaxLength(20);
}

QStringList ReadPermissionKeys()
{
    const QString path = ProgramFolder() + u"/a_qxxx.dt"_s;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw IoError(u"无法打开文件“"_s + path + u"”：" + file.errorString());
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw IoError(u"无法读取文件“"_s + path + u"”：" + file.errorString());
    return SplitLines(DecodeKeyList(bytes));
}

void SetPermissionItems(QListWidget *list, const QStringList &keys)
{
    list->clear();
    for (const QString &key : keys) {
        auto *item = new QListWidgetItem(key, list);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
}

QString TickedPermissionText(const QListWidget *list)
{
    QStringList ticked;
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            ticked.append(list->item(i)->text());
    }
    return ComposePermissionText(ticked);
}

void TickGranted(QListWidget *list, const QString &permissionText)
{
    for (int i = 0; i < list->count(); ++i) {
        QListWidgetItem *item = list->item(i);
        item->setCheckState(HasPermission(permissionText, item->text()) ? Qt::Checked : Qt::Unchecked);
    }
}

void UntickAll(QListWidget *list)
{
    for (int i = 0; i < list->count(); ++i)
        list->item(i)->setCheckState(Qt::Unchecked);
}

} // namespace granary::admin
