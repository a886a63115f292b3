/*
 * Prints one payment voucher as two pages that share a fixed form laid out in millimetres. The
 * captions, the values and the vertical rules stand in tables, and one drawing routine walks
 * through them for each copy. Coordinates in the tables count from the form's own corner; the
 * paper offset is added at the moment of drawing, so no table entry has to allow for it. The
 * caller reads the offset from the settings first and hands it in together with the texts.
 */
#include "PaymentVoucher.h"

#include "granary/modkit/Subsoft.h"
#include "granary/platform/IniFile.h"
#include "granary/print/Printout.h"

#include <cmath>

using namespace Qt::StringLiterals;

namespace granary::purchase {

namespace {

struct Centred {
    QStringView text; // a caption, or the name of the control whose text is printed
    // With width this repeats the cell between two vertical rules: 35 and 15 span the rules at x
    // 35 and 50. Moving a rule means changing these entries too.
    int left;
    int width;
    // Usually 7 below the rule above the row; a caption of two lines uses 34 and 39 around its
    // value's 37.
    int y;
};

// clang-format off
constexpr Centred kCaptions[] = {
    {u"电话", 0, 15, 17},       {u"品名", 0, 15, 27},       {u"等级", 0, 15, 37},
    {u"应付款", 0, 15, 47},     {u"备注", 0, 15, 62},       {u"身份证", 35, 15, 17},
    {u"杂质", 35, 15, 27},      {u"单价", 35, 15, 37},      {u"实付款", 35, 15, 47},
    {u"水分", 70, 15, 27},      {u"毛重", 70, 15, 34},      {u"(公斤)", 70, 15, 39},
    {u"金额大写", 70, 35, 47},  {u"车辆型号", 105, 20, 17}, {u"出率(%)", 105, 20, 27},
    {u"皮重", 105, 20, 34},     {u"(公斤)", 105, 20, 39},   {u"车牌号", 150, 20, 17},
    {u"生霉率(%)", 150, 20, 27}, {u"净重", 150, 20, 34},     {u"(公斤)", 150, 20, 39},
};
// clang-format on

struct Value {
    // A member pointer, so the constant table can be applied to whichever texts are being printed.
    QString VoucherTexts::*text;
    int left;
    int width;
    int y;
};

// clang-format off
const Value kValues[] = {
    {&VoucherTexts::l_dh, 15, 20, 17},    {&VoucherTexts::l_pm, 15, 20, 27},
    {&VoucherTexts::l_dja, 15, 20, 37},   {&VoucherTexts::l_yfk, 15, 20, 47},
    {&VoucherTexts::et_bz, 15, 170, 62},  {&VoucherTexts::l_sfz, 50, 55, 17},
    {&VoucherTexts::l_zz, 50, 20, 27},    {&VoucherTexts::l_dj, 50, 20, 37},
    {&VoucherTexts::et_sfk, 50, 20, 47},  {&VoucherTexts::l_sf, 85, 20, 27},
    {&VoucherTexts::l_mz, 85, 20, 37},    {&VoucherTexts::l_jedx, 105, 80, 47},
    {&VoucherTexts::l_vehiclemodels, 125, 25, 17}, {&VoucherTexts::l_cml, 125, 25, 27},
    {&VoucherTexts::l_pz2, 125, 25, 37},  {&VoucherTexts::l_cph, 170, 20, 17},
    {&VoucherTexts::l_sml, 170, 20, 27},  {&VoucherTexts::l_jz, 170, 20, 37},
};
// clang-format on

// Vertical rules: x, from y, to y.
constexpr int kVerticalRules[][3] = {
    {15, 10, 70},  {35, 10, 50},  {50, 10, 50},  {70, 20, 50},  {85, 20, 40},
    {105, 10, 50}, {125, 10, 40}, {150, 10, 40}, {170, 10, 40},
};

class Copy {
public:
    Copy(print::Surface &surface, VoucherOffset offset) : s(surface), o(offset) {}

    void line(int x0, int y0, int x1, int y1)
    {
        s.MoveTo(o.x + x0, o.y + y0);
        s.LineTo(o.x + x1, o.y + y1);
    }
    void text(int x, int y, const QString &t)
    {
        s.GotoXY(o.x + x, o.y + y);
        s.Print(t);
    }
    // Centred on its span by the whole millimetres of its width; a text wider
    // than the span starts left of it.
    void centred(const QString &t, int left, int width, int y)
    {
        // In a span of 15, a text 9.7 wide counts as 9 and starts 3 to the right of left; one 20.4
        // wide counts as 20 and starts 2 before it.
        const int tw = int(std::trunc(s.TextWidth(t)));
        text(left + (width - tw) / 2, y, t);
    }

    print::Surface &s;
    VoucherOffset o;
};

void drawCopy(print::Surface &surface, const VoucherTexts &texts, VoucherOffset offset, const QString &name,
              const QString &number, const QString &seller, const QString &date)
{
    Copy c(surface, offset);
    c.line(0, 10, 190, 10);
    c.line(0, 70, 190, 70);
    c.line(0, 10, 0, 70);
    c.line(190, 10, 190, 70);

    surface.SetFontSize(17);
    c.text(70, 2, u"销售付款凭证"_s);
    c.text(0, 2, name);

    // There is no rule at 60: the last row runs from 50 to 70 and holds the remark.
    for (int y : {20, 30, 40, 50})
        c.line(0, y, 190, y);

    surface.SetFontSize(12);
    c.text(0, 8, u"品种编号："_s + number);
    c.text(70, 8, u"姓名："_s + seller);
    c.text(150, 8, u"日期："_s + date);
    c.text(0, 75, u"经办人："_s + texts.l_jbr);

    // Some rules are shorter because wide cells cross them: the identity number fills x 50 to 105
    // in the top row, so the rules at 70 and 85 start at 20.
    for (const auto &rule : kVerticalRules)
        c.line(rule[0], rule[1], rule[0], rule[2]);

    for (const Centred &caption : kCaptions)
        c.centred(caption.text.toString(), caption.left, caption.width, caption.y);
    for (const Value &value : kValues)
        c.centred(texts.*value.text, value.left, value.width, value.y);
}

} // namespace

VoucherOffset ReadVoucherOffset()
{
    const IniFile settings(SettingsFilePath());
    return {settings.readInteger(u"PJPY"_s, u"IX"_s, 0), settings.readInteger(u"PJPY"_s, u"IY"_s, 0)};
}

void DrawPaymentVoucher(print::Surface &surface, const VoucherTexts &texts, VoucherOffset offset)
{
    drawCopy(surface, texts, offset, u"客户联"_s, texts.l_pz1, texts.l_xm, texts.l_rq);
    // Each copy sets its own font sizes, so the second page doesn't depend on what the first left
    // behind.
    surface.NewPage();
    drawCopy(surface, texts, offset, u"存根联"_s, texts.l_pz1, texts.l_xm, texts.l_rq);
}

} // namespace granary::purchase
