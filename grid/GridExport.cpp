/*
 * Writes a GridModel's cells into a new .xlsx workbook through libxlsxwriter and returns whether
 * the export succeeded. The workbook is built under fileName plus ".part" and filled with the
 * optional title row, then with each non-empty model cell. It is closed, and only then renamed to
 * fileName. Any failure removes the partial file. Problems are gathered in problems, and every
 * return goes through finish, which writes them with a one-line summary to logFile.
 */
#include "grid/GridExport.h"

#include "core/ByteText.h"

#include <QFile>
#include <QStringList>

#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <vector>

bool ExportGridToExcel(const GridModel& model, const QString& fileName, const QString& sheetName, const QString& logFile,
                       const QStringList& titles)
{
    QStringList problems;
    // Runs on every exit path. The log is opened WriteOnly, so each export replaces the previous
    // log instead of appending. An empty logFile skips logging, and a log that cannot be opened is
    // skipped silently. The result passes through unchanged.
    auto finish = [&](bool ok) {
        if (!logFile.isEmpty()) {
            QFile log(logFile);
            if (log.open(QIODevice::WriteOnly | QIODevice::Text)) {
                log.write(QStringLiteral("Export of %1 rows to %2: %3\n")
                              .arg(model.MaxRows())
                              .arg(fileName, ok ? QStringLiteral("OK") : QStringLiteral("ERROR"))
                              .toUtf8());
                for (const QString& problem : problems)
                    log.write(problem.toUtf8() + '\n');
            }
        }
        return ok;
    };

    // The workbook is written beside the target and takes its name only when
    // complete: a failed export leaves a file of that name as it was.
    const QString partial = fileName + QStringLiteral(".part");
    // encodeName gives the path in the local file-system encoding; the same bytes are later passed
    // to std::rename.
    const QByteArray path = QFile::encodeName(partial);
    lxw_workbook* book = workbook_new(path.constData());
    if (!book) {
        problems << QStringLiteral("The file cannot be created.");
        return finish(false);
    }
    const QByteArray sheet = sheetName.toUtf8();
    // An empty sheet name passes nullptr so that libxlsxwriter picks its default name; a name it
    // refuses yields nullptr and ends the export.
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet.isEmpty() ? nullptr : sheet.constData());
    if (!ws) {
        problems << QStringLiteral("The worksheet name is refused: ") + sheetName;
        workbook_close(book);
        QFile::remove(partial);
        return finish(false);
    }

    // One number format per number of decimals.
    std::vector<lxw_format*> numberFormats(16, nullptr);
    auto numberFormat = [&](int decimals) {
        // Decimals outside 0..15 are clamped, so each format is created at most once and shared by
        // every cell with that count: 3 gives the pattern "0.000", 0 gives "0".
        decimals = std::clamp(decimals, 0, 15);
        if (!numberFormats[std::size_t(decimals)]) {
            lxw_format* format = workbook_add_format(book);
            const QByteArray pattern =
                decimals == 0 ? QByteArray("0") : QByteArray("0.") + QByteArray(decimals, '0');
            format_set_num_format(format, pattern.constData());
            numberFormats[std::size_t(decimals)] = format;
        }
        return numberFormats[std::size_t(decimals)];
    };

    bool ok = true;
    // Records a write error with its 1-based model row and column (row 0 for the title row). Every
    // error except an overlong text sets ok to false, which stops both loops.
    auto failed = [&](lxw_error err, int r, int c) {
        problems << QStringLiteral("Row %1, column %2: %3").arg(r).arg(c).arg(QString::fromUtf8(lxw_strerror(err)));
        // An overlong text is cut by the writer; anything else ends the export.
        if (err != LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
            ok = false;
    };
    const int firstRow = titles.isEmpty() ? 0 : 1; // the sheet's row of the model's row 1, from 0
    for (int c = 1; c <= titles.size() && ok; ++c) {
        const lxw_error err = worksheet_write_string(ws, 0, lxw_col_t(c - 1), titles.at(c - 1).toUtf8().constData(), nullptr);
        if (err != LXW_NO_ERROR)
            failed(err, 0, c);
    }
    // Model rows and columns count from 1 and the sheet's from 0, so model cell (1,1) lands at
    // sheet (firstRow, 0): sheet row 1 when titles take row 0. Empty cells are skipped and stay
    // blank.
    for (int r = 1; r <= model.MaxRows() && ok; ++r) {
        for (int c = 1; c <= model.MaxCols(); ++c) {
            const QString value = model.CellValue(r, c);
            if (value.isEmpty())
                continue;
            const GridColumnFormat format = model.ColumnFormat(c);
            bool isNumber = false;
            // A cell becomes a number only in a Number column, when it is not a plain text cell
            // and its trimmed value parses as a double. Otherwise the stored value is written as
            // text, so a non-numeric value in a Number column keeps its text in the workbook
            // although the grid shows it empty.
            const double number = format.kind == GridColumnFormat::Kind::Number && !model.IsPlainTextCell(r, c)
                                      ? TrimBlanks(value).toDouble(&isNumber)
                                      : 0.0;
            const lxw_error err =
                isNumber ? worksheet_write_number(ws, lxw_row_t(firstRow + r - 1), lxw_col_t(c - 1), number,
                                                  numberFormat(format.decimals))
                         : worksheet_write_string(ws, lxw_row_t(firstRow + r - 1), lxw_col_t(c - 1),
                                                  value.toUtf8().constData(), nullptr);
            if (err != LXW_NO_ERROR) {
                failed(err, r, c);
                // Leaves only the column loop; the row loop's ok test ends the rest.
                if (!ok)
                    break;
            }
        }
    }
    // Closing writes the file and releases the workbook; it runs even after a failed cell, before
    // the partial file is removed.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        problems << QString::fromUtf8(lxw_strerror(closed));
        ok = false;
    }
    // std::rename moves the finished .part file onto fileName; a failed rename counts as a failed
    // export, and the partial file is then removed below.
    if (ok && std::rename(path.constData(), QFile::encodeName(fileName).constData()) != 0) {
        problems << QStringLiteral("The workbook cannot take the name of the file.");
        ok = false;
    }
    if (!ok)
        QFile::remove(partial);
    return finish(ok);
}
