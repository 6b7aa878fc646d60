#pragma once
// The program's error box.
#include <QString>
#include <exception>

class AppError;

// The common error box: "<Error>", the description and "Number : n" on
// three lines joined by CR LF, after a beep; critical icon, title
// "Ulmar Scale"; nothing for the cancel error 32755.
void ShowErrorMessage(const AppError& err);
void ShowErrorMessage(int number, const QString& description);
// For a catch (...) or a std::exception that is not an AppError.
void ShowErrorMessage(const std::exception& err);
