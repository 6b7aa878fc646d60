/*
 * Makes the four key sheet windows by handing the shared KeySheetWindow a KeySheetKind built by
 * Kind. They differ in key count, in whether they read the scale key database, in their two tool
 * tips and cancel text, in a bold scale label, and in the object name each one sets.
 */
#include "keysheet/KeySheetWindows.h"

namespace {

// The tool tips as the sheets have always shown them, blanks included.
const QString kTipRow = QStringLiteral("If you press the right button of  mouse, you can change the font and the color. ");
const QString kTipDefault60 =
    QStringLiteral("if you press the right button of  mouse, you can change the font and the color. ");
const QString kTipRow120 =
    QStringLiteral("If you press the right button of mouse, you can change the font and the color.  ");
const QString kTipDefault = QStringLiteral("if you press the right button of  mouse, you will change Font and color. ");
const QString kCancelled = QStringLiteral("Printing is cancelled.");

// Builds the aggregate in member order, so the arguments must follow KeySheetKind's fields:
// keyCount, network, rowTip, defaultTip, printCancelled, scaleLabelBold.
KeySheetKind Kind(int keys, bool network, QString rowTip, QString defaultTip, QString cancelled, bool boldScale)
{
    return KeySheetKind{keys, network, std::move(rowTip), std::move(defaultTip), std::move(cancelled), boldScale};
}

} // namespace

// 60 keys from a layout table; only this sheet uses the 60-key wording of the default tip.
KeySheet60Window::KeySheet60Window(const SheetSource& source, QWidget* owner)
    : KeySheetWindow(Kind(60, false, kTipRow, kTipDefault60, kCancelled, false), source, owner)
{
    setObjectName(QStringLiteral("frmKeySheet60"));
}

// 120 keys from a layout table, with its own row tip and the shared default tip.
KeySheet120Window::KeySheet120Window(const SheetSource& source, QWidget* owner)
    : KeySheetWindow(Kind(120, false, kTipRow120, kTipDefault, kCancelled, false), source, owner)
{
    setObjectName(QStringLiteral("frmKeySheet120"));
}

ScaleKeySheet60Window::ScaleKeySheet60Window(const SheetSource& source, QWidget* owner)
    : KeySheetWindow(Kind(60, true, kTipRow, kTipDefault, kCancelled, false), source, owner)
{
    setObjectName(QStringLiteral("frmKeySheet60TCP"));
}

// Only this sheet puts a blank in front of the cancelled text and makes the scale address label
// bold.
ScaleKeySheet120Window::ScaleKeySheet120Window(const SheetSource& source, QWidget* owner)
    : KeySheetWindow(Kind(120, true, kTipRow, kTipDefault, QStringLiteral(" ") + kCancelled, true), source, owner)
{
    setObjectName(QStringLiteral("frmKeySheet120TCP"));
}
