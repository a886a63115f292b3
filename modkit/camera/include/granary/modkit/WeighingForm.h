#pragma once

#include "granary/camera/Camera.h"
#include "granary/modkit/ModuleForm.h"
#include "granary/modkit/ScreenParts.h"
#include "granary/modkit/Tickets.h"

#include <QLineEdit>
#include <QString>
#include <QStringView>

#include <array>
#include <functional>
#include <optional>
#include <span>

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

namespace granary {

// The frame of a weighing screen that a build chooses.
struct WeighingFrame {
    QStringView formName;                // the form's objectName
    QStringView caption;                 // the form's caption
    QStringView listTitle;               // above the ticket grid
    std::span<const GridColumn> columns; // the ticket grid
    bool halvesWidth;                    // p2 takes half the form's width
    int p2Width;                         // p2's design width
    int bottomHeight;                    // bsSkinPanel2's design height
};

// What every weighing screen, purchase and sales, is made of: the four
// live camera panels fed from the settings file, the weighbridge read-out
// refreshed every 300 ms (dashes, greyed, while the weighbridge sends
// nothing), the weigh button that copies it into the weight field while the
// weighbridge is sending, the rule that only an operator with "手录称重" types the weight,
// and the camera area beside the right-hand panel with the ticket grid.
// A screen adds its ticket fields, its buttons and what they do into
// bsSkinPanel2 and places et_clzl, bt_cz and bt_qx there; its submit runs
// through SubmitWeighing.
class WeighingForm : public ModuleForm {
    Q_OBJECT
public:
    // cameraLogins: the module's camera logins, which outlive the form (as a
    // camera SDK keeps its handles): the next opening logs in over them.
    WeighingForm(const WeighingFrame &frame, std::array<camera::CameraHandle, 4> &cameraLogins);

    void FormResize();
    void p1Resize();
    // The host's reading while it is current, else the not-live form.
    void tm_rddbTimer();
    void bt_czClick();
    // Whether the operator may type the weight into et_clzl.
    bool et_clzlKeyPress();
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
    QLineEdit *et_clzl;
    QPushButton *bt_cz;
    QPushButton *bt_qx;
    QTimer *tm_rddb;

protected:
    // Skin, ticket grid columns, camera runtime.
    void FormCreate() override;
    // Logs in to the cameras of "TDA" to "TDD" with live video in p_a to p_d.
    void FormShow() override;

    // The opening's first step: the operator's PermissionText into et_qx;
    // without "手录称重" the weight field is read-only.
    void ReadPermissionText(int operatorId);
    // The four camera panels, CameraSlot 1 to 4.
    std::array<camera::CameraPanel *, 4> CameraPanels() const;
    // A button of bsSkinPanel2.
    QPushButton *PanelButton2(const QString &objectName, const QString &caption, int left, int top, int width);
    // A caption of bsSkinPanel2.
    QLabel *Caption(const QString &objectName, const QString &text, int left, int top);

    // How a weighing's pictures are stored: what the panel shows into the
    // column of the ticket's picture row (DayPictures.h).
    using PictureCapture = void (*)(db::Query &query, camera::CameraPanel *panel, const QString &column,
                                    const QString &ticketId);
    // The submit of a weighing. Without a picked ticket it says
    // noTicketPicked; with one and a weight in et_clzl, weigh writes the
    // weight and reads the list again, which g1 then shows. When the
    // weighing is applied, capture stores each camera's picture into its
    // column (CameraSlot 1 to 4) and the weight and the pick are cleared;
    // a ticket that another PC has changed since the list was read is only
    // unpicked, and the screen reports it. Returns the weighing's outcome,
    // none when it did not run.
    std::optional<tickets::Outcome> SubmitWeighing(
        tickets::TicketKey picked, QStringView noTicketPicked,
        const std::function<tickets::Outcome(const tickets::TicketKey &, const QString &weight)> &weigh,
        PictureCapture capture, const std::array<QStringView, 4> &pictureColumns);
    // Clears the screen's ticket fields and its pick, the row shown selected
    // in g1 included.
    virtual void ClearPick() = 0;

    void resizeEvent(QResizeEvent *event) override;

private:
    void DockPanels();

    const WeighingFrame &m_frame;
    std::array<camera::CameraHandle, 4> &m_slots;
};

} // namespace granary
