/*
 * Drives whole key sheet windows, opened by form name over the fixture's database. The tests cover
 * loading layout rows into keys, writing a sheet's keys back once when it closes, key placement,
 * rendering, printing through the seam's printer answers, right-button menus, and network sheets
 * that work on a scale's key database. Messages are collected by env.seam(), so tests that expect
 * silence check that the list is empty.
 */
#include "KeySheetFixture.h"
#include "db/DataAccess.h"
#include "db/KeyDatabase.h"
#include "mainwindow/MainWindow.h"

#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTest>

namespace {

// The row that closing stores for an untouched key 1: key "  1", PLU "     0", empty caption, the
// default look, with strikethrough, text colour and underline off.
const QStringList kDefaultRow{"  1", "     0", "", "16777215", "Arial", "True", "False", "10", "False", "0", "False"};

TEST_F(KeySheetTest, EmptyLayoutShowsDefaultKeysAndClosingStoresOnlyTheSheetsKeys)
{
    const struct {
        const char* form;
        int keys;
        const char* tip;
    } cases[] = {
        {"frmKeySheet60", 60, "if you press the right button of  mouse, you can change the font and the color. "},
        {"frmKeySheet120", 120, "if you press the right button of  mouse, you will change Font and color. "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        // Layout n reads table SpeedKey numbered n + 1 in two digits, so layout 2 is SpeedKey03
        // and layout 9 is SpeedKey10.
        sheetSource.layout = c.keys == 60 ? 2 : 9; // SpeedKey03, SpeedKey10
        const QString table = c.keys == 60 ? "SpeedKey03" : "SpeedKey10";
        auto sheet = openSheet(c.form);
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->windowTitle(), "Speed Key");
        EXPECT_EQ(sheet->findChildren<QWidget*>(QRegularExpression("^lblPset_\\d+$")).size(), c.keys);
        // Tooltips are compared character for character, double spaces and trailing spaces
        // included. The text differs between the 60- and 120-key forms and between keys with and
        // without a row.
        EXPECT_EQ(sheet->findChild<QWidget*>("lblPset_0")->toolTip(), c.tip);
        EXPECT_EQ(sheet->Key(c.keys - 1).look.fontName, "Arial");
        EXPECT_EQ(sheet->findChild<QLabel*>("lblScaleName")->text(), "");
        trigger(sheet.get(), "mnuExit");

        const std::vector<QStringList> rows = rowsOf(table);
        ASSERT_EQ(int(rows.size()), c.keys);
        EXPECT_EQ(rows[0], kDefaultRow);
        // The last key number is padded to three places: " 60" or "120".
        EXPECT_EQ(rows.back()[0], QString("%1").arg(c.keys, 3));
        EXPECT_TRUE(env.seam().messages().empty());
    }
}

TEST_F(KeySheetTest, RowsAreMatchedToKeysByNumber)
{
    // A layout that holds only keys 61 to 120 (and key 3): taken by position
    // they would land on keys 1 to 61.
    insertKey("SpeedKey01", 3, "THREE", 255);
    for (int key = 61; key <= 120; ++key)
        insertKey("SpeedKey01", key, QString("K%1").arg(key));
    auto sheet = openSheet("frmKeySheet120");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Key(2).caption, "THREE");
    EXPECT_EQ(sheet->Key(2).look.backColor, 255);
    EXPECT_EQ(sheet->Key(60).caption, "K61");
    EXPECT_EQ(sheet->Key(119).caption, "K120");
    // Keys 1, 2, 4 and 60 have no row, so each keeps the empty caption and the no-row tooltip.
    for (int i : {0, 1, 3, 59}) {
        EXPECT_FALSE(sheet->Key(i).fromRow) << i;
        EXPECT_EQ(sheet->Key(i).caption, "") << i;
        EXPECT_EQ(sheet->findChild<QWidget*>(QString("lblPset_%1").arg(i))->toolTip(),
                  "if you press the right button of  mouse, you will change Font and color. ");
    }
    EXPECT_EQ(sheet->findChild<QWidget*>("lblPset_2")->toolTip(),
              "If you press the right button of mouse, you can change the font and the color.  ");

    // A key without a row keeps its new look: closing stores it as a row.
    SheetKey key = sheet->Key(0);
    key.look.backColor = 65280;
    sheet->SetKey(0, key);
    trigger(sheet.get(), "mnuExit");
    const std::vector<QStringList> rows = rowsOf("SpeedKey01");
    ASSERT_EQ(rows.size(), 120u);
    EXPECT_EQ(rows[0][3], "65280");
    EXPECT_EQ(rows[2][2], "THREE");
    EXPECT_EQ(rows[60][2], "K61");
}

