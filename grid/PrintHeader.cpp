// The page header of a printed grid: built from the header codes, read
// into lines of runs and drawn on each page.
#include "grid/PrintHeader.h"

#include "core/ByteText.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPointF>

#include <algorithm>

namespace {

// A free text of the header: a "/" of its own is doubled, so a path such as
// "/home/shop/items.mdb" prints as written instead of holding codes.
QString HeaderText(const QString& text)
{
    // Blanks are trimmed first, then each slash is doubled, which ParseHeader reads back as one
    // slash: "a/b" becomes "a//b" and prints as "a/b".
    QString escaped = TrimBlanks(text);
    escaped.replace(QStringLiteral("/"), QStringLiteral("//"));
    return escaped;
}

// The first separator character of a locale date or time pattern.
QChar PatternSeparator(const QString& pattern, QChar fallback)
{
    // Returns the first character that is not a letter, digit, quote or space: "dd.MM.yy" gives
    // '.', "M/d/yy" gives '/'. A pattern made only of those characters gives the fallback.
    for (QChar c : pattern) {
        if (!c.isLetterOrNumber() && c != u'\'' && c != u' ')
            return c;
    }
    return fallback;
}

std::function<QDateTime()>& ClockSlot()
{
    // One function-local clock is shared by all callers; it stays empty until SetGridClock
    // installs one.
    static std::function<QDateTime()> clock;
    return clock;
}

double LineHeight(const HeaderLine& line, QPaintDevice* device)
{
    // The height starts from the font in force at the line's end, so a line with no runs still
    // takes that font's height; any taller run raises it.
    double height = QFontMetricsF(line.lineFont, device).height();
    for (const auto& part : line.parts)
        for (const HeaderRun& run : part)
            height = std::max(height, QFontMetricsF(run.font, device).height());
    return height;
}

QString RunText(const HeaderRun& run, int page)
{
    // A page-number run holds no text of its own; it shows the page it is drawn on.
    return run.pageNumber ? QString::number(page) : run.text;
}

double PartWidth(const std::vector<HeaderRun>& runs, int page, QPaintDevice* device)
{
    double width = 0;
    for (const HeaderRun& run : runs)
        width += QFontMetricsF(run.font, device).horizontalAdvance(RunText(run, page));
    return width;
}

} // namespace

void SetGridClock(std::function<QDateTime()> clock)
{
    ClockSlot() = std::move(clock);
}

QDateTime GridNow()
{
    // An empty slot means the system clock.
    return ClockSlot() ? ClockSlot()() : QDateTime::currentDateTime();
}

QString BuildPrintHeader(const QString& title, const QString& head1, const QString& head2, const QString& head3,
                         const QString& head4, const QString& head5, const QDateTime& now)
{
    const QLocale locale;
    // Only the separators come from the locale (the date's from the short date format, the time's
    // from the long time format); the order stays year, month, day.
    const QChar dateSep = PatternSeparator(locale.dateFormat(QLocale::ShortFormat), u'/');
    const QChar timeSep = PatternSeparator(locale.timeFormat(QLocale::LongFormat), u':');
    // Pads to two digits with a leading zero (7 gives "07"); the year is padded the same way to
    // four.
    auto two = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
    const QString date = QStringLiteral("%1").arg(now.date().year(), 4, 10, QLatin1Char('0')) + dateSep
                         + two(now.date().month()) + dateSep + two(now.date().day());
    const QString time =
        two(now.time().hour()) + timeSep + two(now.time().minute()) + timeSep + two(now.time().second());
    const QString gap(7, u' ');
    // Wraps an argument in quotes after a code: coded("/fz", "11") gives /fz"11", the form that
    // ParseHeader's quoted reads.
    auto coded = [](const char* code, const QString& argument) {
        return QLatin1String(code) + QLatin1Char('"') + argument + QLatin1Char('"');
    };

    QString h;
    // The leading "/n" leaves an empty first line at the base font's height. The title then
    // follows, bold, 16 point, underlined and centred.
    h += QStringLiteral("/n") + coded("/fn", QStringLiteral("GulimChe")) + coded("/fz", QStringLiteral("11"));
    h += QStringLiteral("/f1") + coded("/fz", QStringLiteral("16")) + QStringLiteral("/fu1/c");
    h += HeaderText(title);
    h += QStringLiteral("/fu0");
    // The two "/n" leave a blank line under the title; the body lines are bold at 10 point.
    h += QStringLiteral("/n/n/f1") + coded("/fz", QStringLiteral("10"));
    h += QStringLiteral("  ") + HeaderText(head1);
    // head1 stays at the left, and the date goes to the right part followed by the seven-blank
    // gap.
    h += QStringLiteral("/rDATE : ") + date + gap;
    h += QStringLiteral("/fu0/n");
    h += QStringLiteral("  ") + HeaderText(head2);
    h += QStringLiteral("/rTIME :   ") + time + gap;
    h += QStringLiteral("/fu0/n");
    h += QStringLiteral("  ") + HeaderText(head3);
    // "/p" sits between two gaps; DrawHeader fills in the page number on each page.
    h += QStringLiteral("/fu0/rPAGE :   ") + gap + QStringLiteral("/p") + gap;
    h += QStringLiteral("/fu0/n");
    // The last line centres head4 and puts head5 at the right; the closing "/f0" makes the final
    // line's end font regular.
    h += QStringLiteral("/c") + HeaderText(head4);
    h += QStringLiteral("/fu0/r") + HeaderText(head5) + gap;
    h += QStringLiteral("/n/f0");
    return h;
}

