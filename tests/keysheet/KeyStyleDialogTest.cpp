/*
 * Drives the key-sheet font and colour dialogs the way a sheet's popup opens them, then checks
 * both the keys held in memory and the rows written when the sheet's mnuExit fires. Each test
 * fills a key table with insertKey, opens a sheet with openSheet, selects a key on the last opened
 * sheet and builds the dialog with CreateModalForm. Font and colour answers are pushed into the
 * seam before clicking the button that asks for them, and a question with nothing scripted counts
 * as cancelled. The selected key, the optShell or optAll choice and the dialog's key count
 * together decide which keys change.
 */
#include "KeySheetFixture.h"
#include "desktop/Desktop.h"
#include "keysheet/KeyColourDialog.h"
#include "keysheet/KeyFontDialog.h"
#include "mainwindow/MainWindow.h"

#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

// Remembers the colour each colour dialog was opened on.
class ColourSeam : public ScriptedSeam {
public:
    // Records the colour the chooser is seeded with before delegating, so a test can see which
    // key's colour it opened on; the answer itself still comes from ScriptedSeam.
    bool chooseColor(QColor& color, const QString& title) override
    {
        handed.push_back(color);
        return ScriptedSeam::chooseColor(color, title);
    }
    // One entry per chooseColor call since the last clear; the colour test clears it before each
    // click and expects exactly one entry.
    std::vector<QColor> handed;
};

// Adds helpers that select a key and open a style dialog on it, and that fill and open a sheet, on
// top of KeySheetTest's table and sheet helpers.
class KeyStyleTest : public KeySheetTest {
protected:
    // The dialog of name for the key of index of the sheet opened last, as
    // the sheet's popup opens it.
    std::unique_ptr<QDialog> dialogFor(const QString& name, int index)
    {
        // The dialog reads the sheet's selected key, so the key is selected before the dialog is
        // built; with no sheet open a null sheet is passed on, and NoDialogWithoutAnOpenSheet
        // expects no dialog then.
        if (lastSheet)
            lastSheet->SetSelectedKey(index);
        return std::unique_ptr<QDialog>(CreateModalForm(name, session, lastSheet.data()));
    }
    static void click(QDialog& dialog, const char* button)
    {
        // The assertion reports the missing button's name, but it only returns from this helper,
        // so the calling test carries on and its later checks fail as well.
        QAbstractButton* b = dialog.findChild<QAbstractButton*>(button);
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }
    static KeyPreview* preview(QDialog& dialog, const char* name) { return dialog.findChild<KeyPreview*>(name); }

    // A sheet whose keys have captions and a red back colour.
    std::unique_ptr<KeySheetWindow> filledSheet(const QString& form, int keys, bool network = false)
    {
        // Keys are numbered from 1 while the sheet indexes them from 0, so key n is captioned Kn
        // and sits at index n-1; each key gets back colour 255 and text colour 0, and network
        // sheets write to the key database's SpeedKey table instead of SpeedKey01.
        for (int key = 1; key <= keys; ++key)
            insertKey(network ? "SpeedKey" : "SpeedKey01", key, QString("K%1").arg(key), 255, 0, "     0",
                      network ? sheetSource.keyDbPath : QString());
        return openSheet(form);
    }
};

