/*
 * Stands in for the user at the dialogs: each request is recorded and answered at once from queues
 * the test filled beforehand. Construction installs the object as the responder and destruction
 * puts the former one back, so nested recorders must end in reverse order.
 */
#include "TestDialogs.h"

namespace granary::test {

RecordingResponder::RecordingResponder() : m_previous(ui::dialogResponder())
{
    ui::setDialogResponder(this);
}

RecordingResponder::~RecordingResponder()
{
    ui::setDialogResponder(m_previous);
}

int RecordingResponder::answerMessage(const ui::MessageRequest &request)
{
    m_messages.append(request);
    // Only a yes/no question takes an answer from the queue. With one Yes queued, a notice gets
    // OK, the next confirmation Yes, and the one after it No.
    if (request.flags != ui::kFlagsYesNo)
        return ui::kIdOk;
    return m_answers.isEmpty() ? ui::kIdNo : m_answers.dequeue();
}

QString RecordingResponder::answerSaveFileName(const QString &caption, const QString &filter, const QString &presetName)
{
    Q_UNUSED(filter)
    m_saveRequests.append(caption);
    m_savePresets.append(presetName);
    return m_fileNames.isEmpty() ? QString() : m_fileNames.dequeue();
}

void RecordingResponder::answerNext(int id)
{
    m_answers.enqueue(id);
}

void RecordingResponder::answerNextSaveFileName(const QString &fileName)
{
    m_fileNames.enqueue(fileName);
}

QStringList RecordingResponder::texts() const
{
    QStringList result;
    for (const ui::MessageRequest &request : m_messages)
        result.append(request.text);
    return result;
}

QString RecordingResponder::lastText() const
{
    // The check comes first because last() must not be called on an empty list.
    return m_messages.isEmpty() ? QString() : m_messages.last().text;
}

QStringList RecordingResponder::errors() const
{
    QStringList result;
    for (const ui::MessageRequest &request : m_messages) {
        if (request.kind == ui::MessageKind::Error)
            result.append(request.text);
    }
    return result;
}

void RecordingResponder::clear()
{
    m_messages.clear();
    m_saveRequests.clear();
    m_savePresets.clear();
}

} // namespace granary::test
