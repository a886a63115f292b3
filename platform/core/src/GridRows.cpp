#include "granary/platform/GridRows.h"

#include <algorithm>
#include <cstring>

namespace granary {

namespace {

// Four million characters (8 MB) a block: few allocations for a long
// history, little waste for a short list.
constexpr qsizetype kBlockChars = qsizetype(1) << 22;

} // namespace

GridRows::GridRows(int cols) : m_cols(std::max(cols, 1)) {}

void GridRows::reserveRows(int rows)
{
    m_rowStart.reserve(std::size_t(std::max(rows, 0)));
    m_ends.reserve(std::size_t(std::max(rows, 0)) * std::size_t(m_cols));
}

char16_t *GridRows::room(qsizetype chars)
{
    if (m_blocks.empty() || m_used + chars > m_blockSize.back()) {
        // A list of a few rows gets a small block; later blocks are full size.
        const qsizetype size = std::max(chars, m_blocks.empty() ? qsizetype(4096) : kBlockChars);
        m_blocks.push_back(std::make_unique_for_overwrite<char16_t[]>(std::size_t(size)));
        m_blockSize.push_back(size);
        m_used = 0;
    }
    char16_t *at = m_blocks.back().get() + m_used;
    m_used += chars;
    return at;
}

void GridRows::append(QStringView text)
{
    // A row's characters stay together in one block, so its cells are found
    // from the row's start and their end offsets. A row that does not fit
    // the rest of the block moves, with the cells it has so far, to the
    // next one.
    if (m_inRow == 0)
        m_rowStart.push_back({0, 0});
    RowStart &start = m_rowStart.back();
    const std::uint32_t sofar = m_inRow == 0 ? 0 : m_ends.back();
    const qsizetype chars = text.size();
    if (m_inRow == 0 || m_used + chars > m_blockSize.back()) {
        const char16_t *before = m_inRow == 0 ? nullptr : m_blocks[start.block].get() + start.offset;
        char16_t *at = room(qsizetype(sofar) + chars);
        if (before && before != at && sofar > 0)
            std::memmove(at, before, sofar * sizeof(char16_t));
        start = {std::uint32_t(m_blocks.size() - 1), std::uint32_t(at - m_blocks.back().get())};
        m_used -= chars; // taken again below
    }
    if (chars > 0)
        std::memcpy(m_blocks.back().get() + m_used, text.utf16(), std::size_t(chars) * sizeof(char16_t));
    m_used += chars;
    m_ends.push_back(sofar + std::uint32_t(chars));
    if (++m_inRow == m_cols)
        m_inRow = 0;
}

int GridRows::rowCount() const
{
    // A row is counted once all its cells are in.
    return int(m_rowStart.size()) - (m_inRow == 0 ? 0 : 1);
}

QStringView GridRows::cell(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols)
        return {};
    const RowStart start = m_rowStart[std::size_t(row)];
    const std::size_t index = std::size_t(row) * std::size_t(m_cols) + std::size_t(col);
    const std::uint32_t begin = col == 0 ? 0 : m_ends[index - 1];
    const std::uint32_t end = m_ends[index];
    return QStringView(m_blocks[start.block].get() + start.offset + begin, qsizetype(end - begin));
}

void GridRows::truncate(int rows)
{
    if (rows >= rowCount() && m_inRow == 0)
        return;
    rows = std::clamp(rows, 0, rowCount());
    // The blocks past the last kept row go back at once: an empty result
    // after a list of the whole history must not keep its texts.
    std::size_t keepBlocks = 0;
    m_used = 0;
    if (rows > 0) {
        const RowStart last = m_rowStart[std::size_t(rows - 1)];
        keepBlocks = last.block + 1;
        m_used = qsizetype(last.offset) + m_ends[std::size_t(rows) * std::size_t(m_cols) - 1];
    }
    m_blocks.resize(keepBlocks);
    m_blockSize.resize(keepBlocks);
    m_rowStart.resize(std::size_t(rows));
    m_ends.resize(std::size_t(rows) * std::size_t(m_cols));
    if (rows == 0) {
        // The offsets of a million rows too, before the next fill reads.
        m_rowStart.shrink_to_fit();
        m_ends.shrink_to_fit();
    }
    m_inRow = 0;
}

} // namespace granary
