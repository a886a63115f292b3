#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace granary {

// The texts of a grid's rows, kept compactly: the characters of many rows in
// large blocks and one end offset per cell, instead of an object per cell.
// The string grid shows them; the database layer keeps a held result in
// them.
// Filled cell by cell, row after row; a row is complete after colCount()
// cells.
class GridRows {
public:
    explicit GridRows(int cols);

    int colCount() const { return m_cols; }
    int rowCount() const;

    void reserveRows(int rows);
    // The next cell: the first cell of a new row when the last row is full.
    void append(QStringView text);

    QStringView cell(int row, int col) const;

    // Drops the rows from `rows` on.
    void truncate(int rows);

private:
    struct RowStart {
        std::uint32_t block;
        std::uint32_t offset;
    };

    char16_t *room(qsizetype chars);

    int m_cols;
    int m_inRow = 0; // cells of the last row so far
    std::vector<std::unique_ptr<char16_t[]>> m_blocks;
    std::vector<qsizetype> m_blockSize;
    qsizetype m_used = 0;              // characters used in the last block
    std::vector<RowStart> m_rowStart;  // per row
    std::vector<std::uint32_t> m_ends; // per cell: its end after its row's start
};

} // namespace granary
