/*
 * Cuts SQL text into tokens and works on those instead of raw characters, so that semicolons,
 * question marks and keywords inside literals, quoted names or comments are not taken for syntax.
 * splitBatch runs a Splitter, which gathers the Lexer's tokens up to a separating semicolon and
 * builds one SqlStatement from them. selectListItems and keyedListParts take a single statement,
 * drop blanks and comments, and use parenthesis depth to tell outer clauses from nested ones; both
 * rely on readItem to judge labels. Tokens are offsets into the caller's text, so that text must
 * stay alive and unchanged until the results are built. Nothing is kept between calls.
 */
#include "SqlText.h"

#include <QStringView>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace granary::db::detail {

namespace {

enum class Kind { Space, Comment, Word, QuotedName, String, Number, Mark, Symbol };

// A half-open range [begin, end) into the lexed text. It holds no characters, so it means
// something only together with the very string it was cut from.
struct Token {
    Kind kind;
    qsizetype begin;
    qsizetype end;
};

bool isWordStart(QChar c)
{
    // Anything from 0x80 up counts as a letter, surrogate halves included, so a name with
    // characters outside the basic plane stays one token.
    return c.isLetter() || c == u'_' || c.unicode() >= 0x80;
}

bool isWordPart(QChar c)
{
    return isWordStart(c) || c.isDigit() || c == u'$';
}

// Splits SQL text into tokens. Unterminated literals, names and comments
// run to the end of the text; the engine reports them.
class Lexer {
public:
    Lexer(QStringView text, Engine engine) : m_s(text), m_engine(engine) {}

    // Tokens are contiguous: each one begins where the last ended, and together they cover the
    // whole text. Every path through scan() must move m_i forward by at least one, or callers'
    // loops would never end.
    bool next(Token &token)
    {
        if (m_i >= m_s.size())
            return false;
        const qsizetype begin = m_i;
        const Kind kind = scan();
        token = Token{kind, begin, m_i};
        return true;
    }

private:
    // Gives a null QChar past the end, so lookahead needs no bounds check of its own. Only the
    // upper bound is tested; callers never pass a negative index.
    QChar at(qsizetype i) const { return i < m_s.size() ? m_s[i] : QChar(); }

    Kind scan()
    {
        // The order of the tests matters: comment openers, quotes and numbers like ".5" must be
        // recognised before the fallback at the end, which would cut off their first character as
        // a Symbol.
        const QChar c = m_s[m_i];
        if (c.isSpace()) {
            while (m_i < m_s.size() && m_s[m_i].isSpace())
                ++m_i;
            return Kind::Space;
        }
        if (c == u'-' && at(m_i + 1) == u'-') {
            // The newline itself is left for the next token, which will be a Space.
            while (m_i < m_s.size() && m_s[m_i] != u'\n')
                ++m_i;
            return Kind::Comment;
        }
        if (c == u'/' && at(m_i + 1) == u'*') {
            skipBlockComment();
            return Kind::Comment;
        }
        if (c == u'\'') {
            skipQuoted(u'\'', false);
            return Kind::String;
        }
        if (c == u'"') {
            skipQuoted(u'"', false);
            return Kind::QuotedName;
        }
        if (m_engine == Engine::SQLite && c == u'`') {
            skipQuoted(u'`', false);
            return Kind::QuotedName;
        }
        // Brackets quote a name in SQLite only. For PostgreSQL "[" falls through to Symbol, since
        // it is subscript syntax there.
        if (m_engine == Engine::SQLite && c == u'[') {
            const qsizetype close = m_s.indexOf(u']', m_i + 1);
            m_i = close < 0 ? m_s.size() : close + 1;
            return Kind::QuotedName;
        }
        // When skipDollarQuoted() returns false it has not moved m_i, so the "$" goes on to become
        // a Symbol: "$1" lexes as the Symbol "$" and the Number "1".
        if (m_engine == Engine::PostgreSQL && c == u'$' && skipDollarQuoted())
            return Kind::String;
        if (c == u'?') {
            ++m_i;
            return Kind::Mark;
        }
        // A dot counts as a number only when a digit follows. The dot in "t.name" stays a Symbol,
        // which readItem and the key check in keyedListParts look for.
        if (c.isDigit() || (c == u'.' && at(m_i + 1).isDigit())) {
            skipNumber();
            return Kind::Number;
        }
        if (isWordStart(c)) {
            // PostgreSQL's E'...' literal takes backslash escapes.
            if (m_engine == Engine::PostgreSQL && (c == u'E' || c == u'e') && at(m_i + 1) == u'\'') {
                ++m_i;
                skipQuoted(u'\'', true);
                return Kind::String;
            }
            // Because isWordPart accepts "$", a dollar inside a name such as "a$b$" is consumed
            // here and cannot open a dollar-quoted string.
            while (m_i < m_s.size() && isWordPart(m_s[m_i]))
                ++m_i;
            return Kind::Word;
        }
        ++m_i;
        return Kind::Symbol;
    }

