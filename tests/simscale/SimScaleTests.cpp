// The simulated scale without a line: bytes fed in, the scale's timed output
// collected from its transmit signal. The frames written here are the
// worked examples of the link's record layouts.
#include "SimScaleTestSupport.h"
#include "simscale/SimScale.h"

#include <QObject>
#include <algorithm>
#include <gtest/gtest.h>

using namespace simscale;

namespace {

// Each control byte as a one-byte array, so it can be compared with what ask() returns and joined
// with other answers by "+".
const QByteArray kEnq(1, ENQ), kAck(1, ACK), kNak(1, NAK), kEot(1, EOT);

// What the scale writes on one link, write by write.
struct Sink {
    // One emission of the transmit signal: its time in ms on the Sink's own clock and its bytes.
    // The boundaries between writes are kept here because the split, glue and apart faults are
    // judged by them.
    struct Write { qint64 atMs; QByteArray bytes; };
    explicit Sink(SimScale& scale, Link link)
    {
        // ctx is the context object of the connection, so Qt drops the connection when the Sink
        // and its ctx are destroyed, and the lambda never runs on a dead Sink. Emissions for the
        // other link are ignored, so two Sinks can watch one scale.
        QObject::connect(&scale, &SimScale::transmit, &ctx, [this, link](Link l, const QByteArray& b) {
            if (l != link) return;
            // writes keeps every write since construction, while all holds only the bytes since
            // the last take(). The timing tests read the scale's transcript rather than these
            // times.
            writes.append({clock.elapsed(), b});
            all += b;
        });
        clock.start();
    }
    // Hands out and clears the collected bytes, so the next ask() sees only its own answer; writes
    // is left as it is.
    QByteArray take()
    {
        QByteArray out = all;
        all.clear();
        return out;
    }
    // Counts only bytes collected since the last take(). It returns false after ms, 2000 by
    // default, and ask() ignores that result, so a missing answer shows up as a short or empty
    // return.
    bool waitBytes(int n, int ms = 2000) { return WaitFor([&] { return all.size() >= n; }, ms); }

    QObject ctx;
    QElapsedTimer clock;
    QList<Write> writes;
    QByteArray all;
};

// Feeds a frame and returns what the scale answered within the wait.
QByteArray ask(SimScale& scale, Sink& sink, Link link, const QByteArray& frame, int expectBytes = 1)
{
    // Waits until at least expectBytes have come, then returns everything collected. A late answer
    // that arrives after take() lands in the next call's result. Tests that expect silence use a
    // short WaitFor instead.
    scale.feed(link, frame);
    sink.waitBytes(expectBytes);
    return sink.take();
}

}  // namespace

// ---- records of the program -------------------------------------------------

struct DownloadCase {
    const char* name;
    Link link;
    QByteArray frame;
    // The kind under which received() must list the frame.
    Kind kind;
    // Name of the field whose decoded text is compared with text.
    QByteArray field;
    QString text;       // expected text of the field ("" to skip)
    qint64 number;      // expected number of numberField (-1 to skip)
    // Name of the field whose number is compared with number.
    QByteArray numberField;
};
// Makes gtest print the case name instead of the raw frame bytes.
void PrintTo(const DownloadCase& c, std::ostream* os) { *os << c.name; }

class Downloads : public ::testing::TestWithParam<DownloadCase> {};

TEST_P(Downloads, RecordIsAcknowledgedAndParsed)
{
    const DownloadCase& c = GetParam();
    SimScale scale;
    Sink sink(scale, c.link);
    // A sound download is answered with a single ACK byte, which is the default expectBytes of
    // ask().
    EXPECT_EQ(ask(scale, sink, c.link, c.frame), kAck);
    const QList<ScaleRecord> got = scale.received(c.kind);
    // Exactly one record of the kind must be kept, and it must hold the whole frame byte for byte.
    ASSERT_EQ(got.size(), 1);
    EXPECT_EQ(got[0].frame, c.frame);
    // QString() skips the check, while a non-null empty text such as "" checks that the field is
    // blank.
    if (!c.text.isNull()) {
        EXPECT_EQ(got[0].text(c.field), c.text);
    }
    if (c.number >= 0) {
        EXPECT_EQ(got[0].number(c.numberField), c.number);
    }
}

