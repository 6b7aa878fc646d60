/*
 * Finds which column each value of an INSERT or UPDATE statement goes to. Tokenize turns the text
 * into tokens and numbers the parameters as the engine does. Reader walks those tokens with
 * lookahead. ReadInsert or ReadUpdate fill a SqlWriteTargets through Record, which keeps only a
 * value made of one parameter, one literal or a signed number. FindWriteTargets picks the reader
 * by the first word and returns an empty result when the statement does not follow the expected
 * form.
 */
#include "db/SqlTargets.h"

#include <map>

namespace {

// One lexical unit; a token of kind End is always pushed last, so a Reader has a token to stop on
// at the end of the text.
struct Token {
    enum Kind { Word, Quoted, String, Number, Param, Punct, End } kind = End;
    QString text;     // word, identifier, literal value or punctuation
    int number = 0;   // parameter number
};

bool IsWordStart(QChar c) { return c.isLetter() || c == '_'; }
bool IsWordChar(QChar c) { return c.isLetterOrNumber() || c == '_' || c == '$'; }

// Splits statement text into tokens; parameters are numbered as the engine
// numbers them (a "?" takes the next number, "?NNN" its own, a name keeps
// the number of its first use).
std::vector<Token> Tokenize(const QString& sql)
{
    std::vector<Token> tokens;
    // Named parameters already seen, with their numbers, so a repeated name reuses the number it
    // got first.
    std::map<QString, int> names;
    // The highest parameter number handed out so far; a bare "?" takes the next one after it.
    int lastNumber = 0;
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (c == '-' && i + 1 < n && sql[i + 1] == '-') {
            while (i < n && sql[i] != '\n')
                ++i;
        } else if (c == '/' && i + 1 < n && sql[i + 1] == '*') {
            int end = sql.indexOf("*/", i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == '\'' || c == '"' || c == '`' || c == '[') {
            const QChar close = c == '[' ? QChar(']') : c;
            QString value;
            ++i;
            while (i < n) {
                if (sql[i] == close) {
                    if (close != ']' && i + 1 < n && sql[i + 1] == close) {
                        value += close;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += sql[i++];
            }
            tokens.push_back({c == '\'' ? Token::String : Token::Quoted, value, 0});
        } else if (c == '?') {
            int j = i + 1;
            while (j < n && sql[j].isDigit())
                ++j;
            // Example: "?, ?5, ?" is numbered 1, 5 and 6, because the explicit 5 raises
            // lastNumber.
            int number = j > i + 1 ? sql.mid(i + 1, j - i - 1).toInt() : lastNumber + 1;
            lastNumber = std::max(lastNumber, number);
            tokens.push_back({Token::Param, sql.mid(i, j - i), number});
            i = j;
        } else if ((c == ':' || c == '@' || c == '$') && i + 1 < n && IsWordChar(sql[i + 1])) {
            int j = i + 1;
            while (j < n && IsWordChar(sql[j]))
                ++j;
            const QString name = sql.mid(i, j - i);
            auto it = names.find(name);
            // Example: ":a, ?, :a" is numbered 1, 2 and 1; the token text keeps the prefix
            // character.
            int number = it != names.end() ? it->second : (names[name] = ++lastNumber);
            tokens.push_back({Token::Param, name, number});
            i = j;
        } else if (c.isDigit() || (c == '.' && i + 1 < n && sql[i + 1].isDigit())) {
            int j = i;
            // Takes digits, letters, dots and a sign that follows e or E, so 1.5e-3 and 0x1F each
            // stay one token.
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == '.' ||
                             ((sql[j] == '+' || sql[j] == '-') && (sql[j - 1] == 'e' || sql[j - 1] == 'E'))))
                ++j;
            tokens.push_back({Token::Number, sql.mid(i, j - i), 0});
            i = j;
        } else if (IsWordStart(c)) {
            int j = i;
            while (j < n && IsWordChar(sql[j]))
                ++j;
            tokens.push_back({Token::Word, sql.mid(i, j - i), 0});
            i = j;
        } else {
            // Every other character, such as ( ) , = ; . - or +, becomes a one-character
            // punctuation token.
            tokens.push_back({Token::Punct, QString(c), 0});
            ++i;
        }
    }
    tokens.push_back({Token::End, QString(), 0});
    return tokens;
}

class Reader {
public:
    explicit Reader(std::vector<Token> tokens) : tokens_(std::move(tokens)) {}

