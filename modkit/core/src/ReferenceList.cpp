#include "granary/modkit/Subsoft.h"

#include <algorithm>

namespace granary {
namespace {

// Blanks and control characters. The zero character counts too: left in the
// text it would stop the reading on the spot instead of separating values.
bool isBlankOrControl(QChar c)
{
    return c.unicode() <= 32;
}

constexpr QChar kDelimiter = u'/';
constexpr QChar kQuote = u'"';

class ListReader {
public:
    explicit ListReader(const QString &text) : m_text(text) {}

    QStringList rawValues()
    {
        QStringList values;
        skipBlanks();
        while (!atEnd()) {
            values.append(current() == kQuote ? quotedValue() : plainValue());
            skipBlanks();
            if (!atEnd() && current() == kDelimiter) {
                if (m_pos == m_text.size() - 1)
                    values.append(QString()); // a delimiter at the very end closes one more, empty, value
                ++m_pos;
                skipBlanks();
            }
        }
        return values;
    }

private:
    bool atEnd() const { return m_pos >= m_text.size(); }
    QChar current() const { return m_text.at(m_pos); }

    void skipBlanks()
    {
        while (!atEnd() && isBlankOrControl(current()))
            ++m_pos;
    }

    // Up to the next delimiter or blank.
    QString plainValue()
    {
        const qsizetype start = m_pos;
        while (!atEnd() && current() != kDelimiter && !isBlankOrControl(current()))
            ++m_pos;
        return m_text.mid(start, m_pos - start);
    }

    // Up to the closing quote; a doubled quote stands for one. Without a
    // closing quote the value is the rest of the text less its last character.
    QString quotedValue()
    {
        ++m_pos;
        QString value;
        while (!atEnd()) {
            if (current() == kQuote) {
                if (m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == kQuote) {
                    value += kQuote;
                    m_pos += 2;
                    continue;
                }
                ++m_pos;
                return value;
            }
            value += current();
            ++m_pos;
        }
        value.chop(1);
        return value;
    }

    const QString &m_text;
    qsizetype m_pos = 0;
};

} // namespace

QStringList ReadReferenceList(const QString &stored)
{
    const QString text = TrimControl(stored);
    QStringList values;
    for (const QString &raw : ListReader(text).rawValues()) {
        const QString value = TrimControl(raw);
        if (!value.isEmpty())
            values.append(value);
    }
    return values;
}

QString WriteReferenceList(const QStringList &lines)
{
    QString stored(kDelimiter);
    for (const QString &line : lines) {
        const QString value = TrimControl(line);
        if (value.isEmpty())
            continue;
        // A line the operator quoted is read as the operator meant it.
        const bool split = !value.startsWith(kQuote) && std::any_of(value.cbegin(), value.cend(), isBlankOrControl);
        if (split) {
            QString quoted = value;
            quoted.replace(kQuote, QString(2, kQuote));
            stored += kQuote + quoted + kQuote;
        } else {
            stored += line;
        }
        stored += kDelimiter;
    }
    return stored;
}

QString TrimControl(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlankOrControl(text.at(begin)))
        ++begin;
    while (end > begin && isBlankOrControl(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace granary
