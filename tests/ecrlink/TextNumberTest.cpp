/*
 * Checks the text and number rules used for register messages: Turkish letters to and from the
 * register's codes, field breakers, general and currency number formats, rounding, parsing, and
 * the unlock answer computed from challenge digits.
 */
#include "ecrlink/NumberText.h"
#include "ecrlink/RegisterText.h"
#include "ecrlink/UnlockKey.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ecr;

TEST(RegisterText, UpperCasesOnlyLatinLettersThenEncodesTurkish)
{
    // ışık: dotless i, s cedilla, dotless i, k
    EXPECT_EQ(RegisterName("\xFD\xFE\xFDk"), "efeK");
    // ASCII letters are upper-cased and the Turkish ones become lower-case codes, so the two
    // cannot collide.
    EXPECT_EQ(RegisterName("\xE7" "ay \xFE" "eker"), "cAY fEKER");
    EXPECT_EQ(RegisterName("\xDDPTAL"), "ePTAL");
    EXPECT_EQ(UpperAscii("i\xE9z"), "I\xE9Z"); // é stays
    // A comma becomes a blank, since it would end the field.
    EXPECT_EQ(EncodeRegisterText("\xC7\xD0\xD6\xDC\xDD\xDE,"), "cdbjef ");
}

TEST(RegisterText, DecodesToCapitalsAndColonToBlank)
{
    EXPECT_EQ(DecodeRegisterText("dj"), "\xD0\xDC");
    EXPECT_EQ(DecodeRegisterText("SjT"), "S\xDCT");
    // Only the code letters decode: a stays, and the colon becomes a blank.
    EXPECT_EQ(DecodeRegisterText("a:b"), "a \xD6");
    EXPECT_EQ(DecodeRegisterText("bcdefj"), "\xD6\xC7\xD0\xDD\xDE\xDC");
}

TEST(RegisterText, FieldBreakers)
{
    EXPECT_TRUE(HasFieldBreaker("A,B"));
    EXPECT_TRUE(HasFieldBreaker("A\rB"));
    // Blanks, colons and high bytes may stay in a field.
    EXPECT_FALSE(HasFieldBreaker("A B:\xDD"));
}

TEST(NumberText, GeneralFormOfReals)
{
    struct Case {
        double value;
        const char* text;
    };
    // Up to 15 significant digits are kept, so 1/3 shows fifteen 3s. Values of 1E15 and above, and
    // values below 0.00001, take an exponent, written with E, no plus sign and no leading zeros.
    const Case cases[] = {
        {150, "150"},
        {12.5, "12.5"},
        {0, "0"},
        {-2.5, "-2.5"},
        {0.1, "0.1"},
        {0.00001, "0.00001"},
        {0.0000015, "1.5E-6"},
        {8690000000012, "8690000000012"},
        {123456789012345, "123456789012345"},
        {1e15, "1E15"},
        {1.5e20, "1.5E20"},
        {1.0 / 3.0, "0.333333333333333"},
        {999999999, "999999999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatReal(c.value), c.text) << c.text;
}

TEST(NumberText, CurrencyAndWholeNumbers)
{
    // Currency counts ten-thousandths, so 25000 is 2.5, and trailing zeros are dropped.
    EXPECT_EQ(FormatCurrency(25000), "2.5");
    EXPECT_EQ(FormatCurrency(250000), "25");
    EXPECT_EQ(FormatCurrency(12345), "1.2345");
    EXPECT_EQ(FormatCurrency(-1), "-0.0001");
    EXPECT_EQ(FormatCurrency(0), "0");
    // The lowest value prints in full.
    EXPECT_EQ(FormatCurrency(std::numeric_limits<Currency>::min()), "-922337203685477.5808");
    EXPECT_EQ(FormatWhole(-42), "-42");
}

TEST(NumberText, RoundsHalvesToEven)
{
    EXPECT_EQ(RoundHalfEven(1.5), 2);
    EXPECT_EQ(RoundHalfEven(2.5), 2);
    EXPECT_EQ(RoundHalfEven(0.4), 0);
    EXPECT_EQ(RoundHalfEven(-0.5), 0);
    EXPECT_EQ(RoundHalfEven(-1.5), -2);
    EXPECT_EQ(RoundHalfEven(2.6), 3);
    EXPECT_FALSE(RoundHalfEven(std::nan("")));
    EXPECT_FALSE(RoundHalfEven(std::numeric_limits<double>::infinity()));
    // NaN, infinity and 1e19 give no result.
    EXPECT_FALSE(RoundHalfEven(1e19));
}

TEST(NumberText, ParsesFieldValues)
{
    EXPECT_EQ(ParseCurrency("2.5"), 25000);
    // Blanks around the number are allowed, and 100 is 1000000 ten-thousandths.
    EXPECT_EQ(ParseCurrency(" 100 "), 1000000);
    // -0.00005 is half a ten-thousandth and comes out as -1.
    EXPECT_EQ(ParseCurrency("-0.00005"), -1);
    // A comma is not taken as a decimal point.
    EXPECT_FALSE(ParseCurrency("1,5"));
    EXPECT_FALSE(ParseCurrency(""));
    EXPECT_FALSE(ParseCurrency("."));
    EXPECT_EQ(ParseReal("1.5"), 1.5);
    EXPECT_FALSE(ParseReal("1.5x"));
    EXPECT_FALSE(ParseReal("nan"));
    EXPECT_EQ(ParseWhole("30000"), 30000);
    EXPECT_FALSE(ParseWhole("3a"));
    EXPECT_EQ(ParseRealPrefix("123abc"), 123);
    // ParseRealPrefix reads a leading number and gives 0 when there is none.
    EXPECT_EQ(ParseRealPrefix("abc"), 0);
    // ToByte keeps the low eight bits: 266 is 10 and -1 is 255.
    EXPECT_EQ(ToByte(266), 10);
    EXPECT_EQ(ToByte(-1), 255);
}

TEST(UnlockKey, AnswerIsAFixedFunctionOfTheDigits)
{
    const UnlockConstants k;
    // acc: 4 -> 21, 7 -> 675, 1 -> 20943, 1 -> 649251 mod 99991 = 49305
    EXPECT_EQ(ComputeUnlockAnswer("4711", k), 49305);
    // Empty or non-digit challenges give no answer.
    EXPECT_FALSE(ComputeUnlockAnswer("", k));
    EXPECT_FALSE(ComputeUnlockAnswer("47a1", k));
}

TEST(UnlockKey, ConstantsFromText)
{
    // Three comma-separated constants.
    const auto k = ParseUnlockConstants("3,0,1000");
    ASSERT_TRUE(k);
    EXPECT_EQ(ComputeUnlockAnswer("12", *k), 5);
    EXPECT_FALSE(ParseUnlockConstants("3,0"));
    EXPECT_FALSE(ParseUnlockConstants("3,0,1000,4"));
    EXPECT_FALSE(ParseUnlockConstants("0,0,1000"));
    EXPECT_FALSE(ParseUnlockConstants("3,-1,1000"));
    // Two or four values, a zero first value, a negative second value or a third value of 1 are
    // refused.
    EXPECT_FALSE(ParseUnlockConstants("3,0,1"));
}