TEST_F(KeyStyleTest, FontDialogOpensOnTheSelectedKey)
{
    auto sheet = filledSheet("frmKeySheet60", 60);
    ASSERT_NE(sheet, nullptr);
    // For the first key and for index 11, the single-key option names the 1-based key, the text
    // box and the single-key preview copy its caption, and that preview takes the key's size on
    // the sheet.
    for (int index : {0, 11}) {
        auto dialog = dialogFor("frmFont60", index);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Font");
        EXPECT_EQ(dialog->findChild<QRadioButton*>("optShell")->text(), QString("[ %1 ] Cell").arg(index + 1));
        EXPECT_TRUE(dialog->findChild<QRadioButton*>("optShell")->isChecked());
        EXPECT_EQ(dialog->findChild<QLineEdit*>("txtText")->text(), QString("K%1").arg(index + 1));
        EXPECT_EQ(preview(*dialog, "lblFont2")->caption(), QString("K%1").arg(index + 1));
        EXPECT_EQ(preview(*dialog, "lblFont1")->caption(), "All");
        EXPECT_EQ(preview(*dialog, "lblFont1")->look().backColor, 255);
        EXPECT_EQ(preview(*dialog, "lblFont2")->size(), sheet->KeyGeometry(index).size());
        // Just right of the key.
        const QRect key = sheet->KeyGeometry(index);
        // The dialog's left edge lies one pixel past the key's right edge plus a 70-twip gap
        // converted for the dialog; a key at x 0 and 50 wide has right() 49, so the dialog sits at
        // sheet x + 50 + the gap.
        EXPECT_EQ(dialog->x(), sheet->x() + key.right() + 1 + TwipsToPixels(70, dialog.get()));
    }
    // The 60-key dialog's save tooltip ends in a full stop, while the 120-key dialog's tooltip,
    // checked in the next test, does not.
    EXPECT_EQ(dialogFor("frmFont60", 0)->findChild<QToolButton*>("cmdSave")->toolTip(), "Save your change.");
}

TEST_F(KeyStyleTest, FontDialogRestylesOneKey)
{
    auto sheet = filledSheet("frmKeySheet60", 60);
    ASSERT_NE(sheet, nullptr);
    auto dialog = dialogFor("frmFont60", 4);
    ASSERT_NE(dialog, nullptr);
    // A caption containing an apostrophe must reach both the key and its table row unchanged.
    dialog->findChild<QLineEdit*>("txtText")->setText("Ali's");
    QFont chosen("Courier");
    chosen.setPointSize(14);
    chosen.setBold(false);
    chosen.setItalic(true);
    // The font is pushed before cmdFont is clicked; the preview changes at once, but the sheet
    // changes only on cmdSave.
    env.seam().pushFont(chosen);
    click(*dialog, "cmdFont");
    EXPECT_EQ(preview(*dialog, "lblFont2")->look().fontName, "Courier");
    click(*dialog, "cmdSave");
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    const SheetKey& key = sheet->Key(4);
    EXPECT_EQ(key.caption, "Ali's");
    EXPECT_EQ(key.look.fontName, "Courier");
    EXPECT_DOUBLE_EQ(key.look.fontSize, 14);
    EXPECT_FALSE(key.look.bold);
    EXPECT_TRUE(key.look.italic);
    EXPECT_EQ(key.look.backColor, 255); // the back colour is the colour dialog's
    // The neighbouring key keeps Arial and its own caption, so only index 4 was restyled.
    EXPECT_EQ(sheet->Key(5).look.fontName, "Arial");
    EXPECT_EQ(sheet->Key(5).caption, "K6");

    // The rows are written only when the sheet is left through mnuExit; row 4 is key 5, and
    // columns 2, 4 and 7 hold caption, font name and size, as the long-family test also reads
    // them.
    trigger(sheet.get(), "mnuExit");
    const std::vector<QStringList> rows = rowsOf("SpeedKey01");
    EXPECT_EQ(rows[4][2], "Ali's");
    EXPECT_EQ(rows[4][4], "Courier");
    EXPECT_EQ(rows[4][6], "True");
    EXPECT_EQ(rows[4][7], "14");
}

TEST_F(KeyStyleTest, FontDialogWithAllRestylesEveryKeyButNotTheCaptions)
{
    auto sheet = filledSheet("frmKeySheet120", 120);
    ASSERT_NE(sheet, nullptr);
    auto dialog = dialogFor("frmFont120", 7);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->findChild<QToolButton*>("cmdSave")->toolTip(), "Save your change");
    // With optAll chosen only the all-keys preview stays visible.
    dialog->findChild<QRadioButton*>("optAll")->click();
    EXPECT_FALSE(preview(*dialog, "lblFont2")->isVisibleTo(dialog.get()));
    EXPECT_TRUE(preview(*dialog, "lblFont1")->isVisibleTo(dialog.get()));
    // Typing while "All" is chosen shows in the all-keys preview only.
    dialog->findChild<QLineEdit*>("txtText")->setText("TYPED");
    EXPECT_EQ(preview(*dialog, "lblFont1")->caption(), "TYPED");
    EXPECT_EQ(preview(*dialog, "lblFont2")->caption(), "K8");
    QFont chosen("Courier");
    chosen.setPointSize(8);
    env.seam().pushFont(chosen);
    click(*dialog, "cmdFont");
    // Saving with All changes every key's font, while each caption keeps its Kn text, so the typed
    // TYPED never reaches a key.
    click(*dialog, "cmdSave");

    // Samples the first key, the selected key and the last of the 120 keys.
    for (int i : {0, 7, 119}) {
        EXPECT_EQ(sheet->Key(i).look.fontName, "Courier") << i;
        EXPECT_DOUBLE_EQ(sheet->Key(i).look.fontSize, 8) << i;
        EXPECT_EQ(sheet->Key(i).caption, QString("K%1").arg(i + 1)) << i;
        EXPECT_EQ(sheet->Key(i).look.backColor, 255) << i;
    }
    EXPECT_EQ(sheet->SelectedKey(), 120); // the walk leaves it at the key count
}

