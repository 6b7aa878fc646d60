#pragma once
// Run-time errors of the program: a number and a description, as the error
// box reports them. Shared routines throw these; each window's handler
// catches them and reports them through ShowErrorMessage.
#include <QString>
#include <stdexcept>

namespace ErrNo {
constexpr int Overflow = 6;           // a count or position left the 16-bit range
constexpr int SubscriptOutOfRange = 9;
constexpr int FileNotFound = 53;
constexpr int PathNotFound = 76;
constexpr int InvalidUseOfNull = 94;
constexpr int NoCurrentRecord = 3021; // record set moved past BOF/EOF
constexpr int CancelError = 32755;    // a common dialog was cancelled
}

class AppError : public std::runtime_error {
public:
    AppError(int number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number), description_(description) {}
    int number() const { return number_; }
    const QString& description() const { return description_; }

private:
    int number_;
    QString description_;
};
