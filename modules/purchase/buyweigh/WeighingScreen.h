#pragma once

#include "granary/modkit/ModuleForm.h"
#include "granary/modkit/ScreenParts.h"

#include <QLineEdit>
#include <QStringView>
#include <QWidget>

#include <array>

class QFrame;
class QLabel;
class QPushButton;
class QTimer;

namespace granary::camera {
class CameraPanel;
}
namespace granary::ui {
class StringGrid;
}

namespace granary::purchase {

// What tells the gross weighing from the tare weighing.
struct WeighingTexts {
    const char *module;         // the build's module name
    QStringView formName;       // the form's objectName
    QStringView caption;        // the form's caption
    const QString *statusListed; // the tickets waiting for this weighing
    QStringView listFields;     // the select list of the ticket list
    std::array<GridColumn, 14> columns;
    QStringView submitCaption;  // bt_tj
    QStringView weightColumn;   // the ticket column the weight goes into
    const QString *statusWritten; // the status after this weighing
    std::array<QStringView, 4> pictureColumns; // CameraSlots 1 to 4
    QStringView noTicketPicked; // the notice of a submit without a pick
    bool halvesWidth;           // p2 takes half the form's width
    int p2Width;                // p2's design width
    int bottomHeight;           // bsSkinPanel2's design height
};

// A weighing of today's purchase tickets: four live cameras, the
// weighbridge read-out, the tickets waiting for this weighing, and a submit
// that stores the weight, moves the ticket on and keeps a picture per camera.
class WeighingScreen : public ModuleForm {
    Q_OBJECT
public:
    explicit WeighingScreen(const WeighingTexts &texts);

    void FormCreate() override;
    void FormShow() override;
    void LoadOpeningData(int operatorId) override;
    void FormResize();
    void p1Resize();
    void tm_rddbTimer();
    void bt_czClick();
    // Whether the operator may type the weight into et_clzl.
    bool et_clzlKeyPress();
    void g1Click();
    void bt_tjClick();
    void bt_sxClick();
    void bt_qxClick();

    QFrame *p1;
    camera::CameraPanel *p_a;
    camera::CameraPanel *p_b;
    camera::CameraPanel *p_c;
    camera::CameraPanel *p_d;
    QLineEdit *et_qx;
    QFrame *p2;
    QLabel *bsSkinLabel1;
    ui::StringGrid *g1;
    QFrame *bsSkinPanel2;
    QLabel *Label1;
    QLabel *p_dbsj;
    QLabel *Label3;
    QLineEdit *et_sgdh; // its "Hint" property holds the picked ticket's ID
    QLabel *Label4;
    QLineEdit *et_clzl;
    QPushButton *bt_sx;
    QPushButton *bt_cz;
    QPushButton *bt_tj;
    QPushButton *bt_qx;
    QTimer *tm_rddb;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QString ListSql() const;
    QVariantList ListValues() const;
    void ClearInputs();
    void ClearPick();
    void DockPanels();

    const WeighingTexts &m_texts;
};

} // namespace granary::purchase