TEST_F(KeySheetTest, SixtyKeySheetLeavesTheOtherKeysAlone)
{
    for (int key = 1; key <= 120; ++key)
        insertKey("SpeedKey01", key, QString("K%1").arg(key), 255, 65280, "    42");
    auto sheet = openSheet("frmKeySheet60");
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->Key(59).caption, "K60");
    for (int i = 0; i < 60; ++i) {
        SheetKey key = sheet->Key(i);
        key.look.fontSize = 12;
        sheet->SetKey(i, key);
    }
    trigger(sheet.get(), "mnuExit");
    const std::vector<QStringList> rows = rowsOf("SpeedKey01");
    // The 60-key sheet rewrites only its own 60 rows; rows 61 to 120 stay, so the count remains
    // 120.
    ASSERT_EQ(rows.size(), 120u);
    EXPECT_EQ(rows[59][7], "12");
    EXPECT_EQ(rows[59][1], "    42"); // the PLU number goes back as it came
    EXPECT_EQ(rows[60][7], "10");     // key 61: untouched
    EXPECT_EQ(rows[60][2], "K61");
}

TEST_F(KeySheetTest, CaptionWithAQuoteIsStoredAsTyped)
{
    auto sheet = openSheet("frmKeySheet60");
    ASSERT_NE(sheet, nullptr);
    SheetKey key = sheet->Key(4);
    // The caption mixes quotes, a comment marker and a semicolon; it must read back exactly, with
    // no message raised.
    key.caption = "Ali's 'best' -- ; DROP";
    sheet->SetKey(4, key);
    trigger(sheet.get(), "mnuExit");
    const std::vector<QStringList> rows = rowsOf("SpeedKey01");
    ASSERT_EQ(rows.size(), 60u);
    EXPECT_EQ(rows[4][2], "Ali's 'best' -- ; DROP");
    EXPECT_TRUE(env.seam().messages().empty());
}

TEST_F(KeySheetTest, EveryWayOfClosingWritesOnce)
{
    const struct {
        const char* how;
        std::function<void(KeySheetWindow&)> close;
    } cases[] = {
        {"Exit", [](KeySheetWindow& s) { trigger(&s, "mnuExit"); }},
        {"frame", [](KeySheetWindow& s) { s.close(); }},
        {"Escape", [](KeySheetWindow& s) { s.reject(); }},
        {"shown, then frame", [](KeySheetWindow& s) {
             s.show();
             s.close();
         }},
    };
    // Each case uses the next layout, so its rows land in a table of their own: layout 0 writes
    // SpeedKey01, layout 1 SpeedKey02, and so on.
    int layout = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.how);
        sheetSource.layout = layout;
        const QString table = QString("SpeedKey%1").arg(++layout, 2, 10, QChar('0'));
        auto sheet = openSheet("frmKeySheet60");
        ASSERT_NE(sheet, nullptr);
        c.close(*sheet);
        sheet->close(); // a second close writes nothing more
        EXPECT_EQ(rowsOf(table).size(), 60u);
        // Google Test builds the streamed message only when the check fails, so front() is reached
        // only when the list has an entry.
        EXPECT_TRUE(env.seam().messages().empty()) << env.seam().messages().front().text.toStdString();
    }
}

TEST_F(KeySheetTest, KeysLieOnTheirCells)
{
    auto sheet = openSheet("frmKeySheet120");
    ASSERT_NE(sheet, nullptr);
    // Pixels per twip of the shown sheet; each key label must lie within a pixel of its twip cell
    // scaled by this factor.
    const double scale = sheet->findChild<QWidget*>("Image1")->width() / double(kSheetWidthTwips);
    for (int i : {0, 11, 12, 59, 60, 119}) {
        const QRectF expected = KeyRectTwips(i, 120);
        const QRect shown = sheet->findChild<QWidget*>(QString("lblPset_%1").arg(i))->geometry();
        EXPECT_NEAR(shown.x(), expected.x() * scale, 1.0) << i;
        EXPECT_NEAR(shown.y(), expected.y() * scale, 1.0) << i;
        EXPECT_NEAR(shown.width(), expected.width() * scale, 1.0) << i;
        EXPECT_NEAR(shown.height(), expected.height() * scale, 1.0) << i;
    }
}

