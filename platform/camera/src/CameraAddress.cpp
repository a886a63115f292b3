/*
 * Turns a camera's address text into a stream URL, or an empty one when the text is refused.
 */
#include "granary/camera/CameraAddress.h"

#include <QStringList>

namespace granary::camera {

QUrl cameraUrl(const QString &address, int port)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return {};

    if (text.contains(u"://")) {
        static const QStringList streamSchemes = {QStringLiteral("rtsp"),  QStringLiteral("rtsps"),
                                                  QStringLiteral("rtspt"), QStringLiteral("rtspu"),
                                                  QStringLiteral("http"),  QStringLiteral("https")};
        // QUrl lower-cases the scheme, so one typed in capitals is accepted too; the port argument
        // plays no part in this branch.
        const QUrl url(text, QUrl::StrictMode);
        if (!url.isValid() || url.host().isEmpty() || !streamSchemes.contains(url.scheme()))
            return {};
        return url;
    }

    if (port < 1 || port > 65535)
        return {};
    QUrl url(QStringLiteral("rtsp://") + text, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty())
        return {};
    // A port written in the host gives way: host:554 with port 8554 is played on 8554.
    url.setPort(port);
    return url;
}

} // namespace granary::camera
