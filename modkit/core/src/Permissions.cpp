#include "granary/modkit/Subsoft.h"

namespace granary {
namespace {

constexpr QChar kSeparator = u'★';

} // namespace

bool HasPermission(const QString &permissionText, const QString &key)
{
    // Both separators must be there: "称量毛重" is not granted by "★称量毛重(销售)★".
    return permissionText.contains(kSeparator + key + kSeparator);
}

QString ComposePermissionText(const QStringList &keys)
{
    QString text(kSeparator);
    for (const QString &key : keys)
        text += key + kSeparator;
    return text;
}

} // namespace granary
