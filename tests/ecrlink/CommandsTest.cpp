/*
 * Checks the protocol's text functions without any line involved. These are the LOAD, DUMP and
 * FUNC command strings built from record values, the two centred halves of a message line, the
 * key-switch and date helpers, and the parsers that turn RDUM record replies and PRNO report lines
 * back into the host's comma-separated form. The expected strings show the register's letter
 * coding: ASCII letters are upper-cased, letters outside ASCII travel as lower-case ASCII letters,
 * and the parsers map those back to the host's byte codes.
 */
#include "ecrlink/Commands.h"

#include <gtest/gtest.h>

using namespace ecr;

TEST(Commands, RecordLoads)
{
    // The first argument becomes the P field and the last the R field; the N1 record number comes
    // from no argument.
    EXPECT_EQ(LoadPluCommand(2, "\xE7" "ay \xFE" "eker", "8690000000012", 10),
              "LOAD,@B,N1,P2,:cAY fEKER,C8690000000012,R10");
    // Arguments after the name fill P, G, F, B, V and M in order.
    EXPECT_EQ(LoadDepartmentCommand(3, "s\xFCt", 5, 1, 0, 1, 2, 100), "LOAD,@R,N3,P5,:SjT,G1,F0,B1,V2,M100");
    EXPECT_EQ(LoadGroupCommand(2, "meyve"), "LOAD,@7,N2,:MEYVE");
    EXPECT_EQ(LoadTenderCommand(1, "nakit", 1, 2), "LOAD,@T,N1,:NAKIT,M1,R2");
    // The six arguments fill H, J, K, L, M and O, always under record N1.
    EXPECT_EQ(LoadVatCommand(18, 8, 1, 0, 99, 99), "LOAD,@6,N1,H18,J8,K1,L0,M99,O99");
    EXPECT_EQ(LoadOperatorCommand(12, "ali"), "LOAD,@O,N12,:ALI");
    EXPECT_EQ(LoadCurrencyCommand(1, "euro", 2, 1.5, 3), "LOAD,@V,N1,:EURO,P2,V1.5,L3");
    // The modifier's name comes from its number, not from an argument; fractional values are
    // written without trailing zeros.
    EXPECT_EQ(LoadModifierCommand(1, 0, 1, 10, 20), "LOAD,@M,N1,:ePTAL,O0,G1,F10,M20");
    EXPECT_EQ(LoadModifierCommand(12, 1, 0, 0.5, 999999999), "LOAD,@M,N12,:cEKME,O1,G0,F0.5,M999999999");
    // Deleting by barcode also addresses record N1 and adds K1.
    EXPECT_EQ(DeletePluCommand("123"), "LOAD,@B,N1,C123,K1");
    EXPECT_EQ(LoadLogoCommand(1200, "0000000000000000"), "LOAD,@f,N1200,:0000000000000000");
}

TEST(Commands, ModifierNumbers)
{
    // The only numbers with a name are 1 to 8, 11 and 12.
    for (int n : {1, 2, 3, 4, 5, 6, 7, 8, 11, 12})
        EXPECT_TRUE(ModifierName(n)) << n;
    for (int n : {0, 9, 10, 13, 255})
        EXPECT_FALSE(ModifierName(n)) << n;
    EXPECT_EQ(LoadModifierCommand(8, 0, 0, 1, 1), "LOAD,@M,N8,:SABeTFeYAT,O0,G0,F1,M1");
    EXPECT_EQ(LoadModifierCommand(2, 0, 0, 1, 1), "LOAD,@M,N2,:eNDeReM,O0,G0,F1,M1");
}

