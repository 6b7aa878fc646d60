/*
 * Converts between a key sheet's stored rows and SheetKey values, and back into column texts. Each
 * reader in the anonymous namespace parses one column text and reports success, leaving its target
 * untouched on failure; this is how KeyFromRow keeps a default when a value is bad. KeysFromRows
 * walks a record set and places each row by its key number. KeyRowValues and the Stored helpers
 * turn a key back into texts in the column order the writer's statements use.
 */
#include "keysheet/KeyLook.h"

#include "core/ByteText.h"
#include "db/DbSchema.h"
#include "db/Recordset.h"

#include <QLocale>
#include <cmath>

namespace {

constexpr int kMaxColor = 0xFFFFFF;

bool ReadColor(const QString& text, int* value)
{
    bool ok = false;
    // The text is trimmed, then parsed and range-checked: " 255 " is accepted as 255, while "-1"
    // and "16777216" are refused.
    const qlonglong v = text.trimmed().toLongLong(&ok);
    if (!ok || v < 0 || v > kMaxColor)
        return false;
    *value = int(v);
    return true;
}

bool ReadBoolean(const QString& text, bool* value)
{
    const QString t = text.trimmed();
    // "-1" counts as true alongside "True" in any letter case, and "0" as false; any other text is
    // refused.
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("-1")) {
        *value = true;
        return true;
    }
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0")) {
        *value = false;
        return true;
    }
    return false;
}

// Sizes are stored in the user's number format; a file moved from a machine
// with another format still opens, so the neutral format is tried second.
bool ReadFontSize(const QString& text, double* size)
{
    const QString t = text.trimmed();
    bool ok = false;
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return false;
    // For example, "10.5" becomes 10 and "11.5" becomes 12; the range check comes after rounding,
    // so "0.4" rounds to 0 and is refused.
    v = std::nearbyint(v); // the default rounding mode takes a half to the even number
    if (v < 1 || v > 1638)
        return false;
    *size = v;
    return true;
}

} // namespace

QColor FromWindowsColor(int value)
{
    // The low byte is red, the next is green and the third is blue; for example, 255 gives pure
    // red and 16711680 gives pure blue.
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

int ToWindowsColor(const QColor& color)
{
    return color.red() + 256 * color.green() + 65536 * color.blue();
}

QString PluLabelText(const QString& pluText)
{
    bool ok = false;
    const qlonglong plu = pluText.trimmed().toLongLong(&ok);
    // The trimmed text is returned as stored, not reformatted: " 007" shows as "007", while "-3",
    // "0" or "abc" give an empty label.
    return ok && plu > 0 ? pluText.trimmed() : QString();
}

int RowKeyNumber(const Recordset& rs)
{
    bool ok = false;
    const int key = rs.Text(QStringLiteral("cPreKeyN")).trimmed().toInt(&ok);
    return ok ? key : 0;
}

SheetKey KeyFromRow(const Recordset& rs)
{
    SheetKey key;
    key.fromRow = true;
    key.pluText = rs.Text(QStringLiteral("cPrePluN"));
    key.caption = rs.Text(QStringLiteral("cPreItmN"));
    KeyLook& look = key.look;
    ReadColor(rs.Text(QStringLiteral("cPreback")), &look.backColor);
    ReadColor(rs.Text(QStringLiteral("cPrecolor")), &look.textColor);
    const QString font = rs.Text(QStringLiteral("cPrefont")).trimmed();
    if (!font.isEmpty())
        look.fontName = font;
    ReadBoolean(rs.Text(QStringLiteral("cPrebold")), &look.bold);
    ReadBoolean(rs.Text(QStringLiteral("cPreitalic")), &look.italic);
    ReadFontSize(rs.Text(QStringLiteral("cPresize")), &look.fontSize);
    return key;
}

std::vector<SheetKey> KeysFromRows(Recordset& rs, int keyCount)
{
    // Keys are default-constructed, so a key with no usable row keeps the default look, the "
    // 0" PLU text and fromRow false.
    std::vector<SheetKey> keys(static_cast<std::size_t>(keyCount));
    std::vector<bool> taken(static_cast<std::size_t>(keyCount), false);
    // With no rows, the default keys are returned without moving the record set.
    if (rs.RecordCount() == 0)
        return keys;
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        const int number = RowKeyNumber(rs);
        // Numbers outside 1..keyCount, including the 0 of an unreadable number, are skipped. For a
        // repeated number only the first row in record order is kept; two rows numbered 5 leave
        // index 4 with the earlier row.
        if (number < 1 || number > keyCount || taken[std::size_t(number - 1)])
            continue;
        taken[std::size_t(number - 1)] = true;
        keys[std::size_t(number - 1)] = KeyFromRow(rs);
    }
    return keys;
}

QString StoredBoolean(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

QString StoredFontName(const QString& family)
{
    return ByteLeft(family, kFontColumnBytes);
}

QString StoredFontSize(double size)
{
    // Four digits keep a size such as 10.25 within the column's 5 characters.
    return QLocale().toString(size, 'g', 4).remove(QLocale().groupSeparator());
}

QVariantList KeyRowValues(int index, const SheetKey& key)
{
    const QString trimmed = key.pluText.trimmed();
    bool ok = false;
    const qlonglong plu = trimmed.toLongLong(&ok);
    // A PLU text that parses is normalised, so "  007" becomes "7"; text that does not parse is
    // kept trimmed. It is then right-aligned in six characters ("     7"), and right(6) keeps only
    // the last six characters of a longer text.
    const QString pluNumber = ok ? QString::number(plu) : trimmed;
    const KeyLook& look = key.look;
    // Strikethrough and underline are never shown on a sheet: stored off.
    return {QStringLiteral("%1").arg(index + 1, 3),
            (QString(6, QLatin1Char(' ')) + pluNumber).right(6),
            ByteLeft(key.caption, 28),
            QString::number(look.backColor),
            StoredFontName(look.fontName),
            StoredBoolean(look.bold),
            StoredBoolean(look.italic),
            StoredFontSize(look.fontSize),
            StoredBoolean(false),
            QString::number(look.textColor),
            StoredBoolean(false)};
}
