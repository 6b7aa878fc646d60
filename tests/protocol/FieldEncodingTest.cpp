// Checksums, the send buffer and the field encodings of the scale link.
#include "ProtocolTestUtil.h"

#include "core/AppError.h"
#include "protocol/SendBuffer.h"

namespace {

using FieldEncodingTest = ProtocolTest;

// Each case gives a two-place sum check and a three-place XOR check over the whole buffer, with an
// inclusive end index. For "123" the bytes 49, 50 and 51 total 150, so the sum check is 50. 49 XOR
// 50 is 3, and 3 XOR 51 is 48. An empty buffer passes the range 0 to -1 and gets a zero
// right-justified in each width.
TEST_F(FieldEncodingTest, ChecksumsOfKnownData)
{
    struct Case {
        QByteArray data;
        const char* sum;
        const char* xorCheck;
    };
    const Case cases[] = {
        {"123", "50", " 48"},          // total 150
        {QByteArray(1, '\xff'), "55", "255"},
        {QByteArray(), " 0", "  0"},   // empty range
    };
    for (const Case& c : cases) {
        EXPECT_EQ(GetSumCheck(c.data, 0, c.data.size() - 1), QLatin1String(c.sum)) << Show(c.data);
        EXPECT_EQ(GetXorCheck(c.data, 0, c.data.size() - 1), QLatin1String(c.xorCheck)) << Show(c.data);
    }
}

// The sum check keeps only the total modulo 100 and pads a single digit with a leading space. Five
// bytes of 241 total 1205, which gives " 5". Four bytes of 246 and one of 250 total 1234, which
// gives "34".
TEST_F(FieldEncodingTest, SumIsTakenModuloHundred)
{
    QByteArray total1205(5, char(241));
    QByteArray total1234 = QByteArray(4, char(246)) + QByteArray(1, char(250));
    EXPECT_EQ(GetSumCheck(total1205, 0, 4), " 5");
    EXPECT_EQ(GetSumCheck(total1234, 0, 4), "34");
    // Only the given range counts.
    EXPECT_EQ(GetSumCheck(QByteArray("x123y"), 1, 3), "50");
    // A start past the end counts no bytes, so the total is 0 and no error is raised.
    EXPECT_EQ(GetSumCheck(QByteArray("123"), 2, 1), " 0");
}

// The end index is inclusive, so an end of 2 on a two-byte buffer reads one byte too far. It
// raises SubscriptOutOfRange instead of being clipped.
TEST_F(FieldEncodingTest, ChecksumRangeOutsideBufferIsSubscriptError)
{
    try {
        GetXorCheck(QByteArray("12"), 0, 2);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::SubscriptOutOfRange);
    }
}

