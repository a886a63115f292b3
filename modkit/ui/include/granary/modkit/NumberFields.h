#pragma once

#include <QString>
#include <QVariant>

#include <initializer_list>

// The one check of the number fields of a screen before anything is sent:
// an operator reads a notice that names the field, not the engine's message.
namespace granary {

struct NumberField {
    QString text;
    QString caption; // the field's name as the screen shows it
    bool emptyAllowed = false;
};

// The notice for a field that does not hold a number.
QString NotANumberNotice(const QString &caption);

// Shows the notice for the first field whose text is not a number (see
// IsNumberText; an empty text only where emptyAllowed) and returns false;
// nothing else happens.
bool CheckNumberFields(std::initializer_list<NumberField> fields);

// The bound value of a checked number field: its trimmed text, or NULL for
// an empty one.
QVariant NumberParam(const QString &text);

} // namespace granary
