#pragma once
// A grid's cells as an .xlsx workbook (the only user of xlsxwriter).
#include "grid/GridModel.h"

#include <QString>
#include <QStringList>

// Writes rows 1 to MaxRows, columns 1 to MaxCols of the model into the
// sheet of a new workbook; numbers of a Number column as numbers. Given
// titles, the sheet's first row holds them (as texts) and the model's rows
// follow. The file takes its name only when complete. logFile (if given)
// receives the problems. False after a failure.
bool ExportGridToExcel(const GridModel& model, const QString& fileName, const QString& sheetName,
                       const QString& logFile = QString(), const QStringList& titles = {});
