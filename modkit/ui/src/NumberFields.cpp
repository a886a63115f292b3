/*
 * Checks typed number fields in the order given and stops at the first bad one, so one attempt
 * shows one notice at most.
 */
#include "granary/modkit/NumberFields.h"

#include "granary/modkit/Decimal.h"
#include "granary/modkit/MessageBox.h"

using namespace Qt::StringLiterals;

namespace granary {

QString NotANumberNotice(const QString &caption)
{
    return u"“%1”必须是数字，请重新输入！"_s.arg(caption);
}

QString OutOfRangeNotice(const QString &caption, NumberKind kind)
{
    const NumberRange range = RangeOf(kind);
    return u"“%1”超出范围，必须在 %2 到 %3 之间，请重新输入！"_s.arg(caption).arg(range.lowest).arg(range.highest);
}

bool CheckNumberFields(std::initializer_list<NumberField> fields)
{
    for (const NumberField &field : fields) {
        const QString text = field.text.trimmed();
        // An empty optional field is passed over here and reaches neither the number test nor the
        // range test; blanks alone count as empty.
        if (text.isEmpty() && field.emptyAllowed)
            continue;
        if (text.isEmpty() || !IsNumberText(text)) {
            ShowMessageBox(NotANumberNotice(field.caption), ui::kFlagsOk);
            return false;
        }
        // The dereference relies on the number test above: text that is no number has already
        // returned.
        if (!IsInRange(field.kind, *Decimal::fromText(text))) {
            ShowMessageBox(OutOfRangeNotice(field.caption, field.kind), ui::kFlagsOk);
            return false;
        }
    }
    return true;
}

} // namespace granary
