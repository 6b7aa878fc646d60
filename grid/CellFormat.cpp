/*
 * Turns cell values into grid text with format patterns. FormatGridValue reads date and time
 * values token by token and formats numbers by a pattern of 0 # , and . characters; anything else
 * comes back as its plain text. SetGridCell picks the cell, chooses a format and writes the result
 * there.
 */
#include "grid/CellFormat.h"

#include "core/ByteText.h"
#include "grid/SpreadGrid.h"

#include <QDir>
#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <limits>

QString FormatGridValue(const QVariant& value, const QString& format)
{
    if (value.isNull())
        return QString();
    const int type = value.metaType().id();
    if (type == QMetaType::QDateTime || type == QMetaType::QDate || type == QMetaType::QTime) {
        // yyyy yy mm dd hh nn ss of the desktop; "mm" after hours is minutes.
        const QDateTime when = type == QMetaType::QDate   ? value.toDate().startOfDay()
                               : type == QMetaType::QTime ? QDateTime(QDate(1899, 12, 30), value.toTime())
                                                          : value.toDateTime();
        QString out;
        bool afterHour = false;
        // Tokens match case-insensitively, longer tokens first, so "yyyy" is not read as two "yy".
        for (qsizetype i = 0; i < format.size();) {
            auto take = [&](const char* token) {
                return QStringView(format).mid(i).startsWith(QLatin1String(token), Qt::CaseInsensitive);
            };
            if (take("yyyy")) {
                out += QStringLiteral("%1").arg(when.date().year(), 4, 10, QLatin1Char('0'));
                i += 4;
            } else if (take("yy")) {
                out += QStringLiteral("%1").arg(when.date().year() % 100, 2, 10, QLatin1Char('0'));
                i += 2;
            } else if (take("mm")) {
                // Example: "hh:mm" at 9:05 gives "09:05", because the colon between leaves
                // afterHour set; an "mm" with no "hh" before it is the month.
                const int n = afterHour ? when.time().minute() : when.date().month();
                out += QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
                afterHour = false;
                i += 2;
            } else if (take("nn")) {
                out += QStringLiteral("%1").arg(when.time().minute(), 2, 10, QLatin1Char('0'));
                i += 2;
            } else if (take("dd")) {
                out += QStringLiteral("%1").arg(when.date().day(), 2, 10, QLatin1Char('0'));
                i += 2;
            } else if (take("hh")) {
                out += QStringLiteral("%1").arg(when.time().hour(), 2, 10, QLatin1Char('0'));
                afterHour = true;
                i += 2;
            } else if (take("ss")) {
                out += QStringLiteral("%1").arg(when.time().second(), 2, 10, QLatin1Char('0'));
                i += 2;
            } else {
                out += format.at(i);
                ++i;
            }
        }
        return out;
    }

    bool ok = false;
    // Numbers are formatted only when the trimmed text reads as a number and the pattern holds
    // nothing but 0 # , and . characters.
    const double number = TrimBlanks(value.toString()).toDouble(&ok);
    const bool numeric = ok && !format.isEmpty()
                         && std::all_of(format.begin(), format.end(), [](QChar c) {
                                return c == u'0' || c == u'#' || c == u',' || c == u'.';
                            });
    if (!numeric)
        return value.toString();
    const qsizetype point = format.indexOf(u'.');
    const QString whole = point < 0 ? format : format.left(point);
    // Every character after the point counts as a decimal, # as well as 0: 1.5 with "#.##" gives
    // "1.50".
    const int decimals = point < 0 ? 0 : int(format.size() - point - 1);
    const int minDigits = int(whole.count(u'0'));
    const bool grouped = whole.contains(u',');
    QString digits = QString::number(std::fabs(number), 'f', decimals);
    QString intPart = digits.section(u'.', 0, 0);
    const QString fraction = decimals > 0 ? digits.section(u'.', 1, 1) : QString();
    // With no 0 before the point a zero whole part is dropped: 0.5 with "#.00" gives ".50".
    if (intPart == QStringLiteral("0") && minDigits == 0)
        intPart.clear();
    while (intPart.size() < minDigits)
        intPart.prepend(u'0');
    if (grouped)
        for (qsizetype at = intPart.size() - 3; at > 0; at -= 3)
            intPart.insert(at, u',');
    QString out = intPart;
    if (decimals > 0)
        out += u'.' + fraction;
    // The sign is kept only when a non-zero digit remains: -0.001 with "0.00" gives "0.00".
    const bool negative = number < 0 && std::any_of(out.begin(), out.end(), [](QChar c) { return c.isDigit() && c != u'0'; });
    return negative ? u'-' + out : out;
}

void SetGridCell(SpreadGrid& grid, const QVariant& value, const QString& format, int row, int col)
{
    // -2 stands for the grid's active row or column.
    grid.SetRow(row == -2 ? grid.ActiveRow() : row);
    grid.SetCol(col == -2 ? grid.ActiveCol() : col);
    QString text;
    if (value.isNull())
        text = QString();
    else if (!format.isEmpty())
        text = FormatGridValue(value, format);
    else if (value.metaType().id() == QMetaType::QDateTime || value.metaType().id() == QMetaType::QDate)
        text = FormatGridValue(value, QStringLiteral("yyyy-mm-dd hh:mm"));
    else
        text = value.toString();
    grid.SetText(text);
}