TEST_F(KeyStyleTest, CancelChangesNothing)
{
    auto sheet = filledSheet("frmKeySheet60", 60);
    ASSERT_NE(sheet, nullptr);
    {
        // Cancel in the font dialog: no message, the dialog stays open.
        auto dialog = dialogFor("frmFont60", 3);
        click(*dialog, "cmdFont"); // nothing scripted: the font dialog is cancelled
        EXPECT_EQ(preview(*dialog, "lblFont2")->look().fontName, "Arial");
        EXPECT_TRUE(env.seam().messages().empty());
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        // "Cancel" after changes in the previews: the sheet is unchanged.
        dialog->findChild<QLineEdit*>("txtText")->setText("CHANGED");
        click(*dialog, "cmdCancel");
        EXPECT_EQ(sheet->Key(3).caption, "K4");
    }
    {
        // The colour dialog for the same key: its cancelled chooser leaves back colour 255 and
        // keeps the dialog open, and only cmdExit closes it, with Rejected.
        auto dialog = dialogFor("frmSelect60", 3);
        click(*dialog, "cmdColor1"); // the colour dialog is cancelled
        EXPECT_EQ(sheet->Key(3).look.backColor, 255);
        EXPECT_NE(dialog->result(), QDialog::Accepted);
        EXPECT_TRUE(env.seam().messages().empty());
        click(*dialog, "cmdExit");
        EXPECT_EQ(dialog->result(), QDialog::Rejected);
    }
}

TEST_F(KeyStyleTest, ColourDialogRestylesOneKeyOrAll)
{
    // Alternates sheet size and the all-or-one choice so each dialog size is tried both ways; the
    // expectations below show that cmdColor1 sets the back colour and cmdColor2 the text colour.
    const struct {
        const char* sheetForm;
        const char* dialog;
        int keys;
        bool all;
        const char* button;
    } cases[] = {
        {"frmKeySheet60", "frmSelect60", 60, true, "cmdColor1"},
        {"frmKeySheet120", "frmSelect120", 120, false, "cmdColor2"},
        {"frmKeySheet60", "frmSelect60", 60, false, "cmdColor1"},
        {"frmKeySheet120", "frmSelect120", 120, true, "cmdColor2"},
    };
    // The recording seam replaces the environment's seam for the whole loop and is put back after
    // it.
    ColourSeam seam;
    SetSeam(&seam);
    int layout = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.dialog) + (c.all ? " All " : " one ") + c.button);
        // The counter is increased before the table name is built, so the first case sets layout 0
        // and fills SpeedKey01, the second sets layout 1 and fills SpeedKey02, and no case sees
        // another case's rows.
        sheetSource.layout = layout++;
        for (int key = 1; key <= c.keys; ++key)
            insertKey(QString("SpeedKey%1").arg(layout, 2, 10, QChar('0')), key, "K", 255, key == 10 ? 65280 : 0);
        auto sheet = openSheet(c.sheetForm);
        ASSERT_NE(sheet, nullptr);
        auto dialog = dialogFor(c.dialog, 9);
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), "Color");
        if (c.all)
            dialog->findChild<QRadioButton*>("optAll")->click();
        const bool back = std::string(c.button) == "cmdColor1";
        seam.handed.clear();
        // The pushed QColor(0, 0, 255) is expected to be stored as 16711680 in the checks below.
        seam.pushColor(QColor(0, 0, 255));
        click(*dialog, c.button);
        // Unlike the font dialog, a chosen colour accepts and closes the dialog at once, with no
        // save step.
        EXPECT_EQ(dialog->result(), QDialog::Accepted);
        // The colour dialog opens on the selected key's colour.
        ASSERT_EQ(seam.handed.size(), 1u);
        // A stored 255 is expected back as QColor(255, 0, 0) for the back colour, and a stored
        // 65280 as QColor(0, 255, 0) for the text colour.
        EXPECT_EQ(seam.handed[0], back ? QColor(255, 0, 0) : QColor(0, 255, 0));

        for (int i = 0; i < c.keys; ++i) {
            const bool changed = c.all || i == 9;
            const KeyLook& look = sheet->Key(i).look;
            // Traced for a one-key cmdColor2 case: index 9 gets text 16711680 and keeps back 255,
            // while index 8 keeps back 255 and text 0.
            const int expectedBack = back && changed ? 16711680 : 255;
            const int expectedText = !back && changed ? 16711680 : (i == 9 ? 65280 : 0);
            ASSERT_EQ(look.backColor, expectedBack) << i;
            ASSERT_EQ(look.textColor, expectedText) << i;
            ASSERT_EQ(sheet->Key(i).caption, "K") << i;
        }
        // A one-key change leaves the selection on 9; the all-keys walk leaves it at the key
        // count, 60 or 120.
        EXPECT_EQ(sheet->SelectedKey(), c.all ? c.keys : 9);
        trigger(sheet.get(), "mnuExit");
    }
    SetSeam(&env.seam());
}

