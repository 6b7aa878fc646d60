// Reports: the key position they need, the functions they run and the
// printed lines handed back as one text.
#include "HostFixture.h"

#include <functional>

using namespace host;
using namespace simreg;
using Strings = std::vector<std::string>;

namespace {

// A marker compared only by address, to see whether a call replaced the host's pointer.
char* const kHostValue = const_cast<char*>("host value");

// The unlock (challenge read and answer) and the key-position read, sent before every report.
const Strings kKeyRead = {"DUMP,@G,N1", "LOAD,@G,N1,S", "DUMP,@Z,N11"};

// The commands after the key position was read (the unlock answer cut to its prefix).
Strings WithoutAnswer(Strings sent)
{
    // rfind at index 0 is a prefix test; the answer's digits vary with the challenge.
    for (auto& c : sent)
        if (c.rfind("LOAD,@G,N1,S", 0) == 0) c = "LOAD,@G,N1,S";
    return sent;
}

Strings KeyReadThen(Strings rest)
{
    Strings all = kKeyRead;
    all.insert(all.end(), rest.begin(), rest.end());
    return all;
}

}  // namespace

TEST_F(HostTest, XReportCollectsThePrintedLines)
{
    Open();
    reg.SetKeyPosition(5);
    // The colon in TOPLAM: comes back as a blank, the lower-case codes come back as letters, and
    // each line ends with CR.
    reg.SetReport(1, {"X RAPORU", "TOPLAM: 12.50", "Fef NO 0001", "bdcefj"});
    char* text = kHostValue;
    EXPECT_EQ(api.GetXRep(&text), 0);
    ASSERT_NE(text, kHostValue);
    EXPECT_STREQ(text, "X RAPORU\rTOPLAM  12.50\rF\xDD\xDE NO 0001\r\xD6\xD0\xC7\xDD\xDE\xDC\r");
    EXPECT_EQ(WithoutAnswer(Sent()), KeyReadThen({"FUNC,N1"}));
}

TEST_F(HostTest, ZReportOnlyStartsTheReport)
{
    Open();
    reg.SetKeyPosition(2);
    reg.SetReport(1, {"Z RAPORU"});
    // Position 2 is the one a Z report needs.
    EXPECT_EQ(api.GetZRep(), 0);
    reg.WaitForCommands(4, std::chrono::seconds(1));   // it returns right after sending
    EXPECT_EQ(WithoutAnswer(Sent()), KeyReadThen({"FUNC,N1"}));
}

TEST_F(HostTest, KeyInTheWrongPlaceIsRefused)
{
    Open();
    char* text = kHostValue;
    reg.SetKeyPosition(2);
    // X needs position 5 and Z needs position 2; either one in the other's place is -22, as is a
    // finance report with first argument 1 at position 5.
    EXPECT_EQ(api.GetXRep(&text), -22);
    reg.SetKeyPosition(5);
    EXPECT_EQ(api.GetZRep(), -22);
    EXPECT_EQ(api.GetFinanceRep(1, &text), -22);
    // A fiscal report with first argument 1 at position 5 is -1, and so are cashier and date
    // reports with first argument 0 at position 2.
    EXPECT_EQ(api.GetFiscalRepWithNo(1, &text, 1, 2), -1);
    reg.SetKeyPosition(2);
    EXPECT_EQ(api.GetTCasiyerRep(0, &text), -1);
    EXPECT_EQ(api.GetFiscalRepWithDate(0, &text, 1, 3, 2005, 31, 3, 2005), -1);
    // Those refusals leave the host pointer as it was.
    EXPECT_EQ(text, kHostValue);
    EXPECT_EQ(api.GetSCasiyerRep(0, &text), -1);
    ASSERT_NE(text, nullptr);
    // The S cashier refusal hands back an empty text instead.
    EXPECT_STREQ(text, "");
    // None of the refused calls starts a report function.
    for (const std::string& c : Sent()) EXPECT_EQ(c.rfind("FUNC", 0), std::string::npos) << c;
}

TEST_F(HostTest, CashierFinanceAndHourlyReportsRunTheirFunctions)
{
    Open();
    struct Case {
        const char* what;
        std::function<int(const Api&, int, char**)> call;
        int function;
    };
    const Case cases[] = {
        {"S cashier", [](const Api& a, int z, char** t) { return a.GetSCasiyerRep(z, t); }, 4},
        {"T cashier", [](const Api& a, int z, char** t) { return a.GetTCasiyerRep(z, t); }, 7},
        {"finance", [](const Api& a, int z, char** t) { return a.GetFinanceRep(z, t); }, 3},
        {"hourly", [](const Api& a, int z, char** t) { return a.GetHourlyRep(z, t); }, 8},
    };
    for (const Case& c : cases) {
        reg.SetReport(c.function, {std::string("REPORT ") + std::to_string(c.function), "LINE 2"});
        const std::string expected = "REPORT " + std::to_string(c.function) + "\rLINE 2\r";
        // Mode 0 runs at position 5 and any other mode at position 2; 257 behaves like 1.
        for (int zMode : {0, 1, 256 + 1}) {
            reg.ClearCommands();
            reg.SetKeyPosition(zMode == 0 ? 5 : 2);
            char* text = kHostValue;
            EXPECT_EQ(c.call(api, zMode, &text), 0) << c.what << " z " << zMode;
            ASSERT_NE(text, kHostValue);
            EXPECT_EQ(std::string(text), expected) << c.what;
            EXPECT_EQ(WithoutAnswer(Sent()), KeyReadThen({"FUNC,N" + std::to_string(c.function)})) << c.what;
        }
    }
}

