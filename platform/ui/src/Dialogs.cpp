#include "granary/ui/Dialogs.h"

#include "granary/platform/Error.h"

#include <QApplication>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>

namespace granary::ui {

namespace {

DialogResponder *g_responder = nullptr;
QPointer<QWidget> g_mainWindow;

// The window a box belongs over. Which window is active says nothing: while
// a camera logs in, or after a click into another program, there is none,
// and a box without a parent would come up without the skin.
QWidget *boxParent()
{
    if (QWidget *modal = QApplication::activeModalWidget())
        return modal;
    if (g_mainWindow)
        return g_mainWindow;
    return QApplication::activeWindow();
}

QMessageBox::Icon iconFor(const MessageRequest &request)
{
    if (request.kind == MessageKind::Error)
        return QMessageBox::Critical;
    return request.flags == kFlagsYesNo ? QMessageBox::Question : QMessageBox::Information;
}

// The button texts are the system's own, whatever translation Qt has loaded.
int execMessageBox(const MessageRequest &request)
{
    QMessageBox box(boxParent());
    // The desktop's own button order would put "否" where "是" was on
    // another PC; the one order of the system is "是", then "否".
    box.setStyleSheet(QStringLiteral("QDialogButtonBox { button-layout: 0; }"));
    box.setIcon(iconFor(request));
    box.setWindowTitle(request.caption);
    // Texts carry operator data (names, plate numbers); never let markup in
    // them change what the box shows.
    box.setTextFormat(Qt::PlainText);
    box.setText(request.text);

    if (request.flags == kFlagsYesNo) {
        QPushButton *yes = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
        QPushButton *no = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
        yes->setObjectName(QStringLiteral("yesButton"));
        no->setObjectName(QStringLiteral("noButton"));
        box.setDefaultButton(yes);
        // Escape and the frame's close button both mean No.
        box.setEscapeButton(no);
        box.exec();
        return box.clickedButton() == yes ? kIdYes : kIdNo;
    }

    // Every other style is a notice with one button; however the box is
    // closed, the answer is OK.
    QPushButton *ok = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
    ok->setObjectName(QStringLiteral("okButton"));
    box.setDefaultButton(ok);
    box.setEscapeButton(ok);
    box.exec();
    return kIdOk;
}

// The file list of the save dialog with its size, type and date columns in
// Chinese, whatever locale the PC runs: the file system model writes them in
// the system locale's forms ("2 bytes", "CSV document", "19 Dec 2026").
class ChineseFileColumns final : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex &index, int role) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (role != Qt::DisplayRole || !files)
            return QIdentityProxyModel::data(index, role);
        const QModelIndex source = mapToSource(index);
        const bool folder = files->isDir(source);
        switch (index.column()) {
        case 1:
            return folder ? QString()
                          : QLocale(QLocale::Chinese, QLocale::China).formattedDataSize(files->size(source));
        case 2:
            if (!folder) {
                const QString suffix = files->fileInfo(source).suffix();
                return suffix.isEmpty() ? QStringLiteral("文件") : suffix.toUpper() + QStringLiteral(" 文件");
            }
            break; // a folder's type comes from Qt's catalogue
        case 3:
            return files->lastModified(source).toString(QStringLiteral("yyyy-MM-dd hh:mm"));
        default:
            break;
        }
        return QIdentityProxyModel::data(index, role);
    }
};

} // namespace

void setMainWindow(QWidget *window)
{
    g_mainWindow = window;
}

QWidget *mainWindow()
{
    return g_mainWindow;
}

void setDialogResponder(DialogResponder *responder)
{
    g_responder = responder;
}

DialogResponder *dialogResponder()
{
    return g_responder;
}

int showMessage(const MessageRequest &request)
{
    if (g_responder)
        return g_responder->answerMessage(request);
    return execMessageBox(request);
}

void showStandardError(const QString &text)
{
    MessageRequest request;
    request.kind = MessageKind::Error;
    request.caption = QStringLiteral("错误");
    request.text = text;
    request.flags = kFlagsOk;
    showMessage(request);
}

void showStandardError(const std::exception &error)
{
    if (const auto *own = dynamic_cast<const Error *>(&error)) {
        showStandardError(own->text());
        return;
    }
    const QString text = QString::fromUtf8(error.what());
    showStandardError(text.isEmpty() ? QStringLiteral("未知错误") : text);
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &filter, bool askBeforeOverwrite,
                        const QString &presetName, const QString &defaultSuffix)
{
    QString chosen;
    if (g_responder) {
        chosen = g_responder->answerSaveFileName(caption, filter, presetName);
    } else {
        QFileDialog dialog(parent ? parent : boxParent(), caption, presetName, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !askBeforeOverwrite);
        dialog.setProxyModel(new ChineseFileColumns(&dialog));
        if (dialog.exec() == QDialog::Accepted)
            chosen = dialog.selectedFiles().value(0);
    }
    if (!chosen.isEmpty() && !defaultSuffix.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += u'.' + defaultSuffix;
    return chosen;
}

} // namespace granary::ui
