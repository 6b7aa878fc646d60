#pragma once
// The page header of a printed grid, in header codes (see ParseHeader).
#include <QDateTime>
#include <QFont>
#include <QString>

#include <functional>
#include <vector>

class QPaintDevice;
class QPainter;

// The clock of the page headers (and of the PDF file names); tests set one
// of their own. nullptr restores the system clock.
void SetGridClock(std::function<QDateTime()> clock);
QDateTime GridNow();

// The page header in header codes: title line, date, time, page and the
// five free texts, with the current time now.
QString BuildPrintHeader(const QString& title, const QString& head1, const QString& head2, const QString& head3,
                         const QString& head4, const QString& head5, const QDateTime& now);

// One run of header text in one font; a page-number run is filled per page.
struct HeaderRun {
    QFont font;
    QString text;
    bool pageNumber = false;
};

// One header line: runs at the left, in the centre and at the right.
struct HeaderLine {
    std::vector<HeaderRun> parts[3];
    QFont lineFont; // the font in force where the line ends (its height if empty)
};

// Reads the header codes: "/n" new line, "/l" "/c" "/r" left, centre,
// right, "/p" page number, "/fn"name"", "/fz"size"", "/fu1" "/fu0"
// underline, "/fb1" "/fb0" bold, "/fi1" "/fi0" italic, "/f1" "/f0" bold
// and regular; "//" is a slash. Anything else stands as written.
std::vector<HeaderLine> ParseHeader(const QString& codes, const QFont& base);
// The height of the header lines on the device.
double HeaderHeight(const std::vector<HeaderLine>& lines, QPaintDevice* device);
// Draws the header at the top of the page (page: the number "/p" shows).
void DrawHeader(QPainter& painter, const std::vector<HeaderLine>& lines, double pageWidth, int page);
