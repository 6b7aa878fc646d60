// Sales and PLU dumps into the host's files, and clearing the sales.
#include "HostFixture.h"

#include <algorithm>

using namespace host;
using namespace simreg;
using Strings = std::vector<std::string>;

namespace {

// The name as the host's files hold it, after decoding the register's coded form.
const std::string kSut = "S\xDCT";

// The barcode 0042 comes out as 42, and EKMEK has no R field, so its department reads as 1.
void AddFourPlus(SimRegister& reg)
{
    reg.AddPlu(":SjT,C123,P2.5,R3,V25,Q10");
    reg.AddPlu(":CAY,C8690000000015,P1,R1,V0,Q0");
    reg.AddPlu(":EKMEK,C0042,P0.75,V3,Q-1");          // no department field
    reg.AddPlu(":KEK,C7,P12.3456,R2,V1.5,Q0.5");
}

// Every record, in register order; numbers are written as the register gave them, for example
// 12.3456 and -1.
const std::string kAllSales = "123," + kSut + ",3,2.5,25,10\r\n"
                              "8690000000015,CAY,1,1,0,0\r\n"
                              "42,EKMEK,1,0.75,3,-1\r\n"
                              "7,KEK,2,12.3456,1.5,0.5\r\n";
// Only the first and last of the four records count as sold.
const std::string kSoldOnly = "123," + kSut + ",3,2.5,25,10\r\n"
                              "7,KEK,2,12.3456,1.5,0.5\r\n";
const std::string kPluLines = "@1, 123," + kSut + ",3,2.5\r\n"
                              "@1, 8690000000015,CAY,1,1\r\n"
                              "@1, 42,EKMEK,1,0.75\r\n"
                              "@1, 7,KEK,2,12.3456\r\n";

// The record requests among the commands (not the priming ones), in order, without repeats.
Strings RecordRequests(const Strings& sent)
{
    // The priming request N30001 is 14 characters, while N1 to N5 make 10, so the length test
    // drops it; consecutive repeats from re-sends are collapsed.
    Strings out;
    for (const std::string& c : sent)
        if (c.rfind("DUMP,@B,N", 0) == 0 && c.size() < 14 && (out.empty() || out.back() != c)) out.push_back(c);
    return out;
}

// Four records plus one request past the last record.
const Strings kFiveRequests = {"DUMP,@B,N1", "DUMP,@B,N2", "DUMP,@B,N3", "DUMP,@B,N4", "DUMP,@B,N5"};

}  // namespace

TEST_F(HostTest, GetSalesWritesEveryRecordOrOnlyTheSoldOnes)
{
    Open();
    AddFourPlus(reg);
    const std::string file = Path("sales.txt");
    // Sales files are replaced, not appended to.
    WriteFile(file, "old contents\r\n");
    EXPECT_EQ(api.GetSales(file.c_str(), 0), 0);
    EXPECT_EQ(ReadFile(file), kAllSales);
    // With 0, GetSales primes with N30001; with 1, it primes with N30000.
    EXPECT_EQ(Sent().front(), "DUMP,@B,N30001");
    EXPECT_EQ(RecordRequests(Sent()), kFiveRequests);

    reg.ClearCommands();
    EXPECT_EQ(api.GetSales(file.c_str(), 1), 0);
    EXPECT_EQ(ReadFile(file), kSoldOnly);
    // Each request is sent exactly once here, with no repeats.
    EXPECT_EQ(Sent(), (Strings{"DUMP,@B,N30000", "DUMP,@B,N1", "DUMP,@B,N2", "DUMP,@B,N3", "DUMP,@B,N4", "DUMP,@B,N5"}));
}

