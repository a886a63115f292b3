/*
 * Shows a notice under a fixed caption and returns the answer of ui::showMessage for the given
 * flags.
 */
#include "granary/modkit/MessageBox.h"

namespace granary {

int ShowMessageBox(const QString &text, int flags)
{
    ui::MessageRequest request;
    request.kind = ui::MessageKind::Notice;
    request.caption = QStringLiteral("提示");
    request.text = text;
    request.flags = flags;
    return ui::showMessage(request);
}

} // namespace granary
