#include "keysheet/KeyColourDialog.h"

#include "core/Seam.h"
#include "keysheet/KeySheetWindow.h"

#include <QToolButton>

frmSelect::frmSelect(KeySheetWindow& sheet, int clientWidth, int clientHeight)
    : KeyStyleDialog(sheet, QStringLiteral("Color"), clientWidth, clientHeight)
{
    QToolButton* cmdColor1 = addBarButton(QStringLiteral("cmdColor1"), QStringLiteral("Border Color"),
                                          QStringLiteral("Change the Border Color"), QStyle::SP_DesktopIcon, 60, 1140);
    QToolButton* cmdColor2 = addBarButton(QStringLiteral("cmdColor2"), QStringLiteral("Font Color"),
                                          QStringLiteral("Change the Font Color"),
                                          QStyle::SP_FileDialogDetailedView, 1200, 1140);
    QToolButton* cmdExit = addBarButton(QStringLiteral("cmdExit"), QStringLiteral("Cancel"), QStringLiteral("Cancel"),
                                        QStyle::SP_DialogCancelButton, 2340, 1020);
    addChangeFrame(120, 1080, 3405, 1005, 3150);

    connect(cmdColor1, &QToolButton::clicked, this, [this] { ChooseColor(Attribute::Back); });
    connect(cmdColor2, &QToolButton::clicked, this, [this] { ChooseColor(Attribute::Text); });
    connect(cmdExit, &QToolButton::clicked, this, &QDialog::reject);
}

void frmSelect::ChooseColor(Attribute attribute)
{
    auto colorOf = [attribute](KeyLook& look) -> int& {
        return attribute == Attribute::Back ? look.backColor : look.textColor;
    };
    KeyLook selected = selectedKey().look;
    QColor color = FromWindowsColor(colorOf(selected));
    // Cancel keeps the dialog open without a word, so the user may pick again.
    if (!Seam().chooseColor(color, QStringLiteral("Color")))
        return;
    const int chosen = ToWindowsColor(color);
    changeKeys([&](SheetKey& key) { colorOf(key.look) = chosen; });
    accept();
}

frmSelect60::frmSelect60(KeySheetWindow& sheet) : frmSelect(sheet, 3570, 2190)
{
    setObjectName(QStringLiteral("frmSelect60"));
}

frmSelect120::frmSelect120(KeySheetWindow& sheet) : frmSelect(sheet, 3585, 2250)
{
    setObjectName(QStringLiteral("frmSelect120"));
}
