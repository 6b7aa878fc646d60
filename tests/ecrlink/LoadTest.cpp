// Record loads: the exact command of every record kind.
#include "HostFixture.h"

using namespace host;
using namespace simreg;
using Strings = std::vector<std::string>;

TEST_F(HostTest, LoadPluSendsRoundedPriceEncodedNameBarcodeAndDepartment)
{
    Open();
    const std::string name16(16, 'A');
    const std::string barcode14(14, '9');
    // A price of 250 goes out whole as P250, and the name is upper-cased with 0xFC sent as 'j'.
    EXPECT_EQ(api.LoadPLU("123", "s\xFCt", 250, 3), 0);
    EXPECT_EQ(api.LoadPLU("124", "\xE7" "ay \xFE" "eker", 1.5, 1), 0);
    const int hostDepartment = 266;   // a host's int reaches the byte argument as its low byte
    // 266 is 256 + 10, so the low byte gives department R10.
    EXPECT_EQ(api.LoadPLU("125", "a", 2.5, static_cast<std::uint8_t>(hostDepartment)), 0);
    // An empty barcode sends an empty C field.
    EXPECT_EQ(api.LoadPLU("", "bo\xFE", 3.5, 10), 0);
    // Sixteen name characters and fourteen barcode digits go through unchanged.
    EXPECT_EQ(api.LoadPLU(barcode14.c_str(), name16.c_str(), 1, 1), 0);
    // As these prices show, halves round to the even whole number: 1.5 to P2, 2.5 to P2 and 3.5 to
    // P4.
    EXPECT_EQ(Sent(), (Strings{
                          "LOAD,@B,N1,P250,:SjT,C123,R3",
                          "LOAD,@B,N1,P2,:cAY fEKER,C124,R1",
                          "LOAD,@B,N1,P2,:A,C125,R10",
                          "LOAD,@B,N1,P4,:BOf,C,R10",
                          "LOAD,@B,N1,P1,:" + name16 + ",C" + barcode14 + ",R1",
                      }));
    // Each load stored one item in the register.
    EXPECT_EQ(reg.Plus().size(), 5u);
}

TEST_F(HostTest, LoadsOfEveryRecordKindSendTheirCommands)
{
    Open();
    // The department price 250.4 is rounded to P250, while currency values keep their decimals.
    EXPECT_EQ(api.LoadDepartment(3, "s\xFCt", 250.4, 1, 0, 1, 2, 7), 0);
    EXPECT_EQ(api.LoadDepartment(10, "et", -3, 5, 1, 0, 5, 0), 0);
    // The five group names go out as records 1 to 5 of @7.
    EXPECT_EQ(api.LoadGroup("a", "b", "\xE7" "ay", "d", "e"), 0);
    EXPECT_EQ(api.LoadTender(2, "nakit", 1.5, 2), 0);
    EXPECT_EQ(api.LoadVat(18, 8, 1, 0, 99, 99), 0);
    EXPECT_EQ(api.LoadOperator(12, "ali"), 0);
    EXPECT_EQ(api.LoadCurrency(1, "euro", 2, 1.5, 3.4), 0);
    EXPECT_EQ(api.LoadCurrency(2, "usd", 0, 0.1, 0), 0);
    // A rate of 1e6 goes out as 1000000, not in exponent form.
    EXPECT_EQ(api.LoadCurrency(3, "gbp", 3, -2.25, 1e6), 0);
    EXPECT_EQ(Sent(), (Strings{
                          "LOAD,@R,N3,P250,:SjT,G1,F0,B1,V2,M7",
                          "LOAD,@R,N10,P-3,:ET,G5,F1,B0,V5,M0",
                          "LOAD,@7,N1,:A",
                          "LOAD,@7,N2,:B",
                          "LOAD,@7,N3,:cAY",
                          "LOAD,@7,N4,:D",
                          "LOAD,@7,N5,:E",
                          "LOAD,@T,N2,:NAKIT,M2,R2",
                          "LOAD,@6,N1,H18,J8,K1,L0,M99,O99",
                          "LOAD,@O,N12,:ALI",
                          "LOAD,@V,N1,:EURO,P2,V1.5,L3",
                          "LOAD,@V,N2,:USD,P0,V0.1,L0",
                          "LOAD,@V,N3,:GBP,P3,V-2.25,L1000000",
                      }));
}