TEST_F(KeyStyleTest, PopupMenuOpensTheDialogsOfTheOpenSheet)
{
    makeMainWindow();
    useKeyDatabase("10.1.2.3");
    auto sheet = filledSheet("frmKeySheet120TCP", 120, true);
    ASSERT_NE(sheet, nullptr);
    env.seam().pushColor(QColor(0, 0, 255));
    QString opened;
    // The modal hook runs in place of the dialog's own loop: it records which form the menu
    // opened, clicks cmdColor1 (answered by the colour pushed above) and returns the dialog's
    // result.
    env.seam().pushModal([&](QDialog& dialog) {
        opened = dialog.objectName();
        dialog.findChild<QAbstractButton*>("cmdColor1")->click();
        return dialog.result();
    });
    // A right press on key 64 selects it and raises the main window's 120-key popup, which may not
    // be visible straight away, so the test waits for it.
    sheet->PressKey(64, Qt::RightButton, QPoint(10, 10));
    EXPECT_EQ(sheet->SelectedKey(), 64);
    QMenu* menu = ShownMainWindow()->PopupMenu120();
    ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); }));
    ShownMainWindow()->MenuAction("mnuPopup120_Color")->trigger();
    menu->hide();
    EXPECT_EQ(opened, "frmSelect120");
    EXPECT_EQ(sheet->Key(64).look.backColor, 16711680);
    EXPECT_EQ(sheet->Key(63).look.backColor, 255);

    trigger(sheet.get(), "mnuExit");
    // With true, rowsOf reads the key database's SpeedKey table; the expectation shows the back
    // colour in column 3 of row 64.
    const std::vector<QStringList> rows = rowsOf("SpeedKey", true);
    ASSERT_EQ(rows.size(), 120u);
    EXPECT_EQ(rows[64][3], "16711680");
}

