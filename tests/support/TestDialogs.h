#pragma once

#include "granary/ui/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

namespace granary::test {

// Takes over every dialog for its lifetime and gives the previous responder
// back when it goes. Notices are answered OK, confirmations from the queue of
// answerNext() and No when it is empty (a test that forgets to answer never
// confirms a delete), save dialogs from the queue of answerNextSaveFileName()
// and cancelled when it is empty.
class RecordingResponder : public ui::DialogResponder {
public:
    RecordingResponder();
    ~RecordingResponder() override;
    RecordingResponder(const RecordingResponder &) = delete;
    RecordingResponder &operator=(const RecordingResponder &) = delete;

    int answerMessage(const ui::MessageRequest &request) override;
    QString answerSaveFileName(const QString &caption, const QString &filter, const QString &presetName) override;

    void answerNext(int id);
    void answerNextSaveFileName(const QString &fileName);

    // Every notice, confirmation and error, in the order shown.
    const QList<ui::MessageRequest> &messages() const { return m_messages; }
    QStringList texts() const;
    QString lastText() const;
    // Only the standard error messages.
    QStringList errors() const;
    // The captions of the save dialogs asked for.
    const QStringList &saveRequests() const { return m_saveRequests; }
    // The file names the save dialogs opened with.
    const QStringList &savePresets() const { return m_savePresets; }
    // Forgets what was recorded; queued answers stay.
    void clear();

private:
    ui::DialogResponder *m_previous;
    QList<ui::MessageRequest> m_messages;
    QStringList m_saveRequests;
    QStringList m_savePresets;
    QQueue<int> m_answers;
    QQueue<QString> m_fileNames;
};

} // namespace granary::test
