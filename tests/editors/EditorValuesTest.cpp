/*
 * Checks the conversions editors apply between typed text, stored fixed-width fields and shown
 * numbers, each as a table of inputs with expected results.
 */
#include "editors/EditorValues.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

namespace {

TEST(EditorValues, NumbersInBoxesSkipBlanks)
{
    const struct {
        const char* text;
        long long value;
    } cases[] = {{"", 0}, {"   ", 0}, {" 7", 7}, {"1 2", 12}, {"  012", 12}, {"5  ", 5}, {"-3", -3}, {"12ab", 12}, {"ab", 0}};
    for (const auto& c : cases)
        EXPECT_EQ(DigitsValue(c.text), c.value) << c.text;
}

TEST(EditorValues, PricesAndTaresKeepTheirColumnOrAreRefused)
{
    const struct {
        const char* text;
        int decimals, width;
        // An empty optional means the text is refused: "10000" with 2 decimals scales to 1000000,
        // seven digits in a width of 6, and negative values are refused.
        std::optional<QString> stored;
    } cases[] = {
        {"12.5", 2, 6, QString("  1250")},   {"1.5", 3, 5, QString(" 1500")},
        {"0.125", 2, 6, QString("    12")},  {"0.375", 2, 6, QString("    38")}, // halves to the even neighbour
        {"0.1251", 2, 6, QString("    13")}, {"2.675", 2, 6, QString("   268")},  // an exact half: 2.675 in binary is below it
        {"   0.00", 2, 6, QString("     0")}, {"", 2, 6, QString("     0")},
        {"1 2.5", 2, 6, QString("  1250")},  {"9999.99", 2, 6, QString("999999")},
        {"10000", 2, 6, std::nullopt},         {"99.999", 3, 5, QString("99999")},
        {"100", 3, 5, std::nullopt},           {"-1", 2, 6, std::nullopt},
        {"-0.5", 3, 5, std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScaledField(c.text, c.decimals, c.width), c.stored) << c.text;
}

TEST(EditorValues, StoredNumbersShowInTheirShortestForm)
{
    const struct {
        long long scaled;
        int decimals;
        const char* shown;
    } cases[] = {{1250, 2, "12.5"}, {1205, 2, "12.05"}, {100, 2, "1"}, {0, 2, "0"}, {500, 3, "0.5"}, {99999, 3, "99.999"}};
    for (const auto& c : cases)
        EXPECT_EQ(ShortDecimal(c.scaled, c.decimals), c.shown) << c.scaled;
}

TEST(EditorValues, LinesAndFields)
{
    TestEnv env; // the code page of a fresh settings store
    // Empty or all-blank text is stored as one blank, while other text keeps its trailing blanks.
    EXPECT_EQ(StoredLine(""), " ");
    EXPECT_EQ(StoredLine("   "), " ");
    EXPECT_EQ(StoredLine("Apple  "), "Apple  ");
    // Numbers and texts are right-aligned to the given width with leading blanks.
    EXPECT_EQ(StoredNumber(7, 2), " 7");
    EXPECT_EQ(StoredNumber(12, 5), "   12");
    EXPECT_EQ(RightAligned("5", 3), "  5");
}

TEST(EditorValues, DottedAddresses)
{
    for (const char* good : {"192.168.0.10", "10.0.0.9", "0.0.0.0", "255.255.255.255"})
        EXPECT_TRUE(IsDottedIPv4(good)) << good;
    for (const char* bad : {"", "192.168.0", "192.168.0.256", "1.2.3.4.5", "a.b.c.d", "1..2.3", " 1.2.3.4", "1.2.3.4 "})
        EXPECT_FALSE(IsDottedIPv4(bad)) << bad;
}

} // namespace
