#include "granary/modkit/NumberFields.h"

#include "granary/modkit/Decimal.h"
#include "granary/modkit/MessageBox.h"

using namespace Qt::StringLiterals;

namespace granary {

QString NotANumberNotice(const QString &caption)
{
    return u"“%1”必须是数字，请重新输入！"_s.arg(caption);
}

bool CheckNumberFields(std::initializer_list<NumberField> fields)
{
    for (const NumberField &field : fields) {
        const QString text = field.text.trimmed();
        if (text.isEmpty() ? field.emptyAllowed : IsNumberText(text))
            continue;
        ShowMessageBox(NotANumberNotice(field.caption), ui::kFlagsOk);
        return false;
    }
    return true;
}

QVariant NumberParam(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QVariant(QMetaType(QMetaType::Double)); // NULL
    return trimmed;
}

} // namespace granary
