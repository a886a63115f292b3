#include "granary/platform/GridRows.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace granary {

namespace {

// Eight megabytes a block: few allocations for a long history, little waste
// for a short list.
constexpr std::size_t kBlockBytes = std::size_t(1) << 23;

constexpr std::uint32_t kWideCell = 1u << 31;

} // namespace

GridRows::GridRows(int cols) : m_cols(std::max(cols, 1)) {}

void GridRows::reserveRows(int rows)
{
    m_rowStart.reserve(std::size_t(std::max(rows, 0)));
}

char *GridRows::room(std::size_t bytes)
{
    // Every row starts on an even byte, so that its UTF-16 cells are
    // aligned for reading in place.
    std::size_t at = m_used + (m_used & 1);
    if (m_blocks.empty() || at + bytes > m_blockSize.back()) {
        // A list of a few rows gets a small block; later blocks are full size.
        const std::size_t size = std::max(bytes, m_blocks.empty() ? std::size_t(8192) : kBlockBytes);
        m_blocks.push_back(std::make_unique_for_overwrite<char[]>(size));
        m_blockSize.push_back(size);
        at = 0;
    }
    m_used = at + bytes;
    return m_blocks.back().get() + at;
}

void GridRows::append(QStringView text)
{
    // The row's cells gather here first: only with its last cell is it known
    // whether the row fits 16-bit offsets.
    const qsizetype chars = text.size();
    const char16_t *from = text.utf16();
    char16_t bits = 0;
    for (qsizetype i = 0; i < chars; ++i)
        bits |= from[i];
    m_rowChars.insert(m_rowChars.end(), from, from + chars);
    m_rowEnds.push_back(std::uint32_t(m_rowChars.size()) | (bits > 0xFF ? kWideCell : 0));
    if (int(m_rowEnds.size()) == m_cols)
        keepRow();
}

void GridRows::keepRow()
{
    // The cells' byte ends: a UTF-16 cell two bytes a character from an
    // even offset, the others one.
    std::size_t bytes = 0;
    std::size_t begin = 0;
    for (std::uint32_t &end : m_rowEnds) {
        const std::size_t chars = (end & ~kWideCell) - begin;
        begin = end & ~kWideCell;
        if (end & kWideCell)
            bytes += (bytes & 1) + 2 * chars;
        else
            bytes += chars;
        if (bytes >= kWideCell)
            throw std::length_error("grid row too long");
        end = std::uint32_t(bytes) | (end & kWideCell);
    }
    const bool longEnds = bytes >= (1u << 15);
    const std::size_t endBytes = std::size_t(m_cols) * (longEnds ? 4 : 2);
    char *at = room(endBytes + bytes);
    char *text = at + endBytes;
    const char16_t *from = m_rowChars.data();
    std::size_t written = 0;
    for (int col = 0; col < m_cols; ++col) {
        const std::uint32_t end = m_rowEnds[std::size_t(col)];
        const std::size_t last = end & ~kWideCell;
        if (end & kWideCell) {
            written += written & 1;
            const std::size_t chars = (last - written) / 2;
            std::memcpy(text + written, from, chars * 2);
            from += chars;
        } else {
            for (; written < last; ++written)
                text[written] = char(*from++);
        }
        written = last;
        if (longEnds) {
            std::memcpy(at + 4 * col, &end, 4);
        } else {
            const std::uint16_t shortEnd = std::uint16_t(last | ((end & kWideCell) ? 1u << 15 : 0));
            std::memcpy(at + 2 * col, &shortEnd, 2);
        }
    }
    const std::uint32_t offset = std::uint32_t(at - m_blocks.back().get());
    m_rowStart.push_back({std::uint32_t(m_blocks.size() - 1), offset | (longEnds ? kLongEnds : 0)});
    m_rowChars.clear();
    m_rowEnds.clear();
}

GridRows::Row GridRows::rowAt(int row) const
{
    const RowStart start = m_rowStart[std::size_t(row)];
    const char *at = m_blocks[start.block].get() + (start.at & ~kLongEnds);
    const bool longEnds = start.at & kLongEnds;
    return {at, at + std::size_t(m_cols) * (longEnds ? 4 : 2), longEnds};
}

QAnyStringView GridRows::cell(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols)
        return {};
    const Row r = rowAt(row);
    return r.text(col == 0 ? 0 : r.end(col - 1) & r.offsetMask(), r.end(col));
}

void GridRows::truncate(int rows)
{
    m_rowChars.clear();
    m_rowEnds.clear();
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
        const Row r = rowAt(rows - 1);
        m_used = std::size_t(r.chars - m_blocks[last.block].get()) + (r.end(m_cols - 1) & r.offsetMask());
    }
    m_blocks.resize(keepBlocks);
    m_blockSize.resize(keepBlocks);
    m_rowStart.resize(std::size_t(rows));
    if (rows == 0)
        m_rowStart.shrink_to_fit(); // the places of a million rows too
}

} // namespace granary
