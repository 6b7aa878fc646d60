#pragma once
// Printing a grid as the windows print their lists: the columns fitted to
// the page, the page header, the printer's errors.
#include "grid/ColumnFitting.h"
#include "grid/GridPrintSettings.h"

#include <QString>
#include <QStringList>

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

// Prints grid columns firstCol to lastCol (0: the first and the last
// column; the values used are written back). With fitToPage the columns are
// fitted to the page and the grid's look is restored afterwards; with
// withHeader every page gets the header of BuildPrintHeader. measure is
// not used. The form's caption names the print job. Errors of the printer
// reach the caller as AppError, after the grid's look has been restored.
void PrintGrid(QWidget& form, SpreadGrid& grid, int orientation, bool withHeader, const QString& title,
               const QString& head1, const QString& head2, const QString& head3, const QString& head4,
               const QString& head5, bool fitToPage, bool measure, int& firstCol, int& lastCol, bool rowHeaders,
               bool colHeaders, bool gridLines, bool color, bool border, int marginTop, int marginLeft);