// Serial records are ESC, a two-character command, a three-wide data length, the data, and the
// data's byte sum mod 100 in two places, then CR. Network records are STX, the length, the
// command, the data, and a three-wide XOR of the data, then ETX and CR. For example,
// NetworkOperator has length " 12", command "10" and the data " 1ABC" plus seven blanks. The eight
// blanks cancel in the XOR, and 49^65^66^67 = 113. In the key block, the blanks are 40 in number
// and the digits pair off, so the XOR is "  0".
INSTANTIATE_TEST_SUITE_P(
    WorkedExamples, Downloads,
    ::testing::Values(
        // ESC "02" " 12" " 1" ABC + 7 blanks " 3" CR (sum 503)
        DownloadCase{"SerialOperator", Link::Serial, ESC + QByteArray("02 12 1ABC") + sp(7) + " 3" + CR,
                     Kind::Operator, "name", "ABC", 1, "code"},
        DownloadCase{"SerialGroup", Link::Serial, ESC + QByteArray("04 22 3MEAT") + sp(16) + "90" + CR,
                     Kind::Group, "name", "MEAT", 3, "code"},
        DownloadCase{"SerialSpeedKey", Link::Serial, ESC + QByteArray("01  8 1   12327") + CR,
                     Kind::SpeedKey, "key", QString(), 123, "plu"},
        DownloadCase{"SerialStoreName", Link::Serial,
                     ESC + QByteArray("06112SHOP") + sp(52) + sp(56) + "70" + CR, Kind::StoreName, "line1",
                     "SHOP", -1, ""},
        DownloadCase{"SerialLabelFormat", Link::Serial, ESC + QByteArray("07   2AB31") + CR,
                     Kind::LabelFormat, "file", "AB", -1, ""},
        DownloadCase{"SerialPlu", Link::Serial, serialRecord("00", pluData()), Kind::Plu, "name1", "APPLE",
                     12, "plu"},
        DownloadCase{"NetworkOperator", Link::Network, STX + QByteArray(" 1210 1ABC") + sp(7) + "113" + ETX + CR,
                     Kind::Operator, "name", "ABC", 1, "code"},
        DownloadCase{"NetworkGroup", Link::Network, STX + QByteArray(" 2207 3MEAT") + sp(16) + " 14" + ETX + CR,
                     Kind::Group, "name", "MEAT", 3, "code"},
        DownloadCase{"NetworkStoreName", Link::Network,
                     STX + QByteArray("11206SHOP") + sp(52) + sp(56) + "  4" + ETX + CR, Kind::StoreName,
                     "line2", "", -1, ""},
        DownloadCase{"NetworkPlu", Link::Network, networkRecord("02", "00" + pluData()), Kind::Plu, "name1",
                     "APPLE", 150, "price"},
        DownloadCase{"NetworkKeyBlock", Link::Network,
                     STX + QByteArray(" 5205 0    1    2    3    4    5    6    7    8    9   10  0") + ETX + CR,
                     Kind::SpeedKeyBlock, "plu10", QString(), 10, "plu10"},
        DownloadCase{"NetworkLabelBlock", Link::Network,
                     STX + QByteArray("  01511   7ABCDEFG") + Xor("ABCDEFG", 3) + ETX + CR, Kind::LabelBlock,
                     "file", "ABCDEFG", 7, "blockLength"}),
    [](const ::testing::TestParamInfo<DownloadCase>& info) { return std::string(info.param.name); });

TEST(SimScale, TurkishTextOfARecordIsDecodedFromTheCodePage)
{
    SimScale scale;   // WINDOWS-1254: DE is S with cedilla
    Sink sink(scale, Link::Serial);
    // Twelve data bytes as in the operator example: a two-place code " 7", then a ten-byte name of
    // the code-page byte, "EKER" and five blanks.
    const QByteArray data = " 7" + QByteArray("\xDE" "EKER") + sp(5);
    ask(scale, sink, Link::Serial, serialRecord("02", data));
    ASSERT_EQ(scale.count(Kind::Operator), 1);
    EXPECT_EQ(scale.received(Kind::Operator)[0].text("name"), QString::fromUtf8("ŞEKER"));
}

// Broken frames are expected as Garbled unless a case says otherwise; only the unknown-command
// cases set Unknown.
struct BrokenCase {
    const char* name;
    Link link;
    QByteArray frame;
    Kind kind = Kind::Garbled;
};
void PrintTo(const BrokenCase& c, std::ostream* os) { *os << c.name; }

class BrokenFrames : public ::testing::TestWithParam<BrokenCase> {};

// A rejected frame gets a NAK and is not kept as a record. It is still logged in frames(), with
// its kind and with accepted false.
TEST_P(BrokenFrames, AreAnsweredWithNakAndNotKept)
{
    const BrokenCase& c = GetParam();
    SimScale scale;
    Sink sink(scale, c.link);
    EXPECT_EQ(ask(scale, sink, c.link, c.frame), kNak);
    EXPECT_TRUE(scale.received().isEmpty());
    ASSERT_FALSE(scale.frames().isEmpty());
    EXPECT_EQ(scale.frames().last().kind, c.kind);
    EXPECT_FALSE(scale.frames().last().accepted);
}

