#pragma once

#include <QString>
#include <QWidget>

namespace granary::ui {

// The skin of the forms: "a_skin.skn" holds a zlib-compressed Qt style sheet.
class SkinData {
public:
    // Throws IoError when the file is missing, unreadable or not a skin.
    void loadFromCompressedFile(const QString &path);
    const QString &styleSheet() const { return m_styleSheet; }
    // Applies the loaded style sheet to a form and its children.
    void applyTo(QWidget *form) const;

private:
    QString m_styleSheet;
};

// zlib-compresses a style sheet into the skin file format (the build uses it).
QByteArray packSkin(const QByteArray &styleSheetUtf8);

} // namespace granary::ui