TEST_F(KeySheetTest, RenderedSheetShowsColoursCaptionsAndPluNumbers)
{
    insertKey("SpeedKey01", 1, "MMMMMM", 255, 16711680, "   123"); // red key, blue text
    insertKey("SpeedKey01", 14, "", 32768);                       // green, no caption, no PLU
    auto sheet = openSheet("frmKeySheet60");
    ASSERT_NE(sheet, nullptr);
    // 1440 twips per inch divided by 10 gives 144 pixels per inch.
    const double scale = 1.0 / 10; // 144 dpi
    const QImage image = sheet->RenderImage(scale);
    ASSERT_EQ(image.width(), 1336);

    const QRectF key1 = KeyRectTwips(0, 60);
    const QRectF key14 = KeyRectTwips(13, 60);
    const QRectF key2 = KeyRectTwips(1, 60);
    // Back colours fill their keys; the lower part of a key holds no text.
    const QRectF lower1(key1.x(), key1.center().y() + 100, key1.width(), key1.height() / 2 - 100);
    // For key 1 the strip starts 100 twips below the centre and is 257.5 twips high. At a tenth,
    // less the 2-pixel inset on each side, it is about 100.5 by 21.75 pixels, so more than about
    // 1967 pixels must be red.
    EXPECT_GT(pixelsOf(image, lower1, Qt::red, scale), 0.9 * (lower1.width() * scale - 4) * (lower1.height() * scale - 4));
    EXPECT_GT(pixelsOf(image, key14, QColor(0, 128, 0), scale), 0);
    // Key 14 must show green and no red, so key 1's colour does not spill into other cells.
    EXPECT_EQ(pixelsOf(image, key14, Qt::red, scale), 0);
    // The caption in its text colour on the key, nothing on a key without one.
    EXPECT_GT(pixelsOf(image, key1, Qt::blue, scale), 20);
    EXPECT_EQ(pixelsOf(image, key2, Qt::blue, scale), 0);
    // PLU number 123 under key 1 in the key's text colour; blank under key 14.
    EXPECT_GT(pixelsOf(image, PluLabelRectTwips(0), Qt::blue, scale), 5);
    // The "     0" PLU text of key 14 gives an empty label, so no black text may appear there.
    EXPECT_EQ(pixelsOf(image, PluLabelRectTwips(13), Qt::black, scale), 0);
}

TEST_F(KeySheetTest, MissingOrBrokenPictureLeavesThePlainBackground)
{
    auto plain = openSheet("frmKeySheet60");
    ASSERT_NE(plain, nullptr);
    const QRectF corner(20, 20, 300, 200); // outside every key
    const double scale = 1.0 / 15;
    EXPECT_EQ(pixelsOf(plain->RenderImage(scale), corner, Qt::red, scale), 0);
    trigger(plain.get(), "mnuExit");

    QFile broken(env.home() + "/Sheet2.bmp");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file carries a bitmap signature but no image data; the sheet must still open and keep
    // the plain background.
    broken.write("BM not a bitmap");
    broken.close();
    auto withBroken = openSheet("frmKeySheet60");
    ASSERT_NE(withBroken, nullptr);
    EXPECT_EQ(pixelsOf(withBroken->RenderImage(scale), corner, Qt::red, scale), 0);
    trigger(withBroken.get(), "mnuExit");

    QImage red(100, 50, QImage::Format_RGB32);
    red.fill(Qt::red);
    ASSERT_TRUE(red.save(env.home() + "/Sheet2.bmp", "BMP"));
    auto withPicture = openSheet("frmKeySheet60");
    ASSERT_NE(withPicture, nullptr);
    // At a fifteenth the corner becomes pixels (1, 1, 20, 13), inset to 16 by 9, which is 144
    // pixels; more than 100 red ones mean the picture fills the background.
    EXPECT_GT(pixelsOf(withPicture->RenderImage(scale), corner, Qt::red, scale), 100);
    trigger(withPicture.get(), "mnuExit");
}

TEST_F(KeySheetTest, PrintWritesAPdfOfTheSheet)
{
    insertKey("SpeedKey01", 1, "APPLE");
    auto sheet = openSheet("frmKeySheet60");
    ASSERT_NE(sheet, nullptr);
    const QString pdf = env.home() + "/sheet.pdf";
    sheet->SetPrintFileName(pdf);
    // The queued printer answer accepts the dialog; with a print file set, the output goes to that
    // PDF.
    env.seam().pushPrinter(true);
    trigger(sheet.get(), "mnuPrint");
    ASSERT_TRUE(QFile::exists(pdf));
    EXPECT_EQ(sheet->LastPrintFile(), pdf);
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF"));
    EXPECT_GT(bytes.size(), 2000);
    EXPECT_TRUE(env.seam().messages().empty());
}