// With a layout sheet and a scale's sheet of one size open, the popup's
// dialogs change the sheet whose key was pressed, never the other.
TEST_F(KeyStyleTest, TheDialogsActOnTheSheetPressedLast)
{
    makeMainWindow();
    useKeyDatabase("10.0.0.5");
    auto layout = filledSheet("frmKeySheet60", 60);
    auto scale = filledSheet("frmKeySheet60TCP", 60, true);
    ASSERT_NE(layout, nullptr);
    ASSERT_NE(scale, nullptr);
    // Each turn presses one sheet and checks that the other keeps the colour it had before the
    // turn, so the second turn also shows the first turn's change staying on the scale sheet.
    const std::pair<KeySheetWindow*, KeySheetWindow*> turns[] = {{scale.get(), layout.get()},
                                                                 {layout.get(), scale.get()}};
    for (const auto& [pressed, other] : turns) {
        SCOPED_TRACE(pressed->objectName().toStdString());
        const int otherBack = other->Key(3).look.backColor;
        pressed->PressKey(3, Qt::RightButton, QPoint(10, 10));
        QMenu* menu = ShownMainWindow()->PopupMenu60();
        ASSERT_TRUE(WaitUntil([menu] { return menu->isVisible(); }));
        env.seam().pushColor(QColor(0, 0, 255));
        QString opened;
        env.seam().pushModal([&](QDialog& dialog) {
            opened = dialog.objectName();
            dialog.findChild<QAbstractButton*>("cmdColor1")->click();
            return dialog.result();
        });
        ShownMainWindow()->MenuAction("mnuPopup60_Color")->trigger();
        menu->hide();
        EXPECT_EQ(opened, "frmSelect60");
        EXPECT_EQ(pressed->Key(3).look.backColor, 16711680);
        EXPECT_EQ(other->Key(3).look.backColor, otherBack);
    }
}

TEST_F(KeyStyleTest, NoDialogWithoutAnOpenSheet)
{
    EXPECT_EQ(dialogFor("frmFont60", 0), nullptr);
    // A 60-key sheet opens even with no keys inserted.
    auto sheet = openSheet("frmKeySheet60");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(dialogFor("frmFont120", 0), nullptr);  // the open sheet has 60 keys
    EXPECT_EQ(dialogFor("frmSelect60", 60), nullptr); // no such key
    EXPECT_NE(dialogFor("frmSelect60", 0), nullptr); // the open sheet of 60 keys
    sheet.reset();
    EXPECT_EQ(dialogFor("frmSelect60", 0), nullptr); // no sheet is open any more
}

} // namespace

TEST_F(KeyStyleTest, AFontFamilyLongerThanItsColumnIsCutAndEveryKeyKeepsItsRow)
{
    // The 70-character family is longer than the 64 characters kept in the stored font column.
    const QString family = "Noto Sans Display ExtraCondensed SemiBold Italic Variable Font Extra 2"; // 70
    ASSERT_GT(family.size(), 64);
    useKeyDatabase("10.0.0.8");
    for (const bool network : {false, true}) {
        SCOPED_TRACE(network ? "scale key database" : "layout table");
        sheetSource.scaleAddress = network ? "10.0.0.8" : ""; // the style dialogs look for the sheet of this kind
        const QString table = network ? "SpeedKey" : "SpeedKey01";
        auto sheet = filledSheet(network ? "frmKeySheet120TCP" : "frmKeySheet120", 120, network);
        ASSERT_NE(sheet, nullptr);
        auto dialog = dialogFor("frmFont120", 0);
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QRadioButton*>("optAll")->click();
        QFont chosen(family);
        chosen.setPointSize(9);
        env.seam().pushFont(chosen);
        click(*dialog, "cmdFont");
        click(*dialog, "cmdSave");
        // Clearing the seam before exit means any message box counted below comes from writing the
        // rows.
        env.seam().clear();
        trigger(sheet.get(), "mnuExit");
        EXPECT_TRUE(env.seam().messages().empty()) << env.seam().messages().size() << " boxes";

        const std::vector<QStringList> rows = rowsOf(table, network);
        ASSERT_EQ(rows.size(), 120u);
        // Every row keeps its own caption, so the cut name shifted or merged no rows, and each
        // font column holds the first 64 characters.
        for (int i = 0; i < 120; ++i) {
            EXPECT_EQ(rows[std::size_t(i)][2], QString("K%1").arg(i + 1)) << i;
            EXPECT_EQ(rows[std::size_t(i)][4], family.left(64)) << i;
            EXPECT_EQ(rows[std::size_t(i)][7], "9") << i;
        }
        sheet.reset();
        // Reopening reads the rows back, so the last key shows the cut name loaded from storage.
        auto again = openSheet(network ? "frmKeySheet120TCP" : "frmKeySheet120");
        ASSERT_NE(again, nullptr);
        EXPECT_EQ(again->Key(119).look.fontName, family.left(64)); // the cut name still names the font
    }
}
