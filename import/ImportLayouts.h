#pragma once
// Column title tables and the stored import layouts ("Excel Format" and
// "Text Format" sections of Qel.ini).
#include <QString>
#include <array>

extern std::array<QString, 20> ItemColTitles;
extern std::array<QString, 20> ImportColTitles;
extern std::array<QString, 20> ExcelFields;
extern std::array<QString, 19> TextStart;
extern std::array<QString, 19> TextEnd;
extern std::array<QString, 19> TextLength;

void InitItemColumnTitles();
void InitImportColumnTitles();
void InitExcelFormat();
void LoadExcelFormat();
void LoadTextFormat();