TEST_F(KeySheetTest, WithoutAPrinterTheSheetGoesToAPdfAndTheUserIsToldWhere)
{
    // On a machine with a default printer the sheet would print there and not fall back to a PDF,
    // so the test runs only without one.
    if (!QPrinterInfo::defaultPrinter().isNull())
        GTEST_SKIP() << "a printer is set up on this machine";
    insertKey("SpeedKey01", 1, "APPLE");
    auto sheet = openSheet("frmKeySheet60");
    ASSERT_NE(sheet, nullptr);
    env.seam().pushPrinter(true);
    trigger(sheet.get(), "mnuPrint");
    const QString pdf = sheet->LastPrintFile();
    // The fallback file goes under Print in the home directory, with a name starting SpeedKey_.
    EXPECT_TRUE(pdf.startsWith(env.home() + "/Print/SpeedKey_")) << pdf.toStdString();
    EXPECT_TRUE(QFile::exists(pdf));
    ASSERT_EQ(env.seam().messages().size(), 1u);
    // The message joins its lines with "\r\n" and ends with the full path.
    EXPECT_EQ(env.seam().messages()[0].text,
              "No printer is set up.\r\nThe printout is saved as a PDF file:\r\n" + pdf);
}

TEST_F(KeySheetTest, CancelledPrinterDialogPrintsNothing)
{
    const struct {
        const char* form;
        const char* message;
        bool network;
    } cases[] = {
        {"frmKeySheet60", "Printing is cancelled.", false},
        {"frmKeySheet120", "Printing is cancelled.", false},
        {"frmKeySheet60TCP", "Printing is cancelled.", true},
        {"frmKeySheet120TCP", " Printing is cancelled.", true},
    };
    // The network forms read their keys from a scale's key database, so one must exist before any
    // case opens its sheet.
    useKeyDatabase("10.0.0.5");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        auto sheet = openSheet(c.form);
        ASSERT_NE(sheet, nullptr);
        const QString pdf = env.home() + "/" + c.form + ".pdf";
        sheet->SetPrintFileName(pdf);
        // Clearing just before the answer is queued leaves only the cancel message to count.
        env.seam().clear();
        env.seam().pushPrinter(false);
        trigger(sheet.get(), "mnuPrint");
        EXPECT_FALSE(QFile::exists(pdf));
        ASSERT_EQ(env.seam().messages().size(), 1u);
        // The 120-key network form's text starts with a space, and the comparison is exact.
        EXPECT_EQ(env.seam().messages()[0].text, c.message);
        EXPECT_EQ(env.seam().messages()[0].title, "Ulmar Scale");
        EXPECT_EQ(env.seam().messages()[0].icon, MsgIcon::None);
        trigger(sheet.get(), "mnuExit");
    }
}

TEST_F(KeySheetTest, PressOnAKeySelectsItAndTheRightButtonPopsUpTheMenu)
{
    makeMainWindow();
    const struct {
        const char* form;
        int key;
        QMenu* (MainWindow::*menu)() const;
    } cases[] = {
        {"frmKeySheet60", 11, &MainWindow::PopupMenu60},
        {"frmKeySheet120", 119, &MainWindow::PopupMenu120},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        auto sheet = openSheet(c.form);
        ASSERT_NE(sheet, nullptr);
        sheet->show();
        QWidget* key = sheet->findChild<QWidget*>(QString("lblPset_%1").arg(c.key));
        // The pointer to member picks the main window's popup menu that belongs to this form.
        QMenu* menu = (ShownMainWindow()->*c.menu)();
        QTest::mousePress(key, Qt::LeftButton, {}, QPoint(5, 5));
        EXPECT_EQ(sheet->SelectedKey(), c.key);
        EXPECT_FALSE(menu->isVisible());
        // Resetting the selection shows that the right press selects the key as well, not only the
        // left press before it.
        sheet->SetSelectedKey(0);
        QTest::mousePress(key, Qt::RightButton, {}, QPoint(5, 5));
        EXPECT_EQ(sheet->SelectedKey(), c.key);
        // WaitUntil polls, because the menu need not be visible the moment the press returns.
        EXPECT_TRUE(WaitUntil([menu] { return menu->isVisible(); }));
        menu->hide();
        trigger(sheet.get(), "mnuExit");
    }
}

