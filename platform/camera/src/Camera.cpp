/*
 * Ties live views to the login they were started from: a handle owns a Session, and the Session
 * remembers its feeds without owning them. Destroying the Session, by logout, overwriting or the
 * handle's end, ends the views still running.
 */
#include "granary/camera/Camera.h"

#include "granary/camera/CameraAddress.h"

#include "LiveFeed.h"

#include <QList>
#include <QPointer>

namespace granary::camera {

namespace detail {

struct Session {
    Source source;
    QList<QPointer<LiveFeed>> feeds; // a feed goes with its panel

    Session() = default;
    Session(const Session &) = delete;
    Session &operator=(const Session &) = delete;
    ~Session()
    {
        for (const QPointer<LiveFeed> &feed : std::as_const(feeds))
            if (feed)
                LiveFeed::end(feed.data());
    }
};

} // namespace detail

CameraHandle::CameraHandle() noexcept = default;
// Defaulted here rather than in the header, as deleting the Session needs its complete type.
CameraHandle::~CameraHandle() = default;
CameraHandle::CameraHandle(CameraHandle &&other) noexcept = default;
CameraHandle &CameraHandle::operator=(CameraHandle &&other) noexcept = default;

CameraHandle CameraLogin(const QString &address, int port, const QString &user, const QString &password)
{
    CameraHandle handle;
    handle.m_session = std::make_unique<detail::Session>();
    handle.m_session->source = detail::Source{cameraUrl(address, port), user, password};
    return handle;
}

void CameraStartLiveView(const CameraHandle &handle, CameraPanel *panel)
{
    if (!handle || !panel)
        return;
    QList<QPointer<detail::LiveFeed>> &feeds = handle.m_session->feeds;
    // Pointers to feeds that went with their panels are null by now; dropping them keeps repeated
    // starts from piling them up.
    feeds.removeAll(nullptr);
    feeds.append(detail::LiveFeed::start(handle.m_session->source, panel));
}

void CameraLogout(CameraHandle &handle)
{
    handle.m_session.reset();
}

} // namespace granary::camera
