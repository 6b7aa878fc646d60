#pragma once
// Run-time errors of the program: a number and a description, as the error
// box reports them. The layers below the windows throw these and show
// nothing; the window whose flow failed reports them (ShowErrorMessage,
// Reported in desktop/ErrorMessage.h).
#include <QString>
#include <stdexcept>

// The numbers the error box shows. They are the numbers users and the
// support desk know from the program's earlier versions, so they stay.
namespace ErrNo {
constexpr int Unnumbered = 0;            // a failure that has no number of its own
constexpr int InvalidArgument = 5;
constexpr int Overflow = 6;              // a count or position left the 16-bit range
constexpr int SubscriptOutOfRange = 9;
constexpr int TypeMismatch = 13;
constexpr int Internal = 51;             // a fault of the program itself
constexpr int FileNotFound = 53;
constexpr int InputPastEnd = 62;         // a file ended before what it must hold
constexpr int PermissionDenied = 70;
constexpr int PathFileAccess = 75;
constexpr int PathNotFound = 76;
constexpr int InvalidUseOfNull = 94;
constexpr int Printer = 482;
constexpr int RecordsetArgument = 3001;  // a record set was asked for a row it cannot give
constexpr int NoCurrentRecord = 3021;    // record set moved past BOF/EOF
constexpr int FileInUse = 3045;          // the program holds the file open
constexpr int ItemNotFound = 3265;       // no column, sheet or field of that name
constexpr int NotExpectedFormat = 3274;  // a workbook that cannot be read
constexpr int ConnectionClosed = 3704;
constexpr int ConnectionInvalid = 3709;
constexpr int CancelError = 32755;       // a common dialog was cancelled
constexpr int DbEngine = -2147467259;    // every error the database engine reports
} // namespace ErrNo

// The description an error number carries when nothing more is said of it
// ("Overflow", "Subscript out of range", ...); empty for a number without one.
QString StandardDescription(int number);

class AppError : public std::runtime_error {
public:
    AppError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description) {}
    // The error with its standard description.
    explicit AppError(int number) : AppError(number, StandardDescription(number)) {}
    int number() const { return number_; }
    const QString& description() const { return description_; }

private:
    int number_;
    QString description_;
};
