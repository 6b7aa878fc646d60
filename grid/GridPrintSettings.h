#pragma once
// The print properties of a grid.
#include <QString>

// Margins, orientation and what a printout shows; the names of the sheet's
// print properties.
struct GridPrintSettings {
    QString abortMessage;   // PrintAbortMsg: the text of the cancel box
    QString jobName;        // PrintJobName
    QString header;         // PrintHeader, in header codes (see BuildPrintHeader)
    int marginLeft = 0;     // margins in twips (1/1440 inch), inside the
    int marginTop = 0;      // printer's own printable area
    int marginRight = 0;
    int marginBottom = 0;
    int orientation = 1;    // 2 landscape, anything else portrait
    bool rowHeaders = true;
    bool colHeaders = true;
    bool color = false;
    bool shadows = true;
    bool border = true;
    bool gridLines = true;
    int type = 0;           // PrintType: 0 all cells of the range
    bool colPageBreak = false;
    bool rowPageBreak = false;
};

// The width limit of a printout: 120 units landscape (orientation 2), 92
// otherwise.
inline double GridWidthLimit(int orientation)
{
    return orientation == 2 ? 120.0 : 92.0;
}

// The text of the cancel box while a grid prints.
inline const QString kGridPrintAbortMsg =
    QStringLiteral("Printing is running. If you want to abort the printing, click the Cancel Button.");