TEST(Commands, MessageLineIsCentredInTwoHalves)
{
    const auto abc = MessageHalves("abc");
    // "ABC" is centred in 32 columns with 14 blanks on the left and 15 on the right, so the odd
    // blank goes right; the line is then cut after 16 characters.
    EXPECT_EQ(abc.first, std::string(14, ' ') + "AB");
    EXPECT_EQ(abc.second, "C" + std::string(15, ' '));
    const auto empty = MessageHalves("");
    EXPECT_EQ(empty.first, std::string(16, ' '));
    EXPECT_EQ(empty.second, std::string(16, ' '));
    // LoadMessageCommand sends the half exactly as given.
    EXPECT_EQ(LoadMessageCommand(2, abc.second), "LOAD,@3,N2,:C" + std::string(15, ' '));
}

TEST(Commands, DumpsKeysAndFunctions)
{
    EXPECT_EQ(DumpCommand('R', 3), "DUMP,@R,N3");
    // The prefix ends with a comma, so the reply's fields can be read right after it.
    EXPECT_EQ(DumpReplyPrefix('B', 30000), "RDUM,@B,N30000,");
    EXPECT_EQ(KeySwitchWord(1), "SETKEY");
    EXPECT_EQ(KeySwitchWord(2), "ZKEY");
    EXPECT_EQ(KeySwitchWord(3), "OFFKEY");
    EXPECT_EQ(KeySwitchWord(4), "REGKEY");
    EXPECT_EQ(KeySwitchWord(5), "XKEY");
    EXPECT_EQ(KeySwitchWord(6), "MGRKEY");
    // Positions outside 1 to 6 fall back to OFFKEY.
    EXPECT_EQ(KeySwitchWord(-1), "OFFKEY");
    // The number is zero-padded to four digits.
    EXPECT_EQ(FiscalNumberCommand(5), "FUNC,N0005");
    EXPECT_EQ(FiscalNumberCommand(9999), "FUNC,N9999");
    // Day, month and the last two digits of the year.
    EXPECT_EQ(FiscalDateDigits(1, 3, 2005), "010305");
    EXPECT_EQ(FiscalDateDigits(31, 12, 1999), "311299");
    // Gregorian leap rules: 2000 is a leap year and 1900 is not; year 0 and month 13 are refused.
    EXPECT_TRUE(IsValidDate(29, 2, 2000));
    EXPECT_FALSE(IsValidDate(29, 2, 1900));
    EXPECT_FALSE(IsValidDate(31, 2, 2005));
    EXPECT_FALSE(IsValidDate(1, 1, 0));
    EXPECT_FALSE(IsValidDate(1, 13, 2005));
}

TEST(Commands, RecordReplies)
{
    // The trailing Z and X fields are dropped, and the coded name is decoded.
    EXPECT_EQ(ParseDepartmentReply(3, "RDUM,@R,N3,:SjT,P2.5,G1,F0,B1,V2,M100,Z0,X0001"),
              "3,S\xDCT,2.5,1,0,1,2,100");
    // V1.50 comes back as 1.5, so values are re-read as numbers rather than copied as text.
    EXPECT_EQ(ParseCurrencyReply(1, "RDUM,@V,N1,:EURO,P258,V1.50,L3,Z0,X0002"), "1,EURO,2,1.5,3");
    EXPECT_EQ(ParseVatReply("RDUM,@6,N1,H18,J8,K1,L0,M99,O99,Z0,X0003"), "18,8,1,0,99,99");
    EXPECT_EQ(ParseGroupReply(2, "RDUM,@7,N2,:MEYVE,Z0,X0004"), "2,MEYVE");
    // The name runs into X0004 with no comma after it, so it is text after the last comma and no
    // field, leaving the name empty.
    EXPECT_EQ(ParseGroupReply(2, "RDUM,@7,N2,:MEYVEX0004"), "2,");
    EXPECT_EQ(ParseOperatorReply(12, "RDUM,@O,N12,:ALe,Z0,X0005"), "12,AL\xDD");
    EXPECT_EQ(ParseTenderReply(1, "RDUM,@T,N1,:NAKeT,M1,R2,Z0,X0006"), "1,NAK\xDDT,1,2");
    EXPECT_EQ(ParseModifierReply(1, "RDUM,@M,N1,:ePTAL,O0,G1,F10,M20,Z0,X0007"), "1,\xDDPTAL,0,1,10,20");
    EXPECT_EQ(ParseHeaderHalf("RDUM,@3,N1,:" + std::string(14, ' ') + "AB,X0008"), std::string(14, ' ') + "AB");
    // The count comes from the second N field, not the first.
    EXPECT_EQ(ParsePluCountReply("RDUM,@Z,N5,N42,Z0,X0009"), 42);
    EXPECT_EQ(ParseKeyPositionReply("RDUM,@Z,N11,K5,Z0,X0010"), 5);
}