TEST_F(HostTest, FiscalReportByNumbersDropsReceiptNumberLines)
{
    Open();
    reg.SetKeyPosition(5);
    // Both lines carrying the receipt number, alone or after other words, are left out of the
    // text.
    reg.SetReport(193, {"MALe BELLEK", "Fef NO 0005", "MALe OLMAYAN Fef NO 0006", "TOPLAM 10"});
    char* text = kHostValue;
    EXPECT_EQ(api.GetFiscalRepWithNo(0, &text, 5, 12), 0);
    EXPECT_STREQ(text, "MAL\xDD BELLEK\rTOPLAM 10\r");
    // Function 193 is followed by the two numbers, each as four digits.
    EXPECT_EQ(WithoutAnswer(Sent()), KeyReadThen({"FUNC,N193", "FUNC,N0005", "FUNC,N0012"}));
    EXPECT_EQ(reg.FiscalRange(), (Strings{"0005", "0012"}));
    // A host's int reaches the word argument as its low 16 bits.
    reg.ClearCommands();
    // 65536 + 5 cut to 16 bits is 5, which goes out as N0005.
    const int hostFirst = 65536 + 5;
    EXPECT_EQ(api.GetFiscalRepWithNo(0, &text, static_cast<std::uint16_t>(hostFirst), 9999), 0);
    EXPECT_EQ(WithoutAnswer(Sent()), KeyReadThen({"FUNC,N193", "FUNC,N0005", "FUNC,N9999"}));
}

TEST_F(HostTest, FiscalReportByDates)
{
    Open();
    reg.SetKeyPosition(2);
    reg.SetReport(194, {"TARIH RAPORU"});
    char* text = kHostValue;
    EXPECT_EQ(api.GetFiscalRepWithDate(1, &text, 1, 3, 2005, 31, 3, 2005), 0);
    EXPECT_STREQ(text, "TARIH RAPORU\r");
    // Dates travel as DDMMYY after function 194, so 1 3 2005 gives 010305.
    EXPECT_EQ(WithoutAnswer(Sent()), KeyReadThen({"FUNC,N194", "FUNC,N010305", "FUNC,N310305"}));
    reg.ClearCommands();
    EXPECT_EQ(api.GetFiscalRepWithDate(1, &text, 29, 2, 2004, 9, 10, 2012), 0);
    EXPECT_EQ(WithoutAnswer(Sent()), KeyReadThen({"FUNC,N194", "FUNC,N290204", "FUNC,N091012"}));
    reg.ClearCommands();
    // A year given as 5 still prints as 05.
    EXPECT_EQ(api.GetFiscalRepWithDate(1, &text, 1, 1, 5, 2, 1, 5), 0);
    EXPECT_EQ(WithoutAnswer(Sent()), KeyReadThen({"FUNC,N194", "FUNC,N010105", "FUNC,N020105"}));
}

TEST_F(HostTest, ReportWithoutLinesIsAnEmptyText)
{
    Open();
    reg.SetKeyPosition(5);
    char* text = kHostValue;
    EXPECT_EQ(api.GetXRep(&text), 0);
    ASSERT_NE(text, kHostValue);
    // With no lines the text is empty, but the pointer is still replaced.
    EXPECT_STREQ(text, "");
}

TEST_F(HostTest, ErrorDuringCollectionEndsTheReport)
{
    Open();
    reg.SetKeyPosition(5);
    // An ERRO after the first printed line ends the collection with -1 and no text.
    reg.AddRule(AnswerWith("FUNC,N1", {"PRNO,:LINE 1,X0000", "ERRO,C12,X0000"}));
    char* text = kHostValue;
    EXPECT_EQ(api.GetXRep(&text), -1);
    EXPECT_EQ(text, kHostValue);
}

TEST_F(HostTest, ReportTextsStayValid)
{
    Open();
    reg.SetKeyPosition(5);
    reg.SetReport(1, {"FIRST"});
    char* first = nullptr;
    ASSERT_EQ(api.GetXRep(&first), 0);
    reg.SetReport(1, {"SECOND"});
    char* second = nullptr;
    ASSERT_EQ(api.GetXRep(&second), 0);
    // The first text still reads FIRST after the second call, so each call keeps its own text.
    EXPECT_STREQ(first, "FIRST\r");
    EXPECT_STREQ(second, "SECOND\r");
}
