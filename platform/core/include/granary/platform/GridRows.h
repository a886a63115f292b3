#pragma once

#include <QAnyStringView>
#include <QLatin1StringView>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

namespace granary {

// The texts of a grid's rows, kept compactly: the characters of many rows in
// large blocks, each row with its cells' end offsets in front of its
// characters, instead of an object per cell.
// Most cells of a list are numbers, dates, keys and codes: a cell whose
// characters are all Latin-1 keeps one byte a character, the others UTF-16;
// a row under 32 K bytes keeps 16-bit end offsets.
// The string grid shows them; the database layer keeps a held result in
// them.
// Filled cell by cell, row after row; a row is complete after colCount()
// cells.
class GridRows {
public:
    explicit GridRows(int cols);

    int colCount() const { return m_cols; }
    int rowCount() const { return int(m_rowStart.size()); }

    void reserveRows(int rows);
    // The next cell: the first cell of a new row when the last row is full.
    void append(QStringView text);

    // Latin-1 or UTF-16, as the cell is kept; valid until the rows change.
    QAnyStringView cell(int row, int col) const;

    // visit(row, col, text) for every cell of the complete rows from
    // firstRow on, row after row, text a QAnyStringView: a pass over a
    // million rows without a look-up per cell.
    template <typename Visit>
    void forEachCell(int firstRow, Visit visit) const
    {
        const int rows = rowCount();
        for (int row = std::max(firstRow, 0); row < rows; ++row) {
            const Row r = rowAt(row);
            std::uint32_t begin = 0;
            for (int col = 0; col < m_cols; ++col) {
                const std::uint32_t end = r.end(col);
                visit(row, col, r.text(begin, end));
                begin = end & r.offsetMask();
            }
        }
    }

    // Drops the rows from `rows` on.
    void truncate(int rows);

private:
    struct RowStart {
        std::uint32_t block;
        std::uint32_t at; // the byte offset there, kLongEnds in its top bit
    };
    static constexpr std::uint32_t kLongEnds = 1u << 31;

    // A complete row as kept: its cells' ends (byte offsets after the
    // row's characters start, the top bit set for a UTF-16 cell, which
    // starts on an even offset), then its characters.
    struct Row {
        const char *ends;
        const char *chars;
        bool longEnds;

        std::uint32_t wideBit() const { return longEnds ? 1u << 31 : 1u << 15; }
        std::uint32_t offsetMask() const { return wideBit() - 1; }
        std::uint32_t end(int col) const
        {
            if (longEnds) {
                std::uint32_t e;
                std::memcpy(&e, ends + 4 * col, 4);
                return e;
            }
            std::uint16_t e;
            std::memcpy(&e, ends + 2 * col, 2);
            return e;
        }
        // The cell that ends at `end`, the one before it at `begin`.
        QAnyStringView text(std::uint32_t begin, std::uint32_t end) const
        {
            const std::uint32_t last = end & offsetMask();
            if (end & wideBit()) {
                begin += begin & 1;
                return QStringView(reinterpret_cast<const char16_t *>(chars + begin), qsizetype(last - begin) / 2);
            }
            return QLatin1StringView(chars + begin, qsizetype(last - begin));
        }
    };

    Row rowAt(int row) const;
    char *room(std::size_t bytes);
    void keepRow();

    int m_cols;
    std::vector<std::unique_ptr<char[]>> m_blocks;
    std::vector<std::size_t> m_blockSize;
    std::size_t m_used = 0;           // bytes used in the last block
    std::vector<RowStart> m_rowStart; // per complete row
    // The row being filled, kept once its last cell is in.
    std::vector<char16_t> m_rowChars;
    std::vector<std::uint32_t> m_rowEnds; // characters; the top bit for a UTF-16 cell
};

} // namespace granary
