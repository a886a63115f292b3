#pragma once

#include "granary/camera/CameraPanel.h"

#include <QString>

#include <chrono>
#include <memory>

// Network cameras over GStreamer, as four operations on the UI thread:
//
//     CameraSdkInit();                                   // once per form, cheap after the first
//     m_slot = CameraLogin(address, port, user, password);
//     CameraStartLiveView(m_slot, panel);
//     CameraLogout(m_slot);                              // or just drop / replace m_slot
//
// None of them waits for the network, and none reports a camera that cannot
// be reached, refuses the password or stops sending: the panel then shows its
// caption. Receiving and decoding run in GStreamer's threads; frames reach the
// panel through its event queue.
//
// What a login holds is released with its handle: a CameraHandle is move-only
// and logs out when it is destroyed or overwritten, so a module variable that
// a new login replaces no longer keeps the old live views running. A live
// view also ends with its panel.
namespace granary::camera {

namespace detail {
struct Session;
}

// A login: the camera's stream address and credentials, and the live views
// started with it. An empty handle (default-constructed, logged out or moved
// from) tests false, like the zero handle of a camera SDK.
class CameraHandle {
public:
    CameraHandle() noexcept;
    ~CameraHandle();
    CameraHandle(CameraHandle &&other) noexcept;
    // Logs the old login out first.
    CameraHandle &operator=(CameraHandle &&other) noexcept;
    CameraHandle(const CameraHandle &) = delete;
    CameraHandle &operator=(const CameraHandle &) = delete;

    explicit operator bool() const noexcept { return m_session != nullptr; }

private:
    friend CameraHandle CameraLogin(const QString &, int, const QString &, const QString &);
    friend void CameraStartLiveView(const CameraHandle &, CameraPanel *);
    friend void CameraLogout(CameraHandle &);

    std::unique_ptr<detail::Session> m_session;
};

// Starts GStreamer once per process and checks that the decoding elements are
// installed. Non-zero on success; later calls answer the first result.
int CameraSdkInit();

// Keeps the address (see cameraUrl), port, user and password; contacts
// nothing. The handle is never empty, even for an address that cannot be
// played: its live views then just show the caption.
CameraHandle CameraLogin(const QString &address, int port, const QString &user, const QString &password);

// Starts receiving the handle's camera into the panel and returns at once.
// The panel shows its caption until the first frame. Does nothing for an
// empty handle or a null panel.
void CameraStartLiveView(const CameraHandle &handle, CameraPanel *panel);

// Ends the handle's live views (their panels show their captions again) and
// empties the handle.
void CameraLogout(CameraHandle &handle);

// How long a camera may take to accept the connection and answer before its
// live view gives up, for views started afterwards. Zero (the default, unless
// the environment variable GRANARY_CAMERA_TIMEOUT_MS gives one) keeps
// GStreamer's own time-outs.
void setConnectTimeout(std::chrono::milliseconds timeout);
std::chrono::milliseconds connectTimeout();

// Pipelines that exist right now, those still being torn down included.
int livePipelineCount();

} // namespace granary::camera