    void skipBlockComment()
    {
        // PostgreSQL nests block comments; SQLite does not.
        int depth = 0;
        while (m_i < m_s.size()) {
            if (m_s[m_i] == u'/' && at(m_i + 1) == u'*' && (depth == 0 || m_engine == Engine::PostgreSQL)) {
                ++depth;
                m_i += 2;
            } else if (m_s[m_i] == u'*' && at(m_i + 1) == u'/') {
                m_i += 2;
                if (--depth == 0)
                    return;
            } else {
                ++m_i;
            }
        }
    }

    // A doubled quote stands for one quote inside.
    void skipQuoted(QChar quote, bool backslashEscapes)
    {
        ++m_i;
        while (m_i < m_s.size()) {
            const QChar c = m_s[m_i];
            if (backslashEscapes && c == u'\\') {
                // Steps over the escaped character too, so that \' does not close the literal.
                // With a backslash as the last character this overshoots the end by one; the
                // assignment after the loop brings m_i back.
                m_i += 2;
                continue;
            }
            ++m_i;
            if (c == quote) {
                // For 'it''s' the quote after "it" is followed by another, so both are consumed
                // and the scan goes on to the final quote.
                if (at(m_i) == quote) {
                    ++m_i;
                    continue;
                }
                return;
            }
        }
        m_i = m_s.size();
    }

    bool skipDollarQuoted()
    {
        qsizetype j = m_i + 1;
        if (j < m_s.size() && isWordStart(m_s[j]) && m_s[j] != u'$') {
            while (j < m_s.size() && (isWordStart(m_s[j]) || m_s[j].isDigit()))
                ++j;
        }
        if (at(j) != u'$')
            return false; // a positional "$1" or a lone "$"
        // The tag includes both dollars, as in "$fn$", or "$$" when it is empty. Only the same tag
        // closes the body, so other quotes and semicolons inside are passed over.
        const QStringView tag = m_s.sliced(m_i, j - m_i + 1);
        const qsizetype close = m_s.indexOf(tag, j + 1);
        m_i = close < 0 ? m_s.size() : close + tag.size();
        return true;
    }

    void skipNumber()
    {
        while (m_i < m_s.size() && (m_s[m_i].isDigit() || m_s[m_i] == u'.'))
            ++m_i;
        // An exponent is taken only if a digit really follows. "1e-5" is one number, but in "1 e"
        // or "1em" the letter starts a separate word.
        if ((at(m_i) == u'e' || at(m_i) == u'E')
            && (at(m_i + 1).isDigit() || ((at(m_i + 1) == u'+' || at(m_i + 1) == u'-') && at(m_i + 2).isDigit()))) {
            // Skips the "e" together with the sign or the first digit; the loop takes whatever
            // digits are left.
            m_i += 2;
            while (m_i < m_s.size() && m_s[m_i].isDigit())
                ++m_i;
        }
    }

    QStringView m_s;
    Engine m_engine;
    qsizetype m_i = 0;
};

bool significant(const Token &t)
{
    return t.kind != Kind::Space && t.kind != Kind::Comment;
}

bool isWord(QStringView text, const Token &t, QLatin1StringView word)
{
    // Only unquoted words match, so a column written "from" in double quotes is never mistaken for
    // the keyword.
    return t.kind == Kind::Word && text.sliced(t.begin, t.end - t.begin).compare(word, Qt::CaseInsensitive) == 0;
}

bool isSymbol(QStringView text, const Token &t, QChar c)
{
    return t.kind == Kind::Symbol && text[t.begin] == c;
}

bool isReadOnlyWord(QStringView word)
{
    static constexpr std::array words{"SELECT"_L1, "VALUES"_L1, "SHOW"_L1, "EXPLAIN"_L1};
    return std::any_of(words.begin(), words.end(),
                       [&](QLatin1StringView w) { return word.compare(w, Qt::CaseInsensitive) == 0; });
}

// Collects the tokens of one statement at a time and turns them into a SqlStatement at each
// separator. It keeps a reference to the SQL string, and run() moves the results out, so an
// instance serves for one run.
class Splitter {
public:
    Splitter(const QString &sql, Engine engine) : m_sql(sql), m_engine(engine) {}

