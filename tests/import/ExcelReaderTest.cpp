// The workbook reader's isolation: the stream parser against malformed
// input, and the Excel import window when the reader crashes, hangs, ends
// badly or writes nonsense: a clear message, nothing stored, and the window
// and the main window's commands usable afterwards.
#include "ImportTestSupport.h"

#include "core/IniFile.h"
#include "import/ImportLayouts.h"
#include "import/ImportWindow.h"
#include "import/SheetCells.h"
#include "import/SheetCellsFormat.h"
#include "import/XlsReadProcess.h"

#include <QFile>
#include <QPushButton>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Builds bytes in the reader's stream format: a header with the sheet size, one record per cell in
// the order given, and an end record carrying the number of cells.
std::string Stream(unsigned rows, unsigned cols, const std::vector<std::tuple<unsigned, unsigned, std::string>>& cells)
{
    std::string out;
    sheetcells::AppendHeader(out, rows, cols);
    for (const auto& [row, col, text] : cells)
        sheetcells::AppendCell(out, row, col, text);
    sheetcells::AppendEnd(out, cells.size());
    return out;
}

// An empty optional means the parser refused the bytes.
std::optional<SheetCells> Parse(const std::string& bytes)
{
    return ParseSheetCells(QByteArrayView(bytes.data(), qsizetype(bytes.size())));
}

} // namespace

TEST(SheetCellsStream, ReadsTheCellsTheReaderWrote)
{
    const auto sheet = Parse(Stream(4, 3, {{0, 0, "PLU No."}, {0, 2, "Price"}, {2, 1, "\xC5\x9E" "eker"}, {3, 0, "a\nb"}}));
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->rows, 4);
    EXPECT_EQ(sheet->cols, 3);
    EXPECT_EQ(sheet->Cell(0, 0), "PLU No.");
    // Cells never written read as empty. So do cells outside the sheet, including a negative row,
    // which return empty rather than failing.
    EXPECT_EQ(sheet->Cell(0, 1), "");
    EXPECT_EQ(sheet->Cell(0, 2), "Price");
    EXPECT_EQ(sheet->Cell(1, 0), "");
    EXPECT_EQ(sheet->Cell(2, 1), u"Şeker"_qs);
    EXPECT_EQ(sheet->Cell(3, 0), "a\nb");
    EXPECT_EQ(sheet->Cell(4, 0), "");
    EXPECT_EQ(sheet->Cell(0, 3), "");
    EXPECT_EQ(sheet->Cell(-1, 0), "");

    const auto empty = Parse(Stream(0, 0, {}));
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->rows, 0);
    EXPECT_EQ(empty->Cell(0, 0), "");
    // A sheet at the largest size is accepted, and its last cell, row 65535 and column 255, is
    // still readable.
    const auto largest = Parse(Stream(sheetcells::kMaxRows, sheetcells::kMaxCols, {{65535, 255, "x"}}));
    ASSERT_TRUE(largest);
    EXPECT_EQ(largest->Cell(65535, 255), "x");
}

