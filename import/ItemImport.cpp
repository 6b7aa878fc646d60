/*
 * Converts import rows into ItemMaster rows. Number-scanning helpers read numbers from text,
 * ImportRules holds the differences between the Excel and text imports, and ImportLog writes
 * per-field problems to a log file. ItemImport runs in time slices from the event loop: Start
 * holds the menu lock and schedules the slices. Each slice opens the store on its first run, then
 * reads rows, formats and checks every field (processRow), and inserts or updates by numeric PLU
 * (store). endImport commits and reports; fail commits what was stored and reports where it
 * stopped; both release the lock and emit finished.
 */
#include "import/ItemImport.h"

#include "core/AppError.h"
#include "core/AppPaths.h"
#include "core/ByteText.h"
#include "core/CodePage.h"
#include "db/DataAccess.h"
#include "db/Recordset.h"
#include "db/SqlDb.h"
#include "desktop/ErrorMessage.h"
#include "desktop/Seam.h"
#include "import/ImportLayouts.h"

#include <QDateTime>
#include <QFile>
#include <QTimer>
#include <QVarLengthArray>
#include <cmath>

namespace {


// Only space and tab count as blanks here.
bool IsBlank(QChar c) { return c == ' ' || c == '\t'; }

bool IsDigit(QChar c) { return c >= '0' && c <= '9'; }

bool IsExponentMark(QChar c) { return c == 'e' || c == 'E' || c == 'd' || c == 'D'; }

// The characters of a number as it is read, on the stack: numbers are read
// for every field of every row.
using NumberChars = QVarLengthArray<QChar, 64>;

// Digits (and at most one point) from position i; returns the position after them.
int ScanDecimal(const QString& s, int i, NumberChars& out, bool skipBlanks)
{
    // With skipBlanks, blanks between digits are skipped, so "1 234.5" collects "1234.5". A second
    // point stops the scan: "1.2.3" collects "1.2".
    bool point = false;
    for (; i < s.size(); ++i) {
        const QChar c = s[i];
        if (skipBlanks && IsBlank(c))
            continue;
        if (IsDigit(c))
            out.append(c);
        else if (c == '.' && !point) {
            point = true;
            out.append(c);
        } else
            break;
    }
    return i;
}

// An exponent ("E+3", "d-2") after the mantissa; returns the position after it.
int ScanExponent(const QString& s, int i, NumberChars& out, bool skipBlanks)
{
    if (i >= s.size() || !IsExponentMark(s[i]))
        return i;
    // The mantissa end is kept so a mark without digits can be taken back out.
    const qsizetype mantissaEnd = out.size();
    int j = i + 1;
    out.append(QChar('e'));
    while (skipBlanks && j < s.size() && IsBlank(s[j]))
        ++j;
    if (j < s.size() && (s[j] == '+' || s[j] == '-'))
        out.append(s[j++]);
    const qsizetype digitsStart = out.size();
    for (; j < s.size(); ++j) {
        if (skipBlanks && IsBlank(s[j]))
            continue;
        if (!IsDigit(s[j]))
            break;
        out.append(s[j]);
    }
    // A mark with no exponent digits, as in "12E+", is removed and the scan ends at the mark.
    // LeadingNumber then gives 12, and NumberOfText refuses the trailing "E+".
    if (out.size() == digitsStart) {
        out.resize(mantissaEnd);
        return i;
    }
    return j;
}

// The number at the start of the text; end is where it stops.
std::optional<double> ScanNumber(const QString& s, bool skipBlanks, int& end)
{
    // Leading blanks are skipped even when skipBlanks is false; that flag governs only blanks
    // inside the number.
    int i = 0;
    while (i < s.size() && IsBlank(s[i]))
        ++i;
    NumberChars text;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        text.append(s[i++]);
    const qsizetype mantissaStart = text.size();
    i = ScanDecimal(s, i, text, skipBlanks);
    const qsizetype mantissaLength = text.size() - mantissaStart;
    // No digits, or a lone point, is no number: "-", "." and "abc" all give nullopt with end 0.
    if (mantissaLength == 0 || (mantissaLength == 1 && text[mantissaStart] == '.')) {
        end = 0;
        return std::nullopt;
    }
    i = ScanExponent(s, i, text, skipBlanks);
    end = i;
    bool ok = false;
    const double value = QStringView(text.constData(), text.size()).toDouble(&ok);
    return ok ? std::optional<double>(value) : std::nullopt;
}

bool OnlyBlanks(const QString& text)
{
    // Only spaces count here, so an empty text is blank and reads as 0, while a tab is not blank.
    for (QChar c : text)
        if (c != ' ')
            return false;
    return true;
}

QString RightAligned(const QString& text, int width)
{
    // Blanks are padded on the left and the last width characters kept: "42" at width 5 gives "
    // 42".
    return (QString(width, ' ') + text).right(width);
}

QString FieldName(int field) { return ImportFieldNames()[std::size_t(field)]; }

} // namespace