TEST_F(HostTest, Getsales1PrimesDifferentlyAndFiltersTheSame)
{
    Open();
    AddFourPlus(reg);
    const std::string file = Path("sales1.txt");
    // Getsales1 filters by the same mode as GetSales, but primes with N30001 for modes 0 and 2 and
    // N30000 for 1, whereas GetSales with 2 primes with N30000.
    EXPECT_EQ(api.Getsales1(file.c_str(), 2), 0);
    EXPECT_EQ(ReadFile(file), kSoldOnly);
    EXPECT_EQ(Sent().front(), "DUMP,@B,N30001");
    EXPECT_EQ(RecordRequests(Sent()), kFiveRequests);
    reg.ClearCommands();
    EXPECT_EQ(api.Getsales1(file.c_str(), 1), 0);
    EXPECT_EQ(ReadFile(file), kSoldOnly);
    EXPECT_EQ(Sent().front(), "DUMP,@B,N30000");
    reg.ClearCommands();
    EXPECT_EQ(api.Getsales1(file.c_str(), 0), 0);
    EXPECT_EQ(ReadFile(file), kAllSales);
    EXPECT_EQ(Sent().front(), "DUMP,@B,N30001");
    reg.ClearCommands();
    EXPECT_EQ(api.GetSales(file.c_str(), 2), 0);
    EXPECT_EQ(ReadFile(file), kSoldOnly);
    EXPECT_EQ(Sent().front(), "DUMP,@B,N30000");
}

TEST_F(HostTest, GetPluAppendsEachDump)
{
    Open();
    AddFourPlus(reg);
    const std::string file = Path("plu.txt");
    EXPECT_EQ(api.GetPlu(file.c_str()), 0);
    EXPECT_EQ(api.GetPlu(file.c_str()), 0);
    // GetPlu appends, so two dumps give the lines twice.
    EXPECT_EQ(ReadFile(file), kPluLines + kPluLines);
    Strings twice = kFiveRequests;
    twice.insert(twice.end(), kFiveRequests.begin(), kFiveRequests.end());
    EXPECT_EQ(Sent(), twice);
}

TEST_F(HostTest, LongBarcodeKeepsEveryDigit)
{
    Open();
    reg.AddPlu(":UZUN,C123456789012345,P1,R1,V2,Q1");
    const std::string file = Path("sales.txt");
    EXPECT_EQ(api.GetSales(file.c_str(), 1), 0);
    // All fifteen digits of the barcode survive.
    EXPECT_EQ(ReadFile(file), "123456789012345,UZUN,1,1,2,1\r\n");
}

TEST_F(HostTest, EmptyRegisterGivesEmptySalesFileAndNoPluLines)
{
    Open();
    const std::string sales = Path("sales.txt");
    const std::string plu = Path("plu.txt");
    WriteFile(plu, "kept\r\n");
    EXPECT_EQ(api.GetSales(sales.c_str(), 1), 0);
    EXPECT_TRUE(Exists(sales));
    EXPECT_EQ(ReadFile(sales), "");
    // With no records, the sales file is created empty and the call succeeds, while GetPlu returns
    // -1 and leaves the existing file untouched.
    EXPECT_EQ(api.GetPlu(plu.c_str()), -1);
    EXPECT_EQ(ReadFile(plu), "kept\r\n");
}

// Each record answer is followed by a ready status, close behind it or well
// behind it; the status that then arrives in front of the next answer must
// neither lose that answer (a re-send that threw it away would ask for the
// same record again and again) nor leave a second answer that a later
// request, or the next dump, takes for its own.
class StaleReadyTest : public HostTest, public ::testing::WithParamInterface<int> {};

TEST_P(StaleReadyTest, NeitherRepeatNorShiftDumpLines)
{
    Open();
    AddFourPlus(reg);
    reg.SetReadyAfterAnswer(0);
    // Every record answer is followed by a ready status after the parameter's delay in
    // milliseconds.
    reg.AddRule(Rule{"DUMP,@B", 1000, {}, true, {Msg("SYNA", GetParam())}});
    ExpectDumps(kAllSales, kPluLines);
    const Strings sent = Sent();
    const auto requests =
        std::count_if(sent.begin(), sent.end(), [](const std::string& c) { return c.rfind("DUMP,@B,N", 0) == 0; });
    EXPECT_LE(requests, 2 * 11);   // priming, 2 x (4 records + end), each sent at most twice
}

// Test names read like ReadyAfter3ms.
INSTANTIATE_TEST_SUITE_P(HostTest, StaleReadyTest, ::testing::Values(3, 10, 30),
                         [](const auto& info) { return "ReadyAfter" + std::to_string(info.param) + "ms"; });