TEST_F(HostTest, LoadModifierSendsTheFixedNames)
{
    Open();
    // The name sent depends only on the modifier number, and several numbers share one name.
    struct Case { int number; const char* name; } cases[] = {
        {1, "ePTAL"}, {7, "ePTAL"}, {2, "eNDeReM"}, {5, "eNDeReM"}, {6, "ARTIRIM"},
        {8, "SABeTFeYAT"}, {11, "AVANS"}, {12, "cEKME"},
    };
    Strings expected;
    for (const Case& c : cases) {
        EXPECT_EQ(api.LoadModifier(c.number, 1, 0, 10, 20.5), 0) << c.number;
        expected.push_back("LOAD,@M,N" + std::to_string(c.number) + ",:" + c.name + ",O1,G0,F10,M20.5");
    }
    EXPECT_EQ(api.LoadModifier(3, 0, 1, 0.5, 999999999), 0);
    expected.push_back("LOAD,@M,N3,:eNDeReM,O0,G1,F0.5,M999999999");
    EXPECT_EQ(Sent(), expected);
}

TEST_F(HostTest, LoadMessageSendsTwoCentredHalfLines)
{
    Open();
    // LoadMessage waits for ready first, so each call is preceded by Ready.
    Ready();
    EXPECT_EQ(api.LoadMessage(1, "abc"), 0);
    Ready();
    EXPECT_EQ(api.LoadMessage(9, ""), 0);
    Ready();
    // A five-character text gets 13 leading blanks, since (32 - 5) / 2 rounds down to 13.
    EXPECT_EQ(api.LoadMessage(2, "\xFE" "UBE 2"), 0);
    EXPECT_EQ(Sent(), (Strings{
                          "LOAD,@3,N1,:" + std::string(14, ' ') + "AB",
                          "LOAD,@3,N2,:C" + std::string(15, ' '),
                          "LOAD,@3,N17,:" + std::string(16, ' '),
                          "LOAD,@3,N18,:" + std::string(16, ' '),
                          "LOAD,@3,N3,:" + std::string(13, ' ') + "fUB",
                          "LOAD,@3,N4,:E 2" + std::string(13, ' '),
                      }));
}

TEST_F(HostTest, LoadMessageSendsACommaAsABlank)
{
    Open();
    Ready();
    EXPECT_EQ(api.LoadMessage(3, "x,y"), 0);
    // "x,y" is three characters with 14 blanks before it, so the blank that replaces the comma
    // ends the first half.
    EXPECT_EQ(Sent(), (Strings{"LOAD,@3,N5,:" + std::string(14, ' ') + "X ", "LOAD,@3,N6,:Y" + std::string(15, ' ')}));
}

TEST_F(HostTest, LoadGroupStopsAtTheFirstFailure)
{
    Open();
    reg.AddRule(ErrorReply("LOAD,@7,N3", 7, 5));
    // Group 3 fails with error 7 five times, groups 4 and 5 are never sent, and group 2 stays
    // stored.
    EXPECT_EQ(api.LoadGroup("a", "b", "c", "d", "e"), 7);
    Strings expected = {"LOAD,@7,N1,:A", "LOAD,@7,N2,:B"};
    expected.insert(expected.end(), 5, "LOAD,@7,N3,:C");
    EXPECT_EQ(Sent(), expected);
    EXPECT_TRUE(reg.GetRecord('7', 2));
}

TEST_F(HostTest, DeletePluRemovesAKnownItemAndReportsAnUnknownOne)
{
    Open();
    reg.AddPlu(":SjT,C123,P250,R3");
    EXPECT_EQ(api.DeletePLU("123"), 0);
    EXPECT_TRUE(reg.Plus().empty());
    // A second delete of the same barcode returns -21 after the same command is sent again.
    EXPECT_EQ(api.DeletePLU("123"), -21);
    EXPECT_EQ(Sent(), Strings(2, "LOAD,@B,N1,C123,K1"));
}

TEST_F(HostTest, RealsGoOutInGeneralFormWithFifteenDigits)
{
    Open();
    // At fifteen significant digits, 0.1 + 0.2 prints as 0.3 and 123456789012345.6 rounds to
    // 123456789012346.
    struct Case { double value; const char* text; } cases[] = {
        {0.1 + 0.2, "0.3"},
        {1234567.891, "1234567.891"},
        {123456789012345.6, "123456789012346"},
        {0.00001, "0.00001"},
        {-0.5, "-0.5"},
        {100, "100"},
    };
    Strings expected;
    for (const Case& c : cases) {
        EXPECT_EQ(api.LoadCurrency(4, "try", 1, c.value, 1), 0) << c.text;
        expected.push_back(std::string("LOAD,@V,N4,:TRY,P1,V") + c.text + ",L1");
    }
    EXPECT_EQ(Sent(), expected);
}