// LeadingNumber is lenient: "12abc" gives 12, " 1 5" gives 15, and "x" gives 0.
double LeadingNumber(const QString& text)
{
    int end = 0;
    return ScanNumber(text, true, end).value_or(0.0);
}

// NumberOfText is strict: only blanks may follow the number. "12 " gives 12; "12a" and "1 2" give
// nullopt.
std::optional<double> NumberOfText(const QString& text)
{
    if (OnlyBlanks(text))
        return 0.0;
    int end = 0;
    const std::optional<double> value = ScanNumber(text, false, end);
    if (!value)
        return std::nullopt;
    for (int i = end; i < text.size(); ++i)
        if (!IsBlank(text[i]))
            return std::nullopt;
    return value;
}

std::optional<double> WholeNumber(const QString& text)
{
    const std::optional<double> value = NumberOfText(text);
    if (!value)
        return std::nullopt;
    // std::nearbyint rounds 2.5 to 2 and 3.5 to 4.
    return std::nearbyint(*value); // the default rounding mode: halves to even
}

namespace {
// Fifteen significant digits, written out in full: the columns hold digits,
// and a width is counted in them, so no exponent may stand in their place.
QString DecimalDigits(double value)
{
    // The 'g' format switches to an exponent for large or tiny values, e.g. 1.5e-05; only then is
    // the fixed form built.
    const QString general = QString::number(value, 'g', 15);
    if (!general.contains('e'))
        return general;
    // exponent is the power of the leading digit. 14 - exponent decimals keep 15 significant
    // digits: 1.5e-5 gives 19 decimals, trimmed to "0.000015", and 1e20 gives 0 decimals.
    const int exponent = int(std::floor(std::log10(std::abs(value))));
    QString digits = QString::number(value, 'f', std::max(0, 14 - exponent));
    if (digits.contains('.')) {
        while (digits.endsWith('0'))
            digits.chop(1);
        if (digits.endsWith('.'))
            digits.chop(1);
    }
    return digits;
}
} // namespace

QString NumberText(double value)
{
    // -0.0 compares equal to 0, so it is replaced by +0 and no "-" is printed.
    if (value == 0)
        value = 0; // no "-0" from a rounded small negative
    const QString digits = DecimalDigits(value);
    // A non-negative value gets a blank where the sign would stand: 42 gives " 42", -3 gives "-3".
    return value < 0 ? digits : QStringLiteral(" ") + digits;
}

