/*
 * Shows that a long task is running: the wait cursor appears at once, a progress dialog only when
 * the task outlasts the delay. No timer runs here, so the task must keep calling tick();
 * destruction takes down both.
 */
#include "granary/modkit/BusyIndication.h"

#include <QApplication>
#include <QProgressDialog>

namespace granary {

namespace {

constexpr int kDefaultDelayMs = 500;
// How often the windows are painted while the dialog is up.
constexpr qint64 kEventsEveryMs = 50;

int g_delayMs = kDefaultDelayMs;

} // namespace

int BusyDelayMs()
{
    return g_delayMs;
}

void SetBusyDelayMs(int ms)
{
    // 0 is kept and brings up the dialog on the first tick; a negative value restores the default.
    g_delayMs = ms < 0 ? kDefaultDelayMs : ms;
}

BusyIndication::BusyIndication(QWidget *over, const QString &label) : m_over(over), m_label(label)
{
    m_clock.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

BusyIndication::~BusyIndication()
{
    m_dialog.reset();
    QApplication::restoreOverrideCursor();
}

void BusyIndication::tick()
{
    const qint64 elapsed = m_clock.elapsed();
    if (!m_dialog) {
        if (elapsed < BusyDelayMs())
            return;
        QWidget *window = m_over ? m_over->window() : nullptr;
        m_dialog = std::make_unique<QProgressDialog>(m_label, QString(), 0, 0, window);
        m_dialog->setObjectName(QStringLiteral("busyProgress"));
        m_dialog->setWindowModality(Qt::WindowModal);
        m_dialog->setMinimumDuration(0);
        m_dialog->setAutoClose(false);
        m_dialog->setAutoReset(false);
        m_dialog->show();
    } else if (elapsed - m_lastEvents < kEventsEveryMs) {
        return;
    }
    m_lastEvents = elapsed;
    // User input stays queued, so a click cannot start another action in the middle of the task.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace granary
