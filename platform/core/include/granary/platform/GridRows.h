#pragma once

#include <QString>
#include <QStringView>

#include <algorithm>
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

    // visit(row, col, characters, length) for every cell of the complete rows
    // from firstRow on, row after row: a pass over a million rows without a
    // look-up per cell.
    template <typename Visit>
    void forEachCell(int firstRow, Visit visit) const
    {
        const int rows = rowCount();
        for (int row = std::max(firstRow, 0); row < rows; ++row) {
            const RowStart start = m_rowStart[std::size_t(row)];
            const char16_t *chars = m_blocks[start.block].get() + start.offset;
            const std::uint32_t *ends = m_ends.data() + std::size_t(row) * std::size_t(m_cols);
            std::uint32_t begin = 0;
            for (int col = 0; col < m_cols; ++col) {
                visit(row, col, chars + begin, int(ends[col] - begin));
                begin = ends[col];
            }
        }
    }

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
