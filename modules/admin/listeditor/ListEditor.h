#pragma once

#include "granary/modkit/ModuleForm.h"

#include <QStringList>
#include <QStringView>
#include <QWidget>

class QFrame;
class QPlainTextEdit;
class QPushButton;

namespace granary::admin {

// What tells the editor of one reference list from the others.
struct ListEditorTexts {
    const char *module;  // the build's module name
    QStringView caption; // the form's caption
    QStringView item;    // the a_zcxx item (项目) the list is stored under
    QStringView notice;  // shown after saving
};

// One reference list as lines of text, one value a line.
class ListEditorForm : public ModuleForm {
    Q_OBJECT
public:
    explicit ListEditorForm(const ListEditorTexts &texts);

    void bt_bcClick();
    void PResize();

    // The lines as m_pz displays them: a line wider than the box counts once
    // for each part it is wrapped into.
    QStringList DisplayedLines() const;

    QPlainTextEdit *m_pz;
    QFrame *P;
    QPushButton *bt_bc;
    QPushButton *bt_gb;

protected:
    void LoadOpeningData(int operatorId) override;

private:
    const ListEditorTexts &m_texts;
};

} // namespace granary::admin
