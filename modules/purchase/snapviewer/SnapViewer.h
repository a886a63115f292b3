#pragma once

#include "granary/modkit/ModuleForm.h"

#include <QWidget>

#include <memory>

namespace granary::db {
class KeysetPages;
}

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace granary::ui {
class StringGrid;
}

namespace granary::snapviewer {

class SnapshotImage;

// Finds purchase tickets by a seller or ticket field and shows the pictures
// stored for one of them: the four gross-weighing pictures, the four
// tare-weighing pictures or the pay-desk picture. Reads only.
//
// The class shares its name with the gross weighing screen's form and
// nothing else.
class Tfm_buyweigh final : public ModuleForm {
    Q_OBJECT
public:
    Tfm_buyweigh();

    void p1Resize();
    void bt_tjClick();
    void g1Click();
    void bt_qxClick();

    QFrame *p1;
    QFrame *p_a;
    QFrame *p_b;
    QFrame *p_c;
    QFrame *p_d;
    SnapshotImage *img1;
    SnapshotImage *img2;
    SnapshotImage *img3;
    SnapshotImage *img4;

    QFrame *bsSkinPanel1;
    QLabel *lb_cxxx;  // "查询信息"
    QLabel *lb_count; // how many tickets the last search found
    ui::StringGrid *g1;
    QFrame *bsSkinPanel2;
    QComboBox *cb_xm;
    QLineEdit *et_nr;
    QRadioButton *rd_mz;
    QRadioButton *rd_pz;
    QRadioButton *rd_fk;
    QPushButton *bt_tj;
    QPushButton *bt_qx;

protected:
    void FormCreate() override;

private:
    void BuildPictures();
    void BuildSearchPanel();
    void BuildSearchInputs();
    void ShowCount(const std::shared_ptr<db::KeysetPages> &pages);

    std::shared_ptr<db::KeysetPages> m_search; // the list the grid shows
};

} // namespace granary::snapviewer