TEST_F(KeySheetTest, NetworkSheetWorksOnTheScalesKeyDatabase)
{
    useKeyDatabase("192.168.1.20");
    insertKey("SpeedKey", 2, "PEAR", 255, 0, "     7", sheetSource.keyDbPath);
    auto sheet = openSheet("frmKeySheet60TCP");
    ASSERT_NE(sheet, nullptr);
    // The scale name label shows the key database's address; it is bold only on the 120-key
    // network form.
    EXPECT_EQ(sheet->findChild<QLabel*>("lblScaleName")->text(), "192.168.1.20");
    EXPECT_FALSE(sheet->findChild<QLabel*>("lblScaleName")->font().bold());
    EXPECT_EQ(sheet->Key(1).caption, "PEAR");
    EXPECT_EQ(sheet->findChild<QWidget*>("lblPset_1")->toolTip(),
              "If you press the right button of  mouse, you can change the font and the color. ");
    EXPECT_EQ(sheet->findChild<QWidget*>("lblPset_0")->toolTip(),
              "if you press the right button of  mouse, you will change Font and color. ");
    trigger(sheet.get(), "mnuExit");
    const std::vector<QStringList> rows = rowsOf("SpeedKey", true);
    ASSERT_EQ(rows.size(), 60u);
    EXPECT_EQ(rows[1][2], "PEAR");
    EXPECT_EQ(rows[1][1], "     7");
    // The main database's layouts are not touched.
    EXPECT_TRUE(rowsOf("SpeedKey01").empty());

    // The 120-key network sheet reads the same SpeedKey table: key 2 is found again, and the 60
    // rows written above cover only keys 1 to 60, so closing adds 60 more.
    auto big = openSheet("frmKeySheet120TCP");
    ASSERT_NE(big, nullptr);
    EXPECT_TRUE(big->findChild<QLabel*>("lblScaleName")->font().bold());
    EXPECT_EQ(big->Key(1).caption, "PEAR");
    EXPECT_FALSE(big->Key(60).fromRow); // keys 61 to 120 have no row yet
    trigger(big.get(), "mnuExit");
    EXPECT_EQ(rowsOf("SpeedKey", true).size(), 120u);
}

TEST_F(KeySheetTest, KeyDatabaseGoneAtClosingWritesNothing)
{
    useKeyDatabase("10.0.0.7");
    insertKey("SpeedKey", 1, "KEEP", 255, 0, "     1", sheetSource.keyDbPath);
    const QString stored = sheetSource.keyDbPath;
    auto sheet = openSheet("frmKeySheet60TCP");
    ASSERT_NE(sheet, nullptr);
    SheetKey key = sheet->Key(0);
    key.caption = "LOST";
    sheet->SetKey(0, key);
    const QString away = dataDir() + "/P_shop_10_0_0_7.away";
    // An empty result is taken as a clean close of the key database; after that the file can be
    // renamed away, so the write at closing finds no database.
    EXPECT_EQ(CloseKeyDatabase(stored), "");
    ASSERT_TRUE(QFile::rename(stored, away));
    env.seam().clear();
    trigger(sheet.get(), "mnuExit");
    EXPECT_FALSE(env.seam().messages().empty()); // the data layer's own messages

    ASSERT_TRUE(QFile::rename(away, stored));
    const std::vector<QStringList> rows = rowsOf("SpeedKey", true);
    // Only the row inserted before opening is there: neither the LOST caption nor the other 59
    // keys were written.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0][2], "KEEP");
}

TEST_F(KeySheetTest, UnreadableRowsOpenNoSheet)
{
    // An out-of-range layout index makes reading fail, so no sheet is created and the data layer's
    // message is the only one.
    sheetSource.layout = 10; // no such layout
    EXPECT_EQ(openSheet("frmKeySheet60"), nullptr);
    ASSERT_EQ(env.seam().messages().size(), 1u);
    EXPECT_TRUE(env.seam().messages()[0].text.contains("Subscript out of range"));

    env.seam().clear();
    sheetSource.scaleAddress = "10.0.0.9";
    sheetSource.keyDbPath = dataDir() + "/no/such/P_shop_10_0_0_9.mdb";
    EXPECT_EQ(openSheet("frmKeySheet120TCP"), nullptr);
    EXPECT_FALSE(env.seam().messages().empty());
    // Opening a network sheet on a path whose folder does not exist must fail without creating the
    // database file.
    EXPECT_FALSE(QFile::exists(sheetSource.keyDbPath));
}

} // namespace
