#pragma once

#include "granary/modkit/ModuleForm.h"

class QResizeEvent;

namespace granary {

// A screen whose inputs sit on one panel kept in the middle of the form.
class CentredScreen : public ModuleForm {
    Q_OBJECT
protected:
    // Keeps panel in the middle from now on.
    void KeepCentred(QWidget *panel);
    void FormResize();

    void resizeEvent(QResizeEvent *event) override;

private:
    QWidget *m_centred = nullptr;
};

} // namespace granary
