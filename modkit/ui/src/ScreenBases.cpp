#include "granary/modkit/ScreenBases.h"

#include "granary/modkit/ScreenParts.h"

#include <QResizeEvent>

namespace granary {

void CentredScreen::KeepCentred(QWidget *panel)
{
    m_centred = panel;
    FormResize();
}

void CentredScreen::FormResize()
{
    if (m_centred)
        CentreInParent(m_centred);
}

void CentredScreen::resizeEvent(QResizeEvent *event)
{
    ModuleForm::resizeEvent(event);
    FormResize();
}

} // namespace granary
