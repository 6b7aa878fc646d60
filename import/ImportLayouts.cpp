/*
 * Reads and writes the numbered keys of the "Excel Format" and "Text Format" sections of the
 * program's ini file. It also derives the twenty import field names once from the item grid's
 * column titles. InitExcelFormat writes a default layout only when every stored Excel key reads
 * empty.
 */
#include "import/ImportLayouts.h"

#include "core/IniFile.h"
#include "core/ProgramSettings.h"
#include "db/ItemColumns.h"

namespace {

const QString kExcelSection = QStringLiteral("Excel Format");
const QString kTextSection = QStringLiteral("Text Format");

// "Field00" .. "Field19", "Start00" .. "Length18": the name and two digits.
QString NumberedKey(const QString& name, int n)
{
    // The number is padded to two digits with zeros: 3 gives "Field03", 19 gives "Field19".
    return name + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

template <std::size_t N>
void ReadNumberedKeys(std::array<QString, N>& into, const QString& section, const QString& name)
{
    for (std::size_t k = 0; k < N; ++k)
        into[k] = ReadIni(section, NumberedKey(name, int(k)), Settings().iniPath);
}

} // namespace

const std::array<QString, 20>& ImportFieldNames()
{
    // The names are computed on the first call from the first twenty item grid columns. Later
    // calls return the same array.
    static const std::array<QString, 20> names = [] {
        std::array<QString, 20> n;
        const auto& columns = ItemGridColumns();
        for (std::size_t k = 0; k < n.size(); ++k)
            n[k] = columns[k].title;
        return n;
    }();
    return names;
}

ExcelFormat LoadExcelFormat()
{
    ExcelFormat fields;
    ReadNumberedKeys(fields, kExcelSection, QStringLiteral("Field"));
    return fields;
}

ExcelFormat InitExcelFormat()
{
    ExcelFormat fields = LoadExcelFormat();
    // One non-empty key, for example only Field07, keeps the whole stored layout, and the other
    // nineteen columns stay unmapped.
    for (const QString& field : fields)
        if (!field.isEmpty())
            return fields; // a stored layout is used as read, empty columns included

    // Nothing stored: column j takes import field j, and the layout is saved.
    for (std::size_t j = 0; j < fields.size(); ++j) {
        // Column j gets field j, so column A feeds the first import field and T the twentieth.
        fields[j] = ImportFieldNames()[j];
        WriteIni(kExcelSection, NumberedKey(QStringLiteral("Field"), int(j)), fields[j], Settings().iniPath);
    }
    return fields;
}

TextFormat LoadTextFormat()
{
    TextFormat format;
    // Each of the three arrays reads keys 00 to 18, one per text field after the first import
    // field.
    ReadNumberedKeys(format.start, kTextSection, QStringLiteral("Start"));
    ReadNumberedKeys(format.end, kTextSection, QStringLiteral("End"));
    ReadNumberedKeys(format.length, kTextSection, QStringLiteral("Length"));
    return format;
}