// The value is right-justified in the width, and when it is longer only its last width characters
// stay: 123 in width 2 gives "23", and 100 gives "00". A minus sign takes a place like a digit and
// is the first thing cut, so -123 in width 3 gives "123" and -12 in width 2 gives "12".
TEST_F(FieldEncodingTest, NumberFieldsAtTheirWidths)
{
    struct Case {
        qint64 value;
        int width;
        const char* field;
    };
    const Case cases[] = {
        {7, 2, " 7"},   {0, 3, "  0"},   {123, 2, "23"},       {7, 3, "  7"},
        {-5, 3, " -5"}, {-5, 2, "-5"},   {-123, 3, "123"},     {-12, 2, "12"},
        {99999, 8, "   99999"},          {123456789, 8, "23456789"},
        {1400, 4, "1400"}, {200, 4, " 200"}, {100, 2, "00"},   {105, 2, "05"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberField(c.value, c.width), QByteArray(c.field)) << c.value << " width " << c.width;
}

// Text is kept as given, padded with spaces on the right and cut at the width. A missing value and
// an empty string both give five spaces.
TEST_F(FieldEncodingTest, TextFieldsAtWidthFive)
{
    struct Case {
        std::optional<QString> text;
        const char* field;
    };
    const Case cases[] = {
        {QStringLiteral("ABC  "), "ABC  "},
        {QStringLiteral("  AB"), "  AB "},     // leading spaces stay
        {std::nullopt, "     "},
        {QString(), "     "},
        {QStringLiteral("ABCDEFG"), "ABCDE"},
        {QStringLiteral("ABCDE"), "ABCDE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextField(c.text, 5), QByteArray(c.field)) << c.text.value_or("<NULL>").toStdString();
}

TEST_F(FieldEncodingTest, TextFieldUnderTurkishPageKeepsEveryLetter)
{
    // One byte per letter: a cut never replaces a Turkish letter by a space.
    EXPECT_EQ(TextField(QStringLiteral("İSTANBUL"), 5), Hex("dd5354414e"));
    EXPECT_EQ(TextField(QStringLiteral("ABCŞ"), 4), Hex("414243de"));
    // Five letters in width six give five bytes and one trailing space.
    EXPECT_EQ(TextField(QStringLiteral("ŞİŞLİ"), 6), Hex("deddde4cdd20"));
}

TEST_F(FieldEncodingTest, TextFieldUnderDoubleBytePageNeverSplitsACharacter)
{
    SetCodePageName(QStringLiteral("CP949"));
    // A letter and two two-byte characters (5 bytes) in width 4: the letter,
    // the first character and a space.
    EXPECT_EQ(TextField(QStringLiteral("A가나"), 4), Hex("41b0a120"));
    EXPECT_EQ(TextField(QStringLiteral("A가나"), 5), Hex("41b0a1b3aa"));
    EXPECT_EQ(TextField(QStringLiteral("A가나"), 3), Hex("41b0a1"));
    // "가나" in width 1 cannot hold even its first two-byte character, so the field is one space. In
    // width 6 the four bytes are followed by two spaces.
    EXPECT_EQ(TextField(QStringLiteral("가나"), 1), Hex("20"));
    EXPECT_EQ(TextField(QStringLiteral("가나"), 6), Hex("b0a1b3aa2020"));
}

TEST_F(FieldEncodingTest, CopiedFields)
{
    // The prefix goes in front of the text and the joined text is cut at the width. "   " and "
    // 123" make exactly eight characters, "     123". "  " and "  12500" make nine characters and
    // lose the last 0.
    EXPECT_EQ(CopiedField(QStringLiteral("12"), 2), "12");
    EXPECT_EQ(CopiedField(QStringLiteral("123"), 2), "12");
    EXPECT_EQ(CopiedField(QStringLiteral("  123"), 8, "   "), "     123");
    EXPECT_EQ(CopiedField(QStringLiteral("  12500"), 8, "  "), "    1250");  // cut after 8

    struct Bad {
        std::optional<QString> text;
        QByteArray prefix;
        int number;
    };
    // A result shorter than the width fails with number 5, as with "1" in width 2 and "   12" in
    // width 8. A missing text with no prefix fails as InvalidUseOfNull. Behind a prefix, a missing
    // text fails with 5 instead.
    const Bad bad[] = {
        {QStringLiteral("1"), {}, 5},
        {std::nullopt, {}, ErrNo::InvalidUseOfNull},
        {std::nullopt, "   ", 5},  // NULL behind a prefix: the prefix alone
        {QStringLiteral("12"), "   ", 5},
    };
    for (const Bad& b : bad) {
        try {
            CopiedField(b.text, b.prefix.isEmpty() ? 2 : 8, b.prefix);
            ADD_FAILURE() << "no error for " << b.text.value_or("<NULL>").toStdString();
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), b.number);
        }
    }
}

TEST_F(FieldEncodingTest, ColumnNumbersAreReadFromStoredDigitText)
{
    EXPECT_EQ(ColumnNumber(QStringLiteral("  1"), -32768, 32767), 1);
    EXPECT_EQ(ColumnNumber(QStringLiteral("   123"), -32768, 32767), 123);
    EXPECT_EQ(ColumnNumber(QStringLiteral(""), -32768, 32767), 0);
    EXPECT_EQ(ColumnNumber(QStringLiteral("abc"), -32768, 32767), 0);
    EXPECT_EQ(ColumnNumber(QStringLiteral(" -7"), -32768, 32767), -7);
    EXPECT_EQ(ColumnNumber(QStringLiteral("12x"), -32768, 32767), 12);
    EXPECT_EQ(ColumnNumber(QStringLiteral("2.5"), -32768, 32767), 2);
    EXPECT_EQ(ColumnNumber(QStringLiteral("3.5"), -32768, 32767), 4);
    EXPECT_EQ(ColumnNumber(QStringLiteral("0.5"), -32768, 32767), 0);
    EXPECT_EQ(ColumnNumber(QStringLiteral("2.51"), -32768, 32767), 3);
    EXPECT_EQ(ColumnNumber(QStringLiteral("2.500"), -32768, 32767), 2);
    EXPECT_EQ(ColumnNumber(QStringLiteral("4.49"), -32768, 32767), 4);
    EXPECT_EQ(ColumnNumber(QStringLiteral("-2.5"), -32768, 32767), -2);
    EXPECT_EQ(ColumnNumber(QStringLiteral("-3.5"), -32768, 32767), -4);
    EXPECT_EQ(ColumnNumber(QStringLiteral("2147483647"), -2147483648LL, 2147483647LL), 2147483647);
    // A missing value is InvalidUseOfNull, and a number outside the given range, such as 40000
    // against a maximum of 32767, is Overflow.
    try {
        ColumnNumber(std::nullopt, -32768, 32767);
        ADD_FAILURE();
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::InvalidUseOfNull);
    }
    try {
        ColumnNumber(QStringLiteral("40000"), -32768, 32767);
        ADD_FAILURE();
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::Overflow);
    }
    // Digits past any column's range are overflow, never a wrapped number.
    for (const char* huge : {"99999999999999999999999", "-18446744073709551617"}) {
        try {
            ColumnNumber(QString::fromLatin1(huge), -2147483648LL, 2147483647LL);
            ADD_FAILURE() << huge;
        } catch (const AppError& e) {
            EXPECT_EQ(e.number(), ErrNo::Overflow);
        }
    }
}

