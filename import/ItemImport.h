#pragma once
// The item import engine shared by the Excel and the text import windows.
//
// A source yields one row of raw field values at a time; the engine forms
// the 20 item fields from it, checks them (writing every rejected or cut
// value to the error log), and inserts the item, updates the stored item of
// the same PLU number, or skips the row when that number belongs to another
// department. The two imports differ only in a few rules (ImportRules).
//
// An import never blocks the window: ItemImport runs the rows in slices
// from a zero-time single-shot timer and reports its progress by signal.
// The next slice is scheduled only when the current one has returned, so a
// message box shown inside a slice (with its own event loop) never lets a
// second slice run inside the first.
//
// All rows of one import are stored in one transaction of the main
// database: one commit instead of one per item. When a failure ends the
// import, the rows stored before it are committed and the error box says
// where the import stopped.
#include "core/MainWindowPort.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <array>
#include <map>
#include <memory>
#include <optional>

class AppError;
namespace sqldb {
class Connection;
class Transaction;
class Statement;
}

// Positions of the import fields (the order of ImportFieldNames()).
namespace ImportField {
enum : int {
    Selected = 0, DepartNo, PluNo, Commodity1, Commodity2, GroupCode, ItemCode, UnitPrice, ValidDay, Tare,
    Text1, // .. Text-10 at 19
    Count = 20
};
}

// The number a text begins with, as the desktop's Val reads it: blanks
// anywhere are skipped, "." is the decimal point, an exponent is allowed,
// and a text that does not begin with a number gives 0.
double LeadingNumber(const QString& text);

// The text read as a whole number, halves to the even neighbour. nullopt
// when the text is not a number; an empty text, or one of blanks only,
// gives 0.
std::optional<double> WholeNumber(const QString& text);

// The value of a text that must be a number (sign, digits, a point, an
// exponent; blanks around it). nullopt when it is not; blanks only give 0.
std::optional<double> NumberOfText(const QString& text);

// The decimal text of a value with a blank in front when it is not
// negative (" 12", "-5", " 1.5"); never with an exponent (1E+20 gives its
// 21 digits, 1E-5 " 0.00001").
QString NumberText(double value);

// What an import of a given kind does its own way.
struct ImportRules {
    enum class Kind { Excel, Text };
    Kind kind;
    // Excel: the whole-number check tests the number for a fractional part;
    // text: the value for a "." anywhere.
    bool wholeByPoint;
    int validDayMax;
    double priceScale;       // 100 (hundredths) or 1
    double tareScale;        // 1000 (thousandths) or 1
    bool tareRounded;        // Excel rounds the thousandths; text keeps Val
    bool alwaysSelected;     // text: every item is marked for sending
    bool nameCheckEndsImport;
    bool silentWhenEmpty;    // a source without rows ends without a message
    QString noNameMessage;
    QString logErrorMessage; // first line of the box that names the log
    QString completedMessage;
    QString logPrefix;       // "Excel_" / "Text_"
    QString logStampFormat;  // time stamp of the log's name
    QString rowWord;         // how the error box names a source row

    static const ImportRules& Excel();
    static const ImportRules& Text();
};

// One source row: the raw value of every field, or none (not mapped).
struct ImportRow {
    std::array<std::optional<QString>, ImportField::Count> raw;
    int number = 0;     // the row or line as the user finds it in the file
    bool empty = false; // an empty line: skipped but counted
};

// A source of rows. Failures (an unreadable source) throw AppError.
class ImportSource {
public:
    virtual ~ImportSource() = default;
    // The number of rows that the progress counts.
    virtual int Total() const = 0;
    // The next row; false after the last one.
    virtual bool Next(ImportRow& row) = 0;
};

// The import error log: appended to, written in the code page with CR LF
// line ends. Lines the import adds are counted, so that the end step can
// drop the log when nothing beyond its first line was written (taking the
// file back to what an earlier import of the same second left in it).
class ImportLog {
public:
    ImportLog(const QString& path, const QString& firstLine);
    ~ImportLog();
    const QString& Path() const { return path_; }
    void Write(const QString& line);
    int LinesWritten() const { return lines_; }
    // Closes the file; drops this import's first line again when nothing
    // else was written. True when the log is kept.
    bool Finish();

private:
    QString path_;
    qint64 sizeBefore_ = 0;
    int lines_ = 0;
    std::unique_ptr<class QFile> file_;
};

// The path of a new log: program folder + "/ErrLog/" + prefix + stamp + ".txt".
QString ImportLogPath(const ImportRules& rules);

// Forms, checks and stores rows. The transaction and the in-memory index of
// the stored PLU numbers live as long as the object.
class ItemImport : public QObject {
    Q_OBJECT
public:
    // Empty: a workbook without data rows, dropped without a word.
    enum class Outcome { Running, Completed, Empty, Failed };

    // The log is created (and its first line written) here.
    ItemImport(const ImportRules& rules, std::unique_ptr<ImportSource> source, const QString& sourcePath,
               QObject* parent = nullptr);
    ~ItemImport() override;

    int Total() const;
    const QString& LogPath() const;
    Outcome State() const { return outcome_; }
    int RowsStored() const { return stored_; }

    // Runs the import in slices from the event loop; finished() follows.
    // The main window's commands are held from here until finished() (or
    // until the import is destroyed).
    void Start();
    // Runs one slice of at most the given time; true when the import ended.
    bool RunSlice(int budgetMs);

signals:
    // After each row that counts in the progress: its position (1-based).
    void progress(int row, int total);
    void finished(ItemImport::Outcome outcome);

private:
    struct StoredPlu {
        QString depart;        // cDepartC of the first stored row
        QStringList pluTexts;  // every stored cPluNumb of this number
    };
    enum class RowResult { Next, EndLoop };

    void openStore();
    RowResult processRow(const ImportRow& row);
    void store(const std::array<QString, ImportField::Count>& f);
    void endImport();
    void fail(const AppError& error);
    void scheduleSlice();

    // Field forming and checks.
    QString formNumber(const ImportRow& row, int field, int width, const QString& notMapped, const QString& key);
    QString formScaled(const ImportRow& row, int field, int width, double scale, bool rounded,
                       const QString& notMapped, const QString& key);
    QString fitNumber(double value, int width, const QString& raw, int field, const QString& key,
                      const QString& replacement);
    void checkWholeNumber(const QString& key, QString& value, int field, const QString& replacement);
    void checkNumberRange(const QString& key, QString& value, int field, double min, double max,
                          const QString& replacement);
    void checkTextLength(const QString& key, QString& value, int limit, int field);
    void logRange(const QString& value, int field, const QString& key);

    const ImportRules& rules_;
    std::unique_ptr<ImportSource> source_;
    std::unique_ptr<ImportLog> log_;
    QString logPath_;
    std::shared_ptr<sqldb::Connection> db_;
    std::unique_ptr<sqldb::Transaction> transaction_;
    std::unique_ptr<sqldb::Statement> insert_;
    std::unique_ptr<sqldb::Statement> update_;
    std::map<double, StoredPlu> stored_plus_;
    Outcome outcome_ = Outcome::Running;
    int position_ = 0;   // rows read so far
    int currentRow_ = 0; // the source's number of the row being processed
    int stored_ = 0;
    bool started_ = false;
    MainMenuLock menuLock_;
};
