// Result codes before anything is sent: a closed port, arguments out of
// range, texts too long, empty, NULL or holding a comma or control byte, and
// numbers that are not finite.
#include "BmpWriter.h"
#include "HostFixture.h"

#include <cmath>
#include <functional>
#include <limits>

using namespace host;

namespace {

// A labelled call and the result code it must return; the label is printed when the code differs.
struct Case {
    const char* what;
    std::function<int(const Api&)> call;
    int expected;
};

// Each case uses EXPECT rather than ASSERT, so one wrong code does not hide the rest of the table.
void RunCases(const Api& api, const std::vector<Case>& cases)
{
    for (const Case& c : cases) EXPECT_EQ(c.call(api), c.expected) << c.what;
}

// Quiet NaN and infinity for the non-finite tests: NaN compares false against any bound, so an
// ordinary bounds comparison alone would not reject it.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

}  // namespace

TEST_F(HostTest, ClosedPortCodes)
{
    // A 384 by 200, 24-bit all-white bitmap and a line of zeros in code.txt give LoadLogo and
    // LoadLogoFromCode real files, so the only thing left to fail in those calls is the closed
    // port.
    WriteBmp(Path("logo.bmp"), 384, 200, {24, false, "24"}, [](int, int) { return Rgb{255, 255, 255}; });
    WriteFile(Path("code.txt"), "0000000000000000\r\n");
    // The report calls receive the address of a pointer preset to this non-null text. The check
    // after the table shows they leave that pointer as it was.
    static char* sentinel = const_cast<char*>("host");
    char* report = sentinel;
    const std::string salesFile = Path("sales.txt");
    const std::string pluFile = Path("plu.txt");
    const std::string logo = Path("logo.bmp");
    const std::string code = Path("code.txt");
    // With the port closed, most calls return -2. ConnectionTest returns -24, and the report calls
    // return -1 with valid arguments. Only the low byte of PosBusy and PosBusy1 is compared, and
    // it must be 1.
    RunCases(api, {
        {"LoadPLU", [](const Api& a) { return a.LoadPLU("1", "A", 100, 1); }, -2},
        {"LoadDepartment", [](const Api& a) { return a.LoadDepartment(1, "A", 1, 1, 0, 0, 0, 0); }, -2},
        {"LoadGroup", [](const Api& a) { return a.LoadGroup("A", "B", "C", "D", "E"); }, -2},
        {"LoadTender", [](const Api& a) { return a.LoadTender(1, "A", 1, 1); }, -2},
        {"LoadVat", [](const Api& a) { return a.LoadVat(18, 8, 1, 0, 99, 99); }, -2},
        {"LoadMessage", [](const Api& a) { return a.LoadMessage(1, "A"); }, -2},
        {"LoadOperator", [](const Api& a) { return a.LoadOperator(1, "A"); }, -2},
        {"LoadCurrency", [](const Api& a) { return a.LoadCurrency(1, "A", 0, 1, 1); }, -2},
        {"LoadModifier", [](const Api& a) { return a.LoadModifier(1, 0, 0, 1, 2); }, -2},
        {"DeletePLU", [](const Api& a) { return a.DeletePLU("1"); }, -2},
        {"GetSales", [&](const Api& a) { return a.GetSales(salesFile.c_str(), 1); }, -2},
        {"Getsales1", [&](const Api& a) { return a.Getsales1(salesFile.c_str(), 1); }, -2},
        {"GetPlu", [&](const Api& a) { return a.GetPlu(pluFile.c_str()); }, -2},
        {"ClearSales", [](const Api& a) { return a.ClearSales(); }, -2},
        {"DisplayMsg", [](const Api& a) { return a.DisplayMsg("A"); }, -2},
        {"LoadLogo", [&](const Api& a) { return a.LoadLogo(logo.c_str()); }, -2},
        {"LoadLogoFromCode", [&](const Api& a) { return a.LoadLogoFromCode(code.c_str()); }, -2},
        {"SetKeyPos", [](const Api& a) { return a.SetKeyPos(5); }, -2},
        {"GetPLUNumber", [](const Api& a) { return a.GetPLUNumber(); }, -2},
        {"ConnectionTest", [](const Api& a) { return a.ConnectionTest(); }, -24},
        {"PosBusy", [](const Api& a) { return a.PosBusy() & 0xFF; }, 1},
        {"PosBusy1", [](const Api& a) { return a.PosBusy1() & 0xFF; }, 1},
        {"CloseCom", [](const Api& a) { return a.CloseCom(1); }, -2},
        {"GetZRep", [](const Api& a) { return a.GetZRep(); }, -1},
        {"GetXRep", [&](const Api& a) { return a.GetXRep(&report); }, -1},
        {"GetTCasiyerRep", [&](const Api& a) { return a.GetTCasiyerRep(0, &report); }, -1},
        {"GetFinanceRep", [&](const Api& a) { return a.GetFinanceRep(1, &report); }, -1},
        {"GetHourlyRep", [&](const Api& a) { return a.GetHourlyRep(0, &report); }, -1},
        {"GetFiscalRepWithNo", [&](const Api& a) { return a.GetFiscalRepWithNo(0, &report, 1, 2); }, -1},
        {"GetFiscalRepWithNo range", [&](const Api& a) { return a.GetFiscalRepWithNo(0, &report, 5, 3); }, -17},
        {"GetFiscalRepWithDate", [&](const Api& a) { return a.GetFiscalRepWithDate(0, &report, 1, 3, 2005, 31, 3, 2005); }, -1},
        {"GetFiscalRepWithDate date", [&](const Api& a) { return a.GetFiscalRepWithDate(0, &report, 31, 2, 2005, 31, 3, 2005); }, -17},
        {"GetModifier 9", [](const Api& a) { HostBuffer b; return a.GetModifier(9, b.data()); }, -17},
    });
    // No report call wrote through its out-pointer, and neither GetSales nor GetPlu created its
    // output file.
    EXPECT_EQ(report, sentinel);
    EXPECT_FALSE(Exists(salesFile));
    EXPECT_FALSE(Exists(pluFile));

    // Department, VAT, group, header and currency reads are paired with "untouched", while
    // operator, tender and modifier reads are paired with an empty text. The out-of-range table
    // below splits the reads the same way.
    const BufferRead reads[] = {
        {"GetDepartment", [](const Api& a, char* b) { return a.GetDepartment(1, b); }, "untouched"},
        {"GetVat", [](const Api& a, char* b) { return a.GetVat(b); }, "untouched"},
        {"GetGroup", [](const Api& a, char* b) { return a.GetGroup(1, b); }, "untouched"},
        {"GetHeader", [](const Api& a, char* b) { return a.GetHeader(1, b); }, "untouched"},
        {"GetCurrency", [](const Api& a, char* b) { return a.GetCurrency(1, b); }, "untouched"},
        {"GetOperator", [](const Api& a, char* b) { return a.GetOperator(1, b); }, ""},
        {"GetTender", [](const Api& a, char* b) { return a.GetTender(1, b); }, ""},
        {"GetModifier", [](const Api& a, char* b) { return a.GetModifier(1, b); }, ""},
    };
    // Every read with valid arguments must give -2 on the closed port.
    ExpectReads(api, reads, -2);
    // The position is preset to 77 so the test can tell that ReceiveKeyPos, returning 130 on a
    // closed port, did not write it.
    std::int32_t position = 77;
    EXPECT_EQ(api.ReceiveKeyPos(&position), 130);
    EXPECT_EQ(position, 77);
    // GetSCasiyerRep differs from the other report calls: it returns -1 but replaces the preset
    // pointer with a non-null empty text.
    char* empty = sentinel;
    EXPECT_EQ(api.GetSCasiyerRep(0, &empty), -1);
    ASSERT_NE(empty, nullptr);
    EXPECT_STREQ(empty, "");
    // Nothing at all reached the port during this test.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HostTest, ClosedPortSetTurkishGivesUpAfterItsWait)
{
    // SetTurkish returns -20 on a closed port, not the -2 most calls give. ClearError below does
    // the same.
    EXPECT_EQ(api.SetTurkish(), -20);
}

TEST_F(HostTest, ClosedPortClearErrorGivesUpAfterItsWait)
{
    EXPECT_EQ(api.ClearError(), -20);
}

TEST_F(HostTest, ArgumentsOutOfRangeAreRefusedBeforeSending)
{
    // The port is open, so each -16 or -17 below comes from an argument check and not from the
    // port. Texts that are too long, empty or malformed give -16, and numbers out of range give
    // -17.
    Open();
    static char* sentinel = const_cast<char*>("host");
    char* report = sentinel;
    const std::string s15(15, 'A'), s16(16, 'A'), s17(17, 'A'), s10(10, 'A'), s11(11, 'A'), s33(33, 'A');
    // The check order shows in the codes. A PLU with department 0 and a 17-character name gives
    // -17 because its numbers are checked before its texts. A department with number 0 and a long
    // name gives -16 because its name is checked first.
    RunCases(api, {
        // LoadPLU: numbers first, then barcode, then name.
        {"PLU price 0.4", [](const Api& a) { return a.LoadPLU("1", "A", 0.4, 1); }, -17},
        {"PLU department 0, long name", [&](const Api& a) { return a.LoadPLU("1", s17.c_str(), 100, 0); }, -17},
        {"PLU department 11", [](const Api& a) { return a.LoadPLU("1", "A", 100, 11); }, -17},
        {"PLU price too big", [](const Api& a) { return a.LoadPLU("1", "A", 1e30, 1); }, -17},
        {"PLU barcode 15", [&](const Api& a) { return a.LoadPLU(s15.c_str(), "A", 100, 1); }, -16},
        {"PLU name 17", [&](const Api& a) { return a.LoadPLU("1", s17.c_str(), 100, 1); }, -16},
        {"PLU name empty", [](const Api& a) { return a.LoadPLU("1", "", 100, 1); }, -16},
        // LoadDepartment: name first.
        {"Dept long name, number 0", [&](const Api& a) { return a.LoadDepartment(0, s16.c_str(), 1, 1, 0, 0, 0, 0); }, -16},
        {"Dept empty name", [](const Api& a) { return a.LoadDepartment(1, "", 1, 1, 0, 0, 0, 0); }, -16},
        {"Dept number 11", [](const Api& a) { return a.LoadDepartment(11, "A", 1, 1, 0, 0, 0, 0); }, -17},
        {"Dept G 0", [](const Api& a) { return a.LoadDepartment(1, "A", 1, 0, 0, 0, 0, 0); }, -17},
        {"Dept G 6", [](const Api& a) { return a.LoadDepartment(1, "A", 1, 6, 0, 0, 0, 0); }, -17},
        {"Dept F 2", [](const Api& a) { return a.LoadDepartment(1, "A", 1, 1, 2, 0, 0, 0); }, -17},
        {"Dept B 2", [](const Api& a) { return a.LoadDepartment(1, "A", 1, 1, 0, 2, 0, 0); }, -17},
        {"Dept V 6", [](const Api& a) { return a.LoadDepartment(1, "A", 1, 1, 0, 0, 6, 0); }, -17},
        {"Dept M -1", [](const Api& a) { return a.LoadDepartment(1, "A", 1, 1, 0, 0, 0, -1); }, -17},
        {"Group third empty", [](const Api& a) { return a.LoadGroup("A", "B", "", "D", "E"); }, -16},
        {"Group name 11", [&](const Api& a) { return a.LoadGroup("A", "B", "C", "D", s11.c_str()); }, -16},
        {"Tender name 11", [&](const Api& a) { return a.LoadTender(1, s11.c_str(), 1, 1); }, -16},
        {"Tender number 11", [](const Api& a) { return a.LoadTender(11, "A", 1, 1); }, -17},
        {"Tender M 0.4", [](const Api& a) { return a.LoadTender(1, "A", 0.4, 1); }, -17},
        {"Tender R 0", [](const Api& a) { return a.LoadTender(1, "A", 1, 0); }, -17},
        {"Vat two equal", [](const Api& a) { return a.LoadVat(18, 8, 8, 0, 1, 2); }, -17},
        {"Vat H 99", [](const Api& a) { return a.LoadVat(99, 8, 1, 0, 2, 3); }, -17},
        {"Vat negative", [](const Api& a) { return a.LoadVat(18, -1, 1, 0, 2, 3); }, -17},
        {"Message line 10", [](const Api& a) { return a.LoadMessage(10, "A"); }, -17},
        {"Message line 0", [](const Api& a) { return a.LoadMessage(0, "A"); }, -17},
        {"Message 33", [&](const Api& a) { return a.LoadMessage(1, s33.c_str()); }, -16},
        {"Operator name 11", [&](const Api& a) { return a.LoadOperator(1, s11.c_str()); }, -16},
        {"Operator empty", [](const Api& a) { return a.LoadOperator(1, ""); }, -16},
        {"Operator 16", [](const Api& a) { return a.LoadOperator(16, "A"); }, -17},
        {"Operator 0", [](const Api& a) { return a.LoadOperator(0, "A"); }, -17},
        {"Currency name 11", [&](const Api& a) { return a.LoadCurrency(1, s11.c_str(), 0, 1, 1); }, -16},
        {"Currency 11", [](const Api& a) { return a.LoadCurrency(11, "A", 0, 1, 1); }, -17},
        {"Currency P 4", [](const Api& a) { return a.LoadCurrency(1, "A", 4, 1, 1); }, -17},
        {"Modifier F above M", [](const Api& a) { return a.LoadModifier(1, 0, 0, 10, 5); }, -17},
        {"Modifier 9", [](const Api& a) { return a.LoadModifier(9, 0, 0, 1, 2); }, -17},
        {"Modifier 0", [](const Api& a) { return a.LoadModifier(0, 0, 0, 1, 2); }, -17},
        {"Modifier 13", [](const Api& a) { return a.LoadModifier(13, 0, 0, 1, 2); }, -17},
        {"Modifier O 2", [](const Api& a) { return a.LoadModifier(1, 2, 0, 1, 2); }, -17},
        {"Modifier G 2", [](const Api& a) { return a.LoadModifier(1, 0, 2, 1, 2); }, -17},
        {"Modifier F -1", [](const Api& a) { return a.LoadModifier(1, 0, 0, -1, 2); }, -17},
        {"Modifier M 1e9", [](const Api& a) { return a.LoadModifier(1, 0, 0, 1, 1e9); }, -17},
        {"DeletePLU 15", [&](const Api& a) { return a.DeletePLU(s15.c_str()); }, -16},
        {"GetSales empty name", [](const Api& a) { return a.GetSales("", 1); }, -16},
        {"Getsales1 empty name", [](const Api& a) { return a.Getsales1("", 1); }, -16},
        {"GetPlu empty name", [](const Api& a) { return a.GetPlu(""); }, -16},
        {"LoadLogo empty name", [](const Api& a) { return a.LoadLogo(""); }, -16},
        {"LoadLogoFromCode empty name", [](const Api& a) { return a.LoadLogoFromCode(""); }, -16},
        {"Fiscal 0 to 3", [&](const Api& a) { return a.GetFiscalRepWithNo(0, &report, 0, 3); }, -17},
        {"Fiscal 5 to 10000", [&](const Api& a) { return a.GetFiscalRepWithNo(0, &report, 5, 10000); }, -17},
        {"Fiscal 3 to 0", [&](const Api& a) { return a.GetFiscalRepWithNo(0, &report, 3, 0); }, -17},
        {"Fiscal date reversed", [&](const Api& a) { return a.GetFiscalRepWithDate(0, &report, 31, 3, 2005, 1, 3, 2005); }, -17},
        {"Fiscal month 13", [&](const Api& a) { return a.GetFiscalRepWithDate(0, &report, 1, 13, 2005, 1, 3, 2006); }, -17},
        {"Fiscal year 0", [&](const Api& a) { return a.GetFiscalRepWithDate(0, &report, 1, 1, 0, 1, 3, 2006); }, -17},
        {"Fiscal 29 Feb 2005", [&](const Api& a) { return a.GetFiscalRepWithDate(0, &report, 29, 2, 2005, 1, 3, 2005); }, -17},
    });
    // A refused report request leaves the caller's pointer alone.
    EXPECT_EQ(report, sentinel);

    const BufferRead reads[] = {
        {"GetDepartment 0", [](const Api& a, char* b) { return a.GetDepartment(0, b); }, "untouched"},
        {"GetDepartment 11", [](const Api& a, char* b) { return a.GetDepartment(11, b); }, "untouched"},
        {"GetCurrency 11", [](const Api& a, char* b) { return a.GetCurrency(11, b); }, "untouched"},
        {"GetGroup 6", [](const Api& a, char* b) { return a.GetGroup(6, b); }, "untouched"},
        {"GetHeader 10", [](const Api& a, char* b) { return a.GetHeader(10, b); }, "untouched"},
        {"GetHeader 0", [](const Api& a, char* b) { return a.GetHeader(0, b); }, "untouched"},
        {"GetOperator 16", [](const Api& a, char* b) { return a.GetOperator(16, b); }, ""},
        {"GetTender 16", [](const Api& a, char* b) { return a.GetTender(16, b); }, ""},
        {"GetModifier 9", [](const Api& a, char* b) { return a.GetModifier(9, b); }, ""},
        {"GetModifier 13", [](const Api& a, char* b) { return a.GetModifier(13, b); }, ""},
    };
    // Out-of-range indexes give -17 for every read: department 0 and 11, currency 11, group 6,
    // header 0 and 10, operator and tender 16, and modifier 9 and 13.
    ExpectReads(api, reads, -17);
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HostTest, NonFiniteNumbersAreRefused)
{
    Open();
    // Every floating-point argument rejects NaN and both infinities with -17. This covers prices,
    // tender M and R, currency V and L, and modifier F and M.
    RunCases(api, {
        {"PLU price NaN", [](const Api& a) { return a.LoadPLU("1", "A", kNaN, 1); }, -17},
        {"PLU price inf", [](const Api& a) { return a.LoadPLU("1", "A", kInf, 1); }, -17},
        {"Dept price NaN", [](const Api& a) { return a.LoadDepartment(1, "A", kNaN, 1, 0, 0, 0, 0); }, -17},
        {"Dept price -inf", [](const Api& a) { return a.LoadDepartment(1, "A", -kInf, 1, 0, 0, 0, 0); }, -17},
        {"Tender M inf", [](const Api& a) { return a.LoadTender(1, "A", kInf, 1); }, -17},
        {"Tender R NaN", [](const Api& a) { return a.LoadTender(1, "A", 1, kNaN); }, -17},
        {"Currency V NaN", [](const Api& a) { return a.LoadCurrency(1, "A", 0, kNaN, 1); }, -17},
        {"Currency V inf", [](const Api& a) { return a.LoadCurrency(1, "A", 0, kInf, 1); }, -17},
        {"Currency L inf", [](const Api& a) { return a.LoadCurrency(1, "A", 0, 1, kInf); }, -17},
        {"Modifier F NaN", [](const Api& a) { return a.LoadModifier(1, 0, 0, kNaN, 2); }, -17},
        {"Modifier M NaN", [](const Api& a) { return a.LoadModifier(1, 0, 0, 1, kNaN); }, -17},
    });
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HostTest, NullTextsBuffersAndPointersAreRefused)
{
    Open();
    // With the port open, a null text, null buffer or null out-pointer gives -16, the same code as
    // a bad text. The check holds for every call that takes a pointer, report calls included.
    RunCases(api, {
        {"LoadPLU barcode", [](const Api& a) { return a.LoadPLU(nullptr, "A", 100, 1); }, -16},
        {"LoadPLU name", [](const Api& a) { return a.LoadPLU("1", nullptr, 100, 1); }, -16},
        {"LoadDepartment", [](const Api& a) { return a.LoadDepartment(1, nullptr, 1, 1, 0, 0, 0, 0); }, -16},
        {"LoadGroup", [](const Api& a) { return a.LoadGroup("A", "B", "C", "D", nullptr); }, -16},
        {"LoadTender", [](const Api& a) { return a.LoadTender(1, nullptr, 1, 1); }, -16},
        {"LoadMessage", [](const Api& a) { return a.LoadMessage(1, nullptr); }, -16},
        {"LoadOperator", [](const Api& a) { return a.LoadOperator(1, nullptr); }, -16},
        {"LoadCurrency", [](const Api& a) { return a.LoadCurrency(1, nullptr, 0, 1, 1); }, -16},
        {"DeletePLU", [](const Api& a) { return a.DeletePLU(nullptr); }, -16},
        {"DisplayMsg", [](const Api& a) { return a.DisplayMsg(nullptr); }, -16},
        {"GetSales", [](const Api& a) { return a.GetSales(nullptr, 1); }, -16},
        {"Getsales1", [](const Api& a) { return a.Getsales1(nullptr, 1); }, -16},
        {"GetPlu", [](const Api& a) { return a.GetPlu(nullptr); }, -16},
        {"LoadLogo", [](const Api& a) { return a.LoadLogo(nullptr); }, -16},
        {"LoadLogoFromCode", [](const Api& a) { return a.LoadLogoFromCode(nullptr); }, -16},
        {"GetDepartment", [](const Api& a) { return a.GetDepartment(1, nullptr); }, -16},
        {"GetVat", [](const Api& a) { return a.GetVat(nullptr); }, -16},
        {"GetGroup", [](const Api& a) { return a.GetGroup(1, nullptr); }, -16},
        {"GetOperator", [](const Api& a) { return a.GetOperator(1, nullptr); }, -16},
        {"GetHeader", [](const Api& a) { return a.GetHeader(1, nullptr); }, -16},
        {"GetCurrency", [](const Api& a) { return a.GetCurrency(1, nullptr); }, -16},
        {"GetTender", [](const Api& a) { return a.GetTender(1, nullptr); }, -16},
        {"GetModifier", [](const Api& a) { return a.GetModifier(1, nullptr); }, -16},
        {"ReceiveKeyPos", [](const Api& a) { return a.ReceiveKeyPos(nullptr); }, -16},
        {"GetXRep", [](const Api& a) { return a.GetXRep(nullptr); }, -16},
        {"GetSCasiyerRep", [](const Api& a) { return a.GetSCasiyerRep(0, nullptr); }, -16},
        {"GetTCasiyerRep", [](const Api& a) { return a.GetTCasiyerRep(0, nullptr); }, -16},
        {"GetFinanceRep", [](const Api& a) { return a.GetFinanceRep(0, nullptr); }, -16},
        {"GetHourlyRep", [](const Api& a) { return a.GetHourlyRep(0, nullptr); }, -16},
        {"GetFiscalRepWithNo", [](const Api& a) { return a.GetFiscalRepWithNo(0, nullptr, 1, 2); }, -16},
        {"GetFiscalRepWithDate", [](const Api& a) { return a.GetFiscalRepWithDate(0, nullptr, 1, 3, 2005, 2, 3, 2005); }, -16},
    });
    // None of the null arguments caused anything to be sent.
    EXPECT_TRUE(Sent().empty());
}

TEST_F(HostTest, CommaOrControlByteInBarcodeOrNameIsRefused)
{
    Open();
    // A comma or any byte below 0x20, up to 0x1F, in a barcode or name gives -16. Literals such as
    // "A\x02" "B" are split so that the hex escape does not swallow the next character: "\x02B"
    // would be a single byte.
    RunCases(api, {
        {"PLU barcode comma", [](const Api& a) { return a.LoadPLU("12,K1", "A", 100, 1); }, -16},
        {"PLU barcode control", [](const Api& a) { return a.LoadPLU("12\x01", "A", 100, 1); }, -16},
        {"PLU name comma", [](const Api& a) { return a.LoadPLU("1", "\xE7" "ay, \xFE" "eker", 100, 1); }, -16},
        {"PLU name control", [](const Api& a) { return a.LoadPLU("1", "A\x02" "B", 100, 1); }, -16},
        {"Delete barcode comma", [](const Api& a) { return a.DeletePLU("1,K1"); }, -16},
        {"Delete barcode control", [](const Api& a) { return a.DeletePLU("1\x03"); }, -16},
        {"Dept name control", [](const Api& a) { return a.LoadDepartment(1, "A\x03", 1, 1, 0, 0, 0, 0); }, -16},
        {"Group name comma", [](const Api& a) { return a.LoadGroup("A", "B,C", "C", "D", "E"); }, -16},
        {"Tender name comma", [](const Api& a) { return a.LoadTender(1, "A,M5", 1, 1); }, -16},
        {"Operator name control", [](const Api& a) { return a.LoadOperator(1, "A\x1F"); }, -16},
        {"Currency name comma", [](const Api& a) { return a.LoadCurrency(1, "A,B", 0, 1, 1); }, -16},
    });
    // None of these refusals sent anything to the port.
    EXPECT_TRUE(Sent().empty());
}
