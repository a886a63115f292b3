#include "granary/ui/GridRows.h"

#include <algorithm>
#include <cstring>

namespace granary::ui {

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
        const qsizetype size = std::max(chars, m_blocks.empty() ? std::min(kBlockChars, qsizetype(4096)) : kBlockChars);
        m_blocks.push_back(std::make_unique<char16_t[]>(std::size_t(size)));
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
    // from the row's start and their end offsets.
    m_pending.insert(m_pending.end(), text.utf16(), text.utf16() + text.size());
    m_ends.push_back(std::uint32_t(m_pending.size()));
    if (++m_inRow < m_cols)
        return;
    char16_t *at = room(qsizetype(m_pending.size()));
    if (!m_pending.empty())
        std::memcpy(at, m_pending.data(), m_pending.size() * sizeof(char16_t));
    m_rowStart.push_back({std::uint32_t(m_blocks.size() - 1), std::uint32_t(at - m_blocks.back().get())});
    m_pending.clear();
    m_inRow = 0;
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
    if (rows >= rowCount())
        return;
    rows = std::max(rows, 0);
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
    m_pending.clear();
    m_inRow = 0;
}

} // namespace granary::ui