TEST_F(HostTest, LateCopyOfARecordIsNotTakenForTheNextOne)
{
    Open();
    AddFourPlus(reg);
    // A copy of record 1's answer, arriving again 5 ms after the real one, must not be taken as
    // record 2.
    const std::string copy = Frame("RDUM,@B,N1,:SjT,C123,P2.5,R3,V25,Q10,Z0,X9999");
    reg.AddRule(Rule{"DUMP,@B,N1$", 2, {}, true, {Raw(copy, 5)}});
    ExpectDumps(kAllSales, kPluLines);
}

TEST_F(HostTest, BusyRegisterEndsADumpKeepingTheLinesWritten)
{
    Open();
    AddFourPlus(reg);
    // Record 2 is answered busy twice. Both dumps end with -20, keeping only record 1's line.
    reg.AddRule(AnswerWith("DUMP,@B,N2$", {"SYNB"}, 2));
    const std::string sales = Path("sales.txt");
    const std::string plu = Path("plu.txt");
    EXPECT_EQ(api.GetSales(sales.c_str(), 0), -20);
    EXPECT_EQ(ReadFile(sales), "123," + kSut + ",3,2.5,25,10\r\n");
    EXPECT_EQ(api.GetPlu(plu.c_str()), -20);
    EXPECT_EQ(ReadFile(plu), "@1, 123," + kSut + ",3,2.5\r\n");
}

TEST_F(HostTest, SalesDumpCutShortIsNoSuccess)
{
    Open();
    AddFourPlus(reg);
    // No answer arrives for record 3; the two lines already written stay in the file.
    reg.AddRule(Rule{"DUMP,@B,N3$", 1, {}, false, {}});   // the register falls silent
    const std::string sales = Path("sales.txt");
    EXPECT_EQ(api.GetSales(sales.c_str(), 0), -20);
    EXPECT_EQ(ReadFile(sales), "123," + kSut + ",3,2.5,25,10\r\n8690000000015,CAY,1,1,0,0\r\n");
}

TEST_F(HostTest, PluDumpCutShortIsNoSuccess)
{
    Open();
    AddFourPlus(reg);
    reg.AddRule(Rule{"DUMP,@B,N2$", 1, {}, false, {}});
    const std::string plu = Path("plu.txt");
    EXPECT_EQ(api.GetPlu(plu.c_str()), -20);
    EXPECT_EQ(ReadFile(plu), "@1, 123," + kSut + ",3,2.5\r\n");
}

TEST_F(HostTest, DumpIntoAFileThatCannotBeWrittenFails)
{
    Open();
    AddFourPlus(reg);
    // The folder does not exist, so the file cannot be opened and both dumps return -1.
    EXPECT_EQ(api.GetSales(Path("no/such/folder/sales.txt").c_str(), 0), -1);
    EXPECT_EQ(api.GetPlu(Path("no/such/folder/plu.txt").c_str()), -1);
}

TEST_F(HostTest, ClearSalesClearsTheRegistersSales)
{
    Open();
    AddFourPlus(reg);
    EXPECT_EQ(api.ClearSales(), 0);
    // A single BLKC,@B command; afterwards every PLU has V and Q set to 0.
    EXPECT_EQ(Sent(), Strings{"BLKC,@B"});
    for (const Record& plu : reg.Plus()) {
        EXPECT_NE(std::find(plu.begin(), plu.end(), Field{'V', "0"}), plu.end());
        EXPECT_NE(std::find(plu.begin(), plu.end(), Field{'Q', "0"}), plu.end());
    }
    // Busy twice, then ready 50 ms later: the clear still succeeds.
    reg.AddRule(Rule{"BLKC", 1, {Msg("SYNB"), Msg("SYNB", 50), Msg("SYNA", 50)}, false, {}});
    EXPECT_EQ(api.ClearSales(), 0);   // busy is not the end of clearing
    // Five error 12 replies end the clear with that number.
    reg.AddRule(ErrorReply("BLKC", 12, 5));
    EXPECT_EQ(api.ClearSales(), 12);
}
