#pragma once
// What a key sheet knows of one key: its caption, the PLU number text that
// travels unchanged from the table back into it, and its look (colours in
// the stored Windows order 0x00BBGGRR, font). Reading a row and building the
// values written back are kept here, free of windows, so the rules about
// stored texts are tested without a sheet.
#include <QColor>
#include <QString>
#include <QVariantList>
#include <vector>

class Recordset;

struct KeyLook {
    int backColor = 16777215; // white
    int textColor = 0;        // black
    QString fontName = QStringLiteral("Arial");
    bool bold = true;
    bool italic = false;
    double fontSize = 10;
};

// The look of a key that has no stored row.
inline KeyLook DefaultKeyLook() { return KeyLook{}; }

struct SheetKey {
    QString caption;
    QString pluText = QStringLiteral("     0");
    KeyLook look;
    bool fromRow = false; // placed from a stored row (decides the tool tip)
};

// Windows colour value (red + 256 x green + 65536 x blue) and QColor.
QColor FromWindowsColor(int value);
int ToWindowsColor(const QColor& color);

// The text of the PLU number label under a key of the 60-key sheet: blank
// for 0, below 0 or no number, else the number text without blanks.
QString PluLabelText(const QString& pluText);

// The key number of the record set's current row (1 based); 0 when the
// stored text holds no number.
int RowKeyNumber(const Recordset& rs);

// The key of the record set's current row. A look value that is empty or
// cannot be read keeps the default of that attribute; the size is rounded
// to a whole number, a half to the even one.
SheetKey KeyFromRow(const Recordset& rs);

// keyCount keys from the rows of a sheet query: each row goes to the key of
// its number, keys without a row keep DefaultKeyLook. Rows of other key
// numbers are ignored.
std::vector<SheetKey> KeysFromRows(Recordset& rs, int keyCount);

// The eleven column values written back for key index (0 based), in the
// order of the sheet's INSERT: key number, PLU, caption cut to 28 bytes,
// back colour, font name (StoredFontName), bold, italic, size,
// strikethrough, text colour, underline.
QVariantList KeyRowValues(int index, const SheetKey& key);

// Stored texts of the look columns. A font family longer than its column
// is cut to it: the cut name still names the family (a font a machine does
// not have falls back to a near one), where a refused write would lose the
// key's whole row.
QString StoredFontName(const QString& family);
QString StoredBoolean(bool value);
QString StoredFontSize(double size);
