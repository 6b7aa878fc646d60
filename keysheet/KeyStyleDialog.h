#pragma once
// What the font and the colour dialog of a key sheet share: they act on the
// sheet they are made for (the one whose popup menu opened them), on its
// selected key
// or, with "All" chosen, on every key; they open just right
// of that key; they carry a bar of picture buttons along the top and the
// frame "Change" with the options "All" and "[ n ] Cell". They change the
// sheet's keys in memory only; the sheet stores them when it closes.
#include "keysheet/KeyLook.h"

#include <QDialog>
#include <QStyle>
#include <functional>

class KeySheetWindow;
class QGroupBox;
class QHBoxLayout;
class QRadioButton;
class QToolButton;

class KeyStyleDialog : public QDialog {
    Q_OBJECT
public:
    // sheet, when a dialog for sheets of keyCount keys can act on it;
    // nullptr when it is no open sheet of that size or no key of it is
    // selected.
    static KeySheetWindow* TargetSheet(QWidget* sheet, int keyCount);

protected:
    KeyStyleDialog(KeySheetWindow& sheet, const QString& caption);

    KeySheetWindow& sheet() const { return sheet_; }
    int keyIndex() const { return keyIndex_; }
    const SheetKey& selectedKey() const;
    bool allKeys() const;

    // A button at the end of the bar.
    QToolButton* addBarButton(const QString& name, const QString& caption, const QString& tip,
                              QStyle::StandardPixmap icon);
    // The row under the bar that holds the frames, left to right.
    QHBoxLayout& frames() const { return *frames_; }
    // The frame "Change" with the two options, at the end of the row; the
    // one key is chosen. What is added to its layout comes under them.
    QGroupBox* addChangeFrame();

    // Changes every key when "All" is chosen, else the selected key. The
    // walk over every key leaves the sheet's selected key at the key count,
    // as the sheets' other users expect.
    void changeKeys(const std::function<void(SheetKey&)>& change);

    QRadioButton* allKeysOption = nullptr;
    QRadioButton* selectedKeyOption = nullptr;

private:
    void placeBesideKey();

    KeySheetWindow& sheet_;
    int keyIndex_;
    QWidget* buttonBar_ = nullptr;
    QHBoxLayout* frames_ = nullptr;
};

// A dialog for sheets of keyCount keys acting on sheet, or nullptr when
// there is nothing to act on.
template <class Dialog>
QDialog* MakeKeyStyleDialog(QWidget* sheet, int keyCount)
{
    KeySheetWindow* target = KeyStyleDialog::TargetSheet(sheet, keyCount);
    return target ? new Dialog(*target) : nullptr;
}
