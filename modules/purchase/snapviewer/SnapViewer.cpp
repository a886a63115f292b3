#include "SnapViewer.h"

#include "SnapshotImage.h"

#include "granary/camera/Jpeg.h"
#include "granary/db/Dialect.h"
#include "granary/modkit/FillGrid.h"
#include "granary/modkit/ModuleEntry.h"
#include "granary/modkit/ModuleTemplate.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Subsoft.h"
#include "granary/modkit/TicketStatus.h"
#include "granary/platform/Error.h"
#include "granary/ui/Dialogs.h"
#include "granary/ui/StringGrid.h"

#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTime>
#include <QTimer>
#include <QVBoxLayout>

#include <array>
#include <memory>

using namespace Qt::StringLiterals;

namespace granary::snapviewer {

namespace {

// The fields a ticket can be found by, in the order the list offers them;
// each is also the name of its b_slinfo column.
const QStringList kSearchFields = {u"收购单号"_s, u"姓名"_s, u"身份证"_s, u"电话"_s, u"车牌号"_s};

constexpr GridColumn kColumns[] = {
    {u"", 5}, {u"序号", 39}, {u"收购单号", 57}, {u"姓名", 61}, {u"日期", 77}, {u"ID", 39},
};
constexpr int kDateColumn = 4;
constexpr int kIdColumn = 5;

// Which picture columns a kind reads, into img1, img2, ... in order.
const QStringList kGrossColumns = {u"m1"_s, u"m2"_s, u"m3"_s, u"m4"_s};
const QStringList kTareColumns = {u"p1"_s, u"p2"_s, u"p3"_s, u"p4"_s};
const QStringList kPaymentColumns = {u"fk"_s};

// An empty text finds the whole history, so the list is read as the
// operator scrolls; a page fills the grid several times over.
constexpr int kPageSize = 200;

// The tickets whose column contains the text anywhere, in ID order; the
// database's own pattern characters inside it keep their meaning.
std::shared_ptr<db::KeysetPages> SearchPages(db::Connection *connection, const QString &column, const QString &text)
{
    return std::make_shared<db::KeysetPages>(connection, u"序号,收购单号,姓名,日期,ID"_s, u"b_slinfo"_s,
                                             db::dialect::likeCondition(connection->engine(), column),
                                             QVariantList{QString(u'%' + text + u'%')}, u"ID"_s, kPageSize);
}

// The grid shows a ticket's day as "yyyy-mm-dd", with a time of day when it
// has one; a cell in any other form is refused with the class library's
// conversion error.
QDate CellDate(const QString &text)
{
    static const QRegularExpression form(
        u"^\\s*([0-9]{4})-([0-9]{1,2})-([0-9]{1,2})(?:\\s+([0-9]{1,2}):([0-9]{1,2})(?::([0-9]{1,2}))?)?\\s*$"_s);
    const QRegularExpressionMatch match = form.match(text);
    QDate date;
    if (match.hasMatch()) {
        const bool timeValid =
            !match.hasCaptured(4)
            || QTime(match.captured(4).toInt(), match.captured(5).toInt(), match.captured(6).toInt()).isValid();
        if (timeValid)
            date = QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
    }
    if (!date.isValid())
        throw Error(u"'"_s + text + u"' 不是有效的日期和时间"_s);
    return date;
}

QFrame *PanelFrame(QWidget *parent, const QString &objectName)
{
    auto *frame = new QFrame(parent);
    frame->setObjectName(objectName);
    return frame;
}

} // namespace

Tfm_buyweigh::Tfm_buyweigh()
{
    setObjectName(u"fm_buyweigh"_s);
    setWindowTitle(u"查阅截图"_s);
    resize(1212, 547);

    BuildPictures();
    BuildSearchPanel();

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(p1, 1);
    layout->addWidget(bsSkinPanel1);

    connectGuarded(bt_tj, &QPushButton::clicked, this, &Tfm_buyweigh::bt_tjClick);
    connectGuarded(bt_qx, &QPushButton::clicked, this, &Tfm_buyweigh::bt_qxClick);
    connectGuarded(g1, &ui::StringGrid::cellClicked, this, &Tfm_buyweigh::g1Click);
}

void Tfm_buyweigh::BuildPictures()
{
    p1 = PanelFrame(this, u"p1"_s);

    struct Slot {
        QFrame **panel;
        SnapshotImage **image;
        const char16_t *panelName;
        const char16_t *imageName;
        const char16_t *caption;
    };
    const Slot pictureSlots[] = {
        {&p_a, &img1, u"p_a", u"img1", u"摄像头通道1"},
        {&p_b, &img2, u"p_b", u"img2", u"摄像头通道2"},
        {&p_c, &img3, u"p_c", u"img3", u"摄像头通道3"},
        {&p_d, &img4, u"p_d", u"img4", u"摄像头通道4"},
    };
    for (const Slot &slot : pictureSlots) {
        QFrame *panel = PanelFrame(p1, QString::fromUtf16(slot.panelName));
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        // The caption lies under the image and shows while it is empty.
        auto *caption = new QLabel(QString::fromUtf16(slot.caption), panel);
        caption->setAlignment(Qt::AlignCenter);
        auto *image = new SnapshotImage(panel);
        image->setObjectName(QString::fromUtf16(slot.imageName));
        auto *fill = new QGridLayout(panel);
        fill->setContentsMargins(0, 0, 0, 0);
        fill->addWidget(caption, 0, 0);
        fill->addWidget(image, 0, 0);
        *slot.panel = panel;
        *slot.image = image;
    }
    OnResize(p1, [this] { p1Resize(); });
    p1Resize();
}

void Tfm_buyweigh::BuildSearchPanel()
{
    bsSkinPanel1 = PanelFrame(this, u"bsSkinPanel1"_s);
    bsSkinPanel1->setFixedWidth(297);

    lb_cxxx = new QLabel(u"查询信息"_s, bsSkinPanel1);
    lb_cxxx->setObjectName(u"lb_cxxx"_s);
    lb_cxxx->setAlignment(Qt::AlignCenter);
    lb_cxxx->setFixedHeight(30);
    QFont heading = lb_cxxx->font();
    heading.setBold(true);
    lb_cxxx->setFont(heading);

    g1 = new ui::StringGrid(bsSkinPanel1);
    g1->setObjectName(u"g1"_s);
    SetGridColumns(g1, kColumns, false);
    // The design's narrow columns hold a ticket number and a day only in
    // the design's small grid font.
    g1->setFont(DesignFont(u"Tahoma"_s, 11));
    g1->setDefaultRowHeight(20);
    g1->setRowCount(3);

    bsSkinPanel2 = PanelFrame(bsSkinPanel1, u"bsSkinPanel2"_s);
    bsSkinPanel2->setFixedHeight(194);
    BuildSearchInputs();

    auto *layout = new QVBoxLayout(bsSkinPanel1);
    layout->setContentsMargins(4, 0, 4, 0);
    layout->setSpacing(4);
    layout->addWidget(lb_cxxx);
    layout->addWidget(g1, 1);
    layout->addWidget(bsSkinPanel2);
}

void Tfm_buyweigh::BuildSearchInputs()
{
    auto *fieldLabel = new QLabel(u"查询项目："_s, bsSkinPanel2);
    fieldLabel->setGeometry(6, 14, 78, 26);
    cb_xm = Make<QComboBox>(bsSkinPanel2, u"cb_xm"_s, {86, 14, 190, 26});
    cb_xm->setEditable(true);
    cb_xm->setInsertPolicy(QComboBox::NoInsert);
    cb_xm->addItems(kSearchFields);
    cb_xm->setCurrentIndex(-1);

    auto *textLabel = new QLabel(u"查询内容："_s, bsSkinPanel2);
    textLabel->setGeometry(6, 52, 78, 26);
    et_nr = Make<QLineEdit>(bsSkinPanel2, u"et_nr"_s, {86, 52, 190, 26});

    rd_mz = Make<QRadioButton>(bsSkinPanel2, u"rd_mz"_s, {86, 92, 62, 24}, u"毛重"_s);
    rd_mz->setChecked(true);
    rd_pz = Make<QRadioButton>(bsSkinPanel2, u"rd_pz"_s, {150, 92, 62, 24}, u"皮重"_s);
    rd_fk = Make<QRadioButton>(bsSkinPanel2, u"rd_fk"_s, {214, 92, 62, 24}, u"付款"_s);

    bt_tj = Make<QPushButton>(bsSkinPanel2, u"bt_tj"_s, {86, 136, 88, 30}, u"查询"_s);
    bt_qx = Make<QPushButton>(bsSkinPanel2, u"bt_qx"_s, {188, 136, 88, 30}, u"关闭"_s);

    lb_count = Make<QLabel>(bsSkinPanel2, u"lb_count"_s, {86, 170, 190, 20});
}

void Tfm_buyweigh::FormCreate()
{
    ModuleForm::FormCreate();
    SetGridColumns(g1, kColumns);
}

void Tfm_buyweigh::p1Resize()
{
    PlaceQuadrants(p1, p_a, p_b, p_c, p_d);
}

void Tfm_buyweigh::bt_tjClick()
{
    const QString field = TrimControl(cb_xm->currentText());
    const QString text = TrimControl(et_nr->text());
    const qsizetype known = kSearchFields.indexOf(field);
    if (known < 0)
        throw Error(u"'"_s + field + u"' 不是有效的查询项目"_s);

    const std::shared_ptr<db::KeysetPages> pages = SearchPages(pQuery.connection(), kSearchFields.at(known), text);
    FillGridByPages(pages, g1);
    m_search = pages;
    lb_count->clear();
    // Counting reads the whole condition, which takes longer than the
    // first page: the count follows once the page is painted.
    QTimer::singleShot(0, this, [this, pages] { ui::guarded([&] { ShowCount(pages); }); });

    cb_xm->setCurrentIndex(-1);
    cb_xm->clearEditText();
    et_nr->clear();
}

void Tfm_buyweigh::ShowCount(const std::shared_ptr<db::KeysetPages> &pages)
{
    if (pages != m_search)
        return; // a later search has taken the grid
    lb_count->setText(u"共 %1 条"_s.arg(pages->count()));
}

void Tfm_buyweigh::g1Click()
{
    const int row = g1->row();
    const QString table = db::dialect::quoteName(DayPictureTableName(CellDate(g1->cell(kDateColumn, row))));
    const QVariant ticketId = db::keyParam(g1->cell(kIdColumn, row));

    const QStringList &columns = rd_mz->isChecked()   ? kGrossColumns
                                 : rd_pz->isChecked() ? kTareColumns
                                                      : kPaymentColumns;
    RunSql(pQuery, u"select "_s + columns.join(u',') + u" from "_s + table + u" where CZMS=? and SJID=? order by ID"_s,
           {pictureKind::kPurchase, ticketId}, true);

    // Every picture is decoded before any image changes, so a damaged one
    // leaves the panels as they were.
    QList<QImage> pictures;
    for (const QString &column : columns) {
        const QByteArray bytes = pQuery.bytes(column);
        pictures.append(bytes.isEmpty() ? QImage() : camera::decodeJpeg(bytes));
    }
    const std::array<SnapshotImage *, 4> images = {img1, img2, img3, img4};
    for (qsizetype i = 0; i < pictures.size(); ++i)
        images[size_t(i)]->setPicture(pictures.at(i));
}

void Tfm_buyweigh::bt_qxClick()
{
    close();
}

} // namespace granary::snapviewer

GRANARY_MODULE(granary::snapviewer::Tfm_buyweigh, fm_buyweigh)
