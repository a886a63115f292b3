/*
 * Draws the purchase list page by page, measured in millimetres. Each page gets its frame, heading
 * and rules first, then the column headings and its share of the rows, centred in the cells of
 * kCells. No state is kept between calls, so the same rows and day can be drawn again for the same
 * pages.
 */
#include "PurchaseListReport.h"

#include "granary/print/Printout.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace granary::purchase {

namespace {

constexpr double kX0 = 10;
constexpr double kTop = 30; // the frame's top line, the header band's top
constexpr double kBottom = 280;
constexpr double kLeft = 10;
constexpr double kRight = 200;
constexpr double kBand = 10;
constexpr double kFirstBaseline = 37;
// Each rule stands at kX0 plus the left of a cell after the first: 10 + 15 = 25, up to 10 + 170 =
// 180. The last cell ends at 10 + 190 = 200, which is kRight, so these values and kCells have to
// change together.
constexpr double kVerticals[] = {25, 45, 65, 90, 105, 120, 135, 150, 165, 180};

struct Cell {
    int left; // from X0
    int width;
    QStringView header;
};

// clang-format off
constexpr Cell kCells[kListCells] = {
    {0, 15, u"序号"},   {15, 20, u"收购单号"}, {35, 20, u"姓名"}, {55, 25, u"品名"},
    {80, 15, u"等级"},  {95, 15, u"单价"},     {110, 15, u"毛重"}, {125, 15, u"皮重"},
    {140, 15, u"净重"}, {155, 15, u"金额"},    {170, 20, u"日期"},
};
// clang-format on

void Line(print::Surface &surface, double x1, double y1, double x2, double y2)
{
    surface.MoveTo(x1, y1);
    surface.LineTo(x2, y2);
}

// Centred on whole millimetres, as the layout was measured: the text width
// cut to whole millimetres, the half of the spare room rounded toward zero.
void CentredText(print::Surface &surface, const Cell &cell, double y, const QString &text)
{
    // A text 13.7 wide in the 收购单号 cell counts as 13; (20 - 13) / 2 gives 3, so it starts at 10 +
    // 15 + 3 = 28.
    const int textWidth = int(std::trunc(surface.TextWidth(text)));
    const int x = int(kX0) + cell.left + (cell.width - textWidth) / 2;
    surface.GotoXY(x, y);
    surface.Print(text);
}

} // namespace

int PurchaseListPages(qsizetype rows)
{
    // Rounds up: 24 rows take one page, 25 take (25 + 23) / 24 = 2. Zero rows would give no page,
    // hence the separate case.
    return rows == 0 ? 1 : int((rows + kListRowsPerPage - 1) / kListRowsPerPage);
}

void DrawPurchaseList(print::Surface &surface, const QList<QStringList> &rows, const QDate &printed)
{
    const int pages = PurchaseListPages(rows.size());
    for (int page = 0; page < pages; ++page) {
        if (page > 0)
            surface.NewPage();

        Line(surface, kLeft, kTop, kRight, kTop);
        Line(surface, kLeft, kBottom, kRight, kBottom);
        Line(surface, kRight, kTop, kRight, kBottom);
        Line(surface, kLeft, kTop, kLeft, kBottom);

        surface.SetFontSize(17);
        surface.GotoXY(90, 22);
        surface.Print(u"销售付款统计"_s);
        // This size stays set for the table too, and CentredText measures its texts with it.
        surface.SetFontSize(11);
        surface.GotoXY(10, 28);
        surface.Print(u"日期："_s + printed.toString(u"yyyy-MM-dd"_s));
        surface.GotoXY(180, 28);
        surface.Print(u"第 "_s + QString::number(page + 1) + u" 页"_s);

        // Draws lines from 30 to 270; the frame's bottom line at 280 closes the 24th row.
        for (int i = 0; i <= kListRowsPerPage; ++i)
            Line(surface, kLeft, kTop + kBand * i, kRight, kTop + kBand * i);
        for (const double x : kVerticals)
            Line(surface, x, kTop, x, kBottom);

        for (const Cell &cell : kCells)
            CentredText(surface, cell, kFirstBaseline, cell.header.toString());
        const qsizetype first = qsizetype(page) * kListRowsPerPage;
        const qsizetype last = std::min(first + kListRowsPerPage, rows.size());
        for (qsizetype row = first; row < last; ++row) {
            // The added 1 skips the header band: a page's first row is written at 47, its 24th at
            // 277.
            const double y = kFirstBaseline + kBand * double(row - first + 1);
            for (int c = 0; c < kListCells; ++c)
                CentredText(surface, kCells[c], y, rows[row].value(c));
        }
    }
}

} // namespace granary::purchase
