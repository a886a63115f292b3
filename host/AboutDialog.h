#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace granary::host {

// The about dialog: the product's picture, its version and who makes it.
class Tfrm_about : public QDialog {
    Q_OBJECT
public:
    explicit Tfrm_about(QWidget *owner);

    QLabel *Image1 = nullptr;
    QPushButton *bsSkinButton1 = nullptr;

    void bsSkinButton1Click();

protected:
    void showEvent(QShowEvent *event) override;
};

} // namespace granary::host