TEST(SheetCellsStream, RefusesAnythingMalformed)
{
    // The good stream must parse, so each refusal below comes from its one change.
    const std::string good = Stream(2, 2, {{0, 0, "A"}, {1, 1, "B"}});
    ASSERT_TRUE(Parse(good));
    // The head is the magic line plus a 2 by 2 size line. A cell record is C, row, column and byte
    // length, then exactly that many bytes and a newline. E closes the stream with the cell count.
    const std::string head = std::string(sheetcells::kMagic) + "S 2 2\n";
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Taken together, the cases require cells in row then column order, each cell once, non-empty
    // and of exactly its stated length. Numbers must be plain decimals with no leading zero. Lines
    // must end in LF only, text must be valid UTF-8, and nothing may follow the end record.
    const std::vector<Case> cases = {
        {"nothing", ""},
        {"another stream", "QEL51-XLSREAD 2\nS 2 2\nE 0\n"},
        {"no end line", head + "C 0 0 1\nA\n"},
        {"bytes after the end", good + "C 0 1 1\nX\n"},
        {"end counts other cells", head + "C 0 0 1\nA\nE 2\n"},
        {"cell cut short", head + "C 0 0 5\nA\nE 1\n"},
        {"cell longer than said", head + "C 0 0 1\nAB\nE 1\n"},
        {"empty cell", head + "C 0 0 0\n\nE 1\n"},
        {"row outside the sheet", head + "C 2 0 1\nA\nE 1\n"},
        {"column outside the sheet", head + "C 0 2 1\nA\nE 1\n"},
        {"cells out of order", head + "C 1 0 1\nA\nC 0 1 1\nB\nE 2\n"},
        {"a cell twice", head + "C 0 0 1\nA\nC 0 0 1\nB\nE 2\n"},
        {"leading zero", head + "C 00 0 1\nA\nE 1\n"},
        {"negative number", head + "C -1 0 1\nA\nE 1\n"},
        {"number without digits", head + "C  0 1\nA\nE 1\n"},
        {"number too long", head + "C 0 0 99999999999999999999\nA\nE 1\n"},
        {"too many rows", std::string(sheetcells::kMagic) + "S 65537 1\nE 0\n"},
        {"too many columns", std::string(sheetcells::kMagic) + "S 1 257\nE 0\n"},
        {"cell above the size bound", head + "C 0 0 " + std::to_string(sheetcells::kMaxCellBytes + 1) + "\n"},
        {"CR LF lines", std::string("QEL51-XLSREAD 1\r\nS 2 2\r\nE 0\r\n")},
        {"invalid UTF-8", head + "C 0 0 2\n\xC3\x28\nE 1\n"},
        {"unknown record", head + "X 0 0 1\nA\nE 1\n"},
        {"NUL inside a number", head + std::string("C 0\0 0 1\nA\nE 1\n", 16)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Parse(c.bytes)) << c.what;
}

namespace {

class ExcelReaderTest : public ImportTest {
protected:
    // Resets the reader program, timeout and output bound to their usual values (empty and 0) so
    // later tests read through the usual reader.
    void TearDown() override
    {
        SetXlsReaderProgram(QString());
        SetXlsReadTimeout(0);
        SetXlsReadOutputBound(0);
        ImportTest::TearDown();
    }
    ImportWindow* OpenWindow()
    {
        InitExcelFormat();
        return OpenImportWindow(ChildForm::ExcelImport);
    }
    // After a refused read: nothing stored, the window and the main
    // window's commands free, a good workbook imports in the same window.
    void ExpectUsableAfter(ImportWindow* w)
    {
        EXPECT_TRUE(Items().empty());
        EXPECT_FALSE(w->Busy());
        EXPECT_TRUE(Find<QPushButton>(w, "cmdOpen")->isEnabled());
        EXPECT_TRUE(Find<QPushButton>(w, "cmdExcelForm")->isEnabled());
        EXPECT_TRUE(main->MenuAction("mnu_File_Open")->isEnabled());
        // Resets the reader settings first, so the good workbook is read by the usual reader and
        // stores its 3 items.
        SetXlsReaderProgram(QString());
        SetXlsReadTimeout(0);
        SetXlsReadOutputBound(0);
        ChooseFile(w, Fixture("items.xls"));
        env.seam().clear();
        RunImport(w);
        EXPECT_EQ(Items().size(), 3u);
    }
};

} // namespace

TEST_F(ExcelReaderTest, WorkbookThatBreaksFreeXlIsRefusedAndTheProgramGoesOn)
{
    ImportWindow* w = OpenWindow();
    const QString book = env.home() + "/DATA/crafted.xls";
    ASSERT_TRUE(QFile::copy(QStringLiteral(FUZZ_DIR "/xls_reader_freexl_crash.xls"), book));
    ChooseFile(w, book);
    env.seam().clear();
    RunImport(w);
    // FreeXL overruns its stack buffer on this file: without a stack guard
    // that stays unseen and it refuses the file, with one the reader dies.
    // Either way only the reader is hit.
    ASSERT_EQ(Messages().size(), 1);
    const QString shown = Messages()[0];
    EXPECT_TRUE(shown == "<Error>\r\nThe file is not an Excel workbook that can be read: " + book + "\r\nNumber : 3274" ||
                shown == "<Error>\r\nThe Excel file could not be read: its reader stopped on it. Nothing was imported: " +
                             book + "\r\nNumber : 3274")
        << shown.toStdString();
    EXPECT_EQ(env.seam().messages()[0].icon, MsgIcon::Critical);
    // After the refusal import is off, and no log was written.
    EXPECT_FALSE(Find<QPushButton>(w, "cmdImport")->isEnabled());
    EXPECT_TRUE(LogFiles("Excel_").isEmpty());
    ExpectUsableAfter(w);
}

TEST_F(ExcelReaderTest, ReaderThatFailsGivesAClearMessageAndImportsNothing)
{
    struct Case {
        const char* file;
        QString message;
        // The timeout also shows in the message: 300 ms is reported as "0.3 seconds".
        int timeoutMs = 0; // 0: the usual one
    };
    const QString stopped = "The Excel file could not be read: its reader stopped on it. Nothing was imported: ";
    const std::vector<Case> cases = {
        {"hang.xls", "The Excel file could not be read in 0.3 seconds. Nothing was imported: ", 300},
        {"crash.xls", stopped},
        {"garbage.xls", stopped},
        {"truncated.xls", stopped},
        {"exit7.xls", stopped},
        {"flood.xls", "The Excel file is too large to be read. Nothing was imported: "},
    };
    ImportWindow* w = OpenWindow();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        SetXlsReaderProgram(QStringLiteral(XLSREAD_STUB));
        SetXlsReadTimeout(c.timeoutMs);
        // The output bound is 1 << 20, that is 1,048,576 bytes. flood.xls is refused as too large
        // against it.
        SetXlsReadOutputBound(1 << 20);
        const QString book = env.home() + "/DATA/" + c.file;
        ChooseFile(w, book);
        env.seam().clear();
        // Clicks directly instead of RunImport so the locked state can be checked while the read
        // is still running.
        Find<QPushButton>(w, "cmdImport")->click();
        // Reading: the window and the main window's commands are locked.
        EXPECT_TRUE(w->Busy());
        EXPECT_FALSE(Find<QPushButton>(w, "cmdOpen")->isEnabled());
        EXPECT_FALSE(main->MenuAction("mnu_File_Open")->isEnabled());
        // The message is only checked once the window is no longer busy.
        ASSERT_TRUE(WaitUntil([w] { return !w->Busy(); }));
        EXPECT_EQ(Messages(), QStringList{"<Error>\r\n" + c.message + book + "\r\nNumber : 3274"});
        ExpectUsableAfter(w);
        // ExpectUsableAfter stored three items, and the next case expects none at the start.
        Exec("DELETE FROM ItemMaster");
    }
}

