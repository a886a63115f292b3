#pragma once

#include "granary/db/Connection.h"
#include "granary/platform/GridRows.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QSqlQuery;

namespace granary::db {

namespace detail {
struct SqlStatement;
}

// The decimals that a number's field text keeps (see Query::text).
inline constexpr int kNumberTextDecimals = 6;

// A form's query: runs one SQL text (a statement or a batch of statements
// separated by ";") and holds the rows of its result in memory, compactly:
// each field as its text (the rules of text()) with its kind, the bytes of
// binary values beside them.
//
// Parameter marks are "?", bound in order across the whole text; a "?" inside
// a quoted literal, a quoted identifier or a comment is not a mark. A QString
// value is bound as text and converted by the database to the column's type;
// use keyParam() for integer keys. A text holding a NUL character, a text
// that spells a value that is not a finite number ("NaN", "Infinity", "inf",
// with or without a sign) and a non-finite double are refused with DbError
// before anything runs. A batch of several statements runs in one
// transaction: when any statement fails, nothing of the batch stays.
class Query {
public:
    explicit Query(Connection *connection = nullptr);

    void setConnection(Connection *connection) { m_connection = connection; }
    Connection *connection() const { return m_connection; }

    // Runs the text. With open set, the result is the rows of the last
    // statement that returns rows, positioned on the first row. Throws DbError
    // (the engine's message); the query is closed then.
    void execute(const QString &sql, const QVariantList &params, bool open);
    void close();
    bool isOpen() const { return m_open; }

    // Runs one select and hands its rows to eachRow one at a time, as the
    // engine delivers them: only the current row is held, so a list of a
    // whole history costs the memory of one row. While eachRow runs, the
    // query stands on that row: text(), fieldCount(), fieldName() and
    // fieldIndex() answer as after execute(); the values other than texts
    // are not kept. Returns the rows read; the query is closed after, also
    // when the read or eachRow throws. Throws DbError as execute() does, and
    // for a text that is not exactly one statement that only reads.
    // While the engine works before or between rows (a long sort, the
    // server's own work), whileWaiting is called every few milliseconds.
    int executeRowByRow(const QString &sql, const QVariantList &params, const std::function<void()> &eachRow,
                        const std::function<void()> &whileWaiting = {});
    // While reading row by row: the current row's field text, without a
    // copy; valid until the next row.
    QStringView rowText(int field) const;
    // Rows changed by the statements of the last text that change data (their
    // sum over a batch); 0 for a text that only reads or that failed.
    int numRowsAffected() const { return m_rowsAffected; }

    int recordCount() const { return m_rowCount; }
    int fieldCount() const { return int(m_labels.size()); }
    // The column label as the statement's select list spells it.
    QString fieldName(int index) const;
    // -1 when no field has that name; names match without regard to case.
    int fieldIndex(const QString &name) const;

    bool eof() const { return !m_open || m_row >= m_rowCount; }
    void first() { m_row = 0; }
    void next()
    {
        if (m_row < m_rowCount)
            ++m_row;
    }
    int rowIndex() const { return m_row; }

    // Values of the current row. An unknown field name throws DbError.
    // text(): empty for NULL; integers in decimal; other numbers rounded
    // half away from zero at kNumberTextDecimals decimals, then in the
    // general format with 15 significant digits; a date-time as
    // "yyyy-mm-dd hh:mm:ss", or "yyyy-mm-dd" when its time is 00:00:00.
    QString text(int field) const;
    QString text(const QString &name) const;
    QVariant value(int field) const;
    QVariant value(const QString &name) const;
    QByteArray bytes(const QString &name) const;
    bool isNull(const QString &name) const;
    // The field as an integer; NULL and non-numbers read as 0.
    int asInteger(const QString &name) const;

private:
    static constexpr std::size_t kNoCell = std::size_t(-1);

    int requireField(const QString &name) const;
    // The current row's cell of the field; kNoCell past the last row.
    std::size_t cell(int field) const;
    std::uint8_t kindOf(std::size_t cell) const;
    QString cellText(std::size_t cell) const;
    const QByteArray &cellBytes(std::size_t cell) const;
    void holdRow();
    bool readSqliteRows(const detail::SqlStatement &statement, const QVariantList &params, qsizetype firstParam);
    std::vector<detail::SqlStatement> checkedStatements(const QString &sql, const QVariantList &params);
    void setLabels(const QStringList &engineNames, const QString &statement, Engine engine);
    void readRows(QSqlQuery &q, const QString &statement, Engine engine);
    // Steps the prepared statement, the row's texts and kinds in
    // m_rowTexts / m_rowKinds / m_rowBytes before each call of eachRow.
    int stepSqlite(const detail::SqlStatement &statement, const QVariantList &params, qsizetype firstParam,
                   const std::function<void()> &eachRow, const std::function<void()> &whileWaiting = {});
    int readRowByRow(const detail::SqlStatement &statement, const QVariantList &params,
                     const std::function<void()> &eachRow, const std::function<void()> &whileWaiting);

    Connection *m_connection = nullptr;
    bool m_open = false;
    QStringList m_labels;
    QHash<QString, int> m_fieldIndex; // case-folded label -> first field of that name
    // The held rows, row-major: the texts; a bit per cell for NULL; each
    // column's kind (that of its first value) and the few cells of another
    // kind; the bytes of binary cells. About what a grid of the rows holds.
    GridRows m_texts{1};
    std::size_t m_cellCount = 0;
    std::vector<std::uint64_t> m_nulls;
    std::vector<std::uint8_t> m_columnKinds;
    std::vector<std::pair<std::size_t, std::uint8_t>> m_otherKinds;
    std::vector<std::pair<std::size_t, QByteArray>> m_bytes;
    bool m_rowByRow = false;
    // The row being read: its texts, kinds and binary values.
    std::vector<QString> m_rowTexts;
    std::vector<std::uint8_t> m_rowKinds;
    std::vector<QByteArray> m_rowBytes;
    int m_rowCount = 0;
    int m_row = 0;
    int m_rowsAffected = 0;
};

// An integer key from its text: the integer, or NULL for an empty or
// non-numeric text (so "where ID = ?" with "" matches no row on every engine).
QVariant keyParam(const QString &text);

// The text form of a value read from the database (the rules of Query::text).
QString fieldText(const QVariant &value);

} // namespace granary::db
