// Label format records: the whole file in one serial record, or network
// blocks of 1400 bytes; the size limits the windows check.
#include "ProtocolTestUtil.h"

#include "core/LabelFormat.h"
#include "protocol/Builders.h"
#include "protocol/SendBuffer.h"

namespace {

using LabelRecordTest = ProtocolTest;

// A file body whose byte i is (i % 251) + 1: no zero bytes, easy to place.
QByteArray FileOf(int n)
{
    QByteArray bytes(n, '\0');
    for (int i = 0; i < n; ++i)
        bytes[i] = static_cast<char>(i % 251 + 1);
    return bytes;
}

TEST_F(LabelRecordTest, SerialRecordOfTwoBytes)
{
    BuiltFrame built;
    // The serial record is ESC, "07", the length in four places, the data, a two-place check and
    // CR: 1+2+4+2+2+1 makes 12 bytes. The check 31 is what the sum check gives for "AB": 65 + 66 =
    // 131.
    built = MakeLabelData(QByteArray("AB"));
    ASSERT_EQ(built.frame.size(), 12);
    EXPECT_EQ(built.frame, ESC + "07" + "   2" + "AB" + "31" + CR);
}

TEST_F(LabelRecordTest, NetworkBlocksOfAFileOf3000Bytes)
{
    BuiltFrame built;
    const QByteArray file = FileOf(3000);
    ASSERT_EQ(LabelBlockCount(file.size()), 3);

    struct Block {
        int block;
        const char* head;  // count digit, block digit, length
        int from, length;
    };
    // 3000 bytes make blocks of 1400, 1400 and 200 bytes. A frame is 12 header bytes, the data, a
    // three-byte XOR check, ETX and CR. So a full block is 1400 + 17 = 1417 bytes and the last is
    // 200 + 17 = 217.
    const Block blocks[] = {{1, "311400", 0, 1400}, {2, "321400", 1400, 1400}, {3, "33 200", 2800, 200}};
    for (const Block& b : blocks) {
        const QByteArray part = file.mid(b.from, b.length);
        const QByteArray expected = STX + "  0" + "15" + b.head + part + XorText(part) + ETX + CR;
        built = MakeLabelDataTCP(file, 3, b.block);
        ASSERT_EQ(built.frame.size(), expected.size()) << b.block;
        EXPECT_EQ(built.frame, expected) << b.block;
    }
    EXPECT_EQ(MakeLabelDataTCP(file, 3, 1).frame.size(), 1417);
    EXPECT_EQ(MakeLabelDataTCP(file, 3, 3).frame.size(), 217);
}

TEST_F(LabelRecordTest, LastBlockOfExactlyTwoFullBlocks)
{
    BuiltFrame built;
    const QByteArray file = FileOf(2800);
    // 2800 bytes are exactly two full blocks, so the last block is a full one. Its head at offset
    // 6 reads count 2, block 2 and length 1400, and its data from offset 12 is the file's second
    // half.
    built = MakeLabelDataTCP(file, 2, 2);
    ASSERT_EQ(built.frame.size(), 1417);
    EXPECT_EQ(built.frame.mid(6, 6), "221400");
    EXPECT_EQ(built.frame.mid(12, 1400), file.mid(1400));
}

TEST_F(LabelRecordTest, CountAndBlockKeepTheirLastDigit)
{
    BuiltFrame built;
    // 13 × 1400 − 100 = 18100 bytes need 13 blocks. Only the last digit of the count and of the
    // block number is written, so block 10 of 13 reads "30". The last block holds 18100 − 12 ×
    // 1400 = 1300 bytes and reads "331300".
    const QByteArray file = FileOf(13 * 1400 - 100);
    ASSERT_EQ(LabelBlockCount(file.size()), 13);
    built = MakeLabelDataTCP(file, 13, 10);
    ASSERT_EQ(built.frame.size(), 1417);
    EXPECT_EQ(built.frame.mid(6, 2), "30");
    built = MakeLabelDataTCP(file, 13, 13);
    ASSERT_EQ(built.frame.size(), 1300 + 17);
    EXPECT_EQ(built.frame.mid(6, 6), "331300");
}

TEST_F(LabelRecordTest, SizeLimitsOfTheTwoLinks)
{
    BuiltFrame built;
    EXPECT_TRUE(LabelFileFits(9999, LabelLink::Serial));
    EXPECT_FALSE(LabelFileFits(10000, LabelLink::Serial));
    EXPECT_TRUE(LabelFileFits(32766, LabelLink::Network));
    EXPECT_FALSE(LabelFileFits(32767, LabelLink::Network));
    EXPECT_TRUE(LabelFileTooLargeText(LabelLink::Serial).contains("9999"));

    // The serial record's length field holds four digits.
    const QByteArray largest = FileOf(9999);
    built = MakeLabelData(largest);
    ASSERT_EQ(built.frame.size(), 9999 + 10);
    EXPECT_EQ(built.frame.mid(3, 4), "9999");
    // A file of 10000 bytes would need five length digits. The builder gives back an empty frame
    // and the too-large text as its error.
    built = MakeLabelData(FileOf(10000));
    EXPECT_EQ(built.frame.size(), 0);
    EXPECT_TRUE(built.frame.isEmpty());
    EXPECT_EQ(built.error.description(), LabelFileTooLargeText(LabelLink::Serial));

    // 32766 bytes: 24 blocks, the last holding 566 bytes.
    const QByteArray file = FileOf(32766);
    ASSERT_EQ(LabelBlockCount(file.size()), 24);
    built = MakeLabelDataTCP(file, 24, 24);
    ASSERT_EQ(built.frame.size(), 566 + 17);
    EXPECT_EQ(built.frame.mid(6, 6), "44 566");
    for (int block = 1; block < 24; ++block)
        EXPECT_EQ(MakeLabelDataTCP(file, 24, block).frame.size(), 1417) << block;
    built = MakeLabelDataTCP(FileOf(32767), 24, 1);
    EXPECT_EQ(built.frame.size(), 0);
    EXPECT_TRUE(built.frame.isEmpty());
}

TEST_F(LabelRecordTest, BlockOutsideTheFileFails)
{
    BuiltFrame built;
    const QByteArray file = FileOf(1500);
    // Block 0 gives an empty frame.
    built = MakeLabelDataTCP(file, 2, 0);
    EXPECT_EQ(built.frame.size(), 0);
    // The count, not the file size, decides which block is the last. Block 2 of 5 must therefore
    // be full, and a 1500-byte file cannot fill it.
    built = MakeLabelDataTCP(file, 5, 2);
    EXPECT_EQ(built.frame.size(), 0);  // not the last, but only 100 bytes left
    EXPECT_TRUE(built.frame.isEmpty());
}

}  // namespace
