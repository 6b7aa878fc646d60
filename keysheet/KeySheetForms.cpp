#include "keysheet/KeySheetForms.h"

#include "keysheet/KeyFontDialog.h"
#include "keysheet/KeySheetWindows.h"
#include "keysheet/KeyColourDialog.h"
#include "mainwindow/ChildWindows.h"

#include <memory>

namespace {

template <class Sheet>
QDialog* MakeSheet(QWidget* owner)
{
    auto sheet = std::make_unique<Sheet>(owner);
    return sheet->Loaded() ? sheet.release() : nullptr;
}

} // namespace

void RegisterKeySheetForms()
{
    RegisterModalForm(QStringLiteral("frmKeySheet60"), MakeSheet<frmKeySheet60>);
    RegisterModalForm(QStringLiteral("frmKeySheet120"), MakeSheet<frmKeySheet120>);
    RegisterModalForm(QStringLiteral("frmKeySheet60TCP"), MakeSheet<frmKeySheet60TCP>);
    RegisterModalForm(QStringLiteral("frmKeySheet120TCP"), MakeSheet<frmKeySheet120TCP>);
    RegisterModalForm(QStringLiteral("frmFont60"), [](QWidget*) { return MakeKeyStyleDialog<frmFont60>(60); });
    RegisterModalForm(QStringLiteral("frmFont120"), [](QWidget*) { return MakeKeyStyleDialog<frmFont120>(120); });
    RegisterModalForm(QStringLiteral("frmSelect60"), [](QWidget*) { return MakeKeyStyleDialog<frmSelect60>(60); });
    RegisterModalForm(QStringLiteral("frmSelect120"), [](QWidget*) { return MakeKeyStyleDialog<frmSelect120>(120); });
}
