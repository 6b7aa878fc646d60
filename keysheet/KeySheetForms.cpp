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
    RegisterModalForm(QStringLiteral("frmKeySheet60"), MakeSheet<KeySheet60Window>);
    RegisterModalForm(QStringLiteral("frmKeySheet120"), MakeSheet<KeySheet120Window>);
    RegisterModalForm(QStringLiteral("frmKeySheet60TCP"), MakeSheet<ScaleKeySheet60Window>);
    RegisterModalForm(QStringLiteral("frmKeySheet120TCP"), MakeSheet<ScaleKeySheet120Window>);
    RegisterModalForm(QStringLiteral("frmFont60"), [](QWidget*) { return MakeKeyStyleDialog<KeyFontDialog60>(60); });
    RegisterModalForm(QStringLiteral("frmFont120"), [](QWidget*) { return MakeKeyStyleDialog<KeyFontDialog120>(120); });
    RegisterModalForm(QStringLiteral("frmSelect60"), [](QWidget*) { return MakeKeyStyleDialog<KeyColourDialog60>(60); });
    RegisterModalForm(QStringLiteral("frmSelect120"), [](QWidget*) { return MakeKeyStyleDialog<KeyColourDialog120>(120); });
}
