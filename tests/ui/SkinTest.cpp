/*
 * Follows a skin from packing through loading to painting. Bytes from packSkin travel through
 * files in one temporary folder into a SkinData, and loadError turns a thrown IoError into its
 * text, so an empty string stands for success. The last two tests load the skin file of the build
 * instead, which makes them depend on environment variables set before the run. All file tests
 * share that folder, so each uses file names of its own, and "missing.skn" must never be created
 * there.
 */
#include "granary/ui/Skin.h"
#include "granary/platform/Error.h"
#include "granary/ui/StringGrid.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace granary;

namespace {

// A form class of a screen's own, as every module declares one.
class SampleForm : public QWidget {
public:
    using QWidget::QWidget;
};

// Comparing the written count with the size turns a partial write into false. The file closes on
// return, so a loader called next finds all the bytes flushed.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A file that can't be opened and an empty one both give an empty array, so callers must check for
// that before comparing.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The text of the IoError that loading throws, or "" when none is thrown.
QString loadError(ui::SkinData &skin, const QString &path)
{
    try {
        // Only IoError is turned into text; any other exception leaves the helper and isn't
        // mistaken for a load result.
        skin.loadFromCompressedFile(path);
    } catch (const IoError &error) {
        return error.text();
    }
    return {};
}

// With the variable unset the path becomes "/a_skin.skn", and the load is then tried at the file
// system root.
QString builtSkinPath()
{
    return qEnvironmentVariable("GRANARY_PROGRAM_BUILD_DIR") + u"/a_skin.skn";
}

} // namespace

class SkinTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void packAndLoadRoundTrip();
    // Qt Test calls this slot first, then runs the slot without the suffix once for each row added
    // here.
    void unusableFileRaisesIoError_data();
    void unusableFileRaisesIoError();
    void failedLoadKeepsLoadedSkin();
    void builtSkinIsTheSourceSheet();
    void builtSkinDressesForm();

private:
    QTemporaryDir m_dir;
};

void SkinTest::packAndLoadRoundTrip()
{
    QVERIFY(m_dir.isValid());
    // Chinese text stands both in a comment and in a selector, so the final comparison also covers
    // the UTF-8 conversion in both directions.
    const QString sheet = QStringLiteral("/* 粮库 */\nQPushButton { color: #1e6fd9; }\n"
                                         "QLabel[text=\"收购单号\"] { font-weight: bold; }\n");
    const QByteArray packed = ui::packSkin(sheet.toUtf8());
    QVERIFY(packed.size() > 0);
    QVERIFY(!packed.contains("QPushButton")); // really compressed, not stored as text

    const QString path = m_dir.filePath(QStringLiteral("round.skn"));
    QVERIFY(writeFile(path, packed));
    ui::SkinData skin;
    QCOMPARE(loadError(skin, path), QString());
    QCOMPARE(skin.styleSheet(), sheet);
}

void SkinTest::unusableFileRaisesIoError_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("prefix");

    const QByteArray good = ui::packSkin("QWidget { color: black; }");
    const QString missing = QStringLiteral("找不到皮肤文件：");
    const QString damaged = QStringLiteral("皮肤文件已损坏：");
    const QString unreadable = QStringLiteral("无法读取皮肤文件：");
    QByteArray badChecksum = good;
    // XOR with 0xff flips every bit, so the last byte is sure to differ while the length stays the
    // same.
    badChecksum[badChecksum.size() - 1] = char(badChecksum.at(badChecksum.size() - 1) ^ 0xff);

    // The bytes are empty because the test writes no file for this row; the same goes for "a
    // folder".
    QTest::newRow("missing") << QStringLiteral("missing.skn") << QByteArray() << missing;
    QTest::newRow("empty") << QStringLiteral("empty.skn") << QByteArray("") << damaged;
    QTest::newRow("plain text") << QStringLiteral("plain.skn") << QByteArray("QWidget { color: black; }") << damaged;
    QTest::newRow("truncated") << QStringLiteral("truncated.skn") << good.left(good.size() - 6) << damaged;
    QTest::newRow("checksum broken") << QStringLiteral("checksum.skn") << badChecksum << damaged;
    QTest::newRow("bytes after the data") << QStringLiteral("trailing.skn") << good + QByteArray("junk") << damaged;
    // The bytes ff and fe never occur in valid UTF-8. They are packed like any others, so the
    // fault lies in the unpacked text.
    QTest::newRow("not UTF-8") << QStringLiteral("latin.skn") << ui::packSkin(QByteArray("QLabel { } /* \xff\xfe */"))
                               << damaged;
    QTest::newRow("a folder") << QStringLiteral("folder.skn") << QByteArray() << unreadable;
}