    const Token& peek(int ahead = 0) const
    {
        // Clamps to the last token, which is End, so looking past the end is allowed.
        size_t k = std::min(pos_ + size_t(ahead), tokens_.size() - 1);
        return tokens_[k];
    }
    const Token& next()
    {
        const Token& t = peek();
        // Never moves past End, so calling next() again at the end keeps returning it.
        if (pos_ < tokens_.size() - 1)
            ++pos_;
        return t;
    }
    bool isWord(const char* word, int ahead = 0) const
    {
        const Token& t = peek(ahead);
        return t.kind == Token::Word && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isPunct(char c, int ahead = 0) const
    {
        const Token& t = peek(ahead);
        return t.kind == Token::Punct && t.text == QChar(c);
    }
    bool acceptWord(const char* word)
    {
        if (!isWord(word))
            return false;
        next();
        return true;
    }
    bool acceptPunct(char c)
    {
        if (!isPunct(c))
            return false;
        next();
        return true;
    }
    // A semicolon also counts as the end, so text after it is never read.
    bool atEnd() const { return peek().kind == Token::End || isPunct(';'); }

    // An identifier: a word or a quoted name.
    bool name(QString* out)
    {
        const Token& t = peek();
        if (t.kind != Token::Word && t.kind != Token::Quoted)
            return false;
        *out = t.text;
        next();
        return true;
    }
    // "[schema.]table"
    bool tableName(QString* out)
    {
        if (!name(out))
            return false;
        if (acceptPunct('.'))
            return name(out);
        return true;
    }

    // The tokens of one value up to a top-level "," or ")" (or, for SET, the
    // word WHERE); the closing token is not taken.
    std::vector<Token> value(bool stopAtWhere)
    {
        std::vector<Token> out;
        // Parentheses inside a value, as in a function call, raise depth, so their commas and
        // closing parenthesis do not end the value.
        int depth = 0;
        while (!atEnd()) {
            if (depth == 0 && (isPunct(',') || isPunct(')') || (stopAtWhere && isWord("WHERE"))))
                break;
            if (isPunct('('))
                ++depth;
            else if (isPunct(')'))
                --depth;
            out.push_back(next());
        }
        return out;
    }

private:
    std::vector<Token> tokens_;
    size_t pos_ = 0;
};

// Records a value that is a single parameter or literal at position.
void Record(const std::vector<Token>& value, int position, SqlWriteTargets* targets)
{
    std::vector<Token> v = value;
    // A signed number literal: "-5" stores "-5".
    if (v.size() == 2 && v[0].kind == Token::Punct && (v[0].text == "-" || v[0].text == "+") &&
        v[1].kind == Token::Number)
        v = {Token{Token::Number, (v[0].text == "-" ? "-" : "") + v[1].text, 0}};
    // A leading plus sign is dropped, so "+5" records "5". Any other value of more than one token,
    // such as a || b, is not recorded.
    if (v.size() != 1)
        return;
    const Token& t = v[0];
    if (t.kind == Token::Param)
        targets->params.push_back({t.number, position});
    else if (t.kind == Token::String || t.kind == Token::Number)
        targets->literals.push_back({t.text, position});
}

bool ReadInsert(Reader& r, SqlWriteTargets* targets)
{
    if (r.acceptWord("INSERT")) {
        // Whatever word follows INSERT OR, the conflict choice, is skipped without being checked.
        if (r.acceptWord("OR"))
            r.next();
    } else if (!r.acceptWord("REPLACE")) {
        return false;
    }
    if (!r.acceptWord("INTO") || !r.tableName(&targets->table))
        return false;
    if (r.acceptPunct('(')) {
        QString column;
        while (r.name(&column)) {
            targets->columns << column;
            if (!r.acceptPunct(','))
                break;
        }
        if (!r.acceptPunct(')'))
            return false;
    } else {
        // Without a column list, each value position stands for the table's column at that index.
        targets->columnsListed = false;
    }
    if (!r.acceptWord("VALUES"))
        return false;
    // Each row of a multi-row VALUES starts again at position 0, so every row's values are
    // recorded against the same columns.
    do {
        if (!r.acceptPunct('('))
            return false;
        int position = 0;
        do {
            Record(r.value(false), position++, targets);
        } while (r.acceptPunct(','));
        if (!r.acceptPunct(')'))
            return false;
    } while (r.acceptPunct(','));
    return true;
}

bool ReadUpdate(Reader& r, SqlWriteTargets* targets)
{
    if (!r.acceptWord("UPDATE"))
        return false;
    if (r.acceptWord("OR"))
        r.next();
    if (!r.tableName(&targets->table) || !r.acceptWord("SET"))
        return false;
    do {
        QString column;
        if (!r.name(&column) || !r.acceptPunct('='))
            return false;
        targets->columns << column;
        // A value's position is the index of its column in the SET list; the value ends at WHERE
        // as well as at a comma.
        Record(r.value(true), int(targets->columns.size()) - 1, targets);
    } while (r.acceptPunct(','));
    return true;
}

} // namespace

SqlWriteTargets FindWriteTargets(const QString& sql)
{
    Reader r(Tokenize(sql));
    SqlWriteTargets targets;
    // Any first word other than UPDATE goes to ReadInsert, which refuses text that starts with
    // neither INSERT nor REPLACE.
    const bool read = r.isWord("UPDATE") ? ReadUpdate(r, &targets) : ReadInsert(r, &targets);
    // A statement that is only partly read gives an empty result, so no half-filled table or
    // column list reaches the caller.
    if (!read)
        return SqlWriteTargets{};
    return targets;
}
