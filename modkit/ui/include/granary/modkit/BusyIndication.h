#pragma once

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class QProgressDialog;

namespace granary {

// Shows that a long piece of work on the user-interface thread is going on:
// the wait cursor at once and, once the work has taken BusyDelayMs(), a
// progress dialog with a running bar over the window. tick() between slices
// of the work keeps the windows painted; the operator's input waits until
// the work is done, so nothing else starts in the middle of it.
class BusyIndication {
public:
    explicit BusyIndication(QWidget *over, const QString &label = QStringLiteral("正在统计，请稍候……"));
    ~BusyIndication();
    BusyIndication(const BusyIndication &) = delete;
    BusyIndication &operator=(const BusyIndication &) = delete;

    void tick();

private:
    QPointer<QWidget> m_over;
    QString m_label;
    QElapsedTimer m_clock;
    qint64 m_lastEvents = 0;
    std::unique_ptr<QProgressDialog> m_dialog;
};

// After how long the progress dialog appears: 500 ms, unless a test asked
// for another delay with SetBusyDelayMs (a negative delay: 500 ms again).
int BusyDelayMs();
void SetBusyDelayMs(int ms);

} // namespace granary
