// Record reads: the register's record, cut and decoded, in the host's buffer.
#include "HostFixture.h"

#include <functional>

using namespace host;
using namespace simreg;
using Strings = std::vector<std::string>;

TEST_F(HostTest, ReadsOfEveryRecordKindFillTheBuffer)
{
    Open();
    // Each record is held as the register stores it: a text behind a colon, then fields tagged by
    // a letter.
    reg.SetRecord('R', 3, ":SjT,P2.5,G1,F0,B1,V2,M0");
    reg.SetRecord('V', 1, ":EURO,P2,V1.5,L3");
    // P258 reads back as 2 below, because the field keeps only its low byte: 258 - 256.
    reg.SetRecord('V', 2, ":USD,P258,V0.1,L12.75");
    reg.SetRecord('6', 1, "H18,J8,K1,L0,M99,O99");
    // The colon inside a group name reads back as a blank.
    reg.SetRecord('7', 2, ":A:B");
    reg.SetRecord('7', 3, ":dj");
    reg.SetRecord('O', 12, ":ALI");
    reg.SetRecord('T', 15, ":NAKIT,M2,R1.5");
    reg.SetRecord('M', 1, ":ePTAL,O1,G0,F10,M20.5");
    // Header 1 spans records 1 and 2, 16 characters each.
    reg.SetRecord('3', 1, ":" + std::string(14, ' ') + "AB");
    reg.SetRecord('3', 2, ":C" + std::string(15, ' '));

    struct Case {
        const char* what;
        std::function<int(const Api&, char*)> call;
        std::string result;
        const char* command;
    };
    // Each read sends one dump of the record and fills the buffer with the number, the decoded
    // text and the field values without their letters, all joined by commas.
    const Case cases[] = {
        {"department", [](const Api& a, char* b) { return a.GetDepartment(3, b); }, "3,S\xDCT,2.5,1,0,1,2,0", "DUMP,@R,N3"},
        {"currency", [](const Api& a, char* b) { return a.GetCurrency(1, b); }, "1,EURO,2,1.5,3", "DUMP,@V,N1"},
        {"currency byte", [](const Api& a, char* b) { return a.GetCurrency(2, b); }, "2,USD,2,0.1,12.75", "DUMP,@V,N2"},
        {"vat", [](const Api& a, char* b) { return a.GetVat(b); }, "18,8,1,0,99,99", "DUMP,@6,N1"},
        {"group", [](const Api& a, char* b) { return a.GetGroup(2, b); }, "2,A B", "DUMP,@7,N2"},
        {"group decoded", [](const Api& a, char* b) { return a.GetGroup(3, b); }, "3,\xD0\xDC", "DUMP,@7,N3"},
        {"operator", [](const Api& a, char* b) { return a.GetOperator(12, b); }, "12,ALI", "DUMP,@O,N12"},
        {"tender", [](const Api& a, char* b) { return a.GetTender(15, b); }, "15,NAKIT,2,1.5", "DUMP,@T,N15"},
        {"modifier", [](const Api& a, char* b) { return a.GetModifier(1, b); }, "1,\xDDPTAL,1,0,10,20.5", "DUMP,@M,N1"},
        {"header", [](const Api& a, char* b) { return a.GetHeader(1, b); },
         "1," + std::string(14, ' ') + "ABC" + std::string(15, ' '), "DUMP,@3,N1"},
    };
    for (const Case& c : cases) {
        reg.ClearCommands();
        HostBuffer buf;
        EXPECT_EQ(c.call(api, buf.data()), 0) << c.what;
        EXPECT_EQ(buf.text(), c.result) << c.what;
        // tailUntouched checks that nothing was written beyond the result.
        EXPECT_TRUE(buf.tailUntouched()) << c.what;
        EXPECT_EQ(Sent().at(0), c.command) << c.what;
    }
    // After the loop only the header case's commands remain, since header N needs records 2N-1 and
    // 2N.
    EXPECT_EQ(Sent(), (Strings{"DUMP,@3,N1", "DUMP,@3,N2"}));
}