TEST_F(ExcelReaderTest, MissingReaderIsReported)
{
    // The program is set before the window opens and the layout is written.
    SetXlsReaderProgram(env.home() + "/no-such-reader");
    ImportWindow* w = OpenWindow();
    const QString book = Fixture("items.xls");
    ChooseFile(w, book);
    env.seam().clear();
    RunImport(w);
    EXPECT_EQ(Messages(), QStringList{"<Error>\r\nThe reader of Excel files (" + env.home() +
                                      "/no-such-reader) could not be started. Nothing was imported: " + book +
                                      "\r\nNumber : 3274"});
    ExpectUsableAfter(w);
}

TEST_F(ExcelReaderTest, ClosingTheWindowWhileReadingFreesTheMainWindow)
{
    SetXlsReaderProgram(QStringLiteral(XLSREAD_STUB));
    ImportWindow* w = OpenWindow();
    ChooseFile(w, env.home() + "/DATA/hang.xls");
    Find<QPushButton>(w, "cmdImport")->click();
    ASSERT_TRUE(w->Busy());
    // Closes the window while its read is still running.
    main->CloseChildWindow();
    ASSERT_TRUE(WaitUntil([&] { return main->ChildWindow() == nullptr; }));
    // The condition is never true, so this only lets the event loop run for a while so deferred
    // deletes happen.
    WaitUntil([] { return false; }, 20); // deferred deletes
    EXPECT_TRUE(main->MenuAction("mnu_File_Open")->isEnabled());
    // The abandoned read shows no message.
    EXPECT_TRUE(Messages().isEmpty());
}
