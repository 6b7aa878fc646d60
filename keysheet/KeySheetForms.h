#pragma once
// Registers the key sheet windows by name: "frmKeySheet60", "frmKeySheet120"
// (a layout of the main database), "frmKeySheet60TCP", "frmKeySheet120TCP"
// (the scale key database in use), each made with the source the editor
// hands it; and the sheets' style dialogs as modal windows by name:
// "frmFont60", "frmFont120", "frmSelect60", "frmSelect120", which the main
// window's popup menus of the sheets open, handing as their owner the sheet
// the popup was opened on. A sheet whose rows cannot be read, or a dialog
// with no open sheet to act on, is not made (nullptr), after the data
// layer's own message.
#include "keysheet/SheetSelection.h"

#include <QString>
#include <functional>

class QDialog;
class QWidget;

using KeySheetFactory = std::function<QDialog*(const SheetSource& source, QWidget* owner)>;

void RegisterKeySheet(const QString& name, KeySheetFactory factory);
// nullptr when no sheet of the name is registered or it is not made.
QDialog* CreateKeySheet(const QString& name, const SheetSource& source, QWidget* owner);
void RegisterKeySheetForms();
