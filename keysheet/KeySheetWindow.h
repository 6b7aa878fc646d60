#pragma once
// The key sheet: the printable picture of a speed-key keyboard of 60 or 120
// keys, on a layout table of the main database (SpeedKey01..SpeedKey10,
// chosen by the source's layout) or on the SpeedKey table of the scale key
// database the source names (its keyDbPath; the source's scale address
// shows at the bottom right).
//
// The four windows share this skeleton and differ by a KeySheetKind. The
// sheet reads its rows once when it is made, matching rows to keys by key
// number (a key without a row takes DefaultKeyLook). The style dialogs
// change keys in memory through Key/SetKey; whenever the window closes,
// every key of the sheet is written back (update the key's row, insert it
// when there is none), one statement per key, values bound. Keys of the
// table that the sheet does not show are left alone.
//
// Drawing is one QPainter routine (KeySheetPainter) for the screen, a
// rendered image and the printer. A mouse press on a key (the transparent
// "lblPset_<i>" over it) selects the key; the right button pops up
// the main window's mnuPopup60 or mnuPopup120 without waiting for it, its
// style dialogs made for this sheet.
#include "keysheet/KeyLook.h"
#include "keysheet/SheetSelection.h"

#include <QDialog>
#include <QImage>
#include <QString>
#include <memory>
#include <vector>

class QLabel;
class QAction;
class QPrinter;
class KeySheetCanvas;
struct SheetDrawing;

struct KeySheetKind {
    int keyCount = 60;
    bool network = false;   // the scale key database instead of a layout table
    QString rowTip;         // tool tip of a key placed from a row
    QString defaultTip;     // ... placed with DefaultKeyLook
    QString printCancelled; // the box when the printer dialog is cancelled
    bool scaleLabelBold = false;
};

class KeySheetWindow : public QDialog {
    Q_OBJECT
public:
    KeySheetWindow(const KeySheetKind& kind, const SheetSource& source, QWidget* owner);
    ~KeySheetWindow() override;

    // False when the rows could not be read (the data layer has reported
    // it): such a sheet is not shown, and it never writes.
    bool Loaded() const { return loaded_; }
    int KeyCount() const { return kind_.keyCount; }
    bool IsNetwork() const { return kind_.network; }
    const SheetSource& Source() const { return source_; }

    // 0-based index of the key last pressed (key number minus 1); the style
    // dialogs act on it. A walk over every key leaves it at the key count.
    int SelectedKey() const { return selectedKey_; }
    void SetSelectedKey(int index) { selectedKey_ = index; }

    const SheetKey& Key(int index) const { return keys_.at(std::size_t(index)); }
    void SetKey(int index, const SheetKey& key);
    // The key label's rectangle in the picture area (the client area under
    // the menu bar), in pixels.
    QRect KeyGeometry(int index) const;

    // The client area (picture, keys, labels) at pixelsPerTwip (0: the
    // screen's).
    QImage RenderImage(double pixelsPerTwip = 0) const;
    // Paints the client area onto a page at its size on the screen.
    bool PrintTo(QPrinter& printer) const;

    // Where Print writes its PDF when the desktop has no printer (tests,
    // and a user without one). Empty: a file in the program's "Print" folder.
    void SetPrintFileName(const QString& path) { printFileName_ = path; }
    QString LastPrintFile() const { return lastPrintFile_; }

    // Mouse press on a key (also what the key areas call).
    void PressKey(int index, Qt::MouseButton button, const QPoint& globalPos);
    // The "Print" command.
    void Print();

    void done(int result) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildWindow();
    void load();
    void writeBack();
    QString choosePrintFile() const;
    SheetDrawing drawing(bool withScaleLabel) const;

    KeySheetKind kind_;
    SheetSource source_;
    int selectedKey_ = 0;
    std::vector<SheetKey> keys_;
    QImage background_;
    KeySheetCanvas* canvas_ = nullptr;
    std::vector<QWidget*> keyAreas_;
    QLabel* scaleLabel_ = nullptr;
    QString table_;
    bool loaded_ = false;
    bool written_ = false;
    QString printFileName_;
    QString lastPrintFile_;
};
