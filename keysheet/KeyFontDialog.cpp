/*
 * Lets the user preview and then apply a font and caption change to a key sheet. KeyPreview holds
 * a caption and a look and repaints through PaintKeyLabel whenever either is set. The dialog
 * stacks two previews in one grid cell and shows the one that matches the all-keys option. Typing
 * and the font chooser go to whichever preview is current. Save copies that preview's look, and
 * for one key also its caption, into the keys through changeKeys, then accepts. Until Save the
 * pending edits live only in the previews.
 */
#include "keysheet/KeyFontDialog.h"

#include "desktop/Desktop.h"
#include "desktop/Seam.h"
#include "keysheet/KeySheetPainter.h"
#include "keysheet/KeySheetWindow.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QToolButton>

KeyPreview::KeyPreview(QWidget* parent) : QWidget(parent) {}

void KeyPreview::setCaption(const QString& caption)
{
    caption_ = caption;
    update();
}

void KeyPreview::setLook(const KeyLook& look)
{
    look_ = look;
    update();
}

void KeyPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // logicalDpiY() / 1440 is this widget's pixels per twip; at 96 dpi that is 0.0667, so the
    // 15-twip frame pen comes out as 1 pixel.
    PaintKeyLabel(painter, QRectF(rect()), caption_, look_, logicalDpiY() / 1440.0);
}

KeyFontDialog::KeyFontDialog(KeySheetWindow& sheet, const QString& saveTip)
    : KeyStyleDialog(sheet, QStringLiteral("Font"))
{
    QToolButton* fontButton = addBarButton(QStringLiteral("cmdFont"), QStringLiteral("Font"),
                                        QStringLiteral("Change the Font "), QStyle::SP_FileDialogContentsView);
    QToolButton* cancelButton = addBarButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"),
                                          QStringLiteral("Cancel"), QStyle::SP_DialogCancelButton);
    QToolButton* saveButton = addBarButton(QStringLiteral("cmdSave"), QStringLiteral("Save"), saveTip,
                                        QStyle::SP_DialogSaveButton);

    auto* view = new QGroupBox(QStringLiteral("View"), this);
    view->setObjectName(QStringLiteral("SSFrame2"));
    const SheetKey& key = selectedKey();
    // The preview takes the size of the selected key's mouse area on the sheet, so the caption
    // wraps at the same width as it does on the sheet.
    const QSize keySize = sheet.KeyGeometry(keyIndex()).size();
    allKeysPreview = new KeyPreview(view);
    allKeysPreview->setObjectName(QStringLiteral("lblFont1"));
    keyPreview = new KeyPreview(view);
    keyPreview->setObjectName(QStringLiteral("lblFont2"));
    // The two previews share one place, the size of the key; the option
    // chosen says which one shows.
    auto* previews = new QGridLayout(view);
    // Both previews start in the selected key's look, so the all-keys preview opens in that key's
    // font and colours.
    for (KeyPreview* preview : {allKeysPreview, keyPreview}) {
        preview->setFixedSize(keySize);
        preview->setLook(key.look);
        previews->addWidget(preview, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    }
    frames().addWidget(view);
    allKeysPreview->setCaption(QStringLiteral("All"));
    keyPreview->setCaption(key.caption);
    keyPreview->raise(); // the key preview lies over the all-keys one, as the chosen option says

    QGroupBox* change = addChangeFrame();
    textEdit = new QLineEdit(key.caption, change);
    textEdit->setObjectName(QStringLiteral("txtText"));
    change->layout()->addWidget(textEdit);

    connect(allKeysOption, &QRadioButton::toggled, this, [this] { showPreviewOfOption(); });
    // Text goes to the preview showing at the moment of typing; text typed while "All" is chosen
    // changes only the all-keys caption, which Save does not copy.
    connect(textEdit, &QLineEdit::textChanged, this, [this](const QString& text) { currentPreview()->setCaption(text); });
    connect(fontButton, &QToolButton::clicked, this, &KeyFontDialog::ChooseFont);
    connect(saveButton, &QToolButton::clicked, this, &KeyFontDialog::Save);
    connect(cancelButton, &QToolButton::clicked, this, &QDialog::reject);
}

KeyPreview* KeyFontDialog::currentPreview() const
{
    return allKeys() ? allKeysPreview : keyPreview;
}

void KeyFontDialog::showPreviewOfOption()
{
    allKeysPreview->setVisible(allKeys());
    keyPreview->setVisible(!allKeys());
}

void KeyFontDialog::ChooseFont()
{
    KeyPreview* preview = currentPreview();
    KeyLook look = preview->look();
    // The chooser starts from the current preview's font, so a second change builds on the first
    // rather than on the key's stored look.
    QFont font(look.fontName);
    font.setBold(look.bold);
    font.setItalic(look.italic);
    font.setPointSizeF(look.fontSize);
    // Cancel leaves the preview as it was and says nothing.
    if (!Seam().chooseFont(font, QStringLiteral("Font")))
        return;
    look.fontName = font.family();
    look.bold = font.bold();
    look.italic = font.italic();
    // A font chosen in pixels reports a point size of -1; in that case the previous size is kept
    // instead of storing a negative size.
    if (font.pointSizeF() > 0)
        look.fontSize = font.pointSizeF();
    preview->setLook(look);
}

void KeyFontDialog::Save()
{
    // Only the font fields and the text colour come from the all-keys preview, so each key keeps
    // its own caption and back colour.
    if (allKeys()) {
        const KeyLook all = allKeysPreview->look();
        changeKeys([&all](SheetKey& key) {
            key.look.fontName = all.fontName;
            key.look.bold = all.bold;
            key.look.italic = all.italic;
            key.look.fontSize = all.fontSize;
            key.look.textColor = all.textColor;
        });
    } else {
        const KeyLook one = keyPreview->look();
        const QString caption = keyPreview->caption();
        changeKeys([&](SheetKey& key) {
            key.caption = caption;
            // The back colour is kept from each key, because this dialog does not edit it and the
            // preview's value is only the selected key's colour at opening.
            const int back = key.look.backColor;
            key.look = one;
            key.look.backColor = back;
        });
    }
    accept();
}

KeyFontDialog60::KeyFontDialog60(KeySheetWindow& sheet) : KeyFontDialog(sheet, QStringLiteral("Save your change."))
{
    setObjectName(QStringLiteral("frmFont60"));
}

KeyFontDialog120::KeyFontDialog120(KeySheetWindow& sheet) : KeyFontDialog(sheet, QStringLiteral("Save your change"))
{
    setObjectName(QStringLiteral("frmFont120"));
}
