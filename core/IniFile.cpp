#include "core/IniFile.h"

#include "core/CodePage.h"

#include <QFile>
#include <QSaveFile>
#include <QVector>

// The file is text in the configured ANSI code page. Lines are kept as raw
// bytes so that writing one key leaves every other line (comments, other
// sections, odd spacing) exactly as it was.
namespace {

constexpr int kMaxValueBytes = 1023;

struct IniText {
    QVector<QByteArray> lines; // without line ends
    QByteArray lineEnd = "\n";
    bool finalLineEnd = true;
};

IniText readIniText(const QString& file, bool* exists)
{
    IniText text;
    QFile f(file);
    *exists = f.open(QIODevice::ReadOnly);
    if (!*exists)
        return text;
    const QByteArray all = f.readAll();
    if (all.contains("\r\n"))
        text.lineEnd = "\r\n";
    if (all.isEmpty())
        return text;
    text.finalLineEnd = all.endsWith('\n');
    const QList<QByteArray> parts = all.split('\n');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        if (i == parts.size() - 1 && text.finalLineEnd)
            break; // the empty piece after the last line end
        QByteArray line = parts[i];
        if (line.endsWith('\r'))
            line.chop(1);
        text.lines.push_back(line);
    }
    return text;
}

QByteArray trimBlanks(const QByteArray& bytes)
{
    qsizetype start = 0;
    qsizetype end = bytes.size();
    auto blank = [](char c) { return c == ' ' || c == '\t'; };
    while (start < end && blank(bytes[start]))
        ++start;
    while (end > start && blank(bytes[end - 1]))
        --end;
    return bytes.mid(start, end - start);
}

bool isComment(const QByteArray& trimmed)
{
    return trimmed.startsWith(';') || trimmed.startsWith('#');
}

// The section name when the line opens a section. A header ends at a
// carriage return too: a stray one (a file saved with mixed line ends) would
// otherwise become part of the name, and the section would be written anew
// behind the one that every read finds first.
bool sectionName(const QByteArray& line, QString* name)
{
    const qsizetype cr = line.indexOf('\r');
    const QByteArray t = trimBlanks(cr < 0 ? line : line.left(cr));
    if (!t.startsWith('['))
        return false;
    qsizetype close = t.indexOf(']');
    if (close < 0)
        close = t.size();
    *name = FromAnsi(trimBlanks(t.mid(1, close - 1)));
    return true;
}

// The key and the raw value when the line holds "key=value".
bool keyLine(const QByteArray& line, QString* key, QByteArray* value)
{
    const QByteArray t = trimBlanks(line);
    if (t.isEmpty() || isComment(t) || t.startsWith('['))
        return false;
    const qsizetype eq = t.indexOf('=');
    if (eq <= 0)
        return false;
    *key = FromAnsi(trimBlanks(t.left(eq)));
    if (value)
        *value = trimBlanks(t.mid(eq + 1));
    return !key->isEmpty();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Matching quotes around a value are not part of it, as with the desktop's
// profile reader; the value is cut to the reader's buffer without leaving
// half a double-byte character behind.
QString valueText(QByteArray raw)
{
    if (raw.size() >= 2 && (raw.front() == '"' || raw.front() == '\'') && raw.back() == raw.front())
        raw = raw.mid(1, raw.size() - 2);
    if (raw.size() > kMaxValueBytes) {
        qsizetype end = 0;
        while (end < kMaxValueBytes) {
            const qsizetype step = IsLeadByte(static_cast<unsigned char>(raw[end])) ? 2 : 1;
            if (end + step > kMaxValueBytes)
                break;
            end += step;
        }
        raw.truncate(end);
    }
    return FromAnsi(raw);
}

// Line range [first, last) of the first section of that name; first is -1
// when the section is missing.
void findSection(const IniText& text, const QString& section, int* first, int* last)
{
    *first = -1;
    *last = -1;
    for (int i = 0; i < text.lines.size(); ++i) {
        QString name;
        if (!sectionName(text.lines[i], &name))
            continue;
        if (*first >= 0) {
            *last = i;
            return;
        }
        if (sameName(name, section))
            *first = i + 1;
    }
    if (*first >= 0)
        *last = text.lines.size();
}

} // namespace

QString ReadIni(const QString& section, const QString& key, const QString& file)
{
    bool exists = false;
    const IniText text = readIniText(file, &exists);
    if (!exists)
        return QString();
    int first = 0;
    int last = 0;
    findSection(text, section, &first, &last);
    if (first < 0)
        return QString();
    for (int i = first; i < last; ++i) {
        QString name;
        QByteArray raw;
        if (keyLine(text.lines[i], &name, &raw) && sameName(name, key))
            return valueText(raw);
    }
    return QString();
}

void WriteIni(const QString& section, const QString& key, const QString& value, const QString& file)
{
    bool exists = false;
    IniText text = readIniText(file, &exists);
    const QByteArray newLine = ToAnsi(key) + '=' + ToAnsi(value);

    int first = 0;
    int last = 0;
    findSection(text, section, &first, &last);
    if (first < 0) {
        text.lines.push_back('[' + ToAnsi(section) + ']');
        text.lines.push_back(newLine);
    } else {
        int existing = -1;
        int lastKey = first - 1; // the section header
        for (int i = first; i < last; ++i) {
            QString name;
            if (!keyLine(text.lines[i], &name, nullptr))
                continue;
            lastKey = i;
            if (existing < 0 && sameName(name, key))
                existing = i;
        }
        if (existing >= 0)
            text.lines[existing] = newLine;
        else
            text.lines.insert(lastKey + 1, newLine);
    }

    QByteArray out;
    for (int i = 0; i < text.lines.size(); ++i) {
        out += text.lines[i];
        if (i + 1 < text.lines.size() || text.finalLineEnd)
            out += text.lineEnd;
    }
    // Like the profile writer, failures are not reported.
    QSaveFile f(file);
    if (!f.open(QIODevice::WriteOnly))
        return;
    f.write(out);
    f.commit();
}