std::vector<HeaderLine> ParseHeader(const QString& codes, const QFont& base)
{
    // Parsing starts with one line; each "/n" appends another and resets the alignment to the
    // left.
    std::vector<HeaderLine> lines(1);
    QFont font = base;
    int align = 0;
    // Gives the run that text is added to. A new run starts when the part is empty, the font has
    // changed since the last run, or the last run is a page number, which never takes text.
    auto current = [&]() -> HeaderRun& {
        auto& runs = lines.back().parts[align];
        if (runs.empty() || runs.back().font != font || runs.back().pageNumber)
            runs.push_back(HeaderRun{font, QString(), false});
        return runs.back();
    };
    // Returns -1 when no quote stands at `at` or none closes it; the code branch then fails and
    // the slash is kept as text.
    auto quoted = [&](qsizetype at, QString& value) -> qsizetype {
        // at: index of the opening quote; returns the index after the closing one
        if (at >= codes.size() || codes.at(at) != u'"')
            return -1;
        const qsizetype close = codes.indexOf(u'"', at + 1);
        if (close < 0)
            return -1;
        value = codes.mid(at + 1, close - at - 1);
        return close + 1;
    };

    qsizetype i = 0;
    while (i < codes.size()) {
        const QChar c = codes.at(i);
        if (c != u'/') {
            current().text += c;
            ++i;
            continue;
        }
        // rest is what follows the slash. The underline, bold and italic codes are tested before
        // the bare "f" plus digit case.
        const QStringView rest = QStringView(codes).mid(i + 1);
        auto starts = [&](const char* code) { return rest.startsWith(QLatin1String(code)); };
        QString value;
        qsizetype next = -1;
        // "//" gives one literal slash and uses up both characters.
        if (starts("/")) {
            current().text += u'/';
            next = i + 2;
        } else if (starts("n")) {
            // The line's end font is stored before moving on, so an empty line gets the height of
            // the font in force there.
            lines.back().lineFont = font;
            lines.emplace_back();
            align = 0;
            next = i + 2;
        } else if (starts("l") || starts("c") || starts("r")) {
            // Alignment indexes parts: 0 left, 1 centre, 2 right.
            align = starts("l") ? 0 : starts("c") ? 1 : 2;
            next = i + 2;
        } else if (starts("p")) {
            // The page-number run is appended directly rather than through current, so it stands
            // alone, and the next text opens a new run.
            lines.back().parts[align].push_back(HeaderRun{font, QString(), true});
            next = i + 2;
        } else if (starts("fn") && (next = quoted(i + 3, value)) >= 0) {
            font.setFamily(value);
        } else if (starts("fz") && (next = quoted(i + 3, value)) >= 0) {
            bool ok = false;
            // The size must parse as a positive number; otherwise the quoted value is consumed but
            // the font keeps its size.
            const double size = value.toDouble(&ok);
            if (ok && size > 0)
                font.setPointSizeF(size);
        } else if (starts("fu1") || starts("fu0")) {
            font.setUnderline(starts("fu1"));
            next = i + 4;
        } else if (starts("fb1") || starts("fb0")) {
            font.setBold(starts("fb1"));
            next = i + 4;
        } else if (starts("fi1") || starts("fi0")) {
            font.setItalic(starts("fi1"));
            next = i + 4;
        } else if (rest.size() >= 2 && rest.at(0) == u'f' && rest.at(1).isDigit()) {
            font.setBold(rest.at(1) != u'0');
            next = i + 3;
        }
        // An unknown or incomplete code keeps its slash as text, and scanning resumes just after
        // it, so the rest prints as written.
        if (next < 0) {
            current().text += u'/';
            next = i + 1;
        }
        i = next;
    }
    lines.back().lineFont = font;
    return lines;
}

double HeaderHeight(const std::vector<HeaderLine>& lines, QPaintDevice* device)
{
    double height = 0;
    // The sum of the line heights; renderPages adds half a row below it.
    for (const HeaderLine& line : lines)
        height += LineHeight(line, device);
    return height;
}

void DrawHeader(QPainter& painter, const std::vector<HeaderLine>& lines, double pageWidth, int page)
{
    QPaintDevice* device = painter.device();
    double y = 0;
    for (const HeaderLine& line : lines) {
        const double height = LineHeight(line, device);
        // The three parts are placed independently on the same line, so wide parts can overlap.
        for (int align = 0; align < 3; ++align) {
            const auto& runs = line.parts[align];
            // Widths are measured per page because the page number's text changes the width.
            const double width = PartWidth(runs, page, device);
            // For pageWidth 1000 and a part 200 wide: left at x 0, centre at 400, right at 800.
            double x = align == 0 ? 0 : align == 1 ? (pageWidth - width) / 2 : pageWidth - width;
            for (const HeaderRun& run : runs) {
                const QString text = RunText(run, page);
                painter.setFont(run.font);
                const QFontMetricsF metrics(run.font, device);
                // Each run's baseline sits its descent above the line's bottom, so runs of
                // different sizes share the bottom of the line's tallest height.
                painter.drawText(QPointF(x, y + height - metrics.descent()), text);
                x += metrics.horizontalAdvance(text);
            }
        }
        y += height;
    }
}