void SkinTest::unusableFileRaisesIoError()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(QString, prefix);

    QVERIFY(m_dir.isValid());
    const QString path = m_dir.filePath(name);
    // The folder exists but can't be read as a file, which is why its row expects another message
    // than the missing file.
    if (name == u"folder.skn")
        QVERIFY(QDir(m_dir.path()).mkdir(name));
    else if (name != u"missing.skn")
        QVERIFY(writeFile(path, bytes));

    ui::SkinData skin;
    const QString text = loadError(skin, path);
    // If nothing was thrown the text is empty, and this check fails too.
    QVERIFY2(text.startsWith(prefix), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(path)), qPrintable(text));
    QCOMPARE(skin.styleSheet(), QString());
}

void SkinTest::failedLoadKeepsLoadedSkin()
{
    QVERIFY(m_dir.isValid());
    const QString good = m_dir.filePath(QStringLiteral("keep.skn"));
    const QString bad = m_dir.filePath(QStringLiteral("keep-bad.skn"));
    QVERIFY(writeFile(good, ui::packSkin("QLabel { color: red; }")));
    QVERIFY(writeFile(bad, QByteArray("\x78\x9c garbage")));

    // Both loads go to the same object, since the test is about what the second one leaves behind.
    ui::SkinData skin;
    QCOMPARE(loadError(skin, good), QString());
    QVERIFY(!loadError(skin, bad).isEmpty());
    QCOMPARE(skin.styleSheet(), QStringLiteral("QLabel { color: red; }"));
}

// The build packs the readable source, unchanged, into the program folder.
void SkinTest::builtSkinIsTheSourceSheet()
{
    ui::SkinData skin;
    QCOMPARE(loadError(skin, builtSkinPath()), QString());
    const QByteArray source = readFile(qEnvironmentVariable("GRANARY_SOURCE_DIR") + u"/skin/granary.qss");
    // Stops here when the source sheet couldn't be read, rather than reporting a difference
    // between the sheets.
    QVERIFY(!source.isEmpty());
    QCOMPARE(skin.styleSheet(), QString::fromUtf8(source));
}

void SkinTest::builtSkinDressesForm()
{
    ui::SkinData skin;
    QCOMPARE(loadError(skin, builtSkinPath()), QString());

    SampleForm form;
    form.resize(480, 320);
    auto *edit = new QLineEdit(QStringLiteral("张三"), &form);
    edit->move(20, 20);
    auto *title = new QLabel(QStringLiteral("收购单号"), &form);
    title->move(20, 60);
    // Family, size and weight are set before the skin is applied, with 19 pixels against the
    // skin's 14, so an overwritten font shows up below.
    QFont own(QStringLiteral("Tahoma"));
    own.setPixelSize(19);
    own.setBold(true);
    title->setFont(own);
    auto *button = new QPushButton(QStringLiteral("刷新"), &form);
    button->setGeometry(20, 100, 74, 25);
    auto *grid = new ui::StringGrid(&form);
    grid->setGeometry(20, 140, 400, 150);

    skin.applyTo(&form);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));

    QCOMPARE(form.styleSheet(), skin.styleSheet());
    // Controls without a font of their own take the skin's.
    QCOMPARE(edit->font().family(), QStringLiteral("Noto Sans CJK SC"));
    QCOMPARE(edit->font().pixelSize(), 14);
    QCOMPARE(button->font().pixelSize(), 14);
    // A control's own font stays as the screen set it.
    QCOMPARE(title->font().family(), QStringLiteral("Tahoma"));
    QCOMPARE(title->font().pixelSize(), 19);
    QVERIFY(title->font().bold());
    QVERIFY(grid->horizontalHeader()->font().bold());

    // The form's own class paints the skin's background, not the default one.
    const QImage shot = form.grab().toImage();
    // At a width of 480 this is pixel (477, 3). The grid ends at x = 420 and the topmost control
    // starts at y = 20, so only background lies there.
    QCOMPARE(shot.pixelColor(form.width() - 3, 3), QColor(0xf3, 0xf5, 0xf8));

    // A box raised over the form speaks in the skin's font too.
    QMessageBox box(&form);
    box.setText(QStringLiteral("已保存"));
    // The box is never shown, so polishing, which showing would otherwise trigger, is forced
    // before its font is read.
    box.ensurePolished();
    QCOMPARE(box.font().pixelSize(), 14);
}

// Supplies the application object that widgets need and runs the slots. The moc output is included
// after it because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(SkinTest)
#include "SkinTest.moc"
