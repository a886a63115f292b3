#include "granary/platform/GridRows.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace granary {

namespace {

// Eight megabytes a block: few allocations for a long history, little waste
// for a short list.
constexpr std::size_t kBlockBytes = std::size_t(1) << 23;

} // namespace

GridRows::GridRows(int cols) : m_cols(std::max(cols, 1)) {}

void GridRows::reserveRows(int rows)
{
    m_rowStart.reserve(std::size_t(std::max(rows, 0)));
}

char *GridRows::room(std::size_t bytes, std::size_t align)
{
    std::size_t at = (m_used + align - 1) / align * align;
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
    // whether the row fits one byte a character and 16-bit offsets.
    const qsizetype chars = text.size();
    const char16_t *from = text.utf16();
    for (qsizetype i = 0; i < chars; ++i)
        m_rowBits |= from[i];
    m_rowChars.insert(m_rowChars.end(), from, from + chars);
    m_rowEnds.push_back(std::uint32_t(m_rowChars.size()));
    if (int(m_rowEnds.size()) == m_cols)
        keepRow();
}

void GridRows::keepRow()
{
    const std::size_t chars = m_rowChars.size();
    const bool wide = m_rowBits > 0xFF;
    const bool longEnds = chars > 0xFFFF;
    const std::size_t endBytes = std::size_t(m_cols) * (longEnds ? 4 : 2);
    const std::size_t bytes = endBytes + chars * (wide ? 2 : 1);
    if (bytes > kOffsetMask)
        throw std::length_error("grid row too long");
    // A UTF-16 row starts on an even byte, so that its characters after the
    // even-sized offsets are aligned for reading in place.
    char *at = room(bytes, wide ? 2 : 1);
    if (longEnds) {
        std::memcpy(at, m_rowEnds.data(), endBytes);
    } else {
        for (int col = 0; col < m_cols; ++col) {
            const std::uint16_t end = std::uint16_t(m_rowEnds[std::size_t(col)]);
            std::memcpy(at + 2 * col, &end, 2);
        }
    }
    char *text = at + endBytes;
    if (wide) {
        std::memcpy(text, m_rowChars.data(), chars * 2);
    } else {
        for (std::size_t i = 0; i < chars; ++i)
            text[i] = char(m_rowChars[i]);
    }
    const std::uint32_t offset = std::uint32_t(at - m_blocks.back().get());
    m_rowStart.push_back({std::uint32_t(m_blocks.size() - 1),
                          offset | (wide ? kWide : 0) | (longEnds ? kLongEnds : 0)});
    m_rowChars.clear();
    m_rowEnds.clear();
    m_rowBits = 0;
}

GridRows::Row GridRows::rowAt(int row) const
{
    const RowStart start = m_rowStart[std::size_t(row)];
    const char *at = m_blocks[start.block].get() + (start.at & kOffsetMask);
    const bool longEnds = start.at & kLongEnds;
    return {at, at + std::size_t(m_cols) * (longEnds ? 4 : 2), bool(start.at & kWide), longEnds};
}

QAnyStringView GridRows::cell(int row, int col) const
{
    if (row < 0 || row >= rowCount() || col < 0 || col >= m_cols)
        return {};
    const Row r = rowAt(row);
    return r.text(col == 0 ? 0 : r.end(col - 1), r.end(col));
}

void GridRows::truncate(int rows)
{
    m_rowChars.clear();
    m_rowEnds.clear();
    m_rowBits = 0;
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
        m_used = std::size_t(r.chars - m_blocks[last.block].get()) +
                 std::size_t(r.end(m_cols - 1)) * (r.wide ? 2 : 1);
    }
    m_blocks.resize(keepBlocks);
    m_blockSize.resize(keepBlocks);
    m_rowStart.resize(std::size_t(rows));
    if (rows == 0)
        m_rowStart.shrink_to_fit(); // the places of a million rows too
}

} // namespace granary