const ImportRules& ImportRules::Excel()
{
    // For Excel, prices are scaled by 100 and tares by 1000 with rounding: "1.25" is stored as 125
    // and "0.5" as 500. A missing name ends the import, and an empty workbook ends without a
    // message.
    static const ImportRules rules{
        .kind = Kind::Excel,
        .wholeByPoint = false,
        .validDayMax = 366,
        .priceScale = 100,
        .tareScale = 1000,
        .tareRounded = true,
        .alwaysSelected = false,
        .nameCheckEndsImport = true,
        .silentWhenEmpty = true,
        .noNameMessage = QStringLiteral(" There is no Item name, so it can not be saved."),
        .logErrorMessage = QStringLiteral("The data convertion is error.  "),
        .completedMessage = QStringLiteral("To import Excel File is completed. "),
        .logPrefix = QStringLiteral("Excel_"),
        .logStampFormat = QStringLiteral("yyMMdd_HHmmss"),
        .rowWord = QStringLiteral("row"),
    };
    return rules;
}

const ImportRules& ImportRules::Text()
{
    // For text, values are stored unscaled, every row is selected, a "." rejects a whole number,
    // and a row without a name is skipped while the import goes on.
    static const ImportRules rules{
        .kind = Kind::Text,
        .wholeByPoint = true,
        .validDayMax = 999,
        .priceScale = 1,
        .tareScale = 1,
        .tareRounded = false,
        .alwaysSelected = true,
        .nameCheckEndsImport = false,
        .silentWhenEmpty = false,
        .noNameMessage = QStringLiteral(" There is no item name, so it can't be saved."),
        .logErrorMessage = QStringLiteral("The Data convertion error."),
        .completedMessage = QStringLiteral("To import Text File is completed"),
        .logPrefix = QStringLiteral("Text_"),
        .logStampFormat = QStringLiteral("yyyyMMdd_HHmmss"),
        .rowWord = QStringLiteral("line"),
    };
    return rules;
}

// The name carries the time to the second. Two imports in the same second share one file, which is
// why ImportLog appends and remembers the size before.
QString ImportLogPath(const ImportRules& rules)
{
    return ProgramFolder() + "/ErrLog/" + rules.logPrefix +
           QDateTime::currentDateTime().toString(rules.logStampFormat) + ".txt";
}

// ---- ImportLog ----

ImportLog::ImportLog(const QString& path, const QString& firstLine)
    : path_(path), file_(std::make_unique<QFile>(path))
{
    // The file opens in Append mode so an earlier log at this path keeps its lines. A failure
    // throws, and ItemImport's construction fails with it.
    if (!file_->open(QIODevice::Append))
        throw AppError(ErrNo::PathNotFound, QStringLiteral("Path not found: ") + path);
    sizeBefore_ = file_->size();
    // The first line is the source path. Every line is flushed at once, so the file is complete up
    // to the last written line.
    file_->write(ToAnsi(firstLine) + "\r\n");
    file_->flush();
}

ImportLog::~ImportLog() = default;

void ImportLog::Write(const QString& line)
{
    file_->write(ToAnsi(line) + "\r\n");
    file_->flush();
    // lines_ counts only problem lines, not the first line.
    ++lines_;
}

// Returns true when problems were logged. Otherwise the file is removed, or cut back to its
// earlier size, so an import without problems leaves no log of its own.
bool ImportLog::Finish()
{
    file_->close();
    if (lines_ > 0)
        return true;
    if (sizeBefore_ == 0)
        QFile::remove(path_);
    else
        QFile::resize(path_, sizeBefore_); // the earlier import's lines stay
    return false;
}

// ---- ItemImport ----

ItemImport::ItemImport(const ImportRules& rules, std::unique_ptr<ImportSource> source, const QString& sourcePath,
                       QObject* parent)
    : QObject(parent), rules_(rules), source_(std::move(source)),
      log_(std::make_unique<ImportLog>(ImportLogPath(rules), sourcePath)), logPath_(log_->Path())
{
}

// transaction_ is set only between openStore and endImport or fail. A commit error is swallowed
// because a destructor must not throw.
ItemImport::~ItemImport()
{
    // A window closed in the middle of an import keeps the rows stored so far.
    if (transaction_) {
        try {
            transaction_->commit();
        } catch (const AppError&) {
        }
    }
}

int ItemImport::Total() const { return source_->Total(); }