// Each case spoils the operator example in one place. The sum " 4" differs from the correct " 3"
// (503). Length 11 leaves the twelfth data byte where the sum should start. "x2" is no number. The
// XOR 112 differs from the correct 113. A CR stands where ETX belongs. The commands 09 and 42 are
// not known.
INSTANTIATE_TEST_SUITE_P(
    Frames, BrokenFrames,
    ::testing::Values(
        BrokenCase{"SerialWrongSum", Link::Serial, ESC + QByteArray("02 12 1ABC") + sp(7) + " 4" + CR},
        BrokenCase{"SerialLengthTooSmall", Link::Serial, ESC + QByteArray("02 11 1ABC") + sp(7) + " 3" + CR},
        BrokenCase{"SerialLengthNotANumber", Link::Serial, ESC + QByteArray("02 x2 1ABC") + sp(7) + " 3" + CR},
        BrokenCase{"SerialUnknownCommand", Link::Serial, serialRecord("09", "AB"), Kind::Unknown},
        BrokenCase{"NetworkWrongXor", Link::Network, STX + QByteArray(" 1210 1ABC") + sp(7) + "112" + ETX + CR},
        BrokenCase{"NetworkNoEtx", Link::Network, STX + QByteArray(" 1210 1ABC") + sp(7) + "113" + CR + CR},
        BrokenCase{"NetworkUnknownCommand", Link::Network, networkRecord("42", "AB"), Kind::Unknown}),
    [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

TEST(SimScale, AnUnfinishedFrameIsDroppedAfterTheResyncTimeWithoutAnAnswer)
{
    SimScale scale;
    scale.setResyncTimeout(30);
    Sink sink(scale, Link::Serial);
    // The length field promises 13 data bytes; only 12 come.
    scale.feed(Link::Serial, ESC + QByteArray("02 13 1ABC") + sp(7) + " 3" + CR);
    // Length 13 asks for 13 data bytes, 2 sum bytes and a CR, 16 in all after the length. Only 15
    // follow, so the frame stays open until the 30 ms resync time drops it.
    ASSERT_TRUE(WaitFor([&] { return !scale.frames().isEmpty(); }));
    EXPECT_EQ(scale.frames().last().kind, Kind::Garbled);
    EXPECT_EQ(scale.frames().last().problem, "unfinished frame dropped");
    // The dropped frame gets neither ACK nor NAK.
    EXPECT_TRUE(sink.all.isEmpty());
    // The line is clean again: the next ENQ is answered.
    EXPECT_EQ(ask(scale, sink, Link::Serial, kEnq), kAck);
}

// The frame is 33 bytes: STX, " 22", "07", 22 data bytes, " 14", ETX and CR.
TEST(SimScale, AFrameInPiecesIsTakenWhenItsLastByteArrives)
{
    SimScale scale;
    Sink sink(scale, Link::Network);
    const QByteArray frame = STX + QByteArray(" 2207 3MEAT") + sp(16) + " 14" + ETX + CR;
    scale.feed(Link::Network, frame.left(5));
    scale.feed(Link::Network, frame.mid(5, 20));
    // After the first 25 of the 33 bytes, nothing may be answered yet; the last 8 bytes complete
    // the frame.
    EXPECT_FALSE(WaitFor([&] { return !sink.all.isEmpty(); }, 30));
    scale.feed(Link::Network, frame.mid(25));
    ASSERT_TRUE(sink.waitBytes(1));
    EXPECT_EQ(sink.take(), kAck);
    EXPECT_EQ(scale.count(Kind::Group), 1);
}

TEST(SimScale, TwoFramesInOneChunkAreBothAnswered)
{
    SimScale scale;
    Sink sink(scale, Link::Serial);
    // One chunk holds an ENQ and a whole group record; each is answered, so two ACKs are awaited.
    EXPECT_EQ(ask(scale, sink, Link::Serial, kEnq + serialRecord("04", " 3MEAT" + sp(16)), 2), kAck + kAck);
}

// ---- uploads -----------------------------------------------------------------

TEST(SimScale, SerialUploadSendsEachRecordOnAckAndEotAfterTheLast)
{
    SimScale scale;
    // The items are given with PLU 20 first, yet the test expects APPLE, PLU 12, as the first
    // record sent.
    scale.setUploadItems({ScaleItem{.plu = 20, .price = 99, .name1 = "PEAR"},
                          ScaleItem{.plu = 12, .price = 150, .name1 = "APPLE"}});
    Sink sink(scale, Link::Serial);
    // The upload PLU data is 68 bytes and starts with "00". With zero padding on, the numbers are
    // zero-filled except the two fields that stay "  0".
    const QByteArray apple = "00" + QByteArray("   00012") + "  000150" + "000000" + "  0" + "000" + "  0"
                             + "00000" + "00" + "APPLE" + sp(23);
    const QByteArray pear = "00" + QByteArray("   00020") + "  000099" + "000000" + "  0" + "000" + "  0"
                            + "00000" + "00" + "PEAR" + sp(24);
    EXPECT_EQ(ask(scale, sink, Link::Serial, kEnq), kAck);
    // The serial upload request is ESC, "5" and a kind digit, then CR, LF and a NUL byte.
    const QByteArray request = ESC + QByteArray("50") + CR + LF + '\0';
    // 77 bytes = ESC 1 + "50" 2 + " 68" 3 + 68 data + 2 sum + CR 1.
    EXPECT_EQ(ask(scale, sink, Link::Serial, request, 77), ESC + QByteArray("50 68") + apple + Sum2(apple) + CR);
    EXPECT_EQ(ask(scale, sink, Link::Serial, kAck, 77), ESC + QByteArray("50 68") + pear + Sum2(pear) + CR);
    // An ACK of the last record is answered with EOT instead of another record.
    EXPECT_EQ(ask(scale, sink, Link::Serial, kAck), kEot);
    // The EOTs that close the program's side are not answered.
    scale.feed(Link::Serial, kEot + kEot);
    EXPECT_FALSE(WaitFor([&] { return !sink.all.isEmpty(); }, 30));
}

// With ENQ before records on, the scale first asks with an ENQ. An ACK of that ENQ brings the
// record, and a NAK repeats whatever was sent last, be it the ENQ or the record.
TEST(SimScale, SerialUploadWithAnEnqBeforeEachRecord)
{
    SimScale scale;
    scale.setEnqBeforeUploadRecords(true);
    scale.setUploadOperators({{1, "A"}, {2, "B"}});
    Sink sink(scale, Link::Serial);
    EXPECT_EQ(ask(scale, sink, Link::Serial, ESC + QByteArray("52") + CR + LF + '\0'), kEnq);
    // 21-byte operator record. Its data starts at offset 6, after ESC, "52" and " 12", so bytes 6
    // to 8 are the code " 1" and the name's first letter.
    EXPECT_EQ(ask(scale, sink, Link::Serial, kAck, 21).mid(6, 3), " 1A");
    EXPECT_EQ(ask(scale, sink, Link::Serial, kAck), kEnq);
    EXPECT_EQ(ask(scale, sink, Link::Serial, kNak), kEnq);   // the ENQ again
    EXPECT_EQ(ask(scale, sink, Link::Serial, kAck, 21).mid(6, 3), " 2B");
    EXPECT_EQ(ask(scale, sink, Link::Serial, kNak, 21).mid(6, 3), " 2B");   // the record again
    EXPECT_EQ(ask(scale, sink, Link::Serial, kAck), kEot);
}

TEST(SimScale, PluRecordLengthFollowsTheLastText)
{
    SimScale scale;
    scale.setUploadItems({ScaleItem{.plu = 1, .name1 = "A"},
                          ScaleItem{.plu = 2, .name1 = "B", .name2 = "C"},
                          ScaleItem{.plu = 3, .name1 = "D", .ingredients = {"", "", "X"}},
                          ScaleItem{.plu = 4, .name1 = "E", .ingredients = QStringList(10, "Y")}});
    // Item 1 has only name1, so its record ends after name1 at 68 bytes.
    EXPECT_EQ(scale.uploadData(Kind::PluUpload, 0).size(), 68);
    // name2 adds its 28 bytes: 68 + 28 = 96.
    EXPECT_EQ(scale.uploadData(Kind::PluUpload, 1).size(), 96);
    // Item 3 has no name2, but a later text exists, so name2's blank 28 bytes stay. Each
    // ingredient line is 56 bytes, and the record runs through the third line: 96 + 3*56 = 264.
    EXPECT_EQ(scale.uploadData(Kind::PluUpload, 2).size(), 264);
    // Ten ingredient lines: 96 + 10*56 = 656.
    EXPECT_EQ(scale.uploadData(Kind::PluUpload, 3).size(), 656);
    // The reply form is the upload data plus two bytes: 70 and 658.
    EXPECT_EQ(scale.uploadData(Kind::PluReply, 0).size(), 70);
    EXPECT_EQ(scale.uploadData(Kind::PluReply, 3).size(), 658);
}

TEST(SimScale, UploadKindsOfTheSerialRequestDigits)
{
    SimScale scale;
    scale.setUploadSpeedKeys({{1, 123}, {2, 0}});
    scale.setUploadStoreName("SHOP", "");
    scale.setUploadGroups({{3, "MEAT"}});
    scale.setUploadOperators({{1, "ABC"}});
    Sink sink(scale, Link::Serial);
    // Each kind starts from the ENQ, and the EOT afterwards is sent unanswered, so the next
    // request begins a fresh upload. bytes is the full record length, for example 17 = 1 + 2 + 3 +
    // 8 data + 2 + 1.
    auto firstRecord = [&](char digit, int bytes) {
        ask(scale, sink, Link::Serial, kEnq);
        const QByteArray got = ask(scale, sink, Link::Serial, ESC + QByteArray("5") + digit + CR + LF + '\0', bytes);
        scale.feed(Link::Serial, kEot);   // ends the kind, unanswered
        return got;
    };
    // Each upload record equals the download example of its kind with command "5x" in place of
    // "0x"; the data and the checksum are the same.
    EXPECT_EQ(firstRecord('1', 17), ESC + QByteArray("51  8 1   12327") + CR);
    EXPECT_EQ(firstRecord('6', 121), ESC + QByteArray("56112SHOP") + sp(52) + sp(56) + "70" + CR);
    EXPECT_EQ(firstRecord('4', 31), ESC + QByteArray("54 22 3MEAT") + sp(16) + "90" + CR);
    EXPECT_EQ(firstRecord('2', 21), ESC + QByteArray("52 12 1ABC") + sp(7) + " 3" + CR);
    // Digit 8 has no data here, so the request is answered with EOT at once.
    EXPECT_EQ(firstRecord('8', 1), kEot);   // a digit without data kind
}

TEST(SimScale, NothingHeldIsAnEotAtOnce)
{
    SimScale scale;
    Sink sink(scale, Link::Network);
    // PLU range request with command "16". Its data is "00" and two eight-wide PLU numbers, from 0
    // to 99999.
    const QByteArray request = networkRecord("16", "00" + QByteArray("       0") + "   99999");
    EXPECT_EQ(ask(scale, sink, Link::Network, request), kEot);
    // On the network link, the program's closing EOT is answered with an ACK.
    EXPECT_EQ(ask(scale, sink, Link::Network, kEot), kAck);   // the program's EOT after it
}

TEST(SimScale, PluRangeRequestSendsTheItemsInsideTheRange)
{
    SimScale scale;
    scale.setUploadItems({{.plu = 5, .name1 = "A"}, {.plu = 50, .name1 = "B"}, {.plu = 500, .name1 = "C"}});
    Sink sink(scale, Link::Network);
    const QByteArray request = networkRecord("16", "00" + QByteArray("      10") + "     100");
    // L = 70; the reply carries four characters between data and ETX.
    const QByteArray got = ask(scale, sink, Link::Network, request, 82);
    ASSERT_EQ(got.size(), 82);
    EXPECT_EQ(got.mid(1, 5), " 7016");
    EXPECT_EQ(got.at(80), ETX);
    // The data starts at index 6 with "00", so the eight-wide PLU is at 8. Only PLU 50 lies inside
    // 10..100.
    EXPECT_EQ(got.mid(8, 8), "   00050");
    // The ACK brings EOT, so neither 5 nor 500 is sent.
    EXPECT_EQ(ask(scale, sink, Link::Network, kAck), kEot);
}

TEST(SimScale, PlainNumbersWhenZeroPaddingIsOff)
{
    SimScale scale;
    scale.setZeroPadded(false);
    scale.setUploadItems({{.plu = 12, .price = 150, .group = 1, .itemCode = 7, .shelfLife = 3, .tare = 5}});
    // The same columns as the zero-padded serial upload above: group, PLU, price, item code, a
    // fixed "  0", shelf life, another "  0", tare and "00". Here they are filled with blanks.
    EXPECT_EQ(scale.uploadData(Kind::PluUpload, 0).left(40),
              " 1" + QByteArray("      12") + "     150" + "     7" + "  0" + "  3" + "  0" + "    5" + "00");
}

TEST(SimScale, TextsAreCutBetweenDoubleByteCharacters)
{
    SimScale scale;
    scale.setCodePage("CP949");
    // One letter and five two-byte characters (11 bytes) in a field of 10.
    scale.setUploadOperators({{1, QString::fromUtf8("A가나다라마")}});
    const QByteArray data = scale.uploadData(Kind::OperatorUpload, 0);
    // 12 = two-place code + ten-byte name field.
    ASSERT_EQ(data.size(), 12);
    EXPECT_EQ(data.mid(2, 9), QByteArray("A") + "\xB0\xA1\xB3\xAA\xB4\xD9\xB6\xF3");
    EXPECT_EQ(data.right(1), " ");
}

TEST(SimScale, VersionTextIsPaddedToTwentyBytes)
{
    SimScale scale;
    scale.setVersionText(QStringLiteral("V1"));
    // A short version text is padded with blanks to 20 bytes.
    EXPECT_EQ(scale.versionText(), "V1" + sp(18));
    scale.setVersionBytes(QByteArray("ABCDEFGHIJKLMNOPQRSTUVWXYZ"));
    // 26 letters are cut to their first 20.
    EXPECT_EQ(scale.versionText(), "ABCDEFGHIJKLMNOPQRST");
}

TEST(SimScale, KeptDownloadsComeBackInTheUpload)
{
    SimScale scale;
    // With keep-downloads on, each accepted download also becomes upload data: a PLU as an upload
    // item, and a group replacing any earlier one with the same code.
    scale.setKeepDownloads(true);
    Sink sink(scale, Link::Network);
    ask(scale, sink, Link::Network, networkRecord("02", "00" + pluData()));
    ask(scale, sink, Link::Network, networkRecord("07", " 3MEAT" + sp(16)));
    ask(scale, sink, Link::Network, networkRecord("07", " 3FISH" + sp(16)));   // replaces group 3
    ASSERT_EQ(scale.uploadItems().size(), 1);
    EXPECT_EQ(scale.uploadItems()[0].plu, 12);
    EXPECT_EQ(scale.uploadItems()[0].price, 150);
    EXPECT_EQ(scale.uploadItems()[0].group, 1);
    EXPECT_EQ(scale.uploadItems()[0].name1, "APPLE");
    ASSERT_EQ(scale.uploadGroups().size(), 1);
    EXPECT_EQ(scale.uploadGroups()[0].name, "FISH");
    const QByteArray reply = ask(scale, sink, Link::Network,
                                 networkRecord("16", "00" + QByteArray("       0") + "   99999"), 82);
    // In the 82-byte reply the data starts at 6, and name1 sits 42 bytes into the data ("00" plus
    // 40 bytes of numbers), so it starts at index 48.
    EXPECT_EQ(reply.mid(48, 5), "APPLE");
}

// ---- misbehaviour -------------------------------------------------------------

TEST(SimScale, RuleIsArmedAtItsOccurrenceAndAppliesItsTimes)
{
    SimScale scale;
    // nth counts occurrences of the kind from 0, so the second group record arms the rule. times 2
    // then faults the second and the third.
    scale.misbehave(FrameRule{.on = Kind::Group, .nth = 1, .fault = Fault::Nak, .times = 2});
    Sink sink(scale, Link::Serial);
    const QByteArray group = serialRecord("04", " 3MEAT" + sp(16));
    EXPECT_EQ(ask(scale, sink, Link::Serial, group), kAck);
    EXPECT_EQ(ask(scale, sink, Link::Serial, group), kNak);
    EXPECT_EQ(ask(scale, sink, Link::Serial, group), kNak);
    EXPECT_EQ(ask(scale, sink, Link::Serial, group), kAck);
    // Only the first and fourth records were ACKed and kept.
    EXPECT_EQ(scale.count(Kind::Group), 2);   // the NAKed ones are not taken
}

TEST(SimScale, RuleOnEveryFrameHasNoEnd)
{
    SimScale scale;
    // nth -1 arms the rule at every record, with no end. AnyRecord does not match the ENQ, and
    // Refuse answers each record with EOT.
    scale.misbehave(FrameRule{.on = Kind::AnyRecord, .nth = -1, .fault = Fault::Refuse});
    Sink sink(scale, Link::Network);
    EXPECT_EQ(ask(scale, sink, Link::Network, kEnq), kAck);   // control bytes are no records
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(ask(scale, sink, Link::Network, networkRecord("07", " 3MEAT" + sp(16))), kEot);
    EXPECT_EQ(scale.count(Kind::Group), 0);
}

TEST(SimScale, SilentGivesNoAnswerOnce)
{
    SimScale scale;
    // With no nth and no times given, the rule hits the first ENQ once.
    scale.misbehave(FrameRule{.on = Kind::Enq, .fault = Fault::Silent});
    Sink sink(scale, Link::Serial);
    scale.feed(Link::Serial, kEnq);
    EXPECT_FALSE(WaitFor([&] { return !sink.all.isEmpty(); }, 50));
    EXPECT_EQ(ask(scale, sink, Link::Serial, kEnq), kAck);
}

TEST(SimScale, LateAnswerComesAfterItsDelay)
{
    SimScale scale;
    scale.misbehave(FrameRule{.on = Kind::Enq, .fault = Fault::Late, .ms = 80});
    Sink sink(scale, Link::Serial);
    EXPECT_EQ(ask(scale, sink, Link::Serial, kEnq), kAck);
    ASSERT_EQ(scale.transcript().size(), 2);
    // The transcript has the program's ENQ and the scale's ACK, and is timed on the scale's clock.
    // The ACK must come at least 80 ms later.
    EXPECT_GE(scale.transcript()[1].atMs - scale.transcript()[0].atMs, 80);
}

TEST(SimScale, NoiseAndTrailingBytesSurroundTheAnswer)
{
    SimScale scale;
    scale.misbehave(FrameRule{.on = Kind::Enq, .fault = Fault::Noise, .noise = 'x'});
    // Two rules on one kind: Noise puts 'x' before the first ENQ's answer, and Trailing puts 0x7F
    // after the second's.
    scale.misbehave(FrameRule{.on = Kind::Enq, .nth = 1, .fault = Fault::Trailing, .noise = '\x7F'});
    Sink sink(scale, Link::Serial);
    EXPECT_EQ(ask(scale, sink, Link::Serial, kEnq, 2), "x" + kAck);
    EXPECT_EQ(ask(scale, sink, Link::Serial, kEnq, 2), kAck + "\x7F");
}

TEST(SimScale, SplitRecordGoesOutInPiecesApart)
{
    SimScale scale;
    scale.setUploadGroups({{3, "MEAT"}});
    // The 31-byte group record goes out in three writes, 40 ms apart.
    scale.misbehave(FrameRule{.on = Kind::GroupUpload, .fault = Fault::Split, .ms = 40, .pieces = 3});
    Sink sink(scale, Link::Serial);
    const QByteArray got = ask(scale, sink, Link::Serial, ESC + QByteArray("54") + CR + LF + '\0', 31);
    EXPECT_EQ(got, ESC + QByteArray("54 22 3MEAT") + sp(16) + "90" + CR);
    ASSERT_EQ(sink.writes.size(), 3);
    // The first piece is 11 of the 31 bytes; the sizes of the other pieces are not checked.
    EXPECT_EQ(sink.writes[0].bytes.size(), 11);
    const auto& t = scale.transcript();   // the scale's own clock
    // The program's request plus the three pieces.
    ASSERT_EQ(t.size(), 4);
    EXPECT_GE(t[2].atMs - t[1].atMs, 40);
    EXPECT_GE(t[3].atMs - t[2].atMs, 40);
}

// The network key block is 64 bytes: STX, length, "35", 52 data bytes, a
// four-place check, ETX, CR.
TEST(SimScale, CrApartFollowsARecordInAWriteOfItsOwn)
{
    SimScale scale;
    scale.setUploadSpeedKeys({{1, 12}});
    scale.misbehave(FrameRule{.on = Kind::SpeedKeyReply, .fault = Fault::CrApart, .ms = 30});
    Sink sink(scale, Link::Network);
    const QByteArray got = ask(scale, sink, Link::Network, networkRecord("35", "       0"), 64);
    ASSERT_EQ(sink.writes.size(), 2);
    // The record without its CR, ending in ETX, comes first; the CR follows at least 30 ms later
    // as a third transcript entry.
    EXPECT_EQ(sink.writes[0].bytes.size(), 63);
    EXPECT_EQ(sink.writes[0].bytes.right(1), QByteArray(1, ETX));
    EXPECT_EQ(sink.writes[1].bytes, QByteArray(1, CR));
    const auto& t = scale.transcript();
    ASSERT_EQ(t.size(), 3);
    EXPECT_GE(t[2].atMs - t[1].atMs, 30);
    // The data starts with " 0" after STX, the length " 52" and the command "35".
    EXPECT_EQ(got.left(8), STX + QByteArray(" 5235 0"));
}

TEST(SimScale, CrApartFollowsTheAnswerInAWriteOfItsOwn)
{
    SimScale scale;
    scale.setUploadGroups({{3, "MEAT"}});
    // For a control answer, CrApart adds a CR of its own. A record already ends in CR, so that CR
    // is only sent apart, not doubled.
    scale.misbehave(FrameRule{.on = Kind::Enq, .fault = Fault::CrApart, .ms = 40});
    scale.misbehave(FrameRule{.on = Kind::GroupUpload, .fault = Fault::CrApart, .ms = 40});
    Sink sink(scale, Link::Serial);
    EXPECT_EQ(ask(scale, sink, Link::Serial, kEnq, 2), kAck + CR);  // a control answer gets one
    const QByteArray got = ask(scale, sink, Link::Serial, ESC + QByteArray("54") + CR + LF + '\0', 31);
    EXPECT_EQ(got, ESC + QByteArray("54 22 3MEAT") + sp(16) + "90" + CR);  // its own CR, once
    // The writes are ACK, CR, the record without CR, and CR.
    ASSERT_EQ(sink.writes.size(), 4);
    EXPECT_EQ(sink.writes[3].bytes, QByteArray(1, CR));
    const auto& t = scale.transcript();
    // The transcript holds ENQ, ACK, CR, the request, the record and its CR, and both CRs lag
    // their writes by at least 40 ms.
    ASSERT_EQ(t.size(), 6);
    EXPECT_GE(t[2].atMs - t[1].atMs, 40);
    EXPECT_GE(t[5].atMs - t[4].atMs, 40);
}

TEST(SimScale, TailGoesOutApartFromTheRest)
{
    SimScale scale;
    scale.setUploadGroups({{3, "MEAT"}});
    scale.misbehave(FrameRule{.on = Kind::GroupUpload, .fault = Fault::Tail, .ms = 40});
    // On the ENQ, Trailing adds a CR and Tail then sends that last byte apart. On the group
    // record, Tail sends its own final CR apart.
    scale.misbehave(FrameRule{.on = Kind::Enq, .fault = Fault::Trailing, .noise = CR});
    scale.misbehave(FrameRule{.on = Kind::Enq, .fault = Fault::Tail, .ms = 40});
    Sink sink(scale, Link::Serial);
    EXPECT_EQ(ask(scale, sink, Link::Serial, kEnq, 2), kAck + CR);
    const QByteArray got = ask(scale, sink, Link::Serial, ESC + QByteArray("54") + CR + LF + '\0', 31);
    EXPECT_EQ(got, ESC + QByteArray("54 22 3MEAT") + sp(16) + "90" + CR);
    ASSERT_EQ(sink.writes.size(), 4);
    EXPECT_EQ(sink.writes[1].bytes, QByteArray(1, CR));
    EXPECT_EQ(sink.writes[3].bytes, QByteArray(1, CR));
    const auto& t = scale.transcript();   // the scale's own clock
    ASSERT_EQ(t.size(), 6);
    EXPECT_GE(t[2].atMs - t[1].atMs, 40);
    EXPECT_GE(t[5].atMs - t[4].atMs, 40);
}

TEST(SimScale, TrickledRecordNeverReachesItsEtx)
{
    SimScale scale;
    scale.setUploadSpeedKeys({{1, 12}});
    // Trickle sends the first keep bytes and then pieces single noise bytes, 20 ms apart, and
    // never the rest of the record.
    scale.misbehave(FrameRule{.on = Kind::SpeedKeyReply, .fault = Fault::Trickle, .ms = 20, .pieces = 5,
                              .noise = '0', .keep = 8});
    Sink sink(scale, Link::Network);
    const QByteArray got = ask(scale, sink, Link::Network, networkRecord("35", "       0"), 13);
    // Here that is 8 kept bytes (STX, " 52", "35", " 0") plus five '0's: 13 bytes in 6 writes.
    EXPECT_EQ(got, STX + QByteArray(" 5235 000000"));
    ASSERT_EQ(sink.writes.size(), 6);
    const auto& t = scale.transcript();
    ASSERT_EQ(t.size(), 7);
    // Only the gaps between noise bytes are checked; the gap after the kept part is not.
    for (int i = 3; i < t.size(); ++i)
        EXPECT_GE(t[i].atMs - t[i - 1].atMs, 20) << i;
}

TEST(SimScale, EndlessRecordNeverEndsUntilTheProgramAnswers)
{
    SimScale scale;
    scale.setUploadGroups({{3, "MEAT"}});
    // Endless with times -1 sends the record without its CR one byte per write, 5 ms apart, and
    // then blanks without end.
    scale.misbehave(FrameRule{.on = Kind::GroupUpload, .fault = Fault::Endless, .times = -1, .ms = 5});
    Sink sink(scale, Link::Serial);
    const QByteArray record = ESC + QByteArray("54 22 3MEAT") + sp(16) + "90";
    scale.feed(Link::Serial, ESC + QByteArray("54") + CR + LF + '\0');
    // 40 bytes = the 30-byte record plus at least ten blanks.
    ASSERT_TRUE(sink.waitBytes(40));
    EXPECT_EQ(sink.all.left(30), record);
    EXPECT_EQ(sink.all.mid(30), sp(sink.all.size() - 30));
    EXPECT_TRUE(std::all_of(sink.writes.begin(), sink.writes.end(), [](const Sink::Write& w) {
        return w.bytes.size() == 1;
    }));
    // A NAK ends the endless record and brings it again from its start.
    scale.feed(Link::Serial, kNak);
    // Clears what came before the NAK took effect, so the wait below counts only the resent bytes.
    sink.take();
    ASSERT_TRUE(sink.waitBytes(30));
    EXPECT_EQ(sink.take().left(30), record);
    // An EOT ends it for good.
    scale.feed(Link::Serial, kEot);
    sink.take();
    // After the EOT, no write of the endless record is still queued.
    EXPECT_FALSE(scale.hasPendingOutput());
}

TEST(SimScale, GluedRecordsGoOutInOneWrite)
{
    SimScale scale;
    scale.setUploadOperators({{1, "A"}, {2, "B"}, {3, "C"}});
    scale.misbehave(FrameRule{.on = Kind::OperatorUpload, .fault = Fault::Glue});
    Sink sink(scale, Link::Serial);
    // 42 bytes = two 21-byte operator records in a single write.
    const QByteArray got = ask(scale, sink, Link::Serial, ESC + QByteArray("52") + CR + LF + '\0', 42);
    ASSERT_EQ(sink.writes.size(), 1);
    EXPECT_EQ(got.size(), 42);
    EXPECT_EQ(got.mid(6, 3), " 1A");
    // The second record starts at 21, so its data starts at 27.
    EXPECT_EQ(got.mid(27, 3), " 2B");
    // The ACK counts for the second record: the third follows.
    EXPECT_EQ(ask(scale, sink, Link::Serial, kAck, 21).mid(6, 3), " 3C");
    EXPECT_EQ(ask(scale, sink, Link::Serial, kAck), kEot);
}

TEST(SimScale, GluedLastRecordCarriesTheEot)
{
    SimScale scale;
    scale.setUploadOperators({{1, "A"}});
    scale.misbehave(FrameRule{.on = Kind::AnyUpload, .fault = Fault::Glue});
    Sink sink(scale, Link::Serial);
    const QByteArray got = ask(scale, sink, Link::Serial, ESC + QByteArray("52") + CR + LF + '\0', 22);
    // With one record to send, the EOT that follows it rides in the same write: 21 + 1 = 22 bytes.
    EXPECT_EQ(got.right(1), kEot);
}

struct ShapeCase {
    const char* name;
    FrameRule rule;
    QByteArray expected;   // the scale's group record
};
void PrintTo(const ShapeCase& c, std::ostream* os) { *os << c.name; }

class RecordShape : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(RecordShape, FaultShapesTheUploadRecord)
{
    SimScale scale;
    scale.setUploadGroups({{3, "MEAT"}});
    scale.misbehave(GetParam().rule);
    Sink sink(scale, Link::Serial);
    const QByteArray& want = GetParam().expected;
    // The faulty first form is sent, sized by the expected bytes.
    EXPECT_EQ(ask(scale, sink, Link::Serial, ESC + QByteArray("54") + CR + LF + '\0', int(want.size())), want);
    // The NAK of the program brings the record again, now whole and sound.
    EXPECT_EQ(ask(scale, sink, Link::Serial, kNak, 31), ESC + QByteArray("54 22 3MEAT") + sp(16) + "90" + CR);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, RecordShape,
    ::testing::Values(
        ShapeCase{"BadChecksum", FrameRule{.on = Kind::GroupUpload, .fault = Fault::BadChecksum},
                  ESC + QByteArray("54 22 3MEAT") + sp(16) + "91" + CR},
        ShapeCase{"BadLength", FrameRule{.on = Kind::GroupUpload, .fault = Fault::BadLength},
                  ESC + QByteArray("54 23 3MEAT") + sp(16) + "90" + CR},
        ShapeCase{"LowLength", FrameRule{.on = Kind::GroupUpload, .fault = Fault::LowLength},
                  ESC + QByteArray("54 21 3MEAT") + sp(16) + "90" + CR},
        ShapeCase{"Short", FrameRule{.on = Kind::GroupUpload, .fault = Fault::Short, .keep = 4},
                  ESC + QByteArray("54  4 3ME") + Sum2(" 3ME") + CR},
        ShapeCase{"Quote", FrameRule{.on = Kind::GroupUpload, .fault = Fault::Quote},
                  ESC + QByteArray("54 22 3'EAT") + sp(16) + Sum2(" 3'EAT" + sp(16)) + CR},
        ShapeCase{"ByTheRequest", FrameRule{.on = Kind::UploadRequest, .fault = Fault::BadChecksum},
                  ESC + QByteArray("54 22 3MEAT") + sp(16) + "91" + CR}),
    [](const ::testing::TestParamInfo<ShapeCase>& info) { return std::string(info.param.name); });

TEST(SimScale, RefusedUploadRequestStartsNothing)
{
    SimScale scale;
    scale.setUploadGroups({{3, "MEAT"}});
    scale.misbehave(FrameRule{.on = Kind::UploadRequest, .fault = Fault::Refuse});
    Sink sink(scale, Link::Serial);
    // The refused request is answered with EOT, so the following ACK starts nothing and gets no
    // answer.
    EXPECT_EQ(ask(scale, sink, Link::Serial, ESC + QByteArray("54") + CR + LF + '\0'), kEot);
    scale.feed(Link::Serial, kAck);
    EXPECT_FALSE(WaitFor([&] { return !sink.all.isEmpty(); }, 30));
}

TEST(SimScale, SerialAndNetworkConversationsRunApart)
{
    SimScale scale;
    scale.setUploadGroups({{3, "MEAT"}});
    // One scale, one Sink per link; each Sink keeps only its own link's writes.
    Sink serial(scale, Link::Serial), network(scale, Link::Network);
    // A serial upload is under way ...
    EXPECT_EQ(ask(scale, serial, Link::Serial, ESC + QByteArray("54") + CR + LF + '\0', 31).size(), 31);
    // ... while the network link takes a record and an ACK of its own.
    EXPECT_EQ(ask(scale, network, Link::Network, networkRecord("10", " 1ABC" + sp(7))), kAck);
    // Only the serial link has an upload running, so this ACK goes unanswered.
    scale.feed(Link::Network, kAck);   // no upload runs on this link
    EXPECT_FALSE(WaitFor([&] { return !network.all.isEmpty(); }, 30));
    // The serial upload resumes untouched: its ACK brings the EOT.
    EXPECT_EQ(ask(scale, serial, Link::Serial, kAck), kEot);
    // conversation(link) lists that link's turns only.
    EXPECT_EQ(scale.conversation(Link::Network),
              (Turns{{From::Program, networkRecord("10", " 1ABC" + sp(7))}, {From::Scale, kAck},
                     {From::Program, kAck}}));
}

TEST(SimScale, OutputOfAClosedLinkIsDropped)
{
    SimScale scale;
    scale.misbehave(FrameRule{.on = Kind::Enq, .fault = Fault::Late, .ms = 40});
    Sink sink(scale, Link::Network);
    scale.feed(Link::Network, kEnq);
    // Closing the link drops the answer still held back by the 80 ms Late rule, so nothing stays
    // queued and nothing is sent.
    scale.linkClosed(Link::Network);   // the program went away before the answer
    EXPECT_FALSE(scale.hasPendingOutput());
    EXPECT_FALSE(WaitFor([&] { return !sink.all.isEmpty(); }, 80));
    ASSERT_EQ(scale.transcript().size(), 1);
    EXPECT_EQ(scale.transcript()[0].from, From::Program);
}

// ---- what happened -------------------------------------------------------------

TEST(SimScale, ConversationJoinsTheChunksOfOneSide)
{
    SimScale scale;
    Sink sink(scale, Link::Serial);
    // The first part of a 12-byte operator record; the rest, with its sum and CR, comes in a
    // second feed.
    scale.feed(Link::Serial, ESC + QByteArray("02 12 1A"));
    scale.feed(Link::Serial, sp(9) + Sum2(" 1A" + sp(9)) + CR);
    sink.waitBytes(1);
    sink.take();
    ask(scale, sink, Link::Serial, kEot + kEnq);
    // The two feeds form one Program turn, and EOT+ENQ is another. Only the ENQ is answered, so
    // the scale sends two ACKs in all.
    const Turns expected{{From::Program, serialRecord("02", " 1A" + sp(9))},
                         {From::Scale, kAck},
                         {From::Program, kEot + kEnq},
                         {From::Scale, kAck}};
    EXPECT_EQ(scale.conversation(), expected);
    EXPECT_EQ(scale.bytesFrom(From::Scale), kAck + kAck);
    EXPECT_TRUE(scale.transcriptText().contains("SC> <ACK>"));
    // Control bytes render as their names in angle brackets, and 0x80 as two hex digits.
    EXPECT_EQ(SimScale::render(STX + QByteArray("AB") + '\x80' + NAK), "<STX>AB<80><NAK>");
}
