#include "core/MainWindowPort.h"

namespace {
MainWindowPort* installed = nullptr;
// How many MainMenuLocks are held now.
int heldMenuLocks = 0;
} // namespace

MainWindowPort* InstalledMainWindow()
{
    return installed;
}

void InstallMainWindow(MainWindowPort* window)
{
    installed = window;
}

void MainMenuLock::Hold()
{
    if (held_)
        return;
    held_ = true;
    ++heldMenuLocks;
    // Disabled again at every hold, not only the first: the main window's
    // close gives every command back on its own, and a second run must not
    // then go with its commands enabled.
    if (installed)
        installed->EnableMainMenus(false);
}

void MainMenuLock::Release()
{
    if (!held_)
        return;
    held_ = false;
    if (--heldMenuLocks == 0 && installed)
        installed->EnableMainMenus(true);
}

void SetMenuVisible(int code, bool visible)
{
    if (installed)
        installed->SetMenuVisible(code, visible);
}

void ShowInStatusBar(int panel, const QString& text)
{
    if (installed)
        installed->SetPanelText(panel, text);
}

QMenu* KeySheetPopupMenu(QWidget* sheet, int keyCount)
{
    return installed ? installed->KeySheetPopupMenu(sheet, keyCount) : nullptr;
}
