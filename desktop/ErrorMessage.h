#pragma once
// The program's error box.
#include <QString>
#include <exception>
#include <functional>

class AppError;

// The common error box: "<Error>", the description and "Number : n" on
// three lines joined by CR LF, after a beep; critical icon, title
// "Ulmar Scale"; nothing for the cancel error 32755.
void ShowErrorMessage(const AppError& err);
void ShowErrorMessage(int number, const QString& description);
// For a catch (...) or a std::exception that is not an AppError.
void ShowErrorMessage(const std::exception& err);

// Runs a step of a window's flow whose failure the layers below throw:
// the failure shows in the error box, once. False when the step failed.
bool Reported(const std::function<void()>& step);
