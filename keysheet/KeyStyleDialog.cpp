/*
 * Builds the common body of a key sheet's font and colour dialogs, and the check on which sheet
 * they may act on. TargetSheet vets the widget a popup passes. The constructor fixes the key index
 * from the sheet's selection at that moment, lays out the button bar above a row of frames, and
 * moves the dialog beside that key. Subclasses add bar buttons and frames, then call changeKeys,
 * which goes through the sheet's Key and SetKey, so edits stay in memory until the sheet closes.
 */
#include "keysheet/KeyStyleDialog.h"

#include "desktop/Desktop.h"
#include "keysheet/KeySheetWindow.h"
#include "keysheet/SheetSelection.h"
#include "widgets/WindowParts.h"

#include <QApplication>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {
// Where the dialog opens, from the key's top right corner, in twips.
constexpr int kRightOfKey = 70;
// Both offsets go through TwipsToPixels for this dialog's screen; at 15 twips per pixel, 320 twips
// is about 21 pixels.
constexpr int kBelowKeyTop = 320;
} // namespace

KeySheetWindow* KeyStyleDialog::TargetSheet(QWidget* sheet, int keyCount)
{
    auto* target = qobject_cast<KeySheetWindow*>(sheet);
    // Refuses anything that is not a loaded sheet of exactly keyCount keys, or whose selection
    // lies outside 0..keyCount-1, such as the key count left behind by an All change; a 60-key
    // dialog therefore never acts on a 120-key sheet.
    if (!target || !target->Loaded() || target->KeyCount() != keyCount || target->SelectedKey() < 0
        || target->SelectedKey() >= keyCount)
        return nullptr;
    return target;
}

// Without a parent the dialog is a top-level window placed in screen coordinates; keyIndex_ is
// taken once, so a later press on the sheet does not retarget a dialog that is already open.
KeyStyleDialog::KeyStyleDialog(KeySheetWindow& sheet, const QString& caption)
    : QDialog(nullptr), sheet_(sheet), keyIndex_(sheet.SelectedKey())
{
    setWindowTitle(caption);
    buttonBar_ = new QWidget(this);
    buttonBar_->setObjectName(QStringLiteral("picCmdBotton"));
    auto* bar = new QHBoxLayout(buttonBar_);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addStretch();
    frames_ = new QHBoxLayout;
    auto* layout = new QVBoxLayout(this);
    // The dialog is as large as what it holds, no more.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(buttonBar_);
    layout->addLayout(frames_);
    placeBesideKey();
}

const SheetKey& KeyStyleDialog::selectedKey() const
{
    return sheet_.Key(keyIndex_);
}

bool KeyStyleDialog::allKeys() const
{
    return allKeysOption && allKeysOption->isChecked();
}

QToolButton* KeyStyleDialog::addBarButton(const QString& name, const QString& caption, const QString& tip,
                                          QStyle::StandardPixmap icon)
{
    QToolButton* button = MakeBarButton(buttonBar_, name, caption, tip, QApplication::style()->standardIcon(icon));
    auto* bar = static_cast<QHBoxLayout*>(buttonBar_->layout());
    // The stretch added in the constructor stays last, so the buttons line up on the left in the
    // order they are added.
    bar->insertWidget(bar->count() - 1, button); // in front of the closing stretch
    return button;
}

QGroupBox* KeyStyleDialog::addChangeFrame()
{
    auto* frame = new QGroupBox(QStringLiteral("Change"), this);
    frame->setObjectName(QStringLiteral("SSFrame1"));
    allKeysOption = new QRadioButton(QStringLiteral("All"), frame);
    allKeysOption->setObjectName(QStringLiteral("optAll"));
    // Shows the 1-based key number: key index 4 reads "[ 5 ] Cell".
    selectedKeyOption = new QRadioButton(QStringLiteral("[ %1 ] Cell").arg(keyIndex_ + 1), frame);
    selectedKeyOption->setObjectName(QStringLiteral("optShell"));
    // The single key is the default, so a dialog changes only the selected key unless All is
    // chosen.
    selectedKeyOption->setChecked(true);
    auto* options = new QVBoxLayout(frame);
    options->addWidget(allKeysOption);
    options->addWidget(selectedKeyOption);
    frames_->addWidget(frame, 1);
    return frame;
}

void KeyStyleDialog::changeKeys(const std::function<void(SheetKey&)>& change)
{
    // Each key is copied out, changed and stored back through SetKey, so the sheet itself records
    // every change.
    auto changeOne = [&](int index) {
        SheetKey key = sheet_.Key(index);
        change(key);
        sheet_.SetKey(index, key);
    };
    if (!allKeys()) {
        changeOne(keyIndex_);
        return;
    }
    for (int index = 0; index < sheet_.KeyCount(); ++index)
        changeOne(index);
    // A selection equal to KeyCount makes TargetSheet refuse this sheet until a key is pressed
    // again.
    sheet_.SetSelectedKey(sheet_.KeyCount());
}

void KeyStyleDialog::placeBesideKey()
{
    // Just right of the key, at about the height of its top edge; a key at
    // the right edge may put the dialog partly off the screen, as it always did.
    const QRect key = sheet_.KeyGeometry(keyIndex_);
    // The key's rectangle is relative to the sheet's picture area and is added to the sheet's
    // position, then the twip offsets: at 96 dpi the dialog's left edge lands about 5 pixels right
    // of the key.
    move(sheet_.x() + key.x() + key.width() + TwipsToPixels(kRightOfKey, this),
         sheet_.y() + key.y() + TwipsToPixels(kBelowKeyTop, this));
}
