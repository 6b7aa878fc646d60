/*
 * Keeps a table from names to factories for key sheet windows and fills it, together with the
 * style dialogs' modal forms, in RegisterKeySheetForms. The table is a function-local static map,
 * so it exists from its first use. Registering a name again replaces its factory, and registering
 * an empty factory removes the name. CreateKeySheet looks the name up and calls the factory,
 * giving nullptr for an unknown name.
 */
#include "keysheet/KeySheetForms.h"

#include "keysheet/KeyFontDialog.h"
#include "keysheet/KeySheetWindows.h"
#include "keysheet/KeyColourDialog.h"
#include "mainwindow/ChildWindows.h"

#include <map>
#include <memory>

namespace {

template <class Sheet>
QDialog* MakeSheet(const SheetSource& source, QWidget* owner)
{
    auto sheet = std::make_unique<Sheet>(source, owner);
    // The sheet is built and loaded in its constructor; a sheet whose Loaded() is false is
    // destroyed by the unique_ptr, and the caller gets nullptr.
    return sheet->Loaded() ? sheet.release() : nullptr;
}

std::map<QString, KeySheetFactory>& keySheets()
{
    static std::map<QString, KeySheetFactory> sheets;
    return sheets;
}

} // namespace

void RegisterKeySheet(const QString& name, KeySheetFactory factory)
{
    if (factory)
        keySheets()[name] = std::move(factory);
    else
        keySheets().erase(name);
}

QDialog* CreateKeySheet(const QString& name, const SheetSource& source, QWidget* owner)
{
    const auto it = keySheets().find(name);
    // The factory's own nullptr passes through unchanged, so callers cannot tell an unknown name
    // from a sheet that was not made.
    return it == keySheets().end() ? nullptr : it->second(source, owner);
}

void RegisterKeySheetForms()
{
    RegisterKeySheet(QStringLiteral("frmKeySheet60"), MakeSheet<KeySheet60Window>);
    RegisterKeySheet(QStringLiteral("frmKeySheet120"), MakeSheet<KeySheet120Window>);
    RegisterKeySheet(QStringLiteral("frmKeySheet60TCP"), MakeSheet<ScaleKeySheet60Window>);
    RegisterKeySheet(QStringLiteral("frmKeySheet120TCP"), MakeSheet<ScaleKeySheet120Window>);
    // The popup hands the sheet it was opened on; the dialogs open without
    // a parent.
    RegisterModalForm(QStringLiteral("frmFont60"),
                      [](Session&, QWidget* sheet) { return MakeKeyStyleDialog<KeyFontDialog60>(sheet, 60); });
    RegisterModalForm(QStringLiteral("frmFont120"),
                      [](Session&, QWidget* sheet) { return MakeKeyStyleDialog<KeyFontDialog120>(sheet, 120); });
    RegisterModalForm(QStringLiteral("frmSelect60"),
                      [](Session&, QWidget* sheet) { return MakeKeyStyleDialog<KeyColourDialog60>(sheet, 60); });
    RegisterModalForm(QStringLiteral("frmSelect120"),
                      [](Session&, QWidget* sheet) { return MakeKeyStyleDialog<KeyColourDialog120>(sheet, 120); });
}