// logPath_ is a copy, so it stays valid after fail has released the log.
const QString& ItemImport::LogPath() const { return logPath_; }

void ItemImport::Start()
{
    menuLock_.Hold();
    // An empty Excel source finishes within Start, with no message and no log of its own. A text
    // source instead runs and reports completion.
    if (Total() == 0 && rules_.silentWhenEmpty) {
        log_->Finish();
        outcome_ = Outcome::Empty;
        menuLock_.Release();
        emit finished(outcome_);
        return;
    }
    scheduleSlice();
}

void ItemImport::scheduleSlice()
{
    // A zero timer returns to the event loop between slices, so the window repaints and input is
    // handled. A slice returning true ends the chain.
    QTimer::singleShot(0, this, [this] {
        if (!RunSlice(25))
            scheduleSlice();
    });
}

bool ItemImport::RunSlice(int budgetMs)
{
    // A slice that is still queued after the end does nothing.
    if (outcome_ != Outcome::Running)
        return true;
    QElapsedTimer clock;
    clock.start();
    ImportRow row;
    try {
        if (!started_) {
            openStore();
            started_ = true;
        }
        // The do-while handles at least one row per slice, even if that row alone takes longer
        // than the 25 ms budget.
        do {
            if (!source_->Next(row)) {
                endImport();
                return true;
            }
            ++position_;
            currentRow_ = row.number;
            // Empty rows count toward progress but are not stored.
            if (!row.empty && processRow(row) == RowResult::EndLoop) {
                endImport();
                return true;
            }
            emit progress(position_, Total());
            // The row is reset because a source sets only mapped fields; otherwise values from the
            // previous row would remain in unmapped fields.
            row = ImportRow();
        } while (clock.elapsed() < budgetMs);
    } catch (const AppError& error) {
        // If Next throws before setting the number, the row is fresh and the number is 0, so fail
        // adds no "stopped at" line.
        currentRow_ = row.number; // also a row that failed while it was read
        fail(error);
        return true;
    } catch (const std::exception& error) {
        currentRow_ = row.number;
        // Any other standard exception becomes an Overflow error with its text.
        fail(AppError(ErrNo::Overflow, QString::fromLocal8Bit(error.what())));
        return true;
    }
    return false;
}