TEST_F(HostTest, LoadedRecordsReadBack)
{
    Open();
    // A lower-case name is stored upper-cased and reads back that way.
    ASSERT_EQ(api.LoadDepartment(4, "s\xFCt", 250, 2, 1, 0, 3, 9), 0);
    ASSERT_EQ(api.LoadOperator(3, "\xFE" "ule"), 0);
    Ready();
    ASSERT_EQ(api.LoadMessage(5, "\xC7" "AR\xDE" "I"), 0);
    HostBuffer dept, op, header;
    EXPECT_EQ(api.GetDepartment(4, dept.data()), 0);
    EXPECT_EQ(dept.text(), "4,S\xDCT,250,2,1,0,3,9");
    EXPECT_EQ(api.GetOperator(3, op.data()), 0);
    EXPECT_EQ(op.text(), "3,\xDEULE");
    EXPECT_EQ(api.GetHeader(5, header.data()), 0);
    // The five-letter message is centred in 32 characters, with its 27 blanks split 13 before and
    // 14 after.
    EXPECT_EQ(header.text(), "5," + std::string(13, ' ') + "\xC7" "AR\xDE" "I" + std::string(14, ' '));
    // Header 5's second half is record 10.
    EXPECT_EQ(Sent().back(), "DUMP,@3,N10");
}

TEST_F(HostTest, AbsentRecordLeavesTheBufferOrEmptiesIt)
{
    Open();
    const BufferRead cases[] = {
        {"department", [](const Api& a, char* b) { return a.GetDepartment(1, b); }, "untouched"},
        {"currency", [](const Api& a, char* b) { return a.GetCurrency(1, b); }, "untouched"},
        {"vat", [](const Api& a, char* b) { return a.GetVat(b); }, "untouched"},
        {"group", [](const Api& a, char* b) { return a.GetGroup(1, b); }, "untouched"},
        {"header", [](const Api& a, char* b) { return a.GetHeader(1, b); }, "untouched"},
        {"operator", [](const Api& a, char* b) { return a.GetOperator(1, b); }, ""},
        {"tender", [](const Api& a, char* b) { return a.GetTender(1, b); }, ""},
        {"modifier", [](const Api& a, char* b) { return a.GetModifier(1, b); }, ""},
    };
    // All eight return -1; the first five leave the buffer as it was, and the last three empty it.
    ExpectReads(api, cases, -1);
    // A header whose second half is missing hands back nothing.
    reg.SetRecord('3', 3, ":" + std::string(16, 'A'));
    HostBuffer buf;
    // Header 2 is records 3 and 4, and only record 3 exists.
    EXPECT_EQ(api.GetHeader(2, buf.data()), -1);
    EXPECT_EQ(buf.text(), "untouched");
}

TEST_F(HostTest, ReadErrorsAndBusy)
{
    Open();
    reg.SetRecord('O', 1, ":ALI");
    reg.AddRule(AnswerWith("DUMP,@O", {"SYNB"}));
    HostBuffer buf;
    // A SYNB answer is -20 and empties the buffer.
    EXPECT_EQ(api.GetOperator(1, buf.data()), -20);
    EXPECT_EQ(buf.text(), "");
    reg.AddRule(ErrorReply("DUMP,@O", 5, 5));   // error 5 is not in the recovery list
    EXPECT_EQ(api.GetOperator(1, buf.data()), 5);
    reg.AddRule(AnswerWith("DUMP,@O", {"SYNA"}));
    HostBuffer again;
    EXPECT_EQ(api.GetOperator(1, again.data()), 0);
    // With a SYNA answer the read completes.
    EXPECT_EQ(again.text(), "1,ALI");
}

TEST_F(HostTest, PluNumberComesFromTheRegister)
{
    Open();
    reg.AddPlu(":A,C1");
    reg.AddPlu(":B,C2");
    // The count comes from DUMP,@Z,N5, sent once per call.
    EXPECT_EQ(api.GetPLUNumber(), 2);
    reg.SetPluCount(29998);
    EXPECT_EQ(api.GetPLUNumber(), 29998);
    reg.SetPluCount(30000);
    // A count of 30000 comes back as 0, while 29998 passes.
    EXPECT_EQ(api.GetPLUNumber(), 0);
    EXPECT_EQ(Sent(), Strings(3, "DUMP,@Z,N5"));
    reg.AddRule(ErrorReply("DUMP,@Z,N5", 302, 5));
    // The register's error number, 302, is returned as the result.
    EXPECT_EQ(api.GetPLUNumber(), 302);
}

TEST_F(HostTest, LongestHeaderStillFitsTheHostBuffer)
{
    Open();
    // The longest texts a 99-byte register message can carry in each half.
    const std::string first(99 - 13 - 6, 'A'), second(99 - 13 - 6, 'B');
    // That is 80 characters per half, so the result is 2 + 160 = 162 bytes.
    reg.SetRecord('3', 17, ":" + first);
    reg.SetRecord('3', 18, ":" + second);
    HostBuffer buf;
    // Header 9 is records 17 and 18.
    EXPECT_EQ(api.GetHeader(9, buf.data()), 0);
    EXPECT_EQ(buf.text(), "9," + first + second);
    EXPECT_TRUE(buf.tailUntouched());
}