    std::vector<SqlStatement> run()
    {
        Lexer lexer(m_sql, m_engine);
        Token t{};
        while (lexer.next(t)) {
            if (isSymbol(m_sql, t, u';') && !insideTriggerBody()) {
                finish();
                continue;
            }
            take(t);
        }
        // The last statement needs no closing semicolon.
        finish();
        return std::move(m_out);
    }

private:
    void take(const Token &t)
    {
        if (significant(t)) {
            // Keeps just the words found among the first three significant tokens, in upper case.
            // That is enough to recognise CREATE TEMP TRIGGER without storing the whole
            // statement's words.
            if (m_significant < 3 && t.kind == Kind::Word)
                m_leadingWords.push_back(QStringView(m_sql).sliced(t.begin, t.end - t.begin).toString().toUpper());
            ++m_significant;
            m_last = t;
        }
        m_tokens.push_back(t);
    }

    // "CREATE [TEMP] TRIGGER ... BEGIN ...; ...; END" is one statement.
    bool insideTriggerBody() const
    {
        if (m_leadingWords.size() < 2 || m_leadingWords[0] != "CREATE"_L1)
            return false;
        const bool trigger = m_leadingWords[1] == "TRIGGER"_L1
                             || (m_leadingWords.size() > 2 && m_leadingWords[2] == "TRIGGER"_L1
                                 && (m_leadingWords[1] == "TEMP"_L1 || m_leadingWords[1] == "TEMPORARY"_L1));
        return trigger && !isWord(m_sql, m_last, "END"_L1);
    }

    void finish()
    {
        // Pieces made up of blanks and comments give no statement, so "SELECT 1;; -- done" yields
        // one. The check also protects build(), which dereferences the first significant token
        // without testing that there is one.
        if (m_significant > 0)
            m_out.push_back(build());
        m_tokens.clear();
        m_leadingWords.clear();
        // m_last is left alone: it is read only after take() has set it for the statement in hand.
        m_significant = 0;
    }

    // Needs at least one significant token in m_tokens, which finish() ensures. The separating
    // semicolon was never added to m_tokens, so it does not appear in the text.
    SqlStatement build() const
    {
        SqlStatement statement;
        for (const Token &t : m_tokens) {
            if (t.kind == Kind::Mark)
                ++statement.markCount;
        }
        // The first word decides, and only opening parentheses may stand before it: "(SELECT 1)"
        // is read-only, while a statement starting with WITH is not marked so.
        for (const Token &t : m_tokens) {
            if (t.kind == Kind::Word) {
                statement.readOnly = isReadOnlyWord(QStringView(m_sql).sliced(t.begin, t.end - t.begin));
                break;
            }
            if (significant(t) && !isSymbol(m_sql, t, u'('))
                break;
        }
        if (m_engine == Engine::SQLite) {
            // SQLite reads its own comments and marks; hand it the text as written.
            const auto first = std::find_if(m_tokens.begin(), m_tokens.end(), significant);
            statement.text = m_sql.sliced(first->begin, m_last.end - first->begin);
            return statement;
        }
        // Marks are numbered from 1 in the order they appear: "a = ? AND b = '?' AND c = ?"
        // becomes "a = $1 AND b = '?' AND c = $2". The quoted one belongs to a String token and is
        // copied as it stands.
        int mark = 0;
        for (const Token &t : m_tokens) {
            if (t.kind == Kind::Mark)
                statement.text += u'$' + QString::number(++mark);
            else if (t.kind == Kind::Comment)
                statement.text += u' ';
            else
                statement.text += QStringView(m_sql).sliced(t.begin, t.end - t.begin);
        }
        statement.text = statement.text.trimmed();
        return statement;
    }

