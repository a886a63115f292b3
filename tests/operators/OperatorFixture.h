#pragma once

#include "ScreenFixture.h"

#include "granary/platform/Gbk.h"

#include <QFile>
#include <QListWidget>

// The operator screens' tests: the screen fixture, a permission key list
// of their own in the program folder, and the operator rows.
namespace granary::test {

inline const QStringList kKeys = {
    QStringLiteral("发号定价"),       QStringLiteral("发号修改"),   QStringLiteral("称量毛重"),
    QStringLiteral("称量毛重(销售)"), QStringLiteral("新增操作员"), QStringLiteral("修改操作员"),
    QStringLiteral("手录称重"),
};

struct OperatorFixture : ScreenFixture {
    OperatorFixture() { writeKeyList(gbk::encode(kKeys.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"))); }

    QString keyListPath() const { return programFolder.filePath(QStringLiteral("a_qxxx.dt")); }

    void writeKeyList(const QByteArray &bytes) const
    {
        QFile file(keyListPath());
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
            qFatal("cannot write the key list");
    }

    void removeKeyList() const { QFile::remove(keyListPath()); }

    // The ID of the new operator.
    QString addOperator(const QString &name, const QString &password, const QString &permissions)
    {
        execute(QStringLiteral("insert into a_czyh (姓名,密码,权限) values (?,?,?)"), {name, password, permissions});
        return idOf(name);
    }

    QString idOf(const QString &name)
    {
        const QList<QStringList> found =
            select(QStringLiteral("select ID from a_czyh where 姓名=? order by ID"), {name});
        return found.isEmpty() ? QString() : found.first().first();
    }

    // 姓名, 密码, 权限 of the operator; empty when the row is gone.
    QStringList operatorRow(const QString &id)
    {
        const QList<QStringList> found =
            select(QStringLiteral("select 姓名,密码,权限 from a_czyh where ID=?"), {db::keyParam(id)});
        return found.isEmpty() ? QStringList() : found.first();
    }
};

// The login's check: the typed password without blanks at either end
// against the stored text.
inline bool logsIn(const QString &typed, const QString &stored)
{
    return CheckPasswordHash(TrimControl(typed), stored).matches;
}

inline QStringList itemTexts(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; list && i < list->count(); ++i)
        result.append(list->item(i)->text());
    return result;
}

inline QStringList ticked(const QListWidget *list)
{
    QStringList result;
    for (int i = 0; list && i < list->count(); ++i) {
        if (list->item(i)->checkState() == Qt::Checked)
            result.append(list->item(i)->text());
    }
    return result;
}

// Toggles the items' ticks as the keyboard does: the item made current,
// then Space.
inline void toggle(QListWidget *list, const QList<int> &rows)
{
    for (int row : rows) {
        list->setCurrentRow(row);
        QTest::keyClick(list, Qt::Key_Space);
    }
}

} // namespace granary::test
