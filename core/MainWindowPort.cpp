#include "core/MainWindowPort.h"

namespace {
MainWindowPort* installed = nullptr;
} // namespace

MainWindowPort* InstalledMainWindow()
{
    return installed;
}

void InstallMainWindow(MainWindowPort* window)
{
    installed = window;
}

void EnableMainMenus(bool enable)
{
    if (installed)
        installed->EnableMainMenus(enable);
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

QMenu* KeySheetPopupMenu(int keyCount)
{
    return installed ? installed->KeySheetPopupMenu(keyCount) : nullptr;
}