    const QString &m_sql;
    Engine m_engine;
    std::vector<Token> m_tokens;
    std::vector<QString> m_leadingWords;
    int m_significant = 0;
    Token m_last{Kind::Space, 0, 0};
    std::vector<SqlStatement> m_out;
};

// The statement's tokens without blanks and comments.
std::vector<Token> significantTokens(const QString &statement, Engine engine)
{
    std::vector<Token> tokens;
    Lexer lexer(statement, engine);
    Token t{};
    while (lexer.next(t)) {
        if (significant(t))
            tokens.push_back(t);
    }
    return tokens;
}

// Words after which a select list ends.
bool endsSelectList(QStringView word)
{
    static constexpr std::array words{"FROM"_L1,   "INTO"_L1,   "WHERE"_L1,  "GROUP"_L1,     "ORDER"_L1,
                                      "LIMIT"_L1,  "UNION"_L1,  "EXCEPT"_L1, "INTERSECT"_L1, "HAVING"_L1,
                                      "WINDOW"_L1, "OFFSET"_L1, "FETCH"_L1,  "FOR"_L1};
    return std::any_of(words.begin(), words.end(),
                       [&](QLatin1StringView w) { return word.compare(w, Qt::CaseInsensitive) == 0; });
}

// Words that end an expression but are never its alias.
bool isExpressionWord(QStringView word)
{
    static constexpr std::array words{
        "END"_L1,         "NULL"_L1, "TRUE"_L1, "FALSE"_L1, "AND"_L1,  "OR"_L1,           "NOT"_L1,
        "IS"_L1,          "ASC"_L1,  "DESC"_L1, "ELSE"_L1,  "THEN"_L1, "CURRENT_DATE"_L1, "CURRENT_TIMESTAMP"_L1,
        "CURRENT_TIME"_L1};
    return std::any_of(words.begin(), words.end(),
                       [&](QLatin1StringView w) { return word.compare(w, Qt::CaseInsensitive) == 0; });
}

// Gives an unquoted word exactly as written, without folding its case. For a quoted name it strips
// the quotes and halves doubled ones, so "a""b" in double quotes becomes a"b.
QString nameText(QStringView text, const Token &t)
{
    const QStringView raw = text.sliced(t.begin, t.end - t.begin);
    if (t.kind != Kind::QuotedName || raw.size() < 2)
        return raw.toString();
    const QChar open = raw.front();
    const QChar close = open == u'[' ? QChar(u']') : open;
    // An unterminated name has no closing quote to drop, so only the opening one is removed.
    QString inner = raw.sliced(1, raw.size() - (raw.back() == close ? 2 : 1)).toString();
    if (open != u'[')
        inner.replace(QString(2, open), QString(open));
    return inner;
}

bool isName(const Token &t)
{
    return t.kind == Kind::Word || t.kind == Kind::QuotedName;
}

// Works out the result column's name from the item's last tokens. When the name is not evident
// from the text, as for "lower(x)" or "a + b", known is not set and the caller must get the name
// elsewhere.
SelectItem readItem(QStringView text, const std::vector<Token> &item)
{
    SelectItem result;
    if (item.empty())
        return result;
    const Token &last = item.back();
    if (isSymbol(text, last, u'*')) {
        // Accepts "*" alone or after a dot, as in "t.*".
        result.star = item.size() == 1 || (item.size() >= 3 && isSymbol(text, item[item.size() - 2], u'.'));
        return result;
    }
    if (!isName(last) || (last.kind == Kind::Word && isExpressionWord(text.sliced(last.begin, last.end - last.begin))))
        return result;
    if (item.size() == 1) {
        result.label = nameText(text, last);
        result.known = true;
        return result;
    }
    const Token &before = item[item.size() - 2];
    if (isWord(text, before, "AS"_L1)) {
        result.label = nameText(text, last);
        result.known = true;
        return result;
    }
    // A column reference "t.name" keeps the name; "expr alias" gives the alias.
    if (isSymbol(text, before, u'.')) {
        // The dot alone does not prove a column reference: "a + t.name" also ends in ".name" but
        // is an expression, so the whole item must consist of names and dots.
        const bool plainReference =
            std::all_of(item.begin(), item.end(), [&](const Token &t) { return isName(t) || isSymbol(text, t, u'.'); });
        if (plainReference) {
            result.label = nameText(text, last);
            result.known = true;
        }
        return result;
    }
    const bool aliasable =
        isName(before) || before.kind == Kind::String || before.kind == Kind::Number || isSymbol(text, before, u')');
    if (aliasable) {
        result.label = nameText(text, last);
        result.known = true;
    }
    return result;
}

} // namespace

