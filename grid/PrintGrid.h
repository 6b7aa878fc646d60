#pragma once
// Printing a grid as the windows print their lists: the columns fitted to
// the page, the page header, the printer's errors.
#include "grid/ColumnFitting.h"
#include "grid/GridPrintSettings.h"

#include <QString>
#include <QStringList>
#include <array>

class QWidget;
class SpreadGrid;

// The give-up message of PrintGrid, one line per entry (CR LF between them).
inline const QStringList kGridTooWideLines = {
    QStringLiteral("Too many cell! Can not print it"),
    QStringLiteral("Re-adjust print and try it again."),
    QStringLiteral("if you click the OK button, the printing would be cancelled."),
};

// The message of a printout made without a printer, before the PDF's path.
inline const QStringList kNoPrinterLines = {
    QStringLiteral("No printer is set up."),
    QStringLiteral("The printout is saved as a PDF file:"),
};

// Tells the user where a printout made without a printer went.
void TellWherePrintoutWent(const QString& pdfPath);

// What a list's printout shows and how; the defaults are the lists' own.
struct GridPrintJob {
    int orientation = 2;      // 2 landscape, anything else portrait
    bool withHeader = true;   // every page gets the header of BuildPrintHeader
    QString title;            // the header's title and its five lines
    std::array<QString, 5> heads;
    bool fitToPage = true;    // columns fitted to the page, the grid's look restored afterwards
    int firstCol = 0;         // the columns printed (0: the first and the last column)
    int lastCol = 0;
    bool rowHeaders = true;
    bool colHeaders = true;
    bool gridLines = true;
    bool color = false;
    bool border = true;
    int marginTop = 20;       // in twips (1/1440 inch), inside the printable area
    int marginLeft = 20;
};

// Prints the columns of job (the columns used are written back into it).
// The form's caption names the print job. Errors of the printer reach the
// caller as AppError, after the grid's look has been restored.
void PrintGrid(QWidget& form, SpreadGrid& grid, GridPrintJob& job);
