#pragma once

#include <QString>
#include <QUrl>

namespace granary::camera {

// The stream address of a camera row.
//
// A full URL (rtsp://, rtsps://, rtspt://, rtspu://, http:// or https://) is
// used as it stands, port included. Anything else is a host with an optional
// path and query ("192.168.1.64/Streaming/Channels/101"), which is read as
// rtsp:// on the row's port; the row's port replaces one written in the host.
// Credentials never belong in the address: a host form with "user@" is
// refused. An empty URL means the address cannot be played: empty, malformed,
// another scheme, or (host form) a port outside 1 to 65535.
QUrl cameraUrl(const QString &address, int port);

} // namespace granary::camera