std::vector<SqlStatement> splitBatch(const QString &sql, Engine engine)
{
    return Splitter(sql, engine).run();
}

// Returns one entry per comma-separated item, in order, and keeps an entry for items without a
// known label so that positions still match. "SELECT a, coalesce(b, 0) AS c FROM t" gives the
// labels a and c. The result is empty when there is no SELECT outside parentheses.
std::vector<SelectItem> selectListItems(const QString &statement, Engine engine)
{
    const std::vector<Token> tokens = significantTokens(statement, engine);

    size_t i = 0;
    // Skips SELECTs in parentheses, so for "WITH x AS (SELECT a FROM t) SELECT b FROM x" the list
    // read is that of the outer query.
    for (int depth = 0; i < tokens.size(); ++i) {
        if (isSymbol(statement, tokens[i], u'('))
            ++depth;
        else if (isSymbol(statement, tokens[i], u')'))
            --depth;
        else if (depth == 0 && isWord(statement, tokens[i], "SELECT"_L1))
            break;
    }
    if (i >= tokens.size())
        return {};
    ++i;
    if (i < tokens.size() && (isWord(statement, tokens[i], "DISTINCT"_L1) || isWord(statement, tokens[i], "ALL"_L1))) {
        ++i;
        // PostgreSQL's DISTINCT ON (...)
        if (i < tokens.size() && isWord(statement, tokens[i], "ON"_L1)) {
            ++i;
            // Passes over the parenthesised key list, so its columns are not reported as select
            // items.
            for (int depth = 0; i < tokens.size(); ++i) {
                if (isSymbol(statement, tokens[i], u'('))
                    ++depth;
                else if (isSymbol(statement, tokens[i], u')') && --depth == 0) {
                    ++i;
                    break;
                }
            }
        }
    }

    std::vector<SelectItem> items;
    std::vector<Token> item;
    for (int depth = 0; i < tokens.size(); ++i) {
        const Token &tok = tokens[i];
        if (isSymbol(statement, tok, u'('))
            ++depth;
        else if (isSymbol(statement, tok, u')') && --depth < 0)
            break;
        // Keywords and commas count only outside parentheses: the FROM in "extract(year FROM d)"
        // does not end the list.
        if (depth == 0) {
            if (isSymbol(statement, tok, u';')
                || (tok.kind == Kind::Word
                    && endsSelectList(QStringView(statement).sliced(tok.begin, tok.end - tok.begin))))
                break;
            if (isSymbol(statement, tok, u',')) {
                items.push_back(readItem(statement, item));
                item.clear();
                continue;
            }
        }
        item.push_back(tok);
    }
    // The last item has no comma after it. This also means that an empty list gives one blank
    // entry.
    items.push_back(readItem(statement, item));
    return items;
}

namespace {

// Words that make a statement more than a plain ordered list.
bool endsKeyedList(QStringView word)
{
    static constexpr std::array words{"GROUP"_L1,  "HAVING"_L1, "UNION"_L1, "EXCEPT"_L1, "INTERSECT"_L1, "LIMIT"_L1,
                                      "OFFSET"_L1, "FETCH"_L1,  "FOR"_L1,   "WINDOW"_L1, "INTO"_L1,      "DISTINCT"_L1};
    return std::any_of(words.begin(), words.end(),
                       [&](QLatin1StringView w) { return word.compare(w, Qt::CaseInsensitive) == 0; });
}

// Copies the original text from token first up to, but not including, token end. An empty range
// gives an empty string, which callers use to detect a missing clause.
QString slice(const QString &statement, const std::vector<Token> &tokens, size_t first, size_t end)
{
    if (first >= end)
        return {};
    return statement.sliced(tokens[first].begin, tokens[end - 1].end - tokens[first].begin);
}

} // namespace