TEST(Commands, UnreadableRecordReplies)
{
    // One non-numeric value or missing fields make the whole reply unreadable.
    EXPECT_FALSE(ParseDepartmentReply(3, "RDUM,@R,N3,:SjT,Pxx,G1,F0,B1,V2,M100,Z0,X0001"));
    EXPECT_FALSE(ParseDepartmentReply(3, "RDUM,@R,N3,:SjT"));
    EXPECT_FALSE(ParseVatReply("RDUM,@6,N1,H18,J8,Z0,X0003"));
    EXPECT_FALSE(ParsePluCountReply("RDUM,@Z,N5,Nx,Z0,X0009"));
    EXPECT_FALSE(ParseKeyPositionReply("RDUM,@Z,N11,Kx"));
    EXPECT_FALSE(ParseTenderReply(1, "RDUM"));
}

TEST(Commands, PluRecordLines)
{
    const auto record = ParsePluRecord("RDUM,@B,N1,:SjT,C123,P2.5,R3,V25,Q10,Z0,X0011");
    ASSERT_TRUE(record);
    // A sales line holds barcode, name, R, P, V and Q.
    EXPECT_EQ(SalesLine(*record, 0), "123,S\xDCT,3,2.5,25,10");
    EXPECT_EQ(PluLine(*record), "@1, 123,S\xDCT,3,2.5");

    const auto noDepartment = ParsePluRecord("RDUM,@B,N2,:A,C8690000000012,P1,Q0,Z0,X0012");
    ASSERT_TRUE(noDepartment);
    // A missing R field reads as department 1 and a missing V as 0. With 1 as the second argument
    // this Q0 record gives no line.
    EXPECT_EQ(SalesLine(*noDepartment, 0), "8690000000012,A,1,1,0,0");
    EXPECT_EQ(SalesLine(*noDepartment, 1), "");

    // Text after the last comma is no field.
    const auto trailing = ParsePluRecord("RDUM,@B,N3,:A,C1,R9");
    // R9 comes after the last comma, so it is ignored and the department falls back to 1.
    ASSERT_TRUE(trailing);
    EXPECT_EQ(trailing->department, 1);
    EXPECT_FALSE(ParsePluRecord("RDUM,@B,N3,:A,Pabc,Z0,X0001"));
}

TEST(Commands, ReportLines)
{
    // The text between ":" and the trailing X field is returned and decoded.
    EXPECT_EQ(ReportLine("PRNO,:TOPLAM 12.50,X0003", false), "TOPLAM 12.50");
    EXPECT_EQ(ReportLine("PRNO,:Fef NO 12,X0003", false), "F\xDD\xDE NO 12");
    // With the flag set, both lines containing "Fef NO" are dropped.
    EXPECT_FALSE(ReportLine("PRNO,:Fef NO 12,X0003", true));
    EXPECT_FALSE(ReportLine("PRNO,:MALe OLMAYAN Fef NO,X0003", true));
    EXPECT_EQ(ReportLine("PRNO,:,X0003", false), "");
    // A message that is not a PRNO report gives nothing.
    EXPECT_FALSE(ReportLine("SYNA", false));
}
