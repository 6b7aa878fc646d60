/*
 * Shows failures in the common error box. The number-and-description overload builds the text,
 * beeps and shows the box through the dialog seam; the other overloads route to it, and Reported
 * turns any std::exception a step throws into one box.
 */
#include "desktop/ErrorMessage.h"

#include "core/AppError.h"
#include "desktop/Seam.h"

#include <QApplication>
#include <QCoreApplication>

void ShowErrorMessage(int number, const QString& description)
{
    // A cancel shows nothing, not even the beep.
    if (number == ErrNo::CancelError)
        return;
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        // Override cursors stack, so each is restored until none is left. The qobject_cast skips
        // this when no QApplication runs.
        while (QApplication::overrideCursor())
            QApplication::restoreOverrideCursor();
    }
    const QString text = QStringLiteral("<Error>\r\n") + description + QStringLiteral("\r\nNumber : ") +
                         QString::number(number);
    Seam().beep();
    MsgBox(text, MsgButtons::OkOnly, MsgIcon::Critical);
}

void ShowErrorMessage(const AppError& err)
{
    ShowErrorMessage(err.number(), err.description());
}

void ShowErrorMessage(const std::exception& err)
{
    if (const auto* app = dynamic_cast<const AppError*>(&err)) {
        ShowErrorMessage(*app);
        return;
    }
    ShowErrorMessage(ErrNo::Unnumbered, QString::fromLocal8Bit(err.what()));
}

bool Reported(const std::function<void()>& step)
{
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        ShowErrorMessage(e); // an AppError keeps its number
        return false;
    }
}
