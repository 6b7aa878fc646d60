#include "keysheet/KeyStyleDialog.h"

#include "desktop/Desktop.h"
#include "keysheet/KeySheetWindow.h"
#include "keysheet/SheetSelection.h"

#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QToolButton>

#include <algorithm>

namespace {
constexpr int kBarHeight = 975;
constexpr int kButtonTop = 30;
constexpr int kButtonHeight = 870;
constexpr int kRightOfKey = 70;
constexpr int kBelowKeyTop = 320;
constexpr int kBarEdge = 60;
} // namespace

KeySheetWindow* KeyStyleDialog::TargetSheet(int keyCount)
{
    const bool network = !SheetScaleAddress.trimmed().isEmpty();
    KeySheetWindow* sheet = KeySheetWindow::OpenSheet(keyCount, network);
    if (!sheet || SelectedKeyIndex < 0 || SelectedKeyIndex >= keyCount)
        return nullptr;
    return sheet;
}

KeyStyleDialog::KeyStyleDialog(KeySheetWindow& sheet, const QString& caption, int clientWidth, int clientHeight)
    : QDialog(nullptr), sheet_(sheet), keyIndex_(SelectedKeyIndex)
{
    setWindowTitle(caption);
    setFixedSize(TwipsToPixels(clientWidth, this), TwipsToPixels(clientHeight, this));
    buttonBar_ = new QWidget(this);
    buttonBar_->setObjectName(QStringLiteral("picCmdBotton"));
    placeTwips(buttonBar_, 0, 0, clientWidth, kBarHeight);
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

void KeyStyleDialog::placeTwips(QWidget* widget, int left, int top, int width, int height)
{
    widget->setGeometry(TwipsToPixels(left, this), TwipsToPixels(top, this), TwipsToPixels(width, this),
                        TwipsToPixels(height, this));
}

QToolButton* KeyStyleDialog::addBarButton(const QString& name, const QString& caption, const QString& tip,
                                          QStyle::StandardPixmap icon, int left, int width)
{
    auto* button = new QToolButton(buttonBar_);
    button->setObjectName(name);
    button->setText(caption);
    button->setToolTip(tip);
    button->setIcon(QApplication::style()->standardIcon(icon));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    placeTwips(button, left, kButtonTop, width, kButtonHeight);
    fitBarButton(button);
    return button;
}

void KeyStyleDialog::fitBarButton(QToolButton* button)
{
    // Some fonts need more than the design's width for a caption: the
    // button grows to it, pushing the buttons after it and the window's
    // right edge along.
    QRect place = button->geometry();
    place.setWidth(std::max(place.width(), button->sizeHint().width()));
    place.moveLeft(std::max(place.left(), barRight_));
    button->setGeometry(place);
    barRight_ = place.right() + 1;
    const int needed = barRight_ + TwipsToPixels(kBarEdge, this);
    if (needed > width()) {
        setFixedWidth(needed);
        buttonBar_->resize(needed, buttonBar_->height());
    }
}

QGroupBox* KeyStyleDialog::addChangeFrame(int left, int top, int width, int height, int cellOptionWidth)
{
    auto* frame = new QGroupBox(QStringLiteral("Change"), this);
    frame->setObjectName(QStringLiteral("SSFrame1"));
    placeTwips(frame, left, top, width, height);
    allKeysOption = new QRadioButton(QStringLiteral("All"), frame);
    allKeysOption->setObjectName(QStringLiteral("optAll"));
    placeTwips(allKeysOption, 150, 330, 930, 300);
    selectedKeyOption = new QRadioButton(QStringLiteral("[ %1 ] Cell").arg(keyIndex_ + 1), frame);
    selectedKeyOption->setObjectName(QStringLiteral("optShell"));
    placeTwips(selectedKeyOption, 150, 630, cellOptionWidth, 270);
    selectedKeyOption->setChecked(true);
    return frame;
}

void KeyStyleDialog::changeKeys(const std::function<void(SheetKey&)>& change)
{
    auto changeOne = [&](int index) {
        SheetKey key = sheet_.Key(index);
        change(key);
        sheet_.SetKey(index, key);
    };
    if (!allKeys()) {
        changeOne(keyIndex_);
        return;
    }
    for (SelectedKeyIndex = 0; SelectedKeyIndex < sheet_.KeyCount(); ++SelectedKeyIndex)
        changeOne(SelectedKeyIndex);
}

void KeyStyleDialog::placeBesideKey()
{
    // Just right of the key, at about the height of its top edge; a key at
    // the right edge may put the dialog partly off the screen, as it always did.
    const QRect key = sheet_.KeyGeometry(keyIndex_);
    move(sheet_.x() + key.x() + key.width() + TwipsToPixels(kRightOfKey, this),
         sheet_.y() + key.y() + TwipsToPixels(kBelowKeyTop, this));
}