// Takes apart "SELECT items FROM source [WHERE condition] ORDER BY key" and returns nullopt for
// any shape it does not recognise. "SELECT id, a + b AS total FROM t WHERE c = ? ORDER BY id"
// gives the expressions "id" and "a + b", source "t", condition "c = ?" and key "id"; items keep
// their "AS total".
std::optional<KeyedListParts> keyedListParts(const QString &statement, Engine engine)
{
    std::vector<Token> tokens = significantTokens(statement, engine);
    while (!tokens.empty() && isSymbol(statement, tokens.back(), u';'))
        tokens.pop_back();
    if (tokens.empty() || !isWord(statement, tokens.front(), "SELECT"_L1))
        return std::nullopt;

    // The top-level clauses and the select list's commas.
    size_t from = 0, where = 0, order = 0;
    std::vector<size_t> commas;
    int depth = 0;
    for (size_t i = 1; i < tokens.size(); ++i) {
        const Token &tok = tokens[i];
        if (isSymbol(statement, tok, u'(')) {
            ++depth;
        } else if (isSymbol(statement, tok, u')')) {
            if (--depth < 0)
                return std::nullopt;
        } else if (depth == 0) {
            const QStringView word = QStringView(statement).sliced(tok.begin, tok.end - tok.begin);
            if (isSymbol(statement, tok, u';') || (tok.kind == Kind::Word && endsKeyedList(word)))
                return std::nullopt;
            if (isWord(statement, tok, "FROM"_L1) && from == 0)
                from = i;
            else if (isWord(statement, tok, "WHERE"_L1) && from != 0 && where == 0 && order == 0)
                where = i;
            else if (isWord(statement, tok, "ORDER"_L1) && from != 0 && order == 0)
                order = i;
            else if (isSymbol(statement, tok, u',') && from == 0)
                commas.push_back(i);
        }
    }
    if (depth != 0 || from == 0 || order == 0 || order + 1 >= tokens.size()
        || !isWord(statement, tokens[order + 1], "BY"_L1))
        return std::nullopt;

    // The key: "name" or "table.name".
    const size_t key = order + 2;
    // Cannot underflow, as order + 1 was checked to be a valid index. Exactly one or three tokens
    // pass, which turns down "id DESC" by its count and "a, b" by its middle token.
    const size_t keyTokens = tokens.size() - key;
    if (!(keyTokens == 1 && isName(tokens[key]))
        && !(keyTokens == 3 && isName(tokens[key]) && isSymbol(statement, tokens[key + 1], u'.')
             && isName(tokens[key + 2])))
        return std::nullopt;

    KeyedListParts parts;
    // FROM closes the last item just as a comma closes the others, so one loop handles them all.
    commas.push_back(from);
    size_t first = 1;
    for (const size_t end : commas) {
        if (first >= end)
            return std::nullopt;
        size_t valueEnd = end;
        for (size_t i = first; i < end; ++i) {
            // This looks at every token of the item, nested ones too, so "count(*)" and "a * b"
            // are turned down as well as a plain "*".
            if (tokens[i].kind == Kind::Mark || isSymbol(statement, tokens[i], u'*'))
                return std::nullopt;
        }
        const std::vector<Token> item(tokens.begin() + qsizetype(first), tokens.begin() + qsizetype(end));
        if (end - first >= 2 && isWord(statement, tokens[end - 2], "AS"_L1)) {
            valueEnd = end - 2;
        } else if (end - first >= 2 && !isSymbol(statement, tokens[end - 2], u'.') && readItem(statement, item).known) {
            return std::nullopt; // "expression alias": its expression is not known for sure
        }
        // Catches an item such as "AS x", where nothing is left in front of AS.
        if (first >= valueEnd)
            return std::nullopt;
        parts.items.push_back(slice(statement, tokens, first, end));
        parts.expressions.push_back(slice(statement, tokens, first, valueEnd));
        first = end + 1;
    }
    // Without a WHERE the source runs up to ORDER, and the condition is left as KeyedListParts
    // initialises it.
    parts.source = slice(statement, tokens, from + 1, where ? where : order);
    if (parts.source.isEmpty())
        return std::nullopt;
    if (where) {
        parts.condition = slice(statement, tokens, where + 1, order);
        if (parts.condition.isEmpty())
            return std::nullopt;
    }
    parts.key = slice(statement, tokens, key, tokens.size());
    return parts;
}

} // namespace granary::db::detail