// AddSendByte stores the byte at the index, returns the index plus one and cuts the buffer to that
// length. That is why 100 bytes of 'x' shrink to "A".
TEST_F(FieldEncodingTest, AddSendByteGrowsAndRestartsTheBuffer)
{
    QByteArray frame(100, 'x');
    EXPECT_EQ(AddSendByte(frame, 0, 'A'), 1);
    EXPECT_EQ(frame, "A");
    EXPECT_EQ(AddSendByte(frame, 1, 'B'), 2);
    EXPECT_EQ(frame, "AB");
    // Past the end: the elements in between are 0, as a grown array holds.
    EXPECT_EQ(AddSendByte(frame, 4, 'E'), 5);
    EXPECT_EQ(frame, QByteArray("AB\0\0E", 5));
    frame = "A";
    // AddSendBytes works the same way from its start index: "DE" at 3 fills 1 and 2 with zeros and
    // returns 5.
    EXPECT_EQ(AddSendBytes(frame, 3, "DE"), 5);
    EXPECT_EQ(frame, QByteArray("A\0\0DE", 5));
}

// The byte at 32767 is stored before the overflow is raised, so the buffer keeps 32768 bytes with
// 'Z' last.
TEST_F(FieldEncodingTest, AddSendBytePastTheLimitIsOverflowAfterTheStore)
{
    QByteArray frame;
    try {
        AddSendByte(frame, 32767, 'Z');
        FAIL() << "no overflow";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::Overflow);
    }
    EXPECT_EQ(frame.size(), 32768);
    EXPECT_EQ(frame.back(), 'Z');
}

}  // namespace

namespace {

TEST_F(FieldEncodingTest, AddSendBytesWritesAsByteByByte)
{
    QByteArray frame("old record");
    EXPECT_EQ(AddSendBytes(frame, 0, "AB"), 2);
    EXPECT_EQ(AddSendBytes(frame, 2, "CD"), 4);
    EXPECT_EQ(frame, "ABCD");
    // Each call cuts the buffer right after the last byte it wrote, so writing "x" at 1 drops
    // "CD".
    EXPECT_EQ(AddSendBytes(frame, 1, "x"), 2);
    EXPECT_EQ(frame, "Ax");
    // Empty input returns the start index unchanged and leaves the buffer untouched.
    EXPECT_EQ(AddSendBytes(frame, 0, QByteArray()), 0);  // nothing stored, nothing cut
    EXPECT_EQ(frame, "Ax");
    // With 32766 bytes, "b" goes to 32766 and "c" to 32767, which raises the overflow, so "d" is
    // never stored.
    frame = QByteArray(32766, 'a');
    try {
        AddSendBytes(frame, 32766, "bcd");
        FAIL() << "no overflow";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), ErrNo::Overflow);
    }
    EXPECT_EQ(frame.size(), 32768);  // stopped after the byte at 32767
}

}  // namespace
