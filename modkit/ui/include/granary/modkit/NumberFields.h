#pragma once

#include "granary/modkit/NumberRanges.h"

#include <QString>
#include <QVariant>

#include <initializer_list>

// The one check of the number fields of a screen before anything is sent:
// an operator reads a notice that names the field, not the engine's message,
// and no number outside the range of its kind (NumberRanges.h) is stored.
namespace granary {

struct NumberField {
    QString text;
    QString caption; // the field's name as the screen shows it
    NumberKind kind;
    bool emptyAllowed = false;
};

// The notice for a field that does not hold a number.
QString NotANumberNotice(const QString &caption);

// The notice for a field whose number lies outside the range of its kind.
QString OutOfRangeNotice(const QString &caption, NumberKind kind);

// Shows the notice for the first field whose text is not a number (see
// IsNumberText; an empty text only where emptyAllowed) or whose number lies
// outside its kind's range, and returns false; nothing else happens.
bool CheckNumberFields(std::initializer_list<NumberField> fields);

} // namespace granary
