/*
 * Builds a bar of three buttons for a key sheet's colour dialog and connects them: the two colour
 * buttons call ChooseColor with the attribute to change, and the third rejects the dialog.
 * ChooseColor reads the selected key's stored colour and converts it from the stored order to a
 * QColor for the chooser. It converts the answer back and hands a setter to changeKeys before
 * closing with accept. The 60 and 120 variants differ only in object name.
 */
#include "keysheet/KeyColourDialog.h"

#include "desktop/Seam.h"
#include "keysheet/KeySheetWindow.h"

#include <QToolButton>

KeyColourDialog::KeyColourDialog(KeySheetWindow& sheet)
    : KeyStyleDialog(sheet, QStringLiteral("Color"))
{
    QToolButton* backColourButton = addBarButton(QStringLiteral("cmdColor1"), QStringLiteral("Border Color"),
                                          QStringLiteral("Change the Border Color"), QStyle::SP_DesktopIcon);
    QToolButton* textColourButton = addBarButton(QStringLiteral("cmdColor2"), QStringLiteral("Font Color"),
                                          QStringLiteral("Change the Font Color"),
                                          QStyle::SP_FileDialogDetailedView);
    QToolButton* exitButton = addBarButton(QStringLiteral("cmdExit"), QStringLiteral("Cancel"), QStringLiteral("Cancel"),
                                        QStyle::SP_DialogCancelButton);
    addChangeFrame();

    connect(backColourButton, &QToolButton::clicked, this, [this] { ChooseColor(Attribute::Back); });
    connect(textColourButton, &QToolButton::clicked, this, [this] { ChooseColor(Attribute::Text); });
    connect(exitButton, &QToolButton::clicked, this, &QDialog::reject);
}

void KeyColourDialog::ChooseColor(Attribute attribute)
{
    // colorOf returns a reference, so one lambda serves both to read the copied key and to write
    // into each key that changeKeys visits. Back picks backColor and Text picks textColor.
    auto colorOf = [attribute](KeyLook& look) -> int& {
        return attribute == Attribute::Back ? look.backColor : look.textColor;
    };
    KeyLook selected = selectedKey().look;
    QColor color = FromWindowsColor(colorOf(selected));
    // Cancel keeps the dialog open without a word, so the user may pick again.
    if (!Seam().chooseColor(color, QStringLiteral("Color")))
        return;
    // The colour is converted once, so every changed key gets the same int; for example,
    // QColor(255, 0, 0) becomes 255 + 256·0 + 65536·0 = 255.
    const int chosen = ToWindowsColor(color);
    changeKeys([&](SheetKey& key) { colorOf(key.look) = chosen; });
    accept();
}

KeyColourDialog60::KeyColourDialog60(KeySheetWindow& sheet) : KeyColourDialog(sheet)
{
    setObjectName(QStringLiteral("frmSelect60"));
}

KeyColourDialog120::KeyColourDialog120(KeySheetWindow& sheet) : KeyColourDialog(sheet)
{
    setObjectName(QStringLiteral("frmSelect120"));
}
