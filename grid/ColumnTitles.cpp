/*
 * Fills the shared title and layout arrays. The item and import grid titles are set in code. The
 * Excel field layout and the text start, end and length settings are read from numbered keys of
 * the program's INI file. InitExcelFormat copies the import titles, so InitImportColumnTitles must
 * run before it.
 */
#include "grid/ColumnTitles.h"

#include "core/IniFile.h"
#include "core/ProgramSettings.h"

// Twenty grid columns each; the three text arrays below hold nineteen entries.
std::array<QString, 20> ItemColTitles;
std::array<QString, 20> ImportColTitles;
std::array<QString, 20> ExcelFields;
std::array<QString, 19> TextStart;
std::array<QString, 19> TextEnd;
std::array<QString, 19> TextLength;

namespace {

const QString kExcelSection = QStringLiteral("Excel Format");
const QString kTextSection = QStringLiteral("Text Format");

// "Field00" .. "Field19", "Start00" .. "Length18": the name and two digits.
QString NumberedKey(const QString& name, int n)
{
    // Example: "Field" and 7 give "Field07".
    return name + QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

void FillTextTitles(std::array<QString, 20>& titles)
{
    // Slots 10 to 19 get "Text-1" to "Text-10"; the caller sets the first ten.
    for (int k = 1; k <= 10; ++k)
        titles[9 + k] = QStringLiteral("Text-%1").arg(k);
}

template <std::size_t N>
void ReadNumberedKeys(std::array<QString, N>& into, const QString& section, const QString& name)
{
    // Key k is read into slot k, so an array of N entries reads keys 00 to N-1.
    for (std::size_t k = 0; k < N; ++k)
        into[k] = ReadIni(section, NumberedKey(name, int(k)), Settings().iniPath);
}

} // namespace

void InitItemColumnTitles()
{
    ItemColTitles[0] = QStringLiteral("Selected");
    ItemColTitles[1] = QStringLiteral("Plu No.");
    ItemColTitles[2] = QStringLiteral("Commodity-1");
    ItemColTitles[3] = QStringLiteral("Commodity-2");
    ItemColTitles[4] = QStringLiteral("Group Code");
    ItemColTitles[5] = QStringLiteral("Item Code");
    ItemColTitles[6] = QStringLiteral("Unit Price");
    ItemColTitles[7] = QStringLiteral("Valid Day");
    ItemColTitles[8] = QStringLiteral("Tare");
    ItemColTitles[9] = QStringLiteral("Depart No.");
    FillTextTitles(ItemColTitles);
}

void InitImportColumnTitles()
{
    ImportColTitles[0] = QStringLiteral("Selected");
    ImportColTitles[1] = QStringLiteral("Depart No.");
    ImportColTitles[2] = QStringLiteral("PLU No.");
    ImportColTitles[3] = QStringLiteral("Commodity-1");
    ImportColTitles[4] = QStringLiteral("Commodity-2");
    ImportColTitles[5] = QStringLiteral("Group Code");
    ImportColTitles[6] = QStringLiteral("Item Code");
    ImportColTitles[7] = QStringLiteral("Unit Price");
    ImportColTitles[8] = QStringLiteral("Valid Day");
    ImportColTitles[9] = QStringLiteral("Tare");
    FillTextTitles(ImportColTitles);
}

void LoadExcelFormat()
{
    ReadNumberedKeys(ExcelFields, kExcelSection, QStringLiteral("Field"));
}

void InitExcelFormat()
{
    LoadExcelFormat();
    // One non-empty field is enough for the stored layout to be kept.
    for (const QString& field : ExcelFields)
        if (!field.isEmpty())
            return; // a stored layout is used as read, empty columns included

    // Nothing stored: column j takes import field j, and the layout is saved.
    for (std::size_t j = 0; j < ExcelFields.size(); ++j) {
        // Column j takes import title j, so if InitImportColumnTitles has not run, every field
        // written is empty.
        ExcelFields[j] = ImportColTitles[j];
        WriteIni(kExcelSection, NumberedKey(QStringLiteral("Field"), int(j)), ExcelFields[j], Settings().iniPath);
    }
}

void LoadTextFormat()
{
    // Reads Start00 to Start18, then End and Length the same way.
    ReadNumberedKeys(TextStart, kTextSection, QStringLiteral("Start"));
    ReadNumberedKeys(TextEnd, kTextSection, QStringLiteral("End"));
    ReadNumberedKeys(TextLength, kTextSection, QStringLiteral("Length"));
}
