/*
 * Takes a module screen from opening to closing. ShowModuleForm creates and shows the form,
 * attaches it to the host's sheet, hands it its context, loads its data and places it; the close
 * button and any other close both reach FormClose through closeEvent.
 */
#include "granary/modkit/ModuleForm.h"

#include "granary/modkit/ModuleTemplate.h"

#include <QCloseEvent>

namespace granary {

ModuleForm::ModuleForm(QWidget *parent) : QWidget(parent) {}

ModuleForm::~ModuleForm() = default;

void ModuleForm::bt_gbClick()
{
    close();
}

void ModuleForm::FormCreate()
{
    LoadFormSkin(this, sDt);
}

void ModuleForm::LoadOpeningData(int operatorId)
{
    Q_UNUSED(operatorId)
}

void ModuleForm::FormClose()
{
    CloseModuleForm(this, hostSheet);
}

void ModuleForm::closeEvent(QCloseEvent *event)
{
    FormClose();
    QWidget::closeEvent(event);
}

void ShowModuleForm(ModuleForm *form, db::Connection *connection, QWidget *hostSheet, QLineEdit *weightEdit,
                    int operatorId)
{
    // Owned by hostSheet from AttachToSheet on; until then nothing can fail
    // outside the guards, so the form is never lost.
    ui::guarded([form] { form->FormCreate(); });
    ui::guarded([form] { form->FormShow(); });

    AttachToSheet(form, hostSheet);
    // FormCreate and FormShow have already run and cannot rely on these values; LoadOpeningData
    // can.
    form->hostSheet = hostSheet;
    form->weightEdit = weightEdit;
    form->pQuery.setConnection(connection);
    form->Tag = operatorId;

    form->LoadOpeningData(operatorId);

    PlaceModuleForm(form, form->pQuery, hostSheet);
}

} // namespace granary