void ItemImport::openStore()
{
    db_ = MainDbConnection();
    if (!db_)
        throw AppError(sqldb::kDbEngineError, QStringLiteral("The database is not open."));
    // The PLU numbers stored so far, by their numeric value: the look-up of
    // every row is then a map search instead of a scan of the table.
    const std::unique_ptr<Recordset> rows =
        sqldb::Snapshot(*db_, QStringLiteral("SELECT Val(cPluNumb), cPluNumb, cDepartC FROM ItemMaster"));
    for (const std::vector<QVariant>& r : rows->Rows()) {
        // Entries are keyed by Val(cPluNumb), so text forms such as "   12" and "0012" share one
        // entry. The department is taken from the first of them.
        StoredPlu& entry = stored_plus_[r[0].toDouble()];
        if (entry.pluTexts.isEmpty())
            entry.depart = r[2].toString();
        entry.pluTexts << r[1].toString();
    }
    // The transaction opens after the snapshot, and every insert and update of the run lies within
    // it until endImport, fail or the destructor commits.
    transaction_ = std::make_unique<sqldb::Transaction>(*db_);
    // Both statements are prepared once and reset before each use.
    insert_ = std::make_unique<sqldb::Statement>(
        *db_, QStringLiteral("INSERT INTO ItemMaster (cPluNumb, cItmNam1, cItmNam2, cGroupCo, cItmCode, cUnitPri, "
                             "cShelfDt, cNativeC, cTareWei, cTitleNo, cShelfTm, cDatePrn, cImageNo, cIngre01, "
                             "cIngre02, cIngre03, cIngre04, cIngre05, cIngre06, cIngre07, cIngre08, cIngre09, "
                             "cIngre10, cDepartC, cSelectF) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, "
                             "?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    update_ = std::make_unique<sqldb::Statement>(
        *db_, QStringLiteral("UPDATE ItemMaster SET cItmNam1 = ?, cItmNam2 = ?, cGroupCo = ?, cItmCode = ?, "
                             "cUnitPri = ?, cShelfDt = ?, cNativeC = ?, cTareWei = ?, cTitleNo = ?, cShelfTm = ?, "
                             "cDatePrn = ?, cImageNo = ?, cIngre01 = ?, cIngre02 = ?, cIngre03 = ?, cIngre04 = ?, "
                             "cIngre05 = ?, cIngre06 = ?, cIngre07 = ?, cIngre08 = ?, cIngre09 = ?, cIngre10 = ?, "
                             "cDepartC = ?, cSelectF = ? WHERE cPluNumb = ?"));
}

ItemImport::RowResult ItemImport::processRow(const ImportRow& row)
{
    using namespace ImportField;
    std::array<QString, Count> f;

    // An unmapped PLU becomes "    0" (width 5). The formatted PLU is the key quoted in every log
    // line of the row.
    f[PluNo] = formNumber(row, PluNo, 5, QStringLiteral("    0"), QStringLiteral("    0"));
    checkWholeNumber(f[PluNo], f[PluNo], PluNo, QStringLiteral("    0"));
    const QString key = f[PluNo];

    // Both names are trimmed, and an unmapped name is empty.
    for (int name : {Commodity1, Commodity2})
        f[std::size_t(name)] = row.raw[std::size_t(name)] ? TrimBlanks(*row.raw[std::size_t(name)]) : QString();
    f[GroupCode] = formNumber(row, GroupCode, 2, QStringLiteral(" 0"), key);
    checkWholeNumber(key, f[GroupCode], GroupCode, QStringLiteral(" 0"));
    f[ItemCode] = formNumber(row, ItemCode, 6, QStringLiteral("     0"), key);
    checkWholeNumber(key, f[ItemCode], ItemCode, QStringLiteral("     0"));
    // The price is scaled, must fit 6 digits and lie between 0 and 999999, or it is logged and
    // replaced by "     0".
    f[UnitPrice] = formScaled(row, UnitPrice, 6, rules_.priceScale, true, QStringLiteral("     0"), key);
    checkNumberRange(key, f[UnitPrice], UnitPrice, 0, 999999, QStringLiteral("     0"));
    f[ValidDay] = formNumber(row, ValidDay, 3, QStringLiteral("  0"), key);
    checkWholeNumber(key, f[ValidDay], ValidDay, QStringLiteral("  0"));
    // The valid day is first checked for being whole, then against the rules' maximum, 366 for
    // Excel and 999 for text.
    checkNumberRange(key, f[ValidDay], ValidDay, 0, rules_.validDayMax, QStringLiteral("  0"));
    f[Tare] = formScaled(row, Tare, 5, rules_.tareScale, rules_.tareRounded, QStringLiteral("    0"), key);
    // Tare is checked after scaling: an Excel "15.001" becomes 15001, which is logged and replaced
    // by "    0".
    checkNumberRange(key, f[Tare], Tare, 0, 15000, QStringLiteral("    0"));
    // The text fields are taken unchanged; unmapped ones are empty.
    for (int t = Text1; t < Count; ++t)
        f[std::size_t(t)] = row.raw[std::size_t(t)].value_or(QString());
    f[DepartNo] = formNumber(row, DepartNo, 3, QStringLiteral("  0"), key);
    // For Excel, an unmapped column gives " ", an empty cell gives an empty value, and any other
    // content gives "O".
    if (rules_.alwaysSelected)
        f[Selected] = QStringLiteral("O");
    else if (!row.raw[Selected])
        f[Selected] = QStringLiteral(" ");
    else
        f[Selected] = row.raw[Selected]->isEmpty() ? QString() : QStringLiteral("O");

    // Lengths are measured with ByteLen and over-long texts cut with ByteLeft: 28 for the names,
    // 56 for each text field.
    checkTextLength(key, f[Commodity1], 28, Commodity1);
    checkTextLength(key, f[Commodity2], 28, Commodity2);
    for (int t = Text1; t < Count; ++t)
        checkTextLength(key, f[std::size_t(t)], 56, t);

    // Both names blank after removing spaces: the message is shown, then Excel ends the import
    // (earlier rows are committed) and text skips the row.
    if (RemoveSpaces(f[Commodity1]).isEmpty() && RemoveSpaces(f[Commodity2]).isEmpty()) {
        MsgBox(rules_.noNameMessage, MsgButtons::OkOnly, MsgIcon::Critical);
        return rules_.nameCheckEndsImport ? RowResult::EndLoop : RowResult::Next;
    }
    store(f);
    return RowResult::Next;
}

QString ItemImport::fitNumber(double value, int width, const QString& raw, int field, const QString& key,
                              const QString& replacement)
{
    // The sign blank is dropped before the width check: 42 at width 5 gives "   42", and 123456 at
    // width 5 is logged and replaced.
    QString text = NumberText(value);
    if (text.startsWith(' '))
        text.remove(0, 1);
    // A number that does not fit its column is out of range rather than cut
    // to its last digits, which would store a different item or price.
    if (text.size() > width) {
        logRange(raw, field, key);
        return replacement;
    }
    return RightAligned(text, width);
}

QString ItemImport::formNumber(const ImportRow& row, int field, int width, const QString& notMapped,
                               const QString& key)
{
    const std::optional<QString>& raw = row.raw[std::size_t(field)];
    if (!raw)
        return notMapped;
    // LeadingNumber is lenient here: "12abc" stores 12, and a text with no number stores 0 without
    // a log line.
    return fitNumber(LeadingNumber(*raw), width, *raw, field, key, notMapped);
}

QString ItemImport::formScaled(const ImportRow& row, int field, int width, double scale, bool rounded,
                               const QString& notMapped, const QString& key)
{
    const std::optional<QString>& raw = row.raw[std::size_t(field)];
    if (!raw)
        return notMapped;
    const std::optional<double> number = NumberOfText(*raw);
    // Scaled fields are strict: a non-number throws TypeMismatch, which ends the whole import
    // through RunSlice's catch and fail.
    if (!number)
        throw AppError(ErrNo::TypeMismatch, QStringLiteral("Type mismatch: the %1 \"%2\" of %3 %4 is not a number.")
                                          .arg(FieldName(field), *raw, rules_.rowWord)
                                          .arg(currentRow_));
    // Only the rounded branch rounds: 2.5 * 100 gives 250. Otherwise the value is used as scaled.
    const double value = rounded ? std::nearbyint(*number * scale) : LeadingNumber(*raw) * scale;
    return fitNumber(value, width, *raw, field, key, notMapped);
}

void ItemImport::checkWholeNumber(const QString& key, QString& value, int field, const QString& replacement)
{
    const double number = LeadingNumber(value);
    // The check runs on the formatted text, where "12.0" was already written "12". The text rule
    // rejects any ".", and the Excel rule rejects a value that rounding would change.
    const bool rejected = rules_.wholeByPoint ? value.contains('.') : number != std::nearbyint(number);
    if (!rejected)
        return;
    log_->Write(value + "=>" + FieldName(field) + "(" + key + ") - The data contains a decimal point.");
    value = replacement;
}

void ItemImport::checkNumberRange(const QString& key, QString& value, int field, double min, double max,
                                  const QString& replacement)
{
    const double number = LeadingNumber(value);
    // Both bounds are included: 0 and 999999 are accepted prices.
    if (number >= min && number <= max)
        return;
    logRange(value, field, key);
    value = replacement;
}

void ItemImport::logRange(const QString& value, int field, const QString& key)
{
    log_->Write(value + "=>" + FieldName(field) + "(" + key + ") - The data is incorrect.");
}

void ItemImport::checkTextLength(const QString& key, QString& value, int limit, int field)
{
    if (ByteLen(value) <= limit)
        return;
    log_->Write(value + "=>" + FieldName(field) + " Length(" + key + ") " + NumberText(limit) +
                " - The number of string is over.");
    // The cut text is the one stored.
    value = ByteLeft(value, limit);
}

void ItemImport::store(const std::array<QString, ImportField::Count>& f)
{
    using namespace ImportField;
    const QString plu = f[PluNo];
    // Every column but the PLU, in the table's order; the five columns that
    // no import fills are emptied.
    QVariantList values{f[Commodity1], f[Commodity2], f[GroupCode], f[ItemCode], f[UnitPrice], f[ValidDay],
                        QString(),     f[Tare],       QString(),    QString(),   QString(),    QString()};
    // values follow the column order of both statements. The insert binds the PLU before them, and
    // the update binds it after them for its WHERE.
    for (int t = Text1; t < Count; ++t)
        values << f[std::size_t(t)];
    values << f[DepartNo] << f[Selected];

    const double number = LeadingNumber(plu);
    // The look-up is by numeric value, so "00012" finds the item stored as "   12".
    auto found = stored_plus_.find(number);
    try {
        // A new entry is recorded after the insert, so a later row with the same number updates
        // instead of inserting again.
        if (found == stored_plus_.end()) {
            insert_->reset();
            insert_->bind(QVariantList{plu} + values);
            insert_->step();
            stored_plus_[number] = StoredPlu{f[DepartNo], {plu}};
        } else if (LeadingNumber(f[DepartNo]) != LeadingNumber(found->second.depart)) {
            // The same PLU under a different department, compared as numbers, is logged and
            // neither stored nor counted.
            log_->Write("[" + plu + "]th data is already used in [" + found->second.depart + "]");
            return;
        } else {
            // Each stored text form is updated, because the WHERE matches cPluNumb as text.
            for (const QString& stored : found->second.pluTexts) {
                update_->reset();
                update_->bind(values + QVariantList{stored});
                update_->step();
            }
            // The map keeps the new department for later rows.
            found->second.depart = f[DepartNo];
        }
        // stored_ counts only rows inserted or updated.
        ++stored_;
    } catch (const AppError& refused) {
        // A row the database refuses is reported and the import goes on.
        ShowErrorMessage(refused);
    }
}

void ItemImport::endImport()
{
    transaction_->commit();
    // The transaction is reset after the commit so the destructor does not commit again.
    transaction_.reset();
    outcome_ = Outcome::Completed;
    // When problems were logged, their message with the log path comes first. The completion
    // message follows either way.
    if (log_->Finish())
        MsgBox(rules_.logErrorMessage + "\r\nOpen the next file.\r\n" + log_->Path(), MsgButtons::OkOnly,
               MsgIcon::Critical);
    MsgBox(rules_.completedMessage);
    // The lock is released before finished, so the window's handler finds the commands free.
    menuLock_.Release();
    emit finished(outcome_);
}

void ItemImport::fail(const AppError& error)
{
    outcome_ = Outcome::Failed;
    QString description = error.description();
    // currentRow_ is 0 when the failure comes before any row, e.g. in openStore, and then no row
    // line is added.
    if (currentRow_ > 0)
        description += QStringLiteral("\r\nThe import stopped at %1 %2; the %1s before it are stored.")
                           .arg(rules_.rowWord)
                           .arg(currentRow_);
    // Rows stored before the failure are committed. A commit error is swallowed so the original
    // error is still shown.
    try {
        if (transaction_)
            transaction_->commit();
    } catch (const AppError&) {
    }
    transaction_.reset();
    // Dropping the log closes the file without Finish, so it stays even when it holds only its
    // first line.
    log_.reset(); // closed as written
    ShowErrorMessage(AppError(error.number(), description));
    menuLock_.Release();
    emit finished(outcome_);
}
