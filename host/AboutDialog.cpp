/*
 * Builds a small about dialog in code: a picture on the left, a column of text beside it and a
 * close button at the lower right. All positions are pixels within the fixed size of 524 by 237,
 * so a further line or another size has to be checked against the button.
 */
#include "AboutDialog.h"

#include "Artwork.h"
#include "DialogFrame.h"

#include "granary/modkit/ModuleForm.h"
#include "granary/ui/Dialogs.h"

#include <QLabel>
#include <QPushButton>

namespace granary::host {

Tfrm_about::Tfrm_about(QWidget *owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("frm_about"));
    setWindowTitle(QStringLiteral("关于粮食收购管理系统"));
    setFixedSize(524, 237);

    Image1 = new QLabel(this);
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(artwork::aboutPicture());
    Image1->setGeometry(28, 40, 100, 100);

    const QStringList lines{
        QStringLiteral("穗川粮食购销管理系统"),
        QStringLiteral("版本号：2018.001.002"),
        QStringLiteral("开发：粮库购销管理系统 · 开源项目"),
        QStringLiteral("程序、源代码与使用说明一同提供"),
        QStringLiteral("技术支持：请联系本单位负责系统维护的技术人员"),
    };
    int top = 30;
    // The heading is followed by 8 extra pixels, so the lines start at 30, 66, 94, 122 and 150.
    // The last one ends at 176, just above the button at 183.
    for (qsizetype i = 0; i < lines.size(); ++i) {
        auto *line = new QLabel(lines.at(i), this);
        line->setObjectName(QStringLiteral("lb_about%1").arg(i + 1));
        line->setTextFormat(Qt::PlainText);
        line->setGeometry(156, top, 350, 26);
        if (i == 0) {
            QFont font = line->font();
            font.setBold(true);
            font.setPixelSize(18);
            line->setFont(font);
            top += 8;
        }
        top += 28;
    }

    bsSkinButton1 = new QPushButton(QStringLiteral("关闭"), this);
    bsSkinButton1->setObjectName(QStringLiteral("bsSkinButton1"));
    // 28 pixels remain to the right of the button, as many as to the left of the picture, and 24
    // below it.
    bsSkinButton1->setGeometry(524 - 28 - 92, 237 - 24 - 30, 92, 30);
    bsSkinButton1->setDefault(true);
    connectGuarded(bsSkinButton1, &QPushButton::clicked, this, &Tfrm_about::bsSkinButton1Click);
}

void Tfrm_about::bsSkinButton1Click()
{
    close();
}

void Tfrm_about::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    dialogframe::centreOnScreen(this);
}

} // namespace granary::host
